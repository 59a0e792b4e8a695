/*
 * Gives the three visual component classes their named fields and keeps the VisualScene lists in
 * step with which components are enabled. Enabling appends a pointer to the component's list and
 * disabling takes it out again. The order of the lists matters to readers: the front light and the
 * back settings are the ones that hold, so switching a component off and on moves it to the end
 * and can change the result.
 */
#include "platform/visual/visual_components.hpp"

#include <algorithm>
#include <array>

#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

namespace {

constexpr std::array<EnumEntry, 5> kShapes{{
    {static_cast<int>(MeshShape::Box), "Box"},
    {static_cast<int>(MeshShape::Cylinder), "Cylinder"},
    {static_cast<int>(MeshShape::Sphere), "Sphere"},
    {static_cast<int>(MeshShape::Plane), "Plane"},
    {static_cast<int>(MeshShape::Mesh), "Mesh"},
}};

/// Adds to a list once; removal goes through the module only while it still exists (a runtime
/// that is ending makes no new modules, and its lists end with it).
template <class T>
void addOnce(std::vector<T*>& list, T* member) {
    // A repeated enable leaves the member at its old place rather than moving it to the back.
    if (std::find(list.begin(), list.end(), member) == list.end()) list.push_back(member);
}

}  // namespace

std::span<const EnumEntry> enumEntries(MeshShape) {
    // The argument only picks the overload; the span views static storage, so it outlives the
    // call.
    return kShapes;
}

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.name("MeshRenderer")
        .field<&MeshRenderer::shape>("shape")
        .field<&MeshRenderer::mesh>("mesh")
        .field<&MeshRenderer::color>("color")
        .field<&MeshRenderer::picture>("picture")
        .field<&MeshRenderer::castShadows>("castShadows")
        .field<&MeshRenderer::receiveShadows>("receiveShadows")
        .needs(ClassNeed::resourceNamedBy("picture", ".png"));
}

void MeshRenderer::onEnabled() {
    addOnce(VisualScene::of(runtime()).meshes_, this);
}

void MeshRenderer::onDisabled() {
    if (auto* v = runtime().findModule<VisualScene>()) std::erase(v->meshes_, this);
}

void DirectionalLight::describe(ClassBuilder<DirectionalLight>& c) {
    c.name("DirectionalLight")
        .field<&DirectionalLight::color>("color")
        .field<&DirectionalLight::intensity>("intensity")
        .field<&DirectionalLight::shadows>("shadows")
        .field<&DirectionalLight::shadowDistance>("shadowDistance");
}

void DirectionalLight::onEnabled() {
    addOnce(VisualScene::of(runtime()).lights_, this);
}

void DirectionalLight::onDisabled() {
    // With lights A and B enabled in that order, disabling A makes B the main light, and enabling
    // A again puts it behind B.
    if (auto* v = runtime().findModule<VisualScene>()) std::erase(v->lights_, this);
}

void SceneSettings::describe(ClassBuilder<SceneSettings>& c) {
    c.name("SceneSettings")
        .field<&SceneSettings::skyColor>("skyColor")
        .field<&SceneSettings::ambientColor>("ambientColor")
        .field<&SceneSettings::fog>("fog")
        .field<&SceneSettings::fogColor>("fogColor")
        .field<&SceneSettings::fogStart>("fogStart")
        .field<&SceneSettings::fogEnd>("fogEnd");
}

void SceneSettings::onEnabled() {
    addOnce(VisualScene::of(runtime()).settings_, this);
}

void SceneSettings::onDisabled() {
    // Taking out the back entry hands over to the settings enabled before it, if there are some.
    if (auto* v = runtime().findModule<VisualScene>()) std::erase(v->settings_, this);
}

}  // namespace platform
