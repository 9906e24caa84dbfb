// vault/vsbind.h - the one place where the suite talks to the vault client
// library: the vault server of an area kind, one request for dataset or area
// descriptors, and failed requests turned into coded messages.
//
// Results: 1 success, 3 reported failure (Get_VS_ID: also the reports of the
// setup and area reads).
#pragma once

#include "core/result.h"
#include "vaultsvc/vdclient.h"

struct MDscEl;

// Area kinds (IS_REL_AREA of an AREA row).
constexpr short VAULT_WORK_AREA = 0;
constexpr short VAULT_RELEASE_AREA = 1;
constexpr short VAULT_PRE_RELEASE_AREA = 2;

// Fills descr for a release (1) or pre-release (2) area: the host of the
// setup area ("RELEASE_AREA" / "PRE_RELEASE_AREA"), the setup values "PORT"
// and "PROTOCOL", and the vault password setting. Kind 0 leaves it empty and
// returns 1. The texts are malloc'ed copies owned by the caller
// (VS_FreeDescr); descr is emptied first, so a failed call leaves nothing to free.
[[nodiscard]] Rc Get_VS_ID(short kind, VaultServerDescr *descr);
void VS_FreeDescr(VaultServerDescr *descr);

// The vault password of the installation: the first line of the file named
// by "VPDM_VAULT_PASSWORD_FILE", by default "vault.password" in the
// installation folder ("VPDM_DIR"), blanks cut; empty when the site has set
// none, which no server accepts: there is no built-in password.
const char *VS_GetVaultPassword();

// One vault request. first/second: dataset or area descriptors (at least one)
// for the messages; class_name "DATASET" or "AREA". For datasets, a source or
// target of a release area (kind 1) with a generation gets the suffix
// ".<gen>" appended in place: the path buffers must hold
// VDCA_FULL_PATH_LEN bytes. A transfer answered 30 is repeated, 10 calls in
// all. out_flag: 13 (exists) 1/0, 15 (create directory) 0 new / 1 existed.
// A delete answered 3 or 4 succeeds only when a check (13) then finds the
// file gone; otherwise the delete's status is reported.
[[nodiscard]] Rc S_ECOM_VDCAOperPerform(const MDscEl *first, const MDscEl *second, const char *class_name,
                                        signed char op, char *source, const short *source_kind,
                                        const unsigned *source_gen, char *target, const short *target_kind,
                                        const unsigned *target_gen, const VaultServerDescr *server, short *out_flag,
                                        short flags, short quiet);

// Reports the failure of a request. 1 when status is 0 or the message leaves
// the result to the caller; 3 when quiet (nothing shown) or when the failure
// ends the operation.
Rc ECOM_PrintVaultClientErr(const MDscEl *first, const MDscEl *second, signed char op, int status, short flags,
                            short quiet);
// The same for a request that has failed whatever the message leaves to the
// caller: reports a failed status (unless quiet); 3.
[[nodiscard]] Rc vault_report_status(const MDscEl *first, const MDscEl *second, int op, int status, short flags,
                                     short quiet);

// The message code of a vault status ("" for statuses without one).
const char *VS_StatusCode(int status);
