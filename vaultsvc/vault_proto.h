// vaultsvc/vault_proto.h - the vault request protocol: the wire layout shared
// by the vault server (vs_*.h) and the client library (vdclient.h).
//
// One request per connection: the client sends one 512-byte VaultRequest,
// takes part in a file transfer when the operation carries a file (510-byte
// VaultBlocks, each answered by one byte), receives one status byte, and both
// sides close. Integers are little-endian; texts end with a NUL inside their
// field. The layout is a peer contract and is kept byte for byte.
//
// Invariants of the decoders here:
//  (1) every text taken from the wire is NUL-terminated inside its field
//      before use (the last byte of a field is forced to NUL);
//  (2) a block length above 508, or a high part above 2, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t VP_REQUEST_LEN = 512;
constexpr std::size_t VP_BLOCK_LEN = 510;
constexpr std::size_t VP_BLOCK_DATA = 508;

// Field offsets and widths of the request block.
constexpr std::size_t VP_OFF_OP = 0;
constexpr std::size_t VP_OFF_PASSWORD = 2, VP_LEN_PASSWORD = 12;
constexpr std::size_t VP_OFF_VERSION = 14, VP_LEN_VERSION = 6;
constexpr std::size_t VP_OFF_SOURCE = 20, VP_LEN_SOURCE = 243;
constexpr std::size_t VP_OFF_TARGET = 263, VP_LEN_TARGET = 245;
constexpr std::size_t VP_OFF_SIZE = 508;

constexpr const char *VP_VERSION = "00001";
constexpr int VP_DEFAULT_PORT = 4800;

// Operation codes (VaultOpCode).
enum VaultOpCode : int {
    VOP_MOVE_TO_AREA = 1,
    VOP_MOVE_TO_AREA_REPLACE = 2,
    VOP_COPY_TO_AREA = 3,
    VOP_COPY_TO_AREA_REPLACE = 4,
    VOP_DELETE = 5,
    VOP_MOVE_FROM_AREA = 6,
    VOP_COPY_FROM_AREA = 7,
    VOP_PROTECT = 8,
    VOP_ACTIVATE = 9,
    VOP_SEND = 10,
    VOP_SEND_REPLACE = 11,
    VOP_RECEIVE = 12,
    VOP_EXISTS = 13,
    VOP_UNPROTECT = 14,
    VOP_MKDIR = 15,
    VOP_RMDIR = 16,
    VOP_RMTREE = 17,
    VOP_CHECK_FS = 18,
    VOP_PING = 31,
};

// Status codes (VaultStatus).
enum VaultStatusCode : int {
    VST_OK = 0,
    VST_OBJECT_EXISTS = 1,
    VST_NOT_MOVED = 2,
    VST_NOT_PROTECTED = 3,
    VST_PROTECTED = 4,
    VST_NOT_COPIED = 5,
    VST_NOT_DELETED = 6,
    VST_NOT_CREATED = 7,
    VST_PARAM_INCORRECT = 9,
    VST_APP_NOT_ACTIVATED = 10,
    VST_NOT_SENT = 11,
    VST_WRITE_ERROR = 13,
    VST_READ_ERROR = 14,
    VST_NOT_EXISTS = 15,
    VST_SERVER_INVALID_PATH = 17,
    VST_SERVER_FILE_CREATE = 18,
    VST_SERVER_FILE_DELETE = 20,
    VST_CLIENT_FILE_CREATE = 22,
    VST_CLIENT_FILE_DELETE = 24,
    VST_CLIENT_INVALID_PATH = 26,
    VST_SOURCE_NOT_EXIST = 27,
    VST_FS_FLAGS = 28,
    VST_NO_FS_SECURITY = 29,
    VST_TRUNCATED = 30,
    VST_IN_USE = 32,
    VST_RESOURCES = 100,
    VST_SERVER_NOT_DEFINED = 101,
    VST_SOCKET_UNAVAILABLE = 102,
    VST_ADDRESS_NOT_FOUND = 103,
    VST_NETWORK_ERROR = 104,
    VST_TEMP_STORAGE = 105,
    VST_AUTH_FAILURE = 106,
    VST_VERSION = 107,
};

// A decoded request; texts are NUL-forced copies of their fields.
struct VaultRequest {
    int op = 0; // signed byte
    char password[VP_LEN_PASSWORD] = {};
    char version[VP_LEN_VERSION] = {};
    char source[VP_LEN_SOURCE] = {};
    char target[VP_LEN_TARGET] = {};
    int32_t size = 0;
};

// Encodes a request into 512 bytes. Texts longer than their field give false
// and nothing is encoded (texts are never cut).
bool vp_encode_request(unsigned char out[VP_REQUEST_LEN], int op, const char *password, const char *source,
                       const char *target, int32_t size);
// Decodes 512 bytes, forcing a NUL at the end of each text field.
void vp_decode_request(const unsigned char in[VP_REQUEST_LEN], VaultRequest *req);

// Length parts of a block: writes bytes 0 and 1 for len (0..508).
inline void vp_block_set_length(unsigned char *block, std::size_t len)
{
    block[0] = static_cast<unsigned char>(len / 254);
    block[1] = static_cast<unsigned char>(len % 254);
}
// The block's length, or -1 when the parts are not a valid length.
inline int vp_block_length(const unsigned char *block)
{
    if (block[0] > 2 || block[1] > 253)
        return -1;
    int len = block[0] * 254 + block[1];
    return len > static_cast<int>(VP_BLOCK_DATA) ? -1 : len;
}

// The password field as compared: the text up to its NUL, zero-padded to 12.
void vp_password_field(const char *text, unsigned char out[VP_LEN_PASSWORD]);
// Compares two password fields in time independent of their contents.
bool vp_password_equal(const unsigned char a[VP_LEN_PASSWORD], const unsigned char b[VP_LEN_PASSWORD]);

// The status text of a code ("Unknown" for codes without one).
const char *vp_status_text(int status);
// The debug-log name of an operation ("Operation <n>:" outside the table).
std::string vp_op_name(int op);
// Whether the operation code is one the server knows (1-27 and 31).
bool vp_op_known(int op);
