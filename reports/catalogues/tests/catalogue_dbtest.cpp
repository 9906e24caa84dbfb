// catalogue_dbtest.cpp - the EO, document and item catalogues and the
// document tree over product data on both engines: their queries, work
// rows, formulas, stored queries and printed reports.
#include "reports/catalogues/catalogue_common.h"
#include "reports/catalogues/catalogue_reports.h"
#include "reports/catalogues/doc_catalogue.h"
#include "reports/catalogues/doc_tree.h"
#include "reports/catalogues/eo_catalogue.h"
#include "reports/catalogues/item_catalogue.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/items/part_list.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/panel_view.h"
#include "reports/printers.h"
#include "reports/report_run.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/select_choice.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <map>
#include <memory>

namespace {

// Turns a result into one comparable text: cells parted by "|", a line end after each row, "~" for
// a missing value. An empty text stays empty, so "A||~" shows an empty second cell and a missing
// third one. No rows give "".
std::string join_rows(const RwRows &rows)
{
    std::string out;
    for (const auto &r : rows.rows) {
        for (std::size_t c = 0; c < r.size(); ++c)
            out += (c ? "|" : "") + (r[c] ? *r[c] : std::string("~"));
        out += "\n";
    }
    return out;
}

// Stands for a criterion left at All, which puts no restriction on the query.
RwSelection all()
{
    RwSelection s;
    s.all = true;
    return s;
}

// Keeps count equal to the number of entries, because readers such as IsInSelection take the count
// separately. The count is 16 bits wide, so a list may hold up to 32767 entries; the longest here
// has 10,000.
RwSelection chosen(std::vector<std::pair<std::string, long>> entries)
{
    RwSelection s;
    s.entries = std::move(entries);
    s.count = static_cast<int16_t>(s.entries.size());
    return s;
}

// The explicit choice of nothing, with the count of -1 that criteria read from saved rows also
// have. It differs from a default RwSelection, which is neither all nor none and makes a project
// criterion select no rows.
RwSelection none()
{
    RwSelection s;
    s.none = true;
    s.count = -1;
    return s;
}


} // namespace

// Gives each test product tables to fill, a local work database and criteria held in memory. A
// test puts rows, changes criteria with set(), fills a panel view, runs a builder and compares the
// work table as text. Criteria not set count as All, so a test states just what it restricts.
class CatalogueTest : public RwProductFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        // A fatal assertion inside a called function leaves that function alone, so SetUp has to
        // look for it and stop by itself.
        if (HasFatalFailure())
            return;
        // Names every table that the tests here fill with put(); a test that needs another one has
        // to add it to this list.
        connect({"EO", "EO_KEYWORD", "KEY_GLOSS", "DOC", "DOC_PS", "DOC_PROJECT", "DOC_KEYWORD", "ITEM",
                 "ITEM_PROJECT", "ITEM_KEYWORD", "PROJECT", "USER_PROJECT", "ZZ_UDCDTYPE", "CHECK_DOC",
                 "CHECK_ITEM", "DATASET", "DOC_DATASET", "AREA", "STORTREE"});
        if (HasFatalFailure())
            return;
        rw().IntfUserName = "u";
        rw().IntfProjectId = "P1";
        // User type 7 gets no project restriction, as DocumentQueryShapes shows; type 5 would hide
        // documents outside the user's projects.
        rw().UserType = 7;
        rw().ErrorTrapping = true;
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        // The texts behind the codes used by doc(), item() and eo(): status 7 is RELEASED and 1 is
        // Work, EO type 3 is Change, document type 4 is Drawing.
        for (const auto &[type, id, text] : std::vector<std::tuple<const char *, const char *, const char *>>{
                 {"UNCH_STATUS", "7", "RELEASED"}, {"UNCH_STATUS", "1", "Work"}, {"KEYWORD_CLASS", "1", "Mechanical"},
                 {"KEYWORD_CLASS", "2", "Electrical"}, {"UNCH_EO_STATUS", "1", "Open"}, {"UNCH_EO_TYPE", "3", "Change"},
                 {"DOC_TYPE", "4", "Drawing"}})
            put("ZZ_UDCDTYPE", {{"TYPE_NAME", type}, {"VALUE_ID", id}, {"SHORT_DESCR", text}, {"TYPE_CODE", id}});
        // Reads the rows put above into the cache, so it has to come after them. A test that adds
        // code texts later must call it again.
        ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
        // Two attributes for the date type box: 21 names a date column, 22 names ITEM_NAME, which
        // is no date and serves to test the refusal.
        clsZZ_CLASS_ATTR created;
        created.ID = 21;
        created.ATTR_NAME = "CREATE_DATE";
        created.key = "21";
        clsZZ_CLASS_ATTR name;
        name.ID = 22;
        name.ATTR_NAME = "ITEM_NAME";
        name.key = "22";
        rw().ClassAttrs = {created, name};
        criteria_.clear();
        // The builders ask this function for their criteria in place of the saved rows. It looks
        // up criteria_ at each call, so set() takes effect on the next build. It holds a pointer
        // to the fixture, so TearDown must remove it.
        rw_set_catalogue_criteria_source([this](RwCatalogue report, RwCriterion c) {
            const auto found = criteria_.find({report, c});
            return found == criteria_.end() ? all() : found->second;
        });
    }
    void TearDown() override
    {
        // Removed first, because the function points into this fixture and must not be called once
        // the fixture is gone.
        rw_set_catalogue_criteria_source(nullptr);
        // A host exists just in tests that printed. Its reports are closed before the printers
        // they went to are cleared.
        if (host_) {
            host_->close_all();
            rw_clear_pdf_printers();
        }
        host_.reset();
        RwProductFixture::TearDown();
    }

    // Replaces an earlier choice for the same report and criterion; the others keep theirs.
    void set(RwCatalogue report, RwCriterion c, RwSelection s) { criteria_[{report, c}] = std::move(s); }

    // Puts one document revision with working defaults: status Work, created on 2024-03-15,
    // approved on 2024-04-01. It is in effect from 2000 on, and its end is a number above any
    // yyyymmdd date, so it does not run out. The stamp decides which revision is newest.
    void doc(const std::string &key, const std::string &rev, const std::string &stamp,
             const std::map<std::string, std::string> &more = {})
    {
        std::map<std::string, std::string> v{{"DOC_KEY", key},          {"REVISION", rev},
                                             {"ZZ_SYSTIME", stamp},     {"DOC_NAME", "Name " + key},
                                             {"STATUS", "1"},           {"DOC_TYPE", "4"},
                                             {"CREATE_DATE", "20240315"}, {"DATE_APPROVAL", "20240401"},
                                             {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}};
        // Given values replace the defaults or add columns, so a test names just what matters to
        // it.
        for (const auto &[k, x] : more)
            v[k] = x;
        put("DOC", v);
    }
    // The same defaults as doc(), with a cost of 5 so that the cost cell is filled unless a test
    // sets it to 0.
    void item(const std::string &key, const std::string &rev, const std::string &stamp,
              const std::map<std::string, std::string> &more = {})
    {
        std::map<std::string, std::string> v{{"ITEM_KEY", key},          {"REVISION", rev},
                                             {"ZZ_SYSTIME", stamp},     {"ITEM_NAME", "Name " + key},
                                             {"STATUS", "1"},           {"ITEM_TYPE", "1"},
                                             {"CREATE_DATE", "20240315"}, {"DATE_APPROVAL", "20240401"},
                                             {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"},
                                             {"COST", "5"}};
        for (const auto &[k, x] : more)
            v[k] = x;
        put("ITEM", v);
    }
    // REJECT_BY and REJECT_TO always hold names, so an empty cell in the catalogue proves that the
    // column was not chosen, not that the data was missing.
    void eo(const std::string &id, const std::string &project, const std::string &created)
    {
        put("EO", {{"EO_ID", id}, {"PROJECT_ID", project}, {"CREATE_DATE", created}, {"STATUS", "1"},
                   {"EO_TYPE", "3"}, {"DESCRIPTION", "About " + id}, {"AUTHOR", "ann"}, {"REJECT_BY", "bob"},
                   {"REJECT_TO", "cy"}});
    }
    // A keyword needs two rows: the link to its object and the glossary entry with its class. Each
    // call inserts both, so a word used twice in a test would be inserted twice into KEY_GLOSS.
    void keyword(const char *table, const char *key_column, const std::string &key, const std::string &word,
                 const std::string &cls)
    {
        put(table, {{key_column, key}, {"KEYWORD", word}});
        put("KEY_GLOSS", {{"KEYWORD", word}, {"KEYWORD_CLASS", cls}});
    }

    RwRows local(const std::string &sql)
    {
        RwRows rows;
        // A failed query is reported with its text and the database's error, and the test goes on
        // with whatever rows there are. ASSERT_TRUE cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(rw().LocalDb->query(sql, {}, &rows)) << sql << " " << rw().LocalDb->error();
        return rows;
    }
    std::string table(const std::string &sql) { return join_rows(local(sql)); }

    // The document catalogue's panel: group 1, effectivity dates, Active version.
    RwMemoryPanelView doc_view()
    {
        // Date type 21 is the CREATE_DATE attribute of SetUp, and both date boxes stay empty.
        // DocumentEffectivityDates sets type -9998 and its dates by itself.
        RwMemoryPanelView v;
        v.set("cmbSetupDocCL(1).data", "1");
        v.set("cmbSetupDocCL(3).data", "21");
        v.set("chkSetupDocCL(0).checked", "1");
        return v;
    }
    // Type -9998 selects the effectivity condition. Both dates have to be given, because
    // ComposeItemCatalogueQuery refuses an empty box before it builds anything.
    RwMemoryPanelView item_view()
    {
        RwMemoryPanelView v;
        v.set("cmbSetupItemCL(1).data", "1");
        v.set("cmbSetupItemCL(3).data", "-9998");
        v.set("txtSetupItemCL(13)", "2024-01-01");
        v.set("txtSetupItemCL(14)", "2024-12-31");
        return v;
    }
    // Selects EOs created in 2024, so one created on 20230101 falls outside.
    RwMemoryPanelView eo_view()
    {
        RwMemoryPanelView v;
        v.set("cmbSetupEOCL(1).data", "1");
        v.set("cmbSetupEOCL(3).data", "21");
        v.set("cmbSetupEOCL(3)", "Created");
        v.set("txtSetupEOCL(11)", "2024-01-01");
        v.set("txtSetupEOCL(12)", "2024-12-31");
        return v;
    }

    // Runs a template to the PDF printer "PDF Test"; the text of its job.
    std::string print_pdf(const std::string &name, const std::vector<std::string> &formulas,
                          const std::vector<std::string> &sections)
    {
        start_printer();
        // A failed run gives an empty text, so the searches of the caller fail, and last_box() in
        // their messages tells why.
        if (!mdlCrystalUtil::RunReport(host_.get(), name, "", formulas, 5, sections, false))
            return {};
        // The printer numbers its files from 1. The counter goes up after a successful run, so it
        // must count each job sent to this printer to name the right file.
        const std::string pdf = folder() + "/PDF Test-" + std::to_string(++jobs_) + ".pdf";
        // With VPDM_KIT_SHOTS set to a folder, the first page is also saved there as a picture,
        // named after the template without its extension. The result is ignored, so a machine
        // without pdftoppm still passes.
        if (const char *shots = std::getenv("VPDM_KIT_SHOTS"); shots && *shots)
            (void)std::system(("mkdir -p '" + std::string(shots) + "' && pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" +
                               shots + "/reports-" + name.substr(0, name.find('.')) + "' 2>/dev/null")
                                  .c_str());
        return rw_pdf_text(pdf);
    }

    // Starts the application, the printer and the host on the first call; later calls return at
    // once, so one test can print several reports through the same host.
    void start_printer()
    {
        if (host_)
            return;
        rw_test_app();
        rw_add_pdf_printer("PDF Test", folder());
        host_ = std::make_unique<RwReportHost>();
        rw().PrintMode = 0;
        rw().PrinterDevice = "PDF Test";
    }

    std::map<std::pair<RwCatalogue, RwCriterion>, RwSelection> criteria_;
    // Empty until the first print; start_printer and TearDown take that as the sign that there is
    // nothing to reuse or close.
    std::unique_ptr<RwReportHost> host_;
    int jobs_ = 0;
};

// Compares the composed SQL text without running it, so a change in joins, conditions or order
// shows up directly. User 5 is limited by EXISTS, which does not multiply a document that shares
// several projects with the user. Group 2 joins PROJECT for the name; chosen projects alone need
// just DOC_PROJECT. Both put PROJECT_ID last in the order.
TEST_F(CatalogueTest, DocumentQueryShapes)
{
    struct Case {
        const char *name;
        long group;
        int user_type;
        bool projects_all;
        const char *sql;
    } cases[] = {
        {"all criteria, user 7", 1, 7, true, "SELECT DOC.* FROM DOC ORDER BY DOC.DOC_KEY, DOC.ZZ_SYSTIME DESC, DOC.REVISION DESC"},
        {"user 5", 1, 5, true,
         "SELECT DOC.* FROM DOC WHERE (EXISTS (SELECT 1 FROM USER_PROJECT UP, DOC_PROJECT LP WHERE UP.PROJECT_ID = "
         "LP.PROJECT_ID AND UP.USER_NAME = ? AND LP.DOC_KEY = DOC.DOC_KEY)) ORDER BY DOC.DOC_KEY, DOC.ZZ_SYSTIME DESC, "
         "DOC.REVISION DESC"},
        {"group 2", 2, 7, true,
         "SELECT DOC.*, DOC_PROJECT.PROJECT_ID, PROJECT.PROJECT_NAME FROM DOC_PROJECT, PROJECT, DOC WHERE "
         "((DOC_PROJECT.PROJECT_ID = PROJECT.PROJECT_ID) AND (DOC.DOC_KEY = DOC_PROJECT.DOC_KEY) AND "
         "(DOC_PROJECT.ZZ_OWNER = 1)) ORDER BY DOC.DOC_KEY, DOC.ZZ_SYSTIME DESC, DOC.REVISION DESC, "
         "DOC_PROJECT.PROJECT_ID"},
        {"chosen projects", 1, 7, false,
         "SELECT DOC.*, DOC_PROJECT.PROJECT_ID FROM DOC_PROJECT, DOC WHERE ((DOC.DOC_KEY = DOC_PROJECT.DOC_KEY) AND "
         "(DOC_PROJECT.ZZ_OWNER = 1) AND (DOC_PROJECT.PROJECT_ID IN (?, ?))) ORDER BY DOC.DOC_KEY, DOC.ZZ_SYSTIME "
         "DESC, DOC.REVISION DESC, DOC_PROJECT.PROJECT_ID"},
    };
    for (const Case &c : cases) {
        rw().UserType = c.user_type;
        set(RwCatalogue::Doc, RwCriterion::Projects, c.projects_all ? all() : chosen({{"P1", 0}, {"P'2", 0}}));
        RwMemoryPanelView v = doc_view();
        v.set("cmbSetupDocCL(1).data", std::to_string(c.group));
        RwCatalogueQuery q;
        std::string select, order_by;
        ASSERT_TRUE(mdlCrystalDoc::ComposeDocCatalogueQuery(v, &q, &select, &order_by)) << c.name;
        EXPECT_EQ(q.sql(select, order_by), c.sql) << c.name;
        if (!c.projects_all) {
            // The ids travel as bound values in the order of their placeholders, so the quote in
            // P'2 needs no escaping and does not show in the SQL.
            EXPECT_EQ(q.values(), (std::vector<std::string>{"P1", "P'2"}));
        }
    }
}

TEST_F(CatalogueTest, DocumentCatalogueRows)
{
    doc("A", "1", "200101010000");
    doc("A", "2", "200301010000");
    // Revision 3 carries an older stamp than revision 2, so the newest by ZZ_SYSTIME is not the
    // highest number. Choosing by revision number would give 3.
    doc("A", "3", "200201010000", {{"STATUS", "7"}});
    doc("AB", "1", "200101010000", {{"DOC_NAME", "Bolt's drawing"}, {"STATUS", "7"}});
    doc("ABC", "1", "200101010000", {{"DOC_NAME", "Bolts"}});
    for (const char *p : {"P1", "P2"})
        put("DOC_PROJECT", {{"DOC_KEY", "AB"}, {"PROJECT_ID", p}, {"ZZ_OWNER", std::string(p) == "P1" ? "1" : "0"}});
    RwMemoryPanelView v = doc_view();
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    // Active version: the newest revision only; RELEASED shows the approval date.
    EXPECT_EQ(table("SELECT DOC_KEY, REVISION, DATE_APPROVAL_CREATE, STATUS_DESCR FROM R04_DocCatalogue"),
              "A|2|2024-03-15|Work\nAB|1|2024-04-01|RELEASED\nABC|1|2024-03-15|Work\n");
    // Without Active version each revision stays, newest stamp first: 2003, 2002, 2001, which is
    // 2, 3, 1.
    v.set("chkSetupDocCL(0).checked", "0");
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    EXPECT_EQ(table("SELECT REVISION FROM R04_DocCatalogue WHERE DOC_KEY = 'A'"), "2\n3\n1\n");
    // Both projects chosen with Authorized Objects: a document once per chosen project.
    rw().AuthorizedObjects = true;
    set(RwCatalogue::Doc, RwCriterion::Projects, chosen({{"P1", 0}, {" P2 ", 0}}));
    // The blanks around P2 do not stop the match. The P2 link has ZZ_OWNER 0 and still gives a row
    // here, while the plain query accepts owner links alone.
    v.set("chkSetupDocCL(0).checked", "1");
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    EXPECT_EQ(table("SELECT DOC_KEY, PROJECT_ID FROM R04_DocCatalogue"), "AB|P1\nAB|P2\n");
    set(RwCatalogue::Doc, RwCriterion::Projects, all());
    // Descriptions: a pattern, an equality on the trimmed name, a quote.
    for (const auto &[pattern, expected] : std::vector<std::pair<std::string, std::string>>{
             {"Bolt*", "AB\nABC\n"}, {"Bolts", "ABC\n"}, {"Bolt's drawing", "AB\n"}}) {
        v.set("txtSetupDocCL(7)", pattern);
        ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v)) << pattern;
        EXPECT_EQ(table("SELECT DOC_KEY FROM R04_DocCatalogue"), expected) << pattern;
    }
    // A key range with quotes is bound as typed.
    v.set("txtSetupDocCL(7)", "");
    // The quote sorts before letters. "A" is shorter than "A'" and falls below the range, "AB"
    // lies between "A'" and "AB'", and "ABC" comes after "AB'", so AB alone remains.
    v.set("txtSetupDocCL(2)", "A'");
    v.set("txtSetupDocCL(3)", "AB'");
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    EXPECT_EQ(table("SELECT DOC_KEY FROM R04_DocCatalogue"), "AB\n");
}

TEST_F(CatalogueTest, DocumentLocations)
{
    doc("A", "1", "200101010000");
    doc("B", "1", "200101010000");
    doc("C", "1", "200101010000");
    put("AREA", {{"AREA_KEY", "AR"}, {"AREA_NAME", "Release"}});
    put("STORTREE", {{"STORAGE_ID", "17"}, {"STORAGE_NAME", "Cabinet A"}});
    // Puts a dataset and its link to revision 1 of the document. An empty area or storage leaves
    // that part of the location out.
    auto dataset = [this](const std::string &doc_key, const std::string &key, const std::string &name,
                          const std::string &area, const std::string &storage) {
        put("DATASET", {{"DSET_KEY", key}, {"REVISION", "1"}, {"DSET_NAME", name}, {"AREA_KEY", area},
                        {"STORAGE_ID", storage}});
        put("DOC_DATASET", {{"DOC_KEY", doc_key}, {"REVISION", "1"}, {"DSET_KEY", key}, {"DSET_REVISION", "1"}});
    };
    dataset("A", "S1", "one.txt", "AR", "");
    dataset("A", "S2", "two.txt", "", "17");
    dataset("A", "S3", "three.txt", "", "");
    // Two names of 200 characters and the line break make 402, more than the column holds.
    const std::string first(200, 'x'), second(200, 'y');
    dataset("B", "S4", first, "", "");
    dataset("B", "S5", second, "", "");
    RwMemoryPanelView v = doc_view();
    // Not chosen: no dataset is read and the column stays empty.
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    EXPECT_EQ(table("SELECT DOC_KEY, Location FROM R04_DocCatalogue"), "A|~\nB|~\nC|~\n");
    set(RwCatalogue::Doc, RwCriterion::Columns, chosen({{"Locations", 17}}));
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    const RwRows rows = local("SELECT DOC_KEY, Location FROM R04_DocCatalogue");
    ASSERT_EQ(rows.size(), 3u);
    // One line per dataset, each in another form: area name and dataset name, storage id and
    // storage name without the dataset name, or the dataset name alone.
    EXPECT_EQ(rw_text(rows.at(0, "Location")), "Release one.txt\r\n17 Cabinet A\r\nthree.txt");
    // Longer than its 255 characters: the first 252 and "...".
    EXPECT_EQ(rw_text(rows.at(1, "Location")), (first + "\r\n" + second).substr(0, 252) + "...");
    EXPECT_EQ(rw_text(rows.at(2, "Location")), "");
}

// K1 has classes 1 and 2, K2 has class 2, K3 has no keyword, so each choice of classes gives a
// list of its own. With (none) chosen beside a class, the class no longer restricts and K2 comes
// back as well.
TEST_F(CatalogueTest, DocumentKeywordClasses)
{
    doc("K1", "1", "1");
    doc("K2", "1", "1");
    doc("K3", "1", "1");
    keyword("DOC_KEYWORD", "DOC_KEY", "K1", "bolt", "1");
    keyword("DOC_KEYWORD", "DOC_KEY", "K1", "nut", "1");
    keyword("DOC_KEYWORD", "DOC_KEY", "K1", "relay", "2");
    keyword("DOC_KEYWORD", "DOC_KEY", "K2", "wire", "2");
    set(RwCatalogue::Doc, RwCriterion::Columns, chosen({{"Keywords", 8}, {"Classes", 9}}));
    struct Case {
        RwSelection classes;
        const char *keys;
    } cases[] = {
        {all(), "K1\nK2\nK3\n"},
        {chosen({{"Mechanical", 1}}), "K1\n"},
        // K2 has no keyword of class 1.
        {chosen({{"(none)", -9999}, {"Mechanical", 1}}), "K1\nK2\nK3\n"},
        {chosen({{"(none)", -9999}}), "K3\n"},
    };
    RwMemoryPanelView v = doc_view();
    for (const Case &c : cases) {
        set(RwCatalogue::Doc, RwCriterion::Keywords, c.classes);
        ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
        EXPECT_EQ(table("SELECT DOC_KEY FROM R04_DocCatalogue"), c.keys);
    }
    set(RwCatalogue::Doc, RwCriterion::Keywords, all());
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    // Keywords are grouped by class with a dashed line between the groups. The description column
    // has the same number of lines, with the class named beside its first keyword, so both columns
    // line up in print.
    EXPECT_EQ(bars(rw_text(local("SELECT KEYWORD FROM R04_DocCatalogue WHERE DOC_KEY = 'K1'").rows[0][0])),
              "bolt|nut|----------|relay");
    EXPECT_EQ(bars(rw_text(local("SELECT KEYWORD_DESCR FROM R04_DocCatalogue WHERE DOC_KEY = 'K1'").rows[0][0])),
              "Mechanical||----------|Electrical");
    // Every document skipped: True with an empty table.
    set(RwCatalogue::Doc, RwCriterion::Keywords, chosen({{"Other", 5}}));
    // Class 5 fits no keyword. The result is still true, since a filter that drops all rows is no
    // failure.
    EXPECT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v));
    EXPECT_TRUE(local("SELECT * FROM R04_DocCatalogue").empty());
}

TEST_F(CatalogueTest, RefusedCriteriaRunNoQuery)
{
    doc("A", "1", "1");
    item("I", "1", "1");
    // Groups without tables of their own: message 32 in a plain box with
    // the program's title; unknown codes in the error box.
    for (const char *group : {"3", "4", "5", "6", "0", "7"}) {
        // Cleared for each group, because the document run must show exactly one box and the item
        // run of the previous round left another.
        ui_.boxes.clear();
        RwMemoryPanelView d = doc_view();
        d.set("cmbSetupDocCL(1).data", group);
        EXPECT_FALSE(mdlCrystalDoc::BuildDocCatalogue(d)) << group;
        ASSERT_EQ(ui_.boxes.size(), 1u) << group;
        EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(32)) << group;
        // Codes 3 to 6 are real groups that this catalogue does not offer, hence the plain box; 0
        // and 7 are no groups at all and get the error icon.
        const bool known = group[0] >= '3' && group[0] <= '6';
        EXPECT_EQ(ui_.boxes[0].icon, known ? RwIcon::None : RwIcon::Critical) << group;
        if (known) {
            EXPECT_EQ(ui_.boxes[0].title, rw().AppTitle) << group;
        }
        RwMemoryPanelView i = item_view();
        i.set("cmbSetupItemCL(1).data", group);
        EXPECT_FALSE(mdlCrystalItem::BuildItemCatalogue(i)) << group;
        EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(32)) << group;
    }
    // An empty choice that is not All selects nothing, without a box.
    ui_.boxes.clear();
    // A default selection is neither All nor None and holds no entry; the build ends before any
    // query, with no message.
    RwSelection empty;
    set(RwCatalogue::Doc, RwCriterion::Projects, empty);
    RwMemoryPanelView d = doc_view();
    EXPECT_FALSE(mdlCrystalDoc::BuildDocCatalogue(d));
    EXPECT_TRUE(ui_.boxes.empty());
    // Empty or impossible dates: message 13; a date type that is no date column: a message.
    RwMemoryPanelView i = item_view();
    // An empty text, a day that February does not have and a text that is no date are refused
    // alike. The date type of item_view() is valid, so the check gets as far as the date box.
    for (const char *date : {"", "2024-02-30", "abc"}) {
        i.set("txtSetupItemCL(13)", date);
        EXPECT_FALSE(mdlCrystalItem::BuildItemCatalogue(i)) << date;
        EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(13)) << date;
    }
    i = item_view();
    // 22 is the ITEM_NAME attribute and 99 has no attribute at all. Both give no date column, and
    // the message quotes the text of the box, here "Odd".
    for (const char *attribute : {"22", "99"}) {
        i.set("cmbSetupItemCL(3).data", attribute);
        i.set("cmbSetupItemCL(3)", "Odd");
        EXPECT_FALSE(mdlCrystalItem::BuildItemCatalogue(i)) << attribute;
        EXPECT_NE(last_box().find("\"Odd\""), std::string::npos) << last_box();
    }
}

// Runs one view through several changes, so each step builds on the boxes left by the one before.
// E3 was created in 2023 and stays out through the date condition.
TEST_F(CatalogueTest, EoCatalogue)
{
    eo("E1", "P1", "20240110");
    eo("E2", "P2", "20240220");
    eo("E3", "P1", "20230101");
    put("PROJECT", {{"PROJECT_ID", "P1"}, {"PROJECT_NAME", "Pump"}});
    put("PROJECT", {{"PROJECT_ID", "P2"}, {"PROJECT_NAME", "Valve"}});
    keyword("EO_KEYWORD", "EO_ID", "E1", "bolt", "1");
    RwMemoryPanelView v = eo_view();
    // With the upper id empty the lower one is not applied, so E1 appears although it sorts before
    // E2.
    v.set("txtSetupEOCL(2)", "E2");
    ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(v));
    // One EO id alone: no range; reject columns not chosen stay empty.
    EXPECT_EQ(table("SELECT EO_ID, CREATE_DATE, STATUS_DESCR, EO_TYPE_DESCR, REJECT_BY, PROJECT_NAME FROM "
                    "R10_EOCatalogue"),
              "E1|2024-01-10|Open|Change|~|~\nE2|2024-02-20|Open|Change|~|~\n");
    // With both ends given the range counts: E2 to E9 leaves E1 out.
    v.set("txtSetupEOCL(3)", "E9");
    ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(v));
    EXPECT_EQ(table("SELECT EO_ID FROM R10_EOCatalogue"), "E2\n");
    // Group 2: the project name, columns 11 and 12, the keyword classes filter.
    set(RwCatalogue::Eo, RwCriterion::Columns, chosen({{"Rejected by", 11}, {"Rejected to", 12}, {"Keywords", 8}}));
    set(RwCatalogue::Eo, RwCriterion::Keywords, chosen({{"Mechanical", 1}}));
    // The range E2 to E9 is still in the boxes, yet E1 is listed: group 2 does not use it. E2
    // drops out because it has no keyword of class 1.
    v.set("cmbSetupEOCL(1).data", "2");
    ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(v));
    EXPECT_EQ(table("SELECT EO_ID, PROJECT_NAME, REJECT_BY, REJECT_TO, KEYWORD FROM R10_EOCatalogue"),
              "E1|Pump|bob|cy|bolt\n");
    // A failed run leaves an empty table.
    v.set("txtSetupEOCL(11)", "");
    // The run before left a row for E1; an empty table now shows that a refused run does not leave
    // old rows to be printed.
    EXPECT_FALSE(mdlCrystalEO::BuildEOCatalogue(v));
    EXPECT_TRUE(local("SELECT * FROM R10_EOCatalogue").empty());
    // Setup: group 2 hides the id range; 23 and 24 keep the hidden boxes.
    v.set("txtSetupEOCL(2).hidden", "1");
    v.set("lblSetupEOCL(4)", "From EO ID:");
    // The setup writes by index, so the vectors get their sizes here: 25 formulas and 5 sections.
    std::vector<std::string> f(25), s(5);
    mdlCrystalEO::ReadEOCatalogueSetup(v, &f, &s);
    // T in the group header entry belongs to group 2, which prints a header per project; the item
    // and document tests with group 1 expect F.
    EXPECT_EQ(s[0], "GH1;T;X;X;X;X;X;X");
    EXPECT_EQ(s[4], "DETAIL;T;X;X;X;X;X;X");
    EXPECT_EQ(f[0], " ");
    EXPECT_EQ(f[5], "2");
    for (int e : {6, 7, 16, 17})
        EXPECT_EQ(f[static_cast<std::size_t>(e)], "") << e;
    EXPECT_EQ(f[23], "E2");
    EXPECT_EQ(f[24], "E9");
    // Each chosen column is coded as "oc", its number, "no" and its position in the choice: 11
    // first, 12 second, 8 third. The order is the user's, not that of the numbers.
    EXPECT_EQ(f[19], "oc11no0oc12no1oc8no2");
    set(RwCatalogue::Eo, RwCriterion::Columns, none());
    mdlCrystalEO::ReadEOCatalogueSetup(v, &f, &s);
    // An explicit None is coded as "0", not as an empty text.
    EXPECT_EQ(f[19], "0");
}

// EO type 3 has a text under two type names. Version 512 takes it from UNCH_EO_TYPE, 513 from
// EO_TYPE, so the two results mark where the switch lies.
TEST_F(CatalogueTest, EoTypesOfTheNewerSchema)
{
    eo("E1", "P1", "20240110");
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "EO_TYPE"}, {"VALUE_ID", "3"}, {"SHORT_DESCR", "Modification"}, {"TYPE_CODE", "3"}});
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    RwMemoryPanelView v = eo_view();
    for (const auto &[version, expected] : std::vector<std::pair<int16_t, std::string>>{
             {512, "Change\n"}, {513, "Modification\n"}}) {
        rw().ZuvVersion = version;
        ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(v)) << version;
        EXPECT_EQ(table("SELECT EO_TYPE_DESCR FROM R10_EOCatalogue"), expected) << version;
    }
}

// Follows the order a print needs: build the rows, read the setup, store the sorted query, then
// run the template.
TEST_F(CatalogueTest, EoCataloguePrintedInTheChosenOrder)
{
    eo("E1", "P1", "20240110");
    eo("E2", "P2", "20240220");
    RwMemoryPanelView v = eo_view();
    v.set("txtSetupDetails(0)", "Company X");
    ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(v));
    std::vector<std::string> f(25), s(5);
    mdlCrystalEO::ReadEOCatalogueSetup(v, &f, &s);
    // Sort 3 is newest first: E2 of 20 February comes before E1 of 10 January, in the stored query
    // and again on the page.
    ASSERT_TRUE(mdlCrystalEO::SetEOCatalogueSort(3));
    EXPECT_EQ(table("SELECT EO_ID FROM R10_EOCatalogue_Q"), "E2\nE1\n");
    const std::string text = print_pdf("EOCL.rpt", f, s);
    EXPECT_NE(text.find("Company X"), std::string::npos) << text << last_box();
    EXPECT_LT(text.find("E2"), text.find("E1")) << text;
    // The work table's ISO date in the short date form.
    EXPECT_NE(text.find(rw_short_date(2024, 2, 20)), std::string::npos) << text;
    EXPECT_EQ(text.find("2024-02-20"), std::string::npos) << text;
}

// Group 2 sorts within each project: Pump has E4 and E1, then Valve has E2. Group 1 sorts by date
// alone: 5 March, 20 February, 10 January give E4, E2, E1.
TEST_F(CatalogueTest, EoCatalogueByProjectPrintsEachProjectOnceInTheChosenOrder)
{
    eo("E1", "P1", "20240110");
    eo("E2", "P2", "20240220");
    eo("E4", "P1", "20240305");
    put("PROJECT", {{"PROJECT_ID", "P1"}, {"PROJECT_NAME", "Pump"}});
    put("PROJECT", {{"PROJECT_ID", "P2"}, {"PROJECT_NAME", "Valve"}});
    RwMemoryPanelView v = eo_view();
    for (const auto &[group, order] : std::vector<std::pair<const char *, std::vector<std::string>>>{
             {"2", {"E4", "E1", "E2"}}, {"1", {"E4", "E2", "E1"}}}) {
        v.set("cmbSetupEOCL(1).data", group);
        ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(v)) << group;
        std::vector<std::string> f(25), s(5);
        mdlCrystalEO::ReadEOCatalogueSetup(v, &f, &s);
        // Newest first: by project for group 2, all together for group 1.
        ASSERT_TRUE(mdlCrystalEO::SetEOCatalogueSort(3));
        const std::string text = print_pdf("EOCL.rpt", f, s);
        for (std::size_t i = 0; i + 1 < order.size(); ++i)
            EXPECT_LT(text.find(order[i]), text.find(order[i + 1])) << group << "\n" << text << last_box();
        std::size_t headers = 0;
        // Counts the project headers in the text. Two projects must give two, so a project split
        // into several blocks would be noticed; group 1 prints none.
        for (std::size_t p = text.find("Project:"); p != std::string::npos; p = text.find("Project:", p + 1))
            ++headers;
        EXPECT_EQ(headers, std::string(group) == "2" ? 2u : 0u) << text;
    }
}

TEST_F(CatalogueTest, ItemCatalogue)
{
    item("I1", "1", "200101010000");
    // Newest by its 2003 stamp although revision 3 exists. Cost 0 and status 7 make this row also
    // show the empty cost and the approval date.
    item("I1", "2", "200301010000", {{"COST", "0"}, {"STATUS", "7"}, {"DATE_APPROVAL", "20240105"}});
    item("I1", "3", "200201010000");
    item("I2", "1", "200101010000", {{"CREATE_DATE", "20231201"}});
    item("I3", "1", "200101010000", {{"DATE_EFF_FROM", "20240601"}});
    for (const char *p : {"P1", "P2"}) {
        put("ITEM_PROJECT", {{"ITEM_KEY", "I2"}, {"PROJECT_ID", p}, {"ZZ_OWNER", std::string(p) == "P1" ? "1" : "0"}});
        put("PROJECT", {{"PROJECT_ID", p}, {"PROJECT_NAME", std::string("Name ") + p}});
    }
    RwMemoryPanelView v = item_view();
    ASSERT_TRUE(mdlCrystalItem::BuildItemCatalogue(v));
    // The newest revision; COST 0 empty; effective through the period only (not I3).
    EXPECT_EQ(table("SELECT ITEM_KEY, REVISION, COST, DATE_APPROVAL_CREATE FROM R05_ItemCatalogue"),
              "I1|2|~|2024-01-05\nI2|1|5|2023-12-01\n");
    // Two project links with group 2: two rows.
    rw().AuthorizedObjects = true;
    set(RwCatalogue::Item, RwCriterion::Projects, chosen({{"P1", 0}, {"P2", 0}}));
    v.set("cmbSetupItemCL(1).data", "2");
    // I1 has no project link and drops out once projects are chosen. I2 gives a row per link, the
    // P2 link with ZZ_OWNER 0 included, because AuthorizedObjects is on.
    ASSERT_TRUE(mdlCrystalItem::BuildItemCatalogue(v));
    EXPECT_EQ(table("SELECT ITEM_KEY, PROJECT_ID, PROJECT_NAME FROM R05_ItemCatalogue"),
              "I2|P1|Name P1\nI2|P2|Name P2\n");
    // Sort 3: by the date descending, in date order.
    set(RwCatalogue::Item, RwCriterion::Projects, all());
    v.set("cmbSetupItemCL(1).data", "1");
    ASSERT_TRUE(mdlCrystalItem::BuildItemCatalogue(v));
    ASSERT_TRUE(mdlCrystalItem::SetItemCatalogueSort(3));
    // I1 with 2024-01-05 comes before I2 with 2023-12-01.
    EXPECT_EQ(table("SELECT ITEM_KEY FROM R05_ItemCatalogue_Q"), "I1\nI2\n");
    // Setup: the optional columns code.
    set(RwCatalogue::Item, RwCriterion::Columns, chosen({{"EO", 5}, {"Classes", 9}}));
    std::vector<std::string> f(25), s(5);
    mdlCrystalItem::ReadItemCatalogueSetup(v, &f, &s);
    EXPECT_EQ(f[19], "oc5no0oc9no1");
    EXPECT_EQ(s[0], "GH1;F;X;X;X;X;X;X");
    EXPECT_EQ(f[23], "2024-01-01");
    set(RwCatalogue::Item, RwCriterion::Columns, none());
    mdlCrystalItem::ReadItemCatalogueSetup(v, &f, &s);
    EXPECT_EQ(f[19], "0");
    const std::string text = print_pdf("ItemCL.rpt", f, s);
    EXPECT_NE(text.find("I1"), std::string::npos) << text << last_box();
    EXPECT_NE(text.find(rw_short_date(2024, 1, 5)), std::string::npos) << text;
}

// Adds document links to the catalogue fixture. The panel view starts empty, since the tree takes
// its levels, root and last argument as parameters and reads few boxes.
class DocTreeTest : public CatalogueTest {
protected:
    // Links revision 1 of both documents, so documents in a tree test are put with revision 1.
    void link(const std::string &parent, const std::string &child)
    {
        put("DOC_PS", {{"DOC_KEY", parent}, {"REVISION", "1"}, {"DOC_KEY1", child}, {"REVISION1", "1"}});
    }
    RwMemoryPanelView view() { return {}; }
};

TEST_F(DocTreeTest, LevelsAndMessages)
{
    doc("R", "1", "1");
    doc("C1", "1", "1");
    doc("G1", "1", "1");
    link("R", "C1");
    link("C1", "G1");
    RwMemoryPanelView v = view();
    // One level writes the root and its children, not G1 below C1. The ID of a child is that of
    // its parent followed by its position, so "00" is the first child of "0".
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "1", "R", "1", 0));
    EXPECT_EQ(table("SELECT ID, LEVEL, DOC_KEY, IS_SEARCH FROM R08_DocTree ORDER BY ORDER_KEY"),
              "0|0|R|1\n00|1|C1|0\n");
    // Second language with right-to-left: the dots follow the number.
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "2", "R", "1", 0));
    // A level is written with one dot less than its number: 1, .2, ..3.
    EXPECT_EQ(table("SELECT LEVEL FROM R08_DocTree WHERE DOC_KEY = 'G1'"), ".2\n");
    rw().RightToLeft = true;
    // RightToLeft alone is not what this test sets: the language box goes to index 1 as well
    // before the dots move behind the number.
    v.set("cmbSetupDocTree(0).index", "1");
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "2", "R", "1", 0));
    EXPECT_EQ(table("SELECT LEVEL FROM R08_DocTree WHERE DOC_KEY = 'G1'"), "2.\n");
    // Levels 0 and a document without links: the no-children message.
    ui_.boxes.clear();
    EXPECT_FALSE(mdlCrystalDocTree::BuildDocTree(v, "0", "R", "1", 0));
    EXPECT_NE(last_box().find(mdlAccesDbUtil::GetSysMessage(34)), std::string::npos) << last_box();
    // G1 exists but has nothing below it, which is refused like a depth of 0, since there would be
    // no tree to print.
    EXPECT_FALSE(mdlCrystalDocTree::BuildDocTree(v, "3", "G1", "1", 0));
    // A levels text that is no number: the type message after the root row.
    EXPECT_FALSE(mdlCrystalDocTree::BuildDocTree(v, "abc", "R", "1", 0));
    EXPECT_NE(last_box().find("Type mismatch"), std::string::npos) << last_box();
    // The root row is written before the levels text is converted, so it remains after the
    // failure.
    EXPECT_EQ(table("SELECT DOC_KEY FROM R08_DocTree"), "R\n");
    // The root missing.
    EXPECT_FALSE(mdlCrystalDocTree::BuildDocTree(v, "3", "NONE", "1", 0));
    EXPECT_NE(last_box().find("NONE"), std::string::npos) << last_box();
}

// More than ten children make the identifiers ambiguous: C01 is "01" and its second child gets
// "011", the same as the root's child at position 11. Rows must be told apart and sorted by
// ORDER_KEY, not by ID.
TEST_F(DocTreeTest, TwelveChildrenEverySubtreeOnceInTreeOrder)
{
    doc("R", "1", "1");
    for (int i = 0; i < 12; ++i) {
        // Two digits keep the text order of the keys equal to their number order, so C11 really
        // has position 11.
        const std::string c = "C" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        doc(c, "1", "1");
        link("R", c);
    }
    for (const char *g : {"G0", "G1"}) {
        doc(g, "1", "1");
        link("C01", g);
    }
    doc("H", "1", "1");
    link("G1", "H");
    RwMemoryPanelView v = view();
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "5", "R", "1", 0));
    // C01's second child G1 and the root's child C11 share the identifier "011"; each is written once.
    EXPECT_EQ(table("SELECT DOC_KEY FROM R08_DocTree WHERE ID = '011' ORDER BY ORDER_KEY"), "G1\nC11\n");
    // H hangs under G1. A lookup of parents by the shared "011" would find it for C11 as well and
    // write it twice.
    EXPECT_EQ(table("SELECT COUNT(*) FROM R08_DocTree WHERE DOC_KEY = 'H'"), "1\n");
    ASSERT_TRUE(mdlCrystalDocTree::SetDocTreeQuery(0));
    // SetDocTreeQuery takes the root row out of the work table, so checks that need the root have
    // to come before it.
    EXPECT_EQ(table("SELECT COUNT(*) FROM R08_DocTree WHERE ID = '0'"), "0\n");
    std::vector<std::string> f(21), s(5);
    v.set("txtDocDetailPL(0)", "R");
    mdlCrystalDocTree::ReadDocTreeSetup(v, &f, &s);
    const std::string text = print_pdf("DocTr.rpt", f, s);
    // Tree order: C01, its children G0, G1 and G1's child H, then C02 ... C11.
    const auto at = [&text](const char *k) { return text.find(k); };
    EXPECT_LT(at("C01"), at("G0")) << text << last_box();
    // "..3" is the level text of H. It is searched for because a single letter H could be found in
    // other words on the page.
    EXPECT_LT(at("G0"), at("..3")) << text;
    EXPECT_LT(at("..3"), at("C02")) << text;
    EXPECT_LT(at("C10"), at("C11")) << text;
}

TEST_F(DocTreeTest, TenThousandAndOneChildrenKeepTheirOrder)
{
    // Keys in the order the child query reads them: the last child's
    // position is 10,000, past the four digits of a smaller tree's key.
    doc("R", "1", "1");
    // The loop includes 10000, which makes 10,001 children with positions 0 to 10000. Five digits
    // in the key keep the reading order equal to the position.
    for (int i = 0; i <= 10000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "C%05d", i);
        doc(key, "1", "1");
        link("R", key);
    }
    doc("G", "1", "1");
    link("C01000", "G");
    link("C10000", "G");
    RwMemoryPanelView v = view();
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "2", "R", "1", 0));
    const std::string order = table("SELECT DOC_KEY FROM R08_DocTree ORDER BY ORDER_KEY");
    EXPECT_EQ(order.substr(0, 9), "R\nC00000\n");
    // G is linked under two parents and must follow each of them, before the next child of the
    // root.
    EXPECT_NE(order.find("C00999\nC01000\nG\nC01001\n"), std::string::npos);
    EXPECT_EQ(order.substr(order.size() - 23), "C09998\nC09999\nC10000\nG\n");
    // A smaller tree keeps its four-digit parts.
    EXPECT_EQ(table("SELECT ORDER_KEY FROM R08_DocTree WHERE DOC_KEY = 'G' ORDER BY ORDER_KEY"),
              "10000000\nA100000000\n");
}

TEST_F(DocTreeTest, ACycleStopsAndAChildEndingTodayIsLeftOut)
{
    doc("S", "1", "1");
    // The end date is taken from today's date at run time, so the test does not depend on the day
    // it runs.
    doc("T", "1", "1", {{"STATUS", "7"}, {"DATE_EFF_THRU", std::to_string(rw_today_digits())}});
    doc("U", "1", "1", {{"STATUS", "7"}});
    link("S", "S");
    link("S", "T");
    link("S", "U");
    RwMemoryPanelView v = view();
    // The depth of 300 would let a link from S to itself repeat over and over; the expected four
    // rows show that the second S is not followed.
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "300", "S", "1", 0));
    // S under itself is written but not expanded again.
    EXPECT_EQ(table("SELECT LEVEL, DOC_KEY FROM R08_DocTree ORDER BY ORDER_KEY"), "0|S\n1|S\n1|T\n1|U\n");
    ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "1", "S", "1", 4));
    // With 4 as the last argument U alone stays under the root: T ends today, and S as its own
    // child has status 1 where U has 7. The root is written regardless.
    EXPECT_EQ(table("SELECT DOC_KEY FROM R08_DocTree ORDER BY ORDER_KEY"), "S\nU\n");
}

// Follows one choice through all its stations: the lists of the dialog, the stored criterion, the
// work rows, the setup formulas and the printed page.
TEST_F(DocTreeTest, TheColumnsDialogOffersTheTreesColumnsAndTheChosenOnesAreWritten)
{
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "CLASSIFICATION"}, {"VALUE_ID", "4"}, {"SHORT_DESCR", "Secret"}, {"TYPE_CODE", "4"}});
    // The new CLASSIFICATION text has to reach the cache before the combo lists are loaded and the
    // columns are written.
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    doc("R", "1", "1", {{"AUTHOR", "ann"}, {"CLASSIFICATION", "4"}});
    doc("C1", "1", "1", {{"AUTHOR", "bob"}, {"CLASSIFICATION", "4"}});
    link("R", "C1");
    // The "..." dialog of the panel starts with every column of the tree available.
    const RwListCode *code = rw_list_code("C_T");
    // A fatal check, because the pointer is dereferenced in the next line.
    ASSERT_NE(code, nullptr);
    const RwListSource source = rw_list_source(*code);
    RwMemoryList available, picked;
    mdlConnectDbUtil::FillSelectLists(&available, &picked, {}, 0, 0, source.combo, source.sql, true, source.leading,
                                      false);
    std::string offered;
    for (int i = 0; i < available.count(); ++i)
        offered += available.text(i) + "/" + std::to_string(available.data(i)) + "\n";
    // The numbers behind the names are the column codes that the choices below use and that come
    // back in the "oc" formula.
    EXPECT_EQ(offered, "Author/2\nClassification/3\nDocument Type/10\n");
    EXPECT_EQ(picked.count(), 0);
    // The builder takes the dialog's choice as the program does.
    rw_set_catalogue_criteria_source([](RwCatalogue report, RwCriterion criterion) {
        const RwSelection *state = rw_criterion_of(static_cast<int16_t>(report), static_cast<int16_t>(criterion));
        return state != nullptr ? *state : RwSelection{};
    });
    struct Case {
        std::vector<std::pair<std::string, int32_t>> chosen;
        const char *rows, *code;
        std::vector<const char *> printed;
    } cases[] = {
        {{{"Classification", 3}}, "R|~|Secret|~\nC1|~|Secret|~\n", "oc3no0", {"Class", "Secret"}},
        {{{"Document Type", 10}, {"Author", 2}}, "R|ann|~|Drawing\nC1|bob|~|Drawing\n", "oc10no0oc2no1",
         {"bob", "Drawing"}},
    };
    RwMemoryPanelView v = view();
    for (const Case &k : cases) {
        ASSERT_EQ(rw_select_ok(v, "C_T", k.chosen, false), RwSelectOk::Closed) << k.code;
        ASSERT_TRUE(mdlCrystalDocTree::BuildDocTree(v, "1", "R", "1", 0)) << last_box();
        // Columns that were not chosen hold missing values, although the documents have an author,
        // a classification and a type. Read before SetDocTreeQuery, which removes the root row R.
        EXPECT_EQ(table("SELECT DOC_KEY, AUTHOR, CLASSIFICATION, DOC_TYPE_DESCR FROM R08_DocTree ORDER BY ORDER_KEY"),
                  k.rows);
        ASSERT_TRUE(mdlCrystalDocTree::SetDocTreeQuery(0));
        std::vector<std::string> f(21), s(5);
        v.set("txtDocDetailPL(0)", "R");
        mdlCrystalDocTree::ReadDocTreeSetup(v, &f, &s);
        // Position follows the order of picking: Document Type was chosen first, so column 10 gets
        // no0 and Author no1. The heading text f[5] joins the names in the same order.
        EXPECT_EQ(f[19], k.code);
        EXPECT_EQ(f[5], k.chosen.size() == 1 ? "Classification" : "Document Type, Author");
        const std::string text = print_pdf("DocTr.rpt", f, s);
        for (const char *shown : k.printed)
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text << last_box();
    }
}

TEST_F(CatalogueTest, TheDispatcherRunsTheCatalogueBuilders)
{
    doc("A", "1", "1");
    std::map<std::pair<int, int>, RwBuilder> builders;
    rw_catalogue_report_builders(builders);
    RwMemoryPanelView v = doc_view();
    v.set("cmbSetupDocCL(2).data", "5");
    RwObjectRun run{v};
    // The builder writes the setup by index, so the run must bring vectors of full size.
    run.formulas.assign(25, "");
    run.sections.assign(5, "");
    ASSERT_TRUE(builders[std::make_pair(2, 1)](run));
    EXPECT_EQ(run.sections[0], "GH1;F;X;X;X;X;X;X");
    EXPECT_EQ(run.formulas[23], "1");
    const std::string text = print_pdf("DocCL.rpt", run.formulas, run.sections);
    EXPECT_NE(text.find("Name A"), std::string::npos) << text << last_box();
    // Looks just at whether these reports are registered. Indexing a key that is absent adds an
    // empty builder, which counts as false, so the check fails instead of throwing.
    for (const auto &key : {std::make_pair(1, 3), std::make_pair(2, 3), std::make_pair(3, 1)})
        EXPECT_TRUE(static_cast<bool>(builders[key]));
}

TEST_F(CatalogueTest, CriteriaReadFromTheSavedRows)
{
    // Without a source function the criteria come from the saved rows in the local database.
    rw_set_catalogue_criteria_source(nullptr);
    RwWorkDb &db = *rw().LocalDb;
    // In these rows DV_MainID 3 holds the columns and 1 the statuses. The row with DV_SubID 0
    // carries the flags, and those from 1 on are the entries, each with its text and its number in
    // DV_ItemID.
    ASSERT_TRUE(db.exec("INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_None) VALUES (3, 1, 0, 1);"
                        "INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_None) VALUES (1, 1, 0, 0);"
                        "INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_Description, DV_ItemID) "
                        "VALUES (1, 1, 1, 'Work', 1), (1, 1, 2, 'Released', 7)"))
        << db.error();
    const RwSelection columns = rw_catalogue_criterion(RwCatalogue::Doc, RwCriterion::Columns);
    EXPECT_TRUE(columns.none);
    EXPECT_EQ(columns.count, -1);
    const RwSelection statuses = rw_catalogue_criterion(RwCatalogue::Doc, RwCriterion::Statuses);
    EXPECT_EQ(statuses.count, 2);
    EXPECT_EQ(statuses.entries[1].second, 7);
    // No row was saved for the types, which reads as All and not as an empty choice.
    EXPECT_TRUE(rw_catalogue_criterion(RwCatalogue::Doc, RwCriterion::Types).all);
}

// Checks two limits: a project list of 10,000 ids, and a keyword text longer than its column.
TEST_F(CatalogueTest, LongChoicesAndLongKeywordTexts)
{
    item("I1", "1", "1");
    item("I2", "1", "1");
    item("10", "1", "1");
    item("9", "1", "1");
    // P5 is near the start of the list and P9999 is its last entry, so rows from both ends must
    // appear, merged into one key order. Keys compare as texts, hence 10 before 9.
    for (const auto &[key, project] : std::vector<std::pair<const char *, const char *>>{
             {"I1", "P9999"}, {"I2", "P5"}, {"10", "P9999"}, {"9", "P5"}})
        put("ITEM_PROJECT", {{"ITEM_KEY", key}, {"PROJECT_ID", project}, {"ZZ_OWNER", "1"}});
    std::vector<std::pair<std::string, long>> projects;
    for (int i = 0; i < 10000; ++i)
        projects.emplace_back("P" + std::to_string(i), 0);
    set(RwCatalogue::Item, RwCriterion::Projects, chosen(projects));
    // Keywords of 30 characters each, ten of them: the text is cut.
    for (int i = 0; i < 10; ++i)
        keyword("ITEM_KEYWORD", "ITEM_KEY", "I1", std::string(29, static_cast<char>('a' + i)) + "'", "1");
    set(RwCatalogue::Item, RwCriterion::Columns, chosen({{"Keywords", 8}}));
    RwMemoryPanelView v = item_view();
    ASSERT_TRUE(mdlCrystalItem::BuildItemCatalogue(v)) << last_box();
    // Found through different parts of the list, in the key order of the database (keys are texts).
    EXPECT_EQ(table("SELECT ITEM_KEY, PROJECT_ID FROM R05_ItemCatalogue"), "10|P9999\n9|P5\nI1|P9999\nI2|P5\n");
    const std::string text =
        rw_text(local("SELECT KEYWORD FROM R05_ItemCatalogue WHERE ITEM_KEY = 'I1'").rows.at(0).at(0));
    // Ten keywords of 30 characters make 300 before any separator. The text is cut to 250
    // characters, and the " ***" mark brings it to 254.
    EXPECT_EQ(text.size(), 254u);
    EXPECT_EQ(text.substr(250), " ***");
    // The EO keywords with both columns: classes by value, keywords by name.
    eo("E1", "P1", "20240110");
    keyword("EO_KEYWORD", "EO_ID", "E1", "relay", "2");
    keyword("EO_KEYWORD", "EO_ID", "E1", "nut", "1");
    keyword("EO_KEYWORD", "EO_ID", "E1", "bolt", "1");
    set(RwCatalogue::Eo, RwCriterion::Columns, chosen({{"Keywords", 8}, {"Classes", 9}}));
    RwMemoryPanelView e = eo_view();
    ASSERT_TRUE(mdlCrystalEO::BuildEOCatalogue(e));
    const RwRows rows = local("SELECT KEYWORD, KEYWORD_DESCR FROM R10_EOCatalogue");
    // The words were put as relay, nut, bolt; the result goes by class first and by name within a
    // class, so the order of insertion plays no part.
    EXPECT_EQ(bars(rw_text(rows.rows.at(0).at(0))), "bolt|nut|----------|relay");
    EXPECT_EQ(bars(rw_text(rows.rows.at(0).at(1))), "Mechanical||----------|Electrical");
}

// Goes through the print command itself, from the interface file and the tabs to the PDF, with the
// dialog and the template name supplied by functions of the test.
TEST_F(DocTreeTest, ThePrintCommandPrintsTheTreeAndAnEmptyChoiceHasNoData)
{
    doc("R", "1", "1");
    doc("C", "1", "1", {{"DOC_NAME", "Child document"}});
    link("R", "C");
    start_printer();
    write_intf("RELATION=USER\r\nUSER_NAME=u\r\nRELATION=DOC\r\nDOC_KEY=R\r\nREVISION=1\r\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    rw().CurrentTitle = rw().AppTitle;
    // Stands in for the print dialog: it confirms at once and picks the test printer.
    rw_set_print_dialog([] {
        rw().PrintConfirmed = true;
        rw().PrinterDevice = "PDF Test";
    });
    RwMemoryPanelView v;
    v.set("tabMenu", "2");
    v.set("tabMenuDoc", "3");
    v.set("txtDocDetailPL(0)", "R");
    v.set("txtDocDetailPL(2)", "1");
    v.set("txtSetupDocTree(2)", "2");
    rw_set_report_name([](RwPanelView &) { return std::string("DocTr.rpt"); });
    frmStart::cmdPrint_Click(v, 0, host_.get());
    // The command prints without print_pdf, so the file is named directly: this is the first job
    // of the printer.
    const std::string text = rw_pdf_text(folder() + "/PDF Test-1.pdf");
    EXPECT_NE(text.find("Child document"), std::string::npos) << text << last_box();
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
    // The document catalogue with a project choice that holds nothing: message 24, no job.
    set(RwCatalogue::Doc, RwCriterion::Projects, RwSelection{});
    // Same view, other tab: tabMenuDoc moves from the tree, 3, to the document catalogue, 1.
    v.set("tabMenuDoc", "1");
    v.set("cmbSetupDocCL(1).data", "1");
    rw_set_report_name([](RwPanelView &) { return std::string("DocCL.rpt"); });
    frmStart::cmdPrint_Click(v, 0, host_.get());
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(24));
    // The second file must not exist, which shows that nothing was sent to the printer after the
    // message.
    EXPECT_TRUE(rw_read_file(folder() + "/PDF Test-2.pdf").empty());
    // Both functions stay in place until they are replaced, and the TearDown of CatalogueTest does
    // not reset them.
    rw_set_report_name(nullptr);
    rw_set_print_dialog(nullptr);
}

TEST_F(CatalogueTest, DocumentEffectivityDates)
{
    doc("OLD", "1", "1", {{"DATE_EFF_FROM", "20200101"}, {"DATE_EFF_THRU", "20240101"}});
    doc("ON", "1", "1", {{"DATE_EFF_FROM", "20230101"}});
    doc("LATER", "1", "1", {{"DATE_EFF_FROM", "20240601"}});
    doc("LAST", "1", "1", {{"DATE_EFF_FROM", "20241231"}});
    struct Case {
        // OLD ends on 2024-01-01 and is out, so the end must lie after the first day. LATER starts
        // in June and is in, whereas the item catalogue would drop it. LAST starts on the last day
        // itself and is out.
        const char *from, *to, *keys;
    } cases[] = {
        // In effect on the first day, or starting after it and before the last.
        {"2024-01-01", "2024-12-31", "LATER\nON\n"},
        {"2024-01-01", "2024-01-01", "ON\n"},
        // From after to: no date condition.
        {"2024-12-31", "2024-01-01", "LAST\nLATER\nOLD\nON\n"},
    };
    RwMemoryPanelView v = doc_view();
    v.set("cmbSetupDocCL(3).data", "-9998");
    for (const Case &c : cases) {
        v.set("txtSetupDocCL(11)", c.from);
        v.set("txtSetupDocCL(12)", c.to);
        ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v)) << c.from << " " << last_box();
        EXPECT_EQ(table("SELECT DOC_KEY FROM R04_DocCatalogue"), c.keys) << c.from << " " << c.to;
    }
    // Dates in the wrong order merely lift the condition, but an empty date is refused with a
    // message.
    v.set("txtSetupDocCL(12)", "");
    EXPECT_FALSE(mdlCrystalDoc::BuildDocCatalogue(v));
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(13));
}

// A and B differ in each special column, so both outcomes of a rule show in one result: count
// below and above 0, numeric and other type code, INTEGER1 negative and 0, approved after and
// before the mark date.
TEST_F(CatalogueTest, DocumentColumnsOfTheCustomerVariants)
{
    for (const auto &[type, id, text, code] : std::vector<std::tuple<const char *, const char *, const char *, const char *>>{
             {"DOC_TYPE", "5", "Sheet", "S5"}, {"CAGE_CODE", "2", " Cage2 ", "2"}, {"LIFE_CYCLE", "3", "Life3", "3"},
             {"CLASSIFICATION", "4", "Secret", "C4"}})
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", type}, {"VALUE_ID", id}, {"SHORT_DESCR", text}, {"TYPE_CODE", code}});
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    doc("A", "1", "200101010000",
        {{"NO_OF_ECN", "-1"}, {"CAGE_CODE", "2"}, {"LIFE_CYCLE", "3"}, {"CUST_DOC_NO", "CN"}, {"INTEGER1", "-1"},
         {"INTEGER2", "20240102"}, {"CLASSIFICATION", "4"}, {"STATUS", "7"}, {"DATE_APPROVAL", "20240601"}});
    doc("B", "1", "200101010000",
        {{"NO_OF_ECN", "3"}, {"DOC_TYPE", "5"}, {"INTEGER1", "0"}, {"STATUS", "7"}, {"DATE_APPROVAL", "20240401"}});
    RwMemoryPanelView v = doc_view();
    // Variant 5: a count of ECNs below 0 is the empty text, not a missing value.
    rw().CustomizeCode = 5;
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v)) << last_box();
    // Type code 4 is numeric and also fills DOC_TYPE_CODE_NUM; S5 is not, so B has a missing value
    // there. The blanks around Cage2 are trimmed.
    EXPECT_EQ(table("SELECT DOC_KEY, NO_OF_ECN, CAGE_CODE, CUST_DOC_NO, LIFE_CYCLE, DOC_TYPE_CODE, DOC_TYPE_CODE_NUM,"
                    " CLASSIFICATION FROM R04_DocCatalogue"),
              "A||Cage2|CN|Life3|4|4|Secret\nB|3||||S5|~|\n");
    // Variant 3: codes, a negative INTEGER1 left out, dates, the release-after mark.
    rw().CustomizeCode = 3;
    v.set("txtSetupDocCL(13)", "2024-05-01");
    ASSERT_TRUE(mdlCrystalDoc::BuildDocCatalogue(v)) << last_box();
    // A was approved on 2024-06-01, after 2024-05-01, and gets the star; B on 2024-04-01 does not.
    // INTEGER1 keeps 0 but drops -1, and INTEGER2 20240102 appears as a date in STRING2.
    EXPECT_EQ(table("SELECT DOC_KEY, STATUS, Classification_Code, INTEGER1, STRING2, ReleaseAfter FROM R04_DocCatalogue"),
              "A|7|C4|~|2024-01-02|*\nB|7||0||~\n");
    // The variant is global state that the SetUp of this class does not set, so the test puts it
    // back.
    rw().CustomizeCode = 0;
}
