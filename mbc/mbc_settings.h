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

[[nodiscard]] Rc MBC_DecideOnInternalMBCSettings(const char *change_class, const MDscEl *change, short end_mode);
// names and edit modes (-1 editable, 0 read-only) of count settings; title
// and type names default to "TOP - Process Definition" and the built-in lists.
[[nodiscard]] Rc MBC_DefineProcessSetUpParameters(const char *change_class, const char *const *names, short count,
                                                  const char *title, const short *edit_modes,
                                                  const char *const *type_names, short end_mode);
