// db/fsql_mdsc.cpp - descriptors from table descriptions and described selects.
#include "db/fsql_mdsc.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_ddl.h"

namespace {

// The types whose elements carry a precision. set_precision gives every other type 0, and
// MDscCreateDB_Part uses the test to learn whether it needs that pass at all.
bool is_float(short type)
{
    return type == KDT_FLOAT_TYPE || type == KDT_CURRENCY_TYPE || type == KDT_ANGLE_TYPE || type == KDT_DOUBLE_TYPE;
}

// Walks the descriptor up to the element with a null name, which ends it; a null descriptor is
// left alone.
void set_precision(MDscEl *dsc, short float_precision)
{
    for (short i = 0; dsc != nullptr && dsc[i].name != nullptr; ++i) {
        uint32_t p = is_float(dsc[i].type) ? static_cast<uint32_t>(float_precision) : 0u;
        // The precision sits in bits 4 to 7 of flags: 6 is stored as 0x60, 4 as 0x40. The old four
        // bits are cleared first, so the other flags survive and a non-float element ends with 0
        // there.
        dsc[i].flags = (dsc[i].flags & ~0xF0u) | (p << 4);
    }
}

// Hands three parallel vectors to MDscCreate: entry i of names, types and lengths describes
// element i, so callers must push to all three together.
[[nodiscard]] Rc create(MDscEl **dsc, short name_mode, short value_mode, void **block, std::vector<std::string> &names,
                        std::vector<short> &types, std::vector<short> &lengths)
{
    std::vector<char *> ptrs;
    for (std::string &n : names)
        ptrs.push_back(n.data());
    // Borrowed names (mode 2) would point into this function's strings: copy them.
    short mode = name_mode == 2 ? 1 : name_mode;
    return MDscCreate(dsc, mode, value_mode, block, static_cast<short>(names.size()), ptrs.data(), types.data(),
                      lengths.data());
}

} // namespace

// The elements keep the order of the area's columns. A trimmed, non-empty prefix turns names into
// upper-case PREFIX:COLUMN, so prefix "part " and column "name" give "PART:NAME"; without a prefix
// the described name is kept with its case.
Rc MDscCreateSQLDA(MDscEl **dsc, short name_mode, short value_mode, void **block, const SQLDA *s, const char *prefix)
{
    TraceScope trace("MDscCreateSQLDA", TRACE_LEVEL_LIB);
    std::vector<std::string> names;
    std::vector<short> types, lengths;
    std::string pre = prefix != nullptr ? str_rtrimmed(prefix) : "";
    for (int i = 0; s != nullptr && i < s->sqld; ++i) {
        const EsqlVar &v = s->sqlvar[i];
        std::string name = v.sqlname != nullptr ? v.sqlname : "";
        names.push_back(pre.empty() ? name : str_uppered(pre + ":" + name));
        short type, length;
        MDscTypeLenDB(v.sqltype, v.sqllen, &type, &length);
        types.push_back(type);
        lengths.push_back(length);
    }
    // Value mode 2 is dealt with here and not by MDscCreate, which gets 0 for it; the value
    // pointers are set below once the elements exist.
    Rc r = create(dsc, name_mode, value_mode == 1 ? 1 : 0, block, names, types, lengths);
    if (r != RC_OK)
        return r;
    // In mode 2 the elements borrow the area's own data buffers, so the area must live as long as
    // these values are used.
    if (value_mode == 2)
        for (int i = 0; i < s->sqld; ++i)
            (*dsc)[i].value = s->sqlvar[i].sqldata;
    set_precision(*dsc, 6);
    return RC_OK;
}

// The description is borrowed from FSQL_GetDescription and not freed here, unlike the area
// MDscCreateSelect gets from describe_select.
Rc MDscCreateDB(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *table)
{
    TraceScope trace("MDscCreateDB", TRACE_LEVEL_LIB);
    SQLDA *d = FSQL_GetDescription(table);
    if (d == nullptr)
        return RC_FAILED;
    const char *prefix = settings_get()->complex_names_exact ? table : nullptr;
    return MDscCreateSQLDA(dsc, name_mode, value_mode, block, d, prefix);
}

Rc MDscCreateSelect(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *text)
{
    TraceScope trace("MDscCreateSelect", TRACE_LEVEL_LIB);
    SQLDA *s = nullptr;
    Rc r = describe_select(text, &s);
    // Only a database error is reported here; other failures go back to the caller as their code
    // alone.
    if (r == RC_DB_ERROR) {
        mess_report("S-0001-TRANS-DBERROR", "Dynamic SQL");
        return RC_DB_ERROR;
    }
    if (r != RC_OK)
        return r;
    // Value mode 2 is lowered to 0 because the area is freed on the next line, and values borrowed
    // from it would be left dangling.
    r = MDscCreateSQLDA(dsc, name_mode, value_mode == 2 ? 0 : value_mode, block, s, nullptr);
    FSQL_FreeSQLDA(s);
    return r;
}

// Builds a descriptor for n chosen columns, in the order given; names may be qualified with
// another class, whose description is then used. Nothing is created until every name has been
// resolved, so an unknown column leaves no half-built descriptor behind.
Rc MDscCreateDB_Part(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *table, short n,
                     const char *const *given)
{
    TraceScope trace("MDscCreateDB_Part", TRACE_LEVEL_LIB);
    bool exact = settings_get()->complex_names_exact != 0;
    std::string tab = str_rtrimmed(table != nullptr ? table : "");
    SQLDA *current = FSQL_GetDescription(tab.c_str());
    if (current == nullptr)
        return RC_FAILED;
    std::string current_table = tab;
    std::vector<std::string> names;
    std::vector<short> types, lengths;
    bool has_float = false;
    for (short k = 0; k < n; ++k) {
        std::string name = given[k] != nullptr ? given[k] : "";
        // With exact names a bare column is tied to the table: "name" for table PART becomes
        // "PART:NAME" after the upper-casing below. A name holding ':' or '.' counts as qualified
        // already.
        if (exact && name.find(':') == std::string::npos && name.find('.') == std::string::npos)
            name = tab + ":" + name;
        name = str_uppered(name);
        char cls[64] = "";
        const char *field = nullptr;
        // The split gets a writable copy, so that the full name stays intact for the element. The
        // copy must live until the field has been taken into field_name.
        std::string work = name;
        mdsc_split_class_name(tab.c_str(), work.data(), cls, &field);
        std::string cls_name = str_rtrimmed(cls);
        std::string field_name = field != nullptr ? str_rtrimmed(field) : "";
        // The description is looked up again only when the class differs from the last one used,
        // ignoring case, so names grouped by class need one look-up per group.
        if (!cls_name.empty() && str_uppered(cls_name) != str_uppered(current_table)) {
            current = FSQL_GetDescription(cls_name.c_str());
            if (current == nullptr)
                return RC_FAILED;
            current_table = cls_name;
        }
        // Type -1 marks a column not found yet; it is tested after the search.
        short type = -1, length = 0;
        for (int i = 0; i < current->sqld; ++i) {
            if (str_rtrimmed(current->sqlvar[i].sqlname) == field_name) {
                MDscTypeLenDB(current->sqlvar[i].sqltype, current->sqlvar[i].sqllen, &type, &length);
                break;
            }
        }
        // ZZ_CLASS_ID is accepted even where the description has no such column, as a string of
        // length 32. Any other unknown name ends the call with a message showing it as the caller
        // wrote it.
        if (type < 0) {
            if (field_name != "ZZ_CLASS_ID")
                return mess_report("S-0404-TRANS-INVATTRIBUTE", "Objects_Control", 2, tab.c_str(),
                                   given[k] != nullptr ? given[k] : "");
            type = KDT_STR_TYPE;
            length = 32;
        }
        if (is_float(type))
            has_float = true;
        names.push_back(name);
        types.push_back(type);
        lengths.push_back(length);
    }
    Rc r = create(dsc, name_mode, value_mode, block, names, types, lengths);
    // Without a float column the flags stay as MDscCreate left them.
    if (r == RC_OK && has_float)
        set_precision(*dsc, 4);
    return r;
}

// The flag 1 asks FSQL_GetIndex for the index named table + "_IDX"; the columns of that index
// become the elements.
Rc MDscCreateIdent(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *table)
{
    TraceScope trace("MDscCreateIdent", TRACE_LEVEL_LIB);
    short n = 0;
    char **columns = nullptr;
    Rc r = FSQL_GetIndex(table, 1, &n, &columns);
    if (r != RC_OK)
        return r;
    r = MDscCreateDB_Part(dsc, name_mode, value_mode, block, table, n, const_cast<const char *const *>(columns));
    // One free releases the pointers and the texts together. It must follow MDscCreateDB_Part,
    // which reads the names from this block but builds its elements from its own copies.
    std::free(columns);
    return r;
}

Rc create_dyn_sel_list(const MDscEl *dsc, SelListEl **list)
{
    short n = MDscCount(dsc);
    // One zeroed entry more than there are elements: its empty table field ends the list. An empty
    // descriptor thus gives a list holding just that end entry.
    auto *out = static_cast<SelListEl *>(std::calloc(static_cast<size_t>(n) + 1, sizeof(SelListEl)));
    if (out == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    for (short i = 0; i < n; ++i) {
        std::strcpy(out[i].table, FSQL_CONST_NAME);
        out[i].flag = 1;
        // The type text is a letter and a width: currency and angle values are described as F8
        // like doubles, and every type not named here becomes text of the element's length, for
        // example "C32" for length 32.
        switch (dsc[i].type) {
        case KDT_SHORT_TYPE:
            std::strcpy(out[i].column, "I2");
            break;
        case KDT_LONG_TYPE:
            std::strcpy(out[i].column, "I4");
            break;
        case KDT_FLOAT_TYPE:
            std::strcpy(out[i].column, "F4");
            break;
        case KDT_CURRENCY_TYPE:
        case KDT_ANGLE_TYPE:
        case KDT_DOUBLE_TYPE:
            std::strcpy(out[i].column, "F8");
            break;
        default:
            std::snprintf(out[i].column, sizeof out[i].column, "C%d", dsc[i].length);
            break;
        }
    }
    *list = out;
    return RC_OK;
}
