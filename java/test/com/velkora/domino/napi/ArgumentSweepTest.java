package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.TestMethodOrder;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * Every native of DominoAPIImpl (the lifecycle ones aside) called with the hostile values
 * of its parameters, one at a time, the other arguments those that reach Domino
 * ({@link ArgumentSweepKit}). {@link ArgumentSweepTable} names every native with its
 * parameter names and states what each hostile value must end in; a native without a
 * row, a row without a native, or a swept value without a stated outcome fails.
 *
 * <p>A parameter is classed from its type and name: a {@code long}, {@code int} or
 * {@code short} named {@code h<Upper>...} or {@code handle} is a handle (0, -1, and a
 * 32-bit value with bit 31 set that nothing opened; bit 15 for a 16-bit handle); one
 * whose name ends in len, length, size, count, offset, iterations, entries, index or
 * number is a length or count (-1 and the type's maximum), but for a {@code long} named
 * ret... (the address Domino writes a size to). Every other {@code long} is a native
 * address: Java may pass an address wrong on purpose, the bridge cannot check it, so
 * address parameters are not swept (a 0 that Domino would dereference is each family's
 * own test); nor is a length that gives the extent of an address's memory, which the row
 * marks {@code param=address}. Other numbers (flags, delays, IDs) and booleans are not
 * swept.
 * Strings get null, "", 70,000 UTF-16 units, a lone surrogate, U+0000 inside and "%s%n";
 * string arrays null, empty and a null element; structure arrays null and empty;
 * structures null and closed; reference objects and callbacks null.
 *
 * <p>Each hostile call must end as its row says, leave the stand-in's open handles as
 * they were, call no callback, and the same native with valid arguments must answer
 * afterwards exactly as it did just before. With {@code -Dvelkora.argsweep.print=true}
 * the outcomes are not compared with the rows; the row each native answers now is
 * printed instead, the start of a new native's row (to be checked by hand).
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class ArgumentSweepTest {
    private static final boolean PRINT = Boolean.getBoolean("velkora.argsweep.print");
    private static final Map<String, ArgumentSweepTable.Row> ROWS = ArgumentSweepTable.rows();
    private static final AtomicInteger CELLS = new AtomicInteger();
    private static final Map<ArgumentSweepKit.Kind, Set<String>> VALUES = new LinkedHashMap<>();
    private static String[] handlesBefore;

    private static String key(Method m) {
        return m.getName() + "/" + m.getParameterCount();
    }

    @Test
    @Order(1)
    void everyNativeHasARowAndEveryRowNamesANative() {
        handlesBefore = Standin.openHandles();
        Set<String> natives = ArgumentSweepKit.natives().map(ArgumentSweepTest::key).collect(Collectors.toCollection(TreeSet::new));
        Set<String> missing = new TreeSet<>(natives);
        missing.removeAll(ROWS.keySet());
        Set<String> stray = new TreeSet<>(ROWS.keySet());
        stray.removeAll(natives);
        assertEquals(Set.of(), missing, "natives without a row");
        assertEquals(Set.of(), stray, "rows naming no native (name/parameter count)");
    }

    @TestFactory
    @Order(2)
    Stream<DynamicTest> everyHostileValueEndsAsItsRowSays() {
        return ArgumentSweepKit.natives().filter(m -> ROWS.containsKey(key(m)))
                .map(m -> DynamicTest.dynamicTest(ArgumentSweepKit.label(m), () -> sweep(m, ROWS.get(key(m)), false)));
    }

    /**
     * The natives that take a database or note handle again, those handles open (a
     * database and a note of their own for each call), so that the other values reach
     * Domino's work rather than its handle check.
     */
    @TestFactory
    @Order(3)
    Stream<DynamicTest> everyHostileValueBesideLiveHandlesEndsAsItsRowSays() {
        return ArgumentSweepKit.natives().filter(m -> ROWS.containsKey(key(m)))
                .filter(m -> ArgumentSweepKit.takesLive(ROWS.get(key(m)).parameters()))
                .map(m -> DynamicTest.dynamicTest(ArgumentSweepKit.label(m), () -> sweep(m, ROWS.get(key(m)), true)));
    }

    private static void sweep(Method m, ArgumentSweepTable.Row row, boolean live) throws Exception {
        Class<?>[] types = m.getParameterTypes();
        assertEquals(types.length, row.parameters().size(), "parameter names of the row");
        Map<String, String> seen = new LinkedHashMap<>();
        List<String> faults = new ArrayList<>();
        try (ArgumentSweepKit kit = new ArgumentSweepKit()) {
            for (int i = 0; i < types.length; i++) {
                String name = row.parameters().get(i);
                ArgumentSweepKit.Kind kind = row.kind(types[i], name);
                if (kind == ArgumentSweepKit.Kind.ADDRESS || live && ArgumentSweepKit.isLive(name)) continue;
                for (Map.Entry<String, Object> value : kit.hostile(types[i], name).entrySet()) {
                    synchronized (VALUES) {
                        VALUES.computeIfAbsent(kind, k -> new TreeSet<>()).add(value.getKey());
                    }
                    String cell = name + "." + value.getKey();
                    // Beside live handles the items a call adds count as the note's until it
                    // closes, so the handles are compared once the database is closed again.
                    String[] start = Standin.openHandles();
                    try (ArgumentSweepKit.Live handles = live ? new ArgumentSweepKit.Live() : null) {
                        String outcome = cell(m, row.parameters(), i, value.getValue(), cell, kit, handles, faults);
                        seen.put(cell, outcome);
                        String expected = PRINT ? outcome : row.expected(cell, kind, live);
                        if (expected == null) {
                            faults.add(cell + ": no outcome stated (answered " + outcome + ")");
                        } else if (!expected.equals(outcome)) {
                            faults.add(cell + ": expected " + expected + ", answered " + outcome);
                        }
                    }
                    if (live && !Arrays.equals(start, Standin.openHandles())) {
                        faults.add(cell + ": handles " + Arrays.toString(start) + " became "
                                + Arrays.toString(Standin.openHandles()) + " once the database was closed");
                    }
                }
            }
        }
        if (PRINT) {
            System.out.println((live ? "LIVE " : "ROW ") + ArgumentSweepTable.rowFor(m.getName(), row.parameters(), types, seen));
        }
        assertTrue(faults.isEmpty(), () -> String.join("\n", faults));
    }

    /**
     * One hostile value in parameter i, the others valid: its outcome. Adds to faults a
     * handle it left open (outside the live pass, which counts at the database's close), a
     * callback it called, and a valid call after it that answers otherwise than before.
     */
    private static String cell(Method m, List<String> names, int i, Object value, String cell, ArgumentSweepKit kit,
            ArgumentSweepKit.Live live, List<String> faults) throws Exception {
        // Twice: a valid call that creates something (a database, a queue) answers
        // otherwise the second time, and from then on alike.
        String[] start = Standin.openHandles();
        Object[] args = kit.forMethod(m, names, live);
        validCall(m, args, kit);
        String before = validCall(m, args, kit);
        if (live == null && !Arrays.equals(start, Standin.openHandles())) {
            faults.add(cell + ": the valid call left handles " + Arrays.toString(Standin.openHandles()));
        }

        args[i] = value;
        String[] open = Standin.openHandles();
        int called = ArgumentSweepKit.CALLED.get();
        kit.clear();
        if (PRINT) System.out.println("CELL " + m.getName() + " " + cell);  // names a crash
        ArgumentSweepKit.Answer answer = ArgumentSweepKit.call(m, args);
        kit.release(m, answer);
        CELLS.incrementAndGet();
        if (live == null && !Arrays.equals(open, Standin.openHandles())) {
            faults.add(cell + ": handles " + Arrays.toString(open) + " became " + Arrays.toString(Standin.openHandles()));
        }
        if (ArgumentSweepKit.CALLED.get() != called) faults.add(cell + ": a callback was called");
        String after = validCall(m, kit.forMethod(m, names, live), kit);
        if (!before.equals(after)) faults.add(cell + ": the next valid call answered " + after + ", not " + before);
        return ArgumentSweepKit.outcome(answer);
    }

    /** The native with valid arguments, what it produced given back; its outcome. */
    private static String validCall(Method m, Object[] args, ArgumentSweepKit kit) {
        kit.clear();
        ArgumentSweepKit.Answer answer = ArgumentSweepKit.call(m, args);
        kit.release(m, answer);
        return ArgumentSweepKit.outcome(answer);
    }

    @Test
    @Order(4)
    void noHandleWasOpenedByTheSweep() {
        System.out.printf("argument sweep: %d natives, %d hostile calls; values per class: %s%n",
                ROWS.size(), CELLS.get(), VALUES);
        assertArrayEquals(handlesBefore, Standin.openHandles());
    }
}
