// db/from_vault.h - what the session needs from the vault layer above it:
// the check, at every log-in, that the database's version and build are the
// program's (defined in vault/common.cpp).
#pragma once

#include "core/result.h"

// 1 when they agree; a difference is a reported warning, a missing setup
// value a failure.
Rc ECOM_GenCheckDBver();
