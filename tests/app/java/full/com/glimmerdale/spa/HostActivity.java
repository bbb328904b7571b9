package com.glimmerdale.spa;

// The host activity as the game sees it: promotion, language and Back-key methods.
public class HostActivity {
    private static final HostActivity instance = new HostActivity();

    public static HostActivity getInstance() { Calls.record("getInstance", null); return instance; }
    public static HostActivity showMore() { Calls.record("showMore", null); return instance; }
    public static HostActivity hideMore() { Calls.record("hideMore", null); return instance; }
    public static HostActivity mainScreenTrue() { Calls.record("mainScreenTrue", null); return instance; }
    public static HostActivity mainScreenFalse() { Calls.record("mainScreenFalse", null); return instance; }
    public static void call_multilang(String index) { Calls.record("call_multilang", index); }
}
