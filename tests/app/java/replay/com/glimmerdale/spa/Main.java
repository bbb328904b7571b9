package com.glimmerdale.spa;

import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import javax.imageio.ImageIO;

// A host that loads only the game library and drives it the way the activity does: folders,
// analytics account, a direct frame buffer, nativeInit, then one nativeRender a frame with the
// touches of a replay sent through nativeTouch. What it gets (frames, sound calls, requests)
// must equal what the desktop build wrote for the same replay headless.
//
// args: library, asset folder, writable folder, replay, desktop trace, endpoint, tracking id,
//       then FRAME:PNG pairs (the desktop's screenshots and the frame they were taken at).
public final class Main {
    static final int W = 768, H = 1024;

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        List<String> sound = new ArrayList<>();
        List<String> requests = new ArrayList<>();
        Bridge.setSound(new Recorder(sound));
        Bridge.setNetwork((url, tag, id, connect, total) -> {
            requests.add(url);
            // The three ways an answer can go: success, failure, and none at all.
            if (requests.size() == 1) Bridge.nativeHttpResponse(id, true, 200, "ok".getBytes(), "");
            else if (requests.size() == 2) Bridge.nativeHttpResponse(id, false, 0, null, "the network is down");
        });
        Calls.check(Bridge.nativeSetFolders(args[1], args[2]), "folders taken");
        Bridge.nativeSetAnalytics(args[5], args[6]);
        ByteBuffer frame = ByteBuffer.allocateDirect(W * H * 4).order(ByteOrder.nativeOrder());
        Calls.check(Bridge.nativeSetFrameBuffer(frame), "frame buffer taken");
        Bridge.nativeInit(W, H);

        List<double[]> touches = new ArrayList<>();  // time, kind (0 down, 1 move, 2 up, 4 back), x, y
        double end = 0;
        for (String line : Files.readAllLines(Path.of(args[3]))) {
            String[] f = line.replaceAll("#.*", "").trim().split("\\s+");
            if (f.length < 2) continue;
            double t = Double.parseDouble(f[0]);
            switch (f[1]) {
                case "down": touches.add(new double[] {t, 0, Double.parseDouble(f[2]), Double.parseDouble(f[3])}); break;
                case "move": touches.add(new double[] {t, 1, Double.parseDouble(f[2]), Double.parseDouble(f[3])}); break;
                case "up": touches.add(new double[] {t, 2, Double.parseDouble(f[2]), Double.parseDouble(f[3])}); break;
                case "back": touches.add(new double[] {t, 4, 0, 0}); break;
                case "end": end = t; break;
                default: throw new IllegalArgumentException("replay line not used here: " + line);
            }
        }
        List<Integer> shotFrames = new ArrayList<>();
        List<String> shotFiles = new ArrayList<>();
        for (int i = 7; i < args.length; i++) {
            String[] pair = args[i].split(":", 2);
            shotFrames.add(Integer.parseInt(pair[0]));
            shotFiles.add(pair[1]);
        }

        int next = 0, changedFrames = 0, lastFrame = (int) Math.round(end * 60);
        for (int k = 1; k <= lastFrame; k++) {
            double t = k / 60.0;
            while (next < touches.size() && touches.get(next)[0] <= t + 1e-9) {
                double[] e = touches.get(next++);
                // Design units (origin bottom-left) to surface pixels (origin top-left); the
                // surface is the design size, so the letterbox is empty.
                if (e[1] == 4) Bridge.nativeBackKey();
                else Bridge.nativeTouch((int) e[1], 0, (float) e[2], (float) (H - e[3]));
            }
            if (Bridge.nativeRender()) changedFrames++;
            int shot = shotFrames.indexOf(k);
            if (shot >= 0) compare(frame, shotFiles.get(shot), k);
        }
        Calls.check(changedFrames > 0 && changedFrames <= lastFrame, "frames reported as changed: " + changedFrames);

        List<String> desktopSound = new ArrayList<>();
        List<String> desktopRequests = new ArrayList<>();
        readTrace(Path.of(args[4]), desktopSound, desktopRequests);
        Calls.check(!desktopSound.isEmpty(), "the desktop trace has sound");
        Calls.checkEq(desktopSound, sound, "sound calls");
        Calls.check(requests.size() >= 3, "at least three screen views: " + requests.size());
        Calls.checkEq(desktopRequests, requests, "requests");
        System.exit(Calls.finish("android replay"));
    }

    static void compare(ByteBuffer frame, String png, int k) throws Exception {
        BufferedImage shot = ImageIO.read(new File(png));
        Calls.check(shot.getWidth() == W && shot.getHeight() == H, png + " is " + W + "x" + H);
        int differing = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int i = (y * W + x) * 4;
                int rgb = ((frame.get(i) & 255) << 16) | ((frame.get(i + 1) & 255) << 8) | (frame.get(i + 2) & 255);
                if ((frame.get(i + 3) & 255) != 255 || rgb != (shot.getRGB(x, y) & 0xffffff)) differing++;
            }
        Calls.checkEq(0, differing, "pixels differing from the desktop's frame " + k + " (" + png + ")");
    }

    // The desktop trace's sound events and requests, written as the recorder writes them.
    static void readTrace(Path trace, List<String> sound, List<String> requests) throws Exception {
        Pattern ev = Pattern.compile("\"ev\":\"([a-z_]+)\"");
        // The host hears the music's volume times its place in the mix times its level under
        // the voice (`music_level`), told again as each track starts.
        final float musicGain = 0.4f;
        float musicVolume = 1, musicLevel = 1;
        for (String line : Files.readAllLines(trace)) {
            Matcher m = ev.matcher(line);
            if (!m.find()) continue;
            switch (m.group(1)) {
                case "effect": sound.add("effect " + field(line, "file") + " " + field(line, "id") + " " + field(line, "loop")); break;
                case "stop_effect": sound.add("stop " + field(line, "id")); break;
                case "stop_all_effects": sound.add("stop_all"); break;
                case "pause_all": sound.add("pause_all"); break;
                case "resume_all": sound.add("resume_all"); break;
                case "music":
                    sound.add("volume music " + (musicVolume * musicGain * musicLevel));
                    sound.add("music " + field(line, "file") + " " + field(line, "loop"));
                    break;
                case "volume": {
                    float v = Float.parseFloat(field(line, "value"));
                    if (field(line, "which").equals("music")) {
                        musicVolume = v;
                        v = v * musicGain * musicLevel;
                    }
                    sound.add("volume " + field(line, "which") + " " + v);
                    break;
                }
                case "music_level":
                    musicLevel = Float.parseFloat(field(line, "value"));
                    sound.add("volume music " + (musicVolume * musicGain * musicLevel));
                    break;
                case "http": requests.add(field(line, "url")); break;
                default: break;
            }
        }
    }

    static String field(String line, String name) {
        Matcher m = Pattern.compile("\"" + name + "\":(\"((?:[^\"\\\\]|\\\\.)*)\"|[^,}]+)").matcher(line);
        if (!m.find()) return "?";
        return m.group(2) != null ? m.group(2).replace("\\/", "/") : m.group(1);
    }

    // The sound calls as the trace words them (the traced kinds only: music pause, resume and
    // stop are not in the trace).
    static final class Recorder implements Bridge.Sound {
        final List<String> out;
        Recorder(List<String> out) { this.out = out; }
        public void playEffect(String file, String path, int id, boolean loop, float level) {
            out.add("effect " + file + " " + Integer.toUnsignedString(id) + " " + loop);
            // A voice line's level or another effect's, as the desktop's mixer plays them.
            Calls.check(level == 0.58f || level == 0.3f, "an effect's level in the mix: " + level);
            if (!path.isEmpty()) Calls.check(path.endsWith("/" + file), "the host is given the file's path: " + path);
        }
        public void stopEffect(int id) { out.add("stop " + Integer.toUnsignedString(id)); }
        public void pauseEffect(int id) {}
        public void resumeEffect(int id) {}
        public void stopAll() { out.add("stop_all"); }
        public void pauseAll() { out.add("pause_all"); }
        public void resumeAll() { out.add("resume_all"); }
        public void effectsVolume(float v) { out.add("volume effects " + v); }
        public void playMusic(String file, String path, boolean loop) { out.add("music " + file + " " + loop); }
        public void stopMusic() {}
        public void pauseMusic() {}
        public void resumeMusic() {}
        public void musicVolume(float v) { out.add("volume music " + v); }
    }

    private Main() {}
}
