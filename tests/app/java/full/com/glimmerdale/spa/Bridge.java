package com.glimmerdale.spa;

// The JNI bridge class: the share method, the renderer natives and the four callbacks.
public class Bridge {
    public static void SaveImageAndroidJNI(String file) { Calls.record("SaveImageAndroidJNI", file); }

    public static native void nativeInit(int width, int height);
    public static native void nativeRender();

    public static native void saveShareCallback();
    public static native void ScaleMyView(String pixels);
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();
}
