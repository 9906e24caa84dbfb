// product/treecheck_methods.cpp - the integrity check and validity report
// from the lists.
#include "product/treecheck_methods.h"

#include <cstdlib>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "product/treecheck.h"
#include "product/tree_util.h"

namespace {

constexpr const char *kArea = "Integrity Check";

// An element that is not in the descriptor gives an empty text, the same as an empty value.
std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0 ? tree_value_text(d[idx]) : "";
}

// The selected (else current) row of the list, as its class's fields.
[[nodiscard]] Rc selected_object(FrmObject *list, std::string &cls, MDscOwner &values)
{
    if (list == nullptr || frm_array_of(list) == nullptr)
        return RC_FAILED;
    cls = str_rtrimmed(list->base_class);
    if (cls != "ITEM" && cls != "DOC")
        return mess_report("E-0113-COMM-NOTIMPLEM-ONARRAY", kArea, 1, cls.c_str());
    if (FRM_MDscCopyClFromSelectedRow(values.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0, 0) == RC_OK)
        return RC_OK;
    // Whatever the failed attempt left is freed and the pointer cleared before the current row is
    // copied into the same owner.
    MDscFree(values.d, 1);
    values.d = nullptr;
    return FRM_MDscCopyClFromCurrRow(values.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0) == RC_OK
        ? RC_OK
        : mess_report("E-0248-COMM-NO_SELECTED_ROWS", "");
}

} // namespace

// Two lists take part: the object comes from the list that opened the frame, while the findings go
// into the method's target.
static Rc IntgChk_ListCheck(MethCtx *ctx, uint16_t)
{
    TraceScope trace("IntgChk_ListCheck");
    FrmObject *target = ctx->target;
    if (frm_array_of(target) == nullptr)
        return RC_FAILED;
    std::string cls;
    MDscOwner values;
    // Without a frame the list is null, and selected_object answers that with RC_FAILED.
    Rc rc = selected_object(ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr, cls, values);
    if (rc != RC_OK)
        return rc;
    const std::string key_name = cls == "ITEM" ? "ITEM_KEY" : "DOC_KEY";
    MDscOwner object;
    const std::string key = text_of(values.d, key_name.c_str()), revision = text_of(values.d, "REVISION");
    if (MDscAddEl(object.out(), 1, key_name.c_str(), KDT_STR_TYPE, 39, 0, key.c_str()) != RC_OK ||
        MDscAddEl(object.out(), 1, "REVISION", KDT_STR_TYPE, 7, 0, revision.c_str()) != RC_OK)
        return RC_FAILED;
    Array *result = nullptr;
    // The two zeros leave checks and relations to the setup. Both can add rows of other parents
    // than the selected object.
    rc = OBJECT_CheckIntegrity(object.d, cls.c_str(), 0, 0, result);
    // Takes the Array before rc is tested, so that a failed check's partial result has an owner
    // too.
    ArrayOwner hold(result);
    if (rc != RC_OK)
        return rc;
    // The old findings go only after the check has succeeded; a failed one leaves the list as it
    // was.
    if (FRM_Tbl_DeleteAll(target, 0) != RC_OK)
        return RC_FAILED;
    if (result == nullptr || result->row_count == 0) {
        frm_table_refresh_shown(target);
        mess_report("N-0210-CHK-NO_FINDINGS", kArea, 2, key.c_str(), revision.c_str());
        return RC_OK;
    }
    if (FRM_Tbl_AddArray(target, result, 0) != RC_OK)
        return RC_FAILED;
    frm_table_refresh_shown(target);
    return RC_OK;
}

static Rc DCHK_ValidityMethod(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DCHK_ValidityMethod");
    std::string cls;
    MDscOwner values;
    Rc rc = selected_object(ctx->target, cls, values);
    if (rc != RC_OK)
        return rc;
    // selected_object also accepts ITEM, for which there is no validity report.
    if (cls != "DOC")
        return mess_report("E-0113-COMM-NOTIMPLEM-ONARRAY", kArea, 1, cls.c_str());
    const std::string key = text_of(values.d, "DOC_KEY"), revision = text_of(values.d, "REVISION");
    // Must start as null: DCHK_DocValidity leaves it alone when there are no findings, and the
    // choice of message below depends on that.
    char *report = nullptr;
    rc = DCHK_DocValidity(key.c_str(), revision.c_str(), text_of(values.d, "DOC_NAME").c_str(), &report);
    if (rc == RC_OK && report != nullptr)
        mess_report("N-0211-CHK-REPORT_WRITTEN", kArea, 2, key.c_str(), report);
    else if (rc == RC_OK)
        mess_report("N-0210-CHK-NO_FINDINGS", kArea, 2, key.c_str(), revision.c_str());
    // Reached on failure as well, since the name may be set before the writing fails; freeing null
    // does nothing.
    std::free(report);
    return rc;
}

// The names on the left are those scripts call, so renaming one breaks its callers.
const MethTable treecheck_method_table[] = {
    {"IntegrityCheck", meth_address(&IntgChk_ListCheck)},
    {"DocValidityRep", meth_address(&DCHK_ValidityMethod)},
};

Rc IntgChk_RegisterMethods()
{
    return meth_register_rows(treecheck_method_table);
}
