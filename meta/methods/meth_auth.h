// meth_auth.h - authorisation of methods (ZZ_METHOD_AUTH) and of numbered
// actions on objects (ZZ_ACTION_AUTH).
//
// A rule is the row of (method or action, class), else of (…, "*"), else none
// (allowed); every answer, negative ones included, is cached per key until
// METH_AUTH_FreeAll. A rule's condition is computed by the calculator over
// the names of its alias list: the object under check is known by its class
// name (or by the first alias when that equals the class), each field as
// NAME.FIELD; bare aliases are further names for it; NAME=&reference names the
// object a reference of the method context points at. Other names of the
// condition are references of the method context.
//
// The action-check switch (1 on, the start value) turns action checks off
// for internal work on the user's behalf. Use AuthChecksOff, which restores
// the saved value on every path out of its scope. Method checks ignore it.
#pragma once

#include "meta/methods/meth_ctx.h"

#include <string>

struct MDscEl;

short Chk_Auth_Req();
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

// The rule of a key: 1 with its alias list and condition (empty: none), 3
// when reading failed (reported by the SQL layer).
short METH_AUTH_GetAccess(const char *method_id, const char *class_name, std::string &alias_list,
                          std::string &condition);
short ACT_AUTH_GetAccess(short action, const char *class_name, std::string &alias_list, std::string &condition);
void METH_AUTH_FreeAll();

// 1 true, 3 false or failed, 5 a name not resolved, 300 empty condition.
short AUTH_CheckStr(MethCtx *ctx, const char *class_name, short complete, const MDscEl *object,
                    const std::string &alias_list, const std::string &condition);

// May the user run the method on the class? 1 yes; 5 a name of the rule not
// resolved; 3 refused (E-0033-AUTH-NOAUTH) or failed.
short ECOM_AUTH_MethChk(MethCtx *ctx, const char *method_id, const char *class_name);
short Chk_MethAuth(MethCtx *ctx, const char *method_id, const char *class_name);
// May the action be done on the object of the class? 1 when the switch is
// off. report 1: a refusal reports E-0033-AUTH-NOAUTH.
short ECOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object, short report);
