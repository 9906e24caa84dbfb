// meta/query/clsquery.cpp - the class statement used to fill selection lists
// and combo boxes.
//
// Only the class's own columns are read: the FROM_CLAUSE of its query
// authorisation is not used, so only authorisation conditions over the
// class's columns (and subqueries) apply here.
#include "meta/query/clsquery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_text.h"
#include "db/objdesc.h"
#include "meta/query/qauth.h"

// Puts the text together in the order columns, FROM, authorisation, extra, ORDER BY. *sel is
// allocated first and stays set when a later step fails, so the caller frees it on both outcomes;
// *values is handed on without being reset here.
Rc DCOM_Build_Query_Statement(const char *cls, const char *extra, const MDscEl *attrs, char **statement,
                              QueryDescrEl **values, SelColumn **sel)
{
    TraceScope trace("DCOM_Build_Query_Statement");
    *statement = nullptr;
    *sel = nullptr;
    const short n = MDscCount(attrs);
    *sel = static_cast<SelColumn *>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(SelColumn)));
    // The extra zeroed entry ends the list, because a list stops at an empty alias; with no
    // attributes the list is empty from the start.
    if (!*sel)
        return mess_report("S-0200-COMM-NOMEMORY", "Query Method");
    std::string text = "SELECT DISTINCT";
    for (short i = 0; i < n; ++i) {
        const std::string attr = str_rtrimmed(attrs[i].name);
        if (!fsql::valid_identifier(attr))
            return mess_report("S-0023-COMM-INV_QUERY", DQUR_AREA, 2, cls, attr.c_str());
        std::snprintf((*sel)[i].alias, sizeof(*sel)[i].alias, "TRG");
        std::snprintf((*sel)[i].attribute, sizeof(*sel)[i].attribute, "%s", attr.c_str());
        text += " TRG." + attr + ",";
    }
    if (n == 0)
        text += " * ";
    // Removes the last comma, or the blank after the star when there are no attributes.
    text.pop_back();

    std::string order;
    MDscEl *dflt = nullptr;
    void *block = nullptr;
    const Rc orc = MDscCreateOrderBy(&dflt, 0, 0, &block, cls);
    if (orc == RC_FAILED)
        return RC_FAILED;
    // SELECT DISTINCT requires that ORDER BY columns are in the select list, so only chosen
    // attributes are sorted on. The loop follows attrs: with attributes CODE, NAME and a default
    // order of NAME, CODE the text ends in ORDER BY TRG.CODE, TRG.NAME.
    for (short i = 0; i < n; ++i) {
        short idx = -1;
        if (dflt)
            MDscFindValue(dflt, attrs[i].name, &idx);
        if (idx >= 0)
            order += " TRG." + str_rtrimmed(attrs[i].name) + ",";
    }
    if (dflt)
        MDscFree(dflt, 1);

    text += " FROM &TRG TRG";
    char *from = nullptr;
    char *where = nullptr;
    const Rc arc = DQUR_CreateAuthConditions(cls, "TRG", nullptr, &from, &where, values, 0);
    std::free(from);
    if (arc != RC_OK) {
        std::free(where);
        return RC_FAILED;
    }
    const bool has_where = where && *where;
    if (has_where)
        text += " WHERE " + std::string(where);
    std::free(where);
    // extra is added as written, after AND when the authorisation gave a condition and after WHERE
    // otherwise.
    const std::string more = str_rtrimmed(extra);
    if (!more.empty())
        text += (has_where ? " AND " : " WHERE ") + more;
    if (!order.empty()) {
        order.pop_back();
        text += " ORDER BY" + order;
    }
    *statement = static_cast<char *>(std::malloc(text.size() + 1));
    if (!*statement)
        return mess_report("S-0200-COMM-NOMEMORY", "Query Method");
    std::memcpy(*statement, text.c_str(), text.size() + 1);
    return RC_OK;
}
