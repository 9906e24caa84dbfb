// product/obsolete.cpp - obsolete marking, validity check with its report,
// and the notes condition.
#include "product/obsolete.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/process.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_services_item.h"
#include "methods/common/gen_util.h"
#include "product/treecheck.h"

namespace {

// Runs three script methods that read their input from the call's options and answer with messages
// and result codes. The obsolete switch asks first, changes the revision and then brings the
// target list's current row into line. The validity check passes the report path it gets to
// validity_outcome, which offers it to the user and starts the viewer through obsl_launcher. The
// notes condition turns check box values of a panel into the ADD_COND parameter, or deletes that
// parameter.
constexpr const char *kDefaultViewer = "xdg-open";

bool present(const MethCtx *ctx, const char *name)
{
    return gen::has_option(ctx, name, 2);
}

[[nodiscard]] Rc spawn_argv(const std::vector<std::string> &argv)
{
    // Without a program name there is nothing to start, and args[0] below relies on at least one
    // element.
    if (argv.empty() || argv[0].empty())
        return RC_FAILED;
    std::vector<const char *> args;
    // args only borrows the character data of argv's strings, so argv must stay unchanged until
    // the call returns.
    for (const std::string &a : argv)
        args.push_back(a.c_str());
    // The vector is passed without a length, so a null pointer marks its end.
    args.push_back(nullptr);
    return spawn_DOS(args[0], args.data()) == RC_OK ? RC_OK : RC_FAILED;
}

// Asks whether to show a report and shows it on yes.
[[nodiscard]] Rc offer_report(const char *question, const char *area, const std::string &key, const std::string &name,
                              const std::string &report)
{
    // Any answer other than RC_OK counts as declining to see the report and still ends with RC_OK,
    // so the caller cannot tell a declined report from one that was shown.
    if (display_question(question, area, 3, key.c_str(), name.c_str(), report.c_str()) != RC_OK)
        return RC_OK;
    return OBSL_ShowReport(report);
}

// The end of a validity check: a report offered when the check wrote one
// (the report text freed), the check's failure, else the ok message with key
// and second.
[[nodiscard]] Rc validity_outcome(Rc rc, char *report, const char *area, const std::string &key,
                                  const std::string &name, const char *failed, const char *ok,
                                  const std::string &second)
{
    // A report outranks rc: once the check has written one, the result is that of the offer,
    // whatever rc says. The path is copied before the free because the question and the viewer
    // both need it afterwards.
    if (report) {
        const std::string path = report;
        std::free(report);
        return offer_report(failed, area, key, name, path);
    }
    if (rc != RC_OK)
        return rc;
    mess_report(ok, area, 2, key.c_str(), second.c_str());
    return RC_OK;
}

} // namespace

std::vector<std::string> OBSL_ViewerArgv(const std::string &report)
{
    char viewer[256] = "";
    std::string program = kDefaultViewer;
    // A missing or blank REPORT_VIEWER leaves the default in place, so spawn_argv is not handed an
    // empty program name.
    if (STUP_GetValue("REPORT_VIEWER", viewer, KDT_STR_TYPE, sizeof viewer - 1, nullptr) == RC_OK &&
        !str_rtrimmed(viewer).empty())
        program = str_rtrimmed(viewer);
    return {program, report};
}

ObslLauncher &obsl_launcher()
{
    // Created on the first call and returned by reference, so assigning to the result replaces the
    // launcher for each later report.
    static ObslLauncher launcher = spawn_argv;
    return launcher;
}

Rc OBSL_ShowReport(const std::string &report)
{
    return obsl_launcher()(OBSL_ViewerArgv(report));
}

// The list row is touched only after DCOM_ObsoleteItem has succeeded, so a refused question or a
// failed change leaves the display as it was.
static Rc METH_ObsoleteItem(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ObsoleteItem");
    const char *area = "Obsolete Item";
    if (!present(ctx, "ITEM_KEY") || !present(ctx, "REVISION") || !present(ctx, "OBSOLETE"))
        return RC_NOT_FOUND;
    const std::string key = gen::option_value(ctx, "ITEM_KEY", 2), rev = gen::option_value(ctx, "REVISION", 2);
    // Text that is not a number reads as 0, which is handled like an active revision.
    const int obsolete = std::atoi(gen::option_value(ctx, "OBSOLETE", 2).c_str());
    const Rc answer = display_question("Q-0019-OBSOLETE-ITEM", area, 3, key.c_str(), rev.c_str(),
                                       obsolete == 1 ? "from Obsolete to Active" : "to Obsolete");
    if (answer != RC_OK)
        return answer;
    Rc rc = DCOM_ObsoleteItem(key.c_str(), rev.c_str());
    if (rc != RC_OK)
        return rc;
    // The current row of the target list takes the new state.
    if (!ctx->target || !ctx->row_ids || ctx->position < 0 || ctx->position >= ctx->row_count)
        return RC_OK;
    // position selects an entry of row_ids, and that id still has to be turned into a row number.
    // When the row cannot be found the method ends with RC_OK, because the revision itself has
    // already been switched.
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(ctx->target, ctx->row_ids[ctx->position], &row) != RC_OK || row < 0)
        return RC_OK;
    // OBSOLETE holds the state before the switch, so the new one is its complement: 0 gives 1 and
    // 1 gives 0.
    const int16_t state = static_cast<int16_t>(1 - obsolete);
    MDscOwner value;
    if (MDscAddEl(value.out(), 1, "GENERIC", KDT_SHORT_TYPE, 2, 0, &state) != RC_OK)
        return RC_FAILED;
    // Shown at once where the list has a window; the row's values in any case.
    rc = ctx->target->widget ? FRM_Fro_UpdateEl(ctx->target, value.d, 0, "ITEM", row, 0)
                             : FRM_MDscCopyClToRow(value.d, ctx->target, "ITEM", 0, row);
    // RC_NOT_FOUND from the row update is no failure, as the revision was changed before the list
    // was touched.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// CLASS equal to DOC selects the document check; any other value takes the item branch. Both hand
// their report pointer to validity_outcome, which frees it. A missing DOC_NAME gets a placeholder
// text, while a missing ITEM_NAME ends the method.
static Rc METH_CheckValidation(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckValidation");
    char *report = nullptr;
    Rc rc = RC_OK;
    if (gen::option_value(ctx, "CLASS", 2) == "DOC") {
        const char *area = "Check Doc's Validity";
        if (!present(ctx, "DOC_KEY") || !present(ctx, "REVISION"))
            return RC_NOT_FOUND;
        const std::string key = gen::option_value(ctx, "DOC_KEY", 2), rev = gen::option_value(ctx, "REVISION", 2);
        std::string name = gen::option_value(ctx, "DOC_NAME", 2);
        if (name.empty())
            name = "(No description)";
        rc = DCHK_DocValidity(key.c_str(), rev.c_str(), name.c_str(), &report);
        return validity_outcome(rc, report, area, key, name, "Q-0022-CHECK_DOC_VALID-FAILED",
                                "E-9141-CHECK_DOC_VALID-OK", rev);
    }
    const char *area = "Check Validation";
    if (!present(ctx, "ITEM_KEY") || !present(ctx, "REVISION") || !present(ctx, "ITEM_NAME"))
        return RC_NOT_FOUND;
    const std::string key = gen::option_value(ctx, "ITEM_KEY", 2), rev = gen::option_value(ctx, "REVISION", 2),
                      name = gen::option_value(ctx, "ITEM_NAME", 2);
    rc = DCOM_CheckValidation(key.c_str(), rev.c_str(), &report);
    return validity_outcome(rc, report, area, key, name, "Q-0021-CHECK_VALID-FAILED", "E-9140-CHECK_VALID-OK", name);
}

// There are three outcomes: with all boxes on no restriction is needed and ADD_COND is deleted,
// with none on the parameter stays as it is, and otherwise the checked fields are joined with OR
// and stored.
static Rc NOTE_AddCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("NOTE_AddCond");
    const char *area = "Generic Method";
    const std::string obj = gen::option_value(ctx, "FRM_OBJ", 2), fld = gen::option_value(ctx, "FRM_FLD", 2);
    FrmObject *panel = obj.empty() ? nullptr : FRM_GetObjByID(obj.c_str(), ctx->frame);
    // Values can be read only from a panel backed by an entity object; for another kind of panel,
    // or none, values stays null and the method reports an invalid option.
    MDscEl *values =
        panel && panel->internal && panel->internal->kind == OBJ_ENTITY ? ObjGetMDsc(panel->internal) : nullptr;
    if (!values || fld.empty())
        return mess_report("E-0353-COMM-INVLD_OPTN", area, 1, "FRM_OBJ"), RC_FAILED;
    std::vector<std::string> names;
    std::istringstream words(fld);
    for (std::string w; words >> w;)
        names.push_back(w);
    std::vector<std::string> checked;
    bool all = true;
    for (const std::string &n : names) {
        short idx = -1;
        const void *v = MDscFindValue(values, n.c_str(), &idx);
        // A name the entity does not hold ends the method here, before the parameter has been
        // touched.
        if (idx < 0)
            return RC_FAILED;
        // A null value or one of another type than short leaves on at 0, so the box counts as not
        // checked; only the value 1 counts as checked.
        int16_t on = 0;
        if (v && data_type_of(values[idx].type) == DataType::Short)
            std::memcpy(&on, v, sizeof on);
        if (on == 1)
            checked.push_back(n);
        else
            all = false;
    }
    if (all)
        return DCOM_GEN_DeleteParam("ADD_COND", ctx->cld, "PARAM");
    if (checked.empty())
        return RC_OK;
    std::string cond;
    for (const std::string &n : checked) {
        const FrmField *field = nullptr;
        for (short i = 0; i < panel->field_count && !field; ++i)
            if (str_rtrimmed(panel->fields[i].id) == n)
                field = &panel->fields[i];
        if (!field)
            return mess_report("E-0353-COMM-INVLD_OPTN", area, 1, "FRM_OBJ"), RC_FAILED;
        if (!cond.empty())
            cond += " OR ";
        // Fields X and Y with usages U and V give "U=X  OR V=Y ": each term ends in a blank and
        // the joining text begins with one.
        cond += str_rtrimmed(field->usage) + "=" + str_rtrimmed(field->id) + " ";
    }
    MDscOwner pair;
    if (MDscAddEl(pair.out(), 1, "ADD_COND", KDT_STR_TYPE, static_cast<short>(cond.size() + 1), 0, cond.c_str()) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(pair.d, ctx->cld, "PARAM");
}

const MethTable obsolete_method_table[] = {
    {"ObsoleteItem", meth_address(&METH_ObsoleteItem)},
    {"CheckValidation", meth_address(&METH_CheckValidation)},
    {"NTAddCond", meth_address(&NOTE_AddCond)},
};

Rc OBSL_RegisterMethods()
{
    return meth_register_rows(obsolete_method_table);
}
