package android.media;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;

// A stand-in for Android's MediaPlayer with the same public methods, recording each call.
public class MediaPlayer {
    public static final List<String> calls = new ArrayList<>();
    public static final List<MediaPlayer> made = new ArrayList<>();
    private boolean playing;

    public MediaPlayer() { made.add(this); }

    public void setDataSource(String path) throws IOException {
        if (path.endsWith("missing.mp3")) throw new IOException("no such file");
        calls.add("source " + path);
    }
    public void setLooping(boolean looping) { calls.add("looping " + looping); }
    public void setVolume(float leftVolume, float rightVolume) { calls.add("volume " + leftVolume); }
    public void prepare() throws IOException { calls.add("prepare"); }
    public void start() { playing = true; calls.add("start"); }
    public void pause() { playing = false; calls.add("pause"); }
    public void stop() { playing = false; calls.add("stop"); }
    public boolean isPlaying() { return playing; }
    public void release() { calls.add("release"); }

    public interface OnCompletionListener { void onCompletion(MediaPlayer mp); }
    private OnCompletionListener completion;
    public void setNextMediaPlayer(MediaPlayer next) { calls.add("next"); }
    public void setOnCompletionListener(OnCompletionListener listener) { completion = listener; }
    // The test plays the platform: this player reached its end (the next one has started).
    public void finish() {
        playing = false;
        if (completion != null) completion.onCompletion(this);
    }
}
