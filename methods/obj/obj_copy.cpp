// methods/obj/obj_copy.cpp - ObjCopyLinks (see obj_copy.h).
#include "methods/obj/obj_copy.h"

#include <cstdlib>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/objects/classcopy.h"
#include "methods/common/gen_util.h"
#include "methods/obj/obj_add.h"

namespace {

// Copies an object with its links by finding the source row in a list up the chain of invoking
// contexts, taking the new object's values from the calling frame and testing whether their
// identifier is already stored. An unused identifier is inserted through COBJ_Aux_InsertDB before
// CLASS_CopyWithReferences runs, so that the links have an object to belong to; a used one
// receives the links only after a yes. The frame's values are saved before the insert and shown
// again afterwards, also when a step failed.
constexpr const char *kArea = "Copy object";

std::string designation(const char *cls, const MDscEl *object)
{
    char *text = nullptr;
    std::string out;
    if (ETRN_ObjectDesignation(cls, nullptr, nullptr, object, 0, &text) == RC_OK && text != nullptr)
        out = str_rtrimmed(text);
    std::free(text);
    return out;
}

// A copy with its own values.
[[nodiscard]] Rc copy_of(const MDscEl *source, MDscOwner &out)
{
    if (MDscCreateMDsc(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, source) != RC_OK)
        return RC_FAILED;
    return MDscCopyValues(out.d, source, 0);
}

} // namespace

Rc METH_Obj_CopyLinks(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_CopyLinks");
    display_notification("N-0001-COMM-LOAD", "TRNS");
    MethCtx *inv = gen::invoking_ctx(ctx);
    const std::string cls = inv != nullptr ? str_rtrimmed(inv->class_name) : "";
    if (cls.empty() || ctx->target == nullptr)
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kArea);

    // The source: the first selected row of the nearest list up the chain.
    FrmObject *list = gen::invoking_obj(ctx);
    MethCtx *c = inv;
    // Climbs one invoking context per step until a target is a list; the limit of 64 steps ends
    // the walk on a chain that loops. c moves together with list, because the row ids are read
    // from the context that owns the list.
    for (int guard = 0; guard < 64 && !gen::is_list(list) && c != nullptr; ++guard) {
        c = gen::invoking_ctx(c);
        list = c != nullptr ? c->target : nullptr;
    }
    if (!gen::is_list(list) || c == nullptr || c->row_ids == nullptr || c->row_count <= 0)
        return RC_FAILED;
    if (FRM_SetCurrRowByRowID(list, c->row_ids[0]) != RC_OK)
        return mess_report("W-0203-COMM-ALREADY_DEL_ROW", kArea);
    MDscOwner source, fresh, ident;
    Rc rc = FRM_MDscCopyClFromCurrRow(&source.d, MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0);
    if (rc == RC_OK)
        rc = FRM_MDscCopyClFromCurrRow(&fresh.d, MDSC_NAMES_EACH, nullptr, ctx->target, cls.c_str(), 0);
    if (rc == RC_OK)
        rc = MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0);
    // fresh holds what the frame shows now, so this is the identifier of the new object and not
    // that of the source.
    if (rc == RC_OK)
        rc = MDscCopyValues(ident.d, fresh.d, 0);
    if (rc != RC_OK)
        return rc;

    int32_t count = 0;
    rc = test_object(cls.c_str(), 0, ident.d, 1, &count, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    const bool exists = count > 0;
    if (exists) {
        bool same = true;
        // The source counts as its own target only when every identifier element matches; if one
        // element such as the revision differs, it is another object.
        for (short i = 0; ident.d[i].name != nullptr; ++i)
            if (gen::text_value(ident.d, ident.d[i].name) != gen::text_value(source.d, ident.d[i].name))
                same = false;
        if (same)
            return mess_report("S-0402-TRANS-DUPLICATEDKEY", kArea, 1, designation(cls.c_str(), source.d).c_str());
        const std::string target_name = designation(cls.c_str(), ident.d),
                          source_name = designation(cls.c_str(), source.d);
        // Any answer but yes ends the method as done: no link is copied and the result is still 1.
        if (display_question("Q-0011-COMM-COPY_LINKS", kArea, 2, target_name.c_str(), source_name.c_str()) != RC_OK) {
            COBJ_Aux_CloseFrm(ctx);
            MESS_GetFocus();
            return RC_OK;
        }
    }

    // The frame's values are kept, since the insert may clear or default them.
    MDscOwner all_fields, kept, new_values;
    rc = FRM_MDscCreateFldNames(&all_fields.d, MDSC_NAMES_EACH, 2, nullptr, ctx->target);
    if (rc == RC_OK)
        rc = copy_of(all_fields.d, kept);
    if (rc == RC_OK)
        rc = copy_of(fresh.d, new_values);
    if (rc == RC_OK && !exists)
        rc = COBJ_Aux_InsertDB(ctx);
    if (rc == RC_OK) {
        std::string no_commit;
        // The presence of NO_COMMIT decides, not its value; the copied links then stay in the open
        // transaction.
        const short end_mode =
            gen::opt(ctx, "NO_COMMIT", no_commit) == RC_OK ? TRANS_END_NO_ROLLBACK : TRANS_END_COMMIT;
        rc = CLASS_CopyWithReferences(cls.c_str(), cls.c_str(), source.d, new_values.d, 0, 0, end_mode);
    }
    if (kept.d != nullptr)
        frm_show_values(ctx->target, kept.d, 1, nullptr, 0);
    // Only success and a refusal close the frame; after another failure it stays open with the
    // values put back above.
    if (rc == RC_OK)
        COBJ_Aux_CloseFrm(ctx);
    else if (rc == RC_REFUSED)
        gen_close_frame(ctx->frame, 0);
    MESS_GetFocus();
    return rc;
}
