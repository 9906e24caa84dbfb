// methods/frame/help_cmd.cpp - the help file shown by the desktop viewer (see
// help_cmd.h).
#include "methods/frame/help_cmd.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "meta/catalogue/grattr.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "platform/proc/spawn.h"

namespace {

// Turns a help request from a frame into a running viewer process. The command method settles on a
// file name, from its options or from the help table, passes it through HELP_FilePath, and starts
// the viewer with the resulting path. An empty path is the one sign of a refused name, so it has
// to be tested before the start.
constexpr const char *kArea = "Help";

} // namespace

std::string HELP_FilePath(const std::string &name)
{
    const std::filesystem::path p(name);
    if (name.empty())
        return {};
    // The comparison is by path component: "a/../b" is refused while "a..b.html" passes. It runs
    // before the absolute test, so an absolute name with ".." is refused too.
    for (const auto &part : p)
        if (part == "..")
            return {};
    if (p.is_absolute())
        return p.string();
    const char *dir = std::getenv("VPDM_DIR");
    return (std::filesystem::path(dir && *dir ? dir : ".") / "help" / p).string();
}

Rc METH_HELP_Command(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_HELP_Command");
    if (!ctx->frame || !ctx->frame->window)
        return RC_FAILED;
    std::string data, file, command;
    // DATA and COMMAND only decide whether FILE counts; their values are not used further.
    const bool given = gen::option(ctx, "DATA", 2, data) == RC_OK && gen::option(ctx, "FILE", 2, file) == RC_OK &&
        gen::option(ctx, "COMMAND", 2, command) == RC_OK;
    if (!given) {
        std::string cls, frame_id;
        if (gen::option(ctx, "CLASS_ID", 2, cls) != RC_OK || str_rtrimmed(cls).empty())
            cls = ctx->class_name ? ctx->class_name : "*";
        if (gen::option(ctx, "FRAME_ID", 2, frame_id) != RC_OK || str_rtrimmed(frame_id).empty())
            frame_id = ctx->frame->FRM_ID;
        char *cmd = nullptr, *name = nullptr;
        int32_t entry = 0;
        const Rc rc = HelpDBGetParam(str_rtrimmed(cls).c_str(), str_rtrimmed(frame_id).c_str(), &cmd, &name, &entry);
        // The name is copied before its buffer is deleted. A null name becomes empty text, which
        // HELP_FilePath refuses, so the message below is reported.
        file = name ? str_rtrimmed(name) : "";
        delete[] cmd;
        delete[] name;
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    }
    const std::string path = HELP_FilePath(str_rtrimmed(file));
    if (path.empty())
        return mess_report("E-3162-COMM-HELP_NOT_SHOWN", kArea, 1, file.c_str());
    const char *viewer = std::getenv("VPDM_HELP_VIEWER");
    const std::vector<std::string> args = {viewer && *viewer ? viewer : "xdg-open", path};
    pid_t pid = 0;
    if (proc_start(args, true, &pid) != 0)
        return mess_report("E-3162-COMM-HELP_NOT_SHOWN", kArea, 1, path.c_str());
    proc_forget(pid);
    return RC_OK;
}

namespace {

const MethTable help_table[] = {
    {"HelpCommand", meth_address(&METH_HELP_Command)},
};

} // namespace

Rc HELP_RegisterMethods()
{
    return meth_register_rows(help_table);
}
