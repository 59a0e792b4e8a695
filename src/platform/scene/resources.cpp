// Resource names and files · texts · JSON assets · object templates · log lines.

#include "platform/scene/resources.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <cxxabi.h>

#include "platform/internal/runtime_internals.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_file.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

/// The name as it can be shown in one log line: control characters as \xNN.
std::string shown(std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string resourceLabel(std::string_view name, const fs::path& file) {
    return "resource \"" + shown(name) + "\" (\"" + file.string() + "\")";
}

/// Why a resource name is refused, or nothing when it is a plain relative name.
std::optional<std::string> nameRefusal(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.front() == '/') return "an absolute path";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
        if (ch == '\\') return "it holds a backslash";
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, slash - start);
        if (segment.empty()) return "it has an empty path segment";
        if (segment == "." || segment == "..")
            return "it has a \"" + std::string(segment) + "\" segment";
        start = slash + 1;
    }
    return std::nullopt;
}

/// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) return std::nullopt;
    return std::move(text).str();
}

}  // namespace

// Names and files
// ------------------------------------------------------------------------------------

ResourceStore::ResourceStore(fs::path root, std::shared_ptr<Log> log)
    : root_(std::move(root)), log_(std::move(log)) {}

void ResourceStore::logError(const std::string& line) const {
    if (log_)
        log_->error(line);
    else
        std::fprintf(stderr, "error: %s\n", line.c_str());
}

fs::path ResourceStore::defaultRoot() {
    return fs::path(CARGO_ASSET_ROOT) / "resources";
}

ResourceStore::DecoderMap& ResourceStore::decoders() {
    static DecoderMap map;
    return map;
}

std::optional<fs::path> ResourceStore::fileFor(std::string_view name,
                                               std::string_view defaultExtension) const {
    if (auto reason = nameRefusal(name)) {
        logError("resource name \"" + shown(name) + "\" refused: " + *reason);
        return std::nullopt;
    }
    std::string file(name);
    const std::size_t slash = file.rfind('/');
    if (!fs::path(file.substr(slash == std::string::npos ? 0 : slash + 1)).has_extension())
        file += defaultExtension;
    return root_ / fs::path(file);
}

std::optional<fs::path> ResourceStore::locate(std::string_view name,
                                              std::string_view defaultExtension) const {
    std::optional<fs::path> file = fileFor(name, defaultExtension);
    if (!file) return std::nullopt;
    std::error_code ec;
    const fs::file_status st = fs::status(*file, ec);
    if (!fs::exists(st)) return std::nullopt;
    if (!fs::is_regular_file(st)) {
        logError(resourceLabel(name, *file) + ": not a regular file");
        return std::nullopt;
    }
    // A link inside the root may point anywhere; only files that really lie under it count.
    const fs::path real = fs::weakly_canonical(*file, ec);
    const fs::path realRoot = ec ? fs::path() : fs::weakly_canonical(root_, ec);
    const fs::path inside = ec ? fs::path("..") : real.lexically_relative(realRoot);
    if (inside.empty() || *inside.begin() == "..") {
        logError("resource name \"" + shown(name) +
                 "\" refused: its file lies outside the resource folder");
        return std::nullopt;
    }
    return file;
}

// Texts
// ----------------------------------------------------------------------------------------------

std::optional<std::string> ResourceStore::text(std::string_view name) const {
    const std::optional<fs::path> file = locate(name, ".txt");
    if (!file) return std::nullopt;
    std::optional<std::string> text = readFile(*file);
    if (!text) logError(resourceLabel(name, *file) + ": cannot be read");
    if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
}

// JSON assets
// ----------------------------------------------------------------------------------------

std::optional<nlohmann::json> ResourceStore::readJson(std::string_view name,
                                                      std::optional<fs::path>& file) const {
    file = locate(name, ".json");
    if (!file) return std::nullopt;
    const std::optional<std::string> text = readFile(*file);
    if (!text) {
        logError(resourceLabel(name, *file) + ": cannot be read");
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        logError(resourceLabel(name, *file) + ": " + notValidJson(*text, e.byte, e.what()));
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ResourceStore::json(std::string_view name) const {
    std::optional<fs::path> file;
    return readJson(name, file);
}

void ResourceStore::reportMalformed(std::string_view name, const fs::path& file,
                                    std::string_view where, std::string_view what) const {
    logError(resourceLabel(name, file) + ": at " +
             (where.empty() ? std::string("/") : std::string(where)) + ": " + std::string(what));
}

void ResourceStore::reportNoDecoder(std::string_view name, const char* type) const {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type, nullptr, nullptr, &status), std::free);
    logError("resource \"" + shown(name) + "\": no decoder is registered for the asset type " +
             (status == 0 && readable ? readable.get() : type));
}

// Object templates
// -----------------------------------------------------------------------------------

SceneObject* ResourceStore::instantiate(Runtime& runtime, std::string_view name) const {
    std::optional<fs::path> file;
    std::optional<nlohmann::json> doc = readJson(name, file);
    if (!doc) return nullptr;
    if (doc->is_object() && doc->contains("objects") && (*doc)["objects"].is_array() &&
        (*doc)["objects"].size() != 1) {
        logError(resourceLabel(name, *file) +
                 ": at /objects: an object template holds exactly one root object, found " +
                 std::to_string((*doc)["objects"].size()));
        return nullptr;
    }
    RuntimeInternals engine = internals(runtime);
    Scene& staging = engine.newScene(std::string(name), false);
    try {
        SceneStager stager(runtime, std::move(*doc), file->string(), staging);
        stager.buildAll();
    } catch (const std::exception& e) {
        // SceneFileError names the file and the place; anything else a component raised while
        // being built is reported the same way.
        logError("resource \"" + shown(name) + "\": " + e.what());
        engine.discardScene(staging);
        return nullptr;
    }
    const ObjectHandle root = staging.roots.front()->handle();
    engine.commitRoots(staging, runtime.activeScene());
    return runtime.resolve(root);
}

}  // namespace platform
