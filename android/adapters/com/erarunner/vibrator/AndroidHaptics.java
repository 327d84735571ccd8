package com.erarunner.vibrator;

import android.content.Context;
import android.os.Build;
import android.os.VibrationEffect;
import android.os.Vibrator;

/** Pulses of the phone's vibrator (needs the VIBRATE permission in the manifest). */
public final class AndroidHaptics implements Haptics {
    private final Vibrator vibrator;

    public AndroidHaptics(Context context) {
        vibrator = (Vibrator) context.getSystemService(Context.VIBRATOR_SERVICE);
    }

    @Override
    public void pulse(long milliseconds, int amplitude) {
        // The vibrator refuses a length of 0; a phone without one has nothing to do.
        if (milliseconds <= 0 || vibrator == null || !vibrator.hasVibrator()) return;
        if (Build.VERSION.SDK_INT >= 26) {
            // The game's strength steps 1..5 over the vibrator's 1..255; 0 or less: its default.
            int level = amplitude <= 0 ? VibrationEffect.DEFAULT_AMPLITUDE : Math.min(255, amplitude * 51);
            vibrator.vibrate(VibrationEffect.createOneShot(milliseconds, level));
        } else {
            vibrator.vibrate(milliseconds);
        }
    }
}
