// A press on an entry's own caption reaches the entry: every class that takes pointer-press
// notices (the service entries, the ad triggers, the more-games control) gets the press of a
// caption child that catches presses, as a button does, and asks the host as for a press on
// the entry itself.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/click_ad.hpp"
#include "ads/more_game.hpp"
#include "ads/ov_click_ad.hpp"
#include "session/all_classes.hpp"
#include "compliance/more_game_manager.hpp"
#include "compliance/policy_manager.hpp"
#include "platform/physics/camera.hpp"
#include "platform/services/native_host.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/ui/ui_test_support.hpp"
#include "test_world.hpp"

using namespace platform;
using Methods = std::vector<std::string>;

// Presses the middle of each entry with both kinds of caption and expects the same target and the
// same host calls either way.
TEST(PressHandlers, ACaptionThatCatchesPressesHandsThemToTheEntryAboveIt) {
    struct Case {
        const char* objectName;
        std::function<void(SceneObject&)> add;
        Methods asked;  ///< host methods the press asks for
    };
    // The empty list for OV_ClickAD is a real expectation: the press must still find that entry,
    // but the host must be asked for nothing.
    const Case cases[] = {
        {"QK_MoreGameManager",
         [](SceneObject& o) { o.addComponent<compliance::MoreGameManager>(); },
         {"MoreGame"}},
        {"QK_PolicyManager",
         [](SceneObject& o) { o.addComponent<compliance::PolicyManager>(); },
         {"Policy"}},
        {"ClickAD", [](SceneObject& o) { o.addComponent<ads::ClickAD>(); }, {"ShowADOnAnyWhere"}},
        {"OV_ClickAD", [](SceneObject& o) { o.addComponent<ads::OV_ClickAD>(); }, {}},
        {"MoreGame", [](SceneObject& o) { o.addComponent<ads::MoreGame>(); }, {"MoreGame"}},
    };
    // The classes are registered before the first component is added to any world.
    session::registerAllClassesOnce();
    for (const Case& c : cases) {
        // With true the caption itself catches the press and it has to climb to the parent; with
        // false the entry must be found without the caption's help.
        for (const bool captionCatches : {true, false}) {
            SCOPED_TRACE(std::string(c.objectName) +
                         (captionCatches ? ", caption catching presses" : ", plain caption"));
            // A new world and host for each combination keep objects and recorded calls from
            // carrying over.
            cargo_test::TestWorld w;
            auto host = std::make_shared<ScriptedNativeHost>();
            w.rt().setHost(host);
            ASSERT_TRUE(w.rt().setScreenSize(1280, 720));
            InterfaceLayer& layer = cargo_test::makeLayer(w.rt(), "Canvas", 0);
            SceneObject& entry = cargo_test::makeElement(w.rt(), layer.object(), c.objectName,
                                                         {100, 100}, {200, 80});
            c.add(entry);
            SceneObject& caption = w.rt().createObject("Caption", &entry);
            auto& r = caption.addComponent<RectLayout>();
            // Anchors from 0 to 1 with no extra size stretch the caption over the whole 200 by 80
            // entry, so the centre pressed below lies on both.
            r.anchorMin = {0, 0};
            r.anchorMax = {1, 1};
            r.sizeDelta = {0, 0};
            caption.addComponent<TextLabel>().raycastTarget = captionCatches;
            // The frame lets the new components start; clearing the calls afterwards leaves only
            // what the press itself asks for.
            w.frames(1);
            host->clearCalls();

            InterfaceEvents& events = InterfaceEvents::of(w.rt());
            const glm::vec2 centre = screenRectOf(entry)->center();
            // Checking the target first tells a press that went to the wrong object apart from an
            // entry that did not ask the host.
            EXPECT_EQ(events.pressTargetAt(centre), &entry);
            events.press(InterfaceEvents::kMousePointer, centre);
            EXPECT_EQ(host->methods(), c.asked);
            // The list must be unchanged after the release: the request belongs to the press, and
            // letting go must not repeat it.
            events.release(InterfaceEvents::kMousePointer, centre);
            EXPECT_EQ(host->methods(), c.asked);
        }
    }
}
