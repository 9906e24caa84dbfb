// reports/catalogues/catalogue_common.h - what the catalogue builders and
// the document tree share: their criteria, the composition of their product
// queries with every value bound, the date boxes, the ISO dates of the work
// tables, the section formats and the optional-columns code of the setup
// readers.
#pragma once

#include "reports/items/work_rows.h"
#include "reports/rw_rows.h"
#include "reports/select_test.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class RwWorkDb;

class RwPanelView;

// A report with criteria; the value is the DV_GroupID of its criteria rows.
enum class RwCatalogue : int16_t { Doc = 1, Item = 2, DocTree = 3, Eo = 6 };

// Criterion numbers of the catalogues (DV_MainID of their rows).
enum class RwCriterion : int { Projects = 0, Statuses = 1, Types = 2, Columns = 3, Classes = 4, Keywords = 5 };
// The EO catalogue's criterion 4 holds the change aims.
inline constexpr RwCriterion kRwChangeAims = RwCriterion::Classes;

// Where the builders take the chosen entries of a criterion from. The
// default reads the rows the setup panels save (T02_DefaultValues_DV of the
// user's report database): no row means All, a head row with None and no
// entry None (count -1), else the entries in sub-id order.
using RwCriteriaSource = std::function<RwSelection(RwCatalogue, RwCriterion)>;
void rw_set_catalogue_criteria_source(RwCriteriaSource source);
RwSelection rw_catalogue_criterion(RwCatalogue report, RwCriterion criterion);

// Whether optional column code was chosen.
bool rw_column_chosen(const RwSelection &columns, long code);

// The most entries of one IN list in one statement.
inline constexpr std::size_t kListPart = 1000;

// A product query composed from tables and conditions, every value bound
// in the order its condition was added.
class RwCatalogueQuery {
public:
    void table(const std::string &name);
    void where(const std::string &condition, std::vector<std::string> values = {});
    // column IN (one placeholder per entry): the codes, or the trimmed shown
    // texts (projects). A selection without an entry selects nothing.
    void in_list(const std::string &column, const RwSelection &selection, bool texts = false);
    // RTRIM(column) = pattern, or LIKE with every "*" as the wildcard; an
    // empty pattern adds nothing.
    void pattern(const std::string &column, const std::string &pattern);
    // A key range when both ends are given (trimmed).
    void key_range(const std::string &column, const std::string &low, const std::string &high);
    // The user's projects unless the user is of type 7.
    void user_projects(const std::string &link_table, const std::string &key_column, const std::string &object_key);

    bool selects_nothing() const { return nothing_; }
    const std::vector<std::string> &values() const { return values_; }
    // The statement and its values (for a query without a list in parts).
    std::string sql(const std::string &select, const std::string &order_by) const;
    // Runs the query; a list longer than a statement takes is sent in parts
    // and their rows merged in the order of order_by. 0 or the esql status.
    int32_t run(const std::string &select, const std::string &order_by, RwRows *out) const;

private:
    // The first list longer than kListPart entries: sent kListPart at a time.
    struct Split {
        std::size_t condition = 0, value_at = 0;
        std::string column;
        std::vector<std::string> values;
    };
    std::string text(const std::string &select, const std::string &order_by,
                     const std::vector<std::string> &conditions) const;

    std::vector<std::string> tables_, conditions_, values_;
    std::optional<Split> split_;
    bool nothing_ = false;
};

// A date box as yyyymmdd: nullopt (message 13 shown) when it is empty or
// no date.
std::optional<long> rw_date_box(const std::string &text);

// A ZUV date as the work tables keep it: yyyy-mm-dd, "Forever" for the open
// end, "" for Null and the empty marker.
std::string rw_iso_zuv_date(const RwValue &value);

// A yyyy-mm-dd text as dd/mm/yyyy; other texts ("Forever", "") unchanged.
std::string rw_day_first(const std::string &iso);

// The date a revision shows: its approval date when its status reads
// "RELEASED", else its creation date (ISO form).
std::string rw_approval_or_create(const RwValue &status, const RwValue &approval, const RwValue &created);

// The five section formats of a catalogue: group header 1 shown for
// group 2, the details shown; other groups leave them empty.
void rw_catalogue_sections(long group, std::vector<std::string> *sections);

// "0" for None, else "oc<code>no<position>" for each chosen column.
std::string rw_optional_columns_code(const RwSelection &columns);

// The column name of a date attribute of table when it is one of that
// table's numeric columns in the database catalogue; "" (a message naming
// the entry shown) otherwise.
std::string rw_date_column(const std::string &table, long attribute, const std::string &entry_text);

// The work-table failure or product-query failure as the standard error
// box; always false.
bool rw_catalogue_fail(const std::string &text);

// The trimmed short description and type code of a coded value.
std::string rw_udc_descr(const char *type, const RwValue &value);
std::string rw_udc_code(const char *type, const RwValue &value);

// A value trimmed, Null kept as Null.
std::variant<std::monostate, std::string, long long, double> rw_trimmed_cell(const RwValue &value);

// The switches of the keyword text for a keyword-class choice: classes All
// takes every class, "(none)" (-9999) also takes objects without a keyword
// of the chosen classes, "(none)" alone only objects without any keyword.
mdlCrystalDoc::KeywordSwitches rw_class_switches(const RwSelection &classes, bool keyword_column, bool class_column);

// The keyword texts of every object of a result, read by key in parts of
// kListPart keys (kind and switches as GetKeywordsText; the kind's class
// selection set before read).
class RwKeywordBatch {
public:
    RwKeywordBatch(int16_t kind, const mdlCrystalDoc::KeywordSwitches &switches) : kind_(kind), sw_(switches) {}
    // The distinct trimmed keys of the result's key column; false (shown) on failure.
    bool read(const RwRows &result, const std::string &key_column);
    void texts(const std::string &key, std::string *keyword_text, std::string *class_text, bool *skip) const;
    // The same into two cells of a row: false for an object the switches
    // leave out.
    template <class Cell>
    bool fill(const std::string &key, Cell &keyword_cell, Cell &class_cell) const
    {
        std::string keyword_text, class_text;
        bool skip = false;
        texts(key, &keyword_text, &class_text, &skip);
        if (skip)
            return false;
        keyword_cell = keyword_text;
        class_cell = class_text;
        return true;
    }

private:
    int16_t kind_;
    mdlCrystalDoc::KeywordSwitches sw_;
    RwRows rows_;
    std::map<std::string, std::vector<std::size_t>> by_key_;
};

// Per object the rows of its first revision in the result (the newest):
// true for a row to write.
class RwNewestRevision {
public:
    bool keep(const std::string &key, const std::string &revision);

private:
    bool started_ = false;
    std::string key_, revision_;
};

// Emptied for a builder: the open local report database, or null with the
// failure shown.
RwWorkDb *rw_catalogue_db();
bool rw_catalogue_empty(RwWorkDb &db, const std::string &table);

// A builder's work table: the local report database opened, a transaction
// begun on it for the builder's scope and the table emptied. db() is null
// (the failure shown) when any of it failed.
class RwCatalogueTable {
public:
    explicit RwCatalogueTable(const std::string &table);
    RwWorkDb *db() const { return ready_ ? db_ : nullptr; }

private:
    RwWorkDb *db_ = nullptr;
    std::optional<RwWorkTransaction> transaction_;
    bool ready_ = false;
};

// Project criteria of a catalogue query: the chosen projects through the
// link table (any link with Authorized Objects, else the owning one), or
// the owning project when the project column is shown or the group is 2.
void rw_project_conditions(RwCatalogueQuery *query, const RwSelection &projects, bool owner_link,
                           const std::string &object_key, const std::string &link_key);

// Formula elements 8 to 14 from the panel's criteria boxes 4, 5, 6, 7, 9,
// 10, 8; and the key range 6, 7, 16, 17 when shown (both ends given unless
// from_only).
void rw_catalogue_boxes(RwPanelView &view, const std::string &panel, std::vector<std::string> *formulas);
void rw_catalogue_range(RwPanelView &view, const std::string &panel, const std::string &labels, bool from_only,
                        std::vector<std::string> *formulas);

// What the item and document catalogues name alike: the class (its table,
// and the start of its key and name columns), its criteria and the controls
// of its setup panel.
struct RwClassCatalogue {
    RwCatalogue report;
    const char *cls;    // "DOC", "ITEM"
    const char *texts;  // the panel's text boxes
    const char *combos; // the panel's combo boxes
};

// The criteria of the query, whether the project column is shown and the
// group code: 0 (message 32 shown) for a group other than 1 and 2.
long rw_class_catalogue_group(RwPanelView &view, const RwClassCatalogue &cat, RwSelection (&c)[5], bool *project_column);
// The project and class tables of the query, its select list and ORDER BY
// (newest revision first within an object) and the key range of group 1.
void rw_class_catalogue_tables(RwPanelView &view, const RwClassCatalogue &cat, long group, const RwSelection (&c)[5],
                               bool project_column, RwCatalogueQuery *query, std::string *select,
                               std::string *order_by);
// The project, status and type criteria, the name pattern and the patterns
// of the text boxes after it, the classification and the user's projects.
void rw_class_catalogue_criteria(RwPanelView &view, const RwClassCatalogue &cat, long group,
                                 const RwSelection (&c)[5], bool project_column,
                                 const std::vector<std::pair<std::string, int>> &more_patterns,
                                 RwCatalogueQuery *query);

// Runs a catalogue's query: false (a failure shown) when it fails or finds
// no row.
bool rw_catalogue_rows(const RwCatalogueQuery &query, const std::string &select, const std::string &order_by,
                       RwRows *rows);

// The setup formulas every catalogue fills alike: sections, head, key
// range, criteria boxes, the optional-columns code (element 19) and the
// panel's boxes 11 and 12 and list 3 (elements 20 to 22).
void rw_catalogue_setup(RwPanelView &view, RwCatalogue report, const std::string &panel, const std::string &combos,
                        const std::string &labels, bool from_only, std::vector<std::string> *formulas,
                        std::vector<std::string> *sections);

// The formula elements 0 to 5 and 15 of a catalogue: company, user, title,
// requested by, the sort's caption, the group code and the group's caption.
void rw_catalogue_head(RwPanelView &view, const std::string &panel, const std::string &combos,
                       std::vector<std::string> *formulas);
