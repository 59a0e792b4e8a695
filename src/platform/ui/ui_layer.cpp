/*
 * Works out how many screen pixels a layer unit takes, keeps the runtime's list of enabled layers
 * and sorts it for drawing. onEnabled and onDisabled add and remove a layer in
 * InterfaceLayers::layers_, which holds plain pointers it does not own. inDrawOrder filters that
 * list and orders it by draw order, then by place in the hierarchy. The scale is computed from the
 * current screen size on each call, so a resize needs no notice here.
 */
#include "platform/ui/ui_layer.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

namespace {
constexpr std::array<EnumEntry, 2> kScaleModes{{
    {static_cast<int>(LayerScaleMode::ConstantPixelSize), "ConstantPixelSize"},
    {static_cast<int>(LayerScaleMode::ScaleWithScreenSize), "ScaleWithScreenSize"},
}};
constexpr glm::vec2 kFallbackReference{800.0f, 600.0f};
}  // namespace

std::span<const EnumEntry> enumEntries(LayerScaleMode) { return kScaleModes; }

void InterfaceLayer::describe(ClassBuilder<InterfaceLayer>& c) {
    c.name("InterfaceLayer")
        .field<&InterfaceLayer::drawOrder_>("drawOrder")
        .field<&InterfaceLayer::scaleMode_>("scaleMode")
        .field<&InterfaceLayer::constantScale_>("scaleFactor")
        .field<&InterfaceLayer::referenceResolution_>("referenceResolution")
        .field<&InterfaceLayer::match_>("matchWidthOrHeight")
        .method<&InterfaceLayer::setDrawOrder>("SetDrawOrder");
}

void InterfaceLayer::setDrawOrder(int order) {
    // The clamp comes before the narrowing cast: 40000 becomes 32767, where the cast alone would
    // wrap it to -25536.
    drawOrder_ = static_cast<std::int16_t>(std::clamp(order, kMinDrawOrder, kMaxDrawOrder));
}

bool InterfaceLayer::setReferenceResolution(glm::vec2 size) {
    // Written as !(x > 0) so that NaN is refused too, since a comparison with NaN is false.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) return false;
    referenceResolution_ = size;
    return true;
}

void InterfaceLayer::setMatchWidthOrHeight(float match) {
    // The test is needed because clamp lets NaN through; a non-finite value leaves the old one in
    // place.
    if (std::isfinite(match)) match_ = std::clamp(match, 0.0f, 1.0f);
}

void InterfaceLayer::setConstantScaleFactor(float factor) {
    if (factor > 0.0f && std::isfinite(factor)) constantScale_ = factor;
}

glm::vec2 InterfaceLayer::screenSize() const { return glm::vec2(runtime().screenSize()); }

float InterfaceLayer::scaleFactor() const {
    // Values read from scene files are not checked on the way in; a bad one falls back here.
    if (scaleMode_ == LayerScaleMode::ConstantPixelSize)
        return constantScale_ > 0.0f && std::isfinite(constantScale_) ? constantScale_ : 1.0f;
    const glm::vec2 screen = screenSize();
    glm::vec2 ref = referenceResolution_;
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) ref = kFallbackReference;
    const float match = std::isfinite(match_) ? std::clamp(match_, 0.0f, 1.0f) : 0.0f;
    // Blending logarithms gives a weighted geometric mean of the two ratios. For a 3200 x 600
    // screen against 800 x 600 the logs are 2 and 0; a match of 0.5 blends them to 1, so the
    // factor is 2, not the 2.5 of a plain average.
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// A 1920 x 1080 screen at factor 1.5 measures 1280 x 720 units.
glm::vec2 InterfaceLayer::sizeInUnits() const { return screenSize() / scaleFactor(); }

void InterfaceLayer::onEnabled() {
    // A layer on screen needs presses delivered: the event system joins the frame with it.
    (void)runtime().module<InterfaceEvents>();
    std::vector<InterfaceLayer*>& list = InterfaceLayers::of(runtime()).layers_;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void InterfaceLayer::onDisabled() {
    // Uses findModule rather than of(), so disabling a layer does not bring the list into being
    // when it is absent.
    if (auto* layers = runtime().findModule<InterfaceLayers>()) std::erase(layers->layers_, this);
}

namespace {

int depthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

std::size_t indexAmongSiblings(const SceneObject& o) {
    // The object must have a parent; precedesInSceneOrder deals with roots before it calls this.
    const auto& siblings = o.parent()->children();
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &o) -
                                    siblings.begin());
}

}  // namespace

// Lifts the deeper object to the other's depth, then both together until they share a parent, so
// the order is decided where their branches part. With B under A, and A and C both children of one
// root, comparing B with C lifts B to A and then compares A with C.
bool precedesInSceneOrder(const SceneObject& a, const SceneObject& b) {
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    int dx = depthOf(a), dy = depthOf(b);
    // Up to the same depth: an ancestor comes before everything under it.
    while (dx > dy) x = x->parent(), --dx;
    while (dy > dx) y = y->parent(), --dy;
    // Meeting here means one object is the other's ancestor, or both are the same; equal depths
    // then give false, as a strict order needs.
    if (x == y) return depthOf(a) < depthOf(b);
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    // Two roots both have a null parent, which also ends the loop above, so x and y are now either
    // siblings or roots of separate trees.
    if (!x->parent()) return x->serial() < y->serial();  // roots: by creation
    return indexAmongSiblings(*x) < indexAmongSiblings(*y);
}

void InterfaceLayers::inDrawOrder(std::vector<const InterfaceLayer*>& out) const {
    out.clear();
    const Scene& survivors = runtime_.survivorScene();
    const Scene& active = runtime_.activeScene();
    for (const InterfaceLayer* layer : layers_) {
        if (!layer->isActiveAndEnabled()) continue;
        const SceneObject& o = layer->object();
        const Scene* scene = o.scene();
        // A null scene matches neither address, so it is skipped before its flags are read.
        if ((scene != &survivors && scene != &active) || !scene->loaded || !scene->playing)
            continue;
        // An object with more than one layer is drawn once, by the first of them.
        bool first = true;
        // Walks the components up to this layer and drops it if another enabled layer comes
        // earlier. Finding the pointer in layers_ shows that a component is a layer without a
        // cast.
        for (const auto& c : o.components()) {
            if (c.get() == layer) break;
            if (c->isActiveAndEnabled() &&
                std::find(layers_.begin(), layers_.end(), c.get()) != layers_.end()) {
                first = false;
                break;
            }
        }
        if (first) out.push_back(layer);
    }
    // Insertion sort: stable, no buffer; a handful of layers.
    const auto before = [](const InterfaceLayer* a, const InterfaceLayer* b) {
        if (a->drawOrder() != b->drawOrder()) return a->drawOrder() < b->drawOrder();
        return precedesInSceneOrder(a->object(), b->object());
    };
    // Each pass moves out[i] forward past those it precedes: draw orders 2, 0, 1 become 0, 2, 1
    // and then 0, 1, 2.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t k = i; k > 0 && before(out[k], out[k - 1]); --k)
            std::swap(out[k], out[k - 1]);
}

InterfaceLayer* layerOf(const SceneObject& object) {
    // The search starts at the object itself, so a nested layer's own object yields that layer and
    // not the outer one.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto* layer = o->getComponent<InterfaceLayer>()) return layer;
    return nullptr;
}

}  // namespace platform
