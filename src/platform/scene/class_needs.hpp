#pragma once
// What a component class needs of the scene around it, stated in its describe() with
// ClassBuilder::needs and read by the scene checker and the components page. Only the files that
// state or read needs include this.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/class_registry.hpp"

namespace platform {

/// What a component needs of the scene around it beyond its own fields' values: read by the scene
/// checker (cargo-game --check) and named in the class's section of docs/components.md. Each
/// need is built by one of the factories and narrowed by the modifiers:
///
///     ClassNeed::reference("endPoint")                       the field refers to something
///     ClassNeed::component({"BoxCollider"}).trigger(true)    a trigger box on its own object
///     ClassNeed::component({"RigidBody"}).in("cars")         on each object the field names
///     ClassNeed::tag("Pickup").in("levels").below()          under each object the field names
///         .carrying({"BoxCollider"}).trigger(true)           ... and that object has a trigger
///     ClassNeed::tag("Player").inScene().active()            an active tagged object
///     ClassNeed::tagNamedBy("targetTag").inScene()           an object with the tag a field holds
///     ClassNeed::resource("btnManager", ".json")             a stored resource
///     ClassNeed::resourceNamedBy("clip", ".wav")             the resource a text field names
struct ClassNeed {
    enum class Kind {
        Reference,  ///< `field` is not empty (a list: not empty, and no entry empty)
        Component,  ///< a component of one of `names` at `place`
        Tag,        ///< an object tagged names[0] (or as `tagField` says) at `place`
        Resource,   ///< the stored resource names[0]; with `field`, only while that text is empty
        ResourceNamedBy,  ///< the stored resource that the text field `field` names, if any
    };
    enum class Place {
        Object,            ///< the object itself
        ObjectOrParents,   ///< the object or one of its parents
        ObjectOrChildren,  ///< the object or any object below it
        Scene,             ///< anywhere in the scene
    };

    Kind kind = Kind::Reference;
    /// Component and Tag: the object-reference field whose objects are looked at (each entry of
    /// a list); empty: the component's own object.
    std::string field;
    std::vector<std::string> names;
    Place place = Place::Object;
    /// A BoxCollider found (at `place`, or carried by the tagged object) must be a trigger (true)
    /// or solid (false).
    std::optional<bool> mustBeTrigger;
    /// Tag: the object is active in the hierarchy, counted from the looked-at object down (whose
    /// own flag the game sets) or, in the scene, from the roots.
    bool mustBeActive = false;
    /// Tag: the tagged object carries a component of each of these classes.
    std::vector<std::string> carries;
    /// Tag: only a check of the tagged objects there are (`carries`, `mustBeTrigger`); none is
    /// fine.
    bool whereThere = false;
    /// Resource: the extension added to a name that has none.
    std::string extension;
    /// Tag: the text field that holds the tag (instead of names[0]); an empty text needs nothing.
    std::string tagField;

    [[nodiscard]] static ClassNeed reference(std::string field) {
        ClassNeed n;
        n.field = std::move(field);
        return n;
    }
    [[nodiscard]] static ClassNeed component(std::vector<std::string> anyOf) {
        ClassNeed n;
        n.kind = Kind::Component;
        n.names = std::move(anyOf);
        return n;
    }
    [[nodiscard]] static ClassNeed tag(std::string tag) {
        ClassNeed n;
        n.kind = Kind::Tag;
        n.names = {std::move(tag)};
        return n;
    }
    [[nodiscard]] static ClassNeed tagNamedBy(std::string field) {
        ClassNeed n;
        n.kind = Kind::Tag;
        n.tagField = std::move(field);
        return n;
    }
    [[nodiscard]] static ClassNeed resource(std::string name, std::string extension) {
        ClassNeed n;
        n.kind = Kind::Resource;
        n.names = {std::move(name)};
        n.extension = std::move(extension);
        return n;
    }
    [[nodiscard]] static ClassNeed resourceNamedBy(std::string field, std::string extension) {
        ClassNeed n;
        n.kind = Kind::ResourceNamedBy;
        n.field = std::move(field);
        n.extension = std::move(extension);
        return n;
    }
    ClassNeed&& in(std::string f) && {
        field = std::move(f);
        return std::move(*this);
    }
    /// Resource: needed only while the text field `f` is empty.
    ClassNeed&& unless(std::string f) && { return std::move(*this).in(std::move(f)); }
    ClassNeed&& below() && {
        place = Place::ObjectOrChildren;
        return std::move(*this);
    }
    ClassNeed&& orParents() && {
        place = Place::ObjectOrParents;
        return std::move(*this);
    }
    ClassNeed&& inScene() && {
        place = Place::Scene;
        return std::move(*this);
    }
    ClassNeed&& trigger(bool isTrigger) && {
        mustBeTrigger = isTrigger;
        return std::move(*this);
    }
    ClassNeed&& active() && {
        mustBeActive = true;
        return std::move(*this);
    }
    ClassNeed&& carrying(std::vector<std::string> classes) && {
        carries = std::move(classes);
        return std::move(*this);
    }
    ClassNeed&& whereThereAreAny() && {
        whereThere = true;
        return std::move(*this);
    }
};

template <class T>
ClassBuilder<T>& ClassBuilder<T>::needs(ClassNeed need) {
    info_.needs.push_back(std::move(need));
    return *this;
}

}  // namespace platform
