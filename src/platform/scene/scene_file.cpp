// Scene files: staging a file's records into objects and fields (reading the text is in
// scene_file_reader.cpp) · writing · the build list.

#include "platform/scene/scene_file.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "platform/core/input_file.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/json_text.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

namespace {

using json = nlohmann::json;

}  // namespace

// Turns checked scene records into live objects, writes a scene back as text, and loads the list
// of scene files. A stager reads and checks the whole text in its constructor, then step() works
// through the records twice: once to create objects and components, once to fill their fields, so
// a field may refer to an object that comes later in the file. Writing also walks the scene twice,
// first to learn which objects are referred to and then to emit them with their ids. File text
// comes in through readTextFile, which turns a refused file into an error naming it.
std::string readTextFile(const std::filesystem::path& file, const char* what, std::uint64_t maxBytes) {
    try {
        return readInputFile(file, InputFileRule{maxBytes, {}, {}});
    } catch (const InputFileError& e) {
        throw SceneFileError(std::string(what) + " " + inQuotes(logText(file.string())) + ": " + e.what());
    }
}

// Reading ------------------------------------------------------------------------------------

SceneStager::SceneStager(Runtime& runtime, const std::filesystem::path& file, Scene& staging)
    : SceneStager(runtime, std::string_view(readTextFile(file, "scene file", input_limits::kSceneFile)), file.string(),
                  staging) {}

// Goes through text so that a document in memory meets the same checks as a file. The dumped
// string is a temporary that lives until the delegated constructor has finished, and the view is
// not kept after that.
SceneStager::SceneStager(Runtime& runtime, const nlohmann::json& document, std::string source, Scene& staging)
    : SceneStager(runtime, std::string_view(document.dump()), std::move(source), staging) {}

// The reading happens in the initializer list, so a file with errors throws before any object is
// created. It uses source_, not the moved-from parameter, which works because source_ is declared
// before contents_.
SceneStager::SceneStager(Runtime& runtime, std::string_view text, std::string source, Scene& staging)
    : runtime_(runtime), staging_(staging), source_(std::move(source)), contents_(readSceneText(text, source_)) {
    if (contents_.name) {
        name_ = *contents_.name;
        // An empty name counts as none given: the staged scene keeps the name it had.
        if (!name_.empty()) staging_.name = name_;
    }
    objects_.reserve(contents_.objects.size());
}

// Must be called with index equal to objects_.size(), as step() does: the push_back below is what
// pairs record i with objects_[i].
void SceneStager::createObject(std::size_t index) {
    const StagedObject& o = contents_.objects[index];
    // The reader stores a parent's record before those of its children, so the parent's pointer is
    // already in objects_. A parent of -1 marks a root.
    SceneObject* parent = o.parent >= 0 ? objects_[static_cast<std::size_t>(o.parent)] : nullptr;
    SceneObject& obj = runtime_.createObjectIn(staging_, o.name.value_or("Object"), parent);
    objects_.push_back(&obj);
    if (o.id) {
        // The reader has already refused repeated ids, so this emplace does not meet an existing
        // key.
        objectIds_.emplace(*o.id, &obj);
        obj.setFileId(*o.id);
    }
    // Only members the file gave are applied; the others keep what the runtime set on creation.
    if (o.tag) obj.setTag(*o.tag);
    if (o.active) obj.setActive(*o.active);
    if (o.position) obj.transform().setLocalPosition(*o.position);
    if (o.rotation) obj.transform().setLocalEulerAngles(*o.rotation);
    if (o.scale) obj.transform().setLocalScale(*o.scale);
    // A component list cannot contain another object's components, so one object's records lie
    // side by side: firstComponent 4 and componentCount 2 mean records 4 and 5.
    for (std::uint32_t k = 0; k < o.componentCount; ++k) {
        const StagedComponent& c = contents_.components[o.firstComponent + k];
        Component& comp = runtime_.attachComponent(obj, c.info->create(), *c.info, false);
        if (c.id) {
            componentIds_.emplace(*c.id, &comp);
            comp.setFileId(*c.id);
        }
        if (c.enabled) comp.setEnabled(*c.enabled);
    }
}

// Run only once all objects exist, because a field's read() gets this stager as its context and
// may look up any id of the file.
void SceneStager::applyFields(std::size_t index) {
    const StagedObject& o = contents_.objects[index];
    for (std::uint32_t k = 0; k < o.componentCount; ++k) {
        const StagedComponent& c = contents_.components[o.firstComponent + k];
        if (c.fieldCount == 0) continue;
        // Relies on createObject having attached the components in record order, so that position
        // k means the same one in both places.
        Component& comp = *objects_[index]->components()[k];
        for (std::uint32_t f = c.firstField; f < c.firstField + c.fieldCount; ++f) {
            const StagedField& field = contents_.fields[f];
            // Both texts are built in lambdas so that their cost is paid only when a field fails,
            // not for each field read.
            auto where = [&] {
                return contents_.objectPath(index) + "/components/" + std::to_string(k) + "/fields/" + pointerKey(field.key);
            };
            auto what = [&] {
                return "field " + inQuotes(field.key) + " of " + comp.classInfo().name + " (" + field.info->typeName + "): ";
            };
            try {
                field.info->read(comp, field.value, *this);
            } catch (const FieldError& e) {
                // A FieldError carries its own position inside the value, which is appended to the
                // field's path; the JSON library's exceptions below are reported at the field
                // itself.
                throwSceneFileError(source_, where() + e.where(), what() + e.what());
            } catch (const nlohmann::json::exception& e) {
                throwSceneFileError(source_, where(), what() + e.what());
            }
        }
    }
}

SceneObject* SceneStager::objectById(std::string_view id) {
    auto it = objectIds_.find(id);
    return it == objectIds_.end() ? nullptr : it->second;
}

Component* SceneStager::componentById(std::string_view id) {
    auto it = componentIds_.find(id);
    return it == componentIds_.end() ? nullptr : it->second;
}

// Creating and filling are separate items, so n records take 2n. With 12 records and maxObjects
// 10, the first call creates 10, the second creates 2 and fills 8, and the third fills the last 4
// and returns true.
bool SceneStager::step(int maxObjects, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int done = 0;
    // At least one item per step, so that a tight budget still finishes.
    auto outOfBudget = [&] {
        return done > 0 && (done >= maxObjects ||
                            std::chrono::duration<double>(Clock::now() - start).count() > maxSeconds);
    };
    const std::size_t total = contents_.objects.size();
    // The size of objects_ is the cursor of the first pass and applied_ that of the second, so the
    // next call resumes where this one stopped. The second loop must not start before the first
    // has covered all records.
    while (objects_.size() < total) {
        if (outOfBudget()) return false;
        createObject(objects_.size());
        ++done;
    }
    while (applied_ < total) {
        if (outOfBudget()) return false;
        applyFields(applied_++);
        ++done;
    }
    return true;
}

void SceneStager::buildAll() {
    while (!step(std::numeric_limits<int>::max(), std::numeric_limits<double>::infinity())) {
    }
}

// Each record counts twice, once created and once filled: 4 records with all created and 2 filled
// give 6 / 8 = 0.75. An empty scene is complete at once, which also avoids dividing by zero.
float SceneStager::fraction() const {
    if (contents_.objects.empty()) return 1.0f;
    return static_cast<float>(objects_.size() + applied_) / static_cast<float>(2 * contents_.objects.size());
}

// Writing ------------------------------------------------------------------------------------

namespace {

using ojson = nlohmann::ordered_json;

/// A field value in the order authors read it: a binding's target before its method, a curve's
/// keys before its wrap modes; other members alphabetically.
ojson ordered(const json& j) {
    if (j.is_array()) {
        ojson a = ojson::array();
        for (const json& e : j) a.push_back(ordered(e));
        return a;
    }
    // A plain value crosses from the sorted JSON type to the ordered one by way of its text.
    if (!j.is_object()) return ojson::parse(j.dump());
    ojson o = ojson::object();
    for (const char* k : {"target", "method", "argument", "keys", "before", "after"})
        if (j.contains(k)) o[k] = ordered(j[k]);
    // The sorted type iterates alphabetically, and members placed by the loop above are skipped.
    // So after, before, keys, x come out as keys, before, after, x.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!o.contains(it.key())) o[it.key()] = ordered(it.value());
    return o;
}

bool isScalar(const ojson& j) { return !j.is_array() && !j.is_object(); }

/// Two-space indented JSON, with arrays of plain values kept on one line ([1, 2.5, 0]) so that
/// vectors and curve keys read as one item each.
void printCompact(const ojson& j, int indent, std::string& out) {
    // The caller has already written the indentation of the first line; this pads the members two
    // deeper and the closing bracket at indent, and leaves the line break after the value to the
    // caller.
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            // Dumping the key as a JSON string adds the quotes and any escapes it needs.
            out += pad + ojson(it.key()).dump() + ": ";
            printCompact(it.value(), indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
        return;
    }
    if (j.is_array()) {
        // Also true for an empty array, which therefore prints as []. An array of arrays takes the
        // long form below, with each inner list of numbers on its own line.
        if (std::all_of(j.begin(), j.end(), [](const ojson& e) { return isScalar(e); })) {
            out += "[";
            for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) out += ",\n";
            out += pad;
            printCompact(j[i], indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
        return;
    }
    out += j.dump();
}

// Builds the document in two identical walks of the tree. Field writers call idOf() for what they
// refer to, and that call assigns an id; dryRun_ tells object() whether the set of ids is complete
// enough to print.
class Writer final : public FieldWriteContext {
public:
    explicit Writer(const Scene& scene) : scene_(scene) {}

    ojson write() {
        // Ids the objects and components already have are kept (the first holder wins when two
        // share one), so generated ids never take an authored one.
        for (SceneObject* r : scene_.roots)
            r->forEachInTree(true, [this](SceneObject& o) {
                // When two share an id, the later one is left out of ids_. It gets a generated id
                // if something refers to it and is otherwise written without one.
                if (!o.fileId().empty() && used_.insert(o.fileId()).second) ids_.emplace(&o, o.fileId());
                for (const auto& c : o.components())
                    if (!c->fileId().empty() && used_.insert(c->fileId()).second) ids_.emplace(c.get(), c->fileId());
            });
        // Dry pass: learn which objects and components are referenced, so they get ids.
        for (SceneObject* r : scene_.roots) (void)object(*r);
        // From here ids are printed. Without the first walk, an object written before the field
        // that refers to it would lack its id.
        dryRun_ = false;
        ojson objects = ojson::array();
        for (SceneObject* r : scene_.roots) objects.push_back(object(*r));
        ojson doc = ojson::object();
        // The reader accepts no other number here, so the two must change together.
        doc["format"] = 1;
        if (!scene_.name.empty()) doc["name"] = scene_.name;
        doc["objects"] = std::move(objects);
        return doc;
    }

    // Anything outside the scene being written yields an empty id, since the file could not
    // resolve a reference to it.
    std::string idOf(const SceneObject& o) override {
        if (o.scene() != &scene_) return {};
        return idFor(&o, o.fileId(), "object");
    }
    std::string idOf(const Component& c) override {
        if (c.object().scene() != &scene_) return {};
        return idFor(&c, c.fileId(), "component");
    }

private:
    // Gives the same id on each call for the same address. One counter serves both prefixes, so an
    // object and then a component without ids become object-1 and component-2; numbers whose id is
    // already taken are passed over.
    std::string idFor(const void* p, const std::string& fileId, const char* prefix) {
        if (auto it = ids_.find(p); it != ids_.end()) return it->second;
        std::string id = fileId;
        while (id.empty() || used_.count(id)) id = std::string(prefix) + "-" + std::to_string(++counter_);
        used_.insert(id);
        ids_.emplace(p, id);
        return id;
    }

    static ojson vec(glm::vec3 v) {
        return ojson::array({detail::floatToJson(v.x), detail::floatToJson(v.y), detail::floatToJson(v.z)});
    }
    /// Angles come back from the rotation with rounding noise and an arbitrary sign at 180
    /// degrees; this keeps a saved file stable from one save to the next.
    static float tidyAngle(float a) {
        // Rounds to four decimals: -180 becomes 180, and -0.00001 rounds to negative zero, which
        // compares equal to 0 and is returned as plain 0.
        float r = std::round(a * 10000.0f) / 10000.0f;
        if (r <= -180.0f) r += 360.0f;
        return r == 0.0f ? 0.0f : r;
    }

    // Writes a member only where it differs from the default that loading would leave in place;
    // the name and the class fields are written regardless. In the dry walk the result is thrown
    // away and only the calls to idOf() matter.
    ojson object(const SceneObject& o) {
        ojson j = ojson::object();
        if (!dryRun_)
            if (auto it = ids_.find(&o); it != ids_.end()) j["id"] = it->second;
        j["name"] = o.name();
        if (o.tag() != "Untagged") j["tag"] = o.tag();
        if (!o.activeSelf()) j["active"] = false;
        const Transform& t = o.transform();
        ojson tj = ojson::object();
        if (t.localPosition() != glm::vec3(0)) tj["position"] = vec(t.localPosition());
        glm::vec3 e = t.localEulerAngles();
        e = {tidyAngle(e.x), tidyAngle(e.y), tidyAngle(e.z)};
        // Compared after tidying, so rounding noise alone does not produce a rotation entry.
        if (e != glm::vec3(0)) tj["rotation"] = vec(e);
        if (t.localScale() != glm::vec3(1)) tj["scale"] = vec(t.localScale());
        if (!tj.empty()) j["transform"] = std::move(tj);
        if (!o.components().empty()) {
            ojson cs = ojson::array();
            for (const auto& c : o.components()) {
                ojson cj = ojson::object();
                cj["class"] = c->classInfo().name;
                if (!dryRun_)
                    if (auto it = ids_.find(c.get()); it != ids_.end()) cj["id"] = it->second;
                if (!c->enabled()) cj["enabled"] = false;
                ojson fields = ojson::object();  // in the order the class declares them
                for (const FieldInfo& f : c->classInfo().fields) {
                    json value;
                    f.write(*c, value, *this);
                    fields[f.name] = ordered(value);
                }
                if (!fields.empty()) cj["fields"] = std::move(fields);
                cs.push_back(std::move(cj));
            }
            j["components"] = std::move(cs);
        }
        if (!o.children().empty()) {
            ojson ch = ojson::array();
            for (SceneObject* c : o.children()) ch.push_back(object(*c));
            j["children"] = std::move(ch);
        }
        return j;
    }

    const Scene& scene_;
    bool dryRun_ = true;
    int counter_ = 0;
    std::unordered_map<const void*, std::string> ids_;
    // Every id in ids_ is also in here; the first walk over the tree adds the authored ids before
    // any is generated.
    std::unordered_set<std::string> used_;
};

}  // namespace

// The plain JSON type sorts its keys, so the fixed order of members survives only in
// sceneToText().
json sceneToJson(const Scene& scene) { return json::parse(Writer(scene).write().dump()); }

std::string sceneToText(const Scene& scene) {
    std::string out;
    printCompact(Writer(scene).write(), 0, out);
    out.push_back('\n');
    return out;
}

void writeSceneFile(const Scene& scene, const std::filesystem::path& file) {
    // The text is complete before any file is opened, so an error while collecting it leaves the
    // disk untouched.
    const std::string text = sceneToText(scene);
    // Written beside the target, then renamed over it, so the old file stays whole until the new
    // one is complete.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("scene file " + inQuotes(file.string()) + ": cannot be written");
        out << text;
        // Flushing brings out late write errors, such as a full disk, while the old file is still
        // in place. The block's end then closes the stream before the rename.
        if (!out.flush()) throw std::runtime_error("scene file " + inQuotes(file.string()) + ": cannot be written");
    }
    std::filesystem::rename(tmp, file);
}

// Build list ---------------------------------------------------------------------------------

BuildList BuildList::fromFile(const std::filesystem::path& file) {
    const std::string name = "build list " + inQuotes(logText(file.string()));
    std::string text;
    try {
        text = readTextFile(file, "build list", input_limits::kBuildList);
    } catch (const SceneFileError& e) {
        // The message already starts with the kind and name of the file, so the prefix is not
        // added again.
        throw std::runtime_error(e.what());
    }
    json doc;
    try {
        doc = parseJsonText(text);
    } catch (const JsonTextError& e) {
        throw std::runtime_error(name + ": " + e.what());
    }
    // The order matters: contains() comes before the subscript, which on a missing key would
    // insert a null member.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw std::runtime_error(name + ": expected {\"scenes\": [\"file.json\", ...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            throw std::runtime_error(name + ": at /" + logText(pointerKey(it.key())) + ": unknown member " +
                                     inQuotes(logText(it.key())));
    std::vector<std::filesystem::path> scenes;
    const auto base = file.parent_path();
    // A list named without a folder has an empty parent path, so the current folder stands in as
    // the limit.
    const InputFileRule inside{input_limits::kSceneFile, base.empty() ? "." : base, "the build list's folder"};
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const json& s = doc["scenes"][i];
        const std::string where = name + ": at /scenes/" + std::to_string(i) + ": ";
        if (!s.is_string()) throw std::runtime_error(where + "expected a file name, got " + detail::jsonTypeName(s));
        const std::string& entry = s.get_ref<const std::string&>();
        // A path cannot hold a NUL, and a control character is no name anyone gave a scene.
        const bool control = std::any_of(entry.begin(), entry.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
        });
        if (control) throw std::runtime_error(where + inQuotes(logText(entry)) + " holds a control character");
        // Entries stay inside the list's folder: no absolute paths, no way up.
        const std::filesystem::path rel(entry);
        // A root name is tested on its own because on Windows a path such as C:menu.json has one
        // without being absolute.
        bool escapes = rel.empty() || rel.is_absolute() || rel.has_root_name();
        // Compares whole path components, so sub/../a.json is refused while a..b.json is accepted.
        for (const auto& part : rel) escapes = escapes || part == "..";
        if (escapes)
            throw std::runtime_error(where + inQuotes(logText(rel.string())) +
                                     " is not a file name inside the build list's folder");
        // Nor through a link: an entry that exists must resolve inside the folder. What it is
        // and how large is checked when it is loaded.
        if (auto problem = checkInputFile(base / rel, inside); problem && !problem->missing()) {
            // The case is recognized by the opening words of the message, so this test and that
            // wording must change together. Other problems wait until the scene is loaded.
            if (std::string_view(problem->what()).starts_with("leads outside"))
                throw std::runtime_error(where + inQuotes(logText(rel.string())) + " " + problem->what());
        }
        // No entry is skipped, so the position in the file is the build index.
        scenes.push_back(base / rel);
    }
    return BuildList(std::move(scenes));
}

// Compares resolved paths, so different spellings of one file match; with duplicates the lowest
// index wins. If the wanted path cannot be resolved, it is compared as written, and -1 means not
// in the list.
int BuildList::indexOf(const std::filesystem::path& p) const {
    std::error_code ec;
    const auto wanted = std::filesystem::weakly_canonical(p, ec);
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        std::error_code ec2;
        const auto entry = std::filesystem::weakly_canonical(scenes_[i], ec2);
        if (ec ? scenes_[i] == p : (!ec2 && entry == wanted)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace platform
