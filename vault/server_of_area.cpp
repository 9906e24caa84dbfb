// vault/server_of_area.cpp - the vault server of an area kind: the port and
// protocol of the setup values "PORT" and "PROTOCOL", and the vault password
// of the installation ("vault.password" in VPDM_DIR, first line; "Torv" when
// the site has set none). The caller puts the area's own host in server.
#include "vault/server_of_area.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/strutil.h"
#include "core/types.h"
#include "db/setup.h"
#include "vault/vault_util.h"

short vault_server_of_area(short kind, AreaServer &server, short quiet)
{
    server = AreaServer{};
    if (kind == AREA_KIND_WORK) return 1;
    if (kind != AREA_KIND_RELEASE && kind != AREA_KIND_PRERELEASE)
        return vaultutil::fail(quiet, "S-0249-COMM-PROGRAM_ERROR", "Get_VS_ID");
    char port[34] = {};
    if (STUP_GetValue("PORT", port, KDT_STR_TYPE, 33, nullptr) == 1) server.port = str_rtrimmed(port);
    int16_t protocol = 0;
    if (STUP_GetValue("PROTOCOL", &protocol, KDT_SHORT_TYPE, 2, nullptr) == 1 && protocol != KDT_EMPTY_SHORT)
        server.protocol = protocol;
    server.password = "Torv";
    if (const char *dir = std::getenv("VPDM_DIR"); dir && *dir) {
        std::ifstream in(std::string(dir) + "/vault.password");
        std::string line;
        if (in && std::getline(in, line)) {
            str_rtrim(line);
            if (!line.empty()) server.password = line;
        }
    }
    return 1;
}
