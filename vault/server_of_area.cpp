// vault/server_of_area.cpp - the vault server of an area kind, taken from
// the client binding (Get_VS_ID) into the file layer's own form.
#include "vault/server_of_area.h"

#include "core/result.h"
#include "vault/vsbind.h"

Rc vault_server_of_area(short kind, AreaServer &server, short)
{
    server = AreaServer{};
    if (kind == AREA_KIND_WORK)
        return RC_OK;
    VaultServerDescr descr{};
    const Rc rc = Get_VS_ID(kind, &descr);
    if (rc == RC_OK) {
        server.server = descr.server ? descr.server : "";
        server.port = descr.port ? descr.port : "";
        server.password = descr.password ? descr.password : "";
        server.protocol = descr.protocol;
    }
    VS_FreeDescr(&descr);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
