package com.glimmerdale.spa;

// Test-only natives (libglimmerdale_jni_probe.so) that look inside the game library.
public final class Probe {
    // Writable folder for the settings store; the trace is kept in memory.
    public static native void setUp(String writableDir, String assetsDir);
    // Runs one game-to-host operation of the bridge by its game-side name, `times` times in
    // one native frame.
    public static native void call(String operation, int times);
    // "isSharing", "ScalePixels", "sceneScaleY", "sceneAnchorY", "kvFloat:KEY", "kvBool:KEY",
    // "logged:TEXT" (1 if a log line contains TEXT), "apps" (application address).
    public static native String query(String what);
    public static native void setSharing(boolean sharing);

    private Probe() {}
}
