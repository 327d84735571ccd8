package org.erarunner.test;

/** A class whose static initialiser fails: the bridge must say so, not crash. */
public class Broken {
    static final int VALUE = Integer.parseInt("not a number");

    public static int value() {
        return VALUE;
    }
}
