// mbc/mbc_state.h - the run state of a mass change and its small accessors.
//
// One run at a time per process (one thread): the change class, the current
// change, the current rule (one rule joined with one of its objects), the new
// revisions the run made (the NEW_MBC_SET and, per object key, its row), and
// the process settings chosen in the last confirmed dialog of the process.
//
// Results: 1, 3 (reported where a message exists), 5 not found.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_util.h"

struct Set;

struct MbcRunState {
    std::string change_class = "MBC";
    mbc::Row change; // the change being performed (its full row)
    mbc::Row rule;   // the current rule
    Set *new_set = nullptr;
    // The new revision of each parent checked out in this run, keyed by the
    // parent's class and identifier without REVISION.
    std::map<std::string, mbc::Row> new_revisions;
    // The logical objects of the current change by OBJECT_ID, read once.
    std::string logical_class;
    std::map<std::string, mbc::Row> logical;
    // The real objects behind the rows of the current rule object, by
    // OBJECT_ID with their classes: read once for all its parents.
    std::map<std::string, std::pair<std::string, mbc::Row>> real_objects;
    // The row of each collected parent in MBC_SET's Array of its class.
    std::map<std::string, int32_t> set_rows;
    // The vault set the links of one new revision are copied with, emptied
    // for each parent (a set that grew with the run would be searched per link).
    Set *copy_set = nullptr;
    // The key rows of the logical objects (OBJECTS_KEYS), by class and key
    // values, kept while a run goes on (keep_key_rows): a run writes none, and
    // the collection and the position keys of a parent read the same rows.
    bool keep_key_rows = false;
    std::map<std::string, mbc::Rows> key_rows;
    // The member alias of a rule's object in its link class, by rule class
    // and rule link type: read from IDENT_LINKS once per run, not per parent.
    std::map<std::string, std::string> target_aliases;
    // The chosen process settings (they outlive a run).
    std::vector<std::pair<std::string, short>> settings;
};

MbcRunState &mbc_state();

// The names of the current rule, taken from the rule row or the rule object.
extern const char *const kMbcRuleNames[15];

[[nodiscard]] Rc MBC_CurrentRuleInit(const char *rule_class, short link_type, const MDscEl *rule_row,
                                     std::string &rule_obj_class);
[[nodiscard]] Rc MBC_CurrentRuleLoad(const char *rule_class, const MDscEl *rule_row, const char *rule_obj_class,
                                     const MDscEl *rule_obj_row);
void MBC_CurrentRuleDestroy();
// A one-element copy of a value of the current rule; 3 when it lacks it.
[[nodiscard]] Rc MBC_GetCuurentRuleAttribute(const char *name, MDscOwner &out);
const MDscEl *MBC_CurrentRule();

Rc MBC_SetMBCStatus(MDscEl *change_row, short status);
[[nodiscard]] short MBC_GetMBCStatus(const MDscEl *change_row);
Rc MBC_SetMBCRuleStatus(MDscEl *rule_row, short status);
[[nodiscard]] short MBC_GetMBCRuleStatus(const MDscEl *rule_row);

// 1 with the chosen value, 5 with -1 when no setting of that name was chosen.
Rc MBC_GetCurrentSetUpValue(const char *name, short *value);
[[nodiscard]] Rc MBC_GetSetupParameter(const char *cls, const char *name, short *value);
// 1 allowed, 3 refused, other codes as the check gives them.
[[nodiscard]] Rc MBC_AuthCheck(const char *cls, short action, const MDscEl *object, short report);

// The key of a parent in the new-revision map ("" when it lacks its identifier).
std::string mbc_object_key(const char *cls, const MDscEl *object);
[[nodiscard]] Rc MBC_IsInNewSet(const char *cls, const MDscEl *object, short *found);
