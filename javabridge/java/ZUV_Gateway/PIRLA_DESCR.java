package ZUV_Gateway;

import java.util.Vector;

/** One attribute descriptor of the library, named by the id in ptr (0: none or empty). */
public class PIRLA_DESCR {
    public int ptr;
    public Vector<Object> attrs = new Vector<Object>();

    static {
        System.loadLibrary("JavaVpdmApi");
    }

    public static native void PRL_DescrInit(PIRLA_DESCR descr);
    public static native short PRL_DescrAddAttr(PIRLA_DESCR descr, String name, String value);
    public static native short PRL_DescrDelAttr(PIRLA_DESCR descr, String name);
    public static native void PRL_DescrFree(PIRLA_DESCR descr);
    public static native short PRL_DescrSetAttr(PIRLA_DESCR descr, String name, String value);
    public static native short PRL_DescrCopy(PIRLA_DESCR target, PIRLA_DESCR source);
    public static native short PRL_InsertObj(String className, PIRLA_DESCR descr, short flag);
    public static native short PRL_UpdateObj(String className, PIRLA_DESCR descr, int flag);
    public static native short PRL_DeleteObj(String className, PIRLA_DESCR descr);
    public static native short PRL_DelObjByAttrib(String className, PIRLA_DESCR descr, short mode, int flag);
    /** Adds name, value, name, value ... ; a null value is the empty text. Always 1. */
    public static native short PRL_AddAttrs(PIRLA_DESCR descr, String[] pairs);
    /** Refills attrs with name, value, name, value ... */
    public static native void PRL_GetAttrs(PIRLA_DESCR descr);
    public static native short PRL_CreateDset(String localFile, PIRLA_DESCR descr);
}
