/*
 * Turns presses and calls from code into state changes of buttons, toggles and sliders, and tells
 * the handlers. A pointer handler ends in the same method that code calls, so both notify alike:
 * the scene's bindings run first, then each added listener through the runtime's guard. A slider's
 * new value passes through fit, which bounds it, and then assign, which stores it before anyone is
 * told, so a handler that reads the slider sees the new value.
 */
#include "platform/ui/ui_controls.hpp"

#include <array>
#include <cmath>

#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace platform {

template <class F>
void Selectable::notify(std::string_view what, F&& fn) {
    runtime().guarded(*this, what, std::forward<F>(fn));
}

namespace {
/// Calls `call` with each listener the list held when the walk began. Each is copied before it
/// runs, so a listener that adds listeners (growing the list) cannot upset the walk; the copy
/// of a small listener stays off the heap, so a change notice allocates nothing.
template <class Listeners, class Call>
void forEachListener(const Listeners& listeners, Call&& call) {
    // The lists only ever grow, so every index below this count stays valid during the walk.
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto listener = listeners[i];
        call(listener);
    }
}
}  // namespace

// Button ---------------------------------------------------------------------------------------

void Button::describe(ClassBuilder<Button>& c) {
    c.name("Button").inherit<Selectable>().field<&Button::onClick>("onClick").method<&Button::click>("Click");
}

void Button::addClickListener(std::function<void()> listener) {
    // An empty std::function would throw when called, so it is dropped here.
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::click() {
    invokeAll(runtime(), onClick);
    forEachListener(listeners_, [&](const auto& l) { notify("onClick", l); });
}

void Button::pointerClick() { click(); }

// Toggle ---------------------------------------------------------------------------------------

void Toggle::describe(ClassBuilder<Toggle>& c) {
    c.name("Toggle")
        .inherit<Selectable>()
        .field<&Toggle::isOn_>("isOn")
        .field<&Toggle::onValueChanged>("onValueChanged")
        .method<&Toggle::setIsOn>("SetIsOn");
}

void Toggle::setIsOn(bool on) {
    // Also ends recursion: a listener that sets the value just announced stops here.
    if (on == isOn_) return;
    isOn_ = on;
    notifyChange();
}

void Toggle::addValueChangedListener(std::function<void(bool)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Toggle::notifyChange() {
    // Taken once, so every handler of this notice gets the same value even if one of them flips
    // the toggle again.
    const bool value = isOn_;
    invokeAll(runtime(), onValueChanged, value ? "true" : "false");
    forEachListener(listeners_, [&](const auto& l) { notify("onValueChanged", [&] { l(value); }); });
}

void Toggle::pointerClick() { setIsOn(!isOn_); }

// Slider ---------------------------------------------------------------------------------------

namespace {
constexpr std::array<EnumEntry, 4> kDirections{{
    {static_cast<int>(SliderDirection::LeftToRight), "LeftToRight"},
    {static_cast<int>(SliderDirection::RightToLeft), "RightToLeft"},
    {static_cast<int>(SliderDirection::BottomToTop), "BottomToTop"},
    {static_cast<int>(SliderDirection::TopToBottom), "TopToBottom"},
}};
}  // namespace

std::span<const EnumEntry> enumEntries(SliderDirection) { return kDirections; }

void Slider::describe(ClassBuilder<Slider>& c) {
    // The fields bind the raw members, not the setters, so a value set through them can lie
    // outside the bounds; value() fits it on reading.
    c.name("Slider")
        .inherit<Selectable>()
        .field<&Slider::min_>("minValue")
        .field<&Slider::max_>("maxValue")
        .field<&Slider::wholeNumbers_>("wholeNumbers")
        .field<&Slider::value_>("value")
        .field<&Slider::direction>("direction")
        .field<&Slider::onValueChanged>("onValueChanged")
        .method<&Slider::setValue>("SetValue");
}

float Slider::fit(float v) const {
    // With the bounds crossed (max below min) the minimum wins, so the value stays defined.
    const float hi = std::max(min_, max_);
    float out = std::clamp(v, min_, hi);
    // Rounding can step over a bound, so the result is clamped again to the whole numbers inside:
    // with bounds 0.4 to 2.6, 2.6 rounds to 3 and comes back to 2, while 0.4 rounds to 0 and is
    // lifted to 1. With none inside, as for 0.2 to 0.8, the upper limit is raised to the lower
    // (1), because std::clamp is undefined for crossed limits.
    if (wholeNumbers_) out = std::clamp(std::round(out), std::ceil(min_), std::max(std::ceil(min_), std::floor(hi)));
    return out;
}

float Slider::value() const { return std::isfinite(value_) ? fit(value_) : fit(min_); }

void Slider::change(float v, bool notifyListeners) {
    // std::clamp would let a NaN through. Infinities may pass, since fit brings them to a bound.
    if (std::isnan(v)) return;
    assign(value(), fit(v), notifyListeners);
}

void Slider::assign(float before, float now, bool notifyListeners) {
    // Stored even when no notice follows: the raw member may still be unfitted while `before` came
    // from value() and is already fitted.
    value_ = now;
    if (!notifyListeners || now == before) return;
    invokeAll(runtime(), onValueChanged, detail::formatNumber(now));
    forEachListener(listeners_, [&](const auto& l) { notify("onValueChanged", [&] { l(now); }); });
}

void Slider::setValue(float v) { change(v, true); }
void Slider::setValueWithoutNotify(float v) { change(v, false); }

void Slider::setMinValue(float v) {
    if (!std::isfinite(v)) return;
    // Read before the bound changes, because value() fits to the current bounds. With value 0.2
    // and the minimum raised to 0.5, `before` is 0.2 and the fitted value 0.5, so a notice goes
    // out; read afterwards, both would be 0.5 and the move would pass in silence.
    const float before = value();
    min_ = v;
    assign(before, fit(before), true);
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v)) return;
    const float before = value();
    max_ = v;
    assign(before, fit(before), true);
}

void Slider::setWholeNumbers(bool whole) {
    const float before = value();
    wholeNumbers_ = whole;
    assign(before, fit(before), true);
}

float Slider::normalizedValue() const {
    const float span = max_ - min_;
    // Equal or crossed bounds give 0 instead of a division by zero or a negative span.
    if (!(span > 0.0f)) return 0.0f;
    return (value() - min_) / span;
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::addValueChangedListener(std::function<void(float)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

std::optional<float> Slider::valueAt(glm::vec2 screenPoint) const {
    const auto r = screenRectOf(object());
    if (!r) return std::nullopt;
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const int a = horizontal ? 0 : 1;
    // A rectangle without length along the axis has no fraction to read, and dividing by its size
    // must be avoided.
    if (!(r->size[a] > 0.0f)) return min_;
    float t = std::clamp((screenPoint[a] - r->min[a]) / r->size[a], 0.0f, 1.0f);
    // Screen y grows downwards, so a slider growing upwards reads the fraction from the bottom.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop) t = 1.0f - t;
    // Not yet rounded to whole numbers; setValue does that. For BottomToTop, a rectangle from y =
    // 100 with height 200 and a point at y = 150 give 0.25, turned to 0.75, so bounds 0 to 10
    // yield 7.5.
    return min_ + (max_ - min_) * t;
}

void Slider::pointerDown(glm::vec2 screenPoint) {
    // The base counts the press first, so pressed() is already true for listeners of the value
    // change below.
    Selectable::pointerDown(screenPoint);
    if (auto v = valueAt(screenPoint)) setValue(*v);
}

void Slider::pointerDrag(glm::vec2 screenPoint) {
    if (auto v = valueAt(screenPoint)) setValue(*v);
}

// Replaces the raw value with the fitted one, without a notice.
void Slider::onStarted() { value_ = value(); }

}  // namespace platform
