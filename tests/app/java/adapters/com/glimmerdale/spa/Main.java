package com.glimmerdale.spa;

import android.media.MediaPlayer;
import android.media.SoundPool;
import com.sun.net.httpserver.HttpServer;

import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

// The app's sound and network adapters, without the game: the sound adapter against stand-ins
// of SoundPool and MediaPlayer, the network adapter against a real server on 127.0.0.1.
public final class Main {
    public static void main(String[] args) throws Exception {
        sound();
        network();
        System.exit(Calls.finish("android adapters"));
    }

    static void sound() {
        SoundAdapter adapter = new SoundAdapter();
        SoundPool pool = SoundPool.last;  // the stand-in keeps the pool the adapter built
        SoundPool.calls.clear();
        // Asked for before its sample has loaded: the effect starts when the load completes, at
        // its own level in the mix.
        adapter.playEffect("Shower.mp3", "/a/Shower.mp3", 7, true, 0.3f);
        adapter.playEffect("Tap.mp3", "/a/Tap.mp3", 8, false, 0.3f);
        adapter.stopEffect(8);  // stopped before it could start: it never starts
        Calls.checkEq(List.of("load /a/Shower.mp3 1 -> 1", "load /a/Tap.mp3 1 -> 2"), List.copyOf(SoundPool.calls),
                      "loads first, nothing plays yet");
        SoundPool.calls.clear();
        pool.completeLoads();
        Calls.checkEq(List.of("play 1 0.3 -1 -> 100"), List.copyOf(SoundPool.calls), "the looping shower starts once loaded");
        SoundPool.calls.clear();
        adapter.playEffect("Shower.mp3", "/a/Shower.mp3", 9, false, 0.58f);  // loaded: plays at once, no second load
        adapter.effectsVolume(0.5f);  // each stream keeps its own level under the new volume
        adapter.stopEffect(7);
        adapter.stopAll();
        Calls.checkEq(List.of("play 1 0.58 0 -> 101", "volume 100 0.15", "volume 101 0.29", "stop 100", "stop 101"),
                      List.copyOf(SoundPool.calls), "play, volume, stop by id, stop all");
        SoundPool.calls.clear();
        adapter.playEffect("Shower.mp3", "/a/Shower.mp3", 11, false, 0.58f);  // after the change: at it at once
        Calls.checkEq(List.of("play 1 0.29 0 -> 102"), List.copyOf(SoundPool.calls), "a new effect at level times volume");
        SoundPool.calls.clear();
        adapter.playEffect("Gone.mp3", "", 10, false, 0.3f);  // the game found no file: nothing to load
        Calls.checkEq(List.of(), List.copyOf(SoundPool.calls), "a missing file is not loaded");

        MediaPlayer.calls.clear();
        adapter.musicVolume(0.25f);
        adapter.playMusic("level screen.mp3", "/a/level screen.mp3", true);
        adapter.pauseMusic();
        adapter.resumeMusic();
        adapter.playMusic("missing.mp3", "/a/missing.mp3", true);  // unreadable: the old one stops, no crash
        // A loop is two players of the file, the second queued behind the first (no seek at the seam).
        List<String> prepare = List.of("source /a/level screen.mp3", "volume 0.25", "prepare");
        List<String> expected = new java.util.ArrayList<>(prepare);
        expected.addAll(prepare);
        expected.addAll(List.of("next", "start", "pause", "start", "release", "stop", "release", "release"));
        Calls.checkEq(expected, List.copyOf(MediaPlayer.calls), "music: a looping track at its volume, pause, resume, replace");

        // At the seam the queued player is already playing: the ended one goes, a new round queues.
        adapter.playMusic("main screen.mp3", "/a/main screen.mp3", true);
        MediaPlayer first = MediaPlayer.made.get(MediaPlayer.made.size() - 2);
        MediaPlayer.calls.clear();
        first.finish();
        Calls.checkEq(List.of("release", "source /a/main screen.mp3", "volume 0.25", "prepare", "next"),
                      List.copyOf(MediaPlayer.calls), "music: the seam hands over and queues the next round");
        MediaPlayer.calls.clear();
        first.finish();  // a late report from a player already let go changes nothing
        adapter.stopMusic();
        Calls.checkEq(List.of("release", "stop", "release"), List.copyOf(MediaPlayer.calls), "music: stop lets both go");
    }

    static void network() throws Exception {
        HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        server.createContext("/ok", exchange -> {
            byte[] body = ("gzip=" + exchange.getRequestHeaders().getFirst("Accept-Encoding")).getBytes();
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) { out.write(body); }
        });
        server.createContext("/missing", exchange -> {
            exchange.sendResponseHeaders(404, -1);
            exchange.close();
        });
        server.createContext("/huge", exchange -> {
            exchange.sendResponseHeaders(200, 0);
            try (OutputStream out = exchange.getResponseBody()) {
                byte[] chunk = new byte[16384];
                for (int i = 0; i < 64; i++) out.write(chunk);  // 1 MiB
            } catch (java.io.IOException closedByTheClient) {
                // the adapter stops reading at its cap
            }
        });
        server.createContext("/never", exchange -> {
            try { Thread.sleep(5000); } catch (InterruptedException e) { Thread.currentThread().interrupt(); }
            exchange.close();
        });
        server.setExecutor(java.util.concurrent.Executors.newCachedThreadPool());
        server.start();
        String base = "http://127.0.0.1:" + server.getAddress().getPort();

        Map<Long, String> answers = new ConcurrentHashMap<>();
        CountDownLatch done = new CountDownLatch(4);
        HttpAdapter adapter = new HttpAdapter((id, ok, code, body, error) -> {
            answers.put(id, ok + " " + code + " " + (body == null ? "-" : new String(body)));
            done.countDown();
        });
        long started = System.nanoTime();
        adapter.get(base + "/ok", "POST test1", 1, 5, 15);
        adapter.get(base + "/missing", "POST test1", 2, 5, 15);
        adapter.get(base + "/huge", "POST test1", 3, 5, 15);
        adapter.get(base + "/never", "POST test1", 4, 1, 1);
        Calls.check(done.await(10, TimeUnit.SECONDS), "every request answered once");
        Calls.checkEq("true 200 gzip=identity", answers.get(1L), "success, nothing compressed asked for");
        Calls.check(answers.get(2L).startsWith("false 404"), "not found is a failure: " + answers.get(2L));
        Calls.checkEq("false 200 -", answers.get(3L), "a body over 64 KiB is a failure");
        Calls.checkEq("false 0 -", answers.get(4L), "a server that never answers times out");
        Calls.check((System.nanoTime() - started) / 1e9 < 4, "the silent server is given up on within its timeout");
        adapter.shutdown();
        server.stop(0);
    }

    private Main() {}
}
