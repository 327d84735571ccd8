package com.erarunner.vibrator;

/**
 * The vibration plug-in the game's vibrator tool calls through the Java bridge: one instance,
 * handed out by getInstance, and one call per pulse. The pulse goes to the installed Haptics (the
 * phone's vibrator on Android; a recorder elsewhere, which is the default).
 */
public final class VibratorActivity {
    private static VibratorActivity instance;
    private static Haptics haptics = new RecordingHaptics();

    private final String owner;

    private VibratorActivity(String owner) { this.owner = owner; }

    /** The one instance; the owner named by the first caller is kept. */
    public static synchronized VibratorActivity getInstance(String owner) {
        if (instance == null) instance = new VibratorActivity(owner == null ? "" : owner);
        return instance;
    }

    /** Where pulses go from now on; null keeps the current one. */
    public static synchronized void setHaptics(Haptics h) {
        if (h != null) haptics = h;
    }

    public static synchronized Haptics haptics() { return haptics; }

    /** Pulses recorded so far, when the haptics record them (0 otherwise). */
    public static synchronized long pulseCount() {
        return haptics instanceof RecordingHaptics ? ((RecordingHaptics) haptics).pulses() : 0;
    }

    public String owner() { return owner; }

    /** One pulse of this length at the game's strength step. */
    public void StartShock(long milliseconds, int amplitude) {
        Haptics h;
        synchronized (VibratorActivity.class) {
            h = haptics;
        }
        h.pulse(milliseconds, amplitude);
    }
}
