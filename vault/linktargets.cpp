// vault/linktargets.cpp - targets of copied links.
#include "vault/linktargets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/clsel.h"
#include "db/fsql_lists.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "platform/esql/esql.h"
#include "db/session.h"
#include "db/setup.h"
#include "product/revactive.h"
#include "product/revmech.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/copylinks.h"
#include "vault/dsetrows.h"

namespace {

// The select's end of transaction: commit only when the caller asks for it;
// 1, or 3 when that commit fails.
[[nodiscard]] Rc end_select_keep(short end_mode)
{
    if ((end_mode & TRANS_END_COMMIT) && trans_commit() != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// The layout of a target row: the target's record, after the service fields
// when marking.
[[nodiscard]] Rc target_layout(const char *cls, short mark, MDscOwner &out)
{
    MDscOwner record;
    if (co::full_record(cls, record) != RC_OK)
        return RC_FAILED;
    out.reset();
    if (mark) {
        if (MDscAddEl(out.out(), 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
            MDscAddEl(out.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
            MDscAddEl(out.out(), 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, nullptr) != RC_OK)
            return RC_FAILED;
    }
    return MDscMerge(out.out(), 1, 0, record.d) == RC_OK ? RC_OK : RC_FAILED;
}

// Resolves the REVISION of a key-only reference to the key's active revision.
[[nodiscard]] Rc resolve_revision(const std::string &cls, MDscOwner &key)
{
    if (!key.d || !key.d[0].name)
        return RC_FAILED;
    const std::string value = co::text(key.d, key.d[0].name);
    char *rev = DVRS_REV_GetActiveRev(cls.c_str(), value.c_str(), DATE_Current(), 1 | 8);
    if (!rev)
        rev = DVRS_REV_GetActiveRev(cls.c_str(), value.c_str(), DATE_Current(), 255);
    if (!rev)
        rev = DVRS_REV_GetActiveRev(cls.c_str(), value.c_str(), KDT_EMPTY_LONG, 255);
    Rc rc = RC_OK;
    if (MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK && rev && *rev)
        rc = co::set_text(key.d, "REVISION", rev);
    std::free(rev);
    return rc;
}

constexpr int32_t kBatch = 100;

// A value key of a row over the identifier's attributes (texts without
// trailing blanks, other values as their bytes).
std::string ident_value(const MDscEl *ident, const MDscEl *row)
{
    std::string k;
    for (short i = 0; ident[i].name; ++i) {
        short at = -1;
        const void *v = MDscFindValue(row, ident[i].name, &at);
        if (at >= 0 && v) {
            if (type_is_text(row[at].type))
                k += str_rtrimmed(static_cast<const char *>(v));
            else
                k.append(static_cast<const char *>(v),
                         static_cast<std::size_t>(type_length(row[at].type, row[at].length)));
        }
        k += '\x1f';
    }
    return k;
}

// One select for the rows of cls whose identifier equals any of the keys:
// one group of equalities per key, joined by OR, every value bound.
[[nodiscard]] Rc select_any(const std::string &cls, const MDscEl *select, const std::vector<MDscOwner> &keys,
                            int32_t first, int32_t count, Array **out)
{
    *out = nullptr;
    const std::string alias = "T";
    std::string text = "SELECT ";
    std::vector<SelListEl> sel;
    for (short i = 0; select[i].name; ++i) {
        const std::string col = stmt_column_name(select[i].name);
        if (!esql_valid_identifier(col))
            return mess_report("S-0002-TRNS-DYNSYNTAX", "GetArrayOfTargets", 1, select[i].name);
        text += (i ? "," : "") + alias + "." + col;
        SelListEl e{};
        std::snprintf(e.table, sizeof e.table, "%s", alias.c_str());
        std::snprintf(e.column, sizeof e.column, "%s", col.c_str());
        sel.push_back(e);
    }
    sel.push_back(SelListEl{});
    text += " FROM &" + alias + " " + alias + " WHERE";
    std::vector<QueryDescrEl> values;
    for (int32_t r = first; r < first + count; ++r) {
        const MDscEl *key = keys[static_cast<std::size_t>(r)].d;
        text += r == first ? " (" : " OR (";
        for (short i = 0; key[i].name; ++i) {
            const std::string col = stmt_column_name(key[i].name);
            if (!esql_valid_identifier(col))
                return mess_report("S-0002-TRNS-DYNSYNTAX", "GetArrayOfTargets", 1, key[i].name);
            QueryDescrEl v{};
            std::snprintf(v.table, sizeof v.table, "%s", alias.c_str());
            std::snprintf(v.column, sizeof v.column, "%s", col.c_str());
            v.typed = 1;
            v.value = const_cast<MDscEl *>(&key[i]);
            values.push_back(v);
            text += (i ? " AND " : "") + alias + "." + col + "=&" + std::to_string(values.size());
        }
        text += ")";
    }
    values.push_back(QueryDescrEl{});
    MDscOwner classes;
    if (MDscAddEl(classes.out(), 1, alias.c_str(), KDT_STR_TYPE, 32, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    const Rc rc = SelectToArray(text.c_str(), sel.data(), values.data(), classes.d, OPEN_FLEXIBLE, out, nullptr, 0, 25,
                                0, nullptr, count, nullptr);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    return rc;
}

// The batched form of the target list: up to kBatch link rows per select.
[[nodiscard]] Rc batched_targets(Array *link_rows, const char *link_class, const co::MemberRef &m, bool keyonly,
                                 const MDscEl *layout, short end_mode, co::ArrayHold &targets)
{
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, m.cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    std::vector<MDscOwner> keys(static_cast<std::size_t>(link_rows->row_count));
    for (int32_t i = 0; i < link_rows->row_count; ++i) {
        MDscOwner link;
        if (co::row_copy(link_rows, i, link) != RC_OK)
            return RC_FAILED;
        MDscOwner &key = keys[static_cast<std::size_t>(i)];
        if (co::member_key(link_class, m, link.d, key) != RC_OK)
            return RC_FAILED;
        if (keyonly && resolve_revision(m.cls, key) != RC_OK)
            return RC_FAILED;
    }
    for (int32_t first = 0; first < link_rows->row_count; first += kBatch) {
        const int32_t count = std::min(kBatch, link_rows->row_count - first);
        co::ArrayHold found;
        Rc rc = select_any(m.cls, layout, keys, first, count, &found.a);
        if (rc != RC_OK)
            return rc;
        std::map<std::string, int32_t> at;
        for (int32_t r = 0; r < found.rows(); ++r) {
            MDscOwner row;
            if (co::row_copy(found.a, r, row) != RC_OK)
                return RC_FAILED;
            at.emplace(ident_value(ident.d, row.d), r);
        }
        for (int32_t i = first; i < first + count; ++i) {
            auto it = at.find(ident_value(ident.d, keys[static_cast<std::size_t>(i)].d));
            if (it == at.end())
                return mess_report("S-0205-COMM-CURRROWNOTDEFINED", "GetArrayOfTargets");
            MDscOwner row;
            if (co::row_copy(found.a, it->second, row) != RC_OK || ArrayAddRow(targets.a, row.d, 0) != RC_OK)
                return RC_FAILED;
        }
        if (end_select_keep(end_mode) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

Rc GetArrayOfTargets(Array *link_rows, const char *link_class, const char *target_alias, short duplicate,
                     const MDscEl *params, Array **out, short mark, short *key_only, const char *, short end_mode)
{
    TraceScope trace("GetArrayOfTargets");
    *out = nullptr;
    if (key_only)
        *key_only = 0;
    co::MemberRef m;
    if (co::link_member(link_class, target_alias, m) != RC_OK)
        return RC_FAILED;
    const bool keyonly = !m.has("REVISION") && co::has_revision_ident(m.cls.c_str());
    if (key_only)
        *key_only = keyonly ? 1 : 0;
    if (!link_rows || link_rows->row_count < 1)
        return RC_FAILED;
    const bool per_row = params || duplicate || mark;
    MDscOwner layout;
    if (target_layout(m.cls.c_str(), mark, layout) != RC_OK)
        return RC_FAILED;
    co::ArrayHold targets;
    if (co::array_like(layout.d, &targets.a, link_rows->row_count) != RC_OK)
        return RC_FAILED;
    MDscOwner select;
    if (co::full_record(m.cls.c_str(), select) != RC_OK)
        return RC_FAILED;
    if (!per_row) {
        const Rc rc = batched_targets(link_rows, link_class, m, keyonly, select.d, end_mode, targets);
        if (rc != RC_OK)
            return rc;
        *out = targets.release();
        return RC_OK;
    }

    for (int32_t i = 0; i < link_rows->row_count; ++i) {
        MDscOwner link, key;
        if (co::row_copy(link_rows, i, link) != RC_OK || co::member_key(link_class, m, link.d, key) != RC_OK)
            return RC_FAILED;
        if (keyonly && resolve_revision(m.cls, key) != RC_OK)
            return RC_FAILED;
        co::ArrayHold found;
        Rc rc = co::select_equal(m.cls.c_str(), key.d, select.d, &found.a, end_mode);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        for (int32_t r = 0; r < found.rows(); ++r) {
            MDscOwner row, target;
            if (co::row_copy(found.a, r, row) != RC_OK)
                return RC_FAILED;
            if (duplicate) {
                MDscOwner dup;
                if ((rc = DuplicateObjects(row.d, m.cls.c_str(), dup.out())) != RC_OK)
                    return rc;
                row.reset(dup.release());
            }
            if (MDscCreateMDsc(target.out(), 0, 1, nullptr, layout.d) != RC_OK)
                return RC_FAILED;
            MDscSetEmptyAll(target.d);
            if (MDscCopyValues(target.d, row.d, 0) != RC_OK)
                return RC_FAILED;
            if (params) {
                for (short p = 0; params[p].name; ++p) {
                    // ORIG_AREA_KEY keeps the area the file is moved out of.
                    if (!std::strcmp(params[p].name, "ORIG_AREA_KEY")) {
                        const std::string area = co::text(row.d, "AREA_KEY");
                        if (co::has(target.d, "ORIG_AREA_KEY") &&
                            co::set_text(target.d, "ORIG_AREA_KEY", area.c_str()) != RC_OK)
                            return RC_FAILED;
                        continue;
                    }
                    short at = -1;
                    MDscFindValue(target.d, params[p].name, &at);
                    if (at >= 0 && params[p].value &&
                        MDscSetValueTypeN(target.d, at, params[p].type, 0, params[p].value) != RC_OK)
                        return RC_FAILED;
                }
            }
            if (mark && co::set_short(target.d, "ZZ_SEL_MARK", 1) != RC_OK)
                return RC_FAILED;
            if (ArrayAddRow(targets.a, target.d, 0) != RC_OK)
                return RC_FAILED;
        }
    }
    *out = targets.release();
    return RC_OK;
}

Rc PruneArrayOfTargets(const char *target_cls, Array *targets)
{
    TraceScope trace("PruneArrayOfTargets");
    if (!targets || targets->row_count < 2)
        return RC_OK;
    const MDscEl *layout = ArrayGetMDsc(targets);
    if (!co::has(layout, "REVISION") || !co::has(layout, "ZZ_SYSTIME"))
        return RC_OK;
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, target_cls, 0) != RC_OK)
        return RC_FAILED;
    std::map<std::string, std::pair<std::string, int32_t>> best; // key -> (ZZ_SYSTIME, row)
    std::vector<std::string> keys;
    for (int32_t i = 0; i < targets->row_count; ++i) {
        MDscOwner row;
        if (co::row_copy(targets, i, row) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Prune Targets");
        std::string k;
        for (short e = 0; ident.d[e].name; ++e)
            if (std::strcmp(ident.d[e].name, "REVISION"))
                k += co::text(row.d, ident.d[e].name) + '\x1f';
        const std::string stamp = co::text(row.d, "ZZ_SYSTIME");
        auto it = best.find(k);
        if (it == best.end() || stamp > it->second.first)
            best[k] = {stamp, i};
        keys.push_back(k);
    }
    for (int32_t i = targets->row_count - 1; i >= 0; --i)
        if (best[keys[static_cast<std::size_t>(i)]].second != i && ArrayDeleteN(targets, i) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

Rc VAULT_CopyOneByOne(const MDscEl *old_obj, const MDscEl *new_obj, Array *targets, const char *obj_alias,
                      const char *target_alias, const char *link_class, const char *target_cls, short checkout,
                      const char *eo, short end_mode)
{
    TraceScope trace("VAULT_CopyOneByOne");
    for (int32_t i = 0; targets && i < targets->row_count;) {
        MDscOwner row;
        if (co::row_copy(targets, i, row) != RC_OK)
            return RC_FAILED;
        bool pass = ECOM_AUTH_ObjChk(target_cls, checkout ? 6 : 7, 1, row.d, 0) == RC_OK;
        if (pass && !checkout)
            pass = GetStatusOfObject(row.d) == REV_IN_WORK;
        if (pass) {
            ++i;
            continue;
        }
        if (checkout) {
            const Rc rc = OBJECT_CopyLinksInternal(old_obj, new_obj, obj_alias, row.d, nullptr, target_alias,
                                                   link_class, nullptr, 0, eo, end_mode);
            if (rc != RC_OK)
                return rc;
        }
        if (ArrayDeleteN(targets, i) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc DuplicateObjects(const MDscEl *record, const char *cls, MDscEl **out)
{
    TraceScope trace("DuplicateObjects");
    *out = nullptr;
    MDscOwner copy, next;
    if (co::full_record(cls, copy) != RC_OK)
        return RC_FAILED;
    for (short i = 0; record[i].name; ++i)
        if (!co::has(copy.d, record[i].name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, record[i].name, cls);
    Rc rc = VRS_REV_GetFollowRevID(cls, GetCurrentProject(), record, next.out(), 0, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    if (MDscCopyValues(copy.d, record, 0) != RC_OK)
        return RC_FAILED;
    const std::string rev = co::text(next.d, "REVISION");
    if (!rev.empty() && co::set_text(copy.d, "REVISION", rev.c_str()) != RC_OK)
        return RC_FAILED;
    *out = copy.release();
    return RC_OK;
}

Rc ArrayInsertToDBAll(Array *rows, Array *sources, const char *cls, short mode, MDscEl *update, const char *eo,
                      short end_mode)
{
    return ArrayInsertToDBbyPos(rows, sources, cls, mode, update, eo, end_mode, nullptr, 0);
}

Rc S_VAULT_ChooseReleaseArea(const char *, const char *, char **area_key)
{
    if (area_key)
        *area_key = nullptr;
    short choose = 0;
    if (STUP_GetValue("REL_AREA_CHOOSE", &choose, KDT_SHORT_TYPE, 2, "*") != RC_OK || choose != 1)
        return RC_NOT_FOUND;
    return RC_OK;
}

Rc GetSpecailTargetParameters(const char *link_class, const char *, short checkout, short, MDscEl **out, const char *eo,
                              const char *doc_key, const char *doc_name)
{
    TraceScope trace("GetSpecailTargetParameters");
    *out = nullptr;
    if (str_rtrimmed(link_class ? link_class : "") != "DOC_DATASET")
        return RC_OK;
    const bool has_eo = eo && *eo;
    MDscOwner params;
    if (MDscAddEl(params.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, nullptr) != RC_OK)
        return RC_FAILED;
    if (!checkout && !has_eo && MDscAddEl(params.out(), 1, "ORIG_AREA_KEY", KDT_STR_TYPE, 30, 0, nullptr) != RC_OK)
        return RC_FAILED;
    std::string area;
    bool chosen = false;
    if (!checkout && VAULT_Chk_Question() == 1 && co::session_may_ask()) {
        char *key = nullptr;
        const Rc rc = S_VAULT_ChooseReleaseArea(doc_key, doc_name, &key);
        if (rc == RC_OK) {
            if (!key)
                return RC_FAILED; // the choice is on but nothing usable was chosen
            area = key;
            std::free(key);
            chosen = true;
        } else if (rc != RC_NOT_FOUND) {
            return rc;
        }
    }
    if (!chosen) {
        const char *name = checkout ? "WORKING_AREA" : "RELEASE_AREA";
        char value[33] = "";
        const Rc rc = STUP_GetValue(name, value, KDT_STR_TYPE, 31, "DATASET");
        if (rc != RC_OK) {
            mess_report("Can't find setup value", "", 1, name);
            return rc;
        }
        area = str_rtrimmed(value);
        if (checkout && has_eo)
            area = eo;
    }
    if (co::set_text(params.d, "AREA_KEY", area.c_str()) != RC_OK)
        return RC_FAILED;
    *out = params.release();
    return RC_OK;
}
