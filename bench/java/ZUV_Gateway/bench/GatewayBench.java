package ZUV_Gateway.bench;

import ZUV_Gateway.Ole;
import ZUV_Gateway.PIRLA_DESCR;
import ZUV_Gateway.Query;

/** The Java side of bench/java_gateway_bench.cpp: the walks and descriptor rounds it times. */
public final class GatewayBench {
    private GatewayBench() {
    }

    /** PRL_getObjectSort of the class with the fields, walked with PRL_GoNext and PRL_GetAttrs; the rows. */
    public static int walk(String className, String[] fieldNames) {
        PIRLA_DESCR fields = new PIRLA_DESCR();
        for (String f : fieldNames)
            PIRLA_DESCR.PRL_DescrAddAttr(fields, f, "");
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        int rows = -1;
        if (Query.PRL_getObjectSort(className, null, fields, new PIRLA_DESCR(), q, row, (byte) 0) == 1) {
            rows = 0;
            for (int r = row.ptr; r != 0; r = Query.PRL_GoNext(q.arr_ptr)) {
                PIRLA_DESCR.PRL_GetAttrs(row);
                if (row.attrs.size() != 2 * fieldNames.length)
                    return -1;
                ++rows;
            }
        }
        Query.PRL_QueryClose(q.arr_ptr);
        PIRLA_DESCR.PRL_DescrFree(fields);
        return rows;
    }

    private static PIRLA_DESCR[] kept;

    /** n descriptors of one attribute made, then freed; n when every one got an id. */
    public static int descriptors(int n) {
        if (kept == null || kept.length != n) {
            kept = new PIRLA_DESCR[n];
            for (int i = 0; i < n; ++i)
                kept[i] = new PIRLA_DESCR();
        }
        int made = 0;
        for (PIRLA_DESCR d : kept)
            if (PIRLA_DESCR.PRL_DescrAddAttr(d, "KEY", "value") == 1 && d.ptr != 0)
                ++made;
        for (PIRLA_DESCR d : kept)
            PIRLA_DESCR.PRL_DescrFree(d);
        return made;
    }

    /** n calls of the ERP function through the Ole natives (opened on the first call); n when all went through. */
    public static int erpCalls(int n) {
        if (!erpOpen) {
            if (Ole.initialize_vesk_interface(5, "") != 1)
                return -1;
            erpOpen = true;
        }
        Ole r = new Ole();
        int done = 0;
        for (int i = 0; i < n; ++i)
            if (Ole.generic_func("vpdm_exp", "ImportItem", "\"P-0000001\",\"A\"", r) == 1)
                ++done;
        return done;
    }

    private static boolean erpOpen;
}
