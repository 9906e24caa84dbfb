// meta/objects/classmeta.cpp - copying and deleting the metadata rows of a
// derived class.
//
// Rows are read with "SELECT *" into an Array and written back one by one as
// metadata rows. Text columns of per-class tables have the suffix replaced
// only where it ends a name, so that other words that merely begin with the
// suffix's letters stay as they are.
#include "meta/objects/classmeta.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/keygen.h"
#include "db/objins.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/metarec.h"
#include "meta/objects/classadm.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *AREA = "Class";

// The tables whose rows belong to one class, and the column that names it:
// copied with a class, deleted with it.
constexpr const char *kPerClassTables[][2] = {{"ZZ_ACTION_AUTH", "CLASS_ID"},
                                              {"ZZ_METHOD_AUTH", "CLASS_ID"},
                                              {"ZZ_DFLT_VALS", "CLASS_ID"},
                                              {"ZZ_MASK", "CLASS_NAME"}};

bool name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

Rc set_text(MDscEl *row, const char *name, const std::string &text)
{
    short idx = -1;
    MDscFindValue(row, name, &idx);
    if (idx < 0)
        return RC_OK;
    if (static_cast<int>(text.size()) > row[idx].length)
        return mess_report("E-1021-ATTR-ATTRTOOLONG", "Attributes", 1, text.c_str());
    return MDscSetValueN(row, idx, 0, text.c_str());
}

// A row of a class table gets, in each text column for which the current
// project has a key mask, a newly generated key (the copied one would
// collide with the source row's).
[[nodiscard]] Rc keys_from_masks(const char *table, MDscEl *row)
{
    const char *current = GetCurrentProject();
    const std::string project = current ? str_upper_trimmed(current) : "";
    for (short i = 0; row[i].name; ++i) {
        if (row[i].type != KDT_STR_TYPE)
            continue;
        MaskRow mask{};
        Rc rc = get_mask(project.c_str(), table, row[i].name, &mask);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        char mask_id[16] = "", base[MASK_TEXT_LEN + 1] = "", key[MASK_TEXT_LEN + 1] = "";
        rc = SystemGenName(table, row[i].name, mask_id, base, key, project.c_str(), nullptr, 0, 1, 1, -1);
        if (rc != RC_OK)
            return rc;
        if ((rc = set_text(row, row[i].name, key)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Copies every row of table whose key column is key, after edit has changed
// it; inserted as metadata rows, or as objects for a class table.
[[nodiscard]] Rc copy_rows(const char *table, const char *key_column, const std::string &key,
                           const std::function<Rc(MDscEl *)> &edit)
{
    if (!fsql::valid_identifier(table) || !fsql::valid_identifier(key_column))
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, table, key_column);
    ClassCtlgRec *ctlg = nullptr;
    const bool class_table = get_class(table, &ctlg) == RC_OK;
    const std::string text = std::string("SELECT * FROM ") + table + " WHERE " + key_column + "=&1";
    std::vector<char> value(301, '\0');
    short type = 0, length = 0;
    if (get_db_attribute_type(table, key_column, &type, &length) != RC_OK)
        return RC_FAILED;
    if (type == KDT_SHORT_TYPE) {
        unaligned_store(value.data(), static_cast<int16_t>(std::atoi(key.c_str())));
    } else {
        std::snprintf(value.data(), value.size(), "%s", key.c_str());
    }
    QueryDescrEl values[2]{};
    std::snprintf(values[0].table, 33, "%s", table);
    std::snprintf(values[0].column, 33, "%s", key_column);
    values[0].value = value.data();
    ArrayOwner rows;
    Rc rc = ArraySelect(text.c_str(), values, 2, &rows.a, 0, 25, 0, nullptr, 0);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t r = 0; r < rows.a->row_count; ++r) {
        MDscOwner row;
        void *block = nullptr;
        if (MDscCreateDB(&row.d, 0, 1, &block, table) != RC_OK)
            return RC_FAILED;
        if (ArraySetCurrent(rows.a, r) != RC_OK || ArrayCopyFromCurrRow(rows.a, &row.d, 0, 0) != RC_OK)
            return RC_FAILED;
        if ((rc = edit(row.d)) != RC_OK)
            return rc;
        if (class_table && (rc = keys_from_masks(table, row.d)) != RC_OK)
            return rc;
        rc = class_table ? ETRN_InsertObj(table, row.d, 0, TRANS_END_COMMIT, 1, 0, 0)
                         : META_DB_InsertRecord(table, row.d, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// A numeric value of any of the engines' described types (an aggregate such
// as MAX may come back wider than its column).
long whole_number(const MDscEl &el, const void *v)
{
    if (!v)
        return 0;
    switch (el.type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE: {
        const auto n = unaligned_load<int16_t>(v);
        return n == KDT_EMPTY_SHORT ? 0 : n;
    }
    case KDT_LONG_TYPE:
    case KDT_OBJECT_ID_TYPE: {
        const auto n = unaligned_load<int32_t>(v);
        return n == KDT_EMPTY_LONG ? 0 : n;
    }
    case KDT_FLOAT_TYPE: {
        const auto f = unaligned_load<float>(v);
        return f == KDT_EMPTY_FLOAT ? 0 : static_cast<long>(f);
    }
    case KDT_DOUBLE_TYPE:
    case KDT_CURRENCY_TYPE: {
        const auto d = unaligned_load<double>(v);
        return d == KDT_EMPTY_DOUBLE ? 0 : static_cast<long>(d);
    }
    default:
        return type_is_text(el.type) ? std::atol(static_cast<const char *>(v)) : 0;
    }
}

Rc create_meta(const std::string &source, const std::string &target, const std::string &old_suffix,
               const std::string &new_suffix, const std::string &ref_class, const std::string &ref_repl,
               std::set<std::string> &visited)
{
    const std::string pattern = "_" + old_suffix;
    // Classes that reference the source and carry the suffix follow it.
    ClassRefRec *refs = nullptr;
    short count = 0;
    if (referencing_classes(source.c_str(), &refs, &count) == RC_FAILED)
        return RC_FAILED;
    std::unique_ptr<ClassRefRec[]> owned(refs);
    for (short i = 0; i < count; ++i) {
        const std::string referencing = str_upper_trimmed(refs[i].CLASS_ID);
        if (referencing.find(pattern) == std::string::npos || !visited.insert(referencing).second)
            continue;
        std::unique_ptr<char[]> base(CLASS_GetBaseClass(referencing.c_str(), pattern.c_str()));
        char name[33] = "";
        if (CLASS_GetNewClass(base.get(), new_suffix.c_str(), name) != RC_OK)
            continue;
        // A failed copy of a referencing class does not stop the class's own.
        (void)create_meta(referencing, name, old_suffix, new_suffix, source, target, visited);
    }

    Rc rc = copy_rows("ZZ_CLASS_CTLG", "CLASS_ID", source, [&](MDscEl *row) {
        const std::string title =
            str_upper_trimmed(static_cast<const char *>(MDscFindValue(row, "CLASS_NAME", nullptr)));
        const int16_t zero = 0;
        if (set_text(row, "CLASS_ID", target) != RC_OK || set_text(row, "CLASS_NAME", title == source ? "" : title) != RC_OK)
            return RC_FAILED;
        return MDscSetValue(row, "OBLIGATORY", 0, &zero);
    });
    if (rc == RC_OK)
        rc = copy_rows("ZZ_CLASS_ATTR", "CLASS_ID", source, [&](MDscEl *row) {
            if (set_text(row, "CLASS_ID", target) != RC_OK)
                return RC_FAILED;
            const char *ref = static_cast<const char *>(MDscFindValue(row, "CLASS_REFERENCE", nullptr));
            if (!ref_class.empty() && ref && str_upper_trimmed(ref) == ref_class)
                return set_text(row, "CLASS_REFERENCE", ref_repl);
            return RC_OK;
        });
    if (rc == RC_OK) {
        ClassIdentRec *idents = nullptr;
        int16_t n = 0;
        if (get_identifiers(source.c_str(), &idents, &n) == RC_FAILED)
            rc = RC_FAILED;
        std::vector<int16_t> ids;
        for (int16_t i = 0; rc == RC_OK && i < n; ++i)
            ids.push_back(idents[i].IDENTIFIER_ID);
        for (int16_t id : ids) {
            if (rc != RC_OK)
                break;
            long max_id = 0;
            ArrayOwner arr;
            const Rc sel =
                ArraySelect("SELECT MAX(IDENTIFIER_ID) FROM ZZ_IDENTIFIERS", nullptr, 2, &arr.a, 1, 1, 0, nullptr, 0);
            if (sel != RC_OK && sel != RC_NOT_FOUND) {
                rc = sel;
                break;
            }
            if (sel == RC_OK && arr.a->row_count > 0) {
                const MDscEl &el = arr.a->descr[0];
                const void *v = ArrayGetValue(arr.a, 0, 0);
                max_id = whole_number(el, v);
            }
            const int16_t new_id = static_cast<int16_t>(max_id + 1);
            const int16_t old_id = id;
            rc = copy_rows("ZZ_KEYS_IN_ID", "IDENTIFIER_ID", std::to_string(old_id),
                           [&](MDscEl *row) { return MDscSetValue(row, "IDENTIFIER_ID", 0, &new_id); });
            if (rc == RC_OK)
                rc = copy_rows("ZZ_IDENTIFIERS", "IDENTIFIER_ID", std::to_string(old_id), [&](MDscEl *row) {
                    if (MDscSetValue(row, "IDENTIFIER_ID", 0, &new_id) != RC_OK)
                        return RC_FAILED;
                    return set_text(row, "CLASS_ID", target);
                });
        }
    }
    for (const auto &t : kPerClassTables)
        if (rc == RC_OK)
            rc = CLASS_CreateAuth(t[0], source.c_str(), old_suffix.c_str(), new_suffix.c_str(), t[1]);
    free_buffers();
    return rc;
}

} // namespace

std::string class_replace_suffix(const std::string &text, const std::string &old_suffix, const std::string &new_suffix)
{
    const std::string pattern = "_" + old_suffix;
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t hit = old_suffix.empty() ? std::string::npos : text.find(pattern, at);
        if (hit == std::string::npos)
            break;
        const std::size_t end = hit + pattern.size();
        out.append(text, at, hit - at);
        if (end >= text.size() || !name_char(text[end]))
            out += "_" + new_suffix;
        else
            out += pattern;
        at = end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

Rc CLASS_CreateAuth(const char *table, const char *source, const char *old_suffix, const char *new_suffix,
                    const char *key_column)
{
    TraceScope trace("CLASS_CreateAuth");
    const std::string o = str_upper_trimmed(old_suffix), n = str_upper_trimmed(new_suffix);
    return copy_rows(table, key_column, str_upper_trimmed(source), [&](MDscEl *row) {
        for (short i = 0; row[i].name; ++i) {
            if (row[i].type != KDT_STR_TYPE || !row[i].value)
                continue;
            std::string text = static_cast<const char *>(row[i].value);
            str_rtrim(text);
            const std::string changed = class_replace_suffix(text, o, n);
            if (changed == text)
                continue;
            if (set_text(row, row[i].name, changed) != RC_OK)
                return RC_FAILED;
        }
        return RC_OK;
    });
}

Rc CLASS_DeleteAuth(const char *table, const char *cls, const char *key_column)
{
    TraceScope trace("CLASS_DeleteAuth");
    if (!fsql::valid_identifier(table ? table : "") || !fsql::valid_identifier(key_column ? key_column : ""))
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, table, key_column);
    MDscOwner where;
    const std::string c = str_upper_trimmed(cls);
    if (MDscAddEl(&where.d, 1, key_column, KDT_STR_TYPE, 32, 0, c.c_str()) != RC_OK)
        return RC_FAILED;
    const Rc rc = META_DeleteRecord(table, where.d, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc CLASS_CreateUpdateMeta(const char *source, const char *target, const char *old_suffix, const char *new_suffix,
                          const char *ref_class, const char *ref_replacement)
{
    TraceScope trace("CLASS_CreateUpdateMeta");
    const std::string src = str_upper_trimmed(source), dst = str_upper_trimmed(target);
    if (!fsql::valid_identifier(src) || !fsql::valid_identifier(dst))
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, src.c_str(), "CLASS_ID");
    bool exists = false;
    if (esql_table_exists(src.c_str(), &exists) != 0 || !exists)
        return mess_report("S-0004-TRANS-TABNOTFOUND", AREA, 1, src.c_str());
    if (esql_table_exists(dst.c_str(), &exists) != 0 || !exists)
        return mess_report("S-0004-TRANS-TABNOTFOUND", AREA, 1, dst.c_str());
    std::set<std::string> visited{src};
    return create_meta(src, dst, str_upper_trimmed(old_suffix), str_upper_trimmed(new_suffix),
                       str_upper_trimmed(ref_class), str_upper_trimmed(ref_replacement), visited);
}

namespace {

[[nodiscard]] Rc delete_meta(const std::string &cls, const std::string &pattern, std::set<std::string> &visited)
{
    ClassRefRec *refs = nullptr;
    short count = 0;
    if (referencing_classes(cls.c_str(), &refs, &count) == RC_FAILED)
        return RC_FAILED;
    std::unique_ptr<ClassRefRec[]> owned(refs);
    std::vector<std::string> referencing;
    for (short i = 0; i < count; ++i) {
        const std::string r = str_upper_trimmed(refs[i].CLASS_ID);
        if (r.find(pattern) != std::string::npos && visited.insert(r).second)
            referencing.push_back(r);
    }
    for (const std::string &r : referencing) {
        const Rc rc = delete_meta(r, pattern, visited);
        if (rc != RC_OK)
            return rc;
    }
    ClassIdentRec *idents = nullptr;
    int16_t n = 0;
    std::vector<int16_t> own;
    if (get_identifiers(cls.c_str(), &idents, &n) == RC_FAILED)
        return RC_FAILED;
    for (int16_t i = 0; i < n; ++i)
        if (str_upper_trimmed(idents[i].CLASS_ID) == cls)
            own.push_back(idents[i].IDENTIFIER_ID);
    Rc rc = CLASS_DeleteAuth("ZZ_CLASS_CTLG", cls.c_str(), "CLASS_ID");
    if (rc == RC_OK)
        rc = CLASS_DeleteAuth("ZZ_CLASS_ATTR", cls.c_str(), "CLASS_ID");
    for (int16_t id : own) {
        if (rc != RC_OK)
            break;
        MDscOwner where;
        if (MDscAddEl(&where.d, 1, "IDENTIFIER_ID", KDT_SHORT_TYPE, 2, 0, &id) != RC_OK)
            return RC_FAILED;
        rc = META_DeleteRecord("ZZ_KEYS_IN_ID", where.d, 1);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    if (rc == RC_OK)
        rc = CLASS_DeleteAuth("ZZ_IDENTIFIERS", cls.c_str(), "CLASS_ID");
    for (const auto &t : kPerClassTables)
        if (rc == RC_OK)
            rc = CLASS_DeleteAuth(t[0], cls.c_str(), t[1]);
    free_buffers();
    return rc;
}

} // namespace

Rc CLASS_DeleteUpdateMeta(const char *cls, const char *suffix)
{
    TraceScope trace("CLASS_DeleteUpdateMeta");
    const std::string c = str_upper_trimmed(cls);
    if (!fsql::valid_identifier(c))
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, c.c_str(), "CLASS_ID");
    std::set<std::string> visited{c};
    std::string tail = "_";
    tail += str_upper_trimmed(suffix);
    return delete_meta(c, tail, visited);
}
