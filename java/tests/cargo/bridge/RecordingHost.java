package cargo.bridge;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.Consumer;

/**
 * A host that implements every host method and records each call with the thread it came on.
 * A test may give a method a reaction (an answer from another thread, an exception...).
 */
class RecordingHost implements HostMethods {
    /** One host call: the method, its arguments, and whether it came on the expected thread. */
    record Call(String method, List<String> args, Thread thread) {
        /** As --host-trace writes it (and expect-host would check it). */
        String traceLine() {
            StringBuilder b = new StringBuilder(method);
            for (String a : args) b.append(' ').append(Session.inQuotes(a));
            return b.toString();
        }
    }

    private final List<Call> calls = new ArrayList<>();
    private final Map<String, Consumer<Call>> reactions = new ConcurrentHashMap<>();

    synchronized List<Call> calls() {
        return new ArrayList<>(calls);
    }

    synchronized List<String> methods() {
        List<String> out = new ArrayList<>();
        for (Call c : calls) out.add(c.method());
        return out;
    }

    synchronized void clear() {
        calls.clear();
    }

    void on(String method, Consumer<Call> reaction) {
        reactions.put(method, reaction);
    }

    protected void record(String method, String... args) {
        Call c = new Call(method, List.of(args), Thread.currentThread());
        synchronized (this) {
            calls.add(c);
        }
        Consumer<Call> reaction = reactions.get(method);
        if (reaction != null) reaction.accept(c);
    }

    /** Answers after `millis` from a thread of its own, as an ad network's callback would. */
    static Thread answerLater(long millis, String objectName, String method, String value) {
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(millis);
            } catch (InterruptedException e) {
                return;
            }
            GameBridge.sendMessage(objectName, method, value);
        }, "host-answer");
        t.start();
        return t;
    }

    @Override public void ShowADOnPlay() { record("ShowADOnPlay"); }
    @Override public void ShowADOnAnyWhere() { record("ShowADOnAnyWhere"); }
    @Override public void ShowTestNative() { record("ShowTestNative"); }
    @Override public void ShowOPPO() { record("ShowOPPO"); }
    @Override public void ShowVIVO() { record("ShowVIVO"); }
    @Override public void ShowADOnFinish() { record("ShowADOnFinish"); }
    @Override public void ShowTestChaPing() { record("ShowTestChaPing"); }
    @Override public void ShowTestTable() { record("ShowTestTable"); }
    @Override public void ShowOV() { record("ShowOV"); }
    @Override public void ShowADOnSelectCar() { record("ShowADOnSelectCar"); }
    @Override public void ShowADOnStart() { record("ShowADOnStart"); }
    @Override public void ShowADOnSetting() { record("ShowADOnSetting"); }
    @Override public void ShowADOnPause() { record("ShowADOnPause"); }
    @Override public void ShowADOnBack() { record("ShowADOnBack"); }
    @Override public void Show233() { record("Show233"); }
    @Override public void ShowSanXing() { record("ShowSanXing"); }
    @Override public void ShowAD() { record("ShowAD"); }
    @Override public void ShowPause() { record("ShowPause"); }
    @Override public void ShowNext() { record("ShowNext"); }
    @Override public void ShowStart() { record("ShowStart"); }
    @Override public void ShowMore() { record("ShowMore"); }
    @Override public void ShowVideo(String o, String m, String v) { record("ShowVideo", o, m, v); }
    @Override public void UnityExit() { record("UnityExit"); }
    @Override public void MoreGame() { record("MoreGame"); }
    @Override public void Policy() { record("Policy"); }
    @Override public void RealName() { record("RealName"); }
    @Override public void SetEmail(String o, String m, String v) { record("SetEmail", o, m, v); }
    @Override public void SetMoreGame(String o, String m, String v) { record("SetMoreGame", o, m, v); }
    @Override public void SetPolicy(String o, String m, String v) { record("SetPolicy", o, m, v); }
}
