package com.glimmerdale.spa;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/**
 * The app's packaged assets copied into a folder the library reads, once per installed version,
 * off the GL thread. JDK only: the activity hands it the AssetManager as a Source.
 *
 * The copy goes to a folder beside the target and takes its place only when complete, with the
 * version stamp written last: an extraction cut short (the app killed, the disk full) leaves the
 * previous folder or nothing, never a half-filled one that would pass for current.
 */
final class AssetExtractor {
    /** Where the packaged files come from (the AssetManager on a device). */
    interface Source {
        /** The names inside `path` ("" is the top); empty for a file. */
        String[] list(String path) throws IOException;
        InputStream open(String path) throws IOException;
    }

    /** Files copied so far, of how many; called on the extracting thread. */
    interface Progress {
        void update(int done, int total);
    }

    static final String STAMP = ".version";

    private final Source source;
    private final File folder;
    private final String version;

    AssetExtractor(Source source, File folder, String version) {
        this.source = source;
        this.folder = folder;
        this.version = version;
    }

    File folder() {
        return folder;
    }

    /** The folder holds a complete copy of this version. */
    boolean isCurrent() {
        File stamp = new File(folder, STAMP);
        try {
            return stamp.isFile() && version.equals(new String(Files.readAllBytes(stamp.toPath()), StandardCharsets.UTF_8));
        } catch (IOException e) {
            return false;
        }
    }

    /** Copies every file unless the folder is current; throws, leaving no partial folder, on failure. */
    void extract(Progress progress) throws IOException {
        if (isCurrent()) return;
        List<String> files = new ArrayList<>();
        collect("", files);
        File partial = new File(folder.getPath() + ".partial");
        deleteTree(partial);
        try {
            byte[] chunk = new byte[65536];
            for (int i = 0; i < files.size(); i++) {
                File into = new File(partial, files.get(i));
                File parent = into.getParentFile();
                if (!parent.isDirectory() && !parent.mkdirs()) throw new IOException("cannot make " + parent);
                try (InputStream in = source.open(files.get(i)); OutputStream out = new FileOutputStream(into)) {
                    int n;
                    while ((n = in.read(chunk)) > 0) out.write(chunk, 0, n);
                }
                progress.update(i + 1, files.size());
            }
            try (OutputStream out = new FileOutputStream(new File(partial, STAMP))) {
                out.write(version.getBytes(StandardCharsets.UTF_8));
            }
            deleteTree(folder);
            if (!partial.renameTo(folder)) throw new IOException("cannot move " + partial + " to " + folder);
        } catch (IOException | RuntimeException e) {
            deleteTree(partial);
            throw e;
        }
    }

    private void collect(String path, List<String> out) throws IOException {
        String[] children = source.list(path);
        if (children == null || children.length == 0) {
            if (!path.isEmpty()) out.add(path);
            return;
        }
        for (String child : children) collect(path.isEmpty() ? child : path + "/" + child, out);
    }

    static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null)
            for (File c : children) deleteTree(c);
        f.delete();
    }
}
