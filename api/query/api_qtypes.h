// api/query/api_qtypes.h - the records with which callers describe queries: select,
// control and join sets, the condition arrays of queries by data and by
// link, and the query structures of condition queries with their condition
// arrays. Callers see them as opaque types of vpdmapi.h and reach the fields
// through the accessor exports; the engines of this folder read them here.
#pragma once

#include <cstdint>

#include "api/api_common.h"

struct MDscEl;

// One element of a condition array of a query by data or by link; the block
// ends with an element whose divider is "LAST_COND".
struct QBLCond {
    char divider[11];
    char attr[33];
    char oprt[4];
    char *value; // owned (malloc), except the terminator's
};

struct QBLSelectSet {
    MDscEl *fieldsMdscAr;     // referenced
    char *tableNameStr;       // owned
    char *tableAliasStr;      // owned, may be null
    QBLCond *condAr;          // referenced
    MDscEl *sortFieldsMdscAr; // referenced
};

struct QBLControlSet {
    int16_t commit_sign_flg;
    int16_t ignore_authorization_flg;
    int16_t not_link_flg;
    int16_t sql_report_flg;
    int16_t resolve_UDtp;
    int16_t file_output_flg;
    char *file_name_str;
    char *query_title_str;
    int16_t max_rows;
    int16_t active_version_flg;
    char *version_date;
    int16_t not_case_sensitive_flg;
    int16_t add_auth_cond_flg;
    int32_t rev_control;
};

struct QBLJoinSet {
    char *link_class; // the caller's text, or an own copy when owns_name
    bool owns_name;
    char first_alias[33];
    char second_alias[33];
    MDscEl *link_descr;  // owned
    QBLCond *Slct_cond;  // referenced
    MDscEl *fieldsDescr; // referenced
};

struct ConditionElement {
    char divider[11];
    char alias[33];
    char attribute[33];
    char oper[15];
    char *value; // owned, quotes doubled
    int16_t value_type;
    void *internal; // owned
};

struct SelectConditionArray {
    uint16_t count;
    ConditionElement *elems;
};

inline constexpr int kMaxSubQueries = 10;

struct QueryStructure {
    MDscEl *select_fields;
    MDscEl *tables;
    MDscEl *links;
    MDscEl *order_by;
    uint16_t exists_count;
    QueryStructure *exists[kMaxSubQueries];
    uint16_t not_exists_count;
    QueryStructure *not_exists[kMaxSubQueries];
    SelectConditionArray *conds;
};

namespace api {

inline constexpr int kCondArrLimit = 1259; // elements of a condition array, terminator included
inline constexpr const char *kLastCond = "LAST_COND";

// Index of the terminator among the first kCondArrLimit elements, or -1.
int cond_terminator(const QBLCond *arr);
// A malloc'ed copy of text (null for null).
char *dup_text(const char *text);

} // namespace api
