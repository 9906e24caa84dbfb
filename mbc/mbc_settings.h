// mbc/mbc_settings.h - the process settings of a change, chosen in the
// choice box ("CHOICE_BOX_FRM") before an interactive run performs it: how
// often to commit (TOP_COMMIT, values of UNCH_MBC_COMMIT) and whether a
// failure on one parent fails the rule (TOP_RULEVALID, UNCH_RULE_VALID).
// Defaults come from the setup values of the same names; action 102 on the
// setting's name decides whether the user may change it.
//
// Results: 1 confirmed, 3 refused or cancelled, the setup lookup's result.
#pragma once

#include "core/result.h"
#include "mbc/mbc_util.h"

// The change's full row in its class (selected by its identifying fields).
[[nodiscard]] Rc MBC_GetCurrentMBC(const char *change_class, const MDscEl *change, mbc::Row &out, short end_mode);

// The dialog's descriptors, count settings each: the values (each read from
// the setup for the class), the edit modes under the values' names, and the
// values under the value-list names. 1; 3 after E-5002-MBC-NO_MEMORY, or
// the setup read's failure.
[[nodiscard]] Rc MBC_BuildSetupFldDescr(const char *change_class, const char *const *names, short count,
                                        MDscOwner &out);
[[nodiscard]] Rc MBC_BuildSetupVisDescr(const MDscEl *values, const short *edit_modes, short count, MDscOwner &out);
[[nodiscard]] Rc MBC_BuildSetupUdtpsDescr(const MDscEl *values, const char *const *type_names, short count,
                                          MDscOwner &out);

[[nodiscard]] Rc MBC_DecideOnInternalMBCSettings(const char *change_class, const MDscEl *change, short end_mode);
// names and edit modes (-1 editable, 0 read-only) of count settings; title
// and type names default to "TOP - Process Definition" and the built-in lists.
[[nodiscard]] Rc MBC_DefineProcessSetUpParameters(const char *change_class, const char *const *names, short count,
                                                  const char *title, const short *edit_modes,
                                                  const char *const *type_names, short end_mode);
