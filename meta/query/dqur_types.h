// meta/query/dqur_types.h - records shared by the query builder and its callers.
//
// A link descriptor numbers the classes that a link row joins: element for
// the link row itself (basic alias "LNK") and one per member ("M1", "M2" ...),
// each with the alias it has in SQL text. Select lists and user condition
// records are the inputs of the statement builders; QueryAuthRec is one
// ZZ_QUERY_AUTH row.
#pragma once

#include <cstdint>
#include <string>

#include "db/fsql_lists.h"

struct MethCtx;
struct MDscEl;

// The class-alias descriptor the builders return: one String element per
// FROM alias, whose value is the alias's class. The dynamic select runs the
// statement over each class and its subclasses through it.
using ClassAliasDsc = MDscEl;

inline constexpr uint32_t DQUR_EL_SHOWN = 0x1;  // listed by query frames
inline constexpr uint32_t DQUR_EL_JOINED = 0x2; // occurs in the FROM list being built

struct LinkDescr {
    int16_t attr_index; // member's first reference attribute in the class structure; -1 link row
    int16_t key_index;  // that attribute's position in the main identifier's keys; -1 link row
    int16_t member_no;  // n-1 for member Mn; -1 link row
    uint32_t flags;     // DQUR_EL_SHOWN, DQUR_EL_JOINED
    char alias[33];     // external alias
};

// Holds a link descriptor (an array of count elements, as
// DQUR_CreateLinkDescriptor hands it out) and frees it at the end of its scope.
struct LinkDescrOwner {
    LinkDescr *ld = nullptr;
    short count = 0;
    LinkDescrOwner() = default;
    LinkDescrOwner(const LinkDescrOwner &) = delete;
    LinkDescrOwner &operator=(const LinkDescrOwner &) = delete;
    ~LinkDescrOwner() { delete[] ld; }
};

// One selected column: attribute of the class behind alias, "*" or "COUNT".
// A list ends with an entry whose alias is empty.
struct SelColumn {
    char alias[33];
    char attribute[34];
};

// One ZZ_QUERY_AUTH row as read (row layout of the SQL layer).
struct QueryAuthRec {
    char CLASS_ID[33];
    char FROM_CLAUSE[64];
    char WHERE_CLAUSE[256];
};

// The part of a QueryAuthRec that the cache keeps per class.
inline constexpr int DQUR_AUTH_COPY_LEN = 320;

// One condition row of a query frame. element.table holds the class (or the
// basic alias of a member), element.column the attribute, element.value the
// value in the attribute's type (owned by the record until it moves into a
// value list). A list ends with a record whose element.table is empty; that
// record may still carry a divider (closing parentheses).
struct QueryCondRec {
    char op[3];
    char divider[13];
    QueryDescrEl element;
};

// Query-by-links flags.
inline constexpr short DQUR_QBL_COMMIT = 1;
inline constexpr short DQUR_QBL_NO_AUTH = 2;
inline constexpr short DQUR_QBL_NOT_LINKED = 4;

// Area of the builder's messages.
inline constexpr const char *DQUR_AREA = "Method QUERY";
