// meth_cond.cpp - named conditions, condition texts and expressions.
#include "meta/methods/meth_cond.h"

#include "core/calc.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/types.h"
#include "gui/frm_config.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/loader.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

struct CondRow {
    char COND_NAME[10];
    char CONDITION[64];
};

std::map<std::string, std::string> &cache()
{
    static std::map<std::string, std::string> entries;
    return entries;
}

std::string key_of(const char *name)
{
    std::string key = meth_squeeze(name ? name : "");
    if (key.size() > 9)
        key.resize(9);
    return key;
}

struct DescrHolder {
    MDscEl *d = nullptr;
    ~DescrHolder() { MDscFree(d, 1); }
};

short truth_of(const MDscEl *descr, short *truth)
{
    const int16_t number = meth_result_short(descr, KDT_EMPTY_SHORT);
    *truth = number != 0 && number != KDT_EMPTY_SHORT ? 1 : 0;
    return 1;
}

} // namespace

int16_t meth_result_short(const MDscEl *descr, int16_t missing)
{
    short index = -1;
    const void *value = MDscFindValue(descr, "RESULT", &index);
    int16_t number = missing;
    short status = 0;
    if (value && index >= 0)
        FBAS_Conv_Value(value, descr[index].type, descr[index].length, 0, &number, KDT_SHORT_TYPE, 2, &status);
    return number;
}

short CNDT_GetAccess(const char *name, char *text, short load_flag)
{
    text[0] = '\0';
    const std::string key = key_of(name);
    const auto it = cache().find(key);
    if (it != cache().end()) {
        std::snprintf(text, 64, "%s", it->second.c_str());
        return 1;
    }
    if (load_flag & 1)
        meta_commit();
    CondRow row{};
    const short rc = meta_read_one("ZZ_CONDITIONS", {{"ZZ_CONDITIONS", "COND_NAME", key.c_str()}}, sizeof row, &row);
    if (rc != 1)
        return rc;
    const std::string condition = meth_squeeze(row.CONDITION);
    cache()[key] = condition;
    std::snprintf(text, 64, "%s", condition.c_str());
    return 1;
}

short CNDT_Compute(MethCtx *ctx, const char *name, short *truth, short load_flag)
{
    char text[64];
    const short rc = CNDT_GetAccess(name, text, load_flag);
    if (rc != 1)
        return rc;
    char *substituted = nullptr;
    if (GLOS_Substitution(text, nullptr, &substituted) != 1) {
        *truth = 0;
        return 3;
    }
    std::unique_ptr<char[]> holder(substituted);
    return ECOM_Condition(ctx, substituted ? substituted : text, truth);
}

void CNDT_Free(const char *name)
{
    cache().erase(key_of(name));
}

void CNDT_FreeAll()
{
    cache().clear();
}

short ECOM_Condition(MethCtx *ctx, const char *text, short *truth)
{
    std::string condition = text ? text : "";
    if (condition.find_first_not_of(' ') == std::string::npos) {
        *truth = 1;
        return 1;
    }
    *truth = 0;
    const std::string expression = "RESULT=(" + condition + ")";
    DescrHolder reads, work;
    if (CALC_CreateMDsc(expression.c_str(), &reads.d, &work.d) != 1) {
        char error[128] = {};
        const short position = CALC_GetErr(error);
        const std::string at = std::to_string(position);
        return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", "Methods/Frames", 3, at.c_str(), condition.c_str(), error);
    }
    DescrHolder vars;
    if (MDscAlloc(&vars.d, 0) != 1)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods/Frames");
    short index = -1;
    MDscFindValue(work.d, "RESULT", &index);
    const short result_type = index >= 0 ? work.d[index].type : KDT_DOUBLE_TYPE;
    const short result_length = index >= 0 ? work.d[index].length : 8;
    if (MDscAddEl(&vars.d, 1, "RESULT", result_type, result_length, 0, nullptr) != 1)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods/Frames");
    for (short i = 0; reads.d && reads.d[i].name; ++i) {
        if (std::strcmp(reads.d[i].name, "RESULT") == 0)
            continue;
        MDscEl el{};
        short owned = 0;
        const short rc = ECOM_Refr_FindValue(reads.d[i].name, ctx, ctx ? ctx->frame : nullptr, nullptr, nullptr,
                                             nullptr, &el, &owned, 2);
        if (rc != 1)
            return rc;
        const short added = MDscAddEl(&vars.d, 1, reads.d[i].name, el.type, el.length, 0, el.value);
        if (owned)
            std::free(el.value);
        if (added != 1)
            return mess_report("S-0200-COMM-NOMEMORY", "Methods/Frames");
    }
    for (short i = 0; work.d && work.d[i].name; ++i) {
        if (std::strcmp(work.d[i].name, "RESULT") != 0 &&
            MDscAddEl(&vars.d, 1, work.d[i].name, work.d[i].type, work.d[i].length, 0, nullptr) != 1)
            return mess_report("S-0200-COMM-NOMEMORY", "Methods/Frames");
    }
    if (CALC_Compute(expression.c_str(), vars.d) != 1) {
        char error[128] = {};
        const short position = CALC_GetErr(error);
        const std::string at = std::to_string(position);
        return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", "Methods/Frames", 3, at.c_str(), condition.c_str(), error);
    }
    return truth_of(vars.d, truth);
}

bool METH_CheckCondition(MDscEl *descr, const char *condition)
{
    std::string text = condition ? condition : "";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return true;
    const std::string expression = "RESULT=" + text;
    if (CALC_Compute(expression.c_str(), descr) != 1) {
        mess_report("E-0119-COMM-SYNTAX_IN_CONDITION", "Methods", 1, text.c_str());
        return false;
    }
    return meth_result_short(descr, 0) != 0;
}

namespace {

// Frame configurations choose by named conditions: the frames ask through
// their hook, which the engine fills wherever it is linked in.
short configuration_condition(const char *name, MethCtx *ctx, short load_flag, short *holds)
{
    *holds = 0;
    return CNDT_Compute(ctx, name, holds, load_flag);
}

const bool g_configuration_hook_set = [] {
    CNFG_SetConditionHook(configuration_condition);
    return true;
}();

} // namespace
