// tools/tool_spec.h - choosing the one tool command (TOOL_FORMAT row)
// of a tool and file format that fits this host, user and operating system,
// and reading the command and procedure rows a run needs.
//
// Results: RC_OK, RC_NOT_FOUND, RC_FAILED (reported). Values reach SQL only
// as bound parameters.
#pragma once

#include <string>

#include "core/result.h"
#include "product/copybom_db.h"

struct MDscEl;

// The host's operating system at the four levels stored in OS_ID columns.
struct ToolOsIdentity {
    std::string type;  // "Linux"
    std::string major; // type, blank, major version
    std::string minor; // major identifier, ".", minor version
    std::string build; // minor identifier, " Build ", build number
};
[[nodiscard]] ToolOsIdentity tool_host_os();

// Membership of a group: group_class "NNODEGROUP" (the host's key in
// NETNODE_KEY) or "OSGROUP" (the OS identity, build level first). RC_OK a
// member, RC_NOT_FOUND not, RC_FAILED.
[[nodiscard]] Rc S_ToolChckGroup(const char *group_class, const std::string &group_value, const std::string &host,
                                 const ToolOsIdentity &os);

// key: a TOOL_FORMAT record carrying TOOL_KEY and FORMAT (and the other key
// columns as the caller gave them). RC_OK with the chosen row's values (or
// unchanged when no qualified row fits), RC_NOT_FOUND after
// E-0299-TOOL_SPEC_NOT_FOUND when the tool has no row for the format at all.
[[nodiscard]] Rc S_ResToolMethodId(MDscEl *key);

// The TOOL_FORMAT row of the seven key columns of key (exact). RC_OK,
// RC_NOT_FOUND, RC_FAILED.
[[nodiscard]] Rc tool_read_spec(const MDscEl *key, cbom::Row &row);
// A new TOOL_FORMAT record (all columns, values empty) with TOOL_KEY and
// FORMAT set. Null on failure.
[[nodiscard]] cbom::Row tool_spec_key(const std::string &tool_key, short format);
// The TOOL_PROC row of a procedure name: its METHOD_ID and text (trailing
// blanks cut). RC_OK, RC_NOT_FOUND, RC_FAILED.
[[nodiscard]] Rc tool_read_proc(const std::string &name, std::string &method_id, std::string &text);
// The short description of a DSET_FORMAT value ("" when none).
[[nodiscard]] std::string tool_format_text(short format);
