// Runtime: slots and handles · construction · the frame · life-cycle notices · objects ·
// destruction · hierarchy and lookups · calls and messages · scenes.

#include "platform/scene/runtime.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/scene/resources.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/device_services.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/services/random_source.hpp"

namespace platform {

namespace {
// The newest runtime, or null when none is alive. The constructor puts itself here, and the
// destructor hands the place back to the runtime before it in the chain.
Runtime* g_current = nullptr;

/// The live runtimes by world index (null where one has ended). Handles carry the index of the
/// runtime that made them and resolve there.
std::vector<Runtime*>& worlds() {
    // A function-local static is built on first use, so a runtime made during static
    // initialisation elsewhere still finds a working list.
    static std::vector<Runtime*> list;
    return list;
}

// Null both for an index past the end of the list and for a world whose runtime has ended, so
// callers need one test for either case.
Runtime* runtimeOfWorld(std::uint16_t world) {
    const auto& list = worlds();
    return world < list.size() ? list[world] : nullptr;
}
}  // namespace

// Two steps: the world index picks the runtime, then that runtime checks slot and generation. A
// failure in either gives null, so a handle may safely outlast its object and its runtime.
SceneObject* resolveObject(ObjectHandle h) {
    Runtime* rt = runtimeOfWorld(h.world);
    return rt ? rt->resolve(h) : nullptr;
}
Component* resolveComponent(ComponentHandle h) {
    Runtime* rt = runtimeOfWorld(h.world);
    return rt ? rt->resolve(h) : nullptr;
}
ObjectHandle handleOf(const SceneObject& o) { return o.handle(); }
ComponentHandle handleOf(const Component& c) { return c.handle(); }

// Construction ---------------------------------------------------------------------------------

// Live runtimes form a chain through previous_, newest (g_current) first. A restart builds the new
// runtime before it drops the old one, so runtimes may end in any order.
Services headlessServices(std::shared_ptr<Log> log) {
    // A missing log is replaced first, because the address opener and the resource store below are
    // handed this same log.
    if (!log) log = std::make_shared<Log>();
    Services s;
    s.log = log;
    s.preferences = std::make_shared<MemoryPreferenceStore>();
    s.host = std::make_shared<NoNativeHost>();
    s.clock = std::make_shared<SystemClock>();
    // Seeded from std::random_device, so the sequence is not repeatable; a caller that needs one
    // must put its own source into the services.
    s.random = std::make_shared<StdRandomSource>(std::random_device{}());
    // Headless: nothing is opened until the desktop front end installs its opener.
    s.opener = std::make_shared<RecordingAddressOpener>(log);
    s.resources = std::make_shared<ResourceStore>(ResourceStore::defaultRoot(), log);
    return s;
}

Runtime::Runtime(Services services, RuntimeOptions options)
    : options_(options), services_(std::move(services)) {
    // Shared by all runtimes of the process, hence atomic. Serials start at 1, and relaxed order
    // is enough because they need only be distinct.
    static std::atomic<std::uint64_t> made{0};
    serial_ = made.fetch_add(1, std::memory_order_relaxed) + 1;
    // The log is the one service filled in when absent. The others may stay null, and their
    // accessors then throw.
    log_ = services_.log ? services_.log : std::make_shared<Log>();
    services_.log = log_;
    previous_ = g_current;
    g_current = this;
    auto& list = worlds();
    // The place of an ended runtime is taken before the list grows: with {A, null, C} the new
    // runtime gets index 1, and A and C keep theirs, which their handles depend on.
    const auto freeWorld = std::find(list.begin(), list.end(), nullptr);
    if (freeWorld != list.end()) {
        *freeWorld = this;
    } else {
        // The index has to fit in 16 bits. A list of 65535 entries still accepts one more, which
        // gets index 65535; a list of 65536 is full.
        if (list.size() > std::numeric_limits<std::uint16_t>::max())
            throw std::logic_error("too many runtimes alive at once");
        list.push_back(this);
    }
    // Looking itself up gives the index for both branches above, the reused place and the appended
    // one.
    world_ = static_cast<std::uint16_t>(std::find(list.begin(), list.end(), this) - list.begin());
    ClassRegistry::global().resetAllStatics();
    // The clock is given the address of time_, so the destructor and setClock must release that
    // same address before the clock and this runtime part.
    if (services_.clock) services_.clock->followTime(&time_);
    // Every registered stage has its module from the start, in the order of the frame.
    for (std::size_t i = 0; i < kStageCount; ++i)
        if (FrameStageFactory make = registeredFrameStage(static_cast<Stage>(i)))
            stages_[i] = &make(*this);
}

Runtime::~Runtime() {
    // Ends as a process would: no notices. Coroutine frames go first, while their owners exist.
    Runtime* saved = g_current;
    // Destructors run below may ask for the current runtime; for that time they get the one that
    // is ending, even when a newer one exists. The saved value is put back at the end.
    g_current = this;
    loader_.dropStaging();
    scheduler_.destroyAll();
    // Modules end before the objects, newest first, out of the frame's slots; components that
    // look for one meanwhile find none.
    tearingDown_ = true;
    // The slots are plain pointers to modules owned by modules_, so they are emptied before the
    // modules are freed.
    for (FrameStage*& slot : stages_) slot = nullptr;
    while (!modules_.empty()) {
        // The module is taken out of modules_ before it is freed, so its destructor does not find
        // itself, half destroyed, in the list.
        std::unique_ptr<RuntimeModule> ending = std::move(modules_.back());
        modules_.pop_back();
        ending.reset();
    }
    loader_.forgetRoots();
    // Objects own their components, so this runs the component destructors too. The scenes are
    // still there meanwhile, since objects point at them through scene_.
    objects_.clear();
    loader_.clearScenes();
    if (services_.clock) services_.clock->releaseTime(&time_);
    worlds()[world_] = nullptr;  // handles of this runtime resolve to nothing from here on
    if (saved == this) {
        // The newest runtime ends: class-level state goes with it. An older one ending must not
        // wipe the state of the runtime that replaced it.
        ClassRegistry::global().resetAllStatics();
        g_current = previous_;
    } else {
        // An older runtime ends: the newest stays current, and the chain closes over the gap. With
        // C before B before A, ending B makes C's previous_ point to A.
        g_current = saved;
        for (Runtime* r = saved; r; r = r->previous_)
            if (r->previous_ == this) {
                r->previous_ = previous_;
                break;
            }
    }
}

// Both sides must be positive; otherwise the old size stays and the caller is told by false.
bool Runtime::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    screenSize_ = {width, height};
    return true;
}

Runtime* Runtime::currentOrNull() {
    return g_current;
}

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}

namespace {
// Turns a missing service into a logic_error that names it, instead of a null dereference at the
// place of use.
template <class T>
T& need(const std::shared_ptr<T>& p, const char* what) {
    if (!p) throw std::logic_error(std::string("this runtime has no ") + what);
    return *p;
}
}  // namespace

// The old clock must let go of time_ before the assignment drops it. Null is accepted and leaves
// the runtime without a clock, so clock() throws until another is set.
void Runtime::setClock(std::shared_ptr<DeviceClock> clock) {
    if (services_.clock) services_.clock->releaseTime(&time_);
    services_.clock = std::move(clock);
    if (services_.clock) services_.clock->followTime(&time_);
}

PreferenceStore& Runtime::preferences() const {
    return need(services_.preferences, "preference store");
}
NativeHost& Runtime::host() const {
    return need(services_.host, "native host");
}
DeviceClock& Runtime::clock() const {
    return need(services_.clock, "device clock");
}
RandomSource& Runtime::random() const {
    return need(services_.random, "random source");
}
AddressOpener& Runtime::opener() const {
    return need(services_.opener, "address opener");
}
ResourceStore& Runtime::resources() const {
    return need(services_.resources, "resource store");
}

// The frame ------------------------------------------------------------------------------------

namespace {
// Stream formatting keeps small values readable in the log: -1e-9 gives "-1e-09", where
// std::to_string would give "-0.000000".
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

void Runtime::setTimeScale(float scale) {
    // Game time is a running sum, so a single NaN or infinite scale would spoil time_.time for
    // good.
    if (!std::isfinite(scale)) {
        log_->error("time scale " + numberText(scale) + " refused: not a finite number");
        return;
    }
    // Negative scales become 0, which stops scaled time but never runs it backwards. The next
    // frame is the first to use the new scale.
    time_.timeScale = scale < 0 ? 0 : scale;
}

void Runtime::setMasterVolume(float v) {
    // std::clamp lets NaN through, because its comparisons with NaN are false, so this test has to
    // come first.
    if (!std::isfinite(v)) {
        log_->error("master volume " + numberText(v) + " refused: not a finite number");
        return;
    }
    masterVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void Runtime::setFrameDuration(double realSeconds) {
    if (!(std::isfinite(realSeconds) && realSeconds > 0)) {
        log_->error("frame duration " + numberText(realSeconds) +
                    " refused: not a positive finite number of seconds");
        return;
    }
    // frame() advances time by this set value and does not measure the time that really passed, so
    // equal settings give equal steps.
    frameDuration_ = realSeconds;
}

// Runs one whole frame in a fixed order of stages. With a duration of 0.02 and a time scale of
// 0.5, realDeltaTime is 0.02 and deltaTime 0.01. At scale 0 the stages still run and realTime and
// frameCount still advance; only scaled time stands still.
void Runtime::frame() {
    if (sessionObserver_) sessionObserver_->frameBegins(*this);
    // While this is set, destroyPending does not renew its budget, so both of its calls at the end
    // of the frame draw on the one reset below.
    inFrame_ = true;
    time_.realDeltaTime = frameDuration_;
    time_.deltaTime = frameDuration_ * time_.timeScale;
    time_.realTime += time_.realDeltaTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // The next-frame waits queued so far are this frame's (stage 6).
    scheduler_.beginFrame();
    destroyPasses_ = 0;
    destroyCapped_ = false;

    // 1. deliver host messages queued since the last frame; read input;
    deliverQueuedMessages();
    runStage(Stage::Input);
    // 2. start components that became enabled and have not started;
    startPendingComponents();
    // 3. physics steps for the scaled time; deliver trigger and collision notices;
    runStage(Stage::Physics);
    // 4. user-interface events (pointer press, click, value changes);
    runStage(Stage::InterfaceEvents);
    // 5. frame steps;
    runFrameSteps(stepList_, false);
    // 6. timed sequences and delayed calls that are due;
    scheduler_.runDue();
    // 7. late steps (cameras);
    runFrameSteps(lateList_, true);
    // 8. end of frame: end-of-frame waits, destruction of removed objects, a pending scene
    //    switch (whose newcomers may remove themselves in the same frame), then the durable write
    //    of the preference store, so that whatever this frame wrote is on disk when it ends.
    scheduler_.runEndOfFrameWaits();
    destroyPending();
    loader_.advance();
    destroyPending();
    if (services_.preferences) services_.preferences->commitFrame();
    inFrame_ = false;
    if (sessionObserver_) sessionObserver_->frameEnded(*this);
}

void Runtime::deliverQueuedMessages() {
    if (messages_.empty()) return;
    // Swapping leaves messages_ empty, so what a handler queues during delivery goes there and
    // waits for the next frame, and the vector being walked does not change.
    messagesRunning_.swap(messages_);
    for (const QueuedMessage& m : messagesRunning_) {
        // The name is looked up at delivery, not when the message was queued, so an object
        // created, renamed or deactivated in between counts as it is now.
        SceneObject* o = findActive(m.object);
        if (!o) {
            // A host that keeps answering an object that is not there says so once, then counts.
            bool shared = false;
            // The zero byte keeps the two parts of the key apart; without it "ab" with "c" and "a"
            // with "bc" would share one count. A result of 0 logs nothing below.
            const std::uint64_t n = droppedMessages_.count(m.object + '\0' + m.method, shared);
            if (n == 1 && !shared)
                log_->error("message \"" + logText(m.method) + "\" for \"" + logText(m.object) +
                            "\" dropped: no active object of that name");
            else if (n > 1 && !shared)
                log_->error("message \"" + logText(m.method) + "\" for \"" + logText(m.object) + "\" dropped " +
                            std::to_string(n) + " times so far: no active object of that name");
            else if (n > 0)
                log_->error("messages for objects and methods beyond the first " +
                            std::to_string(RepeatedLines::kMaxKeys) + " dropped " + std::to_string(n) +
                            " times so far");
            continue;
        }
        sendMessage(*o, m.method, m.value ? MethodArg(*m.value) : std::nullopt);
    }
    messagesRunning_.clear();
}

void Runtime::startPendingComponents() {
    // The size is read again each round: an onStarted that enables further components extends the
    // queue, and those start in this same frame.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        // The queue holds handles, not pointers, because a component may be freed between being
        // queued and being started.
        Component* c = resolve(startQueue_[i]);
        if (!c) continue;
        if (!c->life_.start(c->object_->pendingDestroy_)) continue;
        guarded(*c, "onStarted", [c] { c->onStarted(); });
        // onStarted may have disabled its own component. It was in no frame list yet, so joining
        // regardless would leave a disabled component being stepped.
        if (c->life_.enabledNotified()) joinFrameLists(*c);
    }
    startQueue_.clear();
}

void Runtime::runFrameSteps(std::vector<Component*>& list, bool late) {
    // A depth count rather than a flag: as long as any walk is under way, compactFrameList leaves
    // the lists alone, and the indices in use stay valid.
    ++walkingFrameList_;
    const std::size_t n = list.size();  // joiners of this pass step from the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // A component that left the list, perhaps during this very walk, has left a null in its
        // place.
        if (!c) continue;
        if (late)
            guarded(*c, "lateStep", [c] { c->lateStep(); });
        else
            guarded(*c, "frameStep", [c] { c->frameStep(); });
    }
    --walkingFrameList_;
    compactFrameList(list, late);
}

// Closes the holes that leaveFrameLists made, keeping the order, and gives each moved component
// its new index. [A, null, C] becomes [A, C], and C's slot goes from 2 to 1. Without that update C
// would later clear the wrong entry.
void Runtime::compactFrameList(std::vector<Component*>& list, bool late) {
    std::size_t& holes = late ? lateHoles_ : stepHoles_;
    if (holes == 0 || walkingFrameList_ > 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
        Component* c = list[r];
        if (!c) continue;
        (late ? c->lateSlot_ : c->stepSlot_) = static_cast<std::int32_t>(w);
        list[w++] = c;
    }
    list.resize(w);
    holes = 0;
}

// A slot below 0 means "not in the list", so a repeated call adds nothing. Components are stepped
// in the order they joined; one that was disabled and enabled again goes to the end.
void Runtime::joinFrameLists(Component& c) {
    if (c.class_->hasFrameStep && c.stepSlot_ < 0) {
        c.stepSlot_ = static_cast<std::int32_t>(stepList_.size());
        stepList_.push_back(&c);
    }
    if (c.class_->hasLateStep && c.lateSlot_ < 0) {
        c.lateSlot_ = static_cast<std::int32_t>(lateList_.size());
        lateList_.push_back(&c);
    }
}

// Writes a null instead of erasing, so a walk in progress and the slots of the other components
// stay right. Calling it again does nothing, which the destruction code relies on when a component
// was already deactivated.
void Runtime::leaveFrameLists(Component& c) {
    if (c.stepSlot_ >= 0) {
        stepList_[c.stepSlot_] = nullptr;
        c.stepSlot_ = -1;
        ++stepHoles_;
    }
    if (c.lateSlot_ >= 0) {
        lateList_[c.lateSlot_] = nullptr;
        c.lateSlot_ = -1;
        ++lateHoles_;
    }
}

// Life-cycle notices ---------------------------------------------------------------------------

void Runtime::notifyActivated(Component& c) {
    SceneObject& o = *c.object_;
    if (c.life_.destroyed() || !o.activeInHierarchy_) return;
    // onCreated runs even for a component whose own flag is off, since enabled_ is looked at only
    // afterwards.
    if (c.life_.create()) guarded(c, "onCreated", [&c] { c.onCreated(); });
    // Both flags are tested here because onCreated may have switched off the component or its
    // object.
    if (c.enabled_ && o.activeInHierarchy_ && c.life_.enable()) {
        guarded(c, "onEnabled", [&c] { c.onEnabled(); });
        if (!c.life_.enabledNotified()) return;  // disabled again by its own notice
        // A component that has started before goes straight back into the frame lists. One that
        // has not waits in startQueue_, so that onStarted comes before its first step.
        if (c.life_.started())
            joinFrameLists(c);
        else if (c.life_.queueStart())
            startQueue_.push_back(c.handle_);
    }
}

void Runtime::notifyDeactivated(Component& c) {
    if (!c.life_.disable()) return;
    // Leaves the lists before the notice: if onDisabled enables the component again, it joins
    // anew, and leaving afterwards would undo that.
    leaveFrameLists(c);
    guarded(c, "onDisabled", [&c] { c.onDisabled(); });
}

// Sets the flags of the whole tree without sending a notice, so that every notice sent later sees
// the final state. A child with activeSelf_ off stays inactive, and so does all below it.
void Runtime::updateHierarchyFlags(SceneObject& o, bool parentActive) {
    o.activeInHierarchy_ = o.activeSelf_ && parentActive;
    for (SceneObject* child : o.children_) updateHierarchyFlags(*child, o.activeInHierarchy_);
}

// Parents are notified before children, and components in the order they were attached. Loops go
// by index because a notice may add components or children, which would invalidate iterators.
void Runtime::activateTree(SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // A notice may have deactivated the object; the components not reached yet must then not
        // be enabled.
        if (!o.activeInHierarchy_) return;
        notifyActivated(*o.components_[i]);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) activateTree(*o.children_[i]);
}

// The reverse of activateTree in depth: children are told before the components of their parent.
// The flags must already be cleared, or nothing is done.
void Runtime::deactivateTree(SceneObject& o) {
    if (o.activeInHierarchy_) return;  // activated again by a notice meanwhile
    for (std::size_t i = 0; i < o.children_.size(); ++i) deactivateTree(*o.children_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (o.activeInHierarchy_) return;
        notifyDeactivated(*o.components_[i]);
    }
    // Timed sequences end with their object's activity, whatever their component's flag.
    for (std::size_t i = 0; i < o.components_.size(); ++i) scheduler_.stop(*o.components_[i]);
}

void Runtime::objectActiveChanged(SceneObject& o) {
    const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    const bool was = o.activeInHierarchy_;
    const bool now = o.activeSelf_ && parentActive;
    // Only the effective state counts: switching a child on under an inactive parent leaves both
    // values false, so no notice is sent until the parent becomes active.
    if (was == now) return;
    updateHierarchyFlags(o, parentActive);
    // Scenes that are not playing keep correct flags but send no notices.
    if (!o.scene_->playing) return;
    if (now)
        activateTree(o);
    else
        deactivateTree(o);
}

void Runtime::componentEnabledChanged(Component& c) {
    if (c.life_.destroyed() || !c.object_->scene_->playing) return;
    if (c.enabled_)
        notifyActivated(c);
    else
        notifyDeactivated(c);
}

// Takes ownership, gives the component a slot and handle, and, in a playing scene on an active
// object, sends its notices before returning. onCreated and onEnabled therefore run before the
// caller can set anything on the returned component.
Component& Runtime::attachComponent(SceneObject& o, std::unique_ptr<Component> comp,
                                    const ClassInfo& info, bool asInEditor) {
    comp->object_ = &o;
    comp->class_ = &info;
    std::uint32_t idx;
    if (!freeComponents_.empty()) {
        idx = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(components_.size());
        components_.push_back({});
    }
    // A new generation for each use of a slot makes handles to its former occupant stop resolving.
    const std::uint32_t gen = nextGeneration();
    components_[idx] = {comp.get(), gen};
    comp->handle_ = {idx, gen, world_};
    // The reference is taken before the move below, after which comp is null; the component itself
    // stays where it is on the heap.
    Component& c = *comp;
    o.components_.push_back(std::move(comp));
    if (asInEditor) guarded(c, "editorReset", [&c] { c.editorReset(); });
    if (o.scene_->playing && o.activeInHierarchy_) notifyActivated(c);
    return c;
}

// Objects --------------------------------------------------------------------------------------

SceneObject& Runtime::createObjectIn(Scene& scene, std::string name, SceneObject* parent) {
    std::uint32_t idx;
    if (!freeObjects_.empty()) {
        idx = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(objects_.size());
        objects_.push_back({});
    }
    const std::uint32_t gen = nextGeneration();
    objects_[idx].object = std::make_unique<SceneObject>(*this, std::move(name));
    objects_[idx].generation = gen;
    // The object lives on the heap, so this reference stays good when objects_ grows.
    SceneObject& o = *objects_[idx].object;
    o.handle_ = {idx, gen, world_};
    // Unlike the slot index, the serial is not reused, so it records the order of creation.
    // loadedRoots sorts by it.
    o.serial_ = nextSerial_++;
    if (parent) {
        // With a parent, its scene wins over the scene argument, so a tree does not span two
        // scenes.
        o.scene_ = parent->scene_;
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        o.scene_ = &scene;
        scene.roots.push_back(&o);
        o.activeInHierarchy_ = true;
    }
    return o;
}

SceneObject& Runtime::createObject(std::string name, SceneObject* parent) {
    return createObjectIn(parent ? *parent->scene_ : activeScene(), std::move(name), parent);
}

// Destruction ----------------------------------------------------------------------------------

void Runtime::destroy(SceneObject& o) {
    // The flag is set here for the whole tree and the object only queued; it still resolves until
    // destroyPending runs. An object already marked, itself or through an ancestor, is not queued
    // again.
    if (o.pendingDestroy_) return;
    o.forEachInTree(true, [](SceneObject& x) { x.pendingDestroy_ = true; });
    destroyQueue_.push_back(o.handle_);
}

void Runtime::destroy(Component& c) {
    if (!c.life_.queueDestroy()) return;
    componentDestroyQueue_.push_back(c.handle_);
}

namespace {
/// Walks a destruction queue in passes: the entries there when a pass begins are its own, and
/// what their notices queue behind them is the next pass's (walked in the same go, so the order
/// stays that of queuing). False when `passes` reaches the cap first; the entries not reached
/// stay queued.
template <class Handle, class Destroy>
bool walkDestroyQueue(std::vector<Handle>& queue, int& passes, Destroy destroyOne) {
    // With 3 entries at the start whose notices queue 2 more, the first pass covers indices 0 to
    // 2. At index 3 the pass count goes up, and the second pass ends at 5.
    std::size_t passEnd = queue.size();
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (i == passEnd) {
            if (++passes >= Runtime::kMaxDestroyPasses) {
                // Drops the entries already handled, so the next walk begins with the first one
                // not reached.
                queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(i));
                return false;
            }
            passEnd = queue.size();
        }
        const Handle h = queue[i];  // a copy: the notices may grow the queue
        destroyOne(h);
    }
    queue.clear();
    return true;
}
}  // namespace

void Runtime::destroyPending() {
    // The passes of one frame share one budget (a load between frames has one of its own):
    // destroyed notices that destroy more every time would otherwise hold the frame forever.
    if (!inFrame_) {
        destroyPasses_ = 0;
        destroyCapped_ = false;
    }
    // Once the budget is spent, the second call of the same frame stops here, so the error is
    // logged once and the rest waits.
    if (destroyCapped_) return;
    const auto destroyObject = [this](ObjectHandle h) {
        // An entry may have been freed together with a queued ancestor; its handle then resolves
        // to null and is skipped.
        if (SceneObject* o = resolve(h)) destroyNow(*o);
    };
    const auto destroyComponent = [this](ComponentHandle h) {
        if (Component* c = resolve(h)) destroyComponentNow(*c);
    };
    // Objects go before components, and the loop repeats because a component's notice may queue
    // objects again after their queue was emptied.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        if (destroyPasses_ >= kMaxDestroyPasses ||
            !walkDestroyQueue(destroyQueue_, destroyPasses_, destroyObject) ||
            !walkDestroyQueue(componentDestroyQueue_, destroyPasses_, destroyComponent)) {
            destroyCapped_ = true;
            log_->error("destruction stopped after " + std::to_string(kMaxDestroyPasses) +
                        " passes: destroyed notices keep destroying more; " +
                        std::to_string(destroyQueue_.size()) + " objects and " +
                        std::to_string(componentDestroyQueue_.size()) +
                        " components wait for the next frame");
            return;
        }
        ++destroyPasses_;
    }
}

void Runtime::destroyNow(SceneObject& o) {
    const bool playing = o.scene_->playing;
    if (o.activeInHierarchy_) {
        // The flags of the whole tree are cleared first, because deactivateTree passes over any
        // object still marked active.
        o.forEachInTree(true, [](SceneObject& x) { x.activeInHierarchy_ = false; });
        if (playing) deactivateTree(o);
    }
    // Destroyed notices, children first.
    std::vector<SceneObject*> order;
    // Collected after the onDisabled notices, which may have changed the tree.
    o.forEachInTree(true, [&order](SceneObject& x) { order.push_back(&x); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject& x = **it;
        for (std::size_t i = 0; i < x.components_.size(); ++i) {
            Component& c = *x.components_[i];
            scheduler_.stop(c);
            if (c.life_.destroyed()) continue;
            // Only a component that was created is told of its end, so onDestroyed pairs with
            // onCreated.
            if (c.life_.created() && playing) guarded(c, "onDestroyed", [&c] { c.onDestroyed(); });
            c.life_.markDestroyed();
        }
    }
    // Detach and free.
    if (o.parent_)
        std::erase(o.parent_->children_, &o);
    else
        std::erase(o.scene_->roots, &o);
    o.parent_ = nullptr;
    releaseTree(o);
}

// Frees a tree without any notice. All its components first leave the frame lists, the scheduler
// and their slots, and only then are objects freed, so nothing keeps a pointer to a freed
// component.
void Runtime::releaseTree(SceneObject& o) {
    std::vector<SceneObject*> order;
    o.forEachInTree(true, [&order](SceneObject& x) { order.push_back(&x); });
    for (SceneObject* x : order)
        for (auto& c : x->components_) {
            leaveFrameLists(*c);
            scheduler_.release(*c);
            components_[c->handle_.index] = {};
            freeComponents_.push_back(c->handle_.index);
        }
    // Children before parents, so no object outlives the slot table entry of its parent.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // Copied out, because the reset below frees the object that holds the handle.
        const std::uint32_t idx = (*it)->handle_.index;
        (*it)->children_.clear();
        // Generation 0 matches no handle, and it is set before the reset, so destructors run by
        // the reset can no longer look this object up.
        objects_[idx].generation = 0;
        objects_[idx].object.reset();
        freeObjects_.push_back(idx);
    }
}

// The component still resolves during onDisabled and onDestroyed; its slot is emptied after them.
// The erase comes last because it frees the component, whose handle and owner are read until then.
void Runtime::destroyComponentNow(Component& c) {
    if (c.life_.destroyed()) return;
    notifyDeactivated(c);
    scheduler_.stop(c);
    if (c.life_.created() && c.object_->scene_->playing)
        guarded(c, "onDestroyed", [&c] { c.onDestroyed(); });
    c.life_.markDestroyed();
    leaveFrameLists(c);
    components_[c.handle_.index] = {};
    freeComponents_.push_back(c.handle_.index);
    auto& list = c.object_->components_;
    list.erase(
        std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; }));
}

// Hierarchy and lookups ------------------------------------------------------------------------

void Runtime::keepAcrossLoads(SceneObject& o) {
    // The whole tree moves, even when a child is passed, since only roots are listed in a scene.
    // Activity does not change, so no notices are sent.
    SceneObject& root = o.root();
    Scene* survivors = &loader_.survivors();
    if (root.scene_ == survivors || !root.scene_->playing) return;
    std::erase(root.scene_->roots, &root);
    survivors->roots.push_back(&root);
    root.forEachInTree(true, [survivors](SceneObject& x) { x.scene_ = survivors; });
}

// Expects a parent outside o's own tree, since the recursive walks over children end only where
// there is no loop. With a null parent the object becomes a root of the scene it is already in.
void Runtime::reparent(SceneObject& o, SceneObject* parent) {
    if (o.parent_)
        std::erase(o.parent_->children_, &o);
    else
        std::erase(o.scene_->roots, &o);
    o.parent_ = parent;
    Scene* scene = parent ? parent->scene_ : o.scene_;
    if (parent)
        parent->children_.push_back(&o);
    else
        scene->roots.push_back(&o);
    if (scene != o.scene_) o.forEachInTree(true, [scene](SceneObject& x) { x.scene_ = scene; });
    o.transform().markWorldChanged();
    ++hierarchyChanges_;
    // Comes last, so that notices caused by the new parent's activity find links, scene and
    // transform already up to date.
    objectActiveChanged(o);
}

SceneObject* Runtime::resolve(ObjectHandle h) const {
    // Generation 0 is refused outright, so an empty handle gives null. Otherwise the generation
    // decides: if slot 4 held generation 7 and was reused with 9, a handle with 4 and 7 gives
    // null. The world is not compared here; resolveObject does that part.
    if (h.generation == 0 || h.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[h.index];
    return s.generation == h.generation ? s.object.get() : nullptr;
}

Component* Runtime::resolve(ComponentHandle h) const {
    if (h.generation == 0 || h.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[h.index];
    return s.generation == h.generation ? s.component : nullptr;
}

std::vector<SceneObject*> Runtime::loadedRoots() const {
    std::vector<SceneObject*> roots;
    for (const auto& s : loader_.scenes())
        if (s->loaded && s->playing) roots.insert(roots.end(), s->roots.begin(), s->roots.end());
    // Scenes and moves between them leave the roots in varying order; sorting by serial makes
    // every lookup below try them in order of creation.
    std::sort(roots.begin(), roots.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->serial() < b->serial(); });
    return roots;
}

namespace {
// Matches the path below an object already matched. It backtracks: if the first child named "B"
// has no "C" below it, the next child named "B" is tried for "B/C".
SceneObject* walkPath(SceneObject& from, std::string_view rest, bool activeOnly) {
    if (activeOnly && !from.activeInHierarchy()) return nullptr;
    if (rest.empty()) return &from;
    const auto slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    // No further slash and a trailing slash both give an empty tail, so "A/" finds the same object
    // as "A".
    const std::string_view tail =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    for (SceneObject* c : from.children())
        if (c->name() == head)
            if (SceneObject* found = walkPath(*c, tail, activeOnly)) return found;
    return nullptr;
}

SceneObject* findInTree(SceneObject& o, const auto& pred) {
    // An inactive object has no active descendants, so the whole branch can be skipped.
    if (!o.activeInHierarchy()) return nullptr;
    if (pred(o)) return &o;
    for (SceneObject* c : o.children())
        if (SceneObject* f = findInTree(*c, pred)) return f;
    return nullptr;
}

// The first part of the path must name a root, and one leading slash is ignored: "/Canvas/Panel"
// looks for "Panel" directly under a root "Canvas".
SceneObject* findPathIn(const std::vector<SceneObject*>& roots, std::string_view path,
                        bool activeOnly) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view tail =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* r : roots)
        if (r->name() == head)
            if (SceneObject* f = walkPath(*r, tail, activeOnly)) return f;
    return nullptr;
}
}  // namespace

SceneObject* Runtime::findActive(std::string_view name) const {
    const auto roots = loadedRoots();
    // A slash makes the name a path from a root. Plain names are searched at any depth, parents
    // before their children.
    if (name.find('/') != std::string_view::npos) return findPathIn(roots, name, true);
    for (SceneObject* r : roots)
        if (SceneObject* f =
                findInTree(*r, [name](const SceneObject& o) { return o.name() == name; }))
            return f;
    return nullptr;
}

SceneObject* Runtime::findActiveWithTag(std::string_view tag) const {
    for (SceneObject* r : loadedRoots())
        if (SceneObject* f = findInTree(*r, [tag](const SceneObject& o) { return o.tag() == tag; }))
            return f;
    return nullptr;
}

SceneObject* Runtime::findPath(std::string_view path) const {
    // Unlike findActive, this also returns inactive objects, and it treats a name without a slash
    // as that of a root.
    return findPathIn(loadedRoots(), path, false);
}

void Runtime::forEachObject(const std::function<void(SceneObject&, bool)>& fn) const {
    for (const auto& s : loader_.scenes()) {
        // Scenes being built by an async load are in memory but not loaded.
        const bool loaded = s->loaded;
        // A copy, because fn may add, remove or move roots while they are being visited.
        const std::vector<SceneObject*> roots = s->roots;
        for (SceneObject* r : roots) r->forEachInTree(true, [&](SceneObject& o) { fn(o, loaded); });
    }
}

// Calls and messages ---------------------------------------------------------------------------

void Runtime::reportError(Component& c, std::string_view method, std::string_view what) {
    std::string line = c.classInfo().name;
    line += '.';
    line += method;
    line += " on \"";
    line += c.object().name();
    line += "\" failed: ";
    line += what;
    log_->error(line);
}

CallStatus Runtime::callMethod(Component& c, std::string_view method, MethodArg arg) {
    const MethodInfo* m = c.class_->findMethod(method);
    if (!m) return CallStatus::NoSuchMethod;
    // Starts as Done, so a call that ends before it assigns a status still reads as Done.
    // BadArgument is returned to the caller without a log line, unlike in sendMessage.
    CallStatus status = CallStatus::Done;
    guarded(c, method, [&] { status = m->invoke(c, arg); });
    return status;
}

// Calls the method on every component that has it and returns how many accepted the call. If two
// have it and one refuses the value, the result is 1 and one error is logged.
int Runtime::sendMessage(SceneObject& o, std::string_view method, MethodArg arg) {
    int ran = 0;
    bool refused = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.life_.destroyed()) continue;
        const MethodInfo* m = c.class_->findMethod(method);
        if (!m) continue;
        CallStatus status = CallStatus::Done;
        guarded(c, method, [&] { status = m->invoke(c, arg); });
        if (status == CallStatus::BadArgument) {
            refused = true;
            log_->error(c.classInfo().name + "." + logText(method) + " on \"" + logText(o.name()) +
                        "\" cannot take the value \"" + logText(arg.value_or("")) + "\"");
        } else {
            ++ran;
        }
    }
    // A refused value has already been logged above, so this line is kept for the case where no
    // component has the method at all.
    if (ran == 0 && !refused)
        log_->error("no component of \"" + logText(o.name()) + "\" has the method \"" + logText(method) + "\"");
    return ran;
}

void Runtime::queueMessage(std::string objectName, std::string method,
                           std::optional<std::string> value) {
    // The observer is told first, while the strings are still whole; the next line moves them into
    // the queue, which the next frame delivers before it reads input.
    if (sessionObserver_) sessionObserver_->messageQueued(objectName, method, value);
    messages_.push_back({std::move(objectName), std::move(method), std::move(value)});
}

// Scenes ---------------------------------------------------------------------------------------

Scene& Runtime::createEditingScene(std::string name) {
    return loader_.newScene(std::move(name), false);
}

void Runtime::saveScene(const Scene& scene, const std::filesystem::path& file) {
    writeSceneFile(scene, file);
}

}  // namespace platform
