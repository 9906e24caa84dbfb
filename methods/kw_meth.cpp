// methods/kw_meth.cpp - keyword frames (see kw_meth.h).
#include "methods/kw_meth.h"

#include <cstdint>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/sqllists.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/mdefaults.h"
#include "methods/gen_util.h"

namespace {

// Fills a keyword list for the class chosen in a frame, and presets that class for a new keyword.
// Both methods read the choice through chosen_class, the first from its own client data, the
// second from that of the invoking context. They treat a missing choice differently: the list
// reports an error, while the preset falls back to class 0.
constexpr const char *kArea = "Keyword Methods";

// The chosen class's VALUE_ID: 1 found, 5 no UDTP entity, 3 UDTP without a short VALUE_ID.
short chosen_class(Set *cld, int16_t *value)
{
    DataObj *u = cld != nullptr ? SetGetAddressByName(cld, "UDTP") : nullptr;
    if (u == nullptr)
        return 5;
    const MDscEl *d = u->kind == OBJ_ENTITY ? ObjGetMDsc(u) : nullptr;
    short idx = -1;
    const void *v = d != nullptr ? MDscFindValue(d, "VALUE_ID", &idx) : nullptr;
    // The type is checked before the value is read as 16 bits, and *value stays untouched unless
    // the result is 1.
    if (idx < 0 || v == nullptr || d[idx].type != KDT_SHORT_TYPE)
        return 3;
    *value = *static_cast<const int16_t *>(v);
    return 1;
}

} // namespace

short KWRD_FillList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_FillList");
    FrmObject *list = ctx->target;
    if (list == nullptr || !gen::is_list(list))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, list != nullptr ? list->id : "");
    int16_t cls = -1;
    if (chosen_class(ctx->cld, &cls) != 1)
        return mess_report("E-3122-COMM-INV_CLIENT_DATA", kArea, 1, "KWRDFillList");
    // The short class is widened because it is bound as a four-byte long.
    int32_t value = cls;
    MDscOwner bound_value;
    if (MDscAddEl(&bound_value.d, 1, "KEYWORD_CLASS", KDT_LONG_TYPE, 4, 0, &value) != 1)
        return 3;
    QueryDescrEl bound[2]{};
    sql_list_name(bound[0], "KEY_GLOSS", "KEYWORD_CLASS");
    bound[0].typed = 1;
    bound[0].value = &bound_value.d[0];
    ArrayOwner rows;
    // A negative class lists the keywords of all classes and binds nothing; class 7 binds 7 to &1.
    const short rc =
        ArraySelect(cls < 0 ? "SELECT KEYWORD, KEYWORD_CLASS FROM KEY_GLOSS ORDER BY KEYWORD"
                            : "SELECT KEYWORD, KEYWORD_CLASS FROM KEY_GLOSS WHERE KEYWORD_CLASS = &1 "
                              "ORDER BY KEYWORD",
                    cls < 0 ? nullptr : bound, 1, &rows.a, list->max_rows > 0 ? list->max_rows : 0, 25, 0, nullptr, 0);
    if (rc != 1 && rc != 5)
        return 3;
    // Old rows are cleared only after the select has succeeded, so a failed read leaves the list
    // as it was. Result 5 gets here as well and leaves the list empty.
    if (FRM_Fro_GetElNum(list) > 0 && FRM_Fro_ClearAll(list, 0) != 1)
        return 3;
    for (int32_t i = 0; rows.a != nullptr && i < rows.a->row_count; ++i) {
        if (ArrayMDscToRow(rows.a, i) != 1)
            return 3;
        MDscOwner row;
        // Both texts are taken while the descriptor points at row i, before it is set back to its
        // base.
        const std::string kw = gen::text_value(rows.a->descr, "KEYWORD");
        const int16_t kc = static_cast<int16_t>(std::atoi(gen::text_value(rows.a->descr, "KEYWORD_CLASS").c_str()));
        ArrayMDscToBase(rows.a);
        // The length includes the closing zero: "BOLT" is added with length 5.
        if (MDscAddEl(&row.d, 1, "KEYWORD", KDT_STR_TYPE, static_cast<short>(kw.size() + 1), 0, kw.c_str()) != 1 ||
            MDscAddEl(&row.d, 1, "KEYWORD_CLASS", KDT_SHORT_TYPE, 2, 0, &kc) != 1 ||
            FRM_Fro_AddEl(list, row.d, 0, 0, 0) != 1)
            return 3;
    }
    trans_commit();
    return list->widget != nullptr ? FRM_Fro_Refresh(list) : 1;
}

short KWRD_SetClassToAdd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_SetClassToAdd");
    short rc = DFLT_SetDefaultSign("KEY_GLOSS", 0);
    if (rc != 1)
        return rc;
    MethCtx *inv = gen::invoking_ctx(ctx);
    int16_t cls = 0;
    rc = chosen_class(inv != nullptr ? inv->cld : nullptr, &cls);
    if (rc == 3)
        return 1; // UDTP without VALUE_ID: nothing more changes
    // Also reached when there is no invoking context, because chosen_class gives 5 for null client
    // data.
    if (rc == 5)
        cls = 0;
    MDscOwner d;
    if (MDscAddEl(&d.d, 1, "KEYWORD_CLASS", KDT_SHORT_TYPE, 2, 0, &cls) != 1)
        return 3;
    return DFLT_SetFromMDsc(d.d, "KEY_GLOSS");
}
