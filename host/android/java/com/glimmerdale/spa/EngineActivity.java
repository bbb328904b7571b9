package com.glimmerdale.spa;

import android.app.Activity;
import android.content.res.AssetManager;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.Log;
import android.view.MotionEvent;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The engine's activity: a GL surface the game's frames are shown on, touches and the Back key
 * handed to the game on the GL thread, pause and resume, and the sound and network adapters.
 * Requires the Android SDK (API 21 or later); it is not part of the JVM tests.
 *
 * Every frame the library writes the changed part of the picture into one direct buffer as
 * RGBA; when it says something changed, the buffer is uploaded into a texture that covers the
 * surface. The game letterboxes itself, so the texture is simply the whole surface.
 */
public class EngineActivity extends Activity {
    private static final String TAG = "Glimmerdale";

    static {
        System.loadLibrary("glimmerdale_jni");
    }

    private GLSurfaceView surface;
    private SoundAdapter sound;
    private HttpAdapter network;

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        sound = new SoundAdapter();
        network = new HttpAdapter();
        Bridge.setSound(sound);
        Bridge.setNetwork(network);
        surface = new GLSurfaceView(this);
        surface.setEGLContextClientVersion(2);
        surface.setRenderer(new FrameRenderer());
        setContentView(surface);
    }

    @Override
    protected void onPause() {
        super.onPause();
        surface.queueEvent(Bridge::nativeOnPause);
        surface.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        surface.onResume();
        surface.queueEvent(Bridge::nativeOnResume);
    }

    @Override
    protected void onDestroy() {
        network.shutdown();
        sound.release();
        super.onDestroy();
    }

    /** Runs `task` on the GL thread, where the game lives. */
    protected void runOnGameThread(Runnable task) {
        surface.queueEvent(task);
    }

    @Override
    public void onBackPressed() {
        surface.queueEvent(Bridge::nativeBackKey);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        final int phase;
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN: phase = 0; break;
            case MotionEvent.ACTION_MOVE: phase = 1; break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP: phase = 2; break;
            case MotionEvent.ACTION_CANCEL: phase = 3; break;
            default: return super.onTouchEvent(event);
        }
        if (phase == 1) {
            for (int i = 0; i < event.getPointerCount(); i++) queueTouch(1, event.getPointerId(i), event.getX(i), event.getY(i));
        } else {
            int i = event.getActionIndex();
            queueTouch(phase, event.getPointerId(i), event.getX(i), event.getY(i));
        }
        return true;
    }

    private void queueTouch(int phase, int id, float x, float y) {
        surface.queueEvent(() -> Bridge.nativeTouch(phase, id, x, y));
    }

    /** The app's assets, copied once per installed version into a folder the library can read. */
    private String extractAssets() throws IOException {
        File folder = new File(getFilesDir(), "assets");
        File stamp = new File(folder, ".version");
        String version = String.valueOf(getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime);
        if (stamp.exists() && version.equals(new String(java.nio.file.Files.readAllBytes(stamp.toPath())))) {
            return folder.getPath();
        }
        AssetManager assets = getAssets();
        copyTree(assets, "", folder);
        try (OutputStream out = new FileOutputStream(stamp)) {
            out.write(version.getBytes());
        }
        return folder.getPath();
    }

    private static void copyTree(AssetManager assets, String path, File into) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            into.getParentFile().mkdirs();
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(into)) {
                byte[] chunk = new byte[65536];
                int n;
                while ((n = in.read(chunk)) > 0) out.write(chunk, 0, n);
            }
            return;
        }
        into.mkdirs();
        for (String child : children) copyTree(assets, path.isEmpty() ? child : path + "/" + child, new File(into, child));
    }

    private final class FrameRenderer implements GLSurfaceView.Renderer {
        private ByteBuffer frame;
        private int width, height, texture, program;
        private boolean started;

        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            if (!started) {
                try {
                    String assets = extractAssets();
                    Bridge.nativeSetFolders(assets, new File(getFilesDir(), "game").getPath());
                    Bridge.nativeSetLocale(java.util.Locale.getDefault().toLanguageTag());
                } catch (Exception e) {
                    Log.e(TAG, "cannot prepare the game's assets", e);
                }
            }
            program = FullScreenQuad.program();
            int[] ids = new int[1];
            GLES20.glGenTextures(1, ids, 0);
            texture = ids[0];
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int w, int h) {
            GLES20.glViewport(0, 0, w, h);
            if (w != width || h != height || frame == null) {
                width = w;
                height = h;
                frame = ByteBuffer.allocateDirect(w * h * 4).order(ByteOrder.nativeOrder());
                Bridge.nativeSetFrameBuffer(frame);
                GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, texture);
                GLES20.glTexParameteri(GLES20.GL_TEXTURE_2D, GLES20.GL_TEXTURE_MIN_FILTER, GLES20.GL_NEAREST);
                GLES20.glTexParameteri(GLES20.GL_TEXTURE_2D, GLES20.GL_TEXTURE_MAG_FILTER, GLES20.GL_NEAREST);
                GLES20.glTexImage2D(GLES20.GL_TEXTURE_2D, 0, GLES20.GL_RGBA, w, h, 0, GLES20.GL_RGBA,
                                    GLES20.GL_UNSIGNED_BYTE, null);
            }
            Bridge.nativeInit(w, h);
            started = true;
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            if (Bridge.nativeRender()) {
                frame.position(0);
                GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, texture);
                GLES20.glTexSubImage2D(GLES20.GL_TEXTURE_2D, 0, 0, 0, width, height, GLES20.GL_RGBA,
                                       GLES20.GL_UNSIGNED_BYTE, frame);
            }
            FullScreenQuad.draw(program, texture);
        }
    }

    /** A textured quad over the whole surface; the frame's first row is the top of the screen. */
    private static final class FullScreenQuad {
        private static final String VERTEX =
            "attribute vec2 p; varying vec2 uv;"
            + "void main() { uv = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5); gl_Position = vec4(p, 0.0, 1.0); }";
        private static final String FRAGMENT =
            "precision mediump float; varying vec2 uv; uniform sampler2D frame;"
            + "void main() { gl_FragColor = texture2D(frame, uv); }";
        private static final FloatBuffer CORNERS = ByteBuffer.allocateDirect(8 * 4).order(ByteOrder.nativeOrder())
            .asFloatBuffer().put(new float[] {-1, -1, 1, -1, -1, 1, 1, 1});

        static int program() {
            int program = GLES20.glCreateProgram();
            GLES20.glAttachShader(program, shader(GLES20.GL_VERTEX_SHADER, VERTEX));
            GLES20.glAttachShader(program, shader(GLES20.GL_FRAGMENT_SHADER, FRAGMENT));
            GLES20.glLinkProgram(program);
            return program;
        }

        private static int shader(int kind, String source) {
            int shader = GLES20.glCreateShader(kind);
            GLES20.glShaderSource(shader, source);
            GLES20.glCompileShader(shader);
            return shader;
        }

        static void draw(int program, int texture) {
            GLES20.glUseProgram(program);
            int p = GLES20.glGetAttribLocation(program, "p");
            CORNERS.position(0);
            GLES20.glVertexAttribPointer(p, 2, GLES20.GL_FLOAT, false, 0, CORNERS);
            GLES20.glEnableVertexAttribArray(p);
            GLES20.glActiveTexture(GLES20.GL_TEXTURE0);
            GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, texture);
            GLES20.glUniform1i(GLES20.glGetUniformLocation(program, "frame"), 0);
            GLES20.glDrawArrays(GLES20.GL_TRIANGLE_STRIP, 0, 4);
        }
    }

    // ---- the engine activity's method the game calls

    public static void showInterstitialAd() {
        Log.i(TAG, "full-screen ad requested (no ad network in this build)");
    }
}
