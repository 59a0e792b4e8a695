package cargo.bridge;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;

/** A tiny assertion helper: failures are collected per case and reported by {@link #finish}. */
final class Check {
    private static final List<String> failures = new ArrayList<>();
    private static String current = "";

    private Check() {}

    /** Runs one named case; an exception it throws is a failure of that case. */
    static void test(String name, ThrowingRunnable body) {
        current = name;
        try {
            body.run();
            System.out.println("ok   " + name);
        } catch (Throwable t) {
            fail("threw " + t);
            t.printStackTrace(System.out);
        }
        current = "";
    }

    static void fail(String what) {
        failures.add(current + ": " + what);
        System.out.println("FAIL " + current + ": " + what);
    }

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            fail(what + ": expected <" + expected + ">, got <" + actual + ">");
    }

    static void isTrue(boolean condition, String what) {
        if (!condition) fail(what);
    }

    /** The body must throw an exception of `type`; returns it (null when it did not). */
    static <T extends Throwable> T throwsA(Class<T> type, ThrowingRunnable body, String what) {
        try {
            body.run();
        } catch (Throwable t) {
            if (type.isInstance(t)) return type.cast(t);
            fail(what + ": expected " + type.getName() + ", got " + t);
            return null;
        }
        fail(what + ": expected " + type.getName() + ", nothing was thrown");
        return null;
    }

    /** Exits 0 when every case held, 1 otherwise. */
    static void finish() {
        if (failures.isEmpty()) {
            System.out.println("all passed");
            System.exit(0);
        }
        System.out.println(failures.size() + " failure(s):");
        for (String f : failures) System.out.println("  " + f);
        System.exit(1);
    }

    interface ThrowingRunnable {
        void run() throws Exception;
    }
}
