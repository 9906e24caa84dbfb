// mbc/mbc_meta.h - how the mass change finds its tables: through the classes
// that reference a class (the identifier LINK_TYPE or the ATTR_REF_TYPE of the
// reference tells their role), how a logical object becomes the real object
// it stands for, and the current project as owner of an object the change
// creates.
//
// Results: 1, 5 not found, 3 (reported where a message exists).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_util.h"

// A referencing class and its reference to the referenced class: pairs of
// (attribute of the referencing class, attribute of the referenced class).
struct RoleRef {
    std::string cls;
    std::vector<std::pair<std::string, std::string>> attrs;
};

// Whether cls has an identifier of the link type.
[[nodiscard]] bool MBC_HasLinkType(const std::string &cls, short link_type);
// The class that references cls through an identifier of the link type (the
// last in metadata order); 3 when none does. The role rows of an owner and
// the objects of a rule are found this way.
[[nodiscard]] Rc MBC_RoleByLinkType(const char *cls, short link_type, RoleRef &out);
// The same, but when no referencing class has the link type the first
// reference to cls is taken; 3 only when nothing references cls. The
// affected parents of a rule are found this way.
[[nodiscard]] Rc MBC_GetRefrClassByLinkType(const char *cls, short link_type, RoleRef &out);
// That class's name alone (with 4 on the rule class: the rule objects').
[[nodiscard]] Rc MBC_GetRuleObjectsClass(const char *cls, short link_type, std::string &out);
// The class that references cls with a reference of the reference type.
[[nodiscard]] Rc MBC_GetRefrClassByRefType(const char *cls, short ref_type, RoleRef &out);
// The reference of cls to the referenced class (first that fits): pairs as above.
[[nodiscard]] Rc MBC_GetReferenceTo(const char *cls, const char *referenced, RoleRef &out);

// The key of a role's rows for one owner: the role's attributes with the
// owner's values.
[[nodiscard]] Rc MBC_RoleKey(const RoleRef &role, const MDscEl *owner, MDscOwner &out);
// The rows of the role class for the owner (1, 3 when there are none).
[[nodiscard]] Rc MBC_GetObjsArray(const RoleRef &role, const MDscEl *owner, mbc::Rows &out);
// The role rows of an owner through an identifier of the link type: with 4 on
// the change class its rules, with 5 its logical objects.
[[nodiscard]] Rc MBC_GetAffectedObjs(const char *owner_class, short link_type, short drop_rule_objects,
                                     const MDscEl *owner, std::string &role_class, mbc::Rows &out);
// The objects of one rule.
[[nodiscard]] Rc MBC_GetRuleObjects(const char *rule_class, const MDscEl *rule, const char *rule_obj_class,
                                    mbc::Rows &out);

// The identifier of the real object behind a logical object (a row holding
// OBJECT_CLASS and OBJECT_ID), its values from the logical object's key rows
// of the class that references it with ref_type: 1, 3 error.
[[nodiscard]] Rc MBC_RealObjectIdent(const char *logical_class, const MDscEl *logical, short ref_type,
                                     std::string &real_class, MDscOwner &ident);
// The real object behind a logical object (a row holding OBJECT_CLASS and
// OBJECT_ID): 1 found or created, 5 not found, 3 error.
[[nodiscard]] Rc MBC_GetRealObjectClass(const char *logical_class, const MDscEl *logical, short ref_type,
                                        std::string &real_class, mbc::Row &real, short create, short end_mode);
// The current project as an owner of the object (ZZ_OWNER 1): a row of the
// class that references cls with reference type 5, else of its "_PROJECT"
// link class.
[[nodiscard]] Rc MBC_AuthObjectToCurrentProject(const char *cls, const MDscEl *object, short end_mode);
// The key rows of a logical object in ascending ORDER_NO.
[[nodiscard]] Rc MBC_ComposeRealObjectKeys(const char *key_class, const MDscEl *logical, mbc::Rows &out);
// The key rows of the class with the key values (in the order the select
// gives them), read once per run while the run keeps them; 5 when none.
[[nodiscard]] Rc MBC_KeyRows(const char *key_class, const MDscEl *key, mbc::Rows &out);
// The name under which the run keeps the key rows of the class with the key
// values (the run state's key_rows).
[[nodiscard]] std::string MBC_KeyRowsId(const char *key_class, const MDscEl *key);
// The logical object of the change with that OBJECT_ID (its full row).
[[nodiscard]] Rc MBC_GetLogicalObject(const MDscEl *change, const std::string &object_id, std::string &logical_class,
                                      mbc::Row &out);
