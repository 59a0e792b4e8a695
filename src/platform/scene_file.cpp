// Scene files: reading (structure check, object creation, field application) · writing ·
// the build list.

#include "platform/scene_file.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "platform/runtime.hpp"

namespace platform {

namespace {

using json = nlohmann::json;

// Adds the quotes only; quotes or control characters inside s are not escaped, so this is for
// messages and not for writing JSON.
std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    out.append(s);
    out.push_back('"');
    return out;
}

/// nlohmann's message without its exception tag and its own (less exact) position.
std::string parseErrorDetail(const nlohmann::json::parse_error& e) {
    std::string detail = e.what();
    if (auto p = detail.find("parse error"); p != std::string::npos) detail = detail.substr(p);
    if (auto p = detail.find(": "); p != std::string::npos && detail.compare(0, 15, "parse error at ") == 0)
        detail = detail.substr(p + 2);
    return detail;
}

// Turns the parser's byte position, which counts from 1, into a line and column that also count
// from 1. The column counts bytes, so a two-byte UTF-8 character takes two columns.
std::string lineColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// A member name as one step of a JSON pointer ("~" and "/" escaped).
std::string pointerKey(const std::string& key) {
    // Escaping in one pass keeps the "~" of an escape from being escaped again: "a/b~" becomes
    // "a~1b~0".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out.push_back(c);
    }
    return out;
}

// Reports the first member of j that is not in the allowed list, so a misspelt name is an error
// instead of being ignored. j must already be known to be an object, because it.key() throws on
// other types.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& path,
               const auto& fail) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) fail(path + "/" + pointerKey(it.key()), "unknown member " + inQuotes(it.key()));
    }
}

glm::vec3 readVec3(const json& j, const std::string& path, const auto& fail) {
    // The fail callback must throw and not return: the lines after each check read the value as if
    // the check had passed.
    if (!j.is_array() || j.size() != 3) fail(path, "expected an array of 3 numbers, got " + detail::jsonTypeName(j));
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) fail(path + "/" + std::to_string(i), "expected a number, got " + detail::jsonTypeName(j[i]));
        v[i] = j[i].get<float>();
    }
    return v;
}

}  // namespace

// Reads the whole file as raw bytes. Binary mode keeps line endings as they are on disk, so the
// parser's byte positions match the file. An empty file gives an empty string, which the JSON
// parser then reports as an error.
std::string readTextFile(const std::filesystem::path& file, const char* what) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneFileError(std::string(what) + " " + inQuotes(file.string()) + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reading ------------------------------------------------------------------------------------

SceneStager::SceneStager(Runtime& runtime, const std::filesystem::path& file, Scene& staging)
    : runtime_(runtime), staging_(staging), source_(file.string()) {
    // The text outlives the parse because lineColumn needs it to turn the byte position of an
    // error into a line and column.
    const std::string text = readTextFile(file, "scene file");
    try {
        doc_ = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneFileError("scene file " + inQuotes(source_) + ": " + lineColumn(text, e.byte) +
                             ": not valid JSON (" + parseErrorDetail(e) + ")");
    }
    // Construction ends with the structure pass and creates no objects; these come from step() or
    // buildAll().
    parseDocument();
}

// Takes a document already in memory, such as the result of sceneToJson. source stands where the
// file name would be in error messages.
SceneStager::SceneStager(Runtime& runtime, json document, std::string source, Scene& staging)
    : runtime_(runtime), staging_(staging), source_(std::move(source)), doc_(std::move(document)) {
    parseDocument();
}

// The one way out for errors in the document: it throws and does not return, which the callers
// rely on. where is a JSON pointer to the faulty value, and the document itself, whose pointer is
// empty, is shown as "/".
void SceneStager::fail(const std::string& where, const std::string& what) const {
    throw SceneFileError("scene file " + inQuotes(source_) + ": at " + (where.empty() ? "/" : where) + ": " + what);
}

// The structure pass checks everything that does not need objects to exist (keys, types, ids,
// class and field names), so that most errors come before anything is built.
void SceneStager::parseDocument() {
    auto f = [this](const std::string& w, const std::string& m) { fail(w, m); };
    if (!doc_.is_object()) fail("", "expected an object with an \"objects\" array, got " + detail::jsonTypeName(doc_));
    checkKeys(doc_, {"format", "name", "objects"}, "", f);
    // A missing format is accepted, while 1.0 is refused because it is stored as a floating-point
    // number. The contains() tests here and below must come first, since [] on a non-const JSON
    // object would insert the missing member.
    if (doc_.contains("format") && !(doc_["format"].is_number_integer() && doc_["format"].get<long long>() == 1))
        fail("/format", "unsupported format (this program reads format 1)");
    if (doc_.contains("name")) {
        if (!doc_["name"].is_string()) fail("/name", "expected a string, got " + detail::jsonTypeName(doc_["name"]));
        name_ = doc_["name"].get<std::string>();
    }
    if (!doc_.contains("objects")) fail("", "missing the \"objects\" array");
    if (!doc_["objects"].is_array()) fail("/objects", "expected an array, got " + detail::jsonTypeName(doc_["objects"]));
    // Without a name in the document, or with an empty one, the staging scene keeps the name it
    // has.
    if (!name_.empty()) staging_.name = name_;
    flatten(doc_["objects"], "/objects", -1);
}

// Objects and components share one set of ids, so an object and a component cannot use the same
// one. The id is optional, but an id that is present must be a non-empty string.
void SceneStager::claimId(const json& holder, const std::string& path) {
    if (!holder.contains("id")) return;
    const json& id = holder["id"];
    if (!id.is_string()) fail(path + "/id", "expected a string, got " + detail::jsonTypeName(id));
    const std::string s = id.get<std::string>();
    if (s.empty()) fail(path + "/id", "an id cannot be empty");
    // emplace leaves an existing entry alone, so on a duplicate it->second is still the path of
    // the first holder and the message can name both places.
    auto [it, fresh] = idPaths_.emplace(s, path + "/id");
    if (!fresh) fail(path + "/id", "the id " + inQuotes(s) + " is used twice (first at " + it->second + ")");
}

// Checks one component entry and resolves its class. Field names are checked against the class
// here, but field values are not: they may refer to objects, so they wait for applyFields.
void SceneStager::checkComponent(const json& c, const std::string& cp, Node& node) {
    auto f = [this](const std::string& w, const std::string& m) { fail(w, m); };
    if (!c.is_object()) fail(cp, "expected an object, got " + detail::jsonTypeName(c));
    checkKeys(c, {"class", "id", "enabled", "fields"}, cp, f);
    if (!c.contains("class")) fail(cp, "a component needs a \"class\" name");
    if (!c["class"].is_string()) fail(cp + "/class", "expected a class name, got " + detail::jsonTypeName(c["class"]));
    const std::string cls = c["class"].get<std::string>();
    const ClassInfo* info = ClassRegistry::global().find(cls);
    if (!info) fail(cp + "/class", "unknown component class " + inQuotes(cls));
    claimId(c, cp);
    if (c.contains("enabled") && !c["enabled"].is_boolean())
        fail(cp + "/enabled", "expected a boolean, got " + detail::jsonTypeName(c["enabled"]));
    if (c.contains("fields")) {
        const json& fields = c["fields"];
        if (!fields.is_object()) fail(cp + "/fields", "expected an object, got " + detail::jsonTypeName(fields));
        // value() throws its own exception when the member has another type, so this needs flatten
        // to have checked that the name is a string. The default matches the name createNode
        // gives.
        const std::string objectName = node.json->value("name", std::string("Object"));
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!info->findField(it.key()))
                fail(cp + "/fields/" + pointerKey(it.key()), info->name + " on object " + inQuotes(objectName) + " has no field " +
                                                     inQuotes(it.key()));
    }
    // One entry per component, in the order of the JSON array: createNode reads classes[c] for
    // components[c].
    node.classes.push_back(info);
}

// Turns the object tree into the flat list nodes_, each parent before its children. For A with
// child B, followed by C, the list is A, B, C with parents -1, 0, -1. step() can then build it
// front to back and stop between any two nodes.
void SceneStager::flatten(const json& list, const std::string& path, int parent) {
    auto f = [this](const std::string& w, const std::string& m) { fail(w, m); };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        const std::string p = path + "/" + std::to_string(i);
        if (!o.is_object()) fail(p, "expected an object, got " + detail::jsonTypeName(o));
        checkKeys(o, {"id", "name", "tag", "active", "transform", "components", "children"}, p, f);
        for (const char* k : {"name", "tag"})
            if (o.contains(k) && !o[k].is_string()) fail(p + "/" + k, "expected a string, got " + detail::jsonTypeName(o[k]));
        claimId(o, p);
        if (o.contains("active") && !o["active"].is_boolean())
            fail(p + "/active", "expected a boolean, got " + detail::jsonTypeName(o["active"]));
        if (o.contains("transform")) {
            const json& t = o["transform"];
            if (!t.is_object()) fail(p + "/transform", "expected an object, got " + detail::jsonTypeName(t));
            checkKeys(t, {"position", "rotation", "scale"}, p + "/transform", f);
            // The vectors are read just for their checks and dropped; createNode reads them again
            // when there is a transform to set.
            for (auto it = t.begin(); it != t.end(); ++it) (void)readVec3(it.value(), p + "/transform/" + it.key(), f);
        }
        // The node points into doc_ instead of copying from it, so doc_ must stay unchanged until
        // the last node is applied.
        Node node{&o, p, parent, {}};
        if (o.contains("components")) {
            const json& cs = o["components"];
            if (!cs.is_array()) fail(p + "/components", "expected an array, got " + detail::jsonTypeName(cs));
            for (std::size_t c = 0; c < cs.size(); ++c) checkComponent(cs[c], p + "/components/" + std::to_string(c), node);
        }
        if (o.contains("children") && !o["children"].is_array())
            fail(p + "/children", "expected an array, got " + detail::jsonTypeName(o["children"]));
        // The node goes in before its children so that its index is known to them. An index is
        // passed on, not a reference, because the recursion appends to nodes_ and may move its
        // elements.
        nodes_.push_back(std::move(node));
        const int self = static_cast<int>(nodes_.size() - 1);
        if (o.contains("children")) flatten(o["children"], p + "/children", self);
    }
}

// First build phase for one node: the object, its transform and its components, without field
// values. Types were checked in the structure pass, so the get calls here need no checks of their
// own.
void SceneStager::createNode(Node& n) {
    auto f = [this](const std::string& w, const std::string& m) { fail(w, m); };
    const json& o = *n.json;
    // Parents come earlier in nodes_, so the parent's object pointer is already set by the time a
    // child is created.
    SceneObject* parent = n.parent >= 0 ? nodes_[n.parent].object : nullptr;
    SceneObject& obj = runtime_.createObjectIn(staging_, o.value("name", std::string("Object")), parent);
    n.object = &obj;
    if (o.contains("id")) {
        const std::string id = o["id"].get<std::string>();
        objectIds_.emplace(id, &obj);
        // The file id stays on the object so that Writer can give it the same id when the scene is
        // saved.
        obj.setFileId(id);
    }
    if (o.contains("tag")) obj.setTag(o["tag"].get<std::string>());
    if (o.contains("active")) obj.setActive(o["active"].get<bool>());
    if (o.contains("transform")) {
        const json& t = o["transform"];
        const std::string tp = n.path + "/transform";
        if (t.contains("position")) obj.transform().setLocalPosition(readVec3(t["position"], tp + "/position", f));
        if (t.contains("rotation")) obj.transform().setLocalEulerAngles(readVec3(t["rotation"], tp + "/rotation", f));
        if (t.contains("scale")) obj.transform().setLocalScale(readVec3(t["scale"], tp + "/scale", f));
    }
    if (!o.contains("components")) return;
    const json& cs = o["components"];
    for (std::size_t c = 0; c < cs.size(); ++c) {
        const ClassInfo& info = *n.classes[c];
        // Components are attached in file order, because applyFields finds them again by position.
        Component& comp = runtime_.attachComponent(obj, info.create(), info, false);
        if (cs[c].contains("id")) {
            const std::string id = cs[c]["id"].get<std::string>();
            componentIds_.emplace(id, &comp);
            comp.setFileId(id);
        }
        if (cs[c].contains("enabled")) comp.setEnabled(cs[c]["enabled"].get<bool>());
    }
}

// Second build phase for one node: gives the components their field values. It must not start
// before every node has been created, since a field may refer to an object or component further
// down the file.
void SceneStager::applyFields(Node& n) {
    const json& o = *n.json;
    if (!o.contains("components")) return;
    const json& cs = o["components"];
    for (std::size_t c = 0; c < cs.size(); ++c) {
        if (!cs[c].contains("fields")) continue;
        // Position c in the object's component list must be the component made from entry c of the
        // JSON array.
        Component& comp = *n.object->components()[c];
        const std::string fp = n.path + "/components/" + std::to_string(c) + "/fields";
        const json& fields = cs[c]["fields"];
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // Not null, because checkComponent has already refused names the class does not have.
            const FieldInfo& field = *comp.classInfo().findField(it.key());
            try {
                // The stager passes itself as the context, which gives the field reader the id
                // lookups below.
                field.read(comp, it.value(), *this);
            } catch (const FieldError& e) {
                // Adds the place and the field to the reader's message. e.where() extends the
                // pointer, so an error deep inside a value is reported at that spot and not at the
                // field as a whole.
                fail(fp + "/" + pointerKey(it.key()) + e.where(), "field " + inQuotes(it.key()) + " of " + comp.classInfo().name +
                                                          " (" + field.typeName + "): " + e.what());
            } catch (const json::exception& e) {
                fail(fp + "/" + pointerKey(it.key()), "field " + inQuotes(it.key()) + " of " + comp.classInfo().name + " (" +
                                              field.typeName + "): " + e.what());
            }
        }
    }
}

// Gives null for an id that no object created so far carries. Component ids are kept in a separate
// map and are not found here.
SceneObject* SceneStager::objectById(std::string_view id) {
    auto it = objectIds_.find(id);
    return it == objectIds_.end() ? nullptr : it->second;
}

Component* SceneStager::componentById(std::string_view id) {
    auto it = componentIds_.find(id);
    return it == componentIds_.end() ? nullptr : it->second;
}

// Does a slice of the build and returns true once everything is built. All nodes are created
// first, then all get their fields, so each node counts twice against maxObjects. With 3 nodes and
// maxObjects 2, the calls create 2, then create 1 and apply 1, then apply 2 and return true.
bool SceneStager::step(int maxObjects, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    // The steady clock does not jump when the system time is set, so the time budget holds.
    const auto start = Clock::now();
    int done = 0;
    // At least one item per step, so that a tight budget still finishes.
    auto outOfBudget = [&] {
        // Time is checked between nodes and not within one, so a single large node can run past
        // maxSeconds.
        return done > 0 && (done >= maxObjects ||
                            std::chrono::duration<double>(Clock::now() - start).count() > maxSeconds);
    };
    while (created_ < nodes_.size()) {
        if (outOfBudget()) return false;
        createNode(nodes_[created_++]);
        ++done;
    }
    // Reached only when created_ has arrived at the end of the list, which is what lets references
    // point forward.
    while (applied_ < nodes_.size()) {
        if (outOfBudget()) return false;
        applyFields(nodes_[applied_++]);
        ++done;
    }
    return true;
}

void SceneStager::buildAll() {
    // With neither limit in reach, the work is done inside step() and the loop body stays empty.
    while (!step(std::numeric_limits<int>::max(), std::numeric_limits<double>::infinity())) {
    }
}

float SceneStager::fraction() const {
    // An empty scene counts as complete, which also avoids dividing zero by zero.
    if (nodes_.empty()) return 1.0f;
    // Each node is two units of work: with 4 nodes created and 1 of them applied, the result is 5
    // / 8 = 0.625.
    return static_cast<float>(created_ + applied_) / static_cast<float>(2 * nodes_.size());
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
    // The two JSON types differ in how they store objects, so a plain value is carried over
    // through its text form.
    if (!j.is_object()) return ojson::parse(j.dump());
    ojson o = ojson::object();
    // ojson keeps members in the order they are inserted, so inserting these names first puts them
    // first. The rule holds at every depth, as the members are ordered by the same function.
    for (const char* k : {"target", "method", "argument", "keys", "before", "after"})
        if (j.contains(k)) o[k] = ordered(j[k]);
    // json iterates its members sorted by name, which gives the alphabetical rest; members placed
    // above are skipped.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!o.contains(it.key())) o[it.key()] = ordered(it.value());
    return o;
}

bool isScalar(const ojson& j) { return !j.is_array() && !j.is_object(); }

/// Two-space indented JSON, with arrays of plain values kept on one line ([1, 2.5, 0]) so that
/// vectors and curve keys read as one item each.
void printCompact(const ojson& j, int indent, std::string& out) {
    // indent belongs to the line on which the value starts, and members go two columns deeper. The
    // caller has already written what stands before the value, so nothing is padded at the start.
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
            // dump() quotes the key and escapes what needs it.
            out += pad + ojson(it.key()).dump() + ": ";
            printCompact(it.value(), indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
        return;
    }
    if (j.is_array()) {
        // An empty array passes this test too and prints as [].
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

// Builds the JSON of a scene in two passes over the same code. The first pass is run for its side
// effect: fields that hold references ask idOf, which hands out ids. The second pass then knows
// every id, even for an object that is written before the field that refers to it.
class Writer final : public FieldWriteContext {
public:
    explicit Writer(const Scene& scene) : scene_(scene) {}

    ojson write() {
        // Ids the objects and components already have are kept (the first holder wins when two
        // share one), so generated ids never take an authored one.
        for (SceneObject* r : scene_.roots)
            r->forEachInTree(true, [this](SceneObject& o) {
                // insert() reports false for an id already taken, so a later holder of the same id
                // gets no entry here. It receives a generated id if something refers to it, and is
                // otherwise written without one.
                if (!o.fileId().empty() && used_.insert(o.fileId()).second) ids_.emplace(&o, o.fileId());
                for (const auto& c : o.components())
                    if (!c->fileId().empty() && used_.insert(c->fileId()).second) ids_.emplace(c.get(), c->fileId());
            });
        // Dry pass: learn which objects and components are referenced, so they get ids.
        for (SceneObject* r : scene_.roots) (void)object(*r);
        // From here on object() writes the ids; the first pass has registered all that are
        // referenced.
        dryRun_ = false;
        ojson objects = ojson::array();
        for (SceneObject* r : scene_.roots) objects.push_back(object(*r));
        ojson doc = ojson::object();
        doc["format"] = 1;
        if (!scene_.name.empty()) doc["name"] = scene_.name;
        doc["objects"] = std::move(objects);
        return doc;
    }

    std::string idOf(const SceneObject& o) override {
        // A target in another scene gets an empty id and is not registered, since an id in this
        // file could not lead to it.
        if (o.scene() != &scene_) return {};
        return idFor(&o, o.fileId(), "object");
    }
    std::string idOf(const Component& c) override {
        if (c.object().scene() != &scene_) return {};
        return idFor(&c, c.fileId(), "component");
    }

private:
    // Returns the same id for the same address on every call, so both passes agree. The counter is
    // shared by both prefixes and skips taken names: if "object-1" is in use, the first generated
    // object id is "object-2", and a component after it gets "component-3".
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
        // Four decimals absorb the noise: 89.99999 becomes 90. The last line turns a negative zero
        // into plain 0, which would otherwise be printed as -0.0.
        float r = std::round(a * 10000.0f) / 10000.0f;
        if (r <= -180.0f) r += 360.0f;
        return r == 0.0f ? 0.0f : r;
    }

    // Writes one object with its subtree. Values equal to the defaults are left out, and reading
    // the file back then leaves those of the new object as they are. Members are inserted in the
    // order they should appear in the file.
    ojson object(const SceneObject& o) {
        ojson j = ojson::object();
        // Ids are held back in the dry pass, when later references may still add some.
        if (!dryRun_)
            if (auto it = ids_.find(&o); it != ids_.end()) j["id"] = it->second;
        j["name"] = o.name();
        if (o.tag() != "Untagged") j["tag"] = o.tag();
        if (!o.activeSelf()) j["active"] = false;
        const Transform& t = o.transform();
        ojson tj = ojson::object();
        if (t.localPosition() != glm::vec3(0)) tj["position"] = vec(t.localPosition());
        glm::vec3 e = t.localEulerAngles();
        // Tidied before the comparison, so a rotation that is only rounding noise counts as none
        // and is not written.
        e = {tidyAngle(e.x), tidyAngle(e.y), tidyAngle(e.z)};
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
                    // In the dry pass this is the call that matters: a field holding a reference
                    // calls back into idOf.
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
            // Children keep their order, which flatten follows when the file is read again.
            for (SceneObject* c : o.children()) ch.push_back(object(*c));
            j["children"] = std::move(ch);
        }
        return j;
    }

    const Scene& scene_;
    bool dryRun_ = true;
    int counter_ = 0;
    // Who gets an id in the file, keyed by address, so the scene must not change while a Writer is
    // at work.
    std::unordered_map<const void*, std::string> ids_;
    // The ids handed out so far, kept beside ids_ so that a taken name is found without searching
    // its values.
    std::unordered_set<std::string> used_;
};

}  // namespace

// Goes through text to change the JSON type, so the members end up sorted by name and not in the
// writer's order.
json sceneToJson(const Scene& scene) { return json::parse(Writer(scene).write().dump()); }

std::string sceneToText(const Scene& scene) {
    std::string out;
    printCompact(Writer(scene).write(), 0, out);
    out.push_back('\n');
    return out;
}

void writeSceneFile(const Scene& scene, const std::filesystem::path& file) {
    // The text is complete before any file is opened, so an error while building it leaves the
    // disk untouched.
    const std::string text = sceneToText(scene);
    // The temporary file lies beside the target, which keeps the rename within one file system.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("scene file " + inQuotes(file.string()) + ": cannot be written");
        out << text;
        // Flushing here brings out errors such as a full disk while the old scene file is still in
        // place. The enclosing block then closes the stream before the rename, as Windows does not
        // normally rename a file that is open.
        if (!out.flush()) throw std::runtime_error("scene file " + inQuotes(file.string()) + ": cannot be written");
    }
    // Replaces an existing file of that name in one step, so the target is not seen half written.
    std::filesystem::rename(tmp, file);
}

// Build list ---------------------------------------------------------------------------------

BuildList BuildList::fromFile(const std::filesystem::path& file) {
    const std::string name = "build list " + inQuotes(file.string());
    std::string text;
    try {
        // Errors from the shared reader are passed on as std::runtime_error, the type the other
        // errors of this function have.
        text = readTextFile(file, "build list");
    } catch (const SceneFileError& e) {
        throw std::runtime_error(e.what());
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(name + ": " + lineColumn(text, e.byte) + ": not valid JSON (" + parseErrorDetail(e) + ")");
    }
    // The order of the tests matters: doc["scenes"] is looked at only when the member exists. An
    // empty array passes and gives an empty list.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw std::runtime_error(name + ": expected {\"scenes\": [\"file.json\", ...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            throw std::runtime_error(name + ": at /" + pointerKey(it.key()) + ": unknown member " + inQuotes(it.key()));
    std::vector<std::filesystem::path> scenes;
    const auto base = file.parent_path();
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const json& s = doc["scenes"][i];
        const std::string where = name + ": at /scenes/" + std::to_string(i) + ": ";
        if (!s.is_string()) throw std::runtime_error(where + "expected a file name, got " + detail::jsonTypeName(s));
        // Entries stay inside the list's folder: no absolute paths, no way up.
        const std::filesystem::path rel(s.get<std::string>());
        // The root-name test covers Windows paths such as "C:a.json", which are not absolute but
        // would still replace the base folder when joined to it.
        bool escapes = rel.empty() || rel.is_absolute() || rel.has_root_name();
        // Compares whole path parts, so "a/../b.json" is refused although it ends up inside the
        // folder, while "a..b.json" is accepted.
        for (const auto& part : rel) escapes = escapes || part == "..";
        if (escapes)
            throw std::runtime_error(where + inQuotes(rel.string()) + " is not a file name inside the build list's folder");
        // Relative to the list's own folder and not the working directory. Whether the scene file
        // exists is not checked here.
        scenes.push_back(base / rel);
    }
    return BuildList(std::move(scenes));
}

// Gives the position of the first entry that names the same file as p, or -1. Both sides are made
// canonical, so "scenes/./a.json" matches "scenes/a.json", and weakly_canonical also accepts paths
// that do not exist.
int BuildList::indexOf(const std::filesystem::path& p) const {
    std::error_code ec;
    const auto wanted = std::filesystem::weakly_canonical(p, ec);
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        std::error_code ec2;
        const auto entry = std::filesystem::weakly_canonical(scenes_[i], ec2);
        // If p cannot be made canonical, the paths are compared as written. An entry that fails on
        // its own is passed over, and the search goes on.
        if (ec ? scenes_[i] == p : (!ec2 && entry == wanted)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace platform
