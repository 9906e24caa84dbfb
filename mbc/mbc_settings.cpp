// mbc/mbc_settings.cpp - the process settings dialog (see mbc_settings.h).
#include "mbc/mbc_settings.h"

#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "gui/frm_dialogs.h"
#include "mbc/mbc_state.h"

#include <string_view>

namespace {

// Lets the user confirm the process settings before a run and keeps the chosen values in the run
// state. The entry method reads the full change row, checks the right to perform it, works out
// which settings may be edited and hands over to the dialog method. That one builds parallel
// descriptors for values, titles, types and edit modes, and all of them rely on the same order of
// settings.
const char *const kSettings[] = {"TOP_COMMIT", "TOP_RULEVALID"};
const char *const kTypes[] = {"UNCH_MBC_COMMIT", "UNCH_RULE_VALID"};
// Must match the length of both lists above. It also sizes the edit modes, so a new setting needs
// an entry in each list and a higher count.
constexpr short kCount = 2;

// The dictionary keys of the dialog's field titles: a setting without one
// is titled by its name, as before.
const char *title_key(const char *setting)
{
    const std::string_view name = setting;
    if (name == "TOP_COMMIT")
        return "F_TOP_COMMIT";
    if (name == "TOP_RULEVALID")
        return "F_TOP_RULEVALID";
    return nullptr;
}

} // namespace

// The output is replaced only on success; otherwise the caller's row is untouched and the select's
// result is returned.
Rc MBC_GetCurrentMBC(const char *change_class, const MDscEl *change, mbc::Row &out, short end_mode)
{
    MDscOwner ident;
    if (co::ident_of(change_class, change, ident) != RC_OK)
        return RC_FAILED;
    mbc::Rows rows;
    const Rc rc = mbc::select_rows(change_class, ident.d, rows, end_mode);
    if (rc == RC_OK)
        out = std::move(rows.front());
    return rc;
}

Rc MBC_DecideOnInternalMBCSettings(const char *change_class, const MDscEl *change, short end_mode)
{
    mbc::Row full;
    Rc rc = MBC_GetCurrentMBC(change_class, change, full, end_mode);
    if (rc != RC_OK)
        return rc;
    rc = MBC_AuthCheck(change_class, 101, full.get(), 1);
    if (rc != RC_OK)
        return rc;
    short modes[kCount];
    // A refused setting is still shown, but read-only. If only TOP_COMMIT is allowed, the modes
    // are -1 and 0.
    for (short i = 0; i < kCount; ++i)
        modes[i] = MBC_AuthCheck(kSettings[i], 102, full.get(), 0) == RC_OK ? -1 : 0;
    return MBC_DefineProcessSetUpParameters(change_class, kSettings, kCount, nullptr, modes, nullptr, end_mode);
}

Rc MBC_BuildSetupFldDescr(const char *change_class, const char *const *names, short count, MDscOwner &out)
{
    for (short i = 0; i < count; ++i) {
        short v = 0;
        const Rc rc = MBC_GetSetupParameter(change_class, names[i], &v);
        if (rc != RC_OK)
            return rc;
        if (mbc::add_short(out, names[i], v) != RC_OK)
            return mess_report("E-5002-MBC-NO_MEMORY", "MBC_Perform");
    }
    return RC_OK;
}

// Pairs values and edit modes by index, so the values must stand in the order the modes were
// given.
Rc MBC_BuildSetupVisDescr(const MDscEl *values, const short *edit_modes, short count, MDscOwner &out)
{
    for (short i = 0; i < count && values[i].name != nullptr; ++i)
        if (mbc::add_short(out, values[i].name, edit_modes[i]) != RC_OK)
            return mess_report("E-5002-MBC-NO_MEMORY", "MBC_Perform");
    return RC_OK;
}

// Each value is repeated under its type name: TOP_COMMIT = 1 gives UNCH_MBC_COMMIT = 1.
Rc MBC_BuildSetupUdtpsDescr(const MDscEl *values, const char *const *type_names, short count, MDscOwner &out)
{
    for (short i = 0; i < count && values[i].name != nullptr; ++i)
        if (mbc::add_short(out, type_names[i], mbc::get_short(values, values[i].name, 0)) != RC_OK)
            return mess_report("E-5002-MBC-NO_MEMORY", "MBC_Perform");
    return RC_OK;
}

Rc MBC_DefineProcessSetUpParameters(const char *change_class, const char *const *names, short count, const char *title,
                                    const short *edit_modes, const char *const *type_names, short)
{
    // The built-in list has two entries, so a caller with more settings must pass its own type
    // names.
    if (type_names == nullptr)
        type_names = kTypes;
    MDscOwner values, visibility, types, titles;
    // The values come first because the edit modes and types are built from them.
    Rc rc = MBC_BuildSetupFldDescr(change_class, names, count, values);
    for (short i = 0; rc == RC_OK && i < count; ++i)
        if (const char *key = title_key(names[i]); key != nullptr && mbc::add_text(titles, names[i], key) != RC_OK)
            rc = mess_report("E-5002-MBC-NO_MEMORY", "MBC_Perform");
    if (rc == RC_OK)
        rc = MBC_BuildSetupVisDescr(values.d, edit_modes, count, visibility);
    if (rc == RC_OK)
        rc = MBC_BuildSetupUdtpsDescr(values.d, type_names, count, types);
    if (rc != RC_OK)
        return rc;
    rc =
        DCOM_Uif_CoiceBoxList("CHOICE_BOX_FRM", "CHOICE_BOX_DETAILS", values.d, titles.d, types.d, visibility.d,
                              "CHOICE_BOX_TIT", title != nullptr ? title : "TOP - Process Definition");
    if (rc != RC_OK)
        return RC_FAILED;
    // Reached only after the dialog is confirmed, so a cancelled dialog leaves the earlier choice
    // in force. Clearing first keeps a repeated dialog from adding duplicates.
    auto &kept = mbc_state().settings;
    kept.clear();
    for (short i = 0; i < count; ++i)
        kept.emplace_back(names[i], mbc::get_short(values.d, names[i], 0));
    return RC_OK;
}
