package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.fail;

import java.util.Arrays;
import java.util.Vector;
import java.util.concurrent.Callable;

import org.junit.Test;

import ZUV_Gateway.DB;
import ZUV_Gateway.PIRLA_DESCR;
import ZUV_Gateway.Query;

/** Bad input answered by the library's codes or null, never by an exception or a crash. */
public class BadInputTest extends LoggedInTest {
    private static final class Case {
        final String name;
        final Object expected;
        final Callable<Object> call;

        Case(String name, Object expected, Callable<Object> call) {
            this.name = name;
            this.expected = expected;
            this.call = call;
        }
    }

    private static String repeat(char c, int n) {
        char[] a = new char[n];
        Arrays.fill(a, c);
        return new String(a);
    }


    @Test
    public void everyNativeAnswersBadInputWithoutAnException() throws Exception {
        final PIRLA_DESCR d = World.descr("A", "a");
        final PIRLA_DESCR unknown = new PIRLA_DESCR();
        unknown.ptr = 0x7ffffff0;
        final PIRLA_DESCR freed = World.descr("F", "f");
        final int freedId = freed.ptr;
        PIRLA_DESCR.PRL_DescrFree(freed);
        freed.ptr = freedId;
        final Query q = new Query();
        final PIRLA_DESCR row = new PIRLA_DESCR();
        Query.PRL_getObjectSort("PROJECT", null, new PIRLA_DESCR(), new PIRLA_DESCR(), q, row, (byte) 1);
        final int closed = q.arr_ptr;
        Query.PRL_QueryClose(closed);
        final Query stale = new Query();
        stale.arr_ptr = 0x7ffffff1;
        final String longName = repeat('N', 33);
        final String longValue = repeat('v', 6000);
        final Short one = 1, three = 3;

        Case[] cases = {
            new Case("connect twice", (short) 12, () -> DB.PRL_Connect(World.connection(), null)),
            new Case("login without user", three, () -> DB.PRL_Login(null, null)),
            new Case("change to a null project", one, () -> DB.PRL_ChangeProject(null)),
            new Case("env of null", null, () -> DB.PRL_GetEnv(null)),
            new Case("decode null", null, () -> DB.PRL_Decod(null)),
            new Case("setup of null", "", () -> DB.PRL_GetSetup(null)),
            new Case("setup name too long", "", () -> DB.PRL_GetSetup(longName)),
            new Case("clock into null", one, () -> DB.PRL_GetDateTime(null)),
            new Case("clock into an object without fields", one, () -> DB.PRL_GetDateTime(new Object())),
            new Case("query clock into null", one, () -> Query.PRL_GetDateTime(null)),
            new Case("add to a null object", three, () -> PIRLA_DESCR.PRL_DescrAddAttr(null, "A", "b")),
            new Case("add a null name", three, () -> PIRLA_DESCR.PRL_DescrAddAttr(d, null, "b")),
            new Case("add a name over 32", three, () -> PIRLA_DESCR.PRL_DescrAddAttr(d, longName, "b")),
            new Case("add to an unknown id", three, () -> PIRLA_DESCR.PRL_DescrAddAttr(unknown, "A", "b")),
            new Case("add to a freed id", three, () -> PIRLA_DESCR.PRL_DescrAddAttr(freed, "A", "b")),
            new Case("delete from an unknown id", three, () -> PIRLA_DESCR.PRL_DescrDelAttr(unknown, "A")),
            new Case("set on an unknown id", three, () -> PIRLA_DESCR.PRL_DescrSetAttr(unknown, "A", "b")),
            new Case("set a null value", three, () -> PIRLA_DESCR.PRL_DescrSetAttr(d, "A", null)),
            new Case("copy from null", three, () -> PIRLA_DESCR.PRL_DescrCopy(new PIRLA_DESCR(), null)),
            new Case("copy into null", three, () -> PIRLA_DESCR.PRL_DescrCopy(null, d)),
            new Case("copy from a freed id", three, () -> PIRLA_DESCR.PRL_DescrCopy(new PIRLA_DESCR(), freed)),
            new Case("insert without class", three, () -> PIRLA_DESCR.PRL_InsertObj(null, d, (short) 1)),
            new Case("insert an unknown id", three, () -> PIRLA_DESCR.PRL_InsertObj("ITEM", unknown, (short) 1)),
            new Case("update a null object", three, () -> PIRLA_DESCR.PRL_UpdateObj("ITEM", null, 1)),
            new Case("delete with nulls", three, () -> PIRLA_DESCR.PRL_DeleteObj(null, null)),
            new Case("delete by attributes, nulls", three,
                     () -> PIRLA_DESCR.PRL_DelObjByAttrib(null, null, (short) 0, 1)),
            new Case("pairs null", one, () -> PIRLA_DESCR.PRL_AddAttrs(d, null)),
            new Case("pairs of odd length", one, () -> PIRLA_DESCR.PRL_AddAttrs(d, new String[] {"B", "b", "C"})),
            new Case("pairs with a null name", one, () -> PIRLA_DESCR.PRL_AddAttrs(d, new String[] {null, "x"})),
            new Case("pairs into null", one, () -> PIRLA_DESCR.PRL_AddAttrs(null, new String[] {"A", "b"})),
            new Case("pairs with a value over 4999", one,
                     () -> PIRLA_DESCR.PRL_AddAttrs(d, new String[] {"LONG", longValue})),
            new Case("dataset from nulls", three, () -> PIRLA_DESCR.PRL_CreateDset(null, null)),
            new Case("dataset of an unknown id", three, () -> PIRLA_DESCR.PRL_CreateDset("/nonexistent", unknown)),
            new Case("get object of nulls", three, () -> Query.PRL_get_object(null, null, null, (byte) 1)),
            new Case("sorted query of nulls", three,
                     () -> Query.PRL_getObjectSort(null, null, null, null, null, null, (byte) 1)),
            new Case("sorted query, odd conditions", one,
                     () -> Query.PRL_getObjectSort("PROJECT", new String[] {"PROJECT_ID"}, null, null, new Query(),
                                                   new PIRLA_DESCR(), (byte) 1)),
            new Case("sorted query, null condition", three,
                     () -> Query.PRL_getObjectSort("PROJECT", new String[] {null, null}, null, null, new Query(),
                                                   new PIRLA_DESCR(), (byte) 1)),
            new Case("walk an unknown id", 0, () -> Query.PRL_GoNext(0x7ffffff2)),
            new Case("walk a closed result", 0, () -> Query.PRL_GoFirst(closed)),
            new Case("walk a descriptor id", 0, () -> Query.PRL_GoFirst(d.ptr)),
            new Case("negative row number", 0, () -> Query.PRL_GoNum(closed, -1)),
            new Case("count of an unknown id", 0, () -> Query.PRL_QueryGetCount(-7)),
            new Case("close an unknown id", one, () -> Query.PRL_QueryClose(0x7ffffff3)),
            new Case("add a row to nulls", "done", () -> {
                Query.PRL_QueryAddRow(null, null);
                Query.PRL_QueryAddRow(stale, d);
                return stale.arr_ptr == 0x7ffffff1 ? "done" : "changed";
            }),
            new Case("type table of an unknown result", one, () -> Query.PRL_UpdateUDtypeTable("X", stale, 1)),
            new Case("type values of nulls", three, () -> Query.PRL_GetUDTPRecords(null, null, null, null)),
            new Case("active version of nulls", null, () -> Query.PRL_GetActiveVersion(null, null, null)),
            new Case("index of null", three, () -> Query.PRL_GetIndex(null, null)),
            new Case("index into null", one, () -> Query.PRL_GetIndex("ITEM", null)),
            new Case("fields of a name over 32", three, () -> Query.PRL_GetClassFields(longName, new Vector<Object>())),
            new Case("file to null", three, () -> Query.PRL_FileGetLocal(null, d, (byte) 1)),
            new Case("file from null", three, () -> Query.PRL_FilePutFromLocal(null, null, (byte) 1)),
            new Case("file of an unknown id", three, () -> Query.PRL_FileGetLocal("/tmp/x", unknown, (byte) 1)),
            new Case("class change of null", (byte) 0, () -> Query.PRL_TestClassChange(null, 0, 0)),
            new Case("lone surrogates", "?|?", () -> {
                PIRLA_DESCR s = World.descr("S", "\ud800", "T", "\udc00");
                String v = World.value(s, "S") + "|" + World.value(s, "T");
                PIRLA_DESCR.PRL_DescrFree(s);
                return v;
            }),
            new Case("free null and unknown", "done", () -> {
                PIRLA_DESCR.PRL_DescrFree(null);
                PIRLA_DESCR.PRL_DescrFree(unknown);
                PIRLA_DESCR.PRL_DescrFree(freed);
                PIRLA_DESCR.PRL_GetAttrs(null);
                PIRLA_DESCR.PRL_GetAttrs(unknown);
                PIRLA_DESCR.PRL_DescrInit(null);
                return unknown.attrs.isEmpty() && unknown.ptr == 0x7ffffff0 ? "done" : "changed";
            }),
        };
        StringBuilder failures = new StringBuilder();
        for (Case c : cases) {
            try {
                Object got = c.call.call();
                if (c.expected == null ? got != null : !c.expected.equals(got))
                    failures.append(c.name).append(": ").append(got).append(" instead of ").append(c.expected)
                        .append('\n');
            } catch (Throwable t) {
                failures.append(c.name).append(": ").append(t).append('\n');
            }
            DB.getErrorMessages();
        }
        // The descriptor took what the library accepted, nothing else.
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(Arrays.asList("A", "a", "B", "b", "LONG", repeat('v', 4999)), d.attrs);
        PIRLA_DESCR.PRL_DescrFree(d);
        if (failures.length() > 0)
            fail(failures.toString());
    }
}
