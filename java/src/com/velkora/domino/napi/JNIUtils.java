package com.velkora.domino.napi;

import java.util.List;
import java.util.Objects;
import java.util.function.Consumer;

/**
 * The Java half of the bridge: the native library calls these static methods to build
 * exceptions and to print diagnostic lines. Their names and signatures are bound when
 * the library loads; renaming or removing one makes the load fail.
 */
public final class JNIUtils {
    private static volatile Consumer<String> console = System.out::println;

    private JNIUtils() {}

    /** Routes the bridge's diagnostic lines; the default is standard output. */
    public static void setConsole(Consumer<String> sink) {
        console = Objects.requireNonNull(sink, "sink");
    }

    public static Consumer<String> getConsole() {
        return console;
    }

    static Object createException(int status, String message) {
        return new DominoException(status, message);
    }

    static Object createFormulaException(int status, String message, int compileError,
            String compileErrorText, int line, int column, int offset, int length) {
        return new FormulaException(status, message, compileError, compileErrorText, line, column,
                offset, length);
    }

    static Object createExceptionWithoutStackTrace(int status, String message) {
        return DominoException.withoutStackTrace(status, message);
    }

    static void _flush() {
        System.out.flush();
    }

    static void _print(String text) {
        System.out.print(text);
    }

    static void _println(String line) {
        console.accept(line);
    }

    static void _addObjectToList(List<Object> list, Object value) {
        list.add(value);
    }

    static void _addIntToList(List<Integer> list, int value) {
        list.add(value);
    }

    static void _addLongToList(List<Long> list, long value) {
        list.add(value);
    }
}
