package com.velkora.domino.napi;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/** Shared pieces of the search, formula, compute and profile tests: the stand-in's codes and values. */
final class FormulaFixtures {
    private FormulaFixtures() {}

    // The stand-in's compile errors and formula statuses.
    static final int FORMULA_COMPILE = 0x3E60;
    static final int SYNTAX = 0x3E61;
    static final int INCOMPLETE = 0x3E62;
    static final int UNTERMINATED = 0x3E63;
    static final int BAD_CHARACTER = 0x3E64;
    static final int UNKNOWN_FUNCTION = 0x3E65;
    static final int ARGUMENT_COUNT = 0x3E66;
    static final int NAME_EXPECTED = 0x3E67;
    static final int EMPTY = 0x3E68;
    static final int FORMULA_TYPE = 0x3E72;
    static final int INVALID_HANDLE = 0x3E04;
    static final int PROFILE_NOT_FOUND = 0x3E78;

    static final short SEARCH_SUMMARY = 0x0002;
    static final short SEARCH_NOTIFYDELETIONS = 0x0040;
    static final int SEARCH_FILTER_EXCLUDE = 0x0001;
    static final int SE_FMATCH = 0x01;
    static final int SE_FSTUB = 0x04;

    static final short CLASS_DOCUMENT = 0x0001;
    static final short CLASS_FORM = 0x0004;
    static final short CLASS_ALL = 0x7FFF;

    static final short TYPE_NUMBER = 0x0300;
    static final short TYPE_TIME = 0x0400;
    static final short TYPE_TEXT = 0x0500;
    static final short TYPE_TEXT_LIST = 0x0501;

    /** A compiled formula of the caller's (free it with OSMemFree). */
    static long compile(String text) {
        return DominoAPIImpl.NSFFormulaCompile(null, text, null, null, null, null, null, null);
    }

    /** The text of a compiled formula, read while its handle is locked. */
    static String decompile(long hFormula, boolean selection) {
        long address = DominoAPIImpl.OSLockObject(hFormula);
        try {
            return DominoAPIImpl.NSFFormulaDecompile(address, selection);
        } finally {
            DominoAPIImpl.OSUnlockObject(hFormula);
        }
    }

    /**
     * A value in Domino memory, type word first: a String, a List of Strings, a Double, or a
     * TIMEDATE's two words as one long ({@link TIMEDATE#toLong()}).
     */
    static Object value(long address, int length) {
        short type = C.getWORD(address, 0);
        switch (type) {
            case TYPE_TEXT:
                return C.getLMBCSString(address, 2, length - 2);
            case TYPE_TEXT_LIST: {
                int count = C.getWORD(address, 2) & 0xFFFF;
                List<String> out = new ArrayList<>();
                int at = 4 + 2 * count;
                for (int i = 0; i < count; i++) {
                    int n = C.getWORD(address, 4 + 2 * i) & 0xFFFF;
                    out.add(C.getLMBCSString(address, at, n));
                    at += n;
                }
                return out;
            }
            case TYPE_NUMBER:
                return C.getNUMBER(address, 2);
            case TYPE_TIME:
                return new TIMEDATE(address + 2).toLong();
            default:
                return "type " + type;
        }
    }

    /** The value of a memory handle of the caller's, read while locked. */
    static Object value(long handle, int length, boolean free) {
        long address = DominoAPIImpl.OSLockObject(handle);
        try {
            return value(address, length);
        } finally {
            DominoAPIImpl.OSUnlockObject(handle);
            if (free) {
                DominoAPIImpl.OSMemFree(handle);
            }
        }
    }

    /** A summary buffer (ITEM_TABLE, ITEMs, then names and values) as name to value. */
    static Map<String, Object> summary(long table) {
        Map<String, Object> out = new LinkedHashMap<>();
        int items = C.getWORD(table, 2) & 0xFFFF;
        int at = 4 + 4 * items;
        for (int i = 0; i < items; i++) {
            int nameLength = C.getWORD(table, 4 + 4 * i) & 0xFFFF;
            int valueLength = C.getWORD(table, 6 + 4 * i) & 0xFFFF;
            String name = C.getLMBCSString(table, at, nameLength);
            out.put(name, value(table + at + nameLength, valueLength));
            at += nameLength + valueLength;
        }
        return out;
    }
}
