package com.velkora.jni;

import com.velkora.sqlite.SQLiteException;
import java.util.List;
import java.util.Objects;
import java.util.function.Consumer;

/**
 * The Java half of the SQLite bridge's toolkit: the native library calls these static
 * methods to build exceptions and to print. Their names and signatures are looked up by
 * the library; renaming one breaks it.
 */
public final class JNIUtils {
    private static volatile Consumer<String> console = System.out::println;

    private JNIUtils() {}

    /** Routes the library's console lines (SQLite's error log among them); the default is standard output. */
    public static void setConsole(Consumer<String> sink) {
        console = Objects.requireNonNull(sink, "sink");
    }

    public static Consumer<String> getConsole() {
        return console;
    }

    static Object createException(String message) {
        return new SQLiteException(message);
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

    static void addObjectToList(List<Object> list, Object value) {
        list.add(value);
    }

    static void addIntToList(List<Integer> list, int value) {
        list.add(value);
    }

    static void addLongToList(List<Long> list, long value) {
        list.add(value);
    }
}
