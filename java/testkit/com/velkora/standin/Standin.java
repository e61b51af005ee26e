package com.velkora.standin;

import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.NoSuchElementException;

/**
 * Drives the stand-in platform library from tests: injected faults, recorded calls, the
 * captured log, open-handle counts and the runtime's state. Test code only.
 */
public final class Standin {
    static {
        System.loadLibrary("standinjni");
    }

    private Standin() {
    }

    /** Forgets faults, recorded calls and the log and stops recording; keeps handles and the runtime. */
    public static native void reset();

    /** The next {@code times} calls of {@code function} answer {@code status} (times &lt; 0: all until reset). */
    public static native void fail(String function, int times, int status);

    /**
     * As {@link #fail}, after letting the next {@code skip} calls of {@code function} go
     * through: fails one call in the middle of a sequence.
     */
    public static native void failAfter(String function, int skip, int times, int status);

    public static native void record(boolean on);

    /** Recorded calls of {@code function} (all when null), oldest first, one line each. */
    public static native String[] calls(String function);

    public static native int callCount(String function);

    /**
     * The note IDs of the ID table {@code handle} in ascending (unsigned) order, read without
     * a recorded call; null when the handle is not an open ID table.
     */
    public static native int[] idTable(long handle);

    /** Destroys an ID table with IDDestroyTable; false when the handle is not one. */
    public static native boolean destroyIdTable(long handle);

    /** Captured log lines, oldest first. */
    public static native String[] log();

    /** One "kind=count" line per kind with open handles; empty when nothing is open. */
    public static native String[] openHandles();

    /** The runtime's setting {@code key} (from its settings file), or null when it has none. */
    public static native String setting(String key);

    public static native boolean runtimeStarted();

    /** Whether the calling thread may call the API now. */
    public static native boolean threadRegistered();

    /** What the add-in termination tests answer from now on (not reset by {@link #reset()}). */
    public static native void setShouldTerminate(boolean on);

    /** The function name of a recorded line. */
    public static String name(String callLine) {
        int space = callLine.indexOf(' ');
        return space < 0 ? callLine : callLine.substring(0, space);
    }

    /**
     * The arguments of one recorded line, in order. Quoted texts come back unquoted with
     * their escapes undone ({@code \xNN} gives the character U+00NN); a bare {@code null}
     * (null text or null pointer) comes back as Java null; everything else verbatim
     * ("ptr", "0x80000001", "42").
     */
    public static Map<String, String> args(String callLine) {
        Map<String, String> out = new LinkedHashMap<>();
        int i = callLine.indexOf(' ');
        if (i < 0) {
            return out;
        }
        int n = callLine.length();
        while (i < n) {
            while (i < n && callLine.charAt(i) == ' ') {
                i++;
            }
            if (i >= n) {
                break;
            }
            int eq = callLine.indexOf('=', i);
            if (eq < 0) {
                throw new IllegalArgumentException("no '=' after position " + i + ": " + callLine);
            }
            String key = callLine.substring(i, eq);
            i = eq + 1;
            if (i < n && callLine.charAt(i) == '"') {
                StringBuilder value = new StringBuilder();
                i++;
                while (true) {
                    if (i >= n) {
                        throw new IllegalArgumentException("unterminated text: " + callLine);
                    }
                    char c = callLine.charAt(i++);
                    if (c == '"') {
                        break;
                    }
                    if (c != '\\') {
                        value.append(c);
                        continue;
                    }
                    if (i >= n) {
                        throw new IllegalArgumentException("dangling escape: " + callLine);
                    }
                    char e = callLine.charAt(i++);
                    switch (e) {
                        case 'n':
                            value.append('\n');
                            break;
                        case 'r':
                            value.append('\r');
                            break;
                        case 't':
                            value.append('\t');
                            break;
                        case 'x':
                            if (i + 2 > n) {
                                throw new IllegalArgumentException("short \\x escape: " + callLine);
                            }
                            value.append((char) Integer.parseInt(callLine.substring(i, i + 2), 16));
                            i += 2;
                            break;
                        default:
                            value.append(e);
                    }
                }
                out.put(key, value.toString());
            } else {
                int end = callLine.indexOf(' ', i);
                if (end < 0) {
                    end = n;
                }
                String raw = callLine.substring(i, end);
                out.put(key, raw.equals("null") ? null : raw);
                i = end;
            }
        }
        return out;
    }

    /** The arguments of every recorded call of {@code function}, oldest first. */
    public static List<Map<String, String>> argsOf(String function) {
        List<Map<String, String>> out = new ArrayList<>();
        for (String line : calls(function)) {
            out.add(args(line));
        }
        return Collections.unmodifiableList(out);
    }

    /** The arguments of the latest recorded call of {@code function}. */
    public static Map<String, String> lastArgs(String function) {
        String[] lines = calls(function);
        if (lines.length == 0) {
            throw new NoSuchElementException("no recorded call of " + function);
        }
        return args(lines[lines.length - 1]);
    }

    /** Open handles as a map from kind to count; empty when nothing is open. */
    public static Map<String, Integer> openHandleCounts() {
        Map<String, Integer> out = new LinkedHashMap<>();
        for (String line : openHandles()) {
            int eq = line.indexOf('=');
            out.put(line.substring(0, eq), Integer.parseInt(line.substring(eq + 1)));
        }
        return out;
    }

    // Time and date, text lists, character sets, environment.

    /**
     * Sets the runtime's setting {@code key} to {@code value} (null removes it) without a
     * recorded call: a test's local time zone ({@code StandinTimeZone}) and native
     * character set ({@code StandinNativeCharset}).
     */
    public static native void setSetting(String key, String value);

    // ID files and keys.

    /**
     * Writes a new ID file of {@code userName} (a fresh key pair) sealed under
     * {@code password}; answers the stand-in's status, 0 when written.
     */
    public static native int makeIdFile(String path, String userName, String password);

    /**
     * Puts the ID file, opened with {@code password}, into the vault database (the setting
     * StandinIdVault); answers the stand-in's status, 0 when deposited.
     */
    public static native int vaultDeposit(String idFile, String password);

    // DXL export and import.

    /**
     * Exports the database through a C writer that copies each piece into memory; answers
     * the bytes written, or minus the stand-in's status after a failure.
     */
    public static native long dxlExportToMemory(long hExporter, long hDb);
}
