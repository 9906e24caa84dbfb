// workflow/eo_methods/eo_erp_extract.cpp - the ERP tool steps' transfer in the process (see eo_erp_extract.h).
#include "workflow/eo_methods/eo_erp_extract.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "meta/methods/meth_ctx.h"
#include "tools/erp_extract.h"
#include "vault/cometh_util.h"
#include "workflow/router/wf_worker_link.h"
#include "workflow/wf_db.h"

namespace {

// Sends the items of one workflow step to the ERP within the running process and leaves a verdict
// for whoever waits on it. DCOM_StepExtract fixes the verdict path, then extract_step_items finds
// the order and step, reads the options, selects the step's items and passes them to
// DCOM_Extract_Exec. Each stage runs only after the one before it succeeded, and the first failure
// becomes both the return value and the verdict. Nothing is kept between calls; the path, the
// options and the item rows live in locals.
constexpr const char *kLinkClass = "ITEM_PS_DEF";

// The options of the transfer; 3 after a reported bad value.
struct Transfer {
    short connectivity = 0;
    short levels = 0;
    std::string projects; // separated by the character 28
};

// An absent option keeps its default, while any other look-up failure ends the reading, so out may
// be partly filled when the result is not RC_OK. Only CONNECTIVITY has a second source, the setup
// value of the same name.
[[nodiscard]] Rc read_options(const MethCtx *ctx, const char *tool, Transfer &out)
{
    std::string v;
    Rc rc = cometh::opt(ctx, "CONNECTIVITY", 2, v);
    if (rc == RC_OK) {
        // Exactly one character is accepted, which makes the digit subtraction below exact: "1"
        // gives 1, while "01" or an empty text is refused.
        if (v != "0" && v != "1")
            return mess_report("E-0129-COMM-WRONG_METH_OPTION", tool, 2, tool, "CONNECTIVITY");
        out.connectivity = static_cast<short>(v[0] - '0');
    } else if (rc == RC_NOT_FOUND) {
        short stored = 0;
        rc = store::setup_short("CONNECTIVITY", &stored, "*");
        if (rc == RC_FAILED)
            return rc;
        // A setup value that is not found, or is anything but 1, counts as 0; only RC_FAILED stops
        // the transfer.
        out.connectivity = rc == RC_OK && stored == 1 ? 1 : 0;
    } else {
        return rc;
    }
    rc = cometh::opt(ctx, "LEVELS", 2, v);
    if (rc == RC_OK) {
        char *end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // An empty text needs its own test because strtol would leave end on the terminator and
        // return 0, as for a valid "0". "12x" stops at the x and is refused. The upper bound also
        // keeps the cast to short within range.
        if (v.empty() || *end != '\0' || n < 0 || n > 999)
            return mess_report("E-0129-COMM-WRONG_METH_OPTION", tool, 2, tool, "LEVELS");
        out.levels = static_cast<short>(n);
    } else if (rc != RC_NOT_FOUND) {
        return rc;
    }
    rc = cometh::opt(ctx, "PROJECTS", 2, v);
    if (rc == RC_OK) {
        // Splitting on blanks drops empty words: "P1   P2" becomes P1, one separator, P2, with no
        // separator at either end.
        std::istringstream words(v);
        for (std::string w; words >> w;) {
            if (!out.projects.empty())
                out.projects += ERP_PROJECT_SEPARATOR;
            out.projects += w;
        }
    } else if (rc != RC_NOT_FOUND) {
        return rc;
    }
    return RC_OK;
}

// The verdict file the route worker waits for ("" when it waits for none):
// read before the transfer, whose company check may drop the process's
// setup values.
std::string verdict_path()
{
    const char *folder = std::getenv("GTWY_TEMP_PATH");
    char name[261] = {};
    if (folder == nullptr || *folder == '\0' ||
        STUP_GetValue("LOGFNAME", name, KDT_STR_TYPE, static_cast<short>(sizeof name - 1), nullptr) != RC_OK)
        return {};
    const std::string file = str_rtrimmed(name);
    // A name with a slash is refused, so the verdict can only land directly in the folder; the
    // empty result makes write_verdict do nothing.
    if (file.empty() || file.find('/') != std::string::npos)
        return {};
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    return path + file;
}

// A failure to build or write the record is dropped, so the transfer's own result still reaches
// the caller.
void write_verdict(const std::string &path, Rc outcome)
{
    if (path.empty())
        return;
    const std::string verdict = outcome == RC_OK ? "Ok" : "Failed";
    MDscOwner record;
    if (MDscAddEl(record.out(), 1, "SUCCESS", KDT_STR_TYPE, static_cast<short>(verdict.size()), 0,
                  verdict.c_str()) == RC_OK)
        (void)FLST_ReplaceWithRecord(path.c_str(), record.get(), nullptr, nullptr);
}

// The order and step of the workflow context: the entity "WKFL_CTXT" of
// the context's client data, else this process's current step.
[[nodiscard]] Rc context_step(const MethCtx *ctx, const char *tool, std::string &eo, std::string &step)
{
    DataObj *found = ctx != nullptr && ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "WKFL_CTXT") : nullptr;
    const Entity *e = found != nullptr && found->kind == OBJ_ENTITY ? static_cast<const Entity *>(found) : nullptr;
    // The process's current step is consulted only when no usable entity exists. An entity that
    // lacks EO_ID or STEP_ID does not fall back to it but ends in the message below.
    if (e != nullptr && e->descr != nullptr) {
        eo = wf::value_text(e->descr, "EO_ID");
        step = wf::value_text(e->descr, "STEP_ID");
    } else if (const WkFlStepKey *current = WkFl_CurrentStep()) {
        eo = current->eo;
        step = current->step;
    }
    if (eo.empty() || step.empty())
        return mess_report("S-0258-COMM-INV_INTER_OBJ", tool, 1, "WKFL_CTXT");
    return RC_OK;
}

// The items of the context's step to the ERP.
[[nodiscard]] Rc extract_step_items(const MethCtx *ctx, const char *tool)
{
    std::string eo, step;
    Rc rc = context_step(ctx, tool, eo, step);
    if (rc != RC_OK)
        return rc;
    Transfer transfer;
    rc = read_options(ctx, tool, transfer);
    if (rc != RC_OK)
        return rc;
    ArrayOwner items;
    rc = wf::select("SELECT ITEM_KEY, REVISION FROM EO_RT_STP_ITEM WHERE EO_ID=&1 AND STEP_ID=&2 ORDER BY ITEM_KEY, "
                    "REVISION",
                    {{"EO_RT_STP_ITEM", "EO_ID", eo}, {"EO_RT_STP_ITEM", "STEP_ID", step}}, items);
    // A step without items is an error here, not an empty transfer, and the message names the
    // step.
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0039-WF-PROGRESS", tool, 1, step.c_str());
    if (rc != RC_OK)
        return rc;
    return DCOM_Extract_Exec(items.a, transfer.levels, transfer.projects.c_str(), 0, 2, kLinkClass, nullptr,
                             transfer.connectivity);
}

} // namespace

bool DCOM_StepExtractAsked(const MethCtx *ctx)
{
    return ctx != nullptr && cometh::has_opt(ctx, "CONNECTIVITY");
}

Rc DCOM_StepExtract(MethCtx *ctx, const char *tool)
{
    TraceScope trace("DCOM_StepExtract");
    const std::string verdict = verdict_path();
    const Rc rc = extract_step_items(ctx, tool);
    // Written for early failures too, such as a bad option or a missing step, so a waiting worker
    // gets "Failed" instead of no answer.
    write_verdict(verdict, rc);
    return rc;
}
