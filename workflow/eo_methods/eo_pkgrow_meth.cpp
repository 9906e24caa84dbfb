// workflow/eo_methods/eo_pkgrow_meth.cpp - EO package row methods.
#include "workflow/eo_methods/eo_pkgrow_meth.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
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
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// DB_CL (or DEL_CL) of the option text: present, not empty, a class with a table.
[[nodiscard]] Rc check_class(const MethCtx *ctx, const char *option, const char *area, std::string &cls,
                             MDscOwner &record)
{
    if (eo_meth::opt_text(ctx, option, cls) != RC_OK || cls.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
    void *block = nullptr;
    if (MDscCreateDBObj(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, cls.c_str()) != RC_OK)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", area, 1, cls.c_str());
    return RC_OK;
}

void drop_identity(MDscEl *d)
{
    const char *drop[] = {"ZZ_ID", "DB_ZZ_ID"};
    DescrBuilder(d).remove(drop, 2); // absent ones are simply not there
}

// NAME=VALUE pairs separated by blanks (and tabs where allowed). false when
// a part has no "=" or no name.
bool split_pairs(const std::string &text, bool tabs, Pairs &out)
{
    std::size_t i = 0;
    auto sep = [&](char c) { return c == ' ' || (tabs && c == '\t'); };
    while (i < text.size()) {
        while (i < text.size() && sep(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::size_t j = i;
        while (j < text.size() && !sep(text[j]))
            ++j;
        const std::string part = text.substr(i, j - i);
        const std::size_t eq = part.find('=');
        if (eq == std::string::npos || eq == 0)
            return false;
        out.emplace_back(part.substr(0, eq), part.substr(eq + 1));
        i = j;
    }
    return true;
}

// NAME='VALUE' pairs: the name ends at a blank, tab or "="; the value is
// enclosed in apostrophes and may hold blanks. A name without a value gives
// an empty second and false.
bool split_quoted(const std::string &text, Pairs &out, std::string &bad)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '=')
            ++j;
        const std::string name = text.substr(i, j - i);
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '='))
            ++j;
        if (j >= text.size() || text[j] != '\'') {
            bad = name;
            return false;
        }
        const std::size_t close = text.find('\'', j + 1);
        if (close == std::string::npos) {
            bad = name;
            return false;
        }
        out.emplace_back(name, text.substr(j + 1, close - j - 1));
        i = close + 1;
    }
    return true;
}

// The texts of the elements of names, taken from values.
std::vector<std::string> cometh_texts(const MDscEl *names, const MDscEl *values)
{
    std::vector<std::string> out;
    for (short i = 0; names != nullptr && names[i].name != nullptr; ++i)
        out.push_back(eo_meth::text(values, names[i].name));
    return out;
}

std::string upper_trim(const char *s)
{
    return str_uppered(wf::trim(s).c_str());
}

// The element of d named like name, letter case and trailing blanks ignored; -1 none.
[[nodiscard]] short find_loose(const MDscEl *d, const std::string &name)
{
    const std::string want = upper_trim(name.c_str());
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        if (upper_trim(d[i].name) == want)
            return i;
    return -1;
}

// The class named by the option with its record, and the FLDS text of a
// method that matches rows by fields (RC_NOT_FOUND when FLDS is missing).
[[nodiscard]] Rc class_and_fields(MethCtx *ctx, const char *class_option, const char *area, std::string &cls,
                                  MDscOwner &record, std::string &flds)
{
    const Rc rc = check_class(ctx, class_option, area, cls, record);
    if (rc != RC_OK)
        return rc;
    return eo_meth::opt_text(ctx, "FLDS", flds) == RC_OK ? RC_OK : RC_NOT_FOUND;
}

// An attribute the class lacks: S-0404-TRANS-INVATTRIBUTE.
[[nodiscard]] Rc not_an_attribute(const char *area, const std::string &name, const std::string &cls)
{
    mess_report("S-0404-TRANS-INVATTRIBUTE", area, 2, name.c_str(), cls.c_str());
    return RC_FAILED;
}

// The record's attribute added to the condition with the value as text.
[[nodiscard]] Rc add_condition(MDscOwner &cond, const MDscEl &attr, const std::string &value)
{
    if (MDscAddEl(cond.out(), 1, attr.name, attr.type, attr.length, 0, nullptr) != RC_OK ||
        MDscSetValueType(cond.d, attr.name, KDT_STR_TYPE, 0, value.c_str()) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

Rc METH_WRKF_Add_EO_DOC(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_Add_EO_DOC");
    constexpr const char *kArea = "METH_WRKF_Add_EO_DOC";
    std::string cls;
    MDscOwner record;
    Rc rc = check_class(ctx, "DB_CL", kArea, cls, record);
    if (rc != RC_OK)
        return rc;
    drop_identity(record.d);
    for (short i = 0; rc == RC_OK && record.d[i].name != nullptr; ++i) {
        std::string v;
        if (opt(ctx, record.d[i].name, v) != RC_OK) {
            rc = RC_NOT_FOUND;
            break;
        }
        if (record.d[i].type == KDT_SHORT_TYPE) {
            char *end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            const bool whole = !v.empty() && end != nullptr && *end == '\0' && n >= -32768 && n <= 32767;
            const int16_t s = whole ? static_cast<int16_t>(n) : static_cast<int16_t>(v == "0" ? 0 : 1);
            rc = MDscSetValueN(record.d, i, 0, &s);
        } else {
            rc = MDscSetValueType(record.d, record.d[i].name, KDT_STR_TYPE, 0, v.c_str());
        }
        if (rc != RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK) {
        AuthChecksOff off;
        rc = ETRN_InsertObj(cls.c_str(), record.d, 0, TRANS_END_COMMIT, 0, 0, 0);
    }
    eo_meth::close_unless_0(ctx);
    return rc;
}

Rc METH_ToolGetEoObjs(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ToolGetEoObjs");
    constexpr const char *kArea = "METH_ToolGetEoObjs";
    std::string eo, lnk;
    if (opt(ctx, "EO_ID", eo) != RC_OK || eo.empty() || opt(ctx, "EO_LNK_CL", lnk) != RC_OK || lnk.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    const bool mass = gen::has_option(ctx, "MASS_SLCT", 2) || gen::has_option(eo_meth::opener(ctx), "MASS_SLCT", 2);
    std::string pfo_id;
    FrmObject *pfo = nullptr;
    if (opt(ctx, "PFO_TO_FILL", pfo_id) == RC_OK) {
        pfo = ctx->frame != nullptr ? FRM_GetObjByID(pfo_id.c_str(), ctx->frame) : nullptr;
        if (pfo == nullptr)
            return RC_FAILED;
    } else {
        pfo = ctx->frame != nullptr ? ctx->frame->dflt_activ_obj : nullptr;
        if (pfo == nullptr)
            return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    }
    if (!mass && !gen::is_list(pfo))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, pfo->id);
    FrmObject *target = ctx->target;
    if (target == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    if (!gen::is_list(target))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, target->id);
    const std::string cls = wf::trim(target->base_class);
    if (!mass && str_uppered(cls.c_str()) != upper_trim(pfo->base_class))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    MDscOwner link_ident, obj_ident;
    void *b1 = nullptr, *b2 = nullptr;
    if (MDscCreateIdentObj(link_ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &b1, lnk.c_str(), 0) != RC_OK ||
        MDscCreateIdentObj(obj_ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &b2, cls.c_str(), 0) != RC_OK)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    short at = -1;
    MDscFindValue(link_ident.d, "EO_ID", &at);
    if (at < 0)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    ArrayOwner links;
    Rc rc = wf::read_rows(lnk.c_str(), {{"EO_ID", eo}}, links);
    if (rc == RC_NOT_FOUND || (rc == RC_OK && links.a->row_count == 0)) {
        mess_report("E-6018-EO-LNK_OBJ_NOT_FOUND", "EO", 1, eo.c_str());
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    // The identifiers already shown.
    std::vector<std::vector<std::string>> shown;
    if (!mass)
        if (Array *a = gen::array_of(pfo))
            for (int32_t r = 0; r < a->row_count; ++r) {
                MDscOwner v;
                if (FRM_MDscCopyClFromRow(v.out(), MDSC_NAMES_EACH, nullptr, pfo, "", 0, r) == RC_OK)
                    shown.push_back(cometh_texts(obj_ident.d, v.d));
            }
    for (int32_t r = 0; r < links.a->row_count; ++r) {
        MDscOwner link;
        if (ArrayCopyFromRow(links.a, r, link.out(), 0, 0) != RC_OK)
            return RC_FAILED;
        DescrBuilder(obj_ident.d).copy(link.d, 0);
        if (!mass) {
            const std::vector<std::string> id = cometh_texts(obj_ident.d, obj_ident.d);
            bool present = false;
            for (const auto &s : shown)
                present = present || s == id;
            if (present)
                continue;
            shown.push_back(id);
        }
        ArrayOwner objs;
        rc = wf::read_rows_where(cls.c_str(), obj_ident.d, objs);
        if (rc == RC_NOT_FOUND)
            continue;
        MDscOwner obj;
        if (rc != RC_OK || ArrayCopyFromRow(objs.a, 0, obj.out(), 0, 0) != RC_OK)
            return RC_FAILED;
        rc = FRM_Fro_AddEl(target, obj.d, 0, 0, 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc METH_FillDbClAcrdLB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FillDbClAcrdLB");
    constexpr const char *kArea = "METH_FillDbClAcrdLB";
    std::string cls, flds;
    MDscOwner record, ident, given;
    Rc rc = check_class(ctx, "DB_CL", kArea, cls, record);
    if (rc != RC_OK)
        return rc;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    if (eo_meth::opt_text(ctx, "FLDS", flds) == RC_OK && !flds.empty()) {
        Pairs pairs;
        if (!split_pairs(flds, true, pairs)) {
            mess_report("S-0201-COMM-SYNTAX_ERROR", kArea, 1, flds.c_str());
            return RC_FAILED;
        }
        for (const auto &[name, value] : pairs) {
            short idx = find_loose(record.d, name);
            if (idx < 0) {
                mess_report("S-0404-TRANS-INVATTRIBUTE", kArea, 2, name.c_str(), cls.c_str());
                return RC_FAILED;
            }
            if (MDscAddEl(given.out(), 1, record.d[idx].name, record.d[idx].type, record.d[idx].length, 0, nullptr) !=
                    RC_OK ||
                MDscSetValueType(given.d, record.d[idx].name, KDT_STR_TYPE, 0, value.c_str()) != RC_OK)
                return RC_FAILED;
        }
    }
    FrmObject *list = ctx->target;
    if (list == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    Array *a = gen::array_of(list);
    if (a == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, list->id);
    for (int32_t r = 0; rc == RC_OK && r < a->row_count; ++r) {
        if (FRM_GetRowMark(list, r, 1) == 0 || FRM_GetRowMark(list, r, 0) == 3)
            continue;
        MDscOwner row;
        if (FRM_MDscCopyClFromRow(row.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, r) != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(ident.d);
        MDscSetEmptyAll(record.d);
        for (MDscEl *d : {ident.d, record.d}) {
            DescrBuilder(d).copy(given.d, 0).copy(row.d, 0);
            // The order's own id from FLDS wins over a row's field.
            short e = -1;
            if (MDscFindValue(given.d, "EO_ID", &e) != nullptr && e >= 0)
                DescrBuilder(d).set("EO_ID", 0, given.d[e].value); // absent in d: nothing to set
        }
        int32_t count = 0;
        rc = test_object(cls.c_str(), 1, ident.d, 1, &count, TRANS_END_NO_ROLLBACK);
        if (rc == RC_OK && count == 0) {
            MDscOwner rec;
            if (MDscMerge(rec.out(), 1, 0, record.d) != RC_OK)
                return RC_FAILED;
            drop_identity(rec.d);
            rc = wf::insert_record(cls.c_str(), rec.d);
        }
    }
    return rc;
}

Rc METH_ChckDBObjExist(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChckDBObjExist");
    constexpr const char *kArea = "METH_ChckDBObjExist";
    std::string cls, flds;
    MDscOwner record, cond;
    Rc rc = class_and_fields(ctx, "DB_CL", kArea, cls, record, flds);
    if (rc != RC_OK)
        return rc;
    Pairs pairs;
    if (!split_pairs(flds, false, pairs)) {
        mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, flds.c_str());
        return RC_FAILED;
    }
    for (const auto &[name, value] : pairs) {
        short idx = -1;
        MDscFindValue(record.d, str_uppered(name.c_str()).c_str(), &idx);
        if (idx < 0)
            return not_an_attribute(kArea, name, cls);
        if (add_condition(cond, record.d[idx], value) != RC_OK)
            return RC_FAILED;
    }
    return eo_meth::any_row(cls.c_str(), cond.d);
}

Rc METH_DbDeleteGrp(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DbDeleteGrp");
    constexpr const char *kArea = "METH_DbDeleteGrp";
    std::string cls, flds;
    MDscOwner record, cond;
    Rc rc = class_and_fields(ctx, "DEL_CL", kArea, cls, record, flds);
    if (rc != RC_OK)
        return rc;
    Pairs pairs;
    std::string bad;
    if (!split_quoted(flds, pairs, bad))
        return not_an_attribute(kArea, bad, cls);
    for (const auto &[name, value] : pairs) {
        const short idx = find_loose(record.d, name);
        if (idx < 0)
            return not_an_attribute(kArea, name, cls);
        if (wf::trim(value.c_str()).empty())
            continue; // an empty value takes no part in the match
        if (add_condition(cond, record.d[idx], value) != RC_OK)
            return RC_FAILED;
    }
    if (cond.d == nullptr || cond.d[0].name == nullptr) {
        mess_report("S-0208-COMM-INVPARAM", kArea, 1, "FLDS");
        return RC_FAILED;
    }
    AuthChecksOff off;
    rc = ETRN_DeleteGroup(cls.c_str(), 0, cond.d, 0, TRANS_END_COMMIT, 0, 0);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

const MethTable eo_pkgrow_methods[] = {
    {"Insert_eo_doc", meth_address(&METH_WRKF_Add_EO_DOC)},
    {"ToolGetEoObjs", meth_address(&METH_ToolGetEoObjs)},
    {"FillDbClAcrdLB", meth_address(&METH_FillDbClAcrdLB)},
    {"ChckDBObjExist", meth_address(&METH_ChckDBObjExist)},
    {"DbDeleteGrp", meth_address(&METH_DbDeleteGrp)},
};

} // namespace

Rc EOPR_RegisterMethods()
{
    return meth_register_rows(eo_pkgrow_methods);
}
