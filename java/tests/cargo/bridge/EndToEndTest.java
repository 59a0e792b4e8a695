package cargo.bridge;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The game inside the JVM with a Java host that answers from threads of its own after a delay,
 * as a device's ad network and real-name service do: the menu's unlock by reward video, the
 * real-name check answered "notAdult", the service entries answered.
 */
public final class EndToEndTest {
    public static void main(String[] args) throws Exception {
        Session.LogRecorder log = new Session.LogRecorder();
        GameBridge.setLogListener(log);
        Thread game = Thread.currentThread();

        Check.test("the menu unlocks a vehicle when the host reports the reward video watched", () -> {
            RecordingHost host = new RecordingHost();
            Thread[] answering = {null};
            host.on("ShowVideo", c -> answering[0] =
                    RecordingHost.answerLater(300, c.args().get(0), c.args().get(1), c.args().get(2)));
            GameBridge.setHost(host);
            Path prefs = Session.freshPrefs();
            GameBridge.start(Session.gameAssets().toString(), prefs.toString(), 1280, 720);
            Session.frames(2);
            Session.tap(Session.NEXT_CAR);
            Session.tap(Session.UNLOCK_BY_VIDEO);
            Check.equal(List.of("SetEmail", "SetMoreGame", "SetPolicy", "RealName", "ShowADOnSelectCar",
                    "ShowVideo"), host.methods(), "host calls");
            Check.isTrue(answering[0] != null, "the host was asked for the video");
            if (answering[0] == null) return;
            Check.isTrue(Session.framesUntil(() -> !answering[0].isAlive()), "the host answered");
            Session.frames(2);
            // Backgrounding saves the store; the game then ends as the system would end it.
            GameBridge.pause();
            GameBridge.resume();
            GameBridge.stop();

            // The unlock is stored: a scenario on the same store sees vehicle 1 unlocked.
            Path check = Files.createTempFile("unlocked", ".scn");
            Files.writeString(check, String.join("\n",
                    "start",
                    "expect-pref car1 1",
                    "click MenuCanvas/MainMenuPanel/NextCarButton",
                    "frame",
                    "expect-active Showcase/Truck1 true",
                    "expect-active MenuCanvas/MainMenuPanel/ADUnlockBtn false",
                    ""));
            Check.equal(0, GameBridge.run(new String[] {"--headless", "--scenario", check.toString(),
                    "--prefs", prefs.toString()}), "the unlock check's exit code");
        });

        Check.test("the real-name check answered \"notAdult\" from another thread reaches the limiter", () -> {
            RecordingHost host = new RecordingHost();
            host.on("RealName", c -> RecordingHost.answerLater(200, "AntiAddiction", "notAdult", null));
            GameBridge.setHost(host);
            log.clear();
            Path assets = Session.assetRoot(Session.sourceDir().resolve("tests/fixtures/scenario/limiter_room.json"));
            GameBridge.start(assets.toString(), Session.freshPrefs().toString(), 1280, 720);
            final String minor = "用户为未成年人，检测是否为未成年人游戏时间";
            Check.isTrue(Session.framesUntil(() -> log.count(minor) > 0), "the limiter took the answer");
            Check.equal(List.of("RealName"), host.methods(), "host calls");
            Check.isTrue(log.lines().stream().filter(l -> l.text().equals(minor)).allMatch(l -> l.thread() == game),
                    "taken on the game thread");
            GameBridge.stop();
        });

        Check.test("the service entries take the host's answers", () -> {
            RecordingHost host = new RecordingHost();
            for (String method : List.of("SetEmail", "SetMoreGame", "SetPolicy"))
                host.on(method, c -> RecordingHost.answerLater(100, c.args().get(0), c.args().get(1), "-1"));
            GameBridge.setHost(host);
            log.clear();
            Path assets = Session.assetRoot(Session.sourceDir().resolve("tests/fixtures/scenario/service_entries.json"));
            GameBridge.start(assets.toString(), Session.freshPrefs().toString(), 1280, 720);
            List<String> hidden = List.of("隐藏QK_EmailManager", "隐藏QK_MoreGameManager", "隐藏QK_PolicyManager");
            Check.isTrue(Session.framesUntil(() -> hidden.stream().allMatch(h -> log.count(h) == 1)),
                    "every entry hidden once; the log has " + log.texts());
            Check.equal(List.of("SetEmail", "SetMoreGame", "SetPolicy"),
                    host.methods().stream().filter(m -> m.startsWith("Set")).toList(), "registrations");
            GameBridge.stop();
        });

        Check.test("a plain headless GameBridge.run talks to the Java host and takes its answers", () -> {
            RecordingHost host = new RecordingHost();
            // A plain run does not wait for real time between frames: the host answers at once.
            host.on("RealName", c -> GameBridge.sendMessage("AntiAddiction", "notAdult", null));
            GameBridge.setHost(host);
            log.clear();
            Path scenes = Session.sourceDir().resolve("tests/fixtures/scenario/limiter_build.json");
            int code = GameBridge.run(new String[] {"--headless", "--frames", "600", "--scenes", scenes.toString(),
                    "--prefs", Session.freshPrefs().toString()});
            Check.equal(0, code, "exit code");
            Check.equal(List.of("RealName"), host.methods(), "host calls");
            Check.equal(1L, log.count("用户为未成年人，检测是否为未成年人游戏时间"), "the answer taken");
        });

        Check.finish();
    }
}
