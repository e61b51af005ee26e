package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermission;
import java.util.Arrays;
import java.util.EnumSet;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The ID-file natives: what each hands Domino (null and empty texts, passwords masked in the
 * record, all 64 bits of a context), the wrong-password and damaged-file answers, and the
 * road from the vault through a password reset to an ID kept in a profile note.
 */
@ExtendWith(StandinRuntime.class)
class IdFilesTest {
    private static final String ANN = "CN=Ann Lee/O=Velkora";
    private static final String BO = "CN=Bo Chen/O=Velkora";
    private static final String VAULT = "junit" + ProcessHandle.current().pid() + "/idvault.nsf";

    /** The stand-in's own codes (kfm.h). */
    private static final int WRONG_PASSWORD = 0x3EF0;
    private static final int IDFILE_CORRUPT = 0x3EF1;
    private static final int ID_NOT_IN_VAULT = 0x3EF2;
    private static final int INVALID_HANDLE = 0x3E04;
    private static final int FILE_NOT_FOUND = 0x3E05;
    private static final int NOTE_NOT_FOUND = 0x3E22;

    private static final Set<PosixFilePermission> OWNER_ONLY =
            EnumSet.of(PosixFilePermission.OWNER_READ, PosixFilePermission.OWNER_WRITE);

    @TempDir
    static Path dir;
    private static TestDatabase profiles;

    /** Cheap key derivation and a vault of the test's own, for this class's nested start. */
    @BeforeAll
    static void settings() throws IOException {
        Path ini = Files.writeString(dir.resolve("notes.ini"),
                "StandinIdFileIterations=3\nStandinIdVault=" + VAULT + "\n");
        DominoAPIImpl.NotesInitExtended(new String[] {"junit", "=" + ini});
        DominoAPIImpl.NSFDbCreate(VAULT, (short) 0, true);
        profiles = new TestDatabase();
    }

    @AfterAll
    static void cleanUp() {
        profiles.close();
        DominoAPIImpl.NSFDbDelete(VAULT);
        DominoAPIImpl.NotesTerm();
    }

    private static String file(String name) {
        return dir.resolve(name).toString();
    }

    /** A new ID file of the user under the password. */
    private static String newId(String name, String user, String password) {
        assertEquals(0, Standin.makeIdFile(file(name), user, password));
        return file(name);
    }

    private static DominoException raises(int status, Executable call) {
        DominoException e = assertThrows(DominoException.class, call);
        assertEquals(status, e.getStatus(), e::getMessage);
        return e;
    }

    private static void attachToProfile(String profile, String user, String idFile) {
        long note = DominoAPIImpl.NSFNoteCreate(profiles.handle);
        try {
            DominoAPIImpl.NSFItemSetText(note, "$ProfileName", profile);
            DominoAPIImpl.NSFItemSetText(note, "$ProfileUser", user);
            DominoAPIImpl.NSFNoteAttachFile(note, null, idFile, null, (short) 0);
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    private static Arguments row(String function, Executable call, String expected) {
        return Arguments.of(function, call, expected);
    }

    /**
     * Every native with a failure injected: what Domino saw. Empty texts reach Domino as null
     * or as "" per argument; passwords always as a text, which the record masks.
     */
    static Stream<Arguments> natives() {
        long context = 0x4B46_0000_8000_0123L;
        return Stream.of(
                row("SECidfGet", () -> DominoAPIImpl.SECidfGet("", "", "", 0),
                        "pUserName=null pPassword=\"***\" pPutIDFileHere=null phKFC=ptr pServerName=null"
                                + " dwReservedFlags=0 wReservedType=0 pReserved=null"),
                row("SECidfGet", () -> DominoAPIImpl.SECidfGet(null, null, null, 0),
                        "pUserName=null pPassword=\"***\" pPutIDFileHere=null"),
                row("SECidfGet", () -> DominoAPIImpl.SECidfGet(ANN, "hunter2", "/ids/ann.id", 0),
                        "pUserName=\"" + ANN + "\" pPassword=\"***\" pPutIDFileHere=\"/ids/ann.id\""),
                row("SECidvResetUserPassword", () -> DominoAPIImpl.SECidvResetUserPassword(null, "", null, (short) -1),
                        "pServer=\"\" pUserName=\"\" pPassword=\"***\" wDownloadCount=65535"
                                + " dwReservedFlags=0 pReserved=null"),
                row("SECidvResetUserPassword",
                        () -> DominoAPIImpl.SECidvResetUserPassword("Vault/Velkora", ANN, "hunter2", (short) 2),
                        "pServer=\"Vault/Velkora\" pUserName=\"" + ANN + "\" pPassword=\"***\" wDownloadCount=2"),
                row("SECExtractIdFileFromDB",
                        () -> DominoAPIImpl.SECExtractIdFileFromDB(NotesFixtures.DB, "IdStore", "", "", ""),
                        "hDB=0x80000001 pProfileNoteName=\"IdStore\" wProfileNoteNameLength=7 pUserName=null"
                                + " wUserNameLength=0 pPassword=\"***\" pPutIDFileHere=null dwReservedFlags=0"
                                + " pReserved=null"),
                row("SECExtractIdFileFromDB",
                        () -> DominoAPIImpl.SECExtractIdFileFromDB(0, null, ANN, "hunter2", "/x.id"),
                        "hDB=0x00000000 pProfileNoteName=null wProfileNoteNameLength=0 pUserName=\"" + ANN
                                + "\" wUserNameLength=20 pPassword=\"***\" pPutIDFileHere=\"/x.id\""),
                row("SECKFMOpen", () -> DominoAPIImpl.SECKFMOpen("", "", 0x12345678),
                        "phKFC=ptr pIDFileName=null pPassword=\"***\" dwFlags=305419896 dwReservedFlags=0"
                                + " pReserved=null"),
                row("SECKFMOpen", () -> DominoAPIImpl.SECKFMOpen("/ids/ann.id", "hunter2", -1),
                        "pIDFileName=\"/ids/ann.id\" pPassword=\"***\" dwFlags=4294967295"),
                row("SECKFMClose", () -> DominoAPIImpl.SECKFMClose(context, 9),
                        "phKFC=ptr hKFC=" + Long.toUnsignedString(context) + " dwFlags=9 dwReservedFlags=0"
                                + " pReserved=null"),
                row("SECKFMGetUserName", DominoAPIImpl::SECKFMGetUserName, "retUserName=ptr"));
    }

    @ParameterizedTest(name = "{0}: {2}")
    @MethodSource("natives")
    void handsDominoItsArgumentsAndRaisesItsFailure(String function, Executable call, String expected) {
        Standin.record(true);
        Standin.fail(function, 1, FAILURE);
        DominoException e = raises(FAILURE, call);
        assertFalse(e.getMessage().contains("hunter2"), e::getMessage);
        assertEquals(1, Standin.callCount(function));
        assertRecorded(function, expected);
        assertTrue(Arrays.stream(Standin.calls(null)).noneMatch(line -> line.contains("hunter2")));
    }

    @Test
    void serverNameAddressReachesDominoUnchanged() {
        long server = C.toLMBCSString("Vault/Velkora");
        try {
            Standin.record(true);
            raises(ID_NOT_IN_VAULT, () -> DominoAPIImpl.SECidfGet("CN=Nobody/O=Velkora", "pw", null, server));
            assertRecorded("SECidfGet", "pServerName=\"Vault/Velkora\"");
        } finally {
            C.free(server);
        }
    }

    @Test
    void contextCrossesWholeAndClosingTwiceIsAnInvalidHandle() {
        String ann = newId("ctx.id", ANN, "pw");
        assertEquals("CN=Stand In/O=Velkora", DominoAPIImpl.SECKFMGetUserName());
        long context = DominoAPIImpl.SECKFMOpen(ann, "pw", 0);
        assertNotEquals(0, context >>> 32, "a pointer-sized context needs its upper half");
        assertEquals(ANN, DominoAPIImpl.SECKFMGetUserName());
        // Cut to 32 bits it names nothing: the wrapper must pass all 64.
        raises(INVALID_HANDLE, () -> DominoAPIImpl.SECKFMClose(context & 0xFFFFFFFFL, 0));
        assertEquals(ANN, DominoAPIImpl.SECKFMGetUserName());

        Standin.record(true);
        DominoAPIImpl.SECKFMClose(context, 0);
        assertEquals("CN=Stand In/O=Velkora", DominoAPIImpl.SECKFMGetUserName());
        // Java's copy still holds the value: the second close reaches Domino and is refused.
        raises(INVALID_HANDLE, () -> DominoAPIImpl.SECKFMClose(context, 0));
        assertEquals(2, Standin.callCount("SECKFMClose"));
        for (var args : Standin.argsOf("SECKFMClose")) {
            assertEquals(Long.toUnsignedString(context), args.get("hKFC"));
        }
    }

    static Stream<Arguments> damagedFiles() throws IOException {
        String good = newId("good.id", ANN, "right");
        byte[] bytes = Files.readAllBytes(Path.of(good));
        byte[] flipped = bytes.clone();
        flipped[bytes.length / 2] ^= 0x10;
        String cut = Files.write(dir.resolve("cut.id"), Arrays.copyOf(bytes, bytes.length - 7)).toString();
        String flip = Files.write(dir.resolve("flip.id"), flipped).toString();
        String text = Files.writeString(dir.resolve("text.id"), "not an ID file at all").toString();
        return Stream.of(
                Arguments.of("wrong password", good, "wrong", WRONG_PASSWORD),
                Arguments.of("right password with a trailing space", good, "right ", WRONG_PASSWORD),
                Arguments.of("null password for a real one", good, null, WRONG_PASSWORD),
                Arguments.of("truncated", cut, "right", IDFILE_CORRUPT),
                Arguments.of("one flipped bit", flip, "right", IDFILE_CORRUPT),
                Arguments.of("not an ID file", text, "right", IDFILE_CORRUPT),
                Arguments.of("missing", file("none.id"), "right", FILE_NOT_FOUND),
                Arguments.of("right password", good, "right", 0));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("damagedFiles")
    void keyFileOpensWithTheRightPasswordOnly(String what, String path, String password, int status) {
        if (status == 0) {
            DominoAPIImpl.SECKFMClose(DominoAPIImpl.SECKFMOpen(path, password, 0), 0);
            return;
        }
        DominoException e = raises(status, () -> DominoAPIImpl.SECKFMOpen(path, password, 0));
        if (password != null) {
            assertFalse(e.getMessage().contains(password), e::getMessage);
        }
        assertEquals(0, Standin.openHandleCounts().getOrDefault("keyfile", 0));
    }

    @Test
    void emptyPasswordReachesDominoAsAnEmptyOne() {
        String bo = newId("empty.id", BO, "");
        for (String password : new String[] {null, ""}) {
            DominoAPIImpl.SECKFMClose(DominoAPIImpl.SECKFMOpen(bo, password, 0), 0);
        }
        raises(WRONG_PASSWORD, () -> DominoAPIImpl.SECKFMOpen(bo, " ", 0));
        assertEquals(0, Standin.vaultDeposit(bo, ""));
        DominoAPIImpl.SECKFMClose(DominoAPIImpl.SECidfGet(BO, null, null, 0), 0);
    }

    @Test
    void fetchResetAndExtractRoundTrip() throws IOException {
        String ann = newId("ann.id", ANN, "first");
        assertEquals(WRONG_PASSWORD, Standin.vaultDeposit(ann, "second"));
        assertEquals(0, Standin.vaultDeposit(ann, "first"));

        // Fetched: the vault's copy, for its owner only, and a context for it.
        long context = DominoAPIImpl.SECidfGet(ANN, "first", file("fetched.id"), 0);
        assertEquals(ANN, DominoAPIImpl.SECKFMGetUserName());
        DominoAPIImpl.SECKFMClose(context, 0);
        assertArrayEquals(Files.readAllBytes(Path.of(ann)), Files.readAllBytes(Path.of(file("fetched.id"))));
        assertEquals(OWNER_ONLY, Files.getPosixFilePermissions(Path.of(file("fetched.id"))));
        raises(WRONG_PASSWORD, () -> DominoAPIImpl.SECidfGet(ANN, "second", file("refused.id"), 0));
        assertFalse(Files.exists(Path.of(file("refused.id"))));

        // Reset: only the new password fetches now, and what it fetches opens with it only.
        DominoAPIImpl.SECidvResetUserPassword("", ANN, "second", (short) 1);
        raises(WRONG_PASSWORD, () -> DominoAPIImpl.SECidfGet(ANN, "first", file("old.id"), 0));
        DominoAPIImpl.SECKFMClose(DominoAPIImpl.SECidfGet(ANN, "second", file("reset.id"), 0), 0);
        String reset = file("reset.id");
        raises(WRONG_PASSWORD, () -> DominoAPIImpl.SECKFMOpen(reset, "first", 0));
        context = DominoAPIImpl.SECKFMOpen(reset, "second", 0);
        assertEquals(ANN, DominoAPIImpl.SECKFMGetUserName());
        DominoAPIImpl.SECKFMClose(context, 0);

        // Extract: the reset ID kept in a profile note comes out with the new password only.
        attachToProfile("IdStore", ANN, reset);
        raises(WRONG_PASSWORD,
                () -> DominoAPIImpl.SECExtractIdFileFromDB(profiles.handle, "IdStore", ANN, "first", file("x1.id")));
        assertFalse(Files.exists(Path.of(file("x1.id"))));
        DominoAPIImpl.SECExtractIdFileFromDB(profiles.handle, "IdStore", ANN, "second", file("x2.id"));
        assertArrayEquals(Files.readAllBytes(Path.of(reset)), Files.readAllBytes(Path.of(file("x2.id"))));
        assertEquals(OWNER_ONLY, Files.getPosixFilePermissions(Path.of(file("x2.id"))));
        raises(NOTE_NOT_FOUND, () -> DominoAPIImpl.SECExtractIdFileFromDB(profiles.handle, "IdStore", BO, "second",
                file("x3.id")));
        raises(ID_NOT_IN_VAULT,
                () -> DominoAPIImpl.SECidvResetUserPassword(null, "CN=Nobody/O=Velkora", "x", (short) 0));
    }

    /** A context Domino produced together with an error never reaches Java and is closed. */
    @Test
    void contextsProducedWithAnErrorAreClosed() {
        String ann = newId("after.id", ANN, "pw");
        assertEquals(0, Standin.vaultDeposit(ann, "pw"));
        Standin.record(true);
        Standin.fail("SECKFMOpen.after", 1, FAILURE);
        raises(FAILURE, () -> DominoAPIImpl.SECKFMOpen(ann, "pw", 0));
        Standin.fail("SECidfGet.after", 1, FAILURE);
        raises(FAILURE, () -> DominoAPIImpl.SECidfGet(ANN, "pw", null, 0));
        assertEquals(2, Standin.callCount("SECKFMClose"));
        assertEquals(0, Standin.openHandleCounts().getOrDefault("keyfile", 0));
        assertEquals("CN=Stand In/O=Velkora", DominoAPIImpl.SECKFMGetUserName());
    }

    /** A U+0000 would cut the password where Domino reads it: refused before Domino. */
    @Test
    void aPasswordWithAU0000IsRefusedBeforeDomino() {
        String ann = newId("nul.id", ANN, "pw");
        Standin.record(true);
        assertThrows(IllegalArgumentException.class, () -> DominoAPIImpl.SECKFMOpen(ann, "pw\u0000x", 0));
        assertEquals(0, Standin.callCount("SECKFMOpen"));
    }

    @Test
    void overlongProfileNameIsRefusedBeforeDomino() {
        Standin.record(true);
        String name = "p".repeat(65536);
        assertThrows(IllegalArgumentException.class,
                () -> DominoAPIImpl.SECExtractIdFileFromDB(profiles.handle, name, ANN, "pw", file("y.id")));
        assertThrows(IllegalArgumentException.class,
                () -> DominoAPIImpl.SECExtractIdFileFromDB(profiles.handle, "IdStore", name, "pw", file("y.id")));
        assertEquals(0, Standin.callCount("SECExtractIdFileFromDB"));
    }
}
