package com.glimmerdale.spa;

public class EngineActivity {
    public static void showInterstitialAd() { Calls.record("showInterstitialAd", null); }
}
