// methods/select/sellist_prep_ref.cpp - preparation functions of the choose-from-list
// method that fill fields from what they refer to (see sellist_prep_ref.h).
#include "methods/select/sellist_prep_ref.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/texthelp.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "methods/select/sellist_rows.h"

namespace {

using sellist::add_text;
using sellist::nomem;
using sellist::rows_of;

// Adds a column with no initial value, for layouts whose type and length are known only at run
// time.
[[nodiscard]] Rc add_column(MDscEl **d, const char *name, short type, short length)
{
    return MDscAddEl(d, 1, name, static_cast<int8_t>(type), length, 0, nullptr) == RC_OK ? RC_OK : nomem();
}

// Judges by the index, which stays -1 unless the name is found, because elements made by
// add_column were given no value to test. A null descriptor has no elements.
bool has_el(const MDscEl *d, const char *name)
{
    short idx = -1;
    if (d)
        MDscFindValue(d, name, &idx);
    return idx >= 0;
}

bool editable_kind(const FrmField *f)
{
    return f && (f->kind == FRM_FLD_TEXT_EDIT || f->kind == FRM_FLD_LIST_COLUMN || f->kind == FRM_FLD_COMBO_BOX);
}

// Finds an attribute by exact, case-sensitive name after trimming the stored one. Null means
// either that the class structure could not be had or that the attribute is not in it. The result
// points into that structure, so callers must not free it.
const ClassAttr *attribute(const std::string &cls, const std::string &attr)
{
    ClassStructure *cs = nullptr;
    if (get_class_structure(cls.c_str(), &cs) != RC_OK || !cs)
        return nullptr;
    for (int16_t i = 0; i < cs->count; ++i)
        if (str_rtrimmed(cs->attrs[i].ATTR_NAME) == attr)
            return &cs->attrs[i];
    return nullptr;
}

} // namespace

// Pairs targets and columns by index, so both lists must be of the same, non-zero length. No rows
// are made here; the list is loaded by class.
Rc PREP_MultyFieldSelect(PF_Descr *pf, MethCtx *ctx, const std::vector<std::string> &targets,
                         const std::vector<std::string> &columns)
{
    constexpr const char *area = "Prepare select frame";
    if (targets.empty() || targets.size() != columns.size())
        return mess_report("E-0361-COMM-FIELDS_MSMTCH", area);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Looked up quietly: a missing field is reported once, below.
        const short messages = FRM_GetLookupMsgSwitch();
        FRM_SetLookupMsgSwitch(0);
        FrmField *f = ctx->target ? FRM_GetFldByID(targets[i].c_str(), ctx->target) : nullptr;
        if (!f && ctx->target)
            f = FRM_GetFldByName(targets[i].c_str(), "DATASET", "", ctx->target);
        // The caller's setting is restored before the check below, so that no return leaves the
        // lookup messages switched off.
        FRM_SetLookupMsgSwitch(messages);
        if (!f)
            return mess_report("E-0360-COMM-INCOR_FLD", area, 1, targets[i].c_str());
        // The column takes its stored type and length from the field, so a picked value has the
        // layout of the field it goes into.
        if (add_text(&pf->rename, targets[i].c_str(), columns[i], 33) != RC_OK ||
            add_column(&pf->columns, columns[i].c_str(), to_stored(f->data_type), f->data_length) != RC_OK)
            return RC_FAILED;
    }
    pf->load_by_class = 1;
    pf->write_mode = 2;
    return RC_OK;
}

Rc APRJ_Gen_PrepSlctAreaToDataset(PF_Descr *pf, MethCtx *ctx)
{
    return PREP_MultyFieldSelect(pf, ctx, {"AREA_KEY"}, {"AREA_KEY"});
}

Rc ACOM_Gen_PrepSelect(PF_Descr *pf, MethCtx *ctx)
{
    constexpr const char *area = "Select From List";
    // A context field of another kind is treated like no field, and TRG_FLD is then required.
    FrmField *field = editable_kind(ctx->field) ? ctx->field : nullptr;
    if (!field) {
        std::string name;
        if (gen::opt(ctx, "TRG_FLD", name) != RC_OK || gen::blank(name.c_str()))
            return mess_report("E-0132-COMM-FIELD_NOT_DEFINED", area);
        field = ctx->target ? FRM_GetFldByID(str_uppered(str_rtrimmed(name.c_str())).c_str(), ctx->target) : nullptr;
        if (!field)
            return RC_FAILED;
    }
    // The field's own class wins over the method's class. The name is put in upper case before it
    // is used to look up the attribute.
    std::string cls = str_rtrimmed(field->cls);
    if (cls.empty() && ctx->class_name)
        cls = str_rtrimmed(ctx->class_name);
    if (cls.empty())
        return mess_report("E-3112-COMM-CLASS_NOT_DEFINED", area);
    cls = str_uppered(cls);
    // The attribute name falls back to the field's id when the field has no name.
    const std::string attr_name = str_rtrimmed(field->name[0] ? field->name : field->id);
    const ClassAttr *attr = attribute(cls, attr_name);
    const std::string ref_cls = attr ? str_rtrimmed(attr->CLASS_REFERENCE) : std::string();
    const std::string ref_attr = attr ? str_rtrimmed(attr->ATTR_REFERENCE) : std::string();
    // An unknown class, an unknown attribute and an attribute with only half a reference all end
    // here, since each leaves one of the two names empty.
    if (ref_cls.empty() || ref_attr.empty())
        return mess_report("S-3113-COMM-FIELD_NO_REFERENCE", area, 3, ctx->method_id, cls.c_str(), attr_name.c_str());
    // The referenced class's main identifier: one attribute at most.
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, ref_cls.c_str(), 0) == RC_FAILED)
        return RC_FAILED;
    const short ident_count = ident.d ? MDscCount(ident.d) : 0;
    if (ident_count > 1)
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", area, 1, ref_cls.c_str());
    // The identifier goes in first, so the checks with has_el below keep FLDS and the referenced
    // attribute from adding it a second time.
    if (ident_count == 1 && add_column(&pf->columns, ident.d[0].name, ident.d[0].type, ident.d[0].length) != RC_OK)
        return RC_FAILED;
    // FLDS: further columns "NAME=TYPE LENGTH ..." as a descriptor list.
    std::string flds;
    if (gen::opt(ctx, "FLDS", flds) == RC_OK && !gen::blank(flds.c_str())) {
        // The parser gets its own zero-terminated copy, so flds is unaffected by whatever is done
        // to the text.
        std::vector<char> text(flds.begin(), flds.end());
        text.push_back('\0');
        const char *const separators[] = {"=", " "};
        MDscOwner more;
        if (MDscCreateList(&more.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, text.data(), separators, 2) != RC_OK)
            return RC_FAILED;
        for (short i = 0; more.d && more.d[i].name; ++i)
            if (!has_el(pf->columns, more.d[i].name) &&
                add_column(&pf->columns, more.d[i].name, more.d[i].type, more.d[i].length) != RC_OK)
                return RC_FAILED;
    }
    // The referenced attribute must be a column, because the rename entry below takes the field's
    // value from it. If its description is not found, it is taken as a text of 32 bytes and a
    // terminator.
    if (!has_el(pf->columns, ref_attr.c_str())) {
        const ClassAttr *ra = attribute(ref_cls, ref_attr);
        short type = KDT_STR_TYPE, length = 33;
        if (ra) {
            type = ra->ATTR_TYPE;
            length = ra->VALUE_LEN;
        }
        if (add_column(&pf->columns, ref_attr.c_str(), type, length) != RC_OK)
            return RC_FAILED;
    }
    if (add_text(&pf->rename, str_rtrimmed(field->id).c_str(), ref_attr, 33) != RC_OK)
        return RC_FAILED;
    pf->load_by_class = 1;
    pf->write_mode = 2;
    return RC_OK;
}

Rc ACOM_Slct_UDType(PF_Descr *pf, MethCtx *ctx)
{
    std::string type, text_col, id_col;
    if (gen::opt(ctx, "UDTP", type) != RC_OK || gen::blank(type.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "UDType Selection", 2, "SELECT_FROM_LIST", "UDTP");
    type = str_rtrimmed(type.c_str());
    // Both options only name the list's columns. The values themselves are the same whichever
    // names are chosen.
    if (gen::opt(ctx, "TRG_FLD", text_col) != RC_OK || gen::blank(text_col.c_str()))
        text_col = "VALUE";
    if (gen::opt(ctx, "UDVAL_ID", id_col) != RC_OK || gen::blank(id_col.c_str()))
        id_col = "VALUE_ID";
    text_col = str_uppered(str_rtrimmed(text_col.c_str()));
    id_col = str_uppered(str_rtrimmed(id_col.c_str()));
    const short zero = 0;
    if (MDscAddEl(&pf->columns, 1, id_col.c_str(), KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK ||
        add_text(&pf->columns, text_col.c_str(), "", 124) != RC_OK ||
        MDscAddEl(&pf->hidden, 1, id_col.c_str(), KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK ||
        add_text(&pf->titles, text_col.c_str(), "UDTpDescrTit", 16) != RC_OK)
        return nomem();
    // Without a frame the owner is an empty text. The same type and owner must go to both UDTP
    // calls, since count from the first bounds the numbers asked for in the second.
    const std::string owner = ctx->frame ? str_rtrimmed(ctx->frame->FRM_ID) : std::string();
    const void *records = nullptr;
    short count = 0;
    if (UDTP_GetAccess(type.c_str(), owner.c_str(), 0, &records, &count) != RC_OK)
        return RC_FAILED;
    char templ[1025] = "";
    UDTP_GetDfltTemplate(templ, sizeof templ);
    Array *rows = nullptr;
    if (rows_of(pf->columns, &rows) != RC_OK)
        return RC_FAILED;
    // Owns the array until the end, so an early return inside the loop frees the rows made so far.
    ArrayOwner keep{rows};
    for (short i = 0; i < count; ++i) {
        MDscEl *d = nullptr;
        if (UDTP_GetMDscByNo(type.c_str(), owner.c_str(), 0, i, &d) != RC_OK || !d)
            return RC_FAILED;
        // Takes over the descriptor, while d stays usable as a plain pointer until the end of this
        // pass.
        MDscOwner value{d};
        char *shown = mgen_MDsc(templ, d, 0);
        if (!shown)
            return RC_FAILED;
        // The display text is copied before its buffer is freed. It is cut to 123 bytes, which
        // with the terminator fills the 124-byte column.
        const std::string text = str_rtrimmed(shown).substr(0, 123);
        std::free(shown);
        short id = 0;
        // Read under the fixed name VALUE_ID even when UDVAL_ID renames the list column. A value
        // without that element gets id 0.
        if (const void *v = MDscFindValue(d, "VALUE_ID", nullptr))
            std::memcpy(&id, v, sizeof id);
        MDscOwner row;
        // Row ids count from 1 while the values are numbered from 0, so value 0 becomes row 1.
        const int32_t row_id = i + 1;
        if (MDscAddEl(&row.d, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &row_id) != RC_OK ||
            MDscAddEl(&row.d, 1, id_col.c_str(), KDT_SHORT_TYPE, 2, 0, &id) != RC_OK ||
            add_text(&row.d, text_col.c_str(), text, 124) != RC_OK || ArrayAddRow(rows, row.d, 0) != RC_OK)
            return nomem();
    }
    // The rows reach the record only when all of them were made.
    pf->rows = keep.release();
    pf->write_mode = 2;
    return RC_OK;
}

Rc SEL_RegisterRefPrepFunctions()
{
    // The returned code is that of the registration, so a caller can tell when these names did not
    // get into the table.
    return sel_register_prep({
        {"PrepAreaToDataset", &APRJ_Gen_PrepSlctAreaToDataset},
        {"PrepSelect", &ACOM_Gen_PrepSelect},
        {"PrepUDTypeSlct", &ACOM_Slct_UDType},
    });
}
