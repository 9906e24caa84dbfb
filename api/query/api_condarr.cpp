// api/query/api_condarr.cpp - condition arrays of queries by data and by link: one
// block of elements ended by the "LAST_COND" terminator, grown, shrunk,
// read, changed, copied and freed through the exports.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/api_common.h"
#include "api/query/api_qtypes.h"
#include "core/mess.h"
#include "core/strutil.h"

using api::bad_param;
using api::no_memory;
using api::kCondArrLimit;

namespace {

// The terminator's value: empty, never freed.
char g_empty[1] = "";

void put(char *field, std::size_t size, const char *text)
{
    const std::size_t n = ::strnlen(text, size - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

bool is_terminator(const QBLCond &el)
{
    if (el.divider[0] != 'L') // every condition's divider but the terminator's
        return false;
    return str_rtrim_view(std::string_view(el.divider, ::strnlen(el.divider, sizeof el.divider))) == api::kLastCond;
}

void make_terminator(QBLCond &el)
{
    std::memset(&el, 0, sizeof el);
    put(el.divider, sizeof el.divider, api::kLastCond);
    el.value = g_empty;
}

// The element at index (any condition or the terminator), or null after the
// report in the name of "S_GetQBLCondElement".
QBLCond *S_GetQBLCondElement(const QBLCond *arr, short index)
{
    if (arr == nullptr || index < 0 || index > kCondArrLimit) {
        bad_param("S_GetQBLCondElement");
        return nullptr;
    }
    const int end = api::cond_terminator(arr);
    if (end < 0 || index > end) {
        bad_param("S_GetQBLCondElement");
        return nullptr;
    }
    return const_cast<QBLCond *>(arr + index);
}

Rc get_field(const QBLCond *arr, short index, char *buffer, const char *(*pick)(const QBLCond &),
             const char *export_name)
{
    if (buffer == nullptr)
        return bad_param(export_name);
    const QBLCond *el = S_GetQBLCondElement(arr, index);
    if (el == nullptr)
        return RC_FAILED;
    const char *text = pick(*el);
    if (text == nullptr)
        return bad_param(export_name);
    std::strcpy(buffer, text);
    return RC_OK;
}

// The condition at index (never the terminator) for a setter.
QBLCond *settable(QBLCond *arr, short index, const char *text, const char *export_name)
{
    if (text == nullptr) {
        bad_param(export_name);
        return nullptr;
    }
    QBLCond *el = S_GetQBLCondElement(arr, index);
    if (el == nullptr)
        return nullptr;
    if (is_terminator(*el)) {
        bad_param(export_name);
        return nullptr;
    }
    return el;
}

// Sets one fixed-size text field of the condition at index.
template <std::size_t N>
Rc set_text(QBLCond *arr, short index, const char *text, char (QBLCond::*field)[N], const char *export_name)
{
    QBLCond *el = settable(arr, index, text, export_name);
    if (el == nullptr)
        return RC_FAILED;
    put(el->*field, N, text);
    return RC_OK;
}

} // namespace

int api::cond_terminator(const QBLCond *arr)
{
    if (arr == nullptr)
        return -1;
    for (int i = 0; i < kCondArrLimit; ++i)
        if (is_terminator(arr[i]))
            return i;
    return -1;
}

VPDMAPI_EXPORT int PRL_CreateQBLCondArr(QBLCondArr **conditions)
{
    if (conditions == nullptr)
        return rc_number(bad_param("PRL_CreateQBLCondArr"));
    auto *arr = static_cast<QBLCond *>(std::malloc(sizeof(QBLCond)));
    if (arr == nullptr)
        return rc_number(no_memory());
    make_terminator(arr[0]);
    *conditions = arr;
    return 1;
}

VPDMAPI_EXPORT int PRL_AddQBLCondArrElem(QBLCondArr **conditions, short index, const char *divider,
                                         const char *attribute, const char *oprt, const char *value)
{
    if (conditions == nullptr || *conditions == nullptr || divider == nullptr || attribute == nullptr ||
        oprt == nullptr || value == nullptr)
        return rc_number(bad_param("PRL_AddQBLCondArrElem"));
    if (index < 0 || index > kCondArrLimit - 1)
        return 3;
    const int end = api::cond_terminator(*conditions);
    if (end < 0 || index > end || end >= kCondArrLimit - 1)
        return 3;
    char *copy = api::dup_text(value);
    if (copy == nullptr)
        return rc_number(no_memory());
    auto *arr = static_cast<QBLCond *>(std::realloc(*conditions, sizeof(QBLCond) * static_cast<std::size_t>(end + 2)));
    if (arr == nullptr) {
        std::free(copy);
        return rc_number(no_memory());
    }
    std::memmove(arr + index + 1, arr + index, sizeof(QBLCond) * static_cast<std::size_t>(end + 1 - index));
    QBLCond &el = arr[index];
    std::memset(&el, 0, sizeof el);
    put(el.divider, sizeof el.divider, divider);
    put(el.attr, sizeof el.attr, attribute);
    put(el.oprt, sizeof el.oprt, oprt);
    el.value = copy;
    *conditions = arr;
    return 1;
}

VPDMAPI_EXPORT int PRL_DelQBLCondArrElem(QBLCondArr **conditions, short index)
{
    if (conditions == nullptr)
        return rc_number(bad_param("PRL_DelQBLCondArrElem"));
    const int end = api::cond_terminator(*conditions);
    if (end < 0 || index < 0 || index >= end)
        return 3;
    QBLCond *arr = *conditions;
    std::free(arr[index].value);
    std::memmove(arr + index, arr + index + 1, sizeof(QBLCond) * static_cast<std::size_t>(end - index));
    // Shrinking cannot lose the elements; a failed shrink keeps the larger block.
    auto *smaller = static_cast<QBLCond *>(std::realloc(arr, sizeof(QBLCond) * static_cast<std::size_t>(end)));
    *conditions = smaller != nullptr ? smaller : arr;
    return 1;
}

VPDMAPI_EXPORT int Get_QBLCond_divider(const QBLCondArr *conditions, short index, char *buffer)
{
    return rc_number(get_field(
        conditions, index, buffer, [](const QBLCond &e) -> const char * { return e.divider; }, "Get_QBLCond_divider"));
}

VPDMAPI_EXPORT int Get_QBLCond_attr(const QBLCondArr *conditions, short index, char *buffer)
{
    return rc_number(get_field(
        conditions, index, buffer, [](const QBLCond &e) -> const char * { return e.attr; }, "Get_QBLCond_attr"));
}

VPDMAPI_EXPORT int Get_QBLCond_oprt(const QBLCondArr *conditions, short index, char *buffer)
{
    return rc_number(get_field(
        conditions, index, buffer, [](const QBLCond &e) -> const char * { return e.oprt; }, "Get_QBLCond_oprt"));
}

VPDMAPI_EXPORT int Get_QBLCond_value(const QBLCondArr *conditions, short index, char *buffer)
{
    return rc_number(get_field(
        conditions, index, buffer, [](const QBLCond &e) -> const char * { return e.value; }, "Get_QBLCond_value"));
}

VPDMAPI_EXPORT int Set_QBLCond_divider(QBLCondArr *conditions, short index, const char *text)
{
    return rc_number(set_text(conditions, index, text, &QBLCond::divider, "Set_QBLCond_divider"));
}

VPDMAPI_EXPORT int Set_QBLCond_attr(QBLCondArr *conditions, short index, const char *text)
{
    return rc_number(set_text(conditions, index, text, &QBLCond::attr, "Set_QBLCond_attr"));
}

VPDMAPI_EXPORT int Set_QBLCond_oprt(QBLCondArr *conditions, short index, const char *text)
{
    return rc_number(set_text(conditions, index, text, &QBLCond::oprt, "Set_QBLCond_oprt"));
}

VPDMAPI_EXPORT int Set_QBLCond_value(QBLCondArr *conditions, short index, const char *text)
{
    QBLCond *el = settable(conditions, index, text, "Set_QBLCond_value");
    if (el == nullptr)
        return 3;
    char *copy = api::dup_text(text);
    if (copy == nullptr)
        return rc_number(no_memory());
    std::free(el->value);
    el->value = copy;
    return 1;
}

VPDMAPI_EXPORT int PRL_CloneQBLCondArr(QBLCondArr **target, const QBLCondArr *source)
{
    if (target == nullptr)
        return rc_number(bad_param("PRL_CloneQBLCondArr"));
    if (source == nullptr)
        return 1;
    *target = nullptr;
    const int end = api::cond_terminator(source);
    if (end < 0)
        return 3;
    auto *arr = static_cast<QBLCond *>(std::calloc(static_cast<std::size_t>(end + 1), sizeof(QBLCond)));
    if (arr == nullptr)
        return rc_number(no_memory());
    for (int i = 0; i < end; ++i) {
        put(arr[i].divider, sizeof arr[i].divider, source[i].divider);
        put(arr[i].attr, sizeof arr[i].attr, source[i].attr);
        put(arr[i].oprt, sizeof arr[i].oprt, source[i].oprt);
        if (source[i].value != nullptr && (arr[i].value = api::dup_text(source[i].value)) == nullptr) {
            for (int j = 0; j < i; ++j)
                std::free(arr[j].value);
            std::free(arr);
            return rc_number(no_memory());
        }
    }
    make_terminator(arr[end]);
    *target = arr;
    return 1;
}

VPDMAPI_EXPORT void PRL_FreeQBLCondArr(QBLCondArr **conditions)
{
    if (conditions == nullptr) {
        bad_param("PRL_FreeQBLCondArr");
        return;
    }
    QBLCond *arr = *conditions;
    if (arr == nullptr)
        return;
    for (int i = 0; i < kCondArrLimit && !is_terminator(arr[i]); ++i)
        std::free(arr[i].value);
    std::free(arr);
    *conditions = nullptr;
}
