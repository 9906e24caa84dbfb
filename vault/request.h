// vault/request.h - one vault request for dataset or area descriptors, as
// the file layer makes it: the generation suffix of release-area files is
// added here, and a failure is reported once (unless quiet).
#pragma once

#include <string>

#include "core/result.h"
#include "vault/areas.h"
#include "vault/vsbind.h"
#include "vaultsvc/vault_proto.h" // the operation codes (VaultOpCode)

struct MDscEl;

// A path of a request with what its suffix needs: the area kind and the
// generation (a release-area dataset file gets "." and the generation).
struct VaultPath {
    std::string path;
    short kind = AREA_KIND_WORK;
    int generation = -1; // -1: no suffix
};

// 1 or 3. flag receives the exists / existed answer of operations 13 and 15.
[[nodiscard]] Rc vault_request(const MDscEl *first, const MDscEl *second, const char *cls, int op,
                               const VaultPath &source, const VaultPath &target, const AreaServer &server, short *flag,
                               short flags, short quiet);
// The bare status of one request made directly (no retry, no message), as
// operation 18 and the direct copy out need it.
int vault_request_status(int op, const std::string &source, const std::string &target, const AreaServer &server);
// vault_report_status (a failed status reported, 3) is in vault/vsbind.h.
