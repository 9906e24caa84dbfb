// product/from_vault.h - what the product structures need from the vault
// folder above them: the BOM copy copies the files of the documents it copies
// into the working area under the file rollback, and ends its transaction
// through it.
#pragma once

#include "vault/areas.h"    // area kinds, AreaInfo, vault_resolve_area
#include "vault/dsetfile.h" // copies, existence checks and modes of dataset files
#include "vault/rollback.h" // the file rollback of a transaction
