#pragma once
// The runtime: one per process (a `restart` makes a fresh one). It owns the scene objects and
// their life-cycle notices, frame time, the frame function and the modules that serve its
// stages; its scheduler (scheduler.hpp) runs timed sequences and delayed calls, and its scene
// loader (scene_loader.hpp) holds the loaded scenes and loads new ones.
//
// Sections: construction and services · frame · objects and lookups · calls by name and
// messages · scenes · screen and cameras · change counters · internals (reached by the engine's
// own classes only).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/frame_stage.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/scheduler.hpp"
#include "platform/scene/sequence.hpp"
#include "platform/scene/static_event.hpp"
#include "platform/services/native_host.hpp"

namespace platform {

class SceneStager;
class RuntimeInternals;
class Camera;
class Transform;
class PreferenceStore;
class NativeHost;
class DeviceClock;
class RandomSource;
class AddressOpener;
class ResourceStore;

/// The services a runtime calls on. Each is a small interface with a headless implementation;
/// the executable and the tests choose which ones a runtime gets (headlessServices() builds a
/// full set). The log is shared so that services opened before the runtime, or outliving it,
/// write where the runtime writes.
struct Services {
    std::shared_ptr<Log> log;
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<NativeHost> host;
    std::shared_ptr<DeviceClock> clock;
    std::shared_ptr<RandomSource> random;
    std::shared_ptr<AddressOpener> opener;
    std::shared_ptr<ResourceStore> resources;
};

/// Watches a runtime's session from outside, as a recorder of it does: the start and end of every
/// frame, and every named-method message queued for it (the host's answers). It changes nothing.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    /// Before anything of the frame runs; the runtime's frame duration is this frame's.
    virtual void frameBegins(Runtime& runtime) = 0;
    /// After the frame's last stage.
    virtual void frameEnded(Runtime& runtime) = 0;
    virtual void messageQueued(const std::string& objectName, const std::string& method,
                               const std::optional<std::string>& value) = 0;
};

struct RuntimeOptions {
    /// Async loads build at most this many objects per frame (and stop early past the time
    /// budget), so small scenes load over a predictable number of frames.
    int asyncObjectsPerFrame = 64;
    double asyncSecondsPerFrame = 0.004;
};

class Runtime final : public MessageQueue {
public:
    /// A runtime without a log makes its own; a service it lacks is an error when first used.
    /// It makes the module of every frame stage registered so far (registerFrameStage).
    explicit Runtime(Services services, RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime running now (the last one constructed and not yet destroyed). This is the one
    /// door to a runtime for code that has none at hand: the class-level operations of the game
    /// and the framework (static members, which stand for the whole process). Everything else
    /// takes the runtime it works in from its component, its object or its caller; handles
    /// resolve in the runtime that made them.
    [[nodiscard]] static Runtime* currentOrNull();
    [[nodiscard]] static Runtime& current();
    /// This runtime's index among the live runtimes, carried by every handle it makes.
    [[nodiscard]] std::uint16_t world() const { return world_; }
    /// This runtime's number within the process, from 1 up: never given to another runtime, so a
    /// runtime made where an ended one was (at the same address, in the same world) is told apart.
    [[nodiscard]] std::uint64_t serial() const { return serial_; }

    [[nodiscard]] Log& log() { return *log_; }
    [[nodiscard]] ClassRegistry& classes() { return ClassRegistry::global(); }

    [[nodiscard]] const Services& services() const { return services_; }
    /// Each replaces one service from the next use on (null removes it).
    void setPreferences(std::shared_ptr<PreferenceStore> store) {
        services_.preferences = std::move(store);
    }
    void setHost(std::shared_ptr<NativeHost> host) { services_.host = std::move(host); }
    /// The clock follows this runtime's real time from now on.
    void setClock(std::shared_ptr<DeviceClock> clock);
    void setRandom(std::shared_ptr<RandomSource> random) { services_.random = std::move(random); }
    void setOpener(std::shared_ptr<AddressOpener> opener) { services_.opener = std::move(opener); }
    void setResources(std::shared_ptr<ResourceStore> resources) {
        services_.resources = std::move(resources);
    }
    [[nodiscard]] PreferenceStore& preferences() const;
    [[nodiscard]] NativeHost& host() const;
    [[nodiscard]] DeviceClock& clock() const;
    [[nodiscard]] RandomSource& random() const;
    [[nodiscard]] AddressOpener& opener() const;
    [[nodiscard]] ResourceStore& resources() const;

    // Frame ------------------------------------------------------------------------------------
    [[nodiscard]] const FrameTime& time() const { return time_; }
    [[nodiscard]] float timeScale() const { return time_.timeScale; }
    /// Negative scales count as 0; a value that is not a finite number is refused (and logged).
    void setTimeScale(float scale);
    [[nodiscard]] float masterVolume() const { return masterVolume_; }
    /// Clamped to 0..1; a value that is not a finite number is refused (and logged).
    void setMasterVolume(float v);
    /// Real duration of each following frame (the headless default is 1/60 s).
    /// Only positive finite durations are taken; others are refused (and logged).
    void setFrameDuration(double realSeconds);
    [[nodiscard]] double frameDuration() const { return frameDuration_; }

    /// Runs one frame of `frameDuration()` real seconds.
    void frame();
    /// The observer told of every frame and queued message from now on (null: none). It must
    /// outlive the runtime or be removed first.
    void setSessionObserver(SessionObserver* observer) { sessionObserver_ = observer; }
    [[nodiscard]] SessionObserver* sessionObserver() const { return sessionObserver_; }
    /// A frame is running.
    [[nodiscard]] bool inFrame() const { return inFrame_; }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    /// The runtime's module of type T (constructed as T(Runtime&) on first use). A module that
    /// names a frame stage (T::kStage) serves it from then on if no other module does; those
    /// registered with registerFrameStage exist from the runtime's construction.
    template <class T>
    T& module() {
        if (T* m = findModule<T>()) return *m;
        if (tearingDown_) throw std::logic_error("a runtime that is ending makes no new modules");
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        modules_.push_back(std::move(made));
        if constexpr (requires { T::kStage; }) {
            FrameStage*& slot = stages_[static_cast<std::size_t>(T::kStage)];
            if (!slot) slot = &ref;
        }
        return ref;
    }
    /// The module of type T if it exists (nullptr also while the runtime is ending).
    template <class T>
    [[nodiscard]] T* findModule() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    using Stage = platform::Stage;
    /// The module serving a slot of the frame; nullptr when none does.
    [[nodiscard]] FrameStage* stage(Stage stage) const {
        return stages_[static_cast<std::size_t>(stage)];
    }

    // Objects and lookups ----------------------------------------------------------------------
    /// Creates an active object in the active scene (under `parent` when given).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame.
    void destroy(SceneObject& object);
    /// Destroys one component at the end of the frame.
    void destroy(Component& component);
    /// The object's root and everything under it survive scene loads from now on.
    void keepAcrossLoads(SceneObject& object);

    [[nodiscard]] SceneObject* resolve(ObjectHandle h) const;
    [[nodiscard]] Component* resolve(ComponentHandle h) const;

    /// The active object with this name ("A/B/C" walks down from the root A), in loaded scenes.
    [[nodiscard]] SceneObject* findActive(std::string_view name) const;
    [[nodiscard]] SceneObject* findActiveWithTag(std::string_view tag) const;
    /// "A/B/C" from a root A, active or not, in loaded scenes: first in scene order.
    [[nodiscard]] SceneObject* findPath(std::string_view path) const;
    /// Roots of every loaded scene, the survivors included, in load order.
    [[nodiscard]] std::vector<SceneObject*> loadedRoots() const;
    /// Every object in memory, inactive ones and those of scenes still loading included.
    void forEachObject(const std::function<void(SceneObject&, bool sceneLoaded)>& fn) const;

    // Calls by name and messages ---------------------------------------------------------------
    /// Runs a named method on one component. Errors it raises are caught and logged as one line
    /// naming the object, component and method; the status still reports Done.
    CallStatus callMethod(Component& component, std::string_view method,
                          MethodArg arg = std::nullopt);
    /// Runs the method on every component of the object that has it; returns how many ran.
    /// Logs one error line when none has it.
    int sendMessage(SceneObject& object, std::string_view method, MethodArg arg = std::nullopt);
    /// A message for the active object of this name, delivered at the start of the next frame.
    void queueMessage(std::string objectName, std::string method,
                      std::optional<std::string> value) override;

    /// Runs `fn` with errors caught and logged as one line naming object, component and method.
    template <class F>
    void guarded(Component& c, std::string_view method, F&& fn) noexcept {
        try {
            fn();
        } catch (const std::exception& e) {
            reportError(c, method, e.what());
        } catch (...) {
            reportError(c, method, "unknown error");
        }
    }
    void reportError(Component& c, std::string_view method, std::string_view what);

    // Scenes -----------------------------------------------------------------------------------
    void setBuildList(BuildList list) { loader_.setBuildList(std::move(list)); }
    [[nodiscard]] const BuildList& buildList() const { return loader_.buildList(); }
    [[nodiscard]] Scene& activeScene() const { return loader_.active(); }
    [[nodiscard]] Scene& survivorScene() const { return loader_.survivors(); }
    /// Replaces the active scene with the build entry at the end of this frame.
    void loadScene(int buildIndex) { loader_.loadScene(buildIndex); }
    void reloadActiveScene() { loadScene(activeScene().buildIndex); }
    /// Builds the scene over the coming frames within a time budget, then replaces the active
    /// scene with it; the handle reports progress from 0 to 1 and a done flag.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex) {
        return loader_.loadSceneAsync(buildIndex);
    }
    /// Loads a scene file directly (not from the build list) at the end of this frame.
    void loadSceneFile(std::filesystem::path file, int buildIndex = -1) {
        loader_.loadSceneFile(std::move(file), buildIndex);
    }
    /// Loads a scene file now, between frames; returns false (and logs why) when it fails.
    /// Asked for from inside a frame, it loads at the end of that frame instead.
    bool loadSceneFileNow(const std::filesystem::path& file, int buildIndex = -1) {
        return loader_.loadSceneFileNow(file, buildIndex, inFrame_);
    }
    /// Writes a scene back to a file in the scene format.
    void saveScene(const Scene& scene, const std::filesystem::path& file);
    /// Builds a scene that is edited, not played: its objects get no life-cycle notices.
    Scene& createEditingScene(std::string name);
    /// Raised after a scene has replaced the active one and its objects got their created and
    /// enabled notices (before they start).
    StaticEvent<const Scene&> sceneLoaded;

    // Screen and cameras -----------------------------------------------------------------------
    /// The screen this runtime is shown on, pixels (1280 x 720 until its front end says
    /// otherwise). Its cameras project and its interface layers scale by it. It can be set at
    /// any time, before or after a scene loads; what reads it sees the new size at once.
    [[nodiscard]] glm::ivec2 screenSize() const { return screenSize_; }
    /// Returns false and keeps the old size unless both sides are positive.
    bool setScreenSize(int width, int height);
    /// Width over height of the screen.
    [[nodiscard]] float screenAspect() const {
        return static_cast<float>(screenSize_.x) / static_cast<float>(screenSize_.y);
    }
    /// This runtime's enabled cameras, in the order they were enabled. Valid until a camera of
    /// this runtime is enabled or disabled; read it again after calling out.
    [[nodiscard]] const std::vector<Camera*>& enabledCameras() const { return enabledCameras_; }

    // Change counters --------------------------------------------------------------------------
    // Each counts one kind of change among this runtime's objects, so that its physics world can
    // tell that nothing it follows changed without looking at each object. Another runtime's
    // edits leave them alone.
    /// Moves of an object of this runtime to another parent.
    [[nodiscard]] std::uint64_t hierarchyChanges() const { return hierarchyChanges_; }
    /// World-pose changes of watched transforms (Transform::setWatched).
    [[nodiscard]] std::uint64_t watchedTransformChanges() const { return watchedChanges_; }
    /// Changes of a collider's settings (size, centre, trigger flag).
    [[nodiscard]] std::uint64_t colliderSettingsChanges() const { return colliderSettingsChanges_; }

    [[nodiscard]] const RuntimeOptions& options() const { return options_; }

    /// Destruction runs in passes: what the destroyed notices of one pass destroy goes in the
    /// next. Past this many passes in one frame, the rest waits for the next frame (logged once).
    static constexpr int kMaxDestroyPasses = 100;

private:
    // The engine's own classes reach the internals below; the game and the framework cannot.
    // Engine files and tests that must build scenes by hand use RuntimeInternals
    // (platform/internal/runtime_internals.hpp, which only the engine rooms and tests see).
    friend class SceneObject;
    friend class Component;
    friend class SceneStager;
    friend class SceneLoader;
    friend class RuntimeInternals;
    friend class Transform;

    struct ObjectSlot {
        std::unique_ptr<SceneObject> object;
        std::uint32_t generation = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 0;
    };
    RepeatedLines droppedMessages_;  ///< host answers for objects not there, by object and method
    struct QueuedMessage {
        std::string object;
        std::string method;
        std::optional<std::string> value;
    };

    // internals used by scene objects, components, the scene reader and the loader
    void objectActiveChanged(SceneObject& object);
    void componentEnabledChanged(Component& component);
    Component& attachComponent(SceneObject& object, std::unique_ptr<Component> component,
                               const ClassInfo& info, bool asInEditor);
    void reparent(SceneObject& object, SceneObject* parent);
    SceneObject& createObjectIn(Scene& scene, std::string name, SceneObject* parent);

    // frame stages
    void deliverQueuedMessages();
    void startPendingComponents();
    void runFrameSteps(std::vector<Component*>& list, bool late);
    void destroyPending();
    void runStage(Stage s) {
        if (FrameStage* h = stages_[static_cast<std::size_t>(s)]) h->run(*this);
    }

    // notices
    void activateTree(SceneObject& object);
    void deactivateTree(SceneObject& object);
    void notifyActivated(Component& c);
    void notifyDeactivated(Component& c);
    void joinFrameLists(Component& c);
    void leaveFrameLists(Component& c);
    void compactFrameList(std::vector<Component*>& list, bool late);
    void updateHierarchyFlags(SceneObject& object, bool parentActive);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& c);
    void releaseTree(SceneObject& object);

    RuntimeOptions options_;
    SessionObserver* sessionObserver_ = nullptr;
    Runtime* previous_ = nullptr;
    std::uint16_t world_ = 0;
    std::uint64_t serial_ = 0;
    std::shared_ptr<Log> log_;
    FrameTime time_;
    float masterVolume_ = 1.0f;
    double frameDuration_ = 1.0 / 60.0;
    bool inFrame_ = false;
    FrameStage* stages_[kStageCount] = {};
    std::vector<std::unique_ptr<RuntimeModule>> modules_;
    bool tearingDown_ = false;
    Services services_;

    glm::ivec2 screenSize_{1280, 720};
    std::vector<Camera*> enabledCameras_;  ///< not owned; a camera leaves it when disabled or gone
    std::uint64_t hierarchyChanges_ = 0;
    std::uint64_t watchedChanges_ = 0;
    std::uint64_t colliderSettingsChanges_ = 0;

    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::uint64_t nextSerial_ = 1;

    std::vector<ComponentHandle> startQueue_;
    std::vector<Component*> stepList_;
    std::vector<Component*> lateList_;
    std::size_t stepHoles_ = 0;
    std::size_t lateHoles_ = 0;
    int walkingFrameList_ = 0;

    std::vector<QueuedMessage> messages_;
    std::vector<QueuedMessage> messagesRunning_;
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<ComponentHandle> componentDestroyQueue_;
    int destroyPasses_ = 0;       ///< destruction passes run in this frame
    bool destroyCapped_ = false;  ///< the cap stopped destruction in this frame (logged once)

    Scheduler scheduler_{*this, time_};
    SceneLoader loader_{*this};
};

/// Registers module T (a RuntimeModule and FrameStage that names its slot as T::kStage, built
/// as T(Runtime&)) for its stage, for runtimes built from now on.
template <class T>
void registerFrameStage() {
    registerFrameStage(T::kStage,
                       [](Runtime& runtime) -> FrameStage& { return runtime.module<T>(); });
}

/// The log of the runtime running now, for the class-level operations (see Runtime::current).
inline Log& currentLog() {
    return Runtime::current().log();
}

/// Calls `method` on the runtime's host under `policy`; the Logged line goes to its log.
inline void callHost(Runtime& runtime, HostPolicy policy, std::string_view method,
                     std::initializer_list<std::string_view> args = {},
                     std::optional<std::string_view> logSuffix = std::nullopt) {
    callHost(runtime.host(), runtime.log(), policy, method, args, logSuffix);
}

/// A full set of headless services: an in-memory preference store, no host, the system clock,
/// a randomly seeded source, a recording address opener and the game's stored resources, all
/// writing to `log` (a new one when null).
[[nodiscard]] Services headlessServices(std::shared_ptr<Log> log = nullptr);

}  // namespace platform
