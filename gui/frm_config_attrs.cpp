// gui/frm_config_attrs.cpp - the names that a frame's configuration
// conditions refer to, by reference kind.
//
// A frame prepared for a new object fills in beforehand what its secondary
// configuration will be chosen by: the names of the wanted kind that the
// conditions of the frame's ZZ_CONFIG rows read, directly or through a
// glossary parameter of the frame. A condition that is not defined is passed
// over, as it is when the configuration is chosen.
#include "gui/frm_config.h"

#include "core/calc.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "meta/catalogue/glossary.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_subst.h"

#include <string>
#include <vector>

namespace {

constexpr const char *kArea = "Frame Configurations";
// Room for the value a caller later puts under a name.
constexpr short kNameValueLength = 255;

bool has_element(const MDscEl *descr, const std::string &name)
{
    for (short i = 0; descr != nullptr && descr[i].name != nullptr; ++i)
        if (name == descr[i].name)
            return true;
    return false;
}

} // namespace

Rc CNFG_AddAttrsForSecondary(const char *frame_id, short ref_kind, MDscEl **descr, const MDscEl *names,
                             short trans_mode)
{
    for (short i = 0; names != nullptr && names[i].name != nullptr; ++i) {
        std::string text = names[i].name;
        std::string rest;
        short kind = ECOM_Refr_CheckReference(text.c_str(), rest);
        if (kind == REF_GLOSSARY) {
            char path[256] = "";
            const Rc rc = GLOS_GetAccess(text.c_str(), frame_id, path, trans_mode);
            if (rc == RC_FAILED)
                return RC_FAILED;
            if (rc == RC_OK) {
                text = path;
                kind = ECOM_Refr_CheckReference(text.c_str(), rest);
            }
        }
        if (kind != ref_kind)
            continue;
        const std::string name = kind == REF_CURR_OBJ ? text : rest;
        if (name.empty() || has_element(*descr, name))
            continue;
        if (*descr == nullptr && MDscAlloc(descr, 0) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        if (MDscAddEl(descr, 1, name.c_str(), KDT_STR_TYPE, kNameValueLength, 0, nullptr) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    return RC_OK;
}

Rc CNFG_AttrsForSecondary(const char *frame_id, short ref_kind, MDscEl **descr, short trans_mode)
{
    TraceScope trace("CNFG_AttrsForSecondary");
    MDscFree(*descr, 1);
    *descr = nullptr;
    FrmConfig *entry = nullptr;
    Rc rc = CNFG_GetAccess(frame_id, &entry, trans_mode);
    if (rc != RC_OK)
        return rc;
    // The cache entry is valid only until its type changes: keep the names.
    std::vector<std::string> conditions;
    for (short r = 0; r < entry->count; ++r)
        conditions.emplace_back(entry->rows[r].cond_name);
    for (std::size_t r = 0; rc == RC_OK && r < conditions.size(); ++r) {
        char text[64] = "";
        const Rc found = CNDT_GetAccess(conditions[r].c_str(), text, trans_mode);
        if (found == RC_NOT_FOUND)
            continue;
        if (found != RC_OK)
            return RC_FAILED;
        MDscEl *reads = nullptr, *assigns = nullptr;
        if (CALC_CreateMDsc(text, &reads, &assigns) != 1) {
            char error[128] = "";
            CALC_GetErr(error);
            return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", kArea, 3, "0", text, error);
        }
        rc = CNFG_AddAttrsForSecondary(frame_id, ref_kind, descr, reads, trans_mode);
        if (rc == RC_OK)
            rc = CNFG_AddAttrsForSecondary(frame_id, ref_kind, descr, assigns, trans_mode);
        MDscFree(reads, 1);
        MDscFree(assigns, 1);
    }
    return rc;
}
