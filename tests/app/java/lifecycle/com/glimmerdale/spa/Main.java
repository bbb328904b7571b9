package com.glimmerdale.spa;

import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.Executor;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// The Android activity's decisions without Android: the frame texture through context loss and
// size changes, the first-launch asset extraction, the launch's failures reaching the player, and
// the share sheet's copy under the file provider's folder. Argument: the app's res/ folder.
public final class Main {
    public static void main(String[] args) throws Exception {
        frameSurface();
        File tmp = Files.createTempDirectory("gd_lifecycle").toFile();
        try {
            extraction(tmp);
            launch(tmp);
            sharing(tmp, new File(args[0], "xml/shared_paths.xml"));
        } finally {
            AssetExtractor.deleteTree(tmp);
        }
        System.exit(Calls.finish("android lifecycle"));
    }

    // ---- the frame texture

    static final class FakeGl implements FrameSurface.Gl {
        final List<String> calls = new ArrayList<>();
        int next = 1;
        public int newTexture() { calls.add("new " + next); return next++; }
        public void defineTexture(int t, int w, int h) { calls.add("define " + t + " " + w + "x" + h); }
        public void upload(int t, ByteBuffer f, int w, int h) { calls.add("upload " + t + " " + f.capacity()); }
        public void draw(int t) { calls.add("draw " + t); }
        public void clear() { calls.add("clear"); }
    }

    static final class FakeGame implements FrameSurface.Game {
        final List<String> calls = new ArrayList<>();
        boolean changed, refuse;
        ByteBuffer buffer;
        public boolean setFrameBuffer(ByteBuffer f) { calls.add("buffer " + f.capacity()); buffer = f; return !refuse; }
        public void init(int w, int h) { calls.add("init " + w + "x" + h); }
        public boolean render() { calls.add("render"); return changed; }
    }

    static List<String> take(List<String> calls) {
        List<String> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }

    static void frameSurface() {
        FakeGl gl = new FakeGl();
        FakeGame game = new FakeGame();
        List<String> problems = new ArrayList<>();
        FrameSurface s = new FrameSurface(gl, game, problems::add);

        // The surface exists before the assets are ready: black, and the game is not started.
        s.contextCreated();
        s.sizeChanged(4, 2);
        s.drawFrame();
        Calls.checkEq(List.of("new 1", "define 1 4x2", "clear"), take(gl.calls), "black until the game's folders are ready");
        Calls.checkEq(List.of(), take(game.calls), "the game waits for its folders");
        s.gameReady();
        Calls.checkEq(List.of("buffer 32", "init 4x2"), take(game.calls), "ready: the game starts at the surface's size");
        s.drawFrame();
        game.changed = false;
        s.drawFrame();
        Calls.checkEq(List.of("upload 1 32", "draw 1", "draw 1"), take(gl.calls),
                      "the first frame is uploaded whole; an unchanged one only drawn");
        Calls.checkEq(List.of("render", "render"), take(game.calls), "each frame steps the game");

        // Home or screen lock on a device that lost the context: same size, new context.
        s.contextCreated();
        s.sizeChanged(4, 2);
        game.changed = false;
        s.drawFrame();
        Calls.checkEq(List.of("new 2", "define 2 4x2", "upload 2 32", "draw 2"), take(gl.calls),
                      "a new context at the same size: the texture is defined again and the whole frame uploaded");
        Calls.checkEq(List.of("render"), take(game.calls), "the game goes on: no second start, no new buffer");

        // The same context told its size again (a rotation back and forth): nothing is redone.
        s.sizeChanged(4, 2);
        Calls.checkEq(List.of(), take(gl.calls), "the same size on the same context defines nothing");

        // A new size: a new buffer for the game, a new texture size, the whole frame again.
        s.sizeChanged(6, 2);
        s.drawFrame();
        Calls.checkEq(List.of("define 2 6x2", "upload 2 48", "draw 2"), take(gl.calls), "a new size redefines the texture");
        Calls.checkEq(List.of("buffer 48", "init 6x2", "render"), take(game.calls), "and the game draws into a new buffer");

        // A buffer the library refuses: the player hears why, the surface stays black.
        FakeGame picky = new FakeGame();
        picky.refuse = true;
        FrameSurface t = new FrameSurface(new FakeGl(), picky, problems::add);
        t.contextCreated();
        t.sizeChanged(4, 2);
        t.gameReady();
        t.drawFrame();
        Calls.checkEq(List.of("buffer 32"), picky.calls, "a refused buffer starts nothing");
        Calls.check(problems.size() == 1 && problems.get(0).contains("frame buffer"), "a refused buffer is reported: " + problems);
    }

    // ---- the first launch's copy of the assets

    static final class Tree implements AssetExtractor.Source {
        final Map<String, String> files = new TreeMap<>();
        String failOn;
        public String[] list(String path) {
            String prefix = path.isEmpty() ? "" : path + "/";
            return files.keySet().stream().filter(n -> n.startsWith(prefix)).map(n -> n.substring(prefix.length()).split("/")[0])
                .distinct().toArray(String[]::new);
        }
        public InputStream open(String path) throws IOException {
            if (path.equals(failOn)) throw new IOException("no space left on device");
            String body = files.get(path);
            if (body == null) throw new IOException("no " + path);
            return new ByteArrayInputStream(body.getBytes(StandardCharsets.UTF_8));
        }
    }

    static String read(File f) throws IOException {
        return new String(Files.readAllBytes(f.toPath()), StandardCharsets.UTF_8);
    }

    static void extraction(File tmp) throws IOException {
        Tree tree = new Tree();
        tree.files.put("Tap Button.mp3", "tap");
        tree.files.put("fonts/Carter One.ttf", "font");
        tree.files.put("es/WIPE IT .mp3", "limpia");
        File folder = new File(tmp, "assets");
        List<String> progress = new ArrayList<>();
        new AssetExtractor(tree, folder, "v1").extract((done, total) -> progress.add(done + "/" + total));
        Calls.checkEq(List.of("1/3", "2/3", "3/3"), progress, "progress counts every file");
        Calls.checkEq("limpia", read(new File(folder, "es/WIPE IT .mp3")), "files land under their own paths");
        Calls.check(new AssetExtractor(tree, folder, "v1").isCurrent(), "a complete copy is current for its version");

        // The same version again: nothing is copied.
        tree.files.put("Tap Button.mp3", "changed");
        progress.clear();
        new AssetExtractor(tree, folder, "v1").extract((done, total) -> progress.add(done + "/" + total));
        Calls.checkEq(List.of(), progress, "once per version");

        // An update cut short (the disk full): the old copy stays whole and is not called current for the new version.
        tree.files.put("new picture.png", "new");
        tree.failOn = "new picture.png";
        try {
            new AssetExtractor(tree, folder, "v2").extract((done, total) -> {});
            Calls.check(false, "a failed copy throws");
        } catch (IOException expected) {
            Calls.check(expected.getMessage().contains("no space"), "the failure keeps its reason");
        }
        Calls.check(!new File(tmp, "assets.partial").exists(), "a failed copy leaves no partial folder");
        Calls.checkEq("tap", read(new File(folder, "Tap Button.mp3")), "the previous copy is untouched");
        Calls.check(!new AssetExtractor(tree, folder, "v2").isCurrent(), "and it is not taken for the new version");

        // The update done: the new version's files, none of the old ones that went away.
        tree.failOn = null;
        tree.files.remove("fonts/Carter One.ttf");
        new AssetExtractor(tree, folder, "v2").extract((done, total) -> {});
        Calls.checkEq("changed", read(new File(folder, "Tap Button.mp3")), "an update copies the new files");
        Calls.check(!new File(folder, "fonts/Carter One.ttf").exists(), "files the new version dropped are gone");
    }

    // ---- the launch

    static void launch(File tmp) {
        Executor inline = Runnable::run;
        List<String> seen = new ArrayList<>();
        GameStart.Screen screen = new GameStart.Screen() {
            public void progress(int done, int total) { seen.add("progress " + done + "/" + total); }
            public void problem(String reason) { seen.add("problem " + reason); }
        };
        Tree tree = new Tree();
        tree.files.put("a.png", "a");
        final boolean[] accept = {true};
        GameStart.Library library = new GameStart.Library() {
            public boolean setFolders(String assets, String writable) { seen.add("folders"); return accept[0]; }
            public void setLocale(String tag) { seen.add("locale " + tag); }
        };
        AssetExtractor extractor = new AssetExtractor(tree, new File(tmp, "launch-assets"), "v1");
        new GameStart(extractor, new File(tmp, "game"), "es-ES", library, inline, inline, inline)
            .begin(screen, () -> seen.add("ready"));
        Calls.checkEq(List.of("progress 1/1", "folders", "locale es-ES", "ready"), new ArrayList<>(seen),
                      "extract, then folders and locale, then the game may start");
        Calls.check(new File(tmp, "game").isDirectory(), "the writable folder is made");

        seen.clear();
        accept[0] = false;
        new GameStart(extractor, new File(tmp, "game"), "es-ES", library, inline, inline, inline)
            .begin(screen, () -> seen.add("ready"));
        Calls.check(seen.size() == 2 && seen.get(0).equals("folders") && seen.get(1).startsWith("problem "),
                    "refused folders reach the player and the game does not start: " + seen);

        seen.clear();
        tree.failOn = "a.png";
        new GameStart(new AssetExtractor(tree, new File(tmp, "other-assets"), "v1"), new File(tmp, "game"), "en", library,
                      inline, inline, inline).begin(screen, () -> seen.add("ready"));
        Calls.check(seen.size() == 1 && seen.get(0).startsWith("problem ") && seen.get(0).contains("no space"),
                    "a failed copy reaches the player with its reason: " + seen);

        // The extraction runs on the worker, not the GL thread.
        List<Runnable> workerQueue = new ArrayList<>(), glQueue = new ArrayList<>();
        seen.clear();
        tree.failOn = null;
        accept[0] = true;
        new GameStart(new AssetExtractor(tree, new File(tmp, "queued-assets"), "v1"), new File(tmp, "game"), "en", library,
                      workerQueue::add, glQueue::add, inline).begin(screen, () -> seen.add("ready"));
        Calls.check(glQueue.isEmpty() && workerQueue.size() == 1 && seen.isEmpty(), "nothing runs on the GL thread before the copy");
        workerQueue.remove(0).run();
        Calls.check(seen.equals(List.of("progress 1/1")) && glQueue.size() == 1, "the copy done, the folders go to the GL thread");
        glQueue.remove(0).run();
        Calls.checkEq(List.of("progress 1/1", "folders", "locale en", "ready"), new ArrayList<>(seen), "and the game starts there");
    }

    // ---- the share sheet's copy

    static void sharing(File tmp, File pathsXml) throws IOException {
        File game = new File(tmp, "game-folder"), cache = new File(tmp, "cache");
        game.mkdirs();
        byte[] jpeg = {(byte) 0xff, (byte) 0xd8, (byte) 0xff, (byte) 0xe0, 1, 2};
        Files.write(new File(game, "Image_Save.png").toPath(), jpeg);
        Files.write(new File(game, "paint_Save.png").toPath(), new byte[] {(byte) 0x89, 'P', 'N', 'G', 0});
        SharedPicture shared = new SharedPicture(game, cache);
        File copy = shared.prepare("Image_Save.png");
        Calls.check(Arrays.equals(jpeg, Files.readAllBytes(copy.toPath())), "the copy holds the picture");
        Calls.checkEq("image/jpeg", SharedPicture.mimeType(copy), "JPEG data under a .png name is offered as JPEG");
        File second = shared.prepare("paint_Save.png");
        Calls.checkEq("image/png", SharedPicture.mimeType(second), "a PNG as PNG");
        Calls.checkEq(List.of("paint_Save.png"), Arrays.asList(second.getParentFile().list()), "one shared copy at a time");
        for (String bad : new String[] {"../settings.sqlite", "a/b.png", "..", "", "missing.png"}) {
            try {
                shared.prepare(bad);
                Calls.check(false, "refuses " + bad);
            } catch (IOException expected) {
                // refused
            }
        }
        // The provider serves exactly the folder the copies go to, inside the cache.
        Matcher m = Pattern.compile("<cache-path\\s+name=\"([^\"]+)\"\\s+path=\"([^\"]+)\"").matcher(read(pathsXml));
        Calls.check(m.find(), "the provider's paths file names a cache folder");
        String served = m.group(2).replaceAll("/$", "");
        Calls.checkEq(new File(cache, served).getCanonicalPath(), copy.getParentFile().getCanonicalPath(),
                      "the copies lie in the folder the file provider serves");
        Calls.check(!m.find() && !read(pathsXml).contains("files-path"), "the provider serves nothing else (not the game's folder)");
    }
}
