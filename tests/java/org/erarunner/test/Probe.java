package org.erarunner.test;

import org.erarunner.engine.GamePlayer;

/** What the bridge tests call in the JVM: every value type, overloads, failures and replies. */
public class Probe {
    public static String name = "probe";
    public static String nothing = null;
    public static boolean on = true;
    public static int count = 7;
    public static long big = 1L << 40;
    public static float ratio = 1.5f;
    public static double precise = 2.25;
    public static final Probe SINGLE = new Probe("single");
    public static int touches;
    public int notStatic = 3;

    private final String label;

    public Probe(String label) {
        this.label = label;
    }

    public static Probe make(String label) {
        return new Probe(label);
    }

    public static Probe same() {
        return SINGLE;
    }

    public static Probe none() {
        return null;
    }

    public static String echo(String s) {
        return s;
    }

    public static boolean not(boolean b) {
        return !b;
    }

    public static int twice(int i) {
        return 2 * i;
    }

    public static long plus(long a, long b) {
        return a + b;
    }

    public static float half(float f) {
        return f / 2;
    }

    public static double third(double d) {
        return d / 3;
    }

    public static boolean isNull(String s) {
        return s == null;
    }

    public static void touch() {
        touches++;
    }

    public static String describe(String s, boolean b, int i, long l, float f, double d) {
        return s + "|" + b + "|" + i + "|" + l + "|" + f + "|" + d;
    }

    // Overloads told apart by the argument types.
    public static String pick(int i) {
        return "int";
    }

    public static String pick(long l) {
        return "long";
    }

    public static String pick(String s) {
        return "string";
    }

    // With a null argument both match: the asked result type decides.
    public static String choose(String s) {
        return "string";
    }

    public static int choose(Integer i) {
        return 2;
    }

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }

    public static int failWithoutMessage() {
        throw new UnsupportedOperationException();
    }

    public String label() {
        return label;
    }

    public Probe child(String suffix) {
        return new Probe(label + "/" + suffix);
    }

    public int length(String s) {
        return s.length();
    }

    public static void reply(String object, String method, String text) {
        GamePlayer.sendMessage(object, method, text);
    }

    /** Sends {@code count} replies from a Java thread of its own, and waits for it. */
    public static void replyFromThread(String object, String method, int count) throws InterruptedException {
        Thread t = new Thread(() -> {
            for (int i = 0; i < count; i++) GamePlayer.sendMessage(object, method, "thread " + i);
        });
        t.start();
        t.join();
    }
}
