package android.media;

import java.util.ArrayList;
import java.util.List;

// A stand-in for Android's SoundPool with the same public methods, recording each call so the
// JVM tests can check the sound adapter's logic; loads complete when the test says so.
public class SoundPool {
    public interface OnLoadCompleteListener {
        void onLoadComplete(SoundPool soundPool, int sampleId, int status);
    }

    public static class Builder {
        private int streams = 1;
        public Builder setMaxStreams(int maxStreams) { streams = maxStreams; return this; }
        public SoundPool build() { return new SoundPool(streams); }
    }

    public static final List<String> calls = new ArrayList<>();
    public static SoundPool last;  // the pool built most recently
    private OnLoadCompleteListener listener;
    private int nextSample = 1, nextStream = 100;
    private final List<Integer> pendingLoads = new ArrayList<>();

    SoundPool(int maxStreams) {
        calls.add("new " + maxStreams);
        last = this;
    }

    public void setOnLoadCompleteListener(OnLoadCompleteListener l) { listener = l; }
    public int load(String path, int priority) {
        int sample = nextSample++;
        calls.add("load " + path + " " + priority + " -> " + sample);
        pendingLoads.add(sample);
        return sample;
    }
    public int play(int soundID, float leftVolume, float rightVolume, int priority, int loop, float rate) {
        int stream = nextStream++;
        calls.add("play " + soundID + " " + leftVolume + " " + loop + " -> " + stream);
        return stream;
    }
    public void stop(int streamID) { calls.add("stop " + streamID); }
    public void pause(int streamID) { calls.add("pause " + streamID); }
    public void resume(int streamID) { calls.add("resume " + streamID); }
    public void autoPause() { calls.add("autoPause"); }
    public void autoResume() { calls.add("autoResume"); }
    public void setVolume(int streamID, float leftVolume, float rightVolume) { calls.add("volume " + streamID + " " + leftVolume); }
    public void release() { calls.add("release"); }

    // Test only: every load asked for so far completes (status 0).
    public void completeLoads() {
        List<Integer> done = new ArrayList<>(pendingLoads);
        pendingLoads.clear();
        for (int sample : done) listener.onLoadComplete(this, sample, 0);
    }
}
