#pragma once
// Interface controls: buttons, toggles and sliders, over a shared Selectable base.
//
// A control acts on presses only while it is interactable and its component is enabled on an
// active object. A non-interactable control is shown disabled (`looksDisabled()`); a control
// whose component is disabled keeps its normal look but ignores presses all the same. Either
// way the press stops at the control: nothing below it is pressed.
//
// Listeners. Each control runs the bindings of its scene file first, then the listeners code
// added, in the order they were added. Listeners stay for the control's life; one added while
// the control notifies runs from the next notice on. An error a listener raises is logged as
// one line naming the control and does not stop the listeners after it.

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"

namespace platform {

class Selectable : public Component {
public:
    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    /// Shown greyed out: the control is not interactable.
    [[nodiscard]] bool looksDisabled() const { return !interactable_; }
    /// Whether a press reaches the control now.
    [[nodiscard]] bool acceptsPresses() const { return interactable_ && isActiveAndEnabled(); }
    /// Between a press on the control and the release of that press.
    [[nodiscard]] bool pressed() const { return pressCount_ > 0; }

    template <class T>
    static void describeMembers(ClassBuilder<T>& c) {
        c.template field<&Selectable::interactable_>("interactable")
            .template method<&Selectable::setInteractable>("SetInteractable");
    }

    // Called by the event system -------------------------------------------------------------
    /// A press began on the control at a screen point (pixels, y downwards).
    virtual void pointerDown(glm::vec2 screenPoint) {
        (void)screenPoint;
        ++pressCount_;
    }
    /// A pressed pointer moved to a screen point.
    virtual void pointerDrag(glm::vec2 screenPoint) { (void)screenPoint; }
    /// The press ended, over the control or not.
    virtual void pointerUp() {
        if (pressCount_ > 0) --pressCount_;
    }
    /// The press ended over the control it began on.
    virtual void pointerClick() {}

    void onDisabled() override { pressCount_ = 0; }

protected:
    /// Runs `fn` with an error it raises logged as one line naming this control and `what`.
    template <class F>
    void notify(std::string_view what, F&& fn);

private:
    bool interactable_ = true;
    int pressCount_ = 0;  ///< pointers and touches holding a press on the control
};

class Button final : public Selectable {
public:
    static void describe(ClassBuilder<Button>& c);

    BindingList onClick;

    void addClickListener(std::function<void()> listener);
    [[nodiscard]] std::size_t clickListenerCount() const { return listeners_.size(); }
    /// Runs the click handlers now, as a click of the player would (whatever the state).
    void click();

    void pointerClick() override;

private:
    std::vector<std::function<void()>> listeners_;
};

class Toggle final : public Selectable {
public:
    static void describe(ClassBuilder<Toggle>& c);

    /// Receives "true" or "false" when a binding has no fixed argument.
    BindingList onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    /// Notifies only when the value changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    void addValueChangedListener(std::function<void(bool)> listener);
    [[nodiscard]] std::size_t valueChangedListenerCount() const { return listeners_.size(); }

    void pointerClick() override;

private:
    void notifyChange();
    bool isOn_ = true;
    std::vector<std::function<void(bool)>> listeners_;
};

/// Which way a slider's value grows along its rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
std::span<const EnumEntry> enumEntries(SliderDirection);

class Slider final : public Selectable {
public:
    static void describe(ClassBuilder<Slider>& c);

    /// Receives the new value in decimal when a binding has no fixed argument.
    BindingList onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;

    [[nodiscard]] float value() const;
    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
    /// The value kept between the bounds (and rounded with whole numbers); notifies once when
    /// the value changes. A value that is not a number is refused.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// Changing a bound or the rounding brings the value back within them, notifying if it moves.
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);
    /// The value as a fraction 0..1 between the bounds.
    [[nodiscard]] float normalizedValue() const;
    void setNormalizedValue(float t);
    void addValueChangedListener(std::function<void(float)> listener);
    [[nodiscard]] std::size_t valueChangedListenerCount() const { return listeners_.size(); }

    /// The value a pointer at this screen point (pixels, y downwards) gives, from its place
    /// along the slider's rectangle; nullopt when the slider is under no interface layer.
    [[nodiscard]] std::optional<float> valueAt(glm::vec2 screenPoint) const;

    void pointerDown(glm::vec2 screenPoint) override;
    void pointerDrag(glm::vec2 screenPoint) override;
    void onStarted() override;

private:
    [[nodiscard]] float fit(float v) const;
    void change(float v, bool notifyListeners);
    /// Takes `now` (already fitted) and notifies when it differs from `before`.
    void assign(float before, float now, bool notifyListeners);
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform
