package com.lanesplitter.game;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the game's activity in the JVM test: records every call the game makes, answers
 * the integer calls with values the test sets, and sends messages back from threads of its own.
 */
public class GameActivity {
    private static final List<String> calls = new ArrayList<>();
    public static int ggType = 0;
    public static int languageCode = 0;

    private static synchronized void record(String call) { calls.add(call); }

    /** Every call since the last time this was asked, one per line. */
    public static synchronized String takeCalls() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }

    // What an Android activity offers: the loader the game finds the application's classes with.
    public ClassLoader getClassLoader() { return GameActivity.class.getClassLoader(); }

    // The static host operations.
    public static void showBanner() { record("showBanner"); }
    public static void showInsert() { record("showInsert"); }
    public static void showVideo() { record("showVideo"); }
    public static void yszc() { record("yszc"); }
    public static void more() { record("more"); }
    public static void exitGame() { record("exitGame"); }
    public static void enterTarnGameCenter() { record("enterTarnGameCenter"); }
    public static void androidToast(String text) { record("androidToast(" + text + ") " + text.length()); }
    public static void broken() { throw new IllegalStateException("a host method that fails"); }

    // The activity's integer operations.
    public int getGGtype() { record("getGGtype"); return ggType; }
    public int getLanguageType() { record("getLanguageType"); return languageCode; }
    public int brokenInt() { throw new IllegalStateException("fails too"); }

    /** Sends each message from a new thread of its own, as the ad kits' callbacks arrive. */
    public static void replyFromOtherThreads(String[] methods) throws InterruptedException {
        for (String m : methods) {
            Thread t = new Thread(() -> GameBridge.send(m));
            t.start();
            t.join();
        }
    }

    /** A message with an argument outside the basic plane, to check text survives both ways. */
    public static void replyWithText(String object, String method, String arg) throws InterruptedException {
        Thread t = new Thread(() -> GameBridge.sendMessage(object, method, arg));
        t.start();
        t.join();
    }
}
