// test_tool_main.cpp - RouteWorker with the test tool "WkFlTestTool": it
// appends its option string and the VPDM_DIR it sees to the file named by
// VPDM_TEST_TOOL_LOG and returns the number its option RC names (1 when
// absent).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "programs/RouteWorker/route_worker.h"
#include "programs/worker_common/prog_entry.h"

namespace {

[[nodiscard]] Rc test_tool(MethCtx *ctx, uint16_t)
{
    const std::string options = ctx->options != nullptr ? ctx->options : "";
    if (const char *log = std::getenv("VPDM_TEST_TOOL_LOG")) {
        if (FILE *f = std::fopen(log, "a")) {
            const char *dir = std::getenv("VPDM_DIR");
            std::fprintf(f, "options=%s\nVPDM_DIR=%s\n", options.c_str(), dir != nullptr ? dir : "");
            std::fclose(f);
        }
    }
    const auto at = options.find("RC=");
    return at == std::string::npos ? RC_OK : rc_from_number(std::atoi(options.c_str() + at + 3));
}

int test_main(int argc, char **argv)
{
    (void)METH_RegisterHandler("WkFlTestTool", test_tool);
    return WorkerMain(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    return prog_entry(argc, argv, test_main, "Usage - '%s -f <WF interface file>'");
}
