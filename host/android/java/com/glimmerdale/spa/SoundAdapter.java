package com.glimmerdale.spa;

import android.media.MediaPlayer;
import android.media.SoundPool;

import java.io.IOException;
import java.util.HashMap;
import java.util.Map;

/**
 * The game's sound on Android: effects through a SoundPool, the music through MediaPlayers.
 * A looping track is played by two players of the same file, each handing over to the next
 * with setNextMediaPlayer, which the platform starts sample-exactly as the first ends; a single
 * player's setLooping seeks back to the start and leaves a small gap at every seam.
 * The game's effect ids map to SoundPool streams; an effect asked for before its sample has
 * loaded starts when the load completes (unless it was stopped meanwhile). Volumes are the
 * game's, 0 to 1: an effect sounds at its own level times the effects volume. Called on the GL thread; the load listener may run on another, hence the lock.
 */
public final class SoundAdapter implements Bridge.Sound {
    private static final int MAX_STREAMS = 8;

    private final SoundPool pool;
    private MediaPlayer music;      // the one playing
    private MediaPlayer musicNext;  // a looping track's next round, queued behind it
    private String musicPath;
    private final Map<String, Integer> samples = new HashMap<>();   // path -> sample id
    private final Map<Integer, Boolean> loaded = new HashMap<>();   // sample id -> ready
    private final Map<Integer, Integer> streams = new HashMap<>();  // game id -> stream id
    private final Map<Integer, int[]> waiting = new HashMap<>();    // game id -> {sample, loop}
    private final Map<Integer, Float> levels = new HashMap<>();     // game id -> its level in the mix
    private float effectsVolume = 1f, musicVolume = 1f;

    public SoundAdapter() {
        pool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).build();
        pool.setOnLoadCompleteListener((p, sample, status) -> sampleLoaded(sample, status == 0));
    }

    @Override
    public synchronized void playEffect(String file, String path, int id, boolean loop, float level) {
        if (path == null || path.isEmpty()) return;  // the game has already said the file is missing
        levels.put(id, level);
        Integer sample = samples.get(path);
        if (sample == null) {
            sample = pool.load(path, 1);
            samples.put(path, sample);
        }
        if (Boolean.TRUE.equals(loaded.get(sample))) start(id, sample, loop);
        else waiting.put(id, new int[] {sample, loop ? 1 : 0});
    }

    private synchronized void sampleLoaded(int sample, boolean ok) {
        loaded.put(sample, ok);
        waiting.entrySet().removeIf(e -> {
            if (e.getValue()[0] != sample) return false;
            if (ok) start(e.getKey(), sample, e.getValue()[1] == 1);
            else levels.remove(e.getKey());
            return true;
        });
    }

    private void start(int id, int sample, boolean loop) {
        float volume = effectsVolume * levelOf(id);
        int stream = pool.play(sample, volume, volume, 1, loop ? -1 : 0, 1f);
        if (stream != 0) streams.put(id, stream);
        else levels.remove(id);
    }

    private float levelOf(int id) {
        Float level = levels.get(id);
        return level == null ? 1f : level;
    }

    @Override
    public synchronized void stopEffect(int id) {
        waiting.remove(id);
        levels.remove(id);
        Integer stream = streams.remove(id);
        if (stream != null) pool.stop(stream);
    }

    @Override
    public synchronized void pauseEffect(int id) {
        Integer stream = streams.get(id);
        if (stream != null) pool.pause(stream);
    }

    @Override
    public synchronized void resumeEffect(int id) {
        Integer stream = streams.get(id);
        if (stream != null) pool.resume(stream);
    }

    @Override
    public synchronized void stopAll() {
        waiting.clear();
        for (int stream : streams.values()) pool.stop(stream);
        streams.clear();
        levels.clear();
    }

    @Override
    public synchronized void pauseAll() { pool.autoPause(); }

    @Override
    public synchronized void resumeAll() { pool.autoResume(); }

    @Override
    public synchronized void effectsVolume(float volume) {
        effectsVolume = volume;
        for (Map.Entry<Integer, Integer> e : streams.entrySet()) {
            float v = volume * levelOf(e.getKey());
            pool.setVolume(e.getValue(), v, v);
        }
    }

    @Override
    public synchronized void playMusic(String file, String path, boolean loop) {
        stopMusic();
        if (path == null || path.isEmpty()) return;
        MediaPlayer player = prepared(path);
        if (player == null) return;
        music = player;
        musicPath = path;
        if (loop) queueNextRound(player);
        player.start();
    }

    // A prepared player of `path` at the music volume, or null when the file cannot be played.
    private MediaPlayer prepared(String path) {
        MediaPlayer player = new MediaPlayer();
        try {
            player.setDataSource(path);
            player.setVolume(musicVolume, musicVolume);
            player.prepare();
            return player;
        } catch (IOException | RuntimeException e) {
            player.release();
            return null;
        }
    }

    // Queues the next round behind `current`; when `current` ends the next one is already
    // playing, and it queues the round after it. Without a second player it loops on its own.
    private void queueNextRound(MediaPlayer current) {
        MediaPlayer next = prepared(musicPath);
        if (next == null) {
            current.setLooping(true);
            return;
        }
        musicNext = next;
        current.setNextMediaPlayer(next);
        current.setOnCompletionListener(done -> roundEnded(done, next));
    }

    private synchronized void roundEnded(MediaPlayer done, MediaPlayer next) {
        if (done != music || next != musicNext) return;  // a track stopped or replaced since
        done.release();
        music = next;
        musicNext = null;
        queueNextRound(next);
    }

    @Override
    public synchronized void stopMusic() {
        if (musicNext != null) {
            musicNext.release();
            musicNext = null;
        }
        if (music == null) return;
        music.stop();
        music.release();
        music = null;
    }

    @Override
    public synchronized void pauseMusic() {
        if (music != null && music.isPlaying()) music.pause();
    }

    @Override
    public synchronized void resumeMusic() {
        if (music != null && !music.isPlaying()) music.start();
    }

    @Override
    public synchronized void musicVolume(float volume) {
        musicVolume = volume;
        if (music != null) music.setVolume(volume, volume);
        if (musicNext != null) musicNext.setVolume(volume, volume);
    }

    /** Lets go of the pool and the player (the activity's onDestroy). */
    public synchronized void release() {
        stopMusic();
        pool.release();
    }
}
