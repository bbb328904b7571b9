package com.glimmerdale.spa;

// No share method and not every callback; there is no engine activity class at all.
public class Bridge {
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();

    public static native void saveShareCallback();
    public static native void ScaleMyView(String pixels);
}
