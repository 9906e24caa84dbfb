// reports/setup/criteria.cpp - criterion states, rows and list codes.
#include "reports/setup/criteria.h"

#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <sqlite3.h>

namespace {

// Keeps the criterion states of the setup panels in memory, moves them to and from
// T02_DefaultValues_DV, and describes the list codes behind their dialogs. FillMultiText reads the
// rows of one main id and group into a state and shows its text; rw_save_panel sends the states
// back through write_criteria. In the table, sub id 0 is the header row with the flags and higher
// sub ids are the entries. rw_list_code turns a code into its panel data, from which
// rw_list_source and rw_list_captions work out what the dialog offers. All state access ends in
// the one static object here, so a pointer from rw_criterion_of and the reference from rw_criteria
// see the same data.
RwCriteria &criteria_state()
{
    static RwCriteria c;
    return c;
}

struct CodeRow {
    const char *code;
    int16_t group, main;
    const char *box;
    int box_index;
};

// The letters of a code carry meaning: the first becomes the kind and the last is read as the
// panel by rw_list_source and rw_list_captions, so a new row must keep that form. For example
// "C_D" is kind C of panel D, stored under group 1, main id 3 and shown in txtSetupDocCL box 8.
// The catalogue boxes skip index 7.
constexpr CodeRow kCodes[] = {
    {"P_D", 1, 0, "txtSetupDocCL", 4},     {"S_D", 1, 1, "txtSetupDocCL", 5},     {"T_D", 1, 2, "txtSetupDocCL", 6},
    {"C_D", 1, 3, "txtSetupDocCL", 8},     {"L_D", 1, 4, "txtSetupDocCL", 9},     {"K_D", 1, 5, "txtSetupDocCL", 10},
    {"P_I", 2, 0, "txtSetupItemCL", 4},    {"S_I", 2, 1, "txtSetupItemCL", 5},    {"T_I", 2, 2, "txtSetupItemCL", 6},
    {"C_I", 2, 3, "txtSetupItemCL", 8},    {"L_I", 2, 4, "txtSetupItemCL", 9},    {"K_I", 2, 5, "txtSetupItemCL", 10},
    {"P_E", 6, 0, "txtSetupEOCL", 4},      {"S_E", 6, 1, "txtSetupEOCL", 5},      {"T_E", 6, 2, "txtSetupEOCL", 6},
    {"C_E", 6, 3, "txtSetupEOCL", 8},      {"L_E", 6, 4, "txtSetupEOCL", 9},      {"K_E", 6, 5, "txtSetupEOCL", 10},
    {"C_T", 3, 3, "txtSetupDocTree", 8},   {"C_B", 4, 3, "txtSetupItemIBOM", 8},  {"C_M", 5, 3, "txtSetupItemMRI", 8},
    {"C_S", 7, 3, "txtSetupItemSBOM", 8},  {"R_I", 8, 6, "txtSetupITEMCBOM", 11},
};

} // namespace

// The main id is tested before it is used as an index, so a bad pair gives nullptr instead of an
// exception from at(). Group 2 with main 3 gives ItemSelDb[3], group 8 answers to main 6 alone,
// and group 3 with main 0 gives nullptr. The pointer stays valid for the whole process because a
// reset assigns into the same object.
RwSelection *rw_criterion_of(int16_t group, int16_t main)
{
    RwCriteria &c = criteria_state();
    const bool catalogue = main >= 0 && main <= 5;
    const auto at = static_cast<std::size_t>(main);
    switch (group) {
    case 1: return catalogue ? &c.DocSelDb.at(at) : nullptr;
    case 2: return catalogue ? &c.ItemSelDb.at(at) : nullptr;
    case 6: return catalogue ? &c.EoSelDb.at(at) : nullptr;
    case 3: return main == 3 ? &c.DocTreeSelDb : nullptr;
    case 4: return main == 3 ? &c.IbomSelDb : nullptr;
    case 5: return main == 3 ? &c.MriSelDb : nullptr;
    case 7: return main == 3 ? &c.SbomSelDb : nullptr;
    case 8: return main == 6 ? &c.CbomSelDb : nullptr;
    default: return nullptr;
    }
}

namespace {

// Runs one statement with its values bound (Null for nullopt).
bool exec_bound(sqlite3 *h, const std::string &sql, const std::vector<RwValue> &values, long *number,
                std::string *error)
{
    // Each step runs only while ok holds, so the first failure skips the rest. Success means
    // SQLITE_DONE, which makes this fit only for statements that return no rows. SQLITE_TRANSIENT
    // lets SQLite take its own copy of each bound text.
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < values.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        ok = (values[i] ? sqlite3_bind_text(st, at, values[i]->c_str(), -1, SQLITE_TRANSIENT)
                        : sqlite3_bind_null(st, at)) == SQLITE_OK;
    }
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    // The error is fetched straight after the failed call, since a later call on the same
    // connection may replace it. Finalizing a statement that was never prepared is a harmless
    // no-op.
    if (!ok) {
        *number = sqlite3_extended_errcode(h);
        *error = sqlite3_errmsg(h);
    }
    sqlite3_finalize(st);
    return ok;
}

// The criteria rows of one panel rewritten (inside the caller's transaction).
bool write_criteria(sqlite3 *h, int16_t group, const std::vector<RwPanelCriterion> &criteria, long *number,
                    std::string *error)
{
    const std::string g = std::to_string(group);
    // This removes the entry rows of all main ids in the group, not only those in the criteria
    // list. A caller must therefore pass every criterion of the group, or the entries of an
    // omitted one are lost. Header rows (sub id 0) stay and are updated below.
    if (!exec_bound(h, "DELETE FROM T02_DefaultValues_DV WHERE DV_GroupID = ? AND DV_SubID <> 0", {g}, number, error))
        return false;
    for (const RwPanelCriterion &c : criteria) {
        const std::string m = std::to_string(c.main);
        // The all flag wins over none, so the header never stores both as 1.
        const bool all = c.state->all, none = !all && c.state->none;
        // A missing header row is made: the criterion then reads back as saved.
        if (!exec_bound(h,
                        "INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_All, DV_None) "
                        "SELECT ?, ?, 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM T02_DefaultValues_DV "
                        "WHERE DV_MainID = ? AND DV_GroupID = ? AND DV_SubID = 0)",
                        {m, g, m, g}, number, error) ||
            !exec_bound(h,
                        "UPDATE T02_DefaultValues_DV SET DV_All = ?, DV_None = ? "
                        "WHERE DV_MainID = ? AND DV_GroupID = ? AND DV_SubID = 0",
                        {all ? "1" : "0", none ? "1" : "0", m, g}, number, error))
            return false;
        // With a flag set the header says everything; entries still held in memory are not
        // written.
        if (all || none)
            continue;
        // The smaller of count and table size is written: a count of 3 with two entries gives two
        // rows, and a count of 0 or less gives none.
        const int16_t n = std::min<int16_t>(c.state->count, static_cast<int16_t>(c.state->entries.size()));
        for (int16_t k = 0; k < n; ++k) {
            const auto &[text, id] = c.state->entries[static_cast<std::size_t>(k)];
            if (!exec_bound(h,
                            "INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_Description, "
                            "DV_ItemID) VALUES (?, ?, ?, ?, ?)",
                            {m, g, std::to_string(k + 1), text, c.with_ids ? RwValue(std::to_string(id)) : RwValue()},
                            number, error))
                return false;
        }
    }
    return true;
}

// Null, blank, "0" and "false" in any letter case are false; any other text is true, so "1" and
// "-1" both count as set.
bool flag(const RwValue &v)
{
    if (!v)
        return false;
    const std::string t = rw_upper(rw_trim(*v));
    return !t.empty() && t != "0" && t != "FALSE";
}

} // namespace

RwCriteria &rw_criteria()
{
    return criteria_state();
}

// Assigning a fresh value in place keeps pointers to the single states valid, but entries reached
// through them are gone.
void rw_reset_criteria()
{
    criteria_state() = RwCriteria{};
}

const RwListCode *rw_list_code(const std::string &code)
{
    // Built once on first use and not changed afterwards, so the pointers handed out below stay
    // valid.
    static const std::vector<RwListCode> codes = [] {
        std::vector<RwListCode> out;
        for (const CodeRow &r : kCodes) {
            RwListCode c;
            c.code = r.code;
            c.kind = r.code[0];
            c.group = r.group;
            c.main = r.main;
            c.box = r.box;
            c.box_index = r.box_index;
            c.with_ids = c.kind != 'P';
            c.in_order = c.kind == 'C' || c.kind == 'R';
            out.push_back(c);
        }
        return out;
    }();
    // The match is exact and case-sensitive: "p_i" finds nothing.
    for (const RwListCode &c : codes)
        if (c.code == code)
            return &c;
    return nullptr;
}

// Only codes of kind C have a maximum. "R_I" is also an ordered list, yet gets 0, which means no
// limit.
int rw_max_columns(const std::string &code)
{
    if (code.empty() || code[0] != 'C')
        return 0;
    if (code == "C_D")
        return rw().CustomizeCode == 3 ? 7 : 6;
    if (code == "C_E")
        return rw().CustomizeCode == 2 ? 11 : 6;
    if (code == "C_S")
        return 8;
    return 6;
}

// Fills either sql with its bound values or combo, never both; combo stays -1 for an SQL source.
// "S_E" gives the type UNCH_EO_STATUS, while "C_T" gives combo id 19.
RwListSource rw_list_source(const RwListCode &code)
{
    RwListSource s;
    // With ordered_only, values whose ORDER_NO is -1 or lower are left out, and so are those with
    // a null ORDER_NO, because the comparison is then not true.
    const auto type_values = [&s](const std::string &type, bool ordered_only) {
        s.sql = std::string("SELECT SHORT_DESCR, VALUE_ID FROM ZZ_UDCDTYPE WHERE TYPE_NAME = ?") +
                (ordered_only ? " AND ORDER_NO > -1" : "") + " ORDER BY SHORT_DESCR";
        s.values = {type};
    };
    const char panel = code.code.back();
    switch (code.kind) {
    case 'P':
        // User type 7 is offered all projects; others get the projects listed for their own user
        // name, with DISTINCT folding repeated rows.
        if (rw().UserType == 7) {
            s.sql = "SELECT PROJECT_ID FROM PROJECT ORDER BY PROJECT_ID";
        } else {
            s.sql = "SELECT DISTINCT PROJECT_ID FROM USER_PROJECT WHERE USER_NAME = ? ORDER BY PROJECT_ID";
            s.values = {rw().IntfUserName};
        }
        break;
    case 'S': type_values(panel == 'E' ? "UNCH_EO_STATUS" : "UNCH_STATUS", false); break;
    case 'T':
        type_values(panel == 'D'   ? "DOC_TYPE"
                    : panel == 'I' ? "UNCH_ITEM_TYPE"
                                   : (rw().ZuvVersion < 513 ? "UNCH_EO_TYPE" : "EO_TYPE"),
                    true);
        break;
    case 'L': type_values(panel == 'E' ? "QNL_CHA_AIM" : "CLASSIFICATION", true); break;
    case 'K':
        type_values("KEYWORD_CLASS", true);
        s.leading = "(none)";
        break;
    case 'C': {
        // The key is the panel letter at the end of the code. A letter missing here leaves combo
        // at -1.
        static const std::pair<char, int32_t> combos[] = {{'D', 15}, {'I', 14}, {'T', 19}, {'B', 20},
                                                          {'M', 22}, {'E', 27}, {'S', 30}};
        for (const auto &[p, id] : combos)
            if (p == panel)
                s.combo = id;
        break;
    }
    case 'R': s.combo = 31; break;
    default: break;
    }
    return s;
}

std::array<std::string, 3> rw_list_captions(const RwListCode &code)
{
    struct Kind {
        char kind;
        const char *caption, *available, *chosen;
        int16_t message; // first of the three messages; 0: fixed texts only
    };
    static const Kind kinds[] = {
        {'P', "Select Projects", "Available Projects:", "Report Projects:", 330},
        {'S', "Select Statuses", "Available Statuses:", "Report Statuses:", 337},
        {'K', "Select Keywords", "Available Keywords:", "Report Keywords:", 352},
        {'C', "Select Columns", "Available Columns:", "Report Columns (Maximum 6):", 355},
        {'R', "Select Compare", "Available Compare:", "Report Compare:", 360},
    };
    // Starts with empty texts and message 0, so a kind found in no table yields three empty
    // strings and asks for no system message.
    Kind k{code.kind, "", "", "", 0};
    if (code.kind == 'T') {
        static const Kind types[] = {
            {'D', "Select Document Types", "Available Document Types:", "Report Document Types:", 340},
            {'I', "Select Item Types", "Available Item Types:", "Report Item Types:", 343},
            {'E', "Select EO Types", "Available EO Types:", "Report EO Types:", 346}};
        for (const Kind &t : types)
            if (t.kind == code.code.back())
                k = t;
    } else if (code.kind == 'L') {
        k = code.code.back() == 'E'
                ? Kind{'L', "Select Change Aim", "Available Change Aim:", "Report Change Aim:", 0}
                : Kind{'L', "Select Classifications", "Available Classifications:", "Report Classifications:", 349};
    } else {
        for (const Kind &t : kinds)
            if (t.kind == code.kind)
                k = t;
    }
    // The three messages have consecutive numbers: "T_D" takes 340, 341 and 342. Message 0 forces
    // the fixed texts even when labels are loaded, as for the change aim list of "L_E".
    const bool labels = rw().LoadLabels && k.message != 0;
    const auto text = [&](int n, const char *fixed) {
        return labels ? mdlAccesDbUtil::GetSysMessage(static_cast<int16_t>(k.message + n), 0, 0, "")
                      : std::string(fixed);
    };
    std::array<std::string, 3> out{text(0, k.caption), text(1, k.available), text(2, k.chosen)};
    // These overrides must follow the general texts, since they replace single elements of the
    // result. The maximum named for a customized panel has to agree with rw_max_columns.
    if (code.code == "C_D" && rw().CustomizeCode == 3)
        out[2] = "Report Columns (Maximum 7):";
    if (code.code == "C_E") {
        if (rw().LoadLabels)
            out[0] = mdlAccesDbUtil::GetSysMessage(358, 0, 0, "");
        else
            out[2] = "Report Columns (Maximum 6):";
        if (rw().CustomizeCode == 2)
            out[2] = "Report Columns (Maximum 11):";
    }
    if (code.code == "C_S") {
        if (rw().LoadLabels)
            out[0] = mdlAccesDbUtil::GetSysMessage(359, 0, 0, "");
        else
            out[2] = "Report Columns (Maximum 8):";
    }
    return out;
}

std::string rw_criterion_text(const RwSelection &c)
{
    // Flags outrank entries. With neither flag set and a count of 0 the text is empty. Trimming
    // affects only the shown text, not the stored entry.
    if (c.all)
        return "All";
    if (c.none)
        return "None";
    std::string text;
    const int16_t n = std::min<int16_t>(c.count, static_cast<int16_t>(c.entries.size()));
    for (int16_t k = 0; k < n; ++k)
        text += (k > 0 ? ", " : "") + rw_trim(c.entries[static_cast<std::size_t>(k)].first);
    return text;
}

namespace frmStart {

bool FillMultiText(RwPanelView &view, const std::string &box, int index, RwSelection &p_SelDb, int16_t p_MainID,
                   int16_t p_GroupID, int16_t p_ArrayCols)
{
    // Cleared before the query, so after a database error the state has no flags and no valid
    // entries. The old table content is still there then, but the count of 0 hides it, and the box
    // keeps its text.
    p_SelDb.count = 0;
    p_SelDb.all = false;
    p_SelDb.none = false;
    RwRows rows;
    RwWorkDb &db = *rw().LocalDb;
    if (!db.query("SELECT DV_SubID, DV_None, DV_Description, DV_ItemID FROM T02_DefaultValues_DV "
                  "WHERE DV_MainID = ? AND DV_GroupID = ? ORDER BY DV_SubID",
                  {std::to_string(p_MainID), std::to_string(p_GroupID)}, &rows)) {
        mdlSysUtil::ShowMsg(rw_error_text(db.code(), db.error()));
        return false;
    }
    p_SelDb.entries.clear();
    bool header_none = false;
    std::size_t header_rows = 0;
    for (const auto &row : rows.rows) {
        // Only the first header row decides the none flag; further rows with sub id 0 are skipped,
        // so they never turn up as entries.
        if (rw_trim(rw_text(row[0])) == "0") {
            if (header_rows++ == 0)
                header_none = flag(row[1]);
            continue;
        }
        int32_t id = 0;
        // Ids are read only when the caller asks for them with p_ArrayCols of 1 or more. A null or
        // unreadable id becomes 0 and the entry is kept.
        if (p_ArrayCols >= 1 && row[3])
            try {
                id = std::stoi(*row[3]);
            } catch (const std::exception &) {
                id = 0;
            }
        p_SelDb.entries.emplace_back(rw_text(row[2]), id);
    }
    // Entries outweigh the header, whose flag matters only when there are none. No rows at all, or
    // a header with DV_None at 0, means all; a header with DV_None at 1 means none. DV_All is not
    // read for this.
    if (p_SelDb.entries.empty()) {
        (rows.rows.empty() || !header_none ? p_SelDb.all : p_SelDb.none) = true;
    } else {
        p_SelDb.count = static_cast<int16_t>(p_SelDb.entries.size());
    }
    view.set_text(box, index, rw_criterion_text(p_SelDb));
    return true;
}

} // namespace frmStart

bool rw_save_panel(RwWorkDb &db, const RwSetupValues &columns, int16_t group,
                   const std::vector<RwPanelCriterion> &criteria, long *number, std::string *error)
{
    // The criteria are written by a callback that rw_write_setup_row runs as part of its own work,
    // using the same connection. A false return from it carries the number and text of the
    // statement that failed.
    return rw_write_setup_row(db, columns, number, error, [&](long *n, std::string *e) {
        return write_criteria(db.handle(), group, criteria, n, e);
    });
}
