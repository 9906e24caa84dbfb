// reports/connect_db.cpp - configuration file, data source, connection to
// the product database and the template folder.
#include "reports/connect_db.h"

#include "reports/api_binding.h"
#include "reports/rw_files.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include "platform/esql/esql.h"


#include <cstdlib>
#include <fstream>

namespace {

constexpr const char *kTemplateProbe = "ItemPL.RPT";

std::string installation_dir()
{
    const char *d = std::getenv("VPDM_DIR");
    return d != nullptr ? d : "";
}

void take_bare_name(const std::string &name)
{
    RwState &s = rw();
    s.ZuvOdbcDatabase = name;
    s.ZuvDatabase = name;
    s.ZuvUser.clear();
    s.ZuvPassword.clear();
    s.ZuvDbType = "informix";
    s.InformixDsn = true;
}

void parse_connect_text(const std::string &t)
{
    RwState &s = rw();
    const auto slash = t.find('/');
    s.ZuvUser = t.substr(0, slash);
    s.ZuvOdbcDatabase = s.ZuvUser;
    const auto at = t.find('@');
    if (at == std::string::npos || at < slash) {
        s.ZuvPassword = t.substr(slash + 1);
        return;
    }
    s.ZuvPassword = t.substr(slash + 1, at - slash - 1);
    const std::string rest = rw_trim(t.substr(at + 1));
    const auto second = rest.find('@');
    if (second == std::string::npos) {
        s.ZuvDatabase = rest;
        return;
    }
    s.ZuvServer = rest.substr(second + 1);
    s.ZuvDatabase = rest.substr(0, second);
    s.InformixDsn = true;
}

bool has_letter_g_to_z(const std::string &v)
{
    for (char c : rw_upper(v))
        if (c >= 'G' && c <= 'Z')
            return true;
    return false;
}

// The first line of a file: up to LF, or a lone CR; without its line end.
bool first_line(const std::string &path, std::string *line)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    line->clear();
    char c;
    while (in.get(c) && c != '\n' && c != '\r')
        *line += c;
    return true;
}

std::optional<std::string> global_default(const std::string &column)
{
    const auto it = rw().GlobalDefaults.find(rw_upper(column));
    return it == rw().GlobalDefaults.end() ? std::nullopt : it->second;
}

// Registers "VeskZUV_REPORTS" in the form the connection state selects.
// False with a reason when the site names no driver for that form.
bool register_own_source(std::string *reason)
{
    const RwState &s = rw();
    const char *field = s.UpperCaseSql ? "DSN_SQLServer_Name" : s.InformixDsn ? "DSN_Informix_Name" : "DSN_Oracle_Name";
    const auto driver = global_default(field);
    if (!driver) {
        *reason = std::string("no driver name in ") + field;
        return false;
    }
    RwDataSource source{kRwOwnDsn, s.ZuvDatabase, s.ZuvServer, *driver};
    if (s.UpperCaseSql)
        source.database.clear();
    else if (!s.InformixDsn)
        source = {kRwOwnDsn, s.ZuvOdbcDatabase, s.ZuvDatabase, *driver};
    rw_register_data_source(source);
    return true;
}

// The esql connection name of a data source; "" when the file lacks it.
std::string connection_name(const std::string &dsn)
{
    for (const auto &source : rw_data_sources()) {
        if (source.name != dsn)
            continue;
        const std::string database = rw_trim(source.database);
        const std::string server = rw_trim(source.server);
        if (database.empty())
            return {};
        return server.empty() ? database : database + "@" + server;
    }
    return {};
}

// Lets the user pick one of the data sources; false when cancelled.
bool prompt_data_source()
{
    std::vector<std::string> names;
    for (const auto &source : rw_data_sources())
        names.push_back(source.name);
    const int chosen = rw_ui().choose("Select Data Source", names);
    if (chosen < 0 || chosen >= static_cast<int>(names.size()))
        return false;
    rw().ZuvDsn = names[static_cast<std::size_t>(chosen)];
    return true;
}

std::string g_last_error;

} // namespace

const std::string &rw_last_error()
{
    return g_last_error;
}

void rw_set_last_error(const std::string &text)
{
    g_last_error = text;
}

void rw_zuv_close()
{
    if (rw().ZuvConnection)
        esql_disconnect();
    rw().ZuvConnection = false;
}

namespace mdlConnectDbUtil {

bool ReadConfigFile()
{
    RwState &s = rw();
    std::string path = installation_dir() + "/veskpdm.cfg";
    if (!mdlSysUtil::PathExists(path, true, false)) {
        path = installation_dir() + "/pirla.cfg";
        if (!mdlSysUtil::PathExists(path, true, false)) {
            mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(31));
            return false;
        }
    }
    std::string line;
    if (!first_line(path, &line)) {
        mdlSysUtil::ShowMsg("Cannot read " + path);
        s.ZuvConnectText.clear();
        return true;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
        s.ZuvPassword.clear();
        s.ZuvConnectText.clear();
        return true;
    }
    const std::string v = line.substr(eq + 1);
    std::string t = v;
    s.ZuvVersion = 512;
    if (v.find('/') != std::string::npos) {
        parse_connect_text(v);
    } else if (has_letter_g_to_z(v)) {
        take_bare_name(v);
    } else {
        const std::string d = mdlAPI::DecodeText(v);
        if (d.empty()) {
            take_bare_name(v);
        } else if (d.find('/') != std::string::npos) {
            s.ZuvVersion = 513;
            parse_connect_text(d);
            t = d;
        } else if (v.size() <= 1) {
            take_bare_name(v);
        } else {
            s.ZuvVersion = 513;
            take_bare_name(d);
            t = d;
        }
    }
    s.ZuvConnectText = t;
    return true;
}

void FindDataSource()
{
    RwState &s = rw();
    if (!s.ZuvDatabase.empty()) {
        s.ZuvDsn = mdlAPI::FindDsnForDb(s.ZuvDatabase);
        if (s.ZuvDsn.empty() && !s.InformixDsn) {
            s.InformixDsn = true;
            s.ZuvDsn = mdlAPI::FindDsnForDb(s.ZuvDatabase);
            if (s.ZuvDsn.empty())
                s.InformixDsn = false;
        }
    }
    if (s.ZuvDsn.empty())
        s.ZuvDsn = ReportsRegistry::Get("ConnectDB", "DSN");
    s.ZuvDbType = ReportsRegistry::Get("ConnectDB", "DbType");
}

bool CheckDataSource()
{
    RwState &s = rw();
    if (s.ZuvDsn.empty())
        s.ZuvDsn = ReportsRegistry::Get("ConnectDB", "DSN");
    s.ZuvDbType = ReportsRegistry::Get("ConnectDB", "DbType");
    s.ZuvDatabase = rw_trim(s.ZuvDatabase);
    if (s.ZuvDatabase.empty())
        s.ZuvDatabase = " ";
    if (!s.ZuvDsn.empty()) {
        if (mdlAPI::IsDsnForDb(s.ZuvDsn, s.ZuvServer, true) || mdlAPI::IsDsnForDb(s.ZuvDsn, s.ZuvDatabase, false))
            return true;
        FindDataSource();
        if (s.ZuvDsn != ReportsRegistry::Get("ConnectDB", "DSN"))
            return true;
    }
    if (!mdlAPI::IsDsnForDb(kRwOwnDsn, s.ZuvServer, true) && !mdlAPI::IsDsnForDb(kRwOwnDsn, s.ZuvDatabase, false)) {
        std::string reason;
        if (!register_own_source(&reason)) {
            mdlSysUtil::ShowMsg("Error: " + std::to_string(kRwErrDataSource) + ". " + reason);
            return false;
        }
    }
    s.ZuvDsn = kRwOwnDsn;
    return true;
}

bool ConnectZuvDb()
{
    RwState &s = rw();
    for (;;) {
        long error = 0;
        std::string description;
        if (s.ZuvDsn.empty() && !prompt_data_source())
            return false;
        const std::string name = connection_name(s.ZuvDsn);
        if (name.empty()) {
            error = kRwErrNoSource;
            description = "Data source name not found: " + s.ZuvDsn;
        } else {
            rw_zuv_close();
            if (esql_connect(name.c_str()) == 0) {
                s.ZuvConnection = true;
                ReportsRegistry::Save("ConnectDB", "DSN", s.ZuvDsn);
                ReportsRegistry::Save("ConnectDB", "DbType", s.ZuvDbType);
                s.ZuvWildcard = "%";
                return true;
            }
            error = kRwErrDriver;
            description = esql_ca()->sqlerrm;
        }
        if (error == kRwErrDriver && s.InformixDsn && !s.UpperCaseSql) {
            s.UpperCaseSql = true;
            (void)CheckDataSource();
            continue;
        }
        using mdlAccesDbUtil::GetSysMessage;
        const std::string question =
            error == kRwErrDriver
                ? GetSysMessage(28) + "\r\n(DSN " + s.ZuvDsn + " Invalid)\r\n" + GetSysMessage(29)
                : GetSysMessage(30) + "\r\n" + GetSysMessage(29);
        if (!mdlSysUtil::AskYesNo(question))
            return false;
        s.ZuvDsn.clear();
    }
}

bool FindTemplateFolder()
{
    RwState &s = rw();
    std::string candidate = rw_find_ignoring_case(s.TemplateDir, kTemplateProbe);
    if (candidate.empty()) {
        candidate = ReportsRegistry::Get("ReportDIR", "CrystalRPT");
        if (!candidate.empty() && !mdlSysUtil::PathExists(candidate, true, false))
            candidate.clear();
    }
    if (candidate.empty()) {
        candidate = rw_find_ignoring_case(rw_program_dir().substr(0, rw_program_dir().size() - 1), kTemplateProbe);
    }
    while (candidate.empty() || !rw_iends_with(candidate, kTemplateProbe)) {
        candidate = mdlSysUtil::SelectFile(std::string("Select ") + kTemplateProbe + " - Crystal Reports File ...",
                                           std::string("Parts List Report ( ") + kTemplateProbe + " )|" + kTemplateProbe);
        if (candidate.empty())
            return false;
    }
    ReportsRegistry::Save("ReportDIR", "CrystalRPT", candidate);
    const std::string folder = rw_folder_of(candidate);
    s.TemplateDir = folder.empty() ? std::string(".") : folder.substr(0, folder.size() - 1);
    return true;
}

} // namespace mdlConnectDbUtil
