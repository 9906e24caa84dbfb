// product/listpick.cpp - user-defined type values and class attributes
// chosen into list frames.
#include "product/listpick.h"

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_ctx.h"
#include "methods/common/gen_util.h"
#include "product/tree_query.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

// The dictionary's TEXT column holds at most this many characters.
constexpr std::size_t kDictTextLength = 80;

// The dictionary text of key, cut to the TEXT column; the key itself when
// the dictionary lacks it.
std::string title_text(const std::string &key)
{
    char text[kDictTextLength + 1] = {};
    std::string out = DICT_GetAccess(key.c_str(), text, sizeof text, 0) == RC_OK ? str_rtrimmed(text) : key;
    if (out.size() > kDictTextLength)
        out.resize(kDictTextLength);
    return out;
}

} // namespace

ListPickDialogs &listpick_dialogs()
{
    static ListPickDialogs dialogs{&DCOM_Uif_SlctFromList, &DCOM_Uif_SlctUDTpFromList};
    return dialogs;
}

Rc METH_AddUdtpToList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_AddUdtpToList");
    const std::string obj_id = gen::option_value(ctx, "FRM_OBJ", 2);
    FrmObject *list = obj_id.empty() ? ctx->target : FRM_GetObjByID(obj_id.c_str(), ctx->frame);
    if (list == nullptr)
        return RC_FAILED;
    const std::string fld_id = gen::option_value(ctx, "FRM_FLD", 2);
    FrmField *field = fld_id.empty() ? ctx->field : FRM_GetFldByID(fld_id.c_str(), list);
    if (field == nullptr || field->ref == nullptr || field->ref->type_name[0] == '\0')
        return RC_FAILED;
    const std::string frame = gen::option_value(ctx, "FRAME", 2), lbox = gen::option_value(ctx, "LBOX", 2),
                      title_obj = gen::option_value(ctx, "TITLE_OBJ", 2);
    std::string title_key = gen::option_value(ctx, "TITLE", 2);
    if (title_key.empty())
        title_key = "GenUDTmpl";
    const std::string title = title_text(title_key);
    MDscOwner chosen;
    const Rc rc = listpick_dialogs().udtp(
        frame.empty() ? nullptr : frame.c_str(), lbox.empty() ? nullptr : lbox.c_str(), field->ref->type_name,
        title_obj.empty() ? nullptr : title_obj.c_str(), title.c_str(), nullptr, nullptr, 0, chosen.out());
    if (rc != RC_OK || chosen.d == nullptr)
        return rc == RC_OK ? RC_FAILED : rc;
    const char *value_name[] = {"VALUE"};
    DescrBuilder(chosen.d).remove(value_name, 1);
    if (MDscCount(chosen.d) < 1)
        return RC_FAILED;
    // The value under the field's identifier.
    MDscOwner row;
    if (MDscAddEl(row.out(), 1, field->id, chosen.d[0].type, chosen.d[0].length, 0, nullptr) != RC_OK ||
        tree_copy_element(row.d, 0, chosen.d[0]) != RC_OK)
        return RC_FAILED;
    const std::string value = tree_value_text(row.d[0]);
    Array *rows = frm_array_of(list);
    if (rows == nullptr)
        return RC_FAILED;
    for (int32_t r = 0; r < rows->row_count; ++r)
        if (tree_cell_text(rows, r, field->id) == value)
            return RC_OK;
    return FRM_Tbl_AddRow(list, row.d, 0, 0, 1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_GetAttr(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GetAttr");
    FrmObject *list = ctx->target;
    Array *rows = frm_array_of(list);
    if (rows == nullptr || ctx->row_count <= 0 || ctx->row_ids == nullptr)
        return RC_FAILED;
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, ctx->row_ids[0], &row) != RC_OK || row < 0)
        return RC_FAILED;
    std::string class_fld = gen::option_value(ctx, "CLASS_FLD", 2), attr_fld = gen::option_value(ctx, "ATTR_FLD", 2);
    if (class_fld.empty())
        class_fld = "CLASS_ID";
    if (attr_fld.empty())
        attr_fld = "ATTR_NAME";
    std::string cls = gen::option_value(ctx, "CLASS_ID", 2);
    if (cls.empty())
        cls = tree_cell_text(rows, row, class_fld.c_str());
    FrmField *field = FRM_GetFldByID(attr_fld.c_str(), list);
    if (cls.empty() || field == nullptr)
        return RC_FAILED;

    MDscOwner attrs;
    if (MDscCreateDBObj(attrs.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    MDscOwner layout;
    const short length = field->data_length > 0 ? field->data_length : 32;
    if (MDscAddEl(layout.out(), 1, field->id, KDT_STR_TYPE, static_cast<short>(length + 1), 0, "") != RC_OK)
        return RC_FAILED;
    ArrayOwner offer;
    if (ArrayCreateAdv(&offer.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Life Cycle");
    for (const MDscEl *e = attrs.d; e && e->name; ++e) {
        const std::string name = e->name;
        if (name.rfind("ZZ_", 0) == 0 || name == "DB_ZZ_ID")
            continue;
        if (MDscSetValueN(layout.d, 0, 0, name.c_str()) != RC_OK || ArrayAddRow(offer.a, layout.d, 0) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Life Cycle");
    }
    const std::string title = title_text("STitSlctAttr");
    short result = 3;
    ArrayOwner chosen;
    chosen.a = listpick_dialogs().from_list(nullptr, nullptr, 7, offer.a, layout.d, nullptr, nullptr, cls.c_str(), 0,
                                            nullptr, title.c_str(), nullptr, ctx, 0, &result);
    if (chosen.a == nullptr || chosen.a->row_count == 0)
        return RC_NOT_FOUND;
    const std::string value = tree_cell_text(chosen.a, 0, field->id);
    return FRM_Fro_SetValueByID(list, field->id, value.c_str(), row, 1) == RC_OK ? RC_OK : RC_FAILED;
}

const MethTable listpick_method_table[] = {
    {"AddUDTp", meth_address(&METH_AddUdtpToList)},
    {"GetClsAttr", meth_address(&METH_GetAttr)},
};

Rc LIST_RegisterPickMethods()
{
    return meth_register_rows(listpick_method_table);
}
