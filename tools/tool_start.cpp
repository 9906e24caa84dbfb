// tools/tool_start.cpp - run-tool blocks, the command runner and the task
// runner's start (see tool_start.h).
#include "tools/tool_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/blockfile.h"
#include "core/mess.h"
#include "core/mess_level.h"
#include "core/process.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/convert.h"
#include "core/typedval.h"
#include "db/fsql_connect_text.h"
#include "db/objdesc.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_descr.h"
#include "meta/methods/meth_subst.h"
#include "product/copybom_db.h"
#include "tools/tool_frame.h"
#include "tools/tool_opts.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kEnd = "'^'*'^'*'^'";

[[nodiscard]] Rc put(const std::string &line)
{
    std::string copy = line;
    std::vector<char> buffer(copy.begin(), copy.end());
    buffer.push_back('\0');
    const Rc rc = FBAS_PutToTaskRunIntrf(buffer.data());
    std::fill(buffer.begin(), buffer.end(), '\0');
    prl_sess_wipe(copy);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// The connection text as the task runner gets it: without a database
// password (the engine finds it as it does for every program).
std::string connection_without_password(const std::string &text)
{
    const fsql::ConnectParts p = fsql::split_connect_text(text);
    if (!p.has_login || p.password.empty())
        return text;
    return p.user + "/@" + p.database;
}

// The user's password back from its stored form; false when it cannot be.
bool plain_password(const std::string &user, std::string stored, std::string &password)
{
    const short width = prl_sess_password_width();
    if (width <= 0)
        return false;
    stored.resize(static_cast<size_t>(width), ' ');
    char *plain = str_revers_encrypt(stored.c_str(), width, PSWD_ALPHABET, 0, user.c_str());
    prl_sess_wipe(stored);
    if (plain == nullptr)
        return false;
    password = str_rtrimmed(plain);
    std::memset(plain, 0, std::strlen(plain));
    std::free(plain);
    return true;
}

} // namespace

Rc tool_resolve_sections(MethCtx *ctx, const std::string &command, std::string &out)
{
    out = command;
    for (;;) {
        // The innermost section first: a "[" whose "]" comes before any other "[".
        size_t open = std::string::npos, close = std::string::npos;
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] == '\\') {
                ++i;
            } else if (out[i] == '[') {
                open = i;
            } else if (out[i] == ']' && open != std::string::npos) {
                close = i;
                break;
            }
        }
        if (open == std::string::npos || close == std::string::npos)
            return RC_OK;
        const std::string inner = out.substr(open + 1, close - open - 1);
        // The dataset slots of a run are known: an empty one drops its part
        // without a word (its look-up would report the missing value).
        bool empty_slot = false;
        TemplateValue *values = nullptr;
        if (mgen_an(inner.c_str(), &values, nullptr) != RC_OK)
            return RC_FAILED;
        for (TemplateValue *v = values; v != nullptr && v->name[0] != '\0'; ++v) {
            const std::string name = str_uppered(v->name);
            if (name.size() == 5 && (name.rfind("DSET", 0) == 0 || name.rfind("AREA", 0) == 0) && name[4] >= '2' &&
                name[4] <= '5') {
                const int index = (name[0] == 'D' ? 0 : METH_TOOL_DATASETS) + name[4] - '1';
                const char *slot = settings_get()->tool_texts[index];
                empty_slot = empty_slot || slot == nullptr || *slot == '\0';
            }
        }
        std::free(values);
        if (empty_slot) {
            out = out.substr(0, open) + out.substr(close + 1);
            continue;
        }
        MethCtx probe = ctx != nullptr ? *ctx : MethCtx{};
        std::vector<std::string> probe_args; // as the command will take it: secrets stay out
        const Rc rc = meth_substitute_command(&probe, ("[" + inner + "]").c_str(), probe_args);
        if (rc == RC_FAILED)
            return RC_FAILED;
        out = out.substr(0, open) + (rc == RC_OK ? inner : std::string()) + out.substr(close + 1);
    }
}

Rc tool_put_command_block(MethCtx *ctx, const std::string &command)
{
    char *line = nullptr;
    Rc rc = ECOM_PrmSubstitution(ctx, nullptr, nullptr, nullptr, nullptr, command.c_str(), &line, METH_SUBST_COMMAND);
    if (rc == RC_OK && line != nullptr && !str_rtrimmed(line).empty()) {
        rc = put("^*^CMD_ACT");
        if (rc == RC_OK)
            rc = put(line);
        if (rc == RC_OK)
            rc = put(kEnd);
    }
    std::free(line);
    return rc;
}

Rc S_TOOL_PutCnctDataToTaskRunIntf()
{
    TraceScope trace("S_TOOL_PutCnctDataToTaskRunIntf");
    const char *user_text = GetCurrentUser();
    const std::string user = str_rtrimmed(user_text != nullptr ? user_text : "");
    if (user.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_TOOL_PutCnctDataToTaskRunIntf");
    const char *connect = settings_get()->connect_text;
    if (connect == nullptr || *connect == '\0')
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_TOOL_PutCnctDataToTaskRunIntf");
    cbom::Row row;
    if (cbom::select_row("SELECT PASSWORD FROM USERS WHERE USER_NAME = &1",
                         {cbom::text_bind("USERS", "USER_NAME", user)}, row) != RC_OK)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_TOOL_PutCnctDataToTaskRunIntf");
    std::string password;
    if (!plain_password(user, cbom::text(row.get(), "PASSWORD"), password))
        return RC_FAILED;
    const char *project = GetCurrentProject();
    Rc rc = put("^*^CNCT_DATA");
    if (rc == RC_OK)
        rc = put(connection_without_password(connect));
    if (rc == RC_OK)
        rc = put(user);
    if (rc == RC_OK)
        rc = put(password);
    prl_sess_wipe(password);
    if (rc == RC_OK)
        rc = put(str_rtrimmed(project != nullptr ? project : ""));
    if (rc == RC_OK)
        rc = put(kEnd);
    return rc;
}

Rc S_TOOL_SpawnTaskRun(const char *file)
{
    TraceScope trace("S_TOOL_SpawnTaskRun");
    if (file == nullptr || *file == '\0')
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_TOOL_SpawnTaskRun");
    const char *program = std::getenv("VPDM_TASKRUN");
    const Rc rc = call_system_argv({program != nullptr && *program != '\0' ? program : "taskrun", "-f", file}, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

void S_FroElDisplayError(FrmObject *object, const std::vector<bool> &flags, const char *code, const char *area)
{
    TraceScope trace("S_FroElDisplayError");
    if (object == nullptr)
        return;
    const std::string cls = str_rtrimmed(object->base_class);
    if (cls.empty()) {
        mess_report(code, area);
        return;
    }
    // The key attributes of the class's identifier, filled up to four with
    // the object's further fields of that class.
    std::vector<std::string> names;
    std::vector<cbom::Row> keys;
    if (cbom::select_rows("SELECT K.ATTR_NAME FROM ZZ_KEYS_IN_ID K, ZZ_IDENTIFIERS I WHERE I.CLASS_ID = &1 AND "
                          "I.PRIMARY_KEY = 1 AND K.IDENTIFIER_ID = I.IDENTIFIER_ID ORDER BY K.SEQU_NO",
                          {cbom::text_bind("ZZ_IDENTIFIERS", "CLASS_ID", cls)}, keys) == RC_OK)
        for (const cbom::Row &k : keys)
            if (names.size() < 4)
                names.push_back(cbom::text_at(k.get(), 0));
    for (short f = 0; f < object->field_count && names.size() < 4; ++f) {
        const FrmField &field = object->fields[f];
        if (str_icmp_trimmed(field.cls, cls.c_str()) != 0)
            continue;
        bool known = false;
        for (const std::string &n : names)
            known = known || n == str_rtrimmed(field.name);
        if (!known)
            names.push_back(str_rtrimmed(field.name));
    }
    MessLevel collect("IWES", "");
    for (size_t r = 0; r < flags.size(); ++r) {
        if (!flags[r])
            continue;
        std::string args[4];
        for (size_t i = 0; i < names.size(); ++i) {
            const FrmField *field = nullptr;
            for (short f = 0; f < object->field_count && field == nullptr; ++f)
                if (str_icmp_trimmed(object->fields[f].cls, cls.c_str()) == 0 &&
                    str_rtrimmed(object->fields[f].name) == names[i])
                    field = &object->fields[f];
            if (field == nullptr)
                continue;
            const void *value = FRM_Fro_GetValueByID(object, field->id, static_cast<int32_t>(r));
            if (value == nullptr)
                continue;
            char text[512] = {};
            short status = 0;
            if (field->data_type == DataType::Str)
                std::snprintf(text, sizeof text, "%s", static_cast<const char *>(value));
            else if (FBAS_Conv_Value(value, to_stored(field->data_type), 0, field->precision, text, KDT_STR_TYPE, sizeof text,
                                     &status) != RC_OK)
                text[0] = '\0';
            args[i] = str_rtrimmed(text);
        }
        mess_report(code, area, static_cast<int>(names.size()), args[0].c_str(), args[1].c_str(), args[2].c_str(),
                    args[3].c_str());
    }
    collect.show_and_leave();
}

Rc S_TaskRunCommandLine(MethCtx *ctx, const char *command, short no_wait)
{
    TraceScope trace("S_TaskRunCommandLine");
    if (ctx == nullptr || command == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_TaskRunCommandLine");
    Array *conditions = nullptr;
    if (ctx->cld != nullptr)
        if (DataObj *o = SetGetAddressByName(ctx->cld, "CNDT");
            o != nullptr && o->kind == OBJ_ARRAY && static_cast<Array *>(o)->row_count > 0)
            conditions = static_cast<Array *>(o);

    std::string tool_obj;
    if (tool_option(ctx, "TOOL_OBJ", ToolOpt::Own, tool_obj) == RC_FAILED)
        return RC_FAILED;
    tool_obj = str_rtrimmed(tool_obj.c_str());
    FrmFrame *frame = ctx->frame;
    FrmObject *object = ctx->target;
    if (!tool_obj.empty()) {
        frame = TOOL_LoadToolFrame(ctx, ctx->frame, ctx->target);
        object = frame != nullptr ? FRM_GetObjByID(tool_obj.c_str(), frame) : nullptr;
    }
    if (frame == nullptr || object == nullptr)
        return RC_FAILED;
    if (object->internal == nullptr)
        return mess_report("S-0258-COMM-INV_INTER_OBJ", "Tools", 2, "Array", "Entity");
    const bool list = object->kind == FRM_KIND_TABLE;
    const int32_t count = list ? FRM_Fro_GetElNum(object) : 1;
    std::vector<short> saved_marks;
    if (list)
        for (int32_t r = 0; r < count; ++r)
            saved_marks.push_back(FRM_GetRowMark(object, r, 1));
    std::vector<bool> no_match(static_cast<size_t>(count), true);

    MethCtx command_ctx = *ctx;
    command_ctx.method_id[0] = '\0';
    command_ctx.frame = frame;
    command_ctx.target = object;
    command_ctx.class_name = object->base_class;
    command_ctx.row_ids = nullptr;
    command_ctx.row_count = -1;
    command_ctx.position = -1;
    int32_t cond_row_id = 0;
    MethCtx cond_ctx = command_ctx;
    cond_ctx.row_ids = &cond_row_id;
    cond_ctx.row_count = 1;
    cond_ctx.position = 0;

    const bool deferred = settings_get()->deferred_unlock != 0;
    Rc rc = RC_OK;
    const int32_t rounds = conditions != nullptr ? conditions->row_count : 1;
    for (int32_t c = 0; c < rounds && rc == RC_OK; ++c) {
        if (list)
            frm_unset_row_marks(object, 1); // an empty list has no marks to clear
        MDscEl *result = nullptr, *variables = nullptr;
        char *calc = nullptr;
        if (conditions != nullptr) {
            const void *name = ArrayFindValue(conditions, c, "COND_NAME", nullptr);
            if (name == nullptr) {
                rc = mess_report("S-0249-COMM-PROGRAM_ERROR", "Tools");
                break;
            }
            if (count > 0 && list)
                (void)FRM_GetRowID(object, 0, &cond_row_id); // a missing id leaves 0: no row
            cond_ctx.position = count > 0 ? 0 : -1;
            const Rc prep = CNDT_PrepareCondition(&cond_ctx, str_rtrimmed(static_cast<const char *>(name)).c_str(),
                                                  &result, &variables, &calc, 1);
            if (prep != RC_OK) {
                rc = prep;
                break;
            }
        }
        bool any = false;
        for (int32_t r = 0; r < count; ++r) {
            short truth = 1;
            if (conditions != nullptr) {
                if (list) {
                    array_go_to_row(static_cast<Array *>(object->internal), r); // r lies in the list
                    (void)FRM_GetRowID(object, r, &cond_row_id);
                }
                truth = 0;
                if (CNDT_RePrepareCondition(&cond_ctx, result, variables) == RC_OK) {
                    const Rc calc_rc = CNDT_CalcPreparedCondition(calc, result, variables, &truth);
                    if (calc_rc != RC_OK)
                        truth = 0; // "not found" counts as false
                }
            }
            if (truth != 0) {
                any = true;
                no_match[static_cast<size_t>(r)] = false;
                if (list)
                    frm_mark_row(object, r, 1, 1); // r lies in the list
            }
        }
        MDscFree(result, 1);
        MDscFree(variables, 1);
        std::free(calc);
        if (!any)
            continue;
        std::string resolved;
        rc = tool_resolve_sections(&command_ctx, command, resolved);
        if (rc != RC_OK)
            break;
        if (deferred) {
            rc = tool_put_command_block(&command_ctx, resolved);
        } else {
            std::vector<std::string> args;
            rc = meth_substitute_command(&command_ctx, resolved.c_str(), args);
            if (rc == RC_OK && !args.empty())
                rc = call_system_argv(args, no_wait == 1 ? 1 : 0) == RC_OK ? RC_OK : RC_FAILED;
        }
    }
    if (rc == RC_OK && conditions != nullptr) {
        bool unmatched = false;
        for (bool b : no_match)
            unmatched = unmatched || b;
        if (list && count > 0 && unmatched) {
            S_FroElDisplayError(object, no_match, "E-3050-COMM-NO_CNDT_MATCH", "Tool");
        } else if (!list && unmatched) {
            S_FroElDisplayError(object, no_match, "E-3050-COMM-NO_CNDT_MATCH", "Tool");
            rc = RC_FAILED;
        }
    }
    if (list && FRM_Fro_GetElNum(object) == count)
        for (int32_t r = 0; r < count; ++r)
            frm_mark_row(object, r, 1, saved_marks[static_cast<size_t>(r)]); // r lies in the list
    return rc;
}

Rc TOOLMethCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOLMethCond");
    if (ctx == nullptr || ctx->cld == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "TOOLMethCond");
    SetDelElByName(ctx->cld, "CNDT"); // absent is fine
    std::string method;
    const Rc rc = tool_option(ctx, "MTHD", ToolOpt::Both, method);
    if (rc != RC_OK)
        return RC_FAILED;
    ArrayOwner names;
    method = str_rtrimmed(method.c_str()).substr(0, 15);
    const Rc load = METH_LoadCondNames(&names.a, method.c_str());
    if (load != RC_OK || names.a == nullptr)
        return load == RC_OK ? RC_FAILED : load;
    std::snprintf(names.a->name, sizeof names.a->name, "%s", "CNDT");
    if (SetAddEl(ctx->cld, names.a, 1) != RC_OK)
        return RC_FAILED;
    names.release(); // the client data holds it now
    return RC_OK;
}
