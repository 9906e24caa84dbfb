// vault/newrevs.cpp - new revisions, link keys and tree-type link classes.
#include "vault/newrevs.h"

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/metarec.h"
#include "meta/objects/classadm.h"
#include "vault/cocommon.h"
#include "core/mdsc_builder.h"

namespace {

// Every element of part is in the Array's layout.
[[nodiscard]] Rc require_all(Array *rows, const MDscEl *part, const char *cls)
{
    const MDscEl *layout = ArrayGetMDsc(rows);
    // The walk ends at the element whose name is null. The first name the layout lacks is reported
    // together with cls and ends the check, so one message comes out however many names are
    // absent.
    for (short i = 0; part[i].name; ++i)
        if (!co::has(layout, part[i].name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, part[i].name, cls);
    return RC_OK;
}

// Values are matched to the columns of row i by name, so the order of the elements does not
// matter. A cell changes only when its column exists and the element carries a value; the other
// cells keep what they held. A failing write leaves the cells set before it changed.
[[nodiscard]] Rc write_row(Array *rows, int32_t i, const MDscEl *values)
{
    for (short e = 0; values[e].name; ++e) {
        short field = -1;
        ArrayFindValue(rows, i, values[e].name, &field);
        if (field < 0)
            continue;
        if (!values[e].value)
            continue;
        if (ArraySetValueTypeN(rows, i, field, values[e].type, values[e].value) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The key and the stored record of cls, every element of which the Array's
// layout must hold; for new revisions the key must have REVISION and the
// record PREV_REVISION and STATUS.
[[nodiscard]] Rc key_and_record(Array *rows, const char *cls, bool revisions, MDscOwner &key, MDscOwner &record)
{
    void *kb = nullptr, *rb = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, cls, 0) != RC_OK || (revisions && !co::has(key.d, "REVISION")))
        return RC_FAILED;
    if (MDscCreateDBObj(record.out(), 0, 1, &rb, 0, cls) != RC_OK ||
        (revisions && (!co::has(record.d, "PREV_REVISION") || !co::has(record.d, "STATUS"))))
        return RC_FAILED;
    if (require_all(rows, key.d, cls) != RC_OK || require_all(rows, record.d, cls) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// Writes into each row the values that fresh(row, values) reads for it; the
// first failure ends the walk and is the result.
template <typename Fresh>
[[nodiscard]] Rc rewrite_rows(Array *rows, Fresh fresh)
{
    Rc rc = RC_OK;
    // Rows are rewritten in place with no way back: if row 2 of 5 fails, rows 0 and 1 are already
    // replaced and rows 3 and 4 are untouched. An Array without rows gives RC_OK.
    for (int32_t i = 0; i < rows->row_count && rc == RC_OK; ++i) {
        MDscOwner row;
        if (co::row_copy(rows, i, row) != RC_OK)
            return RC_FAILED;
        // This is a bare pointer: what fresh lets it point at must still exist after fresh has
        // returned, because write_row reads it then.
        const MDscEl *values = nullptr;
        rc = fresh(row.d, values);
        if (rc == RC_OK)
            rc = write_row(rows, i, values);
    }
    return rc;
}

} // namespace

// One condition descriptor is built before the walk and refilled for each row. A read that does
// not give RC_OK ends the walk with its code, so RC_OK means that each row got the values of a
// record found for it.
Rc GetNewRevs(Array *rows, const char *cls, short end_mode)
{
    TraceScope trace("GetNewRevs");
    if (!rows)
        return RC_OK;
    MDscOwner key, record;
    if (key_and_record(rows, cls, true, key, record) != RC_OK)
        return RC_FAILED;
    // The condition: the key without REVISION, then PREV_REVISION and STATUS.
    MDscOwner cond;
    for (short i = 0; key.d[i].name; ++i)
        if (std::strcmp(key.d[i].name, "REVISION") &&
            MDscAddEl(cond.out(), 1, key.d[i].name, key.d[i].type, key.d[i].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    if (MDscAddEl(cond.out(), 1, "PREV_REVISION", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK ||
        MDscAddEl(cond.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK)
        return RC_FAILED;
    MDscOwner fresh;
    return rewrite_rows(rows, [&](const MDscEl *row, const MDscEl *&values) {
        MDscSetEmptyAll(cond.d);
        DescrBuilder(cond.d).copy(row, 0);
        // The row's layout holds PREV_REVISION and STATUS too, so both are set after the copy;
        // otherwise the row's own values could end up in the condition. A row with REVISION "B" is
        // looked up by its other key fields, PREV_REVISION "B" and STATUS 0.
        if (co::set_text(cond.d, "PREV_REVISION", co::text(row, "REVISION").c_str()) != RC_OK ||
            co::set_short(cond.d, "STATUS", 0) != RC_OK)
            return RC_FAILED;
        co::ArrayHold found;
        const Rc rc = co::select_equal(cls, cond.d, record.d, &found.a, end_mode);
        if (rc != RC_OK)
            return rc;
        // Row 0 alone is used, even if the read gave more. It is copied into fresh, which belongs
        // to GetNewRevs, since found ends with this call while write_row still has to read the
        // values.
        if (co::row_copy(found.a, 0, fresh) != RC_OK)
            return RC_FAILED;
        values = fresh.d;
        return RC_OK;
    });
}

// The read goes by the row's complete key, so no revision fields are demanded of the class (false
// for key_and_record) and the row goes on naming the same object.
Rc MBC_GetNewRevs(Array *rows, const char *cls, short end_mode)
{
    TraceScope trace("MBC_GetNewRevs");
    if (!rows)
        return RC_OK;
    MDscOwner key, record;
    if (key_and_record(rows, cls, false, key, record) != RC_OK)
        return RC_FAILED;
    return rewrite_rows(rows, [&](const MDscEl *row, const MDscEl *&values) {
        DescrBuilder(key.d).copy(row, 0);
        // One record serves all rows, so it is emptied first to keep values of the row before out
        // of this one. It outlives the call, and values can point at it without a copy.
        MDscSetEmptyAll(record.d);
        values = record.d;
        return db_retrieve(cls, 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, end_mode);
    });
}

// The link attributes that refer to the two objects form the condition; the rest of the link's key
// is what gets selected. If K1 and R1 refer to the first object, K2 and R2 to the second, and the
// key also has POS, the condition has four elements and the rows only POS.
Rc LinkGetAdditionalToKey(const char *link_class, const MDscEl *first, const char *first_alias, const MDscEl *second,
                          const char *second_alias, Array **out, short *count)
{
    TraceScope trace("LinkGetAdditionalToKey");
    // The second alias has to be a single name: an empty one, or one with a comma or blank inside,
    // fails before any member is looked up.
    const std::string alias2 = str_rtrimmed(second_alias ? second_alias : "");
    if (alias2.empty() || alias2.find_first_of(", ") != std::string::npos)
        return RC_FAILED;
    co::MemberRef m1, m2;
    if (co::link_member(link_class, first_alias, m1) != RC_OK || co::link_member(link_class, alias2.c_str(), m2) != RC_OK)
        return RC_FAILED;
    // The contents of probe are not used later; the two calls only establish that an identifier
    // can be formed for each object in its member's class.
    MDscOwner probe;
    if (co::ident_of(m1.cls.c_str(), first, probe) != RC_OK || co::ident_of(m2.cls.c_str(), second, probe) != RC_OK)
        return RC_FAILED;
    MDscOwner r1, r2, cond, ident;
    if (co::ref_values(link_class, m1, first, r1) != RC_OK || co::ref_values(link_class, m2, second, r2) != RC_OK ||
        co::union_of(r1.d, r2.d, cond) != RC_OK)
        return RC_FAILED;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, link_class, 0) != RC_OK)
        return RC_FAILED;
    // extra stays null until the first element is added. A condition that covers the whole key
    // therefore leaves it null, which is tested after the count.
    MDscOwner extra;
    for (short i = 0; ident.d[i].name; ++i)
        if (!co::has(cond.d, ident.d[i].name) &&
            MDscAddEl(extra.out(), 1, ident.d[i].name, ident.d[i].type, ident.d[i].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    long n = 0;
    if (META_GetCount(link_class, cond.d, &n, 0, 0) != RC_OK)
        return RC_FAILED;
    if (n == 0) {
        if (out) {
            ArrayOwner dropped(*out); // rows the caller held before go
            *out = nullptr;
        }
        return RC_OK;
    }
    if (!extra.d)
        return RC_OK;
    co::ArrayHold rows;
    Rc rc = co::select_equal_if_any(link_class, cond.d, extra.d, &rows.a, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK || rows.rows() == 0)
        return rc;
    if (count)
        *count = static_cast<short>(rows.rows());
    *out = rows.release();
    return RC_OK;
}

// *out is handed over only at the very end, so a failure leaves it null. count grows during the
// walk and is meaningful only with RC_OK.
Rc VAULT_GetPIRLATreeTypes(Set *set, short keep_current, Array **out, short *count, char *current, short end_mode)
{
    TraceScope trace("VAULT_GetPIRLATreeTypes");
    *out = nullptr;
    if (count)
        *count = 0;
    std::string tt_class = "TREE_TYPE", current_lc;
    bool have_set = set != nullptr;
    if (set) {
        // The set's member may replace the class to read and name the current type. Without the
        // member, or with an empty TREE_TYPE_CLASS, the default class stays. The kind is tested
        // before the cast to Entity.
        DataObj *member = SetGetAddressByName(set, "TREE_TYPE");
        if (member) {
            if (member->kind != OBJ_ENTITY)
                return RC_FAILED;
            const MDscEl *d = static_cast<Entity *>(member)->descr;
            const std::string c = co::text(d, "TREE_TYPE_CLASS");
            if (!c.empty())
                tt_class = c;
            current_lc = co::text(d, "CURRENT_TREE_TYPE");
        }
    }
    MDscOwner select;
    const char *names[] = {"SUFFIX"};
    void *block = nullptr;
    if (MDscCreateDBObj_Part(select.out(), 0, 0, &block, tt_class.c_str(), 1, names) != RC_OK)
        return RC_FAILED;
    co::ArrayHold rows;
    Rc rc = co::select_equal(tt_class.c_str(), nullptr, select.d, &rows.a, end_mode);
    MDscOwner layout;
    if (MDscAddEl(layout.out(), 1, "TREE_TYPES", KDT_STR_TYPE, 33, 0, nullptr) != RC_OK)
        return RC_FAILED;
    co::ArrayHold list;
    if (co::array_like(layout.d, &list.a) != RC_OK)
        return RC_FAILED;
    // By now the empty list exists, so a class without rows ends in RC_OK and an Array with no
    // rows, not in a null *out.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (int32_t i = 0; i < rows.rows(); ++i) {
        MDscOwner row;
        if (co::row_copy(rows.a, i, row) != RC_OK)
            return RC_FAILED;
        char name[64] = "";
        if (CLASS_GetNewClass("ITEM_PS", co::text(row.d, "SUFFIX").c_str(), name) != RC_OK)
            return RC_FAILED;
        // When a set names no current type, none matches and current is not written at all, so the
        // caller has to initialise it.
        const bool is_current = (!current_lc.empty() && current_lc == str_rtrimmed(name)) || !have_set;
        if (is_current) {
            if (!keep_current) {
                if (current)
                    current[0] = '\0';
                continue;
            }
            if (current) {
                // strncpy adds no terminator when name has 32 or more characters, so byte 32 is
                // set here.
                std::strncpy(current, name, 32);
                current[32] = '\0';
            }
        }
        if (co::set_text(layout.d, "TREE_TYPES", name) != RC_OK || ArrayAddRow(list.a, layout.d, 0) != RC_OK)
            return RC_FAILED;
        if (count)
            ++*count;
    }
    *out = list.release();
    return RC_OK;
}
