package com.velkora.bench;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.XML_WRITE_FUNCTION;
import com.velkora.standin.Standin;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;

/**
 * DXL export of a 10,000-note database through a Java writer that copies each piece into a
 * byte array, against the stand-in writing the same XML to memory from a C routine that
 * copies each piece too; per piece size, so the difference is the bridge's share (the call
 * into Java per piece and the copy out through C.readByteArray) and the piece size that
 * keeps it small can be chosen.
 *
 * <p>Rounds alternate the two paths after an untimed round of each; the best round of each
 * counts, by thread CPU time.
 *
 *   java -Djava.library.path=<nsfbridge dir>:<libnotes dir>:<standinjni dir>
 *        -cp velkora-domino.jar:velkora-standin-kit.jar:velkora-domino-bench.jar
 *        com.velkora.bench.DxlExportBench [notes] [rounds]
 */
public final class DxlExportBench {
    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    private static final int PIECE_SIZE = 2;

    /** Copies every piece out of native memory, as a writer to a stream would. */
    static final class Copier extends XML_WRITE_FUNCTION {
        final byte[] piece;
        long bytes;

        Copier(int size) {
            piece = new byte[size];
        }

        @Override
        public void callback(long buffer, int length) {
            C.readByteArray(piece, 0, buffer, 0, length);
            bytes += length;
        }
    }

    public static void main(String[] args) {
        int notes = args.length > 0 ? Integer.parseInt(args[0]) : 10_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 5;
        DominoAPIImpl.NotesInit();
        String path = "dxlbench" + ProcessHandle.current().pid() + ".nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
        long db = DominoAPIImpl.NSFDbOpen(path);
        for (int i = 0; i < notes; i++) {
            long note = DominoAPIImpl.NSFNoteCreate(db);
            DominoAPIImpl.NSFItemSetText(note, "Subject", "note " + i + " <with> & markup");
            DominoAPIImpl.NSFItemSetText(note, "Body", "line one of note " + i + "\nline two, Grüße\n".repeat(8));
            DominoAPIImpl.NSFItemSetNumber(note, "Index", i);
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            DominoAPIImpl.NSFNoteClose(note);
        }
        long value = C.calloc(1, 4);
        int exporter = DominoAPIImpl.DXLCreateExporter();
        System.out.printf("%d notes, best of %d rounds, thread CPU time%n", notes, rounds);
        System.out.printf("  %9s %10s %12s %12s %8s%n", "piece", "XML MB", "Java MB/s", "C MB/s", "ratio");
        for (int size : new int[] {1024, 4096, 16384, 65536, 262144, 1 << 20}) {
            C.setDWORD(value, 0, size);
            DominoAPIImpl.DXLSetExporterProperty(exporter, PIECE_SIZE, value);
            Copier copier = new Copier(size);
            DominoAPIImpl.DXLExportDatabase(exporter, copier, db);  // untimed
            long bytes = Standin.dxlExportToMemory(exporter, db);
            if (bytes != copier.bytes) {
                throw new IllegalStateException("the two exports differ: " + bytes + " and " + copier.bytes);
            }
            double java = Double.MAX_VALUE;
            double c = Double.MAX_VALUE;
            for (int r = 0; r < rounds; r++) {
                java = Math.min(java, timed(() -> DominoAPIImpl.DXLExportDatabase(exporter, new Copier(size), db)));
                c = Math.min(c, timed(() -> Standin.dxlExportToMemory(exporter, db)));
            }
            double mb = bytes / 1e6;
            System.out.printf("  %9d %10.1f %12.1f %12.1f %8.2f%n", size, mb, mb / (java / 1e9), mb / (c / 1e9), java / c);
        }
        DominoAPIImpl.DXLDeleteExporter(exporter);
        C.free(value);
        DominoAPIImpl.NSFDbClose(db);
        DominoAPIImpl.NSFDbDelete(path);
    }

    private static double timed(Runnable run) {
        long start = THREADS.getCurrentThreadCpuTime();
        run.run();
        return THREADS.getCurrentThreadCpuTime() - start;
    }
}
