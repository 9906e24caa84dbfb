// vault/server_of_area.h - the vault server that serves an area of a kind,
// in the form the file layer keeps it.
#pragma once

#include "core/result.h"
#include "vault/areas.h"

// Fills server for area kind 1 or 2 (kind 0 leaves it empty); 1 or 3.
[[nodiscard]] Rc vault_server_of_area(short kind, AreaServer &server, short quiet);
