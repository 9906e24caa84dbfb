package ZUV_Gateway;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The Java gateway: {@code ZUV_Gateway.ZUV_Gateway <file>} hands the items of
 * a parameter file in GTWY_TEMP_PATH to the ERP.
 *
 * <p>The file (written by the client's ExParamUpdateERP) is read only when it
 * is a regular file of this user that group and others can neither read nor
 * write, and removed once read. Its lines: -D (the connection, scrambled),
 * -U, -P, -E (an order), -S (its step), -F (the log file's name), then -K
 * and -R pairs (an item's key and revision), values in double quotes;
 * without -K the items are the order's (its EO_ITEM rows). The gateway connects, logs in
 * as -U in -P, reads every item, hands it to the ERP through the Ole natives
 * (the transfer function its settings name), marks it transferred, and
 * commits when every item went through, else rolls back. The -F log, a
 * record file in GTWY_TEMP_PATH (written through a temporary file, 0600),
 * holds SUCCESS: "Ok", or the first failure's text. Exit status 0 or 1. A
 * run that does not end within its bound (JavaVpdmApi.ini, [Gateway]
 * Bound, seconds, default 600) ends with the timeout in SUCCESS and 1.
 */
public final class ZUV_Gateway {
    private static final String[] OPTIONS = {"-D", "-U", "-P", "-E", "-S", "-F"};

    private final Map<String, String> options = new LinkedHashMap<String, String>();
    private final List<String[]> items = new ArrayList<String[]>();
    private final Map<String, String> settings;
    private final Path folder;
    private volatile boolean logged;

    private ZUV_Gateway(Path folder, Map<String, String> settings) {
        this.folder = folder;
        this.settings = settings;
    }

    /** A failure whose text goes into SUCCESS. */
    private static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        Failure(String text) {
            super(text);
        }
    }

    /** The [Gateway] settings of JavaVpdmApi.ini in VPDM_DIR (none when it is missing). */
    static Map<String, String> gatewaySettings() {
        Map<String, String> out = new LinkedHashMap<String, String>();
        String dir = System.getenv("VPDM_DIR");
        Path ini = Paths.get(dir != null && !dir.isEmpty() ? dir : ".", "JavaVpdmApi.ini");
        try {
            String section = "";
            for (String raw : Files.readAllLines(ini, StandardCharsets.ISO_8859_1)) {
                String line = raw.trim();
                if (line.isEmpty() || line.startsWith(";") || line.startsWith("#"))
                    continue;
                if (line.startsWith("[") && line.endsWith("]")) {
                    section = line.substring(1, line.length() - 1).trim();
                    continue;
                }
                int eq = line.indexOf('=');
                if (section.equals("Gateway") && eq > 0)
                    out.put(line.substring(0, eq).trim(), line.substring(eq + 1).trim());
            }
        } catch (IOException e) {
            // no settings: the defaults
        }
        return out;
    }

    private String setting(String key, String fallback) {
        String v = settings.get(key);
        return v != null && !v.isEmpty() ? v : fallback;
    }

    private static String unquoted(String value) {
        if (value.length() >= 2 && value.startsWith("\"") && value.endsWith("\""))
            return value.substring(1, value.length() - 1);
        return value;
    }

    /** The parameter file, checked, read and removed. */
    private void readParameters(String name) throws Failure {
        if (name.isEmpty() || name.contains("/") || name.equals(".") || name.equals(".."))
            throw new Failure("The parameter file name " + name + " is not a plain file name");
        Path file = folder.resolve(name);
        PosixFileAttributes a;
        try {
            a = Files.readAttributes(file, PosixFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        } catch (IOException e) {
            throw new Failure("The parameter file " + file + " cannot be read: " + e.getMessage());
        }
        String me = System.getProperty("user.name");
        EnumSet<PosixFilePermission> own = EnumSet.of(PosixFilePermission.OWNER_READ, PosixFilePermission.OWNER_WRITE);
        if (!a.isRegularFile() || !own.containsAll(a.permissions()) || !a.owner().getName().equals(me))
            throw new Failure("The parameter file " + file + " is refused: it must be a regular file of " + me
                              + " that only its owner can read and write (0600)");
        String text;
        try {
            text = new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1);
            Files.delete(file);
        } catch (IOException e) {
            throw new Failure("The parameter file " + file + " cannot be read: " + e.getMessage());
        }
        if (text.isEmpty() || !text.endsWith("\n"))
            throw new Failure("The parameter file " + file + " is empty or cut short");
        String key = null;
        for (String line : text.split("\n")) {
            int blank = line.indexOf(' ');
            String option = blank > 0 ? line.substring(0, blank) : line;
            String value = blank > 0 ? unquoted(line.substring(blank + 1)) : "";
            if (option.equals("-K")) {
                if (key != null)
                    throw new Failure("The item " + key + " of the parameter file has no revision (-R)");
                key = value;
            } else if (option.equals("-R")) {
                if (key == null)
                    throw new Failure("A revision (-R) of the parameter file has no item (-K)");
                items.add(new String[] {key, value});
                key = null;
            } else if (java.util.Arrays.asList(OPTIONS).contains(option) && items.isEmpty() && key == null) {
                options.put(option, value);
            } else {
                throw new Failure("The parameter file holds an unknown or misplaced option: " + option);
            }
        }
        if (key != null)
            throw new Failure("The item " + key + " of the parameter file has no revision (-R)");
    }

    /** Writes the log: SUCCESS, through a temporary file renamed over it, 0600. Once per run. */
    private synchronized void writeLog(String success) {
        if (logged)
            return;
        logged = true;
        String name = options.get("-F");
        if (name == null || name.isEmpty() || name.contains("/"))
            return;
        Path log = folder.resolve(name);
        try {
            FileAttribute<Set<PosixFilePermission>> ownerOnly =
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------"));
            // The temporary file is named for this moment and made only when
            // no such name exists; a name taken gets a random one instead
            // (whose generator costs a start its seeding).
            Path temp;
            try {
                temp = Files.createFile(folder.resolve(name + "." + Long.toHexString(System.nanoTime()) + ".tmp"),
                                        ownerOnly);
            } catch (FileAlreadyExistsException e) {
                temp = Files.createTempFile(folder, name + ".", ".tmp", ownerOnly);
            }
            String record = "SUCCESS='" + success.replace("'", "''").replace('\n', ' ') + "'\n";
            Files.write(temp, record.getBytes(StandardCharsets.ISO_8859_1), StandardOpenOption.TRUNCATE_EXISTING);
            Files.move(temp, log, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            System.err.println("ZUV_Gateway: the log " + log + " cannot be written: " + e.getMessage());
        }
    }

    private static String messages() {
        return DB.getErrorMessages().trim().replace('\n', ' ');
    }

    /** The one attribute a transfer reads of its item (made on the first transfer, freed at the end). */
    private final PIRLA_DESCR nameField = new PIRLA_DESCR();

    /** One item: read (its name), handed to the ERP, marked transferred. */
    private void transfer(String key, String revision, String library, String function) throws Failure {
        if (nameField.ptr == 0)
            PIRLA_DESCR.PRL_DescrAddAttr(nameField, "ITEM_NAME", "");
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        short rc = Query.PRL_getObjectSort("ITEM", new String[] {"ITEM_KEY", key, "REVISION", revision}, nameField,
                                           null, q, row, (byte) 1);
        try {
            if (rc != 1)
                throw new Failure("The item " + key + " " + revision + " cannot be read: " + messages());
            if (row.ptr == 0)
                throw new Failure("The item " + key + " " + revision + " does not exist");
            PIRLA_DESCR.PRL_GetAttrs(row);
            String name = "";
            for (int i = 0; i + 1 < row.attrs.size(); i += 2)
                if ("ITEM_NAME".equals(row.attrs.get(i)))
                    name = (String) row.attrs.get(i + 1);
            String args = "\"" + key + "\",\"" + revision + "\",\"" + name.replace("\"", "'") + "\"";
            Ole result = new Ole();
            if (Ole.generic_func(library, function, args, result) != 1)
                throw new Failure("The ERP refused the item " + key + " " + revision + ": " + result.ErrMsgBuf);
        } finally {
            Query.PRL_QueryClose(q.arr_ptr);
        }
        PIRLA_DESCR mark = new PIRLA_DESCR();
        PIRLA_DESCR.PRL_AddAttrs(mark, new String[] {"ITEM_KEY", key, "REVISION", revision, "TRANS_VESK", "1"});
        rc = PIRLA_DESCR.PRL_UpdateObj("ITEM", mark, 2);
        PIRLA_DESCR.PRL_DescrFree(mark);
        if (rc != 1)
            throw new Failure("The item " + key + " " + revision + " cannot be marked transferred: " + messages());
    }

    /** The items of the order (-E without -K): its EO_ITEM rows. */
    private void orderItems(String eo) throws Failure {
        Query q = new Query();
        PIRLA_DESCR row = new PIRLA_DESCR();
        short rc = Query.PRL_getObjectSort("EO_ITEM", new String[] {"EO_ID", eo}, null, null, q, row, (byte) 1);
        try {
            if (rc != 1)
                throw new Failure("The items of the order " + eo + " cannot be read: " + messages());
            for (int r = row.ptr; r != 0; r = Query.PRL_GoNext(q.arr_ptr)) {
                PIRLA_DESCR.PRL_GetAttrs(row);
                String key = null, revision = null;
                for (int i = 0; i + 1 < row.attrs.size(); i += 2) {
                    if ("ITEM_KEY".equals(row.attrs.get(i)))
                        key = (String) row.attrs.get(i + 1);
                    else if ("REVISION".equals(row.attrs.get(i)))
                        revision = (String) row.attrs.get(i + 1);
                }
                if (key != null && revision != null)
                    items.add(new String[] {key, revision});
            }
        } finally {
            Query.PRL_QueryClose(q.arr_ptr);
        }
    }

    private void run(String name) throws Failure {
        readParameters(name);
        String scrambled = options.get("-D");
        if (scrambled == null)
            throw new Failure("The parameter file names no database (-D)");
        String connection = DB.PRL_Decod(scrambled);
        if (connection == null)
            throw new Failure("The database (-D) of the parameter file cannot be unscrambled");
        if (DB.PRL_Connect(connection, "ZUV_Gateway") != 1)
            throw new Failure("The gateway cannot connect: " + messages());
        boolean open = false;
        try {
            String user = options.get("-U");
            if (user == null || DB.PRL_Login(user, options.containsKey("-P") ? options.get("-P") : "") != 1)
                throw new Failure("The gateway cannot log in as " + user + ": " + messages());
            String eo = options.get("-E");
            if (items.isEmpty() && eo != null && !eo.isEmpty())
                orderItems(eo);
            String function = settings.get("TransferFunction");
            if (function == null || function.isEmpty())
                throw new Failure("JavaVpdmApi.ini names no TransferFunction in [Gateway]");
            int version = Integer.parseInt(setting("Version", "5"));
            if (Ole.initialize_vesk_interface(version, setting("Name", "")) != 1)
                throw new Failure("The ERP's automation object is not there (version " + version + ")");
            open = true;
            String library = setting("Library", "vpdm_exp");
            for (String[] item : items)
                transfer(item[0], item[1], library, function);
            if (DB.PRL_CommitDB() != 1)
                throw new Failure("The transfer cannot be committed: " + messages());
        } catch (Failure | RuntimeException e) {
            DB.PRL_RollBackDB();
            throw e;
        } finally {
            if (open)
                Ole.end_vesk_interface();
            if (nameField.ptr != 0)
                PIRLA_DESCR.PRL_DescrFree(nameField);
            DB.PRL_Logout();
            DB.PRL_Disconnect();
        }
    }

    public static void main(String[] args) {
        String temp = System.getenv("GTWY_TEMP_PATH");
        if (args.length != 1 || temp == null || temp.isEmpty()) {
            System.err.println("usage: GTWY_TEMP_PATH=<folder> java ZUV_Gateway.ZUV_Gateway <parameter file>");
            System.exit(1);
        }
        final ZUV_Gateway g = new ZUV_Gateway(Paths.get(temp), gatewaySettings());
        long bound;
        try {
            bound = Long.parseLong(g.setting("Bound", "600"));
        } catch (NumberFormatException e) {
            bound = 600;
        }
        final long seconds = bound;
        // A class of its own, not a lambda: a lambda's first use costs the
        // JVM a bootstrap of its method handles, on every start.
        Thread watch = new Thread() {
            @Override
            public void run() {
                try {
                    Thread.sleep(seconds * 1000);
                } catch (InterruptedException e) {
                    return;
                }
                g.writeLog("Timeout: the gateway did not end within " + seconds + " s; nothing was committed");
                System.err.println("ZUV_Gateway: timeout after " + seconds + " s");
                Runtime.getRuntime().halt(1);
            }
        };
        watch.setDaemon(true);
        watch.start();
        int status = 0;
        try {
            g.run(args[0]);
            g.writeLog("Ok");
        } catch (Failure e) {
            System.err.println("ZUV_Gateway: " + e.getMessage());
            g.writeLog(e.getMessage());
            status = 1;
        } catch (RuntimeException e) {
            System.err.println("ZUV_Gateway: " + e);
            g.writeLog("The gateway failed: " + e);
            status = 1;
        }
        watch.interrupt();
        System.exit(status);
    }
}
