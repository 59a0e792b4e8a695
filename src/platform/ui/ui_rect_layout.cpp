/*
 * Places interface rectangles by walking up the object tree: a layout needs its parent's
 * rectangle, which needs its own parent's, until an InterfaceLayer supplies the screen in layer
 * units; anchors, pivot and offsets are then applied on the way back down. Nothing is cached here,
 * so a changed field counts in the next query. The setters only rewrite those fields, and pixels
 * appear only in the final screen conversion.
 */
#include "platform/ui/ui_rect_layout.hpp"

#include <algorithm>
#include <array>

#include "platform/ui/ui_layer.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

namespace {
constexpr std::array<EnumEntry, 2> kAxes{{
    {static_cast<int>(RectAxis::Horizontal), "Horizontal"},
    {static_cast<int>(RectAxis::Vertical), "Vertical"},
}};
constexpr std::array<EnumEntry, 4> kEdges{{
    {static_cast<int>(RectEdge::Left), "Left"},
    {static_cast<int>(RectEdge::Right), "Right"},
    {static_cast<int>(RectEdge::Top), "Top"},
    {static_cast<int>(RectEdge::Bottom), "Bottom"},
}};
}  // namespace

std::span<const EnumEntry> enumEntries(RectAxis) { return kAxes; }
std::span<const EnumEntry> enumEntries(RectEdge) { return kEdges; }

void RectLayout::describe(ClassBuilder<RectLayout>& c) {
    c.name("RectLayout")
        .needs(ClassNeed::component({"InterfaceLayer"}).orParents())
        .field<&RectLayout::anchorMin>("anchorMin")
        .field<&RectLayout::anchorMax>("anchorMax")
        .field<&RectLayout::pivot>("pivot")
        .field<&RectLayout::anchoredPosition>("anchoredPosition")
        .field<&RectLayout::sizeDelta>("sizeDelta")
        .method<&RectLayout::SetWidth>("SetWidth")
        .method<&RectLayout::SetHeight>("SetHeight");
}

// In an 800-wide parent starting at 0, anchors 0 and 1, pivot 0.5, offset 0 and sizeDelta -20 give
// width 780 and a pivot at 400, so the left edge lands at 10.
Rect RectLayout::placeIn(const Rect& parent) const {
    const glm::vec2 lo = parent.min + parent.size * anchorMin;
    const glm::vec2 hi = parent.min + parent.size * anchorMax;
    // A negative span (anchors crossed, or a size delta below it) counts as nothing.
    const glm::vec2 size = glm::max(hi - lo + sizeDelta, glm::vec2(0.0f));
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    return Rect{pivotAt - size * pivot, size};
}

std::optional<Rect> RectLayout::parentRect() const {
    const SceneObject& self = object();
    if (const auto* layer = self.getComponent<InterfaceLayer>()) return Rect{glm::vec2(0.0f), layer->sizeInUnits()};
    if (const SceneObject* parent = self.parent()) return layerRectOf(*parent);
    return std::nullopt;
}

std::optional<Rect> RectLayout::layerRect() const {
    const SceneObject& self = object();
    // The layer's own rectangle covers the screen whatever its fields say.
    if (const auto* layer = self.getComponent<InterfaceLayer>()) return Rect{glm::vec2(0.0f), layer->sizeInUnits()};
    auto parent = parentRect();
    if (!parent) return std::nullopt;
    return placeIn(*parent);
}

// Only the placed size matters here. Under no layer the parent is empty, so the anchors span
// nothing and the size is sizeDelta with negatives cut to 0.
Rect RectLayout::rect() const {
    const Rect placed = layerRect().value_or(placeIn(Rect{}));
    return Rect{-placed.size * pivot, placed.size};
}

std::optional<Rect> RectLayout::screenRect() const { return screenRectOf(object()); }

void RectLayout::setSizeAlongAxis(RectAxis axis, float size) {
    const int a = axis == RectAxis::Horizontal ? 0 : 1;
    const glm::vec2 parentSize = parentRect().value_or(Rect{}).size;
    // Inverts the size formula of placeIn: with an 800-unit parent and anchors 0.25 and 0.75, a
    // size of 500 stores 500 - 400 = 100. Under no layer the size is stored unchanged.
    sizeDelta[a] = size - parentSize[a] * (anchorMax[a] - anchorMin[a]);
}

void RectLayout::setSize(glm::vec2 size) {
    setSizeAlongAxis(RectAxis::Horizontal, size.x);
    setSizeAlongAxis(RectAxis::Vertical, size.y);
}

void RectLayout::setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const int a = edge == RectEdge::Left || edge == RectEdge::Right ? 0 : 1;
    // y grows upwards, so the top edge is the far end of the vertical axis.
    const bool farEnd = edge == RectEdge::Right || edge == RectEdge::Top;
    const float anchor = farEnd ? 1.0f : 0.0f;
    anchorMin[a] = anchor;
    anchorMax[a] = anchor;
    sizeDelta[a] = size;
    // For the right edge with inset 10, size 100 and pivot 0.5, -10 - 50 = -60 leaves the
    // element's right side 10 units inside the parent.
    anchoredPosition[a] = farEnd ? -inset - size * (1.0f - pivot[a]) : inset + size * pivot[a];
}

std::optional<Rect> layerRectOf(const SceneObject& object) {
    if (const auto* layout = object.getComponent<RectLayout>()) return layout->layerRect();
    if (const auto* layer = object.getComponent<InterfaceLayer>()) return Rect{glm::vec2(0.0f), layer->sizeInUnits()};
    if (const SceneObject* parent = object.parent()) return layerRectOf(*parent);
    return std::nullopt;
}

std::optional<Rect> screenRectOf(const SceneObject& object) {
    const InterfaceLayer* layer = layerOf(object);
    if (!layer) return std::nullopt;
    const auto r = layerRectOf(object);
    if (!r) return std::nullopt;
    const float s = layer->scaleFactor();
    const float screenHeight = layer->screenSize().y;
    // The layer's upper edge becomes the smallest screen y: at scale 2 on a 1080-pixel screen, y
    // from 10 to 50 becomes 980 to 1060.
    return Rect{glm::vec2(r->min.x * s, screenHeight - r->max().y * s), r->size * s};
}

}  // namespace platform
