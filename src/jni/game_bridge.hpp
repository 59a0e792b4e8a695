#pragma once
// The game behind cargo.bridge.GameBridge: one per process (one JVM per process), made when the
// library is loaded. Each public operation is one native method of GameBridge and takes the
// calling thread's JNIEnv; errors come back as C++ exceptions of the kinds below, which the
// native methods turn into the Java exceptions of the same names.
//
// Threads. sendMessage and pullAudio may be called from any thread. Every other operation runs
// on the game thread: the thread that made the first such call, until stop() lets it go. A call
// from another thread, or from inside the game (a host method or log listener calling back), is
// refused with IllegalState and changes nothing.
//
// Sections: errors · the bridge.

#include <jni.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "jni/app_context_drawer.hpp"
#include "jni/background_hold.hpp"
#include "jni/host_answer_queue.hpp"
#include "jni/java_host.hpp"
#include "jni/java_log_sink.hpp"

namespace platform {
class PcmStream;
class Runtime;
class SqlitePreferenceStore;
}  // namespace platform

namespace session {
class Session;
}

namespace jni {

// Errors --------------------------------------------------------------------------------------

/// A call at the wrong time or on the wrong thread: java.lang.IllegalStateException.
class IllegalState : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A call with an unusable argument: java.lang.IllegalArgumentException.
class IllegalArgument : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The bridge ----------------------------------------------------------------------------------

/// Touch phases as GameBridge.touch takes them.
enum class TouchPhaseCode : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class GameBridge {
public:
    GameBridge(JavaVM* vm, JNIEnv* env);
    ~GameBridge();
    GameBridge(const GameBridge&) = delete;
    GameBridge& operator=(const GameBridge&) = delete;

    void setHost(JNIEnv* env, jobject host);
    void setLogListener(JNIEnv* env, jobject listener);
    /// Any thread. Null objectName or methodName is refused; a null value is a message without
    /// a value (as a host answer with no value). While no game runs (before start, after stop,
    /// outside run) the answer is dropped: there is no scene for it.
    void sendMessage(JNIEnv* env, jstring objectName, jstring methodName, jstring value);

    /// Any thread (the app's audio writer), one call at a time (a call made while another runs
    /// gets 0 frames). Fills `pcm` from its start with the game's sound, interleaved 16-bit
    /// stereo at 48 kHz, at most `pcm.length / 2` frames, and returns how many it wrote: the
    /// frames of game time that ran since the last call, so fewer (0 included) when the game has
    /// not run that far; the rest of `pcm` is left as it was. Before start and after stop there
    /// is no game time, and it returns 0. Allocates nothing.
    [[nodiscard]] int pullAudio(JNIEnv* env, jshortArray pcm);

    /// Opens the store at `prefsPath`, reads the build list `assetRoot`/scenes/build.json and
    /// the resources under `assetRoot`/resources, and loads build index 0 for a screen of
    /// `width` x `height` pixels.
    void start(const std::string& assetRoot, const std::string& prefsPath, int width, int height);
    /// Hands over the host's answers, then runs one frame of `seconds` of real time, brings the
    /// mixer up to it (its sound goes to pullAudio) and draws it into the GL context current on
    /// the calling thread, if any (AppContextDrawer).
    void frame(double seconds);
    /// The app's GL context was made anew (GLSurfaceView.Renderer.onSurfaceCreated) and is
    /// current now: the renderer makes its GL objects again in it, touching none of the old
    /// one's. Also before start (a surface made before the game), where it changes nothing.
    void surfaceCreated();
    void touch(int id, int phase, float x, float y);
    /// `code` is an Android key code (KeyEvent.KEYCODE_*); keys the game has no use for are
    /// ignored.
    void key(int code, bool down);
    void resize(int width, int height);
    /// The app goes to the background / comes back (BackgroundHold); nothing before start.
    void pause();
    void resume();
    void stop();
    /// The command line of cargo-game (without the program name); returns its exit code. A
    /// --screenshot draws on a GL context of the run's own; whatever EGL context the calling
    /// thread had current is current again afterwards.
    int run(const std::vector<std::string>& args);

    /// Marks the calling thread as the game thread (binding it when none is bound) for the
    /// length of one operation named `what`; throws IllegalState when it is not that thread or
    /// an operation is already running on it.
    class GameThreadScope {
    public:
        GameThreadScope(GameBridge& bridge, const char* what);
        ~GameThreadScope();
        GameThreadScope(const GameThreadScope&) = delete;
        GameThreadScope& operator=(const GameThreadScope&) = delete;

    private:
        GameBridge& bridge_;
    };

private:
    [[nodiscard]] platform::Runtime& started(const char* what);
    [[nodiscard]] std::shared_ptr<platform::Log> makeLog() const;

    JavaVM* vm_;
    std::mutex threadMutex_;
    std::optional<std::thread::id> gameThread_;  ///< guarded by threadMutex_
    bool busy_ = false;                          ///< game thread only
    bool releaseThread_ = false;                 ///< stop() asked: let the thread go on leaving

    HostAnswerQueue answers_;
    /// The game's sound on its way to pullAudio: made once, for every game this process runs,
    /// so a reader never sees it go; open while a game is started.
    std::shared_ptr<platform::PcmStream> sound_;
    std::shared_ptr<JavaHost> host_;
    std::shared_ptr<JavaLogSink> logSink_;

    std::shared_ptr<platform::SqlitePreferenceStore> store_;
    // Declared after the store: it goes first, while the services it holds still exist.
    std::unique_ptr<session::Session> game_;
    BackgroundHold background_;
    /// Draws the started game's frames in the app's GL context; its renderer ends with the game.
    AppContextDrawer drawer_;
};

/// The process's bridge; null until the library is loaded.
[[nodiscard]] GameBridge* theBridge();
/// Called once from JNI_OnLoad.
void makeBridge(JavaVM* vm, JNIEnv* env);

/// Registers the native methods of cargo.bridge.GameBridge; false (with the exception taken)
/// when the class or a method is missing.
[[nodiscard]] bool registerGameBridgeNatives(JNIEnv* env);

}  // namespace jni
