// reports/dispatcher.cpp - the print dispatcher.
#include "reports/dispatcher.h"

#include "reports/connect_db.h"
#include "reports/from_tabs.h"
#include "reports/report_run.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace {

std::map<std::pair<int, int>, RwBuilder> &builders()
{
    static std::map<std::pair<int, int>, RwBuilder> table = [] {
        std::map<std::pair<int, int>, RwBuilder> t;
        rw_report_builder_table(t);
        return t;
    }();
    return table;
}

std::function<void()> g_print_dialog;
std::function<std::string(RwPanelView &)> g_report_name;
std::function<void()> g_end_program = [] { std::exit(1); };
bool g_running = false;

// What a report does when its builder finds nothing.
enum class NoData { BuilderMessage, Message24, NoDataText, ReportAnyway };

struct Branch {
    int formulas;   // upper bound of the formula values
    bool sections;  // the five section formats
    NoData no_data;
};

// Reports by (kind tab, report tab).
const std::map<std::pair<int, int>, Branch> kBranches = {
    {{1, 0}, {14, false, NoData::BuilderMessage}},  {{1, 1}, {23, false, NoData::BuilderMessage}},
    {{1, 2}, {13, false, NoData::BuilderMessage}},  {{1, 3}, {24, true, NoData::Message24}},
    {{1, 4}, {23, false, NoData::NoDataText}},      {{1, 5}, {25, true, NoData::Message24}},
    {{1, 6}, {22, false, NoData::Message24}},       {{1, 7}, {27, false, NoData::Message24}},
    {{1, 8}, {17, false, NoData::NoDataText}},      {{1, 9}, {14, false, NoData::BuilderMessage}},
    {{1, 10}, {23, false, NoData::ReportAnyway}},   {{2, 0}, {14, false, NoData::BuilderMessage}},
    {{2, 1}, {24, true, NoData::Message24}},        {{2, 2}, {13, false, NoData::BuilderMessage}},
    {{2, 3}, {20, true, NoData::BuilderMessage}},   {{3, 0}, {14, false, NoData::BuilderMessage}},
    {{3, 1}, {24, true, NoData::Message24}},        {{4, 0}, {10, false, NoData::BuilderMessage}},
};

// Default template names of the reports (the setup panels choose variants).
const std::map<std::pair<int, int>, const char *> kTemplates = {
    {{1, 0}, "Itempl.rpt"},   {{1, 1}, "ItemSBOME.rpt"}, {{1, 2}, "History.rpt"},  {{1, 3}, "ItemCL.rpt"},
    {{1, 4}, "ItemIBOM.rpt"}, {{1, 5}, "ItemMRI.rpt"},   {{1, 6}, "ItemCBOM.rpt"}, {{1, 7}, "ItemSBOM.rpt"},
    {{1, 8}, "ItemASB.rpt"},  {{1, 9}, "ItemWU.rpt"},    {{1, 10}, "ItemFN.rpt"},  {{2, 0}, "DocPl.rpt"},
    {{2, 1}, "DocCL.rpt"},    {{2, 2}, "History.rpt"},   {{2, 3}, "DocTree.rpt"},  {{3, 0}, "EODetail.rpt"},
    {{3, 1}, "EOCL.rpt"},     {{4, 0}, "FolderHist.rpt"},
};

const char *kScrolls[] = {"", "scrItemDetails", "scrDocDetails", "scrEoDetails", "scrFolderDetails"};
const char *kKindTabs[] = {"", "tabMenuItem", "tabMenuDoc", "tabMenuEO", "tabMenuFolder"};

std::string default_report_name(RwPanelView &view)
{
    const int kind = view.value("tabMenu");
    const int tab = kind >= 1 && kind <= 4 ? view.value(kKindTabs[kind]) : 0;
    const auto it = kTemplates.find({kind, kind == 4 ? 0 : tab});
    return it == kTemplates.end() ? std::string() : it->second;
}

bool is_number(const std::string &text)
{
    const std::string t = rw_trim(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    std::strtod(t.c_str(), &end);
    return *end == '\0';
}

// Whether a levels box holds a number a conversion to an integer takes:
// a sign, digits and a fraction, blanks around. A text the field check
// never saw (a stored value) can hold anything else; it stops the object
// with the conversion's error, as the document tree's levels do. An empty
// box counts as no levels, as before.
bool levels_convert(RwPanelView &view, const char *control, int index)
{
    const std::string t = rw_trim(view.text(control, index));
    if (t.empty())
        return true;
    std::size_t at = t[0] != '+' && t[0] != '-' ? 0 : 1;
    const std::size_t digits_from = at;
    while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at])))
        ++at;
    std::size_t digits = at - digits_from;
    if (at < t.size() && t[at] == '.') {
        const std::size_t fraction_from = ++at;
        while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at])))
            ++at;
        digits += at - fraction_from;
    }
    if (digits > 0 && at == t.size())
        return true;
    mdlSysUtil::ShowMsg(rw_error_text(13, "Type mismatch"));
    return false;
}

long capped_levels(RwPanelView &view, const char *control, int index)
{
    const long levels = std::atol(view.text(control, index).c_str());
    if (levels > 255) {
        view.set_text(control, index, "255");
        return 255;
    }
    return levels;
}

// The key of the end item chosen in an end-item list, which shows each
// entry as its key, " - " and its name (FillComboFromSql); "" for none.
std::string end_item_key(RwPanelView &v, int index)
{
    const std::string shown = v.text("cmbDbItemDetailAdd", index);
    return rw_trim(shown.substr(0, shown.find(" - ")));
}

void show_message(const std::string &text)
{
    mdlSysUtil::ShowMsg(text);
}

// The dispatcher-owned part of a branch before its builder: inputs and
// checks. False: nothing more for this object.
bool prepare(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    switch (run.kind) {
    case 1:
        run.item = {rw_trim(v.text("txtItemDetailPL", 0)), rw_trim(v.text("txtItemDetailPL", 2)),
                    v.text("txtItemDetailPL", 1), ""};
        break;
    case 2:
        run.item = {rw_trim(v.text("txtDocDetailPL", 0)), rw_trim(v.text("txtDocDetailPL", 2)), "", ""};
        break;
    case 3:
        run.item = {rw_trim(v.text("txtEoDetail", 0)), "", "", ""};
        rw().EoCommentStatus = run.tab == 0 ? 0 : rw().EoCommentStatus;
        return true;
    case 4:
        run.item = {rw_trim(v.text("txtFolderDetail", 0)), rw_trim(v.text("txtFolderDetail", 2)), "", ""};
        return true;
    default:
        return true;
    }
    if (run.kind != 1)
        return true;
    run.bom_date = v.text("txtSetupItemIBOM", 3);
    run.serial = {v.text("txtSetupItemIBOM", 4), end_item_key(v, 0)};
    run.master_doc_type = static_cast<int16_t>(v.item_data("cmbDbSetupDetails", 0));
    const bool serial_checked = run.tab == 4 || run.tab == 5 || run.tab == 7 || run.tab == 10;
    if (serial_checked && run.serial_effectivity && !is_number(run.serial.serial)) {
        rw_ui().message("Serial number must conatin digits only", "Error Message", RwIcon::Critical);
        return false;
    }
    if (run.tab == 4) {
        if (!levels_convert(v, "txtSetupItemIBOM", 2))
            return false;
        run.levels = capped_levels(v, "txtSetupItemIBOM", 2);
    } else if (run.tab == 10) {
        if (!levels_convert(v, "txtSetupItemFN", 2))
            return false;
        run.levels = capped_levels(v, "txtSetupItemFN", 2);
    } else if (run.tab == 8) {
        run.item.serial = v.text("cmbSetupItemASB", 2);
        return levels_convert(v, "txtSetupItemASB", 2);
    } else if (run.tab == 5) {
        // The levels box counts only with the levels type of entry 4.
        return v.item_data("cmbSetupItemMRI", 2) != 4 || levels_convert(v, "txtSetupItemMRI", 2);
    } else if (run.tab == 6) {
        rw_read_compare_rows(run);
        if (run.serial_effectivity && (!is_number(run.serial.serial) || !is_number(run.second_serial.serial))) {
            show_message(mdlAccesDbUtil::GetSysMessage(21));
            return false;
        }
        return levels_convert(v, "txtSetupITEMCBOM", 2);
    }
    return true;
}

struct Running {
    RwPanelView &view;
    explicit Running(RwPanelView &v) : view(v)
    {
        g_running = true;
        enable(false);
    }
    ~Running()
    {
        g_running = false;
        enable(true);
    }
    void enable(bool on)
    {
        for (int i = 0; i < 3; ++i)
            view.set_enabled("cmdPrint", i, on);
        for (const char *menu : {"mnuPrint", "mnuPreview", "mnuExport"})
            view.set_enabled(menu, 0, on);
        view.set_enabled("cmdAction", 0, on);
    }
};

void after_object(RwPanelView &view)
{
    rw_ui().wait_cursor(false);
    view.set_text("txtRun", 0, "");
    view.set_visible("txtRun", 0, false);
    view.process_events();
}

} // namespace

void rw_read_compare_rows(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    // First row: box 9 is its serial number; Second row: box 10.
    run.item = {rw_trim(v.text("txtSetupITEMCBOM", 3)), rw_trim(v.text("txtSetupITEMCBOM", 4)), "", ""};
    run.bom_date = v.text("txtSetupITEMCBOM", 5);
    run.serial = {v.text("txtSetupITEMCBOM", 9), end_item_key(v, 1)};
    run.second_item = {rw_trim(v.text("txtSetupITEMCBOM", 6)), rw_trim(v.text("txtSetupITEMCBOM", 7)), "", ""};
    run.second_bom_date = v.text("txtSetupITEMCBOM", 8);
    run.second_serial = {v.text("txtSetupITEMCBOM", 10), end_item_key(v, 2)};
    run.levels = std::min(255L, std::atol(v.text("txtSetupITEMCBOM", 2).c_str()));
}

RwBuilder &rw_report_builder(int kind, int tab)
{
    return builders()[{kind, tab}];
}

void rw_clear_report_builders()
{
    builders().clear();
}

void rw_set_print_dialog(std::function<void()> dialog)
{
    g_print_dialog = std::move(dialog);
}

void rw_set_report_name(std::function<std::string(RwPanelView &)> name)
{
    g_report_name = std::move(name);
}

void rw_set_end_program(std::function<void()> end)
{
    g_end_program = std::move(end);
}

void CallCompactLocDB()
{
    mdlAccesDbUtil::ClearReportTables();
    if (mdlAccesDbUtil::CompactLocalDb())
        mdlSysUtil::ShowMsg("Succesfully compacted Reports DB", std::nullopt, "I");
    else
        g_end_program();
}

namespace mdlCrystalUtil {

bool CheckReportSetup(RwPanelView &view)
{
    const int kind = view.value("tabMenu");
    const int tab = kind >= 1 && kind <= 3 ? view.value(kKindTabs[kind]) : 0;
    auto needs = [](const char *record) { return mdlSysUtil::CheckIntfFile() && mdlSysUtil::CheckIntfValue(record, ""); };
    auto refuse = [](int message) {
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(static_cast<int16_t>(message)));
        return false;
    };
    auto effective = [](const std::string &key, const std::string &revision, const std::string &date) {
        std::string found, text;
        return mdlSysUtil::CheckRevEffective(rw_trim(key), rw_trim(revision), &found, date, &text);
    };
    const auto refdes_fits = [&view](const char *combo) {
        const int refdes = view.list_index(combo, 3);
        return refdes == 1 || refdes == 3;
    };
    switch (kind) {
    case 1:
        switch (tab) {
        case 0:
            if (!needs("ITEM"))
                return false;
            if (view.item_data("cmbSetupItemPL", 1) == 3 && !refdes_fits("cmbSetupItemPL"))
                return refuse(7);
            return true;
        case 1:
        case 2:
            return needs("ITEM");
        case 4:
        case 5:
        case 10:
            if (!effective(view.text("txtItemDetailPL", 0), view.text("txtItemDetailPL", 2),
                           view.text("txtSetupItemIBOM", 3))) {
                view.focus("txtSetupItemIBOM", 3);
                return false;
            }
            return true;
        case 6:
            if (rw_trim(view.text("txtSetupITEMCBOM", 3)).empty() || rw_trim(view.text("txtSetupITEMCBOM", 4)).empty())
                return refuse(8);
            if (rw_trim(view.text("txtSetupITEMCBOM", 6)).empty() || rw_trim(view.text("txtSetupITEMCBOM", 7)).empty())
                return refuse(9);
            return effective(view.text("txtSetupITEMCBOM", 3), view.text("txtSetupITEMCBOM", 4),
                             view.text("txtSetupITEMCBOM", 5)) &&
                   effective(view.text("txtSetupITEMCBOM", 6), view.text("txtSetupITEMCBOM", 7),
                             view.text("txtSetupITEMCBOM", 8));
        case 7:
            // The multiplication factor is a whole number like the other
            // checked boxes: an empty or wrong one builds nothing.
            if (!mdlSysUtil::ValidateValue(1, view.text("txtSetupItemSBOM", 9))) {
                view.focus("txtSetupItemSBOM", 9);
                return false;
            }
            return true;
        case 8:
            if (rw_trim(view.text("cmbSetupItemASB", 2)).empty())
                return refuse(27);
            return true;
        default:
            return true;
        }
    case 2:
        if (tab == 0) {
            if (!needs("DOC"))
                return false;
            if (view.list_index("cmbSetupDocPL", 1) == 2 && !refdes_fits("cmbSetupDocPL"))
                return refuse(7);
            return true;
        }
        return tab == 1 || needs("DOC");
    case 3:
        return tab != 0 || needs("EO");
    case 4:
        return needs("FOLDER");
    default:
        return true;
    }
}

} // namespace mdlCrystalUtil

namespace frmStart {

bool PrintRunning()
{
    return g_running;
}

void cmdPrint_Click(RwPanelView &view, int16_t index, RwReportHost *host)
{
    if (g_running)
        return; // one run at a time
    Running running(view);
    RwState &s = rw();
    auto name_of = [&view] { return g_report_name ? g_report_name(view) : default_report_name(view); };
    const std::string template_name = name_of();
    struct stat st {};
    if (::stat(s.LocalDbPath.c_str(), &st) == 0) {
        const long kb = std::lround(static_cast<double>(st.st_size) / 1024.0);
        if (kb >= 25600 && mdlSysUtil::AskYesNo("Size Reports DB = " + std::to_string(kb) +
                                                "KB\r\nRecommend compacting DataBase.\r\nDo you want to compact Reports DB"))
            CallCompactLocDB();
    }
    s.PrintMode = index;
    s.PrintConfirmed = false;
    if (index == 0 || index == 2) {
        s.OutputFileName = name_of();
        if (g_print_dialog)
            g_print_dialog();
        view.process_events();
    } else {
        s.PrintConfirmed = true;
    }
    if (!s.PrintConfirmed)
        return;
    const int kind = view.value("tabMenu");
    const int tab = kind >= 1 && kind <= 4 ? (kind == 4 ? 0 : view.value(kKindTabs[kind])) : 0;
    const bool print_all = view.value("mnuPrintAll") != 0;
    bool all = false;
    int first = 1;
    int count = 0;
    if (s.PrintMode == 2 && print_all)
        mdlSysUtil::ShowMsg("Report on Current Object Only ", "Attention", "W");
    const bool multi = !(kind == 1 && tab == 6) || s.CurrentTitle == s.TitleDelta || s.CurrentTitle == s.TitleLogistic;
    const bool refresh = (!s.TitleDelta.empty() && s.CurrentTitle == s.TitleDelta) ||
                         (!s.TitleLogistic.empty() && s.CurrentTitle == s.TitleLogistic);
    if (kind == 1 && tab == 6 && s.PrintMode != 2 && print_all && refresh) {
        if (host != nullptr)
            host->close_all();
        rw_customer_refresh(view, host, template_name);
        after_object(view);
        return;
    }
    if (s.PrintMode != 2 && multi && print_all) {
        count = kind == 1 ? s.IntfItemCount : kind == 2 ? s.IntfDocCount : kind == 3 ? s.IntfEoCount
                                             : kind == 4 ? s.IntfFolderCount : 0;
        if (count > 1) {
            if (s.CmdObjectKind == -1)
                all = mdlSysUtil::AskYesNo("Report on All Objects");
            else
                all = true;
        }
    }
    if (host != nullptr)
        host->close_all();
    const bool serial_effectivity = clsProjectDataOps::GetProjEffect() == 1;
    bool keep = false;
    for (int object = first;; ++object) {
        if (all && kind >= 1 && kind <= 4)
            view.set_value(kScrolls[kind], object);
        RwObjectRun run{view};
        run.kind = kind;
        run.tab = tab;
        run.serial_effectivity = serial_effectivity;
        run.host = host;
        run.template_name = template_name;
        const auto branch = kBranches.find({kind, tab});
        if (mdlCrystalUtil::CheckReportSetup(view)) {
            rw_ui().wait_cursor(true);
            view.set_visible("txtRun", 0, true);
            view.set_text("txtRun", 0, "Read records ...");
            view.process_events();
            bool go = true;
            if (branch != kBranches.end()) {
                run.formulas.assign(static_cast<std::size_t>(branch->second.formulas + 1), std::string());
                if (branch->second.sections) {
                    run.sections.assign(5, std::string());
                    run.section_count = 5;
                }
                go = prepare(run);
                if (go) {
                    const RwBuilder &build = rw_report_builder(kind, tab);
                    bool built = false;
                    if (build) {
                        if (s.ErrorTrapping) {
                            try {
                                built = build(run);
                            } catch (const RwBuildError &e) {
                                mdlSysUtil::ShowMsg(rw_error_text(e.number, e.what()));
                            } catch (const std::exception &e) {
                                mdlSysUtil::ShowMsg(rw_error_text(0, e.what()));
                            }
                        } else {
                            built = build(run);
                        }
                    }
                    if (!built && build) {
                        rw_ui().wait_cursor(false);
                        if (branch->second.no_data == NoData::Message24 &&
                            !(kind == 1 && tab == 6 && s.CurrentTitle != s.AppTitle))
                            show_message(mdlAccesDbUtil::GetSysMessage(24));
                        else if (branch->second.no_data == NoData::NoDataText)
                            show_message("No Data found for Criteria Selected.");
                    }
                    go = built || (build && branch->second.no_data == NoData::ReportAnyway && !run.stopped);
                }
            }
            if (go) {
                view.set_text("txtRun", 0, s.PrintMode == 0 ? "Print report ..." : "Build report ...");
                view.process_events();
                if (!template_name.empty()) {
                    int16_t step = 1;
                    if (all && object > 1) {
                        keep = true;
                        step = static_cast<int16_t>(object - 1);
                    }
                    if (run.printed_before)
                        step = static_cast<int16_t>(step + 1);
                    (void)mdlCrystalUtil::RunReport(host, template_name, "", run.formulas, run.section_count,
                                                    run.sections, keep || run.printed_before, step);
                }
            }
        }
        after_object(view);
        if (!all || object + 1 > count)
            break;
    }
}

} // namespace frmStart
