package com.glimmerdale.spa;

import java.util.ArrayList;
import java.util.List;

// What the game asked of the test host, in order: "method" or "method:arg".
public final class Calls {
    private static final List<String> calls = new ArrayList<>();

    public static synchronized void record(String method, String arg) {
        calls.add(arg == null ? method : method + ":" + arg);
    }

    public static synchronized List<String> take() {
        List<String> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }

    private static int failures = 0;

    public static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    public static void checkEq(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    public static int finish(String name) {
        System.out.println(failures == 0 ? name + ": all checks passed" : name + ": " + failures + " check(s) failed");
        return failures == 0 ? 0 : 1;
    }

    private Calls() {}
}
