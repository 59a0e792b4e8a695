package cargo.bridge;

/**
 * The game, as an app embeds it: load the class (which loads libcargo_game.so), set the host,
 * start the game, then drive it frame by frame from one thread, the game thread (the GL thread on
 * a phone).
 *
 * <p>Threads: {@link #sendMessage} and {@link #audio} may be called from any thread. Every other method runs on the
 * game thread, the thread that made the first such call (after loading, or after the last
 * {@link #stop}); a call from another thread, or from inside the game (a host method or the log
 * listener calling back), is refused with an {@link IllegalStateException} and changes nothing.
 */
public final class GameBridge {
    static {
        System.loadLibrary("cargo_game");
    }

    /** Touch phases of {@link #touch}. */
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_STATIONARY = 2;
    public static final int TOUCH_ENDED = 3;
    public static final int TOUCH_CANCELLED = 4;

    /** Log levels of {@link LogListener#line}. */
    public static final int LOG_INFO = 0;
    public static final int LOG_ERROR = 1;

    /** Receives every line of the game's log, on the thread that writes it (the game thread). */
    public interface LogListener {
        void line(int level, String text);
    }

    private GameBridge() {}

    /**
     * The object whose public void methods with 0 to 3 String parameters are the host methods
     * (the activity on a phone; {@link HostMethods} lists them). Null: no host, every host call
     * fails as a missing method. The bridge holds the object until it is replaced.
     */
    public static native void setHost(Object host);

    /** Where the game's log lines go besides standard error; null removes the listener. */
    public static native void setLogListener(LogListener listener);

    /**
     * A host answer: the active scene object named {@code objectName} runs {@code methodName}
     * with {@code value} (null: no value) at the start of the next frame. Any thread; answers
     * arrive in the order they were sent. While no game runs (before start, after stop, outside
     * run) an answer is dropped: there is no scene for it.
     */
    public static native void sendMessage(String objectName, String methodName, String value);

    /**
     * The game's sound: fills {@code pcm} from its start with interleaved 16-bit stereo samples
     * at 48,000 Hz (left, right, left, ...), at most {@code pcm.length / 2} frames, and returns
     * the number of frames written. Any thread (the app's AudioTrack writer), one call at a
     * time: a call made while another is under way returns 0.
     *
     * <p>The sound follows the game's clock: each {@link #frame} of {@code seconds} makes
     * {@code seconds * 48000} frames (rounded on the whole run, so nothing drifts), and a call
     * returns those waiting, so fewer than asked (0 included) when the game has not run that
     * far; the rest of {@code pcm} is left as it was. Write the frames returned and call again;
     * nothing is padded with silence, which would put the sound behind the game. While the app
     * is paused the sounds are held and the frames that run are silence. Before {@link #start}
     * and after {@link #stop} there is no game time: it returns 0. If the app stops calling for
     * longer than about two thirds of a second while the game runs, the frames that waited are
     * dropped and the sound picks up in step with the game.
     */
    public static native int audio(short[] pcm);

    /**
     * Starts the game: the build list {@code assetRoot/scenes/build.json}, the resources under
     * {@code assetRoot/resources}, the preference store file {@code prefsPath} (created when
     * missing), a screen of {@code width} x {@code height} pixels; the first scene is loaded.
     */
    public static native void start(String assetRoot, String prefsPath, int width, int height);

    /**
     * Runs one frame that lasts {@code seconds} of real time (host answers are taken first) and
     * draws it: the scene and its interface, into the framebuffer bound now in the OpenGL ES 3.0
     * context current on the calling thread (a GLSurfaceView's, in onDrawFrame), at the size of
     * {@link #start} or the last {@link #resize}. Where no GL context is current the frame runs
     * and draws nothing, and the game's log says so once.
     */
    public static native void frame(double seconds);

    /**
     * The app's GL context is new (GLSurfaceView.Renderer.onSurfaceCreated, on the game thread,
     * with the new context current): what the game drew with lived in the old one, and is made
     * again in this one on the next {@link #frame}; nothing of the old context is touched. May
     * be called before {@link #start}.
     */
    public static native void surfaceCreated();

    /** A touch in screen pixels from the top-left corner; phase is one of TOUCH_*. */
    public static native void touch(int id, int phase, float x, float y);

    /** An Android key code (android.view.KeyEvent.KEYCODE_*); BACK counts as Escape. */
    public static native void key(int code, boolean down);

    /** The screen's new size in pixels (GLSurfaceView.Renderer.onSurfaceChanged): the frames
     * after it lay out and draw at it. */
    public static native void resize(int width, int height);

    /**
     * The app goes to the background: every playing sound is held (the music too) and the
     * preference store saved. Nothing before start.
     */
    public static native void pause();

    /** The app is back in front: the sounds held by pause play on from where they were. */
    public static native void resume();

    /** Ends the game (the store is saved and closed); the host stays set. */
    public static native void stop();

    /**
     * Runs the command line of cargo-game (without the program name), such as
     * {@code --headless --scenario FILE.scn}, and returns its exit code. The host set here is the
     * host of a plain headless run; a scenario plays its own host, and this one sees its calls.
     * Refused while a game is started.
     */
    public static native int run(String[] args);
}
