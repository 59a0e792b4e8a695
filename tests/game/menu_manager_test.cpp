// The main menu over a small fixture scene (fixtures/game/menu_small.json): start-up from the
// stored progress and the navigation flag, the camera orbit, the vehicle carousel with its ad
// request and unlock button, the reward that unlocks a vehicle, and the level choice with its
// 3 s load timer.

#include <algorithm>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "ads/qk_reward_manager.hpp"
#include "game_world.hpp"
#include "platform/ui/ui_controls.hpp"

using namespace platform;
using cargo_test::GameWorld;
using game::MenuManager;

namespace {

/// Plays the fixture menu: loads it as build index 0 of its own build list; `beforeStart` runs
/// after the scene exists and before its components start.
class MenuWorld : public GameWorld {
public:
    template <class F>
    void open(F beforeStart) {
        rt().setBuildList(BuildList::fromFile(cargo_test::gameFixture("menu_build.json")));
        rt().loadScene(0);
        frames(1);
        ASSERT_EQ(rt().activeScene().buildIndex, 0) << ::testing::PrintToString(logLines());
        beforeStart();
        frames(1);
    }
    void open() {
        open([] {});
    }

    MenuManager& menu() { return *at("Manager").getComponent<MenuManager>(); }
    Button& button(const std::string& path) { return *at(path).getComponent<Button>(); }
    std::vector<bool> levelsUsable() {
        return {button("Canvas/LevelsPanel/Level1").interactable(),
                button("Canvas/LevelsPanel/Level2").interactable(),
                button("Canvas/LevelsPanel/Level3").interactable()};
    }
    /// Which vehicle models are active, in carousel order.
    std::vector<bool> carsShown() {
        return {active("Showcase/Car0"), active("Showcase/Car1"), active("Showcase/Car2")};
    }
    bool unlockShown() { return active("Canvas/MainPanel/Unlock"); }
    /// Log lines written after the first `from` lines.
    std::vector<std::string> linesSince(std::size_t from) {
        std::vector<std::string> all = logLines();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
};

std::vector<bool> oneShown(int index) {
    std::vector<bool> v(3, false);
    v[static_cast<std::size_t>(index)] = true;
    return v;
}

/// A host that notes, at every call, which vehicle is on show and whether the unlock button is
/// up, so a test sees what the player saw when the ad was asked for.
class WatchingHost final : public NativeHost {
public:
    explicit WatchingHost(MenuWorld& world) : world_(world) {}
    void call(std::string_view method, std::span<const std::string_view>) override {
        seen.push_back({std::string(method), world_.carsShown(), world_.unlockShown()});
    }
    struct Seen {
        std::string method;
        std::vector<bool> cars;
        bool unlock;
    };
    std::vector<Seen> seen;

private:
    MenuWorld& world_;
};

}  // namespace

// Start-up -------------------------------------------------------------------------------------

struct ProgressCase {
    const char* name;
    std::optional<int> stored;  ///< "UnLockedLevels" before the menu starts; nullopt: absent
    int after;
    std::vector<bool> usable;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
};

class MenuProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(MenuProgress, UnlocksTheLevelButtonsTheStoreAllows) {
    const ProgressCase& c = GetParam();
    MenuWorld w;
    if (c.stored) w.rt().preferences().setInt("UnLockedLevels", *c.stored);
    w.rt().setTimeScale(0.0f);
    w.rt().setMasterVolume(0.0f);
    w.open();
    EXPECT_EQ(w.rt().preferences().getInt("car0"), 1);
    EXPECT_EQ(w.rt().preferences().getInt("UnLockedLevels", -1), c.after);
    EXPECT_EQ(w.levelsUsable(), c.usable);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.rt().masterVolume(), 1.0f);
    // The start-up leaves the carousel as the scene holds it and asks the host for nothing.
    EXPECT_EQ(w.menu().temp, 0);
    EXPECT_EQ(w.carsShown(), oneShown(0));
    EXPECT_FALSE(w.unlockShown());
    EXPECT_TRUE(w.host->calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stored, MenuProgress,
    ::testing::Values(ProgressCase{"FirstRun", std::nullopt, 1, {true, false, false}},
                      // A stored 0 is a key that exists: it is kept, and no level is playable.
                      ProgressCase{"StoredZero", 0, 0, {false, false, false}},
                      ProgressCase{"Two", 2, 2, {true, true, false}},
                      ProgressCase{"AllLevels", 3, 3, {true, true, true}},
                      ProgressCase{"BeyondTheLastLevel", 7, 7, {true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuStartUp, OpensOnTheLevelGridOnlyAfterNextAndNeverClearsTheFlag) {
    for (bool next : {false, true}) {
        SCOPED_TRACE(next ? "after Next" : "fresh or after Home");
        MenuWorld w;
        MenuManager::next = next;
        w.open();
        EXPECT_EQ(w.active("Canvas/MainPanel"), !next);
        EXPECT_EQ(w.active("Canvas/LevelsPanel"), next);
        EXPECT_EQ(MenuManager::next, next);
    }
}

TEST(MenuStartUp, TheShowcaseIsTheActiveObjectTaggedPlayer) {
    MenuWorld w;
    w.open();
    EXPECT_EQ(w.menu().player.get(), &w.at("Showcase"));
}

TEST(MenuStartUp, WritesVehicleZerosFlagEveryTimeEvenOverAStoredZero) {
    MenuWorld w;
    w.rt().preferences().setInt("car0", 0);
    w.open();
    EXPECT_EQ(w.rt().preferences().getInt("car0"), 1);
    w.menu().PrevCar();
    w.menu().NextCar();
    EXPECT_EQ(w.carsShown(), oneShown(0));
    EXPECT_FALSE(w.unlockShown());
}

TEST(MenuStartUp, AFreshProcessStartsWithNoLevelVehicleZeroAndTheMainPanel) {
    MenuWorld before;
    before.open();
    before.menu().NextCar();
    before.menu().SelectVehicle();
    before.menu().LevelSelction(2);
    MenuManager::next = true;
    MenuWorld fresh;
    EXPECT_EQ(MenuManager::levelNumber, 0);
    EXPECT_EQ(MenuManager::carSelected, 0);
    EXPECT_FALSE(MenuManager::next);
    fresh.open();
    EXPECT_TRUE(fresh.active("Canvas/MainPanel"));
    EXPECT_FALSE(fresh.active("Canvas/LevelsPanel"));
}

/// Scene references that lead nowhere: each is named in one line at start-up, and the menu does
/// everything else as usual, with no crash.
struct MissingCase {
    const char* name;
    void (*clear)(MenuManager&);
    std::vector<std::string> lines;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MenuMissingContent : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MenuMissingContent, IsReportedOnceAndTheRestOfTheMenuWorks) {
    const MissingCase& c = GetParam();
    MenuWorld w;
    MenuManager::next = true;
    w.open([&] { c.clear(w.menu()); });
    const std::vector<std::string> all = w.logLines();
    for (const std::string& line : c.lines)
        EXPECT_EQ(std::count(all.begin(), all.end(), line), 1) << line;
    EXPECT_EQ(w.rt().preferences().getInt("car0"), 1);
    EXPECT_EQ(w.rt().preferences().getInt("UnLockedLevels"), 1);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);

    // Round the carousel, unlock vehicle 1 by a reward, choose a level: nothing fails.
    w.frames(30);
    w.menu().NextCar();
    EXPECT_EQ(w.menu().temp, 1);
    w.menu().OnADUnlockBtnClick();
    w.host->answer(w.rt(), "QK_RewardManager", "RewardCallBack");
    w.frames(1);
    EXPECT_EQ(w.rt().preferences().getInt("car1"), 1);
    w.menu().NextCar();
    w.menu().NextCar();
    EXPECT_EQ(w.menu().temp, 0);
    w.menu().SelectVehicle();
    w.menu().LevelSelction(1);
    w.seconds(3.1);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
    EXPECT_EQ(MenuManager::levelNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MenuMissingContent,
    ::testing::Values(MissingCase{"Camera",
                                  [](MenuManager& m) { m.mainCamera.reset(); },
                                  {"MenuManager: mainCamera refers to nothing in the menu scene; "
                                   "the camera stays still"}},
                      MissingCase{"Panels",
                                  [](MenuManager& m) {
                                      m.mainMenuPanel.reset();
                                      m.levelsPanel.reset();
                                  },
                                  {"MenuManager: mainMenuPanel refers to nothing in the menu "
                                   "scene; the panels stay as the scene "
                                   "holds them",
                                   "MenuManager: levelsPanel refers to nothing in the menu scene; "
                                   "the panels stay as the scene "
                                   "holds them"}},
                      MissingCase{"UnlockButton",
                                  [](MenuManager& m) { m.ADUnlockBtn.reset(); },
                                  {"MenuManager: ADUnlockBtn refers to nothing in the menu scene; "
                                   "a locked vehicle shows no "
                                   "unlock button"}},
                      MissingCase{"OneVehicleAndOneLevelButton",
                                  [](MenuManager& m) {
                                      m.cars[1].reset();
                                      m.levelButtons[2].reset();
                                  },
                                  {"MenuManager: cars entry 1 refers to nothing in the menu scene; "
                                   "vehicle 1 has no model to show",
                                   "MenuManager: levelButtons entry 2 refers to nothing in the "
                                   "menu scene; level 3 has no button"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuStartUp, ACompleteSceneReportsNothingMissing) {
    MenuWorld w;
    w.open();
    for (const std::string& line : w.logLines())
        EXPECT_EQ(line.find("refers to nothing"), std::string::npos) << line;
}

// Camera orbit ---------------------------------------------------------------------------------

/// The orbit as the menu defines it: per frame, about the centre, first around world Y by
/// 20°/s, then around world X (not the camera's own right axis) by 2°/s, in scaled time.
void orbitOnce(glm::vec3& position, glm::quat& rotation, glm::vec3 centre, float dt) {
    for (auto [axis, speed] :
         {std::pair{glm::vec3(0, 1, 0), 20.0f}, std::pair{glm::vec3(1, 0, 0), 2.0f}}) {
        const glm::quat q = glm::angleAxis(glm::radians(speed * dt), axis);
        position = centre + q * (position - centre);
        rotation = q * rotation;
    }
}

TEST(MenuOrbit, TurnsTheCameraAboutTheShowcaseInScaledTime) {
    // At time scale 0 the expected pose is the pose the camera had: it stands still.
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        MenuWorld w;
        w.open();
        w.rt().setTimeScale(scale);
        // The orbit follows the showcase where it is now.
        w.at("Showcase").transform().setPosition({2, 1, 3});
        Transform& camera = w.at("MenuCam").transform();
        glm::vec3 position = camera.position();
        glm::quat rotation = camera.rotation();
        const int frames = 90;
        w.frames(frames);
        for (int i = 0; i < frames; ++i) orbitOnce(position, rotation, {2, 1, 3}, scale / 60.0f);
        EXPECT_NEAR(glm::distance(camera.position(), position), 0.0f, 1e-3f);
        EXPECT_NEAR(std::abs(glm::dot(camera.rotation(), rotation)), 1.0f, 1e-5f);
    }
}

TEST(MenuOrbit, WithoutAnActiveShowcaseTheCameraStaysStillAndTheMenuWorks) {
    MenuWorld w;
    w.open([&] { w.at("Showcase").setActive(false); });
    EXPECT_EQ(w.menu().player.get(), nullptr);
    EXPECT_TRUE(
        w.logged("MenuManager: no active object tagged \"Player\" in the menu scene; the camera "
                 "stays still"));
    const glm::vec3 before = w.at("MenuCam").transform().position();
    w.frames(30);
    EXPECT_EQ(w.at("MenuCam").transform().position(), before);
    w.menu().NextCar();
    EXPECT_EQ(w.menu().temp, 1);
}

// The carousel ---------------------------------------------------------------------------------

struct StepCase {
    const char* name;
    std::string steps;       ///< 'N' NextCar, 'P' PrevCar
    std::vector<int> temps;  ///< the carousel index after each step
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name << " " << c.steps; }
};

class MenuCarousel : public ::testing::TestWithParam<StepCase> {};

TEST_P(MenuCarousel, WrapsAtBothEndsAndAsksForTheAdBeforeEachStep) {
    const StepCase& c = GetParam();
    MenuWorld w;
    w.open();
    auto host = std::make_shared<WatchingHost>(w);
    w.rt().setHost(host);
    w.rt().preferences().setInt("car2", 1);  // vehicle 1 locked, vehicle 2 unlocked
    int shownBefore = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const std::size_t linesBefore = w.logLines().size();
        if (c.steps[i] == 'N')
            w.menu().NextCar();
        else
            w.menu().PrevCar();
        const int now = c.temps[i];
        EXPECT_EQ(w.menu().temp, now);
        EXPECT_EQ(w.carsShown(), oneShown(now));
        EXPECT_EQ(w.unlockShown(), now == 1);
        // One ad per step, asked for while the earlier vehicle was still on show.
        ASSERT_EQ(host->seen.size(), i + 1);
        EXPECT_EQ(host->seen[i].method, "ShowADOnSelectCar");
        EXPECT_EQ(host->seen[i].cars, oneShown(shownBefore));
        // A forward step logs the new vehicle's flag as a bare number; a step back logs nothing.
        const std::vector<std::string> expected =
            c.steps[i] == 'N' ? std::vector<std::string>{now == 1 ? "0" : "1"}
                              : std::vector<std::string>{};
        EXPECT_EQ(w.linesSince(linesBefore), expected);
        shownBefore = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, MenuCarousel,
                         ::testing::Values(StepCase{"ForwardRound", "NNNN", {1, 2, 0, 1}},
                                           StepCase{"BackFromTheFirst", "PPPP", {2, 1, 0, 2}},
                                           StepCase{"ToAndFro", "NPPN", {1, 0, 2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuCarouselEdges, ASingleVehicleStaysOnShowAndEachStepStillAsksForTheAd) {
    MenuWorld w;
    w.open();
    w.menu().cars.resize(1);
    w.menu().NextCar();
    w.menu().PrevCar();
    EXPECT_EQ(w.menu().temp, 0);
    EXPECT_TRUE(w.active("Showcase/Car0"));
    EXPECT_FALSE(w.unlockShown());  // vehicle 0's flag is written at every start-up
    EXPECT_EQ(w.hostCount("ShowADOnSelectCar"), 2u);
}

TEST(MenuCarouselEdges, AnEmptyCarouselAsksForTheAdAndSaysThereIsNothingToShow) {
    MenuWorld w;
    w.open();
    w.menu().cars.clear();
    w.menu().NextCar();
    w.menu().PrevCar();
    EXPECT_EQ(w.menu().temp, 0);
    EXPECT_EQ(w.hostCount("ShowADOnSelectCar"), 2u);
    EXPECT_TRUE(w.logged("MenuManager: the carousel holds no vehicles; nothing to show"));
}

TEST(MenuCarouselEdges, AnIndexBeyondTheCarouselLandsOnTheEndTheStepWrapsTo) {
    struct Case {
        std::int32_t start;
        char step;
        std::int32_t after;
    };
    for (const Case& c : {Case{7, 'N', 0}, Case{7, 'P', 2}, Case{INT_MAX, 'N', 0},
                          Case{INT_MIN, 'P', 2}, Case{-4, 'N', 0}, Case{-4, 'P', 2}}) {
        SCOPED_TRACE(std::to_string(c.start) + c.step);
        MenuWorld w;
        w.open();
        w.menu().temp = c.start;
        c.step == 'N' ? w.menu().NextCar() : w.menu().PrevCar();
        EXPECT_EQ(w.menu().temp, c.after);
        EXPECT_EQ(w.carsShown(), oneShown(c.after));
    }
}

TEST(MenuCarouselEdges, ALockedVehicleCanBeChosenWithoutAnyCheckOrHostCall) {
    MenuWorld w;
    MenuManager::carSelected = 2;
    w.open();
    EXPECT_EQ(MenuManager::carSelected, 2);  // the carousel does not open on the chosen vehicle
    w.menu().NextCar();
    w.host->clearCalls();
    w.menu().SelectVehicle();
    EXPECT_EQ(MenuManager::carSelected, 1);
    EXPECT_TRUE(w.unlockShown());
    EXPECT_EQ(w.rt().preferences().getInt("car1"), 0);
    EXPECT_TRUE(w.host->calls().empty());
}

// Unlock by reward video -----------------------------------------------------------------------

void reward(MenuWorld& w) {
    w.host->answer(w.rt(), "QK_RewardManager", "RewardCallBack");
    w.frames(1);
}

TEST(MenuUnlock, TheRewardUnlocksTheVehicleOnShowWhenItArrives) {
    MenuWorld w;
    w.open();
    w.menu().NextCar();
    w.button("Canvas/MainPanel/Unlock").click();
    const auto& call = w.host->calls().back();
    EXPECT_EQ(call.method, "ShowVideo");
    EXPECT_EQ(call.args, (std::vector<std::string>{"QK_RewardManager", "RewardCallBack", ""}));
    // The player moves on while the video plays: the vehicle on show at the answer is unlocked.
    w.menu().NextCar();
    EXPECT_TRUE(w.unlockShown());
    reward(w);
    EXPECT_EQ(w.rt().preferences().getInt("car2"), 1);
    EXPECT_FALSE(w.rt().preferences().hasKey("car1"));
    EXPECT_FALSE(w.unlockShown());
    // The unlock holds for later steps, and a second answer runs nothing.
    w.menu().PrevCar();
    w.menu().NextCar();
    EXPECT_FALSE(w.unlockShown());
    w.menu().PrevCar();
    EXPECT_TRUE(w.unlockShown());
    reward(w);
    EXPECT_TRUE(w.unlockShown());
    EXPECT_FALSE(w.rt().preferences().hasKey("car1"));
}

TEST(MenuUnlock, ARewardAfterTheMenuHasGoneUnlocksTheVehicleItWasAskedFor) {
    MenuWorld w;
    w.open();
    w.menu().NextCar();
    w.menu().NextCar();
    w.menu().OnADUnlockBtnClick();
    w.rt().loadScene(1);
    w.frames(1);
    ASSERT_EQ(w.rt().activeScene().buildIndex, 1);
    reward(w);
    EXPECT_EQ(w.rt().preferences().getInt("car2"), 1);
    EXPECT_TRUE(
        w.logged("MenuManager: the reward arrived after the menu closed; vehicle 2 unlocked"));
}

// Level choice ---------------------------------------------------------------------------------

TEST(MenuLevelChoice, StoresTheLevelLogsAsksForTheAdAndLoadsTheGameplaySceneThreeSecondsLater) {
    MenuWorld w;
    w.open();
    w.button("Canvas/LevelsPanel/Level1").click();
    EXPECT_EQ(MenuManager::levelNumber, 1);
    EXPECT_EQ(w.logLines().back(), "选择关卡后这里弹出");
    EXPECT_EQ(w.host->methods(), std::vector<std::string>{"ShowStart"});
    w.seconds(2.9);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 0);
    w.seconds(0.2);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
}

TEST(MenuLevelChoice, TheLoadTimerCountsScaledTime) {
    MenuWorld w;
    w.open();
    w.menu().LevelSelction(1);
    w.rt().setTimeScale(0.0f);
    w.seconds(5.0);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 0);
    w.rt().setTimeScale(1.0f);
    w.seconds(3.1);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
}

TEST(MenuLevelChoice, OfTwoChoicesTheLaterLevelWinsAndTheFirstTimerLoads) {
    MenuWorld w;
    w.rt().preferences().setInt("UnLockedLevels", 3);
    w.open();
    w.menu().LevelSelction(3);
    w.seconds(1.0);
    w.menu().LevelSelction(2);
    EXPECT_EQ(MenuManager::levelNumber, 2);
    EXPECT_EQ(w.hostCount("ShowStart"), 2u);
    w.seconds(2.1);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
    EXPECT_EQ(MenuManager::levelNumber, 2);
}

TEST(MenuLevelChoice, AFailingHostLeavesTheOperationsOwnEffectsDone) {
    struct Case {
        const char* method;
        const char* host;
        const char* line;
    };
    for (const Case& c : {Case{"LevelSelction", "ShowStart", "选择关卡后这里弹出"},
                          Case{"ShowMore", "ShowMore", "更多精彩，不过好像没用啊？"}}) {
        SCOPED_TRACE(c.method);
        MenuWorld w;
        w.open();
        w.host->setImplemented(c.host, false);
        const std::size_t errorsBefore = static_cast<std::size_t>(w.errorLines());
        const bool isLevel = std::string(c.method) == "LevelSelction";
        EXPECT_EQ(w.rt().callMethod(w.menu(), c.method, isLevel ? MethodArg("2") : std::nullopt),
                  CallStatus::Done);
        EXPECT_TRUE(w.logged(c.line));
        EXPECT_EQ(w.hostCount(c.host), 1u);
        // The error went on to the engine, which logged it as one line.
        EXPECT_EQ(static_cast<std::size_t>(w.errorLines()), errorsBefore + 1);
        w.seconds(3.1);
        EXPECT_EQ(w.rt().activeScene().buildIndex, isLevel ? 1 : 0);
        if (isLevel) {
            EXPECT_EQ(MenuManager::levelNumber, 2);
        }
    }
}

TEST(MenuMore, LogsThenAsksTheHostForItsMorePage) {
    MenuWorld w;
    w.open();
    w.menu().ShowMore();
    EXPECT_EQ(w.logLines().back(), "更多精彩，不过好像没用啊？");
    EXPECT_EQ(w.host->methods(), std::vector<std::string>{"ShowMore"});
}
