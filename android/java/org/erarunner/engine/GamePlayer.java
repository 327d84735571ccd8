package org.erarunner.engine;

/**
 * The engine's end in Java. Plug-ins and the publisher SDK reach the game through it: the
 * current activity, and replies sent to a named scene object.
 */
public final class GamePlayer {
    private GamePlayer() {}

    /** The activity the game runs in (an Object: the desktop has no Android classes). */
    public static Object currentActivity;

    /**
     * Sends {@code message} to the handler {@code methodName} of the scene object
     * {@code objectName}. Callable from any thread; the game delivers it on its main thread
     * in the next frame.
     */
    public static native void sendMessage(String objectName, String methodName, String message);
}
