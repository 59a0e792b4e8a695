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
    drawOrder_ = static_cast<std::int16_t>(std::clamp(order, kMinDrawOrder, kMaxDrawOrder));
}

bool InterfaceLayer::setReferenceResolution(glm::vec2 size) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) return false;
    referenceResolution_ = size;
    return true;
}

void InterfaceLayer::setMatchWidthOrHeight(float match) {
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
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 InterfaceLayer::sizeInUnits() const { return screenSize() / scaleFactor(); }

void InterfaceLayer::onEnabled() {
    // A layer on screen needs presses delivered: the event system joins the frame with it.
    (void)runtime().module<InterfaceEvents>();
}

InterfaceLayer* layerOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto* layer = o->getComponent<InterfaceLayer>()) return layer;
    return nullptr;
}

}  // namespace platform
