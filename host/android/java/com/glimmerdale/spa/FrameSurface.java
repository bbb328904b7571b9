package com.glimmerdale.spa;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * The frame texture through the GL surface's life, on the GL thread. JDK only: the activity
 * hands it the GL calls and the game's natives, so the JVM tests play its lifecycle too.
 *
 * A new GL context (first start, or after Home or screen lock on a device that could not keep
 * the old one) has no texture: the texture is made and defined again even when the surface
 * keeps its size, and the whole frame is uploaded on the next draw, whether or not the game says
 * anything changed. The game starts only once its folders are ready (see GameStart); until
 * then the surface shows black.
 */
final class FrameSurface {
    /** The GL calls it needs (GLES20 on a device). */
    interface Gl {
        int newTexture();
        void defineTexture(int texture, int width, int height);
        void upload(int texture, ByteBuffer frame, int width, int height);
        void draw(int texture);
        void clear();
    }

    /** The game's natives (Bridge on a device). */
    interface Game {
        /** False when the library refuses the buffer (it says why in its log). */
        boolean setFrameBuffer(ByteBuffer frame);
        void init(int width, int height);
        boolean render();
    }

    private final Gl gl;
    private final Game game;
    private final java.util.function.Consumer<String> problem;
    private ByteBuffer frame;
    private int width, height, texture;
    private boolean textureDefined, wholeFrameDue, ready, sized, initialised;

    /** `problem` hears, once, why the game cannot start on this surface. */
    FrameSurface(Gl gl, Game game, java.util.function.Consumer<String> problem) {
        this.gl = gl;
        this.game = game;
        this.problem = problem;
    }

    /** A new GL context: whatever texture there was is gone with the old one. */
    void contextCreated() {
        texture = gl.newTexture();
        textureDefined = false;
        wholeFrameDue = true;
    }

    void sizeChanged(int w, int h) {
        final boolean resized = frame == null || w != width || h != height;
        if (resized) {
            width = w;
            height = h;
            frame = ByteBuffer.allocateDirect(w * h * 4).order(ByteOrder.nativeOrder());
            initialised = false;
        }
        if (resized || !textureDefined) {
            gl.defineTexture(texture, w, h);
            textureDefined = true;
            wholeFrameDue = true;
        }
        sized = true;
        startWhenReady();
    }

    /** The game's folders are set: it may start at the surface's size. */
    void gameReady() {
        ready = true;
        startWhenReady();
    }

    void drawFrame() {
        if (!initialised) {
            gl.clear();
            return;
        }
        if (game.render() || wholeFrameDue) {
            frame.position(0);
            gl.upload(texture, frame, width, height);
            wholeFrameDue = false;
        }
        gl.draw(texture);
    }

    private void startWhenReady() {
        if (!ready || !sized || initialised) return;
        if (!game.setFrameBuffer(frame)) {
            problem.accept("the game refused a frame buffer of " + width + " x " + height + " pixels");
            ready = false;
            return;
        }
        game.init(width, height);
        initialised = true;
        wholeFrameDue = true;
    }
}
