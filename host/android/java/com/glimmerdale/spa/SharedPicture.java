package com.glimmerdale.spa;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;

/**
 * A saved picture made ready for the share sheet without the public gallery: it is copied into
 * the app's own cache folder that the app's file provider serves (res/xml/shared_paths.xml names
 * it), and the receiving app reads it through a content address with a one-time read grant. No
 * storage permission is needed on any version. JDK only; the activity turns the file into the
 * provider's address.
 */
final class SharedPicture {
    /** The folder inside the cache that the provider's paths file serves, under this name. */
    static final String FOLDER = "shared";

    private final File writable, cache;

    SharedPicture(File writable, File cache) {
        this.writable = writable;
        this.cache = cache;
    }

    /** The copy to share of `name` (a plain file name in the game's folder); older copies go. */
    File prepare(String name) throws IOException {
        if (name == null || name.isEmpty() || name.contains("/") || name.contains("\\") || name.equals(".")
            || name.equals("..") || name.indexOf('\0') >= 0)
            throw new IOException("not a plain file name: " + name);
        File source = new File(writable, name);
        if (!source.isFile()) throw new IOException("nothing saved as " + name);
        File folder = new File(cache, FOLDER);
        if (!folder.isDirectory() && !folder.mkdirs()) throw new IOException("cannot make " + folder);
        File[] old = folder.listFiles();
        if (old != null)
            for (File f : old) f.delete();
        File copy = new File(folder, name);
        File partial = new File(folder, "." + name + ".partial");
        Files.copy(source.toPath(), partial.toPath(), StandardCopyOption.REPLACE_EXISTING);
        Files.move(partial.toPath(), copy.toPath(), StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        return copy;
    }

    /** The picture's type by its first bytes: the game keeps JPEG data under some .png names. */
    static String mimeType(File picture) throws IOException {
        byte[] head = new byte[4];
        int n;
        try (InputStream in = new FileInputStream(picture)) {
            n = in.read(head);
        }
        if (n >= 3 && (head[0] & 0xff) == 0xff && (head[1] & 0xff) == 0xd8 && (head[2] & 0xff) == 0xff) return "image/jpeg";
        if (n >= 4 && (head[0] & 0xff) == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return "image/png";
        return "application/octet-stream";
    }
}
