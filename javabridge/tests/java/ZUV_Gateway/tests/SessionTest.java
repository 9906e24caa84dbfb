package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;

import org.junit.After;
import org.junit.Test;

import ZUV_Gateway.DB;
import ZUV_Gateway.PIRLA_DESCR;

/** Connect, log-in through the gateway user, project, clock, setup, environment and messages. */
public class SessionTest {
    @After
    public void tearDown() {
        World.end();
    }

    /** The user the session inserts for: the AUTHOR an item gets when none is given. */
    private static String sessionUser() {
        return DB.PRL_GetSetup("GW_TEST_WHO");
    }

    @Test
    public void theServiceUserWithAProjectLogsInOnceAsTheGatewayUser() {
        World.connect();
        assertEquals(1, DB.PRL_Login("WF_DEMON", World.PROJECT));
        DB.getErrorMessages();
        assertEquals("WF_DEMON", sessionUser());
        // A second log-in is refused: the session is open.
        assertEquals(3, DB.PRL_Login("WF_DEMON", World.PROJECT));
        assertTrue(DB.getErrorMessages().contains("S-0015"));
        assertEquals(1, DB.PRL_Logout());
    }

    @Test
    public void aUserLogsInWithTheStoredPasswordInThePoolProject() {
        World.connect();
        assertEquals(1, DB.PRL_Login("u1", ""));
        assertEquals("u1", sessionUser());
        World.Clock c = new World.Clock();
        assertEquals(1, DB.PRL_GetDateTime(c));
        assertTrue(c.date, c.date.matches("[0-9]{8}"));
        assertTrue(c.time, c.time.length() > 0);
        assertEquals("1", DB.PRL_GetSetup("CONNECT_ERP"));
        assertEquals(World.PROJECT, DB.PRL_GetSetup("POOL_PROJ"));
        // The current project is already the pool project: nothing changes.
        assertEquals(1, DB.PRL_ChangeProject(""));
        assertEquals(1, DB.PRL_ChangeProject(World.PROJECT));
        assertEquals("", DB.getErrorMessages());
        assertNotEquals(1, DB.PRL_ChangeProject("NO-SUCH-PROJECT"));
        DB.getErrorMessages();
    }

    @Test
    public void anUnknownUserLeavesTheGatewayLogInAndReturnsTheLookUpsResult() {
        World.connect();
        assertEquals(5, DB.PRL_Login("nobody", ""));
        assertEquals("WF_DEMON", sessionUser());
        assertEquals("1", DB.PRL_GetSetup("CONNECT_ERP"));
    }

    @Test
    public void withoutAUsablePasswordFileNobodyLogsIn() throws Exception {
        Path file = World.passwordFile();
        Path aside = file.resolveSibling("gateway.password.aside");
        Files.move(file, aside);
        try {
            World.connect();
            assertEquals(3, DB.PRL_Login("u1", ""));
            String m = DB.getErrorMessages();
            assertTrue(m, m.contains("E-0101"));
            assertTrue(m, m.contains("gateway.password"));
            assertEquals("", DB.getErrorMessages());
            assertEquals(3, DB.PRL_Logout());
            DB.getErrorMessages();
            // A file group or others may read is refused the same way.
            Files.move(aside, file);
            Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-r--r--"));
            assertEquals(3, DB.PRL_Login("WF_DEMON", World.PROJECT));
            m = DB.getErrorMessages();
            assertTrue(m, m.contains("E-3061") && m.contains("E-0101"));
            assertEquals(3, DB.PRL_Logout());
        } finally {
            if (Files.exists(aside))
                Files.move(aside, file);
            Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-------"));
        }
        DB.getErrorMessages();
        assertEquals(1, DB.PRL_Login("u1", ""));
    }

    @Test
    public void messagesComeAsLinesAndTheBufferEmpties() {
        World.connect();
        assertEquals(1, DB.PRL_Login("u1", ""));
        DB.getErrorMessages();
        PIRLA_DESCR d = World.descr("QUERY_CLASS", "ITEM", "NO_SUCH_ATTRIBUTE", "x");
        ZUV_Gateway.Query q = new ZUV_Gateway.Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        assertEquals(3, ZUV_Gateway.Query.PRL_get_object(d, q, row, (byte) 1));
        String m = DB.getErrorMessages();
        assertTrue(m, m.startsWith("E-0125") && m.endsWith("\n"));
        for (String line : m.split("\n"))
            assertTrue(line, line.length() < 80);
        assertEquals("", DB.getErrorMessages());
        PIRLA_DESCR.PRL_DescrFree(d);
    }

    @Test
    public void environmentDecodeAndTexts() {
        assertNull(DB.PRL_GetEnv("UNSET_VARIABLE_OF_THE_GATEWAY_TEST"));
        assertNull(DB.PRL_GetEnv("UNSET"));
        assertEquals(System.getenv("VPDM_TEST_ENGINE"), DB.PRL_GetEnv("VPDM_TEST_ENGINE"));
        World.connect();
        assertNull(DB.PRL_Decod("not hex"));
        DB.getErrorMessages();
    }
}
