// programs/readdb/readdb_main.cpp - the data loader's run: command line,
// start-up, the statement loop and the exit code.
//
// Exit codes: 0 every statement ended OK, 1 some did and some did not (also
// an abort), 2 none did, 3 the run did not start. The connection text is
// shown without its password, and the password is blanked in the argument
// once read, so it reaches neither the console, a log nor the process list.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/entity.h"
#include "core/files.h"
#include "core/mess.h"
#include "core/privfile.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "db/objdel.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "gui/currobj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/metarec.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"
#include "core/mdsc_builder.h"

namespace {

// The connection text without its password.
std::string shown_connection(const std::string &text)
{
    return fsql::connect_text_shown(text);
}

// The connection text of the first line: cut before its first "/", so the
// user alone; a text without a log-in (a database name or "@" and a path)
// holds no password and shows whole.
std::string shown_user(const std::string &text)
{
    const fsql::ConnectParts parts = fsql::split_connect_text(text);
    return parts.has_login ? parts.user : text;
}

bool env_on(const char *name)
{
    const char *v = std::getenv(name);
    return v != nullptr && (v[0] == 'y' || v[0] == 'Y');
}

struct JobFile {
    FILE *file = nullptr;
    ~JobFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
};

// The session's current "USERS" object: "CurrUserType" with USER_TYPE -1.
void set_current_user()
{
    const char *names[] = {"USER_TYPE"};
    short types[] = {KDT_SHORT_TYPE}, lengths[] = {2};
    MDscEl *dsc = nullptr;
    void *block = nullptr;
    if (MDscCreate(&dsc, MDSC_NAMES_EACH, 1, &block, 1, names, types, lengths) != RC_OK)
        return;
    int16_t type = -1;
    DescrBuilder(dsc).set_n(0, 0, &type);
    Entity *user = EntityCreate("CurrUserType", &dsc, 1);
    if (user == nullptr) {
        MDscFree(dsc, 1);
        return;
    }
    (void)FRM_CurrObjSet(nullptr, "USERS", user);
    EntityFree(user, 1);
}

// Start-up; 1 when the run may go on.
[[nodiscard]] short prepare_run(int argc, char **argv, JobFile &job)
{
    RunState &rs = ldr_state();
    settings_get()->console_attended = 1;
    if (argc < 3 || argc > 5) {
        ldr_console("Usage - 'READDB <DB> <DESC_FILE> [ LOAD / UNLOAD ] [ ONLINE / BATCH ]'\n");
        return LDR_ERR;
    }
    // The password leaves the argument (and so the process list) at once.
    const std::string connection = fsql::connect_arg_take(argv[1]);
    std::string intro = ldr_fmt("Performing Readdb %s %s ", shown_user(connection).c_str(), argv[2]);
    for (int i = 3; i < argc; ++i)
        intro += ldr_fmt("%s ", argv[i]);
    ldr_console(intro + ", please wait\n");

    short r = LDR_OK;
    for (int i = 3; i < argc && r == LDR_OK; ++i) {
        switch (reserved(argv[i])) {
        case RUN_LOAD:
            rs.run_mode = RUN_LOAD;
            break;
        case RUN_UNLOAD:
            rs.run_mode = RUN_UNLOAD;
            break;
        case W_ONLINE:
            settings_get()->console_attended = 1;
            break;
        case W_BATCH:
            settings_get()->console_attended = 0;
            break;
        default:
            ldr_console(ldr_fmt("Error unknown option : %s\n", argv[i]));
            r = LDR_MAJOR;
        }
    }
    if (r == LDR_OK) {
        job.file = ldr_open_input(argv[2]);
        rs.job_name = argv[2];
        if (job.file == nullptr) {
            ldr_console(ldr_fmt("Input file %s is not found\nSystem message: %s\n", argv[2], std::strerror(errno)));
            r = LDR_ERR;
        }
    }
    bool environment = false;
    if (r == LDR_OK) {
        const char *dir = std::getenv("VPDM_DIR");
        if (std::getenv("VPDM_MESSAGES") != nullptr || dir != nullptr) {
            environment = true;
            char folder[1024] = {};
            if (dir != nullptr) {
                std::snprintf(folder, sizeof folder - 2, "%s", dir);
                FBAS_AddDirSeparator(folder);
            }
            mess_init_or_codes(folder);
        } else {
            ldr_console("Enviroment parameters VPDM_DIR & VPDM_MESSAGES are not defined \n");
            r = LDR_NOTFOUND;
        }
    }
    uif_set_console_display();
    if (r == LDR_OK && environment) {
        if (trans_connect(connection.c_str()) != RC_OK) {
            ldr_console(ldr_fmt("Error - could not connect data_base : %s\n", shown_connection(connection).c_str()));
            r = LDR_DBERR;
        }
    }
    rs.tables.clear();
    if (r != LDR_OK)
        return r;

    // The loader is no user of a session: its current user is a record of
    // the user type -1 only, and the object store asks no authorisation.
    set_current_user();
    store_auth_check = nullptr;
    store_set_delete_auth(0);
    std::snprintf(settings_get()->date_template, sizeof settings_get()->date_template, "YYYYMMDD");
    rs.prn_mes = env_on("VPDM_PRN_MES");
    rs.prn_err = env_on("VPDM_PRN_ERR");
    if (rs.prn_mes || rs.prn_err)
        rs.report = private_fopen("load_rep.log", "a");
    if (const char *m = std::getenv("VPDM_MAX_TRANS")) {
        long v = std::atol(m);
        if (v > 0 && v <= 32767)
            rs.max_trans = static_cast<short>(v);
    }
    const char *t = std::getenv("RDB_TRACE");
    rs.trace_on = !(t != nullptr && (t[0] == 'n' || t[0] == 'N'));
    return LDR_OK;
}

const char *kPlaceholderClass = "DUMMYCLASSDUMMY";

// The placeholder class row that lets the class catalogue be loaded while
// ZZ_CLASS_CTLG itself is being filled: 1 when inserted.
Rc placeholder_class(bool insert)
{
    MDscEl *row = nullptr;
    Rc r = insert
        ? MDscCreateDB(&row, 0, 1, nullptr, "ZZ_CLASS_CTLG")
        : MDscCreateDB_Part(&row, 0, 1, nullptr, "ZZ_CLASS_CTLG", 1, std::vector<const char *>{"CLASS_ID"}.data());
    if (r == RC_OK)
        r = MDscSetValueType(row, "CLASS_ID", 1, 0, kPlaceholderClass);
    if (r == RC_OK) {
        if (insert) {
            r = META_DB_InsertRecord("ZZ_CLASS_CTLG", row, 2);
        } else {
            r = META_DeleteRecord("ZZ_CLASS_CTLG", row, 2);
            if (r == RC_OK || r == RC_NOT_FOUND)
                r = trans_commit();
            free_buffers();
        }
    }
    MDscFree(row, 1);
    return r;
}

// True when a placeholder class row is in the catalogue (read quietly: its
// absence, the usual case, is no failure to log).
bool placeholder_left()
{
    if (FSQL_TableExists("ZZ_CLASS_CTLG") != RC_OK)
        return false;
    SelListEl sel[2] = {};
    std::snprintf(sel[0].table, sizeof sel[0].table, "CONST_NAME");
    std::snprintf(sel[0].column, sizeof sel[0].column, "I4");
    const std::string text =
        std::string("SELECT COUNT(*) FROM ZZ_CLASS_CTLG WHERE CLASS_ID = '") + kPlaceholderClass + "'";
    SqlCursor *c = nullptr;
    int32_t count = 0;
    if (open_cursor_readonly(text.c_str(), sel, nullptr, 1, &c) == RC_OK) {
        if (exec_fetch(&count, 4, c) != RC_OK)
            count = 0;
        FSQL_FreeCursorSQLDA(c, 1, 0);
        close_cursor(&c);
    }
    commit_reads(); // ends the read: a failure loses nothing
    return count > 0;
}

} // namespace

int readdb_main(int argc, char **argv)
{
    settings_init();
    RunState &rs = ldr_state();
    JobFile job;
    if (prepare_run(argc, argv, job) != LDR_OK) {
        ldr_console("Errors occurred\n");
        if (esql_connected())
            disconnect_at_end();
        ldr_release_run();
        return 3;
    }
    // A run killed while it loaded the class catalogue left the placeholder
    // class row committed: it goes before anything else is loaded.
    if (rs.run_mode == RUN_LOAD && placeholder_left())
        (void)placeholder_class(false);
    long ok_count = 0, error_count = 0;
    bool placeholder_done = false;
    short r = LDR_OK;
    while (r == LDR_OK || specify_error(r) != LDR_END) {
        settings_get()->complex_names_exact = 0;
        settings_get()->complex_names_loose = 0;
        rs.tables.clear();
        rs.processed = 0;
        rs.message_pending = false;
        Statement st;
        bool found = false;
        r = get_next_record(job.file, st.text, found);
        if (r == LDR_OK && !found) {
            r = LDR_END;
            break;
        }
        bool declined = false;
        if (r == LDR_OK) {
            std::string oper_default, table, file;
            get_directive_value(st.text, "$OPER_DEFAULT", oper_default, 80);
            get_directive_value(st.text, "$table", table, 40);
            get_directive_value(st.text, "$file", file, 40);
            if (oper_default == "DELALL" || oper_default == "delall") {
                ldr_trace_begin("DELETE ALL", "", table, "");
                r = ldr_delete_all(st.text);
                ldr_trace_end(r == LDR_OK, -1);
            } else {
                ldr_trace_begin(rs.run_mode == RUN_LOAD ? "LOAD" : "UNLOAD", oper_default, table, file);
                ldr_settle_transaction(st);
                bool placeholder = rs.run_mode == RUN_LOAD && !placeholder_done &&
                    str_icmp_trimmed(table.c_str(), "ZZ_CLASS_CTLG") == 0;
                if (placeholder) {
                    placeholder_done = true;
                    // Without the placeholder row the catalogue cannot be
                    // loaded: the job stops here, the failure said.
                    if (const Rc inserted = placeholder_class(true); inserted != RC_OK) {
                        put_message(LDR_ERR, ldr_fmt("Placeholder class %s can not be inserted into ZZ_CLASS_CTLG "
                                                     "(result %d)\n",
                                                     kPlaceholderClass, rc_number(inserted)));
                        rollback_after_failure();
                        ldr_trace_end(false, -1);
                        ++error_count;
                        ldr_console("  Task terminated with ERROR\n\n");
                        break;
                    }
                }
                r = create_desc(st);
                if (r == LDR_OK) {
                    if (rs.run_mode == RUN_LOAD)
                        r = ldr_load(st);
                    else
                        r = ldr_unload(st, declined);
                    ldr_trace_end(r == LDR_OK || declined, rs.processed);
                }
                if (placeholder)
                    (void)placeholder_class(false);
            }
        }
        if (r == LDR_OK || declined) {
            ++ok_count;
            r = LDR_OK;
            ldr_console("  Task terminated OK\n\n");
        } else if (r != LDR_END) {
            ++error_count;
            ldr_console("  Task terminated with ERROR\n\n");
            if (r == LDR_ERR && !found)
                break; // an unclosed quote drew in the rest of the job file
            r = LDR_OK;
        }
    }
    int exit_code = error_count == 0 ? 0 : ok_count > 0 ? 1 : 2;
    if (esql_connected())
        disconnect_at_end();
    ldr_release_run();
    return exit_code;
}

void ldr_release_run()
{
    RunState &rs = ldr_state();
    if (rs.report != nullptr)
        std::fclose(rs.report);
    rs.report = nullptr;
    FSQL_FreeResources();
    FRM_CurrObjFreeGlobal();
    free_buffers();
    STUP_Free();
    mess_free();
}
