/*
 * Turns the frame's pointer and touch input into presses, drags and clicks on interface objects.
 * run sends the mouse and the touches through the same three methods, which share held_: press
 * finds the target and adds an entry, move and release look it up by pointer id, and release
 * removes it. Drags and the release go to the target the press found, wherever the pointer is by
 * then. Handlers may destroy what they are called on, so targets are kept as handles and resolved
 * again after handlers have run.
 */
#include "platform/ui/ui_events.hpp"

#include <algorithm>

#include "platform/input/input.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace platform {

namespace {

// One enabled press-target Graphic is enough, and the area tested is the object's whole rectangle.
// An object without a screen rectangle catches nothing.
bool catchesPointer(const SceneObject& o, glm::vec2 point) {
    bool target = false;
    for (const Graphic* g : o.getComponents<Graphic>())
        target = target || (g->raycastTarget && g->isActiveAndEnabled());
    if (!target) return false;
    const auto r = screenRectOf(o);
    return r && r->contains(point);
}

/// The last press target in hierarchy order under `o`, skipping the trees of nested layers.
void searchLayer(const SceneObject& o, const SceneObject& layerRoot, glm::vec2 point, SceneObject*& hit) {
    if (!o.activeInHierarchy()) return;
    // The layer's own root carries an InterfaceLayer too, so it is exempt; otherwise the search
    // would end at once.
    if (&o != &layerRoot && o.getComponent<InterfaceLayer>()) return;
    // Overwrites instead of returning: a parent is tested before its children and siblings in
    // order, so the last match is the one on top. Children are searched even when the point misses
    // their parent.
    if (catchesPointer(o, point)) hit = const_cast<SceneObject*>(&o);
    for (const SceneObject* child : o.children()) searchLayer(*child, layerRoot, point, hit);
}

}  // namespace

InterfaceEvents::InterfaceEvents(Runtime& runtime) : runtime_(runtime) {}

InterfaceEvents::~InterfaceEvents() = default;

void InterfaceEvents::run(Runtime& runtime) {
    const Input& input = Input::of(runtime);
    const glm::vec2 pointer = input.pointerPosition();
    if (input.pointerPressed())
        press(kMousePointer, pointer);
    else if (input.pointerHeld())
        move(kMousePointer, pointer);
    // Not part of the chain above, so a press and release within one frame are both delivered, in
    // that order.
    if (input.pointerReleased()) release(kMousePointer, pointer);
    // A copy: handlers run from here may queue input, and the list is the input's own. The
    // buffer is kept so that a frame with fingers down allocates nothing.
    touchBuffer_.assign(input.touches().begin(), input.touches().end());
    for (const Touch& t : touchBuffer_) {
        if (t.mirrorsPointer) continue;  // the pointer above already carried this press
        switch (t.phase) {
            case TouchPhase::Began:
                press(t.id, t.position);
                break;
            // A resting finger goes to move as well, which ignores it because its point has not
            // changed.
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                move(t.id, t.position);
                break;
            case TouchPhase::Ended:
                release(t.id, t.position);
                break;
        }
    }
}

SceneObject* InterfaceEvents::hitTest(glm::vec2 point) const {
    std::vector<InterfaceLayer*> layers;
    for (SceneObject* root : runtime_.loadedRoots())
        root->forEachInTree(false, [&](SceneObject& o) {
            for (InterfaceLayer* layer : o.getComponents<InterfaceLayer>())
                if (layer->isActiveAndEnabled()) {
                    layers.push_back(layer);
                    break;
                }
        });
    // Topmost first; of equal orders the later one in scene order lies on top.
    std::reverse(layers.begin(), layers.end());
    // Must be stable to keep the reversed scene order among equals: layers A, B, C with orders 0,
    // 5, 0 are reversed to C, B, A and sorted to B, C, A.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const InterfaceLayer* a, const InterfaceLayer* b) { return a->drawOrder() > b->drawOrder(); });
    for (const InterfaceLayer* layer : layers) {
        SceneObject* hit = nullptr;
        searchLayer(layer->object(), layer->object(), point, hit);
        if (hit) return hit;
    }
    return nullptr;
}

SceneObject* InterfaceEvents::pressTargetAt(glm::vec2 point) const {
    SceneObject* hit = hitTest(point);
    for (SceneObject* o = hit; o; o = o->parent()) {
        // Taken even when it refuses presses, so that press() can swallow the press there instead
        // of it climbing to a control further up.
        if (o->getComponent<Selectable>()) return o;
        for (const auto& c : o->components())
            if (c->classInfo().takesPointerPresses && c->isActiveAndEnabled()) return o;
        if (o->getComponent<InterfaceLayer>()) break;  // controls do not reach across layers
    }
    return hit;
}

InterfaceEvents::Held* InterfaceEvents::find(int pointerId) {
    for (Held& h : held_)
        if (h.pointerId == pointerId) return &h;
    return nullptr;
}

bool InterfaceEvents::holding(int pointerId) const {
    for (const Held& h : held_)
        if (h.pointerId == pointerId) return static_cast<bool>(h.target);
    return false;
}

void InterfaceEvents::press(int pointerId, glm::vec2 point) {
    // A second press without a release in between: the first one ends where it was.
    if (const Held* before = find(pointerId)) release(pointerId, before->last);
    Held held{pointerId, {}, point};
    SceneObject* target = pressTargetAt(point);
    Selectable* control = target ? target->getComponent<Selectable>() : nullptr;
    if (!target || (control && !control->acceptsPresses())) {
        // Recorded with an empty target, so holding() answers false until release removes the
        // entry.
        held_.push_back(held);
        return;
    }
    held.target = target->handle();
    const ComponentHandle controlHandle = control ? control->handle() : ComponentHandle{};
    // Handles, not pointers: a handler may destroy components or the object itself.
    std::vector<ComponentHandle> receivers;
    for (const auto& c : target->components())
        if (c->isActiveAndEnabled()) receivers.push_back(c->handle());
    const PointerEvent event{pointerId, point};
    // Each handle is resolved just before its call, as an earlier receiver may have destroyed or
    // disabled this one.
    for (ComponentHandle h : receivers)
        if (Component* c = runtime_.resolve(h); c && c->isActiveAndEnabled())
            runtime_.guarded(*c, "onPointerPressed", [&] { c->onPointerPressed(event); });
    // Added between the two rounds: holding() is still false during onPointerPressed and true
    // during pointerDown.
    held_.push_back(held);
    if (auto* c = static_cast<Selectable*>(runtime_.resolve(controlHandle)); c && c->acceptsPresses())
        runtime_.guarded(*c, "pointerDown", [&] { c->pointerDown(point); });
}

void InterfaceEvents::move(int pointerId, glm::vec2 point) {
    Held* held = find(pointerId);
    if (!held || held->last == point) return;
    // Kept up to date even if the control no longer accepts drags, because a repeated press ends
    // the old one at this point.
    held->last = point;
    SceneObject* target = runtime_.resolve(held->target);
    auto* control = target ? target->getComponent<Selectable>() : nullptr;
    if (control && control->acceptsPresses()) runtime_.guarded(*control, "pointerDrag", [&] { control->pointerDrag(point); });
}

void InterfaceEvents::release(int pointerId, glm::vec2 point) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.pointerId == pointerId; });
    if (it == held_.end()) return;
    const ObjectHandle pressed = it->target;
    // Erased before any handler runs, so a handler that presses or releases the same pointer meets
    // no stale entry, and no iterator is used after held_ may have changed.
    held_.erase(it);
    SceneObject* target = runtime_.resolve(pressed);
    if (!target) return;
    auto* control = target->getComponent<Selectable>();
    if (!control) return;
    const ComponentHandle controlHandle = control->handle();
    // Sent even if the control has stopped accepting presses, so its press count is taken back.
    runtime_.guarded(*control, "pointerUp", [&] { control->pointerUp(); });
    // The release handler may have changed the world: look everything up again.
    auto* again = static_cast<Selectable*>(runtime_.resolve(controlHandle));
    if (!again || !again->acceptsPresses()) return;
    // A fresh hit test: an object that the release handler has just put on top prevents the click.
    if (pressTargetAt(point) != &again->object()) return;
    runtime_.guarded(*again, "pointerClick", [&] { again->pointerClick(); });
}

}  // namespace platform
