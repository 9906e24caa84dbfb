package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

import ZUV_Gateway.DB;
import ZUV_Gateway.PIRLA_DESCR;
import ZUV_Gateway.Query;

/** The world the dbtest built: its connection, project, users and folders. */
final class World {
    static final String PROJECT = "CONV-200";

    private World() {
    }

    static String connection() {
        return System.getenv("VPDM_TEST_CONNECT");
    }

    static Path work() {
        return Paths.get(System.getenv("VPDM_TEST_WORK"));
    }

    static Path passwordFile() {
        return Paths.get(System.getenv("VPDM_DIR"), "gateway.password");
    }

    static void connect() {
        assertEquals(1, DB.PRL_Connect(connection(), "tests"));
        DB.getErrorMessages();
    }

    /** Connected and logged in as the user; the messages so far read. */
    static void login(String user, String project) {
        connect();
        assertEquals(DB.getErrorMessages(), 1, DB.PRL_Login(user, project));
        DB.getErrorMessages();
    }

    static void end() {
        DB.PRL_RollBackDB();
        DB.PRL_Logout();
        DB.PRL_Disconnect();
    }

    /** The descriptor of the pairs. */
    static PIRLA_DESCR descr(String... pairs) {
        PIRLA_DESCR d = new PIRLA_DESCR();
        PIRLA_DESCR.PRL_DescrInit(d);
        PIRLA_DESCR.PRL_AddAttrs(d, pairs);
        return d;
    }

    /** The values of one attribute over the rows of a result, from the current row on. */
    static List<String> column(Query q, PIRLA_DESCR row, String name) {
        List<String> out = new ArrayList<String>();
        for (int r = row.ptr; r != 0; r = Query.PRL_GoNext(q.arr_ptr)) {
            row.ptr = r;
            out.add(value(row, name));
        }
        return out;
    }

    /** One attribute's value read through PRL_GetAttrs; null when absent. */
    static String value(PIRLA_DESCR d, String name) {
        PIRLA_DESCR.PRL_GetAttrs(d);
        for (int i = 0; i + 1 < d.attrs.size(); i += 2)
            if (name.equals(d.attrs.get(i)))
                return (String) d.attrs.get(i + 1);
        return null;
    }

    static byte[] bytes(Path p) throws IOException {
        return Files.readAllBytes(p);
    }

    /** Any object with the String fields date and time. */
    static final class Clock {
        public String date;
        public String time;
    }
}
