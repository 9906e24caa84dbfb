package ZUV_Gateway.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

import org.junit.Test;

import ZUV_Gateway.DB;
import ZUV_Gateway.PIRLA_DESCR;
import ZUV_Gateway.Query;

/** Descriptors: building, reading, copying, texts both ways, objects and a dataset with its file. */
public class DescrTest extends LoggedInTest {

    @Test
    public void pairsGoInAndComeBackInOrder() {
        PIRLA_DESCR d = new PIRLA_DESCR();
        PIRLA_DESCR.PRL_DescrInit(d);
        assertEquals(0, d.ptr);
        assertEquals(1, PIRLA_DESCR.PRL_AddAttrs(d, new String[] {"A", null, "B", "x"}));
        assertNotEquals(0, d.ptr);
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList("A", "", "B", "x"), d.attrs);
        assertEquals(1, PIRLA_DESCR.PRL_DescrSetAttr(d, "B", "longer value"));
        assertEquals(5, PIRLA_DESCR.PRL_DescrSetAttr(d, "C", "v"));
        assertEquals(1, PIRLA_DESCR.PRL_DescrDelAttr(d, "A"));
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList("B", "longer value"), d.attrs);

        // A copy is a descriptor of its own; the source stays.
        PIRLA_DESCR copy = new PIRLA_DESCR();
        assertEquals(1, PIRLA_DESCR.PRL_DescrCopy(copy, d));
        assertNotEquals(0, copy.ptr);
        assertNotEquals(d.ptr, copy.ptr);
        assertEquals(1, PIRLA_DESCR.PRL_DescrAddAttr(copy, "C", "c"));
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList("B", "longer value"), d.attrs);
        PIRLA_DESCR.PRL_GetAttrs(copy);
        assertEquals(Arrays.asList("B", "longer value", "C", "c"), copy.attrs);
        // Refilled with as many elements as it holds: the new values.
        assertEquals(1, PIRLA_DESCR.PRL_DescrSetAttr(d, "B", "other"));
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList("B", "other"), d.attrs);

        PIRLA_DESCR.PRL_DescrFree(d);
        PIRLA_DESCR.PRL_DescrFree(copy);
        assertEquals(0, d.ptr);
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertTrue(d.attrs.isEmpty());
    }

    @Test
    public void theAttributeVectorStillTakesAnyObject() {
        // More pairs than the vector has room for: it gets a new array.
        String[] pairs = new String[24];
        for (int i = 0; i < pairs.length; i += 2) {
            pairs[i] = "N" + i;
            pairs[i + 1] = "v" + i;
        }
        PIRLA_DESCR d = new PIRLA_DESCR();
        assertEquals(1, PIRLA_DESCR.PRL_AddAttrs(d, pairs));
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList(pairs), d.attrs);
        d.attrs.set(0, Integer.valueOf(1));
        d.attrs.add(Integer.valueOf(2));
        assertEquals(Integer.valueOf(2), d.attrs.lastElement());
        PIRLA_DESCR.PRL_DescrFree(d);
    }

    @Test
    public void textsConvertBothWays() {
        // é travels as one 8-bit character and comes back as é; characters
        // above U+00FF become "?" (one for a character outside the BMP).
        PIRLA_DESCR d = World.descr("A", "Caf\u00e9", "B", "\u0100x\u20ac", "C", "\ud83d\ude00");
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList("A", "Caf\u00e9", "B", "?x?", "C", "?"), d.attrs);
        PIRLA_DESCR.PRL_DescrFree(d);
    }

    @Test
    public void anItemInsertedUpdatedAndDeleted() {
        PIRLA_DESCR item = World.descr("ITEM_KEY", "GW-ITEM-1", "REVISION", "A", "ITEM_NAME", "Gateway item",
                                       "STATUS", "0");
        assertEquals(DB.getErrorMessages(), 1, PIRLA_DESCR.PRL_InsertObj("ITEM", item, (short) 1));
        PIRLA_DESCR cond = World.descr("QUERY_CLASS", "ITEM", "ITEM_KEY", "GW-ITEM-1");
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        assertEquals(1, Query.PRL_get_object(cond, q, row, (byte) 1));
        assertEquals("Gateway item", World.value(row, "ITEM_NAME"));
        Query.PRL_QueryClose(q.arr_ptr);
        // The item has no revision of status 7 or 8: no active version.
        assertEquals(null, Query.PRL_GetActiveVersion("20260101", "20991231", "GW-ITEM-1"));

        PIRLA_DESCR change = World.descr("ITEM_KEY", "GW-ITEM-1", "REVISION", "A", "ITEM_NAME", "Renamed");
        short rc = PIRLA_DESCR.PRL_UpdateObj("ITEM", change, 1);
        assertEquals(DB.getErrorMessages(), 1, rc);
        // The item's link to its project goes with it.
        rc = PIRLA_DESCR.PRL_DeleteObj("ITEM", change);
        assertEquals(DB.getErrorMessages(), 1, rc);
        assertEquals(1, DB.PRL_CommitDB());
        Query q2 = new Query();
        assertEquals(1, Query.PRL_get_object(cond, q2, row, (byte) 1));
        assertEquals(0, row.ptr);
        PIRLA_DESCR link = World.descr("QUERY_CLASS", "ITEM_PROJECT", "ITEM_KEY", "GW-ITEM-1");
        Query q3 = new Query();
        assertEquals(1, Query.PRL_get_object(link, q3, row, (byte) 1));
        assertEquals(0, row.ptr);
        for (PIRLA_DESCR d : new PIRLA_DESCR[] {item, cond, change, link})
            PIRLA_DESCR.PRL_DescrFree(d);
    }

    @Test
    public void aDatasetIsCreatedFromALocalFileAndItsFileComesBackByteForByte() throws Exception {
        Path local = World.work().resolve("gw-upload.bin");
        byte[] content = new byte[70000];
        for (int i = 0; i < content.length; ++i)
            content[i] = (byte) (i * 31 + 7);
        Files.write(local, content);
        PIRLA_DESCR ds = World.descr("DSET_KEY", "", "REVISION", "007", "DSET_NAME", "gw-upload.bin",
                                     "PROJECT_ID", World.PROJECT, "DESCRIPTION", "uploaded by the gateway");
        assertEquals(DB.getErrorMessages(), 1, PIRLA_DESCR.PRL_CreateDset(local.toString(), ds));
        String key = World.value(ds, "DSET_KEY");
        String revision = World.value(ds, "REVISION");
        assertTrue(key, key.length() > 0);
        assertNotEquals("007", revision);
        assertEquals(DB.PRL_GetSetup("WORKING_AREA"), World.value(ds, "AREA_KEY"));

        // Stored and committed: a look-up finds it, and its file comes back.
        PIRLA_DESCR cond = World.descr("QUERY_CLASS", "DATASET", "DSET_KEY", key);
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        assertEquals(1, Query.PRL_get_object(cond, q, row, (byte) 1));
        assertEquals(revision, World.value(row, "REVISION"));
        Path back = World.work().resolve("gw-download.bin");
        assertEquals(DB.getErrorMessages(), 1, Query.PRL_FileGetLocal(back.toString(), row, (byte) 1));
        assertArrayEquals(content, World.bytes(back));

        // Put again from another file, then fetched: the new bytes.
        byte[] second = "second content\n".getBytes("ISO-8859-1");
        Files.write(local, second);
        assertEquals(DB.getErrorMessages(), 1, Query.PRL_FilePutFromLocal(local.toString(), row, (byte) 1));
        Files.delete(back);
        assertEquals(1, Query.PRL_FileGetLocal(back.toString(), row, (byte) 1));
        assertArrayEquals(second, World.bytes(back));
        Query.PRL_QueryClose(q.arr_ptr);
        PIRLA_DESCR.PRL_DescrFree(cond);
        PIRLA_DESCR.PRL_DescrFree(ds);
        assertEquals(3, PIRLA_DESCR.PRL_CreateDset(local.toString(), new PIRLA_DESCR()));
    }
}
