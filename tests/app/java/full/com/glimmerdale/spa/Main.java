package com.glimmerdale.spa;

import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.util.List;

// Drives the game library as a host would and checks each call across the bridge.
public final class Main {
    static void frames(int n) { for (int i = 0; i < n; i++) Bridge.nativeRender(); }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);   // the game library
        System.load(args[1]);   // the test probe
        String dir = Files.createTempDirectory("gd_jvm_").toString() + "/";
        Probe.setUp(dir, args[2]);
        Bridge.setShare(file -> Calls.record("SaveImageAndroidJNI", file));

        // Folders first, as the activity gives them: an unusable one is refused with a reason.
        Calls.check(!Bridge.nativeSetFolders("/nonexistent/glimmerdale", dir), "a missing asset folder is refused");
        Calls.checkEq("1", Probe.query("logged:is not a folder"), "the refusal says why");
        // A readable folder of something else is not the game's content.
        Calls.check(!Bridge.nativeSetFolders("/etc", dir), "a folder without the game's content is refused");
        Calls.checkEq("1", Probe.query("logged:\\\"/etc/\\\" holds none of the game's content (no fonts/default.ttf)"),
                      "the refusal says what is missing");
        Calls.check(Bridge.nativeSetFolders(args[2], dir), "usable folders are taken");
        Bridge.nativeSetLocale("es-ES");  // the device speaks Spanish

        // Frame buffers the game cannot write into are refused, each with its reason: a read-only
        // view, a heap buffer, and (once the frame's size is known) one too small for it.
        Calls.check(!Bridge.nativeSetFrameBuffer(ByteBuffer.allocateDirect(720 * 1280 * 4).asReadOnlyBuffer()),
                    "a read-only frame buffer is refused");
        Calls.checkEq("1", Probe.query("logged:the frame buffer is refused: it is read-only"), "read-only is the reason");
        Calls.check(!Bridge.nativeSetFrameBuffer(ByteBuffer.allocate(720 * 1280 * 4)), "a heap buffer is refused");
        Calls.checkEq("1", Probe.query("logged:it is not a direct buffer"), "not direct is the reason");
        ByteBuffer small = ByteBuffer.allocateDirect(720 * 4);
        Calls.check(Bridge.nativeSetFrameBuffer(small), "a direct buffer is taken until the frame size is known");
        Bridge.nativeInit(720, 1280);
        Calls.checkEq("1", Probe.query("logged:the frame buffer is refused: it holds 2880 bytes, a 720x1280 frame needs 3686400"),
                      "too small is the reason");
        boolean drawn = false;
        for (int i = 0; i < 2; i++) drawn |= Bridge.nativeRender();
        Calls.check(!drawn, "nothing is written into a refused buffer");
        for (int i = 0; i < small.capacity(); i++) Calls.check(small.get(i) == 0, "the refused buffer is untouched");
        // Launch tells the host the language first (the splash may then hide the promotion).
        List<String> atLaunch = Calls.take();
        Calls.check(!atLaunch.isEmpty() && atLaunch.get(0).equals("call_multilang:13"),
                    "launch tells the host the language: " + atLaunch);
        String app = Probe.query("apps");
        Calls.checkEq("1", Probe.query("logged:Language es"), "the device's Spanish is the game's");

        String[][] table = {
            {"getInstance", "getInstance"},
            {"ZorviPromotion_ShowMoreButton", "showMore"},
            {"ZorviPromotion_HideMoreButton", "hideMore"},
            {"ZorviPromotion_ShowHomeScreenPopup:true", "mainScreenTrue"},
            {"ZorviPromotion_ShowHomeScreenPopup:false", "mainScreenFalse"},
            {"ShowFullScreenAd", "showInterstitialAd"},
            {"Open_Share_Sheet", "SaveImageAndroidJNI:Image_Save.png"},
            {"My_LanguageCodeIs:6", "call_multilang:6"},
        };
        for (String[] row : table) {
            Probe.call(row[0], 1);
            Calls.checkEq(List.of(row[1]), Calls.take(), row[0]);
        }
        // Many calls in one native frame: a leaked local reference per call would overflow the
        // frame's capacity and -Xcheck:jni would say so.
        Probe.call("ZorviPromotion_ShowMoreButton", 100);
        Probe.call("My_LanguageCodeIs:3", 100);
        Calls.checkEq(200, Calls.take().size(), "repeated calls all arrive");

        Probe.setSharing(true);
        Bridge.saveShareCallback();
        Calls.checkEq("false", Probe.query("isSharing"), "share done clears isSharing");

        Bridge.ScaleMyView("89");
        Calls.checkEq("90", Probe.query("ScalePixels"), "banner report sets ScalePixels");
        Calls.checkEq("1", Probe.query("sceneAnchorY"), "bottom banner keeps the top edge");
        frames(40);
        Calls.checkEq("0.9", Probe.query("sceneScaleY"), "running scene squeezed");
        Calls.checkEq("0.9", Probe.query("kvFloat:Scale_Ratio"), "Scale_Ratio stored");
        for (String bad : new String[] {"abc", "", "99999999999"}) {
            Bridge.ScaleMyView(bad);
            frames(40);
            Calls.checkEq("90", Probe.query("ScalePixels"), "bad report \"" + bad + "\" ignored");
            Calls.checkEq("0.9", Probe.query("sceneScaleY"), "scene unchanged by \"" + bad + "\"");
        }
        Bridge.ScaleMyView(null);
        Calls.checkEq("90", Probe.query("ScalePixels"), "null report ignored");

        Bridge.isAdColonyAdAvailable();
        Calls.checkEq("true", Probe.query("kvBool:isAdColonyAdAvailable"), "ad available stored");
        Calls.checkEq("1", Probe.query("logged:AdColony ad Available"), "ad available message");
        Bridge.AdColonyVideoShown();
        Calls.checkEq("false", Probe.query("kvBool:isAdColonyAdAvailable"), "video shown stored");
        Calls.checkEq("1", Probe.query("logged:AdColony Video Compelte"), "video shown message");

        // The GL context comes back after a pause, with a buffer that fits: no second application,
        // no second launch, and the frame is written whole.
        Calls.check(Bridge.nativeSetFrameBuffer(ByteBuffer.allocateDirect(720 * 1280 * 4)), "a fitting buffer is taken");
        Bridge.nativeInit(720, 1280);
        Calls.check(Bridge.nativeRender(), "the frame is written into a buffer that fits");
        Calls.checkEq(app, Probe.query("apps"), "one application");
        Calls.check(!Bridge.nativeSetFolders(args[2], dir), "folders cannot change once the game runs");
        Calls.checkEq(List.of(), Calls.take(), "no second launch");

        System.exit(Calls.finish("jni host"));
    }
}
