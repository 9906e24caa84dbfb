// api/query/api_qsets.cpp - select, control and join sets: creation, copies,
// release and the accessor exports; the process default control set.
#include <cstdlib>
#include <cstring>
#include <new>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/query/api_qtypes.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"

using api::bad_param;
using api::no_memory;
using api::dup_text;
using api::kAreaPirla;

char *api::dup_text(const char *text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy != nullptr)
        std::memcpy(copy, text, n);
    return copy;
}

namespace {

// A text field takes a copy of text.
Rc set_text(char *&field, const char *text, const char *export_name)
{
    if (text == nullptr)
        return bad_param(export_name);
    char *copy = dup_text(text);
    if (copy == nullptr)
        return no_memory();
    std::free(field);
    field = copy;
    return RC_OK;
}

// A descriptor copy with its own values (null for null).
Rc copy_mdsc(MDscEl **target, const MDscEl *source)
{
    *target = nullptr;
    if (source == nullptr)
        return RC_OK;
    return api::copy_descriptor(target, source);
}

QBLControlSet *default_set()
{
    static QBLControlSet *set = nullptr;
    if (set == nullptr) {
        set = new (std::nothrow) QBLControlSet{};
        if (set != nullptr) {
            set->commit_sign_flg = 1;
            set->resolve_UDtp = 1;
            set->add_auth_cond_flg = 1;
        }
    }
    return set;
}

void free_select(QBLSelectSet *set)
{
    std::free(set->tableNameStr);
    std::free(set->tableAliasStr);
    delete set;
}

// The start of a clone: both sets given, a new empty copy made. 1, 3 reported.
template <typename T>
int start_clone(T **set, const T *source, const char *fn, T **copy)
{
    if (set == nullptr || source == nullptr)
        return rc_number(bad_param(fn));
    return api::new_for_caller(copy, fn);
}

} // namespace

void api_free_join_description(QBLJoinSet **join);

VPDMAPI_EXPORT int PRL_CreateQBLSelectSet(QBLSelectSet **set)
{
    return api::new_for_caller(set, "PRL_CreateQBLSelectSet");
}

VPDMAPI_EXPORT int PRL_CloneQBLSelectSet(QBLSelectSet **set, const QBLSelectSet *source)
{
    QBLSelectSet *copy = nullptr;
    Rc rc = rc_from_number(start_clone(set, source, "PRL_CloneQBLSelectSet", &copy));
    if (rc != RC_OK)
        return rc_number(rc);
    rc = copy_mdsc(&copy->fieldsMdscAr, source->fieldsMdscAr);
    if (rc == RC_OK && source->tableNameStr != nullptr && (copy->tableNameStr = dup_text(source->tableNameStr)) == nullptr)
        rc = no_memory();
    if (rc == RC_OK && source->tableAliasStr != nullptr &&
        (copy->tableAliasStr = dup_text(source->tableAliasStr)) == nullptr)
        rc = no_memory();
    if (rc == RC_OK)
        rc = rc_from_number(PRL_CloneQBLCondArr(&copy->condAr, source->condAr));
    if (rc == RC_OK)
        rc = copy_mdsc(&copy->sortFieldsMdscAr, source->sortFieldsMdscAr);
    if (rc != RC_OK) {
        // The copies were made for this set: free them with it.
        MDscFree(copy->fieldsMdscAr, 1);
        MDscFree(copy->sortFieldsMdscAr, 1);
        PRL_FreeQBLCondArr(&copy->condAr);
        free_select(copy);
        return rc_number(rc);
    }
    *set = copy;
    return 1;
}

VPDMAPI_EXPORT void PRL_FreeQBLSelectSet(QBLSelectSet **set)
{
    if (set == nullptr) {
        bad_param("PRL_FreeQBLSelectSet");
        return;
    }
    if (*set == nullptr)
        return;
    free_select(*set);
    *set = nullptr;
}

VPDMAPI_EXPORT int PRL_GetQBLDfltControlSet(QBLControlSet **set)
{
    if (set == nullptr)
        return rc_number(bad_param("PRL_GetQBLDfltControlSet"));
    *set = default_set();
    return *set == nullptr ? rc_number(no_memory()) : 1;
}

VPDMAPI_EXPORT int PRL_CloneQBLDfltControlSet(QBLControlSet **set)
{
    if (set == nullptr)
        return rc_number(bad_param("PRL_CloneQBLDfltControlSet"));
    const QBLControlSet *dflt = default_set();
    if (dflt == nullptr)
        return rc_number(no_memory());
    QBLControlSet *copy = new (std::nothrow) QBLControlSet(*dflt);
    if (copy == nullptr)
        return rc_number(no_memory());
    copy->file_name_str = dup_text(dflt->file_name_str);
    copy->query_title_str = dup_text(dflt->query_title_str);
    copy->version_date = dup_text(dflt->version_date);
    if ((dflt->file_name_str && !copy->file_name_str) || (dflt->query_title_str && !copy->query_title_str) ||
        (dflt->version_date && !copy->version_date)) {
        PRL_FreeQBLControlSet(&copy);
        return rc_number(no_memory());
    }
    *set = copy;
    return 1;
}

VPDMAPI_EXPORT void PRL_FreeQBLControlSet(QBLControlSet **set)
{
    if (set == nullptr) {
        bad_param("PRL_FreeQBLControlSet");
        return;
    }
    // The process default set stays for later hand-outs and clones.
    if (*set == nullptr || *set == default_set()) {
        *set = nullptr;
        return;
    }
    std::free((*set)->file_name_str);
    std::free((*set)->query_title_str);
    std::free((*set)->version_date);
    delete *set;
    *set = nullptr;
}

VPDMAPI_EXPORT int PRL_CreateQBLJoinSet(QBLJoinSet **set)
{
    return api::new_for_caller(set, "PRL_CreateQBLJoinSet");
}

VPDMAPI_EXPORT int PRL_CloneQBLJoinSet(QBLJoinSet **set, const QBLJoinSet *source)
{
    QBLJoinSet *copy = nullptr;
    Rc rc = rc_from_number(start_clone(set, source, "PRL_CloneQBLJoinSet", &copy));
    if (rc != RC_OK)
        return rc_number(rc);
    copy->owns_name = true;
    if (source->link_class != nullptr && (copy->link_class = dup_text(source->link_class)) == nullptr)
        rc = no_memory();
    std::memcpy(copy->first_alias, source->first_alias, sizeof copy->first_alias);
    std::memcpy(copy->second_alias, source->second_alias, sizeof copy->second_alias);
    if (rc == RC_OK)
        rc = copy_mdsc(&copy->link_descr, source->link_descr);
    if (rc == RC_OK)
        rc = rc_from_number(PRL_CloneQBLCondArr(&copy->Slct_cond, source->Slct_cond));
    if (rc == RC_OK)
        rc = copy_mdsc(&copy->fieldsDescr, source->fieldsDescr);
    if (rc != RC_OK) {
        PRL_FreeQBLCondArr(&copy->Slct_cond);
        MDscFree(copy->fieldsDescr, 1);
        api_free_join_description(&copy);
        return rc_number(rc);
    }
    *set = copy;
    return 1;
}

VPDMAPI_EXPORT void PRL_FreeQBLJoinSet(QBLJoinSet **set)
{
    if (set == nullptr) {
        bad_param("PRL_FreeQBLJoinSet");
        return;
    }
    api_free_join_description(set);
}

// ---- select set accessors ----

#define SLCT_PTR_ACCESSORS(field, type, cast_in, cast_out)                                                             \
    VPDMAPI_EXPORT int Set_Slct_##field(QBLSelectSet *set, type value)                                                 \
    {                                                                                                                  \
        if (set == nullptr || value == nullptr)                                                                        \
            return rc_number(bad_param("Set_Slct_" #field));                                                           \
        set->field = cast_in(value);                                                                                   \
        return 1;                                                                                                      \
    }                                                                                                                  \
    VPDMAPI_EXPORT int Get_Slct_##field(const QBLSelectSet *set, type *value)                                          \
    {                                                                                                                  \
        if (set == nullptr || value == nullptr || set->field == nullptr)                                               \
            return rc_number(bad_param("Get_Slct_" #field));                                                           \
        *value = cast_out(set->field);                                                                                 \
        return 1;                                                                                                      \
    }

#define SAME(x) (x)
SLCT_PTR_ACCESSORS(fieldsMdscAr, ApiDescrHandle, api::as_mdsc, api::as_handle)
SLCT_PTR_ACCESSORS(sortFieldsMdscAr, ApiDescrHandle, api::as_mdsc, api::as_handle)
SLCT_PTR_ACCESSORS(condAr, QBLCondArr *, SAME, SAME)

#define TEXT_ACCESSORS(prefix, settype, field)                                                                         \
    VPDMAPI_EXPORT int Set_##prefix##_##field(settype *set, const char *text)                                          \
    {                                                                                                                  \
        if (set == nullptr)                                                                                            \
            return rc_number(bad_param("Set_" #prefix "_" #field));                                                    \
        return rc_number(set_text(set->field, text, "Set_" #prefix "_" #field));                                       \
    }                                                                                                                  \
    VPDMAPI_EXPORT int Get_##prefix##_##field(const settype *set, char *buffer, int32_t length, int32_t *needed)       \
    {                                                                                                                  \
        if (set == nullptr)                                                                                            \
            return rc_number(bad_param("Get_" #prefix "_" #field));                                                    \
        api::copy_out(set->field, buffer, length, needed);                                                             \
        return 1;                                                                                                      \
    }

TEXT_ACCESSORS(Slct, QBLSelectSet, tableNameStr)
TEXT_ACCESSORS(Slct, QBLSelectSet, tableAliasStr)
TEXT_ACCESSORS(Ctrl, QBLControlSet, file_name_str)
TEXT_ACCESSORS(Ctrl, QBLControlSet, query_title_str)
TEXT_ACCESSORS(Ctrl, QBLControlSet, version_date)

// ---- control set flags ----

#define CTRL_FLAG(field)                                                                                               \
    VPDMAPI_EXPORT int Set_Ctrl_##field(QBLControlSet *set, int32_t value)                                             \
    {                                                                                                                  \
        if (set == nullptr)                                                                                            \
            return rc_number(bad_param("Set_Ctrl_" #field));                                                           \
        set->field = static_cast<int16_t>(value);                                                                      \
        return 1;                                                                                                      \
    }                                                                                                                  \
    VPDMAPI_EXPORT short Get_Ctrl_##field(const QBLControlSet *set)                                                    \
    {                                                                                                                  \
        if (set == nullptr)                                                                                            \
            return rc_number(bad_param("Get_Ctrl_" #field));                                                           \
        return set->field;                                                                                             \
    }

CTRL_FLAG(commit_sign_flg)
CTRL_FLAG(ignore_authorization_flg)
CTRL_FLAG(not_link_flg)
CTRL_FLAG(sql_report_flg)
CTRL_FLAG(resolve_UDtp)
CTRL_FLAG(file_output_flg)
CTRL_FLAG(max_rows)
CTRL_FLAG(active_version_flg)
CTRL_FLAG(not_case_sensitive_flg)
CTRL_FLAG(add_auth_cond_flg)

VPDMAPI_EXPORT int Set_Ctrl_rev_control(QBLControlSet *set, int32_t value)
{
    if (set == nullptr)
        return rc_number(bad_param("Set_Ctrl_rev_control"));
    set->rev_control = value;
    return 1;
}

VPDMAPI_EXPORT int32_t Get_Ctrl_rev_control(const QBLControlSet *set)
{
    if (set == nullptr)
        return rc_number(bad_param("Get_Ctrl_rev_control"));
    return set->rev_control;
}

// ---- join set accessors ----

VPDMAPI_EXPORT int Set_Join_Slct_cond(QBLJoinSet *set, QBLCondArr *conditions)
{
    if (set == nullptr)
        return rc_number(bad_param("Set_Join_Slct_cond"));
    set->Slct_cond = conditions;
    return 1;
}

VPDMAPI_EXPORT int Set_Join_fieldsDescr(QBLJoinSet *set, ApiDescrHandle fields)
{
    if (set == nullptr)
        return rc_number(bad_param("Set_Join_fieldsDescr"));
    set->fieldsDescr = api::as_mdsc(fields);
    return 1;
}

VPDMAPI_EXPORT int Get_Join_Slct_cond(const QBLJoinSet *set, QBLCondArr **conditions)
{
    if (set == nullptr || conditions == nullptr)
        return rc_number(bad_param("Get_Join_Slct_cond"));
    *conditions = set->Slct_cond;
    return 1;
}

VPDMAPI_EXPORT int Get_Join_fieldsDescr(const QBLJoinSet *set, ApiDescrHandle *fields)
{
    if (set == nullptr || fields == nullptr)
        return rc_number(bad_param("Get_Join_fieldsDescr"));
    *fields = api::as_handle(set->fieldsDescr);
    return 1;
}
