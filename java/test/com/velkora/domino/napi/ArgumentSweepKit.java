package com.velkora.domino.napi;

import com.velkora.domino.napi.c.BaseByteRef;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;
import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.LongConsumer;
import java.util.regex.Pattern;

/**
 * The argument sweep's values: for one native, arguments that reach Domino (as the other
 * sweeps use them: a zeroed native buffer for every long, small numbers, short texts, live
 * structures and callbacks), the class of each parameter, and the hostile values of each
 * class. {@link #close()} frees the buffer and every structure made.
 */
final class ArgumentSweepKit extends SweepArguments {

    /** How a parameter is swept; ADDRESS and OTHER are not. */
    enum Kind { HANDLE, COUNT, STRING, STRINGS, ARRAY, STRUCT, REF, CALLBACK, ADDRESS, OTHER }

    private static final Pattern HANDLE_NAME = Pattern.compile("h[A-Z0-9].*|handle");
    private static final Pattern COUNT_NAME =
            Pattern.compile("(?i).*(len|length|size|count|offset|iterations|entries|index|number)");
    private static final Set<Class<?>> REFS =
            Set.of(BaseByteRef.class, BaseShortRef.class, BaseIntRef.class, BaseLongRef.class);

    /** A 32-bit handle with bit 31 set, as the stand-in makes them, that no call has opened. */
    static final int UNOPENED = 0x8FFFFFF0;

    static final String LONG_TEXT = longText();
    static final Map<String, Object> STRING_VALUES = ordered(
            "null", null, "empty", "", "long", LONG_TEXT, "surrogate", "x\uD800y", "nul", "a\u0000b",
            "format", "%s%n");

    ArgumentSweepKit() {
        clear();
    }

    private static String longText() {
        StringBuilder text = new StringBuilder(70_000);
        while (text.length() < 70_000) text.append("ab\u00E9\u20AC");  // ASCII, Latin-1, beyond: every LMBCS width
        text.setLength(70_000);
        return text.toString();
    }

    private static Map<String, Object> ordered(Object... pairs) {
        Map<String, Object> map = new LinkedHashMap<>();
        for (int i = 0; i < pairs.length; i += 2) map.put((String) pairs[i], pairs[i + 1]);
        return map;
    }

    /** The class of a parameter, from its type and (for numbers) its name. */
    static Kind kind(Class<?> type, String name) {
        boolean number = type == long.class || type == int.class || type == short.class;
        if (number && HANDLE_NAME.matcher(name).matches()) return Kind.HANDLE;
        if (type == long.class && name.startsWith("ret")) return Kind.ADDRESS;  // where Domino writes a size
        if (number && COUNT_NAME.matcher(name).matches()) return Kind.COUNT;
        if (type == long.class) return Kind.ADDRESS;
        if (type == String.class) return Kind.STRING;
        if (type == String[].class) return Kind.STRINGS;
        if (type.isArray()) return Kind.ARRAY;
        if (BaseStruct.class.isAssignableFrom(type)) return Kind.STRUCT;
        if (REFS.contains(type)) return Kind.REF;
        if (CALLBACKS.containsKey(type)) return Kind.CALLBACK;
        return Kind.OTHER;
    }

    /** The hostile values of a parameter, by label, in a stable order; empty when it is not swept. */
    Map<String, Object> hostile(Class<?> type, String name) throws Exception {
        switch (kind(type, name)) {
            case HANDLE:
                if (type == long.class) return ordered("0", 0L, "-1", -1L, "unopened", UNOPENED & 0xFFFFFFFFL);
                if (type == int.class) return ordered("0", 0, "-1", -1, "unopened", UNOPENED);
                return ordered("0", (short) 0, "-1", (short) -1, "unopened", (short) 0x8FF0);
            case COUNT:
                if (type == long.class) return ordered("neg", -1L, "huge", Long.MAX_VALUE);
                if (type == int.class) return ordered("neg", -1, "huge", Integer.MAX_VALUE);
                return ordered("neg", (short) -1, "huge", Short.MAX_VALUE);
            case STRING:
                return STRING_VALUES;
            case STRINGS:
                return ordered("null", null, "empty", new String[0], "nullElement", new String[] {"x", null});
            case ARRAY:
                return ordered("null", null, "empty", Array.newInstance(type.getComponentType(), 0));
            case STRUCT: {
                BaseStruct closed = (BaseStruct) argument(type);
                closed.close();
                return ordered("null", null, "closed", closed);
            }
            case REF:
            case CALLBACK:
                return ordered("null", null);
            default:
                return Map.of();
        }
    }


    /** Where ListAllocate writes its list's handle, apart from the address and size it also writes. */
    private static final int LIST_SLOT = 3072;

    /** Database handle parameters, given an open database in the live pass. */
    static final Set<String> DATABASES = Set.of("hDb", "hDB", "hDataDB", "hViewDB", "hFolderDB", "hFormatDB", "hParentDB");

    /** Whether m takes a database or note handle, to be swept again beside live ones. */
    static boolean takesLive(List<String> names) {
        return names.stream().anyMatch(n -> DATABASES.contains(n) || n.equals("hNote"));
    }

    static boolean isLive(String name) {
        return DATABASES.contains(name) || name.equals("hNote");
    }

    /** An open database of its own and a new note in it, for one call; closed whatever the call did to them. */
    static final class Live implements AutoCloseable {
        final TestDatabase db = new TestDatabase();
        final long note = DominoAPIImpl.NSFNoteCreate(db.handle);

        @Override
        public void close() {
            quietly(() -> DominoAPIImpl.NSFNoteClose(note));  // the call may have closed them already
            quietly(() -> DominoAPIImpl.NSFDbClose(db.handle));
            quietly(() -> DominoAPIImpl.NSFDbDelete(db.path));
        }

        private static void quietly(Runnable r) {
            try {
                r.run();
            } catch (DominoException e) {
                // ERR_INVALID_HANDLE after a call that closed it
            }
        }
    }

    @Override
    Object[] forMethod(Method m) throws Exception {
        return forMethod(m, null, null);
    }

    /** Valid arguments; with a Live, its database and note for the parameters so named. */
    Object[] forMethod(Method m, List<String> names, Live live) throws Exception {
        Object[] args = new Object[m.getParameterCount()];
        for (int i = 0; i < args.length; i++) args[i] = argument(m.getParameterTypes()[i]);
        for (int i = 0; live != null && i < args.length; i++) {
            if (DATABASES.contains(names.get(i))) args[i] = live.db.handle;
            if (names.get(i).equals("hNote")) args[i] = live.note;
        }
        if (m.getName().equals("ListAllocate")) {
            args[3] = buffer + LIST_SLOT;
            args[4] = buffer + LIST_SLOT + 8;
            args[5] = buffer + LIST_SLOT + 16;
        }
        return args;
    }

    /** An answer in the table's notation: D&lt;status in hex&gt;, an exception's simple name, neutral or value. */
    static String outcome(Answer answer) {
        Throwable t = answer.thrown();
        if (t instanceof DominoException d) return "D" + Integer.toHexString(d.getStatus()).toUpperCase();
        if (t != null) return ABBREVIATIONS.getOrDefault(t.getClass().getSimpleName(), t.getClass().getSimpleName());
        return neutral(answer.result()) ? "neutral" : "value";
    }

    private static final Map<String, String> ABBREVIATIONS = Map.of(
            "NullPointerException", "NPE", "IllegalArgumentException", "IAE",
            "IllegalStateException", "ISE", "OutOfMemoryError", "OOM");

    /**
     * Gives back what a successful call produced for its caller (by the wrapper's
     * contract); the leak check then counts only what the wrapper itself kept.
     */
    void release(Method m, Answer answer) {
        if (answer.thrown() != null || neutral(answer.result())) return;
        if (m.getName().equals("ListAllocate")) {  // the list comes back locked
            long list = C.getInt(buffer, LIST_SLOT) & 0xFFFFFFFFL;
            DominoAPIImpl.OSUnlockObject(list);
            DominoAPIImpl.OSMemFree(list);
            return;
        }
        LongConsumer release = RELEASE.get(m.getName());
        if (release != null) release.accept(((Number) answer.result()).longValue());
    }

    private static final Map<String, LongConsumer> RELEASE = Map.ofEntries(
            Map.entry("IDTableTime", C::free),
            Map.entry("OSMemAlloc", h -> DominoAPIImpl.OSMemFree(h)),
            Map.entry("NSFBuildNamesList", h -> DominoAPIImpl.OSMemFree(h)),
            Map.entry("NSFDbReadACL", h -> DominoAPIImpl.OSMemFree(h)),
            Map.entry("NSFGetChangedDBs", h -> DominoAPIImpl.OSMemFree(h)),
            Map.entry("NSGetServerList", h -> DominoAPIImpl.OSMemFree(h)),
            Map.entry("NSFFormulaCompile", h -> DominoAPIImpl.OSMemFree(h)),
            Map.entry("IDCreateTable", h -> DominoAPIImpl.IDDestroyTable(h)),
            Map.entry("IDTableCopy", h -> DominoAPIImpl.IDDestroyTable(h)),
            Map.entry("NSFDbOpen", h -> DominoAPIImpl.NSFDbClose(h)),
            Map.entry("NSFDbOpenExtended", h -> DominoAPIImpl.NSFDbClose(h)),
            Map.entry("NSFDbReopen", h -> DominoAPIImpl.NSFDbClose(h)),
            Map.entry("NSFNoteCreate", h -> DominoAPIImpl.NSFNoteClose(h)),
            Map.entry("NSFNoteOpen", h -> DominoAPIImpl.NSFNoteClose(h)),
            Map.entry("NSFNoteOpenExt", h -> DominoAPIImpl.NSFNoteClose(h)),
            Map.entry("NSFProfileOpen", h -> DominoAPIImpl.NSFNoteClose(h)),
            Map.entry("AddInCreateStatusLine", h -> DominoAPIImpl.AddInDeleteStatusLine(h)),
            Map.entry("MQOpen", h -> DominoAPIImpl.MQClose((int) h, 0)),
            Map.entry("DXLCreateExporter", h -> DominoAPIImpl.DXLDeleteExporter(h)),
            Map.entry("DXLCreateImporter", h -> DominoAPIImpl.DXLDeleteImporter(h)),
            Map.entry("HTMLCreateConverter", h -> DominoAPIImpl.HTMLDestroyConverter(h)),
            Map.entry("ACLCreate", h -> DominoAPIImpl.OSMemFree(h)));
}
