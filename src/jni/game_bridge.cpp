// The bridge's operations · the game thread · Android key codes · the process's bridge.

#include "jni/game_bridge.hpp"

#include <cmath>
#include <filesystem>

#include "app/cargo_game.hpp"
#include "jni/current_egl.hpp"
#include "platform/audio/pcm_stream.hpp"
#include "platform/audio/pull_audio_output.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/services/sqlite_preference_store.hpp"
#include "session/all_classes.hpp"
#include "session/session.hpp"

namespace jni {

namespace {

/// The engine's key for an Android key code (android.view.KeyEvent), if the game has one.
std::optional<platform::Key> keyOfAndroidCode(int code) {
    using platform::Key;
    constexpr int kDigit0 = 7, kDigit9 = 16, kLetterA = 29, kLetterZ = 54;
    // Relies on the engine's letter keys having the values 0 to 25 in alphabetical order: code 31,
    // the letter C, becomes 2.
    if (code >= kLetterA && code <= kLetterZ) return static_cast<Key>(code - kLetterA);
    // Digits need only be consecutive from Digit0 on: code 9 gives Digit0 + 2.
    if (code >= kDigit0 && code <= kDigit9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + code - kDigit0);
    switch (code) {
        case 4:    // KEYCODE_BACK: the phone's back button leaves as Escape does
        case 111:  // KEYCODE_ESCAPE
            return Key::Escape;
        case 62:  // KEYCODE_SPACE
            return Key::Space;
        case 66:   // KEYCODE_ENTER
        case 160:  // KEYCODE_NUMPAD_ENTER
            return Key::Return;
        // 19 to 22 are the KEYCODE_DPAD_ codes for up, down, left and right, which arrow keys send
        // as well.
        case 19:
            return Key::Up;
        case 20:
            return Key::Down;
        case 21:
            return Key::Left;
        case 22:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

void checkScreen(const char* what, int width, int height) {
    if (width <= 0 || height <= 0)
        throw IllegalArgument(std::string(what) +
                              ": the screen must be at least 1 x 1 pixels, not " +
                              std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace

// The game thread -------------------------------------------------------------------------------

GameBridge::GameThreadScope::GameThreadScope(GameBridge& bridge, const char* what)
    : bridge_(bridge) {
    {
        // The lock covers gameThread_ alone, since calls from several threads may race to claim
        // it. The first caller becomes the game thread; a later one must have the same id.
        const std::lock_guard lock(bridge.threadMutex_);
        const std::thread::id self = std::this_thread::get_id();
        if (!bridge.gameThread_) bridge.gameThread_ = self;
        if (*bridge.gameThread_ != self)
            throw IllegalState(std::string("GameBridge.") + what +
                               ": not on the game thread (the thread that first called GameBridge "
                               "after start-up or the last stop)");
    }
    // By now the caller is known to be the game thread, so a set flag means a call nested in
    // another operation. A constructor that throws gets no destructor call, so the refused inner
    // call leaves the outer one's flag set.
    if (bridge.busy_)
        throw IllegalState(std::string("GameBridge.") + what +
                           ": called from inside the game (a host method or log listener); only "
                           "sendMessage may be called there");
    bridge.busy_ = true;
}

GameBridge::GameThreadScope::~GameThreadScope() {
    // Cleared before the thread is let go: once gameThread_ is empty, another thread may claim the
    // bridge and read this flag.
    bridge_.busy_ = false;
    if (bridge_.releaseThread_) {
        bridge_.releaseThread_ = false;
        const std::lock_guard lock(bridge_.threadMutex_);
        bridge_.gameThread_.reset();
    }
}

// The bridge's operations -----------------------------------------------------------------------

GameBridge::GameBridge(JavaVM* vm, JNIEnv* env)
    : vm_(vm),
      sound_(std::make_shared<platform::PcmStream>()),
      host_(std::make_shared<JavaHost>(vm, env)),
      logSink_(std::make_shared<JavaLogSink>(vm)) {}

GameBridge::~GameBridge() = default;

// Each start and each run gets a new log, but all of them share logSink_, so a listener set before
// the game starts hears its lines too.
std::shared_ptr<platform::Log> GameBridge::makeLog() const {
    auto log = std::make_shared<platform::Log>();
    log->addSink(std::make_shared<platform::StderrLogSink>());
    log->addSink(logSink_);
    return log;
}

// The gate for operations that need a running game. The reference holds only until stop() destroys
// the session.
platform::Runtime& GameBridge::started(const char* what) {
    if (!game_)
        throw IllegalState(std::string("GameBridge.") + what + ": the game is not started");
    return game_->runtime();
}

void GameBridge::setHost(JNIEnv* env, jobject host) {
    host_->setTarget(env, host);
}

void GameBridge::setLogListener(JNIEnv* env, jobject listener) {
    logSink_->setListener(env, listener);
}

// The Java strings are copied into C++ ones here because their references are valid only during
// this call, while the answer is consumed later. A null value is accepted and leaves the answer's
// value at its default; a null name is an error.
void GameBridge::sendMessage(JNIEnv* env, jstring objectName, jstring methodName, jstring value) {
    if (!objectName) throw IllegalArgument("GameBridge.sendMessage: objectName is null");
    if (!methodName) throw IllegalArgument("GameBridge.sendMessage: methodName is null");
    HostAnswerQueue::Answer answer;
    answer.objectName = fromJavaString(env, objectName);
    answer.method = fromJavaString(env, methodName);
    if (value) answer.value = fromJavaString(env, value);
    (void)answers_.push(std::move(answer));  // dropped while no game runs
}

void GameBridge::start(const std::string& assetRoot, const std::string& prefsPath, int width,
                       int height) {
    // Checks come first, and the steps down to the opening of the store work on local objects
    // apart from the class registration. A bad path or size therefore leaves the bridge's own
    // members as they were.
    if (game_)
        throw IllegalState("GameBridge.start: the game is already started; stop it first");
    checkScreen("GameBridge.start", width, height);
    if (prefsPath.empty()) throw IllegalArgument("GameBridge.start: prefsPath is empty");
    const std::filesystem::path root(assetRoot);
    const std::filesystem::path buildFile = root / "scenes" / "build.json";
    session::registerAllClassesOnce();

    platform::BuildList buildList;
    // A wrong asset root usually shows up here. Rethrowing makes it an IllegalArgumentException in
    // Java instead of the general RuntimeException.
    try {
        buildList = platform::BuildList::fromFile(buildFile);
    } catch (const std::exception& e) {
        throw IllegalArgument("GameBridge.start: " + std::string(e.what()));
    }
    auto log = makeLog();
    session::SessionSetup setup;
    setup.services = platform::headlessServices(log);
    platform::SqlitePreferenceStore::Options storeOptions;
    storeOptions.log = log;
    std::shared_ptr<platform::SqlitePreferenceStore> store;
    try {
        store = platform::SqlitePreferenceStore::open(prefsPath, storeOptions);
    } catch (const std::exception& e) {
        throw IllegalArgument("GameBridge.start: " + std::string(e.what()));
    }
    // The store gets two owners, the session's services and, after a successful start, store_. It
    // closes when the last of them lets go.
    setup.services.preferences = store;
    setup.services.resources =
        std::make_shared<platform::ResourceStore>(root / "resources", log);
    host_->setLog(log);
    setup.services.host = host_;
    setup.buildList = std::move(buildList);
    setup.screen = {width, height};

    // Open before the first scene loads: its host calls may be answered at once.
    answers_.open();
    auto game = std::make_unique<session::Session>(std::move(setup));
    game->setAnswerSource(&answers_);
    // Sound from the first scene's first moment on (the music starts as it loads).
    game->setAudioOutput(std::make_unique<platform::PullAudioOutput>(sound_));
    sound_->open();
    std::string error;
    // A failed load is undone by hand: the sound is closed first, and the session ends while the
    // queue is still open and the host still has its log. The calling thread remains the game
    // thread, as only stop() gives that up.
    if (!game->loadFirstScene(0, error)) {
        sound_->close();
        game.reset();
        answers_.close();
        host_->setLog(nullptr);
        throw IllegalArgument("GameBridge.start: " + error);
    }
    // The members are filled only after the first scene has loaded, so after a failed load start()
    // can be called again without a stop().
    game->attachDrawer(&drawer_);
    store_ = std::move(store);
    game_ = std::move(game);
    background_ = BackgroundHold{};
}

void GameBridge::frame(double seconds) {
    (void)started("frame");
    // NaN compares false with everything and would pass the second test, so the finiteness test is
    // needed too.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        throw IllegalArgument("GameBridge.frame: a frame lasts a positive number of seconds, not " +
                              std::to_string(seconds));
    game_->step(seconds);
}

void GameBridge::surfaceCreated() {
    // Works without a started game, because the app's surface may be created before start() is
    // called.
    drawer_.surfaceCreated();
}

int GameBridge::pullAudio(JNIEnv* env, jshortArray pcm) {
    if (!pcm) throw IllegalArgument("GameBridge.audio: pcm is null");
    // A frame is two shorts, one for each channel: an array of 1025 shorts asks for 512 frames and
    // its last element is left alone.
    const auto frames = static_cast<std::size_t>(env->GetArrayLength(pcm) / 2);
    // Straight from the ring into the Java array: no buffer between, no pinning of the array.
    const std::size_t written = sound_->readInto(
        frames, [&](const std::int16_t* samples, std::size_t count, std::size_t offset) {
            // Offset and count are in frames, the Java array is in shorts: an offset of 256 frames
            // writes from index 512.
            env->SetShortArrayRegion(pcm, static_cast<jsize>(offset * 2),
                                     static_cast<jsize>(count * 2),
                                     reinterpret_cast<const jshort*>(samples));
        });
    return static_cast<int>(written);
}

void GameBridge::touch(int id, int phase, float x, float y) {
    platform::Runtime& rt = started("touch");
    if (!std::isfinite(x) || !std::isfinite(y))
        throw IllegalArgument("GameBridge.touch: the point is not a finite screen position");
    const glm::vec2 at(x, y);
    platform::Input& input = platform::Input::of(rt);
    // Each listed phase returns, so only a number that matches no case gets to the throw after the
    // switch.
    switch (static_cast<TouchPhaseCode>(phase)) {
        case TouchPhaseCode::Began:
            input.queueTouchBegin(id, at);
            return;
        case TouchPhaseCode::Moved:
            input.queueTouchMove(id, at);
            return;
        case TouchPhaseCode::Stationary:
            return;  // a touch that did not move changes nothing
        // A cancelled touch ends like a lifted finger; the game is not told the difference.
        case TouchPhaseCode::Ended:
        case TouchPhaseCode::Cancelled:
            input.queueTouchEnd(id, at);
            return;
    }
    throw IllegalArgument("GameBridge.touch: unknown phase " + std::to_string(phase) +
                          " (0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled)");
}

void GameBridge::key(int code, bool down) {
    platform::Runtime& rt = started("key");
    // A key the game has no use for is dropped silently, but only once a game runs: before that,
    // even such a key is an error.
    const std::optional<platform::Key> k = keyOfAndroidCode(code);
    if (!k) return;
    platform::Input& input = platform::Input::of(rt);
    if (down) {
        input.queueKeyDown(*k);
    } else {
        input.queueKeyUp(*k);
    }
}

void GameBridge::resize(int width, int height) {
    (void)started("resize");
    checkScreen("GameBridge.resize", width, height);
    (void)game_->setScreenSize({width, height});
}

void GameBridge::pause() {
    if (game_) background_.hold(game_->runtime());  // no game: nothing to hold
}

void GameBridge::resume() {
    // Like pause(), and unlike frame() or touch(), this accepts a missing game, so the app can
    // forward its lifecycle calls at any time.
    if (game_) background_.release(game_->runtime());
}

void GameBridge::stop() {
    sound_->close();  // the reader hears nothing of the game that ends
    // The session must stop pointing at the drawer before the renderer ends. The session then goes
    // before store_, so that resetting store_ can drop the last reference. Each step also works
    // with no game, so stop() may be called twice.
    if (game_) game_->attachDrawer(nullptr);
    drawer_.release();
    game_.reset();
    store_.reset();  // commits what is still pending and closes the store
    host_->setLog(nullptr);
    answers_.close();
    background_ = BackgroundHold{};
    // Only a request: the scope around this call gives the thread up as it ends, after which any
    // thread may become the game thread.
    releaseThread_ = true;
}

int GameBridge::run(const std::vector<std::string>& args) {
    if (game_)
        throw IllegalState(
            "GameBridge.run: the game is started; stop it before running a command line");
    session::registerAllClassesOnce();
    // Holds pointers into the strings of args, which must stay unchanged during the run. The
    // program name comes first, so two words make an argument count of 3.
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    argv.push_back("cargo-game");
    for (const std::string& a : args) argv.push_back(a.c_str());

    auto log = makeLog();
    host_->setLog(log);
    app::RunHooks hooks;
    hooks.host = host_;
    hooks.logSinks.push_back(logSink_);
    hooks.answers = &answers_;
    answers_.open();
    // A --screenshot makes a GL context of its own current on this thread, the app's GL thread.
    const EglCurrent appContext = saveEgl();
    const int code = app::runCargoGame(static_cast<int>(argv.size()), argv.data(), hooks);
    // Must follow the run on the same thread, since what is current in EGL is kept per thread;
    // without it the app's next drawing could find another context or none.
    restoreEgl(appContext);
    answers_.close();
    host_->setLog(nullptr);
    return code;
}

// The process's bridge --------------------------------------------------------------------------

namespace {
// Made once when the library loads and never destroyed: it holds JNI global references, which
// can only be released while the VM runs, and the VM may be gone when static objects end.
GameBridge* g_bridge = nullptr;
}  // namespace

GameBridge* theBridge() {
    // Null until makeBridge has run, which guardedCall reports to Java as a library that is not
    // loaded.
    return g_bridge;
}

void makeBridge(JavaVM* vm, JNIEnv* env) {
    // A repeated call keeps the first bridge, with its host, listener and any running game.
    if (!g_bridge) g_bridge = new GameBridge(vm, env);
}

}  // namespace jni
