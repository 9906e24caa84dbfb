// mbc/mbc_marks.cpp - change marks and the related engineering order (see mbc_marks.h).
#include "mbc/mbc_marks.h"

#include <cstdio>

#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_state.h"

// Writes single attributes of stored objects and decides whether a change may be performed, given
// the engineering order that names it. The two mark writers go through TOP_UpdateClassRecord,
// which needs the object's identifier values in the descriptor it gets. The authority check reads
// the order through MBC_GetRelatedEo, and both ask first whether the workflow service is logged
// in; a null user name counts as not being it.
bool MBC_IsWorkflowUser()
{
    const char *user = GetCurrentUser();
    return user != nullptr && str_rtrimmed(user) == kWorkflowUser;
}

// The object's identifier selects the row and a second descriptor holding attr alone carries the
// new value, so no other attribute in the passed descriptor is written.
Rc TOP_UpdateClassRecord(const MDscEl *object, const char *cls, const char *attr, short take_value)
{
    if (object == nullptr || cls == nullptr || attr == nullptr || *cls == '\0' || *attr == '\0')
        return mess_report("S-0208-COMM-INVPARAM", "PIRLA API", 1, "S_Update_Entity_Class");
    ClassCtlgRec *rec = nullptr;
    if (get_class(cls, &rec) != RC_OK)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "", 1, cls);
    if (!mbc::class_has(cls, attr))
        return mess_report("E-0125-COMM-WRONG_ATTR_NAME", "", 1, attr);
    MDscOwner ident, values;
    if (co::ident_of(cls, object, ident) != RC_OK || mbc::attrs_of(cls, {attr}, nullptr, values) != RC_OK)
        return RC_FAILED;
    // values starts with attr empty. With take_value 0, or when object lacks attr, it stays so and
    // the update clears the column.
    if (take_value && mbc::has(object, attr) && MDscCopyValues(values.d, object, 0) != RC_OK)
        return RC_FAILED;
    AuthChecksOff unchecked;
    return mbc::update_row(cls, ident.d, values.d, 2, 3);
}

Rc MBC_UpdateItemMBCId(const MDscEl *d)
{
    if (!mbc::class_has("ITEM", "MBC_ID"))
        return RC_OK;
    // This test comes first: a descriptor holding ITEM_KEY, REVISION and MBC_ID clears that one
    // item, not the items of the whole change.
    if (mbc::has(d, "ITEM_KEY") && mbc::has(d, "REVISION"))
        return TOP_UpdateClassRecord(d, "ITEM", "MBC_ID", 0);
    if (!mbc::has(d, "MBC_ID"))
        return RC_OK;
    // Every item the change names as an affected parent.
    MDscOwner where;
    if (mbc::add_from(where, d, "MBC_ID") != RC_OK || mbc::add_text(where, "OBJECT_CLASS", "ITEM", 33) != RC_OK)
        return RC_FAILED;
    mbc::Rows affected;
    if (mbc::select_rows("RULE_AFFC_OBJS", where.d, affected, 2) != RC_OK)
        return RC_OK;
    for (const mbc::Row &a : affected) {
        std::string real_class;
        mbc::Row real;
        // Create is 0, so an affected parent whose real item does not exist is passed over instead
        // of being made just to have its mark cleared.
        if (MBC_GetRealObjectClass("MBC_OBJECTS", a.get(), 4, real_class, real, 0, 2) != RC_OK)
            continue;
        const Rc rc = TOP_UpdateClassRecord(real.get(), "ITEM", "MBC_ID", 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc MBC_SetCompletedDate(const MDscEl *change)
{
    const char *cls = mbc_state().change_class.c_str();
    if (!mbc::has(change, "MBC_ID") || !mbc::class_has(cls, "COMPLETED_DATE"))
        return RC_OK;
    MDscOwner values;
    if (mbc::union_of_into(change, nullptr, values) != RC_OK)
        return RC_FAILED;
    // The element has to exist before the update: without it TOP_UpdateClassRecord would find no
    // value to take and would write an empty date.
    if (!mbc::has(values.d, "COMPLETED_DATE") &&
        MDscAddEl(values.out(), 1, "COMPLETED_DATE", KDT_DATE_TYPE, 4, 0, nullptr) != RC_OK)
        return RC_FAILED;
    if (mbc::set_lng(values.d, "COMPLETED_DATE", DATE_Current()) != RC_OK)
        return RC_FAILED;
    return TOP_UpdateClassRecord(values.d, cls, "COMPLETED_DATE", 1);
}

// RC_OK does not mean that an order was found. A skipped lookup and an empty result both return it
// with eo untouched, so a caller must pass an empty string and test it afterwards.
Rc MBC_GetRelatedEo(const char *change_id, std::string *eo, short force)
{
    if (!force && !MBC_IsWorkflowUser())
        return RC_OK;
    std::string id = str_rtrimmed(change_id ? change_id : "");
    QueryDescrEl values[2] = {};
    std::snprintf(values[0].table, sizeof values[0].table, "%s", "EO_RT_TOOL_PRM");
    std::snprintf(values[0].column, sizeof values[0].column, "%s", "PRM_VALUE");
    values[0].value = id.data();
    Array *rows = nullptr;
    const Rc rc = ArraySelect(
        "SELECT P.EO_ID FROM EO_RT_TOOL_PRM P, EO E WHERE E.EO_ID = P.EO_ID AND E.STATUS IN (0, 1, 3, 4, 5) AND "
        "((P.TOOL_KEY = 'WkFl_TOP_ToVESK' AND P.PRM_IDX = '6') OR (P.TOOL_KEY = 'WkFl_TOP' AND P.PRM_IDX = '1')) AND "
        "P.PRM_VALUE = &1",
        values, OPEN_FLEXIBLE, &rows, 1, 0, 0, nullptr, 1);
    co::ArrayHold hold(rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // When several orders name the change, the first row returned is taken; the select sets no
    // order among them.
    if (hold.rows() > 0 && eo != nullptr) {
        mbc::Rows r;
        if (mbc::rows_of(hold.a, r) != RC_OK || r.empty())
            return RC_FAILED;
        *eo = mbc::text(r.front().get(), "EO_ID");
    }
    return RC_OK;
}

Rc MBC_AuthCheckTopInEO(const char *change_id, const char *eo)
{
    if (MBC_IsWorkflowUser())
        return RC_OK;
    std::string related;
    // Force 1 is needed because the workflow service has already left above; for any other user an
    // unforced call would skip the lookup.
    const Rc rc = MBC_GetRelatedEo(change_id, &related, 1);
    if (rc != RC_OK)
        return rc;
    if (related.empty())
        return RC_OK;
    const std::string id = str_rtrimmed(change_id ? change_id : "");
    if (eo == nullptr)
        return mess_report("E-5001-MBC-CAN_NOT_PERFORM", "MBC Perform", 1, id.c_str());
    // For a change tied to order A, eo "A" passes, eo "B" gives E-9190, and a null eo was refused
    // above with E-5001.
    if (related != str_rtrimmed(eo))
        return mess_report("E-9190-EO-TO-TOP", "Check_EO_ID_To_TOP", 2, id.c_str(), related.c_str());
    return RC_OK;
}
