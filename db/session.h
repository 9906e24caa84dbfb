// db/session.h - the session: the process's current user, project, database
// and configuration, and the configuration file with the saved connection.
//
// The session is no structure of its own: each part is an entry of the
// process-wide current-object set (gui/currobj.h, no frame) holding an Entity:
//
//   entry          Entity        descriptor
//   "USERS"        "CurrUser"    the USERS row with ZZ_ID, DB_ZZ_ID, then USER_TYPE (Short)
//   "PROJECT"      "Currproj"    the PROJECT row; no project: PROJECT_ID (String 20) ""
//   "DB"           "CurrDB"      DB_ID (Short): the connected database's number
//   "BASE_CONFIG"  "CurrConfig"  the BASE_CONFIG row of a configuration id
//
// User type: one process-wide value, 0 until a user is set, 7 the highest.
// A log-in that cannot establish the user (unknown user, no row for the
// project) leaves the session without rights: type -1, and callers treat
// it as a failed log-in. The start-up identity (every value empty, type 7)
// exists only from SetCurrentStartupUser until the next SetCurrentUser.
// Changing the user or the project discards the setup values (STUP_Free).
//
// Configuration file: "veskpdm.cfg" in the installation folder ("VPDM_DIR"),
// a text record file of layout 2 with one record: the field DATABASE holding
// the connection text scrambled with the installation's key (core/scramble.h:
// hexadecimal, twice the length), closed by the line "*EndTable*".
// It is written with mode 0600 through a temporary file renamed over it.
#pragma once

#include "core/result.h"
#include "db/fsql_describe.h"

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr const char *SESSION_CFG_FILE = "veskpdm.cfg";

Rc SetCurrentUser(const char *user_name, const char *project_id);
[[nodiscard]] Rc SetCurrentStartupUser();
// An empty user without rights (type -1): the session before a log-in.
Rc SetCurrentNoUser();
Rc SetCurrentProject(const char *project_id);
[[nodiscard]] Rc SetCurrentDB_ID();
// The selects a program runs next after its log-in, read ahead with the
// database number's and the setup values' after the log-in's clean-up write,
// where the engine reads ahead (FSQL_ReadAheadSelects): an open takes its
// rows only with the same text and values, any other runs its own select.
// The function is called when the database number is read; an empty one
// gives none. A program sets it before its log-in and clears it after.
void SESS_SetReadAfterLogIn(std::function<std::vector<FsqlReadAheadSelect>()> selects);
[[nodiscard]] Rc ECOM_InitConfig(int32_t config_id);

// Getters: addresses inside the session entries, valid until the entry is
// replaced; null when the entry or the value is absent.
const char *GetCurrentUser();
int16_t *GetCurrentUserType();
const char *GetCurrentPassword();
const char *GetCurrentProject();
const char *GetCurrentOsLogin();
const char *GetCurrentHost();
[[nodiscard]] short GetCurrLinkEffMode();

// The session's current net node (db/netnode.cpp): the descriptor of the
// global current object "NETNODE" (the NETNODE columns), made for this host
// when absent from the host's NETNODE row; a host without a row gets one,
// inserted with the caller's insert mode (TransEndMode); when that insert
// fails, W-0127/W-0129 name the host and the session keeps the record it
// made. 1; 5 when NETNODE has no NETNODE_KEY (E-3054); 3 failure (reported).
// The descriptor belongs to the entry. ECOM_ResetCurNND determines the host
// anew, into the existing entry when there is one.
struct MDscEl;
[[nodiscard]] Rc ECOM_GetCurNND(MDscEl **dsc, short flag);
[[nodiscard]] Rc ECOM_ResetCurNND(MDscEl **dsc, short insert_mode);

// 1 with *result a malloc'ed copy of the saved connection text (free() it),
// or unchanged when the record has no DATABASE field; 5 (silent) when the
// file is missing or empty; 3 when the folder cannot be read.
[[nodiscard]] Rc get_db_connection(char **result);
[[nodiscard]] Rc save_db_connection(const char *connect_text);
