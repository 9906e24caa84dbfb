// vault/request.h - one vault request for dataset or area descriptors, as
// the file layer makes it: the generation suffix of release-area files is
// added here, and a failure is reported once (unless quiet).
#pragma once

#include <string>

#include "vault/areas.h"

struct MDscEl;

// Vault operation codes the file layer sends.
enum VaultOp : int {
    VOP_MOVE_IN = 1,
    VOP_MOVE_IN_REPLACE = 2,
    VOP_COPY_IN = 3,
    VOP_COPY_IN_REPLACE = 4,
    VOP_DELETE = 5,
    VOP_MOVE_OUT = 6,
    VOP_COPY_OUT = 7,
    VOP_PROTECT = 8,
    VOP_SEND = 10,
    VOP_SEND_REPLACE = 11,
    VOP_RECEIVE = 12,
    VOP_EXISTS = 13,
    VOP_UNPROTECT = 14,
    VOP_MKDIR = 15,
    VOP_RMDIR = 16,
    VOP_RMDIR_ALL = 17,
    VOP_FS_CHECK = 18,
};

// A path of a request with what its suffix needs: the area kind and the
// generation (a release-area dataset file gets "." and the generation).
struct VaultPath {
    std::string path;
    short kind = AREA_KIND_WORK;
    int generation = -1; // -1: no suffix
};

// 1 or 3. flag receives the exists / existed answer of operations 13 and 15.
short vault_request(const MDscEl *first, const MDscEl *second, const char *cls, int op, const VaultPath &source,
                    const VaultPath &target, const AreaServer &server, short *flag, short flags, short quiet);
// The bare status of one request made directly (no retry, no message), as
// operation 18 and the direct copy out need it.
int vault_request_status(int op, const std::string &source, const std::string &target, const AreaServer &server);
// Reports a failed status (unless quiet); 3.
short vault_report_status(const MDscEl *first, const MDscEl *second, int op, int status, short flags, short quiet);
