// meta/objects/objsvc.cpp - object services of the script methods (see
// objsvc.h). Every value reaches SQL bound, through the object store.
#include "meta/objects/objsvc.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/catalogue/dictionary.h"
#include "meta/from_gui.h"
#include "meta/frmrec.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_options.h"
#include "db/stmtbuild.h"
#include "db/store_util.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"

namespace {

constexpr const char *kMethodsArea = "Methods";
constexpr const char *kObjectArea = "Object Control";

// Copies the value of src_name of src (when it has it) into element n of dst.
[[nodiscard]] Rc copy_named(MDscEl *dst, short n, const MDscEl *src, const char *src_name)
{
    short idx = -1;
    MDscFindValue(src, src_name, &idx);
    // When the source lacks the name, dst keeps its value and the result is success; a null source
    // value, in contrast, clears the element.
    if (idx < 0)
        return RC_OK;
    if (src[idx].value == nullptr)
        return MDscFreeValueN(dst, n) == RC_OK ? RC_OK : RC_FAILED;
    return MDscSetValueTypeN(dst, n, src[idx].type, 0, src[idx].value) == RC_OK ? RC_OK : RC_FAILED;
}

// One reference row's value(s) into the link record: ATTR_NAME from
// ATTR_REFERENCE, or for a reference by identity ATTR_NAME and DB_ATTR_NAME
// from ZZ_ID and DB_ZZ_ID.
[[nodiscard]] Rc fill_reference(MDscEl *record, const ClassRefRec &ref, const MDscEl *from)
{
    // A reference attribute that the record does not have is skipped without an error.
    short idx = -1;
    MDscFindValue(record, ref.ATTR_NAME, &idx);
    if (idx < 0)
        return RC_OK;
    const std::string target_attr = str_upper_trimmed(ref.ATTR_REFERENCE);
    if (!target_attr.empty())
        return copy_named(record, idx, from, target_attr.c_str());
    // Without a target attribute the reference is by identity and takes two elements. With
    // ATTR_NAME "ITEM", for example, ITEM gets ZZ_ID and DB_ITEM gets DB_ZZ_ID.
    if (copy_named(record, idx, from, "ZZ_ID") != RC_OK)
        return RC_FAILED;
    const std::string db_name = "DB_" + str_upper_trimmed(ref.ATTR_NAME);
    short db_idx = -1;
    MDscFindValue(record, db_name.c_str(), &db_idx);
    // The database part is optional: a record without the DB_ element is complete with the first
    // one.
    return db_idx < 0 ? RC_OK : copy_named(record, db_idx, from, "DB_ZZ_ID");
}

} // namespace

// Works in three steps: the source row's fields of cls are read, a key is derived from them, and
// the stored object is fetched into the target's fields.
Rc DCOM_Obj_RetrieveDB(const char *cls, FrmObject *source, int32_t row_id, FrmObject *target)
{
    TraceScope trace("DCOM_Obj_RetrieveDB");
    if (source == nullptr || target == nullptr)
        return RC_FAILED;
    // A source without an array is a panel and has no row to choose, so row_id is ignored there.
    // For a list, the result of a failed row search goes back unchanged.
    if (frm_array_of(source) != nullptr) {
        const Rc rc = FRM_SetCurrRowByRowID(source, row_id);
        if (rc != RC_OK)
            return rc;
    }
    MDscOwner fields;
    if (FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, source, cls, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    // RC_NOT_FOUND here means that the fields give no usable key, which is reported as an error.
    // It must not be confused with the RC_NOT_FOUND of the retrieval below, which means the object
    // is gone.
    Rc rc = objsvc_key_of(cls, fields.d, &key.d);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0106-COMM-FRAME_WITHOUT_ZZ_ID", kMethodsArea, 1, cls);
    if (rc != RC_OK)
        return RC_FAILED;
    MDscOwner shown;
    // The shared values point into the target frame object, so the retrieval writes straight into
    // its fields. No copy back is needed, just the pending flag after success.
    if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, target, cls, 0) != RC_OK)
        return RC_FAILED;
    rc = db_retrieve(cls, 0, key.d, shown.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_OK)
        target->pending = 1;
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

Rc DCOM_Obj_CreateLinkMDsc(FrmFrame *frame, const char *target_class, const char *link_class, const MDscEl *target,
                           MDscEl **out)
{
    TraceScope trace("DCOM_Obj_CreateLinkMDsc");
    // *out is filled in place from here on and is not freed on the error paths; the caller owns it
    // whatever the result.
    if (MDscCreateDBObj(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, link_class) != RC_OK)
        return RC_FAILED;
    ClassRefRec *refs = nullptr;
    int16_t count = 0;
    Rc rc = referenced_classes(link_class, &refs, &count);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // The comma operator drops the result of mess_report, so the caller gets RC_NOT_FOUND along
    // with the message. Class without references and empty count are treated alike.
    if (rc != RC_OK || count == 0)
        return mess_report("S-0330-COMM-NO_REF_CLASS", kObjectArea, 1, str_upper_trimmed(link_class).c_str()),
               RC_NOT_FOUND;
    const std::string target_cls = str_upper_trimmed(target_class);
    // run_class and current keep the last object looked up, so neighbouring references to one
    // class share one lookup. References to ITEM, ITEM, DOC need two lookups; ITEM, DOC, ITEM need
    // three.
    std::string run_class;
    const MDscEl *current = nullptr;
    for (int16_t i = 0; i < count; ++i) {
        const ClassRefRec &ref = refs[i];
        // A value of a user-defined type is no object of a class.
        if (ref.ATTR_REF_TYPE == 2)
            continue;
        const std::string ref_cls = str_upper_trimmed(ref.CLASS_REFERENCE);
        // Checked before the frame is searched, so a reference to the target class uses the given
        // target even when the frame has a current object of that class. If the link references
        // that class twice, both references get the same target.
        if (ref_cls == target_cls) {
            if (fill_reference(*out, ref, target) != RC_OK)
                return RC_FAILED;
            continue;
        }
        if (ref_cls != run_class) {
            run_class = ref_cls;
            current = objsvc_current_object(frame, ref_cls.c_str(), true);
        }
        // Tested for each reference, since current may also be null from the lookup for the
        // previous one. The message ends the build with *out partly filled.
        if (current == nullptr)
            return mess_report("S-0328-COMM-NO_CUR_OBJECT", kObjectArea, 1, ref_cls.c_str());
        if (fill_reference(*out, ref, current) != RC_OK)
            return RC_FAILED;
    }
    // The element is looked up rather than assumed, because not every link class carries ZZ_OWNER.
    short owner = -1;
    MDscFindValue(*out, "ZZ_OWNER", &owner);
    if (owner >= 0) {
        const int16_t one = 1;
        if (MDscSetValueTypeN(*out, owner, KDT_SHORT_TYPE, 0, &one) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc DCOM_Obj_InsertLink(FrmFrame *frame, const char *target_class, const char *link_class, const MDscEl *target,
                       short end_mode)
{
    TraceScope trace("DCOM_Obj_InsertLink");
    // The owner frees the descriptor on all paths, including a failed build that left it half
    // filled.
    MDscOwner link;
    const Rc rc = DCOM_Obj_CreateLinkMDsc(frame, target_class, link_class, target, &link.d);
    // Passed on unchanged, so a link class without references reaches the caller as RC_NOT_FOUND
    // and not as a general failure.
    if (rc != RC_OK)
        return rc;
    // In the two modes without rollback the caller handles a duplicate itself, so no message is
    // shown; in other modes the store reports it.
    const short report_duplicates =
        end_mode == TRANS_END_NO_ROLLBACK || end_mode == TRANS_END_COMMIT_NO_ROLLBACK ? 0 : 1;
    return ETRN_InsertObj(link_class, link.d, 0, end_mode, report_duplicates, 1, 1);
}

Rc DCOM_Obj_ExistReferences(const char *cls, const MDscEl *key, MDscEl *new_values, short ask)
{
    TraceScope trace("DCOM_Obj_ExistReferences");
    char *designation = nullptr;
    // The designation serves the message alone, so failing to get one does not stop the work: the
    // object is then named by an empty text.
    if (ETRN_ObjectDesignation(cls, nullptr, nullptr, key, 1, &designation) != RC_OK || designation == nullptr) {
        std::free(designation);
        designation = strdup("");
    }
    const std::string name = designation ? designation : "";
    std::free(designation);
    // The class by its title, as people name it.
    std::string class_name = str_upper_trimmed(cls);
    char *title = nullptr;
    // A missing or blank title leaves the upper-cased class name in place for the message.
    if (DICT_GetClassTitle(class_name.c_str(), &title, 0) == RC_OK && title != nullptr && !str_rtrimmed(title).empty())
        class_name = str_rtrimmed(title);
    // The title is released with delete[] and the designation above with free. The two come from
    // different allocators, so the calls must not be swapped.
    delete[] title;
    if (!ask)
        return mess_report("E-0117-COMM-REFERENCES_EXIST", kMethodsArea, 2, class_name.c_str(), name.c_str());
    // Anything but RC_OK from the question counts as a no, and nothing has been changed at that
    // point.
    if (display_question("Q-0002-COMM-REFERENCES_EXIST", kMethodsArea, 2, class_name.c_str(), name.c_str()) != RC_OK)
        return RC_FAILED;
    // new_values decides which operation is repeated: given, the update runs again; null, the
    // delete does. On success the caller has to end the transaction, as DCOM_Obj_MassUpdate does
    // with trans_commit.
    const Rc rc = new_values != nullptr
        ? ETRN_UpdateObj(cls, 0, key, new_values, UPD_REF_DELETE, TRANS_END_NO_ROLLBACK, 1)
        : ETRN_DeleteObj(cls, 0, key, DEL_REF_CASCADE_ALL, TRANS_END_NO_ROLLBACK, 0);
    if (rc == RC_OK)
        return RC_OK;
    FSQL_ReportResult(rc);
    return RC_FAILED;
}

Rc DCOM_CheckLockObj(const char *cls, const MDscEl *key, char **text)
{
    TraceScope trace("DCOM_CheckLockObj");
    const char *names[] = {"EO_ID"};
    MDscOwner eo;
    // Asks for the single attribute EO_ID, so it is element 0 of the descriptor that the retrieval
    // fills.
    if (MDscCreateDBObj_Part(&eo.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 1, names) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve(cls, 0, key, eo.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    // A null EO_ID becomes an empty text, so an object without a value gives RC_OK and "".
    std::string value = eo.d[0].value != nullptr ? static_cast<const char *>(eo.d[0].value) : "";
    str_rtrim(value);
    // Limits the text to 30 characters, which with the closing zero fits the 31 bytes promised to
    // callers who pass a buffer. The cut applies to the malloc'ed copy as well.
    if (value.size() > 30)
        value.resize(30);
    // The old content of *text selects the way of returning, so the caller must set it to null or
    // to a real buffer beforehand. An uninitialised pointer would be written through.
    if (*text != nullptr) {
        std::memcpy(*text, value.c_str(), value.size() + 1);
        return RC_OK;
    }
    *text = strdup(value.c_str());
    return *text != nullptr ? RC_OK : mess_report("S-0200-COMM-NOMEMORY", kMethodsArea);
}

namespace {

// The member class of a basic alias "M<n>" in the link descriptor, without a
// message when there is none.
bool member_class(const char *link_class, const LinkDescr *ld, short count, const std::string &alias, std::string &cls)
{
    if (alias.size() < 2 || (alias[0] != 'M' && alias[0] != 'm'))
        return false;
    const std::string digits = alias.substr(1);
    // Accepting at most four digits keeps std::stoi within range, and the digit test keeps it from
    // throwing on other text.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 4)
        return false;
    // Aliases count from one and member numbers from zero: "M2" looks for member_no 1.
    const int member = std::stoi(digits) - 1;
    for (short i = 0; i < count; ++i)
        if (ld[i].member_no == member) {
            char name[33] = "";
            if (DQUR_GetClassByLinkDescrEl(link_class, ld, i, name) != RC_OK)
                return false;
            cls = str_upper_trimmed(name);
            return true;
        }
    return false;
}

} // namespace

Rc DCOM_Obj_DeleteLink(MethCtx *ctx, FrmFrame *frame, const char *target_class, const char *link_class,
                       const MDscEl *target, const MDscEl *extra, short end_mode, short delete_flags,
                       short all_revisions)
{
    TraceScope trace("DCOM_Obj_DeleteLink");
    MDscOwner key;
    // Starts from the link class's main identifier; the parts that remain empty later are left out
    // of the condition.
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, link_class, 0) != RC_OK)
        return RC_FAILED;
    if (all_revisions) {
        // The revision elements are removed, not just left empty, so a later copy from the members
        // or from extra cannot fill them again.
        for (const char *name : {"DOC_REVISION", "ITEM_REVISION"}) {
            short idx = -1;
            MDscFindValue(key.d, name, &idx);
            if (idx >= 0 && MDscDeleteEl(key.d, &name, 1) != RC_OK)
                return RC_FAILED;
        }
    }
    const MethCtx *opener = ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    std::string trg, src, src_cls;
    // All three options come from the method that opened the calling frame. The first missing or
    // empty one ends the call with success before anything is read from the database.
    for (auto [name, value] :
         {std::pair<const char *, std::string *>{"TRG", &trg}, {"SRC", &src}, {"SRC_CL", &src_cls}}) {
        const Rc rc = gen::option(opener, name, 2, *value);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc != RC_OK || value->empty())
            return RC_OK; // nothing to delete
    }
    LinkDescrOwner ld;
    short count = 0;
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld.ld, &count) != RC_OK)
        return RC_FAILED;
    std::string trg_member, src_member;
    if (!member_class(link_class, ld.ld, count, str_upper_trimmed(trg.c_str()), trg_member) ||
        !member_class(link_class, ld.ld, count, str_upper_trimmed(src.c_str()), src_member))
        return RC_FAILED;
    // The aliases from the options must lead to the classes the caller named. Otherwise the key
    // would be filled from the wrong member, and other links would be deleted.
    if (trg_member != str_upper_trimmed(target_class) || src_member != str_upper_trimmed(src_cls.c_str()))
        return RC_FAILED;
    DataObj *source = FRM_CurrObjGet(frame, src_member.c_str(), 2);
    // The kind must be checked before the cast to Entity below, since descr is read through that
    // cast.
    if (source == nullptr || source->kind != OBJ_ENTITY)
        return RC_FAILED;

    MDscOwner src_side, trg_side;
    // Turns the source object's values into the link's referencing attributes; the next call does
    // the same for the target.
    if (LINK_List_CreateRefMDsc(link_class, ld.ld, count, str_upper_trimmed(src.c_str()).c_str(),
                                static_cast<Entity *>(source)->descr, &src_side.d, nullptr) != RC_OK)
        return RC_FAILED;
    if (LINK_List_CreateRefMDsc(link_class, ld.ld, count, str_upper_trimmed(trg.c_str()).c_str(), target, &trg_side.d,
                                nullptr) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(key.d);
    if (MDscCopyValues(key.d, src_side.d, 0) != RC_OK || MDscCopyValues(key.d, trg_side.d, 0) != RC_OK)
        return RC_FAILED;
    // Copied last, so a value in extra replaces one taken from a member for the same key part.
    if (extra != nullptr && MDscCopyValues(key.d, extra, 0) != RC_OK)
        return RC_FAILED;
    // Only the filled key parts select: both members are always among them.
    MDscOwner condition;
    if (MDscCreateMDscNoNull(&condition.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key.d, 1) != RC_OK ||
        MDscCopyValues(condition.d, key.d, 0) != RC_OK)
        return RC_FAILED;
    // Without this test an empty condition would no longer limit the selection to links between
    // the two objects.
    if (MDscCount(condition.d) == 0)
        return RC_FAILED;

    // Links are first collected by object identity and then deleted one at a time, so the
    // selection is finished before the first delete changes the table.
    MDscOwner ids;
    if (ETRN_MDscCreateObjID(&ids.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr) != RC_OK)
        return RC_FAILED;
    std::vector<MDscEl *> rows;
    Rc rc = store::read_rows(SQL_KIND_SELECT, str_upper_trimmed(link_class).c_str(), condition.d, ids.d, &rows);
    for (MDscEl *row : rows) {
        // After a failure the remaining links are left alone, but the loop ends normally, so the
        // rows are still freed below.
        if (rc != RC_OK)
            break;
        // end_mode applies to each delete separately. With a committing mode, links deleted before
        // a failure stay deleted.
        rc = ETRN_DeleteObj(link_class, 1, row, delete_flags, end_mode, 0);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK; // gone meanwhile
    }
    store::free_rows(&rows);
    // A lock or database error keeps its own code so that the caller can tell it apart; other
    // failures become RC_FAILED.
    return rc == RC_OK ? RC_OK : (rc == RC_LOCKED || rc == RC_DB_ERROR ? rc : RC_FAILED);
}
