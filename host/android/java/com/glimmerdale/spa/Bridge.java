package com.glimmerdale.spa;

import java.nio.ByteBuffer;

/**
 * The app's side of the game library: the natives the app calls, and the static methods the
 * game calls back (looked up by name and signature). Sound, network and sharing are the app's:
 * the activity installs the Android adapters ({@link SoundAdapter}, {@link HttpAdapter}); a test
 * host installs recorders. Nothing here needs more than the JDK.
 *
 * Threads: the natives are called on the app's GL thread (the game thread), except
 * {@link #nativeHttpResponse}, which any thread may call. The game calls back on the GL thread.
 */
public final class Bridge {
    /**
     * The sound output. Ids are the game's; a file comes with its full path in the asset folder.
     * An effect comes with its own level in the mix (0 to 1), played at that times the effects
     * volume; the music's volume is its level as it should be heard.
     */
    public interface Sound {
        void playEffect(String file, String path, int id, boolean loop, float level);
        void stopEffect(int id);
        void pauseEffect(int id);
        void resumeEffect(int id);
        void stopAll();
        void pauseAll();
        void resumeAll();
        void effectsVolume(float volume);
        void playMusic(String file, String path, boolean loop);
        void stopMusic();
        void pauseMusic();
        void resumeMusic();
        void musicVolume(float volume);
    }

    /** The network: answer each request once, on any thread, with {@link #nativeHttpResponse}. */
    public interface Network {
        void get(String url, String tag, long id, int connectSeconds, int totalSeconds);
    }

    /** The share sheet for a picture in the writable folder; answer with {@link #saveShareCallback}. */
    public interface Share {
        void share(String file);
    }

    private static volatile Sound sound;
    private static volatile Network network;
    private static volatile Share share;

    public static void setSound(Sound s) { sound = s; }
    public static void setNetwork(Network n) { network = n; }
    public static void setShare(Share s) { share = s; }

    // ---- called by the game

    public static void SaveImageAndroidJNI(String file) {
        Share s = share;
        if (s != null) s.share(file);
    }

    public static void httpGet(String url, String tag, long id, int connectSeconds, int totalSeconds) {
        Network n = network;
        if (n == null) nativeHttpResponse(id, false, 0, null, "the app has no network adapter");
        else n.get(url, tag, id, connectSeconds, totalSeconds);
    }

    public static void soundPlayEffect(String file, String path, int id, boolean loop, float level) {
        Sound s = sound;
        if (s != null) s.playEffect(file, path, id, loop, level);
    }
    public static void soundStopEffect(int id) { Sound s = sound; if (s != null) s.stopEffect(id); }
    public static void soundPauseEffect(int id) { Sound s = sound; if (s != null) s.pauseEffect(id); }
    public static void soundResumeEffect(int id) { Sound s = sound; if (s != null) s.resumeEffect(id); }
    public static void soundStopAll() { Sound s = sound; if (s != null) s.stopAll(); }
    public static void soundPauseAll() { Sound s = sound; if (s != null) s.pauseAll(); }
    public static void soundResumeAll() { Sound s = sound; if (s != null) s.resumeAll(); }
    public static void soundEffectsVolume(float v) { Sound s = sound; if (s != null) s.effectsVolume(v); }
    public static void musicPlay(String file, String path, boolean loop) {
        Sound s = sound;
        if (s != null) s.playMusic(file, path, loop);
    }
    public static void musicStop() { Sound s = sound; if (s != null) s.stopMusic(); }
    public static void musicPause() { Sound s = sound; if (s != null) s.pauseMusic(); }
    public static void musicResume() { Sound s = sound; if (s != null) s.resumeMusic(); }
    public static void musicVolume(float v) { Sound s = sound; if (s != null) s.musicVolume(v); }

    // ---- the app's calls into the game

    /** The asset folder and the writable folder, before {@link #nativeInit}; false if one is unusable. */
    public static native boolean nativeSetFolders(String assets, String writable);
    /** The device's locale ("es-ES"), before {@link #nativeInit}: the game's language if it ships it. */
    public static native void nativeSetLocale(String locale);
    /** The analytics account (collect URL, tracking id); without it screen views are not sent. */
    public static native void nativeSetAnalytics(String endpoint, String trackingId);
    /** A direct buffer of width x height x 4 bytes that each frame is written into as RGBA. */
    public static native boolean nativeSetFrameBuffer(ByteBuffer buffer);
    /** The GL surface exists (again), in pixels; the first call starts the game. */
    public static native void nativeInit(int width, int height);
    /** One frame; true when the frame buffer changed and should be uploaded. */
    public static native boolean nativeRender();
    /** A touch in surface pixels, top-left origin; phase 0 down, 1 move, 2 up, 3 cancel. */
    public static native void nativeTouch(int phase, int id, float x, float y);
    public static native void nativeBackKey();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeHttpResponse(long id, boolean ok, int code, byte[] body, String error);

    // The host's reports (registered by the library when it loads).
    public static native void saveShareCallback();
    public static native void ScaleMyView(String pixels);
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();

    private Bridge() {}
}
