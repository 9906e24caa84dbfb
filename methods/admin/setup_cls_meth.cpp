// methods/admin/setup_cls_meth.cpp - the per-class setup frame (see setup_cls_meth.h).
#include "methods/admin/setup_cls_meth.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/adm_choice.h"
#include "methods/frame/gen_method_services.h"
#include "methods/common/gen_util.h"
#include "methods/admin/setup_meth_db.h"

namespace {

constexpr const char *kArea = "Setup";
constexpr const char *kTypePrefix = "ZZ_UDCDTYPE";

std::string dict_or(const char *key, const std::string &fallback)
{
    char text[256] = "";
    if (DICT_GetAccess(key, text, sizeof text, 0) == RC_OK && text[0] != '\0' && std::strcmp(text, META_NOT_FOUND) != 0)
        return str_rtrimmed(text);
    return fallback;
}

Rc add_text(MDscOwner &d, const char *name, const std::string &v)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str());
}

// What the per-class frame needs of the frame that opened it.
struct ClassSetup {
    MethCtx *inv = nullptr;         // the context that opened the frame
    bool type_mode = false;         // values per value of a user-defined type
    std::string type;               // in type mode: the type whose values are listed
    std::string title;              // CLASS_ID and CLASS_NAME of the all-classes row
    FrmObject *setup_list = nullptr; // the setup frame's "<name>_LBOX"
    FrmField *field = nullptr;      // the setup field the frame was opened from
};

[[nodiscard]] Rc prepare(MethCtx *ctx, ClassSetup &s)
{
    s.inv = gen::invoking_ctx(ctx);
    if (s.inv == nullptr)
        return RC_FAILED;
    const std::string cls = gen::option_value(s.inv, "CLASS_ID", 2);
    s.type_mode = cls.rfind(kTypePrefix, 0) == 0;
    if (s.type_mode)
        s.type = str_uppered(gen::option_value(s.inv, "PREF_VALUE", 2));
    s.title = dict_or(s.type_mode ? "GenCBAllTypes" : "AllClasses", "AllClasses");
    std::string list_id = gen::option_value(ctx, "SLCT_FRM_OBJ", 2);
    if (list_id.empty())
        list_id = gen::option_value(s.inv, "SLCT_FRM_OBJ", 2);
    if (list_id.empty() || s.inv->frame == nullptr)
        return mess_report("S-0026-COMM-NOOPTIONS", kArea, 1, "SLCT_FRM_OBJ");
    s.setup_list = FRM_GetObjByID(str_uppered(list_id).c_str(), s.inv->frame);
    s.field = s.inv->field;
    return s.setup_list != nullptr && gen::is_list(s.setup_list) ? RC_OK : RC_FAILED;
}

std::string type_descr(const std::string &type, const std::string &id_text)
{
    MDscEl *d = nullptr;
    std::string out = id_text;
    if (UDTP_GetMDscById_Simple(type.c_str(), static_cast<short>(std::atoi(id_text.c_str())), &d) == RC_OK && d != nullptr)
        out = gen::text_value(d, "SHORT_DESCR");
    MDscFree(d, 1);
    return out;
}

// The value id of a type value named by its short description ("" when none).
std::string type_id(const std::string &type, const std::string &descr)
{
    MDscOwner partial;
    if (add_text(partial, "SHORT_DESCR", descr) != RC_OK)
        return "";
    short id = 0, pos = 0;
    if (UDTP_GetIdByMDsc(type.c_str(), nullptr, 0, partial.d, &id, &pos) != RC_OK)
        return "";
    return std::to_string(id);
}

// The value the setup panel shows in the field the frame was opened from.
std::string field_value(const ClassSetup &s)
{
    if (s.field == nullptr || s.field->owner == nullptr)
        return "";
    MDscOwner values;
    if (FRM_MDscCreateFldNames(&values.d, MDSC_NAMES_EACH, 2, nullptr, s.field->owner) != RC_OK)
        return "";
    return gen::text_value(values.d, s.field->id);
}

std::string row_text(FrmObject *list, int32_t row, const char *name)
{
    MDscOwner d;
    if (FRM_Fro_UnloadEl(list, row, &d.d) != RC_OK)
        return "";
    return gen::text_value(d.d, name);
}

[[nodiscard]] Rc append(FrmObject *list, const std::string &cls, const std::string &name, const std::string &value)
{
    MDscOwner row;
    if (add_text(row, "CLASS_ID", cls) != RC_OK || add_text(row, "CLASS_NAME", name) != RC_OK ||
        add_text(row, "VALUE_ID", value) != RC_OK)
        return RC_FAILED;
    return FRM_Fro_AddEl(list, row.d, 0, 0, 0);
}

// The target list of a setup method, once its setup is prepared; null
// when the target is no list or the setup cannot be prepared.
FrmObject *prepared_list(MethCtx *ctx, ClassSetup &s)
{
    FrmObject *list = ctx->target;
    return list != nullptr && gen::is_list(list) && prepare(ctx, s) == RC_OK ? list : nullptr;
}

} // namespace

Rc METH_LoadClassSetup(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_LoadClassSetup");
    ClassSetup s;
    FrmObject *list = prepared_list(ctx, s);
    if (list == nullptr)
        return RC_FAILED;
    // Look-ups of VALUE_ID offer the values of the field's type (NONE: none).
    {
        const std::string udtp = s.field != nullptr && s.field->ref != nullptr && !gen::blank(s.field->ref->type_name)
            ? str_rtrimmed(s.field->ref->type_name)
            : "NONE";
        MDscOwner param;
        if (add_text(param, "UDTP", udtp) != RC_OK || (ctx->cld != nullptr &&
                                                  ECOM_GEN_MDscToParam(param.d, ctx->cld, "PARAM") != RC_OK))
            return RC_FAILED;
    }
    if (adm::emptied(list) != RC_OK)
        return RC_FAILED;
    if (append(list, s.title, s.title, field_value(s)) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(s.setup_list); ++r) {
        const std::string id = str_uppered(row_text(s.setup_list, r, "CLASS_ID"));
        const std::string value = row_text(s.setup_list, r, "VALUE_ID");
        const std::string shown = s.type_mode ? type_descr(s.type, id) : id;
        const std::string name = s.type_mode ? shown : gen::class_title(id.c_str());
        if (append(list, shown, name, value) != RC_OK)
            return RC_FAILED;
    }
    if (s.type_mode) {
        std::snprintf(ctx->frame->title, sizeof ctx->frame->title, "%s", "Type Independent Setup");
        for (short i = 0; i < list->field_count; ++i)
            if (std::strcmp(list->fields[i].id, "CLASS_ID") == 0)
                std::snprintf(list->fields[i].title, sizeof list->fields[i].title, "%s", "Type");
    }
    const int32_t n = FRM_Fro_GetElNum(list);
    return n > 0 ? FRM_SetRowIDsForArray(list, 0, n - 1) : RC_OK;
}

Rc METH_UnLoadClassSetup(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_UnLoadClassSetup");
    ClassSetup s;
    FrmObject *list = prepared_list(ctx, s);
    if (list == nullptr)
        return RC_FAILED;
    if (adm::emptied(s.setup_list) != RC_OK)
        return RC_FAILED;
    const bool titled = [&] {
        FrmLookupQuiet quiet; // a setup list without class titles is no error
        return FRM_GetFldByID("CLASS_NAME", s.setup_list) != nullptr;
    }();
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
        const std::string id = row_text(list, r, "CLASS_ID");
        const std::string value = row_text(list, r, "VALUE_ID");
        if (id == s.title) {
            if (s.field == nullptr || s.field->owner == nullptr)
                continue;
            MDscOwner one;
            if (add_text(one, s.field->id, value) != RC_OK ||
                FRM_Pnl_SetValueByMDsc(s.field->owner, one.d, 1, nullptr, s.field->owner->widget != nullptr) != RC_OK)
                return RC_FAILED;
            continue;
        }
        const std::string stored = s.type_mode ? type_id(s.type, id) : id;
        if (stored.empty())
            continue; // a type value that no longer exists
        // The setup list's class title (display only) is the one this list shows.
        MDscOwner row;
        if (add_text(row, "CLASS_ID", stored) != RC_OK || add_text(row, "VALUE_ID", value) != RC_OK ||
            (titled && add_text(row, "CLASS_NAME", row_text(list, r, "CLASS_NAME")) != RC_OK) ||
            FRM_Fro_AddEl(s.setup_list, row.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_AddNewClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_AddNewClass");
    FrmObject *list = ctx->target;
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (list == nullptr || !gen::is_list(list))
        return RC_FAILED;
    const std::string pref_name = str_uppered(gen::option_value(inv, "PREF_NAME", 2));
    const std::string pref_value = gen::option_value(inv, "PREF_VALUE", 2);
    const std::string cls = str_uppered(gen::option_value(inv, "CLASS_ID", 2));
    const bool type_mode = cls.rfind(kTypePrefix, 0) == 0;
    std::string title = dict_or("STitSlctCls", "");
    std::string table;
    if (!pref_name.empty() && !pref_value.empty() && !cls.empty())
        table = type_mode ? kTypePrefix : cls;
    if (type_mode)
        title = dict_or("GenCBSelectType", title);
    // Names are checked against the catalogue there; the value is bound.
    std::vector<std::pair<std::string, std::string>> choices;
    if (STPM_ClassChoices(table, table.empty() ? "" : pref_name, table.empty() ? "" : pref_value, choices) != RC_OK)
        return RC_FAILED;
    std::string ignored;
    if (inv != nullptr && gen::opt(inv, "NO_DUPS", ignored) == RC_OK) {
        std::vector<std::string> listed;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            const std::string id = row_text(list, r, "CLASS_ID");
            listed.push_back(type_mode ? type_id(str_uppered(pref_value), id) : id);
        }
        std::erase_if(choices, [&](const auto &c) {
            return std::find(listed.begin(), listed.end(), c.first) != listed.end();
        });
    }
    if (choices.empty())
        return RC_OK;

    adm::Choice choice;
    choice.columns = {{"CLASS_ID", 32}, {"CLASS_NAME", 80}};
    choice.title = title;
    for (auto &[id, name] : choices) {
        const std::string shown = name.empty() ? id : (type_mode ? name : dict_or(name.c_str(), name));
        choice.rows.push_back({{"CLASS_ID", id}, {"CLASS_NAME", shown}});
    }
    if (type_mode)
        choice.titles = {{"CLASS_ID", "GenValue"}, {"CLASS_NAME", "GenDescr"}};
    std::vector<adm::Row> chosen;
    const Rc rc = adm::choose(ctx, choice, chosen);
    if (rc != RC_OK)
        return rc;
    const std::string chosen_id = chosen[0]["CLASS_ID"];
    const std::string chosen_name = chosen[0]["CLASS_NAME"].empty() ? chosen_id : chosen[0]["CLASS_NAME"];
    // In type mode the list shows a value by its description.
    return append(list, type_mode ? chosen_name : chosen_id, chosen_name, "") == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_DeleteClass(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_DeleteClass");
    if (METH_CheckListEmpty(ctx, group) != RC_OK)
        return RC_FAILED;
    FrmObject *list = ctx->target;
    if (list == nullptr || !gen::is_list(list))
        return RC_FAILED;
    // The all-classes row (row 0) is never deleted.
    if (FRM_Fro_GetFirstSelectedElNum(list) <= 0)
        return RC_OK;
    return adm::delete_selected(list);
}
