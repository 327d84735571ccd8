package com.erarunner.vibrator;

/** Whatever makes a pulse: the phone's vibrator, or a recorder where there is none. */
public interface Haptics {
    /** One pulse of this length; the amplitude is the game's strength step (it asks for 5). */
    void pulse(long milliseconds, int amplitude);
}
