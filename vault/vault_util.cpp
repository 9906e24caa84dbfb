// vault/vault_util.cpp - helpers of the vault file layer.
#include "vault/vault_util.h"

#include "core/mdsc.h"
#include "core/strutil.h"
#include "core/types.h"
#include "meta/objects/area_util.h"

namespace vaultutil {

// Looks up descriptor elements by name. Presence is judged by the index MDscFindValue sets, so has
// and holds_all count an element without a value as present, while short_of answers def for it.
std::string text(const MDscEl *d, const char *name)
{
    return areautil::text_of(d, name);
}

bool has(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0;
}

short short_of(const MDscEl *d, const char *name, short def)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || !v)
        return def;
    if (d[idx].type == KDT_SHORT_TYPE || d[idx].type == KDT_DB_ID_TYPE) {
        const short s = *static_cast<const short *>(v);
        return s == KDT_EMPTY_SHORT ? def : s;
    }
    if (d[idx].type == KDT_LONG_TYPE || d[idx].type == KDT_OBJECT_ID_TYPE) {
        const int32_t l = *static_cast<const int32_t *>(v);
        return l == KDT_EMPTY_LONG ? def : static_cast<short>(l);
    }
    // Text goes through std::stoi, which reads the leading number: "7 " and "7A" both give 7. Text
    // that starts with no number, or one too large for an int, throws and gives def.
    if (type_is_text(d[idx].type)) {
        std::string t = static_cast<const char *>(v);
        str_rtrim(t);
        if (t.empty())
            return def;
        try {
            return static_cast<short>(std::stoi(t));
        } catch (...) {
            return def;
        }
    }
    return def;
}

bool holds_all(const MDscEl *d, const MDscEl *part)
{
    // A null part asks for nothing, so it holds. Types and values are not compared.
    if (!part)
        return true;
    for (short i = 0; part[i].name; ++i)
        if (!has(d, part[i].name))
            return false;
    return true;
}

} // namespace vaultutil
