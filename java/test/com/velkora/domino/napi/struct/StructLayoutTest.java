package com.velkora.domino.napi.struct;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertThrowsExactly;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.StandinRuntime;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.cd.BSIG;
import com.velkora.domino.napi.struct.cd.CDACTION;
import com.velkora.domino.napi.struct.cd.CDACTIONEXT;
import com.velkora.domino.napi.struct.cd.CDBAR;
import com.velkora.domino.napi.struct.cd.CDBEGINRECORD;
import com.velkora.domino.napi.struct.cd.CDBLOBPART;
import com.velkora.domino.napi.struct.cd.CDDATAFLAGS;
import com.velkora.domino.napi.struct.cd.CDEMBEDDEDCTL;
import com.velkora.domino.napi.struct.cd.CDENDRECORD;
import com.velkora.domino.napi.struct.cd.CDEVENT;
import com.velkora.domino.napi.struct.cd.CDEXT2FIELD;
import com.velkora.domino.napi.struct.cd.CDEXTFIELD;
import com.velkora.domino.napi.struct.cd.CDFIELD;
import com.velkora.domino.napi.struct.cd.CDFIELDHINT;
import com.velkora.domino.napi.struct.cd.CDFILEHEADER;
import com.velkora.domino.napi.struct.cd.CDFILESEGMENT;
import com.velkora.domino.napi.struct.cd.CDGRAPHIC;
import com.velkora.domino.napi.struct.cd.CDHOTSPOTBEGIN;
import com.velkora.domino.napi.struct.cd.CDIMAGEHEADER;
import com.velkora.domino.napi.struct.cd.CDIMAGESEGMENT;
import com.velkora.domino.napi.struct.cd.CDKEYWORD;
import com.velkora.domino.napi.struct.cd.CDTEXT;
import com.velkora.domino.napi.struct.cd.LSIG;
import com.velkora.domino.napi.struct.cd.WSIG;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import java.util.Arrays;
import java.util.function.ObjIntConsumer;
import java.util.function.ToIntFunction;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The layouts the library reports are the ones the Java mirrors are written against. */
@ExtendWith(StandinRuntime.class)
class StructLayoutTest {
    /**
     * Every mirrored structure: size, then member offsets, as the platform headers give them on
     * Windows x64 and Linux x86-64. The names with an underscore (exported as "_1") and the
     * rich-text records of the cd package (exported with "cd_") load through their escaped names.
     */
    static Stream<Arguments> layouts() {
        return Stream.of(
                Arguments.of(OID.class, new int[] {28, 0, 8, 16, 20}),
                Arguments.of(UNIVERSALNOTEID.class, new int[] {16, 0, 8}),
                Arguments.of(TIME.class, new int[] {48, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40}),
                Arguments.of(TIMEDATE.class, new int[] {8, 0}),
                Arguments.of(BLOCKID.class, new int[] {8, 0, 4}),
                Arguments.of(RANGE.class, new int[] {4, 0, 2}),
                Arguments.of(NUMBER_PAIR.class, new int[] {16, 0, 8}),
                Arguments.of(TIMEDATE_PAIR.class, new int[] {16, 0, 8}),
                Arguments.of(LIST.class, new int[] {2, 0}),
                Arguments.of(HTMLAPI_URLArg.class, new int[] {24, 0, 4, 8}),
                Arguments.of(HTMLAPI_URLTargetComponent.class, new int[] {24, 0, 4, 8}),
                Arguments.of(HTMLAPIReference.class, new int[] {80, 0, 8, 16, 24, 32, 40, 44, 48, 56}),
                Arguments.of(MIME_PART.class, new int[] {24, 0, 4, 8, 9, 10, 12, 14, 16, 20}),
                Arguments.of(VIEW_TABLE_FORMAT.class, new int[] {10, 0, 2, 4, 6, 8}),
                Arguments.of(VIEW_FORMAT_HEADER.class, new int[] {2, 0, 1}),
                Arguments.of(VIEW_TABLE_FORMAT2.class, new int[] {
                        40, 0, 2, 4, 8, 12, 16, 20, 22, 24, 26, 27, 28, 30, 31, 32}),
                Arguments.of(VIEW_TABLE_FORMAT3.class, new int[] {
                        68, 0, 4, 8, 14, 20, 26, 28, 30, 32, 34, 40, 46, 48, 54, 60, 62, 64}),
                Arguments.of(VIEW_COLUMN_FORMAT.class, new int[] {
                        36, 0, 2, 4, 6, 8, 10, 12, 16, 20, 22, 26, 30, 32}),
                Arguments.of(VIEW_COLUMN_FORMAT2.class, new int[] {
                        48, 0, 4, 8, 24, 26, 28, 30, 32, 34, 36, 42}),
                Arguments.of(NFMT.class, new int[] {4, 0, 1, 2, 3}),
                Arguments.of(TFMT.class, new int[] {4, 0, 1, 2, 3}),
                Arguments.of(COLLATE_DESCRIPTOR.class, new int[] {8, 0, 1, 2, 4, 6}),
                Arguments.of(COLLATION.class, new int[] {6, 0, 2, 4, 5}),
                Arguments.of(COLLECTIONPOSITION.class, new int[] {132, 0, 2, 3, 4}),
                Arguments.of(ITEM_TABLE.class, new int[] {4, 0, 2}),
                Arguments.of(ITEM_VALUE_TABLE.class, new int[] {4, 0, 2}),
                Arguments.of(ITEM.class, new int[] {4, 0, 2}),
                Arguments.of(COLLECTIONDATA.class, new int[] {60, 0, 4, 8, 12, 14, 16}),
                Arguments.of(COLLECTIONSTATS.class, new int[] {8, 0, 4}),
                Arguments.of(FILEOBJECT.class, new int[] {40, 0, 8, 10, 12, 14, 16, 20, 24, 32}),
                Arguments.of(OBJECT_DESCRIPTOR.class, new int[] {8, 0, 4}),
                Arguments.of(GLOBALINSTANCEID.class, new int[] {20, 0, 8, 16}),
                Arguments.of(SEARCH_MATCH.class, new int[] {56, 0, 20, 48, 50, 51, 52}),
                Arguments.of(DBREPLICAINFO.class, new int[] {20, 0, 8, 10, 12}),
                Arguments.of(NAMES_LIST.class, new int[] {16, 0, 2, 12}),
                Arguments.of(LSCOMPILE_ERR_INFO.class, new int[] {24, 0, 2, 8, 16}),
                Arguments.of(ODS_ASSISTSTRUCT.class, new int[] {104, 0, 2, 4, 6, 8, 12, 16, 20, 28, 36, 40}),
                Arguments.of(ODS_ASSISTRUNOBJECTHEADER.class, new int[] {8, 0, 4, 6}),
                Arguments.of(ODS_ASSISTRUNOBJECTENTRY.class, new int[] {8, 0, 4}),
                Arguments.of(ODS_ASSISTRUNINFO.class, new int[] {48, 0, 8, 12, 20, 28, 32}),
                Arguments.of(BSIG.class, new int[] {2, 0, 1}),
                Arguments.of(WSIG.class, new int[] {4, 0, 2}),
                Arguments.of(LSIG.class, new int[] {8, 0, 4}),
                Arguments.of(CDHOTSPOTBEGIN.class, new int[] {16, 0, 4, 8, 12}),
                Arguments.of(CDGRAPHIC.class, new int[] {32, 0, 8, 12, 16, 24, 26, 27, 28}),
                Arguments.of(CDTEXT.class, new int[] {8, 0, 4}),
                Arguments.of(CDBEGINRECORD.class, new int[] {6, 0, 2, 4}),
                Arguments.of(CDENDRECORD.class, new int[] {6, 0, 2, 4}),
                Arguments.of(CDFIELD.class, new int[] {
                        40, 0, 4, 6, 8, 10, 14, 20, 24, 26, 28, 30, 32, 34, 36}),
                Arguments.of(CDFIELDHINT.class, new int[] {16, 0, 4, 6, 8, 12}),
                Arguments.of(CDEXTFIELD.class, new int[] {20, 0, 4, 8, 12, 14, 16, 18}),
                Arguments.of(CDEXT2FIELD.class, new int[] {
                        88, 0, 4, 5, 8, 12, 16, 20, 22, 24, 26, 28, 30, 31, 32, 36, 40, 44, 46, 48, 50, 52,
                        56, 60, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 80, 81, 82, 84, 86}),
                Arguments.of(CDDATAFLAGS.class, new int[] {12, 0, 2, 4, 8}),
                Arguments.of(CDKEYWORD.class, new int[] {12, 0, 4, 8, 10}),
                Arguments.of(CDEMBEDDEDCTL.class, new int[] {36, 0, 4, 8, 10, 12, 14, 16, 18, 20, 22, 24}),
                Arguments.of(CDFILEHEADER.class, new int[] {28, 0, 8, 12, 16, 20, 24}),
                Arguments.of(CDFILESEGMENT.class, new int[] {20, 0, 8, 10, 12, 16}),
                Arguments.of(CDIMAGEHEADER.class, new int[] {32, 0, 8, 10, 12, 16, 20, 24, 28}),
                Arguments.of(CDIMAGESEGMENT.class, new int[] {12, 0, 8, 10}),
                Arguments.of(CDBAR.class, new int[] {12, 0, 4, 8}),
                Arguments.of(CDACTION.class, new int[] {24, 0, 8, 10, 12, 16, 18, 20}),
                Arguments.of(CDACTIONEXT.class, new int[] {28, 0, 4, 8, 10, 12, 14, 16, 18, 20}),
                Arguments.of(CDEVENT.class, new int[] {32, 0, 4, 8, 10, 12, 16, 18}),
                Arguments.of(CDBLOBPART.class, new int[] {18, 0, 4, 6, 8, 10}));
    }

    private static void initNative(Class<?> type, int[] layout) throws Throwable {
        Method m = type.getDeclaredMethod("initNative", int[].class);
        m.setAccessible(true);
        try {
            m.invoke(null, (Object) layout);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    /** Entries past the members stay as they were. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("layouts")
    void sizesAndOffsets(Class<?> type, int[] expected) throws Throwable {
        int[] layout = new int[expected.length + 2];
        Arrays.fill(layout, -1);
        initNative(type, layout);
        int[] tail = {-1, -1};
        assertArrayEquals(expected, Arrays.copyOf(layout, expected.length));
        assertArrayEquals(tail, Arrays.copyOfRange(layout, expected.length, layout.length));
    }

    /** One entry short: the whole write is refused, nothing lands in the array. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("layouts")
    void aShortArrayIsRefusedNotOverrun(Class<?> type, int[] expected) {
        int[] shortArray = new int[expected.length - 1];
        Arrays.fill(shortArray, -1);
        assertThrowsExactly(ArrayIndexOutOfBoundsException.class, () -> initNative(type, shortArray));
        int[] untouched = new int[expected.length - 1];
        Arrays.fill(untouched, -1);
        assertArrayEquals(untouched, shortArray);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("layouts")
    void aNullArrayIsRefused(Class<?> type, int[] expected) {
        assertThrowsExactly(NullPointerException.class, () -> initNative(type, null));
    }

    /** SIZE is entry 0; an owned structure is SIZE zeroed bytes, and a view shares them. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("layouts")
    void sizeConstantAndConstructors(Class<?> type, int[] expected) throws Exception {
        assertEquals(expected[0], type.getField("SIZE").getInt(null));
        try (BaseStruct owned = (BaseStruct) type.getConstructor().newInstance()) {
            assertNotEquals(0, owned.getData());
            byte[] bytes = new byte[expected[0]];
            Arrays.fill(bytes, (byte) -1);
            C.readByteArray(bytes, 0, owned.getData(), 0, bytes.length);
            assertArrayEquals(new byte[expected[0]], bytes);
            BaseStruct view = (BaseStruct) type.getConstructor(long.class).newInstance(owned.getData());
            assertEquals(owned.getData(), view.getData());
        }
    }

    /**
     * Every accessor of a closed structure, and of a view of address 0, refuses with
     * IllegalStateException: the read or write would go through a null pointer.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("layouts")
    void aClosedStructureRefusesEveryAccessor(Class<?> type, int[] expected) throws Exception {
        BaseStruct closed = (BaseStruct) type.getConstructor().newInstance();
        closed.close();
        closed.close();  // twice: nothing more to free
        assertEquals(0, closed.getData());
        BaseStruct nowhere = (BaseStruct) type.getConstructor(long.class).newInstance(0L);
        int accessors = 0;
        List<BaseStruct> live = new ArrayList<>();
        for (Method m : type.getDeclaredMethods()) {
            if (!Modifier.isPublic(m.getModifiers()) || Modifier.isStatic(m.getModifiers())
                    || m.getName().equals("toString")) {
                continue;
            }
            for (BaseStruct s : new BaseStruct[] {closed, nowhere}) {
                Object[] args = new Object[m.getParameterCount()];
                for (int i = 0; i < args.length; i++) args[i] = zero(m.getParameterTypes()[i], live);
                InvocationTargetException e = assertThrows(InvocationTargetException.class, () -> m.invoke(s, args),
                        m.getName());
                assertInstanceOf(IllegalStateException.class, e.getCause(), m.getName());
            }
            accessors++;
        }
        live.forEach(BaseStruct::close);
        assertTrue(accessors > 0, "no accessor found");
    }

    /** A harmless argument: zero, or a live structure (kept in {@code live} to be closed). */
    private static Object zero(Class<?> param, List<BaseStruct> live) throws Exception {
        if (param == int.class) return 0;
        if (param == long.class) return 0L;
        if (param == short.class) return (short) 0;
        if (param == byte.class) return (byte) 0;
        if (param == boolean.class) return false;
        if (param == double.class) return 0.0;
        if (BaseStruct.class.isAssignableFrom(param)) {
            BaseStruct made = (BaseStruct) param.getConstructor().newInstance();
            live.add(made);
            return made;
        }
        return null;
    }

    /**
     * One member through its accessor and through raw memory at the table's offset; {@code width}
     * is in bytes.
     */
    private record Member<S extends BaseStruct>(String name, Class<S> type, ToIntFunction<S> get,
            ObjIntConsumer<S> set, int offset, int width, int value) {
        @Override
        public String toString() {
            return name;
        }
    }

    private static <S extends BaseStruct> Arguments member(String name, Class<S> type, ToIntFunction<S> get,
            ObjIntConsumer<S> set, int offset, int width, int value) {
        return Arguments.of(new Member<>(name, type, get, set, offset, width, value));
    }

    static Stream<Arguments> members() {
        return Stream.of(
                member("TIME.year", TIME.class, TIME::getYear, TIME::setYear, 0, 4, 2024),
                member("TIME.hundredth", TIME.class, TIME::getHundredth, TIME::setHundredth, 28, 4, 99),
                member("TIME.dst", TIME.class, TIME::getDst, TIME::setDst, 32, 4, 1),
                member("TIME.zone", TIME.class, TIME::getZone, TIME::setZone, 36, 4, -5),
                member("TIME.GM date", TIME.class,
                        t -> t.getGM().getInnards(1), (t, v) -> t.getGM().setInnards(1, v), 44, 4, 0x0025_8A3C),
                member("COLLECTIONPOSITION.Level", COLLECTIONPOSITION.class,
                        COLLECTIONPOSITION::getLevel, COLLECTIONPOSITION::setLevel, 0, 2, 0xFFFF),
                member("COLLECTIONPOSITION.MinLevel", COLLECTIONPOSITION.class,
                        COLLECTIONPOSITION::getMinLevel, COLLECTIONPOSITION::setMinLevel, 2, 1, 0x80),
                member("COLLECTIONPOSITION.MaxLevel", COLLECTIONPOSITION.class,
                        COLLECTIONPOSITION::getMaxLevel, COLLECTIONPOSITION::setMaxLevel, 3, 1, 0xFF),
                member("COLLECTIONPOSITION.Tumbler[0]", COLLECTIONPOSITION.class,
                        p -> p.getTumbler(0), (p, v) -> p.setTumbler(0, v), 4, 4, 7),
                member("COLLECTIONPOSITION.Tumbler[31]", COLLECTIONPOSITION.class,
                        p -> p.getTumbler(31), (p, v) -> p.setTumbler(31, v), 128, 4, 0xFFFF_FFFE),
                member("CDFILEHEADER Header.Signature", CDFILEHEADER.class,
                        h -> h.getHeader().getSignature(), (h, v) -> h.getHeader().setSignature(v), 0, 2, 0xFF61),
                member("CDFILEHEADER Header.Length", CDFILEHEADER.class,
                        h -> h.getHeader().getLength(), (h, v) -> h.getHeader().setLength(v), 4, 4, 0x8001_0203),
                member("CDFILEHEADER.FileDataSize", CDFILEHEADER.class,
                        CDFILEHEADER::getFileDataSize, CDFILEHEADER::setFileDataSize, 12, 4, 1 << 20),
                member("MIME_PART.wVersion", MIME_PART.class, MIME_PART::getWVersion, MIME_PART::setWVersion, 0, 2, 2),
                member("MIME_PART.dwFlags", MIME_PART.class,
                        MIME_PART::getDwFlags, MIME_PART::setDwFlags, 4, 4, 0x8000_0011),
                member("MIME_PART.cPartType", MIME_PART.class,
                        MIME_PART::getCPartType, MIME_PART::setCPartType, 8, 1, 3),
                member("MIME_PART.cSpare", MIME_PART.class, MIME_PART::getCSpare, MIME_PART::setCSpare, 9, 1, 0xEE),
                member("MIME_PART.wByteCount", MIME_PART.class,
                        MIME_PART::getWByteCount, MIME_PART::setWByteCount, 10, 2, 0xFFF0),
                member("MIME_PART.wBoundaryLen", MIME_PART.class,
                        MIME_PART::getWBoundaryLen, MIME_PART::setWBoundaryLen, 12, 2, 40),
                member("MIME_PART.wHeadersLen", MIME_PART.class,
                        MIME_PART::getWHeadersLen, MIME_PART::setWHeadersLen, 14, 2, 512),
                member("MIME_PART.wSpare", MIME_PART.class, MIME_PART::getWSpare, MIME_PART::setWSpare, 16, 2, 9),
                member("MIME_PART.dwSpare", MIME_PART.class, MIME_PART::getDwSpare, MIME_PART::setDwSpare, 20, 4, -1),
                member("CDFIELD NumberFormat.Digits", CDFIELD.class,
                        f -> f.getNumberFormat().getDigits(), (f, v) -> f.getNumberFormat().setDigits(v), 10, 1, 2),
                member("CDFIELD TimeFormat.Structure", CDFIELD.class, f -> f.getTimeFormat().getStructure(),
                        (f, v) -> f.getTimeFormat().setStructure(v), 17, 1, 3),
                member("CDFIELD.FontID", CDFIELD.class, CDFIELD::getFontID, CDFIELD::setFontID, 20, 4, 0x0A01_0B02),
                member("CDEXT2FIELD.Reserved5", CDEXT2FIELD.class,
                        CDEXT2FIELD::getReserved5, CDEXT2FIELD::setReserved5, 86, 2, 0xBEEF),
                member("NAMES_LIST.License[9]", NAMES_LIST.class,
                        n -> n.getLicense(9), (n, v) -> n.setLicense(9, v), 11, 1, 0xA5),
                member("NAMES_LIST.Authenticated", NAMES_LIST.class,
                        NAMES_LIST::getAuthenticated, NAMES_LIST::setAuthenticated, 12, 4, 3));
    }

    private static int read(long address, int offset, int width) {
        switch (width) {
            case 1: return C.getBYTE(address, offset) & 0xFF;
            case 2: return C.getWORD(address, offset) & 0xFFFF;
            default: return C.getDWORD(address, offset);
        }
    }

    private static void write(long address, int offset, int width, int value) {
        switch (width) {
            case 1: C.setBYTE(address, offset, (byte) value); break;
            case 2: C.setWORD(address, offset, (short) value); break;
            default: C.setDWORD(address, offset, value); break;
        }
    }

    /** Nothing but the member's own bytes changes, in either direction. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("members")
    <S extends BaseStruct> void accessorsUseTheReportedOffsets(Member<S> m) throws ReflectiveOperationException {
        try (S s = m.type().getConstructor().newInstance()) {
            int size = m.type().getField("SIZE").getInt(null);
            m.set().accept(s, m.value());
            assertEquals(m.value(), read(s.getData(), m.offset(), m.width()));
            byte[] bytes = new byte[size];
            C.readByteArray(bytes, 0, s.getData(), 0, size);
            Arrays.fill(bytes, m.offset(), m.offset() + m.width(), (byte) 0);
            assertArrayEquals(new byte[size], bytes, "bytes outside the member");

            int other = m.width() == 4 ? ~m.value() : ~m.value() & ((1 << (8 * m.width())) - 1);
            write(s.getData(), m.offset(), m.width(), other);
            assertEquals(other, m.get().applyAsInt(s));
        }
    }

    @Test
    void tumblerIndexesPastTheArrayAreRefused() {
        try (COLLECTIONPOSITION p = new COLLECTIONPOSITION()) {
            assertEquals(32, COLLECTIONPOSITION.TUMBLER_ENTRIES);
            assertThrows(IndexOutOfBoundsException.class, () -> p.setTumbler(32, 1));
            assertThrows(IndexOutOfBoundsException.class, () -> p.getTumbler(-1));
            byte[] bytes = new byte[COLLECTIONPOSITION.SIZE];
            C.readByteArray(bytes, 0, p.getData(), 0, bytes.length);
            assertArrayEquals(new byte[COLLECTIONPOSITION.SIZE], bytes);
        }
    }

    /** Colours are the six raw bytes of a COLOR_VALUE at the reported offset. */
    @Test
    void colorsRoundTripAsRawBytes() {
        byte[] color = {1, 0, (byte) 0xFF, (byte) 0x80, 0x10, 0};
        try (VIEW_TABLE_FORMAT3 f = new VIEW_TABLE_FORMAT3()) {
            f.setGridColor(color);
            byte[] raw = new byte[6];
            C.readByteArray(raw, 0, f.getData(), 20, 6);
            assertArrayEquals(color, raw);
            assertArrayEquals(color, f.getGridColor());
            assertArrayEquals(new byte[6], f.getAlternateBackgroundColor());
            assertThrows(IllegalArgumentException.class, () -> f.setTotalsColor(new byte[5]));
        }
    }

    /** The reference's target and argument arrays are walked by the structures' reported sizes. */
    @Test
    void referenceArraysAreIndexedBySize() {
        long targets = C.calloc(2, HTMLAPI_URLTargetComponent.SIZE);
        long text = C.toLMBCSString("names.nsf");
        try (HTMLAPIReference ref = new HTMLAPIReference()) {
            ref.setTargets(targets);
            ref.setTargetCount(2);
            ref.getTarget(1).setValuePointer(text);
            ref.getTarget(0).setValueNumber(2.5);
            assertEquals(text, C.getPointer(targets, 24 + 8));
            assertEquals("names.nsf", new HTMLAPI_URLTargetComponent(targets + 24).getValueString());
            assertEquals(2.5, C.getNUMBER(targets, 8));
            assertThrows(IndexOutOfBoundsException.class, () -> ref.getTarget(2));
            assertThrows(IndexOutOfBoundsException.class, () -> ref.getArg(0));
            assertNull(ref.getRefText());
        } finally {
            C.free(text);
            C.free(targets);
        }
    }

    @Test
    void ownedMemoryAndViews() {
        try (TIMEDATE owned = new TIMEDATE(0x12345678, 0x0ABCDEF0)) {
            assertNotEquals(0, owned.getData());
            TIMEDATE view = new TIMEDATE(owned.getData());
            assertEquals(0x0ABCDEF0_12345678L, view.toLong());
            view.close();  // a view frees nothing
            assertEquals(0x12345678, C.getDWORD(owned.getData(), 0));
        }
        try (BLOCKID id = new BLOCKID()) {
            id.setPool(0x8000_0001L);
            id.setBlock(0xFFFF);
            assertEquals(0x8000_0001L, id.getPool());
            assertEquals(0xFFFF, id.getBlock());
        }
    }
}
