#pragma once
// The pop-out mechanism shared by the test panel (NativeTestManager) and side panels
// (PopOutController): a rectangle that opens by growing along one axis from `initSize` to
// `initSize + popSize` and shuts by shrinking back, over `AnimaTime` seconds of scaled time,
// shaped by `OpenCurve`.
//
// Each opening or closing is a timed sequence of this component that advances at the end of
// every frame. It builds its end-of-frame wait once and awaits that same object each frame, so a
// running animation allocates nothing per frame. The animation flags are kept by a guard that
// lives in the sequence's frame: they stay set while at least one animation of that direction
// runs, and an animation that ends for any reason (completion, being stopped, its object leaving
// the active hierarchy) takes its share of the flag with it, so a flag can never be left set
// with nothing running.
//
// What a request does to a running animation differs between the two panels; derived classes
// decide (OpenPanel / ClosePanel), using stopOpening / stopClosing / startOpening / startClosing.

#include "platform/scene/component_class.hpp"
#include "platform/core/easing_curve.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace screens {

class PopOutPanel : public platform::Component {
public:
    /// Size along the pop-out axis when shut, interface units. Not a scene field: the test panel
    /// always shuts at 5, a side panel takes its own at start.
    float initSize = 5.0f;
    /// Growth along the pop-out axis when open (open size = initSize + popSize), interface units.
    float popSize = 87.5f;
    /// Fixed width while popping out vertically, interface units.
    float PanelWidth = 300.0f;
    /// Fixed height while popping out horizontally, interface units.
    float PanelHeight = 300.0f;
    /// The rectangle whose size is animated; it grows and shrinks about its own pivot.
    platform::ComponentRef<platform::RectLayout> _rect;
    /// True once an opening has completed, false once a closing has completed.
    bool _openPanel = false;
    /// Shape of the animation: the open fraction (0 shut, 1 open) at a time fraction 0..1.
    platform::EasingCurve OpenCurve = platform::EasingCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    /// Duration of one opening or closing, scaled seconds; 0 or less jumps to the end size.
    float AnimaTime = 1.0f;
    /// An opening runs (at least one).
    bool PanelInOpenAnimal = false;
    /// A closing runs (at least one).
    bool PanelInCloseAnimal = false;

    template <class T>
    static void describeMembers(platform::ClassBuilder<T>& c) {
        c.template field<&PopOutPanel::popSize>("popSize")
            .template field<&PopOutPanel::PanelWidth>("PanelWidth")
            .template field<&PopOutPanel::PanelHeight>("PanelHeight")
            .template field<&PopOutPanel::_rect>("_rect")
            .template field<&PopOutPanel::_openPanel>("_openPanel")
            .template field<&PopOutPanel::OpenCurve>("OpenCurve")
            .template field<&PopOutPanel::AnimaTime>("AnimaTime")
            .template field<&PopOutPanel::PanelInOpenAnimal>("PanelInOpenAnimal")
            .template field<&PopOutPanel::PanelInCloseAnimal>("PanelInCloseAnimal");
    }

    /// Horizontal: the rectangle becomes (value, PanelHeight); vertical: (PanelWidth, value).
    /// Nothing when the panel has no rectangle.
    void SetSize(float value);

    /// Opens the panel as this kind of panel does (see the derived class).
    virtual void OpenPanel() = 0;
    /// Shuts the panel as this kind of panel does.
    virtual void ClosePanel() = 0;
    /// For a toggle button: nothing while either animation runs; otherwise closes an open panel
    /// and opens a shut one (with no message).
    void ChangePanelState();

    /// Either animation runs.
    [[nodiscard]] bool panelInAnimal() const { return openingsRunning_ + closingsRunning_ > 0; }

protected:
    /// The axis the panel pops out along (each panel class keeps its own direction field).
    [[nodiscard]] virtual bool popsVertically() const = 0;
    /// Run when an opening or closing completes, after the end size and `_openPanel` are set.
    virtual void onOpened() {}
    virtual void onClosed() {}

    void startOpening();
    void startClosing();
    /// If an opening runs: ends every sequence of this component. The size stays where it was.
    void stopOpening();
    /// If a closing runs: ends every sequence of this component. The size stays where it was.
    void stopClosing();

private:
    /// Keeps one direction's running count and its flag in step for the life of one animation.
    class RunningGuard;

    platform::Sequence animate(bool opening);
    void updateFlags();

    int openingsRunning_ = 0;
    int closingsRunning_ = 0;
};

}  // namespace screens
