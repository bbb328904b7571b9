package com.glimmerdale.spa;

import android.content.Intent;
import android.net.Uri;
import android.provider.MediaStore;
import android.util.Log;

import java.io.File;

/**
 * The app's main activity, as the game knows it: the promotion and language calls, the Back key
 * on the first screens (the app leaves), and the share sheet for a saved picture. This build
 * has no promotion or ad network, so those calls are logged. Requires the Android SDK.
 */
public class HostActivity extends EngineActivity {
    private static final String TAG = "Glimmerdale";
    private static HostActivity current;

    @Override
    protected void onCreate(android.os.Bundle saved) {
        current = this;
        super.onCreate(saved);
        Bridge.setShare(file -> runOnUiThread(() -> shareSaved(file)));
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    private void shareSaved(String file) {
        File picture = new File(new File(getFilesDir(), "game"), file);
        try {
            // Through the media store, so the receiving app gets a content address it may read.
            String shared = MediaStore.Images.Media.insertImage(getContentResolver(), picture.getPath(), file, null);
            if (shared != null) {
                Intent send = new Intent(Intent.ACTION_SEND);
                send.setType("image/png");
                send.putExtra(Intent.EXTRA_STREAM, Uri.parse(shared));
                startActivity(Intent.createChooser(send, null));
            }
        } catch (java.io.FileNotFoundException e) {
            Log.w(TAG, "nothing to share: " + picture);
        }
        // The game waits for the sheet to be done; the chooser gives no answer, so it is done now.
        runOnGameThread(Bridge::saveShareCallback);
    }

    // ---- the host activity's methods the game calls

    public static HostActivity getInstance() {
        HostActivity activity = current;
        if (activity != null) activity.runOnUiThread(activity::finish);  // Back on the first screens
        return activity;
    }

    public static HostActivity showMore() { Log.i(TAG, "more-games button shown"); return current; }
    public static HostActivity hideMore() { Log.i(TAG, "more-games button hidden"); return current; }
    public static HostActivity mainScreenTrue() { Log.i(TAG, "home-screen promotion shown"); return current; }
    public static HostActivity mainScreenFalse() { Log.i(TAG, "home-screen promotion hidden"); return current; }
    public static void call_multilang(String index) { Log.i(TAG, "language index " + index); }
}
