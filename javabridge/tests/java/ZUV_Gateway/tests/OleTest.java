package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Arrays;
import java.util.List;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ZUV_Gateway.Ole;

/** The ERP bridge over the fake automation backend: the calls it sends, what it reads back. */
public class OleTest {
    private static final Path INI = Paths.get(System.getenv("VPDM_DIR"), "JavaVpdmApi.ini");
    private static final Path LOG = Paths.get(System.getenv("VESK_FAKE_LOG"));
    private static final Path SCRIPT = Paths.get(System.getenv("VESK_FAKE_SCRIPT"));
    private static final String BLANKS = new String(new char[255]).replace('\0', ' ');

    private static void write(Path p, String text) throws Exception {
        Files.write(p, text.getBytes(StandardCharsets.ISO_8859_1));
    }

    private static void script(String... lines) throws Exception {
        write(SCRIPT, String.join("\n", lines) + "\n");
    }

    private static List<String> calls() throws Exception {
        return Files.exists(LOG) ? Files.readAllLines(LOG, StandardCharsets.ISO_8859_1) : Arrays.asList();
    }

    @Before
    public void setUp() throws Exception {
        String lib = System.getenv("VPDM_TEST_FAKE_VESK");
        write(INI, "[Automation]\nVesk.Application=" + lib + "\nVesk4.Application=" + lib + "\n");
        Files.setPosixFilePermissions(INI, PosixFilePermissions.fromString("rw-------"));
        Files.deleteIfExists(LOG);
        script("code=0", "value=0");
    }

    @After
    public void tearDown() throws Exception {
        Ole.end_vesk_interface();
        Files.deleteIfExists(INI);
    }

    @Test
    public void beforeInitialisingTheCallFails() {
        Ole r = new Ole();
        assertEquals(3, Ole.generic_func("L", "f", "1,2", r));
        assertEquals("E-8005-COMM-DLL_FUNC_FAIL", r.ErrMsgBuf);
        assertEquals(1, r.ReturnVal);
        assertEquals(1, Ole.end_vesk_interface());
        assertEquals(1, Ole.end_vesk_interface());
    }

    @Test
    public void aCallGoesOutWithItsBufferAndComesBackWithItsArguments() throws Exception {
        assertEquals(1, Ole.initialize_vesk_interface(5, "X"));
        Ole r = new Ole();
        assertEquals(1, Ole.generic_func("L", "f", "1,2", r));
        assertEquals("1,2", r.ReturnBuf);
        assertEquals(0, r.ReturnVal);
        assertEquals(Arrays.asList("create Vesk.Application", "invoke 8 L|f(1,2,\"" + BLANKS + "\")", "get 3", "get 4"),
                     calls());

        // What the server answers (its script), and what the native makes of it:
        // the result, ReturnVal, and ErrMsgBuf (result 3) or ReturnBuf (result 1).
        Object[][] cases = {
            // The function reports an error: its message, blanks and all.
            {new String[] {"code=0", "value=7", "message=  msg  "}, 3, 7, "  msg  "},
            // A comma or a quote inside the message stays in the message.
            {new String[] {"code=0", "value=0", "message=a, \"b\",\"c"}, 1, 0, "1,2"},
            {new String[] {"code=0", "value=9", "message=a, \"b\",\"c"}, 3, 9, "a, \"b\",\"c"},
            // A return value that is no number counts as success.
            {new String[] {"code=0", "value=abc"}, 1, 0, "1,2"},
            // A return call without quotes or "(": an empty or partial text, no failure.
            {new String[] {"code=0", "value=0", "call=no parenthesis"}, 1, 0, ""},
            {new String[] {"code=0", "value=0", "call=f(1,2,3"}, 1, 0, "1,2"},
            // The call is refused by the server: the failure text.
            {new String[] {"code=4", "value=0"}, 3, 4, "E-8005-COMM-DLL_FUNC_FAIL"},
            // The return value cannot be read: the code stays 0.
            {new String[] {"code=0", "value=7", "fail_get=3"}, 1, 0, "1,2"},
            // The return call cannot be read: the text getReturnCall leaves, after
            // the return value in the error case.
            {new String[] {"code=0", "value=7", "fail_get=4"}, 3, 7, "7 : _com_error getReturnCall"},
            {new String[] {"code=0", "value=0", "fail_get=4"}, 1, 0, ""},
        };
        for (Object[] c : cases) {
            script((String[]) c[0]);
            r = new Ole();
            String what = String.join(" ", (String[]) c[0]);
            assertEquals(what, (int) c[1], Ole.generic_func("L", "f", "1,2", r));
            assertEquals(what, (int) c[2], r.ReturnVal);
            assertEquals(what, c[3], (int) c[1] == 1 ? r.ReturnBuf : r.ErrMsgBuf);
        }

        assertEquals(1, Ole.end_vesk_interface());
        assertEquals(1, Ole.end_vesk_interface());
        assertTrue(calls().contains("release"));
    }

    @Test
    public void theBufferIsFoundBehindQuotedArgumentsAndAtItsFullWidth() throws Exception {
        assertEquals(1, Ole.initialize_vesk_interface(5, "X"));
        String quoted = "\"PN-1\",\"A\",\"Bolt, \\\"M6\\\"\"";
        String changed = "\"PN-2\",\"B\",\"Bolt, \\\"M8\\\"\"";
        // A message that fills the buffer, a comma and a quote in it.
        String full = ("a,\"b" + BLANKS).substring(0, 255);
        // Arguments sent, the server's script, the result, ReturnVal and ErrMsgBuf
        // (result 3) or ReturnBuf (result 1).
        Object[][] cases = {
            {quoted, new String[] {"code=0", "value=0", "message=done"}, 1, 0, quoted},
            {quoted, new String[] {"code=0", "value=3", "message=Item locked"}, 3, 3, "Item locked"},
            {quoted, new String[] {"code=0", "value=3", "message=" + full}, 3, 3, full},
            {"1,2", new String[] {"code=0", "value=4", "message=" + full}, 3, 4, full},
            // Arguments the function changed: the buffer is found from the end.
            {"1,2", new String[] {"code=0", "value=0", "call=f(9,\"" + full + "\")"}, 1, 0, "9"},
            {"1,2", new String[] {"code=0", "value=6", "call=f(9,\"" + full + "\")"}, 3, 6, full},
            // Quoted arguments the function changed, a short message: the
            // buffer follows as many arguments as went out.
            {quoted, new String[] {"code=0", "value=0", "call=f(" + changed + ",\"done\")"}, 1, 0, changed},
            {quoted, new String[] {"code=0", "value=3", "call=f(" + changed + ",\"Item \"B\", locked\")"}, 3, 3,
             "Item \"B\", locked"},
        };
        for (Object[] c : cases) {
            script((String[]) c[1]);
            Ole r = new Ole();
            String what = c[0] + " " + String.join(" ", (String[]) c[1]);
            assertEquals(what, (int) c[2], Ole.generic_func("L", "f", (String) c[0], r));
            assertEquals(what, (int) c[3], r.ReturnVal);
            assertEquals(what, c[4], (int) c[2] == 1 ? r.ReturnBuf : r.ErrMsgBuf);
        }
    }

    @Test
    public void versionFourUsesItsOwnDispatchIds() throws Exception {
        assertEquals(1, Ole.initialize_vesk_interface(4, ""));
        Ole r = new Ole();
        assertEquals(1, Ole.generic_func("L", "g", "x", r));
        assertEquals("x", r.ReturnBuf);
        assertEquals(Arrays.asList("create Vesk4.Application", "invoke 5 L|g(x,\"" + BLANKS + "\")", "get 4", "get 2"),
                     calls());
    }

    @Test
    public void theNamedProgramIdComesFirst() throws Exception {
        String lib = System.getenv("VPDM_TEST_FAKE_VESK");
        write(INI, "[Automation]\nVesk.Application.PLANT2=" + lib + "\n");
        assertEquals(1, Ole.initialize_vesk_interface(5, "PLANT2"));
        assertEquals("create Vesk.Application.PLANT2", calls().get(0));
    }

    @Test
    public void withoutABackendTheLookUpFails() throws Exception {
        Files.deleteIfExists(INI);
        assertEquals(3, Ole.initialize_vesk_interface(5, "X"));
        Ole r = new Ole();
        assertEquals(3, Ole.generic_func("L", "f", "1,2", r));
        assertEquals("E-8005-COMM-DLL_FUNC_FAIL", r.ErrMsgBuf);
        // A settings file others may write is not read: it names code to load.
        write(INI, "[Automation]\nVesk.Application=" + System.getenv("VPDM_TEST_FAKE_VESK") + "\n");
        Files.setPosixFilePermissions(INI, PosixFilePermissions.fromString("rw-rw-rw-"));
        assertEquals(3, Ole.initialize_vesk_interface(5, ""));
        // A relative library name is refused.
        write(INI, "[Automation]\nVesk.Application=libfakevesk.so\n");
        Files.setPosixFilePermissions(INI, PosixFilePermissions.fromString("rw-------"));
        assertEquals(3, Ole.initialize_vesk_interface(5, ""));
        assertEquals(Arrays.asList(), calls());
    }

    @Test
    public void nullArgumentsAndResultObjects() throws Exception {
        assertEquals(1, Ole.initialize_vesk_interface(5, null));
        assertEquals(1, Ole.generic_func(null, null, null, null));
        assertEquals(1, Ole.generic_func("L", "f", "1", new Object()));
        String longArgs = new String(new char[70000]).replace('\0', 'a');
        Ole r = new Ole();
        assertEquals(1, Ole.generic_func("L", "f", longArgs, r));
        assertEquals(longArgs, r.ReturnBuf);
    }
}
