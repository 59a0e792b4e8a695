package cargo.bridge;

import java.nio.file.Path;
import java.util.List;

/**
 * Host calls from the game into Java: names and arguments arrive exactly (Chinese, emoji, an
 * empty string, quotes, a tab, a character outside the 16-bit range); a method the host lacks
 * gives the calling code's policy; a host method that throws is survived; calls from the wrong
 * thread, from inside the game and with bad arguments are refused and change nothing.
 */
public final class HostCallsTest {
    private static final Path HOST_TEXTS =
            Session.sourceDir().resolve("tests/fixtures/jni/host_texts.json");

    /** The three service entries of the host_texts scene, as they register when it starts. */
    private static final List<String> HOST_TEXTS_CALLS = List.of(
            "SetEmail \"客服😀\" \"setEmail\" \"邮箱🚚\"",
            "SetMoreGame \"QK_MoreGameManager\" \"setMoreGame\" \"\"",
            "SetPolicy \"隐私 \\\"政策\\\" \\\\\" \"setPolicy\" \"第1条\\t\uD840\uDC0B\"");

    /** What each entry logs when the host lacks its method: the entry's own policy. */
    private static final List<String> MISSING_LINES = List.of(
            "接口：SetEmail()没有实现",
            "接口：SetMoreGame(String GameObjectName,String Method,String CallbackValue)没有实现",
            "接口：SetPolicy(String GameObjectName,String Method,String CallbackValue)没有实现");

    /** A host whose methods of those names are not host methods: not public, static, or of
     * another parameter list. None of them may ever run. */
    public static final class NotQuiteAHost {
        static volatile boolean anyRan = false;
        private void SetEmail(String o, String m, String v) { anyRan = true; }
        public static void SetMoreGame(String o, String m, String v) { anyRan = true; }
        public void SetPolicy(String o, String m) { anyRan = true; }
        public void SetPolicy(String o, String m, Object v) { anyRan = true; }
        public int SetPolicy(String o, String m, String v, String w) { anyRan = true; return 0; }
    }

    /** A host whose methods are there but answer that they are missing, as a device host does for a method it has not wired up. */
    public static final class ThrowsNoSuchMethod {
        public void SetEmail(String o, String m, String v) { throw new NoSuchMethodError("SetEmail"); }
        public void SetMoreGame(String o, String m, String v) { throw new NoSuchMethodError("SetMoreGame"); }
        public void SetPolicy(String o, String m, String v) { throw new NoSuchMethodError("SetPolicy"); }
    }

    public static void main(String[] args) throws Exception {
        Session.LogRecorder log = new Session.LogRecorder();
        GameBridge.setLogListener(log);
        Path texts = Session.assetRoot(HOST_TEXTS);
        Thread game = Thread.currentThread();

        Check.test("every host call reaches Java with its exact name and arguments", () -> {
            RecordingHost host = new RecordingHost();
            GameBridge.setHost(host);
            GameBridge.start(texts.toString(), Session.freshPrefs().toString(), 1280, 720);
            Session.frames(2);
            List<RecordingHost.Call> calls = host.calls();
            Check.equal(HOST_TEXTS_CALLS, calls.stream().map(RecordingHost.Call::traceLine).toList(), "calls");
            Check.equal("客服😀", calls.get(0).args().get(0), "the first argument as Java holds it");
            Check.equal("第1条\t\uD840\uDC0B", calls.get(2).args().get(2), "a character outside the 16-bit range");
            Check.isTrue(calls.stream().allMatch(c -> c.thread() == game), "every call on the game thread");
            GameBridge.stop();

            host.clear();
            GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), 1280, 720);
            Session.frames(2);
            Session.tap(Session.NEXT_CAR);
            Session.tap(Session.UNLOCK_BY_VIDEO);
            // The menu's service entries register and the limiter asks for the real-name check as
            // the menu starts; then the carousel's step and the unlock.
            Check.equal(List.of("SetEmail \"QK_EmailManager\" \"setEmail\" \"1234567890\"",
                            "SetMoreGame \"QK_MoreGameManager\" \"setMoreGame\" \"1\"",
                            "SetPolicy \"QK_PolicyManager\" \"setPolicy\" \"1\"", "RealName",
                            "ShowADOnSelectCar", "ShowVideo \"QK_RewardManager\" \"RewardCallBack\" \"\""),
                    host.calls().stream().map(RecordingHost.Call::traceLine).toList(), "the menu's calls");
            GameBridge.stop();
        });

        record MissingCase(String name, Object host) {}
        List<MissingCase> missingCases = List.of(
                new MissingCase("no host set", null),
                new MissingCase("methods that are not public instance void String methods", new NotQuiteAHost()),
                new MissingCase("methods that throw NoSuchMethodError", new ThrowsNoSuchMethod()));
        for (MissingCase c : missingCases) {
            Check.test("a missing method gives the caller's policy: " + c.name(), () -> {
                GameBridge.setHost(c.host());
                log.clear();
                GameBridge.start(texts.toString(), Session.freshPrefs().toString(), 1280, 720);
                Session.frames(3);
                for (String line : MISSING_LINES) Check.equal(1L, log.count(line), "times logged: " + line);
                Check.isTrue(!NotQuiteAHost.anyRan, "no method outside the host methods ran");
                GameBridge.stop();
            });
        }

        Check.test("a silent caller logs nothing for a missing method", () -> {
            GameBridge.setHost(new NotQuiteAHost());
            log.clear();
            GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), 1280, 720);
            Session.frames(2);
            Session.tap(Session.NEXT_CAR);
            Session.frames(2);
            Check.isTrue(log.texts().stream().noneMatch(t -> t.contains("ShowADOnSelectCar")), "no line about it");
            GameBridge.stop();
        });

        record ThrowCase(String name, RuntimeException runtime, Error error, String line) {}
        List<ThrowCase> throwCases = List.of(
                new ThrowCase("a runtime exception", new IllegalStateException("邮箱不可用 🚫"), null,
                        "host method \"SetEmail\" failed: java.lang.IllegalStateException: 邮箱不可用 🚫"),
                new ThrowCase("an error", null, new AssertionError("broken host"),
                        "host method \"SetEmail\" failed: java.lang.AssertionError: broken host"));
        for (ThrowCase c : throwCases) {
            Check.test("a host method that throws is survived: " + c.name(), () -> {
                RecordingHost host = new RecordingHost();
                host.on("SetEmail", call -> {
                    if (c.runtime() != null) throw c.runtime();
                    throw c.error();
                });
                GameBridge.setHost(host);
                log.clear();
                GameBridge.start(texts.toString(), Session.freshPrefs().toString(), 1280, 720);
                Session.frames(3);
                Check.equal(1L, log.count(c.line()), "times the failure is logged");
                Check.equal(List.of("SetEmail", "SetMoreGame", "SetPolicy"), host.methods(), "the calls after it still made");
                Check.equal(0L, log.count(MISSING_LINES.get(0)), "not taken for a missing method");
                GameBridge.stop();
            });
        }

        Check.test("calls from another thread are refused and change nothing", () -> {
            RecordingHost host = new RecordingHost();
            GameBridge.setHost(host);
            GameBridge.start(texts.toString(), Session.freshPrefs().toString(), 1280, 720);
            record Call(String name, Check.ThrowingRunnable body) {}
            List<Call> refused = List.of(
                    new Call("setHost", () -> GameBridge.setHost(null)),
                    new Call("setLogListener", () -> GameBridge.setLogListener(null)),
                    new Call("start", () -> GameBridge.start(texts.toString(), "x.db", 10, 10)),
                    new Call("frame", () -> GameBridge.frame(Session.FRAME)),
                    new Call("touch", () -> GameBridge.touch(0, GameBridge.TOUCH_BEGAN, 1f, 1f)),
                    new Call("key", () -> GameBridge.key(29, true)),
                    new Call("resize", () -> GameBridge.resize(640, 480)),
                    new Call("surfaceCreated", GameBridge::surfaceCreated),
                    new Call("pause", GameBridge::pause),
                    new Call("resume", GameBridge::resume),
                    new Call("stop", GameBridge::stop),
                    new Call("run", () -> GameBridge.run(new String[] {"--help"})));
            for (Call c : refused) {
                Throwable[] seen = {null};
                Thread t = new Thread(() -> {
                    try {
                        c.body().run();
                    } catch (Throwable e) {
                        seen[0] = e;
                    }
                }, "not-the-game");
                t.start();
                t.join();
                Check.isTrue(seen[0] instanceof IllegalStateException, c.name() + " from another thread: got " + seen[0]);
            }
            Session.frames(2);
            Check.equal(3, host.calls().size(), "the game goes on with its host and log listener");
            Check.isTrue(!log.lines().isEmpty() && log.lines().get(log.lines().size() - 1).thread() == game,
                    "log lines still reach the listener");
            GameBridge.stop();
        });

        Check.test("a host method calling back into the game is refused; sendMessage is allowed", () -> {
            RecordingHost host = new RecordingHost();
            Throwable[] seen = {null};
            host.on("SetEmail", call -> {
                try {
                    GameBridge.frame(Session.FRAME);
                } catch (Throwable e) {
                    seen[0] = e;
                }
                GameBridge.sendMessage(call.args().get(0), call.args().get(1), "-1");
            });
            GameBridge.setHost(host);
            log.clear();
            GameBridge.start(texts.toString(), Session.freshPrefs().toString(), 1280, 720);
            Check.isTrue(seen[0] instanceof IllegalStateException, "frame from inside a host call: got " + seen[0]);
            Session.frames(1);
            Check.equal(1L, log.count("隐藏客服😀"), "the answer sent from inside the call arrives");
            GameBridge.stop();
        });

        Check.test("bad arguments are refused with a clear message and leave the game as it was", () -> {
            RecordingHost host = new RecordingHost();
            GameBridge.setHost(host);
            Path prefs = Session.freshPrefs();
            Check.throwsA(IllegalStateException.class, () -> GameBridge.frame(Session.FRAME), "frame before start");
            IllegalArgumentException noScenes = Check.throwsA(IllegalArgumentException.class,
                    () -> GameBridge.start("/no/such/assets", prefs.toString(), 1280, 720), "start without assets");
            if (noScenes != null) Check.isTrue(noScenes.getMessage().contains("/no/such/assets"), "names the file: " + noScenes.getMessage());
            GameBridge.start(texts.toString(), prefs.toString(), 1280, 720);
            record Bad(String name, Class<? extends Throwable> type, Check.ThrowingRunnable body) {}
            List<Bad> bad = List.of(
                    new Bad("start twice", IllegalStateException.class, () -> GameBridge.start(texts.toString(), prefs.toString(), 1280, 720)),
                    new Bad("run while started", IllegalStateException.class, () -> GameBridge.run(new String[] {"--help"})),
                    new Bad("a frame of 0 s", IllegalArgumentException.class, () -> GameBridge.frame(0)),
                    new Bad("a frame of NaN s", IllegalArgumentException.class, () -> GameBridge.frame(Double.NaN)),
                    new Bad("an unknown touch phase", IllegalArgumentException.class, () -> GameBridge.touch(0, 9, 1f, 1f)),
                    new Bad("a touch off any screen", IllegalArgumentException.class, () -> GameBridge.touch(0, 0, Float.NaN, 1f)),
                    new Bad("an empty screen", IllegalArgumentException.class, () -> GameBridge.resize(0, 720)),
                    new Bad("a message for no object name", IllegalArgumentException.class, () -> GameBridge.sendMessage(null, "m", "v")),
                    new Bad("a message without a method", IllegalArgumentException.class, () -> GameBridge.sendMessage("o", null, "v")),
                    new Bad("a null command line", IllegalArgumentException.class, () -> GameBridge.run(null)));
            for (Bad b : bad) {
                Throwable t = Check.throwsA(b.type(), b.body(), b.name());
                if (t != null) Check.isTrue(t.getMessage() != null && t.getMessage().startsWith("GameBridge."), b.name() + ": message " + t.getMessage());
            }
            Session.frames(2);
            Check.equal(3, host.calls().size(), "the game still runs, once started");
            GameBridge.stop();
            GameBridge.stop();  // stopping a stopped game changes nothing
            Check.throwsA(IllegalStateException.class, () -> GameBridge.frame(Session.FRAME), "frame after stop");
        });

        Check.finish();
    }
}
