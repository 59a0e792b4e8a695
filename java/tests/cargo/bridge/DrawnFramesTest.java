package cargo.bridge;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The game drawn by GameBridge.frame into the app's OpenGL ES 3.0 context, as an app's
 * GLSurfaceView.Renderer drives it (docs/android.md): onSurfaceCreated calls surfaceCreated(),
 * onSurfaceChanged resize(), onDrawFrame frame(). The context is the test helper's
 * (EglTestContext: EGL with no display, a pbuffer as the view's framebuffer), current on this
 * thread, the game thread. Pictures are read back and compared with the desktop renderer's
 * reference of the same scene and moment (the menu, 960 x 540, its fourth frame:
 * tests/render/references/menu_main.png) with the screenshot tests' tolerance; they are written
 * to the folder given as the first argument, to be looked at.
 *
 * <p>Also: a frame with no GL context runs the game and draws nothing, saying so once; and a
 * --screenshot through GameBridge.run draws on a context of its own and leaves the app's
 * current.
 */
public final class DrawnFramesTest {
    static final int WIDTH = 960;
    static final int HEIGHT = 540;
    /** The reference's moment: the menu's fourth frame. */
    static final int FRAMES = 4;
    static final String NO_CONTEXT =
            "GameBridge.frame: no GL context is current on the game thread; frames run without drawing";

    public static void main(String[] args) throws Exception {
        Path out = Files.createDirectories(Paths.get(args[0]));
        Path referenceFile = Session.sourceDir().resolve("tests/render/references/menu_main.png");
        EglTestContext.Picture reference = EglTestContext.readFile(referenceFile);
        Session.LogRecorder log = new Session.LogRecorder();
        GameBridge.setLogListener(log);
        GameBridge.setHost(new RecordingHost());
        // The fourth and fifth frames of a game whose context is never lost.
        EglTestContext.Picture[] beforeLoss = {null, null};

        Check.test("with no GL context a frame runs the game, draws nothing and says so once", () -> {
            Check.isTrue(!EglTestContext.anyContextCurrent(), "no context is current to begin with");
            GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), WIDTH, HEIGHT);
            Session.frames(30);
            // The game ran: its clock made half a second of sound.
            short[] pcm = new short[2 * 48000];
            Check.equal(24000, GameBridge.audio(pcm), "frames of sound for 30 frames of 1/60 s");
            Check.equal(1L, log.count(NO_CONTEXT), "lines saying that frames are not drawn");
            GameBridge.stop();
        });

        Check.test("frames drawn into the app's GL ES context match the desktop renderer's picture", () -> {
            log.clear();
            try (EglTestContext context = new EglTestContext(WIDTH, HEIGHT)) {
                GameBridge.surfaceCreated();  // onSurfaceCreated: before start, as a view may
                GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), WIDTH, HEIGHT);
                GameBridge.resize(WIDTH, HEIGHT);  // onSurfaceChanged
                Session.frames(FRAMES);
                EglTestContext.Picture picture = context.read();
                Check.isTrue(EglTestContext.write(out.resolve("menu_drawn.png"), picture), "the picture is written");
                String why = EglTestContext.mismatch(picture, reference);
                Check.isTrue(why == null, "the picture matches menu_main.png: " + why);
                beforeLoss[0] = picture;
                GameBridge.frame(Session.FRAME);
                beforeLoss[1] = context.read();
                Check.equal(0L, log.count(NO_CONTEXT), "lines saying that frames are not drawn");
                GameBridge.stop();
            }
        });

        Check.test("a lost context: in the new one the next picture equals the one before the loss", () -> {
            log.clear();
            EglTestContext first = new EglTestContext(WIDTH, HEIGHT);
            GameBridge.surfaceCreated();
            GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), WIDTH, HEIGHT);
            Session.frames(FRAMES - 1);  // the renderer has made its objects in the first context
            EglTestContext.Picture lastInFirst = first.read();
            Check.isTrue(EglTestContext.write(out.resolve("menu_before_loss.png"), lastInFirst), "written");
            first.close();  // the app goes to the background: its context ends
            try (EglTestContext second = new EglTestContext(WIDTH, HEIGHT)) {
                GameBridge.surfaceCreated();  // the app is back: onSurfaceCreated
                GameBridge.frame(Session.FRAME);
                EglTestContext.Picture picture = second.read();
                Check.isTrue(EglTestContext.write(out.resolve("menu_after_loss.png"), picture), "written");
                Check.equal(0L, EglTestContext.differing(picture, beforeLoss[0]),
                        "pixels that differ from the same frame drawn with no loss");
                String why = EglTestContext.mismatch(picture, reference);
                Check.isTrue(why == null, "the picture matches menu_main.png: " + why);
                // Drawing goes on in the new context: the camera orbits on as without a loss.
                GameBridge.frame(Session.FRAME);
                Check.equal(0L, EglTestContext.differing(second.read(), beforeLoss[1]),
                        "pixels of the frame after it that differ from the same frame with no loss");
                GameBridge.stop();  // the renderer's objects of the second context are deleted
                Check.isTrue(second.current(), "the app's context is still current after stop");
            }
            Check.equal(0L, log.count(NO_CONTEXT), "lines saying that frames are not drawn");
        });

        Check.test("frames without a context after a drawn one say so once; a new context draws again", () -> {
            log.clear();
            EglTestContext first = new EglTestContext(WIDTH, HEIGHT);
            GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), WIDTH, HEIGHT);
            Session.frames(1);
            first.close();
            Session.frames(FRAMES - 2);  // an app that keeps its game running with no surface
            Check.equal(1L, log.count(NO_CONTEXT), "lines saying that frames are not drawn");
            try (EglTestContext second = new EglTestContext(WIDTH, HEIGHT)) {
                GameBridge.surfaceCreated();
                GameBridge.frame(Session.FRAME);
                EglTestContext.Picture picture = second.read();
                Check.isTrue(EglTestContext.mismatch(picture, reference) == null,
                        "the menu is drawn again: " + EglTestContext.mismatch(picture, reference));
                GameBridge.stop();
            }
        });

        Check.test("--screenshot through run draws on a context of its own; the app's stays current", () -> {
            try (EglTestContext app = new EglTestContext(WIDTH, HEIGHT)) {
                Path shot = out.resolve("run_screenshot.png");
                Files.deleteIfExists(shot);
                int code = GameBridge.run(new String[] {"--screenshot", shot.toString(), "--frames",
                        Integer.toString(FRAMES), "--size", WIDTH + "x" + HEIGHT, "--scenes",
                        Session.gameAssets().resolve("scenes/build.json").toString(), "--prefs",
                        Session.freshPrefs().toString()});
                Check.equal(0, code, "exit code");
                Check.isTrue(app.current(), "the app's context is current again");
                EglTestContext.Picture picture = EglTestContext.readFile(shot);
                Check.isTrue(picture != null, "the screenshot is written");
                if (picture != null) {
                    String why = EglTestContext.mismatch(picture, reference);
                    Check.isTrue(why == null, "the screenshot matches menu_main.png: " + why);
                }
            }
        });
        Check.finish();
    }
}
