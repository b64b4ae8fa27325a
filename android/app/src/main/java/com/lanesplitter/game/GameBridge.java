package com.lanesplitter.game;

/**
 * The activity's way back into the game: a message for a named scene object, delivered on the
 * game's thread at its next frame. Safe to call from any thread.
 */
public final class GameBridge {
    private GameBridge() {}

    /** Asks the scene object {@code object} to run its operation {@code method}. */
    public static native void sendMessage(String object, String method, String arg);

    /** The same without an argument, as the advertising callbacks send them. */
    public static void send(String method) {
        sendMessage("ADManager", method, "");
    }
}
