package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import java.time.LocalDate;
import java.time.temporal.JulianFields;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A note's readable items as one JSON object: text as a string, a text list, number list or
 * time list as an array, a number as a number, a time as ISO 8601 text in UTC
 * ({@code 2026-12-16T08:30:00.00Z}; a date alone {@code 2026-12-16}, a time alone
 * {@code 08:30:00.00}). Other types (rich text, attachments, binary values) are left out.
 * An item name that occurs more than once keeps every value, as an array in note order.
 */
final class NoteItems {
    static final short TYPE_NUMBER = 0x0300;
    static final short TYPE_NUMBER_RANGE = 0x0301;
    static final short TYPE_TIME = 0x0400;
    static final short TYPE_TIME_RANGE = 0x0401;
    static final short TYPE_TEXT = 0x0500;
    static final short TYPE_TEXT_LIST = 0x0501;

    /** A TIMEDATE part that stands for "any": a date without a time, or a time without a date. */
    private static final int WILDCARD = 0xFFFFFFFF;
    private static final int TICKS_PER_DAY = 8_640_000;

    private NoteItems() {}

    static String read(long hNote) {
        Map<String, List<Object>> values = new LinkedHashMap<>();
        DominoAPIImpl.NSFItemScan(hNote, new NSFITEMSCANPROC() {
            @Override
            public short callback(short flags, String name, long value, int length) {
                // the value lives in the note's pool only during this call: read it now
                Object v = decode(name, value, length);
                if (v != Skip.SKIP) {
                    values.computeIfAbsent(name, k -> new ArrayList<>()).add(v);
                }
                return 0;
            }
        });
        Map<String, Object> out = new LinkedHashMap<>();
        values.forEach((name, list) -> out.put(name, list.size() == 1 ? list.get(0) : list));
        return Json.write(out);
    }

    private enum Skip { SKIP }

    private static Object decode(String name, long value, int length) {
        if (length < 2) {
            return Skip.SKIP;
        }
        short type = C.getWORD(value, 0);
        int size = length - 2;
        switch (type) {
            case TYPE_TEXT:
                return size == 0 ? "" : C.getLMBCSString(value, 2, size);
            case TYPE_TEXT_LIST:
                return textList(name, value + 2, size);
            case TYPE_NUMBER:
                need(name, size >= 8);
                return C.getNUMBER(value, 2);
            case TYPE_NUMBER_RANGE:
                return numberList(name, value + 2, size);
            case TYPE_TIME:
                need(name, size >= 8);
                return time(name, C.getDWORD(value, 2), C.getDWORD(value, 6));
            case TYPE_TIME_RANGE:
                return timeList(name, value + 2, size);
            default:
                return Skip.SKIP;
        }
    }

    /** LIST: a WORD count, a WORD length per entry, then the entries' bytes. */
    private static List<String> textList(String name, long list, int size) {
        need(name, size >= 2);
        int count = C.getWORD(list, 0) & 0xFFFF;
        int offset = 2 + 2 * count;
        need(name, offset <= size);
        List<String> out = new ArrayList<>(count);
        for (int i = 0; i < count; i++) {
            int entry = C.getWORD(list, 2 + 2 * i) & 0xFFFF;
            need(name, offset + entry <= size);
            out.add(entry == 0 ? "" : C.getLMBCSString(list, offset, entry));
            offset += entry;
        }
        return out;
    }

    /** RANGE: a WORD count of numbers, a WORD count of pairs, the numbers, then the pairs. */
    private static List<Object> numberList(String name, long range, int size) {
        need(name, size >= 4);
        int numbers = C.getWORD(range, 0) & 0xFFFF;
        int pairs = C.getWORD(range, 2) & 0xFFFF;
        need(name, 4 + 8L * numbers + 16L * pairs <= size);
        List<Object> out = new ArrayList<>(numbers + pairs);
        for (int i = 0; i < numbers; i++) {
            out.add(C.getNUMBER(range, 4 + 8 * i));
        }
        for (int i = 0; i < pairs; i++) {
            int at = 4 + 8 * numbers + 16 * i;
            out.add(List.of(C.getNUMBER(range, at), C.getNUMBER(range, at + 8)));
        }
        return out;
    }

    /** RANGE of times: the counts, the TIMEDATEs, then the pairs (two TIMEDATEs each). */
    private static List<Object> timeList(String name, long range, int size) {
        need(name, size >= 4);
        int times = C.getWORD(range, 0) & 0xFFFF;
        int pairs = C.getWORD(range, 2) & 0xFFFF;
        need(name, 4 + 8L * times + 16L * pairs <= size);
        List<Object> out = new ArrayList<>(times + pairs);
        for (int i = 0; i < times; i++) {
            int at = 4 + 8 * i;
            out.add(time(name, C.getDWORD(range, at), C.getDWORD(range, at + 4)));
        }
        for (int i = 0; i < pairs; i++) {
            int at = 4 + 8 * times + 16 * i;
            // Arrays.asList: a wildcard end is null, which List.of refuses
            out.add(Arrays.asList(time(name, C.getDWORD(range, at), C.getDWORD(range, at + 4)),
                    time(name, C.getDWORD(range, at + 8), C.getDWORD(range, at + 12))));
        }
        return out;
    }

    /**
     * A TIMEDATE as text: the time word counts hundredths since midnight GMT, the low 24 bits
     * of the date word are the Julian day (the zone byte above them only tells where the
     * value was made, so UTC needs nothing from it). Null for the wildcard.
     */
    static String time(String name, int ticks, int date) {
        boolean anyTime = ticks == WILDCARD;
        boolean anyDay = date == WILDCARD;
        need(name, anyTime || Integer.compareUnsigned(ticks, TICKS_PER_DAY) < 0);
        String clock = anyTime ? null : String.format("%02d:%02d:%02d.%02d", ticks / 360_000,
                ticks / 6_000 % 60, ticks / 100 % 60, ticks % 100);
        if (anyDay) {
            return clock;
        }
        String day = LocalDate.MIN.with(JulianFields.JULIAN_DAY, date & 0x00FF_FFFF).toString();
        return anyTime ? day : day + "T" + clock + "Z";
    }

    // A value whose own counts run past its length is refused rather than read beyond it.
    private static void need(String name, boolean fits) {
        if (!fits) {
            throw new FeedException("item " + name + ": value shorter than its counts say, or out of range");
        }
    }
}
