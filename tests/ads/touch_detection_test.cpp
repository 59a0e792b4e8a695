// Touch reports and the test-report registry: a touch cast through every enabled camera (each hit
// dispatched and listed, a miss still reported), the camera report on P, closing on L, the single
// instance; ADTools' first-use reset and its report.

#include <gtest/gtest.h>

#include "ads/ad_tools.hpp"
#include "ads/show_ad_manager.hpp"
#include "ads/touch_detection.hpp"
#include "ads_world.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "screens/panels/native_test_manager.hpp"

using ads::TouchDetection;
using ads_test::AdsWorld;
using screens::NativeTestManager;
using Lines = std::vector<std::string>;

namespace {

// Drives the touch detector and the test-report registry inside a simulated game world and judges
// them from outside. Input is queued and taken up by running frames; the outcome is then read from
// the test panel's text, the host's call counts, the log and the button reports the world
// collects. The panel holds the latest report while host counts and collected reports add up, so
// the order of touches within a test matters. Each test builds its own world, since the detector
// instance, the registry list and the report watcher are static.
const glm::vec2 kCentre(640.0f, 360.0f);  // the middle of the default 1280 x 720 screen

/// The game's own resources (the shipped rule table and test panel), a crate at the origin and
/// two cameras 5 units in front of it, both looking at it.
struct TouchWorld : AdsWorld {
    TouchWorld() : AdsWorld(platform::ResourceStore::defaultRoot().string()) {
        // The watcher is static and captures this world, so its target is valid only as long as
        // the world lives. It is set before the manager and detector exist, so no report is
        // missed.
        ads::ShowADManager::clickTipeWatcher = [this](std::string_view r) {
            reports.emplace_back(r);
        };
        rt().createObject("QK_ADManager").addComponent<ads::ShowADManager>();
        rt().createObject("Crate").addComponent<platform::BoxCollider>();
        for (const char* name : {"CamA", "CamB"}) {
            platform::SceneObject& cam = rt().createObject(name);
            // Both cameras share one position. The crate's near face is at z = -0.5, so it lies
            // 4.5 units away, well within a ray's reach of ten.
            cam.transform().setPosition(glm::vec3(0.0f, 0.0f, -5.0f));
            cam.addComponent<platform::Camera>();
        }
        touch = &rt().createObject("Touch").addComponent<TouchDetection>();
        frames(1);
    }
    // Begin and end are queued in separate frames, so the game sees the touch held for one frame
    // before it is lifted. The same id must be used for both.
    void touchAt(glm::vec2 p) {
        platform::Input& in = platform::Input::of(rt());
        const int id = in.unusedTouchId();
        in.queueTouchBegin(id, p);
        frames(1);
        in.queueTouchEnd(id, p);
        frames(1);
    }
    void key(platform::Key k) {
        platform::Input::of(rt()).queueKeyDown(k);
        frames(1);
        platform::Input::of(rt()).queueKeyUp(k);
        frames(1);
    }
    // Returns a marker instead of following a null pointer, so a panel that never appeared shows
    // up as a readable mismatch.
    [[nodiscard]] std::string panelText() const {
        if (!NativeTestManager::instance || !NativeTestManager::instance->_infoText)
            return "<no panel>";
        return NativeTestManager::instance->_infoText->text;
    }
    // Not owned: the component belongs to the "Touch" object in the runtime.
    TouchDetection* touch = nullptr;
    Lines reports;
};

TEST(TouchReports, EveryCameraThatSeesTheObjectDispatchesItAndTheReportListsItOncePerCamera) {
    TouchWorld w;
    w.touchAt(kCentre);
    EXPECT_EQ(w.panelText(), "1你点击到了这些按钮：\nCrate;\nCrate;\n");
    EXPECT_EQ(w.host->countOf("ShowADOnAnyWhere"), 2u);  // "Crate" is listed nowhere
    EXPECT_EQ(w.reports, (Lines{"按钮 \"Crate\" 是 点哪都弹的按钮 。",
                                "按钮 \"Crate\" 是 点哪都弹的按钮 。"}));

    w.touchAt(glm::vec2(10.0f, 10.0f));  // nothing there: reported all the same
    EXPECT_EQ(w.panelText(), "2你点击到了这些按钮：\n");
    EXPECT_EQ(w.host->countOf("ShowADOnAnyWhere"), 2u);
    // Counts touches, not hits: the first touch hit twice and the second not at all, giving 2, the
    // number that also opens the panel text.
    EXPECT_EQ(w.touch->reports(), 2);
}

TEST(TouchReports, RaysReachTenUnitsThroughEnabledCamerasOnlyAndMissTriggers) {
    TouchWorld w;
    // Leaves CamA as the only camera able to hit, so "Crate" must be listed exactly once; a second
    // entry would come from CamB or FarCam.
    w.rt().findActive("CamB")->getComponent<platform::Camera>()->setEnabled(false);
    platform::SceneObject& far = w.rt().createObject("FarCam");
    far.transform().setPosition(glm::vec3(0.0f, 0.0f, -11.0f));  // the crate's face is 10.5 away
    far.addComponent<platform::Camera>();
    w.frames(1);
    w.touchAt(kCentre);
    EXPECT_EQ(w.panelText(), "1你点击到了这些按钮：\nCrate;\n");

    // CamA still faces the crate, so the empty list is due to the trigger flag alone.
    w.rt().findActive("Crate")->getComponent<platform::BoxCollider>()->setTrigger(true);
    w.touchAt(kCentre);
    EXPECT_EQ(w.panelText(), "2你点击到了这些按钮：\n");
}

TEST(TouchReports, PListsTheCamerasInUseAndLClosesThePanel) {
    TouchWorld w;
    w.key(platform::Key::P);
    EXPECT_TRUE(w.logged("Camera 1 Name:CamA"));
    EXPECT_TRUE(w.logged("Camera 2 Name:CamB"));
    EXPECT_EQ(w.panelText(), "正在使用的摄像机们为：\nCamA;CamB;");
    w.seconds(1.5);
    // Without an open panel here, the closed state checked after L would prove nothing.
    ASSERT_TRUE(NativeTestManager::instance->_openPanel);
    w.key(platform::Key::L);
    w.seconds(1.5);
    EXPECT_FALSE(NativeTestManager::instance->_openPanel);
}

TEST(TouchReports, ALaterDetectorRemovesItselfAndTheFirstSurvivesSceneLoads) {
    TouchWorld w;
    // The world already made its detector, so this one is the later of the two.
    w.rt().createObject("Second").addComponent<TouchDetection>();
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("plain.json")));
    EXPECT_EQ(TouchDetection::instance.get(), w.touch);
    EXPECT_EQ(w.rt().findActive("Second"), nullptr);
    EXPECT_NE(w.rt().findActive("Touch"), nullptr);
}

TEST(TestRegistry, FirstUseEmptiesItANameItLacksIsReportedAndFinishTakesOneOut) {
    TouchWorld w;
    const std::string prefix =
        "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u0136"
        "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u03AA\uFFFD\uFFFD";
    EXPECT_EQ(ads::ADTools::kReportPrefix, prefix);
    // The reset runs before the lookup, so "Held" is no longer in the list and gets reported. The
    // list stays empty afterwards: reporting a name does not add it.
    ads::ADTools::pressedBtnName = {"Held"};  // set before the first use: emptied by it
    ads::ADTools::PressButton("Held");
    EXPECT_EQ(w.panelText(), prefix + "Held");
    EXPECT_TRUE(ads::ADTools::pressedBtnName.empty());

    // Filled after the first use, so it is not emptied again. The duplicate shows below that
    // finishing a name removes one entry, not all that match.
    ads::ADTools::pressedBtnName = {"Kept", "Kept"};
    ads::ADTools::PressButton();
    EXPECT_EQ(w.panelText(), prefix + "UnKnowObject");
    ads::ADTools::PressButton("Kept");  // held: no report
    EXPECT_EQ(w.panelText(), prefix + "UnKnowObject");
    ads::ADTools::PressButtonFinish("Kept");
    EXPECT_EQ(ads::ADTools::pressedBtnName, Lines{"Kept"});
    // Without a name, nothing matches and the remaining entry stays.
    ads::ADTools::PressButtonFinish();
    EXPECT_EQ(ads::ADTools::pressedBtnName, Lines{"Kept"});
}

TEST(TestRegistry, ANewRunStartsUninitialised) {
    {
        TouchWorld w;
        ads::ADTools::PressButton("x");
        ads::ADTools::pressedBtnName = {"x"};
    }
    // No registry call is made in this world, so the empty list comes from starting a new run, not
    // from the reset on first use.
    TouchWorld w;
    EXPECT_TRUE(ads::ADTools::pressedBtnName.empty());
}

}  // namespace
