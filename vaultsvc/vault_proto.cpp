// vaultsvc/vault_proto.cpp - encoding and decoding of request blocks, status
// texts and operation names of the vault request protocol.
#include "vaultsvc/vault_proto.h"

#include <cstring>

namespace {

const char *const status_texts[] = {
    "Ok",
    "Object exists",
    "Object not moved",
    "Object not protected",
    "Object protected",
    "Object not copied",
    "Object not deleted",
    "Object not creared",
    "Object not writeable",
    "Parameter incorrect",
    "Application not activated",
    "Object not sent",
    "Object not received",
    "Write error",
    "Read error",
    "Object not exists",
    "Invalid generation",
    "Server invalid path",
    "Server file create failed",
    "Server dir create failed",
    "Server file delete failed",
    "Server dir delete failed",
    "Client file create failed",
    "Client dir create failed",
    "Client file delete failed",
    "Client dir delete failed",
    "Client invalid path",
    "Source object not exist",
    "Failed get file system flags",
    "No file system security",
    "File truncated in transfer",
    "Server Ping",
    "File is in use",
};

const char *const transport_texts[] = {
    "Insufficient resources", "Server not defined",      "Socket unavailable",    "Address not found",
    "Network error",          "Temporary Storage Error", "Authorization Failure", "Incompatible Version",
};

const char *const op_names[] = {
    "Process Request:",
    "Move to Area:",
    "Move to Area and Replace:",
    "Copy to Area:",
    "Copy to Area and Replace:",
    "Delete from Area:",
    "Move from Area:",
    "Copy From Area:",
    "Protect:",
    "Activate Application:",
    "Send Object:",
    "Send Object and Replace:",
    "Receive Object:",
    "Check file / directory exists:",
    "Unprotect:",
    "Create Directory:",
    "Delete Directory:",
    "Delete Directory Recursively:",
    "Check directory for valid File Security Structure:",
    "increment file size 19:",
    "increment file size 20:",
    "increment file size 21:",
    "increment file size 22:",
    "increment file size 23:",
    "increment file size 24:",
    "increment file size 25:",
    "receive 26:",
    "receive 27:",
};

// Copies text into a field of width bytes; false when it does not fit with its NUL.
bool put_text(unsigned char *field, std::size_t width, const char *text)
{
    if (!text)
        text = "";
    std::size_t len = std::strlen(text);
    if (len >= width)
        return false;
    std::memcpy(field, text, len);
    return true;
}

void get_text(const unsigned char *field, std::size_t width, char *out)
{
    std::memcpy(out, field, width);
    out[width - 1] = '\0';
}

} // namespace

bool vp_encode_request(unsigned char out[VP_REQUEST_LEN], int op, const char *password, const char *source,
                       const char *target, int32_t size)
{
    std::memset(out, 0, VP_REQUEST_LEN);
    out[VP_OFF_OP] = static_cast<unsigned char>(static_cast<signed char>(op));
    if (!put_text(out + VP_OFF_PASSWORD, VP_LEN_PASSWORD, password) ||
        !put_text(out + VP_OFF_SOURCE, VP_LEN_SOURCE, source) ||
        !put_text(out + VP_OFF_TARGET, VP_LEN_TARGET, target)) {
        std::memset(out, 0, VP_REQUEST_LEN);
        return false;
    }
    put_text(out + VP_OFF_VERSION, VP_LEN_VERSION, VP_VERSION);
    uint32_t u = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        out[VP_OFF_SIZE + i] = static_cast<unsigned char>(u >> (8 * i));
    return true;
}

void vp_decode_request(const unsigned char in[VP_REQUEST_LEN], VaultRequest *req)
{
    req->op = static_cast<signed char>(in[VP_OFF_OP]);
    get_text(in + VP_OFF_PASSWORD, VP_LEN_PASSWORD, req->password);
    get_text(in + VP_OFF_VERSION, VP_LEN_VERSION, req->version);
    get_text(in + VP_OFF_SOURCE, VP_LEN_SOURCE, req->source);
    get_text(in + VP_OFF_TARGET, VP_LEN_TARGET, req->target);
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(in[VP_OFF_SIZE + i]) << (8 * i);
    req->size = static_cast<int32_t>(u);
}

void vp_password_field(const char *text, unsigned char out[VP_LEN_PASSWORD])
{
    std::memset(out, 0, VP_LEN_PASSWORD);
    if (!text)
        return;
    for (std::size_t i = 0; i + 1 < VP_LEN_PASSWORD && text[i]; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
}

bool vp_password_equal(const unsigned char a[VP_LEN_PASSWORD], const unsigned char b[VP_LEN_PASSWORD])
{
    volatile unsigned char diff = 0;
    for (std::size_t i = 0; i < VP_LEN_PASSWORD; ++i)
        diff = diff | (a[i] ^ b[i]);
    return diff == 0;
}

const char *vp_status_text(int status)
{
    if (status >= 0 && status <= 32 && status != 31)
        return status_texts[status];
    if (status >= 100 && status <= 107)
        return transport_texts[status - 100];
    return "Unknown";
}

std::string vp_op_name(int op)
{
    if (op >= 0 && op <= 27)
        return op_names[op];
    if (op == VOP_PING)
        return "Ping:";
    return "Operation " + std::to_string(op) + ":";
}

bool vp_op_known(int op)
{
    return (op >= 1 && op <= 27) || op == VOP_PING;
}
