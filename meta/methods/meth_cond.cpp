// meth_cond.cpp - named conditions, condition texts and expressions.
#include "meta/methods/meth_cond.h"

#include "core/calc.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "meta/from_gui.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/loader.h"
#include "meta/methods/meth_expr.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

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

} // namespace

int16_t meth_result_short(const MDscEl *descr, int16_t missing)
{
    short index = -1;
    const void *value = MDscFindValue(descr, "RESULT", &index);
    int16_t number = 0;
    short status = 0;
    if (value && index >= 0 &&
        FBAS_Conv_Value(value, descr[index].type, descr[index].length, 0, &number, KDT_SHORT_TYPE, 2, &status) == RC_OK)
        return number;
    return missing;
}

Rc CNDT_ReadDB(CondEntry *entry, short load_flag)
{
    TraceScope trace("CNDT_ReadDB");
    const std::string key = key_of(entry->COND_NAME);
    if (load_flag & 1)
        meta_commit_reads();
    CondEntry row{};
    const Rc rc = meta_read_one("ZZ_CONDITIONS", {{"ZZ_CONDITIONS", "COND_NAME", key.c_str()}}, sizeof row, &row);
    if (rc != RC_OK)
        return rc;
    std::snprintf(entry->COND_NAME, sizeof entry->COND_NAME, "%s", meth_squeeze(row.COND_NAME).c_str());
    std::snprintf(entry->CONDITION, sizeof entry->CONDITION, "%s", meth_squeeze(row.CONDITION).c_str());
    return RC_OK;
}

Rc CNDT_GetAccess(const char *name, char *text, short load_flag)
{
    text[0] = '\0';
    const std::string key = key_of(name);
    const auto it = cache().find(key);
    if (it != cache().end()) {
        std::snprintf(text, 64, "%s", it->second.c_str());
        return RC_OK;
    }
    CondEntry entry{};
    std::snprintf(entry.COND_NAME, sizeof entry.COND_NAME, "%s", key.c_str());
    const Rc rc = CNDT_ReadDB(&entry, load_flag);
    if (rc != RC_OK)
        return rc;
    cache()[key] = entry.CONDITION;
    std::snprintf(text, 64, "%s", entry.CONDITION);
    return RC_OK;
}

Rc CNDT_Compute(MethCtx *ctx, const char *name, short *truth, short load_flag)
{
    char text[64];
    const Rc rc = CNDT_GetAccess(name, text, load_flag);
    if (rc != RC_OK)
        return rc;
    char *substituted = nullptr;
    if (GLOS_Substitution(text, nullptr, &substituted) != RC_OK) {
        *truth = 0;
        return RC_FAILED;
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

Rc ECOM_Condition(MethCtx *ctx, const char *text, short *truth)
{
    std::string condition = text ? text : "";
    if (condition.find_first_not_of(' ') == std::string::npos) {
        *truth = 1;
        return RC_OK;
    }
    *truth = 0;
    MDscOwner result;
    const Rc rc = ECOM_Expression(ctx, condition.c_str(), &result.d);
    if (rc != RC_OK)
        return rc;
    *truth = meth_expr_truth(result.d);
    return RC_OK;
}

Rc CNDT_PrepareCondition(MethCtx *ctx, const char *name, MDscEl **result, MDscEl **variables, char **calc_text,
                         short load_flag)
{
    *result = nullptr;
    *variables = nullptr;
    *calc_text = nullptr;
    char text[64];
    const Rc rc = CNDT_GetAccess(name, text, load_flag);
    if (rc != RC_OK)
        return rc;
    return ECOM_PrepareCondition(ctx, text, result, variables, calc_text);
}

Rc CNDT_RePrepareCondition(MethCtx *ctx, MDscEl *result, MDscEl *variables)
{
    return ECOM_RePrepareExpression(ctx, result, variables);
}

Rc CNDT_CalcPreparedCondition(const char *calc_text, MDscEl *result, MDscEl *variables, short *truth)
{
    return ECOM_CalcPreparedCondition(calc_text, result, variables, truth);
}

bool METH_CheckCondition(MDscEl *descr, const char *condition)
{
    std::string text = condition ? condition : "";
    str_rtrim(text);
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
[[nodiscard]] Rc configuration_condition(const char *name, MethCtx *ctx, short load_flag, short *holds)
{
    *holds = 0;
    return CNDT_Compute(ctx, name, holds, load_flag);
}

const bool g_configuration_hook_set = [] {
    CNFG_SetConditionHook(configuration_condition);
    return true;
}();

} // namespace
