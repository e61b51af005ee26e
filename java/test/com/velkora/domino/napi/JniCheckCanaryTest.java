package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Misuses JNI on purpose. Its test run passes only when the JVM's JNI checks report the
 * misuse, proving that every other run would fail on such a warning.
 */
@Tag("own-jvm")
class JniCheckCanaryTest {
    @Test
    void misuse() {
        assertThrows(DominoException.class, RuntimeProbe::misuseWithPendingException);
    }
}
