package com.glimmerdale.spa;

// An older host: only the Back-key method, and the language method with another signature.
public class HostActivity {
    private static final HostActivity instance = new HostActivity();

    public static HostActivity getInstance() { Calls.record("getInstance", null); return instance; }
    public static void call_multilang(int index) { Calls.record("call_multilang(int)", String.valueOf(index)); }
}
