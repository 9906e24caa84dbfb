package ZUV_Gateway;

/** Session natives of the gateway: connect, log in, project, transactions, environment, clock, setup, messages. */
public class DB {
    static {
        System.loadLibrary("JavaVpdmApi");
    }

    public static native short PRL_Connect(String connectText, String application);
    public static native short PRL_ConnectDefault(String application);
    /** Always 1: the library's disconnect has no result. */
    public static native short PRL_Disconnect();
    /** Logs in as the user, through the gateway user and its password of the installation. */
    public static native short PRL_Login(String user, String project);
    public static native short PRL_Logout();
    public static native short PRL_ChangeProject(String project);
    public static native short PRL_CommitDB();
    public static native short PRL_RollBackDB();
    /** The variable's value, null when it is not set. */
    public static native String PRL_GetEnv(String name);
    /** Fills the holder's String fields date and time from the database server's clock. */
    public static native short PRL_GetDateTime(Object holder);
    public static native String PRL_Decod(String scrambled);
    public static native String PRL_GetSetup(String name);
    /** The buffered messages, each line followed by a line feed; the buffer is emptied. */
    public static native String getErrorMessages();
}
