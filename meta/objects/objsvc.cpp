// meta/objects/objsvc.cpp - object services of the script methods (see
// objsvc.h). Every value reaches SQL bound, through the object store.
#include "meta/objects/objsvc.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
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
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/obj_util.h"

namespace {

constexpr const char *kMethodsArea = "Methods";
constexpr const char *kObjectArea = "Object Control";

using objutil::DscOwner;
using objutil::upper_trimmed;

// Copies the value of src_name of src (when it has it) into element n of dst.
short copy_named(MDscEl *dst, short n, const MDscEl *src, const char *src_name)
{
    short idx = -1;
    MDscFindValue(src, src_name, &idx);
    if (idx < 0) return 1;
    if (src[idx].value == nullptr) return MDscFreeValueN(dst, n) == 1 ? 1 : 3;
    return MDscSetValueTypeN(dst, n, src[idx].type, 0, src[idx].value) == 1 ? 1 : 3;
}

// One reference row's value(s) into the link record: ATTR_NAME from
// ATTR_REFERENCE, or for a reference by identity ATTR_NAME and DB_ATTR_NAME
// from ZZ_ID and DB_ZZ_ID.
short fill_reference(MDscEl *record, const ClassRefRec &ref, const MDscEl *from)
{
    short idx = -1;
    MDscFindValue(record, ref.ATTR_NAME, &idx);
    if (idx < 0) return 1;
    const std::string target_attr = upper_trimmed(ref.ATTR_REFERENCE);
    if (!target_attr.empty()) return copy_named(record, idx, from, target_attr.c_str());
    if (copy_named(record, idx, from, "ZZ_ID") != 1) return 3;
    const std::string db_name = "DB_" + upper_trimmed(ref.ATTR_NAME);
    short db_idx = -1;
    MDscFindValue(record, db_name.c_str(), &db_idx);
    return db_idx < 0 ? 1 : copy_named(record, db_idx, from, "DB_ZZ_ID");
}

} // namespace

short DCOM_Obj_RetrieveDB(const char *cls, FrmObject *source, int32_t row_id, FrmObject *target)
{
    TraceScope trace("DCOM_Obj_RetrieveDB");
    if (source == nullptr || target == nullptr) return 3;
    if (frm_array_of(source) != nullptr) {
        const short rc = FRM_SetCurrRowByRowID(source, row_id);
        if (rc != 1) return rc;
    }
    DscOwner fields;
    if (FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, source, cls, 0) != 1) return 3;
    DscOwner key;
    short rc = objsvc_key_of(cls, fields.d, &key.d);
    if (rc == 5) return mess_report("E-0106-COMM-FRAME_WITHOUT_ZZ_ID", kMethodsArea, 1, cls);
    if (rc != 1) return 3;
    DscOwner shown;
    if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, target, cls, 0) != 1) return 3;
    rc = db_retrieve(cls, 0, key.d, shown.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == 1) target->pending = 1;
    return rc == 1 || rc == 5 ? rc : 3;
}

short DCOM_Obj_CreateLinkMDsc(FrmFrame *frame, const char *target_class, const char *link_class,
                              const MDscEl *target, MDscEl **out)
{
    TraceScope trace("DCOM_Obj_CreateLinkMDsc");
    if (MDscCreateDBObj(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, link_class) != 1) return 3;
    ClassRefRec *refs = nullptr;
    int16_t count = 0;
    short rc = referenced_classes(link_class, &refs, &count);
    if (rc == 3) return 3;
    if (rc != 1 || count == 0)
        return mess_report("S-0330-COMM-NO_REF_CLASS", kObjectArea, 1, upper_trimmed(link_class).c_str()), 5;
    const std::string target_cls = upper_trimmed(target_class);
    std::string run_class;
    const MDscEl *current = nullptr;
    for (int16_t i = 0; i < count; ++i) {
        const ClassRefRec &ref = refs[i];
        // A value of a user-defined type is no object of a class.
        if (ref.ATTR_REF_TYPE == 2) continue;
        const std::string ref_cls = upper_trimmed(ref.CLASS_REFERENCE);
        if (ref_cls == target_cls) {
            if (fill_reference(*out, ref, target) != 1) return 3;
            continue;
        }
        if (ref_cls != run_class) {
            run_class = ref_cls;
            current = objsvc_current_object(frame, ref_cls.c_str(), true);
        }
        if (current == nullptr) return mess_report("S-0328-COMM-NO_CUR_OBJECT", kObjectArea, 1, ref_cls.c_str());
        if (fill_reference(*out, ref, current) != 1) return 3;
    }
    short owner = -1;
    MDscFindValue(*out, "ZZ_OWNER", &owner);
    if (owner >= 0) {
        const int16_t one = 1;
        if (MDscSetValueTypeN(*out, owner, KDT_SHORT_TYPE, 0, &one) != 1) return 3;
    }
    return 1;
}

short DCOM_Obj_InsertLink(FrmFrame *frame, const char *target_class, const char *link_class, const MDscEl *target,
                          short end_mode)
{
    TraceScope trace("DCOM_Obj_InsertLink");
    DscOwner link;
    const short rc = DCOM_Obj_CreateLinkMDsc(frame, target_class, link_class, target, &link.d);
    if (rc != 1) return rc;
    const short report_duplicates = end_mode == 2 || end_mode == 3 ? 0 : 1;
    return ETRN_InsertObj(link_class, link.d, 0, end_mode, report_duplicates, 1, 1);
}

short DCOM_Obj_ExistReferences(const char *cls, const MDscEl *key, MDscEl *new_values, short ask)
{
    TraceScope trace("DCOM_Obj_ExistReferences");
    char *designation = nullptr;
    if (ETRN_ObjectDesignation(cls, nullptr, nullptr, key, 1, &designation) != 1 || designation == nullptr) {
        std::free(designation);
        designation = strdup("");
    }
    const std::string name = designation ? designation : "";
    std::free(designation);
    const std::string class_name = upper_trimmed(cls);
    if (!ask) return mess_report("E-0117-COMM-REFERENCES_EXIST", kMethodsArea, 2, class_name.c_str(), name.c_str());
    if (display_question("Q-0002-COMM-REFERENCES_EXIST", kMethodsArea, 2, class_name.c_str(), name.c_str()) != 1)
        return 3;
    const short rc = new_values != nullptr
                         ? ETRN_UpdateObj(cls, 0, key, new_values, 2, TRANS_END_NO_ROLLBACK, 1)
                         : ETRN_DeleteObj(cls, 0, key, 2, TRANS_END_NO_ROLLBACK, 0);
    if (rc == 1) return 1;
    FSQL_ReportResult(rc);
    return 3;
}

short DCOM_CheckLockObj(const char *cls, const MDscEl *key, char **text)
{
    TraceScope trace("DCOM_CheckLockObj");
    const char *names[] = {"EO_ID"};
    DscOwner eo;
    if (MDscCreateDBObj_Part(&eo.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 1, names) != 1) return 3;
    const short rc = db_retrieve(cls, 0, key, eo.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != 1) return rc == 5 ? 5 : 3;
    std::string value = eo.d[0].value != nullptr ? static_cast<const char *>(eo.d[0].value) : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    if (value.size() > 30) value.resize(30);
    if (*text != nullptr) {
        std::memcpy(*text, value.c_str(), value.size() + 1);
        return 1;
    }
    *text = strdup(value.c_str());
    return *text != nullptr ? 1 : mess_report("S-0200-COMM-NOMEMORY", kMethodsArea);
}
