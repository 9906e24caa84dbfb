// reports/mainwindow/add_object.cpp - the Add Object dialog's queries and
// the whole-or-nothing add.
#include "reports/mainwindow/add_object.h"

#include "reports/connect_db.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include <array>

namespace mdlAddObject {

namespace {

// Builds the Add Object dialog's queries, fills its lists and adds the picked object.
// ProjectsQuery, SearchQuery and VersionsQuery only put together SQL and bound values;
// FillFromQuery runs such a query and loads a list with its code table. AddObject then passes the
// choice to mdlConnectDbUtil::AddObjectDetails and undoes partial changes to the shared
// interface-file state when that fails. The kind number indexes the tables of queries, so their
// order must agree.
constexpr std::size_t kListRows = 1000;

struct KindColumns {
    const char *base;        // the query without conditions, project as "?"
    const char *id, *name;   // the searched columns
};

const KindColumns &columns_of(int kind)
{
    // Every base query ends inside its WHERE clause, so further conditions can be appended with
    // AND.
    static const std::array<KindColumns, 4> kinds{{
        {"SELECT DISTINCT ITEM.ITEM_KEY, ITEM.ITEM_NAME FROM ITEM, ITEM_PROJECT"
         " WHERE ITEM.ITEM_KEY = ITEM_PROJECT.ITEM_KEY AND ITEM_PROJECT.PROJECT_ID = ?",
         "ITEM_PROJECT.ITEM_KEY", "ITEM.ITEM_NAME"},
        {"SELECT DISTINCT DOC.DOC_KEY, DOC.DOC_NAME FROM DOC, DOC_PROJECT"
         " WHERE DOC.DOC_KEY = DOC_PROJECT.DOC_KEY AND DOC_PROJECT.PROJECT_ID = ?",
         "DOC_PROJECT.DOC_KEY", "DOC.DOC_NAME"},
        {"SELECT EO.EO_ID, EO.DESCRIPTION FROM EO WHERE EO.EXCEPTION <> 1 AND EO.PROJECT_ID = ?", "EO.EO_ID",
         "EO.DESCRIPTION"},
        {"SELECT DISTINCT FOLDER.FOLDER_KEY, FOLDER.FOLDER_NAME FROM FOLDER, FOLDER_PROJECT"
         " WHERE FOLDER.FOLDER_KEY = FOLDER_PROJECT.FOLDER_KEY AND FOLDER_PROJECT.PROJECT_ID = ?",
         "FOLDER_PROJECT.FOLDER_KEY", "FOLDER.FOLDER_NAME"},
    }};
    // A kind outside 0 to 3 throws std::out_of_range; a negative one turns into a huge index and
    // throws as well.
    return kinds.at(static_cast<std::size_t>(kind));
}

// " AND column = ?" or, with "*" in the text, " AND RTRIM(column) LIKE ?".
void add_condition(RwBoundSql *q, const char *column, const std::string &typed)
{
    const std::string text = rw_trim(typed);
    if (text.empty())
        return;
    if (text.find('*') != std::string::npos) {
        // RTRIM takes off the padding of the stored text, which would otherwise keep a pattern
        // like "*12" from matching at its end.
        q->sql += std::string(" AND RTRIM(") + column + ") LIKE ?";
        // "AB*" is bound as "AB%" unless the state names another wildcard.
        q->values.push_back(rw_trim(mdlSysUtil::ReplaceChar(text, "*", rw().ZuvWildcard.empty() ? "%" : rw().ZuvWildcard)));
    } else {
        q->sql += std::string(" AND ") + column + " = ?";
        q->values.push_back(text);
    }
}

} // namespace

RwBoundSql ProjectsQuery(int user_type, const std::string &user_name)
{
    // User type 7 sees every project, others only those listed for them in USER_PROJECT. The ID is
    // selected twice because FillFromQuery takes the code from the first column and the text from
    // the second.
    if (user_type == 7)
        return {"SELECT PROJECT_ID, PROJECT_ID FROM PROJECT ORDER BY PROJECT_ID", {}};
    return {"SELECT DISTINCT PROJECT_ID, PROJECT_ID FROM USER_PROJECT WHERE USER_NAME = ? ORDER BY PROJECT_ID",
            {user_name}};
}

RwBoundSql SearchQuery(int kind, const std::string &project, const std::string &id, const std::string &description)
{
    const KindColumns &k = columns_of(kind);
    // The project is the first bound value since its "?" stands in the base query; ID and
    // description must follow in the order in which their conditions are appended.
    RwBoundSql q{k.base, {project}};
    add_condition(&q, k.id, id);
    add_condition(&q, k.name, description);
    return q;
}

// Sorted downwards, so without a preselect FillFromQuery selects the highest revision in the
// database's sort order.
RwBoundSql VersionsQuery(int kind, const std::string &key)
{
    static const std::array<const char *, 4> sql{
        "SELECT ITEM_KEY, REVISION FROM ITEM WHERE ITEM_KEY = ? ORDER BY REVISION DESC",
        "SELECT DOC_KEY, REVISION FROM DOC WHERE DOC_KEY = ? ORDER BY REVISION DESC",
        "",
        "SELECT FOLDER_KEY, REVISION FROM FOLDER WHERE FOLDER_KEY = ? ORDER BY REVISION DESC",
    };
    return {sql.at(static_cast<std::size_t>(kind)), {key}};
}

bool FillFromQuery(RwCodeTable *table, RwListView *list, const RwBoundSql &query, bool show_code,
                   const std::string &preselect)
{
    // List and code table are emptied together, so entry i always pairs with table row i; after a
    // failed query both are empty.
    list->clear();
    table->clear();
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(query.sql), query.values, kListRows, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return false;
    }
    // -1 for an empty result, else the first entry, which stays chosen when no code equals the
    // preselect.
    int chosen = rows.empty() ? -1 : 0;
    table->reserve(rows.size());
    for (const auto &row : rows.rows) {
        const std::string code = rw_text(row.empty() ? RwValue() : row[0]);
        const std::string text = rw_text(row.size() > 1 ? row[1] : RwValue());
        list->add(show_code ? rw_trim(code) + " - " + rw_trim(text) : rw_trim(text));
        // Both sides are trimmed, so padded codes match; of several equal codes the last is
        // chosen.
        if (!preselect.empty() && rw_trim(code) == rw_trim(preselect))
            chosen = list->count() - 1;
        table->push_back({code, text});
    }
    list->select(chosen);
    return true;
}

bool AddObject(int16_t kind, const std::string &key, const std::string &revision)
{
    RwState &s = rw();
    // Full copies, taken before the call, because AddObjectDetails can write several entries
    // before it raises a counter.
    const auto kept_objects = s.IntfCollection;
    const std::array<int16_t, 4> kept_counts{s.IntfItemCount, s.IntfDocCount, s.IntfEoCount, s.IntfFolderCount};
    const auto restore = [&] {
        s.IntfCollection = kept_objects;
        s.IntfItemCount = kept_counts[0];
        s.IntfDocCount = kept_counts[1];
        s.IntfEoCount = kept_counts[2];
        s.IntfFolderCount = kept_counts[3];
    };
    // Cleared first, so that a text found after the call comes from this add and not from an
    // earlier failure.
    rw_set_last_error("");
    try {
        if (mdlConnectDbUtil::AddObjectDetails(kind, key, revision))
            return true;
    } catch (...) {
        // An exception is passed on, but only after the objects and counters are back as they
        // were.
        restore();
        throw;
    }
    restore();
    // A revision no longer there is no error; a failed read is told, or
    // the user's OK would seem to have done nothing.
    if (!rw_last_error().empty())
        mdlSysUtil::ShowMsg(rw_last_error());
    return false;
}

} // namespace mdlAddObject
