package com.glimmerdale.spa;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.res.AssetManager;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;
import android.view.Gravity;
import android.view.MotionEvent;
import android.widget.FrameLayout;
import android.widget.ProgressBar;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The engine's activity: a GL surface the game's frames are shown on, touches and the Back key
 * handed to the game on the GL thread, pause and resume, and the sound and network adapters.
 * Requires the Android SDK (API 21 or later); its decisions live in JDK-only classes the JVM
 * tests play (FrameSurface, GameStart, AssetExtractor, SharedPicture).
 *
 * At first launch of a version the assets are copied off the GL thread, under a progress bar;
 * the game starts when its folders are ready, or the player is told why it cannot. Every frame
 * the library writes the changed part of the picture into one direct buffer as RGBA; when it
 * says something changed, the buffer is uploaded into a texture that covers the surface.
 */
public class EngineActivity extends Activity {
    private static final String TAG = "Glimmerdale";

    static {
        System.loadLibrary("glimmerdale_jni");
    }

    private GLSurfaceView surface;
    private ProgressBar progress;
    private SoundAdapter sound;
    private HttpAdapter network;
    private final ExecutorService worker = Executors.newSingleThreadExecutor();
    private final Handler ui = new Handler(Looper.getMainLooper());
    private FrameSurface frames;

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        sound = new SoundAdapter();
        network = new HttpAdapter();
        Bridge.setSound(sound);
        Bridge.setNetwork(network);
        surface = new GLSurfaceView(this);
        surface.setEGLContextClientVersion(2);
        // Keep the GL context through Home and screen lock where the device can; where it
        // cannot, FrameSurface makes the texture again on the new context.
        surface.setPreserveEGLContextOnPause(true);
        frames = new FrameSurface(new Gles(), new Natives(), reason -> ui.post(() -> showProblem(reason)));
        surface.setRenderer(new FrameRenderer());
        progress = new ProgressBar(this, null, android.R.attr.progressBarStyleHorizontal);
        FrameLayout screen = new FrameLayout(this);
        screen.addView(surface);
        FrameLayout.LayoutParams bar = new FrameLayout.LayoutParams(FrameLayout.LayoutParams.MATCH_PARENT,
                                                                    FrameLayout.LayoutParams.WRAP_CONTENT, Gravity.CENTER);
        bar.leftMargin = bar.rightMargin = 48;
        screen.addView(progress, bar);
        setContentView(screen);
        start();
    }

    private void start() {
        String version;
        try {
            version = String.valueOf(getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime);
        } catch (android.content.pm.PackageManager.NameNotFoundException e) {
            version = "unknown";
        }
        AssetExtractor extractor = new AssetExtractor(new PackagedAssets(getAssets()), new File(getFilesDir(), "assets"), version);
        GameStart launch = new GameStart(extractor, new File(getFilesDir(), "game"), java.util.Locale.getDefault().toLanguageTag(),
                                         new GameStart.Library() {
                                             public boolean setFolders(String a, String w) { return Bridge.nativeSetFolders(a, w); }
                                             public void setLocale(String tag) { Bridge.nativeSetLocale(tag); }
                                         },
                                         worker, surface::queueEvent, ui::post);
        launch.begin(new GameStart.Screen() {
            public void progress(int done, int total) {
                progress.setMax(total);
                progress.setProgress(done);
            }
            public void problem(String reason) { showProblem(reason); }
        }, () -> {
            frames.gameReady();
            ui.post(() -> progress.setVisibility(android.view.View.GONE));
        });
    }

    private void showProblem(String reason) {
        Log.e(TAG, reason);
        progress.setVisibility(android.view.View.GONE);
        new AlertDialog.Builder(this).setMessage(reason).setPositiveButton(android.R.string.ok, (d, w) -> finish())
            .setCancelable(false).show();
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
        worker.shutdownNow();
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

    /** The APK's assets as the extractor reads them. */
    private static final class PackagedAssets implements AssetExtractor.Source {
        private final AssetManager assets;
        PackagedAssets(AssetManager assets) { this.assets = assets; }
        public String[] list(String path) throws IOException { return assets.list(path); }
        public InputStream open(String path) throws IOException { return assets.open(path); }
    }

    private static final class Natives implements FrameSurface.Game {
        public boolean setFrameBuffer(ByteBuffer frame) { return Bridge.nativeSetFrameBuffer(frame); }
        public void init(int w, int h) { Bridge.nativeInit(w, h); }
        public boolean render() { return Bridge.nativeRender(); }
    }

    private static final class Gles implements FrameSurface.Gl {
        private int program;

        public int newTexture() {
            program = FullScreenQuad.program();  // the context is new: so is every GL object
            int[] ids = new int[1];
            GLES20.glGenTextures(1, ids, 0);
            return ids[0];
        }

        public void defineTexture(int texture, int w, int h) {
            GLES20.glViewport(0, 0, w, h);
            GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, texture);
            GLES20.glTexParameteri(GLES20.GL_TEXTURE_2D, GLES20.GL_TEXTURE_MIN_FILTER, GLES20.GL_NEAREST);
            GLES20.glTexParameteri(GLES20.GL_TEXTURE_2D, GLES20.GL_TEXTURE_MAG_FILTER, GLES20.GL_NEAREST);
            GLES20.glTexImage2D(GLES20.GL_TEXTURE_2D, 0, GLES20.GL_RGBA, w, h, 0, GLES20.GL_RGBA,
                                GLES20.GL_UNSIGNED_BYTE, null);
        }

        public void upload(int texture, ByteBuffer frame, int w, int h) {
            GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, texture);
            GLES20.glTexSubImage2D(GLES20.GL_TEXTURE_2D, 0, 0, 0, w, h, GLES20.GL_RGBA, GLES20.GL_UNSIGNED_BYTE, frame);
        }

        public void draw(int texture) { FullScreenQuad.draw(program, texture); }

        public void clear() {
            GLES20.glClearColor(0, 0, 0, 1);
            GLES20.glClear(GLES20.GL_COLOR_BUFFER_BIT);
        }
    }

    private final class FrameRenderer implements GLSurfaceView.Renderer {
        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) { frames.contextCreated(); }

        @Override
        public void onSurfaceChanged(GL10 unused, int w, int h) {
            GLES20.glViewport(0, 0, w, h);
            frames.sizeChanged(w, h);
        }

        @Override
        public void onDrawFrame(GL10 unused) { frames.drawFrame(); }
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
