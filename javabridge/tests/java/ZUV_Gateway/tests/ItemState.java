package ZUV_Gateway.tests;

import ZUV_Gateway.DB;
import ZUV_Gateway.PIRLA_DESCR;
import ZUV_Gateway.Query;

/** Prints TRANS_VESK of an item ("none" without it), as u1 sees it: {@code ItemState <key> <revision>}. */
public final class ItemState {
    private ItemState() {
    }

    public static void main(String[] args) {
        World.login("u1", "");
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        Query.PRL_getObjectSort("ITEM", new String[] {"ITEM_KEY", args[0], "REVISION", args[1]}, null, null, q, row,
                                (byte) 1);
        String v = row.ptr != 0 ? World.value(row, "TRANS_VESK") : null;
        System.out.println("TRANS_VESK=" + (v != null ? v : "none"));
        Query.PRL_QueryClose(q.arr_ptr);
        World.end();
    }
}
