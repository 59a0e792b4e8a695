package cargo.bridge;

import java.nio.charset.StandardCharsets;
import java.nio.file.Path;

/**
 * The app's side of the GL context in the JVM tests (libcargo_egl_test.so): an OpenGL ES 3.0
 * context made current on the calling thread through EGL with no display, its default framebuffer
 * a pbuffer of the screen's size, as a GLSurfaceView's context is current on its GL thread. Also
 * reads that framebuffer back and reads and writes PNG files, and compares pictures as the
 * renderer's screenshot tests do.
 */
final class EglTestContext implements AutoCloseable {
    static {
        System.loadLibrary("cargo_egl_test");
    }

    /** A pixel differs when one of its channels differs by more than this. */
    static final int CHANNEL_TOLERANCE = 8;
    /** Pictures match when at most this share of their pixels differ. */
    static final double MAX_DIFFERING_SHARE = 0.001;

    /** An RGBA picture, top row first. */
    record Picture(int width, int height, byte[] rgba) {}

    final int width;
    final int height;
    private long handle;

    /** Makes the context and makes it current on this thread. */
    EglTestContext(int width, int height) {
        this.width = width;
        this.height = height;
        handle = make(width, height);
    }

    /** Whether this context (and its surface) is the one current on this thread. */
    boolean current() {
        return handle != 0 && isCurrent(handle);
    }

    /** What the default framebuffer holds now. */
    Picture read() {
        return new Picture(width, height, readPixels(width, height));
    }

    /** Ends the context: nothing is current on this thread afterwards. */
    @Override
    public void close() {
        destroy(handle);
        handle = 0;
    }

    static boolean write(Path file, Picture p) {
        return writePng(bytesOf(file), p.rgba(), p.width(), p.height());
    }

    static Picture readFile(Path file) {
        int[] size = new int[2];
        byte[] rgba = readPng(bytesOf(file), size);
        return rgba == null ? null : new Picture(size[0], size[1], rgba);
    }

    /** Pixels of `a` and `b` (of one size) that differ beyond the tolerance. */
    static long differing(Picture a, Picture b) {
        long count = 0;
        for (int i = 0; i < a.rgba().length; i += 4) {
            for (int c = 0; c < 4; ++c) {
                int d = Math.abs((a.rgba()[i + c] & 0xff) - (b.rgba()[i + c] & 0xff));
                if (d > CHANNEL_TOLERANCE) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    /** Null when `actual` matches `reference`, else why not. */
    static String mismatch(Picture actual, Picture reference) {
        if (reference == null) return "no reference picture";
        if (actual.width() != reference.width() || actual.height() != reference.height())
            return "size " + actual.width() + "x" + actual.height() + ", the reference's "
                    + reference.width() + "x" + reference.height();
        long differ = differing(actual, reference);
        long allowed = (long) (MAX_DIFFERING_SHARE * actual.width() * actual.height());
        return differ <= allowed ? null
                : differ + " pixels differ beyond the tolerance (at most " + allowed + ")";
    }

    static boolean anyContextCurrent() {
        return anyCurrent();
    }

    private static byte[] bytesOf(Path file) {
        return file.toString().getBytes(StandardCharsets.UTF_8);
    }

    private static native long make(int width, int height);
    private static native void destroy(long handle);
    private static native boolean isCurrent(long handle);
    private static native boolean anyCurrent();
    private static native byte[] readPixels(int width, int height);
    private static native boolean writePng(byte[] path, byte[] rgba, int width, int height);
    private static native byte[] readPng(byte[] path, int[] size);
}
