/*
 * Registers the text label, image and outline components with the class builder under the string
 * names given here, and supplies the name tables for the three text enums. The enumEntries
 * overloads are picked by parameter type alone, so the value passed is never read. The spans they
 * return view constant arrays with static storage and stay valid for the whole run.
 */
#include "platform/ui/ui_graphics.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"

#include <array>

namespace platform {

namespace {
// The size is written out: a row too many fails to compile, but a row too few leaves a
// value-initialised entry at the end, so change the count along with the rows.
constexpr std::array<EnumEntry, 9> kAnchors{{
    {static_cast<int>(TextAnchor::UpperLeft), "UpperLeft"},
    {static_cast<int>(TextAnchor::UpperCenter), "UpperCenter"},
    {static_cast<int>(TextAnchor::UpperRight), "UpperRight"},
    {static_cast<int>(TextAnchor::MiddleLeft), "MiddleLeft"},
    {static_cast<int>(TextAnchor::MiddleCenter), "MiddleCenter"},
    {static_cast<int>(TextAnchor::MiddleRight), "MiddleRight"},
    {static_cast<int>(TextAnchor::LowerLeft), "LowerLeft"},
    {static_cast<int>(TextAnchor::LowerCenter), "LowerCenter"},
    {static_cast<int>(TextAnchor::LowerRight), "LowerRight"},
}};
constexpr std::array<EnumEntry, 2> kHorizontal{{
    {static_cast<int>(HorizontalOverflow::Wrap), "Wrap"},
    {static_cast<int>(HorizontalOverflow::Overflow), "Overflow"},
}};
constexpr std::array<EnumEntry, 2> kVertical{{
    {static_cast<int>(VerticalOverflow::Truncate), "Truncate"},
    {static_cast<int>(VerticalOverflow::Overflow), "Overflow"},
}};
}  // namespace

std::span<const EnumEntry> enumEntries(TextAnchor) { return kAnchors; }
std::span<const EnumEntry> enumEntries(HorizontalOverflow) { return kHorizontal; }
std::span<const EnumEntry> enumEntries(VerticalOverflow) { return kVertical; }

void TextLabel::describe(ClassBuilder<TextLabel>& c) {
    c.name("TextLabel")
        .inherit<Graphic>()
        .field<&TextLabel::text>("text")
        .field<&TextLabel::font>("font")
        .field<&TextLabel::fontSize>("fontSize")
        .field<&TextLabel::bold>("bold")
        .field<&TextLabel::alignment>("alignment")
        .field<&TextLabel::horizontalOverflow>("horizontalOverflow")
        .field<&TextLabel::verticalOverflow>("verticalOverflow")
        .method<&TextLabel::SetText>("SetText");
}

void Image::describe(ClassBuilder<Image>& c) {
    // The need refers to the field by its registered string, so the two "picture" strings must
    // change together.
    c.name("Image")
        .inherit<Graphic>()
        .field<&Image::picture>("picture")
        .needs(ClassNeed::resourceNamedBy("picture", ".png"));
}

void Outline::describe(ClassBuilder<Outline>& c) {
    c.name("Outline")
        .needs(ClassNeed::component({"TextLabel", "Image"}))
        .field<&Outline::color>("color")
        .field<&Outline::offset>("offset");
}

}  // namespace platform
