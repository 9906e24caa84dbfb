// tools/tool_spec.cpp - choosing the tool command (see tool_spec.h).
#include "tools/tool_spec.h"

#include <cstdlib>
#include <vector>

#include "core/mess.h"
#include "core/osinfo.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/session.h"
#include "tools/erp_db.h"
#include "vault/common.h"

namespace {

constexpr const char *kKeyColumns[] = {"TOOL_KEY",      "FORMAT",      "OSGROUP_ID", "OS_ID",
                                       "NNODEGROUP_ID", "NETNODE_KEY", "USER_NAME"};

// Which OS level a pass compares OS_ID with.
enum class OsLevel { None, Build, Minor, Major, Type };
enum class Group { None, NetNode, Os };

struct Pass {
    bool host;
    bool user;
    OsLevel os;
    Group group;
};

// The passes in their order: host and user first, then host, the net-node
// group, the operating system, the OS group, and the user alone last.
constexpr Pass kPasses[] = {
    {true, true, OsLevel::Build, Group::None},     {true, true, OsLevel::Minor, Group::None},
    {true, true, OsLevel::Major, Group::None},     {true, true, OsLevel::Type, Group::None},
    {true, true, OsLevel::None, Group::None},      {true, false, OsLevel::Build, Group::None},
    {true, false, OsLevel::Minor, Group::None},    {true, false, OsLevel::Major, Group::None},
    {true, false, OsLevel::Type, Group::None},     {true, false, OsLevel::None, Group::None},
    {false, false, OsLevel::None, Group::NetNode}, {false, false, OsLevel::Build, Group::None},
    {false, false, OsLevel::Minor, Group::None},   {false, false, OsLevel::Major, Group::None},
    {false, false, OsLevel::Type, Group::None},    {false, false, OsLevel::None, Group::Os},
    {false, true, OsLevel::None, Group::None},
};

const std::string &os_value(const ToolOsIdentity &os, OsLevel level)
{
    static const std::string none;
    switch (level) {
    case OsLevel::Build:
        return os.build;
    case OsLevel::Minor:
        return os.minor;
    case OsLevel::Major:
        return os.major;
    case OsLevel::Type:
        return os.type;
    case OsLevel::None:
        break;
    }
    return none;
}

// A column equals a given value; a blank value never qualifies a pass, so a
// process without a current host takes no host row.
bool equals(const MDscEl *row, const char *column, const std::string &value)
{
    return !value.empty() && cbom::text(row, column) == value;
}

[[nodiscard]] Rc program_error()
{
    return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_ResToolMethodId");
}

} // namespace

ToolOsIdentity tool_host_os()
{
    FBAS_OSDescription d{};
    ToolOsIdentity os;
    if (FBAS_GetOS(&d) != RC_OK)
        return os;
    os.type = cbom::rtrim(d.platform);
    if (d.major[0] != '\0')
        os.major = cbom::rtrim(d.name_major);
    if (d.minor[0] != '\0')
        os.minor = cbom::rtrim(d.name_version);
    if (d.build[0] != '\0')
        os.build = cbom::rtrim(d.full);
    return os;
}

Rc S_ToolChckGroup(const char *group_class, const std::string &group_value, const std::string &host,
                   const ToolOsIdentity &os)
{
    TraceScope trace("S_ToolChckGroup");
    const bool netnode = std::string(group_class) == "NNODEGROUP";
    const char *group_col = netnode ? "NNODEGROUP_ID" : "OSGROUP_ID";
    const char *member_col = netnode ? "NETNODE_KEY" : "OS_ID";
    std::vector<cbom::Row> rows;
    const std::string text =
        std::string("SELECT ") + member_col + " FROM " + group_class + " WHERE " + group_col + " = &1";
    const Rc rc = cbom::select_rows(text, {cbom::text_bind(group_class, group_col, group_value)}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return RC_FAILED;
    if (netnode) {
        for (const cbom::Row &r : rows)
            if (equals(r.get(), member_col, host))
                return RC_OK;
        return RC_NOT_FOUND;
    }
    for (OsLevel level : {OsLevel::Build, OsLevel::Minor, OsLevel::Major, OsLevel::Type})
        for (const cbom::Row &r : rows)
            if (equals(r.get(), member_col, os_value(os, level)))
                return RC_OK;
    return RC_NOT_FOUND;
}

std::string tool_format_text(short format)
{
    char *d = ECOM_GetUDTpDescrById("DSET_FORMAT", &format, 0);
    std::string text = d != nullptr ? d : "";
    std::free(d);
    return text;
}

Rc S_ResToolMethodId(MDscEl *key)
{
    TraceScope trace("S_ResToolMethodId");
    if (key == nullptr || !cbom::has(key, "TOOL_KEY") || !cbom::has(key, "FORMAT"))
        return program_error();
    const std::string tool = cbom::text(key, "TOOL_KEY");
    const int32_t format = cbom::number(key, "FORMAT");
    std::vector<cbom::Row> rows;
    const Rc rc = cbom::select_rows(
        "SELECT * FROM TOOL_FORMAT WHERE TOOL_KEY = &1 AND FORMAT = &2 ORDER BY ZZ_ID",
        {cbom::text_bind("TOOL_FORMAT", "TOOL_KEY", tool), cbom::number_bind("TOOL_FORMAT", "FORMAT", format)}, rows);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-0299-TOOL_SPEC_NOT_FOUND", "Tool", 2, tool.c_str(),
                    tool_format_text(static_cast<short>(format)).c_str());
        return RC_NOT_FOUND;
    }
    if (rc != RC_OK)
        return program_error();
    const char *host_text = GetCurrentHost();
    const char *user_text = GetCurrentUser();
    const std::string host = cbom::rtrim(host_text != nullptr ? host_text : "");
    const std::string user = cbom::rtrim(user_text != nullptr ? user_text : "");
    const ToolOsIdentity os = tool_host_os();

    for (const Pass &pass : kPasses) {
        for (const cbom::Row &r : rows) {
            const MDscEl *row = r.get();
            if (pass.host && !equals(row, "NETNODE_KEY", host))
                continue;
            // A row made for one host never holds on another: the passes
            // that do not look at the host take only rows for any host.
            if (!pass.host && !cbom::text(row, "NETNODE_KEY").empty())
                continue;
            if (pass.user && !equals(row, "USER_NAME", user))
                continue;
            if (pass.os != OsLevel::None && !equals(row, "OS_ID", os_value(os, pass.os)))
                continue;
            if (pass.group != Group::None) {
                const bool netnode = pass.group == Group::NetNode;
                const std::string group = cbom::text(row, netnode ? "NNODEGROUP_ID" : "OSGROUP_ID");
                if (group.empty())
                    continue;
                const Rc member = S_ToolChckGroup(netnode ? "NNODEGROUP" : "OSGROUP", group, host, os);
                if (member == RC_NOT_FOUND)
                    continue;
                if (member != RC_OK)
                    return program_error();
            }
            // The first row taken ends the resolution.
            for (const char *column : kKeyColumns) {
                if (!cbom::has(key, column))
                    continue;
                const Rc set = std::string(column) == "FORMAT"
                    ? cbom::set_number(key, column, cbom::number(row, column))
                    : cbom::set_text(key, column, cbom::text(row, column));
                if (set != RC_OK)
                    return program_error();
            }
            return RC_OK;
        }
    }
    return RC_OK;
}

cbom::Row tool_spec_key(const std::string &tool_key, short format)
{
    cbom::Row key = erp::table_record("TOOL_FORMAT");
    if (!key)
        return key;
    for (const char *column : kKeyColumns)
        if (std::string(column) != "FORMAT" && cbom::set_text(key.get(), column, "") != RC_OK)
            return cbom::Row();
    if (cbom::set_text(key.get(), "TOOL_KEY", tool_key) != RC_OK ||
        cbom::set_number(key.get(), "FORMAT", format) != RC_OK)
        return cbom::Row();
    return key;
}

Rc tool_read_spec(const MDscEl *key, cbom::Row &row)
{
    TraceScope trace("tool_read_spec");
    std::vector<cbom::Bind> binds;
    std::string text = "SELECT * FROM TOOL_FORMAT WHERE ";
    int n = 0;
    for (const char *column : kKeyColumns) {
        if (n > 0)
            text += " AND ";
        text += std::string(column) + " = &" + std::to_string(++n);
        if (std::string(column) == "FORMAT")
            binds.push_back(cbom::number_bind("TOOL_FORMAT", column, cbom::number(key, column)));
        else
            binds.push_back(cbom::text_bind("TOOL_FORMAT", column, cbom::text(key, column)));
    }
    const Rc rc = cbom::select_row(text, binds, row);
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

Rc tool_read_proc(const std::string &name, std::string &method_id, std::string &text)
{
    cbom::Row row;
    const Rc rc = cbom::select_row("SELECT TOOL_PROCEDURE, METHOD_ID FROM TOOL_PROC WHERE TOOL_PROCEDURE = &1",
                                   {cbom::text_bind("TOOL_PROC", "TOOL_PROCEDURE", name)}, row);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    method_id = cbom::text(row.get(), "METHOD_ID");
    text = cbom::text(row.get(), "TOOL_PROCEDURE");
    return RC_OK;
}
