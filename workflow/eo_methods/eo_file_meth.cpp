// workflow/eo_methods/eo_file_meth.cpp - dataset files of selected documents into an EO's area and back.
#include "core/result.h"
#include "methods/common/gen_util.h"
#include "workflow/eo_methods/eo_file_meth.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/set.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/objsvc.h"
#include "vault/cometh_util.h"
#include "vault/dsetfile.h"
#include "workflow/eo_methods/eo_cmnt_meth.h"
#include "workflow/eo/eo_prerel.h"
#include "workflow/eo_methods/meth_rows.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

namespace {

// Moves dataset files of documents into an order's area and back, and removes the copies that
// become surplus. The moves collect rows naming those copies in one array, which either goes
// straight to DCOM_WRKF_FilesDelete or is left in the client data under this name.
// METH_WRKF_DelArrFiles picks it up there later, so both sides depend on the same name and on the
// same client data. The link class comes from the method's own options, while the order may come
// from any frame further up the chain of openers.
constexpr const char *kDeleted = "DELETED_FILES";

// Looks for the option in this context, then in the context that opened its frame, and so on
// upwards. The nearest context that has it wins, and a look-up failure other than RC_NOT_FOUND
// ends the search as well. The limit of 64 levels ends the walk even if the chain loops.
[[nodiscard]] Rc parent_chain(const MethCtx *ctx, const char *name, std::string &value)
{
    const MethCtx *c = ctx;
    for (int depth = 0; c != nullptr && depth < 64; ++depth) {
        const Rc rc = cometh::opt(c, name, 2, value);
        if (rc != RC_NOT_FOUND)
            return rc;
        c = c->frame != nullptr ? c->frame->invocation_ctx : nullptr;
    }
    return RC_NOT_FOUND;
}

using wf_meth::rows_worked_on;

// The identifier of cls filled from the values of cls in a list row.
[[nodiscard]] Rc row_ident(FrmObject *list, const char *cls, int32_t row, MDscOwner &ident)
{
    MDscOwner values;
    void *block = nullptr;
    // Cleared first, so an owner used for an earlier row cannot carry its values into this one.
    ident.reset();
    if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, list, cls, 0, row) != RC_OK ||
        MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    DescrBuilder(ident.d).copy(values.d, 0);
    return RC_OK;
}

// Replaces what an earlier run left under the name. The old entries go even when the new list is
// empty, since a later WRKFDelArrFiles would otherwise work on files of that earlier run.
void store_deleted(MethCtx *ctx, ArrayOwner &list)
{
    if (ctx->cld == nullptr)
        return;
    while (SetGetAddressByName(ctx->cld, kDeleted) != nullptr)
        SetDelElByName(ctx->cld, kDeleted);
    if (list.a != nullptr && list.a->row_count > 0) {
        ObjSetName(list.a, kDeleted);
        // Once the set has taken the array, the owner lets go of it so that it is not freed twice;
        // if adding fails, the owner keeps it.
        if (SetAddEl(ctx->cld, list.a, 1) == RC_OK)
            list.a = nullptr;
    }
}

// Every row's AREA_KEY becomes area (each row's ORIG_AREA_KEY when original).
[[nodiscard]] Rc set_areas(Array *a, const std::string &area, bool original)
{
    for (int32_t i = 0; i < a->row_count; ++i) {
        std::string to = area;
        if (original) {
            short idx = -1;
            const void *v = ArrayFindValue(a, i, "ORIG_AREA_KEY", &idx);
            // A row without an ORIG_AREA_KEY value gets an empty area, not the one passed in.
            to = v != nullptr ? wf::trim(static_cast<const char *>(v)) : "";
        }
        if (ArraySetValue(a, i, "AREA_KEY", to.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_WRKF_FileToPre(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKF_FileToPre");
    std::string cls, link, eo;
    if (cometh::opt(ctx, "CLASS", 2, cls) != RC_OK || cls.empty())
        cls = ctx->class_name != nullptr ? ctx->class_name : "";
    Rc rc = cometh::opt(ctx, "LNK_CL", 2, link);
    if (rc == RC_OK)
        rc = parent_chain(ctx, "EO_ID", eo);
    if (rc != RC_OK)
        return rc;
    ArrayOwner moved;
    // A target with an array is a list and is worked row by row; without one the single document
    // is taken from the opener's client data below.
    if (Array *rows = gen::array_of(ctx->target); rows != nullptr) {
        for (int32_t row : rows_worked_on(ctx, ctx->target, group)) {
            MDscOwner doc;
            rc = row_ident(ctx->target, cls.c_str(), row, doc);
            if (rc != RC_OK)
                break;
            char buf[64] = {};
            // DCOM_CheckLockObj may leave locker on this buffer, point it at memory of its own or
            // set it to null. The name is therefore copied into a string first, and only a pointer
            // that is neither null nor buf is freed.
            char *locker = buf;
            rc = DCOM_CheckLockObj("DOC", doc.d, &locker);
            const std::string by = locker != nullptr ? wf::trim(locker) : "";
            if (locker != nullptr && locker != buf)
                std::free(locker);
            // A document the lock check does not find is passed over, and the other rows go on.
            if (rc == RC_NOT_FOUND) {
                rc = RC_OK;
                continue;
            }
            // The flag is 1 when no locker name came back and 0 when one did; a name of blanks
            // only is trimmed to nothing and so gives 1. Each call adds to the same array, so one
            // removal at the end covers all rows.
            if (rc == RC_OK)
                rc = DCOM_WRKF_FileMoveToPreRel(doc.d, eo.c_str(), link.c_str(), by.empty() ? 1 : 0, &moved.a);
            if (rc != RC_OK)
                break;
        }
    } else {
        const MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
        DataObj *o =
            opener != nullptr && opener->cld != nullptr ? SetGetAddressByName(opener->cld, "ATTR_VALUES") : nullptr;
        // Without this entity nothing is moved, rc is still RC_OK from the option look-ups, and
        // the method ends in a plain commit.
        if (o != nullptr && o->kind == OBJ_ENTITY) {
            const MDscEl *values = static_cast<Entity *>(o)->descr;
            // An absent or non-numeric LOCK_TYPE turns into 0 through atoi.
            const short no_switch = static_cast<short>(std::atoi(wf::value_text(values, "LOCK_TYPE").c_str()));
            rc = DCOM_WRKF_FileMoveToPreRel(values, eo.c_str(), link.c_str(), no_switch, &moved.a);
        }
    }
    if (rc == RC_OK || rc == RC_NOT_FOUND) {
        // The switched rows are final once this succeeds, so a failure of the removal is returned
        // but no longer undoes the move.
        if (trans_commit() == RC_OK)
            return moved.a != nullptr ? DCOM_WRKF_FilesDelete(moved.a) : RC_OK;
        rc = RC_FAILED;
    }
    rollback_after_failure();
    // The rows stay where they were: the copies made for them in the EO
    // area are the surplus ones now.
    if (moved.a != nullptr && set_areas(moved.a, eo, false) == RC_OK)
        (void)DCOM_WRKF_FilesDelete(moved.a);
    return rc;
}

Rc METH_WRKF_FileFromPre(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKF_FileFromPre");
    std::string link, eo;
    Rc rc = cometh::opt(ctx, "LNK_CL", 2, link);
    if (rc == RC_OK)
        rc = parent_chain(ctx, "EO_ID", eo);
    if (rc != RC_OK)
        return rc;
    ArrayOwner back;
    for (int32_t row : rows_worked_on(ctx, ctx->target, group)) {
        MDscOwner values;
        if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, ctx->target, "", 0, row) != RC_OK)
            return RC_FAILED;
        MDscOwner doc;
        // Only the revision with STATUS 0 is looked for, so a selected row whose document has
        // another status is skipped without a message.
        rc = wf::read_first("DOC",
                            {{"DOC_KEY", wf::value_text(values.d, "DOC_KEY")},
                             {"REVISION", wf::value_text(values.d, "REVISION")},
                             {"STATUS", 0}},
                            doc);
        if (rc == RC_NOT_FOUND)
            continue; // not in work
        if (rc == RC_OK)
            rc = DCOM_WRKF_FileMoveFromPreRel(doc.d, eo.c_str(), link.c_str(), &back.a);
        if (rc != RC_OK)
            break;
    }
    store_deleted(ctx, back);
    // RC_NOT_FOUND can be left over from a last row that was skipped, and that is not a failure of
    // the method.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// ORIGINAL takes precedence over AREA_KEY: with it each row goes back to its own ORIG_AREA_KEY,
// with AREA_KEY all rows get that one area, and with neither the recorded areas are used as they
// are.
Rc METH_WRKF_DelArrFiles(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_DelArrFiles");
    DataObj *o = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, kDeleted) : nullptr;
    // No recorded list means the move left nothing surplus, which counts as success.
    if (o == nullptr)
        return RC_OK;
    const bool original = cometh::has_opt(ctx, "ORIGINAL");
    std::string area;
    const bool to_area = !original && cometh::opt(ctx, "AREA_KEY", 0, area) == RC_OK;
    if (o->kind == OBJ_ARRAY) {
        Array *a = static_cast<Array *>(o);
        if ((original || to_area) && set_areas(a, area, original) != RC_OK)
            return RC_FAILED;
        return DCOM_WRKF_FilesDelete(a);
    }
    // Besides an array, a single entity is accepted and handled as one row through the same two
    // options; any other kind of object is refused.
    if (o->kind != OBJ_ENTITY)
        return RC_FAILED;
    MDscEl *row = static_cast<Entity *>(o)->descr;
    if (original) {
        const std::string orig = wf::value_text(row, "ORIG_AREA_KEY");
        if (MDscSetValue(row, "AREA_KEY", 0, orig.c_str()) != RC_OK)
            return RC_FAILED;
    } else if (to_area && MDscSetValue(row, "AREA_KEY", 0, area.c_str()) != RC_OK) {
        return RC_FAILED;
    }
    return ECOM_MDscRemoveFile(row, OPEN_FLEXIBLE, 0);
}

const MethTable eo_file_methods[] = {
    {"WRKFFileToPre", meth_address(&METH_WRKF_FileToPre)},
    {"WRKFFileFromPre", meth_address(&METH_WRKF_FileFromPre)},
    {"WRKFDelArrFiles", meth_address(&METH_WRKF_DelArrFiles)},
    {"WRKFCmntToPre", meth_address(&METH_WRKF_CmntToPre)},
    {"WRKFCmntFromPre", meth_address(&METH_WRKF_CmntFromPre)},
};

} // namespace

// Also registers the two comment methods declared in eo_cmnt_meth.h, so this one call makes all
// five names known.
Rc EOFL_RegisterMethods()
{
    return meth_register_rows(eo_file_methods);
}
