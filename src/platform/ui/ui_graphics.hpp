#pragma once
// What an interface element shows: text labels, images and the outline effect.
//
// Colours are linear RGBA, each 0..1. A Graphic (a text label or an image) that is a press
// target ("raycastTarget") catches the pointer over its rectangle: presses go to it and not to
// what lies below. Images are press targets unless set otherwise; text labels are not, so a
// button's caption lets presses through to its button.

#include <optional>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"

namespace platform {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    template <class T>
    static void describeMembers(ClassBuilder<T>& c) {
        c.template field<&Graphic::color>("color").template field<&Graphic::raycastTarget>("raycastTarget");
    }
};

/// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
/// Wrap: lines break at the rectangle's width. Overflow: lines run on past it.
enum class HorizontalOverflow { Wrap, Overflow };
/// Truncate: lines below the rectangle are cut. Overflow: they run on past it.
enum class VerticalOverflow { Truncate, Overflow };
std::span<const EnumEntry> enumEntries(TextAnchor);
std::span<const EnumEntry> enumEntries(HorizontalOverflow);
std::span<const EnumEntry> enumEntries(VerticalOverflow);

class TextLabel final : public Graphic {
public:
    TextLabel() {
        color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        raycastTarget = false;
    }
    static void describe(ClassBuilder<TextLabel>& c);

    std::string text;  ///< UTF-8
    /// Font resource name; empty for the default font.
    std::string font;
    int fontSize = 14;  ///< layer units per line
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;

    void SetText(std::string value) { text = std::move(value); }
};

class Image final : public Graphic {
public:
    static void describe(ClassBuilder<Image>& c);

    /// Name of a picture among the stored resources; empty shows a plain rectangle of `color`.
    std::string picture;

    [[nodiscard]] bool hasPicture() const { return !picture.empty(); }
    /// Shows the named picture; nullopt (no picture) leaves a plain rectangle.
    void setPicture(std::optional<std::string> name) { picture = name.value_or(std::string{}); }
};

/// Draws the text or image of its object once more behind it, shifted by `offset` layer units
/// (x right, y up) in `color`, so it stands out from the background.
class Outline final : public Component {
public:
    static void describe(ClassBuilder<Outline>& c);

    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 offset{1.0f, -1.0f};
};

}  // namespace platform
