// report_templates_test.cpp - every template name the template choice can
// give, by report, language, customer variant, page size and the parts
// lists' sort and reference-designator choices, names a template of
// data/reports/templates that reads (through its base where it has one),
// and every shipped template prints from a table or stored query of the
// local report database.
#include "platform/report/report_template.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/report_name.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>

#include <dirent.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const kLanguageLists[5][11] = {
    {},
    {"cmbSetupItemPL", "cmbSetupItemSBOME", "cmbSetupItemHist", "cmbSetupItemCL", "cmbSetupItemIBOM", "cmbSetupItemMRI",
     "cmbSetupItemCBOM", "cmbSetupItemSBOM", "cmbSetupItemASB", "cmbSetupItemWU", "cmbSetupItemFN"},
    {"cmbSetupDocPL", "cmbSetupDocCL", "cmbSetupDocHist", "cmbSetupDocTree"},
    {"cmbSetupEODetailed", "cmbSetupEOCL"},
    {"cmbSetupFolderHist"},
};
const int kTabs[5] = {0, 11, 4, 2, 1};
const char *const kStrips[5] = {"", "tabMenuItem", "tabMenuDoc", "tabMenuEO", "tabMenuFolder"};

// Every name the choice gives.
std::set<std::string> every_name()
{
    std::set<std::string> names;
    for (int variant = 0; variant <= 6; ++variant)
        for (int size = 0; size <= 1; ++size)
            for (int kind = 1; kind <= 4; ++kind)
                for (int tab = 0; tab < kTabs[kind]; ++tab)
                    for (int language = -1; language <= 3; ++language)
                        for (int detail = 0; detail < 48; ++detail) {
                            rw_reset();
                            rw().CustomizeCode = variant;
                            rw().ReportSize = size;
                            rw_criteria().SbomSelDb.count = static_cast<int16_t>(detail % 2 == 0 ? 4 : 5);
                            RwMemoryPanelView view;
                            view.set("tabMenu", std::to_string(kind));
                            view.set(kStrips[kind], std::to_string(tab));
                            const std::string list = kLanguageLists[kind][tab];
                            view.set(list + "(0).index", std::to_string(language));
                            view.set("chkSetupITEMCBOM(0).checked", detail % 2 == 0 ? "0" : "1");
                            view.set(list + "(1).data", std::to_string(detail / 8));
                            view.set(list + "(1).index", std::to_string(detail / 8));
                            view.set(list + "(3).index", std::to_string(detail % 8));
                            const std::string name = frmStart::SetReportName(view);
                            if (!name.empty())
                                names.insert(name);
                        }
    rw_reset();
    rw_reset_criteria();
    return names;
}

// The file of the folder with that name, letter case ignored; "" when none.
std::string find_template(const std::string &folder, const std::string &name)
{
    std::string found;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(dir))
            if (rw_iequals(e->d_name, name))
                found = folder + "/" + e->d_name;
        ::closedir(dir);
    }
    return found;
}

// The paths of the folder's .rpt files.
std::vector<std::string> template_files(const std::string &folder)
{
    std::vector<std::string> paths;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() >= 4 && rw_iequals(name.substr(name.size() - 4), ".rpt"))
                paths.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    return paths;
}

} // namespace

TEST(ReportTemplates, EveryChosenNameOpensATemplate)
{
    const std::string folder = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/reports/templates";
    const std::set<std::string> names = every_name();
    EXPECT_GT(names.size(), 50u);
    for (const std::string &name : names) {
        const std::string path = find_template(folder, name);
        if (path.empty()) {
            ADD_FAILURE() << "no template " << name;
            continue;
        }
        RptTemplate t;
        std::string error;
        EXPECT_TRUE(rpt_load_template(path, &t, &error)) << name << ": " << error;
    }
}

// A report whose title box is left empty prints the template's own title,
// and prints the title at the head of the report or of its pages.
TEST(ReportTemplates, EveryChosenTemplatePrintsATitleOfItsOwn)
{
    const std::string folder = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/reports/templates";
    for (const std::string &name : every_name()) {
        RptTemplate t;
        std::string error;
        if (!rpt_load_template(find_template(folder, name), &t, &error))
            continue; // the test above reports it
        const auto own = t.formulas.find(2);
        EXPECT_TRUE(own != t.formulas.end() && !rw_trim(own->second).empty()) << name;
        bool printed = false;
        for (const auto &section : t.sections)
            if (section.code == "RH" || section.code == "PH")
                for (const auto &row : section.rows)
                    for (const auto &item : row)
                        printed = printed || item.text.find("{Formula2}") != std::string::npos;
        EXPECT_TRUE(printed) << name;
    }
}

// A heading is painted into its column's box and cut at the box's edge: each
// fixed text of a heading section must fit its width in the report engine's
// font (DejaVu Sans 8.5 pt, bold where the template says so) on the page.
TEST(ReportTemplates, EveryHeadingFitsItsColumn)
{
    rw_test_app();
    const std::string folder = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/reports/templates";
    QPdfWriter page(QString::fromStdString(::testing::TempDir() + "/headings.pdf"));
    page.setResolution(1200);
    QFont plain("DejaVu Sans");
    plain.setPointSizeF(8.5);
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetricsF plain_metrics(plain, &page), bold_metrics(bold, &page);
    const double px_per_mm = page.logicalDpiX() / 25.4;
    int checked = 0;
    for (const std::string &name : template_files(folder)) {
        RptTemplate t;
        std::string error;
        if (!rpt_load_template(name, &t, &error)) {
            ADD_FAILURE() << name << ": " << error;
            continue;
        }
        for (const auto &section : t.sections) {
            if (section.code != "RH" && section.code != "PH" && section.code != "GH1" && section.code != "GH2")
                continue;
            for (const auto &row : section.rows)
                for (const auto &item : row) {
                    if (item.kind != RptItemKind::Text || item.text.find('{') != std::string::npos)
                        continue;
                    const QFontMetricsF &m = item.bold ? bold_metrics : plain_metrics;
                    const double mm = m.horizontalAdvance(QString::fromStdString(item.text)) / px_per_mm;
                    EXPECT_LE(mm, item.width) << name << " " << section.code << " \"" << item.text << "\" at " << item.x
                                              << " needs " << mm << " mm";
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 0); // the walk found the headings
}

// Items of one line are painted side by side: no two of a line may share
// any part of the page's width, or their texts print over each other.
TEST(ReportTemplates, NoTwoItemsOfALineOverlap)
{
    const std::string folder = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/reports/templates";
    const std::vector<std::string> files = template_files(folder);
    ASSERT_FALSE(files.empty()) << folder;
    for (const std::string &name : files) {
        RptTemplate t;
        std::string error;
        if (!rpt_load_template(name, &t, &error))
            continue; // the heading test reports it
        for (const auto &section : t.sections)
            for (const auto &row : section.rows)
                for (std::size_t a = 0; a < row.size(); ++a)
                    for (std::size_t b = a + 1; b < row.size(); ++b) {
                        const RptItem &l = row[a], &r = row[b];
                        EXPECT_TRUE(l.x + l.width <= r.x || r.x + r.width <= l.x)
                            << name << " " << section.code << ": \"" << l.text << "\" at " << l.x << " and \""
                            << r.text << "\" at " << r.x;
                    }
    }
}

// Every shipped template, variants and page sizes too, reads (its base
// exists and reads) and names the table or stored query it prints from, and
// the tables of its head and sub-rows, among those of the local report
// database, which the builders fill and whose queries they set. A template
// without one cannot print at all.
TEST(ReportTemplates, EveryTemplatePrintsFromATableOrQueryOfTheLocalDatabase)
{
    const std::string source = std::getenv("VPDM_SOURCE_DIR");
    const std::string db = ::testing::TempDir() + "/templates_local.mdb";
    std::remove(db.c_str());
    ASSERT_TRUE(rw_make_work_db(source + "/data/reports/local.sql", db, 0644));
    std::set<std::string> names; // lower case
    sqlite3 *conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn, "SELECT lower(name) FROM sqlite_master WHERE type IN ('table', 'view')", -1, &st,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.insert(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(conn);
    std::remove(db.c_str());
    ASSERT_TRUE(names.count("r11_item_sbom_q")) << "the local database has no stored queries";
    const auto known = [&](const std::string &name) {
        std::string lower = name;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return names.count(lower) > 0;
    };
    const std::vector<std::string> files = template_files(source + "/data/reports/templates");
    ASSERT_FALSE(files.empty());
    for (const std::string &path : files) {
        RptTemplate t;
        std::string error;
        if (!rpt_load_template(path, &t, &error)) {
            ADD_FAILURE() << error;
            continue;
        }
        EXPECT_FALSE(t.data.empty()) << path << ": no DATA table or query";
        for (const auto &[word, name] : {std::pair<const char *, std::string>{"DATA", t.data}, {"HEAD", t.head},
                                         {"JOIN", t.join.table}})
            EXPECT_TRUE(name.empty() || known(name)) << path << ": " << word << " " << name;
    }
}
