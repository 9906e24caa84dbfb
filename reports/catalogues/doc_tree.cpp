// reports/catalogues/doc_tree.cpp - the document tree.
#include "reports/catalogues/doc_tree.h"

#include "reports/catalogues/catalogue_common.h"
#include "reports/items/part_list.h"
#include "reports/items/part_list_queries.h"
#include "reports/items/work_rows.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/panel_view.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cerrno>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

// Writes the tree breadth first: the root row, then one pass per level that reads the children of
// the level's distinct documents and writes a row for each place where they occur. BuildDocTree
// keeps the rows written in one vector and links them by index, while TreeWriter numbers them and
// fills the cells by their position in this list, so names and cell numbers must change together.
// SetDocTreeQuery belongs after the build, since it takes the root row out of the finished table.
// ReadDocTreeSetup only gathers the template's texts from the panel.
const std::vector<std::string> kColumns = {
    "ID",          "id2",            "id21",        "id22",           "LEVEL",      "DOC_KEY",
    "REVISION",    "DOC_NAME",       "DATE_APPROVAL_CREATE", "DOC_TYPE_DESCR", "DOC_TYPE_CODE", "QNL_DOCREV",
    "string1",     "CLASSIFICATION", "STATUS",      "STATUS_DESCR",   "AUTHOR",     "ROW_KEY",
    "ORDER_KEY"};

// Parent keys per statement of a level's child query.
constexpr std::size_t kParentsPerQuery = kListPart;

using DocId = std::pair<std::string, std::string>; // key, revision (trimmed)

// One written occurrence of a document, so a document used in three places has three of these. The
// parent is an index and not a pointer because the vector holding the rows moves its elements as
// it grows. The root keeps an empty order_key and parent -1, which ends the walk up the path.
struct TreeRow {
    long long row_key = 0;
    std::string id, order_key;
    DocId doc;
    long parent = -1; // index of the parent row among the rows written
    // False for a document that already stands above itself; its row is written but it is left out
    // of the next level's query.
    bool expand = true;
};

// Optional columns of this run. The same set steers select_list and TreeWriter::write, because a
// column may be read from the result only when it was selected. type_descr adds nothing to the
// select list, as DOC_TYPE is read in any case for its code.
struct Switches {
    bool author = false, classification = false, type_descr = false, quenlot = false, right_to_left = false;
};

// Ends without a FROM clause, so that the root query can add its own and the child query can first
// add the DOC_PS columns.
std::string select_list(const Switches &s)
{
    std::string sql = "SELECT DOC.DOC_KEY, DOC.REVISION, DOC.CREATE_DATE, DOC.STATUS, DOC.DATE_APPROVAL, "
                      "DOC.DOC_NAME, DOC.STRING1, DOC.DOC_TYPE, DOC.ZZ_SYSTIME";
    if (s.quenlot)
        sql += ", DOC.QNL_DOCREV";
    if (s.author)
        sql += ", DOC.AUTHOR";
    if (s.classification)
        sql += ", DOC.CLASSIFICATION";
    return sql;
}

// SQL to append after an existing WHERE condition. Zero or less gives no condition at all, not
// even the date window. Option 1 and values above 5 give the window alone; 2 to 5 add a status
// test to it.
std::string status_filter(int16_t option)
{
    if (option <= 0)
        return {};
    const std::string today = std::to_string(rw_today_digits());
    // The window is half open: a document effective from today is in, one whose DATE_EFF_THRU is
    // today is out.
    std::string sql = " AND DOC.DATE_EFF_FROM <= " + today + " AND DOC.DATE_EFF_THRU > " + today;
    switch (option) {
    case 2: return sql + " AND (DOC.STATUS = 7 OR DOC.STATUS = 0)";
    case 3: return sql + " AND (DOC.STATUS = 7 OR DOC.STATUS = 8)";
    case 4: return sql + " AND DOC.STATUS = 7";
    case 5: return sql + " AND DOC.STATUS = 0";
    default: return sql;
    }
}

// Level 3 reads "..3", or "3.." for a right to left template.
std::string level_text(long n, bool right_to_left)
{
    const std::string dots = mdlSysUtil::RepeatText(".", static_cast<int16_t>(n - 1));
    return right_to_left ? std::to_string(n) + dots : dots + std::to_string(n);
}

// The document's lines of the no-data messages: all sub-messages of 33 for
// a root without children, its first line for a missing root.
void show_no_data(const std::string &key, const std::string &revision, bool root_found)
{
    const std::string revision_text = root_found ? mdlAccesDbUtil::GetSysMessage(33)
                                                 : mdlAccesDbUtil::GetSysMessage(33, 0, 0, "");
    mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(38, 0, 0, " ") + "\r\n" + rw_trim(key) + revision_text +
                        rw_trim(revision) + "\r\n" + mdlAccesDbUtil::GetSysMessage(34));
}

// The levels text as a number; false when it is none.
bool levels_value(const std::string &text, double *levels)
{
    const std::string t = rw_trim(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    // strtod reports a range error only through errno and does not clear an older value, so it is
    // reset first.
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    // Refuses text without a leading number, text after the number, values out of range, and the
    // words for infinity and NaN that strtod accepts. A fraction passes.
    if (end == t.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v))
        return false;
    *levels = v;
    return true;
}

// A child's part of the order key: four digits below 10,000; from there a
// letter giving the count of digits beyond four, then the digits. Letters
// sort after digits, so every part keeps its number's order among its
// siblings and the four-digit parts of smaller trees stay as they were.
std::string order_part(long position)
{
    const std::string digits = std::to_string(position);
    if (digits.size() <= 4)
        return std::string(4 - digits.size(), '0') + digits;
    // Five digits give 'A', six give 'B': 42 becomes "0042", 9999 stays "9999", 10000 becomes
    // "A10000" and 100000 becomes "B100000".
    return std::string(1, static_cast<char>('A' + (digits.size() - 5))) + digits;
}

// Owns the appender for R08_DocTree and the row key counter. Check ok() after construction, before
// the first write. Keys start at 0 with the root and follow the order of writing, which the range
// update at the end of each level relies on.
class TreeWriter {
public:
    TreeWriter(RwWorkDb &db, const Switches &s) : out_(db, "R08_DocTree", kColumns), s_(s) {}
    bool ok() const { return out_.ok(); }
    const std::string &error() const { return out_.error(); }

    // One row; the root's identifier is "0".
    bool write(const RwRows &rows, std::size_t r, long level, TreeRow *row)
    {
        RwColumnIndex &col = index(rows);
        auto v = [&](const char *name) -> const RwValue & { return col(r, name); };
        // Cells of columns that are switched off stay as constructed.
        std::vector<RwCell> cells(kColumns.size());
        // Cuts the identifier into 255 character pieces over ID, id2, id21 and id22; the last
        // takes whatever remains. An identifier of 600 characters gives 255, 255 and 90, and id22
        // stays unset.
        for (std::size_t piece = 0; piece < 4 && piece * 255 < row->id.size(); ++piece)
                cells[piece] = piece < 3 ? row->id.substr(piece * 255, 255) : row->id.substr(piece * 255);
        cells[4] = level_text(level, s_.right_to_left);
        cells[5] = row->doc.first;
        cells[6] = row->doc.second;
        cells[7] = rw_trim(rw_text(v("DOC_NAME")));
        cells[8] = rw_approval_or_create(v("STATUS"), v("DATE_APPROVAL"), v("CREATE_DATE"));
        if (s_.type_descr)
            cells[9] = rw_udc_descr("DOC_TYPE", v("DOC_TYPE"));
        cells[10] = rw_udc_code("DOC_TYPE", v("DOC_TYPE"));
        if (s_.quenlot)
            cells[11] = rw_trim(rw_text(v("QNL_DOCREV")));
        cells[12] = rw_trim(rw_text(v("STRING1")));
        if (s_.classification)
            cells[13] = rw_udc_descr("CLASSIFICATION", v("CLASSIFICATION"));
        cells[14] = rw_number_cell(rw_trim(rw_text(v("STATUS"))));
        cells[15] = rw_udc_descr("UNCH_STATUS", v("STATUS"));
        if (s_.author)
            cells[16] = rw_trim(rw_text(v("AUTHOR")));
        // The key also goes back to the caller in the row, since BuildDocTree needs it later to
        // mark the level as searched.
        row->row_key = next_key_++;
        cells[17] = row->row_key;
        cells[18] = row->order_key;
        return out_.append(cells);
    }

private:
    RwColumnIndex &index(const RwRows &rows)
    {
        if (indexed_ != &rows) {
            col_.emplace(rows);
            indexed_ = &rows;
        }
        return *col_;
    }

    RwTableAppender out_;
    Switches s_;
    long long next_key_ = 0;
    const RwRows *indexed_ = nullptr;
    std::optional<RwColumnIndex> col_;
};

} // namespace

namespace mdlCrystalDocTree {

bool BuildDocTree(RwPanelView &view, const std::string &levels, const std::string &key, const std::string &revision,
                  int16_t status_option)
{
    RwCatalogueTable table("R08_DocTree");
    RwWorkDb *db = table.db();
    if (db == nullptr)
        return false;
    const RwSelection columns = rw_catalogue_criterion(RwCatalogue::DocTree, RwCriterion::Columns);
    // A selection of all columns counts as choosing each code.
    auto chosen = [&columns](long code) { return columns.all || rw_column_chosen(columns, code); };
    Switches s;
    s.author = chosen(2);
    s.classification = chosen(3);
    s.type_descr = chosen(10);
    s.quenlot = rw().CustomizeCode == 2;
    s.right_to_left = view.list_index("cmbSetupDocTree", 0) == 1 && rw().RightToLeft;
    const std::string select = select_list(s);

    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(select + " FROM DOC WHERE DOC.DOC_KEY = ? AND DOC.REVISION = ?"),
                     {key, revision}, 1, &rows) != 0)
        return rw_catalogue_fail(rw_zuv_error_text());
    // A missing root ends with its own message, before any row is written.
    if (rows.empty()) {
        show_no_data(key, revision, false);
        return false;
    }
    TreeWriter writer(*db, s);
    if (!writer.ok())
        return rw_catalogue_fail(rw_error_text(3078, writer.error()));
    TreeRow root;
    root.id = "0";
    root.doc = {rw_trim(rw_text(rows.at(0, "DOC_KEY"))), rw_trim(rw_text(rows.at(0, "REVISION")))};
    if (!writer.write(rows, 0, 0, &root))
        return rw_catalogue_fail(rw_error_text(3022, writer.error()));
    double wanted = 0;
    // An empty or non-numeric levels text is an error, not a request for all levels.
    if (!levels_value(levels, &wanted))
        return rw_catalogue_fail(rw_error_text(13, "Type mismatch"));
    // The limit stays a double: 2.5 gives levels 1 and 2, 1000 is cut to 255, and 0 or less runs
    // no pass and ends in the message for a root without children.
    const double limit = std::min<double>(wanted, kMaxLevels);

    // DOC is the child here and DOC_PS the link to its parent. The parent's key and revision need
    // aliases because DOC.DOC_KEY and DOC.REVISION already name the child. The status filter
    // therefore tests children, not the root, and a child it drops takes its whole branch along,
    // as it never becomes a parent.
    const std::string child_select = select + ", DOC_PS.DOC_KEY1, DOC_PS.REVISION1, DOC_PS.DOC_KEY AS PARENT_KEY, "
                                              "DOC_PS.REVISION AS PARENT_REVISION FROM DOC, DOC_PS WHERE "
                                              "DOC.DOC_KEY = DOC_PS.DOC_KEY1 AND DOC.REVISION = DOC_PS.REVISION1" +
                                     status_filter(status_option);
    std::vector<TreeRow> written{root}; // every row, parents before children
    // Indexes into written for the level whose children come next; it starts with the root at
    // index 0.
    std::vector<long> parents{0};
    // Whether doc stands on the path from the root to row at.
    auto on_path = [&written](long at, const DocId &doc) {
        // Starts at the parent row itself, so a document that directly contains itself is caught
        // too.
        for (; at >= 0; at = written[static_cast<std::size_t>(at)].parent)
            if (written[static_cast<std::size_t>(at)].doc == doc)
                return true;
        return false;
    };
    bool any_child = false;
    // Also ends at the first level that wrote no row, so parents is never empty inside the loop
    // and front() and back() may be used below.
    for (long n = 1; n <= limit && !parents.empty(); ++n) {
        // The children of every distinct parent document of this level.
        std::vector<DocId> wanted_docs;
        std::set<DocId> seen;
        // A document that occurs five times on this level is queried once; its children are then
        // written under each occurrence that may expand.
        for (const long at : parents) {
            const TreeRow &p = written[static_cast<std::size_t>(at)];
            if (p.expand && seen.insert(p.doc).second)
                wanted_docs.push_back(p.doc);
        }
        // The results must outlive the queries, because children holds only positions into them.
        std::vector<RwRows> results;
        std::map<DocId, std::vector<std::pair<std::size_t, std::size_t>>> children; // parent: (result, row)
        // By key in one IN list per part; rows of other revisions find no parent below.
        std::vector<std::string> keys;
        // The query asks by key alone, so two revisions of one document need the key just once.
        std::set<std::string> seen_keys;
        for (const DocId &d : wanted_docs)
            if (seen_keys.insert(d.first).second)
                keys.push_back(d.first);
        for (std::size_t at = 0; at < keys.size(); at += kParentsPerQuery) {
            const std::size_t n = std::min(keys.size() - at, kParentsPerQuery);
            std::string sql = child_select + " AND DOC_PS.DOC_KEY IN (";
            for (std::size_t i = 0; i < n; ++i)
                sql += i == 0 ? "?" : ", ?";
            // This order decides each child's position and with it ID and ORDER_KEY. A key falls
            // into one part only, so all children of a parent come from a single result and keep
            // this order.
            sql += ") ORDER BY DOC_PS.DOC_KEY, DOC_PS.REVISION, DOC_PS.DOC_KEY1, DOC_PS.REVISION1";
            const std::vector<std::string> values(keys.begin() + static_cast<std::ptrdiff_t>(at),
                                                  keys.begin() + static_cast<std::ptrdiff_t>(at + n));
            results.emplace_back();
            if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &results.back()) != 0)
                return rw_catalogue_fail(rw_zuv_error_text());
            const RwRows &res = results.back();
            // Both halves are trimmed like the DocId of the written rows; padded values would not
            // match in the lookup by parent.
            for (std::size_t r = 0; r < res.size(); ++r)
                children[{rw_trim(rw_text(res.at(r, "PARENT_KEY"))), rw_trim(rw_text(res.at(r, "PARENT_REVISION")))}]
                    .emplace_back(results.size() - 1, r);
        }
        std::vector<long> next;
        // The rows of one level were written in one run, so their keys have no gaps and the first
        // and last enclose exactly that level. With three children of the root, the second pass
        // covers keys 1 to 3.
        const long long first_parent = written[static_cast<std::size_t>(parents.front())].row_key;
        const long long last_parent = written[static_cast<std::size_t>(parents.back())].row_key;
        for (const long at : parents) {
            if (!written[static_cast<std::size_t>(at)].expand)
                continue;
            // A copy, because the push_back below may move the rows and would leave a reference
            // dangling.
            const TreeRow p = written[static_cast<std::size_t>(at)];
            const auto found = children.find(p.doc);
            if (found == children.end())
                continue;
            long position = 0;
            for (const auto &[result, r] : found->second) {
                const RwRows &res = results[result];
                TreeRow child;
                child.doc = {rw_trim(rw_text(res.at(r, "DOC_KEY1"))), rw_trim(rw_text(res.at(r, "REVISION1")))};
                // Positions are joined without padding, so 12 under "0" and 2 under "01" both give
                // "012". The order key keeps them apart: "0012" against "00010002".
                child.id = p.id + std::to_string(position);
                child.order_key = p.order_key + order_part(position);
                child.parent = at;
                // If A contains B and B contains A, the second A is written below B and stops
                // there. The test looks at the path only, so the same document in another branch
                // still expands.
                child.expand = !on_path(at, child.doc);
                if (!writer.write(res, r, n, &child))
                    return rw_catalogue_fail(rw_error_text(3022, writer.error()));
                any_child = true;
                // The index the child is about to get, taken before it is appended.
                next.push_back(static_cast<long>(written.size()));
                written.push_back(std::move(child));
                ++position;
            }
        }
        // The parents of this level have had their children read.
        std::string error;
        // Covers every row of the level, including those that were not expanded.
        if (!rw_work_exec(*db, "UPDATE R08_DocTree SET IS_SEARCH = 1 WHERE ROW_KEY BETWEEN ? AND ?",
                          {first_parent, last_parent}, &error))
            return rw_catalogue_fail(rw_error_text(3022, error));
        parents = std::move(next);
    }
    if (!any_child) {
        show_no_data(key, revision, true);
        return false;
    }
    return true;
}

void ReadDocTreeSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections)
{
    rw_catalogue_sections(1, sections);
    rw_head_formulas(view, formulas, 21, "txtSetupDocTree");
    // Index 20 is the highest one set below, so the list must already have 21 entries here.
    std::vector<std::string> &f = *formulas;
    f[4] = view.text("txtSetupDocTree", 2);
    f[5] = view.text("txtSetupDocTree", 8);
    f[6] = view.text("cmbSetupDocTree", 1);
    rw_object_formulas(view, formulas, 7, "txtDocDetailPL");
    f[10] = view.text("txtDocDetailPL", 4);
    if (rw().CustomizeCode == 3)
        f[18] = "T";
    f[19] = rw_optional_columns_code(rw_catalogue_criterion(RwCatalogue::DocTree, RwCriterion::Columns));
    if (rw().CustomizeCode == 2)
        f[20] = mdlConnectDbUtil::GetDbValue(view.text("txtDocDetailPL", 0), "DOC_KEY", "QNL_DOCREV", "DOC",
                                             view.text("txtDocDetailPL", 2), "REVISION");
}

bool SetDocTreeQuery(int16_t sort_option, std::string *error)
{
    (void)sort_option;
    RwWorkDb *db = rw().LocalDb.get();
    // Only the root matches: each child's identifier has at least one more digit after the "0".
    if (db == nullptr || !db->exec("DELETE FROM R08_DocTree WHERE ID = '0'")) {
        if (error)
            *error = db ? db->error() : "the local report database is not open";
        return false;
    }
    // No ORDER BY is added and sort_option has no effect.
    return rw_set_stored_query("R08_DocTree_Q", "SELECT * From R08_DocTree", error);
}

} // namespace mdlCrystalDocTree
