// reports/compare/customer_export.cpp - the delta and logistic refreshes.
#include "reports/compare/customer_export.h"

#include "reports/caches.h"
#include "reports/compare/cbom.h"
#include "reports/compare/text_export.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/items/part_list_queries.h"
#include "reports/product_query.h"
#include "reports/report_run.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/setup/field_rules.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the compare report over the item pairs of one order. RefreshCustomerExport takes the order
// id from the command line, stores the two revisions of each pair as consecutive ITEM entries and
// sets the compare panel; RunCustomerRefresh then steps through the entries two at a time and has
// each pair compared. For a logistic run, ExportLogisticBOM adds a pair's rows to a temporary
// file, which replaces the target only if nothing failed. The file names, counters and failure
// flag are shared through g_run, so only one run can be active at a time.
struct RefreshRun {
    int32_t pairCount = 0;
    int32_t pairsDone = 0;
    std::string target;    // "ECO" + id + ".IN" in its folder
    std::string temporary; // the run's file until it is complete
    bool opened = false;
    bool failed = false;
};
// ExportLogisticBOM and the result queries take no run argument and read this object, which also
// keeps the last run's outcome until the next one starts.
RefreshRun g_run;

void show_sys(int16_t id, const char *kind = nullptr)
{
    if (kind)
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(id), std::nullopt, std::string(kind));
    else
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(id));
}

// Doubles each single quote so that the text stays one SQL literal: A'1 becomes 'A''1'.
std::string sql_literal(const std::string &text)
{
    std::string q = "'";
    for (const char c : text)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// first is the revision with the earlier time stamp and second the later one; they become the
// First and Second rows of the compare panel.
struct Pair {
    std::string key, first, second;
};

// The EO_ITEM rows of the order grouped by item; items named exactly twice.
std::vector<Pair> pairs_of(const std::string &eo)
{
    RwRows rows;
    // The left join keeps an order row even when its revision has no ITEM row, so the item still
    // counts as named twice.
    if (rw_zuv_query(mdlSysUtil::PrepareSql("SELECT EO_ITEM.ITEM_KEY, EO_ITEM.REVISION, ITEM.ZZ_SYSTIME FROM EO_ITEM"
                                            " LEFT JOIN ITEM ON ITEM.ITEM_KEY = EO_ITEM.ITEM_KEY"
                                            " AND ITEM.REVISION = EO_ITEM.REVISION WHERE EO_ITEM.EO_ID = ?"),
                     {eo}, 0, &rows) != 0)
        throw RwBuildError(40002, rw_zuv_error_text());
    // The map orders items by key, so the pairs run in key order whatever order the rows arrive
    // in.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byItem; // revision, time stamp
    for (std::size_t r = 0; r < rows.size(); ++r)
        byItem[rw_trim(rw_text(rows.at(r, "ITEM_KEY")))].emplace_back(rw_trim(rw_text(rows.at(r, "REVISION"))),
                                                                       rw_trim(rw_text(rows.at(r, "ZZ_SYSTIME"))));
    std::vector<Pair> pairs;
    for (auto &[key, revisions] : byItem) {
        // A comparison needs exactly two rows; items with one row or with three or more are left
        // out.
        if (revisions.size() != 2)
            continue;
        // Time stamps are compared as text and the revision breaks ties. Revision B stamped before
        // revision A therefore gives first B and second A.
        std::sort(revisions.begin(), revisions.end(),
                  [](const auto &a, const auto &b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
        pairs.push_back({key, revisions[0].first, revisions[1].first});
    }
    return pairs;
}

// Stores an entry, replacing the one under its key.
void store_entry(const std::string &record, const std::string &key, const std::string &value)
{
    if (!mdlIntfFileUtil::SetIntfValue(record, key, value))
        mdlIntfFileUtil::SetIntfValue(record, key, value, true);
}

void store_item(int n, const std::string &key, const std::string &revision)
{
    const std::string record = "ITEM" + std::to_string(n);
    // -1 stands for the status of a revision that is not found (or has none).
    std::string status = "-1";
    const std::string name =
        mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "ITEM_NAME", "ITEM", revision, "REVISION", "STATUS", &status);
    // GetIntfItem reads these entries back under the same record and key names, so both places
    // must change together.
    store_entry(record, "ITEM_KEY", key);
    store_entry(record, "REVISION", revision);
    store_entry(record, "ITEM_NAME", rw_trim(name));
    store_entry(record, "STATUS_SDSC", rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", rw_trim(status))));
}

// The First (0) or Second (1) row of the compare panel from the item
// details: the key, the revision and a date at which that revision is in
// force, today when it is today or the revision is not found.
void copy_row(RwPanelView &view, int row)
{
    // The detail boxes must already hold the wanted entry; RunCustomerRefresh calls GetIntfItem
    // before each copy.
    const std::string key = rw_trim(view.text("txtItemDetailPL", 0));
    const std::string revision = rw_trim(view.text("txtItemDetailPL", 2));
    std::string date = frmStart::GetRelevantDate(key, revision);
    if (date.empty())
        date = rw_short_date_of(rw_setup_today());
    view.set_text("txtSetupITEMCBOM", row == 0 ? 3 : 6, key);
    view.set_text("txtSetupITEMCBOM", row == 0 ? 4 : 7, revision);
    view.set_text("txtSetupITEMCBOM", row == 0 ? 5 : 8, date);
}

void select_list(RwPanelView &view, int index, int entry)
{
    // Entries count from 0, so entry 1 needs a list of at least two. A missing or shorter list is
    // left as it is.
    if (RwListView *list = view.list("cmbSetupItemCBOM", index); list != nullptr && entry < list->count())
        list->select(entry);
}

// Mode 0 starts the file and mode 1 continues it. A failure at either step marks the whole run as
// failed, which later keeps the temporary file from replacing the target.
void export_query(int32_t mode, const std::string &parentKey, bool equal)
{
    std::string error;
    // The export reads the query by name, so it must be stored anew before each call: its text
    // carries the parent key and the choice of table.
    if (!rw_set_stored_query("R11_Item_CBOM_Logistic_Q", rw_logistic_query(parentKey, equal), &error)) {
        mdlSysUtil::ShowMsg(error);
        g_run.failed = true;
        return;
    }
    if (!mdlWriteToFileASCII::ExportTableAscii(mode, g_run.temporary, "R11_Item_CBOM_Logistic_Q", ",", false)) {
        g_run.failed = true;
        show_sys(26);
        return;
    }
    if (mode == 0)
        g_run.opened = true;
}

// A fresh temporary file beside the target.
std::string temporary_beside(const std::string &target)
{
    // mkstemp replaces the X characters in this string with the name it made. The file lies in the
    // target's folder because rename cannot move a file across file systems.
    std::string name = target + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return target + ".tmp";
    // The file is for other programs to read: the permissions a file the
    // program creates gets, not the private ones of a temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name;
}

// The end of a logistic run: only a complete file replaces the old one.
void finish_logistic()
{
    // The export file is closed before the rename, so that the file put in place is complete.
    if (rw_export_file_open())
        (void)mdlWriteToFileASCII::ExportTableAscii(2, g_run.temporary, "", ",", false);
    // A run that never opened its file, or that failed anywhere, leaves the existing target
    // untouched.
    if (g_run.opened && !g_run.failed && std::rename(g_run.temporary.c_str(), g_run.target.c_str()) != 0) {
        mdlSysUtil::ShowMsg("Cannot replace " + g_run.target);
        g_run.failed = true;
    }
    // After a successful rename this name no longer exists and the call does nothing; otherwise it
    // clears away the partial file.
    if (!g_run.temporary.empty())
        std::remove(g_run.temporary.c_str());
    if (g_run.failed)
        show_sys(26);
    else
        show_sys(25, "I");
}

} // namespace

// The tests for empty titles keep an unset title from matching an empty current title. On false,
// mode is not written.
bool rw_refresh_mode(CustomerRefreshMode *mode)
{
    const RwState &s = rw();
    if (s.CurrentTitle == s.TitleDelta && !s.TitleDelta.empty())
        *mode = CustomerRefreshMode::Delta;
    else if (s.CurrentTitle == s.TitleLogistic && !s.TitleLogistic.empty())
        *mode = CustomerRefreshMode::Logistic;
    else
        return false;
    return true;
}

CompareCriteria rw_refresh_criteria(CustomerRefreshMode mode)
{
    CompareCriteria c;
    c.Version = c.Find_No = c.Quantity = true;
    c.Ref_Des = mode == CustomerRefreshMode::Delta;
    return c;
}

// qty is the first side's quantity and qtydiff the second less the first. Quantities 2 and 5 give
// 2 and 3; a line only in A with quantity 3 gives 3 and -3; a line only in B with quantity 3 gives
// 0 and 3. The '*****' tested here is the marker the compare table writer puts in the Item_ID of a
// missing side, so the two must match. Ordering by rowid follows the order in which the rows were
// inserted.
std::string rw_logistic_query(const std::string &parentKey, bool equal)
{
    const std::string parent = sql_literal(parentKey) + " AS Parent";
    if (equal)
        return "SELECT " + parent + ", TRIM(A_Item_ID) AS Child, TRIM(A_Quantity) AS qty, 0 AS qtydiff"
               " FROM Compare_BOM_Equal ORDER BY rowid";
    return "SELECT " + parent +
           ", CASE WHEN A_Item_ID = '*****' THEN TRIM(B_Item_ID) ELSE TRIM(A_Item_ID) END AS Child,"
           " CASE WHEN A_Item_ID = '*****' THEN '0' ELSE TRIM(A_Quantity) END AS qty,"
           " CASE WHEN A_Item_ID = '*****' THEN TRIM(B_Quantity)"
           " WHEN B_Item_ID = '*****' THEN -CAST(A_Quantity AS REAL)"
           // A difference of decimal quantities to 15 significant digits:
           // 0.3 less 0.1 is 0.2, not the binary remainder.
           " ELSE CAST(printf('%.15g', CAST(B_Quantity AS REAL) - CAST(A_Quantity AS REAL)) AS REAL) END AS qtydiff"
           " FROM Compare_BOM_Delta ORDER BY rowid";
}

const std::string &rw_logistic_export_path()
{
    return g_run.target;
}

namespace mdlCustomization {

bool RefreshCustomerExport(RwPanelView &view, CustomerRefreshMode mode)
{
    g_run.pairCount = 0;
    try {
        const std::string line = rw_trim(rw().CommandLine);
        const std::string word = mode == CustomerRefreshMode::Delta ? "QUENLOT_DELTA" : "QUENLOT_LOGISTIC";
        // The word is found in any letter case, while the id is cut from the line as it was given.
        const std::size_t at = rw_upper(line).find(word);
        const std::size_t slash = line.find('/');
        // The first slash in the line ends the id, so a slash before the word is an error too.
        if (at == std::string::npos || slash == std::string::npos || slash + 1 < at + word.size() + 1)
            throw RwBuildError(5, "Invalid procedure call or argument");
        const std::size_t start = at + word.size() + 1;
        // One character is skipped after the word and one dropped before the slash. In
        // "QUENLOT_DELTA 123 /" the word is 13 long, start is 14 and the slash is at 18, so 3
        // characters remain: 123. A slash at or just before start gives an empty id, which ends in
        // message 23.
        const std::string id = slash > start ? rw_trim(line.substr(start, slash - 1 - start)) : std::string();
        if (id.empty()) {
            show_sys(23);
            return false;
        }
        if (mode == CustomerRefreshMode::Logistic) {
            // The folder comes from VPDM_LOGISTIC; when that is unset or blank, message 39 is
            // shown and VPDM_WRK_DIR is used, or the current folder if that is unset.
            const char *env = std::getenv("VPDM_LOGISTIC");
            std::string folder = env ? rw_trim(env) : std::string();
            if (folder.empty()) {
                show_sys(39);
                const char *work = std::getenv("VPDM_WRK_DIR");
                folder = work ? rw_trim(work) : std::string(".");
            }
            g_run.target = folder + "/ECO" + id + ".IN";
        }
        const std::vector<Pair> pairs = pairs_of(id);
        if (pairs.empty()) {
            show_sys(24);
            return false;
        }
        // Pair k takes entries 2k-1 and 2k, earlier revision first; the loop in RunCustomerRefresh
        // relies on this numbering.
        int n = 0;
        for (const Pair &p : pairs) {
            store_item(++n, p.key, p.first);
            store_item(++n, p.key, p.second);
        }
        rw().IntfItemCount = static_cast<int16_t>(n);
        view.set_range("scrItemDetails", 0, n);
        view.set_value("scrItemDetails", 0);
        // RunCustomerRefresh starts from this value, so it must be left on entry 1.
        view.set_value("scrItemDetails", 1);
        g_run.pairCount = n / 2;
        if (mode == CustomerRefreshMode::Delta)
            SetDeltaDefaults(view);
        else
            SetLogisticDefaults(view);
        return true;
    } catch (const std::exception &e) {
        const auto *b = dynamic_cast<const RwBuildError *>(&e);
        mdlSysUtil::ShowMsg(std::to_string(b ? b->number : 0) + " " + e.what());
        return false;
    }
}

void SetDeltaDefaults(RwPanelView &view)
{
    // The text names the same criteria that rw_refresh_criteria switches on for this mode; the
    // logistic text likewise. Change them together.
    view.set_text("txtSetupITEMCBOM", 11, "Version, Find Number, Quantity, Reference Designation");
    select_list(view, 0, 0);
    select_list(view, 1, 1);
    view.set_text("txtSetupITEMCBOM", 2, "1");
}

void SetLogisticDefaults(RwPanelView &view)
{
    view.set_text("txtSetupITEMCBOM", 11, "Version, Find Number, Quantity");
    select_list(view, 0, 0);
    select_list(view, 1, 0);
    view.set_text("txtSetupITEMCBOM", 2, "1");
}

void GetIntfItem(RwPanelView &view, int n)
{
    view.set_value("scrItemDetails", n);
    const std::string record = "ITEM" + std::to_string(n);
    view.set_text("txtItemDetailPL", 0, mdlIntfFileUtil::GetIntfValue(record, "ITEM_KEY"));
    view.set_text("txtItemDetailPL", 1, mdlIntfFileUtil::GetIntfValue(record, "ITEM_NAME"));
    view.set_text("txtItemDetailPL", 2, mdlIntfFileUtil::GetIntfValue(record, "REVISION"));
    view.set_text("txtItemDetailPL", 4, mdlIntfFileUtil::GetIntfValue(record, "STATUS_SDSC"));
}

void ExportLogisticBOM(const std::string &parentKey)
{
    // The temporary name is made once a run. If the first export fails, the next pair tries again
    // with the same name instead of leaving another file behind.
    if (!g_run.opened && g_run.temporary.empty())
        g_run.temporary = temporary_beside(g_run.target);
    // Each pair adds its equal rows first and its delta rows after them. Until a mode 0 export has
    // succeeded, the equal rows are the ones that start the file.
    export_query(g_run.opened ? 1 : 0, parentKey, true);
    if (!g_run.opened)
        return; // the file could not be made
    export_query(1, parentKey, false);
}

bool ExportSucceeded()
{
    return !g_run.failed;
}

void RunCustomerRefresh(RwPanelView &view, RwReportHost *host, const std::string &templateName)
{
    CustomerRefreshMode mode{};
    if (!rw_refresh_mode(&mode))
        return;
    // The reset must come before RefreshCustomerExport, which fills in the target and the pair
    // count for this run.
    g_run = {};
    rw_ui().wait_cursor(true);
    if (!RefreshCustomerExport(view, mode)) {
        rw_ui().wait_cursor(false);
        return;
    }
    int value = view.value("scrItemDetails");
    for (;;) {
        GetIntfItem(view, value);
        copy_row(view, 0);
        GetIntfItem(view, value + 1);
        copy_row(view, 1);
        if (value > 1)
            view.focus("frmLogo.cmdAction", 2);
        view.set_visible("frmLogo.txtRun", 0, true);
        view.set_visible("frmLogo.txtPair", 0, true);
        // Entries 1 and 2 show as pair 1, entries 3 and 4 as pair 2.
        view.set_text("frmLogo.txtPair", 0,
                      "Read Pair: " + std::to_string((value + 1) / 2) + " of " + std::to_string(g_run.pairCount));
        view.process_events();
        try {
            RwObjectRun run = rw_compare_run_of(view);
            run.host = host;
            run.template_name = templateName;
            run.formulas.assign(23, std::string());
            // Only a delta run with a template prints here, and only when the comparison reported
            // success. The first pair passes false and 1, the second true and 2.
            if (mdlCrystalItemCBOM::PrintCompareBOM(run) && mode == CustomerRefreshMode::Delta &&
                !templateName.empty())
                (void)mdlCrystalUtil::RunReport(host, templateName, "", run.formulas, 0, {}, g_run.pairsDone > 0,
                                                static_cast<int16_t>(g_run.pairsDone + 1));
        } catch (const RwBuildError &e) {
            // A failed pair does not stop the loop: the remaining pairs are still compared, but a
            // logistic run will not replace its target.
            g_run.failed = true;
            mdlSysUtil::ShowMsg(std::to_string(e.number) + " " + e.what());
        } catch (const std::exception &e) {
            g_run.failed = true;
            mdlSysUtil::ShowMsg(std::string("0 ") + e.what());
        }
        // The next pair needs entries value + 2 and value + 3. With 4 entries the loop runs for 1
        // and 3, then stops because 4 is less than 5.
        if (rw().IntfItemCount < value + 2)
            break;
        value += 2;
        // Counts the pairs already passed, failed ones included, so the number given to the report
        // follows the pair's place in the run.
        ++g_run.pairsDone;
    }
    view.set_text("frmLogo.txtRun", 0, "");
    view.set_visible("frmLogo.txtRun", 0, false);
    view.set_text("frmLogo.txtPair", 0, "");
    view.set_visible("frmLogo.txtPair", 0, false);
    // This must wait until the loop has ended, since every pair writes to the same temporary file.
    if (mode == CustomerRefreshMode::Logistic)
        finish_logistic();
    rw_ui().wait_cursor(false);
    view.minimise("frmLogo");
}

} // namespace mdlCustomization
