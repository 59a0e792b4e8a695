/*
 * Clicks the Button on the same object when Escape goes down, looking it up at that moment rather
 * than keeping a pointer.
 */
#include "platform/ui/ui_escape_button.hpp"

#include "platform/input/input.hpp"
#include "platform/ui/ui_controls.hpp"

namespace platform {

void EscapeButton::describe(ClassBuilder<EscapeButton>& c) {
    c.name("EscapeButton");
}

void EscapeButton::frameStep() {
    if (!Input::of(runtime()).keyPressed(Key::Escape)) return;
    Button* button = object().getComponent<Button>();
    // click() checks no state itself, so acceptsPresses() is asked here.
    if (button && button->acceptsPresses()) button->click();
}

}  // namespace platform
