// tools/tool_hostos.h - registering this host's operating system in OS and
// NETNODE_OS (the client does it at start-up).
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

// Adds the fixed type rows, the rows of this host's OS at each level and
// this host's NETNODE_OS row, each only when missing. Without a context (the
// client's start-up) always RC_OK: failures are reported only.
[[nodiscard]] Rc TOOL_InsHostOS(MethCtx *ctx, uint16_t group);
