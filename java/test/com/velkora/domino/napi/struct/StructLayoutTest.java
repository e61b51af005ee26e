package com.velkora.domino.napi.struct;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.StandinRuntime;
import com.velkora.domino.napi.c.C;
import java.lang.reflect.Method;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The layouts the library reports are the ones the Java mirrors are written against. */
@ExtendWith(StandinRuntime.class)
class StructLayoutTest {
    static Stream<Arguments> layouts() {
        return Stream.of(
                Arguments.of(TIMEDATE.class, new int[] {8, 0}),
                Arguments.of(BLOCKID.class, new int[] {8, 0, 4}),
                Arguments.of(UNIVERSALNOTEID.class, new int[] {16, 0, 8}),
                Arguments.of(OID.class, new int[] {28, 0, 8, 16, 20}),
                Arguments.of(GLOBALINSTANCEID.class, new int[] {20, 0, 8, 16}),
                Arguments.of(DBREPLICAINFO.class, new int[] {20, 0, 8, 10, 12}),
                Arguments.of(SEARCH_MATCH.class, new int[] {56, 0, 20, 48, 50, 51, 52}),
                Arguments.of(LSCOMPILE_ERR_INFO.class, new int[] {24, 0, 2, 8, 16}));
    }

    private static void initNative(Class<?> type, int[] layout) throws Exception {
        Method m = type.getDeclaredMethod("initNative", int[].class);
        m.setAccessible(true);
        m.invoke(null, (Object) layout);
    }

    /** Entries past the members stay as they were. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("layouts")
    void sizesAndOffsets(Class<?> type, int[] expected) throws Exception {
        int[] layout = new int[expected.length + 2];
        Arrays.fill(layout, -1);
        initNative(type, layout);
        int[] tail = {-1, -1};
        assertArrayEquals(expected, Arrays.copyOf(layout, expected.length));
        assertArrayEquals(tail, Arrays.copyOfRange(layout, expected.length, layout.length));
    }

    @Test
    void aShortArrayIsRefusedNotOverrun() {
        int[] shortArray = {-1, -1, -1};
        Exception e = assertThrows(Exception.class, () -> initNative(OID.class, shortArray));
        assertEquals(ArrayIndexOutOfBoundsException.class, e.getCause().getClass());
        assertArrayEquals(new int[] {-1, -1, -1}, shortArray);
    }

    @Test
    void aNullArrayIsRefused() {
        Exception e = assertThrows(Exception.class, () -> initNative(OID.class, null));
        assertEquals(NullPointerException.class, e.getCause().getClass());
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
