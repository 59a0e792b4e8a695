package cargo.bridge;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.util.concurrent.atomic.AtomicLong;

/**
 * The game's sound pulled by a second thread, as an app's AudioTrack writer pulls it: the menu's
 * music is what the mixer makes of the tune (QK_BGM.wav heard at 48 kHz), music switched off and
 * the app in the background are silence, the music goes on from where it was, and ten minutes of
 * game time pulled in small, odd-sized buffers lose no frame and keep in step with the game.
 */
public final class AudioPullTest {
    static final int RATE = 48000;

    public static void main(String[] args) throws Exception {
        Check.test("no game, no sound: audio returns 0 and refuses a null buffer", () -> {
            short[] pcm = new short[64];
            Check.equal(0, GameBridge.audio(pcm), "frames before start");
            Check.throwsA(IllegalArgumentException.class, () -> GameBridge.audio(null), "null buffer");
        });

        Tune tune = Tune.read();
        Puller puller = new Puller();
        GameTime game = new GameTime(puller);
        puller.start();
        // Where the tune is: stream frame k plays tune position (k - lag) x 22050 / 48000.
        long[] lag = {-1};

        Check.test("with music on the sound is the menu's tune as the mixer makes it", () -> {
            GameBridge.setHost(new RecordingHost());
            GameBridge.start(Session.gameAssets().toString(), Session.freshPrefs().toString(), 1280, 720);
            short[] heard = game.record(1.0);
            lag[0] = tune.findLag(heard, game.recordedFrom);
            Check.isTrue(lag[0] >= 0, "the tune is found in the sound (the best residual is "
                    + tune.residual(heard, game.recordedFrom, Math.max(0, tune.bestLag)) + ")");
            Check.isTrue(Tune.rms(heard) > 500, "not silence: rms " + Tune.rms(heard));
        });
        if (lag[0] < 0) Check.finish();

        Check.test("music off is silence; on again, it goes on from where it was", () -> {
            GameBridge.sendMessage("QK_BGM Manager", "BGM_Stop", null);
            game.step(Session.FRAME);  // the answer is delivered in this frame
            long off = puller.total();
            short[] quiet = game.record(0.5);
            Check.equal(0.0, Tune.rms(quiet), "rms with music off");
            GameBridge.sendMessage("QK_BGM Manager", "BGM_Play", null);
            game.step(Session.FRAME);
            lag[0] += puller.total() - off;  // the tune was held from `off` until now
            short[] on = game.record(0.5);
            Check.isTrue(tune.matches(on, game.recordedFrom, lag[0]), "the tune from where it was held");
        });

        Check.test("after pause() silence; after resume() the music goes on from where it was", () -> {
            long paused = puller.total();
            GameBridge.pause();
            Check.equal(0.0, Tune.rms(game.record(0.75)), "rms while paused");
            lag[0] += puller.total() - paused;
            GameBridge.resume();
            short[] back = game.record(0.5);
            Check.isTrue(tune.matches(back, game.recordedFrom, lag[0]), "the tune from where it was held");
        });

        Check.test("ten minutes of game time lose no frame and drift nothing", () -> {
            double[] durations = {1.0 / 60.0, 1.0 / 59.94, 0.0173, 1.0 / 30.0, 0.0091};
            double start = game.seconds;
            for (int i = 0; game.seconds - start < 600.0; ++i) game.step(durations[i % durations.length]);
            double exact = game.seconds * RATE;
            Check.isTrue(Math.abs(puller.total() - exact) <= 0.5 + 1e-6,
                    "frames pulled " + puller.total() + " for " + exact + " frames of game time");
            short[] end = game.record(0.5);
            Check.isTrue(tune.matches(end, game.recordedFrom, lag[0]),
                    "the tune is where the game's clock puts it after ten minutes");
            Check.equal(null, puller.fault(), "the puller's findings");
        });

        Check.test("after stop audio returns 0", () -> {
            GameBridge.stop();
            puller.stop();
            Check.equal(0, GameBridge.audio(new short[256]), "frames after stop");
            Check.equal(null, puller.fault(), "the puller's findings");
        });
        Check.finish();
    }

    /** The game thread's side: frames of game time, each waited for until the puller has it. */
    static final class GameTime {
        final Puller puller;
        double seconds = 0;
        long recordedFrom;
        private boolean inStep = true;  // one failure is told, not every frame after it

        GameTime(Puller puller) {
            this.puller = puller;
        }

        /** One frame, then waits until the puller has taken every frame it made. */
        void step(double frame) throws InterruptedException {
            GameBridge.frame(frame);
            seconds += frame;
            puller.drain();
            if (inStep && Math.abs(puller.total() - seconds * RATE) > 0.5 + 1e-6) {
                inStep = false;
                Check.fail("after " + seconds + " s of game time " + puller.total() + " frames were pulled");
            }
        }

        /** The frames of about `length` seconds of frames of 1/60 s, from the next one on. */
        short[] record(double length) throws InterruptedException {
            recordedFrom = puller.total();
            int frames = (int) Math.floor(length * RATE) - 1;
            puller.capture(recordedFrom, frames);
            while (puller.total() < recordedFrom + frames) step(Session.FRAME);
            return puller.captured();
        }
    }

    /**
     * The app's audio writer: pulls without end in buffers of odd sizes (odd lengths, too: the
     * last short of each buffer is not a frame's and must stay as it was), counts the frames and
     * keeps those of a window it is asked for.
     */
    static final class Puller implements Runnable {
        private static final int[] FRAMES = {1, 7, 441, 1023, 97, 4801, 2, 333};
        private static final short UNTOUCHED = 12345;
        private final AtomicLong total = new AtomicLong();
        private final AtomicLong emptyPulls = new AtomicLong();
        private final Thread thread = new Thread(this, "audio writer");
        private volatile boolean running = true;
        private volatile String fault;
        private long from, to;  // guarded by this
        private short[] window;

        void start() {
            thread.setDaemon(true);
            thread.start();
        }

        void stop() throws InterruptedException {
            running = false;
            thread.join();
        }

        long total() {
            return total.get();
        }

        String fault() {
            return fault;
        }

        /** Returns once everything made before the call has been pulled. */
        void drain() throws InterruptedException {
            // Two pulls that found nothing, the first of them begun after this call.
            long seen = emptyPulls.get();
            long end = System.nanoTime() + 10_000_000_000L;
            while (emptyPulls.get() < seen + 2) {
                if (System.nanoTime() > end) throw new IllegalStateException("the puller does not pull");
                Thread.onSpinWait();
            }
        }

        synchronized void capture(long from, int frames) {
            this.from = from;
            this.to = from + frames;
            this.window = new short[frames * 2];
        }

        synchronized short[] captured() {
            return window;
        }

        @Override
        public void run() {
            short[][] buffers = new short[FRAMES.length][];
            for (int i = 0; i < FRAMES.length; ++i) buffers[i] = new short[FRAMES[i] * 2 + 1];
            for (int i = 0; running; ++i) {
                short[] pcm = buffers[i % buffers.length];
                pcm[pcm.length - 1] = UNTOUCHED;
                int n = GameBridge.audio(pcm);
                if (n < 0 || n > pcm.length / 2) fault = "audio returned " + n + " for " + pcm.length / 2;
                if (pcm[pcm.length - 1] != UNTOUCHED) fault = "audio wrote past the last frame";
                if (n == 0) {
                    emptyPulls.incrementAndGet();
                    Thread.yield();
                    continue;
                }
                long at = total.get();
                synchronized (this) {
                    for (int k = 0; k < n; ++k) {
                        long f = at + k;
                        if (f < from || f >= to) continue;
                        int w = (int) (f - from) * 2;
                        window[w] = pcm[k * 2];
                        window[w + 1] = pcm[k * 2 + 1];
                    }
                }
                total.addAndGet(n);
            }
        }
    }

    /** The menu's tune (QK_BGM.wav: mono, 16 bits) and what the mixer makes of it at 48 kHz. */
    static final class Tune {
        final int rate;
        final float[] samples;
        long bestLag = -1;

        Tune(int rate, float[] samples) {
            this.rate = rate;
            this.samples = samples;
        }

        static Tune read() throws IOException {
            ByteBuffer b = ByteBuffer.wrap(Files.readAllBytes(
                    Session.gameAssets().resolve("resources/QK_BGM.wav"))).order(ByteOrder.LITTLE_ENDIAN);
            b.position(12);
            int rate = 0, channels = 0, bits = 0;
            while (b.remaining() >= 8) {
                int id = b.getInt(), size = b.getInt(), next = b.position() + size + (size & 1);
                if (id == 0x20746d66) {  // "fmt "
                    b.getShort();
                    channels = b.getShort();
                    rate = b.getInt();
                    b.getInt();
                    b.getShort();
                    bits = b.getShort();
                } else if (id == 0x61746164) {  // "data"
                    if (channels != 1 || bits != 16)
                        throw new IOException("QK_BGM.wav: expected mono 16-bit PCM");
                    float[] s = new float[size / 2];
                    for (int i = 0; i < s.length; ++i) s[i] = b.getShort() / 32768.0f;
                    return new Tune(rate, s);
                }
                b.position(Math.min(next, b.limit()));
            }
            throw new IOException("QK_BGM.wav: no data");
        }

        /** The looping tune at stream frame `k` when it started at `lag`, resampled as mixVoice does. */
        double at(long k, long lag) {
            long n = samples.length;
            // Exact position (k - lag) x rate / 48000 within the loop, in 1/48000 of a tune frame.
            long scaled = Math.floorMod((k - lag) * rate, n * RATE);
            int i = (int) (scaled / RATE);
            double t = (scaled % RATE) / (double) RATE;
            double a = samples[i], c = samples[i + 1 < n ? i + 1 : 0];
            return a + (c - a) * t;
        }

        /**
         * The largest difference, in 16-bit steps, between the sound (both channels) and the
         * tune from `lag` at the gain that fits it best.
         */
        double residual(short[] pcm, long from, long lag) {
            double dot = 0, energy = 0;
            for (int k = 0; k < pcm.length / 2; ++k) {
                double r = at(from + k, lag) * 32767.0;
                dot += r * pcm[k * 2];
                energy += r * r;
            }
            double gain = energy > 0 ? dot / energy : 0;
            if (gain <= 0 || gain > 1.0001) return Double.POSITIVE_INFINITY;
            double worst = 0;
            for (int k = 0; k < pcm.length / 2; ++k) {
                double r = at(from + k, lag) * 32767.0 * gain;
                worst = Math.max(worst, Math.max(Math.abs(pcm[k * 2] - r), Math.abs(pcm[k * 2 + 1] - r)));
            }
            return worst;
        }

        boolean matches(short[] pcm, long from, long lag) {
            double r = residual(pcm, from, lag);
            if (r > 3.0) System.out.println("     the sound differs from the tune by up to " + r + " steps");
            return r <= 3.0 && rms(pcm) > 500;
        }

        /**
         * The stream frame where the tune started, among those before the last 0.1 s of the
         * recording (which it is compared on); -1 when the tune does not fit there.
         */
        long findLag(short[] pcm, long from) {
            int frames = pcm.length / 2, part = 4800;
            short[] tail = java.util.Arrays.copyOfRange(pcm, (frames - part) * 2, frames * 2);
            long tailFrom = from + frames - part;
            double best = Double.NEGATIVE_INFINITY;
            for (long lag = from; lag < tailFrom; ++lag) {
                // The tune's correlation with the sound peaks where it is heard.
                double dot = 0, energy = 0;
                for (int k = 0; k < part; k += 3) {
                    double r = at(tailFrom + k, lag);
                    dot += r * tail[k * 2];
                    energy += r * r;
                }
                double score = energy > 0 ? dot / Math.sqrt(energy) : 0;
                if (score > best) {
                    best = score;
                    bestLag = lag;
                }
            }
            return bestLag >= 0 && matches(tail, tailFrom, bestLag) ? bestLag : -1;
        }

        static double rms(short[] pcm) {
            double e = 0;
            for (short s : pcm) e += (double) s * s;
            return pcm.length == 0 ? 0 : Math.sqrt(e / pcm.length);
        }
    }
}
