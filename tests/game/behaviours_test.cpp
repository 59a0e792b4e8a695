// Small scene behaviours (enable, Rotate, the loading picture) and the game's ad shortcuts.

#include <gtest/gtest.h>

#include "ads/more_game.hpp"
#include "game/enable.hpp"
#include "game/loading_image_contraller.hpp"
#include "game/rotate.hpp"
#include "game_world.hpp"

using namespace platform;
using cargo_test::GameWorld;

TEST(Behaviours, EnableSwitchesItsObjectOnWhenItStarts) {
    GameWorld w;
    SceneObject& target = w.rt().createObject("Target");
    target.setActive(false);
    // The target is already inactive and stays so after this assignment; only the frame run below,
    // in which the component starts, may switch it on.
    w.rt().createObject("Switch").addComponent<game::enable>().obj = ObjectRef(target);
    EXPECT_FALSE(target.activeSelf());
    w.frames(1);
    EXPECT_TRUE(target.activeSelf());
}

TEST(Behaviours, RotateTurnsAboutItsOwnVerticalAxisInScaledTime) {
    GameWorld w;
    SceneObject& o = w.rt().createObject("Spinner");
    o.transform().setLocalEulerAngles({30, 0, 0});  // tilted: its own vertical axis is not the world's
    const glm::vec3 upBefore = o.transform().up();
    auto& r = o.addComponent<game::Rotate>();
    r.speed = -90.0f;
    w.seconds(1.0);
    // A turn about the world's vertical would swing the tilted up vector around a cone, so an
    // unchanged up vector shows the axis is the object's own.
    EXPECT_NEAR(glm::distance(o.transform().up(), upBefore), 0.0f, 1e-4f);
    // One second at -90 degrees per second gives -90 degrees. Multiplying on the right applies
    // that turn in the tilted object's local space; the reverse order would turn about the world's
    // axis.
    const glm::quat turned = glm::quat(glm::radians(glm::vec3(30, 0, 0))) * glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), turned)), 1.0f, 1e-3f);
    const glm::quat held = o.transform().rotation();
    w.rt().setTimeScale(0.0f);
    w.seconds(1.0);
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), held)), 1.0f, 1e-6f);
    r.speed = 0.0f;
    // Time runs again with speed at 0, so this stillness can come only from the speed, not from
    // the time scale.
    w.rt().setTimeScale(1.0f);
    w.seconds(1.0);
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), held)), 1.0f, 1e-6f);
}

TEST(Behaviours, TheLoadingPictureHidesThreeSecondsAfterEachShowing) {
    GameWorld w;
    SceneObject& picture = w.rt().createObject("Loading");
    picture.setActive(false);
    picture.addComponent<game::LoadingImageContraller>().ThisSelf = ObjectRef(picture);
    const std::vector<std::string> oneShowing{"读取界面开启。", "协程开启", "协程关闭"};
    picture.setActive(true);
    // 2.9 s and then 0.2 s more bracket the three-second limit: still shown at 2.9, hidden by 3.1.
    w.seconds(2.9);
    EXPECT_TRUE(picture.activeSelf());
    w.seconds(0.2);
    EXPECT_FALSE(picture.activeSelf());
    EXPECT_EQ(w.logLines(), oneShowing);

    // Hidden early, the countdown ends with it; the next showing starts afresh, even at time
    // scale 0, where it waits for time to run.
    picture.setActive(true);
    w.seconds(1);
    picture.setActive(false);
    w.rt().setTimeScale(0.0f);
    picture.setActive(true);
    w.seconds(5);
    EXPECT_TRUE(picture.activeSelf());
    w.rt().setTimeScale(1.0f);
    w.seconds(3.1);
    EXPECT_FALSE(picture.activeSelf());
    std::vector<std::string> expected = oneShowing;
    // The interrupted showing logs its two opening lines but no closing one, so the full log is 3
    // + 2 + 3 = 8 lines.
    for (const char* line : {"读取界面开启。", "协程开启", "读取界面开启。", "协程开启", "协程关闭"})
        expected.emplace_back(line);
    EXPECT_EQ(w.logLines(), expected);
}

TEST(AdShortcuts, EachCallsItsHostMethodAndAFailingHostIsSilent) {
    GameWorld w;
    ads::MoreGame::ShowADOnSelectCar();
    ads::MoreGame::ShowADOnSelectCar();
    ads::MoreGame::ShowADOnFinish();
    // Repeated calls are neither merged nor reordered on their way to the host.
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowADOnSelectCar", "ShowADOnSelectCar", "ShowADOnFinish"}));
    w.host->setAllImplemented(false);
    EXPECT_NO_THROW(ads::MoreGame::ShowADOnFinish());
    EXPECT_NO_THROW(ads::MoreGame::ShowADOnSelectCar());
    w.rt().setHost(std::make_shared<NoNativeHost>());
    EXPECT_NO_THROW(ads::MoreGame::ShowADOnFinish());
    EXPECT_TRUE(w.logLines().empty());
}
