// vault/vsbind.cpp - Get_VS_ID, S_ECOM_VDCAOperPerform and the messages of
// failed vault requests.
#include "vault/vsbind.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/mess_level.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/setup.h"
#include "meta/objects/area_util.h"
#include "vaultsvc/vault_proto.h"

namespace {

using areautil::text_of;

// Connects the suite to vault servers: describes the server of an area kind, performs one vault
// request and turns a failed status into coded messages. Get_VS_ID fills a descriptor that
// S_ECOM_VDCAOperPerform uses and VS_FreeDescr releases. Failures pass through vault_report_status
// to ECOM_PrintVaultClientErr, which picks messages by status, operation and what the two
// descriptors contain. The tables are read by position, so entries must keep their places whatever
// number their text holds: status 30 is the E-9030 entry and status 31 the E-0030 one.
const char *const status_codes[] = {
    "E-0000-VAULT-VD_ERR_NOT_SUPPORTED",        "E-0001-VAULT-VD_ERR_OBJECT_EXISTS",
    "E-0002-VAULT-VD_ERR_OBJ_NOT_MOVED",        "E-0003-VAULT-VD_ERR_OBJ_NOT_PRTCT",
    "E-0004-VAULT-VD_ERR_OBJ_NOT_UNPRT",        "E-0005-VAULT-VD_ERR_OBJ_NOT_COPY",
    "E-0006-VAULT-VD_ERR_OBJ_NOT_DEL",          "E-0007-VAULT-VD_ERR_OBJ_NOT_CRT",
    "E-0008-VAULT-VD_ERR_OBJECT_NOT_WRITEABLE", "E-0009-VAULT-VD_ERR_PARAM_INCRCT",
    "E-0010-VAULT-VD_ERR_APP_NOT_ACTV",         "E-0011-VAULT-VD_ERR_OBJ_NOT_SENT",
    "E-0012-VAULT-VD_ERR_OBJ_NOT_RECV",         "E-0013-VAULT-VD_ERR_WRITE_ERROR",
    "E-0014-VAULT-VD_ERR_READ_ERROR",           "E-0015-VAULT-VD_ERR_OBJ_NOT_EXIST",
    "E-0016-VAULT-VD_ERR_INVLD_GENRTN",         "E-0017-VAULT-VD_ERR_SRVR_INV_PATH",
    "E-0018-VAULT-VD_SRV_FILE_CRT_FAIL",        "E-0019-VAULT-VD_SRV_DIR_CRT_FAIL",
    "E-0020-VAULT-VD_SRV_FILE_DEL_FAIL",        "E-0021-VAULT-VD_SRV_DIR_DEL_FAIL",
    "E-0022-VAULT-VD_CLNT_FILE_CRT_FAIL",       "E-0023-VAULT-VD_CLNT_DIR_CRT_FAIL",
    "E-0024-VAULT-VD_CLNT_FILE_DEL_FAIL",       "E-0025-VAULT-VD_CLNT_DIR_DEL_FAIL",
    "E-0026-VAULT-VD_ERR_CLNT_INV_PATH",        "E-0027-VAULT-VD_SRC_OBJ_NOT_EXIST",
    "E-0028-VAULT-VD_FAIL_GET_FILE_FLAG",       "E-0029-VAULT-VD_NO_FILE_SYS_SCRTY",
    "E-9030-VAULT-VD_FILE_TRUNCATED",           "E-0030-VAULT-VD_OPC_PING",
    "E-0032-VAULT-VD_SHARING_VIOLATION",
};

// Entry 0 belongs to status 100, so VS_StatusCode subtracts 100 before it indexes: status 104
// gives entry 4, the network error.
const char *const transport_codes[] = {
    "E-0100-VAULT-VD_INSUFF_RESOURCES",  "E-0101-VAULT-VD_SRV_NOT_DEFINED",    "E-0102-VAULT-VD_SOCKET_UNAVAILABLE",
    "E-0103-VAULT-VD_ADDRESS_NOT_FOUND", "E-0104-VAULT-VD_ERR_NETWORK_ERROR",  "E-0105-VAULT-VD_TMP_STORAGE_ERROR",
    "E-0106-VAULT-VD_ERR_AUTH_FAIL",     "E-0107-VAULT-VD_ERR_VERSION_INCOMP",
};

// Messages of statuses 17 to 26, in order.
const char *const path_codes[] = {
    "E-0285-COMM-Vault-PATH",        "E-0286-COMM-Vault-FILE",         "E-0287-COMM-Vault-DIR",
    "E-0288-COMM-Vault-DEL-FILE",    "E-0289-COMM-Vault-DEL-DIR",      "E-0290-COMM-Vault-FILE-CLIENT",
    "E-0291-COMM-Vault-DIR-CLIENT",  "E-0292-COMM-Vault-CLIENT-DEL-F", "E-0293-COMM-Vault-CLIENT-DEL-D",
    "E-0294-COMM-Vault-CLIENT-PATH",
};

constexpr const char *CLIENT_AREA = "Vault Client";

// The copy comes from malloc, so it must be released with std::free, as VS_FreeDescr does. It is
// null when memory runs out, which Get_VS_ID checks.
char *dup_text(const std::string &s)
{
    return strdup(s.c_str());
}

std::string trimmed(const char *text)
{
    // A null text counts as empty, because a std::string must not be built from a null pointer.
    std::string s = text ? text : "";
    str_rtrim(s);
    // A text of blanks alone has no first non-blank and gives an empty string; substr with npos
    // would throw.
    std::size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

// A text setup value, blanks cut; 1, 5 absent, 3 failed.
[[nodiscard]] Rc setup_text(const char *name, short length, std::string *out)
{
    // One byte more than the value's length, all zero, so a value that fills the whole length
    // still ends in a NUL when it is read back as a C string.
    std::string buf(static_cast<std::size_t>(length) + 1, '\0');
    Rc rc = STUP_GetValue(name, buf.data(), KDT_STR_TYPE, length, nullptr);
    // Absent (5) and failed (3) go back unchanged and *out keeps its old content, so a caller can
    // start with a default and treat 5 as "use the default".
    if (rc != RC_OK)
        return rc;
    *out = trimmed(buf.c_str());
    return RC_OK;
}

// The AREA row's host and folder (blanks cut). 1, 5 no such area, 3.
[[nodiscard]] Rc read_area(const std::string &area_key, std::string *host, std::string *folder, short flags)
{
    // The key descriptor selects the area; the row descriptor lists the two columns wanted, empty
    // until the read fills them.
    MDscOwner key, row;
    if (areautil::text_key(&key.d, "AREA_KEY", area_key, 30) != RC_OK ||
        areautil::text_key(&row.d, "NETNODE_KEY", "", 15) != RC_OK || areautil::text_key(&row.d, "AREA_NAME", "", 255) != RC_OK)
        return RC_FAILED;
    Rc rc = db_retrieve("AREA", 1, key.d, row.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // Either output may be null when the caller has no use for it: Get_VS_ID asks for the host
    // alone, describe for both.
    if (host)
        *host = text_of(row.d, "NETNODE_KEY");
    if (folder)
        *folder = text_of(row.d, "AREA_NAME");
    return RC_OK;
}

bool has_element(const MDscEl *d, const char *name)
{
    if (!d)
        return false;
    // The index starts at -1 and alone decides the answer; the value itself is not looked at.
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0;
}

// What the messages say about one descriptor.
struct Described {
    // Copies, not pointers into the descriptor, so the texts stay valid for as long as the
    // messages need them.
    std::string key, file, host, folder;
};

// A dataset descriptor gives its DSET_KEY and file name and the host of its
// area; an area descriptor its folder and host. Values missing from the
// descriptor are read from the area's row, quietly (a message about a failed
// request must not fail on the way).
Described describe(const MDscEl *d, bool dataset, short flags)
{
    Described out;
    if (!d)
        return out;
    out.key = text_of(d, "DSET_KEY");
    out.file = text_of(d, "DSET_NAME");
    out.host = text_of(d, "NETNODE_KEY");
    out.folder = text_of(d, "AREA_NAME");
    const std::string area = text_of(d, "AREA_KEY");
    // One read serves both values. For a dataset a missing host is the one reason to read, since
    // its messages name no folder; for an area a missing folder is reason enough. Without an
    // AREA_KEY there is no row to look up and the gaps stay empty.
    if ((out.host.empty() || (!dataset && out.folder.empty())) && !area.empty()) {
        MessLevel quiet("SEWI", "");
        std::string host, folder;
        if (read_area(area, &host, &folder, flags) == RC_OK) {
            // What the descriptor already says wins over the row; the row fills gaps and replaces
            // nothing.
            if (out.host.empty())
                out.host = host;
            if (out.folder.empty())
                out.folder = folder;
        }
    }
    return out;
}

void report_with_number(const char *code, const char *area, int status)
{
    // Held in a local so that the pointer passed to mess_report stays valid during the call.
    const std::string n = std::to_string(status);
    mess_report(code, area, 1, n.c_str());
}

} // namespace

const char *VS_StatusCode(int status)
{
    // The bounds must match the table: 33 entries for 0 to 32. Statuses 33 to 99, negative ones
    // and those above 107 fall through to the empty text, which callers test with *own.
    if (status >= 0 && status <= 32)
        return status_codes[status];
    if (status >= 100 && status <= 107)
        return transport_codes[status - 100];
    return "";
}

const char *VS_GetVaultPassword()
{
    // The returned pointer refers to this static string, so the next call overwrites the text.
    // Get_VS_ID takes its own copy at once.
    static std::string password;
    // Cleared on each call, so a file that has since disappeared gives an empty password and not
    // the one read earlier.
    password.clear();
    const char *file = std::getenv("VPDM_VAULT_PASSWORD_FILE");
    const char *dir = std::getenv("VPDM_DIR");
    // A variable that is set but empty counts as not set. Once VPDM_VAULT_PASSWORD_FILE names a
    // file, that file alone is tried: if it cannot be read there is no fallback to the one in
    // VPDM_DIR.
    std::string path = file && *file ? std::string(file) : dir && *dir ? std::string(dir) + "/vault.password" : "";
    if (!path.empty()) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line)) {
            line = trimmed(line.c_str());
            // getline leaves the carriage return of a CRLF file at the end of the line; it would
            // otherwise become part of the password.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                password = line;
        }
    }
    return password.c_str();
}

void VS_FreeDescr(VaultServerDescr *d)
{
    if (!d)
        return;
    std::free(d->server);
    std::free(d->port);
    std::free(d->password);
    *d = VaultServerDescr{};
}

Rc Get_VS_ID(short kind, VaultServerDescr *descr)
{
    TraceScope trace("Get_VS_ID");
    *descr = VaultServerDescr{};
    // Success with an empty descriptor. Such a descriptor cannot be used for a request:
    // S_ECOM_VDCAOperPerform refuses one whose three texts are all null.
    if (kind == VAULT_WORK_AREA)
        return RC_OK;
    const char *setup = nullptr, *missing = nullptr;
    if (kind == VAULT_RELEASE_AREA) {
        setup = "RELEASE_AREA";
        missing = "E-0280-SETUP-AREA";
    } else if (kind == VAULT_PRE_RELEASE_AREA) {
        setup = "PRE_RELEASE_AREA";
        missing = "E-0281-SETUP-AREA";
    } else {
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Get_VS_ID");
    }
    std::string area;
    Rc rc = setup_text(setup, 31, &area);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // A setup value that exists but is blank is reported like an absent one, as neither names an
    // area.
    if (rc != RC_OK || area.empty())
        return mess_report(missing, "Vault");

    std::string host;
    rc = read_area(area, &host, nullptr, 0);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0004-TRANS-RECORD_NOT_FOUND", "vault", 1, area.c_str());
    if (rc != RC_OK)
        return RC_FAILED;
    if (host.empty())
        return mess_report("E-0282-AREA-HOST", "Vault", 1, area.c_str());

    // PROTOCOL is optional: absent or empty means 0, and only a failed read ends the call.
    short protocol = 0;
    rc = STUP_GetValue("PROTOCOL", &protocol, KDT_SHORT_TYPE, 2, nullptr);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc != RC_OK || protocol == KDT_EMPTY_SHORT)
        protocol = 0;
    // PORT is optional too. When it is absent the text stays empty and is copied as "", not as
    // null.
    std::string port;
    if (setup_text("PORT", 33, &port) == RC_FAILED)
        return RC_FAILED;

    descr->server = dup_text(host);
    descr->port = dup_text(port);
    descr->password = dup_text(VS_GetVaultPassword());
    descr->protocol = protocol;
    // If one copy failed, the others may exist. VS_FreeDescr releases those, accepts the null ones
    // and empties the descriptor, so the caller has nothing to free.
    if (!descr->server || !descr->port || !descr->password) {
        VS_FreeDescr(descr);
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Get_VS_ID");
    }
    return RC_OK;
}

Rc S_ECOM_VDCAOperPerform(const MDscEl *first, const MDscEl *second, const char *class_name, signed char op,
                          char *source, const short *source_kind, const unsigned *source_gen, char *target,
                          const short *target_kind, const unsigned *target_gen, const VaultServerDescr *server,
                          short *out_flag, short flags, short quiet)
{
    TraceScope trace("S_ECOM_VDCAOperPerform");
    if ((!first && !second) || !server || (!server->server && !server->port && !server->password))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_ECOM_VDCAOperPerform");

    // The suffixes are added once, before the request loop, so repeated calls use the same names.
    // With kind 1 and generation 3, "/v/a.dwg" becomes "/v/a.dwg.3" in the caller's own buffer.
    // Areas and the other kinds keep their paths.
    if (class_name && str_icmp_trimmed(class_name, "DATASET") == 0) {
        // A path that cannot take its suffix is refused rather than used without it.
        if (source && source_kind && *source_kind == VAULT_RELEASE_AREA && source_gen &&
            VDCAMakeVaultAreaFullFileName(source, *source_gen) != 0)
            return vault_report_status(first, second, op, VST_PARAM_INCORRECT, flags, quiet);
        if (target && target_kind && *target_kind == VAULT_RELEASE_AREA && target_gen &&
            VDCAMakeVaultAreaFullFileName(target, *target_gen) != 0)
            return vault_report_status(first, second, op, VST_PARAM_INCORRECT, flags, quiet);
    }

    // Starting with the truncated status lets the loop make its first call. Any other answer ends
    // it; if the tenth call is still truncated, status stays 30 and is reported below as a
    // failure.
    int status = VST_TRUNCATED;
    for (int call = 0; call < 10 && status == VST_TRUNCATED; ++call)
        status =
            VDCAOperationPerform(op, source, target, server->server, server->port, server->password, server->protocol);

    if (status == VST_OK) {
        // The flag is written for these two operations alone; other operations leave the caller's
        // value untouched.
        if (out_flag && op == VOP_EXISTS)
            *out_flag = 1;
        if (out_flag && op == VOP_MKDIR)
            *out_flag = 0;
        return RC_OK;
    }
    if (op == VOP_DELETE && (status == VST_NOT_PROTECTED || status == VST_PROTECTED)) {
        // 3 and 4 also come back when the file is still there (its access
        // could not be opened): the delete counts only when the file is gone.
        int exists = VDCAOperationPerform(VOP_EXISTS, target ? target : source, target ? target : source,
                                          server->server, server->port, server->password, server->protocol);
        if (exists == VST_NOT_EXISTS)
            return RC_OK;
        // If the check itself fails, for example on the network, its status replaces the delete's,
        // as it tells why the outcome is unknown. If the file is still there, the delete's own 3
        // or 4 is reported.
        if (exists != VST_OK)
            status = exists;
    }
    // For a question about existence "not there" is an answer, not a failure, so nothing is
    // reported.
    if (op == VOP_EXISTS && status == VST_NOT_EXISTS) {
        if (out_flag)
            *out_flag = 0;
        return RC_OK;
    }
    // The directory is there afterwards, which is what was asked for; the flag tells the caller
    // that it was not created now.
    if (op == VOP_MKDIR && status == VST_OBJECT_EXISTS) {
        if (out_flag)
            *out_flag = 1;
        return RC_OK;
    }
    const Rc failed = vault_report_status(first, second, op, status, flags, quiet);
    // The server says no more than "invalid path": name the paths and where
    // the server's roots are set (a server on this host reaches a working
    // area itself, so that area must lie under its roots too).
    if (status == VST_SERVER_INVALID_PATH && quiet != 1)
        mess_report("E-0297-VAULT-ROOTS", CLIENT_AREA, 2, source ? source : "", target ? target : "");
    return failed;
}

// The result of the print call is dropped on purpose: it is 1 for several failures, such as a file
// not sent, and passing it on would make a failed request look successful.
Rc vault_report_status(const MDscEl *first, const MDscEl *second, int op, int status, short flags, short quiet)
{
    (void)ECOM_PrintVaultClientErr(first, second, static_cast<signed char>(op), status, flags, quiet);
    return RC_FAILED;
}

Rc ECOM_PrintVaultClientErr(const MDscEl *first, const MDscEl *second, signed char op, int status, short flags,
                            short quiet)
{
    TraceScope trace("ECOM_PrintVaultClientErr");
    if (status == VST_OK)
        return RC_OK;
    // Quiet suppresses the message, not the failure.
    if (quiet == 1)
        return RC_FAILED;

    // The first descriptor decides for both: with it null or without one of the two elements, the
    // messages take the area form, and the second descriptor is described the same way.
    const bool dataset = has_element(first, "DSET_KEY") && has_element(first, "REVISION");
    const Described one = describe(first, dataset, flags), two = describe(second, dataset, flags);
    const char *own = VS_StatusCode(status);
    // Two messages: a general one carrying the number, then the status's own code if it has one.
    auto number_then_own = [&](const char *code, const char *area) {
        report_with_number(code, area, status);
        if (*own)
            mess_report(own, CLIENT_AREA);
    };

    switch (status) {
    case VST_OBJECT_EXISTS:
        // The listed operations name the second descriptor's file as well; the others name just
        // the first file and its key.
        if (!dataset)
            number_then_own("E-0279-VAULT-NET", CLIENT_AREA);
        else if (op == 1 || op == 3 || op == 6 || op == 7 || op == 10 || op == 12)
            mess_report("E-0291-COMM-FILE_OPER_FAULT", CLIENT_AREA, 3, one.file.c_str(), one.key.c_str(),
                        two.file.c_str());
        else
            mess_report("E-0290-COMM-FILE_OPER_FAULT", CLIENT_AREA, 2, one.file.c_str(), one.key.c_str());
        return RC_OK;
    case VST_NOT_COPIED:
    case 8:
        number_then_own("E-0284-COMM-Vault", "Vault");
        return RC_FAILED;
    case VST_NOT_DELETED:
        if (dataset)
            mess_report("E-0292-COMM-FILE_OPER_FAULT", CLIENT_AREA, 2, one.file.c_str(), one.key.c_str());
        else
            mess_report("E-0310-COMM-FILE_OPER_FAULT", CLIENT_AREA, 2, one.folder.c_str(), one.host.c_str());
        return RC_OK;
    case VST_NOT_SENT:
        mess_report("E-0293-COMM-FILE_OPER_FAULT", CLIENT_AREA, 2, one.file.c_str(), one.key.c_str());
        return RC_OK;
    case VST_RESOURCES:
        mess_report("E-0294-VAULT-RES", CLIENT_AREA);
        return RC_OK;
    case VST_SERVER_NOT_DEFINED:
    case VST_SOCKET_UNAVAILABLE:
        mess_report("E-0295-VAULT-DEF", CLIENT_AREA);
        return RC_OK;
    case VST_ADDRESS_NOT_FOUND:
        // The host to name depends on the operation: the second descriptor's for 1 to 4, 10 and
        // 11, the first's for 6, 7 and 12. The remaining operations get the general message with
        // the number.
        if ((op >= 1 && op <= 4) || op == 10 || op == 11)
            mess_report("E-0296-VAULT-HOST", CLIENT_AREA, 1, two.host.c_str());
        else if (op == 6 || op == 7 || op == 12)
            mess_report("E-0296-VAULT-HOST", CLIENT_AREA, 1, one.host.c_str());
        else
            number_then_own("E-0279-VAULT-NET", CLIENT_AREA);
        return RC_OK;
    case VST_NETWORK_ERROR:
        number_then_own("E-0279-VAULT-NET", CLIENT_AREA);
        return RC_OK;
    default:
        break;
    }
    // Status 19 takes entry 2, E-0287-COMM-Vault-DIR, with the number 19, followed by its own code
    // E-0019. These failures end the operation, hence 3.
    if (status >= 17 && status <= 26) {
        number_then_own(path_codes[status - 17], "Vault");
        return RC_FAILED;
    }
    // A status outside both code tables, such as 50, is still reported, by its number.
    if (*own)
        mess_report(own, CLIENT_AREA);
    else
        report_with_number("E-0279-VAULT-NET", CLIENT_AREA, status);
    return RC_OK;
}
