package cargo.bridge;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Host answers sent from three Java threads at once reach the game thread at the start of the
 * next frame, each thread's in the order it sent them, with their texts intact. The answers go
 * to objects that do not exist, so each one is seen as the line the game logs when it delivers
 * a message nobody takes.
 */
public final class AnswersTest {
    private static final int THREADS = 3;
    private static final int PER_THREAD = 300;
    private static final Pattern DROPPED =
            Pattern.compile("message \"answer(\\d+)\" for \"(.*)\" dropped: no active object of that name");

    /** The object name thread `i` answers to: Chinese, emoji, a NUL and quotes survive. */
    static String objectOf(int thread) {
        return "线程" + thread + "😀\u0000\"";
    }

    /** The name as the game's log shows it: control characters escaped as \xNN. */
    static String logged(String name) {
        return name.replace("\u0000", "\\x00");
    }

    /** Sends PER_THREAD answers from each of THREADS threads, all released together. */
    static void sendFromThreads(String tag) throws Exception {
        CyclicBarrier together = new CyclicBarrier(THREADS);
        List<Thread> threads = new ArrayList<>();
        for (int i = 0; i < THREADS; ++i) {
            final int id = i;
            Thread t = new Thread(() -> {
                try {
                    together.await();
                } catch (Exception e) {
                    return;
                }
                for (int n = 0; n < PER_THREAD; ++n)
                    GameBridge.sendMessage(objectOf(id) + tag, "answer" + n, n % 2 == 0 ? null : "值" + n);
            }, "answering-" + i);
            threads.add(t);
            t.start();
        }
        for (Thread t : threads) t.join();
    }

    /** Checks that the drop lines of `tag` hold every answer once, in each thread's order. */
    static void checkOrder(List<Session.Line> lines, String tag, Thread game) {
        int[] next = new int[THREADS];
        for (Session.Line line : lines) {
            Matcher m = DROPPED.matcher(line.text());
            if (!m.matches() || !m.group(2).endsWith(tag)) continue;
            Check.isTrue(line.thread() == game, "delivered on the game thread, not " + line.thread().getName());
            int thread = -1;
            for (int i = 0; i < THREADS; ++i)
                if (m.group(2).equals(logged(objectOf(i)) + tag)) thread = i;
            if (thread < 0) {
                Check.fail("an object name that no thread sent: " + m.group(2));
                continue;
            }
            int n = Integer.parseInt(m.group(1));
            if (n != next[thread]) Check.fail("thread " + thread + ": answer " + n + " where " + next[thread] + " was due");
            next[thread] = n + 1;
        }
        for (int i = 0; i < THREADS; ++i) Check.equal(PER_THREAD, next[i], "answers of thread " + i + " delivered");
    }

    public static void main(String[] args) throws Exception {
        Session.LogRecorder log = new Session.LogRecorder();
        GameBridge.setLogListener(log);
        GameBridge.setHost(new RecordingHost());
        Path assets = Session.assetRoot(Session.sourceDir().resolve("tests/fixtures/jni/host_texts.json"));
        GameBridge.start(assets.toString(), Session.freshPrefs().toString(), 1280, 720);
        Session.frames(2);
        Thread game = Thread.currentThread();

        Check.test("answers sent between frames arrive together at the start of the next frame", () -> {
            log.clear();
            sendFromThreads("/between");
            Check.equal(0, log.lines().size(), "nothing delivered before the frame");
            GameBridge.frame(Session.FRAME);
            checkOrder(log.lines(), "/between", game);
            Check.equal(THREADS * PER_THREAD, log.lines().size(), "all delivered in that one frame");
        });

        Check.test("answers sent while frames run arrive in each thread's order", () -> {
            log.clear();
            Thread senders = new Thread(() -> {
                try {
                    sendFromThreads("/during");
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
            });
            senders.start();
            while (senders.isAlive()) GameBridge.frame(Session.FRAME);
            senders.join();
            GameBridge.frame(Session.FRAME);
            checkOrder(log.lines(), "/during", game);
        });

        GameBridge.stop();

        Check.test("answers left by a stopped game, or sent while none runs, never reach the next one", () -> {
            GameBridge.start(assets.toString(), Session.freshPrefs().toString(), 1280, 720);
            sendFromThreads("/stale");
            GameBridge.stop();
            sendFromThreads("/stale");
            log.clear();
            GameBridge.start(assets.toString(), Session.freshPrefs().toString(), 1280, 720);
            Session.frames(2);
            Check.equal(0L, log.texts().stream().filter(t -> t.contains("/stale")).count(), "stale answers delivered");
            GameBridge.stop();
        });

        Check.finish();
    }
}
