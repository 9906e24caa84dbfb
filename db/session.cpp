// db/session.cpp - current user, project, database and configuration (see
// db/session.h). The configuration file lives in db/session_cfg.cpp.
#include "db/session.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "db/fsql_ddl.h"
#include "db/fsql_describe.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/setup.h"
#include "db/from_gui.h"

namespace {

int16_t g_user_type = 0;

// What a program reads next after its log-in (SESS_SetReadAfterLogIn).
std::function<std::vector<FsqlReadAheadSelect>()> g_read_after_log_in;

std::string rtrim(const char *text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// Stores the descriptor (taken over) as an Entity under a global entry.
[[nodiscard]] Rc store_entry(const char *entry, const char *entity_name, MDscEl **dsc)
{
    Entity *e = EntityCreate(entity_name, dsc, 1);
    if (e == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Session");
    Rc rc = FRM_CurrObjSet(nullptr, entry, e);
    EntityFree(e, 1);
    return rc;
}

Rc store_db_id(int16_t id)
{
    MDscOwner record;
    Rc rc = MDscAddEl(&record.d, 1, "DB_ID", KDT_SHORT_TYPE, 2, 0, &id);
    return rc == RC_OK ? store_entry("DB", "CurrDB", &record.d) : rc;
}

MDscEl *entry_descr(const char *entry)
{
    DataObj *obj = FRM_CurrObjGet(nullptr, entry, -1);
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

void *entry_value(const char *entry, const char *name)
{
    MDscEl *d = entry_descr(entry);
    return d != nullptr ? MDscFindValue(d, name, nullptr) : nullptr;
}

[[nodiscard]] Rc text_key(MDscEl **key, const char *name, const std::string &value)
{
    short length = static_cast<short>(value.size() + 1);
    return MDscAddEl(key, 1, name, KDT_STR_TYPE, length, 0, value.c_str());
}

Rc read_short(const MDscEl *d, const char *name, int16_t *out)
{
    short i = -1;
    const void *v = MDscFindValue(d, name, &i);
    if (v == nullptr || i < 0)
        return RC_NOT_FOUND;
    short status = 0;
    (void)status;
    int16_t value = 0;
    if (d[i].type == KDT_SHORT_TYPE || d[i].type == KDT_DB_ID_TYPE)
        std::memcpy(&value, v, sizeof value);
    else if (d[i].type == KDT_LONG_TYPE || d[i].type == KDT_OBJECT_ID_TYPE) {
        int32_t l = 0;
        std::memcpy(&l, v, sizeof l);
        value = static_cast<int16_t>(l);
    } else
        return RC_NOT_FOUND;
    if (value == KDT_EMPTY_SHORT)
        return RC_NOT_FOUND;
    *out = value;
    return RC_OK;
}

// The log-in's reads sent in one round trip, given the user's select as its
// read opens it: the clean-up of the database number's table first (its
// failure is ignored and it touches nothing read here), then the user's
// read, the number and the setup values with what the program reads next.
// The setup values' select is the one made for the user as named, with
// rights: its load takes the rows read only where its own select is that
// one, and any other runs its own. True when the number's read is left to
// take what went ahead.
bool read_log_in_ahead(const std::string &name, const FsqlReadAheadSelect &user_select)
{
    bool sent = false;
    STUP_WithLoadSelectFor(name.c_str(), true, [&](const std::vector<FsqlReadAheadSelect> &setup) {
        std::vector<FsqlReadAheadSelect> after = setup;
        if (g_read_after_log_in)
            for (FsqlReadAheadSelect &next : g_read_after_log_in())
                after.push_back(std::move(next));
        sent = fsql_db_id_clean_up_ahead({user_select}, after);
    });
    return sent;
}

} // namespace

Rc SetCurrentUser(const char *user_name, const char *project_id)
{
    TraceScope trace("SetCurrentUser");
    STUP_InstallHooks();
    STUP_Free();
    std::string name = user_name != nullptr ? user_name : "";
    std::string project = rtrim(project_id);
    MDscOwner key, record;
    Rc rc = text_key(&key.d, "USER_NAME", name);
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&record.d, 0, 0, nullptr, 1, "USERS");
    if (rc != RC_OK) {
        g_user_type = -1;
        return rc;
    }
    // Until the user is established the session has no rights.
    int16_t type = -1;
    // Where the engine reads ahead and the database number is still to be
    // read, the user's read goes behind the number's clean-up with the reads
    // after it.
    bool read_ahead = false;
    DbRetrieveBeforeOpen ahead;
    if (FSQL_ReadsAhead())
        ahead = [&](const FsqlReadAheadSelect &own) { read_ahead = read_log_in_ahead(name, own); };
    rc = db_retrieve_reading_ahead("USERS", 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK, ahead);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-0206-COMM-USER-LOGIN", "", 1, name.c_str());
        MDscSetEmptyAll(record.d);
    } else if (rc == RC_OK) {
        int16_t max_type = -1;
        (void)read_short(record.d, "MAX_TYPE", &max_type);
        if (project.empty()) {
            type = max_type;
        } else {
            MDscOwner up;
            const char *cols[] = {"USER_TYPE"};
            rc = text_key(&key.d, "PROJECT_ID", project);
            if (rc == RC_OK)
                rc = MDscCreateDBObj_Part(&up.d, 0, 0, nullptr, "USER_PROJECT", 1, cols);
            if (rc == RC_OK)
                rc = db_retrieve("USER_PROJECT", 1, key.d, up.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
            if (rc == RC_OK && read_short(up.d, "USER_TYPE", &type) != RC_OK)
                type = -1;
        }
        if (max_type == 7) {
            type = 7;
            if (rc == RC_NOT_FOUND)
                rc = RC_OK;
        }
    }
    g_user_type = rc == RC_OK ? type : -1;
    Rc stored = MDscAddEl(&record.d, 1, "USER_TYPE", KDT_SHORT_TYPE, 2, 0, &g_user_type);
    if (stored == RC_OK)
        stored = store_entry("USERS", "CurrUser", &record.d);
    if (stored == RC_OK)
        stored = read_ahead ? store_db_id(FSQL_GetDB_ID()) : SetCurrentDB_ID();
    return stored != RC_OK ? stored : rc;
}

Rc SetCurrentStartupUser()
{
    TraceScope trace("SetCurrentStartupUser");
    STUP_InstallHooks();
    STUP_Free();
    MDscOwner record;
    Rc rc = MDscCreateDBObj(&record.d, 0, 0, nullptr, 1, "USERS");
    g_user_type = 7;
    if (rc == RC_OK)
        rc = MDscAddEl(&record.d, 1, "USER_TYPE", KDT_SHORT_TYPE, 2, 0, &g_user_type);
    if (rc == RC_OK)
        rc = store_entry("USERS", "CurrUser", &record.d);
    if (rc == RC_OK)
        rc = SetCurrentDB_ID();
    return rc;
}

// No user: an empty USERS record and no rights (type -1), as after a log-in
// that could not establish its user.
Rc SetCurrentNoUser()
{
    TraceScope trace("SetCurrentNoUser");
    STUP_InstallHooks();
    STUP_Free();
    MDscOwner record;
    Rc rc = MDscCreateDBObj(&record.d, 0, 0, nullptr, 1, "USERS");
    g_user_type = -1;
    if (rc == RC_OK)
        rc = MDscAddEl(&record.d, 1, "USER_TYPE", KDT_SHORT_TYPE, 2, 0, &g_user_type);
    if (rc == RC_OK)
        rc = store_entry("USERS", "CurrUser", &record.d);
    return rc;
}

Rc SetCurrentProject(const char *project_id)
{
    TraceScope trace("SetCurrentProject");
    STUP_InstallHooks();
    STUP_Free();
    std::string project = rtrim(project_id);
    MDscOwner record;
    if (project.empty()) {
        Rc rc = MDscAddEl(&record.d, 1, "PROJECT_ID", KDT_STR_TYPE, 20, 0, "");
        return rc == RC_OK ? store_entry("PROJECT", "Currproj", &record.d) : rc;
    }
    MDscOwner key;
    Rc rc = text_key(&key.d, "PROJECT_ID", project);
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&record.d, 0, 0, nullptr, 1, "PROJECT");
    if (rc != RC_OK)
        return rc;
    rc = db_retrieve("PROJECT", 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-0112-COMM-NOT_FOUND", "", 1, project.c_str());
        MDscSetEmptyAll(record.d);
    } else if (rc != RC_OK) {
        MDscSetEmptyAll(record.d);
    }
    Rc stored = store_entry("PROJECT", "Currproj", &record.d);
    return stored != RC_OK ? stored : rc;
}

Rc SetCurrentDB_ID()
{
    TraceScope trace("SetCurrentDB_ID");
    // The setup values come next in a log-in: their select goes with the
    // database number's, after the number's clean-up write.
    // So do the program's own next selects, when it has given them.
    int16_t id = -1;
    STUP_WithLoadSelect([&id](const std::vector<FsqlReadAheadSelect> &setup) {
        if (!g_read_after_log_in || !FSQL_ReadsAhead()) {
            id = fsql_db_id_reading_ahead(setup);
            return;
        }
        std::vector<FsqlReadAheadSelect> after = setup;
        for (FsqlReadAheadSelect &next : g_read_after_log_in())
            after.push_back(std::move(next));
        id = fsql_db_id_reading_ahead(after);
    });
    return store_db_id(id);
}

void SESS_SetReadAfterLogIn(std::function<std::vector<FsqlReadAheadSelect>()> selects)
{
    g_read_after_log_in = std::move(selects);
}

Rc ECOM_InitConfig(int32_t config_id)
{
    TraceScope trace("ECOM_InitConfig");
    MDscOwner key, record;
    Rc rc = MDscCreateIdentObj(&key.d, 0, 0, nullptr, "BASE_CONFIG", 0);
    if (rc == RC_OK && MDscCount(key.d) > 0) {
        // The configuration id goes to CONFIG_ID when the identifier has it, else to its first key.
        short at = 0;
        for (short i = 0; key.d[i].name != nullptr; ++i)
            if (std::strcmp(key.d[i].name, "CONFIG_ID") == 0)
                at = i;
        rc = MDscSetValueTypeN(key.d, at, KDT_LONG_TYPE, 0, &config_id);
    }
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&record.d, 0, 0, nullptr, 1, "BASE_CONFIG");
    if (rc == RC_OK)
        rc = db_retrieve("BASE_CONFIG", 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    return store_entry("BASE_CONFIG", "CurrConfig", &record.d);
}

const char *GetCurrentUser()
{
    return static_cast<const char *>(entry_value("USERS", "USER_NAME"));
}

int16_t *GetCurrentUserType()
{
    auto *v = static_cast<int16_t *>(entry_value("USERS", "USER_TYPE"));
    return v != nullptr ? v : &g_user_type;
}

const char *GetCurrentPassword()
{
    return static_cast<const char *>(entry_value("USERS", "PASSWORD"));
}

const char *GetCurrentProject()
{
    return static_cast<const char *>(entry_value("PROJECT", "PROJECT_ID"));
}

const char *GetCurrentOsLogin()
{
    return std::getenv("USERNAME");
}

const char *GetCurrentHost()
{
    static std::string host;
    // With a database the entry is made for this host on first use.
    MDscEl *node = entry_descr("NETNODE");
    if (node == nullptr && settings_get()->db_connected && ECOM_GetCurNND(&node, 1) != RC_OK)
        node = nullptr;
    host = rtrim(node != nullptr ? static_cast<const char *>(MDscFindValue(node, "NETNODE_KEY", nullptr)) : nullptr);
    return host.c_str();
}

short GetCurrLinkEffMode()
{
    int16_t mode = -1;
    if (STUP_GetValue("EFFE_MODE", &mode, KDT_SHORT_TYPE, 2, nullptr) != RC_OK || mode == KDT_EMPTY_SHORT)
        return -1;
    return mode;
}
