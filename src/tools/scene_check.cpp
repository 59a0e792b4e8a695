// The scene checker. Sections: reading field references · the needs of one component · the
// rule table and the build list's roles · running it.

#include "tools/scene_check.hpp"

#include <charconv>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "ads/ad_list.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_types.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/random_source.hpp"
#include "platform/ui/ui_controls.hpp"
#include "session/session.hpp"

namespace tools {

namespace fs = std::filesystem;
using platform::ClassNeed;
using platform::Component;
using platform::SceneObject;

namespace {

// Reading field references
// -------------------------------------------------------------------------

/// Writes a field's value with every referenced object and component as a token ("o3", "c7"),
/// then reads the tokens back: the objects a reference field names, whatever its type.
class ReferenceReader final : public platform::FieldWriteContext {
public:
    // An object met twice is stored twice. That is harmless, because a token stands for a position
    // in `objects_` and not for an identity.
    std::string idOf(const SceneObject& o) override {
        objects_.push_back(&o);
        return "o" + std::to_string(objects_.size() - 1);
    }
    // A component is recorded as the object that carries it, since the needs are checked on
    // objects.
    std::string idOf(const Component& c) override {
        objects_.push_back(&c.object());
        return "c" + std::to_string(objects_.size() - 1);
    }

    struct Value {
        bool isReference = false;  ///< the field holds object or component references
        bool isList = false;
        bool hasEmpty = false;  ///< a reference (or list entry) is empty
        std::vector<const SceneObject*> objects;
    };

    // Lets the field write itself into a scratch JSON value with this reader as the context. Each
    // idOf call made on the way records an object and returns its index in the token, so a list
    // written as ["c0", null, "c1"] gives two objects and sets `hasEmpty`. The list is cleared
    // first so that indexes start at 0 for each field.
    Value read(const Component& c, const platform::FieldInfo& field) {
        objects_.clear();
        nlohmann::json j;
        field.write(c, j, *this);
        Value v;
        // Decided by the field's type name, not by the JSON, because a plain text field could hold
        // a text that looks like a token.
        v.isReference = field.typeName.find("object") != std::string::npos ||
                        field.typeName.find("component") != std::string::npos;
        v.isList = j.is_array();
        auto take = [&](const nlohmann::json& e) {
            if (!v.isReference) return;  // a need that names a field of another type: nothing
            if (e.is_null()) {
                v.hasEmpty = true;
            } else if (e.is_string()) {
                const std::string& s = e.get_ref<const std::string&>();
                std::size_t index = 0;
                const auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), index);
                if (s.size() > 1 && ec == std::errc{} && index < objects_.size())
                    v.objects.push_back(objects_[index]);
            }
        };
        if (j.is_array())
            for (const auto& e : j) take(e);
        else
            take(j);
        return v;
    }

private:
    // Filled by idOf while a field writes itself; the indexes in the tokens mean something just
    // until the next read.
    std::vector<const SceneObject*> objects_;
};

// Built from the root down by recursion: an object C under B under the root A gives "A/B/C".
std::string objectPath(const SceneObject& o) {
    return o.parent() ? objectPath(*o.parent()) + "/" + o.name() : o.name();
}

// Visits `o` itself first, then each child's subtree in child order. There is no way to stop
// early, so callers that search keep a flag of their own.
void forEachBelow(const SceneObject& o, const std::function<void(const SceneObject&)>& fn) {
    fn(o);
    for (const SceneObject* child : o.children()) forEachBelow(*child, fn);
}

/// Active in the hierarchy counting from `from` down, whose own flag (and its parents') is not
/// counted: the game shows `from` itself.
bool activeBelow(const SceneObject& o, const SceneObject* from) {
    // With a null `from` the walk goes up through the root, so each flag on the way counts. With
    // `o` equal to `from` it ends at once and the answer is true.
    for (const SceneObject* at = &o; at && at != from; at = at->parent())
        if (!at->activeSelf()) return false;
    return true;
}

// An empty result means the class has no isTrigger field, which callers must keep apart from
// false, a solid collider.
std::optional<bool> triggerFlag(const Component& c) {
    const platform::FieldInfo* f = c.classInfo().findField("isTrigger");
    if (!f) return std::nullopt;
    return f->display(c) == "true";
}

// {"A", "B", "C"} gives "A, B or C", and {"A", "B"} gives "A or B".
std::string joinOr(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

// The trailing space lets the word be set directly before a class name; a need that does not care
// about triggers adds nothing.
std::string boxKind(const std::optional<bool>& trigger) {
    if (!trigger) return "";
    return *trigger ? "trigger " : "solid ";
}

/// The component of one of `classes` on `o` that fits `trigger` (for classes with isTrigger).
const Component* fitting(const SceneObject& o, const std::vector<std::string>& classes,
                         const std::optional<bool>& trigger) {
    for (const auto& c : o.components()) {
        bool named = false;
        for (const std::string& cls : classes) named = named || c->classInfo().name == cls;
        if (!named || !c->enabled()) continue;
        // The trigger condition binds just the classes that have such a flag; a component without
        // isTrigger fits whichever kind is asked for. A mismatch moves on to the next component,
        // so an object may carry both a solid and a trigger collider.
        if (trigger) {
            const auto flag = triggerFlag(*c);
            if (flag && *flag != *trigger) continue;
        }
        return c.get();
    }
    return nullptr;
}

// The needs of one component
// ---------------------------------------------------------------------

class Checker {
public:
    // Holds both arguments by reference, so the list and the resource store must outlive the
    // checker. One checker serves all scenes in turn and appends its findings to the same list.
    Checker(std::vector<std::string>& lines, const platform::ResourceStore& resources)
        : lines_(lines), resources_(resources) {}

    // Sets the file name and the scene before the walk, because the messages and the scene-wide
    // tag search read them from the members. Inactive objects and disabled components are checked
    // as well, since nothing here filters them.
    void checkScene(const std::string& file, const platform::Scene& scene) {
        file_ = file;
        scene_ = &scene;
        for (const SceneObject* root : scene.roots)
            forEachBelow(*root, [this](const SceneObject& o) {
                for (const auto& c : o.components())
                    for (const ClassNeed& need : c->classInfo().needs) check(*c, need);
            });
    }

private:
    // `what` completes the sentence "CLASS needs ...", so callers pass a noun phrase and not a
    // full sentence.
    void report(const SceneObject& o, const Component& c, const std::string& what) {
        lines_.push_back(file_ + ": " + objectPath(o) + ": " + c.classInfo().name + " needs " +
                         what);
    }

    // Sends a need to the check for its kind. Component and tag needs may look at other objects
    // than the component's own, so they go through forEachLookedAt, which also supplies `via`, the
    // part of the message that says which field led there.
    void check(const Component& c, const ClassNeed& need) {
        switch (need.kind) {
            case ClassNeed::Kind::Reference:
                return checkReference(c, need);
            case ClassNeed::Kind::Component:
                return forEachLookedAt(c, need, [&](const SceneObject& o, const std::string& via) {
                    checkComponent(c, need, o, via);
                });
            case ClassNeed::Kind::Tag:
                return forEachLookedAt(c, need, [&](const SceneObject& o, const std::string& via) {
                    checkTag(c, need, &o, via);
                });
            case ClassNeed::Kind::Resource:
            case ClassNeed::Kind::ResourceNamedBy:
                return checkResource(c, need);
        }
    }

    // A need that names a field its class does not have is itself reported as a problem. Callers
    // get null and must give up on that need.
    const platform::FieldInfo* field(const Component& c, const std::string& name) {
        const platform::FieldInfo* f = c.classInfo().findField(name);
        if (!f)
            lines_.push_back(file_ + ": " + objectPath(c.object()) + ": " + c.classInfo().name +
                             " has no field \"" + name + "\" that its needs name");
        return f;
    }

    // Reports at most one line per field: a list with two empty entries is mentioned once, without
    // saying which entries they are.
    void checkReference(const Component& c, const ClassNeed& need) {
        const platform::FieldInfo* f = field(c, need.field);
        if (!f) return;
        const auto v = reader_.read(c, *f);
        if (v.isList && v.objects.empty() && !v.hasEmpty)
            report(c.object(), c, "\"" + need.field + "\" to list at least one entry; it is empty");
        else if (v.isList && v.hasEmpty)
            report(c.object(), c,
                   "every entry of \"" + need.field + "\" to refer to something; one is empty");
        else if (!v.isList && v.hasEmpty)
            report(c.object(), c, "\"" + need.field + "\" to refer to something; it is empty");
    }

    /// Calls `fn` for the component's own object, or for each object its field `need.field`
    /// names (an empty entry is the reference need's to report). Scene-wide needs are called once
    /// with no object.
    void forEachLookedAt(const Component& c, const ClassNeed& need,
                         const std::function<void(const SceneObject&, const std::string&)>& fn) {
        // A tag searched for in the whole scene does not depend on a starting object, so the
        // search runs once and not once for each object the field names.
        if (need.field.empty() || need.place == ClassNeed::Place::Scene) {
            fn(c.object(), "");
            return;
        }
        const platform::FieldInfo* f = field(c, need.field);
        if (!f) return;
        // An object listed twice is looked at twice, and a field that names nothing leads to no
        // call at all, hence to no message from the component or tag check.
        for (const SceneObject* o : reader_.read(c, *f).objects)
            fn(*o, " (\"" + need.field + "\" names " + objectPath(*o) + ")");
    }

    void checkComponent(const Component& c, const ClassNeed& need, const SceneObject& at,
                        const std::string& via) {
        bool found = false;
        // The walk upwards starts at the object itself and stops at the first fit.
        if (need.place == ClassNeed::Place::ObjectOrParents) {
            for (const SceneObject* o = &at; o && !found; o = o->parent())
                found = fitting(*o, need.names, need.mustBeTrigger) != nullptr;
        } else if (need.place == ClassNeed::Place::ObjectOrChildren) {
            // The walk covers the whole subtree even after a find; `found ||` then skips the
            // component search for the remaining objects.
            forEachBelow(at, [&](const SceneObject& o) {
                found = found || fitting(o, need.names, need.mustBeTrigger) != nullptr;
            });
        } else {
            found = fitting(at, need.names, need.mustBeTrigger) != nullptr;
        }
        if (found) return;
        // Indexed by the numeric value of the need's place, so the phrases must stand in the order
        // of the enumerators. Reordering Place without this list would give misleading messages.
        static const char* where[] = {"on ", "on or above ", "on or below ", "in the scene of "};
        report(c.object(), c,
               "an enabled " + boxKind(need.mustBeTrigger) + joinOr(need.names) + " " +
                   where[static_cast<int>(need.place)] + objectPath(at) + via);
    }

    void checkTag(const Component& c, const ClassNeed& need, const SceneObject* at,
                  const std::string& via) {
        std::string tag;
        // Without a tag field the tag is fixed by the class, and the need must then hold at least
        // one name, because front() is taken unchecked.
        if (need.tagField.empty()) {
            tag = need.names.front();
        } else {
            const platform::FieldInfo* f = field(c, need.tagField);
            if (!f) return;
            tag = f->display(c);
            // An empty field asks for no tag, so there is nothing to look for and nothing to
            // report.
            if (tag.empty()) return;
        }
        std::vector<const SceneObject*> tagged;
        // `from` is where activity starts to count. The scene search passes null, so an inactive
        // root rules out its whole subtree; the search below `at` passes `at`, so an inactive `at`
        // does not hide its children.
        auto look = [&](const SceneObject& root, const SceneObject* from) {
            forEachBelow(root, [&](const SceneObject& o) {
                if (o.tag() == tag && (!need.mustBeActive || activeBelow(o, from)))
                    tagged.push_back(&o);
            });
        };
        std::string where;
        if (need.place == ClassNeed::Place::Scene) {
            for (const SceneObject* root : scene_->roots) look(*root, nullptr);
            where = "in the scene";
        } else if (need.place == ClassNeed::Place::ObjectOrChildren) {
            look(*at, at);
            where = "on or below " + objectPath(*at);
        } else if (at->tag() == tag) {
            // `mustBeActive` needs no test here: the object is its own starting point, for which
            // activeBelow is true whatever its flag says.
            tagged.push_back(at);
            where = "on " + objectPath(*at);
        } else {
            where = "on " + objectPath(*at);
        }
        if (tagged.empty()) {
            // `whereThere` makes the tagged object optional: its absence is accepted, but the ones
            // that exist still have to pass the check of `carries` below.
            if (!need.whereThere)
                report(c.object(), c,
                       std::string(need.mustBeActive ? "an active object" : "an object") +
                           " tagged \"" + tag + "\" " + where + via);
            return;
        }
        // Each tagged object is checked for each class in `carries`, so two objects that both lack
        // two classes give four lines. The trigger condition is passed on for BoxCollider alone;
        // other classes just have to be present and enabled.
        if (need.carries.empty()) return;
        // A trigger or body the vehicle meets: each tagged object must carry what it takes.
        for (const SceneObject* o : tagged)
            for (const std::string& cls : need.carries)
                if (!fitting(*o, {cls}, cls == "BoxCollider" ? need.mustBeTrigger : std::nullopt))
                    report(c.object(), c,
                           "an enabled " +
                               boxKind(cls == "BoxCollider" ? need.mustBeTrigger : std::nullopt) +
                               cls + " on " + objectPath(*o) + ", tagged \"" + tag + "\"" +
                               (need.mustBeTrigger && cls == "BoxCollider"
                                    ? ", or the vehicle cannot reach it by trigger"
                                    : ""));
    }

    void checkResource(const Component& c, const ClassNeed& need) {
        if (need.kind == ClassNeed::Kind::Resource) {
            // Here the fixed resource is a fallback: a text in the field replaces it, so it is
            // needed just while the field is empty. A need without a field asks for the resource
            // in all cases.
            if (!need.field.empty()) {
                const platform::FieldInfo* f = field(c, need.field);
                if (!f || !f->display(c).empty()) return;
            }
            checkStored(c, need, need.names.front());
            return;
        }
        const platform::FieldInfo* f = field(c, need.field);
        if (!f) return;
        // A text field names one resource, a list of texts one each.
        nlohmann::json value;
        // The reader serves merely as the context that write asks for. Its tokens are not used,
        // and whatever it records is cleared by the next read.
        f->write(c, value, reader_);
        // Empty texts are passed over without a message, alone or in a list, because they name no
        // resource.
        if (value.is_string()) {
            if (!value.get<std::string>().empty()) checkStored(c, need, value.get<std::string>());
        } else if (value.is_array()) {
            for (const nlohmann::json& entry : value)
                if (entry.is_string() && !entry.get<std::string>().empty())
                    checkStored(c, need, entry.get<std::string>());
        }
    }

    // Looks the name up together with the need's own extension. For a name that came from a field
    // the message adds that field, so the text to correct can be found in the scene.
    void checkStored(const Component& c, const ClassNeed& need, const std::string& name) {
        if (resources_.locate(name, need.extension)) return;
        report(c.object(), c,
               "the stored resource \"" + name + "\"" +
                   (need.kind == ClassNeed::Kind::ResourceNamedBy
                        ? " (named by \"" + need.field + "\")"
                        : "") +
                   ", which is not in " + resources_.root().string());
    }

    // Owned by checkScenes, which adds its own findings to the same list between and after the
    // scenes.
    std::vector<std::string>& lines_;
    const platform::ResourceStore& resources_;
    // Reused for all fields, so an object list it returns must be its own copy, as Value's is.
    ReferenceReader reader_;
    std::string file_;
    const platform::Scene* scene_ = nullptr;
};

// The rule table and the build list's roles
// ---------------------------------------------------------------

/// Names of the objects that carry a button, toggle or slider, in every scene checked.
void collectControlNames(const platform::Scene& scene, std::set<std::string>& names) {
    // Names go into one set without their paths or scenes, so a control in any one of the checked
    // scenes is enough for the rule table.
    for (const SceneObject* root : scene.roots)
        forEachBelow(*root, [&](const SceneObject& o) {
            if (o.getComponent<platform::Selectable>()) names.insert(o.name());
        });
}

// Must run after the names of all scenes are collected, or controls of later scenes would be
// reported as absent. Each earlier obstacle ends the check with at most one line.
void checkRuleTable(const platform::ResourceStore& resources, const std::set<std::string>& controls,
                    std::vector<std::string>& lines) {
    const auto file = resources.locate("btnManager", ".json");
    if (!file) return;  // the managers that need it report it missing
    const auto document = resources.json("btnManager");
    if (!document) {
        lines.push_back(file->string() + ": the rule table cannot be read");
        return;
    }
    // The lambda lets a failed conversion fall back to an empty table: the problem is reported
    // once, and the loops below then find nothing to compare.
    ads::ADList table = [&] {
        try {
            return ads::ADList::fromJson(*document);
        } catch (const std::exception& e) {
            lines.push_back(file->string() + ": the rule table does not fit its form: " + e.what());
            return ads::ADList{};
        }
    }();
    for (const ads::BtnList& list : table.按钮列表)
        for (const std::string& name : list.按钮列表)
            if (!controls.contains(name))
                lines.push_back(file->string() + ": \"" + list.name + "\" lists \"" + name +
                                "\", which no button, toggle or slider of the scenes carries");
}

// Compares the exact class name and looks at neither the enabled nor the active flags, so a
// manager that is switched off still counts as held.
bool holdsClass(const platform::Scene& scene, std::string_view cls) {
    bool found = false;
    for (const SceneObject* root : scene.roots)
        forEachBelow(*root, [&](const SceneObject& o) {
            for (const auto& c : o.components()) found = found || c->classInfo().name == cls;
        });
    return found;
}

}  // namespace

// Running it
// ------------------------------------------------------------------------------------

std::vector<std::string> checkScenes(const SceneCheckInput& input) {
    // Findings are gathered in a fixed order: scene by scene in input order, then the rule table,
    // the roles of the build list, and last the errors from the log.
    std::vector<std::string> lines;
    // The sink is attached before the session exists, so messages logged while it is set up and
    // while scenes are staged are caught too.
    auto captured = std::make_shared<platform::MemoryLogSink>();
    auto log = std::make_shared<platform::Log>();
    log->addSink(captured);
    // A session that runs no frame: its runtime stages the scenes for editing.
    session::SessionSetup setup;
    setup.services = platform::headlessServices(log);
    // Replaces the store that came with the headless services, so that lookups go to the folder
    // under check and log to the captured log.
    setup.services.resources = std::make_shared<platform::ResourceStore>(input.resources, log);
    session::Session checking(std::move(setup));
    platform::Runtime& runtime = checking.runtime();
    const platform::ResourceStore& resources = runtime.resources();

    Checker checker(lines, resources);
    std::set<std::string> controls;
    // Holds just the scenes that were staged without an exception. The role check below skips a
    // file it does not find here, so a scene that failed to load is not also reported as lacking
    // its manager.
    std::unordered_map<std::string, const platform::Scene*> byFile;
    for (const fs::path& file : input.scenes) {
        platform::Scene& scene = runtime.createEditingScene(file.stem().string());
        try {
            platform::SceneStager(runtime, file, scene).buildAll();
        } catch (const std::exception& e) {
            // The half-built scene is left out of the need checks and the control names; the
            // exception's text is the one line added for it here.
            lines.push_back(e.what());
            continue;
        }
        checker.checkScene(file.string(), scene);
        collectControlNames(scene, controls);
        byFile[file.string()] = &scene;
    }
    checkRuleTable(resources, controls, lines);

    if (input.buildList) {
        // The position in this table is the build index: entry 0 has to hold the first class and
        // entry 1 the second.
        static constexpr struct {
            const char* cls;
            const char* role;
        } kRoles[] = {{"MenuManager", "the menu"}, {"GamePlayManager", "the level run"}};
        for (int i = 0; i < 2; ++i) {
            const std::string where =
                input.buildList->string() + ": build index " + std::to_string(i);
            // A build list with a single scene gets this line for index 1. An index beyond the
            // list has no file to look up, hence the early continue.
            if (i >= static_cast<int>(input.scenes.size())) {
                lines.push_back(where + " is missing; it holds " + kRoles[i].role + "'s " +
                                kRoles[i].cls);
                continue;
            }
            const auto it = byFile.find(input.scenes[i].string());
            if (it != byFile.end() && !holdsClass(*it->second, kRoles[i].cls))
                lines.push_back(where + " (" + input.scenes[i].string() + ") holds no " +
                                kRoles[i].cls + ", the manager of " + kRoles[i].role);
        }
    }
    // Field values the loader refused or doubted went to the log: they are problems too.
    for (const platform::LogLine& l : captured->lines())
        if (l.level == platform::LogLevel::Error) lines.push_back(l.text);
    return lines;
}

// Returns 0 when nothing was found, 1 when there are problems, and 2 when the build list cannot be
// read and no check took place.
int runSceneCheck(const std::vector<fs::path>& files, const fs::path& buildList,
                  const std::optional<fs::path>& resources, std::ostream& out, std::ostream& err) {
    SceneCheckInput input;
    input.resources = resources ? *resources : platform::ResourceStore::defaultRoot();
    // Without named files the scenes come from the build list in its order, and passing the list
    // on turns on the role check. With named files `input.buildList` stays empty, as their
    // positions say nothing about build indexes.
    if (files.empty()) {
        platform::BuildList list;
        try {
            list = platform::BuildList::fromFile(buildList);
        } catch (const std::exception& e) {
            err << "cargo-game: " << e.what() << "\n";
            return 2;
        }
        for (int i = 0; i < static_cast<int>(list.size()); ++i) input.scenes.push_back(*list.at(i));
        input.buildList = buildList;
    } else {
        input.scenes = files;
    }
    const std::vector<std::string> lines = checkScenes(input);
    for (const std::string& line : lines) out << line << "\n";
    out << "cargo-game --check: " << input.scenes.size() << " scene"
        << (input.scenes.size() == 1 ? "" : "s") << ", "
        << (lines.empty()
                ? "nothing to report"
                : std::to_string(lines.size()) + " problem" + (lines.size() == 1 ? "" : "s"))
        << "\n";
    return lines.empty() ? 0 : 1;
}

}  // namespace tools
