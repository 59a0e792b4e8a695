#pragma once
// What the front end shows over the game that is no part of the scene (the desktop host's ad
// cards and dialogs): boxes and texts in screen pixels, top-left origin, y downwards, drawn by
// the renderer after every interface layer, in order, so a later item covers an earlier one.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace render {

struct OverlayItem {
    enum class Kind { Box, Text };
    Kind kind = Kind::Box;
    platform::Rect rect;
    glm::vec4 color{1.0f};  ///< linear
    /// Text items: laid out in `rect` with the default font, aligned as given; wrapped at the
    /// rectangle's width unless `wrap` is false (then a line runs on past it).
    std::string text;
    bool wrap = true;
    int pixelSize = 20;
    bool bold = false;
    platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter;
};

using Overlay = std::vector<OverlayItem>;

}  // namespace render
