// vault/newrevs.cpp - new revisions, link keys and tree-type link classes.
#include "vault/newrevs.h"

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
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

namespace {

// Every element of part is in the Array's layout.
short require_all(Array *rows, const MDscEl *part, const char *cls)
{
    const MDscEl *layout = ArrayGetMDsc(rows);
    for (short i = 0; part[i].name; ++i)
        if (!co::has(layout, part[i].name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, part[i].name, cls);
    return 1;
}

short write_row(Array *rows, int32_t i, const MDscEl *values)
{
    for (short e = 0; values[e].name; ++e) {
        short field = -1;
        ArrayFindValue(rows, i, values[e].name, &field);
        if (field < 0)
            continue;
        if (!values[e].value)
            continue;
        if (ArraySetValueTypeN(rows, i, field, values[e].type, values[e].value) != 1)
            return 3;
    }
    return 1;
}

} // namespace

short GetNewRevs(Array *rows, const char *cls, short end_mode)
{
    TraceScope trace("GetNewRevs");
    if (!rows)
        return 1;
    MDscOwner key, record;
    void *kb = nullptr, *rb = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, cls, 0) != 1 || !co::has(key.d, "REVISION"))
        return 3;
    if (MDscCreateDBObj(record.out(), 0, 1, &rb, 0, cls) != 1 || !co::has(record.d, "PREV_REVISION") ||
        !co::has(record.d, "STATUS"))
        return 3;
    if (require_all(rows, key.d, cls) != 1 || require_all(rows, record.d, cls) != 1)
        return 3;
    // The condition: the key without REVISION, then PREV_REVISION and STATUS.
    MDscOwner cond;
    for (short i = 0; key.d[i].name; ++i)
        if (std::strcmp(key.d[i].name, "REVISION") &&
            MDscAddEl(cond.out(), 1, key.d[i].name, key.d[i].type, key.d[i].length, 0, nullptr) != 1)
            return 3;
    if (MDscAddEl(cond.out(), 1, "PREV_REVISION", KDT_STR_TYPE, 6, 0, nullptr) != 1 ||
        MDscAddEl(cond.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr) != 1)
        return 3;
    short rc = 1;
    for (int32_t i = 0; i < rows->row_count && rc == 1; ++i) {
        MDscOwner row;
        if (co::row_copy(rows, i, row) != 1)
            return 3;
        MDscSetEmptyAll(cond.d);
        MDscCopyValues(cond.d, row.d, 0);
        if (co::set_text(cond.d, "PREV_REVISION", co::text(row.d, "REVISION").c_str()) != 1 ||
            co::set_short(cond.d, "STATUS", 0) != 1)
            return 3;
        co::ArrayHold found;
        rc = co::select_equal(cls, cond.d, record.d, &found.a, end_mode);
        if (rc != 1)
            break;
        MDscOwner fresh;
        if (co::row_copy(found.a, 0, fresh) != 1)
            return 3;
        rc = write_row(rows, i, fresh.d);
    }
    return rc;
}

short MBC_GetNewRevs(Array *rows, const char *cls, short end_mode)
{
    TraceScope trace("MBC_GetNewRevs");
    if (!rows)
        return 1;
    MDscOwner key, record;
    void *kb = nullptr, *rb = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, cls, 0) != 1 || MDscCreateDBObj(record.out(), 0, 1, &rb, 0, cls) != 1)
        return 3;
    if (require_all(rows, key.d, cls) != 1 || require_all(rows, record.d, cls) != 1)
        return 3;
    short rc = 1;
    for (int32_t i = 0; i < rows->row_count && rc == 1; ++i) {
        MDscOwner row;
        if (co::row_copy(rows, i, row) != 1)
            return 3;
        MDscCopyValues(key.d, row.d, 0);
        MDscSetEmptyAll(record.d);
        rc = db_retrieve(cls, 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, end_mode);
        if (rc == 1)
            rc = write_row(rows, i, record.d);
    }
    return rc;
}

short LinkGetAdditionalToKey(const char *link_class, const MDscEl *first, const char *first_alias, const MDscEl *second,
                             const char *second_alias, Array **out, short *count)
{
    TraceScope trace("LinkGetAdditionalToKey");
    const std::string alias2 = str_rtrimmed(second_alias ? second_alias : "");
    if (alias2.empty() || alias2.find_first_of(", ") != std::string::npos)
        return 3;
    co::MemberRef m1, m2;
    if (co::link_member(link_class, first_alias, m1) != 1 || co::link_member(link_class, alias2.c_str(), m2) != 1)
        return 3;
    MDscOwner probe;
    if (co::ident_of(m1.cls.c_str(), first, probe) != 1 || co::ident_of(m2.cls.c_str(), second, probe) != 1)
        return 3;
    MDscOwner r1, r2, cond, ident;
    if (co::ref_values(link_class, m1, first, r1) != 1 || co::ref_values(link_class, m2, second, r2) != 1 ||
        co::union_of(r1.d, r2.d, cond) != 1)
        return 3;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, link_class, 0) != 1)
        return 3;
    MDscOwner extra;
    for (short i = 0; ident.d[i].name; ++i)
        if (!co::has(cond.d, ident.d[i].name) &&
            MDscAddEl(extra.out(), 1, ident.d[i].name, ident.d[i].type, ident.d[i].length, 0, nullptr) != 1)
            return 3;
    long n = 0;
    if (META_GetCount(link_class, cond.d, &n, 0, 0) != 1)
        return 3;
    if (n == 0) {
        if (out && *out) {
            ArrayMDscToBase(*out);
            ArrayFree(*out, 1);
        }
        if (out)
            *out = nullptr;
        return 1;
    }
    if (!extra.d)
        return 1;
    co::ArrayHold rows;
    short rc = co::select_equal(link_class, cond.d, extra.d, &rows.a, TRANS_END_NO_ROLLBACK);
    if (rc == 5)
        return 1;
    if (rc != 1)
        return rc;
    if (count)
        *count = static_cast<short>(rows.rows());
    *out = rows.release();
    return 1;
}

short VAULT_GetPIRLATreeTypes(Set *set, short keep_current, Array **out, short *count, char *current, short end_mode)
{
    TraceScope trace("VAULT_GetPIRLATreeTypes");
    *out = nullptr;
    if (count)
        *count = 0;
    std::string tt_class = "TREE_TYPE", current_lc;
    bool have_set = set != nullptr;
    if (set) {
        DataObj *member = SetGetAddressByName(set, "TREE_TYPE");
        if (member) {
            if (member->kind != OBJ_ENTITY)
                return 3;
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
    if (MDscCreateDBObj_Part(select.out(), 0, 0, &block, tt_class.c_str(), 1, names) != 1)
        return 3;
    co::ArrayHold rows;
    short rc = co::select_equal(tt_class.c_str(), nullptr, select.d, &rows.a, end_mode);
    MDscOwner layout;
    if (MDscAddEl(layout.out(), 1, "TREE_TYPES", KDT_STR_TYPE, 33, 0, nullptr) != 1)
        return 3;
    co::ArrayHold list;
    if (co::array_like(layout.d, &list.a) != 1)
        return 3;
    if (rc != 1 && rc != 5)
        return rc;
    for (int32_t i = 0; i < rows.rows(); ++i) {
        MDscOwner row;
        if (co::row_copy(rows.a, i, row) != 1)
            return 3;
        char name[64] = "";
        if (CLASS_GetNewClass("ITEM_PS", co::text(row.d, "SUFFIX").c_str(), name) != 1)
            return 3;
        const bool is_current = (!current_lc.empty() && current_lc == str_rtrimmed(name)) || !have_set;
        if (is_current) {
            if (!keep_current) {
                if (current)
                    current[0] = '\0';
                continue;
            }
            if (current) {
                std::strncpy(current, name, 32);
                current[32] = '\0';
            }
        }
        if (co::set_text(layout.d, "TREE_TYPES", name) != 1 || ArrayAddRow(list.a, layout.d, 0) != 1)
            return 3;
        if (count)
            ++*count;
    }
    *out = list.release();
    return 1;
}
