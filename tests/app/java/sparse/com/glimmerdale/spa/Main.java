package com.glimmerdale.spa;

import java.nio.file.Files;
import java.util.List;

// Against a host that lacks most methods, the game skips them and carries on.
public final class Main {
    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        String dir = Files.createTempDirectory("gd_jvm_sparse_").toString() + "/";
        Probe.setUp(dir, args[2]);

        Bridge.nativeInit(720, 1280);
        Bridge.nativeRender();
        Calls.checkEq(List.of(), Calls.take(), "language method of another signature is skipped");

        for (String op : new String[] {"ZorviPromotion_ShowMoreButton", "ZorviPromotion_HideMoreButton",
                 "ZorviPromotion_ShowHomeScreenPopup:true", "ShowFullScreenAd", "Open_Share_Sheet",
                 "My_LanguageCodeIs:13", "getInstance"}) {
            Probe.call(op, 3);
        }
        Calls.checkEq(List.of("getInstance", "getInstance", "getInstance"), Calls.take(),
                      "only the method the host has is called");

        Probe.setSharing(true);
        Bridge.saveShareCallback();
        Calls.checkEq("false", Probe.query("isSharing"), "callbacks the host declares still work");
        Bridge.ScaleMyView("79");
        for (int i = 0; i < 40; i++) Bridge.nativeRender();
        Calls.checkEq("0.8", Probe.query("sceneScaleY"), "banner report still works");

        System.exit(Calls.finish("sparse jni host"));
    }
}
