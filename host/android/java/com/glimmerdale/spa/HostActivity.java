package com.glimmerdale.spa;

import android.content.ClipData;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;

import androidx.core.content.FileProvider;

import java.io.File;
import java.io.IOException;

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
        try {
            // A copy in the app's own shared folder, read by the receiving app through the file
            // provider's content address with a one-time grant: nothing goes to the public
            // gallery and no storage permission is needed.
            File copy = new SharedPicture(new File(getFilesDir(), "game"), getCacheDir()).prepare(file);
            Uri address = FileProvider.getUriForFile(this, getPackageName() + ".files", copy);
            Intent send = new Intent(Intent.ACTION_SEND);
            send.setType(SharedPicture.mimeType(copy));
            send.putExtra(Intent.EXTRA_STREAM, address);
            send.setClipData(ClipData.newRawUri(null, address));
            send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
            startActivity(Intent.createChooser(send, null));
        } catch (IOException | IllegalArgumentException e) {
            Log.w(TAG, "nothing to share: " + e.getMessage());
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
