// methods/admin/clsdflt_meth.cpp - stored attribute defaults of a class and their
// frame (see clsdflt_meth.h).
#include "methods/admin/clsdflt_meth.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/metarec.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/clsdflt_choose.h"
#include "methods/admin/adm_choice.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"

namespace {

// Moves attribute defaults between ZZ_DFLT_VALS and the list of the frame. METH_SelectClassAttr
// settles the class, reads its rows, turns stored values into readable ones and leaves the class
// in the client-data entity QUERY. METH_InsertDefault takes the class from QUERY, turns the list
// back into stored form and replaces all rows of the class at once. Selecting must therefore come
// before saving, and a conversion added on one side needs its counterpart on the other.
constexpr const char *kArea = "Default Values";

// The length handed over counts the terminating null: "AB" is added with length 3 and an empty
// text with length 1.
Rc add_text(MDscOwner &d, const char *name, const std::string &v)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str());
}

// Turns every failed lookup into a null pointer, which the callers treat as "the class has no such
// attribute".
ClassAttr *attr_of(const std::string &cls, const std::string &attr)
{
    ClassAttr *a = nullptr;
    return get_attr_descriptor(cls.c_str(), attr.c_str(), &a, 0) == RC_OK ? a : nullptr;
}

// TRG_CL of the QUERY entity, "" when absent (reported).
std::string query_class(MethCtx *ctx)
{
    // A QUERY element that is not an entity is treated like a missing one, so the caller only has
    // to test for an empty class.
    DataObj *q = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "QUERY") : nullptr;
    const MDscEl *d = q != nullptr && q->kind == OBJ_ENTITY ? ObjGetMDsc(q) : nullptr;
    const std::string cls = d != nullptr ? gen::text_value(d, "TRG_CL") : "";
    if (cls.empty())
        mess_report("S-3123-COMM-QUERY_ABSENT", "Method QUERY");
    return cls;
}

// Falls back to the attribute name when there is no dictionary key, when the lookup fails and when
// the dictionary text is empty, so the column has a text to show in each of these cases.
std::string title_of_attr(const ClassAttr *a)
{
    char text[256] = {};
    if (a->ATTR_EXT_NAME[0] != '\0' && !gen::blank(a->ATTR_EXT_NAME) &&
        DICT_GetAccess(str_rtrimmed(a->ATTR_EXT_NAME).c_str(), text, sizeof text, 0) == RC_OK && text[0] != '\0')
        return str_rtrimmed(text);
    return str_rtrimmed(a->ATTR_NAME);
}

} // namespace

Rc CLSD_Read(const std::string &cls, std::vector<ClassDefault> &rows)
{
    rows.clear();
    // The bind entry needs a writable pointer, hence the copy of the const argument. It has to
    // live until the query has run.
    std::string value = cls;
    QueryDescrEl bound[2]{};
    sql_list_name(bound[0], "ZZ_DFLT_VALS", "CLASS_ID");
    bound[0].value = value.data();
    const auto take = [&](const MDscEl *d) {
        ClassDefault r;
        r.attr = str_rtrimmed(gen::text_value(d, "ATTR_NAME"));
        r.inherited = static_cast<short>(std::atoi(gen::text_value(d, "INHERITED").c_str()));
        r.value = str_rtrimmed(gen::text_value(d, "VALUE"));
        rows.push_back(std::move(r));
        return RC_OK;
    };
    const Rc rc = gen::each_selected_row("SELECT ATTR_NAME, INHERITED, VALUE FROM ZZ_DFLT_VALS WHERE CLASS_ID = &1 "
                                         "ORDER BY ATTR_NAME",
                                         bound, 2, take);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc CLSD_Replace(const std::string &cls, const std::vector<ClassDefault> &rows)
{
    TraceScope trace("CLSD_Replace");
    // This check runs to its end before the DELETE, so an unknown attribute in the last row still
    // leaves the table and the cached defaults untouched.
    for (const ClassDefault &r : rows)
        if (attr_of(cls, r.attr) == nullptr)
            return mess_report("S-0003-TRANS-ATTNOTFOUND", kArea, 2, r.attr.c_str(), cls.c_str());
    std::string value = cls;
    QueryDescrEl bound[2]{};
    sql_list_name(bound[0], "ZZ_DFLT_VALS", "CLASS_ID");
    bound[0].value = value.data();
    Rc rc = FSQL_exec_immed_no_stat("DELETE FROM ZZ_DFLT_VALS WHERE CLASS_ID = &1", bound);
    // Not found only means that the class had no defaults so far; treating it as an error would
    // make it impossible to store the first ones.
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    // With empty rows the loop does nothing and the DELETE alone is committed, which clears the
    // defaults of the class.
    for (const ClassDefault &r : rows) {
        if (rc != RC_OK)
            break;
        MDscOwner row;
        const int16_t inherited = r.inherited;
        // An empty value is stored as one blank. CLSD_Read trims it again, so "" goes in as " "
        // and comes back as "".
        if (add_text(row, "CLASS_ID", cls) != RC_OK || add_text(row, "ATTR_NAME", r.attr) != RC_OK ||
            MDscAddEl(&row.d, 1, "INHERITED", KDT_SHORT_TYPE, 2, 0, &inherited) != RC_OK ||
            add_text(row, "VALUE", r.value.empty() ? " " : r.value) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        rc = META_DB_InsertRecord("ZZ_DFLT_VALS", row.d, 2);
    }
    // The commit comes only after all inserts. Any failure before it leads to the rollback, which
    // also brings back the rows removed by the DELETE.
    if (rc == RC_OK)
        rc = trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    else
        rollback_after_failure();
    destroy_defaults_buf();
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_SelectClassAttr(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SelectClassAttr");
    std::string cls, title;
    // A missing or blank CLASS option leads to the user's choice. Its code is returned as it is,
    // and since the list has not been touched yet, declining leaves the frame unchanged.
    if (gen::opt_text(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str())) {
        const Rc chosen = CLSD_ChooseClass(ctx, cls, title);
        if (chosen != RC_OK)
            return chosen;
    } else {
        cls = str_uppered(str_rtrimmed(cls.c_str()));
        char *text = nullptr;
        // The class id stands in as title until the dictionary delivers a text that is not blank.
        title = cls;
        if (DICT_GetClassTitle(cls.c_str(), &text, 0) == RC_OK && text != nullptr && !gen::blank(text))
            title = str_rtrimmed(text);
        // The text belongs to the caller and is released whether or not it was used; deleting a
        // null pointer does nothing.
        delete[] text;
    }
    FrmObject *list = adm::list_of(ctx);
    if (list == nullptr)
        return RC_FAILED;
    // The rows are read before the list is emptied, so a failed read leaves the old contents
    // standing.
    std::vector<ClassDefault> rows;
    if (CLSD_Read(cls, rows) != RC_OK)
        return RC_FAILED;
    if (adm::emptied(list) != RC_OK)
        return RC_FAILED;
    // A list that names the class by its title shows it beside the hidden id.
    const bool titled = FRM_GetFldByID("CLASS_NAME", list) != nullptr;
    for (const ClassDefault &r : rows) {
        const ClassAttr *a = attr_of(cls, r.attr);
        // A stored default for an attribute the class does not have is reported and passed over,
        // so the other defaults still show. The row is absent from the list and thus from what a
        // later save writes.
        if (a == nullptr) {
            mess_report("S-0003-TRANS-ATTNOTFOUND", kArea, 2, r.attr.c_str(), cls.c_str());
            continue;
        }
        std::string shown = r.value, value_id;
        const std::string type = str_rtrimmed(a->UDTP_REFERENCE);
        // For a user-type attribute the id moves to VALUE_ID and VALUE shows the description: a
        // stored "3" described as "Steel" gives VALUE "Steel" and VALUE_ID "3". If the lookup
        // fails or the description is "**DELETED**", VALUE keeps the id.
        if (!type.empty()) {
            value_id = r.value;
            MDscEl *d = nullptr;
            if (UDTP_GetMDscById_Simple(type.c_str(), static_cast<short>(std::atoi(r.value.c_str())), &d) == RC_OK &&
                d != nullptr) {
                const std::string descr = gen::text_value(d, "SHORT_DESCR");
                if (descr != "**DELETED**")
                    shown = descr;
            }
            // The descriptor is released here on both outcomes; it is still null when the lookup
            // delivered nothing.
            MDscFree(d, 1);
        } else if (a->ATTR_TYPE == KDT_DATE_TYPE && !r.value.empty()) {
            char text[24] = {};
            DATE_ToExternal(static_cast<int32_t>(std::atol(r.value.c_str())), text);
            shown = str_rtrimmed(text);
        }
        MDscOwner row;
        const int16_t inherited = r.inherited;
        if (add_text(row, "CLASS_ID", cls) != RC_OK || add_text(row, "ATTR_NAME", r.attr) != RC_OK ||
            MDscAddEl(&row.d, 1, "INHERITED", KDT_SHORT_TYPE, 2, 0, &inherited) != RC_OK ||
            add_text(row, "VALUE", shown) != RC_OK || add_text(row, "ATTR_EXT_NAME", title_of_attr(a)) != RC_OK ||
            add_text(row, "VALUE_ID", value_id) != RC_OK ||
            (titled && add_text(row, "CLASS_NAME", title) != RC_OK) || FRM_Fro_AddEl(list, row.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    // The class travels as a value of QUERY, never pasted into option text.
    MDscOwner query;
    // QUERY is written last, after the list is complete. The save and the adding of an attribute
    // both read TRG_CL from it, so without this step they report the query as absent.
    if (add_text(query, "TRG_CL", cls) != RC_OK || add_text(query, "CLASS_TIT", title) != RC_OK || ctx->cld == nullptr)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(query.d, ctx->cld, "QUERY");
}

Rc METH_InsertDefault(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_InsertDefault");
    FrmObject *list = adm::list_of(ctx);
    const std::string cls = query_class(ctx);
    if (list == nullptr || cls.empty())
        return RC_FAILED;
    // All rows are collected and converted before the database is touched; an error in any row
    // returns with the stored defaults unchanged and the frame still open.
    std::vector<ClassDefault> rows;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
        MDscOwner row;
        if (FRM_Fro_UnloadEl(list, r, &row.d) != RC_OK)
            return RC_FAILED;
        ClassDefault d;
        d.attr = str_uppered(gen::text_value(row.d, "ATTR_NAME"));
        d.inherited = static_cast<short>(std::atoi(gen::text_value(row.d, "INHERITED").c_str()));
        d.value = gen::text_value(row.d, "VALUE");
        const std::string id = gen::text_value(row.d, "VALUE_ID");
        // The id wins over the text, because VALUE holds only the description for such rows. An
        // empty id or the text "-32767" counts as no id, and VALUE is stored as it stands.
        if (!id.empty() && id != "-32767")
            d.value = id;
        // CLSD_Replace checks the attributes again, but the descriptor is needed here already to
        // recognise dates.
        const ClassAttr *a = attr_of(cls, d.attr);
        if (a == nullptr)
            return mess_report("S-0003-TRANS-ATTNOTFOUND", kArea, 2, d.attr.c_str(), cls.c_str());
        // An empty date stays empty and is not converted, so it does not raise the conversion
        // error.
        if (a->ATTR_TYPE == KDT_DATE_TYPE && !d.value.empty()) {
            int32_t date = 0;
            if (DATE_ToInternal(d.value.c_str(), &date) != RC_OK)
                return mess_report("E-0222-COMM-INVCONVERSION", kArea, 1, d.value.c_str());
            d.value = std::to_string(date);
        }
        rows.push_back(std::move(d));
    }
    // The frame closes only after a successful replace, so the user's entries remain on screen
    // when saving fails.
    if (CLSD_Replace(cls, rows) != RC_OK)
        return RC_FAILED;
    return GEN_CloseFrame(ctx->frame, 1);
}
