// Resource names and files · texts · JSON assets · object templates · log lines.

#include "platform/scene/resources.hpp"

#include "platform/core/asset_root.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <cxxabi.h>

#include "platform/internal/runtime_internals.hpp"
#include "platform/scene/json_text.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_file.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

/// The name as it can be shown in one log line.
std::string shown(std::string_view name) { return logText(name); }

std::string resourceLabel(std::string_view name, const fs::path& file) {
    return "resource \"" + shown(name) + "\" (\"" + file.string() + "\")";
}

/// Why a resource name is refused, or nothing when it is a plain relative name.
std::optional<std::string> nameRefusal(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.front() == '/') return "an absolute path";
    for (char ch : name) {
        // Without the cast, the bytes of a UTF-8 name from 0x80 up could compare as negative
        // numbers and be refused as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
        if (ch == '\\') return "it holds a backslash";
    }
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "ui/" the first round ends
    // at the slash, the next starts at 3, finds an empty segment and refuses the name. For "ui"
    // the next start is 3, past the size of 2, and the loop ends.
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

InputFileRule ResourceStore::fileRule(std::uint64_t maxBytes) const {
    return InputFileRule{maxBytes, root_, "the resource folder"};
}

std::optional<std::string> ResourceStore::bytes(std::string_view name,
                                                std::string_view defaultExtension,
                                                std::uint64_t maxBytes,
                                                std::optional<fs::path>* file) const {
    std::optional<fs::path> found = fileFor(name, defaultExtension);
    if (!found) return std::nullopt;
    // Set before the read, so the caller has the path even when reading fails.
    if (file) *file = found;
    try {
        return readInputFile(*found, fileRule(maxBytes));
    } catch (const InputFileError& e) {
        if (!e.missing()) logError(resourceLabel(name, *found) + ": " + e.what());
    }
    return std::nullopt;
}

fs::path ResourceStore::defaultRoot() {
    return assetRoot() / "resources";
}

ResourceStore::DecoderMap& ResourceStore::decoders() {
    // The values are stored as shared_ptr<void>. What makes the cast back in asset() right is that
    // registerAssetType files each decoder under the type_index of the very T it decodes to.
    static DecoderMap map;
    return map;
}

std::optional<fs::path> ResourceStore::fileFor(std::string_view name,
                                               std::string_view defaultExtension) const {
    if (auto reason = nameRefusal(name)) {
        // A refused name may hold the control characters it is refused for, so it goes through
        // shown before it enters the line.
        logError("resource name \"" + shown(name) + "\" refused: " + *reason);
        return std::nullopt;
    }
    std::string file(name);
    const std::size_t slash = file.rfind('/');
    // Only the last segment decides, so a dot in a folder name does not count: "v1.2/click" asked
    // for with ".json" becomes "v1.2/click.json", while "v1.2/click.wav" stays as it is.
    if (!fs::path(file.substr(slash == std::string::npos ? 0 : slash + 1)).has_extension())
        file += defaultExtension;
    return root_ / fs::path(file);
}

std::optional<fs::path> ResourceStore::locate(std::string_view name,
                                              std::string_view defaultExtension) const {
    std::optional<fs::path> file = fileFor(name, defaultExtension);
    if (!file) return std::nullopt;
    // A link inside the root may point anywhere; only files that really lie under it count.
    if (auto problem = checkInputFile(*file, fileRule())) {
        if (!problem->missing()) logError(resourceLabel(name, *file) + ": " + problem->what());
        return std::nullopt;
    }
    return file;
}

// Texts
// ----------------------------------------------------------------------------------------------

std::optional<std::string> ResourceStore::text(std::string_view name) const {
    std::optional<std::string> text = bytes(name, ".txt");
    if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
}

// JSON assets
// ----------------------------------------------------------------------------------------

std::optional<nlohmann::json> ResourceStore::readJson(std::string_view name,
                                                      std::optional<fs::path>& file) const {
    // Whenever bytes returns text it has also set file, so the path can be dereferenced in the
    // error line below, and in asset() and instantiate() once they hold a document.
    const std::optional<std::string> text = bytes(name, ".json", input_limits::kResource, &file);
    if (!text) return std::nullopt;
    try {
        return parseJsonText(*text);
    } catch (const JsonTextError& e) {
        logError(resourceLabel(name, *file) + ": " + e.what());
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
    // The demangled name is allocated with malloc, hence std::free as the deleter. When demangling
    // fails the raw type name is printed instead.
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
    // Only an "objects" array of the wrong size is turned away here. A document of any other shape
    // passes this test and goes on to SceneStager.
    if (doc->is_object() && doc->contains("objects") && (*doc)["objects"].is_array() &&
        (*doc)["objects"].size() != 1) {
        logError(resourceLabel(name, *file) +
                 ": at /objects: an object template holds exactly one root object, found " +
                 std::to_string((*doc)["objects"].size()));
        return nullptr;
    }
    RuntimeInternals engine = internals(runtime);
    // The template is built in a scene of its own, so a failure halfway through is undone by
    // discarding that scene, and the active scene has seen none of it.
    Scene& staging = engine.newScene(std::string(name), false);
    try {
        // The document is moved into the stager, so doc must not be read after this line.
        SceneStager stager(runtime, std::move(*doc), file->string(), staging);
        stager.buildAll();
    } catch (const std::exception& e) {
        // SceneFileError names the file and the place; anything else a component raised while
        // being built is reported the same way.
        logError("resource \"" + shown(name) + "\": " + e.what());
        engine.discardScene(staging);
        return nullptr;
    }
    // A handle is kept across commitRoots instead of a pointer. If the root no longer exists when
    // the commit returns, resolve gives nullptr and the caller does not receive a dangling
    // pointer.
    const ObjectHandle root = staging.roots.front()->handle();
    engine.commitRoots(staging, runtime.activeScene());
    return runtime.resolve(root);
}

}  // namespace platform
