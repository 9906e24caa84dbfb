// reports/startup.cpp - command line, customer options and the start-up
// steps of the reports program.
#include "reports/startup.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cstdlib>

namespace {

struct ReportWord {
    const char *word;
    int index;
};

constexpr ReportWord kItemReports[] = {{"PL", 0},     {"SINBOM", 1}, {"HISTORY", 2}, {"CATALOG", 3},
                                       {"INDBOM", 4}, {"MRI", 5},    {"COMBOM", 6},  {"SUMBOM", 7}};
constexpr ReportWord kDocReports[] = {{"PL", 0}, {"CATALOG", 1}, {"HISTORY", 2}, {"TREE", 3}};
constexpr ReportWord kEoReports[] = {{"DETAILED", 0}, {"CATALOG", 1}};
constexpr ReportWord kFolderReports[] = {{"HISTORY", 0}};

// The word after the first of the two switches found ("/x " first, then
// "-x "), upper-cased; false when neither is in the line.
bool switch_word(const std::string &line, char letter, std::string *word)
{
    const std::string upper = rw_upper(line);
    const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto at = upper.find(std::string("/") + l + " ");
    if (at == std::string::npos)
        at = upper.find(std::string("-") + l + " ");
    if (at == std::string::npos)
        return false;
    *word = rw_upper(mdlSysUtil::FirstWord(line.substr(at + 2)));
    return true;
}

template <std::size_t N> int find_report(const ReportWord (&table)[N], const std::string &word)
{
    for (const auto &r : table)
        if (word == r.word)
            return r.index;
    return -1;
}

// A text field of the defaults row; a Null is an error.
bool default_text(const char *column, std::string *out)
{
    const auto it = rw().GlobalDefaults.find(rw_upper(column));
    if (it == rw().GlobalDefaults.end() || !it->second) {
        mdlSysUtil::ShowMsg(rw_error_text(94, std::string("Invalid use of Null: ") + column));
        return false;
    }
    *out = *it->second;
    return true;
}

bool default_number(const char *column, long *out, bool null_is_none)
{
    const auto it = rw().GlobalDefaults.find(rw_upper(column));
    if (it == rw().GlobalDefaults.end() || !it->second) {
        if (null_is_none) {
            *out = -1;
            return true;
        }
        mdlSysUtil::ShowMsg(rw_error_text(94, std::string("Invalid use of Null: ") + column));
        return false;
    }
    char *end = nullptr;
    const std::string t = rw_trim(*it->second);
    *out = std::strtol(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0') {
        mdlSysUtil::ShowMsg(rw_error_text(13, std::string("Type mismatch: ") + column));
        return false;
    }
    return true;
}

} // namespace

namespace mdlIntfFileUtil {

void InitTitles()
{
    rw().TitleDelta = rw().AppTitle + " - Delta";
    rw().TitleLogistic = rw().AppTitle + " - Logistic";
}

} // namespace mdlIntfFileUtil

namespace mdlCustomization {

bool LoadCustomization()
{
    RwState &s = rw();
    long language = 0, right_to_left = 0, labels = 0, size = 0, customize = 0;
    std::string caption_second, common, common_second;
    if (!default_number("DV_SetupLanguage", &language, true))
        return false;
    s.EffectivityCaption = "Effectivity Date";
    if (language == 1) {
        if (!default_text("DV_EffectivitySecondLanguage", &caption_second))
            return false;
        s.SecondLanguage = true;
        s.EffectivityCaption = caption_second;
    }
    if (!default_number("DV_RightToLeft", &right_to_left, false) || !default_number("DV_LoadLebels", &labels, false) ||
        !default_number("DV_ReportSize", &size, false) || !default_number("DV_Customize", &customize, true))
        return false;
    s.RightToLeft = right_to_left != 0;
    s.LoadLabels = labels != 0;
    s.ReportSize = static_cast<int>(size);
    switch (customize) {
    case 0:
        s.CustomizeCode = 0;
        s.EffectivityCaption = "Effectivity Date";
        break;
    case 1: {
        long pcb = 0;
        if (!default_number("DV_Brivok_PCB", &pcb, false))
            return false;
        s.CustomizeCode = 1;
        s.BrivokPcb = static_cast<int>(pcb);
        break;
    }
    case 2:
    case 4:
    case 5:
    case 6:
        s.CustomizeCode = static_cast<int>(customize);
        break;
    case 3:
        if (!default_text("DV_EffectivitySecondLanguage", &caption_second))
            return false;
        s.CustomizeCode = 3;
        s.EffectivityCaption = caption_second;
        break;
    default:
        break;
    }
    if (!default_text("DV_CommonMsg", &common))
        return false;
    s.CommonMsgText = common;
    if (rw_second_language()) {
        if (!default_text("DV_CommonMsgSecondLanguage", &common_second))
            return false;
        s.CommonMsgText = common_second;
    }
    return true;
}

} // namespace mdlCustomization

namespace mdlMain {

RwCommandLine ParseCommandLine(const std::string &raw)
{
    rw().CommandLine = raw;
    RwState &s = rw();
    RwCommandLine out;
    out.first_caption = "Refresh Reports";
    out.title = s.AppTitle;
    const std::string line = rw_trim(raw);
    const std::string upper = rw_upper(line);
    std::string detail;
    s.ErrorTrapping = upper.find("ERRNO") == std::string::npos;
    s.CmdObjectKind = -1;
    s.CmdItemReport = s.CmdDocReport = s.CmdEoReport = s.CmdFolderReport = -1;
    std::string word;
    if (switch_word(line, 'o', &word)) {
        if (word == "ITEM")
            s.CmdObjectKind = 1;
        else if (word == "DOC")
            s.CmdObjectKind = 2;
        else if (word == "EO")
            s.CmdObjectKind = 3;
        else if (word == "FOLDER")
            s.CmdObjectKind = 4;
        else
            detail = "After /O or -O must be:\r\nITEM or DOC or EO or FOLDER";
    }
    if (detail.empty()) {
        if (!switch_word(line, 'r', &word)) {
            if (s.CmdObjectKind != -1)
                detail = "Don't defined Report parameter: /R";
        } else if (s.CmdObjectKind == -1) {
            detail = "Don't defined Object parameter: /O";
        } else {
            int index = -1;
            switch (s.CmdObjectKind) {
            case 1:
                index = s.CmdItemReport = find_report(kItemReports, word);
                if (word == "COMBOM") {
                    if (upper.find("QUENLOT_DELTA") != std::string::npos) {
                        out.title = s.TitleDelta;
                        out.first_caption = "Refresh Delta";
                    } else if (upper.find("QUENLOT_LOGISTIC") != std::string::npos) {
                        out.title = s.TitleLogistic;
                        out.first_caption = "Refresh Logistic";
                    }
                }
                if (index < 0)
                    detail = "After /R or -R must be:\r\nPL or SinBOM or History or Catalog or\r\nIndBOM or MRI or ComBOM or SumBOM";
                break;
            case 2:
                index = s.CmdDocReport = find_report(kDocReports, word);
                if (index < 0)
                    detail = "After /R or -R must be:\r\nPL or Catalog or History or Tree";
                break;
            case 3:
                index = s.CmdEoReport = find_report(kEoReports, word);
                if (index < 0)
                    detail = "After /R or -R must be:\r\nDetailed or Catalog";
                break;
            default:
                index = s.CmdFolderReport = find_report(kFolderReports, word);
                if (index < 0)
                    detail = "After /R or -R must be:\r\nHistory";
                break;
            }
        }
    }
    if (!detail.empty()) {
        out.valid = false;
        out.failure = "Invalid command - line parameter.\r\n" + detail + "\r\n" + s.AppTitle + " was not completed succesfuly";
        mdlSysUtil::ShowMsg(out.failure, s.AppTitle);
    }
    return out;
}

bool RunStartupSteps(void (*between)())
{
    RwState &s = rw();
    auto step = [between](bool ok) {
        if (ok && between != nullptr)
            between();
        return ok;
    };
    const char *dir = std::getenv("VPDM_DIR");
    const std::string install = dir != nullptr ? dir : "";
    s.TemplateDir = install + "/REPORT/TEMPLATE";
    s.GlobalDbPath = install + "/REPORT/GlobalDB/PR_ZuvReport_DB.MDB";
    if (!step(mdlAccesDbUtil::OpenGlobalDb())) {
        mdlSysUtil::ShowMsg("Problem With Location( Path ) of Access Global DB: PR_ZuvReport_DB.MDB");
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    if (!step(mdlCustomization::LoadCustomization())) {
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    if (!step(mdlConnectDbUtil::ReadConfigFile()) || !step(mdlConnectDbUtil::CheckDataSource())) {
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    if (!step(mdlConnectDbUtil::ConnectZuvDb()) || !step(mdlIntfFileUtil::ReadIntfFile())) {
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    s.LocalDbPath = install + "/REPORT/LOCALDB/PR_ZuvReportLoc_DB.MDB";
    if (!step(mdlAccesDbUtil::OpenLocalDb())) {
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(5) + s.LocalDbPath);
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    if (!step(mdlConnectDbUtil::FindTemplateFolder())) {
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(6));
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    if (!step(mdlAccesDbUtil::LoadComboLists()) || !step(mdlAccesDbUtil::LoadUdcTypes()) ||
        !step(mdlAccesDbUtil::LoadClassAttrs())) {
        mdlAccesDbUtil::CloseAll();
        return false;
    }
    return true;
}

} // namespace mdlMain
