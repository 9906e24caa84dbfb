// mbc/mbc_state.cpp - the run state of a mass change (see mbc_state.h).
#include "mbc/mbc_state.h"

#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/setup.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_meta.h"

// Keeps the current rule of a mass change as one descriptor in the shared run state and gives
// access to it, to statuses, settings and object keys. MBC_CurrentRuleInit builds that descriptor
// from the names below, MBC_CurrentRuleLoad refills it for a further rule and fails if none was
// built, and MBC_CurrentRuleDestroy drops it. The getters read whatever rule was loaded last, so
// the order of these calls matters.
const char *const kMbcRuleNames[15] = {"MBC_ID",      "POSITION_NUMBER", "RULE_LINK_TYPE", "RULE_CLASS",
                                       "OBJECT_ID",   "OBJ_NEW_OLD",     "REPLACEMENT",    "RULE_EFF_FROM",
                                       "RULE_EFF_TO", "ACTION_TYPE",     "OPERATOR_TYPE",  "RULE_ON_REFS",
                                       "QUANTITY",    "REFERENCE_CLASS", "RULE_STATUS"};

Rc MBC_CurrentRuleInit(const char *rule_class, short link_type, const MDscEl *rule_row, std::string &rule_obj_class)
{
    rule_obj_class.clear();
    RoleRef role;
    if (MBC_RoleByLinkType(rule_class, link_type, role) != RC_OK)
        return RC_FAILED;
    // Filled before the steps that can still fail, so a caller may find a class name here even
    // when the result is a failure.
    rule_obj_class = role.cls;
    MDscOwner rule_rec, obj_rec, layout;
    if (co::full_record(rule_class, rule_rec) != RC_OK || co::full_record(rule_obj_class.c_str(), obj_rec) != RC_OK)
        return RC_FAILED;
    for (const char *name : kMbcRuleNames) {
        // The rule's own record is asked first: a name held by both records takes its type and
        // length from the rule class.
        const MDscEl *from = mbc::has(rule_rec.d, name) ? rule_rec.d : mbc::has(obj_rec.d, name) ? obj_rec.d : nullptr;
        if (from == nullptr)
            return mess_report("E-5004-MBC-RULE_PARAM_MISSING", "MBC Rules", 1, name);
        if (mbc::add_from(layout, from, name) != RC_OK)
            return RC_FAILED;
    }
    MDscSetEmptyAll(layout.d);
    if (rule_row != nullptr && MDscCopyValues(layout.d, rule_row, 0) != RC_OK)
        return RC_FAILED;
    // The previous rule is replaced only once the new one is complete; a failure above leaves it
    // in place.
    mbc_state().rule.reset(layout.release());
    return RC_OK;
}

Rc MBC_CurrentRuleLoad(const char *rule_class, const MDscEl *rule_row, const char *, const MDscEl *rule_obj_row)
{
    if (!mbc_state().rule)
        return RC_FAILED;
    const Rc rc = MBC_AuthCheck(rule_class, 106, rule_row, 0);
    if (rc != RC_OK)
        return rc;
    // Clears the last rule's values, so that a name absent from both rows does not keep an old
    // one.
    MDscSetEmptyAll(mbc_state().rule.get());
    // The rule row is copied last, so its value stands where both rows hold a name.
    return DescrBuilder(mbc_state().rule.get()).copy(rule_obj_row, 0).copy(rule_row, 0).ok() ? RC_OK : RC_FAILED;
}

void MBC_CurrentRuleDestroy()
{
    mbc_state().rule.reset();
}

const MDscEl *MBC_CurrentRule()
{
    // Borrowed from the run state: the pointer ends with the next successful init or the destroy,
    // and is null without a rule.
    return mbc_state().rule.get();
}

Rc MBC_GetCuurentRuleAttribute(const char *name, MDscOwner &out)
{
    out.reset();
    if (!mbc_state().rule || !mbc::has(mbc_state().rule.get(), name))
        return RC_FAILED;
    return mbc::add_from(out, mbc_state().rule.get(), name);
}

Rc MBC_SetMBCStatus(MDscEl *change_row, short status)
{
    return mbc::set_short(change_row, "MBC_STATUS", status);
}

short MBC_GetMBCStatus(const MDscEl *change_row)
{
    return mbc::get_short(change_row, "MBC_STATUS", -1);
}

Rc MBC_SetMBCRuleStatus(MDscEl *rule_row, short status)
{
    // The current rule is updated first, to agree with the row; if that fails the row is left
    // untouched.
    if (mbc_state().rule && mbc::set_short(mbc_state().rule.get(), "RULE_STATUS", status) != RC_OK)
        return RC_FAILED;
    return mbc::set_short(rule_row, "RULE_STATUS", status);
}

short MBC_GetMBCRuleStatus(const MDscEl *rule_row)
{
    return mbc::get_short(rule_row, "RULE_STATUS", -1);
}

Rc MBC_GetCurrentSetUpValue(const char *name, short *value)
{
    *value = -1;
    for (const auto &[n, v] : mbc_state().settings)
        if (n == name) {
            *value = v;
            return RC_OK;
        }
    return RC_NOT_FOUND;
}

short mbc_current_setting(const char *name)
{
    short value = -1;
    return MBC_GetCurrentSetUpValue(name, &value) == RC_OK ? value : -1;
}

Rc MBC_GetSetupParameter(const char *cls, const char *name, short *value)
{
    int16_t v = 0;
    const Rc rc = STUP_GetValue(name, &v, KDT_SHORT_TYPE, 2, cls);
    *value = v;
    // The value is assigned whatever the result, so the result has to be tested first.
    return rc;
}

Rc MBC_AuthCheck(const char *cls, short action, const MDscEl *object, short report)
{
    return ECOM_AUTH_ObjChk(cls, action, 1, object, report);
}

std::string mbc_object_key(const char *cls, const MDscEl *object)
{
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, cls, 0) != RC_OK)
        return {};
    std::string key = cls;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        // Revisions of one object share a key: class PART with identifiers A1 and REVISION B gives
        // "PART|A1".
        if (std::string(ident.d[i].name) == "REVISION")
            continue;
        if (!mbc::has(object, ident.d[i].name))
            return {};
        key += "|" + mbc::text(object, ident.d[i].name);
    }
    return key;
}

Rc MBC_IsInNewSet(const char *cls, const MDscEl *object, short *found)
{
    *found = 0;
    const std::string key = mbc_object_key(cls, object);
    // An empty key means the object could not be identified, which is reported as a failure and
    // not as "not new".
    if (key.empty())
        return RC_FAILED;
    *found = mbc_state().new_revisions.count(key) != 0 ? 1 : 0;
    return RC_OK;
}
