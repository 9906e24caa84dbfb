// vault/server_of_area.cpp - the vault server of an area kind.
#include "vault/server_of_area.h"

#include "vault/vault_util.h"

short vault_server_of_area(short kind, AreaServer &server, short quiet)
{
    server = AreaServer{};
    if (kind == AREA_KIND_WORK) return 1;
    return vaultutil::fail(quiet, "S-0249-COMM-PROGRAM_ERROR", "Get_VS_ID");
}
