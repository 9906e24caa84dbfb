// tools/tool_exec.cpp - running a tool (see tool_exec.h).
#include "tools/tool_exec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/blockfile.h"
#include "core/entity.h"
#include "core/files.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/process.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frm_auth.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmkinds.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_subst.h"
#include "product/copybom_db.h"
#include "tools/tool_frame.h"
#include "tools/tool_frame_meth.h"
#include "tools/tool_opts.h"
#include "tools/tool_proc.h"
#include "tools/tool_small.h"
#include "tools/tool_spec.h"
#include "tools/tool_start.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kEnd = "'^'*'^'*'^'";
constexpr const char *kKeyColumns[] = {"TOOL_KEY",      "FORMAT",      "OSGROUP_ID", "OS_ID",
                                       "NNODEGROUP_ID", "NETNODE_KEY", "USER_NAME"};

void set_slot(int index, const std::string &text)
{
    char *&slot = settings_get()->tool_texts[index];
    std::free(slot);
    slot = strdup(text.c_str());
}

[[nodiscard]] Rc put(const std::string &line)
{
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    return FBAS_PutToTaskRunIntrf(buffer.data()) == RC_OK ? RC_OK : RC_FAILED;
}

bool ends_with(const std::string &text, const char *tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The folder of local copies, made private when missing.
std::string temp_folder()
{
    const char *work = std::getenv("VPDM_WRK_DIR");
    std::string folder = work != nullptr && *work != '\0' ? work : ".";
    if (folder.back() != '/')
        folder += '/';
    folder += "TempZUV";
    ::mkdir(folder.c_str(), 0700); // an existing folder is fine
    return folder;
}

// Datasets of the tool frame object: each fetched from a release area into a
// read-only local copy, the first five named in the substitution slots.
[[nodiscard]] Rc prepare_datasets(ToolRun &run)
{
    FrmObject *o = run.object;
    const bool view_check = ends_with(run.tool_key, "VIEW") || ends_with(run.tool_key, "EDIT");
    int32_t first = FRM_Fro_GetFirstSelectedElNum(o);
    int32_t last = FRM_Fro_GetLastSelectedElNum(o);
    if (first < 0) {
        first = last = o->kind == FRM_KIND_TABLE ? FRM_Fro_GetCurElNum(o) : 0;
        if (first < 0)
            return RC_OK; // an empty list: no dataset
    }
    int n = 0;
    for (int32_t r = first; r <= last; ++r) {
        if (o->kind == FRM_KIND_TABLE && r != first && FRM_GetRowMark(o, r, 1) != 1)
            continue;
        MDscOwner dset;
        void *block = nullptr;
        if (FRM_MDscCopyClFromRow(dset.out(), 0, &block, o, "DATASET", 0, r) != RC_OK || dset.d == nullptr)
            return RC_FAILED;
        if (r == first && cbom::text(dset.d, "AREA_KEY").empty() && cbom::has(dset.d, "STORAGE_ID"))
            DescrBuilder(dset.d).set_text("STORAGE_ID", "Stam"); // the storage names the file when no area does
        // A row without the whole dataset is read from the database by its key.
        if (!cbom::text(dset.d, "AREA_KEY").empty()) {
            MDscOwner key;
            if (MDscAddEl(key.out(), 1, "DSET_KEY", KDT_STR_TYPE,
                          static_cast<short>(cbom::column_width("DATASET", "DSET_KEY")), 0,
                          cbom::text(dset.d, "DSET_KEY").c_str()) != RC_OK ||
                MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, cbom::text(dset.d, "REVISION").c_str()) !=
                    RC_OK)
                return RC_FAILED;
            dset.reset(key.release());
        }
        if (view_check && DCOM_AUTH_ObjChk("DATASET", 5, 1, dset.d, 1) != RC_OK)
            return RC_FAILED;
        DsetFile file;
        if (vault_dset_file(dset.d, file, false, 0, 0) != RC_OK)
            return RC_FAILED;
        std::string folder = file.local_folder();
        std::string name = file.file_name;
        if (file.kind == AREA_KIND_RELEASE) {
            char full[FILES_PATH_MAX + 2] = {}, dir[FILES_PATH_MAX + 2] = {}, base[FILES_PATH_MAX + 2] = {};
            if (FBAS_FileNameGeneration(full, dir, base, temp_folder().c_str(), name.c_str(), 0, 0, 0) != RC_OK)
                return RC_FAILED;
            if (ECOM_MDscGetLocalFile(full, dset.d, 0, 0, 0) != RC_OK) {
                ::unlink(full); // no half-written copy stays
                return RC_FAILED;
            }
            ::chmod(full, 0444);
            run.local_files.push_back(full);
            if (TOOL_FetchRelatedFiles(dset.d) != RC_OK)
                return RC_FAILED;
            folder = dir;
            name = base;
        }
        if (n < METH_TOOL_DATASETS) {
            set_slot(n, name);
            set_slot(METH_TOOL_DATASETS + n, folder);
        }
        ++n;
    }
    return RC_OK;
}

[[nodiscard]] Rc run_procedure(ToolRun &run, const std::string &method_id, const std::string &text)
{
    if (method_id.empty())
        return RC_OK;
    const Rc rc = S_TaskRunProcedure(&run.tool_ctx, text.c_str());
    if (text.find("lock_dsets") != std::string::npos)
        run.locked = true;
    return rc;
}

[[nodiscard]] Rc run_command_direct(ToolRun &run)
{
    MethCtx none{};
    std::string command;
    if (tool_resolve_sections(&none, str_rtrimmed(run.command.c_str()), command) != RC_OK)
        return RC_FAILED;
    if (settings_get()->deferred_unlock != 0)
        return tool_put_command_block(nullptr, command);
    std::vector<std::string> args;
    const Rc rc = meth_substitute_command(&none, command.c_str(), args);
    if (rc != RC_OK || args.empty())
        return rc;
    return call_system_argv(args, run.no_wait == 0 ? 0 : 1) == RC_OK ? RC_OK : RC_FAILED;
}

// Removes ADD_COND from the PARAM entity; RC_FAILED when PARAM is no Entity.
[[nodiscard]] Rc drop_add_cond(Set *cld)
{
    if (cld == nullptr)
        return RC_OK;
    DataObj *param = SetGetAddressByName(cld, "PARAM");
    if (param == nullptr)
        return RC_OK;
    if (param->kind != OBJ_ENTITY)
        return mess_report("S-3123-COMM-QUERY_ABSENT", "Method QUERY");
    Entity *e = static_cast<Entity *>(param);
    if (e->descr == nullptr || MDscFindValue(e->descr, "ADD_COND", nullptr) == nullptr)
        return RC_OK;
    MDscOwner kept;
    for (short i = 0; e->descr[i].name != nullptr; ++i)
        if (std::strcmp(e->descr[i].name, "ADD_COND") != 0 &&
            MDscAddEl(kept.out(), 1, e->descr[i].name, e->descr[i].type, e->descr[i].length, 0, e->descr[i].value) !=
                RC_OK)
            return RC_FAILED;
    return EntityMDscChange(e, kept.release(), 1) == RC_OK ? RC_OK : RC_FAILED;
}

// NAME=VALUE pairs of an option text, by name.
std::vector<std::pair<std::string, std::string>> option_pairs(const char *options)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string text = options != nullptr ? options : "";
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string part = text.substr(at, comma - at);
        const size_t eq = part.find('=');
        if (eq != std::string::npos)
            pairs.emplace_back(str_uppered(tool_squeeze(part.substr(0, eq))), tool_squeeze(part.substr(eq + 1)));
        at = comma + 1;
    }
    return pairs;
}

} // namespace

Rc tool_step(const std::string &name, std::string &text, std::string &method_id)
{
    text.clear();
    method_id.clear();
    if (name.empty())
        return RC_OK;
    const Rc rc = tool_read_proc(name, method_id, text);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-1037-TOOL_NAME_NOT_FOUND", "Tool", 1, name.c_str());
    return rc;
}

Rc tool_command_params(const std::string &command, std::vector<ToolParam> &params)
{
    params.clear();
    int depth = 0;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '\\')
            ++i;
        else if (command[i] == '[')
            ++depth;
        else if (command[i] == ']' && --depth < 0)
            break;
    }
    if (depth != 0)
        return mess_report("S-0217-COMM-SYNTAX_ERROR", "Common programs", 1, command.c_str());
    TemplateValue *values = nullptr;
    short *outside = nullptr;
    if (mgen_an(command.c_str(), &values, &outside) != RC_OK)
        return RC_FAILED;
    for (TemplateValue *v = values; v != nullptr && v->name[0] != '\0'; ++v)
        params.push_back({v->name, outside[v - values] == 1});
    std::free(values);
    std::free(outside);
    return RC_OK;
}

Rc S_ExecuteToolProc(ToolRun &run)
{
    TraceScope trace("S_ExecuteToolProc");
    if (run.ctx == nullptr || run.object == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_ExecuteToolProc");
    const std::string own = run.ctx->options != nullptr ? run.ctx->options : "";
    run.tool_options = own;
    if (run.in_tool_frame)
        run.tool_options += (own.empty() ? "" : ",") + std::string("TOOL_OBJ=") + str_rtrimmed(run.object->id);
    run.tool_ctx.options = run.tool_options.c_str();

    if (str_icmp_trimmed(run.base_class.c_str(), "DATASET") == 0 && prepare_datasets(run) != RC_OK)
        return RC_FAILED;

    if (run.no_wait_switch == 1 &&
        !(run.lock_text.empty() && run.pre_text.empty() && run.post_text.empty() && run.unlock_text.empty())) {
        if (S_TOOL_PutCnctDataToTaskRunIntf() != RC_OK)
            return RC_FAILED;
        settings_get()->deferred_unlock = 1;
        run.deferred = true;
    }
    Rc rc = run_procedure(run, run.lock_id, run.lock_text);
    if (rc == RC_OK)
        rc = run_procedure(run, run.pre_id, run.pre_text);
    if (rc == RC_OK)
        rc = run.mode == 0 ? S_TaskRunCommandLine(&run.tool_ctx, run.command.c_str(), run.no_wait_switch)
                           : run_command_direct(run);
    if (rc == RC_OK)
        rc = run_procedure(run, run.post_id, run.post_text);
    if (rc == RC_OK)
        rc = run_procedure(run, run.unlock_id, run.unlock_text);
    if (run.mode == 1 && rc == RC_OK && run.deferred) {
        settings_get()->deferred_unlock = 0;
        rc = tool_finish_files(true, rc);
    }
    return rc;
}

Rc tool_finish_files(bool handed_over, Rc rc)
{
    ProcSettings *s = settings_get();
    if (handed_over && rc == RC_OK && FBAS_GetTaskRunIntrf() != nullptr) {
        if (s->intrf_file_name != nullptr) {
            Rc put_rc = put("^*^RT_FBAS_REMOVE_FILE");
            if (put_rc == RC_OK)
                put_rc = put(s->intrf_file_name);
            if (put_rc == RC_OK)
                put_rc = put(kEnd);
            if (put_rc != RC_OK)
                rc = RC_FAILED;
        }
        if (rc == RC_OK) {
            const std::string file = FBAS_GetTaskRunIntrf();
            if (FBAS_CloseTaskRunIntrf() != RC_OK || S_TOOL_SpawnTaskRun(file.c_str()) != RC_OK) {
                ::unlink(file.c_str());
                remove_interface_file();
                return RC_FAILED;
            }
            // The task runner owns the file from now on; the run's interface
            // file goes with its remove block.
            std::free(s->intrf_file_name);
            s->intrf_file_name = nullptr;
            return RC_OK;
        }
    }
    if (const char *open = FBAS_GetTaskRunIntrf(); open != nullptr) {
        const std::string file = open;
        (void)FBAS_CloseTaskRunIntrf(); // the file goes in any case
        ::unlink(file.c_str());
    }
    if (s->intrf_file_name != nullptr)
        remove_interface_file();
    return rc;
}

void tool_clear_run_state()
{
    ProcSettings *s = settings_get();
    for (int i = 0; i < 2 * METH_TOOL_DATASETS; ++i) {
        std::free(s->tool_texts[i]);
        s->tool_texts[i] = nullptr;
    }
    std::free(s->intrf_file_name);
    s->intrf_file_name = nullptr;
    s->unique_intrf_file = 0;
    s->deferred_unlock = 0;
}

Rc ToolExecute(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("ToolExecute");
    if (ctx == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ToolExecute");
    ProcSettings *s = settings_get();
    s->unique_intrf_file = 1;
    char name[INTRF_NAME_MAX + 1];
    get_intrf_name(name); // the run's own interface name, made now

    ToolRun run;
    run.ctx = ctx;
    run.group = group;
    run.mode = 0;
    Rc rc = drop_add_cond(ctx->cld);
    if (rc == RC_OK) {
        rc = tool_level_ctx(ctx, run.tool_ctx);
        short whole = 0;
        if (rc == RC_OK)
            rc = TOOL_GetToolFro(&run.tool_ctx, &run.object, &whole);
        run.in_tool_frame = whole == 0;
        run.tool_ctx.target = ctx->target;
    }
    if (rc == RC_OK) {
        run.base_class = str_rtrimmed(run.object->base_class);
        rc = FRM_MDscAuthChk(run.object, 200);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK; // a dataset no document holds has only its own check
    }
    cbom::Row key, spec;
    if (rc == RC_OK) {
        key = tool_spec_key("", 0);
        rc = key ? RC_OK : RC_FAILED;
        bool have_key = false, have_format = false;
        for (const auto &[n, v] : option_pairs(ctx->options)) {
            for (const char *column : kKeyColumns) {
                if (n != column || rc != RC_OK)
                    continue;
                if (n == "FORMAT") {
                    have_format = !v.empty();
                    rc = cbom::set_number(key.get(), column, std::atoi(v.c_str()));
                } else {
                    have_key = have_key || (n == "TOOL_KEY" && !v.empty());
                    rc = cbom::set_text(key.get(), column, v);
                }
            }
        }
        if (rc == RC_OK && (!have_key || !have_format)) {
            mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "METH_ToolExecute", 1, !have_key ? "TOOL_KEY" : "FORMAT");
            rc = RC_NOT_FOUND;
        }
    }
    if (rc == RC_OK)
        rc = S_ResToolMethodId(key.get());
    if (rc == RC_OK) {
        run.tool_key = cbom::text(key.get(), "TOOL_KEY");
        rc = tool_read_spec(key.get(), spec);
        if (rc == RC_NOT_FOUND)
            mess_report("S-0304-TOOL-TOOL_NOTSPECIFIED", "TOOLS", 1, run.tool_key.c_str());
    }
    cbom::Row tool;
    if (rc == RC_OK) {
        run.command = cbom::text(spec.get(), "EXECUTABLE");
        run.no_wait = static_cast<short>(cbom::number(spec.get(), "NO_WAIT"));
        run.no_wait_switch = run.no_wait == 1 ? 1 : 0;
        rc = cbom::select_row("SELECT * FROM TOOL WHERE TOOL_KEY = &1",
                              {cbom::text_bind("TOOL", "TOOL_KEY", run.tool_key)}, tool);
        if (rc == RC_NOT_FOUND)
            mess_report("S-0304-TOOL-TOOL_NOTSPECIFIED", "TOOLS", 1, run.tool_key.c_str());
    }
    if (rc == RC_OK)
        rc = tool_step(cbom::text(spec.get(), "PRE_API_PROC"), run.pre_text, run.pre_id);
    if (rc == RC_OK)
        rc = tool_step(cbom::text(spec.get(), "POST_API_PROC"), run.post_text, run.post_id);
    if (rc == RC_OK)
        rc = tool_step(cbom::text(tool.get(), "LOCK_PROC"), run.lock_text, run.lock_id);
    if (rc == RC_OK)
        rc = tool_step(cbom::text(tool.get(), "UNLOCK_PROC"), run.unlock_text, run.unlock_id);
    if (rc == RC_OK) {
        std::vector<ToolParam> params; // brackets that do not pair stop the run before any file moves
        rc = tool_command_params(run.command, params);
    }
    if (rc == RC_OK)
        rc = DCOM_AUTH_ObjChk("TOOL", 200, 1, tool.get(), 1);
    if (rc == RC_OK)
        rc = S_ExecuteToolProc(run);
    s->deferred_unlock = 0;
    const Rc files = tool_finish_files(run.deferred, rc);
    if (rc == RC_OK)
        rc = files;
    if (rc != RC_OK && run.locked)
        (void)S_TaskRunProcedure(&run.tool_ctx, "unlock_dsets"); // reported inside; the run failed already
    tool_close_frames_track(ctx);
    tool_clear_run_state();
    return rc;
}
