// methods/admin/kw_meth.cpp - keyword frames (see kw_meth.h).
#include "methods/admin/kw_meth.h"

#include <cstdint>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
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
#include "meta/methods/meth_subst.h"
#include "methods/admin/adm_choice.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Keyword Methods";

// The chosen class's VALUE_ID: 1 found, 5 no UDTP entity, 3 UDTP without a short VALUE_ID.
[[nodiscard]] Rc chosen_class(Set *cld, int16_t *value)
{
    DataObj *u = cld != nullptr ? SetGetAddressByName(cld, "UDTP") : nullptr;
    if (u == nullptr)
        return RC_NOT_FOUND;
    const MDscEl *d = u->kind == OBJ_ENTITY ? ObjGetMDsc(u) : nullptr;
    short idx = -1;
    const void *v = d != nullptr ? MDscFindValue(d, "VALUE_ID", &idx) : nullptr;
    // On either failure *value is left alone, so the caller's starting value stands.
    if (idx < 0 || v == nullptr || d[idx].type != KDT_SHORT_TYPE)
        return RC_FAILED;
    *value = *static_cast<const int16_t *>(v);
    return RC_OK;
}

} // namespace

// Builds one SELECT from the chosen class and the optional ADD_COND, with the values bound and not
// written into the text. The list is emptied and refilled only once the rows are in hand.
Rc KWRD_FillList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_FillList");
    FrmObject *list = ctx->target;
    if (list == nullptr || !gen::is_list(list))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, list != nullptr ? list->id : "");
    int16_t cls = -1;
    if (chosen_class(ctx->cld, &cls) != RC_OK)
        return mess_report("E-3122-COMM-INV_CLIENT_DATA", kArea, 1, "KWRDFillList");
    // The additional condition is SQL: only from the option text (metadata),
    // never from PARAM, which panels can write. Its "&" references become
    // bound values.
    std::string cond;
    if (gen::opt_text(ctx, "ADD_COND", cond) != RC_OK || gen::blank(cond.c_str())) {
        // A condition that only the wider lookup finds is refused with a message; ignoring it
        // would show an unfiltered list as if it were filtered.
        cond.clear();
        std::string from_param;
        if (gen::opt(ctx, "ADD_COND", from_param) == RC_OK && !gen::blank(from_param.c_str()))
            return mess_report("E-3131-COMM-SQL_NOT_FROM_OPTIONS", kArea, 1, "ADD_COND");
    }
    std::vector<std::string> values;
    std::string where;
    // The class takes number 1 when it is filtered on, and the numbering of the condition's
    // references below allows for that.
    if (cls >= 0)
        where = "KW.KEYWORD_CLASS = &1";
    // Each "&name" is resolved through the context, its text kept in values, and the name replaced
    // by a bound number. The finished condition goes in brackets, so that an OR inside it cannot
    // bypass the class filter.
    if (!cond.empty()) {
        std::string text;
        for (std::size_t i = 0; i < cond.size(); ++i) {
            if (cond[i] != '&') {
                text += cond[i];
                continue;
            }
            // A reference runs over letters, digits, "_", "." and ":", so "&A.B)" ends before the
            // bracket; an "&" with no name after it is refused.
            std::size_t j = i + 1;
            while (j < cond.size() && (std::isalnum(static_cast<unsigned char>(cond[j])) || cond[j] == '_' ||
                                       cond[j] == '.' || cond[j] == ':'))
                ++j;
            std::string value;
            if (j == i + 1 || meth_ref_text(cond.substr(i + 1, j - i - 1).c_str(), ctx, value) == RC_FAILED)
                return mess_report("E-0109-COMM-INV_REFERENCE", kArea, 1, cond.c_str());
            values.push_back(value);
            // The number is the count so far, plus one if the class holds number 1: the first
            // reference becomes &2 with class 3 chosen, but &1 with all classes.
            text += "&" + std::to_string(values.size() + (cls >= 0 ? 1 : 0));
            // The loop's own ++i then lands on the first character after the name.
            i = j - 1;
        }
        where += (where.empty() ? "(" : " AND (") + text + ")";
    }
    // Widened from short because the element is added as a 4-byte long.
    int32_t value = cls;
    MDscOwner bound_value;
    if (MDscAddEl(&bound_value.d, 1, "KEYWORD_CLASS", KDT_LONG_TYPE, 4, 0, &value) != RC_OK)
        return RC_FAILED;
    // One place for the class, one for each value, and at least one left zeroed behind them; the
    // select is passed no count.
    std::vector<QueryDescrEl> bound(values.size() + 2, QueryDescrEl{});
    std::size_t n = 0;
    // The order must match the numbers in the text: the class first, then the condition's values
    // as they were met.
    if (cls >= 0) {
        sql_list_name(bound[n], "KEY_GLOSS", "KEYWORD_CLASS");
        bound[n].typed = 1;
        bound[n++].value = &bound_value.d[0];
    }
    // These elements point into the strings of values, which must therefore not grow or change
    // before ArraySelect has run.
    for (std::string &v : values) {
        sql_list_name(bound[n], "KEY_GLOSS", "KEYWORD");
        bound[n++].value = v.data();
    }
    const std::string text = "SELECT KW.KEYWORD, KW.KEYWORD_CLASS FROM KEY_GLOSS KW" +
        (where.empty() ? std::string() : " WHERE " + where) + " ORDER BY KW.KEYWORD";
    ArrayOwner rows;
    const Rc rc = ArraySelect(text.c_str(), n == 0 ? nullptr : bound.data(), 1, &rows.a,
                              list->max_rows > 0 ? list->max_rows : 0, 25, 0, nullptr, 0);
    // Finding no rows is not an error: the list is still emptied and shown without rows.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    // Placed after the select, so a failed query leaves the old rows standing.
    if (adm::emptied(list) != RC_OK)
        return RC_FAILED;
    const auto add_keyword = [&](const MDscEl *d) {
        MDscOwner row;
        const std::string kw = gen::text_value(d, "KEYWORD");
        const int16_t kc = static_cast<int16_t>(std::atoi(gen::text_value(d, "KEYWORD_CLASS").c_str()));
        if (MDscAddEl(&row.d, 1, "KEYWORD", KDT_STR_TYPE, static_cast<short>(kw.size() + 1), 0, kw.c_str()) != RC_OK ||
            MDscAddEl(&row.d, 1, "KEYWORD_CLASS", KDT_SHORT_TYPE, 2, 0, &kc) != RC_OK ||
            FRM_Fro_AddEl(list, row.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
        return RC_OK;
    };
    if (gen::each_row(rows.a, add_keyword) != RC_OK)
        return RC_FAILED;
    if (trans_commit() != RC_OK)
        return RC_FAILED;
    // FRM_FLD: the column that takes the chosen class's text as its title.
    std::string fld;
    if (gen::opt(ctx, "FRM_FLD", fld) == RC_OK && !gen::blank(fld.c_str())) {
        fld = str_uppered(str_rtrimmed(fld.c_str()));
        FrmField *column = nullptr;
        // Field ids are compared with the upper-cased option; if several match, the last one is
        // used.
        for (short i = 0; i < list->field_count; ++i)
            if (fld == list->fields[i].id)
                column = &list->fields[i];
        if (column == nullptr)
            return RC_FAILED;
        // No null check is needed, because chosen_class has already found this entity with its
        // VALUE_ID.
        DataObj *u = SetGetAddressByName(ctx->cld, "UDTP");
        std::string title = gen::text_value(ObjGetMDsc(u), "VALUE");
        if (title.size() > 80)
            title.resize(80);
        std::snprintf(column->title, sizeof column->title, "%s", title.c_str());
    }
    return list->widget != nullptr ? FRM_Fro_Refresh(list) : RC_OK;
}

// Sets the KEY_GLOSS defaults for a new keyword, taking the class from the client data of the
// invoking context, where the list frame's choice is kept.
Rc KWRD_SetClassToAdd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_SetClassToAdd");
    // Comes before the class is looked up, so it has taken effect even when the method then
    // returns early.
    Rc rc = DFLT_SetDefaultSign("KEY_GLOSS", 0);
    if (rc != RC_OK)
        return rc;
    MethCtx *inv = gen::invoking_ctx(ctx);
    int16_t cls = 0;
    rc = chosen_class(inv != nullptr ? inv->cld : nullptr, &cls);
    if (rc == RC_FAILED)
        return RC_OK; // UDTP without VALUE_ID: nothing more changes
    // With no choice made at all, the class is preset to 0.
    if (rc == RC_NOT_FOUND)
        cls = 0;
    MDscOwner d;
    if (MDscAddEl(&d.d, 1, "KEYWORD_CLASS", KDT_SHORT_TYPE, 2, 0, &cls) != RC_OK)
        return RC_FAILED;
    return DFLT_SetFromMDsc(d.d, "KEY_GLOSS");
}
