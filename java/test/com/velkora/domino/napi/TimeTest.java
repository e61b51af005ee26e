package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.assertHandedOver;
import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TFMT;
import com.velkora.domino.napi.struct.TIME;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.nio.charset.StandardCharsets;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The time and date natives: what Domino receives, which failures reach Java (only the text
 * conversions raise), null structures refused before Domino is called, and the values the
 * stand-in computes seen through the bridge (zones, DST changes, text without terminator).
 */
@ExtendWith(StandinRuntime.class)
class TimeTest {
    private static final short TIMEDATE_MINIMUM = 0;
    private static final short TIMEDATE_WILDCARD = 2;
    private static final int ALLDAY = 0xFFFFFFFF;
    private static final int DAY_2000 = 2451545;

    @AfterEach
    void localZoneBackToUtc() {
        Standin.setSetting("StandinTimeZone", null);
    }

    private static TIMEDATE time(int ticks, int day) {
        return new TIMEDATE(ticks, day);
    }

    private static TIME fields(int year, int month, int day, int hour, int minute, int zone, int dst) {
        TIME t = new TIME();
        t.setYear(year);
        t.setMonth(month);
        t.setDay(day);
        t.setHour(hour);
        t.setMinute(minute);
        t.setZone(zone);
        t.setDst(dst);
        return t;
    }

    private static Arguments row(String function, boolean raises, Executable call, String expected) {
        return Arguments.of(function, raises, call, expected);
    }

    /** Every native, the Domino function it calls, whether a failure raises, what Domino saw. */
    static Stream<Arguments> natives() {
        TIMEDATE td = time(100, DAY_2000);
        TIME t = fields(2024, 1, 2, 3, 4, 5, 0);
        return Stream.of(
                row("TimeConstant", false, () -> DominoAPIImpl.TimeConstant((short) -2, td), "type=65534 td=ptr"),
                row("TimeConstant", false, () -> DominoAPIImpl.TimeDateClear(td), "type=0 td=ptr"),
                row("TimeDateCompare", false, () -> DominoAPIImpl.TimeDateCompare(td, td), "t1=ptr t2=ptr"),
                row("TimeDateDifference", false, () -> DominoAPIImpl.TimeDateDifference(td, td), "t1=ptr t2=ptr"),
                row("TimeDateIncrement", false, () -> DominoAPIImpl.TimeDateIncrement(td, -5),
                        "td=ptr interval=-5"),
                row("TimeExtractDate", false, () -> DominoAPIImpl.TimeExtractDate(td), "td=ptr"),
                row("TimeGMToLocal", false, () -> DominoAPIImpl.TimeGMToLocal(t), "time=ptr"),
                row("TimeGMToLocalZone", false, () -> DominoAPIImpl.TimeGMToLocalZone(t), "time=ptr"),
                row("TimeLocalToGM", false, () -> DominoAPIImpl.TimeLocalToGM(t), "time=ptr"),
                row("OSCurrentTIMEDATE", false, () -> DominoAPIImpl.OSCurrentTIMEDATE(td), "retTimeDate=ptr"),
                // Null reference objects: Domino still gets both slots.
                row("OSCurrentTimeZone", false, () -> DominoAPIImpl.OSCurrentTimeZone(null, null),
                        "retZone=ptr retDST=ptr"),
                row("ConvertTIMEDATEToText", true, () -> DominoAPIImpl.ConvertTIMEDATEToText(0, null, td),
                        "intlFormat=null textFormat=null td=ptr retText=ptr bufferLength=80 retLength=ptr"),
                row("ConvertTIMEDATEToText", true,
                        () -> DominoAPIImpl.ConvertTIMEDATEToText(1L << 40, new TFMT(), td),
                        "intlFormat=ptr textFormat=ptr"),
                row("ConvertTextToTIMEDATE", true, () -> withText("2024-01-02", p ->
                        DominoAPIImpl.ConvertTextToTIMEDATE(0, null, p, (short) 10, td)),
                        "intlFormat=null textFormat=null ppText=ptr text=\"2024-01-02\" maxLength=10"
                                + " retTD=ptr"));
    }

    @ParameterizedTest(name = "{0}: {3}")
    @MethodSource("natives")
    void handsDominoItsArgumentsAndOnlyTheTextConversionsRaise(String function, boolean raises,
            Executable call, String expected) throws Throwable {
        assertHandedOver(function, raises, call, expected);
    }

    /** Domino would write through or read from each of these: null never reaches it. */
    static Stream<Arguments> nullStructures() {
        TIMEDATE td = time(0, DAY_2000);
        TIMEDATE closed = time(0, DAY_2000);
        closed.close();
        return Stream.of(
                Arguments.of("TimeConstant", "td", (Executable) () -> DominoAPIImpl.TimeConstant((short) 1, null)),
                Arguments.of("TimeConstant", "td", (Executable) () -> DominoAPIImpl.TimeDateClear(closed)),
                Arguments.of("TimeDateCompare", "td1", (Executable) () -> DominoAPIImpl.TimeDateCompare(null, td)),
                Arguments.of("TimeDateCompare", "td2", (Executable) () -> DominoAPIImpl.TimeDateCompare(td, null)),
                Arguments.of("TimeDateDifference", "td1",
                        (Executable) () -> DominoAPIImpl.TimeDateDifference(closed, td)),
                Arguments.of("TimeDateDifference", "td2",
                        (Executable) () -> DominoAPIImpl.TimeDateDifference(td, null)),
                Arguments.of("TimeDateIncrement", "td", (Executable) () -> DominoAPIImpl.TimeDateIncrement(null, 1)),
                Arguments.of("TimeExtractDate", "td", (Executable) () -> DominoAPIImpl.TimeExtractDate(null)),
                Arguments.of("TimeGMToLocal", "time", (Executable) () -> DominoAPIImpl.TimeGMToLocal(null)),
                Arguments.of("TimeGMToLocalZone", "time", (Executable) () -> DominoAPIImpl.TimeGMToLocalZone(null)),
                Arguments.of("TimeLocalToGM", "time", (Executable) () -> DominoAPIImpl.TimeLocalToGM(null)),
                Arguments.of("OSCurrentTIMEDATE", "retTimeDate",
                        (Executable) () -> DominoAPIImpl.OSCurrentTIMEDATE(null)),
                Arguments.of("ConvertTIMEDATEToText", "td",
                        (Executable) () -> DominoAPIImpl.ConvertTIMEDATEToText(0, null, null)),
                Arguments.of("ConvertTextToTIMEDATE", "td",
                        (Executable) () -> withText("2024-01-02",
                                p -> DominoAPIImpl.ConvertTextToTIMEDATE(0, null, p, (short) 10, null))),
                Arguments.of("ConvertTextToTIMEDATE", "textPointer",
                        (Executable) () -> DominoAPIImpl.ConvertTextToTIMEDATE(0, null, 0, (short) 10, td)));
    }

    @ParameterizedTest(name = "{0}({1} null)")
    @MethodSource("nullStructures")
    void nullStructureRaisesBeforeDominoIsCalled(String function, String parameter, Executable call) {
        Standin.record(true);
        assertEquals(parameter, assertThrows(NullPointerException.class, call).getMessage());
        assertEquals(0, Standin.callCount(function));
    }

    @Test
    void clearIsTheMinimumConstant() {
        TIMEDATE cleared = time(123, 456);
        TIMEDATE minimum = time(789, 1011);
        DominoAPIImpl.TimeDateClear(cleared);
        DominoAPIImpl.TimeConstant(TIMEDATE_MINIMUM, minimum);
        assertEquals(minimum.toLong(), cleared.toLong());
        assertEquals(0L, cleared.toLong());
    }

    @Test
    void compareAndDifferenceKeepTheirSign() {
        TIMEDATE early = time(100, DAY_2000);
        TIMEDATE late = time(100 + 90 * 100, DAY_2000 + 1);
        assertEquals(-1, DominoAPIImpl.TimeDateCompare(early, late));
        assertEquals(1, DominoAPIImpl.TimeDateCompare(late, early));
        assertEquals(-(86400 + 90), DominoAPIImpl.TimeDateDifference(early, late));
        assertEquals(86400 + 90, DominoAPIImpl.TimeDateDifference(late, early));
        TIMEDATE wildcard = new TIMEDATE();
        DominoAPIImpl.TimeConstant(TIMEDATE_WILDCARD, wildcard);
        assertEquals(0, DominoAPIImpl.TimeDateCompare(wildcard, late));
        assertEquals(-1, DominoAPIImpl.TimeExtractDate(wildcard));  // ANYDAY, all 32 bits
        assertEquals(DAY_2000 + 1, DominoAPIImpl.TimeExtractDate(time(0, (DAY_2000 + 1) | 0xC5000000)));
    }

    @Test
    void incrementCarriesOrLeavesTheValueAlone() {
        TIMEDATE t = time(8639999, DAY_2000);
        DominoAPIImpl.TimeDateIncrement(t, 1);
        assertEquals(time(0, DAY_2000 + 1).toLong(), t.toLong());

        // Refused by Domino (past the last day; a date without time), or failed: no change.
        TIMEDATE max = new TIMEDATE();
        DominoAPIImpl.TimeConstant((short) 1, max);
        long before = max.toLong();
        DominoAPIImpl.TimeDateIncrement(max, 1);
        assertEquals(before, max.toLong());
        TIMEDATE dateOnly = time(ALLDAY, DAY_2000);
        DominoAPIImpl.TimeDateIncrement(dateOnly, 100);
        assertEquals(time(ALLDAY, DAY_2000).toLong(), dateOnly.toLong());
        Standin.fail("TimeDateIncrement", 1, FAILURE);
        DominoAPIImpl.TimeDateIncrement(t, 100);
        assertEquals(time(0, DAY_2000 + 1).toLong(), t.toLong());
    }

    /** Zone, GMT wall time in, expected local hour, minute, zone field and DST flag. */
    static Stream<Arguments> zones() {
        return Stream.of(
                Arguments.of("America/New_York", 2024, 3, 10, 6, 59, 1, 59, 5, 0),
                Arguments.of("America/New_York", 2024, 3, 10, 7, 0, 3, 0, 5, 1),
                Arguments.of("America/New_York", 2024, 11, 3, 5, 30, 1, 30, 5, 1),
                Arguments.of("America/New_York", 2024, 11, 3, 6, 30, 1, 30, 5, 0),
                Arguments.of("Europe/Berlin", 2025, 3, 30, 1, 0, 3, 0, -1, 1),
                Arguments.of("Asia/Kolkata", 2024, 6, 1, 0, 0, 5, 30, -205, 0),
                Arguments.of("Australia/Lord_Howe", 2024, 1, 15, 0, 0, 11, 0, -210, 1),
                Arguments.of("UTC", 1582, 10, 4, 12, 0, 12, 0, 0, 0));
    }

    @ParameterizedTest(name = "{0} {1}-{2}-{3} {4}:{5} GMT")
    @MethodSource("zones")
    void gmtToLocalAndBack(String zone, int year, int month, int day, int hour, int minute, int localHour,
            int localMinute, int zoneField, int dst) {
        Standin.setSetting("StandinTimeZone", zone);
        TIME gmt = fields(year, month, day, hour, minute, 0, 0);
        DominoAPIImpl.TimeLocalToGM(gmt);
        TIME local = new TIME();
        local.getGM().set(gmt.getGM());
        DominoAPIImpl.TimeGMToLocal(local);
        assertEquals(localHour, local.getHour());
        assertEquals(localMinute, local.getMinute());
        assertEquals(zoneField, local.getZone());
        assertEquals(dst, local.getDst());

        TIME back = fields(local.getYear(), local.getMonth(), local.getDay(), local.getHour(),
                local.getMinute(), local.getZone(), local.getDst());
        DominoAPIImpl.TimeLocalToGM(back);
        assertEquals(0, DominoAPIImpl.TimeDateCompare(back.getGM(), gmt.getGM()));
        assertEquals(0, DominoAPIImpl.TimeDateDifference(back.getGM(), gmt.getGM()));
    }

    @Test
    void conversionsDominoRefusesLeaveTheTimeAlone() {
        TIME impossible = fields(2023, 2, 29, 0, 0, 0, 0);
        impossible.getGM().setInnards(0, 77);
        DominoAPIImpl.TimeLocalToGM(impossible);
        assertEquals(77, impossible.getGM().getInnards(0));

        TIME wildcard = fields(1, 2, 3, 4, 5, 6, 1);
        DominoAPIImpl.TimeConstant(TIMEDATE_WILDCARD, wildcard.getGM());
        DominoAPIImpl.TimeGMToLocal(wildcard);
        DominoAPIImpl.TimeGMToLocalZone(wildcard);
        assertEquals(1, wildcard.getYear());
        assertEquals(6, wildcard.getZone());
    }

    @Test
    void currentTimeAndZoneComeFromTheLocalZone() {
        Standin.setSetting("StandinTimeZone", "Asia/Kolkata");
        BaseIntRef zone = new BaseIntRef(99);
        BaseIntRef dst = new BaseIntRef(99);
        DominoAPIImpl.OSCurrentTimeZone(zone, dst);
        assertEquals(-205, zone.get());
        assertEquals(0, dst.get());

        TIMEDATE now = new TIMEDATE();
        DominoAPIImpl.OSCurrentTIMEDATE(now);
        assertEquals(0x65, now.getInnards(1) >>> 24);  // 5:30 east
        long javaDays = System.currentTimeMillis() / 86_400_000L + 2440588;
        long days = now.getInnards(1) & 0xFFFFFF;
        assertEquals(javaDays, days, 1);
    }

    @Test
    void textOfAValue() {
        Standin.setSetting("StandinTimeZone", "Europe/Berlin");
        TIMEDATE t = time(360000, 2460765);  // 2025-03-30 01:00 GMT, 03:00 summer time
        TFMT always = new TFMT();
        always.setZone(2);
        always.setStructure(2);
        assertEquals("2025-03-30 03:00:00 GMT+02:00", DominoAPIImpl.ConvertTIMEDATEToText(0, always, t));

        TIMEDATE wildcard = new TIMEDATE();
        DominoAPIImpl.TimeConstant(TIMEDATE_WILDCARD, wildcard);
        assertEquals("", DominoAPIImpl.ConvertTIMEDATEToText(0, null, wildcard));

        TIMEDATE minimum = new TIMEDATE();
        DominoException e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.ConvertTIMEDATEToText(0, null, minimum));
        assertEquals(0x3E91, e.getStatus());
    }

    @Test
    void parsingReadsAtMostTheLengthAndMovesTheStoredPointer() {
        Standin.setSetting("StandinTimeZone", "America/New_York");
        // No terminator anywhere in the copy.
        byte[] bytes = "2024-11-03 01:30:00 and more".getBytes(StandardCharsets.US_ASCII);
        long text = C.malloc(bytes.length);
        long slot = C.malloc(8);
        try {
            C.writeByteArray(text, 0, bytes, 0, bytes.length);
            C.setPointer(slot, 0, text);
            TIMEDATE td = new TIMEDATE();
            DominoAPIImpl.ConvertTextToTIMEDATE(0, null, slot, (short) 19, td);
            assertEquals(text + 19, C.getPointer(slot, 0));
            // 01:30 repeats that night: the first one, still summer time (05:30 GMT).
            TIME gmt = new TIME();
            gmt.getGM().set(td);
            DominoAPIImpl.TimeGMToLocalZone(gmt);
            assertEquals(5, gmt.getHour());
            assertEquals(30, gmt.getMinute());

            // A length that ends inside the time reads the date alone.
            C.setPointer(slot, 0, text);
            DominoAPIImpl.ConvertTextToTIMEDATE(0, null, slot, (short) 13, td);
            assertEquals(text + 10, C.getPointer(slot, 0));
            assertEquals(ALLDAY, td.getInnards(0));

            // A failure moves nothing and raises.
            C.setPointer(slot, 0, text + 20);
            assertThrows(DominoException.class,
                    () -> DominoAPIImpl.ConvertTextToTIMEDATE(0, null, slot, (short) 8, td));
            assertEquals(text + 20, C.getPointer(slot, 0));
        } finally {
            C.free(slot);
            C.free(text);
        }
    }

    /** Runs {@code call} with the address of a pointer slot that points at {@code text}. */
    private static void withText(String text, java.util.function.LongConsumer call) {
        byte[] bytes = text.getBytes(StandardCharsets.US_ASCII);
        long memory = C.malloc(bytes.length);
        long slot = C.malloc(8);
        try {
            C.writeByteArray(memory, 0, bytes, 0, bytes.length);
            C.setPointer(slot, 0, memory);
            call.accept(slot);
        } finally {
            C.free(slot);
            C.free(memory);
        }
    }
}
