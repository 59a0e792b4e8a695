/*
 * Runs the menu: level buttons opened by progress, a vehicle carousel with unlocking by video, and
 * a camera circling the vehicle. The choices leave through the statics levelNumber, carSelected
 * and next, which outlive the scene and are read when gameplay starts. The carousel position is
 * temp; it becomes carSelected only through SelectVehicle. Progress lives in the preferences:
 * "UnLockedLevels" is a count, and each "car" key holds 1 once its vehicle is unlocked.
 */
#include "game/menu_manager.hpp"

#include <string>

#include "ads/more_game.hpp"
#include "ads/qk_ad_manager.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

// Level numbers start at 1, so 0 means no choice yet; a gameplay scene started in that state falls
// back to level 1.
std::int32_t MenuManager::levelNumber = 0;
std::int32_t MenuManager::carSelected = 0;
bool MenuManager::next = false;

namespace {

/// The preference key of a vehicle's unlock flag: "car" + the index in plain decimal.
std::string carKey(std::int32_t index) {
    return "car" + std::to_string(index);
}

void setActive(const platform::ObjectRef& ref, bool active) {
    if (platform::SceneObject* o = ref.get()) o->setActive(active);
}

}  // namespace

void MenuManager::describe(platform::ClassBuilder<MenuManager>& c) {
    c.name("MenuManager")
        .needs(platform::ClassNeed::reference("mainMenuPanel"))
        .needs(platform::ClassNeed::reference("levelsPanel"))
        .needs(platform::ClassNeed::reference("mainCamera"))
        .needs(platform::ClassNeed::reference("cars"))
        .needs(platform::ClassNeed::reference("levelButtons"))
        .needs(platform::ClassNeed::reference("ADUnlockBtn"))
        .needs(platform::ClassNeed::tag("Player").inScene().active())
        .field<&MenuManager::player>("player")
        .field<&MenuManager::mainMenuPanel>("mainMenuPanel")
        .field<&MenuManager::levelsPanel>("levelsPanel")
        .field<&MenuManager::mainCamera>("mainCamera")
        .field<&MenuManager::cars>("cars")
        .field<&MenuManager::levelButtons>("levelButtons")
        .field<&MenuManager::temp>("temp")
        .field<&MenuManager::ADUnlockBtn>("ADUnlockBtn")
        .method<&MenuManager::NextCar>("NextCar")
        .method<&MenuManager::PrevCar>("PrevCar")
        .method<&MenuManager::SelectVehicle>("SelectVehicle")
        .method<&MenuManager::OnADUnlockBtnClick>("OnADUnlockBtnClick")
        .method<&MenuManager::LevelSelction>("LevelSelction")
        .method<&MenuManager::ShowMore>("ShowMore")
        .classField<&MenuManager::levelNumber>("levelNumber")
        .classField<&MenuManager::carSelected>("carSelected")
        .classField<&MenuManager::next>("next")
        .resetStatics(&MenuManager::resetSelection);
}

// Registered through resetStatics in describe. A selection static added later needs its line here
// too, or a reset leaves its old value standing.
void MenuManager::resetSelection() {
    levelNumber = 0;
    carSelected = 0;
    next = false;
}

// Start-up and the camera orbit ----------------------------------------------------------------

void MenuManager::onStarted() {
    platform::PreferenceStore& prefs = runtime().preferences();
    // Written at every start, so the first vehicle is unlocked even with empty preferences and its
    // unlock button stays hidden.
    prefs.setInt("car0", 1);
    runtime().setTimeScale(1.0f);
    runtime().setMasterVolume(1.0f);

    player = platform::ObjectRef(runtime().findActiveWithTag("Player"));
    if (!player)
        runtime().log().info(
            "MenuManager: no active object tagged \"Player\" in the menu scene; the camera stays "
            "still");

    // True after the gameplay scene's Next, so the player lands directly on the level choice.
    if (next) {
        setActive(mainMenuPanel, false);
        setActive(levelsPanel, true);
    }

    // Seeded only when absent: the first run opens level 1, and later runs keep the progress
    // already stored.
    if (!prefs.hasKey("UnLockedLevels")) prefs.setInt("UnLockedLevels", 1);
    const int unlocked = prefs.getInt("UnLockedLevels");
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        platform::Button* button = levelButtons[i].get();
        if (!button) continue;
        button->setInteractable(false);
        // With 3 unlocked, indices 0 to 2 pass, which are levels 1 to 3. The cast keeps the
        // comparison signed; against an unsigned index a negative stored value would turn huge and
        // open every level.
        if (static_cast<long long>(i) < unlocked) button->setInteractable(true);
    }

    reportMissingContent();
}

// The other methods skip empty references silently, so this one pass at start is where gaps in the
// scene data become visible. It only logs and changes nothing.
void MenuManager::reportMissingContent() {
    platform::Log& log = runtime().log();
    // An ObjectRef or a ComponentRef: empty in the scene data, or its target already gone.
    const auto missing = [&](const auto& ref, const std::string& what, const std::string& effect) {
        if (!ref.get())
            log.info("MenuManager: " + what + " refers to nothing in the menu scene; " + effect);
    };
    missing(mainMenuPanel, "mainMenuPanel", "the panels stay as the scene holds them");
    missing(levelsPanel, "levelsPanel", "the panels stay as the scene holds them");
    missing(mainCamera, "mainCamera", "the camera stays still");
    missing(ADUnlockBtn, "ADUnlockBtn", "a locked vehicle shows no unlock button");
    for (std::size_t i = 0; i < cars.size(); ++i)
        missing(cars[i], "cars entry " + std::to_string(i),
                "vehicle " + std::to_string(i) + " has no model to show");
    for (std::size_t i = 0; i < levelButtons.size(); ++i)
        missing(levelButtons[i], "levelButtons entry " + std::to_string(i),
                "level " + std::to_string(i + 1) + " has no button");
}

void MenuManager::frameStep() {
    platform::SceneObject* camera = mainCamera.get();
    platform::SceneObject* centre = player.get();
    if (!camera || !centre) return;
    const float dt = static_cast<float>(runtime().time().deltaTime);
    // Read once per frame so that both turns share one centre. Each angle is a speed times the
    // frame time, which keeps the orbit's pace independent of the frame rate.
    const glm::vec3 point = centre->transform().position();
    camera->transform().rotateAround(point, glm::vec3(0.0f, 1.0f, 0.0f), kOrbitYawSpeed * dt);
    camera->transform().rotateAround(point, glm::vec3(1.0f, 0.0f, 0.0f), kOrbitTiltSpeed * dt);
}

// The carousel ---------------------------------------------------------------------------------

void MenuManager::NextCar() {
    stepCarousel(+1, true);
}

void MenuManager::PrevCar() {
    stepCarousel(-1, false);
}

// Moves temp one step with wrap-around: among 5 vehicles, 4 + 1 gives 0 and 0 - 1 gives 4. The
// unlock button and the model are then updated from the new temp, so both show the same vehicle.
void MenuManager::stepCarousel(int direction, bool logFlag) {
    ads::MoreGame::ShowADOnSelectCar();
    const auto count = static_cast<std::int32_t>(cars.size());
    // Without this exit a backward step would set temp to -1, and showVehicle would index an empty
    // list.
    if (count == 0) {
        runtime().log().info("MenuManager: the carousel holds no vehicles; nothing to show");
        return;
    }
    // 64-bit, so that an index the scene data set at the int limits cannot overflow; an index
    // outside the carousel lands on the end the step wraps to.
    const std::int64_t stepped = std::int64_t{temp} + direction;
    if (direction > 0)
        temp = stepped >= count || stepped < 0 ? 0 : static_cast<std::int32_t>(stepped);
    else
        temp = stepped < 0 || stepped >= count ? count - 1 : static_cast<std::int32_t>(stepped);

    showUnlockButtonFor(temp);
    if (logFlag) runtime().log().info(std::to_string(runtime().preferences().getInt(carKey(temp))));
    showVehicle(temp);
}

// Only a stored 0 shows the button; any other value counts as unlocked.
void MenuManager::showUnlockButtonFor(std::int32_t index) {
    setActive(ADUnlockBtn, runtime().preferences().getInt(carKey(index)) == 0);
}

// Hiding all first means the previous vehicle need not be known. The index must lie within cars,
// which the wrap in stepCarousel ensures.
void MenuManager::showVehicle(std::int32_t index) {
    for (const platform::ObjectRef& car : cars) setActive(car, false);
    setActive(cars[static_cast<std::size_t>(index)], true);
}

void MenuManager::SelectVehicle() {
    carSelected = temp;
}

void MenuManager::OnADUnlockBtnClick() {
    // The action may run long after this press, or after the menu scene has gone: it finds the
    // menu again when it runs, and unlocks what is on show then. With no menu left there is no
    // carousel, and the vehicle the video was asked for is the one the player watched it for.
    const platform::ComponentRef<MenuManager> self(this);
    // Copied now because temp can no longer be read once the menu is gone.
    const std::int32_t askedFor = temp;
    // The reward arrives in this runtime: a new one starts with no reward action pending.
    platform::Runtime* rt = &runtime();
    ads::QKADManager::ShowVideo([self, askedFor, rt] {
        if (MenuManager* menu = self.get()) {
            // If the video was asked for on vehicle 2 and the carousel has moved to 3, vehicle 3
            // is unlocked; only with the menu gone does 2 get it.
            menu->runtime().preferences().setInt(carKey(menu->temp), 1);
            setActive(menu->ADUnlockBtn, false);
            return;
        }
        rt->preferences().setInt(carKey(askedFor), 1);
        rt->log().info("MenuManager: the reward arrived after the menu closed; vehicle " +
                      std::to_string(askedFor) + " unlocked");
    });
}

// Level choice and the "more" page -------------------------------------------------------------

void MenuManager::LevelSelction(int index) {
    // Taken as a 1-based level number and stored unchecked; GamePlayManager checks the range
    // against its own levels. It is set before the load starts, so the new scene finds it.
    levelNumber = index;
    startSequence("LevelAds", LevelAds());
    runtime().log().info("选择关卡后这里弹出");
    // Comes last, so an error from the host cannot stop the level load already started above.
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowStart");
}

platform::Sequence MenuManager::LevelAds() {
    // Counts scaled time, so it relies on the time scale of 1 set when the menu started.
    co_await platform::waitSeconds(kLoadDelay);
    runtime().loadScene(kGameplayScene);
}

void MenuManager::ShowMore() {
    runtime().log().info("更多精彩，不过好像没用啊？");
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowMore");
}

}  // namespace game
