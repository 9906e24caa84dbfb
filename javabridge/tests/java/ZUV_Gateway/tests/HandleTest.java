package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;

import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.HashSet;
import java.util.Set;

import org.junit.Test;

import ZUV_Gateway.PIRLA_DESCR;

/** The id table: 100,000 descriptors made and freed, ids unique while alive, memory flat. */
public class HandleTest {
    private static final int COUNT = 100000;

    /** The process's resident memory in kB. */
    private static long residentKb() throws Exception {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status")))
            if (line.startsWith("VmRSS:"))
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return -1;
    }

    private static void round(PIRLA_DESCR[] all) {
        Set<Integer> ids = new HashSet<Integer>();
        for (int i = 0; i < COUNT; ++i) {
            PIRLA_DESCR d = all[i];
            PIRLA_DESCR.PRL_DescrInit(d);
            assertEquals(1, PIRLA_DESCR.PRL_DescrAddAttr(d, "KEY", "value"));
            assertNotEquals(0, d.ptr);
            assertTrue("id handed out twice while alive", ids.add(d.ptr));
        }
        for (PIRLA_DESCR d : all) {
            PIRLA_DESCR.PRL_DescrFree(d);
            assertEquals(0, d.ptr);
        }
    }

    @Test
    public void descriptorsMadeAndFreedKeepMemoryFlat() throws Exception {
        // Descriptors live without a connection; so does the table.
        PIRLA_DESCR[] all = new PIRLA_DESCR[COUNT];
        for (int i = 0; i < COUNT; ++i)
            all[i] = new PIRLA_DESCR();
        round(all);
        round(all);
        System.gc();
        long before = residentKb();
        for (int r = 0; r < 5; ++r)
            round(all);
        System.gc();
        long after = residentKb();
        assertTrue("resident memory grew from " + before + " kB to " + after + " kB", after - before < 32 * 1024);
    }
}
