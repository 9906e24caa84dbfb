// methods/select/sellist_prep.cpp - preparation functions (see sellist_prep.h).
#include "methods/select/sellist_prep.h"

#include <cstdio>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "methods/select/sellist_rows.h"
#include "methods/list/sort_meth.h"
#include "core/mdsc_builder.h"

namespace {

using sellist::add_text;
using sellist::nomem;
using sellist::rows_of;

// Appends one list row to an array made by rows_of. The callers number their rows from 1 in the
// order they add them, so ZZ_ROW_ID follows the order shown. A failed append is reported as a lack
// of memory.
Rc add_row(Array *a, MDscEl *row, int32_t id)
{
    DescrBuilder(row).set("ZZ_ROW_ID", 0, &id);
    return ArrayAddRow(a, row, 0) == RC_OK ? RC_OK : nomem();
}

} // namespace

Rc ACOM_Slct_Operation(PF_Descr *pf, MethCtx *)
{
    // The columns come first because rows_of copies its layout from them. Length 3 holds the
    // longest operators, such as "<>", with their terminator.
    if (add_text(&pf->columns, "OPERATION", "", 3) != RC_OK || add_text(&pf->titles, "OPERATION", "QuerOperTit", 16) != RC_OK)
        return RC_FAILED;
    if (rows_of(pf->columns, &pf->rows) != RC_OK)
        return RC_FAILED;
    // Incremented before each use, so "=" gets id 1 and "<" gets id 6.
    int32_t id = 0;
    for (const char *op : {"=", "<>", ">=", ">", "<=", "<"}) {
        MDscOwner row;
        if (add_text(&row.d, "OPERATION", op, 3) != RC_OK || add_row(pf->rows, row.d, ++id) != RC_OK)
            return RC_FAILED;
    }
    pf->write_mode = 2;
    return RC_OK;
}

// Lists the distinct type names found in ZZ_UDCDTYPE. The name picked goes to the field given by
// FRM_FLD, or to DSGN_FLD when that option is missing or blank.
Rc ACOM_Slct_UDTypeName(PF_Descr *pf, MethCtx *ctx)
{
    std::string field;
    if (gen::opt(ctx, "FRM_FLD", field) != RC_OK || gen::blank(field.c_str()))
        field = "DSGN_FLD";
    field = str_uppered(str_rtrimmed(field.c_str()));
    // In the rename map the element's name is the receiving field and its value is the list column
    // that feeds it.
    if (add_text(&pf->columns, "TYPE_NAME", "", 33) != RC_OK ||
        add_text(&pf->titles, "TYPE_NAME", "STitTypeName", 16) != RC_OK ||
        add_text(&pf->rename, field.c_str(), "TYPE_NAME", 33) != RC_OK)
        return RC_FAILED;
    ArrayOwner found;
    const Rc rc = ArraySelect("SELECT DISTINCT TYPE_NAME FROM ZZ_UDCDTYPE WHERE TYPE_NAME NOT LIKE 'UNCH_%'", nullptr,
                              OPEN_FLEXIBLE, &found.a, 0, 20, 1, nullptr, 0);
    // Only RC_FAILED stops here. With any other result the list is still built, and it stays empty
    // if no array came back.
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rows_of(pf->columns, &pf->rows) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; found.a && r < found.a->row_count; ++r) {
        MDscOwner row;
        // A null value becomes an empty text, because a std::string must not be built from a null
        // pointer.
        const char *name = static_cast<const char *>(ArrayGetValue(found.a, r, 0));
        if (add_text(&row.d, "TYPE_NAME", str_rtrimmed(name ? name : ""), 33) != RC_OK ||
            add_row(pf->rows, row.d, r + 1) != RC_OK)
            return RC_FAILED;
    }
    pf->write_mode = 2;
    return RC_OK;
}

// Lists the visible fields of the list object on which the invoking method was run, so it needs an
// invoking context with a target and fails without one.
Rc ACOM_Slct_PrepSlctFindAttr(PF_Descr *pf, MethCtx *ctx)
{
    const MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv ? inv->target : nullptr;
    if (!list)
        return RC_FAILED;
    const short zero = 0;
    // ATTR_NO is put among both the columns and the hidden elements: its value travels with each
    // row while only ATTR_NAME gets a title.
    if (MDscAddEl(&pf->columns, 1, "ATTR_NO", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK ||
        add_text(&pf->columns, "ATTR_NAME", "", 21) != RC_OK ||
        MDscAddEl(&pf->hidden, 1, "ATTR_NO", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK ||
        add_text(&pf->titles, "ATTR_NAME", "GenAttrName", 16) != RC_OK ||
        add_text(&pf->rename, "ATTR_NO", "ATTR_NO", 33) != RC_OK ||
        add_text(&pf->rename, "ATTR_NAME", "ATTR_NAME", 33) != RC_OK)
        return RC_FAILED;
    if (rows_of(pf->columns, &pf->rows) != RC_OK)
        return RC_FAILED;
    // Counts only the fields that are listed, so it is not an index into fields. With visibilities
    // 2, 0, 2 the first and third fields get the numbers 1 and 2.
    short no = 0;
    for (short i = 0; i < list->field_count; ++i) {
        if (list->fields[i].visibility != 2)
            continue;
        ++no;
        MDscOwner row;
        if (MDscAddEl(&row.d, 1, "ATTR_NO", KDT_SHORT_TYPE, 2, 0, &no) != RC_OK ||
            add_text(&row.d, "ATTR_NAME", str_rtrimmed(list->fields[i].title).substr(0, 20), 21) != RC_OK ||
            add_row(pf->rows, row.d, no) != RC_OK)
            return RC_FAILED;
    }
    pf->write_mode = 0;
    return RC_OK;
}

// Describes only the columns, with ZZ_ID hidden, and makes no rows: pf->rows is left as it was
// passed in.
Rc ADOC_Gen_PrepSlctDoc(PF_Descr *pf, MethCtx *)
{
    const int32_t none = 0;
    if (MDscAddEl(&pf->columns, 1, "ZZ_ID", KDT_LONG_TYPE, 4, 0, &none) != RC_OK ||
        add_text(&pf->columns, "DOC_KEY", "", 33) != RC_OK || add_text(&pf->columns, "REVISION", "", 33) != RC_OK ||
        add_text(&pf->columns, "DOC_NAME", "", 30) != RC_OK ||
        MDscAddEl(&pf->hidden, 1, "ZZ_ID", KDT_LONG_TYPE, 4, 0, &none) != RC_OK)
        return RC_FAILED;
    pf->write_mode = 0;
    return RC_OK;
}

// Chooses the field that receives SECTION_ID, then leaves the rows to loading by class instead of
// building them here.
Rc APRJ_Gen_PrepSlctSecToProj(PF_Descr *pf, MethCtx *ctx)
{
    std::string target = "SECTION_ID";
    // A field in the context takes precedence over TRG_FLD. If it is of another kind than these
    // three, the default SECTION_ID stays and the option is not read; TRG_FLD counts only when
    // there is no field at all.
    if (ctx->field) {
        const FrmFldKind k = ctx->field->kind;
        if (k == FRM_FLD_TEXT_EDIT || k == FRM_FLD_LIST_COLUMN || k == FRM_FLD_COMBO_BOX)
            target = str_rtrimmed(ctx->field->id);
    } else {
        std::string v;
        if (gen::opt(ctx, "TRG_FLD", v) == RC_OK && !gen::blank(v.c_str()))
            target = str_uppered(str_rtrimmed(v.c_str()));
    }
    if (add_text(&pf->rename, target.c_str(), "SECTION_ID", 33) != RC_OK ||
        add_text(&pf->columns, "SECTION_ID", "", 33) != RC_OK)
        return RC_FAILED;
    pf->load_by_class = 1;
    pf->write_mode = 2;
    return RC_OK;
}

Rc SORT_SelectDirection(PF_Descr *pf, MethCtx *)
{
    const short shown = 0;
    if (add_text(&pf->columns, "DIRECTION", "", 5) != RC_OK ||
        MDscAddEl(&pf->columns, 1, "INT_DIRECTION", KDT_SHORT_TYPE, 2, 0, &shown) != RC_OK ||
        add_text(&pf->titles, "DIRECTION", "GenDirection", 16) != RC_OK ||
        MDscAddEl(&pf->hidden, 1, "INT_DIRECTION", KDT_SHORT_TYPE, 2, 0, &shown) != RC_OK)
        return RC_FAILED;
    if (rows_of(pf->columns, &pf->rows) != RC_OK)
        return RC_FAILED;
    // The loop value is both the stored INT_DIRECTION and the key to its text, so the two cannot
    // drift apart. Row ids are one higher: 0 becomes row 1 and 1 becomes row 2.
    for (short descending = 0; descending <= 1; ++descending) {
        MDscOwner row;
        // Four bytes of text and the terminator fill the 5-byte column; a longer direction text is
        // cut.
        if (add_text(&row.d, "DIRECTION", SORT_DirectionText(descending).substr(0, 4), 5) != RC_OK ||
            MDscAddEl(&row.d, 1, "INT_DIRECTION", KDT_SHORT_TYPE, 2, 0, &descending) != RC_OK ||
            add_row(pf->rows, row.d, descending + 1) != RC_OK)
            return RC_FAILED;
    }
    pf->write_mode = 2;
    return RC_OK;
}

Rc SEL_RegisterPrepFunctions()
{
    // A preparation function is found by the name given here, so a new one needs its own entry,
    // and a changed name must also change wherever methods refer to it.
    return sel_register_prep({
        {"PrepOperSlct", &ACOM_Slct_Operation},
        {"PrepUDTypeNameSlct", &ACOM_Slct_UDTypeName},
        {"PrepFindAttrList", &ACOM_Slct_PrepSlctFindAttr},
        {"PrepDocSelect", &ADOC_Gen_PrepSlctDoc},
        {"PrepSecToProj", &APRJ_Gen_PrepSlctSecToProj},
        {"PrepSORTDir", &SORT_SelectDirection},
    });
}
