// vault/vaultctx.cpp - link targets against a vault set, and the context
// members of a run filled from method options.
#include "vault/vaultctx.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/setup.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/classadm.h"
#include "meta/query/linkdescr.h"
#include "vault/vault_util.h"
#include "vault/vaultset.h"

namespace {

// Splits the link targets of a check-out or check-in against a vault set, and puts the run's own
// object and its tree type row into a set. VAULT_GetProcessesTargets first marks each target row
// from the set and its STATUS, on check-out extends the marks to other revisions, and deletes rows
// by those marks at the end. It registers targets it takes over in the same set, so later lookups
// there find them if the set has a member for the class. The two Prepare functions build a key
// from method options, read one row with it and add the result to the set.
constexpr short kReleased = 7, kUnderChange = 8, kInWork = 0;

std::string text_at(Array *a, int32_t row, const char *name)
{
    short field = -1;
    const void *v = ArrayFindValue(a, row, name, &field);
    if (field < 0 || !v || !type_is_text(a->descr[field].type))
        return "";
    return str_rtrimmed(static_cast<const char *>(v));
}

// Deletes the rows of a whose flag is set, keeping the others in order.
// 1, or the first failing delete's code (the rows after it are left).
[[nodiscard]] Rc delete_rows(Array *a, const std::vector<bool> &drop)
{
    // Runs from the last row to the first, because a delete shifts the rows behind it: with rows 1
    // and 3 flagged, row 3 goes first and row 1 still has its number. The row_count test covers an
    // array shorter than the flags.
    for (int32_t i = static_cast<int32_t>(drop.size()) - 1; i >= 0; --i)
        if (drop[static_cast<std::size_t>(i)] && i < a->row_count) {
            const Rc rc = ArrayDeleteN(a, i);
            if (rc != RC_OK)
                return rc;
        }
    return RC_OK;
}

} // namespace

Rc VAULT_GetProcessesTargets(Set *set, short mode, const char *link_class, const char *basic_alias, Array *link_rows,
                             Array *target_objects, Array **replaced, short)
{
    TraceScope trace("VAULT_GetProcessesTargets");
    if (!replaced || !link_rows || !target_objects || !link_class || !basic_alias)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "VAULT_GetProcessesTargets");
    *replaced = nullptr;
    // Rows are deleted from this copy, so target_objects keeps all of its rows. The owner frees
    // the copy on each return that does not release it.
    ArrayOwner copy(ArrayCopy(target_objects, 2));
    Array *list = copy.a;
    if (!list)
        return RC_FAILED;

    LinkDescr *ld = nullptr;
    short count = 0;
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld, &count) != RC_OK)
        return RC_FAILED;
    std::unique_ptr<LinkDescr[]> ld_owner(ld);
    char cls[33] = {};
    if (DQUR_GetClassByBasicAlias(link_class, ld, count, basic_alias, cls) != RC_OK)
        return RC_FAILED;
    MDscOwner keys;
    void *block = nullptr;
    if (MDscCreateIdentObj(keys.out(), 0, 1, &block, cls, 0) != RC_OK || !keys.d || !keys.d[0].name)
        return RC_FAILED;
    // The main key: the first key attribute, the second when the first is REVISION.
    std::string main_key = keys.d[0].name;
    if (main_key == "REVISION" && keys.d[1].name)
        main_key = keys.d[1].name;
    const bool is_eo = str_rtrimmed(cls) == "EO";

    const int32_t n = list->row_count;
    // One mark per target row: -1 not concerned, 0 or 1 the status found in the set or chosen
    // below, 2 another revision of an object marked 0 or 1.
    std::vector<short> mark(static_cast<std::size_t>(n), -1);
    for (int32_t i = 0; i < n; ++i) {
        MDscOwner row;
        // A failed copy of the first row is an error. On a later row the call ends with 1, with
        // link_rows unsplit and *replaced null, but registrations already made stay in the set.
        if (ArrayCopyFromRow(list, i, row.out(), 0, 0) != RC_OK)
            return i > 0 ? RC_OK : RC_FAILED;
        // The result code can be dropped: when the set has no member for the class, status remains
        // -1 and the row is judged by its STATUS below.
        short status = -1;
        (void)VAULT_IsProcessedObject(set, cls, row.d, &status);
        mark[static_cast<std::size_t>(i)] = status;
        if (status != -1 || !vaultutil::has(row.d, "STATUS"))
            continue;
        const short st = vaultutil::short_of(row.d, "STATUS", -1);
        // On check-out (mode 1) STATUS 7 stays at -1, 8 gives mark 0 and anything else gives 1; on
        // check-in, 0 stays at -1 and the rest give 1. An empty STATUS reads as -1 and so gets
        // mark 1 in both modes.
        if ((mode == 1 && st != kReleased) || (mode == 0 && st != kInWork)) {
            mark[static_cast<std::size_t>(i)] = mode == 1 && st == kUnderChange ? 0 : 1;
            if (!is_eo && VAULT_SET_Registration(set, cls, row.d, 1) != RC_OK)
                return RC_OK; // a failure after rows were read ends the split without replacements
        }
    }
    if (mode == 1) {
        // Rows marked 2 here do not spread the mark further, since the outer loop starts from
        // marks 0 and 1. Rows that already have a mark keep it.
        for (int32_t i = 0; i < n; ++i) {
            if (mark[static_cast<std::size_t>(i)] != 0 && mark[static_cast<std::size_t>(i)] != 1)
                continue;
            const std::string key = text_at(list, i, main_key.c_str());
            for (int32_t j = 0; j < n; ++j)
                if (mark[static_cast<std::size_t>(j)] == -1 && text_at(list, j, main_key.c_str()) == key)
                    mark[static_cast<std::size_t>(j)] = 2; // another revision of an object already taken
        }
    }
    // With marks 0, 1, -1, 2 for rows 0 to 3, link_rows keeps rows 1 and 2 and the copy keeps row
    // 0. Mark 2 drops the row from both.
    std::vector<bool> drop_link(static_cast<std::size_t>(n)), drop_list(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const short m = mark[static_cast<std::size_t>(i)];
        drop_link[static_cast<std::size_t>(i)] = m == 0 || m == 2;
        drop_list[static_cast<std::size_t>(i)] = m == 1 || m == -1 || m == 2;
    }
    // Both arrays are addressed by the same row number, so deleting has to wait until all marks
    // are set; an earlier delete would break the pairing of link row i with target row i.
    Rc rc = delete_rows(link_rows, drop_link);
    if (rc == RC_OK)
        rc = delete_rows(list, drop_list);
    if (rc != RC_OK)
        return rc;
    // The caller owns the array it receives here. An empty one is freed with its owner and
    // *replaced stays null.
    if (list->row_count > 0)
        *replaced = copy.release();
    return RC_OK;
}

Rc VAULT_PrepareSet(MethCtx *ctx, const char *cls, Set *set, short, short flags)
{
    TraceScope trace("VAULT_PrepareSet");
    if (!cls || !set)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "VAULT_PrepareSet");
    MDscOwner key, record;
    void *kb = nullptr, *rb = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, cls, 0) != RC_OK || MDscCreateDBObj(record.out(), 0, 1, &rb, 1, cls) != RC_OK)
        return RC_FAILED;
    bool named = false;
    // Options are read in key order and the first one missing ends the loop, so options for later
    // key attributes are not looked at.
    for (short i = 0; key.d && key.d[i].name; ++i) {
        std::string value;
        if (!ctx || METH_GetOption(ctx, key.d[i].name, value) != RC_OK)
            break;
        if (MDscSetValueType(key.d, key.d[i].name, KDT_STR_TYPE, 0, value.c_str()) != RC_OK)
            return RC_FAILED;
        named = true;
    }
    // This comes after the options, so a non-blank EO_ID of the workflow context replaces one
    // given as an option.
    if (ctx && ctx->cld) {
        DataObj *o = SetGetAddressByName(ctx->cld, "WKFL_CTXT");
        if (o && o->kind == OBJ_ENTITY && vaultutil::has(key.d, "EO_ID")) {
            const std::string eo = vaultutil::text(static_cast<Entity *>(o)->descr, "EO_ID");
            if (!eo.empty()) {
                if (MDscSetValue(key.d, "EO_ID", 0, eo.c_str()) != RC_OK)
                    return RC_FAILED;
                named = true;
            }
        }
    }
    // Without any key value the database is not asked.
    if (!named)
        return RC_NOT_FOUND;
    const Rc rc = db_retrieve(cls, 1, key.d, record.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // Status -1 puts the object into the set without marking it as processed:
    // VAULT_IsProcessedObject answers -1 for it, just as for an object that is not there.
    return VAULT_SET_Registration(set, cls, record.d, -1);
}

Rc VAULT_PrepareTreeType(MethCtx *ctx, const char *cls, Set *set)
{
    TraceScope trace("VAULT_PrepareTreeType");
    if (!set)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "VAULT_PrepareTreeType");
    std::string tt_class = "TREE_TYPE", suffix, base = "ITEM_PS";
    if (ctx) {
        std::string v;
        if (METH_GetOption(ctx, "TREE_TYPE_CLASS", v) == RC_OK && !v.empty())
            tt_class = v;
        if (METH_GetOption(ctx, "BASE", v) == RC_OK && !v.empty())
            base = v;
        // Unlike the two options above, an empty suffix is accepted: the setup value is asked for
        // when the option is missing, not when it is blank.
        if (METH_GetOption(ctx, "TREE_TYPE_SUFFIX", v) == RC_OK)
            suffix = v;
        else {
            // The zeroed buffer has one byte more than the 15 asked for, which leaves room for the
            // terminator.
            char buf[16] = {};
            if (STUP_GetValue("BASE_TYPE_SUFFIX", buf, KDT_STR_TYPE, 15, cls) == RC_OK)
                suffix = str_rtrimmed(buf);
        }
    }
    MDscOwner key, record;
    void *kb = nullptr, *rb = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, tt_class.c_str(), 0) != RC_OK ||
        MDscCreateDBObj(record.out(), 0, 1, &rb, 1, tt_class.c_str()) != RC_OK)
        return RC_FAILED;
    if (!vaultutil::has(record.d, "SUFFIX"))
        return RC_FAILED;
    // The suffix narrows the read if it belongs to the key of the tree type class; otherwise the
    // key goes to the read as it was created.
    if (vaultutil::has(key.d, "SUFFIX") && MDscSetValueType(key.d, "SUFFIX", KDT_STR_TYPE, 0, suffix.c_str()) != RC_OK)
        return RC_FAILED;
    Rc rc = db_retrieve(tt_class.c_str(), 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    char link_class[33] = {};
    if ((rc = CLASS_GetNewClass(base.c_str(), suffix.c_str(), link_class)) != RC_OK)
        return rc;
    const std::string lc = str_rtrimmed(link_class);
    // Added after db_retrieve, so that the read works with the class's own elements alone. The
    // lengths include the terminating zero.
    if (MDscAddEl(record.out(), 1, "CURRENT_TREE_TYPE", KDT_STR_TYPE, static_cast<short>(lc.size() + 1), 0,
                  lc.c_str()) != RC_OK ||
        MDscAddEl(record.out(), 1, "TREE_TYPE_CLASS", KDT_STR_TYPE, static_cast<short>(tt_class.size() + 1), 0,
                  tt_class.c_str()) != RC_OK)
        return RC_FAILED;
    // From here record no longer frees the descriptor, so a failed EntityCreate has to free it by
    // hand.
    MDscEl *d = record.release();
    Entity *e = EntityCreate("TREE_TYPE", &d, 1);
    if (!e) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    return SetAddEl(set, e, 1) == RC_OK ? RC_OK : RC_FAILED;
}
