package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** Command lines refused before the runtime is touched. */
class FeedMainTest {
    @ParameterizedTest
    @ValueSource(strings = {"", "run", "serve --store f", "run --store", "run --store f --wait -1", "run --store f --wait 0",
            "run --store f --wait soon", "doctor --store f --verbose"})
    void badCommandLinesAreRefused(String line) {
        String[] args = line.isEmpty() ? new String[0] : line.split(" ");
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> FeedMain.run(args));
        assertTrue(!e.getMessage().isEmpty(), line);
    }
}
