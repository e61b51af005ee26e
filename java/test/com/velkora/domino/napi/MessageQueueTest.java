package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/** The message-queue natives on queues of their own, through the stand-in's queues. */
@ExtendWith(StandinRuntime.class)
class MessageQueueTest {
    /** The stand-in's MQGet option that waits for a message. */
    static final int WAIT = 1;
    static final int QUEUE_EXISTS = 1121;
    static final int QUEUE_QUITTING = 1124;
    static final int QUEUE_CLOSED = 1126;
    static final int QUEUE_NOT_FOUND = 0x3E40;
    static final int QUEUE_EMPTY = 0x3E41;
    static final int QUEUE_TIMEOUT = 0x3E42;
    static final int QUEUE_MSG_TOO_BIG = 0x3E43;

    private static final AtomicInteger COUNTER = new AtomicInteger();
    private String name;
    private int queue;

    @BeforeEach
    void open() {
        name = "junit.queue." + COUNTER.incrementAndGet();
        DominoAPIImpl.MQCreate(name, (short) 0, 0);
        queue = DominoAPIImpl.MQOpen(name, 0);
    }

    @AfterEach
    void close() {
        if (queue != 0) {
            assertTrue(DominoAPIImpl.MQClose(queue, 0));
        }
    }

    @ParameterizedTest
    @ValueSource(strings = {"a", "names.nsf", "mail/Grüße aus Köln.nsf", "日本語/テキスト.nsf", "emoji \uD83D\uDE00"})
    void messagesComeBackAsTheStringsPut(String text) {
        DominoAPIImpl.MQPut(queue, (short) 0, text, 0);
        assertEquals(1, DominoAPIImpl.MQGetCount(queue));
        assertEquals(text, DominoAPIImpl.MQGet(queue, 0, 0));
        assertEquals(0, DominoAPIImpl.MQGetCount(queue));
    }

    @Test
    void handlesAndArgumentsReachDominoWhole() {
        assertTrue(queue < 0, "bit 31 set: " + Integer.toHexString(queue));
        Standin.record(true);
        DominoAPIImpl.MQPut(queue, (short) 0xFFFF, "abc", 0x8000_0001);
        Map<String, String> put = Standin.lastArgs("MQPut");
        assertEquals(String.format("0x%08X", queue), put.get("queue"));
        assertEquals("65535", put.get("priority"));
        assertEquals("abc", put.get("buffer"));
        assertEquals("3", put.get("length"), "without a terminator");
        assertEquals(String.valueOf(0x8000_0001L), put.get("options"));
        assertEquals("abc", DominoAPIImpl.MQGet(queue, 0x8000_0000, -1));
        Map<String, String> get = Standin.lastArgs("MQGet");
        assertEquals("256", get.get("size"));
        assertEquals(String.valueOf(0x8000_0000L), get.get("options"));
        assertEquals(String.valueOf(0xFFFF_FFFFL), get.get("timeout"));
        DominoAPIImpl.MQCreate(name + ".q", (short) 0xFFFF, 7);
        assertEquals("65535", Standin.lastArgs("MQCreate").get("quota"));
    }

    @Test
    void messageOf256BytesComesBackWhole() {
        String text = "x".repeat(255) + "!";
        DominoAPIImpl.MQPut(queue, (short) 0, text, 0);
        assertEquals(text, DominoAPIImpl.MQGet(queue, 0, 0));
    }

    @Test
    void longerMessageRaisesAndNeverArrivesCut() {
        DominoAPIImpl.MQPut(queue, (short) 0, "y".repeat(257), 0);
        DominoAPIImpl.MQPut(queue, (short) 0, "next", 0);
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(queue, 0, 0));
        assertEquals(QUEUE_MSG_TOO_BIG, e.getStatus());
        assertEquals("next", DominoAPIImpl.MQGet(queue, 0, 0), "the long message does not block the queue");
    }

    @Test
    void emptyStringSendsAnEmptyMessageWithoutABuffer() {
        Standin.record(true);
        DominoAPIImpl.MQPut(queue, (short) 0, "", 0);
        DominoAPIImpl.MQPut(queue, (short) 0, null, 0);
        for (Map<String, String> put : Standin.argsOf("MQPut")) {
            assertNull(put.get("buffer"));
            assertEquals("0", put.get("length"));
        }
        assertEquals("", DominoAPIImpl.MQGet(queue, 0, 0));
        assertEquals("", DominoAPIImpl.MQGet(queue, 0, 0));
    }

    /** The length crosses as a WORD: a longer message is refused whole, never cut. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "65536 ASCII bytes, z, 65536",
        "65541 ASCII bytes, z, 65541",
        "more than 65535 LMBCS bytes from 30000 units, 中, 30000",
    })
    void aMessageLongerThanAWordCountsIsRefusedBeforeTheServer(String name, String unit, int repeat) {
        Standin.record(true);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> DominoAPIImpl.MQPut(queue, (short) 0, unit.repeat(repeat), 0));
        assertTrue(e.getMessage().contains("65535"), e.getMessage());
        assertEquals(0, Standin.callCount("MQPut"), "the server is not called");
        assertEquals(0, DominoAPIImpl.MQGetCount(queue), "nothing was queued");
    }

    @Test
    void aMessageOfExactly65535BytesPassesWhole() {
        Standin.record(true);
        DominoAPIImpl.MQPut(queue, (short) 0, "z".repeat(65535), 0);
        assertEquals("65535", Standin.lastArgs("MQPut").get("length"));
    }

    @Test
    void emptyQueueAndTimeOutRaiseWithTheirStatus() {
        DominoException empty = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(queue, 0, 0));
        assertEquals(QUEUE_EMPTY, empty.getStatus());
        long start = System.nanoTime();
        DominoException timeout = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(queue, WAIT, 200));
        assertEquals(QUEUE_TIMEOUT, timeout.getStatus());
        assertTrue(System.nanoTime() - start >= TimeUnit.MILLISECONDS.toNanos(200), "the time-out is waited");
    }

    @Test
    void waitingReaderWakesWhenAMessageArrives() throws Exception {
        CompletableFuture<String> reader = CompletableFuture.supplyAsync(() -> {
            DominoAPIImpl.NotesInitThread();
            try {
                return DominoAPIImpl.MQGet(queue, WAIT, 30_000);
            } finally {
                DominoAPIImpl.NotesTermThread();
            }
        });
        Thread.sleep(100);
        assertFalse(reader.isDone(), "the reader waits");
        long start = System.nanoTime();
        DominoAPIImpl.MQPut(queue, (short) 0, "wake up", 0);
        assertEquals("wake up", reader.get(10, TimeUnit.SECONDS));
        assertTrue(System.nanoTime() - start < TimeUnit.SECONDS.toNanos(10));
    }

    @Test
    void quitMessageStopsWritersAndReaders() {
        assertFalse(DominoAPIImpl.MQIsQuitPending(queue));
        DominoAPIImpl.MQPutQuitMsg(queue);
        assertTrue(DominoAPIImpl.MQIsQuitPending(queue));
        DominoException put = assertThrows(DominoException.class, () -> DominoAPIImpl.MQPut(queue, (short) 0, "late", 0));
        assertEquals(QUEUE_QUITTING, put.getStatus());
        DominoException get = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(queue, WAIT, 10_000));
        assertEquals(QUEUE_QUITTING, get.getStatus());
    }

    @Test
    void createOpenAndCloseRaiseOnErrors() {
        DominoException exists = assertThrows(DominoException.class, () -> DominoAPIImpl.MQCreate(name, (short) 0, 0));
        assertEquals(QUEUE_EXISTS, exists.getStatus());
        DominoException missing = assertThrows(DominoException.class, () -> DominoAPIImpl.MQOpen("junit.no.such.queue", 0));
        assertEquals(QUEUE_NOT_FOUND, missing.getStatus());
        Standin.fail("MQOpen", 1, 0xC000 | 0x3E20);
        DominoException failed = assertThrows(DominoException.class, () -> DominoAPIImpl.MQOpen(name, 0));
        assertEquals(0xC000 | 0x3E20, failed.getStatus(), "the whole STATUS reaches Java");

        int second = DominoAPIImpl.MQOpen(name, 0);
        assertTrue(DominoAPIImpl.MQClose(second, 0));
        DominoException closed = assertThrows(DominoException.class, () -> DominoAPIImpl.MQClose(second, 0));
        assertEquals(QUEUE_CLOSED, closed.getStatus());
        DominoException get = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(second, 0, 0));
        assertEquals(QUEUE_CLOSED, get.getStatus());
    }

    @Test
    void functionsWithoutStatusNeverRaise() {
        Standin.fail("MQGetCount", 1, 0x3E20);
        Standin.fail("MQIsQuitPending", 1, 0x3E20);
        Standin.fail("MQPutQuitMsg", 1, 0x3E20);
        DominoAPIImpl.MQPut(queue, (short) 0, "one", 0);
        assertEquals(0, DominoAPIImpl.MQGetCount(queue));
        assertFalse(DominoAPIImpl.MQIsQuitPending(queue));
        DominoAPIImpl.MQPutQuitMsg(queue);
        assertFalse(DominoAPIImpl.MQIsQuitPending(queue), "the refused quit did nothing");
        assertEquals(1, DominoAPIImpl.MQGetCount(queue));
        assertEquals(0, DominoAPIImpl.MQGetCount(0));
        assertFalse(DominoAPIImpl.MQIsQuitPending(0));
        DominoAPIImpl.MQPutQuitMsg(0);
        assertArrayEquals(new String[] {"queue=1"}, Standin.openHandles());
    }
}
