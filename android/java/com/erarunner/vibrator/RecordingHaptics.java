package com.erarunner.vibrator;

/** The haptics of a machine without a vibrator: pulses are counted, for tests and run reports. */
public final class RecordingHaptics implements Haptics {
    private long pulses;
    private long lastMilliseconds;
    private int lastAmplitude;

    @Override
    public synchronized void pulse(long milliseconds, int amplitude) {
        ++pulses;
        lastMilliseconds = milliseconds;
        lastAmplitude = amplitude;
    }

    public synchronized long pulses() { return pulses; }
    public synchronized long lastMilliseconds() { return lastMilliseconds; }
    public synchronized int lastAmplitude() { return lastAmplitude; }
}
