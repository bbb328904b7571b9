package com.glimmerdale.spa;

import java.io.File;
import java.util.concurrent.Executor;

/**
 * How the game gets going at launch, off the GL thread: the assets are extracted on a worker
 * (with progress for the screen), then the library is given its folders and locale on the GL
 * thread, and the surface may start the game. A failure at either step reaches the player as a
 * message instead of a game running on placeholders. JDK only, so the JVM tests drive it.
 */
final class GameStart {
    /** The library's launch natives (Bridge on a device). */
    interface Library {
        boolean setFolders(String assets, String writable);
        void setLocale(String languageTag);
    }

    /** What the player sees meanwhile; called on the thread `ui` runs on. */
    interface Screen {
        void progress(int done, int total);
        void problem(String reason);
    }

    private final AssetExtractor extractor;
    private final File writable;
    private final String languageTag;
    private final Library library;
    private final Executor worker, glThread, ui;

    GameStart(AssetExtractor extractor, File writable, String languageTag, Library library, Executor worker,
              Executor glThread, Executor ui) {
        this.extractor = extractor;
        this.writable = writable;
        this.languageTag = languageTag;
        this.library = library;
        this.worker = worker;
        this.glThread = glThread;
        this.ui = ui;
    }

    /** Starts the launch; `ready` runs on the GL thread once the library has its folders. */
    void begin(Screen screen, Runnable ready) {
        worker.execute(() -> {
            try {
                extractor.extract((done, total) -> ui.execute(() -> screen.progress(done, total)));
            } catch (Exception e) {
                ui.execute(() -> screen.problem("the game's files could not be copied (" + e.getMessage()
                                                + "); free some space and open the game again"));
                return;
            }
            glThread.execute(() -> {
                if (!writable.isDirectory() && !writable.mkdirs()) {
                    ui.execute(() -> screen.problem("the game cannot make its folder " + writable));
                    return;
                }
                if (!library.setFolders(extractor.folder().getPath(), writable.getPath())) {
                    ui.execute(() -> screen.problem("the game's files are incomplete or cannot be read; "
                                                    + "reinstalling the game should mend it"));
                    return;
                }
                library.setLocale(languageTag);
                ready.run();
            });
        });
    }
}
