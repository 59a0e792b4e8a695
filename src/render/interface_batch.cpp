/*
 * Walks each interface layer's object tree and then the overlay, turning images, boxes and glyphs
 * into coloured quads appended to one vertex list. build() empties the lists, emitElement()
 * recurses and decides greying and outlines, emitGraphics() turns one object's components into
 * quads, and emitQuad() appends the vertices and maintains the runs. Append order is paint order,
 * so later quads cover earlier ones and nothing may be sorted afterwards. The glyph scratch list
 * is shared by labels and overlay texts, so it is cleared before each layout and consumed straight
 * after.
 */
#include "render/interface_batch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace render {

using platform::SceneObject;

namespace {

/// What a greyed (not interactable) control's graphics are multiplied by.
constexpr glm::vec4 kGreyTint{0.78f, 0.78f, 0.78f, 0.5f};

glm::vec4 multiply(glm::vec4 c, const glm::vec4* tint) {
    return tint ? c * *tint : c;
}

}  // namespace

// Room for 1024 quads at six vertices each; a larger interface still works, the vectors just grow.
InterfaceBatch::InterfaceBatch() {
    layers_.reserve(16);
    vertices_.reserve(6 * 1024);
    runs_.reserve(64);
    glyphQuads_.reserve(1024);
}

void InterfaceBatch::build(platform::Runtime& runtime, DrawResources& resources,
                           const Overlay* overlay) {
    vertices_.clear();
    runs_.clear();
    layers_.clear();
    // Without the layers module the list stays empty and only the overlay is drawn.
    if (const auto* layers = runtime.findModule<platform::InterfaceLayers>())
        layers->inDrawOrder(layers_);
    // The layer's object is passed both as the element and as the root, so its own InterfaceLayer
    // component does not end the walk in emitElement().
    for (const platform::InterfaceLayer* layer : layers_)
        emitElement(runtime, resources, layer->object(), layer->object(), false,
                    layer->scaleFactor());
    if (overlay) emitOverlay(runtime, resources, *overlay);
}

void InterfaceBatch::emitOverlay(platform::Runtime& runtime, DrawResources& resources,
                                 const Overlay& overlay) {
    for (const OverlayItem& item : overlay) {
        if (item.kind == OverlayItem::Kind::Box) {
            emitQuad(item.rect.min, item.rect.max(), {0, 0}, {1, 1}, item.color, 0.0f, 0);
            continue;
        }
        if (item.text.empty()) continue;
        TextStyle style;
        style.font = resources.font(runtime, "");
        // No layer scale is applied here, unlike for labels: the item's size is taken as pixels.
        style.pixelSize = std::clamp(item.pixelSize, 1, 512);
        style.bold = item.bold;
        style.alignment = item.alignment;
        if (!item.wrap) style.horizontal = platform::HorizontalOverflow::Overflow;
        glyphQuads_.clear();
        (void)textLayout_.layout(resources.glyphs(), item.text, style, item.rect, glyphQuads_);
        for (const GlyphQuad& q : glyphQuads_)
            emitQuad(q.min, q.max, q.uvMin, q.uvMax, item.color, 2.0f, 0);
    }
}

void InterfaceBatch::emitElement(platform::Runtime& runtime, DrawResources& resources,
                                 const SceneObject& o, const SceneObject& layerRoot, bool greyed,
                                 float scale) {
    // Returning here skips the children too, so an inactive object hides its whole subtree.
    if (!o.activeInHierarchy()) return;
    const platform::Outline* outline = nullptr;
    for (const auto& c : o.components()) {
        // A layer nested in this one is drawn in its own right, in its own order.
        if (&o != &layerRoot && dynamic_cast<const platform::InterfaceLayer*>(c.get())) return;
        // `greyed` is passed by value: once set it reaches every descendant, but not the object's
        // siblings.
        if (auto* s = dynamic_cast<const platform::Selectable*>(c.get()); s && s->looksDisabled())
            greyed = true;
        // With several enabled outlines on one object, the last one wins.
        if (auto* ol = dynamic_cast<const platform::Outline*>(c.get());
            ol && ol->isActiveAndEnabled())
            outline = ol;
    }
    if (const auto rect = platform::screenRectOf(o)) {
        if (outline) {
            // Offsets point up for positive y while screen y runs down, hence the negation: offset
            // (1, -1) at scale 2 shifts the silhouette by (2, 2) pixels, right and down.
            const glm::vec2 shift(outline->offset.x * scale, -outline->offset.y * scale);
            emitGraphics(runtime, resources, o, *rect, shift, &outline->color, greyed, scale);
        }
        emitGraphics(runtime, resources, o, *rect, glm::vec2(0.0f), nullptr, greyed, scale);
    }
    // Outside the rectangle test, so children of an object without a screen rectangle are still
    // visited.
    for (const SceneObject* child : o.children())
        emitElement(runtime, resources, *child, layerRoot, greyed, scale);
}

/// The object's images and texts; with `outlineColor`, their silhouettes in that colour instead.
void InterfaceBatch::emitGraphics(platform::Runtime& runtime, DrawResources& resources,
                                  const SceneObject& o, const platform::Rect& rect,
                                  glm::vec2 shift, const glm::vec4* outlineColor, bool greyed,
                                  float scale) {
    const glm::vec4* tint = greyed ? &kGreyTint : nullptr;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const platform::Image*>(c.get())) {
            const glm::vec4 color = multiply(outlineColor ? *outlineColor : image->color, tint);
            const PictureId picture =
                image->hasPicture() ? resources.picture(runtime, image->picture) : 0;
            // An outline of a picture is a plain silhouette of its rectangle.
            const bool textured = picture != 0 && !outlineColor;
            emitQuad(rect.min + shift, rect.max() + shift, {0, 0}, {1, 1}, color,
                     textured ? 1.0f : 0.0f, textured ? picture : 0);
        } else if (auto* label = dynamic_cast<const platform::TextLabel*>(c.get())) {
            if (label->text.empty()) continue;
            TextStyle style;
            style.font = resources.font(runtime, label->font);
            // A font size of 15 at scale 1.5 gives 22.5, which rounds to 23 pixels; the lower
            // bound keeps tiny scales from reaching 0.
            style.pixelSize =
                std::clamp(static_cast<int>(std::lround(label->fontSize * scale)), 1, 512);
            style.bold = label->bold;
            style.alignment = label->alignment;
            style.horizontal = label->horizontalOverflow;
            style.vertical = label->verticalOverflow;
            glyphQuads_.clear();
            platform::Rect box = rect;
            box.min += shift;
            (void)textLayout_.layout(resources.glyphs(), label->text, style, box, glyphQuads_);
            const glm::vec4 color = multiply(outlineColor ? *outlineColor : label->color, tint);
            for (const GlyphQuad& q : glyphQuads_)
                emitQuad(q.min, q.max, q.uvMin, q.uvMax, color, 2.0f, 0);
        }
    }
}

void InterfaceBatch::emitQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                              glm::vec4 color, float mode, PictureId picture) {
    // Done before the runs are touched, so an invisible quad neither opens a run nor changes its
    // picture.
    if (color.a <= 0.0f) return;
    // Plain and glyph quads sample no picture: they join whatever run is open.
    if (runs_.empty() ||
        (picture != 0 && runs_.back().picture != picture && runs_.back().picture != 0)) {
        // Only a second, different picture splits the list. Plain, picture 3, glyph, picture 3,
        // picture 5 gives two runs: 24 vertices from 0 with picture 3, then 6 from 24 with picture
        // 5.
        runs_.push_back({static_cast<int>(vertices_.size()), 0, picture});
    } else if (picture != 0) {
        // A run opened by plain or glyph quads takes on the first picture that arrives; its
        // earlier quads do not sample it, so they look the same.
        runs_.back().picture = picture;
    }
    const QuadVertex v[4] = {
        {min.x, min.y, uvMin.x, uvMin.y, color.r, color.g, color.b, color.a, mode},
        {max.x, min.y, uvMax.x, uvMin.y, color.r, color.g, color.b, color.a, mode},
        {max.x, max.y, uvMax.x, uvMax.y, color.r, color.g, color.b, color.a, mode},
        {min.x, max.y, uvMin.x, uvMax.y, color.r, color.g, color.b, color.a, mode},
    };
    // Two triangles share the diagonal from top left to bottom right. Six vertices per quad is
    // what quads() divides by.
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    runs_.back().count += 6;
}

}  // namespace render
