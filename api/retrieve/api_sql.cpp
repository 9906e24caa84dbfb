// api/retrieve/api_sql.cpp - statements of the caller's own and simple selections:
// a SELECT text into a result, one statement run in the open transaction,
// the objects of a class by key values.
//
// The two statement exports bypass every object and query authorisation of
// the system, so they serve only a logged-in user of type 7; a text holding
// more than one statement is refused whatever the engine would do with it.
#include <cctype>
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/api_query.h"
#include "api/retrieve/api_statement.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "meta/catalogue/classattr.h"

using api::bad_param;

namespace {

// Runs caller-written SQL and selections by key, and hands the rows back as query handles. The two
// statement exports pass the same gates in order: session, arguments, user type through
// admin_logged_in, then the text checks is_select and single_statement, so no text reaches the
// database before these have passed. Selections by key check the class and attribute names
// instead. Fetched rows stay with an ArrayOwner until their handle is registered; release then
// passes them to the caller.
bool admin_logged_in()
{
    const int16_t *type = GetCurrentUserType();
    // A missing type is refused like a wrong one. The refusal is reported here, so callers just
    // return 3.
    if (type != nullptr && *type == 7)
        return true;
    mess_report("E-0033-AUTH-NOAUTH", api::kAreaPirla);
    return false;
}

} // namespace

namespace api {

// One pass over the text; ended is set at the first semicolon, and from then on only blanks and
// comments are accepted. "DELETE FROM t; -- done" passes, "a; b" fails at b and ";;" fails at the
// second semicolon. A text without a semicolon passes, even an empty one.
bool single_statement(const char *text)
{
    bool ended = false;
    for (const char *p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '-' && p[1] == '-') {
            while (p[1] != '\0' && p[1] != '\n')
                ++p;
            continue;
        }
        if (c == '/' && p[1] == '*') {
            p += 2;
            while (*p != '\0' && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p == '\0')
                return false;
            ++p;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (ended)
            return false;
        if (c == ';') {
            ended = true;
            continue;
        }
        if (c == '\'' || c == '"') {
            ++p;
            // A quote closes only when the next character is not the same quote. In 'it''s' the
            // pair is stepped over as two characters and the scan stops at the last quote, so a
            // semicolon inside quotes is not counted.
            while (*p != '\0' && !(*p == c && p[1] != c)) {
                if (*p == c)
                    ++p; // a doubled quote
                ++p;
            }
            if (*p == '\0')
                return false;
        }
    }
    return true;
}

bool is_select(const char *text)
{
    const char *p = text;
    while (std::isspace(static_cast<unsigned char>(*p)) || *p == '(')
        ++p;
    // Once six characters have matched, p[6] is at worst the terminator, so it can be read. It
    // makes "SELECT*" pass and "SELECTED" or "SELECT_X" fail.
    return strncasecmp(p, "SELECT", 6) == 0 && !std::isalnum(static_cast<unsigned char>(p[6])) && p[6] != '_';
}

} // namespace api

VPDMAPI_EXPORT int PRL_CommandSQL(const char *text, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    const char *fn = "PRL_CommandSQL";
    if (api::need_session() != RC_OK)
        return 3;
    if (text == nullptr || handle == nullptr)
        return rc_number(bad_param(fn));
    *handle = nullptr;
    if (first_row != nullptr)
        *first_row = nullptr;
    if (!admin_logged_in())
        return 3;
    if (!api::is_select(text) || !api::single_statement(text))
        return rc_number(bad_param(fn));
    ArrayOwner rows;
    const Rc rc = ArraySelect(text, nullptr, 1, &rows.a, 0, 25, 0, nullptr, 0);
    // RC_NOT_FOUND with an array goes on, so the caller gets a handle together with 5. Without an
    // array, 5 comes back and the handle stays null.
    if ((rc != RC_OK && rc != RC_NOT_FOUND) || rows.a == nullptr)
        return rc == RC_NOT_FOUND ? 5 : (rc == RC_DB_ERROR ? 0 : 3);
    ArrayMDscToBase(rows.a);
    if (DAPI_QueryHandleRegistr(rows.a, "", 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(rows.release());
    if (rc == RC_NOT_FOUND || (*handle != nullptr && reinterpret_cast<Array *>(*handle)->row_count == 0))
        return 5;
    if (first_row != nullptr)
        *first_row = PRL_GoFirst(*handle);
    return 1;
}

VPDMAPI_EXPORT int PRL_CommandSQLExec(const char *text)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (text == nullptr)
        return rc_number(bad_param("PRL_CommandSQLExec"));
    if (!admin_logged_in())
        return 3;
    if (api::is_select(text) || !api::single_statement(text))
        return rc_number(bad_param("PRL_CommandSQLExec"));
    const Rc rc = FSQL_exec_immediately(text, nullptr);
    // Of the failures only RC_DB_ERROR triggers the rollback call here; the other codes are just
    // passed on.
    if (rc == RC_DB_ERROR)
        rollback_after_failure();
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_SelectToArray(const char *cls, ApiDescrHandle key, ApiDescrHandle fields, ApiQueryHandle *handle)
{
    const char *fn = "PRL_SelectToArray";
    if (api::need_session() != RC_OK)
        return 3;
    // Cleared ahead of the argument checks, so a later refusal leaves a null handle, not an old
    // value.
    if (handle != nullptr)
        *handle = nullptr;
    if (cls == nullptr || *cls == '\0' || key == nullptr || handle == nullptr || std::strlen(cls) > 32)
        return rc_number(bad_param(fn));
    if (FSQL_TableExists(cls) != RC_OK) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "API MODF", 1, cls);
        return 3;
    }
    MDscEl *k = api::as_mdsc(key);
    // The list ends at the element with a null name. A name of 32 characters passes the length
    // test, one of 33 does not, and the first bad name ends the call before the query.
    for (short i = 0; k[i].name != nullptr; ++i)
        if (std::strlen(k[i].name) > 32 || is_class_attribute(cls, k[i].name) != RC_OK) {
            mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaQuery, 2, k[i].name, cls);
            return 3;
        }
    MDscOwner all;
    const MDscEl *select = api::as_mdsc(fields);
    // Without a field list the descriptor is built from the class itself. It belongs to all, which
    // must outlive the query because select only points into it.
    if (select == nullptr) {
        if (MDscCreateDBObj(&all.d, 0, 1, nullptr, 0, cls) != RC_OK)
            return 3;
        select = all.d;
    } else {
        for (short i = 0; select[i].name != nullptr; ++i)
            if (is_class_attribute(cls, select[i].name) != RC_OK) {
                mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaQuery, 2, select[i].name, cls);
                return 3;
            }
    }
    ArrayOwner rows;
    const Rc rc = ETRN_SelectFromClass(cls, k, select, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr, 0, nullptr,
                                       TRANS_END_NO_ROLLBACK);
    // Unlike PRL_CommandSQL, an empty result gives no handle here: RC_OK with zero rows is turned
    // into RC_NOT_FOUND.
    if (rc != RC_OK || rows.a == nullptr || rows.a->row_count == 0)
        return rc_number(rc == RC_OK ? RC_NOT_FOUND : rc);
    ArrayMDscToBase(rows.a);
    if (DAPI_QueryHandleRegistr(rows.a, cls, 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(rows.release());
    return 1;
}

VPDMAPI_EXPORT int PRL_GetSelectedRecords(const char *cls, ApiDescrHandle key, ApiQueryHandle *handle)
{
    return PRL_SelectToArray(cls, key, nullptr, handle);
}
