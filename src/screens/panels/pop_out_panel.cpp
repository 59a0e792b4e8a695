/*
 * Runs the opening and closing animations of a pop-out panel as sequences and keeps the flags that
 * tell whether one is running. A derived class decides what to stop and start; animate() then
 * resizes the rectangle frame by frame, and sets `_openPanel` and calls the completion hook only
 * when it reaches its end.
 */
#include "screens/panels/pop_out_panel.hpp"

#include "platform/scene/runtime.hpp"

namespace screens {

class PopOutPanel::RunningGuard {
public:
    RunningGuard(PopOutPanel& panel, bool opening)
        : panel_(panel), count_(opening ? panel.openingsRunning_ : panel.closingsRunning_) {
        // A count rather than a bool, because two openings can overlap: when the first ends, 2
        // drops to 1 and the flag stays set.
        ++count_;
        panel_.updateFlags();
    }
    ~RunningGuard() {
        --count_;
        panel_.updateFlags();
    }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    PopOutPanel& panel_;
    int& count_;
};

void PopOutPanel::SetSize(float value) {
    platform::RectLayout* rect = _rect.get();
    if (!rect) return;
    if (popsVertically())
        rect->setSize({PanelWidth, value});
    else
        rect->setSize({value, PanelHeight});
}

void PopOutPanel::ChangePanelState() {
    if (panelInAnimal()) return;
    if (_openPanel)
        ClosePanel();
    else
        OpenPanel();
}

void PopOutPanel::updateFlags() {
    PanelInOpenAnimal = openingsRunning_ > 0;
    PanelInCloseAnimal = closingsRunning_ > 0;
}

void PopOutPanel::startOpening() {
    startSequence("PopOutPanel.open", animate(true));
}

void PopOutPanel::startClosing() {
    startSequence("PopOutPanel.close", animate(false));
}

void PopOutPanel::stopOpening() {
    if (openingsRunning_ > 0) stopAllSequences();
}

void PopOutPanel::stopClosing() {
    if (closingsRunning_ > 0) stopAllSequences();
}

platform::Sequence PopOutPanel::animate(bool opening) {
    RunningGuard running(*this, opening);
    // One wait object for the whole animation, awaited again every frame.
    const platform::SequenceWait frameEnd = platform::endOfFrame();
    const platform::FrameTime& clock = runtime().time();
    double elapsed = 0.0;
    while (elapsed < AnimaTime) {
        co_await frameEnd;
        elapsed += clock.deltaTime;
        const float t = static_cast<float>(elapsed / AnimaTime);
        // A closing reads the same curve backwards. With the default sizes and linear curve, a
        // quarter of the way through it evaluates 0.75, giving 5 + 87.5 * 0.75 = 70.625.
        SetSize(initSize + popSize * OpenCurve.evaluate(opening ? t : 1.0f - t));
    }
    if (opening) {
        // The last frame usually overshoots AnimaTime, so the exact end size is written here. With
        // AnimaTime at 0 the loop, and its division, is skipped altogether.
        SetSize(initSize + popSize);
        _openPanel = true;
        onOpened();
    } else {
        SetSize(initSize);
        _openPanel = false;
        onClosed();
    }
}

}  // namespace screens
