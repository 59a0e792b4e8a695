/*
 * Adds the component classes of this subsystem to the process-wide class registry, in one function
 * that has to run before a scene or binding looks one of them up by name.
 */
#include "screens/screens_classes.hpp"

#include "platform/scene/class_registry.hpp"
#include "screens/panels/native_test_manager.hpp"
#include "screens/panels/pop_out_controller.hpp"
#include "screens/qk_bgm_manager.hpp"
#include "screens/qk_music_setting.hpp"
#include "screens/qk_canvas_controller.hpp"
#include "screens/qk_pause_panel_controller.hpp"
#include "screens/qk_pause_panel_manager.hpp"
#include "screens/tip_timer.hpp"

namespace screens {

void registerScreensClasses() {
    [[maybe_unused]] platform::ClassRegistry& registry = platform::ClassRegistry::global();
    // The class is given as a template argument, so a new component needs both its header above
    // and a line here.
    registry.add<NativeTestManager>();
    registry.add<PopOutController>();
    registry.add<QK_BgmManager>();
    registry.add<QK_MusicSetting>();
    registry.add<QK_CanvasController>();
    registry.add<QK_PausePanelManager>();
    registry.add<QK_PausePanelController>();
    registry.add<TipTimer>();
}

}  // namespace screens
