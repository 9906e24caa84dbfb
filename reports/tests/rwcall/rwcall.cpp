// rwcall - runs calls of the reports logic from a script, one a line, and
// prints their results, as cadhost does for the CAD bridge.
//
//   rwcall [-c "line"]... [script]      (no script and no -c: standard input)
//
// A line is a command and its arguments, separated by blanks; an argument
// with blanks is written in double quotes, "" is an empty argument, and
// \r \n \t inside quotes stand for those characters. Lines starting with "#"
// are comments. Boxes are printed as "MSG <icon> <title>: <text>" with CR LF
// shown as "|"; questions print "ASK <title>: <text>" and take the next
// queued answer (answer yes|no), else No; file dialogs and data-source
// choices take queued "answer file <path>" / "answer choose <n>" (else
// cancel). Exit status: 0 when every command ran, 2 on an unknown command.
#include "reports/api_binding.h"
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/printers.h"
#include "reports/report_run.h"
#include "reports/intf_file.h"
#include "reports/product_query.h"
#include "reports/rw_files.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/setup/criteria.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/select_choice.h"
#include "reports/startup.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include "platform/esql/esql.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Turns script lines into words and hands each line to run, which picks one call of the reports
// logic by the first word and prints what came back. Commands share the program state behind rw()
// and the lists, panel and host kept here, so a later line works on what earlier lines left.
// Answers to a dialog have to be queued before the command that opens it, because the screen
// object here never waits for input. A call that reports False does not stop the script.
std::string shown(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one break, so the LF is skipped; a lone CR or LF also becomes a bar.
        // "a\r\nb\nc" prints as "a|b|c", which keeps a box of several lines on one line of output.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '|';
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += '|';
        } else {
            out += text[i];
        }
    }
    return out;
}

const char *icon_name(RwIcon icon)
{
    switch (icon) {
    case RwIcon::Critical:
        return "critical";
    case RwIcon::Information:
        return "information";
    case RwIcon::Warning:
        return "warning";
    case RwIcon::Question:
        return "question";
    // Any icon value outside the four above still prints a word, so the fields of a MSG line keep
    // their places.
    default:
        return "none";
    }
}

// Stands in for the screen: each dialog prints what it would show and returns at once. All answers
// wait in one queue tagged by kind, so a file answer queued ahead of a yes does not block the
// question.
class ScriptUi final : public RwUi {
public:
    void message(const std::string &text, const std::string &title, RwIcon icon) override
    {
        std::printf("MSG %s %s: %s\n", icon_name(icon), title.c_str(), shown(text).c_str());
    }
    bool ask_yes_no(const std::string &prompt, const std::string &title, bool no_default) override
    {
        std::printf("ASK %s%s: %s\n", title.c_str(), no_default ? " [default No]" : "", shown(prompt).c_str());
        // Only the exact word yes counts as agreement; an empty result, when nothing is queued, is
        // No. The no_default flag changes the printed line and not the answer.
        const std::string a = next("yesno");
        return a == "yes";
    }
    std::string select_file(const std::string &title, const std::string &filter) override
    {
        std::printf("FILE %s (%s)\n", title.c_str(), filter.c_str());
        return next("file");
    }
    int choose(const std::string &title, const std::vector<std::string> &entries) override
    {
        std::string list;
        for (const auto &e : entries)
            list += (list.empty() ? "" : ",") + e;
        std::printf("CHOOSE %s: %s\n", title.c_str(), list.c_str());
        const std::string a = next("choose");
        // An empty answer gives -1, the same value the caller gets when nothing was queued. Other
        // text goes through atoi, so a word that is not a number selects 0.
        return a.empty() ? -1 : std::atoi(a.c_str());
    }
    // The kinds that get read are "yesno", "file" and "choose"; an answer queued under another
    // word stays in the queue unread.
    void queue(const std::string &kind, const std::string &value) { answers_.push_back({kind, value}); }

private:
    // Takes the oldest answer of the wanted kind and leaves the others in order. With file A, yes,
    // file B queued, the first file dialog gets A, the second B, and the yes still waits for a
    // question.
    std::string next(const std::string &kind)
    {
        for (auto it = answers_.begin(); it != answers_.end(); ++it)
            if (it->first == kind) {
                // Copied before the erase, which destroys the element the iterator refers to.
                std::string v = it->second;
                answers_.erase(it);
                return v;
            }
        return {};
    }
    std::deque<std::pair<std::string, std::string>> answers_;
};

ScriptUi g_ui;

// Cuts a line into words at blanks and tabs. A quote has meaning only at the start of a word: ab"c
// d" gives the two words ab"c and d". A quoted word without its closing quote runs to the end of
// the line.
Args split(const std::string &line)
{
    Args out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // Blanks at the end of a line would otherwise add an empty last word.
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char c = line[++i];
                    word += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
                } else {
                    word += line[i];
                }
            }
            // Skips the closing quote. Text directly after it starts a new word, so "a"b gives a
            // and b. For an unclosed quote this moves i past the end, which the loop conditions
            // accept.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
        }
        out.push_back(word);
    }
    return out;
}

// A missing argument reads as empty text, so run can ask for any position without checking the
// length first. Commands that must tell "missing" from "empty" look at the size of the list
// themselves.
std::string arg(const Args &a, std::size_t i)
{
    return i < a.size() ? a[i] : std::string();
}

const char *yes(bool b)
{
    return b ? "True" : "False";
}

// Gives the count, each entry's text with its item data, and then the current position, so one
// output line holds the whole state of a list.
void print_list(const char *name, const RwMemoryList &list)
{
    std::printf("%s %d", name, list.count());
    for (const auto &e : list.entries)
        std::printf(" [%s|%d]", e.text.c_str(), e.data);
    std::printf(" selected %d\n", list.current);
}

// Kept between commands. The combo commands all fill g_combo, so what one leaves there is what the
// next one starts from; fillselect uses the other two.
RwMemoryList g_combo, g_available, g_chosen;
// Filled by the panel command and read by dispatch, so the panel has to be loaded or set before a
// report is dispatched.
RwMemoryPanelView g_view;
// Made at the first dispatch and used again by the later ones.
RwReportHost *g_host = nullptr;
RwCodeTable g_codes;

bool make_dbs(const std::string &folder)
{
    // The environment is read at each call, so an env line earlier in the script can redirect
    // makedb; without the variable the folder fixed at build time is used.
    const char *src = std::getenv("VPDM_SOURCE_DIR");
    return rw_make_report_dbs(folder, std::string(src != nullptr ? src : VPDM_RW_SOURCE_DIR) + "/data/reports");
}

// Writes one field of the shared state directly, without the steps that normally lead to it. An
// unknown name prints a message and changes nothing, and it does not affect the exit status.
void set_field(const std::string &name, const std::string &v)
{
    RwState &s = rw();
    // The value is read as a flag and as a number before the name is known. Only 1, True and true
    // switch a flag on, so "yes" or "TRUE" switches it off; text that is not a number counts as 0.
    const bool b = v == "1" || v == "True" || v == "true";
    const int n = std::atoi(v.c_str());
    if (name == "AppTitle") s.AppTitle = v;
    else if (name == "CommonMsgText") s.CommonMsgText = v;
    else if (name == "SecondLanguage") s.SecondLanguage = b;
    else if (name == "CustomizeCode") s.CustomizeCode = n;
    else if (name == "UpperCaseSql") s.UpperCaseSql = b;
    else if (name == "ErrorTrapping") s.ErrorTrapping = b;
    else if (name == "InformixDsn") s.InformixDsn = b;
    else if (name == "IntfUserName") s.IntfUserName = v;
    else if (name == "IntfProjectId") s.IntfProjectId = v;
    else if (name == "UserType") s.UserType = n;
    else if (name == "GlobalDbPath") s.GlobalDbPath = v;
    else if (name == "LocalDbPath") s.LocalDbPath = v;
    else if (name == "TemplateDir") s.TemplateDir = v;
    else if (name == "EffectivityCaption") s.EffectivityCaption = v;
    else if (name == "ZuvDsn") s.ZuvDsn = v;
    else if (name == "ZuvDatabase") s.ZuvDatabase = v;
    else if (name == "ZuvServer") s.ZuvServer = v;
    else std::printf("unknown field %s\n", name.c_str());
}

// Accepts a different set of names from set_field: results such as ZuvConnectText can only be read
// here, and AppTitle can only be set. The password is shown just as "(set)" or empty, so its text
// does not reach the output.
void get_field(const std::string &name)
{
    const RwState &s = rw();
    std::string v;
    if (name == "ZuvConnectText") v = s.ZuvConnectText;
    else if (name == "ZuvVersion") v = std::to_string(s.ZuvVersion);
    else if (name == "ZuvUser") v = s.ZuvUser;
    else if (name == "ZuvPassword") v = s.ZuvPassword.empty() ? "" : "(set)";
    else if (name == "ZuvDatabase") v = s.ZuvDatabase;
    else if (name == "ZuvServer") v = s.ZuvServer;
    else if (name == "ZuvOdbcDatabase") v = s.ZuvOdbcDatabase;
    else if (name == "ZuvDsn") v = s.ZuvDsn;
    else if (name == "ZuvDbType") v = s.ZuvDbType;
    else if (name == "ZuvWildcard") v = s.ZuvWildcard;
    else if (name == "InformixDsn") v = yes(s.InformixDsn);
    else if (name == "UpperCaseSql") v = yes(s.UpperCaseSql);
    else if (name == "ZuvConnection") v = yes(s.ZuvConnection);
    else if (name == "IntfUserName") v = s.IntfUserName;
    else if (name == "IntfProjectId") v = s.IntfProjectId;
    else if (name == "IntfFileExists") v = yes(s.IntfFileExists);
    else if (name == "UserType") v = std::to_string(s.UserType);
    else if (name == "IntfItemCount") v = std::to_string(s.IntfItemCount);
    else if (name == "IntfDocCount") v = std::to_string(s.IntfDocCount);
    else if (name == "IntfEoCount") v = std::to_string(s.IntfEoCount);
    else if (name == "IntfFolderCount") v = std::to_string(s.IntfFolderCount);
    else if (name == "TemplateDir") v = s.TemplateDir;
    else if (name == "GlobalDbPath") v = s.GlobalDbPath;
    else if (name == "LocalDbPath") v = s.LocalDbPath;
    else v = "(unknown field)";
    std::printf("%s = %s\n", name.c_str(), v.c_str());
}

// Needs at least one word, which main makes sure of. Returns 2 for an unknown command, 1 when
// compactloop meets a failure and 0 otherwise.
int run(const Args &a)
{
    const std::string &c = a[0];
    using namespace mdlConnectDbUtil;
    if (c == "makedb") {
        std::printf("makedb %s\n", yes(make_dbs(arg(a, 1))));
    } else if (c == "env") {
        setenv(arg(a, 1).c_str(), arg(a, 2).c_str(), 1);
    } else if (c == "answer") {
        // For yes and no the word is itself the answer, stored under "yesno"; otherwise it is the
        // kind and the next word the value. "answer yes" queues yesno/yes, "answer choose 2"
        // queues choose/2.
        g_ui.queue(arg(a, 1) == "yes" || arg(a, 1) == "no" ? "yesno" : arg(a, 1),
                   arg(a, 1) == "yes" || arg(a, 1) == "no" ? arg(a, 1) : arg(a, 2));
    } else if (c == "reset") {
        // The databases are closed while the state that holds them is still there. The lists,
        // panel and queued answers of this program are left as they are.
        mdlAccesDbUtil::CloseAll();
        rw_reset();
    } else if (c == "set") {
        set_field(arg(a, 1), arg(a, 2));
    } else if (c == "get") {
        get_field(arg(a, 1));
    } else if (c == "sysmsg") {
        const int16_t id = static_cast<int16_t>(std::atoi(arg(a, 1).c_str()));
        // The long form needs the id, both numbers and the text. With "sysmsg 12 3 4" the list has
        // four words, so the two numbers are ignored and only the id is used.
        const std::string m = a.size() >= 5 ? mdlAccesDbUtil::GetSysMessage(id, std::atol(a[2].c_str()), std::atol(a[3].c_str()), a[4])
                                            : mdlAccesDbUtil::GetSysMessage(id);
        std::printf("sysmsg \"%s\"\n", shown(m).c_str());
    } else if (c == "opendb") {
        // Only the word local selects the local database; any other word, or none, opens the
        // global one.
        std::printf("opendb %s %s\n", arg(a, 1).c_str(),
                    yes(arg(a, 1) == "local" ? mdlAccesDbUtil::OpenLocalDb() : mdlAccesDbUtil::OpenGlobalDb()));
    } else if (c == "compact") {
        std::printf("compact %s\n", yes(mdlAccesDbUtil::CompactLocalDb()));
    } else if (c == "compactloop") {
        // A count of 0, which is also what a missing count gives, repeats until a compaction
        // fails.
        const int n = std::atoi(arg(a, 1).c_str());
        for (int i = 0; n == 0 || i < n; ++i)
            if (!mdlAccesDbUtil::CompactLocalDb()) {
                // Counted from 0: "failed at 2" means that two calls succeeded and the third did
                // not.
                std::printf("compactloop failed at %d\n", i);
                return 1;
            }
        std::printf("compactloop done\n");
    } else if (c == "clear") {
        mdlAccesDbUtil::ClearReportTables();
        std::printf("clear done\n");
    } else if (c == "dedup") {
        std::string e;
        std::printf("dedup %s %s\n", yes(mdlAccesDbUtil::DedupVendorManuf(&e)), e.c_str());
    } else if (c == "localsql" || c == "globalsql") {
        // The state keeps ownership; the pointer is null while that database is not open, and this
        // is then printed in place of the database's error text.
        RwWorkDb *db = (c == "localsql" ? rw().LocalDb : rw().GlobalDb).get();
        RwRows rows;
        if (db == nullptr || !db->query(arg(a, 1), {}, &rows)) {
            std::printf("%s failed %s\n", c.c_str(), db ? db->error().c_str() : "not open");
        } else {
            for (const auto &r : rows.rows) {
                // Values are joined with bars and a null is written as NULL, so a row of K1 and a
                // null prints "row K1|NULL".
                std::string line;
                for (const auto &v : r)
                    line += (line.empty() ? "" : "|") + (v ? *v : std::string("NULL"));
                std::printf("row %s\n", line.c_str());
            }
            std::printf("%s rows %zu\n", c.c_str(), rows.size());
        }
    } else if (c == "closeall") {
        mdlAccesDbUtil::CloseAll();
    } else if (c == "cmdline") {
        // The standard title is filled in only when there is none, so a title set earlier in the
        // script is kept. The command line to parse is a single argument and needs quotes when it
        // has blanks.
        if (rw().AppTitle.empty())
            rw().AppTitle = kRwAppTitle;
        mdlIntfFileUtil::InitTitles();
        const RwCommandLine cl = mdlMain::ParseCommandLine(arg(a, 1));
        // The parser returns part of its result and the rest is read from the shared state, so
        // both are printed here after the call.
        std::printf("cmdline %s kind %d reports %d %d %d %d errortrapping %s title \"%s\" first \"%s\"\n", yes(cl.valid),
                    rw().CmdObjectKind, rw().CmdItemReport, rw().CmdDocReport, rw().CmdEoReport, rw().CmdFolderReport,
                    yes(rw().ErrorTrapping), cl.title.c_str(), cl.first_caption.c_str());
    } else if (c == "startup") {
        if (rw().AppTitle.empty())
            rw().AppTitle = kRwAppTitle;
        std::printf("startup %s\n", yes(mdlMain::RunStartupSteps()));
    } else if (c == "panel") {
        // panel <file>: the main window's controls; panel set <key> <value>
        if (arg(a, 1) == "set")
            g_view.set(arg(a, 2), arg(a, 3));
        else
            std::printf("panel %s\n", yes(g_view.load(arg(a, 1))));
    } else if (c == "failbuilder" || c == "testbuilder") {
        // A builder for report <kind> <tab> that fails on object <n> (0: never) or succeeds.
        const int fail_at = c == "failbuilder" ? std::atoi(arg(a, 3).c_str()) : 0;
        // Puts the test builder in the slot for that kind and tab. It runs later, during a
        // dispatch, and therefore holds its own copy of fail_at instead of a reference to this
        // call's variable.
        rw_report_builder(std::atoi(arg(a, 1).c_str()), std::atoi(arg(a, 2).c_str())) = [fail_at](RwObjectRun &run) {
            const int object = run.view.value("scrItemDetails");
            std::printf("build %d %d object %d serial \"%s\" second \"%s\" levels %ld\n", run.kind, run.tab, object,
                        run.serial.serial.c_str(), run.second_serial.serial.c_str(), run.levels);
            // The build line is printed before the throw, so a failing object still shows in the
            // output. With "failbuilder 1 2 3" objects 1 and 2 succeed and object 3 throws; -1
            // makes each object throw.
            if (fail_at == -1 || object == fail_at)
                throw RwBuildError(3021, "No current record.");
            return true;
        };
    } else if (c == "pdfprinter") {
        rw_add_pdf_printer(arg(a, 1), arg(a, 2));
    } else if (c == "printer") {
        // Choosing a printer also puts the number of copies back to 1.
        rw().PrinterDevice = arg(a, 1);
        rw().PrintCopies = 1;
    } else if (c == "dispatch") {
        // dispatch <index> [confirm-file <path> <type>]: the print dialog answers OK with those values.
        const std::string file = arg(a, 2), type = arg(a, 3);
        // The second word after the command is the output path and the third its type. Both are
        // copied into the hook, which stays installed after this command ends until the next
        // dispatch replaces it. Without a path the dialog is still confirmed, and the output name
        // and type keep their earlier values.
        rw_set_print_dialog([file, type] {
            rw().PrintConfirmed = true;
            if (!file.empty()) {
                rw().OutputFileName = file;
                rw().OutputFileType = static_cast<int16_t>(std::atoi(type.c_str()));
            }
        });
        if (g_host == nullptr)
            g_host = new RwReportHost;
        // Gives the run a title when no earlier step has set one; a title already there is kept.
        if (rw().CurrentTitle.empty())
            rw().CurrentTitle = rw().AppTitle;
        frmStart::cmdPrint_Click(g_view, static_cast<int16_t>(std::atoi(arg(a, 1).c_str())), g_host);
        std::printf("dispatch done windows %zu\n", g_host->windows().size());
    } else if (c == "readcfg") {
        std::printf("readcfg %s\n", yes(ReadConfigFile()));
    } else if (c == "checkdsn") {
        std::printf("checkdsn %s\n", yes(CheckDataSource()));
    } else if (c == "connect") {
        // The result is stored first so that the error text in the next statement is read after
        // the attempt; it is printed only on failure.
        const bool ok = ConnectZuvDb();
        std::printf("connect %s%s%s\n", yes(ok), ok ? "" : " ", ok ? "" : esql_ca()->sqlerrm);
    } else if (c == "templates") {
        std::printf("templates %s\n", yes(FindTemplateFolder()));
    } else if (c == "dsn") {
        // The words go into the data source in the order of its fields, so an empty one has to be
        // written as "" to hold its place.
        rw_register_data_source({arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)});
    } else if (c == "registry") {
        std::printf("registry %s/%s = %s\n", arg(a, 1).c_str(), arg(a, 2).c_str(),
                    ReportsRegistry::Get(arg(a, 1), arg(a, 2)).c_str());
    } else if (c == "sql") {
        const int32_t rc = esql_execute_immediate(arg(a, 1).c_str());
        std::printf("sql %d\n", rc);
    } else if (c == "query") {
        RwRows rows;
        // Each word after the SQL text becomes one parameter of the query; with the text alone the
        // parameter list is empty.
        const int32_t rc = rw_zuv_query(arg(a, 1), Args(a.begin() + 2, a.end()), 0, &rows);
        for (const auto &r : rows.rows) {
            std::string line;
            for (const auto &v : r)
                line += (line.empty() ? "" : "|") + (v ? *v : std::string("NULL"));
            std::printf("row %s\n", line.c_str());
        }
        std::printf("query %d rows %zu\n", rc, rows.size());
    } else if (c == "readintf") {
        std::printf("readintf %s\n", yes(mdlIntfFileUtil::ReadIntfFile()));
    } else if (c == "intf") {
        std::printf("intf %s%s = \"%s\"\n", arg(a, 1).c_str(), arg(a, 2).c_str(),
                    mdlIntfFileUtil::GetIntfValue(arg(a, 1), arg(a, 2)).c_str());
    } else if (c == "intfall") {
        for (const auto &[k, v] : rw().IntfCollection)
            std::printf("entry %s = \"%s\"\n", k.c_str(), v.RelationAttr.c_str());
    } else if (c == "setintf") {
        // The last flag is on only for the exact word create.
        std::printf("setintf %s\n", yes(mdlIntfFileUtil::SetIntfValue(arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4) == "create")));
    } else if (c == "findintf") {
        std::printf("findintf %s\n", yes(mdlIntfFileUtil::FindIntfObject(std::atoi(arg(a, 1).c_str()), arg(a, 2), arg(a, 3))));
    } else if (c == "checkintf") {
        std::printf("checkintf %s\n", yes(mdlSysUtil::CheckIntfValue(arg(a, 1), arg(a, 2))));
    } else if (c == "dbvalue") {
        // The marker shows whether the call wrote a second value: "(kept)" in the output means it
        // was left alone.
        std::string second = "(kept)";
        const std::string v = GetDbValue(arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), arg(a, 5), arg(a, 6), arg(a, 7), &second);
        std::printf("dbvalue \"%s\" second \"%s\"\n", v.c_str(), second.c_str());
    } else if (c == "itemdetails") {
        std::string eff, status, project;
        // Stored before printing, so that the texts filled through the pointers are read after the
        // call has returned.
        const bool ok = GetItemDetails(arg(a, 1), arg(a, 2), &eff, &status, arg(a, 3) == "project", &project);
        std::printf("itemdetails %s eff \"%s\" status \"%s\" project \"%s\"\n", yes(ok), eff.c_str(), status.c_str(), project.c_str());
    } else if (c == "revatdate") {
        std::string rev, text;
        const bool ok = GetRevisionAtDate(arg(a, 1), arg(a, 2), &rev, arg(a, 3), &text);
        std::printf("revatdate %s rev \"%s\" text \"%s\"\n", yes(ok), rev.c_str(), text.c_str());
    } else if (c == "relevantdate") {
        // relevantdate key revision [today yyyymmdd]
        if (a.size() > 3)
            rw_pin_setup_today(std::atol(a[3].c_str()));
        // The pinned day applies to this one command: it is lifted right after the result is
        // printed, so later commands do not inherit it.
        std::printf("relevantdate \"%s\"\n", frmStart::GetRelevantDate(arg(a, 1), arg(a, 2)).c_str());
        rw_pin_setup_today(std::nullopt);
    } else if (c == "multitext") {
        // multitext main group cols: the criterion of that panel loaded from its rows
        const auto main = static_cast<int16_t>(std::atoi(arg(a, 1).c_str()));
        const auto group = static_cast<int16_t>(std::atoi(arg(a, 2).c_str()));
        // The lookup takes group before main, while the fill below takes main before group;
        // swapping them would address another criterion.
        RwSelection *state = rw_criterion_of(group, main);
        RwMemoryPanelView view;
        if (state == nullptr || !frmStart::FillMultiText(view, "box", 0, *state, main, group,
                                                         static_cast<int16_t>(std::atoi(arg(a, 3).c_str())))) {
            std::printf("multitext failed\n");
        } else {
            // The text comes from a panel view made for this command, so g_view is untouched,
            // while the counts and flags come from the shared criterion.
            std::printf("multitext \"%s\" count %d all %d none %d\n", view.text("box", 0).c_str(), state->count,
                        state->all ? 1 : 0, state->none ? 1 : 0);
            for (const auto &[text, id] : state->entries)
                std::printf("value \"%s\" %ld\n", text.c_str(), id);
        }
    } else if (c == "selectok") {
        // selectok code [text id]...: the selection dialog's OK with those entries chosen
        std::vector<std::pair<std::string, int32_t>> chosen;
        // Words are taken in pairs, and a last text without an id is dropped: "selectok C A 1 B"
        // chooses only A with id 1.
        for (std::size_t i = 2; i + 1 < a.size(); i += 2)
            chosen.emplace_back(a[i], std::atoi(a[i + 1].c_str()));
        RwMemoryPanelView view;
        const bool closed = rw_select_ok(view, arg(a, 1), chosen, false) == RwSelectOk::Closed;
        const RwListCode *code = rw_list_code(arg(a, 1));
        // Looked up after the dialog's OK has run, so the printed counts show its effect. A code
        // that is not known has no criterion, and the line then ends after closed or refused.
        const RwSelection *state = code != nullptr ? rw_criterion_of(code->group, code->main) : nullptr;
        std::printf("selectok %s", closed ? "closed" : "refused");
        if (state != nullptr)
            std::printf(" count %d all %d none %d", state->count, state->all ? 1 : 0, state->none ? 1 : 0);
        std::printf("\n");
    } else if (c == "addobject") {
        std::printf("addobject %s\n", yes(AddObjectDetails(static_cast<int16_t>(std::atoi(arg(a, 1).c_str())), arg(a, 2), arg(a, 3))));
    } else if (c == "textdate") {
        // The format is "D" when none is given. A null result prints as Null without quotes, which
        // keeps it apart from an empty text, printed as "".
        const RwValue v = ZuvTextToDate(arg(a, 1), a.size() > 2 ? a[2] : "D");
        std::printf("textdate %s\n", v ? ("\"" + *v + "\"").c_str() : "Null");
    } else if (c == "formatdate") {
        // The word Null stands for a null value; "" passes an empty text instead.
        std::printf("formatdate \"%s\"\n", FormatZuvDate(arg(a, 1) == "Null" ? RwValue() : RwValue(arg(a, 1))).c_str());
    } else if (c == "loadcaches") {
        // Stops at the first loader that fails, so the ones after it are not run and False does
        // not tell which one it was.
        const bool ok = mdlAccesDbUtil::LoadComboLists() && mdlAccesDbUtil::LoadUdcTypes() && mdlAccesDbUtil::LoadClassAttrs();
        std::printf("loadcaches %s\n", yes(ok));
    } else if (c == "udc") {
        std::printf("udc \"%s\"\n", mdlAccesDbUtil::GetUdcShortDescr(arg(a, 1), arg(a, 2) == "Null" ? RwValue() : RwValue(arg(a, 2))).c_str());
    } else if (c == "combolist") {
        mdlAccesDbUtil::FillComboList(&g_combo, static_cast<int16_t>(std::atoi(arg(a, 1).c_str())));
        print_list("combo", g_combo);
    } else if (c == "classattrs") {
        mdlAccesDbUtil::FillClassAttrCombo(&g_combo, arg(a, 1));
        print_list("combo", g_combo);
    } else if (c == "fillcombo") {
        // A "-" in the second place means no value and holds the place, so that keep can follow
        // it: fillcombo "..." - keep.
        FillComboFromSql(&g_codes, &g_combo, arg(a, 1), arg(a, 3) != "keep",
                         a.size() > 2 && a[2] != "-" ? std::optional<std::string>(a[2]) : std::nullopt);
        print_list("combo", g_combo);
        std::printf("codes %zu\n", g_codes.size());
    } else if (c == "fillselect") {
        // fillselect source sql all with_ids leading none chosen...
        FillSelectLists(&g_available, &g_chosen, Args(a.begin() + std::min<std::size_t>(7, a.size()), a.end()),
                        static_cast<long>(a.size() > 7 ? a.size() - 7 : 0), static_cast<int16_t>(std::atoi(arg(a, 3).c_str())),
                        std::atoi(arg(a, 1).c_str()), arg(a, 2), arg(a, 4) == "1", arg(a, 5),
                        arg(a, 6) == "-" ? std::nullopt : std::optional<bool>(arg(a, 6) == "1"));
        // One call fills both lists, so both are printed to show how the entries were divided.
        print_list("available", g_available);
        print_list("chosen", g_chosen);
    } else if (c == "validate") {
        // Without a second argument the value is null; an empty one written as "" is passed as
        // empty text.
        std::printf("validate %s\n", yes(mdlSysUtil::ValidateValue(std::atol(arg(a, 1).c_str()), a.size() > 2 ? RwValue(a[2]) : RwValue())));
    } else if (c == "prepare") {
        std::printf("prepare \"%s\"\n", mdlSysUtil::PrepareSql(arg(a, 1)).c_str());
    } else if (c == "decode") {
        // Tells only whether decoding gave any text; the text itself is kept out of the output.
        std::printf("decode \"%s\"\n", mdlAPI::DecodeText(arg(a, 1)).empty() ? "" : "(text)");
    } else {
        std::printf("unknown command %s\n", c.c_str());
        // The remaining lines still run; main remembers the 2 for the exit status.
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform when it is made. The last 0
    // keeps a platform the caller has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Comes after the QApplication because making it sets the locale from the environment, which
    // would undo an earlier call.
    std::setlocale(LC_NUMERIC, "C"); // numbers keep the C form, as in the reports program
    rw_set_ui(&g_ui);
    // Each finished line goes out at once even into a pipe, so the output up to a crash or an
    // endless compactloop can be seen. It has to be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> lines;
    std::string script;
    // QApplication has already taken its own options out of argv. The lines given with -c keep
    // their order, and of several script names the last one counts.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-c" && i + 1 < argc)
            lines.emplace_back(argv[++i]);
        else
            script = argv[i];
    }
    // Lines given with -c take the place of a script: when there is at least one, neither the file
    // nor standard input is read.
    if (lines.empty()) {
        std::ifstream file;
        if (!script.empty())
            file.open(script);
        std::istream &in = script.empty() ? std::cin : file;
        // All lines are read before the first one runs, so commands typed on standard input start
        // only when the input ends.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    int status = 0;
    for (const auto &line : lines) {
        const Args a = split(line);
        // The test for no words comes first, since a blank line has no a[0]. The mark is looked
        // for after splitting, so a comment may be indented.
        if (a.empty() || a[0][0] == '#')
            continue;
        // Once set, the 2 stays, whatever later lines return; the 1 from compactloop is seen in
        // the output and not in the exit status.
        if (run(a) == 2)
            status = 2;
    }
    // Closes what the script left open while the application object still exists.
    mdlAccesDbUtil::CloseAll();
    return status;
}
