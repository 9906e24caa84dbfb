// api/query/api_qstruct.cpp - query structures of condition queries and their
// condition arrays: creation, the setters, sub-queries and release.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/query/api_qtypes.h"
#include "core/mdsc.h"
#include "core/mess.h"

using api::bad_param;
using api::no_memory;

namespace {

void put(char *field, std::size_t size, std::size_t most, const char *text)
{
    std::snprintf(field, size, "%.*s", static_cast<int>(most), text);
}

// A copy of value with every single quote doubled (O'Neil -> O''Neil).
char *quoted_copy(const char *value)
{
    std::size_t quotes = 0;
    for (const char *c = value; *c; ++c)
        quotes += *c == '\'';
    char *copy = static_cast<char *>(std::malloc(std::strlen(value) + quotes + 1));
    if (copy == nullptr)
        return nullptr;
    char *out = copy;
    for (const char *c = value; *c; ++c) {
        *out++ = *c;
        if (*c == '\'')
            *out++ = '\'';
    }
    *out = '\0';
    return copy;
}

// Replaces a descriptor of the structure by a copy of source (none for null).
Rc replace_mdsc(QueryStructure *qs, MDscEl *QueryStructure::*field, ApiDescrHandle source)
{
    if (qs == nullptr)
        return RC_FAILED;
    MDscEl *copy = nullptr;
    if (source != nullptr) {
        const Rc rc = api::copy_descriptor(&copy, api::as_mdsc(source));
        if (rc != RC_OK)
            return rc;
    }
    MDscFree(qs->*field, 1);
    qs->*field = copy;
    return RC_OK;
}

Rc add_sub(QueryStructure *qs, QueryStructure *sub, uint16_t &count, QueryStructure **slots, const char *export_name)
{
    // An eleventh sub-query has no slot and an empty one cannot run: both are
    // refused and the caller keeps the sub-structure.
    if (qs == nullptr || sub == nullptr || count >= kMaxSubQueries || sub == qs)
        return bad_param(export_name);
    auto *held = new (std::nothrow) QueryStructure(*sub);
    if (held == nullptr)
        return no_memory();
    slots[count++] = held;
    delete sub; // its descriptors, sub-queries and conditions now belong to held
    return RC_OK;
}

void free_elements(SelectConditionArray *arr)
{
    for (uint16_t i = 0; i < arr->count; ++i) {
        std::free(arr->elems[i].value);
        std::free(arr->elems[i].internal);
    }
    std::free(arr->elems);
}

} // namespace

VPDMAPI_EXPORT int PRL_CreateQueryStructure(QueryStructure **qs)
{
    return api::new_for_caller(qs, "PRL_CreateQueryStructure");
}

VPDMAPI_EXPORT void PRL_FreeQueryStructure(QueryStructure **qs)
{
    if (qs == nullptr || *qs == nullptr)
        return;
    QueryStructure *s = *qs;
    MDscFree(s->select_fields, 1);
    MDscFree(s->tables, 1);
    MDscFree(s->links, 1);
    MDscFree(s->order_by, 1);
    for (uint16_t i = 0; i < s->exists_count && i < kMaxSubQueries; ++i)
        PRL_FreeQueryStructure(&s->exists[i]);
    for (uint16_t i = 0; i < s->not_exists_count && i < kMaxSubQueries; ++i)
        PRL_FreeQueryStructure(&s->not_exists[i]);
    PRL_FreeSelectConditionArray(&s->conds);
    delete s;
    *qs = nullptr;
}

VPDMAPI_EXPORT int PRL_SetQueryStructureSelectFields(QueryStructure *qs, ApiDescrHandle fields)
{
    return rc_number(replace_mdsc(qs, &QueryStructure::select_fields, fields));
}

VPDMAPI_EXPORT int PRL_SetQueryStructureTablesAliases(QueryStructure *qs, ApiDescrHandle aliases)
{
    return rc_number(replace_mdsc(qs, &QueryStructure::tables, aliases));
}

VPDMAPI_EXPORT int PRL_SetQueryStructureLinks(QueryStructure *qs, ApiDescrHandle links)
{
    return rc_number(replace_mdsc(qs, &QueryStructure::links, links));
}

VPDMAPI_EXPORT int PRL_SetQueryStructureOrderByFields(QueryStructure *qs, ApiDescrHandle order)
{
    return rc_number(replace_mdsc(qs, &QueryStructure::order_by, order));
}

VPDMAPI_EXPORT int PRL_SetQueryStructureExistQuery(QueryStructure *qs, QueryStructure *sub)
{
    if (qs == nullptr)
        return rc_number(bad_param("PRL_SetQueryStructureExistQuery"));
    return rc_number(add_sub(qs, sub, qs->exists_count, qs->exists, "PRL_SetQueryStructureExistQuery"));
}

VPDMAPI_EXPORT int PRL_SetQueryStructureNotExistQuery(QueryStructure *qs, QueryStructure *sub)
{
    if (qs == nullptr)
        return rc_number(bad_param("PRL_SetQueryStructureNotExistQuery"));
    return rc_number(add_sub(qs, sub, qs->not_exists_count, qs->not_exists, "PRL_SetQueryStructureNotExistQuery"));
}

VPDMAPI_EXPORT int PRL_SetQueryStructureSelectConditions(QueryStructure *qs, const SelectConditionArray *conditions)
{
    if (qs == nullptr)
        return 3;
    SelectConditionArray *copy = nullptr;
    if (conditions != nullptr) {
        copy = new (std::nothrow) SelectConditionArray{};
        if (copy == nullptr)
            return rc_number(no_memory());
        if (conditions->count > 0) {
            copy->elems = static_cast<ConditionElement *>(std::calloc(conditions->count, sizeof(ConditionElement)));
            if (copy->elems == nullptr) {
                delete copy;
                return rc_number(no_memory());
            }
        }
        for (uint16_t i = 0; i < conditions->count; ++i) {
            ConditionElement &el = copy->elems[i];
            el = conditions->elems[i];
            el.internal = nullptr;
            el.value_type = 0;
            el.value = api::dup_text(conditions->elems[i].value);
            copy->count = static_cast<uint16_t>(i + 1);
            if (conditions->elems[i].value != nullptr && el.value == nullptr) {
                PRL_FreeSelectConditionArray(&copy);
                return rc_number(no_memory());
            }
        }
    }
    PRL_FreeSelectConditionArray(&qs->conds);
    qs->conds = copy;
    return 1;
}

VPDMAPI_EXPORT int PRL_CreateSelectConditionArray(SelectConditionArray **conditions)
{
    return api::new_for_caller(conditions, "PRL_CreateSelectConditionArray");
}

VPDMAPI_EXPORT void PRL_FreeSelectConditionArray(SelectConditionArray **conditions)
{
    if (conditions == nullptr || *conditions == nullptr)
        return;
    free_elements(*conditions);
    delete *conditions;
    *conditions = nullptr;
}

VPDMAPI_EXPORT int PRL_AddConditionElement(SelectConditionArray **conditions, unsigned short index, const char *divider,
                                           const char *alias, const char *attribute, const char *oprt,
                                           const char *value)
{
    if (conditions == nullptr || *conditions == nullptr || divider == nullptr || alias == nullptr ||
        attribute == nullptr || oprt == nullptr || value == nullptr)
        return rc_number(bad_param("PRL_AddConditionElement"));
    SelectConditionArray *arr = *conditions;
    if (index >= api::kCondArrLimit)
        return 3;
    if (index > arr->count)
        return rc_number(bad_param("PRL_AddConditionElement"));
    char *copy = quoted_copy(value);
    if (copy == nullptr)
        return rc_number(no_memory());
    auto *elems = static_cast<ConditionElement *>(
        std::realloc(arr->elems, sizeof(ConditionElement) * (static_cast<std::size_t>(arr->count) + 1)));
    if (elems == nullptr) {
        std::free(copy);
        return rc_number(no_memory());
    }
    arr->elems = elems;
    std::memmove(elems + index + 1, elems + index, sizeof(ConditionElement) * (arr->count - index));
    ConditionElement &el = elems[index];
    std::memset(&el, 0, sizeof el);
    put(el.divider, sizeof el.divider, 10, divider);
    put(el.alias, sizeof el.alias, 32, alias);
    put(el.attribute, sizeof el.attribute, 32, attribute);
    put(el.oper, sizeof el.oper, 3, oprt);
    el.value = copy;
    ++arr->count;
    return 1;
}

VPDMAPI_EXPORT int PRL_DelConditionElement(SelectConditionArray **conditions, unsigned short index)
{
    if (conditions == nullptr || *conditions == nullptr)
        return rc_number(bad_param("PRL_DelConditionElement"));
    SelectConditionArray *arr = *conditions;
    if (arr->count == 0 || index >= arr->count - 1)
        return 3;
    std::free(arr->elems[index].value);
    std::free(arr->elems[index].internal);
    std::memmove(arr->elems + index, arr->elems + index + 1, sizeof(ConditionElement) * (arr->count - index - 1));
    --arr->count;
    auto *smaller = static_cast<ConditionElement *>(std::realloc(arr->elems, sizeof(ConditionElement) * arr->count));
    if (smaller != nullptr)
        arr->elems = smaller;
    return 1;
}
