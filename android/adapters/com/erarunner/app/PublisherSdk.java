package com.erarunner.app;

import android.app.Activity;
import android.content.pm.ApplicationInfo;
import android.content.pm.PackageManager;
import android.os.Bundle;

/**
 * Where the publisher's SDK plugs in. The publisher's module supplies a class that implements
 * EraRunnerSdk over its SDK, with a public constructor taking the Activity, and names it in the
 * manifest's application meta-data "com.erarunner.publisher.sdk". Nothing of a publisher is
 * named in the game's own code.
 */
final class PublisherSdk {
    static final String META_KEY = "com.erarunner.publisher.sdk";

    private PublisherSdk() {}

    static EraRunnerSdk create(Activity activity) {
        String name = null;
        try {
            ApplicationInfo info = activity.getPackageManager().getApplicationInfo(activity.getPackageName(),
                                                                                    PackageManager.GET_META_DATA);
            Bundle meta = info.metaData;
            name = meta == null ? null : meta.getString(META_KEY);
            if (name == null) throw new IllegalStateException("the manifest names no " + META_KEY);
            Object sdk = Class.forName(name).getConstructor(Activity.class).newInstance(activity);
            return (EraRunnerSdk) sdk;
        } catch (ReflectiveOperationException | ClassCastException | PackageManager.NameNotFoundException e) {
            // Without its SDK the game cannot show ads or report: a packaging fault, said at once.
            throw new IllegalStateException("the publisher SDK " + name + " (meta-data " + META_KEY
                                            + ") cannot be made: " + e, e);
        }
    }
}
