#pragma once
// Rectangle layout: where an interface element sits within its parent's rectangle.
//
// Layer units, x to the right and y upwards, as authors lay panels out ("63 units above the
// bottom edge"). The anchors are fractions of the parent's rectangle (0,0 its lower-left corner,
// 1,1 its upper-right); the pivot is a fraction of the element's own rectangle. The element's
// size is the span between its anchors plus `sizeDelta`; `anchoredPosition` is the offset of the
// pivot from the point the pivot would take between the anchors.
//
// The parent rectangle is the nearest ancestor's RectLayout; an object that carries the
// InterfaceLayer (or the nearest layer above when no rectangle lies between) gives the whole
// screen. The transform's pose plays no part in layout.

#include <optional>
#include <span>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"

namespace platform {

/// An axis-aligned rectangle: `min` its lowest corner, `size` non-negative on each side.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    [[nodiscard]] float width() const { return size.x; }
    [[nodiscard]] float height() const { return size.y; }
    [[nodiscard]] glm::vec2 max() const { return min + size; }
    [[nodiscard]] glm::vec2 center() const { return min + size * 0.5f; }
    /// Edges included, so a point on the border of two touching rectangles hits both.
    [[nodiscard]] bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };
std::span<const EnumEntry> enumEntries(RectAxis);
std::span<const EnumEntry> enumEntries(RectEdge);

class RectLayout final : public Component {
public:
    static void describe(ClassBuilder<RectLayout>& c);

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  ///< layer units
    glm::vec2 sizeDelta{100.0f};       ///< layer units

    /// The element's rectangle around its pivot: `min` is -pivot * size.
    [[nodiscard]] Rect rect() const;
    /// The element's rectangle in its layer, layer units from the screen's lower-left corner;
    /// nullopt when the element is under no interface layer.
    [[nodiscard]] std::optional<Rect> layerRect() const;
    /// The element on screen: pixels from the top-left corner, y downwards (`min` is the
    /// top-left corner). nullopt when the element is under no interface layer.
    [[nodiscard]] std::optional<Rect> screenRect() const;

    /// Sets the size along one axis, keeping the anchors and the pivot's place: the rectangle
    /// grows or shrinks about its pivot.
    void setSizeAlongAxis(RectAxis axis, float size);
    /// Both sides at once, as setSizeAlongAxis does each.
    void setSize(glm::vec2 size);
    /// Anchors the element to one edge of its parent, `inset` units in from that edge and `size`
    /// units across along that edge's axis; the other axis is left as it is.
    void setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    /// The rectangle this element lays itself out in (layer units); nullopt under no layer.
    [[nodiscard]] std::optional<Rect> parentRect() const;

    // Named methods for bindings ------------------------------------------------------------
    void SetWidth(float width) { setSizeAlongAxis(RectAxis::Horizontal, width); }
    void SetHeight(float height) { setSizeAlongAxis(RectAxis::Vertical, height); }

private:
    [[nodiscard]] Rect placeIn(const Rect& parent) const;
};

/// The rectangle of `object` in its layer's units: its RectLayout's, or, for an object without
/// one, the rectangle it lies in. nullopt under no interface layer.
[[nodiscard]] std::optional<Rect> layerRectOf(const SceneObject& object);
/// As layerRectOf, on screen in pixels (y downwards).
[[nodiscard]] std::optional<Rect> screenRectOf(const SceneObject& object);

}  // namespace platform
