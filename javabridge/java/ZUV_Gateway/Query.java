package ZUV_Gateway;

import java.util.Vector;

/** One query result of the library, named by the id in arr_ptr (0 before the first query). */
public class Query {
    public int arr_ptr;

    static {
        System.loadLibrary("JavaVpdmApi");
    }

    public static native short PRL_get_object(PIRLA_DESCR conditions, Query query, PIRLA_DESCR row, byte auth);
    public static native short PRL_getObjectSort(String className, String[] conditions, PIRLA_DESCR fields,
                                                 PIRLA_DESCR sort, Query query, PIRLA_DESCR row, byte auth);
    public static native int PRL_GoFirst(int query);
    public static native int PRL_GoNext(int query);
    public static native int PRL_GoLast(int query);
    public static native int PRL_GoPrev(int query);
    public static native int PRL_GoNum(int query, int row);
    public static native int PRL_QueryGetCount(int query);
    public static native short PRL_QueryClose(int query);
    public static native void PRL_QueryAddRow(Query query, PIRLA_DESCR descr);
    public static native short PRL_UpdateUDtypeTable(String typeName, Query query, int flag);
    public static native short PRL_GetUDTPRecords(String className, String attribute, Query query, PIRLA_DESCR row);
    public static native short PRL_GetDateTime(Object holder);
    public static native String PRL_GetActiveVersion(String date, String secondDate, String itemKey);
    public static native short PRL_GetIndex(String className, Vector<Object> out);
    public static native short PRL_GetClassFields(String className, Vector<Object> out);
    public static native short PRL_GetClassUDtp(String className, Vector<Object> out);
    public static native short PRL_FileGetLocal(String localPath, PIRLA_DESCR dataset, byte flag);
    public static native short PRL_FilePutFromLocal(String localPath, PIRLA_DESCR dataset, byte flag);
    public static native byte PRL_TestClassChange(String className, int first, int second);
}
