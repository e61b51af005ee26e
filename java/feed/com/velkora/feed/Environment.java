package com.velkora.feed;

import com.velkora.feed.Doctor.Finding;
import com.velkora.feed.Doctor.Level;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Optional;

/**
 * The doctor's checks of what the feed runs on, made before anything native is touched: the
 * JVM, the two bridge libraries, the server library the bridge bound, the settings and SQLite.
 * A library that does not load is explained (missing, wrong architecture, missing dependency)
 * with the path searched, and everything that needs it is skipped rather than crashed into.
 */
final class Environment {
    /** The Java release the jars are compiled for. */
    static final int JAVA_FEATURE = 17;
    /** Exported by the stand-in only: tells it from a server installation's library. */
    private static final String STANDIN_MARK = "StandinCalls";

    private Environment() {}

    static Finding jvm() {
        String what = System.getProperty("java.vm.name") + " " + System.getProperty("java.runtime.version")
                + " (" + System.getProperty("os.arch") + ") at " + System.getProperty("java.home");
        if (Runtime.version().feature() < JAVA_FEATURE) {
            return new Finding(Level.FAIL, "jvm", what + ": Java " + JAVA_FEATURE + " or later is needed; run a newer JVM");
        }
        return new Finding(Level.OK, "jvm", what);
    }

    /**
     * Loads a bridge library through the class that owns it, so the load is the one the feed
     * uses; the finding names the file loaded or explains the failure.
     */
    static Finding library(String check, String name, Runnable load) {
        String file = System.mapLibraryName(name);
        List<String> searched = searchPath();
        Optional<Path> found = searched.stream().map(d -> Path.of(d, file)).filter(Files::isRegularFile).findFirst();
        try {
            load.run();
        } catch (LinkageError e) {
            return new Finding(Level.FAIL, check, explain(file, found.orElse(null), message(e), searched));
        }
        String from = loadedFrom(file).orElse(found.map(Path::toString).orElse("(not on java.library.path)"));
        return new Finding(Level.OK, check, "loaded from " + from);
    }

    private static String message(Throwable e) {
        for (Throwable t = e; t != null; t = t.getCause()) {
            if (t instanceof UnsatisfiedLinkError) {
                return t.getMessage();
            }
        }
        return e.toString();
    }

    /** Why a library did not load, and the fix; {@code found} is the file on the search path, if any. */
    static String explain(String file, Path found, String message, List<String> searched) {
        String where = "java.library.path=" + String.join(File.pathSeparator, searched);
        if (found == null) {
            return "missing library: " + file + " is in no directory of " + where
                    + "; fix: add the directory that holds it to -Djava.library.path";
        }
        String m = message == null ? "" : message;
        String lower = m.toLowerCase(Locale.ROOT);
        if (lower.contains("wrong elf class") || lower.contains("elf file's architecture")
                || lower.contains("elf file data encoding") || lower.contains("invalid elf header")
                || lower.contains("elf file os abi")) {
            return "wrong architecture: " + found + " is not a library for this JVM (" + System.getProperty("os.arch")
                    + "): " + m + "; fix: build it for " + System.getProperty("os.arch") + " or run a JVM of its architecture";
        }
        int cannot = m.indexOf(": cannot open shared object file");
        if (cannot > 0) {
            String dependency = m.substring(m.lastIndexOf(':', cannot - 1) + 1, cannot).trim();
            if (!dependency.equals(file) && !m.startsWith(dependency)) {
                return "missing dependency: " + found + " needs " + dependency + ", which the loader finds"
                        + " nowhere (" + where + ", LD_LIBRARY_PATH=" + Optional.ofNullable(System.getenv("LD_LIBRARY_PATH")).orElse("")
                        + ", the library's run path, the system's); fix: " + dependencyFix(dependency);
            }
        }
        if (lower.contains("undefined symbol")) {
            return "a dependency of " + found + " lacks a symbol (another version?): " + m
                    + "; fix: put the matching version first on LD_LIBRARY_PATH";
        }
        return found + " does not load: " + m + " (" + where + ")";
    }

    private static String dependencyFix(String dependency) {
        if (dependency.startsWith("libnotes")) {
            return "add the server's program directory (or the stand-in's build directory) to LD_LIBRARY_PATH";
        }
        if (dependency.startsWith("libsqlite3")) {
            return "install SQLite 3 (e.g. libsqlite3-0) or add its directory to LD_LIBRARY_PATH";
        }
        return "install it or add its directory to LD_LIBRARY_PATH";
    }

    static List<String> searchPath() {
        List<String> dirs = new ArrayList<>();
        for (String d : System.getProperty("java.library.path", "").split(File.pathSeparator)) {
            if (!d.isEmpty()) {
                dirs.add(d);
            }
        }
        return dirs;
    }

    /** Where the process mapped a library whose file name is {@code file} (Linux: from /proc/self/maps). */
    static Optional<String> loadedFrom(String file) {
        Path maps = Path.of("/proc/self/maps");
        if (!Files.isReadable(maps)) {
            return Optional.empty();
        }
        try {
            for (String line : Files.readAllLines(maps, StandardCharsets.ISO_8859_1)) {
                int slash = line.indexOf('/');
                if (slash >= 0) {
                    String path = line.substring(slash).trim();
                    if (path.endsWith("/" + file)) {
                        return Optional.of(path);
                    }
                }
            }
        } catch (IOException e) {
            return Optional.empty();
        }
        return Optional.empty();
    }

    /** The server library the bridge was linked to, and whether it is the stand-in; after the bridge loaded. */
    static Finding serverLibrary() {
        Optional<String> path = loadedFrom(System.mapLibraryName("notes"));
        if (path.isEmpty()) {
            return new Finding(Level.WARN, "server", "the bridge loaded but no libnotes is mapped in this process"
                    + " (not Linux?); cannot tell which server library was bound");
        }
        String kind;
        try {
            byte[] bytes = Files.readAllBytes(Path.of(path.get()));
            kind = new String(bytes, StandardCharsets.ISO_8859_1).contains(STANDIN_MARK + "\0")
                    ? "the stand-in" : "a server installation";
        } catch (IOException e) {
            kind = "unknown kind (" + e.getMessage() + ")";
        }
        return new Finding(Level.OK, "server", kind + ": " + path.get());
    }
}
