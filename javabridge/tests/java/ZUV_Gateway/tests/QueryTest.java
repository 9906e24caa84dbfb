package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.Arrays;
import java.util.List;
import java.util.Vector;

import org.junit.Test;

import ZUV_Gateway.DB;
import ZUV_Gateway.PIRLA_DESCR;
import ZUV_Gateway.Query;

/** Queries: results and their one row id, walks, counts, class lists, active versions. */
public class QueryTest extends LoggedInTest {

    @Test
    public void noMatchIsOneWithoutARow() {
        PIRLA_DESCR cond = World.descr("QUERY_CLASS", "ITEM", "ITEM_KEY", "NO-SUCH-ITEM");
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        row.ptr = 12345;
        assertEquals(1, Query.PRL_get_object(cond, q, row, (byte) 1));
        assertEquals(0, row.ptr);
        Query q2 = new Query();
        row.ptr = 12345;
        assertEquals(1, Query.PRL_getObjectSort("ITEM", new String[] {"ITEM_KEY", "NO-SUCH-ITEM"}, new PIRLA_DESCR(),
                                                new PIRLA_DESCR(), q2, row, (byte) 1));
        assertEquals(0, row.ptr);
        assertEquals(0, Query.PRL_QueryGetCount(q2.arr_ptr));
        assertEquals(0, Query.PRL_QueryGetCount(0));
        PIRLA_DESCR.PRL_DescrFree(cond);
    }

    @Test
    public void aResultWalksWithOneRowId() {
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        PIRLA_DESCR fields = World.descr("ITEM_KEY", "", "REVISION", "", "STATUS", "");
        PIRLA_DESCR sort = World.descr("ITEM_KEY", "", "REVISION", "");
        assertEquals(1, Query.PRL_getObjectSort("ITEM", null, fields, sort, q, row, (byte) 1));
        int count = Query.PRL_QueryGetCount(q.arr_ptr);
        assertEquals(324, count);
        int first = row.ptr;
        assertNotEquals(0, first);
        assertEquals("PN-100001", World.value(row, "ITEM_KEY"));
        assertEquals(Arrays.asList("ITEM_KEY", "PN-100001", "REVISION", "A", "STATUS", "8"), row.attrs);
        // Every move gives the same row id; reading it reads the current row.
        assertEquals(first, Query.PRL_GoNext(q.arr_ptr));
        assertEquals("B", World.value(row, "REVISION"));
        assertEquals(first, Query.PRL_GoLast(q.arr_ptr));
        String lastKey = World.value(row, "ITEM_KEY");
        assertEquals(first, Query.PRL_GoPrev(q.arr_ptr));
        assertEquals(first, Query.PRL_GoNum(q.arr_ptr, 2));
        assertEquals(0, Query.PRL_GoNum(q.arr_ptr, -1));
        assertEquals(0, Query.PRL_GoNum(q.arr_ptr, count + 5));
        assertEquals(first, Query.PRL_GoFirst(q.arr_ptr));
        List<String> keys = World.column(q, row, "ITEM_KEY");
        assertEquals(count, keys.size());
        assertEquals(lastKey, keys.get(count - 1));

        // The row belongs to the result: freeing it is refused and the walk goes on.
        assertEquals(first, Query.PRL_GoFirst(q.arr_ptr));
        PIRLA_DESCR.PRL_DescrFree(row);
        assertEquals(first, row.ptr);
        assertTrue(DB.getErrorMessages().contains("S-0604"));
        assertEquals(3, PIRLA_DESCR.PRL_DescrAddAttr(row, "X", "y"));
        assertTrue(DB.getErrorMessages().contains("S-0604"));
        assertEquals(first, Query.PRL_GoNext(q.arr_ptr));
        assertEquals("B", World.value(row, "REVISION"));

        // A row is a source of copies.
        PIRLA_DESCR copy = new PIRLA_DESCR();
        assertEquals(1, PIRLA_DESCR.PRL_DescrCopy(copy, row));
        assertEquals("B", World.value(copy, "REVISION"));
        PIRLA_DESCR.PRL_DescrFree(copy);

        // Closed twice: harmless; the ids are gone.
        int id = q.arr_ptr;
        assertEquals(1, Query.PRL_QueryClose(id));
        assertEquals(1, Query.PRL_QueryClose(id));
        assertEquals(0, Query.PRL_GoFirst(id));
        assertEquals(0, Query.PRL_QueryGetCount(id));
        PIRLA_DESCR.PRL_GetAttrs(row);
        assertTrue(row.attrs.isEmpty());
        PIRLA_DESCR.PRL_DescrFree(fields);
        PIRLA_DESCR.PRL_DescrFree(sort);
    }

    @Test
    public void conditionsSelectAndTheConditionDescriptorQueries() {
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        assertEquals(1, Query.PRL_getObjectSort("ITEM", new String[] {"ITEM_KEY", "PN-100001", "REVISION", "B"},
                                                new PIRLA_DESCR(), new PIRLA_DESCR(), q, row, (byte) 1));
        assertEquals(1, Query.PRL_QueryGetCount(q.arr_ptr));
        assertEquals("0", World.value(row, "STATUS"));
        Query.PRL_QueryClose(q.arr_ptr);

        PIRLA_DESCR cond = World.descr("QUERY_CLASS", "ITEM", "ITEM_KEY", "PN-100001");
        Query q2 = new Query();
        assertEquals(1, Query.PRL_get_object(cond, q2, row, (byte) 1));
        assertEquals(2, Query.PRL_QueryGetCount(q2.arr_ptr));
        // A row added to a result of the caller's.
        Query mine = new Query();
        PIRLA_DESCR extra = World.descr("ITEM_KEY", "X");
        Query.PRL_QueryAddRow(mine, extra);
        assertNotEquals(0, mine.arr_ptr);
        assertEquals(1, Query.PRL_QueryGetCount(mine.arr_ptr));
        Query.PRL_QueryClose(mine.arr_ptr);
        Query.PRL_QueryClose(q2.arr_ptr);
        PIRLA_DESCR.PRL_DescrFree(extra);
        PIRLA_DESCR.PRL_DescrFree(cond);
    }

    @Test
    public void aRowThatReplacesTheResultAndIsRefusedLeavesItsIdLive() {
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        PIRLA_DESCR fields = World.descr("ITEM_KEY", "", "DATE_EFF_FROM", "");
        assertEquals(1, Query.PRL_getObjectSort("ITEM", new String[] {"ITEM_KEY", "PN-100001", "REVISION", "A"},
                                                fields, new PIRLA_DESCR(), q, row, (byte) 1));
        Query mine = new Query();
        Query.PRL_QueryAddRow(mine, row);
        assertEquals(1, Query.PRL_QueryGetCount(mine.arr_ptr));
        // A longer key widens the result into a new one; the date is then refused.
        String wideKey = new String(new char[60]).replace('\0', 'W');
        PIRLA_DESCR wide = World.descr("ITEM_KEY", wideKey, "DATE_EFF_FROM", "no date");
        int before = mine.arr_ptr;
        Query.PRL_QueryAddRow(mine, wide);
        assertTrue(DB.getErrorMessages().contains("E-0221"));
        // The id names the result the library left: the earlier row, not the refused one.
        assertNotEquals(before, mine.arr_ptr);
        assertEquals(0, Query.PRL_QueryGetCount(before));
        assertEquals(1, Query.PRL_QueryGetCount(mine.arr_ptr));
        PIRLA_DESCR first = new PIRLA_DESCR();
        first.ptr = Query.PRL_GoFirst(mine.arr_ptr);
        assertEquals("PN-100001", World.value(first, "ITEM_KEY"));
        Query.PRL_QueryClose(mine.arr_ptr);
        Query.PRL_QueryClose(q.arr_ptr);
        PIRLA_DESCR.PRL_DescrFree(wide);
        PIRLA_DESCR.PRL_DescrFree(fields);
    }

    @Test
    public void theActiveVersionInAWindow() {
        // Revision A (status 8) is effective from 20260201 to 20260630; B is in work.
        assertEquals("A", Query.PRL_GetActiveVersion("20260301", "20260401", "PN-100001"));
        assertEquals("A", Query.PRL_GetActiveVersion("20260101", "20260301", "PN-100001"));
        assertNull(Query.PRL_GetActiveVersion("20260801", "20260901", "PN-100001"));
        assertNull(Query.PRL_GetActiveVersion("20260301", "20260401", "NO-SUCH-ITEM"));
    }

    @Test
    public void classListsAppend() {
        Vector<Object> v = new Vector<Object>();
        v.add("kept");
        assertEquals(1, Query.PRL_GetIndex("ITEM", v));
        assertEquals(Arrays.asList("kept", "ITEM_KEY", "REVISION"), v);
        Vector<Object> all = new Vector<Object>();
        assertEquals(1, Query.PRL_GetClassFields("ITEM", all));
        assertTrue(all.toString(), all.contains("ITEM_NAME") && all.contains("STATUS"));
        Vector<Object> types = new Vector<Object>();
        assertEquals(1, Query.PRL_GetClassUDtp("ITEM", types));
        assertEquals(0, types.size() % 2);
        assertTrue(types.toString(), types.size() > 0);
        assertEquals(3, Query.PRL_GetClassFields("NO_SUCH_CLASS", new Vector<Object>()));
        DB.getErrorMessages();
    }

    /** A vector that refuses its n-th element once. */
    static class RefusingVector extends Vector<Object> {
        private static final long serialVersionUID = 1L;
        private int left;
        RefusingVector(int refused) { left = refused; }
        @Override
        public synchronized void addElement(Object o) {
            if (--left == 0)
                throw new IllegalStateException("no room");
            super.addElement(o);
        }
    }

    @Test
    public void aRefusedElementEndsTheClassList() {
        Vector<Object> all = new Vector<Object>();
        assertEquals(1, Query.PRL_GetClassUDtp("ITEM", all));
        assertTrue(all.toString(), all.size() >= 4);
        // The second pair's type refused: the list keeps the first pair and
        // the name the vector took, and no later pair moves up.
        Vector<Object> types = new RefusingVector(4);
        assertEquals(1, Query.PRL_GetClassUDtp("ITEM", types));
        assertEquals(all.subList(0, 3), types);
        Vector<Object> fields = new RefusingVector(2);
        assertEquals(1, Query.PRL_GetClassFields("ITEM", fields));
        assertEquals(1, fields.size());
    }

    @Test
    public void typeValuesAndClassChanges() {
        Vector<Object> types = new Vector<Object>();
        assertEquals(1, Query.PRL_GetClassUDtp("ITEM", types));
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        assertEquals(DB.getErrorMessages(), 1,
                     Query.PRL_GetUDTPRecords("ITEM", (String) types.get(0), q, row));
        assertNotEquals(0, row.ptr);
        assertTrue(row.attrs.isEmpty());
        assertTrue(World.value(row, "VALUE_ID") != null);
        Query.PRL_QueryClose(q.arr_ptr);
        byte changed = Query.PRL_TestClassChange("ITEM", 20990101, 0);
        assertEquals(0, changed);
    }
}
