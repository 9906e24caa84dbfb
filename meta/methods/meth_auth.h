// meth_auth.h - authorisation of methods (ZZ_METHOD_AUTH) and of numbered
// actions on objects (ZZ_ACTION_AUTH).
//
// A rule is the row of (method or action, class), else of (…, "*"), else none
// (allowed); every answer, negative ones included, is cached per key until
// METH_AUTH_FreeAll (which free_buffers calls). A database without the rule
// tables has no rules.
//
// A rule's alias list names the objects its condition reads (entries
// separated by ","):
//   - the object under check is known by its class name, or by the first
//     alias when that alias's value equals the class under check;
//   - a bare NAME is one more name for the object under check;
//   - NAME=&reference is the object a reference of the method context
//     denotes (an Entity, or an Array's current row);
//   - NAME=CLASS-[n-]LINK-...-[n-]TARGET[+condition] selects the rows of
//     CLASS joined along the chain of link classes to the alias TARGET named
//     earlier (n: the n-th reference between two neighbours, default 1); the
//     condition after "+" is extra SQL of the rule's author (metadata).
// The condition reads NAME.FIELD of the objects (the joined descriptor, filled
// when an alias resolved to one object or one row), the rows of path aliases
// through the calculator's Set (Arrays named after the aliases, with dotted
// column names, and the Entity "ALIAS" mapping each alias to its class), and
// references or glossary parameters of the method context.
//
// The action-check switch (1 on, the start value) turns action checks off
// for internal work on the user's behalf. Use AuthChecksOff, which restores
// the saved value on every path out of its scope. Method checks ignore it.
#pragma once

#include "core/result.h"
#include "db/fsql_describe.h"
#include "meta/methods/meth_ctx.h"

#include <cstdint>
#include <string>
#include <vector>

struct MDscEl;
struct Set;
struct Array;

// One rule row in memory (texts terminated, blanks squeezed); the first two
// fields are the key.
struct MethAuthRec {
    char METHOD_ID[16];
    char CLASS_ID[33];
    char ALIAS_LIST[128];
    char AUTH_COND[256];
};
struct ActAuthRec {
    int16_t ACTION;
    char CLASS_ID[33];
    char ALIAS_LIST[128];
    char AUTH_COND[256];
};

[[nodiscard]] short Chk_Auth_Req();
void Set_Auth_Req(short flag);

// Saves the switch, turns action checks off, restores the saved value.
class AuthChecksOff {
public:
    AuthChecksOff() : saved_(Chk_Auth_Req()) { Set_Auth_Req(0); }
    ~AuthChecksOff() { Set_Auth_Req(saved_); }
    AuthChecksOff(const AuthChecksOff &) = delete;
    AuthChecksOff &operator=(const AuthChecksOff &) = delete;

private:
    short saved_;
};

// Reads the row of the record's key (database or local table file): 1 found,
// 5 none (the record keeps its key, empty texts), 3 read failure (reported).
[[nodiscard]] Rc METH_AUTH_ReadDB(MethAuthRec *rec);
[[nodiscard]] Rc ACT_AUTH_ReadDB(ActAuthRec *rec);

// The rule of a key: 1 with its alias list and condition (empty: none), 3
// when reading failed (reported by the SQL layer).
[[nodiscard]] Rc METH_AUTH_GetAccess(const char *method_id, const char *class_name, std::string &alias_list,
                                     std::string &condition);
[[nodiscard]] Rc ACT_AUTH_GetAccess(short action, const char *class_name, std::string &alias_list,
                                    std::string &condition);
// The select METH_AUTH_GetAccess runs first for a method and class not
// asked before (the class's own row), for reading it ahead with others
// (FSQL_ReadAheadSelects); none when the answer is kept already.
[[nodiscard]] std::vector<FsqlReadAheadSelect> METH_AUTH_ReadAheadSelects(const char *method_id,
                                                                          const char *class_name);
void METH_AUTH_FreeAll();

inline constexpr Rc AUTH_EMPTY_CONDITION = rc_from_number(300);
// 1 true, 3 false or failed, 5 a name not resolved, AUTH_EMPTY_CONDITION (300)
// when there is neither an alias list nor a condition.
// complete 1: object holds every field; 0: it holds a key and is read again.
[[nodiscard]] Rc AUTH_CheckStr(MethCtx *ctx, const char *class_name, short complete, const MDscEl *object,
                               const std::string &alias_list, const std::string &condition);

// The joined descriptor (ALIAS.FIELD elements) and the variable Set of an
// alias list (see above); the caller frees both (MDscFree, SetFree). 1, 5
// (an object or current row missing), 3 (reported).
[[nodiscard]] Rc prepare_mdsc_arr(const char *class_name, short complete, const MDscEl *object,
                                  const std::string &alias_list, MethCtx *ctx, MDscEl **joined, Set **set);
// Adds the fields under the alias to the joined descriptor and, with rows, a
// copy of the rows with ALIAS.FIELD column names to the Set.
[[nodiscard]] Rc add_to_mdsc_set(MDscEl **joined, Set *set, const MDscEl *fields, Array *rows, const char *alias);

// A path alias split: CLASS, the chain of link classes with their reference
// numbers, the TARGET name and its number. false when the text holds no "-".
struct AuthLinkSrc {
    std::string cls;
    struct Hop {
        std::string name;
        short number;
    };
    std::vector<Hop> chain;
    Hop target;
};
bool get_link_src(const std::string &path, AuthLinkSrc &out);
// The columns that join left to right by their n-th reference (either way
// round): left columns of left, right columns of right, in pairs. 1, or 3
// with E-0109-COMM-INV_REFERENCE when there is none.
[[nodiscard]] Rc get_join_mdsc(const char *left, short number, const char *right, MDscEl **left_cols,
                               MDscEl **right_cols);

// May the user run the method on the class? 1 yes; 5 a name of the rule not
// resolved; 3 refused (E-0033-AUTH-NOAUTH) or failed.
[[nodiscard]] Rc ECOM_AUTH_MethChk(MethCtx *ctx, const char *method_id, const char *class_name);
[[nodiscard]] Rc Chk_MethAuth(MethCtx *ctx, const char *method_id, const char *class_name);
// May the action be done on the object of the class? 1 when the switch is
// off. report 1: a refusal reports E-0033-AUTH-NOAUTH.
[[nodiscard]] Rc ECOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object,
                                  short report);
// The action check, then for an update (2) of a dataset in a pre-release
// area (IS_REL_AREA 2) action 2 on each document linked to it.
[[nodiscard]] Rc DCOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object,
                                  short report);
