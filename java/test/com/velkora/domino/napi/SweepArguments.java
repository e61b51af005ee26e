package com.velkora.domino.napi;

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

/**
 * Arguments for calling any native of DominoAPIImpl by reflection, good enough to get
 * past the bridge's own checks and reach Domino: a zeroed native buffer for every long
 * (as a handle it is none of Domino's; as an address it holds a pointer to zeros, so a
 * pointer to a pointer reaches an empty text), non-empty texts and arrays, live
 * structures and callbacks. {@link #close()} frees what was made.
 */
class SweepArguments implements AutoCloseable {
    static final int BUFFER_SIZE = 1 << 16;
    static final int POINTED = 2048;

    /** Natives no sweep calls: they start or stop the runtime or a thread. */
    static final Set<String> LIFECYCLE = Set.of(
            "NotesInit", "NotesInitExtended", "NotesInitThread", "NotesTerm", "NotesTermThread");

    final long buffer = C.calloc(1, BUFFER_SIZE);
    private final List<BaseStruct> made = new ArrayList<>();

    /** A callback of each kind; none may be called by a call Domino refuses or fails. */
    static final Map<Class<?>, Object> CALLBACKS = Map.ofEntries(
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

    /** Callbacks called so far, by any sweep. */
    static final AtomicInteger CALLED = new AtomicInteger();

    private static short called(String which) {
        CALLED.incrementAndGet();
        throw new AssertionError(which + " called back by a call Domino did not carry out");
    }

    /** Zeros, but for the pointer at the start to the zeros at POINTED. */
    void clear() {
        C.memset(buffer, 0, (byte) 0, BUFFER_SIZE);
        C.setPointer(buffer, 0, buffer + POINTED);
    }

    /**
     * -1 when every byte of the buffer's first 4 KB holds what clear() left there or zero
     * (an output cleared); else the offset of the first other byte.
     */
    int changedAt() {
        long pointer = buffer + POINTED;  // little-endian, as on every platform tested here
        for (int at = 0; at < 8; at++) {
            byte b = C.getByte(buffer, at);
            if (b != 0 && b != (byte) (pointer >>> (8 * at))) return at;
        }
        for (int at = 8; at < 4096; at += 4) {
            if (C.getInt(buffer, at) != 0) return at;
        }
        return -1;
    }

    Object[] forMethod(Method m) throws Exception {
        Object[] args = new Object[m.getParameterCount()];
        for (int i = 0; i < args.length; i++) args[i] = argument(m.getParameterTypes()[i]);
        return args;
    }

    /** A value of {@code type} that gets past the bridge's own checks. */
    Object argument(Class<?> type) throws Exception {
        if (type == long.class) return buffer;
        if (type == int.class) return 1;  // small: some are delays and timeouts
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
        if (made instanceof BaseStruct struct) this.made.add(struct);
        return made;
    }

    /** What a call answered, or what it raised (then the result is null). */
    record Answer(Object result, Throwable thrown) {}

    /** Calls m on this thread. */
    static Answer call(Method m, Object[] args) {
        try {
            return new Answer(m.invoke(null, args), null);
        } catch (InvocationTargetException e) {
            return new Answer(null, e.getCause());
        } catch (Throwable e) {
            return new Answer(null, e);
        }
    }

    /** Calls m on a new thread, one that never initialised the runtime. */
    static Answer callOnForeignThread(Method m, Object[] args) throws InterruptedException {
        AtomicReference<Answer> answer = new AtomicReference<>();
        Thread foreign = new Thread(() -> answer.set(call(m, args)));
        foreign.start();
        foreign.join();
        return answer.get();
    }

    /** Frees what a call answered for its caller to free: IDTableTime's copy of the time. */
    static void release(Method m, Object result) {
        if (m.getName().equals("IDTableTime") && result instanceof Long copy && copy != 0) C.free(copy);
    }

    /** Every native of DominoAPIImpl but the lifecycle ones, in a stable order. */
    static Stream<Method> natives() {
        return Arrays.stream(DominoAPIImpl.class.getDeclaredMethods())
                .filter(m -> Modifier.isNative(m.getModifiers()) && Modifier.isStatic(m.getModifiers()))
                .filter(m -> !LIFECYCLE.contains(m.getName()))
                .sorted(Comparator.comparing(Method::getName).thenComparing(m -> Arrays.toString(m.getParameterTypes())));
    }

    static String label(Method m) {
        return m.getName() + Arrays.toString(Arrays.stream(m.getParameterTypes()).map(Class::getSimpleName).toArray());
    }

    /** The value a wrapper answers when Domino did nothing: null, 0, false or "". */
    static boolean neutral(Object result) {
        if (result == null || "".equals(result)) return true;
        if (result instanceof Number n) return n.longValue() == 0;
        if (result instanceof Boolean b) return !b;
        if (result instanceof Character c) return c == 0;
        return false;
    }

    @Override
    public void close() {
        for (BaseStruct struct : made) struct.close();
        C.free(buffer);
    }
}
