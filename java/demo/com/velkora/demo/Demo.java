package com.velkora.demo;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.c.C;

/** Starts the Domino runtime, moves a few strings through LMBCS and shows a Domino error. */
public final class Demo {
    private Demo() {}

    public static void main(String[] args) {
        System.out.println("Starting the Domino runtime");
        DominoAPIImpl.NotesInit();
        try {
            for (String text : new String[] {"names.nsf", "Grüße aus Köln", "日本語のテキスト", "emoji \uD83D\uDE00"}) {
                long lmbcs = C.toLMBCSString(text);
                try {
                    int length = C.strlen(lmbcs, 0);
                    StringBuilder hex = new StringBuilder();
                    for (int i = 0; i < length; i++) {
                        hex.append(String.format("%02X ", C.getByte(lmbcs, i) & 0xFF));
                    }
                    String back = C.getLMBCSString(lmbcs, 0);
                    System.out.printf("%-20s -> LMBCS %2d bytes: %s-> %s%n", text, length, hex, back);
                } finally {
                    C.free(lmbcs);
                }
            }

            System.out.println("Starting the runtime with a settings file that does not exist:");
            try {
                DominoAPIImpl.NotesInitExtended(new String[] {"demo", "=/nonexistent/notes.ini"});
            } catch (DominoException e) {
                System.out.println("  caught " + e);
            }
        } finally {
            DominoAPIImpl.NotesTerm();
        }
    }
}
