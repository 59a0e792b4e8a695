// Autoplay. Sections: playing through the interface · the menu · one level · the mode.

#include "tools/autoplay.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>

#include <glm/glm.hpp>

#include "session/session.hpp"
#include "tools/scenario_world.hpp"
#include "tools/temporary_folder.hpp"
#include "game/car_collision.hpp"
#include "game/game_play_manager.hpp"
#include "game/menu_manager.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace tools {

using platform::SceneObject;

namespace {

/// Seconds of game time the menu and the scene changes may take for one step before autoplay
/// gives up (each of them needs 3 s at most).
constexpr double kStepLimitSeconds = 10.0;
/// How hard the autopilot speeds up and brakes, m/s²: gently enough that a load held by friction
/// alone stays on the bed.
constexpr float kCarefulAcceleration = 2.0f;

/// Why autoplay cannot go on.
class Stuck : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Playing through the interface
// --------------------------------------------------------------------

class Driver {
public:
    Driver(ScenarioWorld& world, const FrameRunner& runFrame) : world_(world), run_(runFrame) {}

    platform::Runtime& runtime() { return world_.runtime(); }

    /// One frame; then the host answers a reward video that was asked for, as a player who
    /// watches it to the end would have it answered.
    void frame() {
        run_(world_.session());
        const auto& calls = world_.host().calls();
        for (; answered_ < calls.size(); ++answered_) {
            const auto& c = calls[answered_];
            if (c.method != "ShowVideo" || !c.succeeded || c.args.size() < 2) continue;
            world_.host().answer(runtime(), c.args[0], c.args[1],
                                 c.args.size() > 2 ? std::optional(c.args[2]) : std::nullopt);
        }
    }

    /// Runs frames until `done` holds, for at most `seconds` of real frame time (game time too
    /// while the time scale is 1; a paused game does not hold autoplay for ever); false when it
    /// never held.
    template <class Pred>
    bool until(Pred done, double seconds = kStepLimitSeconds) {
        const double frames = std::ceil(seconds / runtime().frameDuration() - 1e-9);
        for (double i = 0; !done(); ++i) {
            if (i >= frames) return false;
            frame();
        }
        return true;
    }

    template <class Pred>
    void mustReach(Pred done, const std::string& what, double seconds = kStepLimitSeconds) {
        if (!until(done, seconds))
            throw Stuck(what + " did not happen within " +
                        std::to_string(static_cast<int>(seconds)) + " s");
    }

    /// A pointer click at the centre of the control's rectangle, in the next frame.
    void click(const SceneObject& control, const std::string& what) {
        const auto rect = platform::screenRectOf(control);
        if (!rect || !control.activeInHierarchy()) throw Stuck(what + " is not on screen");
        platform::Input& input = platform::Input::of(runtime());
        input.queuePointerMove(rect->center());
        input.queuePointerClick(rect->center());
        frame();
    }

    [[nodiscard]] std::size_t hostCalls() const { return world_.host().calls().size(); }

private:
    ScenarioWorld& world_;
    const FrameRunner& run_;
    std::size_t answered_ = 0;
};

template <class T>
T* findComponent(platform::Runtime& runtime) {
    for (SceneObject* root : runtime.loadedRoots()) {
        if (T* c = root->getComponent<T>()) return c;
        if (T* c = root->getComponentInChildren<T>(true)) return c;
    }
    return nullptr;
}

/// The shown button, under `under`, whose click runs `method` on `target`.
const SceneObject* boundButton(const SceneObject& under, const SceneObject& target,
                               std::string_view method) {
    if (under.activeInHierarchy())
        if (const auto* button = under.getComponent<platform::Button>())
            for (const platform::Binding& b : button->onClick)
                if (b.method == method && b.target.get() == &target) return &under;
    for (const SceneObject* child : under.children())
        if (const SceneObject* found = boundButton(*child, target, method)) return found;
    return nullptr;
}

const SceneObject* boundButton(platform::Runtime& runtime, const SceneObject& target,
                               std::string_view method) {
    for (SceneObject* root : runtime.loadedRoots())
        if (const SceneObject* found = boundButton(*root, target, method)) return found;
    return nullptr;
}

bool shown(const platform::ObjectRef& ref) {
    const SceneObject* o = ref.get();
    return o && o->activeInHierarchy();
}

const SceneObject* taggedBelow(const SceneObject& root, std::string_view tag) {
    if (root.activeInHierarchy() && root.compareTag(tag)) return &root;
    for (const SceneObject* child : root.children())
        if (const SceneObject* found = taggedBelow(*child, tag)) return found;
    return nullptr;
}

// The menu
// -----------------------------------------------------------------------------------------

game::MenuManager& menu(Driver& d) {
    if (d.runtime().activeScene().buildIndex != 0) throw Stuck("the menu scene is not shown");
    auto* manager = findComponent<game::MenuManager>(d.runtime());
    if (!manager) throw Stuck("the menu scene holds no MenuManager");
    return *manager;
}

/// Brings the vehicle on show in the carousel, unlocks it by the reward video when it is locked,
/// and chooses it, which opens the level grid.
void chooseVehicle(Driver& d, int vehicle) {
    game::MenuManager& m = menu(d);
    const SceneObject& managerObject = m.object();
    if (vehicle >= static_cast<int>(m.cars.size()))
        throw Stuck("the menu's carousel holds " + std::to_string(m.cars.size()) +
                    " vehicles; there is no vehicle " + std::to_string(vehicle));
    for (std::size_t steps = 0; m.temp != vehicle; ++steps) {
        const SceneObject* next = boundButton(d.runtime(), managerObject, "NextCar");
        if (!next || steps > m.cars.size())
            throw Stuck("the carousel's forward button is not shown");
        d.click(*next, "the carousel's forward button");
    }
    if (shown(m.ADUnlockBtn)) {
        d.click(*m.ADUnlockBtn.get(), "the unlock button");
        d.mustReach([&] { return !shown(m.ADUnlockBtn); }, "the unlock by the reward video");
    }
    const SceneObject* select = boundButton(d.runtime(), managerObject, "SelectVehicle");
    if (!select) throw Stuck("the vehicle's select button is not shown");
    d.click(*select, "the select button");
}

// One level
// ----------------------------------------------------------------------------------------

struct LevelRun {
    const SceneObject* vehicle = nullptr;
    const SceneObject* cargo = nullptr;
};

/// From the grid to the gameplay scene, through the intro; the vehicle on its autopilot.
LevelRun startLevel(Driver& d, int level, int vehicle) {
    game::MenuManager& m = menu(d);
    if (!shown(m.levelsPanel)) chooseVehicle(d, vehicle);
    if (level > static_cast<int>(m.levelButtons.size()))
        throw Stuck("the level grid has " + std::to_string(m.levelButtons.size()) + " levels");
    const platform::Button* button = m.levelButtons[level - 1].get();
    if (!button) throw Stuck("the grid's button of level " + std::to_string(level) + " is missing");
    if (!button->interactable()) throw Stuck("level " + std::to_string(level) + " is locked");
    d.click(button->object(), "the button of level " + std::to_string(level));
    d.mustReach([&] { return d.runtime().activeScene().buildIndex == 1; },
                "the gameplay scene's load");

    auto* manager = findComponent<game::GamePlayManager>(d.runtime());
    if (!manager) throw Stuck("the gameplay scene holds no GamePlayManager");
    // The set-up runs in the scene's first frame and starts the intro, which hides the gameplay
    // panel until its end.
    d.mustReach([&] { return manager->player.get() != nullptr; }, "the level's set-up");
    d.mustReach([&] { return shown(manager->gameplayPanel) && !shown(manager->otherCamera); },
                "the end of the camera intro");

    LevelRun run;
    run.vehicle = manager->player.get();
    game::CarCollision* handler = manager->carCollision.get();
    auto* controller =
        run.vehicle ? run.vehicle->getComponent<platform::VehicleController>() : nullptr;
    if (!run.vehicle || !handler || !controller) throw Stuck("the level has no drivable vehicle");
    const int number = game::MenuManager::levelNumber;
    const std::size_t index =
        number >= 1 && number <= static_cast<int>(manager->levels.size()) ? number - 1 : 0;
    const SceneObject* root =
        index < manager->levels.size() ? manager->levels[index].get() : nullptr;
    const SceneObject* pickup = root ? taggedBelow(*root, "Pickup") : nullptr;
    const SceneObject* ending = manager->endPoint.get();
    if (!pickup || !ending) throw Stuck("the level has no pickup point or no ending point");
    run.cargo = handler->cargoFor(game::MenuManager::levelNumber);
    controller->setAutopilotAcceleration(kCarefulAcceleration);
    // The level's waypoints (the children of its "Waypoints" object, in order) lead along the
    // road through the pickup, where the cargo is loaded, and the resume points to the ending
    // point; a level without them is driven straight through the pickup to the ending point.
    std::vector<glm::vec3> path;
    for (const SceneObject* child : root->children())
        if (child->name() == "Waypoints")
            for (const SceneObject* point : child->children())
                path.push_back(point->transform().position());
    if (path.empty()) path = {pickup->transform().position(), ending->transform().position()};
    if (!controller->setAutopilotPath(std::move(path)))
        throw Stuck("the level's waypoints are not finite");
    return run;
}

/// The level's cargo was loaded and the game counts none of it as lost.
bool cargoOnBoard(const LevelRun& run, const game::GamePlayManager& manager) {
    if (!run.cargo) return true;  // a level with no cargo keeps what it has: nothing
    return run.cargo->activeInHierarchy() && !manager.cargoLost();
}

/// Drives the level to its end and goes back to the menu: Next after a completion, Home after
/// a failure.
LevelResult playLevel(Driver& d, int level, const AutoplaySettings& settings) {
    LevelResult result;
    result.level = level;
    result.vehicle = settings.vehicle;
    const std::size_t callsBefore = d.hostCalls();
    const LevelRun run = startLevel(d, level, settings.vehicle);
    result.played = true;
    auto* manager = findComponent<game::GamePlayManager>(d.runtime());
    game::CarCollision* handler = manager->carCollision.get();

    const double start = d.runtime().time().time;
    const bool ended = d.until([&] { return handler->rotateCamera || shown(manager->failPanel); },
                               settings.driveLimitSeconds);
    result.seconds = d.runtime().time().time - start;
    if (!ended) result.reason = "the ending point was not reached";

    if (handler->rotateCamera) {
        d.mustReach([&] { return shown(handler->completePanel) || shown(manager->failPanel); },
                    "the complete panel");
        // A piece that falls now still fails the level: watch the half second to the silence.
        d.until([] { return false; }, 0.6);
    }
    result.cargoKept = cargoOnBoard(run, *manager);
    result.completed =
        handler->rotateCamera && shown(handler->completePanel) && !shown(manager->failPanel);
    if (result.reason.empty() && !result.completed)
        result.reason = shown(manager->failPanel) ? "the level failed" : "the level did not end";

    const SceneObject& managerObject = manager->object();
    const SceneObject* leave = result.completed ? boundButton(d.runtime(), managerObject, "Next")
                                                : boundButton(d.runtime(), managerObject, "Home");
    if (!leave) {
        // Neither panel is up (the drive ran out of time): the pause panel's Home leads out.
        if (const SceneObject* pause = boundButton(d.runtime(), managerObject, "Pause")) {
            d.click(*pause, "the pause button");
            d.until([&] { return boundButton(d.runtime(), managerObject, "Home") != nullptr; });
        }
        leave = boundButton(d.runtime(), managerObject, "Home");
    }
    if (!leave) throw Stuck("no button leads back to the menu");
    d.click(*leave, "the button back to the menu");
    d.mustReach([&] { return d.runtime().activeScene().buildIndex == 0; }, "the menu's load");
    d.frame();  // the menu's start-up: the panel it opens on, the buttons it unlocks
    result.hostCalls = d.hostCalls() - callsBefore;
    return result;
}

}  // namespace

bool AutoplayReport::allCompleted() const {
    if (!error.empty() || levels.empty()) return false;
    for (const LevelResult& r : levels)
        if (!r.completed) return false;
    return true;
}

std::string describe(const LevelResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", r.seconds);
    std::string line =
        "level " + std::to_string(r.level) + "  vehicle " + std::to_string(r.vehicle) + "  " +
        (r.played ? std::string(seconds) + "  " + (r.cargoKept ? "cargo kept" : "cargo lost")
                  : std::string("not played")) +
        "  " + (r.completed ? "completed" : "failed") + "  host calls " +
        std::to_string(r.hostCalls);
    if (!r.completed && !r.reason.empty()) line += "  (" + r.reason + ")";
    return line;
}

AutoplayReport autoplay(ScenarioWorld& world, const AutoplaySettings& settings,
                        const FrameRunner& runFrame, std::ostream& progress) {
    AutoplayReport report;
    Driver d(world, runFrame);
    std::string error;
    if (!world.session().loadFirstScene(0, error)) {
        report.error = error;
        return report;
    }
    std::vector<int> levels = settings.levels;
    try {
        d.frame();
        if (levels.empty()) {
            const game::MenuManager& m = menu(d);
            for (std::size_t i = 0; i < m.levelButtons.size(); ++i)
                levels.push_back(static_cast<int>(i) + 1);
        }
        chooseVehicle(d, settings.vehicle);
        for (int level : levels) {
            LevelResult r;
            try {
                r = playLevel(d, level, settings);
            } catch (const Stuck& e) {
                r.level = level;
                r.vehicle = settings.vehicle;
                r.reason = e.what();
                // Back on the menu (a locked level never left it) the next level can be tried.
                if (d.runtime().activeScene().buildIndex != 0) {
                    report.levels.push_back(r);
                    progress << describe(r) << "\n" << std::flush;
                    throw;
                }
            }
            report.levels.push_back(r);
            progress << describe(r) << "\n" << std::flush;
        }
    } catch (const Stuck& e) {
        report.error = e.what();
    }
    return report;
}

int runAutoplay(const AutoplayRun& run, std::ostream& out, std::ostream& err,
                const FrameRunner& runFrame) {
    std::optional<TemporaryFolder> folder;
    std::unique_ptr<ScenarioWorld> world;
    try {
        folder.emplace("cargo-game-autoplay");
        ScenarioSettings settings;
        settings.buildList = run.buildList;
        if (run.resources) settings.resources = *run.resources;
        settings.prefsFile = folder->path() / "preferences.db";
        settings.echo = run.logSinks;
        if (run.hostMirror) settings.hostMirrors.push_back(run.hostMirror);
        world = std::make_unique<ScenarioWorld>(settings);
    } catch (const std::exception& e) {
        err << "cargo-game: the game cannot be set up: " << e.what() << "\n";
        return 2;
    }
    const FrameRunner headless = [](session::Session& s) { s.step(); };
    const AutoplayReport report = autoplay(*world, run.settings, runFrame ? runFrame : headless, out);
    std::size_t completed = 0;
    for (const LevelResult& r : report.levels) completed += r.completed ? 1 : 0;
    if (!report.error.empty()) err << "cargo-game: autoplay stopped: " << report.error << "\n";
    out << "autoplay: " << completed << " of " << report.levels.size() << " level"
        << (report.levels.size() == 1 ? "" : "s") << " completed with vehicle "
        << run.settings.vehicle << "\n";
    return report.allCompleted() ? 0 : 1;
}

}  // namespace tools
