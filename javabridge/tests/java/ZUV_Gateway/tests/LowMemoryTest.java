package ZUV_Gateway.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Vector;

import org.junit.Test;

import ZUV_Gateway.PIRLA_DESCR;

/**
 * A JVM without room for the attribute vector's new elements (run with a
 * small heap): the vector is emptied, never left with an earlier call's
 * elements as if they were the descriptor's.
 */
public class LowMemoryTest {
    private static final int ATTRS = 300;

    @Test
    public void attrsOfAFullHeapAreEmptyNotStale() {
        PIRLA_DESCR d = new PIRLA_DESCR();
        PIRLA_DESCR.PRL_DescrInit(d);
        char[] fill = new char[60];
        Arrays.fill(fill, 'v');
        for (int i = 0; i < ATTRS; ++i)
            assertEquals(1, PIRLA_DESCR.PRL_DescrAddAttr(d, "A" + i, new String(fill) + i));
        // The natives' lookups are made once, with room.
        PIRLA_DESCR.PRL_GetAttrs(d);
        assertEquals(2 * ATTRS, d.attrs.size());
        // A vector too short for the attributes, holding another call's elements.
        Vector<Object> stale = new Vector<Object>();
        stale.add("OLD");
        stale.add("old");
        d.attrs = stale;
        List<Object> hog = new ArrayList<Object>();
        boolean full = false;
        try {
            for (int size = 1 << 20; size > 0;) {
                try {
                    hog.add(new long[size]);
                } catch (OutOfMemoryError e) {
                    size /= 2;
                }
            }
            full = true;
            PIRLA_DESCR.PRL_GetAttrs(d);
        } finally {
            hog = null;
        }
        assertTrue(full);
        assertTrue("kept " + stale.subList(0, Math.min(4, stale.size())), stale.isEmpty());
        PIRLA_DESCR.PRL_DescrFree(d);
    }
}
