// Scene-file text → flat records, through the JSON library's event interface.
//
// A stack of frames follows where the parser is in the scene format (the document, an object
// list, an object, its transform, a vector, its components, a component, its fields, a field
// value). The first error found is kept and the rest of the file is still parsed, so that bad
// JSON anywhere is what gets reported, as a document parser would. Checks that need the whole
// object (class names, field names, ids) run afterwards over the records, parents first.

#include "platform/scene/scene_file_reader.hpp"

#include <array>
#include <limits>
#include <unordered_map>
#include <utility>

#include "platform/scene/class_registry.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/json_text.hpp"

namespace platform {

namespace {

using json = nlohmann::json;

// Fills three flat arrays, of objects, components and fields, in which an object or component
// refers to its parts by first index and count. readSceneText() runs the steps in order: the
// parser drives Reader, whose callbacks append records; a syntax error or the first format error
// then ends the read; and Checker ties each component and field to its registered class. Code that
// receives the contents may therefore rely on parents preceding children, on ids being unique and
// on the class and field pointers being set. The error helpers at the end give messages a path
// into the document or a line and column.
constexpr std::array<const char*, 3> kDocumentMembers = {"format", "name", "objects"};
constexpr std::array<const char*, 7> kObjectMembers = {"id", "name", "tag", "active", "transform", "components", "children"};
constexpr std::array<const char*, 3> kTransformMembers = {"position", "rotation", "scale"};
constexpr std::array<const char*, 4> kComponentMembers = {"class", "id", "enabled", "fields"};

// Each enumerator is the index of its name in the matching array above, and also its bit in
// Frame::seen, so names and enumerators must be added or moved together.
enum DocumentMember { kFormat, kDocumentName, kObjects };
enum ObjectMember { kId, kName, kTag, kActive, kTransform, kComponents, kChildren };
enum TransformMember { kPosition, kRotation, kScale };
enum ComponentMember { kClass, kComponentId, kEnabled, kFields };

/// A value that is not a container, as the parser hands it over.
struct Scalar {
    // Tells which of the members below holds the value; the others keep their defaults. A
    // default-made Scalar is a null.
    json::value_t type = json::value_t::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;
    // Points at the parser's own string, so the text can be moved out instead of copied. It is
    // valid only during the callback.
    std::string* text = nullptr;

    [[nodiscard]] bool isNumber() const {
        return type == json::value_t::number_integer || type == json::value_t::number_unsigned ||
               type == json::value_t::number_float;
    }
    // Any type other than the two integer kinds reads the floating-point member, so callers test
    // isNumber() first.
    [[nodiscard]] float asFloat() const {
        switch (type) {
            case json::value_t::number_integer: return static_cast<float>(integer);
            case json::value_t::number_unsigned: return static_cast<float>(unsignedInteger);
            default: return static_cast<float>(number);
        }
    }
    [[nodiscard]] const char* typeName() const { return detail::jsonTypeName(type); }
    // Moves a string out through the pointer even though the method is const, so it may be called
    // only once per value.
    [[nodiscard]] json toJson() const {
        switch (type) {
            case json::value_t::boolean: return json(boolean);
            case json::value_t::number_integer: return json(integer);
            case json::value_t::number_unsigned: return json(unsignedInteger);
            case json::value_t::number_float: return json(number);
            case json::value_t::string: return json(std::move(*text));
            default: return json(nullptr);
        }
    }
};

const char* containerName(bool isObject) {
    return detail::jsonTypeName(isObject ? json::value_t::object : json::value_t::array);
}

// Each event goes to scalar(), start(), end() or key(), which act on the top frame. After a format
// error they return true without touching the frames, so parsing goes on while the stack stays as
// it was; only a syntax error returns false and stops the parser.
class Reader final : public nlohmann::json_sax<json> {
public:
    explicit Reader(SceneFileContents& out) : out_(out) {
        frames_.reserve(16);
        // This bottom frame has no container of its own, so end() does not pop it and frames_ is
        // never empty during a callback.
        frames_.push_back(Frame(Ctx::Top));
    }

    /// The first error, when the file parsed but does not fit the format.
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] const std::string& failWhere() const { return failWhere_; }
    [[nodiscard]] const std::string& failWhat() const { return failWhat_; }
    /// Set when the text is not JSON.
    [[nodiscard]] bool syntaxError() const { return syntaxError_; }
    [[nodiscard]] std::size_t syntaxByte() const { return syntaxByte_; }
    [[nodiscard]] const std::string& syntaxWhat() const { return syntaxWhat_; }

    bool null() override { return scalar(Scalar{}); }
    bool boolean(bool v) override {
        Scalar s{json::value_t::boolean};
        s.boolean = v;
        return scalar(s);
    }
    bool number_integer(number_integer_t v) override {
        Scalar s{json::value_t::number_integer};
        s.integer = v;
        return scalar(s);
    }
    bool number_unsigned(number_unsigned_t v) override {
        Scalar s{json::value_t::number_unsigned};
        s.unsignedInteger = v;
        return scalar(s);
    }
    bool number_float(number_float_t v, const string_t&) override {
        Scalar s{json::value_t::number_float};
        s.number = v;
        return scalar(s);
    }
    bool string(string_t& v) override {
        Scalar s{json::value_t::string};
        s.text = &v;
        return scalar(s);
    }
    bool binary(binary_t&) override { return true; }  // not produced by JSON text
    bool start_object(std::size_t) override { return start(true); }
    bool start_array(std::size_t) override { return start(false); }
    bool end_object() override { return end(); }
    bool end_array() override { return end(); }
    bool key(string_t& k) override;
    // Keeps the byte position and the raw message; notValidJson() turns them into a line, a column
    // and a shorter text.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        syntaxError_ = true;
        syntaxByte_ = position;
        syntaxWhat_ = e.what();
        return false;
    }

private:
    enum class Ctx : std::uint8_t {
        Top,            ///< before the document's value
        Document,       ///< {"format", "name", "objects"}
        ObjectList,     ///< "objects" or "children"
        Object,
        Transform,
        Vector,         ///< a transform's position, rotation or scale
        ComponentList,
        Component,
        Fields,
        Capture,        ///< inside a field value: kept as JSON
        Ignore,         ///< a container where a number was expected
    };
    struct Frame {
        explicit Frame(Ctx c, std::uint32_t t = 0) : ctx(c), target(t) {}
        Ctx ctx;
        std::uint32_t target;      ///< the object or component it belongs to
        std::uint32_t index = 0;   ///< arrays: the element being read
        std::uint32_t seen = 0;    ///< objects: the known members already given, one bit each
        int member = -1;           ///< objects: the known member being read
        std::string key;           ///< objects: the member being read
        json* capture = nullptr;   ///< Capture: the container being filled
        glm::vec3 vector{0.0f};    ///< Vector: the numbers so far
        int badElement = -1;       ///< Vector: the first element that is not a number
        const char* badType = nullptr;
    };

    bool scalar(const Scalar& s);
    bool start(bool isObject);
    bool end();
    void member(Frame& f, const std::string& k, const auto& members);
    json* addToCapture(Frame& f, json value);
    void valueError(const Frame& f, const char* got);
    void fail(std::size_t frames, std::string what);
    [[nodiscard]] std::string path(std::size_t frames) const;
    void push(Frame f) { frames_.push_back(std::move(f)); }
    // Decides whether a frame contributes its index or its key to a path, and whether closing a
    // container moves it on to the next element.
    [[nodiscard]] static bool isArray(const Frame& f) {
        return f.ctx == Ctx::ObjectList || f.ctx == Ctx::ComponentList || f.ctx == Ctx::Vector ||
               (f.ctx == Ctx::Capture && f.capture->is_array());
    }

    SceneFileContents& out_;
    std::vector<Frame> frames_;
    bool failed_ = false;
    std::string failWhere_;
    std::string failWhat_;
    bool syntaxError_ = false;
    std::size_t fieldsFrame_ = 0;  ///< index of the innermost Fields frame
    std::size_t syntaxByte_ = 0;
    std::string syntaxWhat_;
};

// Joins the current place of each of the first frames, skipping the Top frame. For the second
// number of the third root's position this gives /objects/2/transform/position/1.
std::string Reader::path(std::size_t frames) const {
    std::string p;
    for (std::size_t i = 1; i < frames; ++i) {
        const Frame& f = frames_[i];
        p.push_back('/');
        if (isArray(f))
            p += std::to_string(f.index);
        else
            p += pointerKey(f.key);
    }
    return p;
}

// The path is built here and not when the error is reported, because it depends on the frames open
// at this moment.
void Reader::fail(std::size_t frames, std::string what) {
    if (failed_) return;
    failed_ = true;
    failWhere_ = path(frames);
    failWhat_ = std::move(what);
}

// Takes the name array as auto because the arrays differ in length. On return f.member is the
// index of the name, or -1 for an unknown one.
void Reader::member(Frame& f, const std::string& k, const auto& members) {
    // Set before any check, so that the path of an error ends in the offending member.
    f.key = k;
    f.member = -1;
    for (std::size_t m = 0; m < members.size(); ++m)
        if (k == members[m]) f.member = static_cast<int>(m);
    if (f.member < 0) return fail(frames_.size(), "unknown member " + inQuotes(k));
    // For an object, "name" is index 1 and so bit value 2. A second "name" finds that bit set and
    // is refused, which is also why an object has at most one component list and one child list.
    const std::uint32_t bit = 1u << f.member;
    if (f.seen & bit) return fail(frames_.size(), "the member " + inQuotes(k) + " is given twice");
    f.seen |= bit;
}

bool Reader::key(string_t& k) {
    if (failed_) return true;
    Frame& f = frames_.back();
    switch (f.ctx) {
        case Ctx::Document: member(f, k, kDocumentMembers); break;
        case Ctx::Object: member(f, k, kObjectMembers); break;
        case Ctx::Transform: member(f, k, kTransformMembers); break;
        case Ctx::Component: member(f, k, kComponentMembers); break;
        case Ctx::Fields: {
            f.key = k;
            // Field names are not known until the class is looked up, so repeats are found by
            // scanning the fields this component has so far.
            const StagedComponent& c = out_.components[f.target];
            for (std::uint32_t i = c.firstField; i < c.firstField + c.fieldCount; ++i)
                if (out_.fields[i].key == k) fail(frames_.size(), "the member " + inQuotes(k) + " is given twice");
            break;
        }
        case Ctx::Capture: f.key = std::move(k); break;
        // Reached inside an ignored container, whose keys do not matter.
        default: break;
    }
    return true;
}

/// The error for a value of the wrong kind where the frame's current member or element is.
void Reader::valueError(const Frame& f, const char* got) {
    const std::size_t here = frames_.size();
    const std::string g = got;
    switch (f.ctx) {
        case Ctx::Top: return fail(here, "expected an object with an \"objects\" array, got " + g);
        case Ctx::Document:
            switch (f.member) {
                // Said for any value but the integer 1, whatever its type.
                case kFormat: return fail(here, "unsupported format (this program reads format 1)");
                case kDocumentName: return fail(here, "expected a string, got " + g);
                default: return fail(here, "expected an array, got " + g);
            }
        case Ctx::ObjectList:
        case Ctx::ComponentList: return fail(here, "expected an object, got " + g);
        case Ctx::Object:
            switch (f.member) {
                case kActive: return fail(here, "expected a boolean, got " + g);
                case kTransform: return fail(here, "expected an object, got " + g);
                case kComponents:
                case kChildren: return fail(here, "expected an array, got " + g);
                default: return fail(here, "expected a string, got " + g);
            }
        case Ctx::Transform: return fail(here, "expected an array of 3 numbers, got " + g);
        case Ctx::Component:
            switch (f.member) {
                case kClass: return fail(here, "expected a class name, got " + g);
                case kEnabled: return fail(here, "expected a boolean, got " + g);
                case kFields: return fail(here, "expected an object, got " + g);
                default: return fail(here, "expected a string, got " + g);
            }
        // The remaining contexts do not report through here: field values may be of any kind, and
        // a vector's faults are judged when it closes.
        default: return;
    }
}

// Returns where the value now lives, so that start() can open a frame that fills it in place.
json* Reader::addToCapture(Frame& f, json value) {
    if (f.capture->is_array()) {
        f.capture->push_back(std::move(value));
        // The pointer stays good while the inner container is open, because nothing is added to
        // the outer array until it closes.
        return &f.capture->back();
    }
    json& slot = (*f.capture)[f.key];  // a repeated member replaces the earlier one
    slot = std::move(value);
    return &slot;
}

bool Reader::scalar(const Scalar& s) {
    if (failed_) return true;
    Frame& f = frames_.back();
    switch (f.ctx) {
        case Ctx::Document:
            if (f.member == kFormat) {
                // The parser reports a plain 1 as unsigned, while a document built in memory may
                // hold a signed one before it is dumped, so both kinds are accepted. 1.0 arrives
                // as a floating-point number and is refused.
                const bool one = (s.type == json::value_t::number_integer && s.integer == 1) ||
                                 (s.type == json::value_t::number_unsigned && s.unsignedInteger == 1);
                if (!one) valueError(f, s.typeName());
            } else if (f.member == kDocumentName && s.type == json::value_t::string) {
                out_.name = std::move(*s.text);
            } else {
                valueError(f, s.typeName());
            }
            break;
        case Ctx::Object: {
            StagedObject& o = out_.objects[f.target];
            const bool isText = s.type == json::value_t::string;
            if (f.member == kId && isText)
                o.id = std::move(*s.text);
            else if (f.member == kName && isText)
                o.name = std::move(*s.text);
            else if (f.member == kTag && isText)
                o.tag = std::move(*s.text);
            else if (f.member == kActive && s.type == json::value_t::boolean)
                o.active = s.boolean;
            else
                valueError(f, s.typeName());
            break;
        }
        case Ctx::Vector:
            // Nothing is reported yet, because a wrong length takes precedence and is known only
            // at the end. Elements past the third are still counted but not stored.
            if (f.index < 3 && s.isNumber()) {
                f.vector[static_cast<int>(f.index)] = s.asFloat();
            } else if (f.badElement < 0 && !s.isNumber()) {
                f.badElement = static_cast<int>(f.index);
                f.badType = s.typeName();
            }
            ++f.index;
            break;
        case Ctx::Component: {
            StagedComponent& c = out_.components[f.target];
            if (f.member == kClass && s.type == json::value_t::string)
                c.className = std::move(*s.text);
            else if (f.member == kComponentId && s.type == json::value_t::string)
                c.id = std::move(*s.text);
            else if (f.member == kEnabled && s.type == json::value_t::boolean)
                c.enabled = s.boolean;
            else
                valueError(f, s.typeName());
            break;
        }
        case Ctx::Fields:
            // Only one component's fields are open at a time, so its records stay contiguous and
            // the count alone extends the range.
            out_.fields.push_back(StagedField{f.key, s.toJson()});
            ++out_.components[f.target].fieldCount;
            break;
        case Ctx::Capture: addToCapture(f, s.toJson()); break;
        case Ctx::Ignore: break;
        default: valueError(f, s.typeName()); break;
    }
    return true;
}

bool Reader::start(bool isObject) {
    if (failed_) return true;
    // A field value is decoded and written back by code that recurses once per level; the
    // object tree itself may nest as deep as a scene needs.
    if (frames_.back().ctx == Ctx::Capture && frames_.size() - fieldsFrame_ >= kMaxJsonDepth) {
        // The difference counts the Fields frame as well as the open containers: with Fields at
        // index 6 and one container open, there are 8 frames and the difference is 2.
        fail(frames_.size(), "a field value nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    }
    Frame& f = frames_.back();
    // Copied because push() may reallocate frames_ and leave f dangling. For the same reason each
    // case below reads f before it pushes.
    const std::uint32_t target = f.target;
    switch (f.ctx) {
        case Ctx::Top:
            if (!isObject) {
                valueError(f, "an array");
                return true;
            }
            push(Frame(Ctx::Document));
            return true;
        case Ctx::Document:
            if (f.member != kObjects || isObject) {
                valueError(f, containerName(isObject));
                return true;
            }
            // The largest index stands for no parent: this list belongs to the document, and its
            // objects become roots.
            push(Frame(Ctx::ObjectList, std::numeric_limits<std::uint32_t>::max()));
            return true;
        case Ctx::ObjectList: {
            if (!isObject) {
                valueError(f, "an array");
                return true;
            }
            // The record is added when the object opens, before its children are seen, which puts
            // parents first in out_.objects. Creating objects in one pass over the records depends
            // on that.
            StagedObject o;
            o.parent = target == std::numeric_limits<std::uint32_t>::max() ? -1 : static_cast<int>(target);
            // The position among its siblings, kept so that objectPath() can rebuild the path
            // after the frames are gone.
            o.place = f.index;
            out_.objects.push_back(std::move(o));
            push(Frame(Ctx::Object, static_cast<std::uint32_t>(out_.objects.size() - 1)));
            return true;
        }
        case Ctx::Object:
            if (f.member == kTransform && isObject) {
                push(Frame(Ctx::Transform, target));
            } else if (f.member == kComponents && !isObject) {
                // Taken before any component is appended, so it is the index the first one will
                // get. If the list is empty, componentCount stays 0 and the index is not used.
                out_.objects[target].firstComponent = static_cast<std::uint32_t>(out_.components.size());
                push(Frame(Ctx::ComponentList, target));
            } else if (f.member == kChildren && !isObject) {
                push(Frame(Ctx::ObjectList, target));
            } else {
                valueError(f, containerName(isObject));
            }
            return true;
        case Ctx::Transform:
            if (isObject) {
                valueError(f, "an object");
                return true;
            }
            push(Frame(Ctx::Vector, target));
            return true;
        case Ctx::Vector:
            // A list or object in place of a number is noted as the bad element, and its contents
            // are skipped under an Ignore frame. The first bad element is the one that gets
            // reported.
            if (f.badElement < 0) {
                f.badElement = static_cast<int>(f.index);
                f.badType = containerName(isObject);
            }
            push(Frame(Ctx::Ignore));
            return true;
        case Ctx::ComponentList:
            if (!isObject) {
                valueError(f, "an array");
                return true;
            }
            out_.components.emplace_back();
            ++out_.objects[target].componentCount;
            push(Frame(Ctx::Component, static_cast<std::uint32_t>(out_.components.size() - 1)));
            return true;
        case Ctx::Component:
            if (f.member != kFields || !isObject) {
                valueError(f, containerName(isObject));
                return true;
            }
            // Marks where this component's fields will begin; a component without a "fields"
            // member keeps a count of 0.
            out_.components[target].firstField = static_cast<std::uint32_t>(out_.fields.size());
            // Taken before the push, so it is the index the Fields frame is about to get.
            fieldsFrame_ = frames_.size();
            push(Frame(Ctx::Fields, target));
            return true;
        case Ctx::Fields: {
            out_.fields.push_back(StagedField{f.key, isObject ? json::object() : json::array()});
            ++out_.components[target].fieldCount;
            Frame capture(Ctx::Capture);
            // No field record is added while this value is open, so out_.fields does not
            // reallocate and the pointer holds until the value closes.
            capture.capture = &out_.fields.back().value;
            push(std::move(capture));
            return true;
        }
        case Ctx::Capture: {
            Frame capture(Ctx::Capture);
            capture.capture = addToCapture(f, isObject ? json::object() : json::array());
            push(std::move(capture));
            return true;
        }
        // One frame per nested container, so that each closing event has a frame to pop.
        case Ctx::Ignore: push(Frame(Ctx::Ignore)); return true;
    }
    return true;
}

bool Reader::end() {
    if (failed_) return true;
    // Moved out before the pop, since the checks below need both the closed frame and the stack
    // without it.
    const Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (f.ctx == Ctx::Document && !(f.seen & (1u << kObjects))) {
        // With only the Top frame left the path is empty, which the error text shows as a single
        // slash.
        fail(frames_.size(), "missing the \"objects\" array");
    } else if (f.ctx == Ctx::Vector) {
        // The vector's own place: the transform member it is the value of.
        if (f.index != 3) {
            // Checked before the elements, so [1, "a"] is reported for its length, while [1, "a",
            // 3] is reported as a wrong type at element 1.
            fail(frames_.size(), "expected an array of 3 numbers, got an array");
        } else if (f.badElement >= 0) {
            fail(frames_.size(), std::string("expected a number, got ") + f.badType);
            // The frame is already popped, so the path ends at position, rotation or scale and the
            // element is added by hand. failWhere_ is surely this error's, because a failed read
            // returned at the top.
            failWhere_.push_back('/');
            failWhere_ += std::to_string(f.badElement);
        } else {
            StagedObject& o = out_.objects[f.target];
            // The frame below a vector is its Transform, whose current member tells which of the
            // three was read.
            switch (frames_.back().member) {
                case kPosition: o.position = f.vector; break;
                case kRotation: o.rotation = f.vector; break;
                default: o.scale = f.vector; break;
            }
        }
    }
    // For objects and components this sets the index the next sibling gets. A container skipped
    // inside a vector counts as one element, so the length check still holds.
    if (!frames_.empty() && isArray(frames_.back())) ++frames_.back().index;
    return true;
}

/// Where an id is given: an object's own (component < 0) or one of its components'.
struct IdPlace {
    std::size_t object;
    int component;
};

// Throws at the first fault in record order: an object's id, then each of its components, then the
// next object. Objects and components share one set of ids, so a component cannot reuse an
// object's id.
class Checker {
public:
    Checker(SceneFileContents& c, const std::string& source) : c_(c), source_(source) {}

    void run() {
        for (std::size_t i = 0; i < c_.objects.size(); ++i) {
            const StagedObject& o = c_.objects[i];
            if (o.id) claim(*o.id, {i, -1});
            for (std::uint32_t k = 0; k < o.componentCount; ++k) checkComponent(i, static_cast<int>(k));
        }
    }

private:
    // A component index of -1 gives the object's own path; otherwise the result reads like
    // /objects/0/children/1/components/2.
    [[nodiscard]] std::string placePath(IdPlace p) const {
        std::string path = c_.objectPath(p.object);
        if (p.component >= 0) path += "/components/" + std::to_string(p.component);
        return path;
    }

    void claim(const std::string& id, IdPlace place) {
        if (id.empty()) throwSceneFileError(source_, placePath(place) + "/id", "an id cannot be empty");
        // On a repeat emplace leaves the earlier entry alone, so it->second is the first place,
        // which the message names.
        auto [it, fresh] = ids_.emplace(id, place);
        if (!fresh)
            throwSceneFileError(source_, placePath(place) + "/id",
                                "the id " + inQuotes(id) + " is used twice (first at " + placePath(it->second) + "/id)");
    }

    void checkComponent(std::size_t object, int k) {
        const StagedObject& o = c_.objects[object];
        StagedComponent& c = c_.components[o.firstComponent + static_cast<std::uint32_t>(k)];
        const IdPlace place{object, k};
        if (!c.className) throwSceneFileError(source_, placePath(place), "a component needs a \"class\" name");
        // Stored in the record, so the stager can create the component without a second lookup.
        c.info = ClassRegistry::global().find(*c.className);
        if (!c.info)
            throwSceneFileError(source_, placePath(place) + "/class", "unknown component class " + inQuotes(*c.className));
        // The stager calls create without testing it, so a class that has none must be turned away
        // here.
        if (!c.info->create)
            throwSceneFileError(
                source_, placePath(place) + "/class",
                inQuotes(*c.className) + " is no component class: it has class-level members only");
        if (c.id) claim(*c.id, place);
        for (std::uint32_t f = c.firstField; f < c.firstField + c.fieldCount; ++f) {
            StagedField& field = c_.fields[f];
            // Resolved for every field before anything is built; the stager reads through this
            // pointer without checking it.
            field.info = c.info->findField(field.key);
            if (!field.info)
                throwSceneFileError(source_, placePath(place) + "/fields/" + pointerKey(field.key),
                                    c.info->name + " on object " + inQuotes(o.name.value_or("Object")) + " has no field " +
                                        inQuotes(field.key));
        }
    }

    SceneFileContents& c_;
    // Refers to the caller's string, so a Checker must not outlive it; readSceneText() uses one as
    // a temporary.
    const std::string& source_;
    /// Views into the records' own strings, which stay where they are while this runs.
    std::unordered_map<std::string_view, IdPlace> ids_;
};

std::string parserDescription(std::string_view what) {
    std::string detail(what);
    if (auto p = detail.find("parse error"); p != std::string::npos) detail = detail.substr(p);
    if (auto p = detail.find(": "); p != std::string::npos && detail.compare(0, 15, "parse error at ") == 0)
        detail = detail.substr(p + 2);
    return detail;
}

}  // namespace

// An empty path means the document itself and is shown as a slash.
void throwSceneFileError(const std::string& source, const std::string& where, const std::string& what) {
    throw SceneFileError("scene file " + inQuotes(source) + ": at " + (where.empty() ? "/" : where) + ": " + what);
}

// Applies the JSON Pointer escapes, so a slash inside a key is not taken for a separator: a/b~c
// becomes a~1b~0c.
std::string pointerKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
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

std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    out.append(s);
    out.push_back('"');
    return out;
}

std::string notValidJson(std::string_view text, std::size_t byte, std::string_view what) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON (" +
           logText(parserDescription(what)) + ")";
}

// Climbs from the object to its root, collecting places, then writes them in reverse. Child 2 of
// root 0 collects 2, 0 and yields /objects/0/children/2.
std::string SceneFileContents::objectPath(std::size_t object) const {
    std::vector<std::uint32_t> places;
    for (int i = static_cast<int>(object); i >= 0; i = objects[static_cast<std::size_t>(i)].parent)
        places.push_back(objects[static_cast<std::size_t>(i)].place);
    std::string path = "/objects";
    for (std::size_t k = places.size(); k-- > 0;) {
        path.push_back('/');
        path += std::to_string(places[k]);
        // Added after every level but the last, since k reaches 0 at the object itself.
        if (k > 0) path += "/children";
    }
    return path;
}

SceneFileContents readSceneText(std::string_view text, const std::string& source) {
    SceneFileContents contents;
    Reader reader(contents);
    // The returned flag is not needed, as the reader keeps both kinds of error itself. A syntax
    // error is looked at first, because it outranks a format error found earlier in the text.
    json::sax_parse(text, &reader);
    if (reader.syntaxError())
        throw SceneFileError("scene file " + inQuotes(source) + ": " +
                             notValidJson(text, reader.syntaxByte(), reader.syntaxWhat()));
    if (reader.failed()) throwSceneFileError(source, reader.failWhere(), reader.failWhat());
    // Runs only on records that were read completely, so it can trust their ranges and parent
    // indices.
    Checker(contents, source).run();
    return contents;
}

}  // namespace platform
