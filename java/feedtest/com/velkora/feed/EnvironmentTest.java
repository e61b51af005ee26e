package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The loader's messages as the doctor explains them (the fresh-JVM cases run in feed_cli). */
class EnvironmentTest {
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "/l/libx.so: libnotes.so: cannot open shared object file: No such file or directory"
                + " | missing dependency: /l/libx.so needs libnotes.so | server's program directory",
        "/l/libx.so: libsqlite3.so.0: cannot open shared object file: No such file or directory"
                + " | missing dependency: /l/libx.so needs libsqlite3.so.0 | install SQLite 3",
        "/l/libx.so: /l/libx.so: wrong ELF class: ELFCLASS32 | wrong architecture: /l/libx.so | build it for",
        "/l/libx.so: /l/libx.so: invalid ELF header | wrong architecture: /l/libx.so | build it for",
        "/l/libx.so: /l/libx.so: undefined symbol: NSFNoteOpen | lacks a symbol | LD_LIBRARY_PATH",
        "/l/libx.so: something else entirely | /l/libx.so does not load: /l/libx.so: something else entirely | java.library.path=/a:/l",
    })
    void loadFailuresExplained(String message, String explained, String fix) {
        String text = Environment.explain("libx.so", Path.of("/l/libx.so"), message, List.of("/a", "/l"));
        assertTrue(text.startsWith(explained) || text.contains(explained), text);
        assertTrue(text.contains(fix), text);
    }

    @org.junit.jupiter.api.Test
    void aLibraryOnNoDirectoryOfThePathIsMissing() {
        String text = Environment.explain("libx.so", null, "no x in java.library.path", List.of("/a", "/b"));
        assertTrue(text.startsWith("missing library: libx.so is in no directory of java.library.path=/a:/b; fix: "), text);
    }
}
