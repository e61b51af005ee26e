package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Runs with a JNIUtils on the class path that lacks _addLongToList, a method the library
 * binds but never calls: the library must refuse to load.
 */
@Tag("own-jvm")
class LoadRefusedTest {
    @Test
    void aJNIUtilsWithoutEveryBoundMethodIsRefused() throws Exception {
        assertTrue(Class.forName("com.velkora.domino.napi.JNIUtils").getDeclaredMethods().length > 0);
        assertThrows(NoSuchMethodException.class, () -> Class.forName("com.velkora.domino.napi.JNIUtils")
                .getDeclaredMethod("_addLongToList", java.util.List.class, long.class));
        Throwable t = assertThrows(Throwable.class, NativeLibrary::load);
        Throwable root = t;
        StringBuilder chain = new StringBuilder();
        for (; root != null; root = root.getCause()) {
            chain.append(root).append(" <- ");
        }
        String text = chain.toString();
        assertTrue(text.contains("_addLongToList") || text.contains("UnsatisfiedLinkError"), text);
        assertThrows(Throwable.class, DominoAPIImpl::NotesInit);
    }
}
