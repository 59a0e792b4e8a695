package cargo.bridge;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.function.BooleanSupplier;

/**
 * What the bridge tests share: the project's folders (system properties set by the test
 * command), asset roots made of chosen scene files, the game's log as a Java listener sees it,
 * and frames run until something has happened.
 */
final class Session {
    static final double FRAME = 1.0 / 60.0;
    /** Screen points of the menu's controls on a 1280 x 720 screen. */
    static final float[] NEXT_CAR = {1180f, 360f};
    static final float[] UNLOCK_BY_VIDEO = {640f, 515f};

    private Session() {}

    static Path sourceDir() {
        return Paths.get(System.getProperty("cargo.source"));
    }

    static Path gameAssets() {
        return sourceDir().resolve("assets");
    }

    /** One line of the log, with the thread it was written on. */
    record Line(int level, String text, Thread thread) {}

    /** Collects the game's log lines. */
    static final class LogRecorder implements GameBridge.LogListener {
        private final List<Line> lines = new ArrayList<>();

        @Override
        public synchronized void line(int level, String text) {
            lines.add(new Line(level, text, Thread.currentThread()));
        }

        synchronized List<Line> lines() {
            return new ArrayList<>(lines);
        }

        synchronized List<String> texts() {
            List<String> out = new ArrayList<>();
            for (Line l : lines) out.add(l.text());
            return out;
        }

        synchronized long count(String text) {
            return lines.stream().filter(l -> l.text().equals(text)).count();
        }

        synchronized void clear() {
            lines.clear();
        }
    }

    /**
     * An asset root in a fresh temporary folder: scenes/ holds copies of `scenes` (build index
     * order) and its build list; resources/ is the game's own.
     */
    static Path assetRoot(Path... scenes) throws IOException {
        Path root = Files.createTempDirectory("cargo-bridge-assets");
        Path sceneDir = Files.createDirectories(root.resolve("scenes"));
        StringBuilder list = new StringBuilder("{\"scenes\": [");
        for (int i = 0; i < scenes.length; ++i) {
            Files.copy(scenes[i], sceneDir.resolve(scenes[i].getFileName()));
            list.append(i == 0 ? "" : ", ").append('"').append(scenes[i].getFileName()).append('"');
        }
        list.append("]}");
        Files.writeString(sceneDir.resolve("build.json"), list, StandardCharsets.UTF_8);
        Files.createSymbolicLink(root.resolve("resources"), gameAssets().resolve("resources"));
        return root;
    }

    /** A preference store file that does not exist yet, in a fresh temporary folder. */
    static Path freshPrefs() throws IOException {
        return Files.createTempDirectory("cargo-bridge-prefs").resolve("preferences.db");
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) GameBridge.frame(FRAME);
    }

    /**
     * Runs frames, pausing a little between them so other threads get their turn, until `done`
     * holds; false when it still does not after 10 seconds.
     */
    static boolean framesUntil(BooleanSupplier done) throws InterruptedException {
        final long end = System.nanoTime() + 10_000_000_000L;
        while (System.nanoTime() < end) {
            GameBridge.frame(FRAME);
            if (done.getAsBoolean()) return true;
            Thread.sleep(2);
        }
        return false;
    }

    /** A tap: the touch begins in the next frame and ends in the frame after. */
    static void tap(float[] point) {
        GameBridge.touch(0, GameBridge.TOUCH_BEGAN, point[0], point[1]);
        GameBridge.frame(FRAME);
        GameBridge.touch(0, GameBridge.TOUCH_ENDED, point[0], point[1]);
        GameBridge.frame(FRAME);
    }

    /** A text in quotes with the scenario escapes, as --host-trace writes arguments. */
    static String inQuotes(String text) {
        StringBuilder b = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            switch (c) {
                case '"' -> b.append("\\\"");
                case '\\' -> b.append("\\\\");
                case '\n' -> b.append("\\n");
                case '\t' -> b.append("\\t");
                default -> b.append(c);
            }
        }
        return b.append('"').toString();
    }
}
