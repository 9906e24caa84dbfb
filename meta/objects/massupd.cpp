// meta/objects/massupd.cpp - mass update over the selected rows of a list
// (see massupd.h).
#include "meta/objects/massupd.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "meta/frmrec.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/objsvc.h"
#include "meta/query/linkdescr.h"

namespace {

constexpr const char *kUpdateArea = "Method UPDATE";

// Answers by trial: the descriptor is built without values, and success alone counts. A null
// object gives false, and probe frees the trial descriptor on return.
bool has_fields_of(FrmObject *object, const char *cls)
{
    if (object == nullptr)
        return false;
    MDscOwner probe;
    return FRM_MDscCreateClass(&probe.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, object, cls, 0) == RC_OK;
}

// Copies the values of src into key by name and notes the names given.
[[nodiscard]] Rc fill_key(MDscEl *key, const MDscEl *src, std::set<std::string> &given)
{
    // A name in src that key lacks is passed over, so src may hold more fields than the key needs.
    // A null src copies nothing and still succeeds.
    for (short i = 0; src != nullptr && src[i].name != nullptr; ++i) {
        short idx = -1;
        MDscFindValue(key, src[i].name, &idx);
        if (idx < 0)
            continue;
        // A null value empties the key element instead of leaving what an earlier copy put there.
        const Rc rc = src[i].value != nullptr ? MDscSetValueTypeN(key, idx, src[i].type, 0, src[i].value)
                                              : MDscFreeValueN(key, idx);
        if (rc != RC_OK)
            return RC_FAILED;
        given.insert(src[i].name);
    }
    return RC_OK;
}

// Owns the name array from DCOM_MakeAliasList, so the early returns in the row loop need no
// cleanup of their own. The array comes from malloc, hence free and not delete.
struct AliasBlock {
    char **names = nullptr;
    short count = 0;
    ~AliasBlock() { std::free(names); }
};

} // namespace

Rc DCOM_Obj_MDscForSetClause(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *object,
                             const char *cls)
{
    TraceScope trace("DCOM_Obj_MDscForSetClause");
    *out = nullptr;
    // The shared values point into the frame object, so nothing is copied until the wanted fields
    // are known.
    MDscOwner fields;
    if (FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, object, cls, 0) != RC_OK)
        return mess_report("E-0234-COMM-UPD_QUE_NOT_DEF", kUpdateArea);
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    // These are shallow copies: names and values still belong to fields and the frame object, so
    // fields must outlive the creation of *out below.
    std::vector<MDscEl> kept;
    for (short i = 0; fields.d[i].name != nullptr; ++i) {
        const char *name = fields.d[i].name;
        short in_key = -1;
        MDscFindValue(ident.d, name, &in_key);
        if (in_key >= 0 || std::strcmp(name, "ZZ_ID") == 0 || std::strcmp(name, "DB_ZZ_ID") == 0)
            continue;
        if (fields.d[i].value == nullptr || MDscIfEmptyEl(fields.d, i))
            continue;
        kept.push_back(fields.d[i]);
        // Of the flags only the precision bits go on to the new descriptor; the others describe
        // the element in its old place.
        kept.back().flags &= MDSC_PRECISION_MASK;
    }
    if (kept.empty())
        return mess_report("E-0234-COMM-UPD_QUE_NOT_DEF", kUpdateArea);
    // The zeroed element has a null name, which ends the list for the descriptor functions. It
    // must come after the empty test, or kept would never be empty.
    kept.push_back(MDscEl{});
    const bool share = value_mode == MDSC_VALUES_SHARED;
    if (MDscCreateMDsc(out, name_mode, share ? MDSC_VALUES_SHARED : MDSC_VALUES_IN_BLOCK, block, kept.data()) != RC_OK)
        return RC_FAILED;
    // With unshared values the new descriptor has room but no contents yet. Both lists were built
    // in the same order, so copying by position fits.
    if (!share && MDscCopyValuesByOrder(*out, kept.data(), 0) != RC_OK) {
        MDscFree(*out, 1);
        *out = nullptr;
        return RC_FAILED;
    }
    return RC_OK;
}

Rc DCOM_Obj_MassUpdate(MethCtx *ctx, MDscEl *set_values, MDscEl *key, const LinkDescr *ld, short ld_count,
                       const char *alias_list)
{
    TraceScope trace("DCOM_Obj_MassUpdate");
    if (ctx == nullptr || key == nullptr || set_values == nullptr)
        return RC_FAILED;
    int16_t sign = 0;
    short ask = 0;
    const char *ctx_class = ctx->class_name != nullptr ? ctx->class_name : "";
    const Rc found = STUP_GetValue("DELETE_SIGN", &sign, KDT_SHORT_TYPE, 2, ctx_class);
    if (found == RC_FAILED)
        return RC_FAILED;
    // For example, a setup value of 5 becomes sign 0 with ask 1, so the user decides about
    // references. A valid 2 is used as it is with ask 0, and a refusal then ends in an error
    // message without a question.
    if (found != RC_OK || sign < 0 || sign > 2) {
        sign = 0;
        ask = 1;
    }
    // The class to update comes from the target's base class and falls back to the context's
    // class. DELETE_SIGN above is looked up with the context's class in both cases.
    std::string cls = ctx->target != nullptr ? str_upper_trimmed(ctx->target->base_class) : "";
    if (cls.empty())
        cls = str_upper_trimmed(ctx_class);
    // The selection belongs to the method that opened this frame, not to ctx itself. Without an
    // opener or selected rows there is nothing to do, which counts as success.
    const MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    if (opener == nullptr || opener->row_ids == nullptr || opener->row_count <= 0)
        return RC_OK;
    FrmObject *list = opener->list_obj != nullptr ? opener->list_obj : opener->target;
    if (list == nullptr)
        return RC_FAILED;

    std::string db_upd;
    const Rc option = METH_GetOption(ctx, "DB_UPD", db_upd);
    if (option == RC_FAILED)
        return RC_FAILED;
    // Only an option that was found and reads "0" turns the database update off; a missing option
    // or another text leaves it on.
    const bool write_db = !(option == RC_OK && str_upper_trimmed(db_upd.c_str()) == "0");

    AliasBlock aliases;
    // Decides two things: whether a link class may take key parts from its own fields in the list,
    // and whether the new values are written back into the list rows.
    const bool shows_class = has_fields_of(list, cls.c_str());
    bool class_fields_in_key = false;
    if (ld != nullptr) {
        if (DCOM_MakeAliasList(alias_list, &aliases.names, &aliases.count) != RC_OK)
            return RC_FAILED;
        if (shows_class) {
            MDscOwner shown;
            if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, list, cls.c_str(), 0) != RC_OK)
                return RC_FAILED;
            // One shown field that is also a key part is enough, so the search stops at the first
            // match. This is settled once before the loop because it is the same for all rows.
            for (short i = 0; shown.d[i].name != nullptr && !class_fields_in_key; ++i) {
                short idx = -1;
                MDscFindValue(key, shown.d[i].name, &idx);
                class_fields_in_key = idx >= 0;
            }
        }
    }

    Rc result = RC_OK;
    // Rows are committed one by one, so when a later row fails, the updates of the earlier rows
    // stay in the database.
    for (short r = 0; r < opener->row_count && result == RC_OK; ++r) {
        // Makes the row current first, because the field copies below read from the current row of
        // the list.
        const Rc at = FRM_SetCurrRowByRowID(list, opener->row_ids[r]);
        if (at == RC_NOT_FOUND) {
            mess_report("W-0203-COMM-ALREADY_DEL_ROW", kUpdateArea);
            continue;
        }
        if (at != RC_OK)
            return RC_FAILED;
        Array *rows = frm_array_of(list);
        // Remembered now so that the write-back at the end of the pass goes to this row by number.
        const int32_t row_no = rows != nullptr ? rows->cur_index : 0;

        // The key from this row only.
        MDscSetEmptyAll(key);
        // Starts empty for each row. The completeness test below relies on these names, since an
        // emptied key element alone does not tell whether the row supplied it.
        std::set<std::string> given;
        // The key values the list row holds for the class's own fields.
        auto key_from_class_fields = [&]() {
            MDscOwner fields;
            return FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0) == RC_OK &&
                fill_key(key, fields.d, given) == RC_OK;
        };
        if (ld == nullptr) {
            if (!key_from_class_fields())
                return RC_FAILED;
        } else {
            for (short a = 0; a < aliases.count; ++a) {
                const char *link_class = cls.c_str();
                char member[33] = "";
                if (DQUR_GetClassByBasicAlias(link_class, ld, ld_count, aliases.names[a], member) != RC_OK)
                    return RC_FAILED;
                MDscOwner from, to, fields;
                // The two descriptors pair the link's referencing attributes (from) with the
                // member's attributes (to). The row's member fields go into to, and the key is
                // then filled from from.
                if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 1, ld, ld_count, link_class, aliases.names[a]) != RC_OK)
                    return RC_FAILED;
                Rc rc = FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, list, member, 0);
                // A row that does not hold all attributes of the member gives RC_NOT_FOUND instead
                // of a half-filled reference.
                if (rc == RC_OK)
                    rc = MDscCheckBelonging(to.d, fields.d) == 1 ? MDscCopyValues(to.d, fields.d, 0) : RC_NOT_FOUND;
                MDscFree(to.d, 1);
                // Nulled after the explicit free so that the owner does not free it a second time
                // at scope end.
                to.d = nullptr;
                // RC_NOT_FOUND is let through here, because another alias or the class's own
                // fields may still supply the key part. If none does, the test after the loop
                // refuses the row.
                if (rc == RC_OK)
                    rc = fill_key(key, from.d, given);
                else if (rc != RC_NOT_FOUND)
                    return RC_FAILED;
            }
            if (class_fields_in_key && !key_from_class_fields())
                return RC_FAILED;
        }
        // Must stay ahead of the update: a key with a part missing could designate other objects
        // than the row's. The return ends the whole run, not just this row.
        for (short k = 0; key[k].name != nullptr; ++k)
            if (given.count(key[k].name) == 0)
                return mess_report("E-0106-COMM-FRAME_WITHOUT_ZZ_ID", kUpdateArea, 1, cls.c_str());

        if (write_db) {
            Rc rc = ETRN_UpdateObj(cls.c_str(), 0, key, set_values, sign, TRANS_END_COMMIT, 1);
            // Other objects still reference this one. DCOM_Obj_ExistReferences may repeat the
            // update after asking, but it leaves the transaction open, so the commit has to follow
            // here.
            if (rc == RC_REFUSED) {
                rc = DCOM_Obj_ExistReferences(cls.c_str(), key, set_values, ask);
                if (rc == RC_OK) {
                    rc = trans_commit();
                    if (rc != RC_OK)
                        FSQL_ReportResult(rc);
                }
            } else if (rc != RC_OK) {
                FSQL_ReportResult(rc); // rolls back; reports what the store did not
            }
            // An object that is no longer found does not stop the run; its list row is left
            // unchanged by the continue below. Other failures end the loop through its condition.
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                result = RC_FAILED;
            if (rc == RC_NOT_FOUND)
                continue;
        }
        if (result == RC_OK && shows_class) {
            if (FRM_MDscCopyClToRow(set_values, list, cls.c_str(), 0, row_no) != RC_OK)
                return RC_FAILED;
            // A list with a widget is redrawn at once. Without one, the row is marked and the list
            // is flagged as pending.
            if (list->widget != nullptr) {
                frm_update_row(list, set_values, cls.c_str(), row_no);
            } else {
                frm_mark_row(list, row_no, 0, 1);
                list->pending = 1;
            }
        }
    }
    return result;
}
