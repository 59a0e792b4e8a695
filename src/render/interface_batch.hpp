#pragma once
// The interface batch: what the interface layers and the front end's overlay show, as one list
// of quads in screen pixels (top-left origin, y downwards) and the runs of it that share a
// picture. It reads the scene and asks the GPU caches for pictures, fonts and glyphs by name
// (DrawResources), but makes no GL call itself: the renderer draws the list in one pass.
//
// Order. The layers of the runtime (InterfaceLayers, kept by the layers themselves as they are
// enabled and disabled) in ascending draw order, a layer's tree depth first with a parent
// before its children; on an object, an outline's silhouette before the graphics it outlines;
// the overlay last, in its own order. A layer nested in another is drawn in its own right, in
// its own order, not as part of the outer one.
//
// Heap. The quads, runs, layer list and glyph quads keep their storage from frame to frame.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "render/draw_list.hpp"
#include "render/overlay.hpp"
#include "render/text_layout.hpp"

namespace platform {
class InterfaceLayer;
class Runtime;
class SceneObject;
struct Rect;
}  // namespace platform

namespace render {

/// One corner of a quad as the interface program reads it (attribute locations 0-3).
struct QuadVertex {
    float x, y;        ///< screen pixels
    float u, v;        ///< in the picture or the glyph atlas
    float r, g, b, a;  ///< linear
    /// 0: plain colour, 1: the picture times the colour, 2: glyph coverage times the colour.
    float mode;
};

/// Neighbouring quad vertices drawn with one picture bound (0: none is sampled).
struct QuadRun {
    int first;  ///< vertex index
    int count;  ///< vertices, six a quad
    PictureId picture;
};

class InterfaceBatch {
public:
    InterfaceBatch();

    /// Rebuilds the list for the runtime's layers, then `overlay` (when given) over them.
    void build(platform::Runtime& runtime, DrawResources& resources, const Overlay* overlay);

    [[nodiscard]] std::span<const QuadVertex> vertices() const { return vertices_; }
    [[nodiscard]] std::span<const QuadRun> runs() const { return runs_; }
    [[nodiscard]] int quads() const { return static_cast<int>(vertices_.size() / 6); }

private:
    void emitOverlay(platform::Runtime& runtime, DrawResources& resources, const Overlay& overlay);
    void emitElement(platform::Runtime& runtime, DrawResources& resources,
                     const platform::SceneObject& o, const platform::SceneObject& layerRoot,
                     bool greyed, float scale);
    void emitGraphics(platform::Runtime& runtime, DrawResources& resources,
                      const platform::SceneObject& o, const platform::Rect& rect, glm::vec2 shift,
                      const glm::vec4* outlineColor, bool greyed, float scale);
    void emitQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                  float mode, PictureId picture);

    std::vector<const platform::InterfaceLayer*> layers_;
    std::vector<QuadVertex> vertices_;
    std::vector<QuadRun> runs_;
    std::vector<GlyphQuad> glyphQuads_;
    TextLayout textLayout_;
};

}  // namespace render
