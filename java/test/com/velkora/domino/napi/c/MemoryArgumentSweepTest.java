package com.velkora.domino.napi.c;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrowsExactly;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.StandinRuntime;
import com.velkora.domino.napi.struct.BaseStruct;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.TreeSet;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.function.Executable;

/**
 * Hostile arguments for every native of C, BaseStruct and the structure classes, one at a
 * time with the others valid. The table below has one row per native, keyed by its
 * signature; {@link #theTableNamesEveryNative} fails on a native without a row and on a row
 * without a native.
 *
 * <p>Excluded by rule: a native address, an offset into native memory and a count of
 * native bytes or elements. C checks none of them by design (a wrong one is undefined
 * behaviour, as the class says), so a sweep could only crash with them. Everything else
 * is swept: sizes handed to the allocator, Java arrays with their offsets and counts, the
 * values stored, lengths with a documented meaning, strings, and the arithmetic of ptrAdd
 * and ptrSub (which count with an address but never reach memory through it). A native
 * whose every parameter falls under the rule is still called, on hostile memory content
 * (unaligned, high bits set, exactly-sized blocks) with its documented answer checked.
 *
 * <p>Defaults stated once, rows name only what differs:
 * <ul>
 * <li>Java array with offset and count: null raises NullPointerException; an empty
 *     array, one shorter than offset + count, an offset of -1 or Integer.MAX_VALUE and a
 *     count of -1, Integer.MIN_VALUE or Integer.MAX_VALUE raise
 *     ArrayIndexOutOfBoundsException, and neither the array nor native memory changes.
 * <li>Layout array of a structure class: null raises NullPointerException, an empty one
 *     or one an entry short ArrayIndexOutOfBoundsException with nothing written.
 * <li>Leaks: no Domino handle is left open (the stand-in's accounting) after any row.
 *     Blocks from the allocator and toLMBCSString are freed by the row that got them.
 * </ul>
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
class MemoryArgumentSweepTest {
    private static final int BLOCK = 256;
    private static final byte GUARD = (byte) 0xA5;
    private static final String LONG_TEXT = "é".repeat(70_000);

    /** Every structure class below the struct package with its own natives. */
    private static final List<String> LAYOUT_CLASSES = List.of(
            "BLOCKID", "COLLATE_DESCRIPTOR", "COLLATION", "COLLECTIONDATA", "COLLECTIONPOSITION",
            "COLLECTIONSTATS", "DBREPLICAINFO", "FILEOBJECT", "GLOBALINSTANCEID", "HTMLAPIReference",
            "HTMLAPI_URLArg", "HTMLAPI_URLTargetComponent", "ITEM", "ITEM_TABLE", "ITEM_VALUE_TABLE",
            "LIST", "LSCOMPILE_ERR_INFO", "MIME_PART", "NAMES_LIST", "NFMT", "NUMBER_PAIR",
            "OBJECT_DESCRIPTOR", "ODS_ASSISTRUNINFO", "ODS_ASSISTRUNOBJECTENTRY",
            "ODS_ASSISTRUNOBJECTHEADER", "ODS_ASSISTSTRUCT", "OID", "RANGE", "SEARCH_MATCH", "TFMT",
            "TIME", "TIMEDATE", "TIMEDATE_PAIR", "UNIVERSALNOTEID", "VIEW_COLUMN_FORMAT",
            "VIEW_COLUMN_FORMAT2", "VIEW_FORMAT_HEADER", "VIEW_TABLE_FORMAT", "VIEW_TABLE_FORMAT2",
            "VIEW_TABLE_FORMAT3", "cd.BSIG", "cd.CDACTION", "cd.CDACTIONEXT", "cd.CDBAR",
            "cd.CDBEGINRECORD", "cd.CDBLOBPART", "cd.CDDATAFLAGS", "cd.CDEMBEDDEDCTL", "cd.CDENDRECORD",
            "cd.CDEVENT", "cd.CDEXT2FIELD", "cd.CDEXTFIELD", "cd.CDFIELD", "cd.CDFIELDHINT",
            "cd.CDFILEHEADER", "cd.CDFILESEGMENT", "cd.CDGRAPHIC", "cd.CDHOTSPOTBEGIN",
            "cd.CDIMAGEHEADER", "cd.CDIMAGESEGMENT", "cd.CDKEYWORD", "cd.CDTEXT", "cd.LSIG", "cd.WSIG");

    /** The rows' signatures; {@link #row} gives each its check. */
    private static final TreeSet<String> TABLE = new TreeSet<>();

    private long block;
    private String[] handlesBefore;

    @BeforeEach
    void setUp() {
        block = C.malloc(BLOCK);
        assertNotEquals(0L, block);
        C.memset(block, 0, GUARD, BLOCK);
        handlesBefore = Standin.openHandles();
    }

    @AfterEach
    void tearDown() {
        C.free(block);
    }

    // ---- The table ------------------------------------------------------------------

    /** Scalar accessors: name, bytes in memory, and what the getter makes of them. */
    private enum Scalar {
        BYTE(1), WORD(2), SWORD(2), DWORD(4), LONG(4), USHORT(2), BOOL(4), NUMBER(8), FONTID(4),
        HTMLAPI_REF_TYPE(4), CmdArgValueType(4), CmdArgID(4), Byte(1), Short(2), Int(4),
        Long(8),  // the C long of Linux x86_64
        Float(4), Double(8), Handle(8), DHandle(4), Pointer(8);

        final int width;

        Scalar(int width) {
            this.width = width;
        }
    }

    static {
        for (Scalar s : Scalar.values()) {
            TABLE.add("C.get" + s.name() + "(long,int)");
            TABLE.add("C.set" + s.name() + "(long,int," + javaType(s).getSimpleName() + ")");
        }
        for (String e : List.of("Byte", "Short", "Int", "Long", "Float", "Double")) {
            String array = e.equals("Int") ? "int[]" : e.toLowerCase() + "[]";
            TABLE.add("C.read" + e + "Array(" + array + ",int,long,int,int)");
            TABLE.add("C.write" + e + "Array(long,int," + array + ",int,int)");
        }
        for (String name : List.of("malloc(int)", "calloc(int,int)", "free(long)", "ptrAdd(long,int)",
                "ptrSub(long,int)", "memset(long,int,byte,int)", "memcpy(long,int,long,int,int)",
                "strlen(long,int)", "strcpy(long,int,long,int)", "initSizes(int[])",
                "getLMBCSString(long,int)", "getLMBCSString(long,int,int)", "toLMBCSString(String)")) {
            TABLE.add("C." + name);
        }
        TABLE.add("BaseStruct.initNative()");
        for (String c : LAYOUT_CLASSES) TABLE.add(c + ".initNative(int[])");
    }

    private static Class<?> javaType(Scalar s) {
        return switch (s) {
            case BYTE, Byte -> byte.class;
            case WORD, SWORD, USHORT, Short -> short.class;
            case BOOL -> boolean.class;
            case NUMBER, Double -> double.class;
            case Float -> float.class;
            case Long, DHandle, Pointer -> long.class;
            default -> int.class;
        };
    }

    /** The check of one row, run against this test's guarded block. */
    private Executable row(String signature) {
        if (signature.startsWith("C.get") && !signature.startsWith("C.getLMBCSString")) {
            return () -> getter(Scalar.valueOf(signature.substring(5, signature.indexOf('('))));
        }
        if (signature.startsWith("C.set")) {
            return () -> setter(Scalar.valueOf(signature.substring(5, signature.indexOf('('))));
        }
        if (signature.startsWith("C.read") || signature.startsWith("C.write")) {
            return () -> arrayCopy(signature);
        }
        if (signature.endsWith(".initNative(int[])")) {
            return () -> layout(signature.substring(0, signature.indexOf(".initNative")));
        }
        return switch (signature) {
            case "C.malloc(int)" -> this::malloc;
            case "C.calloc(int,int)" -> this::calloc;
            case "C.free(long)" -> () -> C.free(0);  // documented: address 0 does nothing
            case "C.ptrAdd(long,int)", "C.ptrSub(long,int)" -> this::pointerArithmetic;
            case "C.memset(long,int,byte,int)" -> this::memset;
            case "C.memcpy(long,int,long,int,int)" -> this::memcpy;
            case "C.strlen(long,int)", "C.strcpy(long,int,long,int)" -> this::longTexts;
            case "C.initSizes(int[])" -> this::initSizes;
            case "C.getLMBCSString(long,int)", "C.getLMBCSString(long,int,int)" -> this::readText;
            case "C.toLMBCSString(String)" -> this::writeText;
            case "BaseStruct.initNative()" -> this::baseStruct;
            default -> throw new AssertionError("no row for " + signature);
        };
    }

    @Test
    void theTableNamesEveryNative() throws Exception {
        TreeSet<String> declared = new TreeSet<>();
        declared.addAll(natives(C.class, "C"));
        declared.addAll(natives(BaseStruct.class, "BaseStruct"));
        for (String c : LAYOUT_CLASSES) declared.addAll(natives(structClass(c), c));
        assertEquals(TABLE, declared, "rows and declared natives");
    }

    /** A structure class that declares natives but is missing from LAYOUT_CLASSES fails here. */
    @Test
    void everyStructureClassWithNativesIsListed() throws Exception {
        java.net.URL jar = BaseStruct.class.getProtectionDomain().getCodeSource().getLocation();
        TreeSet<String> found = new TreeSet<>();
        try (java.util.jar.JarFile file = new java.util.jar.JarFile(new java.io.File(jar.toURI()))) {
            for (var e : java.util.Collections.list(file.entries())) {
                String n = e.getName();
                String prefix = "com/velkora/domino/napi/struct/";
                if (!n.startsWith(prefix) || !n.endsWith(".class") || n.contains("$")) continue;
                String c = n.substring(prefix.length(), n.length() - 6).replace('/', '.');
                if (c.equals("BaseStruct")) continue;
                if (!natives(structClass(c), c).isEmpty()) found.add(c);
            }
        }
        assertEquals(new TreeSet<>(LAYOUT_CLASSES), found);
    }

    @TestFactory
    Stream<DynamicTest> everyNativeWithHostileArguments() {
        return TABLE.stream().map(sig -> DynamicTest.dynamicTest(sig, () -> {
            C.memset(block, 0, GUARD, BLOCK);  // lifecycle methods run once around a factory
            row(sig).execute();
            assertArrayEquals(handlesBefore, Standin.openHandles(), "Domino handles left open");
        }));
    }

    // ---- Rows -----------------------------------------------------------------------

    /** Bytes 0x81.. at an odd address: widths, sign and zero extension, unaligned reads. */
    private void getter(Scalar s) throws Exception {
        for (int i = 0; i < 8; i++) C.setByte(block, 1 + i, (byte) (0x81 + i));
        long le = 0;
        for (int i = s.width - 1; i >= 0; i--) le = (le << 8) | (0x81 + i);
        Object expected = switch (s) {
            case BOOL -> true;  // the lowest byte, 0x81
            case NUMBER, Double -> java.lang.Double.longBitsToDouble(le);
            case Float -> java.lang.Float.intBitsToFloat((int) le);
            case DHandle -> le;  // zero-extended
            case Handle -> (int) le;  // the low 32 bits of 8
            case Long, Pointer -> le;
            default -> narrow(javaType(s), le);
        };
        assertEquals(expected, invoke("get" + s.name(), new Class<?>[] {long.class, int.class}, block, 1));
        if (s == Scalar.BOOL) {
            C.setInt(block, 1, 0x100);  // only the lowest byte counts
            assertEquals(false, C.getBOOL(block, 1));
        }
    }

    /** Extreme values at an odd address: exactly the type's bytes change, and read back. */
    private void setter(Scalar s) throws Exception {
        Class<?> type = javaType(s);
        for (Object value : extremes(type)) {
            C.memset(block, 0, GUARD, 16);
            invoke("set" + s.name(), new Class<?>[] {long.class, int.class, type}, block, 1, value);
            long stored = switch (s) {
                case BOOL -> (Boolean) value ? 1 : 0;
                case Float -> java.lang.Float.floatToRawIntBits((Float) value);
                case NUMBER, Double -> java.lang.Double.doubleToRawLongBits((Double) value);
                default -> ((Number) value).longValue();  // sign-extended, then cut to the width
            };
            byte[] memory = new byte[16];
            C.readByteArray(memory, 0, block, 0, 16);
            byte[] expected = new byte[16];
            Arrays.fill(expected, GUARD);
            for (int i = 0; i < s.width; i++) expected[1 + i] = (byte) (stored >>> (8 * i));
            assertArrayEquals(expected, memory, () -> "set" + s + "(" + value + ")");
            Object back = invoke("get" + s.name(), new Class<?>[] {long.class, int.class}, block, 1);
            Object wanted = switch (s) {
                case DHandle -> ((Long) value) & 0xFFFFFFFFL;
                default -> value;
            };
            if (type == double.class || type == float.class) {
                assertEquals(String.valueOf(wanted), String.valueOf(back));
            } else {
                assertEquals(wanted, back, () -> "get" + s + " after set " + value);
            }
        }
    }

    private static Object narrow(Class<?> type, long bits) {
        if (type == byte.class) return (byte) bits;
        if (type == short.class) return (short) bits;
        return (int) bits;
    }

    private static List<Object> extremes(Class<?> type) {
        if (type == byte.class) return List.of(java.lang.Byte.MIN_VALUE, java.lang.Byte.MAX_VALUE, (byte) -1, (byte) 0);
        if (type == short.class) return List.of(java.lang.Short.MIN_VALUE, java.lang.Short.MAX_VALUE, (short) -1);
        if (type == int.class) return List.of(Integer.MIN_VALUE, Integer.MAX_VALUE, -1, 0);
        if (type == long.class) return List.of(java.lang.Long.MIN_VALUE, java.lang.Long.MAX_VALUE, -1L, 0x80000000L);
        if (type == float.class) {
            return List.of(java.lang.Float.NaN, -0.0f, java.lang.Float.NEGATIVE_INFINITY, java.lang.Float.MIN_VALUE);
        }
        if (type == double.class) {
            return List.of(java.lang.Double.NaN, -0.0, java.lang.Double.POSITIVE_INFINITY, java.lang.Double.MIN_VALUE);
        }
        return List.of(true, false);
    }

    /** The array default, for one read or write method; a valid copy still works after. */
    private void arrayCopy(String signature) throws Exception {
        String name = signature.substring(2, signature.indexOf('('));
        boolean read = name.startsWith("read");
        Method m = Arrays.stream(C.class.getDeclaredMethods()).filter(x -> x.getName().equals(name)).findFirst().orElseThrow();
        Class<?> arrayType = m.getParameterTypes()[read ? 0 : 2];
        Class<?> element = arrayType.getComponentType();
        // {array, array offset, count}; the native side is always block + 0.
        Object[][] cases = {
            {null, 0, 1, NullPointerException.class},
            {Array.newInstance(element, 0), 0, 1, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), 2, 3, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), -1, 1, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), Integer.MAX_VALUE, 1, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), Integer.MAX_VALUE, 2, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), 0, -1, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), 1, Integer.MIN_VALUE, ArrayIndexOutOfBoundsException.class},
            {Array.newInstance(element, 4), 1, Integer.MAX_VALUE, ArrayIndexOutOfBoundsException.class},
        };
        byte[] memoryBefore = new byte[BLOCK];
        C.readByteArray(memoryBefore, 0, block, 0, BLOCK);
        for (Object[] c : cases) {
            Object array = c[0];
            Object copy = array == null ? null : copyOf(array);
            Object[] args = read ? new Object[] {array, c[1], block, 0, c[2]} : new Object[] {block, 0, array, c[1], c[2]};
            Throwable thrown = raised(m, args);
            assertEquals(c[3], thrown == null ? null : thrown.getClass(), () -> name + Arrays.toString(args));
            if (array != null) assertTrue(Arrays.deepEquals(new Object[] {copy}, new Object[] {array}), "array changed");
            byte[] memory = new byte[BLOCK];
            C.readByteArray(memory, 0, block, 0, BLOCK);
            assertArrayEquals(memoryBefore, memory, "native memory changed");
        }
        // The whole array, offset at its end with count 0: in range, copies nothing.
        Object four = Array.newInstance(element, 4);
        assertNull(raised(m, read ? new Object[] {four, 4, block, 0, 0} : new Object[] {block, 0, four, 4, 0}));
        assertNull(raised(m, read ? new Object[] {four, 0, block, 0, 4} : new Object[] {block, 0, four, 0, 4}));
    }

    private static Object copyOf(Object array) {
        int n = Array.getLength(array);
        Object copy = Array.newInstance(array.getClass().getComponentType(), n);
        System.arraycopy(array, 0, copy, 0, n);
        return copy;
    }

    /** Negative sizes are huge to the allocator: 0, the documented failure. */
    private void malloc() {
        for (int size : new int[] {-1, Integer.MIN_VALUE}) assertEquals(0L, C.malloc(size), "malloc(" + size + ")");
        long big = C.malloc(Integer.MAX_VALUE);
        if (big != 0) {  // 2 GiB of address space may well be there: it must then be all usable
            C.setByte(big, Integer.MAX_VALUE - 1, (byte) 1);
            assertEquals((byte) 1, C.getByte(big, Integer.MAX_VALUE - 1));
            C.free(big);
        }
        long one = C.malloc(0);  // may be 0 or a unique block; free takes either
        C.free(one);
    }

    private void calloc() {
        int[][] refused = {{-1, 1}, {1, -1}, {Integer.MIN_VALUE, 8}, {Integer.MAX_VALUE, Integer.MAX_VALUE}, {-1, -1}};
        for (int[] c : refused) assertEquals(0L, C.calloc(c[0], c[1]), () -> "calloc" + Arrays.toString(c));
        long zeroed = C.calloc(3, 5);
        assertNotEquals(0L, zeroed);
        byte[] bytes = new byte[15];
        Arrays.fill(bytes, (byte) 1);
        C.readByteArray(bytes, 0, zeroed, 0, 15);
        assertArrayEquals(new byte[15], bytes);
        C.free(zeroed);
    }

    /** Plain 64-bit arithmetic that wraps like Java's, whatever the address. */
    private void pointerArithmetic() {
        long[] addresses = {0, block, java.lang.Long.MAX_VALUE, java.lang.Long.MIN_VALUE, -1};
        int[] deltas = {Integer.MIN_VALUE, Integer.MAX_VALUE, -1, 1};
        for (long a : addresses) {
            for (int d : deltas) {
                assertEquals(a + d, C.ptrAdd(a, d), () -> "ptrAdd(" + a + ", " + d + ")");
                assertEquals(a - d, C.ptrSub(a, d), () -> "ptrSub(" + a + ", " + d + ")");
            }
        }
    }

    /** The value's low 8 bits, whatever its sign; the effective address answered. */
    private void memset() {
        for (byte value : new byte[] {java.lang.Byte.MIN_VALUE, -1, java.lang.Byte.MAX_VALUE}) {
            assertEquals(block + 3, C.memset(block, 3, value, 5));
            byte[] bytes = new byte[9];
            C.readByteArray(bytes, 0, block, 0, 9);
            assertArrayEquals(new byte[] {GUARD, GUARD, GUARD, value, value, value, value, value, GUARD}, bytes);
            C.memset(block, 0, GUARD, 9);
        }
        assertEquals(block + 1, C.memset(block, 1, (byte) 0, 0), "count 0 writes nothing");
        assertEquals(GUARD, C.getByte(block, 1));
    }

    /** All arguments under the rule: an unaligned copy of exactly count bytes. */
    private void memcpy() {
        for (int i = 0; i < 8; i++) C.setByte(block, 101 + i, (byte) (0x80 + i));
        assertEquals(block + 3, C.memcpy(block, 3, block, 101, 7));
        byte[] bytes = new byte[11];
        C.readByteArray(bytes, 0, block, 0, 11);
        assertArrayEquals(new byte[] {GUARD, GUARD, GUARD, (byte) 0x80, (byte) 0x81, (byte) 0x82, (byte) 0x83,
            (byte) 0x84, (byte) 0x85, (byte) 0x86, GUARD}, bytes);
        assertEquals(block + 3, C.memcpy(block, 3, block, 101, 0), "count 0 copies nothing");
        assertEquals((byte) 0x80, C.getByte(block, 3));
    }

    /** All arguments under the rule: 70,000 high bytes in an exactly-sized block. */
    private void longTexts() {
        int n = 70_000;
        long text = C.malloc(n + 1);
        long copy = C.malloc(n + 1);
        try {
            C.memset(text, 0, (byte) 0xFF, n);
            C.setByte(text, n, (byte) 0);
            assertEquals(n, C.strlen(text, 0));
            assertEquals(n - 5, C.strlen(text, 5));
            assertEquals(copy, C.strcpy(copy, 0, text, 0));
            assertEquals(n, C.strlen(copy, 0));
            assertEquals(0, C.getByte(copy, n));
        } finally {
            C.free(text);
            C.free(copy);
        }
    }

    private void initSizes() {
        assertThrowsExactly(NullPointerException.class, () -> C.initSizes(null));
        for (int length : new int[] {0, 1, 26}) {
            int[] sizes = new int[length];
            Arrays.fill(sizes, -7);
            assertThrowsExactly(ArrayIndexOutOfBoundsException.class, () -> C.initSizes(sizes), "length " + length);
            int[] untouched = new int[length];
            Arrays.fill(untouched, -7);
            assertArrayEquals(untouched, sizes);
        }
    }

    /**
     * Address 0 is null (documented); lengths: any negative reads to the terminator, 0 is
     * "", and text is read from an exactly-sized block so that a read past it shows.
     */
    private void readText() {
        assertNull(C.getLMBCSString(0, 0));
        assertNull(C.getLMBCSString(0, 0, 5));
        long text = C.toLMBCSString("%s%n");
        try {
            assertEquals("%s%n", C.getLMBCSString(text, 0));
            for (int length : new int[] {-1, Integer.MIN_VALUE}) assertEquals("%s%n", C.getLMBCSString(text, 0, length));
            assertEquals("", C.getLMBCSString(text, 0, 0));
            assertEquals("%s", C.getLMBCSString(text, 0, 2));
        } finally {
            C.free(text);
        }
        long empty = C.malloc(1);
        C.setByte(empty, 0, (byte) 0);
        assertEquals("", C.getLMBCSString(empty, 0));
        assertEquals("", C.getLMBCSString(empty, 0, -1));
        C.free(empty);
        long big = C.toLMBCSString(LONG_TEXT);
        try {
            assertEquals(LONG_TEXT, C.getLMBCSString(big, 0));
            assertEquals(LONG_TEXT, C.getLMBCSString(big, 0, C.strlen(big, 0)));
        } finally {
            C.free(big);
        }
    }

    /** Each string gives a new terminated block that reads back as documented. */
    private void writeText() {
        String[][] cases = {
            // {string, what the block reads back as}
            {null, ""},
            {"", ""},
            {LONG_TEXT, LONG_TEXT},
            {"%s%n", "%s%n"},
            {"a\u0000b", "a"},  // a zero-terminated copy ends at the U+0000
            {"a\uD800b", "a\uD800b"},  // the unpaired unit crosses and comes back
        };
        for (String[] c : cases) {
            long copy = C.toLMBCSString(c[0]);
            assertNotEquals(0L, copy, () -> "toLMBCSString(" + label(c[0]) + ")");
            try {
                assertEquals(c[1], C.getLMBCSString(copy, 0), () -> label(c[0]));
            } finally {
                C.free(copy);
            }
        }
    }

    /** Run again, it binds the same field; a closed structure forgets its memory once. */
    private void baseStruct() throws Exception {
        Method init = BaseStruct.class.getDeclaredMethod("initNative");
        init.setAccessible(true);
        assertEquals(true, init.invoke(null));
        TIMEDATE t = new TIMEDATE(1, 2);
        assertNotEquals(0L, t.getData());
        t.close();
        assertEquals(0L, t.getData());
        t.close();  // twice: the cleaner frees once (the sanitized build would see a second free)
        assertEquals(0L, t.getData());
    }

    /** The layout default; the exact length and a longer array fill exactly the layout. */
    private void layout(String name) throws Exception {
        Method init = structClass(name).getDeclaredMethod("initNative", int[].class);
        init.setAccessible(true);
        int[] wide = new int[64];
        Arrays.fill(wide, -9);
        init.invoke(null, (Object) wide);
        int entries = 0;
        while (entries < wide.length && wide[entries] != -9) entries++;
        assertTrue(entries >= 2 && entries < wide.length, "entries " + entries);
        assertEquals(NullPointerException.class, raised(init, new Object[] {null}).getClass());
        for (int length : new int[] {0, entries - 1}) {
            int[] shortArray = new int[length];
            Arrays.fill(shortArray, -9);
            Throwable t = raised(init, new Object[] {shortArray});
            assertEquals(ArrayIndexOutOfBoundsException.class, t == null ? null : t.getClass(), "length " + length);
            int[] untouched = new int[length];
            Arrays.fill(untouched, -9);
            assertArrayEquals(untouched, shortArray);
        }
        int[] exact = new int[entries];
        init.invoke(null, (Object) exact);
        assertArrayEquals(Arrays.copyOf(wide, entries), exact);
    }

    // ---- Helpers --------------------------------------------------------------------

    private static Class<?> structClass(String name) throws ClassNotFoundException {
        return Class.forName("com.velkora.domino.napi.struct." + name);
    }

    private static List<String> natives(Class<?> c, String prefix) {
        List<String> out = new ArrayList<>();
        for (Method m : c.getDeclaredMethods()) {
            if (!Modifier.isNative(m.getModifiers())) continue;
            out.add(prefix + "." + m.getName() + Arrays.stream(m.getParameterTypes()).map(Class::getSimpleName)
                    .collect(Collectors.joining(",", "(", ")")));
        }
        return out;
    }

    private static Object invoke(String name, Class<?>[] types, Object... args) throws Exception {
        try {
            return C.class.getMethod(name, types).invoke(null, args);
        } catch (InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    /** What the call raised, or null. */
    private static Throwable raised(Method m, Object[] args) {
        try {
            m.invoke(null, args);
            return null;
        } catch (InvocationTargetException e) {
            return e.getCause();
        } catch (IllegalAccessException e) {
            throw new AssertionError(e);
        }
    }

    private static String label(String s) {
        return s == null ? "null" : s.length() > 20 ? s.length() + " units" : s;
    }
}
