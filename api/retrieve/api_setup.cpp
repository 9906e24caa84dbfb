// api/retrieve/api_setup.cpp - setup values through the API: the loaded values of the
// current project and user, the stored rows of any project and user in
// SYS_CONFIG (site level), PROJ_CONFIG (project level) and BASE_CONFIG (user level), and
// the translation of values of user-defined types between ids and texts.
//
// Writing a site value, a project value or another user's
// row needs a logged-in user of type 7; every user writes his own
// BASE_CONFIG rows. Values always travel bound.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/api_query.h"
#include "api/api_sqlutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objins.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/udtp.h"

using api::bad_param;

namespace {

// The levels a setup value is stored at, each in its own table. The numbers
// are the ones LPDM_Get_multiple_setup_values takes.
enum class SetupLevel : int32_t { Site = 0, Project = 1, User = 2 };
// The order matters: level_of_setting walks this list and stops at the first hit, so another order
// would change the table a setting is read from and written to.
constexpr SetupLevel kLevels[] = {SetupLevel::Site, SetupLevel::Project, SetupLevel::User};

// The level a caller names by its number, or none.
std::optional<SetupLevel> setup_level(int32_t number)
{
    // Comparing against the list keeps a foreign number from being cast into the enum: 1 gives
    // Project, while 3 or -1 gives none.
    for (SetupLevel level : kLevels)
        if (static_cast<int32_t>(level) == number)
            return level;
    return std::nullopt;
}

// A table name cannot be bound, so it goes into the statement text; it comes only from these three
// literals.
const char *table_of(SetupLevel level)
{
    switch (level) {
    case SetupLevel::Site:
        return "SYS_CONFIG";
    case SetupLevel::Project:
        return "PROJ_CONFIG";
    case SetupLevel::User:
        break;
    }
    return "BASE_CONFIG";
}
// Project and user rows are keyed by PROJECT_ID, user rows also by USER_NAME.
bool keyed_by_project(SetupLevel level)
{
    return level != SetupLevel::Site;
}
// Used for setting names and class ids. The descriptor layouts add one byte for the terminating
// zero, 33 in this case.
constexpr std::size_t kPrefWidth = 32;
constexpr std::size_t kProjectWidth = 15;
constexpr std::size_t kUserWidth = 20;
constexpr std::size_t kValueWidth = 60;

// Null, empty and all-blank text give the fallback. Only trailing blanks are cut: "  AB " becomes
// "  AB".
std::string blank_or(const char *text, const char *fallback)
{
    const std::string t = text == nullptr ? "" : str_rtrimmed(text);
    if (t.find_first_not_of(' ') == std::string::npos)
        return fallback;
    return t;
}

// Not blank in any case: without a current project the answer is "*", the same mark that the
// shared rows carry in PROJECT_ID.
std::string current_project()
{
    return blank_or(GetCurrentProject(), "*");
}
std::string current_user()
{
    return blank_or(GetCurrentUser(), "*");
}

// A missing user type counts as no administrator.
bool is_admin()
{
    const int16_t *type = GetCurrentUserType();
    return type != nullptr && *type == 7;
}

// The whole text has to be one decimal number, with blanks around it allowed: " 12 " gives 12,
// while "12a" and a blank text fail. The target is written only on success and may be null when
// just the test is wanted.
bool is_integer(const std::string &text, long *value)
{
    const std::string t = str_rtrimmed(text.c_str());
    std::size_t at = t.find_first_not_of(' ');
    if (at == std::string::npos)
        return false;
    char *end = nullptr;
    const long v = std::strtol(t.c_str() + at, &end, 10);
    // Either no digit was read at all, or something follows the number.
    if (end == t.c_str() + at || *end != '\0')
        return false;
    if (value != nullptr)
        *value = v;
    return true;
}

// The first level, site to user, whose table holds a row of the name; none
// on a database failure or after E-0417-API-ILLEGAL_SETTING.
std::optional<SetupLevel> level_of_setting(const std::string &name)
{
    // The search goes by name alone, without owner or class. It tells where a setting lives, not
    // which row applies: a name found in both PROJ_CONFIG and BASE_CONFIG gives Project.
    for (SetupLevel level : kLevels) {
        apisql::Rows rows;
        const char *t = table_of(level);
        const std::string text = std::string("SELECT PREF_NAME FROM ") + t + " WHERE PREF_NAME = &1";
        const Rc rc = apisql::select(text, {{t, "PREF_NAME", name}}, rows);
        if (rc == RC_OK)
            return level;
        // Any other result ends the search, so that a database failure is not reported as an
        // unknown setting.
        if (rc != RC_NOT_FOUND)
            return std::nullopt;
    }
    mess_report("E-0417-API-ILLEGAL_SETTING", "Vesk ZUV", 1, name.c_str());
    return std::nullopt;
}

// Meant for project and user level. Every level other than Project is looked up in BASE_CONFIG, so
// callers have to rule out Site first, as both resolve_owner and the write do. At project level
// the user plays no part.
bool has_rows(SetupLevel level, const std::string &project, const std::string &user)
{
    apisql::Rows rows;
    if (level == SetupLevel::Project)
        return apisql::select("SELECT PREF_NAME FROM PROJ_CONFIG WHERE PROJECT_ID = &1",
                              {{"PROJ_CONFIG", "PROJECT_ID", project}}, rows) == RC_OK;
    return apisql::select("SELECT PREF_NAME FROM BASE_CONFIG WHERE PROJECT_ID = &1 AND USER_NAME = &2",
                          {{"BASE_CONFIG", "PROJECT_ID", project}, {"BASE_CONFIG", "USER_NAME", user}}, rows) == RC_OK;
}

// The project and user whose rows apply to the given pair. 1 or 3.
Rc resolve_owner(SetupLevel level, const std::string &project, const std::string &user, std::string *ap,
                 std::string *au)
{
    *ap = project;
    *au = user;
    // Site rows have no owner columns, so the pair goes back unchanged.
    if (level == SetupLevel::Site)
        return RC_OK;
    if (level == SetupLevel::Project) {
        // A project without rows of its own falls back to the shared ones; the user is handed back
        // as given.
        if (!has_rows(SetupLevel::Project, project, user))
            *ap = "*";
        return RC_OK;
    }
    std::vector<std::pair<std::string, std::string>> tries{{project, user}};
    // With "*" already given, the variant would repeat a pair that is in the list.
    if (project[0] != '*')
        tries.emplace_back("*", user);
    if (user[0] != '*')
        tries.emplace_back(project, "*");
    for (const auto &[p, u] : tries)
        if (has_rows(SetupLevel::User, p, u)) {
            *ap = p;
            *au = u;
            return RC_OK;
        }
    *ap = "*";
    *au = "*";
    return RC_OK;
}

// The owner columns of a level (its project, its user) with their values.
apisql::Binds owner_key(SetupLevel level, const std::string &project, const std::string &user)
{
    // The order of the elements is the order of the markers in where_of. Site level gives an empty
    // list, hence no WHERE clause, and a select then covers the whole table.
    const char *t = table_of(level);
    apisql::Binds key;
    if (keyed_by_project(level))
        key.push_back({t, "PROJECT_ID", project});
    if (level == SetupLevel::User)
        key.push_back({t, "USER_NAME", user});
    return key;
}

// The key columns of a level with their values.
apisql::Binds setup_key(SetupLevel level, const std::string &project, const std::string &user, const std::string &name,
                        const std::string &cls)
{
    const char *t = table_of(level);
    apisql::Binds key = owner_key(level, project, user);
    // CLASS_ID has to stay last, because LPDM_Get_Setup_value swaps the class through key.back().
    key.push_back({t, "PREF_NAME", name});
    key.push_back({t, "CLASS_ID", cls});
    return key;
}

// Builds the condition with markers numbered from first_marker, so the same key can follow other
// bound values. For a project key starting at 2 it reads WHERE PROJECT_ID = &2 AND PREF_NAME = &3
// AND CLASS_ID = &4. The key must be bound in the same order; an empty key gives an empty text.
std::string where_of(const apisql::Binds &key, std::size_t first_marker)
{
    std::string w;
    for (std::size_t i = 0; i < key.size(); ++i)
        w += (i ? " AND " : " WHERE ") + key[i].column + " = &" + std::to_string(first_marker + i);
    return w;
}

// The REF_TYPE_NAME and DATA_TYPE of the setting's frame field: 1, 5 when
// the setting has none, 3.
[[nodiscard]] Rc setting_field(const std::string &name, std::string *type_name, long *data_type)
{
    apisql::Rows rows;
    const Rc rc = apisql::select("SELECT REF_TYPE_NAME, DATA_TYPE FROM ZZ_FRAME_FIELD WHERE FRM_FLD_ID = &1",
                                 {{"ZZ_FRAME_FIELD", "FRM_FLD_ID", name}}, rows);
    // Only "no row" keeps its own code, every other failure becomes 3.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    *type_name = str_rtrimmed(rows[0][0].c_str());
    // A DATA_TYPE that does not read as a number becomes 0, which S_check_setup_value counts among
    // the text types. Callers that need only the type name pass null.
    if (data_type != nullptr && !is_integer(rows[0][1], data_type))
        *data_type = 0;
    return RC_OK;
}

} // namespace

// Result 1 with an empty name means that the frame field exists but names no user-defined type.
[[nodiscard]] Rc GetUdtpNameForSetupField(const char *name, std::string *type_name)
{
    return setting_field(name, type_name, nullptr);
}

// Id to description (direction 1) or description to id (direction 0).
[[nodiscard]] Rc S_ConvertSetupValue(const std::string &name, std::string &value, const char *type, short direction)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    std::string type_name = type != nullptr ? str_rtrimmed(type) : "";
    long id = 0;
    // A value that is not a number cannot be an id. It is left as it is and counts as success,
    // before any lookup takes place.
    if (direction == 1 && !is_integer(value, &id))
        return RC_OK;
    // A type given by the caller wins over the one of the frame field. The lookup can end with 5
    // when the setting has no frame field.
    if (type_name.empty()) {
        const Rc rc = setting_field(name, &type_name, nullptr);
        if (rc != RC_OK)
            return rc;
    }
    // Without a user-defined type there is nothing to translate, and the value stands for itself.
    if (type_name.empty())
        return RC_OK;
    if (direction == 1) {
        MDscEl *dsc = nullptr;
        short position = 0;
        const Rc rc = UDTP_GetMDscById(type_name.c_str(), "-1", 0, static_cast<short>(id), &dsc, &position);
        if (rc == RC_OK) {
            // The text is copied into value before the descriptor is freed below. A type entry
            // without SHORT_DESCR gives an empty text.
            const char *d = static_cast<const char *>(MDscFindValue(dsc, "SHORT_DESCR", nullptr));
            value = d != nullptr ? str_rtrimmed(d) : "";
        }
        // Freed on failure as well; value is still unchanged then.
        MDscFree(dsc, 1);
        return rc;
    }
    MDscOwner partial;
    const std::string wanted = str_rtrimmed(value.c_str());
    // The length is at least 1, so that a blank description does not make an element of length 0.
    if (MDscAddEl(&partial.d, 1, "SHORT_DESCR", KDT_STR_TYPE,
                  static_cast<short>(std::max<std::size_t>(wanted.size(), 1)), 0, wanted.c_str()) != RC_OK)
        return RC_FAILED;
    short vid = 0, position = 0;
    const Rc rc = UDTP_GetIdByMDsc(type_name.c_str(), "-1", 0, partial.d, &vid, &position);
    // Whatever the lookup fails on is reported as a description not found in the type, and value
    // keeps the text it came with.
    if (rc != RC_OK) {
        mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", "Udtp", 3, wanted.c_str(), type_name.c_str(), name.c_str());
        return RC_FAILED;
    }
    value = std::to_string(vid);
    return RC_OK;
}

// The value check of a write: 1, 3 or 5 (no frame field: nothing written).
[[nodiscard]] Rc S_check_setup_value(const char *name, const char *cls, const char *value)
{
    (void)cls;
    std::string type_name;
    long data_type = 0;
    const Rc rc = setting_field(name, &type_name, &data_type);
    if (rc != RC_OK)
        return rc;
    // Only a text type without a user-defined type takes any value. DATA_TYPE 1 with a type name
    // needs a number that the type knows, and DATA_TYPE 5 without one needs just a number.
    const bool text_type = data_type >= 0 && data_type <= 2;
    if (!text_type || !type_name.empty()) {
        long id = 0;
        // The range has to be tested before the cast to short in the lookup below: 40000 would
        // arrive there as -25536.
        if (!is_integer(value, &id) || id < INT16_MIN || id > INT16_MAX) {
            mess_report("E-0015-WRONG-VALUE_ENTERED", api::kAreaVpdm, 1, name);
            return RC_FAILED;
        }
        // A negative answer means that the type has no entry with this id.
        if (!type_name.empty() && UDTP_GetNoById_Simple(type_name.c_str(), static_cast<short>(id)) < 0) {
            mess_report("E-0229-COMM-UDTYPE_IS_ABSENT", api::kAreaVpdm, 1, value);
            return RC_FAILED;
        }
    }
    return RC_OK;
}

namespace {

// Ends the change by its result and the caller's end mode: rc, or the
// commit's failure (the change is not stored then).
[[nodiscard]] Rc end_transaction(Rc rc, int end_mode)
{
    // Bit 1 of the mode commits a success and bit 2 keeps the rollback away from a failure. Mode 0
    // leaves a success open and rolls a failure back, 1 commits or rolls back, 2 does neither, and
    // 3 commits a success but leaves a failure to the caller.
    if (rc == RC_OK && (end_mode & 1))
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    if (rc != RC_OK && !(end_mode & 2))
        rollback_after_failure(); // always succeeds; rc tells the failure
    return rc;
}

// Copies every row of the applying project and user to the given ones.
[[nodiscard]] Rc copy_default_rows(SetupLevel level, const std::string &from_p, const std::string &from_u,
                                   const std::string &to_p, const std::string &to_u)
{
    const char *t = table_of(level);
    apisql::Binds owner{{t, "PROJECT_ID", from_p}};
    if (level == SetupLevel::User)
        owner.push_back({t, "USER_NAME", from_u});
    apisql::Rows rows;
    Rc rc = apisql::select(std::string("SELECT CLASS_ID, PREF_NAME, PREF_VALUE FROM ") + t + where_of(owner, 1), owner,
                           rows);
    // Having no shared rows to copy is a normal case, so the write goes on with its own row.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    // The first failure ends the loop through rc. Rows inserted up to then stay in the open
    // transaction until end_transaction decides about them.
    for (std::size_t i = 0; rc == RC_OK && i < rows.size(); ++i) {
        MDscOwner obj;
        rc = apisql::add_text(obj.d, "PROJECT_ID", to_p);
        if (rc == RC_OK && level == SetupLevel::User)
            rc = apisql::add_text(obj.d, "USER_NAME", to_u);
        if (rc == RC_OK)
            rc = apisql::add_text(obj.d, "CLASS_ID", rows[i][0]);
        if (rc == RC_OK)
            rc = apisql::add_text(obj.d, "PREF_NAME", rows[i][1]);
        // An empty value is stored as one blank, as in the other writes of this column; reading
        // cuts trailing blanks and so makes it empty again.
        if (rc == RC_OK)
            rc = apisql::add_text(obj.d, "PREF_VALUE", rows[i][2].empty() ? " " : rows[i][2]);
        if (rc == RC_OK)
            rc = ETRN_InsertObj(t, obj.d, 0, TRANS_END_NO_ROLLBACK, 1, 0, 0);
    }
    return rc;
}

// The pair a call works for, with the gaps filled by defaults().
struct Owner {
    std::string project, user;
};

// A blank project or user is replaced on its own: only a user given means that user in the current
// project.
Owner defaults(const char *project, const char *user)
{
    return {blank_or(project, current_project().c_str()), blank_or(user, current_user().c_str())};
}

// Both parts have to match, since the loaded values belong to the current project and user
// together.
bool is_current(const Owner &o)
{
    return o.project == current_project() && o.user == current_user();
}

} // namespace

[[nodiscard]] Rc LPDM_Set_Setup_value_internal(const char *project, const char *user, const char *name, const char *cls,
                                               const char *value, short mode, short end_mode, short *reload)
{
    const char *fn = "LPDM_Set_Setup_value";
    *reload = 0;
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    // Mode 0 stores the value in the database and mode 1 changes the loaded values only; other
    // modes are refused.
    if (name == nullptr || value == nullptr || (mode != 0 && mode != 1))
        return bad_param(fn);
    const Owner o = defaults(project, user);
    const std::string setting = str_rtrimmed(name);
    // No class means "*", the row that holds for all classes.
    const std::string klass = blank_or(cls, "*");
    const std::string v = str_rtrimmed(value);
    if (setting.empty() || setting.size() > kPrefWidth || klass.size() > kPrefWidth || v.size() > kPrefWidth ||
        o.project.size() > kProjectWidth || o.user.size() > kUserWidth)
        return bad_param(fn);
    // Applies to both modes. A setting without a frame field returns 5 here, and neither a table
    // nor the loaded values change.
    Rc rc = S_check_setup_value(setting.c_str(), klass.c_str(), v.c_str());
    if (rc != RC_OK)
        return rc;
    if (mode == 0) {
        const std::optional<SetupLevel> found = level_of_setting(setting);
        if (!found)
            return RC_FAILED;
        const SetupLevel level = *found;
        // The comparison of users counts only at user level; at the other two levels the first
        // test already leads to is_admin().
        if ((level != SetupLevel::User || o.user != current_user()) && !is_admin()) {
            mess_report("E-0033-AUTH-NOAUTH", api::kAreaVpdm);
            return RC_FAILED;
        }
        std::string ap, au;
        if (resolve_owner(level, o.project, o.user, &ap, &au) != RC_OK)
            return RC_FAILED;
        // This has to come before the update. resolve_owner picks an owner as soon as it has a
        // single row, so one new row alone would hide all the shared settings. If P1 has none and
        // "*" has 40, P1 gets copies of the 40 first and then the changed value.
        if (keyed_by_project(level) && !has_rows(level, o.project, o.user))
            rc = copy_default_rows(level, ap, au, o.project, o.user);
        const char *t = table_of(level);
        const apisql::Binds key = setup_key(level, o.project, o.user, setting, klass);
        if (rc == RC_OK) {
            // The value takes marker 1, so the key follows it in the list and where_of starts
            // counting at 2.
            apisql::Binds binds{{t, "PREF_VALUE", v.empty() ? " " : v}};
            binds.insert(binds.end(), key.begin(), key.end());
            rc = apisql::exec(std::string("UPDATE ") + t + " SET PREF_VALUE = &1" + where_of(key, 2), binds);
        }
        // No row matched the update, so the setting is new for this owner and class and gets
        // inserted. A failure of the copy or the update skips this part.
        if (rc == RC_NOT_FOUND) {
            MDscOwner obj;
            rc = RC_OK;
            // The key columns serve as the columns of the new row, so a site row gets no
            // PROJECT_ID or USER_NAME.
            for (const apisql::Bind &b : key)
                if (rc == RC_OK)
                    rc = apisql::add_text(obj.d, b.column.c_str(), b.value);
            if (rc == RC_OK)
                rc = apisql::add_text(obj.d, "PREF_VALUE", v.empty() ? " " : v);
            if (rc == RC_OK)
                rc = ETRN_InsertObj(t, obj.d, 0, TRANS_END_NO_ROLLBACK, 1, 0, 0);
        }
        // The copied rows and the changed one end together. The loaded values are touched only
        // after this has succeeded.
        rc = end_transaction(rc, end_mode);
        if (rc != RC_OK)
            return rc;
        const std::string cp = current_project(), cu = current_user();
        // Asks for a reload when the written rows are ones the session draws on. A site value
        // concerns everyone; a project value counts for the current project, or for "*" while the
        // current project has no rows of its own.
        if (level == SetupLevel::Site)
            *reload = 1;
        else if (level == SetupLevel::Project)
            *reload = o.project == cp || (o.project[0] == '*' && !has_rows(SetupLevel::Project, cp, cu));
        else {
            std::string cap, cau;
            (void)resolve_owner(SetupLevel::User, cp, cu, &cap, &cau);
            *reload = is_current(o) || (o.project == cap && o.user == cau);
        }
    }
    if (is_current(o)) {
        const std::string stored = v.empty() ? " " : v;
        // The size includes the terminating zero, so the blank that stands for an empty value is
        // passed with size 2. The class "*" is handed over as null.
        return STUP_SetValue(setting.c_str(), stored.c_str(), KDT_STR_TYPE, static_cast<short>(stored.size() + 1),
                             klass == "*" ? nullptr : klass.c_str()) == RC_OK
            ? RC_OK
            : RC_FAILED;
    }
    // Mode 1 has only the loaded values to work on, and those belong to the current pair, so no
    // other owner can be served.
    if (mode == 1)
        return bad_param(fn);
    return RC_OK;
}

VPDMAPI_EXPORT void PRL_Reload_Setup(void)
{
    STUP_Free();
}

VPDMAPI_EXPORT int PRL_Get_Setup_val(const char *name, const char *cls, char *buffer, short length, short *out_length)
{
    if (api::need_session() != RC_OK)
        return 3;
    // The buffer may be null, which asks for the length alone; out_length is required.
    if (name == nullptr || out_length == nullptr)
        return rc_number(bad_param("PRL_Get_Setup_val"));
    // A missing class and "*" mean the same and are both passed on as null.
    const std::string klass = blank_or(cls, "*");
    char value[257] = {};
    const Rc rc = STUP_GetValue(name, value, KDT_STR_TYPE, sizeof value - 1, klass == "*" ? nullptr : klass.c_str());
    if (rc != RC_OK)
        return rc_number(rc);
    const std::string text = str_rtrimmed(value);
    *out_length = static_cast<short>(text.size());
    if (buffer != nullptr && length > 0) {
        // One byte is kept for the terminating zero. With length 4 the value "ABCDEF" gives "ABC"
        // and an out_length of 3; without a buffer out_length is 6.
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        *out_length = static_cast<short>(n);
    }
    return 1;
}

VPDMAPI_EXPORT int PRL_Get_Setup_Description(const char *name, const char *cls, char *buffer, short length,
                                             short *needed)
{
    // The buffer is required here, unlike in PRL_Get_Setup_val, because the value is read back
    // from it. A missing session still takes precedence over the bad parameter.
    if (buffer == nullptr || needed == nullptr)
        return api::need_session() != RC_OK ? 3 : rc_number(bad_param("PRL_Get_Setup_Description"));
    short got = 0;
    Rc rc = rc_from_number(PRL_Get_Setup_val(name, cls, buffer, length, &got));
    if (rc != RC_OK)
        return rc_number(rc);
    // The needed size counts the terminating zero, unlike the out_length of PRL_Get_Setup_val.
    std::string value = buffer;
    *needed = static_cast<short>(value.size() + 1);
    // A text that is no number cannot be an id; it already stands in the buffer as the answer.
    if (!is_integer(value, nullptr))
        return 1;
    rc = S_ConvertSetupValue(name, value, nullptr, 1);
    if (rc != RC_OK)
        return rc_number(rc);
    int32_t need = 0;
    // The description replaces the id in the buffer, and the size it needs is capped to what a
    // short can hold.
    api::copy_out(value.c_str(), buffer, length, &need);
    *needed = static_cast<short>(std::min<int32_t>(need, INT16_MAX));
    return 1;
}

VPDMAPI_EXPORT int LPDM_Get_Setup_value(const char *project, const char *user, const char *name, const char *cls,
                                        char *buffer, int32_t length, short *out_length, short to_description)
{
    const char *fn = "LPDM_Get_Setup_value";
    if (api::need_session() != RC_OK)
        return 3;
    if (name == nullptr || out_length == nullptr || length < 0)
        return rc_number(bad_param(fn));
    const Owner o = defaults(project, user);
    const std::string setting = str_rtrimmed(name);
    const std::string klass = blank_or(cls, "*");
    if (setting.empty() || setting.size() > kPrefWidth || klass.size() > kPrefWidth ||
        o.project.size() > kProjectWidth || o.user.size() > kUserWidth)
        return rc_number(bad_param(fn));
    // PRL_Get_Setup_val takes a short, so a length of 40000 is passed as 32767; a plain cast would
    // make it negative.
    const short small = static_cast<short>(std::min<int32_t>(length, INT16_MAX));
    std::string value;
    Rc rc = RC_OK;
    // For the current project and user the loaded values answer at once, without a search through
    // the tables.
    bool loaded = is_current(o);
    if (!loaded) {
        const std::optional<SetupLevel> level = level_of_setting(setting);
        if (!level)
            return 3;
        std::string ap, au;
        if (resolve_owner(*level, o.project, o.user, &ap, &au) != RC_OK)
            return 3;
        // The rows that apply may turn out to be those of the session even when another pair was
        // asked for; the loaded values serve then as well. In the other cases the table is read.
        loaded = *level == SetupLevel::Site || (*level == SetupLevel::Project && ap == current_project()) ||
            (*level == SetupLevel::User && ap == current_project() && au == current_user());
        if (!loaded) {
            apisql::Rows rows;
            const char *t = table_of(*level);
            apisql::Binds key = setup_key(*level, ap, au, setting, klass);
            rc = apisql::select(std::string("SELECT PREF_VALUE FROM ") + t + where_of(key, 1), key, rows);
            // A row for the class itself wins, and only when there is none does the row for all
            // classes count. The last key element is the class, as setup_key builds it.
            if (rc == RC_NOT_FOUND && klass != "*") {
                key.back().value = "*";
                rc = apisql::select(std::string("SELECT PREF_VALUE FROM ") + t + where_of(key, 1), key, rows);
            }
            // 5 means that neither the class nor "*" has a row with this owner.
            if (rc != RC_OK)
                return rc == RC_NOT_FOUND ? 5 : 3;
            value = str_rtrimmed(rows[0][0].c_str());
            *out_length = static_cast<short>(value.size());
            if (buffer != nullptr && length > 0)
                api::copy_out(value.c_str(), buffer, length, nullptr);
        }
    }
    if (loaded) {
        rc = rc_from_number(PRL_Get_Setup_val(setting.c_str(), klass.c_str(), buffer, small, out_length));
        if (rc != RC_OK)
            return rc_number(rc);
    }
    // Both sources have left the value in the buffer, so the translation starts from there and
    // cannot run without one. A value that is no number comes back unchanged.
    if (to_description == 1 && buffer != nullptr && length > 0) {
        value = buffer;
        rc = S_ConvertSetupValue(setting, value, nullptr, 1);
        value = str_rtrimmed(value.c_str());
        api::copy_out(value.c_str(), buffer, length, nullptr);
        *out_length = static_cast<short>(std::strlen(buffer));
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int LPDM_Get_multiple_setup_values(const char *project, const char *user, int32_t kind,
                                                  ApiQueryHandle *handle, short to_description)
{
    const char *fn = "LPDM_Get_multiple_setup_values";
    if (api::need_session() != RC_OK)
        return 3;
    if (handle == nullptr)
        return rc_number(bad_param(fn));
    const std::optional<SetupLevel> named = setup_level(kind);
    if (!named)
        return 3;
    const SetupLevel level = *named;
    const Owner o = defaults(project, user);
    if (o.project.size() > kProjectWidth || o.user.size() > kUserWidth)
        return rc_number(bad_param(fn));
    std::string ap, au;
    if (resolve_owner(level, o.project, o.user, &ap, &au) != RC_OK)
        return 3;
    const char *t = table_of(level);
    const apisql::Binds owner = owner_key(level, ap, au);
    apisql::Rows rows;
    const Rc rc = apisql::select(std::string("SELECT CLASS_ID, PREF_NAME, PREF_VALUE FROM ") + t + where_of(owner, 1) +
                                     " ORDER BY PREF_NAME, CLASS_ID",
                                 owner, rows);
    // No rows is no failure: the caller gets a registered result without rows.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return 3;
    MDscOwner layout;
    // The layout has to name the same columns, under the same level conditions, as the rows added
    // further down.
    if (keyed_by_project(level) &&
        MDscAddEl(&layout.d, 1, "PROJECT_ID", KDT_STR_TYPE, kProjectWidth + 1, 0, nullptr) != RC_OK)
        return 3;
    if (level == SetupLevel::User &&
        MDscAddEl(&layout.d, 1, "USER_NAME", KDT_STR_TYPE, kUserWidth + 1, 0, nullptr) != RC_OK)
        return 3;
    if (MDscAddEl(&layout.d, 1, "CLASS_ID", KDT_STR_TYPE, kPrefWidth + 1, 0, nullptr) != RC_OK ||
        MDscAddEl(&layout.d, 1, "PREF_NAME", KDT_STR_TYPE, kPrefWidth + 1, 0, nullptr) != RC_OK ||
        MDscAddEl(&layout.d, 1, "PREF_VALUE", KDT_STR_TYPE, kValueWidth + 1, 0, nullptr) != RC_OK)
        return 3;
    ArrayOwner result;
    if (ArrayCreateAdv(&result.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return 3;
    for (std::vector<std::string> &r : rows) {
        std::string value = str_rtrimmed(r[2].c_str());
        std::string klass = str_rtrimmed(r[0].c_str());
        const std::string setting = str_rtrimmed(r[1].c_str());
        if (to_description == 1) {
            if (S_ConvertSetupValue(setting, value, nullptr, 1) != RC_OK)
                return 3;
            // For RELATED_FILE the class column holds an id of the type DOC_TYPE, so it is
            // translated too; "*" is no id and stays.
            if (setting == "RELATED_FILE" && klass != "*" && S_ConvertSetupValue(setting, klass, "DOC_TYPE", 1) != RC_OK)
                return 3;
        }
        MDscOwner row;
        Rc add = RC_OK;
        if (keyed_by_project(level))
            add = apisql::add_text(row.d, "PROJECT_ID", ap);
        if (add == RC_OK && level == SetupLevel::User)
            add = apisql::add_text(row.d, "USER_NAME", au);
        if (add == RC_OK)
            add = apisql::add_text(row.d, "CLASS_ID", klass);
        if (add == RC_OK)
            add = apisql::add_text(row.d, "PREF_NAME", setting);
        // A description can be longer than the column, so it is cut to the 60 characters the
        // layout has room for.
        if (add == RC_OK)
            add = apisql::add_text(row.d, "PREF_VALUE", value.substr(0, kValueWidth));
        if (add != RC_OK || ArrayAddRow(result.a, row.d, 0) != RC_OK)
            return 3;
    }
    // The array is registered while result still owns it. Only after that does release() hand it
    // over, so the caller's handle is set on success alone.
    if (DAPI_QueryHandleRegistr(result.a, t, api::kQueryResolveTypes) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return 1;
}

VPDMAPI_EXPORT int LPDM_Set_Setup_value(const char *project, const char *user, const char *name, const char *cls,
                                        const char *value, short mode, short to_id, int32_t end_mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (name == nullptr || value == nullptr)
        return rc_number(bad_param("LPDM_Set_Setup_value"));
    std::string v = value;
    if (v.size() > kValueWidth)
        return rc_number(bad_param("LPDM_Set_Setup_value"));
    // The description becomes an id before the inner call, whose checks then see the value as it
    // will be stored.
    if (to_id == 1) {
        const Rc rc = S_ConvertSetupValue(str_rtrimmed(name), v, nullptr, 0);
        if (rc != RC_OK)
            return rc_number(rc);
    }
    short reload = 0;
    const Rc rc =
        LPDM_Set_Setup_value_internal(project, user, name, cls, v.c_str(), mode, static_cast<short>(end_mode), &reload);
    // Dropping the loaded values comes last and only after success, once the new row is in place.
    if (rc == RC_OK && reload)
        PRL_Reload_Setup();
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_Set_Setup_val(const char *name, const char *cls, const char *value, int32_t mode,
                                     int32_t end_mode)
{
    // Null for project and user stands for the current ones, and the value is taken as it is,
    // without translation.
    return LPDM_Set_Setup_value(nullptr, nullptr, name, cls, value, static_cast<short>(mode), 0, end_mode);
}

VPDMAPI_EXPORT int LPDM_Set_multiple_setup_values(const char *project, const char *user, ApiQueryHandle rows,
                                                  short mode, short to_id, int32_t end_mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    // No list means nothing to write, which counts as success.
    if (rows == nullptr)
        return 1;
    auto *a = reinterpret_cast<Array *>(rows);
    if (DAPI_IsThisQueryHandle(a->descr) != 1) {
        mess_report("S-0604-API-INV-HANDLE", api::kAreaVpdm);
        return 3;
    }
    bool reload = false;
    for (int32_t i = 0; i < a->row_count; ++i) {
        // The descriptor goes back to its base before it is moved to row i, and again after the
        // values are read, so the write below does not run with it set to a row.
        ArrayMDscToBase(a);
        if (ArrayMDscToRow(a, i) != RC_OK)
            return 3;
        std::string texts[3];
        const char *cols[3] = {"PREF_NAME", "CLASS_ID", "PREF_VALUE"};
        for (int c = 0; c < 3; ++c) {
            // Columns are found by name, so their order in the caller's result does not matter,
            // but all three have to be there.
            short field = -1;
            if (MDscFindValue(a->descr, cols[c], &field) == nullptr || field < 0)
                return rc_number(bad_param("LPDM_Set_multiple_setup_values"));
            // The texts are copies, so they outlast the return of the descriptor to its base.
            texts[c] = str_rtrimmed(api::value_text(a->descr[field]).c_str());
        }
        ArrayMDscToBase(a);
        std::string name = texts[0], klass = texts[1], value = texts[2];
        if (value.size() > kValueWidth)
            return rc_number(bad_param("LPDM_Set_multiple_setup_values"));
        Rc rc = RC_OK;
        if (to_id == 1)
            rc = S_ConvertSetupValue(name, value, nullptr, 0);
        // The reverse of the translation in LPDM_Get_multiple_setup_values. An empty class is left
        // out as well, because the write turns it into "*".
        if (rc == RC_OK && name == "RELATED_FILE" && !klass.empty() && klass != "*")
            rc = S_ConvertSetupValue(name, klass, "DOC_TYPE", 0);
        short ask = 0;
        // The end mode applies to each row by itself: with 1 every row is committed on its own,
        // and rows stored before a failing one stay.
        if (rc == RC_OK)
            rc = LPDM_Set_Setup_value_internal(project, user, name.c_str(), klass.c_str(), value.c_str(), mode,
                                               static_cast<short>(end_mode), &ask);
        if (rc != RC_OK)
            return rc_number(rc);
        // One row that needs it is enough, and the reload then happens once after the whole list.
        reload = reload || ask;
    }
    if (reload)
        PRL_Reload_Setup();
    return 1;
}
