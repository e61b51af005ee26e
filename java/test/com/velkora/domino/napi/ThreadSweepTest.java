package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.ACLEnumFunc;
import com.velkora.domino.napi.proc.ActionRoutinePtr;
import com.velkora.domino.napi.proc.CWF_ERROR_PROC;
import com.velkora.domino.napi.proc.IDENUMERATEPROC;
import com.velkora.domino.napi.proc.LSCOMPILEERRPROC;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.proc.NSFGETALLFOLDERCHANGESCALLBACK;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.proc.NSFPROFILEENUMPROC;
import com.velkora.domino.napi.proc.NSFSEARCHPROC;
import com.velkora.domino.napi.proc.XML_READ_FUNCTION;
import com.velkora.domino.napi.proc.XML_WRITE_FUNCTION;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.BaseStruct;
import com.velkora.standin.Standin;
import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.TestMethodOrder;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * Every native of DominoAPIImpl called from a Java thread that never initialised the
 * runtime, with arguments good enough to reach Domino (handles that look like Domino's,
 * a zeroed native buffer for every address, non-empty texts and arrays, live structures
 * and callbacks). Domino refuses each such call; the wrapper must then raise that status,
 * or answer the neutral value of a function without one, and never crash, open a handle
 * or call back into Java.
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class ThreadSweepTest {
    private static final int THREAD_NOT_INITIALIZED = 0x3E02;

    /** Natives not swept: they start or stop the runtime or a thread. */
    private static final Set<String> EXEMPT = Set.of(
            "NotesInit", "NotesInitExtended", "NotesInitThread", "NotesTerm", "NotesTermThread");

    /**
     * Natives that do their work on a foreign thread too, so only their surviving is
     * checked: the privilege bits are set in the caller's memory without Domino, and
     * OSTranslate and OSLoadString are the lookups Domino answers on any thread.
     */
    private static final Set<String> NOT_REFUSED = Set.of(
            "ACLSetPriv", "ACLClearPriv", "ACLInvertPriv", "ACLIsPrivSet", "OSTranslate", "OSLoadString");

    private static final int BUFFER_SIZE = 1 << 16;
    private static final int POINTED = 2048;
    private static long buffer;
    private static final AtomicInteger RAISED = new AtomicInteger();
    private static final AtomicInteger NEUTRAL = new AtomicInteger();
    private static String[] handlesBefore;
    private static final List<AutoCloseable> OPENED = new ArrayList<>();

    @BeforeAll
    static void setUp() {
        buffer = C.calloc(1, BUFFER_SIZE);  // any address a wrapper may read or write: zeros
        handlesBefore = Standin.openHandles();
    }

    @AfterAll
    static void tearDown() throws Exception {
        for (AutoCloseable c : OPENED) c.close();
        C.free(buffer);
    }

    private static final Map<Class<?>, Object> CALLBACKS = Map.ofEntries(
            Map.entry(ACLEnumFunc.class, new ACLEnumFunc() {
                @Override
                public void callback(String name, short accessLevel, long privilegesPtr, short accessFlags) {
                    called("ACLEnumFunc");
                }
            }),
            Map.entry(ActionRoutinePtr.class, new ActionRoutinePtr() {
                @Override
                public short callback(long recordPtr, short recordType, int recordLength) {
                    return called("ActionRoutinePtr");
                }
            }),
            Map.entry(CWF_ERROR_PROC.class, new CWF_ERROR_PROC() {
                @Override
                public short callback(long fieldPtr, short phase, short error, long errorTextHandle, short errorTextSize) {
                    return called("CWF_ERROR_PROC");
                }
            }),
            Map.entry(IDENUMERATEPROC.class, new IDENUMERATEPROC() {
                @Override
                public short callback(int noteId) {
                    return called("IDENUMERATEPROC");
                }
            }),
            Map.entry(LSCOMPILEERRPROC.class, new LSCOMPILEERRPROC() {
                @Override
                public short callback(long errorInfoPtr) {
                    return called("LSCOMPILEERRPROC");
                }
            }),
            Map.entry(NOTEEXTRACTCALLBACK.class, new NOTEEXTRACTCALLBACK() {
                @Override
                public short callback(long data, int length) {
                    return called("NOTEEXTRACTCALLBACK");
                }
            }),
            Map.entry(NSFGETALLFOLDERCHANGESCALLBACK.class, new NSFGETALLFOLDERCHANGESCALLBACK() {
                @Override
                public short callback(long folderUnidPtr, long addedNoteTable, long removedNoteTable) {
                    return called("NSFGETALLFOLDERCHANGESCALLBACK");
                }
            }),
            Map.entry(NSFITEMSCANPROC.class, new NSFITEMSCANPROC() {
                @Override
                public short callback(short itemFlags, String itemName, long valuePointer, int valueLength) {
                    return called("NSFITEMSCANPROC");
                }
            }),
            Map.entry(NSFPROFILEENUMPROC.class, new NSFPROFILEENUMPROC() {
                @Override
                public short callback(long hDb, String profileName, String userName, int profileNoteId) {
                    return called("NSFPROFILEENUMPROC");
                }
            }),
            Map.entry(NSFSEARCHPROC.class, new NSFSEARCHPROC() {
                @Override
                public short callback(long searchMatchPtr, long summaryBufferPtr) {
                    return called("NSFSEARCHPROC");
                }
            }),
            Map.entry(XML_READ_FUNCTION.class, new XML_READ_FUNCTION() {
                @Override
                public int callback(long buffer, int size) {
                    return called("XML_READ_FUNCTION");
                }
            }),
            Map.entry(XML_WRITE_FUNCTION.class, new XML_WRITE_FUNCTION() {
                @Override
                public void callback(long buffer, int length) {
                    called("XML_WRITE_FUNCTION");
                }
            }));

    private static short called(String which) {
        throw new AssertionError(which + " called back on a thread Domino refused");
    }

    /** An argument of the parameter's type that gets past the bridge's own checks. */
    private static Object argument(Class<?> type) throws Exception {
        if (type == long.class) return buffer;  // as a handle it is no handle of Domino's; as an address, zeros
        if (type == int.class) return 0x80000001;
        if (type == short.class) return (short) 1;
        if (type == byte.class) return (byte) 1;
        if (type == char.class) return 'x';
        if (type == boolean.class) return false;
        if (type == double.class) return 1.0;
        if (type == float.class) return 1.0f;
        if (type == String.class) return "x";
        if (type == String[].class) return new String[] {"x"};
        if (type.isArray() && type.getComponentType().isPrimitive()) return Array.newInstance(type.getComponentType(), 64);
        if (type.isArray()) {
            Object array = Array.newInstance(type.getComponentType(), 1);
            Array.set(array, 0, argument(type.getComponentType()));
            return array;
        }
        if (type == BaseStruct.class) return argument(BLOCKID.class);  // any structure will do
        if (CALLBACKS.containsKey(type)) return CALLBACKS.get(type);
        Object made = type.getConstructor().newInstance();
        if (made instanceof AutoCloseable c) OPENED.add(c);
        return made;
    }

    private static Stream<Method> natives() {
        return Arrays.stream(DominoAPIImpl.class.getDeclaredMethods())
                .filter(m -> Modifier.isNative(m.getModifiers()) && Modifier.isStatic(m.getModifiers()))
                .filter(m -> !EXEMPT.contains(m.getName()))
                .sorted(Comparator.comparing(Method::getName).thenComparing(m -> Arrays.toString(m.getParameterTypes())));
    }

    private static boolean neutral(Object result) {
        if (result == null || "".equals(result)) return true;  // a text of no length included
        if (result instanceof Number n) return n.longValue() == 0;
        if (result instanceof Boolean b) return !b;
        if (result instanceof Character c) return c == 0;
        return false;
    }

    @TestFactory
    @Order(1)
    Stream<DynamicTest> everyNativeIsRefusedOnAForeignThread() {
        return natives().map(m -> DynamicTest.dynamicTest(m.getName() + Arrays.toString(m.getParameterTypes()), () -> {
            Object[] args = new Object[m.getParameterCount()];
            for (int i = 0; i < args.length; i++) args[i] = argument(m.getParameterTypes()[i]);
            AtomicReference<Object> result = new AtomicReference<>();
            AtomicReference<Throwable> thrown = new AtomicReference<>();
            Thread foreign = new Thread(() -> {
                try {
                    result.set(m.invoke(null, args));
                } catch (InvocationTargetException e) {
                    thrown.set(e.getCause());
                } catch (Throwable e) {
                    thrown.set(e);
                }
            });
            // Zeros, but for a pointer at the start to zeros further on: a pointer to a
            // pointer (char **ppText, ppSrc) then points at an empty text.
            C.memset(buffer, 0, (byte) 0, BUFFER_SIZE);
            C.setPointer(buffer, 0, buffer + POINTED);
            foreign.start();
            foreign.join();
            Throwable t = thrown.get();
            if (NOT_REFUSED.contains(m.getName())) {
                assertTrue(t == null, () -> "raised " + t);
                return;
            }
            // A refused call writes no out-value: zeros at most (a wrapper clearing its outputs).
            assertEquals(buffer + POINTED, C.getPointer(buffer, 0), "the pointer at the address argument changed");
            for (int at = 8; at < 4096; at += 4) {
                assertEquals(0, C.getInt(buffer, at), "written at offset " + at + " of an address argument");
            }
            if (m.getName().equals("IDTableTime")) {
                // Answers a copy of the table's time for the caller to free: a zero time.
                long copy = (Long) result.get();
                assertTrue(copy != 0, "no copy");
                assertEquals(0, C.getInt(copy, 0) | C.getInt(copy, 4), "time of a refused call");
                C.free(copy);
            } else if (t instanceof DominoException d) {
                assertEquals(THREAD_NOT_INITIALIZED, d.getStatus() & 0x3FFF, d.getMessage());
                RAISED.incrementAndGet();
            } else if (t != null) {
                fail("raised " + t, t);
            } else {
                assertTrue(neutral(result.get()), "answered " + result.get() + " for a refused call");
                NEUTRAL.incrementAndGet();
            }
        }));
    }

    @Test
    @Order(2)
    void noHandleWasOpenedByTheSweep() {
        System.out.printf("thread sweep: %d natives raised the refusal, %d answered their neutral value%n",
                RAISED.get(), NEUTRAL.get());
        assertArrayEquals(handlesBefore, Standin.openHandles());
    }
}
