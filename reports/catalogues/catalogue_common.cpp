// reports/catalogues/catalogue_common.cpp - what the catalogues share.
#include "reports/catalogues/catalogue_common.h"

#include "reports/caches.h"
#include "reports/items/part_list_queries.h"
#include "reports/connect_db.h"
#include "reports/panel_view.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include "platform/esql/esql.h"

#include <algorithm>
#include <set>
#include <cstdlib>
#include <utility>

namespace {

RwSelection saved_criterion(RwCatalogue report, RwCriterion criterion)
{
    RwSelection s;
    RwWorkDb *db = rw().LocalDb.get();
    RwRows rows;
    if (db == nullptr ||
        !db->query("SELECT DV_SubID, DV_None, DV_Description, DV_ItemID FROM T02_DefaultValues_DV "
                   "WHERE DV_MainID = ? AND DV_GroupID = ? ORDER BY DV_SubID",
                   {std::to_string(static_cast<int>(criterion)), std::to_string(static_cast<int>(report))}, &rows)) {
        s.all = true;
        return s;
    }
    bool head_none = false;
    for (const auto &row : rows.rows) {
        if (rw_trim(rw_text(row[0])) == "0") {
            const std::string none = rw_trim(rw_text(row[1]));
            head_none = none == "1" || rw_iequals(none, "true") || none == "-1";
            continue;
        }
        s.entries.emplace_back(rw_text(row[2]), std::atol(rw_trim(rw_text(row[3])).c_str()));
    }
    if (!s.entries.empty()) {
        s.count = static_cast<int16_t>(s.entries.size());
    } else if (head_none) {
        s.none = true;
        s.count = -1;
    } else {
        s.all = true;
    }
    return s;
}

RwCriteriaSource &source()
{
    static RwCriteriaSource s = saved_criterion;
    return s;
}

std::string in_marks(const std::string &column, std::size_t n)
{
    std::string marks;
    for (std::size_t i = 0; i < n; ++i)
        marks += i == 0 ? "?" : ", ?";
    return "(" + column + " IN (" + marks + "))";
}

// Orders merged rows as "T.COLUMN [DESC], ..." orders them; numbers as numbers.
void rw_sort_rows(RwRows *rows, const std::string &order_by)
{
    std::vector<std::pair<int, bool>> keys;
    std::size_t at = 0;
    while (at <= order_by.size()) {
        const std::size_t comma = std::min(order_by.find(',', at), order_by.size());
        std::string part = rw_trim(order_by.substr(at, comma - at));
        const bool desc = rw_iends_with(part, " DESC");
        if (desc)
            part = rw_trim(part.substr(0, part.size() - 5));
        const std::size_t dot = part.find('.');
        keys.emplace_back(rows->column(dot == std::string::npos ? part : part.substr(dot + 1)), desc);
        at = comma + 1;
    }
    // Numbers (no blank around them) as numbers; fixed texts, which come
    // blank-padded, as the trimmed texts.
    auto compare = [](const RwValue &a, const RwValue &b) {
        const std::string &x = a ? *a : std::string(), &y = b ? *b : std::string();
        char *ex = nullptr, *ey = nullptr;
        const double dx = std::strtod(x.c_str(), &ex), dy = std::strtod(y.c_str(), &ey);
        const auto bare = [](const std::string &t) { return !t.empty() && t.front() != ' ' && t.back() != ' '; };
        if (bare(x) && bare(y) && *ex == '\0' && *ey == '\0')
            return dx < dy ? -1 : dx > dy ? 1 : 0;
        const int r = rw_trim(x).compare(rw_trim(y));
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    };
    std::stable_sort(rows->rows.begin(), rows->rows.end(), [&](const auto &a, const auto &b) {
        for (const auto &[c, desc] : keys) {
            if (c < 0)
                continue;
            const int r = compare(a[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(c)]);
            if (r != 0)
                return desc ? r > 0 : r < 0;
        }
        return false;
    });
}

std::string wildcard()
{
    return rw().ZuvWildcard.empty() ? std::string("%") : rw().ZuvWildcard;
}

// The valid entries of a selection (its count, at most its rows).
std::size_t valid_entries(const RwSelection &s)
{
    return s.count <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(s.count), s.entries.size());
}

} // namespace

void rw_set_catalogue_criteria_source(RwCriteriaSource s)
{
    source() = s ? std::move(s) : RwCriteriaSource(saved_criterion);
}

RwSelection rw_catalogue_criterion(RwCatalogue report, RwCriterion criterion)
{
    return source()(report, criterion);
}

bool rw_column_chosen(const RwSelection &columns, long code)
{
    return mdlCrystalDoc::IsInSelection(columns, columns.count, code);
}

void RwCatalogueQuery::table(const std::string &name)
{
    tables_.push_back(name);
}

void RwCatalogueQuery::where(const std::string &condition, std::vector<std::string> values)
{
    conditions_.push_back(condition);
    values_.insert(values_.end(), values.begin(), values.end());
}

void RwCatalogueQuery::in_list(const std::string &column, const RwSelection &selection, bool texts)
{
    const std::size_t n = valid_entries(selection);
    if (n == 0) {
        // Never an empty list: a criterion that is not All and holds no entry.
        nothing_ = true;
        conditions_.push_back("1 = 0");
        return;
    }
    std::vector<std::string> values;
    for (std::size_t i = 0; i < n; ++i) {
        const auto &[text, code] = selection.entries[i];
        values.push_back(texts ? rw_trim(text) : std::to_string(code));
    }
    if (n > kListPart && !split_) {
        // Bound in parts at run time.
        split_ = Split{conditions_.size(), values_.size(), column, std::move(values)};
        conditions_.push_back(in_marks(column, kListPart));
        return;
    }
    where(in_marks(column, n), std::move(values));
}

void RwCatalogueQuery::pattern(const std::string &column, const std::string &text)
{
    std::string p = rw_trim(text);
    if (p.empty())
        return;
    const bool like = p.find('*') != std::string::npos;
    if (like)
        p = mdlSysUtil::ReplaceChar(p, "*", wildcard());
    where("(RTRIM(" + column + ")" + (like ? " LIKE ?" : " = ?") + ")", {p});
}

void RwCatalogueQuery::key_range(const std::string &column, const std::string &low, const std::string &high)
{
    const std::string l = rw_trim(low), h = rw_trim(high);
    if (!l.empty() && !h.empty())
        where("(RTRIM(" + column + ") BETWEEN ? AND ?)", {l, h});
}

void RwCatalogueQuery::user_projects(const std::string &link_table, const std::string &key_column,
                                     const std::string &object_key)
{
    if (rw().UserType == 7)
        return;
    where("EXISTS (SELECT 1 FROM USER_PROJECT UP, " + link_table + " LP WHERE UP.PROJECT_ID = LP.PROJECT_ID AND " +
              "UP.USER_NAME = ? AND LP." + key_column + " = " + object_key + ")",
          {rw().IntfUserName});
}

std::string RwCatalogueQuery::sql(const std::string &select, const std::string &order_by) const
{
    return text(select, order_by, conditions_);
}

int32_t RwCatalogueQuery::run(const std::string &select, const std::string &order_by, RwRows *out) const
{
    if (!split_)
        return rw_zuv_query(mdlSysUtil::PrepareSql(sql(select, order_by)), values_, 0, out);
    *out = RwRows{};
    const Split &s = *split_;
    for (std::size_t at = 0; at < s.values.size(); at += kListPart) {
        const std::size_t n = std::min(kListPart, s.values.size() - at);
        std::vector<std::string> conditions = conditions_;
        conditions[s.condition] = in_marks(s.column, n);
        std::vector<std::string> values(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(s.value_at));
        values.insert(values.end(), s.values.begin() + static_cast<std::ptrdiff_t>(at),
                      s.values.begin() + static_cast<std::ptrdiff_t>(at + n));
        values.insert(values.end(), values_.begin() + static_cast<std::ptrdiff_t>(s.value_at), values_.end());
        RwRows part;
        if (const int32_t rc = rw_zuv_query(mdlSysUtil::PrepareSql(text(select, order_by, conditions)), values, 0, &part))
            return rc;
        if (out->columns.empty())
            out->columns = part.columns;
        for (auto &row : part.rows)
            out->rows.push_back(std::move(row));
    }
    rw_sort_rows(out, order_by);
    return 0;
}

std::string RwCatalogueQuery::text(const std::string &select, const std::string &order_by,
                                   const std::vector<std::string> &conditions) const
{
    std::string out = select + " FROM ";
    for (std::size_t i = 0; i < tables_.size(); ++i)
        out += (i ? ", " : "") + tables_[i];
    if (!conditions.empty()) {
        out += " WHERE (";
        for (std::size_t i = 0; i < conditions.size(); ++i)
            out += (i ? " AND " : "") + conditions[i];
        out += ")";
    }
    return out + " ORDER BY " + order_by;
}

std::optional<long> rw_date_box(const std::string &text)
{
    long digits = 0;
    if (rw_trim(text).empty() || !rw_date_digits(rw_trim(text), &digits)) {
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(13));
        return std::nullopt;
    }
    return digits;
}

std::string rw_iso_zuv_date(const RwValue &value)
{
    const std::string v = rw_trim(rw_text(value));
    if (v.empty() || v == "-2147483647")
        return {};
    if (v == "2147483647")
        return "Forever";
    return rw_text(mdlConnectDbUtil::ZuvTextToDate(v, "D"));
}

std::string rw_day_first(const std::string &iso)
{
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-')
        return iso;
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string rw_approval_or_create(const RwValue &status, const RwValue &approval, const RwValue &created)
{
    const bool released = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", status)) == "RELEASED";
    return rw_iso_zuv_date(released ? approval : created);
}

void rw_catalogue_sections(long group, std::vector<std::string> *sections)
{
    if (sections->size() < 5)
        sections->resize(5);
    if (group != 1 && group != 2)
        return;
    std::vector<std::string> &s = *sections;
    s[0] = group == 2 ? "GH1;T;X;X;X;X;X;X" : "GH1;F;X;X;X;X;X;X";
    s[1] = "GH2;F;X;X;X;X;X;X";
    s[2] = "GF2;F;X;X;X;X;X;X";
    s[3] = "GF1;F;X;X;X;X;X;X";
    s[4] = "DETAIL;T;X;X;X;X;X;X";
}

std::string rw_optional_columns_code(const RwSelection &columns)
{
    if (columns.none)
        return "0";
    std::string code;
    for (std::size_t i = 0; i < valid_entries(columns); ++i)
        code += "oc" + std::to_string(columns.entries[i].second) + "no" + std::to_string(i);
    return code;
}

std::string rw_date_column(const std::string &table, long attribute, const std::string &entry_text)
{
    std::string name;
    for (const auto &a : rw().ClassAttrs)
        if (a.ID == attribute)
            name = a.ATTR_NAME;
    if (name.empty())
        name = mdlAccesDbUtil::GetClassAttrName(std::to_string(attribute));
    name = rw_upper(rw_trim(name));
    std::vector<EsqlColumnInfo> columns;
    const bool known = !name.empty() && esql_valid_identifier(name) &&
                       esql_table_columns(table.c_str(), &columns) == 0 &&
                       std::any_of(columns.begin(), columns.end(), [&name](const EsqlColumnInfo &c) {
                           return c.name == name && c.type != ESQL_CHAR;
                       });
    if (known)
        return name;
    mdlSysUtil::ShowMsg("The date type \"" + entry_text + "\" is no date column of " + table + ".");
    return {};
}

bool rw_catalogue_fail(const std::string &text)
{
    mdlSysUtil::ShowMsg(text);
    return false;
}

void rw_catalogue_head(RwPanelView &view, const std::string &panel, const std::string &combos,
                       std::vector<std::string> *formulas)
{
    rw_head_formulas(view, formulas, 25, panel);
    std::vector<std::string> &f = *formulas;
    f[4] = view.text(combos, 2);
    f[5] = std::to_string(view.item_data(combos, 1));
    f[15] = view.text(combos, 1);
}

std::variant<std::monostate, std::string, long long, double> rw_trimmed_cell(const RwValue &value)
{
    if (!value)
        return std::monostate{};
    return rw_trim(*value);
}

mdlCrystalDoc::KeywordSwitches rw_class_switches(const RwSelection &classes, bool keyword_column, bool class_column)
{
    mdlCrystalDoc::KeywordSwitches sw;
    sw.with_keywords = keyword_column;
    sw.with_classes = class_column;
    sw.all_classes = classes.all;
    const bool has_none = mdlCrystalDoc::IsInSelection(classes, classes.count, -9999);
    sw.accept_without_keywords = has_none;
    sw.without_keywords_only = has_none && classes.count == 1;
    return sw;
}

bool RwNewestRevision::keep(const std::string &key, const std::string &revision)
{
    if (!started_ || key != key_) {
        started_ = true;
        key_ = key;
        revision_ = revision;
        return true;
    }
    return revision == revision_;
}

RwWorkDb *rw_catalogue_db()
{
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr || !db->is_open()) {
        mdlSysUtil::ShowMsg(rw_error_text(3420, "Object invalid or no longer set."));
        return nullptr;
    }
    return db;
}

RwCatalogueTable::RwCatalogueTable(const std::string &table) : db_(rw_catalogue_db())
{
    if (db_ == nullptr)
        return;
    transaction_.emplace(*db_);
    ready_ = rw_catalogue_empty(*db_, table);
}

bool rw_catalogue_empty(RwWorkDb &db, const std::string &table)
{
    if (db.exec("DELETE FROM " + table))
        return true;
    return rw_catalogue_fail(rw_error_text(db.code(), db.error()));
}

void rw_project_conditions(RwCatalogueQuery *query, const RwSelection &projects, bool owner_link,
                           const std::string &object_key, const std::string &link_key)
{
    const std::string link = link_key.substr(0, link_key.find('.'));
    const std::string join = "(" + object_key + " = " + link_key + ")";
    const std::string owner = join + " AND (" + link + ".ZZ_OWNER = 1)";
    if (!projects.all) {
        query->where(rw().AuthorizedObjects ? join : owner);
        query->in_list(link + ".PROJECT_ID", projects, true);
    } else if (owner_link) {
        query->where(owner);
    }
}

void rw_catalogue_boxes(RwPanelView &view, const std::string &panel, std::vector<std::string> *formulas)
{
    std::vector<std::string> &f = *formulas;
    const int boxes[] = {4, 5, 6, 7, 9, 10, 8};
    for (std::size_t i = 0; i < 7; ++i)
        f[8 + i] = view.text(panel, boxes[i]);
}

void rw_catalogue_range(RwPanelView &view, const std::string &panel, const std::string &labels, bool from_only,
                        std::vector<std::string> *formulas)
{
    const bool given = !rw_trim(view.text(panel, 2)).empty() && (from_only || !rw_trim(view.text(panel, 3)).empty());
    if (!given || !view.visible(panel, 2))
        return;
    std::vector<std::string> &f = *formulas;
    f[6] = view.text(panel, 2);
    f[7] = view.text(panel, 3);
    f[16] = view.text(labels, 4);
    f[17] = view.text(labels, 5);
}

std::string rw_udc_descr(const char *type, const RwValue &value)
{
    return rw_trim(mdlAccesDbUtil::GetUdcShortDescr(type, value));
}

std::string rw_udc_code(const char *type, const RwValue &value)
{
    return rw_trim(mdlAccesDbUtil::GetUdcTypeCode(type, static_cast<int16_t>(std::atoi(rw_text(value).c_str()))));
}

bool RwKeywordBatch::read(const RwRows &result, const std::string &key_column)
{
    std::vector<std::string> keys;
    std::set<std::string> seen;
    const int column = result.column(key_column);
    for (const auto &row : result.rows) {
        const std::string key = column < 0 ? std::string() : rw_trim(rw_text(row[static_cast<std::size_t>(column)]));
        if (seen.insert(key).second)
            keys.push_back(key);
    }
    for (std::size_t at = 0; at < keys.size(); at += kListPart) {
        const std::vector<std::string> part(keys.begin() + static_cast<std::ptrdiff_t>(at),
                                            keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), at + kListPart)));
        std::vector<std::string> values;
        // Two keys at least, so the rows come ordered by key.
        std::vector<std::string> asked = part;
        if (asked.size() == 1)
            asked.push_back(asked.front());
        const std::string sql = mdlCrystalDoc::KeywordQuery(kind_, sw_, asked, &values);
        RwRows rows;
        if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0)
            return rw_catalogue_fail(rw_zuv_error_text());
        if (rows_.columns.empty())
            rows_.columns = rows.columns;
        const int of = rows.column("KEY_OF");
        for (auto &row : rows.rows) {
            by_key_[rw_trim(rw_text(row[static_cast<std::size_t>(of)]))].push_back(rows_.rows.size());
            rows_.rows.push_back(std::move(row));
        }
    }
    return true;
}

void RwKeywordBatch::texts(const std::string &key, std::string *keyword_text, std::string *class_text, bool *skip) const
{
    static const std::vector<std::size_t> none;
    const auto found = by_key_.find(rw_trim(key));
    mdlCrystalDoc::KeywordTexts(rows_, found == by_key_.end() ? none : found->second, sw_, keyword_text, class_text, skip);
}

long rw_class_catalogue_group(RwPanelView &view, const RwClassCatalogue &cat, RwSelection (&c)[5], bool *project_column)
{
    for (int k = 0; k < 5; ++k)
        c[k] = rw_catalogue_criterion(cat.report, static_cast<RwCriterion>(k));
    *project_column = rw_column_chosen(c[3], 7);
    const long group = view.item_data(cat.combos, 1);
    // The groupings by folder, by EO and by the two other keys have no
    // tables of their own: refused in a plain box (no icon); unknown codes
    // get the error box.
    if (group >= 3 && group <= 6) {
        rw_ui().message(mdlAccesDbUtil::GetSysMessage(32), rw().AppTitle, RwIcon::None);
        return 0;
    }
    if (group != 1 && group != 2) {
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(32));
        return 0;
    }
    return group;
}

void rw_class_catalogue_tables(RwPanelView &view, const RwClassCatalogue &cat, long group, const RwSelection (&c)[5],
                               bool project_column, RwCatalogueQuery *query, std::string *select,
                               std::string *order_by)
{
    RwCatalogueQuery &q = *query;
    const std::string cls = cat.cls, link = cls + "_PROJECT";
    const bool with_projects = group == 2 || !c[0].all || project_column;
    *select = "SELECT " + cls + ".*";
    *order_by = cls + "." + cls + "_KEY, " + cls + ".ZZ_SYSTIME DESC, " + cls + ".REVISION DESC";
    if (with_projects) {
        q.table(link);
        *select += ", " + link + ".PROJECT_ID";
        *order_by += ", " + link + ".PROJECT_ID";
    }
    if (group == 2) {
        q.table("PROJECT");
        q.where("(" + link + ".PROJECT_ID = PROJECT.PROJECT_ID)");
        *select += ", PROJECT.PROJECT_NAME";
    }
    q.table(cls);
    if (group == 1)
        q.key_range(cls + "." + cls + "_KEY", view.text(cat.texts, 2), view.text(cat.texts, 3));
}

void rw_class_catalogue_criteria(RwPanelView &view, const RwClassCatalogue &cat, long group,
                                 const RwSelection (&c)[5], bool project_column,
                                 const std::vector<std::pair<std::string, int>> &more_patterns,
                                 RwCatalogueQuery *query)
{
    RwCatalogueQuery &q = *query;
    const std::string cls = cat.cls, key = cls + "." + cls + "_KEY";
    rw_project_conditions(&q, c[0], project_column || group == 2, key, cls + "_PROJECT." + cls + "_KEY");
    if (!c[1].all)
        q.in_list(cls + ".STATUS", c[1]);
    if (!c[2].all)
        q.in_list(cls + "." + cls + "_TYPE", c[2]);
    q.pattern(cls + "." + cls + "_NAME", view.text(cat.texts, 7));
    for (const auto &[column, box] : more_patterns)
        q.pattern(cls + "." + column, view.text(cat.texts, box));
    if (!c[4].all)
        q.in_list(cls + ".CLASSIFICATION", c[4]);
    q.user_projects(cls + "_PROJECT", cls + "_KEY", key);
}

bool rw_catalogue_rows(const RwCatalogueQuery &query, const std::string &select, const std::string &order_by,
                       RwRows *rows)
{
    if (query.run(select, order_by, rows) != 0)
        return rw_catalogue_fail(rw_zuv_error_text());
    return !rows->empty();
}

void rw_catalogue_setup(RwPanelView &view, RwCatalogue report, const std::string &panel, const std::string &combos,
                        const std::string &labels, bool from_only, std::vector<std::string> *formulas,
                        std::vector<std::string> *sections)
{
    rw_catalogue_sections(view.item_data(combos, 1), sections);
    rw_catalogue_head(view, panel, combos, formulas);
    rw_catalogue_range(view, panel, labels, from_only, formulas);
    rw_catalogue_boxes(view, panel, formulas);
    std::vector<std::string> &f = *formulas;
    f[19] = rw_optional_columns_code(rw_catalogue_criterion(report, RwCriterion::Columns));
    f[20] = view.text(panel, 11);
    f[21] = view.text(panel, 12);
    f[22] = view.text(combos, 3);
}
