// Runtime: slots and handles · construction · the frame · life-cycle notices · objects and
// lookups · calls and messages · sequences and delayed calls · scenes.

#include "platform/scene/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/services/address_opener.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/device_services.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/services/random_source.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/scene_file.hpp"

namespace platform {

namespace {
Runtime* g_current = nullptr;

/// The live runtimes by world index (null where one has ended). Handles carry the index of the
/// runtime that made them and resolve there.
std::vector<Runtime*>& worlds() {
    static std::vector<Runtime*> list;
    return list;
}

Runtime* runtimeOfWorld(std::uint16_t world) {
    const auto& list = worlds();
    return world < list.size() ? list[world] : nullptr;
}

/// Due times are sums of frame durations; this absorbs their rounding so that a 3 s wait ends
/// after exactly 180 frames of 1/60 s.
constexpr double kDueEpsilon = 1e-7;

template <class Vec>
void swapRemove(Vec& v, typename Vec::value_type x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}
}  // namespace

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

void SequenceWait::await_suspend(Sequence::Handle h) const {
    h.promise().runtime->queueWait(h, kind, seconds);
}

// Construction ---------------------------------------------------------------------------------

// Live runtimes form a chain through previous_, newest (g_current) first. A restart builds the new
// runtime before it drops the old one, so runtimes may end in any order.
Services headlessServices(std::shared_ptr<Log> log) {
    if (!log) log = std::make_shared<Log>();
    Services s;
    s.log = log;
    s.preferences = std::make_shared<MemoryPreferenceStore>();
    s.host = std::make_shared<NoNativeHost>();
    s.clock = std::make_shared<SystemClock>();
    s.random = std::make_shared<StdRandomSource>(std::random_device{}());
    // Headless: nothing is opened until the desktop front end installs its opener.
    s.opener = std::make_shared<RecordingAddressOpener>(log);
    s.resources = std::make_shared<ResourceStore>(ResourceStore::defaultRoot(), log);
    return s;
}

Runtime::Runtime(Services services, RuntimeOptions options)
    : options_(options), services_(std::move(services)) {
    log_ = services_.log ? services_.log : std::make_shared<Log>();
    services_.log = log_;
    previous_ = g_current;
    g_current = this;
    auto& list = worlds();
    const auto freeWorld = std::find(list.begin(), list.end(), nullptr);
    if (freeWorld != list.end()) {
        *freeWorld = this;
    } else {
        if (list.size() > std::numeric_limits<std::uint16_t>::max())
            throw std::logic_error("too many runtimes alive at once");
        list.push_back(this);
    }
    world_ = static_cast<std::uint16_t>(std::find(list.begin(), list.end(), this) - list.begin());
    ClassRegistry::global().resetAllStatics();
    if (services_.clock) services_.clock->followTime(&time_);
    survivors_ = &newScene("Survivors", true);
    survivors_->loaded = true;
    active_ = &newScene("Untitled", true);
    active_->loaded = true;
    scaledTimers_.reserve(256);
    realTimers_.reserve(64);
    nextFrame_.reserve(64);
    endOfFrameWaits_.reserve(64);
    endOfFrameRunning_.reserve(64);
    timerStash_.reserve(64);
}

Runtime::~Runtime() {
    // Ends as a process would: no notices. Coroutine frames go first, while their owners exist.
    Runtime* saved = g_current;
    g_current = this;
    stager_.reset();
    for (std::uint32_t i = 0; i < sequences_.size(); ++i)
        if (sequences_[i].coroutine) {
            auto h = sequences_[i].coroutine;
            sequences_[i] = {};
            h.destroy();
        }
    // Modules end before the objects, newest first; components that look for one meanwhile
    // find none.
    tearingDown_ = true;
    while (!modules_.empty()) {
        std::unique_ptr<RuntimeModule> ending = std::move(modules_.back());
        modules_.pop_back();
        ending.reset();
    }
    for (auto& s : scenes_) s->roots.clear();
    objects_.clear();
    scenes_.clear();
    if (services_.clock) services_.clock->releaseTime(&time_);
    worlds()[world_] = nullptr;  // handles of this runtime resolve to nothing from here on
    if (saved == this) {
        // The newest runtime ends: class-level state goes with it. An older one ending must not
        // wipe the state of the runtime that replaced it.
        ClassRegistry::global().resetAllStatics();
        g_current = previous_;
    } else {
        g_current = saved;
        for (Runtime* r = saved; r; r = r->previous_)
            if (r->previous_ == this) {
                r->previous_ = previous_;
                break;
            }
    }
}

Runtime* Runtime::currentOrNull() { return g_current; }

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}

namespace {
template <class T>
T& need(const std::shared_ptr<T>& p, const char* what) {
    if (!p) throw std::logic_error(std::string("this runtime has no ") + what);
    return *p;
}
}  // namespace

void Runtime::setClock(std::shared_ptr<DeviceClock> clock) {
    if (services_.clock) services_.clock->releaseTime(&time_);
    services_.clock = std::move(clock);
    if (services_.clock) services_.clock->followTime(&time_);
}

PreferenceStore& Runtime::preferences() const { return need(services_.preferences, "preference store"); }
NativeHost& Runtime::host() const { return need(services_.host, "native host"); }
DeviceClock& Runtime::clock() const { return need(services_.clock, "device clock"); }
RandomSource& Runtime::random() const { return need(services_.random, "random source"); }
AddressOpener& Runtime::opener() const { return need(services_.opener, "address opener"); }
ResourceStore& Runtime::resources() const { return need(services_.resources, "resource store"); }

void Runtime::setStage(Stage stage, FrameStage* handler) { stages_[static_cast<int>(stage)] = handler; }

void Runtime::runStage(Stage s) {
    if (FrameStage* h = stages_[static_cast<int>(s)]) h->run(*this);
}

// The frame ------------------------------------------------------------------------------------

namespace {
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

void Runtime::setTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        log_->error("time scale " + numberText(scale) + " refused: not a finite number");
        return;
    }
    time_.timeScale = scale < 0 ? 0 : scale;
}

void Runtime::setMasterVolume(float v) {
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
    frameDuration_ = realSeconds;
}

void Runtime::frame() {
    inFrame_ = true;
    time_.realDeltaTime = frameDuration_;
    time_.deltaTime = frameDuration_ * time_.timeScale;
    time_.realTime += time_.realDeltaTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // The next-frame waits queued so far are this frame's (stage 6).
    nextFrameTaken_ = nextFrame_.size();

    // 1. deliver host messages queued since the last frame; read input;
    deliverQueuedMessages();
    runStage(Stage::HostMessages);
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
    runDueTimers();
    // 7. late steps (cameras);
    runFrameSteps(lateList_, true);
    // 8. end of frame: end-of-frame waits, destruction of removed objects, a pending scene
    //    switch (whose newcomers may remove themselves in the same frame), then the durable write
    //    of the preference store, so that whatever this frame wrote is on disk when it ends.
    runEndOfFrameWaits();
    destroyPending();
    advanceSceneLoads();
    destroyPending();
    if (services_.preferences) services_.preferences->commitFrame();
    inFrame_ = false;
}

void Runtime::deliverQueuedMessages() {
    if (messages_.empty()) return;
    messagesRunning_.swap(messages_);
    for (const QueuedMessage& m : messagesRunning_) {
        SceneObject* o = findActive(m.object);
        if (!o) {
            // A host that keeps answering an object that is not there says so once, then counts.
            bool shared = false;
            const std::uint64_t n = droppedMessages_.count(m.object + '\0' + m.method, shared);
            if (n == 1 && !shared)
                log_->error("message \"" + logText(m.method) + "\" for \"" + logText(m.object) +
                            "\" dropped: no active object of that name");
            else if (n > 1 && !shared)
                log_->error("message \"" + logText(m.method) + "\" for \"" + logText(m.object) + "\" dropped " +
                            std::to_string(n) + " times so far: no active object of that name");
            else if (n > 0)
                log_->error("messages for " + std::to_string(RepeatedLines::kMaxKeys) +
                            " other objects and methods dropped " + std::to_string(n) + " times so far");
            continue;
        }
        sendMessage(*o, m.method, m.value ? MethodArg(*m.value) : std::nullopt);
    }
    messagesRunning_.clear();
}

void Runtime::startPendingComponents() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = resolve(startQueue_[i]);
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->enabledNotified_ || c->destroyQueued_ || c->object_->pendingDestroy_) continue;
        c->started_ = true;
        guarded(*c, "onStarted", [c] { c->onStarted(); });
        if (c->enabledNotified_) joinFrameLists(*c);
    }
    startQueue_.clear();
}

void Runtime::runFrameSteps(std::vector<Component*>& list, bool late) {
    ++walkingFrameList_;
    const std::size_t n = list.size();  // joiners of this pass step from the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (late)
            guarded(*c, "lateStep", [c] { c->lateStep(); });
        else
            guarded(*c, "frameStep", [c] { c->frameStep(); });
    }
    --walkingFrameList_;
    compactFrameList(list, late);
}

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
    if (c.destroyed_ || !o.activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        guarded(c, "onCreated", [&c] { c.onCreated(); });
    }
    if (c.enabled_ && !c.enabledNotified_ && o.activeInHierarchy_ && !c.destroyed_) {
        c.enabledNotified_ = true;
        guarded(c, "onEnabled", [&c] { c.onEnabled(); });
        if (!c.enabledNotified_) return;
        if (!c.started_) {
            if (!c.startQueued_) {
                c.startQueued_ = true;
                startQueue_.push_back(c.handle_);
            }
        } else {
            joinFrameLists(c);
        }
    }
}

void Runtime::notifyDeactivated(Component& c) {
    if (!c.enabledNotified_) return;
    c.enabledNotified_ = false;
    leaveFrameLists(c);
    guarded(c, "onDisabled", [&c] { c.onDisabled(); });
}

void Runtime::updateHierarchyFlags(SceneObject& o, bool parentActive) {
    o.activeInHierarchy_ = o.activeSelf_ && parentActive;
    for (SceneObject* child : o.children_) updateHierarchyFlags(*child, o.activeInHierarchy_);
}

void Runtime::activateTree(SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) return;
        notifyActivated(*o.components_[i]);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) activateTree(*o.children_[i]);
}

void Runtime::deactivateTree(SceneObject& o) {
    if (o.activeInHierarchy_) return;  // activated again by a notice meanwhile
    for (std::size_t i = 0; i < o.children_.size(); ++i) deactivateTree(*o.children_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (o.activeInHierarchy_) return;
        notifyDeactivated(*o.components_[i]);
    }
    // Timed sequences end with their object's activity, whatever their component's flag.
    for (std::size_t i = 0; i < o.components_.size(); ++i) stopSequences(*o.components_[i]);
}

void Runtime::objectActiveChanged(SceneObject& o) {
    const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    const bool was = o.activeInHierarchy_;
    const bool now = o.activeSelf_ && parentActive;
    if (was == now) return;
    updateHierarchyFlags(o, parentActive);
    if (!o.scene_->playing) return;
    if (now)
        activateTree(o);
    else
        deactivateTree(o);
}

void Runtime::componentEnabledChanged(Component& c) {
    if (c.destroyed_ || !c.object_->scene_->playing) return;
    if (c.enabled_)
        notifyActivated(c);
    else
        notifyDeactivated(c);
}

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
    const std::uint32_t gen = nextGeneration();
    components_[idx] = {comp.get(), gen};
    comp->handle_ = {idx, gen, world_};
    Component& c = *comp;
    o.components_.push_back(std::move(comp));
    if (asInEditor) guarded(c, "editorReset", [&c] { c.editorReset(); });
    if (o.scene_->playing && o.activeInHierarchy_) notifyActivated(c);
    return c;
}

// Objects and lookups --------------------------------------------------------------------------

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
    SceneObject& o = *objects_[idx].object;
    o.handle_ = {idx, gen, world_};
    o.serial_ = nextSerial_++;
    if (parent) {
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
    return createObjectIn(parent ? *parent->scene_ : *active_, std::move(name), parent);
}

void Runtime::destroy(SceneObject& o) {
    if (o.pendingDestroy_) return;
    o.forEachInTree(true, [](SceneObject& x) { x.pendingDestroy_ = true; });
    destroyQueue_.push_back(o.handle_);
}

void Runtime::destroy(Component& c) {
    if (c.destroyQueued_) return;
    c.destroyQueued_ = true;
    componentDestroyQueue_.push_back(c.handle_);
}

void Runtime::destroyPending() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
            if (SceneObject* o = resolve(destroyQueue_[i])) destroyNow(*o);
        destroyQueue_.clear();
        for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
            if (Component* c = resolve(componentDestroyQueue_[i])) destroyComponentNow(*c);
        componentDestroyQueue_.clear();
    }
}

void Runtime::destroyNow(SceneObject& o) {
    const bool playing = o.scene_->playing;
    if (o.activeInHierarchy_) {
        o.forEachInTree(true, [](SceneObject& x) { x.activeInHierarchy_ = false; });
        if (playing) deactivateTree(o);
    }
    // Destroyed notices, children first.
    std::vector<SceneObject*> order;
    o.forEachInTree(true, [&order](SceneObject& x) { order.push_back(&x); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject& x = **it;
        for (std::size_t i = 0; i < x.components_.size(); ++i) {
            Component& c = *x.components_[i];
            stopSequences(c);
            if (c.destroyed_) continue;
            if (c.created_ && playing) guarded(c, "onDestroyed", [&c] { c.onDestroyed(); });
            c.destroyed_ = true;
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

void Runtime::releaseTree(SceneObject& o) {
    std::vector<SceneObject*> order;
    o.forEachInTree(true, [&order](SceneObject& x) { order.push_back(&x); });
    for (SceneObject* x : order)
        for (auto& c : x->components_) {
            leaveFrameLists(*c);
            for (std::uint32_t s : c->sequences_) {
                auto h = sequences_[s].coroutine;
                if (!h) continue;
                if (h.promise().state & Sequence::kRunning) {
                    h.promise().state |= Sequence::kCancelled;  // its resumer ends it
                    continue;
                }
                unlistNextFrame(h);
                sequences_[s] = {};
                freeSequences_.push_back(s);
                h.destroy();
            }
            c->sequences_.clear();
            components_[c->handle_.index] = {};
            freeComponents_.push_back(c->handle_.index);
        }
    // Children before parents, so no object outlives the slot table entry of its parent.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::uint32_t idx = (*it)->handle_.index;
        (*it)->children_.clear();
        objects_[idx].generation = 0;
        objects_[idx].object.reset();
        freeObjects_.push_back(idx);
    }
}

void Runtime::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    notifyDeactivated(c);
    stopSequences(c);
    if (c.created_ && c.object_->scene_->playing) guarded(c, "onDestroyed", [&c] { c.onDestroyed(); });
    c.destroyed_ = true;
    leaveFrameLists(c);
    components_[c.handle_.index] = {};
    freeComponents_.push_back(c.handle_.index);
    auto& list = c.object_->components_;
    list.erase(std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; }));
}

void Runtime::keepAcrossLoads(SceneObject& o) {
    SceneObject& root = o.root();
    if (root.scene_ == survivors_ || !root.scene_->playing) return;
    std::erase(root.scene_->roots, &root);
    survivors_->roots.push_back(&root);
    root.forEachInTree(true, [this](SceneObject& x) { x.scene_ = survivors_; });
}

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
    ++SceneObject::hierarchyChanges_;
    objectActiveChanged(o);
}

SceneObject* Runtime::resolve(ObjectHandle h) const {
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
    for (const auto& s : scenes_)
        if (s->loaded && s->playing) roots.insert(roots.end(), s->roots.begin(), s->roots.end());
    std::sort(roots.begin(), roots.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->serial() < b->serial(); });
    return roots;
}

namespace {
SceneObject* walkPath(SceneObject& from, std::string_view rest, bool activeOnly) {
    if (activeOnly && !from.activeInHierarchy()) return nullptr;
    if (rest.empty()) return &from;
    const auto slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    const std::string_view tail = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    for (SceneObject* c : from.children())
        if (c->name() == head)
            if (SceneObject* found = walkPath(*c, tail, activeOnly)) return found;
    return nullptr;
}

SceneObject* findInTree(SceneObject& o, const auto& pred) {
    if (!o.activeInHierarchy()) return nullptr;
    if (pred(o)) return &o;
    for (SceneObject* c : o.children())
        if (SceneObject* f = findInTree(*c, pred)) return f;
    return nullptr;
}

SceneObject* findPathIn(const std::vector<SceneObject*>& roots, std::string_view path, bool activeOnly) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view tail = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* r : roots)
        if (r->name() == head)
            if (SceneObject* f = walkPath(*r, tail, activeOnly)) return f;
    return nullptr;
}
}  // namespace

SceneObject* Runtime::findActive(std::string_view name) const {
    const auto roots = loadedRoots();
    if (name.find('/') != std::string_view::npos) return findPathIn(roots, name, true);
    for (SceneObject* r : roots)
        if (SceneObject* f = findInTree(*r, [name](const SceneObject& o) { return o.name() == name; })) return f;
    return nullptr;
}

SceneObject* Runtime::findActiveWithTag(std::string_view tag) const {
    for (SceneObject* r : loadedRoots())
        if (SceneObject* f = findInTree(*r, [tag](const SceneObject& o) { return o.tag() == tag; })) return f;
    return nullptr;
}

SceneObject* Runtime::findPath(std::string_view path) const {
    return findPathIn(loadedRoots(), path, false);
}

void Runtime::forEachObject(const std::function<void(SceneObject&, bool)>& fn) const {
    for (const auto& s : scenes_) {
        // Scenes being built by an async load are in memory but not loaded.
        const bool loaded = s->loaded;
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
    CallStatus status = CallStatus::Done;
    guarded(c, method, [&] { status = m->invoke(c, arg); });
    return status;
}

int Runtime::sendMessage(SceneObject& o, std::string_view method, MethodArg arg) {
    int ran = 0;
    bool refused = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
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
    if (ran == 0 && !refused)
        log_->error("no component of \"" + logText(o.name()) + "\" has the method \"" + logText(method) + "\"");
    return ran;
}

void Runtime::queueMessage(std::string objectName, std::string method, std::optional<std::string> value) {
    messages_.push_back({std::move(objectName), std::move(method), std::move(value)});
}

// Sequences and delayed calls ------------------------------------------------------------------

std::uint32_t Runtime::allocSequenceSlot() {
    if (!freeSequences_.empty()) {
        const std::uint32_t i = freeSequences_.back();
        freeSequences_.pop_back();
        return i;
    }
    sequences_.push_back({});
    return static_cast<std::uint32_t>(sequences_.size() - 1);
}

SequenceHandle Runtime::startSequence(Component& owner, const char* name, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    if (owner.destroyed_ || !owner.object_->activeInHierarchy_ || !owner.object_->scene_->playing) {
        log_->error(std::string("sequence \"") + name + "\" of " + owner.classInfo().name + " not started: object \"" +
                   owner.object().name() + "\" is inactive");
        h.destroy();
        return {};
    }
    const std::uint32_t idx = allocSequenceSlot();
    const std::uint32_t gen = nextGeneration();
    sequences_[idx] = SequenceSlot{h, gen, owner.handle_, name};
    h.promise().runtime = this;
    h.promise().self = {idx, gen};
    h.promise().nextFrame = &nextFrame_;
    owner.sequences_.push_back(idx);
    resumeSequence(idx, gen);
    return {idx, gen};
}

void Runtime::stopSequences(Component& owner) {
    for (std::size_t i = owner.sequences_.size(); i-- > 0;) {
        if (i >= owner.sequences_.size()) continue;
        const std::uint32_t idx = owner.sequences_[i];
        std::uint8_t& state = sequences_[idx].coroutine.promise().state;
        if (state & Sequence::kRunning)
            state |= Sequence::kCancelled;  // ends when it next suspends
        else
            finishSequence(idx);
    }
}

void Runtime::resumeSequence(std::uint32_t idx, std::uint32_t gen) {
    if (idx >= sequences_.size()) return;
    // A free slot has generation 0, which no handle carries.
    if (sequences_[idx].generation != gen) return;
    const Sequence::Handle h = sequences_[idx].coroutine;
    Sequence::promise_type& p = h.promise();
    if (p.state & Sequence::kRunning) return;
    p.state = Sequence::kRunning;
    h.resume();
    const std::uint8_t state = p.state;
    p.state = 0;
    // An error ends the coroutine too (it reaches its final suspension).
    if (h.done() || (state & Sequence::kCancelled)) [[unlikely]]
        endResumedSequence(idx);
}

void Runtime::runNextFramePass() {
    // The entries present when the frame began are this frame's; a sequence that waits for the
    // next frame again keeps its entry, compacted in place, and what was queued meanwhile moves
    // down behind the kept ones. Every entry names a live coroutine or none (see
    // unlistNextFrame), so a resume here needs no slot lookup.
    const std::size_t taken = nextFrameTaken_;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        const std::coroutine_handle<> entry = nextFrame_[i];
        if (!entry) continue;
        const Sequence::Handle h = Sequence::Handle::from_address(entry.address());
        Sequence::promise_type& p = h.promise();
        // Never running: a running sequence waits for nothing, and the entry of the one running
        // now is behind the pass.
        p.state = Sequence::kRunning | Sequence::kInNextFramePass;
        h.resume();
        const std::uint8_t state = p.state;
        if (h.done() || (state & Sequence::kCancelled)) [[unlikely]] {
            p.state = 0;
            endResumedSequence(p.self.index);  // clears its entry
            continue;
        }
        p.state = 0;
        if (state & Sequence::kWaitsAgain) {
            if (kept != i) [[unlikely]] {
                p.nextFramePos = static_cast<std::uint32_t>(kept);
                nextFrame_[kept] = entry;
            }
            ++kept;
        } else {
            p.nextFramePos = Sequence::kNotListed;
        }
    }
    if (kept != taken) {
        for (std::size_t i = taken; i < nextFrame_.size(); ++i) {
            const std::coroutine_handle<> entry = nextFrame_[i];
            if (!entry) continue;
            Sequence::Handle::from_address(entry.address()).promise().nextFramePos = static_cast<std::uint32_t>(kept);
            nextFrame_[kept++] = entry;
        }
        nextFrame_.resize(kept);
    }
    nextFrameTaken_ = 0;
}

void Sequence::promise_type::listNextFrame(std::coroutine_handle<> self) {
    nextFramePos = static_cast<std::uint32_t>(nextFrame->size());
    nextFrame->push_back(self);
}

void Runtime::unlistNextFrame(Sequence::Handle h) {
    Sequence::promise_type& p = h.promise();
    if (p.nextFramePos == Sequence::kNotListed) return;
    nextFrame_[p.nextFramePos] = {};
    p.nextFramePos = Sequence::kNotListed;
}

void Runtime::endResumedSequence(std::uint32_t idx) {
    SequenceSlot& s = sequences_[idx];
    if (std::exception_ptr error = s.coroutine.promise().error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        if (Component* owner = resolve(s.owner)) reportError(*owner, s.name, what);
    }
    finishSequence(idx);
}

void Runtime::finishSequence(std::uint32_t idx) {
    SequenceSlot& s = sequences_[idx];
    Sequence::Handle h = s.coroutine;
    if (!h) return;
    if (Component* owner = resolve(s.owner)) swapRemove(owner->sequences_, idx);
    unlistNextFrame(h);
    s = {};
    freeSequences_.push_back(idx);
    h.destroy();
}

void Runtime::queueWait(Sequence::Handle h, WaitKind kind, double seconds) {
    if (!(seconds > 0)) seconds = 0;  // also catches NaN
    const SequenceHandle self = h.promise().self;
    // Each wait is built in place: a Timer assembled on the stack and then copied in would make
    // the copy's wide loads wait on the narrow stores that built it, on every resume.
    auto queue = [&](std::vector<Timer>& list, double due) {
        list.emplace_back(due, timerOrder_++, time_.frameCount, self.index, self.generation, nullptr);
    };
    switch (kind) {
        case WaitKind::ScaledSeconds:
            queue(scaledTimers_, time_.time + seconds);
            std::push_heap(scaledTimers_.begin(), scaledTimers_.end(), TimerLater{});
            break;
        case WaitKind::RealSeconds:
            queue(realTimers_, time_.realTime + seconds);
            std::push_heap(realTimers_.begin(), realTimers_.end(), TimerLater{});
            break;
        case WaitKind::NextFrame:
            h.promise().waitNextFrame(h);
            break;
        case WaitKind::EndOfFrame:
            queue(endOfFrameWaits_, 0);
            break;
    }
}

void Runtime::invokeLater(Component& c, std::string_view method, double seconds) {
    const MethodInfo* m = c.class_->findMethod(method);
    if (!m) {
        log_->error("delayed call of \"" + std::string(method) + "\" on \"" + c.object().name() + "\": " +
                   c.classInfo().name + " has no such method");
        return;
    }
    if (!(seconds > 0)) seconds = 0;
    scaledTimers_.push_back(Timer{time_.time + seconds, timerOrder_++, time_.frameCount, c.handle_.index,
                                  c.handle_.generation, m});
    std::push_heap(scaledTimers_.begin(), scaledTimers_.end(), TimerLater{});
}

void Runtime::runDueTimers() {
    runNextFramePass();
    runTimerHeap(scaledTimers_, time_.time);
    runTimerHeap(realTimers_, time_.realTime);
}

void Runtime::runTimerHeap(std::vector<Timer>& heap, double now) {
    timerStash_.clear();
    while (!heap.empty() && heap.front().due <= now + kDueEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        const Timer t = heap.back();
        heap.pop_back();
        if (t.frame >= time_.frameCount) {
            timerStash_.push_back(t);
            continue;
        }
        if (t.method) {
            if (Component* c = resolve(ComponentHandle{t.index, t.generation})) {
                CallStatus status = CallStatus::Done;
                guarded(*c, t.method->name, [&] { status = t.method->invoke(*c, std::nullopt); });
                if (status == CallStatus::BadArgument)
                    log_->error("delayed call of \"" + t.method->name + "\" on \"" + c->object().name() +
                               "\": the method needs an argument");
            }
        } else {
            resumeSequence(t.index, t.generation);
        }
    }
    for (const Timer& t : timerStash_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), TimerLater{});
    }
    timerStash_.clear();
}

void Runtime::runEndOfFrameWaits() {
    // Waits queued from here on (a sequence that waits for the end of the frame again) belong to
    // the next frame's end.
    if (endOfFrameWaits_.empty()) return;
    endOfFrameRunning_.swap(endOfFrameWaits_);
    for (const Timer& t : endOfFrameRunning_) resumeSequence(t.index, t.generation);
    endOfFrameRunning_.clear();
}

// Scenes ---------------------------------------------------------------------------------------

Scene& Runtime::newScene(std::string name, bool playing) {
    auto s = std::make_unique<Scene>();
    s->id = nextSceneId_++;
    s->name = std::move(name);
    s->playing = playing;
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

Scene& Runtime::createEditingScene(std::string name) { return newScene(std::move(name), false); }

void Runtime::discardScene(Scene& scene) {
    const std::vector<SceneObject*> roots = scene.roots;
    for (SceneObject* r : roots) releaseTree(*r);
    scene.roots.clear();
    std::erase_if(scenes_, [&scene](const auto& p) { return p.get() == &scene; });
}

const std::filesystem::path* Runtime::buildPath(int buildIndex) {
    const std::filesystem::path* p = buildList_.at(buildIndex);
    if (!p) log_->error("scene load: no scene with build index " + std::to_string(buildIndex) + " in the build list");
    return p;
}

void Runtime::loadScene(int buildIndex) {
    if (const auto* p = buildPath(buildIndex)) pendingLoad_ = PendingLoad{*p, buildIndex, nullptr};
}

void Runtime::loadSceneFile(std::filesystem::path file, int buildIndex) {
    pendingLoad_ = PendingLoad{std::move(file), buildIndex, nullptr};
}

std::shared_ptr<AsyncSceneLoad> Runtime::loadSceneAsync(int buildIndex) {
    auto handle = std::make_shared<AsyncSceneLoad>();
    handle->buildIndex_ = buildIndex;
    if (const auto* p = buildPath(buildIndex))
        pendingLoad_ = PendingLoad{*p, buildIndex, handle};
    else
        handle->failed_ = true;
    return handle;
}

bool Runtime::loadSceneFileNow(const std::filesystem::path& file, int buildIndex) {
    if (inFrame_) {
        // Code running inside a frame cannot pull the scene from under the notices still
        // running: the load waits for the end of this frame.
        loadSceneFile(file, buildIndex);
        return true;
    }
    return replaceWithFile(file, buildIndex);
}

bool Runtime::replaceWithFile(const std::filesystem::path& file, int buildIndex) {
    Scene& staged = newScene(file.stem().string(), false);
    try {
        SceneStager stager(*this, file, staged);
        stager.buildAll();
    } catch (const SceneFileError& e) {
        log_->error(e.what());
        discardScene(staged);
        return false;
    }
    replaceActiveScene(staged, buildIndex, file);
    destroyPending();
    return true;
}

void Runtime::advanceSceneLoads() {
    if (pendingLoad_) {
        PendingLoad p = std::move(*pendingLoad_);
        pendingLoad_.reset();
        if (stager_) {  // a newer request replaces the load still being built
            discardScene(stager_->scene());
            stager_.reset();
            if (stagerHandle_) stagerHandle_->failed_ = true;
            stagerHandle_.reset();
        }
        if (!p.async) {
            replaceWithFile(p.file, p.buildIndex);
            return;
        }
        Scene& staged = newScene(p.file.stem().string(), false);
        try {
            stager_ = std::make_unique<SceneStager>(*this, p.file, staged);
        } catch (const SceneFileError& e) {
            log_->error(e.what());
            discardScene(staged);
            p.async->failed_ = true;
            return;
        }
        stagerHandle_ = p.async;
        stagerBuildIndex_ = p.buildIndex;
        stagerFile_ = p.file;
    }
    if (!stager_) return;
    bool done = false;
    try {
        done = stager_->step(options_.asyncObjectsPerFrame, options_.asyncSecondsPerFrame);
    } catch (const SceneFileError& e) {
        log_->error(e.what());
        discardScene(stager_->scene());
        stager_.reset();
        stagerHandle_->failed_ = true;
        stagerHandle_.reset();
        return;
    }
    stagerHandle_->progress_ = 0.9f * stager_->fraction();
    if (!done) return;
    Scene& staged = stager_->scene();
    stager_.reset();
    auto handle = std::move(stagerHandle_);
    replaceActiveScene(staged, stagerBuildIndex_, stagerFile_);
    handle->progress_ = 1.0f;
    handle->done_ = true;
}

void Runtime::unloadScene(Scene& scene) {
    scene.loaded = false;
    // The roots list is emptied first: taking each root out of it one by one would cost a walk
    // of the list per root.
    std::vector<ObjectHandle> roots;
    roots.reserve(scene.roots.size());
    for (SceneObject* r : scene.roots) roots.push_back(r->handle());
    scene.roots.clear();
    for (ObjectHandle h : roots)
        if (SceneObject* r = resolve(h)) destroyNow(*r);
    // Objects a notice made in the ending scene meanwhile go with it.
    while (!scene.roots.empty()) {
        SceneObject* r = scene.roots.back();
        scene.roots.pop_back();
        destroyNow(*r);
    }
    std::erase_if(scenes_, [&scene](const auto& p) { return p.get() == &scene; });
}

void Runtime::replaceActiveScene(Scene& staged, int buildIndex, const std::filesystem::path& file) {
    Scene* old = active_;
    active_ = &staged;  // objects created by the old scene's last notices land in the new one
    unloadScene(*old);
    // A file loaded by path still gets its build index when the build list has it, so that a
    // reload finds it again.
    staged.buildIndex = buildIndex >= 0 ? buildIndex : buildList_.indexOf(file);
    staged.path = file;
    staged.playing = true;
    staged.loaded = true;
    const std::vector<SceneObject*> roots = staged.roots;
    for (SceneObject* r : roots)
        if (resolve(r->handle())) activateTree(*r);
    sceneLoaded.raise(staged);
}

void Runtime::commitRoots(Scene& staged, Scene& target) {
    const std::vector<SceneObject*> roots = staged.roots;
    staged.roots.clear();
    for (SceneObject* r : roots) {
        target.roots.push_back(r);
        r->forEachInTree(true, [&target](SceneObject& x) { x.scene_ = &target; });
    }
    std::erase_if(scenes_, [&staged](const auto& p) { return p.get() == &staged; });
    if (!target.playing) return;
    for (SceneObject* r : roots)
        if (resolve(r->handle())) activateTree(*r);
}

void Runtime::saveScene(const Scene& scene, const std::filesystem::path& file) {
    writeSceneFile(scene, file);
}

}  // namespace platform
