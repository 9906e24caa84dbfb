// meth_exec.cpp - running methods: authorisation, row collection, option
// substitution, composite and simple methods, handlers and external commands,
// and the end of the transaction.
#include "meta/methods/meth_exec.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "meta/frmrec.h"
#include "meta/from_gui.h"
#include "meta/catalogue/glossary.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"
#include "meta/methods/meth_table.h"
#include "platform/proc/spawn.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

// The chain of methods running now, outermost first.
std::vector<std::string> &running()
{
    static std::vector<std::string> chain;
    return chain;
}

class RunningGuard {
public:
    explicit RunningGuard(const std::string &id) { running().push_back(id); }
    ~RunningGuard() { running().pop_back(); }
    RunningGuard(const RunningGuard &) = delete;
    RunningGuard &operator=(const RunningGuard &) = delete;
};

bool is_running(const std::string &id)
{
    for (const std::string &entry : running())
        if (entry == id)
            return true;
    return false;
}

std::string normalised_class(const char *name)
{
    std::string text = name ? name : "";
    if (text.size() > 32)
        text.resize(32);
    text = meth_squeeze(text);
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool has_rows_array(const FrmObject *target)
{
    return target && target->internal && target->internal->kind == OBJ_ARRAY;
}

int32_t array_rows(FrmObject *target)
{
    return has_rows_array(target) ? static_cast<Array *>(target->internal)->row_count : 0;
}

// Ends the outermost run's transaction by its result: success commits, and a
// commit that fails (a constraint checked at commit; the SQL layer has logged
// it) makes the run a failure; any other result rolls back and stays.
[[nodiscard]] Rc end_transaction(Rc result)
{
    return trans_end(result);
}

[[nodiscard]] Rc run_external(MethCtx *ctx, const MethFunction &function)
{
    std::string command = function.function_name;
    std::string options = function.options;
    str_rtrim(options);
    if (options != "--")
        command += " " + options;
    std::vector<std::string> args;
    const Rc rc = meth_substitute_command(ctx, command.c_str(), args);
    if (rc != RC_OK)
        return rc;
    if (args.empty())
        return RC_OK;
    pid_t pid = 0;
    const int error = proc_start(args, function.nowait_flag != 0, &pid);
    if (error != 0)
        return mess_report("E-2005-EXEC-ERROR", "Methods", 2, args[0].c_str(), std::strerror(error));
    if (function.nowait_flag)
        return RC_OK;
    const int waited = proc_wait(pid);
    if (waited != 0)
        return mess_report("E-2005-EXEC-ERROR", "Methods", 2, args[0].c_str(), std::strerror(waited));
    return RC_OK;
}

// A composite method: every sub-method whose condition holds, in order.
[[nodiscard]] Rc run_composite(MethCtx *copy, uint16_t group, Rc previous, const MethDescr &descr)
{
    MDscOwner vars_owner;
    MDscEl *&vars = vars_owner.d;
    if (MDscAlloc(&vars, 0) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    const int16_t zero = 0;
    for (const SubMethodEntry &sub : descr.submethods) {
        short index = -1;
        MDscFindValue(vars, sub.alias.c_str(), &index);
        if (!sub.alias.empty() && index < 0)
            DescrBuilder(&vars).add(sub.alias.c_str(), KDT_SHORT_TYPE, 2, 0, &zero);
    }
    const int16_t prev = previous == RC_OK ? 1 : 0;
    DescrBuilder(&vars).add("PREV", KDT_SHORT_TYPE, 2, 0, &prev).add("RESULT", KDT_SHORT_TYPE, 2, 0, &zero);

    const char *parent_options = copy->options;
    const std::string parent_id = copy->method_id;
    Rc result = RC_OK;
    for (const SubMethodEntry &sub : descr.submethods) {
        if (!sub.alias.empty())
            DescrBuilder(vars).set(sub.alias.c_str(), 0, &zero);
        if (!METH_CheckCondition(vars, sub.condition.c_str()))
            continue;
        MethCtx parent = *copy;
        parent.options = parent_options;
        std::snprintf(parent.method_id, sizeof parent.method_id, "%s", parent_id.c_str());
        std::string options;
        bool has = false;
        Rc sub_result = METH_OptSubstitution(&parent, sub.options.c_str(), options, has);
        if (sub_result == RC_OK) {
            std::snprintf(copy->method_id, sizeof copy->method_id, "%s", sub.son_method_id.c_str());
            copy->options = has ? options.c_str() : nullptr;
            sub_result = METH_ExecuteInternal(copy, group, RC_OK);
            copy->options = parent_options;
            result = RC_OK;
        } else {
            result = sub_result;
        }
        const int16_t alias_value = sub_result == RC_OK ? 1 : 0;
        if (!sub.alias.empty() && MDscSetValue(vars, sub.alias.c_str(), 0, &alias_value) != RC_OK)
            result = sub_result == RC_OK ? RC_FAILED : sub_result;
        if (sub.parent_return_code && sub_result != RC_OK)
            result = sub_result;
    }
    std::snprintf(copy->method_id, sizeof copy->method_id, "%s", parent_id.c_str());
    return result;
}

} // namespace

Rc METH_OptSubstitution(MethCtx *ctx, const char *text, std::string &out, bool &has)
{
    std::string source = text ? text : "";
    str_rtrim(source);
    out.clear();
    has = false;
    if (source == "--")
        return RC_OK;
    if (source.empty()) {
        has = ctx->options != nullptr;
        if (has)
            out = ctx->options;
        return RC_OK;
    }
    char *glossed = nullptr;
    std::vector<char> buffer(source.begin(), source.end());
    buffer.push_back('\0');
    if (GLOS_Substitution(buffer.data(), ctx->frame ? ctx->frame->FRM_ID : nullptr, &glossed) != RC_OK)
        return RC_FAILED;
    std::unique_ptr<char[]> holder(glossed);
    const Rc rc = meth_substitute(ctx, nullptr, glossed ? glossed : buffer.data(), out);
    if (rc != RC_OK) {
        out.clear();
        return rc;
    }
    has = true;
    return RC_OK;
}

Rc METH_CreateRowIds(MethCtx *ctx, uint16_t group)
{
    FrmObject *target = ctx->target;
    DataObj *data = target ? target->internal : nullptr;
    const bool empty_array = has_rows_array(target) && array_rows(target) == 0;
    if (group == 0 && (!data || empty_array))
        return mess_report("S-0229-COMM-FR_OBJ_EMPTY", "Methods");
    if (!data || data->kind != OBJ_ARRAY) {
        ctx->row_count = -1;
        ctx->position = -1;
        return RC_OK;
    }
    Array *array = static_cast<Array *>(data);
    int32_t current = -1;
    ArrayGetCurrent(array, &current, nullptr);
    std::vector<int32_t> ids;
    const int32_t rows = array->row_count;
    for (int32_t row = 0; row < rows; ++row) {
        if (!(FRM_GetRowMark(target, row, 1) & 1)) // ZZ_SEL_MARK
            continue;
        int32_t id = 0;
        if (FRM_GetRowID(target, row, &id) == RC_OK)
            ids.push_back(id);
    }
    if (current >= 0)
        array_go_to_row(array, current);
    ctx->position = 0;
    if (ids.empty()) {
        if (group == 0)
            return mess_report("E-0248-COMM-NO_SELECTED_ROWS", "Methods");
        ctx->row_count = -1;
        ctx->position = -1;
        return RC_OK;
    }
    ctx->row_ids = static_cast<int32_t *>(std::malloc(ids.size() * sizeof(int32_t)));
    if (!ctx->row_ids)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    std::memcpy(ctx->row_ids, ids.data(), ids.size() * sizeof(int32_t));
    ctx->row_count = static_cast<short>(ids.size());
    return RC_OK;
}

Rc METH_FindFunction(MethCtx *ctx, const MethDescr &descr, const std::string &class_name, const MethFunction **found)
{
    *found = nullptr;
    if (!descr.submethods.empty())
        return mess_report("S-0244-COMM-IT_IS_NO_FUNC", "Methods", 1, descr.method_id.c_str());
    std::size_t start = descr.functions.size();
    std::size_t wildcard = descr.functions.size();
    for (std::size_t i = 0; i < descr.functions.size(); ++i) {
        const std::string &cls = descr.functions[i].class_id;
        if (cls == class_name && !class_name.empty()) {
            start = i;
            break;
        }
        if ((cls == "*" || cls.empty()) && wildcard == descr.functions.size())
            wildcard = i;
    }
    if (start == descr.functions.size())
        start = wildcard;
    for (std::size_t i = start; i < descr.functions.size(); ++i) {
        const MethFunction &function = descr.functions[i];
        if (function.class_id != descr.functions[start].class_id)
            break;
        if (function.cond_name.empty()) {
            *found = &function;
            return RC_OK;
        }
        short truth = 0;
        if (CNDT_Compute(ctx, function.cond_name.c_str(), &truth, 2) == RC_OK && truth) {
            *found = &function;
            return RC_OK;
        }
    }
    return mess_report("S-0231-COMM-FUNC_NOT_FOUND", "Methods", 1, descr.method_id.c_str());
}

Rc METH_CallFunction(MethCtx *ctx, uint16_t group, const MethFunction &function)
{
    if (function.external_flag)
        return run_external(ctx, function);
    std::string options;
    bool has = false;
    const Rc rc = METH_OptSubstitution(ctx, function.options.c_str(), options, has);
    if (rc != RC_OK)
        return rc;
    const char *own = ctx->options;
    ctx->options = has ? options.c_str() : nullptr;
    const Rc result = METH_CallInternal(function.function_name.c_str(), ctx, group);
    ctx->options = own;
    return result;
}

Rc METH_GetFunction(MethCtx *ctx, const char *method_id, const char *class_name, MethFuncInfo *info)
{
    std::memset(info, 0, sizeof *info);
    const MethDescr *cached = nullptr;
    Rc rc = METH_GetAccess(method_id, &cached, 1);
    if (rc != RC_OK)
        return rc;
    const MethDescr descr = *cached;
    if (!descr.submethods.empty())
        return mess_report("S-0244-COMM-IT_IS_NO_FUNC", "Methods", 1, descr.method_id.c_str());
    MethCtx probe{};
    if (ctx)
        probe = *ctx;
    const MethFunction *function = nullptr;
    rc = METH_FindFunction(&probe, descr, normalised_class(class_name), &function);
    if (rc != RC_OK)
        return rc;
    void *address = nullptr;
    if (!function->external_flag) {
        if (descr.unified) {
            address = reinterpret_cast<void *>(METH_FindFunctionAddress(function->function_name.c_str()));
            if (!address)
                return mess_report("S-0230-COMM-FUNC_DEF_NOT_EXIST", "Methods", 1, function->function_name.c_str());
        } else {
            address = METH_GetNotUnifFunction(function->function_name.c_str());
            if (!address)
                return RC_FAILED;
        }
    }
    info->address = address;
    info->unified = descr.unified;
    info->external_flag = function->external_flag;
    std::snprintf(info->function_name, sizeof info->function_name, "%.32s", function->function_name.c_str());
    std::snprintf(info->options, sizeof info->options, "%.32s", function->options.c_str());
    return RC_OK;
}

Rc METH_ExecuteInternal(MethCtx *ctx, uint16_t group, Rc previous)
{
    const MethDescr *cached = nullptr;
    Rc rc = METH_GetAccess(ctx->method_id, &cached, 0);
    if (rc != RC_OK)
        return rc;
    // A handler may free the cache while it runs: work on a copy.
    const MethDescr descr = *cached;
    if (!descr.unified)
        return mess_report("S-0246-COMM-NOT_UNIFIED_FUNC", "Methods", 1, descr.method_id.c_str());
    if (group != 0 && descr.group_sign == 0)
        return METH_Execute(ctx);
    if (is_running(descr.method_id))
        return mess_report("S-0440-TRANS-METADATA_CYCLE", "Methods", 2, "ZZ_SUBMETHODS", descr.method_id.c_str());
    RunningGuard guard(descr.method_id);
    MethCtx copy = *ctx;
    if (!descr.submethods.empty()) {
        rc = run_composite(&copy, group, previous, descr);
    } else {
        const MethFunction *function = nullptr;
        rc = METH_FindFunction(&copy, descr, normalised_class(copy.class_name), &function);
        if (rc == RC_OK)
            rc = METH_CallFunction(&copy, group, *function);
    }
    ctx->target = copy.target;
    if (group != 0) {
        ctx->position = copy.position;
        ctx->row_count = copy.row_count;
    }
    return rc;
}

Rc METH_Execute(MethCtx *ctx)
{
    const std::string class_name = normalised_class(ctx->class_name);
    const bool outermost = ctx->row_count == 0;
    Rc rc = ECOM_AUTH_MethChk(ctx, ctx->method_id, class_name.c_str());
    const MethDescr *cached = nullptr;
    if (rc == RC_OK)
        rc = METH_GetAccess(ctx->method_id, &cached, 1);
    if (rc != RC_OK) {
        if (outermost)
            rollback_after_failure();
        return rc;
    }
    const MethDescr descr = *cached;
    MethCtx copy = *ctx;
    copy.class_name = class_name.c_str();
    if (outermost) {
        rc = METH_CreateRowIds(&copy, static_cast<uint16_t>(descr.group_sign));
        if (rc != RC_OK) {
            std::free(copy.row_ids);
            rollback_after_failure();
            return rc;
        }
    }
    bool keep_open = false;
    std::string options;
    bool has = false;
    // The options are substituted from the context's own option text, once
    // for a group method or a panel, anew for each row of a list (its
    // references may name the current row's fields).
    const char *own = ctx->options;
    if (descr.group_sign) {
        rc = METH_OptSubstitution(&copy, own, options, has);
        copy.options = has ? options.c_str() : nullptr;
        if (rc == RC_OK)
            rc = METH_ExecuteInternal(&copy, static_cast<uint16_t>(descr.group_sign), RC_OK);
    } else if (has_rows_array(copy.target) && copy.row_count > 0) {
        Rc previous = RC_OK;
        for (short p = 0; p < copy.row_count; ++p) {
            copy.position = p;
            if (array_rows(copy.target) == 0)
                break;
            if (FRM_SetCurrRowByRowID(copy.target, copy.row_ids[p]) != RC_OK) {
                rc = RC_OK;
                continue;
            }
            copy.options = own;
            rc = METH_OptSubstitution(&copy, own, options, has);
            copy.options = has ? options.c_str() : nullptr;
            if (rc == RC_OK)
                rc = METH_ExecuteInternal(&copy, 0, previous);
            copy.options = own;
            if (rc == RC_OK)
                continue;
            previous = rc;
            if (descr.int_grp_err_sign == 1)
                break;
            if (descr.int_grp_err_sign == 2 &&
                display_question("Q-0001-COMM-ERR_ROW_PROCESS", "Methods", 1, descr.method_id.c_str()) != RC_OK)
                break;
        }
    } else {
        rc = METH_OptSubstitution(&copy, own, options, has);
        copy.options = has ? options.c_str() : nullptr;
        if (rc == RC_OK) {
            keep_open = has && options.find("NO_END_TRNS") != std::string::npos;
            rc = METH_ExecuteInternal(&copy, 0, RC_OK);
        }
    }
    ctx->target = copy.target;
    if (outermost) {
        std::free(copy.row_ids);
        if (!keep_open)
            rc = end_transaction(rc);
    } else if (descr.group_sign) {
        ctx->position = copy.position;
    }
    return rc;
}

Rc METH_CallBuiltIn(MethCtx *ctx)
{
    const std::string class_name = normalised_class(ctx->class_name);
    Rc rc = ECOM_AUTH_MethChk(ctx, ctx->method_id, class_name.c_str());
    if (rc != RC_OK)
        return rc;
    rc = METH_CreateRowIds(ctx, 1);
    std::string options;
    bool has = false;
    if (rc == RC_OK) {
        const char *own = ctx->options;
        if (!ctx->options)
            ctx->options = "";
        rc = METH_OptSubstitution(ctx, own ? own : "", options, has);
        ctx->options = own;
    }
    if (rc == RC_OK) {
        MethCtx copy = *ctx;
        copy.options = has ? options.c_str() : "";
        copy.class_name = class_name.c_str();
        rc = METH_CallInternal(copy.method_id, &copy, 1);
        ctx->target = copy.target;
    }
    std::free(ctx->row_ids);
    ctx->row_ids = nullptr;
    ctx->row_count = 0;
    if (options.find("NO_END_TRNS") == std::string::npos)
        rc = end_transaction(rc);
    return rc;
}

MethChainScope::MethChainScope() : outside_(std::move(running())) { running().clear(); }

MethChainScope::~MethChainScope() { running() = std::move(outside_); }
