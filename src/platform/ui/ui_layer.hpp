#pragma once
// An interface layer: the root of a tree of rectangles drawn over the 3D view. Layers are drawn
// in ascending draw order (a higher order covers a lower one); within a layer, later objects in
// hierarchy order cover earlier ones. The layer's root rectangle always covers the whole screen.
//
// Units. Layout is in layer units; one layer unit is `scaleFactor()` screen pixels. With
// ConstantPixelSize the factor is the `scaleFactor` field; with ScaleWithScreenSize it follows
// the screen against `referenceResolution`, blending width and height by `matchWidthOrHeight`
// (0: the width decides, 1: the height decides) on a logarithmic scale, so a layer authored for
// 1280 x 720 fills a 1920 x 1080 screen at factor 1.5.
//
// The screen is that of the layer's runtime (Runtime::screenSize(), pixels), the one its cameras
// project onto.
//
// A runtime's enabled layers are listed in InterfaceLayers (kept as layers are enabled and
// disabled), which gives them in draw order to whatever draws them.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

enum class LayerScaleMode { ConstantPixelSize, ScaleWithScreenSize };
std::span<const EnumEntry> enumEntries(LayerScaleMode);

class InterfaceLayer final : public Component {
public:
    static void describe(ClassBuilder<InterfaceLayer>& c);

    /// The highest draw order a layer takes (a signed 16-bit order).
    static constexpr int kMaxDrawOrder = 32767;
    static constexpr int kMinDrawOrder = -32768;

    [[nodiscard]] int drawOrder() const { return drawOrder_; }
    /// Kept within kMinDrawOrder..kMaxDrawOrder.
    void setDrawOrder(int order);

    [[nodiscard]] LayerScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(LayerScaleMode mode) { scaleMode_ = mode; }
    /// Layer units of the screen the layout was authored for; both sides positive.
    [[nodiscard]] glm::vec2 referenceResolution() const { return referenceResolution_; }
    /// Returns false and keeps the old value unless both sides are positive and finite.
    bool setReferenceResolution(glm::vec2 size);
    [[nodiscard]] float matchWidthOrHeight() const { return match_; }
    /// Clamped to 0..1.
    void setMatchWidthOrHeight(float match);
    void setConstantScaleFactor(float factor);

    /// Screen pixels per layer unit, always positive.
    [[nodiscard]] float scaleFactor() const;
    /// The screen in layer units: the size of the layer's root rectangle.
    [[nodiscard]] glm::vec2 sizeInUnits() const;
    /// Its runtime's screen size, pixels.
    [[nodiscard]] glm::vec2 screenSize() const;

    void onEnabled() override;
    void onDisabled() override;

private:
    std::int16_t drawOrder_ = 0;  ///< a scene file holding a value out of this range is refused
    LayerScaleMode scaleMode_ = LayerScaleMode::ConstantPixelSize;
    float constantScale_ = 1.0f;  ///< pixels per unit with ConstantPixelSize
    glm::vec2 referenceResolution_{800.0f, 600.0f};
    float match_ = 0.0f;
};

/// The enabled interface layers of a runtime. Pointers stay valid until the layer is disabled or
/// destroyed; read the list afresh each frame.
class InterfaceLayers final : public RuntimeModule {
public:
    explicit InterfaceLayers(Runtime& runtime) : runtime_(runtime) {}

    [[nodiscard]] static InterfaceLayers& of(Runtime& runtime) {
        return runtime.module<InterfaceLayers>();
    }

    /// In the order they were enabled.
    [[nodiscard]] const std::vector<InterfaceLayer*>& enabled() const { return layers_; }

    /// The layers drawn, into `out` (emptied first; its storage is kept, so a steady frame
    /// allocates nothing): those of the loaded scenes, one per object (the first enabled of its
    /// components), in ascending draw order; equal orders in scene order, that is roots by their
    /// creation, then depth first through each tree in hierarchy order (a parent before its
    /// children, children in their order).
    void inDrawOrder(std::vector<const InterfaceLayer*>& out) const;

private:
    friend class InterfaceLayer;
    Runtime& runtime_;
    std::vector<InterfaceLayer*> layers_;
};

/// Whether `a` comes before `b` in scene order (see InterfaceLayers::inDrawOrder); false for the
/// same object.
[[nodiscard]] bool precedesInSceneOrder(const SceneObject& a, const SceneObject& b);

/// The nearest layer at or above `object` (the layer whose tree the object's rectangle lives in),
/// enabled or not; nullptr when the object is under no layer.
[[nodiscard]] InterfaceLayer* layerOf(const SceneObject& object);

}  // namespace platform
