package ZUV_Gateway;

/** The ERP bridge: one automation object per process and the ERP functions run through it. */
public class Ole {
    /** What generic_func hands back. */
    public String ErrMsgBuf;
    public String ReturnBuf;
    public int ReturnVal;

    static {
        System.loadLibrary("JavaVpdmApi");
    }

    /** 1 when the automation object for the version (5, else 4) and name is there; 3 not. */
    public static native short initialize_vesk_interface(int version, String name);
    /** 1 closed (or nothing was open). */
    public static native short end_vesk_interface();
    /** Runs function(arguments, message buffer) of the ERP library; result holds ErrMsgBuf, ReturnBuf, ReturnVal. */
    public static native short generic_func(String library, String function, String arguments, Object result);
}
