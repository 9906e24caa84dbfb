// vault/request.cpp - vault requests of the file layer.
#include "vault/request.h"

#include "vault/vault_util.h"

short vault_request(const MDscEl *, const MDscEl *, const char *, int, const VaultPath &, const VaultPath &,
                    const AreaServer &, short *, short, short quiet)
{
    return vaultutil::fail(quiet, "S-0249-COMM-PROGRAM_ERROR", "S_ECOM_VDCAOperPerform");
}

int vault_request_status(int, const std::string &, const std::string &, const AreaServer &) { return 101; }

short vault_report_status(const MDscEl *, const MDscEl *, int, int, short, short quiet)
{
    return vaultutil::fail(quiet, "S-0249-COMM-PROGRAM_ERROR", "ECOM_PrintVaultClientErr");
}
