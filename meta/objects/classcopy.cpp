// meta/objects/classcopy.cpp - copying objects with their type references.
//
// Values reach the database only as bound keys (class selects) and through
// the object store. The run's set of objects being copied (class and ZZ_ID)
// lives while the outermost copy runs; one thread.
#include "meta/objects/classcopy.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_auth.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *AREA = "Class";
constexpr short COPY_ACTION = 20;
constexpr short TYPE_ORDER[] = {5, 4, 2, 1, 0};

// The part of a class name after its last "_" ("" without one).
std::string suffix_of(const std::string &cls)
{
    const std::size_t at = cls.rfind('_');
    return at == std::string::npos ? "" : cls.substr(at + 1);
}

// The part of a class name before its last "_" (the name without one).
std::string base_of(const std::string &cls)
{
    const std::size_t at = cls.rfind('_');
    return at == std::string::npos ? cls : cls.substr(0, at);
}

// Objects being copied in the running copy, so a cycle of references ends.
std::set<std::pair<std::string, int32_t>> g_copying;

struct CopyingMark {
    std::pair<std::string, int32_t> key;
    bool marked = false;
    CopyingMark(const std::string &cls, int32_t id) : key(cls, id)
    {
        if (id != 0)
            marked = g_copying.insert(key).second;
    }
    ~CopyingMark()
    {
        if (marked)
            g_copying.erase(key);
    }
};

int32_t object_id(const MDscEl *obj)
{
    ObjectId id{0, 0};
    if (ETRN_FindObjectID(obj, &id, nullptr) != RC_OK)
        return 0;
    return id.ZZ_ID == KDT_EMPTY_LONG ? 0 : id.ZZ_ID;
}

[[nodiscard]] Rc set_or_add(MDscEl **dsc, const char *name, short type, short length, const void *value)
{
    short idx = -1;
    MDscFindValue(*dsc, name, &idx);
    if (idx >= 0)
        return MDscSetValueTypeN(*dsc, idx, type, 0, value);
    return MDscAddEl(dsc, 1, name, type, length, 0, value);
}

// One reference of a link class: its first row stands for its group.
struct Reference {
    std::string link_class;
    std::string attr;
    std::string ref_attr;
    int16_t group;
    int16_t type;
};

[[nodiscard]] Rc references_to(const std::string &cls, short ref_type, std::vector<Reference> &out)
{
    out.clear();
    ClassRefRec *rows = nullptr;
    int16_t count = 0;
    const Rc rc = referencing_classes(cls.c_str(), &rows, &count);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    std::unique_ptr<ClassRefRec[]> owned(rows);
    for (int16_t i = 0; i < count; ++i) {
        const ClassRefRec &r = rows[i];
        if (ref_type != -1 && r.ATTR_REF_TYPE != ref_type)
            continue;
        const std::string link = str_upper_trimmed(r.CLASS_ID);
        if (i > 0 && r.ATTR_REF_GROUP != 0 && str_upper_trimmed(rows[i - 1].CLASS_ID) == link &&
            rows[i - 1].ATTR_REF_GROUP == r.ATTR_REF_GROUP)
            continue; // a further row of the same reference
        out.push_back({link, str_upper_trimmed(r.ATTR_NAME), str_upper_trimmed(r.ATTR_REFERENCE), r.ATTR_REF_GROUP,
                       r.ATTR_REF_TYPE});
    }
    return RC_OK;
}

// The target side's reference matching a source reference: the same link
// class and attribute, or the link class of the same base that carries the
// target suffix where the source's carries the source suffix.
const Reference *matching(const Reference &src, const std::vector<Reference> &targets, const std::string &ssuf,
                          const std::string &tsuf)
{
    for (const Reference &t : targets) {
        if (t.ref_attr != src.ref_attr || t.attr != src.attr)
            continue;
        if (t.link_class == src.link_class)
            return &t;
        if (base_of(t.link_class) == base_of(src.link_class) && suffix_of(src.link_class) == ssuf &&
            suffix_of(t.link_class) == tsuf)
            return &t;
    }
    return nullptr;
}

// Row r of the selected rows as a descriptor with its own values.
[[nodiscard]] Rc copy_row(Array *rows, int32_t r, MDscOwner &row)
{
    void *block = nullptr;
    if (MDscCreateMDsc(&row.d, 0, 1, &block, ArrayGetMDsc(rows)) != RC_OK)
        return RC_FAILED;
    if (ArraySetCurrent(rows, r) != RC_OK || ArrayCopyFromCurrRow(rows, &row.d, 0, 1) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// The same, and its values in a new record of cls (names in one block when
// names_in_block; the values by name, or by order when by_order).
[[nodiscard]] Rc copy_row_into(Array *rows, int32_t r, const char *cls, short names_in_block, bool by_order,
                               MDscOwner &row, MDscOwner &copy)
{
    void *block = nullptr;
    if (copy_row(rows, r, row) != RC_OK || MDscCreateDBObj(&copy.d, 0, 1, &block, names_in_block, cls) != RC_OK)
        return RC_FAILED;
    const Rc rc = by_order ? MDscCopyValuesByOrder(copy.d, row.d, 0) : MDscCopyValues(copy.d, row.d, 0);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// Each row a select gave (rows, with its result selected), with its copy in a
// new record of cls, handed to use; a select that found nothing copies nothing.
template <class Use>
[[nodiscard]] Rc copy_selected_rows(Rc selected, Array *rows, const char *cls, short names_in_block, bool by_order,
                                    Use use)
{
    if (selected == RC_NOT_FOUND)
        return RC_OK;
    if (selected != RC_OK)
        return selected;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        MDscOwner row, copy;
        if (copy_row_into(rows, r, cls, names_in_block, by_order, row, copy) != RC_OK)
            return RC_FAILED;
        if (const Rc rc = use(row, copy); rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// May the references of this group of the link class be copied?
bool copy_allowed(const std::string &link_class, int16_t group)
{
    MDscOwner obj;
    if (MDscAddEl(&obj.d, 1, "GROUP", KDT_SHORT_TYPE, 2, 0, &group) != RC_OK)
        return false;
    const short saved = Chk_Auth_Req();
    Set_Auth_Req(1);
    const Rc rc = ECOM_AUTH_ObjChk(link_class.c_str(), COPY_ACTION, 1, obj.d, 0);
    Set_Auth_Req(saved);
    return rc == RC_OK;
}

bool is_revision_link(const std::string &link_class)
{
    return link_class == "ITEM_DOC" || link_class == "FOLDER_ITEM" || link_class == "FOLDER_DOC";
}

[[nodiscard]] Rc copy_with_references(const std::string &src, const std::string &dst, const MDscEl *source_obj,
                                      MDscEl *target_obj, short insert, short dup_ok, short end_mode,
                                      short report_duplicates);

// Copies the link rows of one reference from the source object to the target.
[[nodiscard]] Rc copy_reference(const Reference &src, const Reference &tgt, const MDscEl *source_obj,
                                const MDscEl *target_obj, short end_mode)
{
    MDscOwner from_s, to_s, from_t, to_t;
    Rc rc = MDscCreate2PartRef(&from_s.d, &to_s.d, source_obj, src.link_class.c_str(), src.attr.c_str());
    if (rc == RC_OK)
        rc = MDscCreate2PartRef(&from_t.d, &to_t.d, target_obj, tgt.link_class.c_str(), tgt.attr.c_str());
    if (rc != RC_OK)
        return rc;

    MDscOwner layout;
    void *block = nullptr;
    if (MDscCreateDBObj(&layout.d, 0, 0, &block, 1, src.link_class.c_str()) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    rc = ETRN_SelectFromClass(src.link_class.c_str(), from_s.d, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0,
                              nullptr, 0, nullptr, TRANS_END_NO_ROLLBACK);
    return copy_selected_rows(rc, rows.a, tgt.link_class.c_str(), 0, false, [&](MDscOwner &row, MDscOwner &copy) -> Rc {
        for (short i = 0; from_t.d && from_t.d[i].name; ++i) {
            short at = -1;
            MDscFindValue(copy.d, from_t.d[i].name, &at);
            if (at < 0)
                continue;
            if (from_t.d[i].value ? MDscSetValueTypeN(copy.d, at, from_t.d[i].type, 0, from_t.d[i].value) != RC_OK
                                  : MDscFreeValueN(copy.d, at) != RC_OK)
                return RC_FAILED;
        }
        short owner_at = -1;
        MDscFindValue(copy.d, "ZZ_OWNER", &owner_at);
        const int16_t zero = 0;
        if (owner_at >= 0 && MDscSetValueTypeN(copy.d, owner_at, KDT_SHORT_TYPE, 0, &zero) != RC_OK)
            return RC_FAILED;
        // A link that exists already counts as copied, without a message.
        const Rc copied = copy_with_references(src.link_class, tgt.link_class, row.d, copy.d, 1, 0, end_mode, 0);
        return copied == RC_DUPLICATE ? RC_OK : copied;
    });
}

[[nodiscard]] Rc copy_all_types(const char *source_cls, const char *target_cls, const MDscEl *source_obj,
                                const MDscEl *target_obj, const std::string &ssuf, const std::string &tsuf,
                                short end_mode)
{
    for (short type : TYPE_ORDER) {
        const Rc rc = CopyTypeReferences(source_cls, target_cls, source_obj, target_obj, ssuf.c_str(), tsuf.c_str(),
                                         type, end_mode);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_OK;
}

} // namespace

Rc MDscCreate2PartRef(MDscEl **from, MDscEl **to, const MDscEl *object, const char *link_class, const char *ref_attr)
{
    TraceScope trace("MDscCreate2PartRef");
    *from = nullptr;
    *to = nullptr;
    MDscOwner f, t;
    void *b1 = nullptr, *b2 = nullptr;
    Rc rc = ETRN_MDscCreateReference(&f.d, 0, 1, &b1, link_class, ref_attr, 1);
    if (rc == RC_OK)
        rc = ETRN_MDscCreateReference(&t.d, 0, 1, &b2, link_class, ref_attr, 0);
    if (rc != RC_OK)
        return rc;
    const short n = MDscCount(t.d);
    if (object) {
        const bool revision_link = is_revision_link(str_upper_trimmed(link_class));
        short rev_at = -1;
        MDscFindValue(object, "REVISION", &rev_at);
        std::vector<short> held;
        std::vector<short> source; // the object's element for each held position
        for (short i = 0; i < n; ++i) {
            short at = -1;
            const void *v = MDscFindValue(object, t.d[i].name, &at);
            if (at >= 0 && v) {
                held.push_back(i);
                source.push_back(at);
            } else if (revision_link && rev_at >= 0 && !held.empty()) {
                held.push_back(i);
                source.push_back(rev_at);
            }
        }
        for (std::size_t k = 0; k < held.size(); ++k) {
            const MDscEl &src = object[source[k]];
            if (MDscSetValueTypeN(f.d, held[k], src.type, 0, src.value) != RC_OK ||
                MDscSetValueTypeN(t.d, held[k], src.type, 0, src.value) != RC_OK)
                return RC_FAILED;
        }
        if (!held.empty() && static_cast<short>(held.size()) < n) {
            MDscOwner f2, t2;
            void *b3 = nullptr, *b4 = nullptr;
            if (MDscCreateMDscPart(&f2.d, 0, 1, &b3, f.d, held.data(), static_cast<short>(held.size())) != RC_OK ||
                MDscCreateMDscPart(&t2.d, 0, 1, &b4, t.d, held.data(), static_cast<short>(held.size())) != RC_OK ||
                MDscCopyValues(f2.d, f.d, 0) != RC_OK || MDscCopyValues(t2.d, t.d, 0) != RC_OK)
                return RC_FAILED;
            std::swap(f.d, f2.d);
            std::swap(t.d, t2.d);
        }
    }
    *from = f.d;
    *to = t.d;
    f.d = nullptr;
    t.d = nullptr;
    return RC_OK;
}

Rc CopyTypeReferences(const char *source_cls, const char *target_cls, const MDscEl *source_obj,
                      const MDscEl *target_obj, const char *source_suffix, const char *target_suffix, short ref_type,
                      short end_mode)
{
    TraceScope trace("CopyTypeReferences");
    const std::string src = str_upper_trimmed(source_cls), dst = str_upper_trimmed(target_cls);
    const std::string ssuf = str_upper_trimmed(source_suffix), tsuf = str_upper_trimmed(target_suffix);
    std::vector<Reference> from_source, to_target;
    Rc rc = references_to(src, ref_type, from_source);
    if (rc == RC_OK)
        rc = references_to(dst, ref_type, to_target);
    if (rc != RC_OK)
        return rc;
    if (from_source.empty())
        return RC_NOT_FOUND;
    for (const Reference &s : from_source) {
        const Reference *t = matching(s, to_target, ssuf, tsuf);
        if (!t)
            continue;
        if (!copy_allowed(s.link_class, s.group))
            continue; // refused: this group is not copied
        if ((rc = copy_reference(s, *t, source_obj, target_obj, end_mode)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc CLASS_CopyWithReferences(const char *source_cls, const char *target_cls, const MDscEl *source_obj,
                            MDscEl *target_obj, short insert, short dup_ok, short end_mode)
{
    TraceScope trace("CLASS_CopyWithReferences");
    return copy_with_references(str_upper_trimmed(source_cls), str_upper_trimmed(target_cls), source_obj, target_obj,
                                insert, dup_ok, end_mode, dup_ok == 1 ? 0 : 1);
}

namespace {

[[nodiscard]] Rc copy_with_references(const std::string &src, const std::string &dst, const MDscEl *source_obj,
                                      MDscEl *target_obj, short insert, short dup_ok, short end_mode,
                                      short report_duplicates)
{
    CopyingMark mark(src, object_id(source_obj));
    if (object_id(source_obj) != 0 && !mark.marked)
        return RC_OK; // already being copied further up

    const short read_mode = end_mode == -1 ? static_cast<short>(TRANS_END_NO_ROLLBACK) : end_mode;
    if (insert) {
        const Rc rc = ETRN_InsertObj(dst.c_str(), target_obj, 0, read_mode, report_duplicates, 0, 0);
        if (rc == RC_DUPLICATE && dup_ok == 1)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
    }

    // The target's identity, read through its main identifier.
    MDscOwner key, target;
    void *block = nullptr;
    if (MDscCreateIdentObj(&key.d, 0, 1, &block, dst.c_str(), 0) != RC_OK || MDscCopyValues(key.d, target_obj, 0) != RC_OK)
        return RC_FAILED;
    ObjectId id{0, 0};
    Rc rc = ETRN_Rtrv_GetObjectID(dst.c_str(), 1, key.d, &id, nullptr, read_mode);
    if (rc != RC_OK)
        return rc;
    if (MDscMerge(&target.d, 1, 0, target_obj) != RC_OK ||
        set_or_add(&target.d, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, &id.ZZ_ID) != RC_OK ||
        set_or_add(&target.d, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, &id.DB_ZZ_ID) != RC_OK)
        return RC_FAILED;
    for (const char *name : {"ZZ_ID", "DB_ZZ_ID"}) {
        short at = -1, from = -1;
        MDscFindValue(target_obj, name, &at);
        MDscFindValue(target.d, name, &from);
        if (at >= 0 && MDscSetValueTypeN(target_obj, at, target.d[from].type, 0, target.d[from].value) != RC_OK)
            return RC_FAILED;
    }
    return copy_all_types(src.c_str(), dst.c_str(), source_obj, target.d, suffix_of(src), suffix_of(dst), end_mode);
}

} // namespace

Rc CLASS_CopyRefsByPartialKey(const char *cls, const MDscEl *partial_key, const MDscEl *new_values, short copy_objects,
                              short dup_ok, short end_mode)
{
    TraceScope trace("CLASS_CopyRefsByPartialKey");
    const std::string name = str_upper_trimmed(cls);
    const std::string suffix = suffix_of(name);
    if (copy_objects) {
        MDscOwner key, layout;
        void *b1 = nullptr, *b2 = nullptr;
        if (MDscCreateMDsc(&key.d, 0, 1, &b1, partial_key) != RC_OK || MDscCopyValues(key.d, partial_key, 0) != RC_OK ||
            MDscCreateDBObj(&layout.d, 0, 0, &b2, 0, name.c_str()) != RC_OK)
            return RC_FAILED;
        ArrayOwner rows;
        Rc rc = ETRN_SelectFromClass(name.c_str(), key.d, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr,
                                     0, nullptr, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        for (int32_t r = 0; rc == RC_OK && r < rows.a->row_count; ++r) {
            MDscOwner row;
            if (copy_row(rows.a, r, row) != RC_OK)
                return RC_FAILED;
            if (MDscCopyValues(row.d, new_values, 0) != RC_OK)
                return RC_FAILED;
            const Rc ins = ETRN_InsertObj(name.c_str(), row.d, 0, end_mode, dup_ok == 1 ? 0 : 1, 0, 0);
            if (ins == RC_DUPLICATE && dup_ok == 1)
                continue;
            if (ins != RC_OK)
                return ins;
        }
    }
    return copy_all_types(name.c_str(), name.c_str(), partial_key, new_values, suffix, suffix, end_mode);
}

Rc CLASS_CreateCopyRecs(const char *source, const char *target)
{
    TraceScope trace("CLASS_CreateCopyRecs");
    const std::string src = str_upper_trimmed(source), dst = str_upper_trimmed(target);
    if (!esql_valid_identifier(src) || !esql_valid_identifier(dst))
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, src.c_str(), "CLASS_ID");
    MDscOwner layout;
    void *block = nullptr;
    if (MDscCreateDBObj(&layout.d, 0, 0, &block, 1, src.c_str()) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    Rc rc = ETRN_SelectFromClassSimple(src.c_str(), nullptr, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0,
                                       nullptr, 0, nullptr, 1, TRANS_END_NO_ROLLBACK);
    return copy_selected_rows(rc, rows.a, dst.c_str(), 1, true, [&](MDscOwner &row, MDscOwner &copy) -> Rc {
        return CLASS_CopyWithReferences(src.c_str(), dst.c_str(), row.d, copy.d, 1, 0, TRANS_END_NO_ROLLBACK);
    });
}
