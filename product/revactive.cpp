// product/revactive.cpp - the active revision of an object at a date.
//
// One select over the class's table with the key, the date and the admitted
// statuses as bound values, newest ZZ_SYSTIME first; the first row wins.
#include "product/revactive.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_lists.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "meta/from_product.h"

namespace {

// Looks up one revision by building a single SELECT whose conditions depend on which attributes
// the class has. DVRS_REV_GetActiveRev reads the class and identifier descriptors, uses has to
// decide on the date, status and ordering parts, and takes the first row. Names are pasted into
// the text after a check, while the key and the date are bound through pointers to locals that
// must live until ArraySelect returns.
bool has(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    MDscFindValue(dsc, name, &idx);
    return idx >= 0;
}

} // namespace

char *DVRS_REV_GetActiveRev(const char *cls, const char *key, int32_t date, short status_mask)
{
    TraceScope trace("DVRS_REV_GetActiveRev");
    const std::string table = str_rtrimmed(cls);
    // The class name becomes part of the SQL text, where it cannot be bound, so anything but a
    // valid identifier ends the call with null.
    if (table.empty() || !fsql::valid_identifier(table))
        return nullptr;
    MDscOwner attrs, ident;
    if (MDscCreateDBObj(&attrs.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, table.c_str()) != RC_OK)
        return nullptr;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, table.c_str(), 0) != RC_OK)
        return nullptr;
    if (!has(ident.d, "REVISION"))
        return nullptr;
    std::string key_attr;
    // The key column is the first identifier attribute other than REVISION.
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        if (std::strcmp(ident.d[i].name, "REVISION") != 0) {
            key_attr = stmt_column_name(ident.d[i].name);
            break;
        }
    if (key_attr.empty() || !fsql::valid_identifier(key_attr))
        return nullptr;

    const bool systime = has(attrs.d, "ZZ_SYSTIME");
    std::string text = "SELECT REVISION";
    if (systime)
        text += ",ZZ_SYSTIME";
    text += " FROM " + table + " WHERE " + key_attr + " = &1";

    // At most three entries are filled, for &1 to &3; the zeroed fourth stays behind them.
    std::vector<QueryDescrEl> values(4);
    std::memset(static_cast<void *>(values.data()), 0, values.size() * sizeof(QueryDescrEl));
    std::vector<char> key_value(std::max<std::size_t>(std::strlen(key ? key : "") + 1, 301), '\0');
    std::snprintf(key_value.data(), key_value.size(), "%s", key ? key : "");
    auto bind = [&](int n, const char *column, void *value) {
        sql_list_name(values[n], table.c_str(), column);
        values[n].value = value;
    };
    bind(0, key_attr.c_str(), key_value.data());
    int32_t day = date;
    // The upper bound is exclusive: with FROM 100 and THRU 200, day 199 matches and day 200 does
    // not. The same day is bound twice because each marker has its own entry.
    if (date != KDT_EMPTY_DATE && has(attrs.d, "DATE_EFF_FROM") && has(attrs.d, "DATE_EFF_THRU")) {
        text += " AND DATE_EFF_FROM <= &2 AND DATE_EFF_THRU > &3";
        bind(1, "DATE_EFF_FROM", &day);
        bind(2, "DATE_EFF_THRU", &day);
    }
    static const struct {
        short bit;
        int status;
    } kStatus[] = {{1, 7}, {2, 0}, {4, 2}, {8, 8}};
    // Mask 5 (1 + 4) gives "STATUS = 7 OR STATUS = 2". The parentheses added below keep the OR
    // from escaping the key and date conditions, since AND binds tighter.
    if (status_mask != 255 && has(attrs.d, "STATUS") && (status_mask & 15) != 0) {
        std::string any;
        for (const auto &s : kStatus)
            if (status_mask & s.bit)
                any += (any.empty() ? "" : " OR ") + std::string("STATUS = ") + std::to_string(s.status);
        text += " AND (" + any + ")";
    }
    if (systime)
        text += " ORDER BY ZZ_SYSTIME DESC";

    ArrayOwner rows;
    const Rc rc = ArraySelect(text.c_str(), values.data(), OPEN_FLEXIBLE, &rows.a, 1, 1, 0, nullptr, 0);
    char *result = nullptr;
    if (rc == RC_OK && rows.a != nullptr && rows.a->row_count > 0) {
        const void *rev = ArrayGetValue(rows.a, 0, 0);
        // The row memory belongs to rows and goes when the function returns, so the text is
        // duplicated for the caller.
        if (rev != nullptr)
            result = strdup(str_rtrimmed(static_cast<const char *>(rev)).c_str());
    }
    return result;
}
