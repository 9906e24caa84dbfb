// tools/tool_hostos.cpp - registering the host's operating system (see tool_hostos.h).
#include "tools/tool_hostos.h"

#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/osinfo.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "product/copybom_db.h"

namespace {

// Inserts a row of cls with the values unless one with them all exists.
[[nodiscard]] Rc insert_missing(const char *cls, const std::vector<std::pair<const char *, std::string>> &values)
{
    // The values travel as binds and the text holds numbered places. For NETNODE_OS it becomes
    // "SELECT COUNT(*) FROM NETNODE_OS WHERE NETNODE_KEY = &1 AND OS_ID = &2".
    std::string text = std::string("SELECT COUNT(*) FROM ") + cls + " WHERE ";
    std::vector<cbom::Bind> binds;
    for (const auto &[column, value] : values) {
        if (!binds.empty())
            text += " AND ";
        // The bind is added before its number is written, so that numbering starts at 1; the test
        // for AND must come before it, while the list is still empty for the first column.
        binds.push_back(cbom::text_bind(cls, column, value));
        text += std::string(column) + " = &" + std::to_string(binds.size());
    }
    int32_t count = 0;
    if (cbom::select_count(text, binds, count) != RC_OK)
        return RC_FAILED;
    if (count > 0)
        return RC_OK;
    MDscOwner row;
    for (const auto &[column, value] : values) {
        // A column whose width is not known as a positive number gets 60.
        const short width = static_cast<short>(cbom::column_width(cls, column));
        if (MDscAddEl(row.out(), 1, column, KDT_STR_TYPE, width > 0 ? width : 60, 0, value.c_str()) != RC_OK)
            return RC_FAILED;
    }
    const Rc rc = cbom::insert(cls, row.d);
    // A duplicate counts as success, since another client may have added the same row between the
    // count and this insert.
    return rc == RC_OK || rc == RC_DUPLICATE ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc register_host()
{
    for (const char *type : {"Windows NT", "Windows 95", "UNIX AIX"})
        if (insert_missing(
                "OS", {{"OS_ID", type}, {"OS_TYPE", type}, {"OS_MAJOR", ""}, {"OS_MINOR", ""}, {"OS_BUILD", ""}}) !=
            RC_OK)
            return RC_FAILED;
    FBAS_OSDescription d{};
    if (FBAS_GetOS(&d) != RC_OK)
        return RC_FAILED;
    const std::string type = str_rtrimmed(d.platform), major = str_rtrimmed(d.major), minor = str_rtrimmed(d.minor),
                      build = str_rtrimmed(d.build);
    // An id is kept only when its own level has a value. A host that reports a major but no minor
    // version gets no minor row, even if the description holds a name for it.
    const std::string major_id = major.empty() ? "" : str_rtrimmed(d.name_major);
    const std::string minor_id = minor.empty() ? "" : str_rtrimmed(d.name_version);
    const std::string build_id = build.empty() ? "" : str_rtrimmed(d.full);
    // The rows go from general to exact, each repeating the values of the levels above it. When
    // the platform is one of the fixed types, the row is already there and nothing is added.
    if (insert_missing(
            "OS", {{"OS_ID", type}, {"OS_TYPE", type}, {"OS_MAJOR", ""}, {"OS_MINOR", ""}, {"OS_BUILD", ""}}) != RC_OK)
        return RC_FAILED;
    if (!major_id.empty() &&
        insert_missing(
            "OS", {{"OS_ID", major_id}, {"OS_TYPE", type}, {"OS_MAJOR", major}, {"OS_MINOR", ""}, {"OS_BUILD", ""}}) !=
            RC_OK)
        return RC_FAILED;
    if (!minor_id.empty() &&
        insert_missing(
            "OS",
            {{"OS_ID", minor_id}, {"OS_TYPE", type}, {"OS_MAJOR", major}, {"OS_MINOR", minor}, {"OS_BUILD", ""}}) !=
            RC_OK)
        return RC_FAILED;
    if (!build_id.empty() &&
        insert_missing(
            "OS",
            {{"OS_ID", build_id}, {"OS_TYPE", type}, {"OS_MAJOR", major}, {"OS_MINOR", minor}, {"OS_BUILD", build}}) !=
            RC_OK)
        return RC_FAILED;
    const char *host_text = GetCurrentHost();
    const std::string host = str_rtrimmed(host_text != nullptr ? host_text : "");
    // Comes last because it refers to the build row written just above; without a host name or a
    // build there is nothing to link.
    if (!host.empty() && !build_id.empty() &&
        insert_missing("NETNODE_OS", {{"NETNODE_KEY", host}, {"OS_ID", build_id}}) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

} // namespace

Rc TOOL_InsHostOS(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOL_InsHostOS");
    FSQL_SetTransState(TRANS_CHANGES);
    // Every insert runs between setting the transaction state and this call, which receives the
    // overall result, so one failed row decides the end for all of them.
    const Rc rc = trans_end(register_host());
    return ctx == nullptr ? RC_OK : rc;
}
