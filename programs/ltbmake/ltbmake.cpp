// programs/ltbmake/ltbmake.cpp - unloading the metadata tables into local
// table files.
//
// Each table is read once through one cursor and each row written as its raw
// image (the layout of the select's descriptor, MDscValuesLayout). Every
// table file and the catalogue are written into temporary files beside their
// own and take their names only when every table was unloaded (tables first,
// "total.lst" last), all or none: a run that cannot connect, fails midway or
// cannot rename one of them leaves the previous files as they were. In
// one-table mode the catalogue is neither written nor touched.
#include "programs/ltbmake/ltbmake.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/errlog.h"
#include "core/files.h"
#include "core/mess.h"
#include "core/privfile.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_trans.h"

const LtbTableEntry ltb_tables[] = {
    {"ZZ_DICTIONARY", "DICT_ENTRY", "dict.ltb"},
    {"ZZ_GR_ATTR", "GR_ATTR_NAME", "gr_attr.ltb"},
    {"ZZ_QUERY_AUTH", "CLASS_ID", "qry_auth.ltb"},
    {"ZZ_METHOD_AUTH", "METHOD_ID, CLASS_ID", "mth_auth.ltb"},
    {"ZZ_ACTION_AUTH", "ACTION, CLASS_ID", "act_auth.ltb"},
    {"ZZ_CONFIG", "FRM_ID, ORDER_NO", "config.ltb"},
    {"ZZ_DFLT_MTHDS", "CLASS_ID", "dflt_mth.ltb"},
    {"ZZ_GLOSSARY", "PARM_NAME, FRAME_ID", "gloss.ltb"},
    {"ZZ_METHODS", "METHOD_ID", "methods.ltb"},
    {"ZZ_SUBMETHODS", "PARENT_METHOD_ID, SEQU_NO", "sub_mthd.ltb"},
    {"ZZ_MTHD_FUNC", "METHOD_ID, CLASS_ID, ORDER_NO", "mthd_fnc.ltb"},
    {"ZZ_IDENTIFIERS", "IDENTIFIER_ID", "ident.ltb"},
    {"ZZ_KEYS_IN_ID", "IDENTIFIER_ID, SEQU_NO", "keys.ltb"},
    {"ZZ_CLASS_CTLG", "CLASS_ID", "cls_ctlg.ltb"},
    {"ZZ_CLASS_HRC", "PARENT_CLASS_ID", "cls_hrc.ltb"},
    {"ZZ_CLASS_ATTR", "CLASS_ID, ATTR_NO", "cls_attr.ltb"},
    {"ZZ_FRMOBJ_CLS", "FRM_ID, FRM_OBJ_ID", "frmobcls.ltb"},
    {"ZZ_FRAME", "FRM_ID", "frame.ltb"},
    {"ZZ_FRO_LINK", "FRM_ID, FRM_OBJ_ID", "fro_link.ltb"},
    {"ZZ_FRM_OBJECT", "FRM_OBJ_ID", "frm_obj.ltb"},
    {"ZZ_FRF_LINK", "FRM_OBJ_ID, ORDER_NO", "frf_link.ltb"},
    {"ZZ_FRAME_FIELD", "FRM_FLD_ID, FLD_USAGE", "frm_fld.ltb"},
    {"ZZ_FRAME_EVENT", "FRM_PART, FLD_USAGE, PART_TYPE, EVENT_TYPE, FRM_ID, ORDER_NO", "event.ltb"},
    {"ZZ_CONDITIONS", "COND_NAME", "condition.ltb"},
    {"", "", ""},
};

namespace {

constexpr int kRowBuffer = 5000;
const char *kCatalogue = "total.lst";

// Reports a file that cannot be opened or written, as the file functions do.
[[nodiscard]] Rc file_failed(const std::string &name)
{
    const std::string text = std::strerror(errno);
    errlog_write((name + ": " + text).c_str());
    return mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, name.c_str(), text.c_str());
}

// Removes the temporary files of a run that does not end well.
void drop_pending(std::vector<PrivateOutput> &pending)
{
    for (const PrivateOutput &p : pending)
        private_discard(p.stream, p.temp);
    pending.clear();
}

// Unloads one table into a temporary file beside its own (added to pending,
// renamed by the caller once every table is written); its catalogue line goes
// to catalogue when given.
[[nodiscard]] Rc unload_table(const LtbTableEntry &entry, FILE *catalogue, std::vector<PrivateOutput> &pending)
{
    std::printf("Unloading data for table %s ...\n", entry.name);
    std::fflush(stdout);
    char select[256];
    int n = std::snprintf(select, sizeof select, "SELECT * FROM %s ORDER BY %s", entry.name, entry.order_by);
    if (n < 0 || n >= static_cast<int>(sizeof select))
        return RC_FAILED;

    PrivateOutput data;
    data.final_path = entry.file;
    data.stream = private_output_open(entry.file, data.temp);
    if (data.stream == nullptr)
        return file_failed(entry.file);
    pending.push_back(data);

    MDscEl *dsc = nullptr;
    Rc r = MDscCreateSelect(&dsc, 0, 0, nullptr, select);
    if (r != RC_OK)
        return r;
    short align = 0;
    int32_t length = MDscValuesLayout(dsc, nullptr, &align);
    SelListEl *sel = nullptr;
    SqlCursor *cursor = nullptr;
    long rows = 0;
    if (length <= 0 || length > kRowBuffer) {
        std::printf("Row of table %s does not fit a row image\n", entry.name);
        r = RC_FAILED;
    } else {
        r = create_dyn_sel_list(dsc, &sel);
    }
    if (r == RC_OK)
        r = open_cursor_flexible(select, sel, nullptr, 17, &cursor);
    std::vector<char> row(kRowBuffer);
    while (r == RC_OK) {
        r = exec_fetch(row.data(), static_cast<short>(length), cursor);
        if (r != RC_OK)
            break;
        if (std::fwrite(row.data(), 1, static_cast<size_t>(length), data.stream) != static_cast<size_t>(length)) {
            std::printf("Trouble with witing to file\n");
            r = RC_FAILED;
            break;
        }
        ++rows;
    }
    if (r == RC_NOT_FOUND)
        r = RC_OK;
    if (r == RC_OK && catalogue != nullptr) {
        std::string line = std::string(entry.name) + "," + entry.file + "," + std::to_string(length) + "," +
            std::to_string(rows) + "," + std::to_string(MDscCount(dsc));
        for (short i = 0; dsc[i].name != nullptr; ++i)
            line += "," + std::string(dsc[i].name) + "," + std::to_string(dsc[i].type) + "," +
                std::to_string(dsc[i].length);
        line += "\n";
        if (std::fputs(line.c_str(), catalogue) < 0)
            r = RC_FAILED;
    }
    MDscFree(dsc, 1);
    std::free(sel);
    if (cursor != nullptr) {
        FSQL_FreeCursorSQLDA(cursor, 1, 0);
        close_cursor(&cursor);
    }
    return r;
}

} // namespace

Rc create_local_tables(const char *connection, const char *table)
{
    TraceScope trace("create_local_tables");
    uif_set_console_display();
    if (connection == nullptr || *connection == '\0') {
        std::printf("Please run again with database name\n");
        return RC_FAILED;
    }
    const LtbTableEntry *only = nullptr;
    if (table != nullptr) {
        for (const LtbTableEntry *e = ltb_tables; e->name[0] != '\0'; ++e)
            if (std::strcmp(e->name, table) == 0) {
                only = e;
                break;
            }
        if (only == nullptr) {
            std::printf("%s Not a system table!\n", table);
            return RC_FAILED;
        }
    }
    // Every file is written under a temporary name of its own; only when all
    // are written do they replace the old ones together, the tables first and
    // the catalogue last: a run that fails, is refused a rename or is killed
    // leaves the previous files as they were, and no partial file under a
    // final name.
    std::vector<PrivateOutput> pending;
    if (only == nullptr) {
        PrivateOutput catalogue;
        catalogue.final_path = kCatalogue;
        catalogue.stream = private_output_open(kCatalogue, catalogue.temp);
        if (catalogue.stream == nullptr)
            return file_failed(kCatalogue);
        pending.push_back(catalogue);
    }
    FILE *catalogue = only == nullptr ? pending.front().stream : nullptr;
    Rc r = trans_connect(connection);
    if (r == RC_OK) {
        if (only != nullptr) {
            r = unload_table(*only, nullptr, pending);
        } else {
            for (const LtbTableEntry *e = ltb_tables; e->name[0] != '\0' && r == RC_OK; ++e)
                r = unload_table(*e, catalogue, pending);
        }
        disconnect_at_end();
    }
    if (r != RC_OK) {
        drop_pending(pending);
        return r;
    }
    // The catalogue goes last.
    if (only == nullptr)
        std::rotate(pending.begin(), pending.begin() + 1, pending.end());
    std::string failed;
    if (!private_commit_all(pending, &failed)) {
        std::printf("Trouble with witing to file\n");
        r = file_failed(failed);
    }
    return r;
}
