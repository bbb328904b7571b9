package com.glimmerdale.spa;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * The game's HTTP requests on the app's network: one background thread, a plain GET with the
 * game's timeouts, nothing compressed asked for, and at most {@link #MAX_BODY} bytes read (a
 * longer body is a failure). Every request is answered once with Bridge.nativeHttpResponse.
 */
public final class HttpAdapter implements Bridge.Network {
    static final int MAX_BODY = 64 * 1024;

    /** Where answers go: the game (Bridge.nativeHttpResponse), or a test's recorder. */
    public interface Answer {
        void answer(long id, boolean ok, int code, byte[] body, String error);
    }

    private final Answer sink;

    public HttpAdapter() { this(Bridge::nativeHttpResponse); }
    public HttpAdapter(Answer sink) { this.sink = sink; }

    private final ExecutorService worker = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "glimmerdale-http");
        t.setDaemon(true);
        return t;
    });

    @Override
    public void get(String url, String tag, long id, int connectSeconds, int totalSeconds) {
        worker.execute(() -> answer(id, url, connectSeconds, totalSeconds));
    }

    /** Stops taking requests; those in flight are abandoned within a second. */
    public void shutdown() {
        worker.shutdownNow();
        try {
            worker.awaitTermination(1, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private void answer(long id, String url, int connectSeconds, int totalSeconds) {
        HttpURLConnection connection = null;
        try {
            connection = (HttpURLConnection) new URL(url).openConnection();
            connection.setRequestMethod("GET");
            connection.setRequestProperty("Accept-Encoding", "identity");
            connection.setConnectTimeout(Math.max(1, connectSeconds) * 1000);
            connection.setReadTimeout(Math.max(1, totalSeconds) * 1000);
            int code = connection.getResponseCode();
            InputStream in = code >= 400 ? connection.getErrorStream() : connection.getInputStream();
            byte[] body = in == null ? new byte[0] : readAtMost(in, MAX_BODY);
            if (body == null) {
                sink.answer(id, false, code, null, "response body larger than 64 KiB");
                return;
            }
            boolean ok = code >= 200 && code <= 299;
            sink.answer(id, ok, code, body, ok ? "" : "HTTP status " + code);
        } catch (IOException | RuntimeException e) {
            sink.answer(id, false, 0, null, String.valueOf(e.getMessage()));
        } finally {
            if (connection != null) connection.disconnect();
        }
    }

    /** The stream's bytes, or null if there are more than {@code limit}. */
    static byte[] readAtMost(InputStream in, int limit) throws IOException {
        try (InputStream stream = in) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] chunk = new byte[8192];
            int n;
            while ((n = stream.read(chunk)) > 0) {
                if (out.size() + n > limit) return null;
                out.write(chunk, 0, n);
            }
            return out.toByteArray();
        }
    }
}
