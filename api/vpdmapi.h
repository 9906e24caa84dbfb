/* vpdmapi.h - the C interface of the VPDM API library (libvpdmapi.so).
 *
 * Link with -lvpdmapi, or load the library with dlopen and bind the exports
 * by name with dlsym: every export bears its plain C name. Some exports have
 * names that other platforms decorate with the byte count of their
 * arguments ("_S_AsgnStep@12"); an ELF name cannot carry that form ("@"
 * marks a symbol version), so here they are exported under their plain
 * names (S_AsgnStep, LPDM_Get_Setup_value, PRL_WF_SkipStep ...). x86-64
 * Linux has one calling convention, so every export uses it.
 *
 * Results: exports return an int whose low 16 bits carry the code; read 16
 * bits. 1 success; 3 an error already reported (read it from the message
 * buffer); 5 not found (an absent attribute, no more rows); 0 a database
 * error. PRL_ConnectDefault adds 10 (no saved connection), PRL_Connect 11
 * (message catalogues not loaded) and 12 (already connected). Exports that
 * hand out a descriptor or a handle return it (NULL on failure). A NULL
 * pointer where one is needed is reported as S-0208-COMM-INVPARAM with the
 * refusing export's name.
 *
 * Text outputs: an export that hands out a text takes a buffer, the buffer's
 * length and an out-argument for the needed length. The needed length is
 * the text's length plus 1; at most length - 1 characters and a NUL are
 * copied; without a buffer only the needed length is stored.
 *
 * Messages: PRL_Connect opens a reporting level that collects every message
 * and shows none; read them with PRL_MsgGetBuffer (lines of 80 bytes).
 *
 * Threads: the library holds no lock and all its state is process-wide (one
 * connection, one log-in, one date template, one message buffer, one
 * registry of results). Callers serialise every call, the getters included.
 *
 * Order of use: PRL_Connect (or PRL_ConnectDefault), PRL_Login, the other
 * calls, PRL_Logout, PRL_Disconnect. A process may connect again after a
 * disconnect.
 */
#ifndef VPDMAPI_H
#define VPDMAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An attribute descriptor: named values. Client descriptors are the
 * caller's (free them with PRL_DescrFree); rows handed out by the walking
 * exports belong to their result. */
typedef struct ApiDescr *ApiDescrHandle;
/* A result set: rows of one layout, walked with PRL_GoFirst ... and closed
 * with PRL_QueryClose. */
typedef struct ApiQuery *ApiQueryHandle;
/* One line of the message buffer: 79 characters, NUL-padded to 80 bytes. */
typedef char MessBufferLine[80];

/* ---- Sessions ---------------------------------------------------------- */
int PRL_InitPrlAPISession(void);
int PRL_EndPrlAPISession(void);
/* connect text: "user/password@database@server", "database@server" or
 * "database"; the password may be left out ("user/@database") and comes
 * from the engine's own settings then. The application text is not used. */
int PRL_Connect(const char *connect_text, const char *application);
int PRL_ConnectDefault(const char *application);
int PRL_Set_DefaultConnection(const char *connect_text);
/* "VPDM_GATEWAY" logs in as the workflow service user "WF_DEMON". A NULL
 * project is the empty project. */
int PRL_Login(const char *user, const char *password, const char *project);
int PRL_VerifyLogin(const char *user, const char *password);
/* Logs in as "VPDM_GATEWAY" with the gateway password: the first line of
 * "gateway.password" in VPDM_DIR, the password's transport form under the
 * installation key, a file only its owner may read (0600). The password
 * never leaves the library. Without a usable file (E-3064, E-3061 or
 * E-3065 reported) the log-in has no password: 3 with E-0101, nobody logged
 * in. */
int PRL_LoginGateway(const char *project);
int PRL_ChangeProject(const char *project);
int PRL_Logout(void);
void PRL_Disconnect(void);
short PRL_IsConnected(short report);
short PRL_IsLoggedIn(short report);
int PRL_GetCurrentUser(char *buffer, int32_t length, int32_t *needed);
int PRL_GetCurrentProject(char *buffer, int32_t length, int32_t *needed);
int PRL_GetCurrentHost(char *buffer, int32_t length, int32_t *needed);
int PRL_GetDataBaseName(char *buffer, int32_t length, int32_t *needed);
short PRL_GetCurrentUserType(void);

/* ---- Message buffer ---------------------------------------------------- */
/* Without a connection these do nothing. Class texts are made of the
 * letters S, E, W and I. */
void PRL_MsgGetBuffer(char *buffer, int32_t size, short *entry_length, int32_t *total);
void PRL_MsgGetBufferLength(short *entry_length, int32_t *total);
void PRL_MsgDisplay(void);
int PRL_MsgBeginReportingMode(const char *collected, const char *shown);
void PRL_MsgEndReportingMode(void);
/* Both outputs need room for 5 bytes. */
void PRL_MsgGetReportingMode(char *collected, char *shown);
int PRL_MsgSetReportingMode(const char *collected, const char *shown);
void PRL_MsgSwitchToBuffering(void);
void PRL_MsgSwitchToUnBuffering(void);
void PRL_MsgClearIntBuffer(void);
int PRL_MsgPutIntoBuffer(const char *text);
void PRL_MsgPutDefined(const char *code, const char *a1, const char *a2, const char *a3, const char *a4,
                       const char *a5);
void PRL_MsgSetNotifyFlag(short flag);
short PRL_MsgGetNotifyFlag(void);
/* answer: 0 yes, 2 no, 3 cancel. Without a display the answer is cancel. */
int PRL_MsgCommonQuestion(int32_t *answer);

/* ---- Attribute descriptors -------------------------------------------- */
void PRL_DescrInit(ApiDescrHandle *handle);
int PRL_DescrAddAttr(ApiDescrHandle *handle, const char *name, const char *value);
int PRL_DescrCreateByNullTerminatedArray(ApiDescrHandle *handle, const char *const *names);
int PRL_DescrDelAttr(ApiDescrHandle *handle, const char *name);
int PRL_DescrGetAttr(ApiDescrHandle handle, const char *name, char *buffer, short length, short *needed);
int PRL_DescrGetAttrLen(ApiDescrHandle handle, const char *name, short *needed);
int PRL_DescrSetAttr(ApiDescrHandle handle, const char *name, const char *value);
int PRL_DescrCopy(ApiDescrHandle *target, ApiDescrHandle source);
int PRL_DescrReset(ApiDescrHandle handle);
void PRL_DescrFree(ApiDescrHandle *handle);
void PRL_FreePrlStr(char **text);
/* Calls visit for every element of a descriptor or a result's row, in
 * order: its name, its type code (0 to 2 the text types) and its value as
 * text (a text as stored, other types converted as PRL_DescrGetAttr does);
 * the texts live until visit returns. A visit returning 0 ends the walk.
 * 1; 3 (S-0208) for a NULL descriptor or visitor. */
typedef int (*ApiAttrVisitor)(void *context, const char *name, short type, const char *value);
int PRL_DescrVisitAttrs(ApiDescrHandle handle, ApiAttrVisitor visit, void *context);

/* ---- Result sets ------------------------------------------------------- */
/* The row handed out stays valid until the next walking call on the same
 * result or its close; copy it with PRL_DescrCopy to keep it. */
ApiDescrHandle PRL_GoNum(ApiQueryHandle handle, int32_t row);
ApiDescrHandle PRL_GoFirst(ApiQueryHandle handle);
ApiDescrHandle PRL_GoLast(ApiQueryHandle handle);
ApiDescrHandle PRL_GoNext(ApiQueryHandle handle);
ApiDescrHandle PRL_GoPrev(ApiQueryHandle handle);
int PRL_QueryGetCount(ApiQueryHandle handle, int32_t *count);
int PRL_GetCurrRow(ApiQueryHandle handle, int32_t *row);
int PRL_QueryAddRow(ApiQueryHandle *handle, ApiDescrHandle row);
void PRL_QueryClose(ApiQueryHandle *handle);

/* ---- Values and transactions ------------------------------------------ */
int PRL_GetUDtypeID(const char *class_name, const char *attribute, const char *description, int32_t length,
                    short *needed, char *buffer);
int PRL_ResolveUDtype(const char *class_name, const char *attribute, const char *value_id, int32_t length,
                      short *needed, char *buffer);
int PRL_ValidateDate(const char *date, short report);
/* The transport form of a password (as the bridges' interface files carry
 * it), under the installation key. Both need a connection. */
int PRL_PswdEncode(const char *plain, char *buffer, int32_t length, int32_t *needed);
int PRL_PswdDecode(const char *stored, char *buffer, int32_t length, int32_t *needed);
/* A user's stored password (USERS.PASSWORD) back into the password; the
 * stored form is keyed by the user's name. Needs a connection. */
int PRL_PswdDecodeUser(const char *user_name, const char *stored, char *buffer, int32_t length, int32_t *needed);
/* The hexadecimal scrambled form of a configuration text back into text. */
int PRL_Decode(const char *hex, int32_t length, int32_t *needed, char *buffer);
int PRL_CommitDB(void);
int PRL_RollBackDB(void);
short PRL_GetAuthReqFlag(void);
/* Switching the checks off needs a logged-in user of type 7. */
void PRL_SetAuthReqFlag(short flag);
/* A copy of the first object inserted since the last call, log-out or
 * connect (1; 5 when there is none); the slot is emptied either way, and a
 * NULL handle only empties it. */
int PRL_GetLastInsert(ApiDescrHandle *handle);

/* ---- Query sets and condition arrays ----------------------------------- */
/* A select set names a class, its attributes, conditions and sort fields; a
 * control set says how a query runs; a join set joins two select sets
 * through a link class. Descriptors and condition arrays given to the
 * setters stay the caller's (free them yourself); texts are copied. The
 * default control set belongs to the library: read or change it, never
 * free it (PRL_FreeQBLControlSet leaves it alone). */
typedef struct QBLSelectSet QBLSelectSet;
typedef struct QBLControlSet QBLControlSet;
typedef struct QBLJoinSet QBLJoinSet;
typedef struct QBLCond QBLCondArr;
int PRL_CreateQBLSelectSet(QBLSelectSet **set);
int PRL_CloneQBLSelectSet(QBLSelectSet **set, const QBLSelectSet *source);
void PRL_FreeQBLSelectSet(QBLSelectSet **set);
int PRL_GetQBLDfltControlSet(QBLControlSet **set);
int PRL_CloneQBLDfltControlSet(QBLControlSet **set);
void PRL_FreeQBLControlSet(QBLControlSet **set);
int PRL_CreateQBLJoinSet(QBLJoinSet **set);
int PRL_CloneQBLJoinSet(QBLJoinSet **set, const QBLJoinSet *source);
void PRL_FreeQBLJoinSet(QBLJoinSet **set);
/* Link class with the member numbers (from 1) of the two sets. */
int PRL_BuildJoinDescr(const char *link_class, short first_member, short second_member, QBLSelectSet *first,
                       QBLSelectSet *second, QBLJoinSet **join);
/* One of the 27 standard links (0 ... 26). */
int PRL_BuildCommonJoinDescr(short index, QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **join);
int Set_Slct_fieldsMdscAr(QBLSelectSet *set, ApiDescrHandle fields);
int Set_Slct_condAr(QBLSelectSet *set, QBLCondArr *conditions);
int Set_Slct_sortFieldsMdscAr(QBLSelectSet *set, ApiDescrHandle fields);
int Get_Slct_fieldsMdscAr(const QBLSelectSet *set, ApiDescrHandle *fields);
int Get_Slct_condAr(const QBLSelectSet *set, QBLCondArr **conditions);
int Get_Slct_sortFieldsMdscAr(const QBLSelectSet *set, ApiDescrHandle *fields);
int Set_Slct_tableNameStr(QBLSelectSet *set, const char *text);
int Set_Slct_tableAliasStr(QBLSelectSet *set, const char *text);
int Get_Slct_tableNameStr(const QBLSelectSet *set, char *buffer, int32_t length, int32_t *needed);
int Get_Slct_tableAliasStr(const QBLSelectSet *set, char *buffer, int32_t length, int32_t *needed);
int Set_Ctrl_commit_sign_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_ignore_authorization_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_not_link_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_sql_report_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_resolve_UDtp(QBLControlSet *set, int32_t value);
int Set_Ctrl_file_output_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_max_rows(QBLControlSet *set, int32_t value);
int Set_Ctrl_active_version_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_not_case_sensitive_flg(QBLControlSet *set, int32_t value);
int Set_Ctrl_add_auth_cond_flg(QBLControlSet *set, int32_t value);
short Get_Ctrl_commit_sign_flg(const QBLControlSet *set);
short Get_Ctrl_ignore_authorization_flg(const QBLControlSet *set);
short Get_Ctrl_not_link_flg(const QBLControlSet *set);
short Get_Ctrl_sql_report_flg(const QBLControlSet *set);
short Get_Ctrl_resolve_UDtp(const QBLControlSet *set);
short Get_Ctrl_file_output_flg(const QBLControlSet *set);
short Get_Ctrl_max_rows(const QBLControlSet *set);
short Get_Ctrl_active_version_flg(const QBLControlSet *set);
short Get_Ctrl_not_case_sensitive_flg(const QBLControlSet *set);
short Get_Ctrl_add_auth_cond_flg(const QBLControlSet *set);
/* Decorated elsewhere as _Set_Ctrl_rev_control@8 and _Get_Ctrl_rev_control@4. */
int Set_Ctrl_rev_control(QBLControlSet *set, int32_t value);
int32_t Get_Ctrl_rev_control(const QBLControlSet *set);
int Set_Ctrl_file_name_str(QBLControlSet *set, const char *text);
int Set_Ctrl_query_title_str(QBLControlSet *set, const char *text);
int Set_Ctrl_version_date(QBLControlSet *set, const char *text);
int Get_Ctrl_file_name_str(const QBLControlSet *set, char *buffer, int32_t length, int32_t *needed);
int Get_Ctrl_query_title_str(const QBLControlSet *set, char *buffer, int32_t length, int32_t *needed);
int Get_Ctrl_version_date(const QBLControlSet *set, char *buffer, int32_t length, int32_t *needed);
int Set_Join_Slct_cond(QBLJoinSet *set, QBLCondArr *conditions);
int Set_Join_fieldsDescr(QBLJoinSet *set, ApiDescrHandle fields);
int Get_Join_Slct_cond(const QBLJoinSet *set, QBLCondArr **conditions);
int Get_Join_fieldsDescr(const QBLJoinSet *set, ApiDescrHandle *fields);
/* Condition arrays: conditions ended by "LAST_COND"; at most 1258. Adding
 * and deleting move the array, so they take the address of its pointer.
 * Dividers: "( ", ") ", "AND ( ", "OR ( ", "AND ", "OR ", ") AND ", ") OR ",
 * ") AND ( ", ") OR ( " or empty; operators "=", ">", "<", "<>", ">=",
 * "<="; "*" and "?" in a value are wildcards ("\" takes the next character
 * as it is). Buffers of the getters: 11 bytes for the divider, 33 for the
 * attribute, 4 for the operator, the value's length plus 1 for the value. */
int PRL_CreateQBLCondArr(QBLCondArr **conditions);
int PRL_AddQBLCondArrElem(QBLCondArr **conditions, short index, const char *divider, const char *attribute,
                          const char *oprt, const char *value);
int PRL_DelQBLCondArrElem(QBLCondArr **conditions, short index);
int Get_QBLCond_divider(const QBLCondArr *conditions, short index, char *buffer);
int Get_QBLCond_attr(const QBLCondArr *conditions, short index, char *buffer);
int Get_QBLCond_oprt(const QBLCondArr *conditions, short index, char *buffer);
int Get_QBLCond_value(const QBLCondArr *conditions, short index, char *buffer);
int Set_QBLCond_divider(QBLCondArr *conditions, short index, const char *text);
int Set_QBLCond_attr(QBLCondArr *conditions, short index, const char *text);
int Set_QBLCond_oprt(QBLCondArr *conditions, short index, const char *text);
int Set_QBLCond_value(QBLCondArr *conditions, short index, const char *text);
int PRL_CloneQBLCondArr(QBLCondArr **target, const QBLCondArr *source);
void PRL_FreeQBLCondArr(QBLCondArr **conditions);

/* ---- Queries ----------------------------------------------------------- */
/* Every condition value is bound, never written into the statement. The
 * results: 1 rows, 5 no row (query by data: the handle NULL; query by link
 * and by condition: an empty result), 3 reported. A select set without
 * fields selects every attribute of its class. */
int PRL_QueryByData(QBLSelectSet *set, QBLControlSet *control, ApiQueryHandle *handle);
int PRL_QueryByLink(QBLControlSet *control, QBLSelectSet *linked, QBLSelectSet *result, QBLJoinSet *join,
                    ApiQueryHandle *handle);
/* The objects selected by data, exploded over the join's link class (the
 * set plays the join's first alias) to levels below each of them into the
 * tree key file "XXX.txt" of the current folder, replaced whole; the handle
 * receives the roots. */
int DAPI_QueryTree(QBLSelectSet *set, QBLJoinSet *join, QBLControlSet *control, short levels, ApiQueryHandle *handle);
/* The rows of a result appended to a record file (NULL: the run-tool
 * interface file), after a title record "RELATION=<title>" when a title is
 * given. */
int DAPI_QueryIntoInterfaceFile(const char *file_name, const char *title, ApiQueryHandle handle);
/* The database server's date (in the process date template) and time
 * (hhmmss). */
int PRL_Query_DateTime(char *date, int32_t date_length, int32_t *date_needed, char *time, int32_t time_length,
                       int32_t *time_needed);
/* 1 when the transaction log holds rows of the class (of the object when
 * zz_id > 0, of its database when db_zz_id > 0 too) after the moment; else 0. */
int PRL_Query_ChangeInObj(int32_t date, int32_t time, const char *class_name, int32_t zz_id, int32_t db_zz_id);

/* ---- Condition queries ------------------------------------------------- */
/* A query structure: tables and aliases (descriptor: alias -> class; "TRG"
 * is the class returned), select fields ("ALIAS.ATTR" or "ALIAS.", value: a
 * label), links ("A1.A2" -> the number of the reference joining them, "*"
 * appended for an outer join), order-by fields (a select field -> "DESC" or
 * not), up to 10 EXISTS and 10 NOT EXISTS sub-queries and a condition array.
 * Aliases and labels are names of letters, digits and "_" (at most 32). A
 * value "~ALIAS.ATTR" compares with that column. */
typedef struct QueryStructure QueryStructure;
typedef struct SelectConditionArray SelectConditionArray;
int PRL_CreateQueryStructure(QueryStructure **qs);
void PRL_FreeQueryStructure(QueryStructure **qs);
int PRL_SetQueryStructureSelectFields(QueryStructure *qs, ApiDescrHandle fields);
int PRL_SetQueryStructureTablesAliases(QueryStructure *qs, ApiDescrHandle aliases);
int PRL_SetQueryStructureLinks(QueryStructure *qs, ApiDescrHandle links);
int PRL_SetQueryStructureOrderByFields(QueryStructure *qs, ApiDescrHandle order);
/* Takes the sub-structure over: do not use or free it afterwards. */
int PRL_SetQueryStructureExistQuery(QueryStructure *qs, QueryStructure *sub);
int PRL_SetQueryStructureNotExistQuery(QueryStructure *qs, QueryStructure *sub);
int PRL_SetQueryStructureSelectConditions(QueryStructure *qs, const SelectConditionArray *conditions);
int PRL_CreateSelectConditionArray(SelectConditionArray **conditions);
void PRL_FreeSelectConditionArray(SelectConditionArray **conditions);
int PRL_AddConditionElement(SelectConditionArray **conditions, unsigned short index, const char *divider,
                            const char *alias, const char *attribute, const char *oprt, const char *value);
int PRL_DelConditionElement(SelectConditionArray **conditions, unsigned short index);
/* 1 rows, 5 none (an empty result), 3 reported. */
int PRL_QueryByCondition1(QueryStructure *qs, QBLControlSet *control, ApiQueryHandle *handle);

/* ---- Setup values ------------------------------------------------------- */
/* kind: 0 SYS_CONFIG, 1 PROJ_CONFIG, 2 BASE_CONFIG. A NULL or blank project,
 * user or class means the current project, the current user, the class "*".
 * Writing a site or project value, or another user's row, needs a user of
 * type 7. end_mode: bit 1 commits on success, bit 2 keeps the transaction
 * open on failure. */
int PRL_Get_Setup_val(const char *name, const char *cls, char *buffer, short length, short *out_length);
int PRL_Get_Setup_Description(const char *name, const char *cls, char *buffer, short length, short *needed);
int LPDM_Get_Setup_value(const char *project, const char *user, const char *name, const char *cls, char *buffer,
                         int32_t length, short *out_length, short to_description);
int LPDM_Get_multiple_setup_values(const char *project, const char *user, int32_t kind, ApiQueryHandle *handle,
                                   short to_description);
int PRL_Set_Setup_val(const char *name, const char *cls, const char *value, int32_t mode, int32_t end_mode);
int LPDM_Set_Setup_value(const char *project, const char *user, const char *name, const char *cls, const char *value,
                         short mode, short to_id, int32_t end_mode);
int LPDM_Set_multiple_setup_values(const char *project, const char *user, ApiQueryHandle rows, short mode, short to_id,
                                   int32_t end_mode);
void PRL_Reload_Setup(void);

/* ---- Class descriptions, conversion, authorisation check --------------- */
int PRL_GetClassAttributes(const char *class_name, ApiQueryHandle *handle);
int PRL_GetClassAttributesCFE(const char *class_name, ApiQueryHandle *handle);
/* Type codes: 1 String, 2 Varchar, 3 Short, 4 DB id, 5 Object id, 6 Long,
 * 7 Float, 8 Currency, 9 Angle, 10 Double, 11 Date, 12 Time, 13 Time stamp. */
int PRL_Convert(const void *source, short source_type, short source_length, short precision, void *destination,
                short destination_type, short destination_length, short *length);
int PRL_CheckObjAuthorization(const char *cls, short action, ApiDescrHandle object, short report);

/* ---- SQL statements, simple selections, type values -------------------- */
/* Both statement calls need a logged-in user of type 7 and take exactly one
 * statement. PRL_CommandSQLExec runs it in the open transaction and leaves
 * the transaction open: 1, 5 no row touched, 4 duplicate key, 6 lock (rolled
 * back), 0 database error (rolled back). */
int PRL_CommandSQL(const char *select_text, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_CommandSQLExec(const char *statement);
int PRL_SelectToArray(const char *cls, ApiDescrHandle key, ApiDescrHandle fields, ApiQueryHandle *handle);
int PRL_GetSelectedRecords(const char *cls, ApiDescrHandle key, ApiQueryHandle *handle);
int PRL_GetUDTPDescrAndValueId(const char *cls, const char *attribute, ApiQueryHandle *handle);
int PRL_GetUDTPRecords(const char *cls, const char *attribute, ApiQueryHandle *handle);
int PRL_GetUDTPRecordsByTypeName(const char *type_name, ApiQueryHandle *handle);
int PRL_UDTP_SelectiveArrayByValueIds(const char *type_name, const short *ids, int32_t count, ApiQueryHandle *handle);
/* The values of the attribute's dependent type that the combination table
 * allows for the source value (value: TYPE_NAME and VALUE_ID). */
int PRL_GetSpecUDTPDescrAndValueId(const char *second_cls, ApiDescrHandle value, const char *cls, const char *attr,
                                   ApiQueryHandle *handle);
/* Rows without VALUE_ID (TYPE_CODE, SHORT_DESCR) are imported as the type's
 * values; rows with VALUE_ID update the values of those ids. mode: the
 * commit mode (1 and 3 commit a success, 0 and 1 roll a failure back). */
int PRL_UpdateUDtypeTable(const char *type_name, ApiQueryHandle rows, short mode);

/* ---- Object retrievals by attributes ----------------------------------- */
/* keys: attribute values of the class (QUERY_CLASS names it for the first
 * two); a text value with "*" or "?" compares as a pattern. The handle must
 * be empty; on 1 it holds the result and *first_row its first row; 5 when
 * no object qualifies. Leaving the query authorisation out (auth 0) is
 * honoured only for a user of type 7. */
int PRL_get_objects(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
/* The objects of cls whose attributes equal the keys, only the revisions
 * effective at the date (the process date format; NULL: today). A QUERY_FILE
 * element of the keys names a record file the rows are also written to. */
int PRL_get_objects_cur_rev(const char *cls, ApiDescrHandle keys, const char *date, ApiQueryHandle *handle,
                            ApiDescrHandle *first_row);
/* The objects linked to the source object through standard link index (0 to
 * 26), only the revisions effective at the date. */
int PRL_get_link_objects_cur_rev(short index, const char *source, const char *target, ApiDescrHandle keys,
                                 const char *date, ApiQueryHandle *handle, ApiDescrHandle *first_row);
/* "<source title> to <target title>" into a new allocation (free() it);
 * *title must be NULL. */
int DAPI_GetLinkTitle(const char *target, const char *source, char **title);
int PRL_get_object_auth(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row, short auth);
int PRL_get_doc(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_revision(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_dset(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_area(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_ref_desg(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_obj_caseblind(const char *cls, ApiDescrHandle compared, ApiQueryHandle *handle,
                          ApiDescrHandle *first_row);
/* conditions: columns of ITM_VND_MNF, VENDORS or MANUFACTURERS (may be NULL). */
int PRL_get_item_firms(ApiDescrHandle conditions, ApiQueryHandle *handle, ApiDescrHandle *first_row);
/* Always 3. */
int PRL_get_dflt_area(void *a1, void *a2, void *a3);
/* Linked objects: keys name the source object (attributes of the source
 * class); the objects of the target class linked to it through the standard
 * link, all revisions. 5 leaves an empty result in the handle. The two
 * location retrievals follow no link and return 3. */
int PRL_get_dset_docs(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_dset_secondaries(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_dset_primaries(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_doc_dsets(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_doc_sons(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_doc_parents(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_doc_docs(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_doc_items(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_sons(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_parents(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_docs(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_vendors(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_manufs(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_material(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_doc_location(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);
int PRL_get_item_location(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row);

/* ---- Revisions ---------------------------------------------------------- */
/* Renames the revision of an object still in work (STATUS 0); the newest
 * check-out history row follows. commit 1: commit on success, roll back on
 * failure; other values leave the transaction open. */
int PRL_ChangeRevision(const char *cls, const char *key, const char *current_rev, const char *new_rev, short commit);
/* keys: the class's identifying attributes without REVISION (further stored
 * attributes restrict). Every revision ordered by PREV_REVISION, REVISION;
 * 5 leaves the handle NULL. */
int PRL_GetRevisionHistory(const char *cls, ApiDescrHandle keys, ApiQueryHandle *handle);
/* The revision in effect today, at a date text of the date template (NULL
 * or empty: today) or at an internal date; handed out by the text rule. */
int PRL_GetEffectiveRevision(const char *cls, ApiDescrHandle keys, char *buffer, int32_t length, int32_t *needed);
int PRL_GetEffectiveRev(const char *cls, ApiDescrHandle keys, const char *date, char *buffer, int32_t length,
                        int32_t *needed);
int PRL_GetEffectiveRev_int(const char *cls, ApiDescrHandle keys, int32_t date, char *buffer, int32_t length,
                            int32_t *needed);

/* ---- Vault: check-in, check-out, undo ------------------------------------ */
/* A vault set handed back by the "WPost" calls; PRL_GetVaultFiles_Post turns
 * it into dataset file rows and frees it. */
typedef struct Set VaultSet;
/* sel names the class of the result's rows (tableNameStr); every row takes
 * part (ZZ_SEL_MARK becomes 1, added when missing). end_flags bit 1 commits
 * a success; bit 2 leaves a failure's transaction and recorded files to the
 * caller, else both are rolled back here. A check-out that met an object
 * without a revision returns 1 and stores nothing (LPDM_Get_CheckOutStatus
 * tells). */
int PRL_CheckIn(QBLSelectSet *sel, ApiQueryHandle result, short end_flags);
int PRL_CheckInWPost(QBLSelectSet *sel, ApiQueryHandle result, VaultSet **set, short end_flags);
int PRL_CheckOut(QBLSelectSet *sel, ApiQueryHandle result, short end_flags);
int PRL_CheckOutMajor(QBLSelectSet *sel, ApiQueryHandle result, short end_flags);
int PRL_CheckOutWPost(QBLSelectSet *sel, ApiQueryHandle result, VaultSet **set, short end_flags);
int PRL_CheckOutWPostMajor(QBLSelectSet *sel, ApiQueryHandle result, VaultSet **set, short end_flags);
int PRL_UndoCheckOut(QBLSelectSet *sel, ApiQueryHandle result, short end_flags);
/* The undo list ("UNDO_LIST") and the objects whose linked objects are under
 * change ("DONT_UNDO_LIST"); then the undo of the list. commit 1 commits a
 * success and rolls a failure back. */
int PRL_UndoCheckOutPre(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *undo_list,
                        ApiQueryHandle *dont_undo_list, short commit);
int PRL_UndoCheckOutExec(QBLSelectSet *unused, ApiQueryHandle undo_list, short commit);
int LPDM_UndoCheckIn(const char *cls, ApiDescrHandle object);
/* The dataset file rows of the set (class "DATASET"): 5 and a NULL handle
 * when no file moved. Always frees the set. */
int PRL_GetVaultFiles_Post(ApiQueryHandle *files, VaultSet *set);
/* The dataset file rows that a check-in (into the release area) or a
 * check-out (into the working area) of the result would move, each dataset
 * once however many copy links lead to it; nothing is moved. 5 and a NULL
 * handle when there is none. */
int PRL_GetCheckinFiles(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *files);
int PRL_GetCheckoutFiles(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *files);
/* The next following revision of old_rev is new_rev, once. */
int PRL_Set_NewRevision(const char *old_rev, const char *new_rev);
/* *list NULL: check-outs collect the objects that need a revision and store
 * nothing; a list read back with LPDM_Get_CheckOutStatus, NEW_REVISION
 * filled: check-outs take their revisions from it. no_auto: no revision is
 * generated. The library keeps the list; the caller's variable is never
 * written after the call. */
int LPDM_Set_ManualCheckOut(ApiQueryHandle *list, short no_auto);
int LPDM_Get_CheckOutStatus(short *status, ApiQueryHandle *list);

/* ---- Product structure and ERP ------------------------------------------ */
/* The integrity check of an item or document tree: *result NULL gets a new
 * registered result of 14 columns (ERROR_CODE ... FOUND_CHILD_EFFECTIVE_FROM);
 * checks and relations 0 take the setup's. */
int LPDM_CheckIntegrity(ApiDescrHandle object, const char *cls, short checks, short relations,
                        ApiQueryHandle *result);
/* The next find number of a new link (nothing stored); W-1013 without a mask. */
int PRL_FindNoGener(const char *link_class, const char *attr, ApiDescrHandle new_link, char *buffer,
                    int32_t length, int32_t *needed);
/* Changes one structure link, named by ZZ_ID and DB_ZZ_ID or by values that
 * match exactly one link (E-2112 for more). */
int PRL_UpdateFindNo(ApiDescrHandle key, ApiDescrHandle new_values, short mode);
/* Reference designators of a link, edited in memory: the first PRL_rd_add
 * creates and registers the set (close it with PRL_QueryClose);
 * PRL_rd_update stores it and ends its own transaction. */
int PRL_rd_add(ApiDescrHandle link, ApiQueryHandle *set, const char *designation, short from, short thru,
               short side, short load, double quantity);
int PRL_rd_delete(ApiQueryHandle set, int32_t row);
int PRL_rd_set_in_use(ApiQueryHandle set, int32_t row, short load);
int PRL_rd_set_up_down(ApiQueryHandle set, int32_t row, short side);
int PRL_rd_set_quantity(ApiQueryHandle set, int32_t row, double quantity);
int PRL_rd_update(ApiDescrHandle link, ApiQueryHandle set, short flag);
int PRL_ObsoleteItem(const char *item_key, const char *revision);
/* options: EFFECTIVE_DATE and MAX_LEVELS; classes: the target projects as
 * element names (NULL: the blank project). Commits a success. */
int PRL_ExtractToVesk(ApiQueryHandle items, ApiDescrHandle options, ApiDescrHandle classes);
/* Only with the setup value CONNECTIVITY 1. */
int PRL_ImportFromVesk(short flag);

/* ---- Dataset files --------------------------------------------------------- */
/* dataset: a descriptor with DSET_KEY and REVISION (or a whole DATASET row);
 * area: one with AREA_KEY. Writing a file follows its area: a work area
 * freely, a release area never (E-2000-AUTH-RELEASED), a pre-release area
 * after the dataset authorisation. Modes are permission bits (384 read-write,
 * 256 read-only). Path buffers: 261 bytes for full paths, 257 for area paths
 * and DSET_NAME. None of these is undone by PRL_RollBackDB. */
int PRL_FileAccessCheck(ApiDescrHandle dataset, short mode, short *flag);
int PRL_FileExistCheck(ApiDescrHandle dataset, short *exists);
int PRL_FileGetMode(ApiDescrHandle dataset, int *mode);
int PRL_FileSetMode(ApiDescrHandle dataset, int mode);
int PRL_FileGetLocal(const char *local_path, ApiDescrHandle dataset, short replace);
int PRL_FilePutFromLocal(const char *local_path, ApiDescrHandle dataset, short replace);
int PRL_FileCopy(ApiDescrHandle target, ApiDescrHandle source, short replace);
int PRL_FileMove(ApiDescrHandle target, ApiDescrHandle source, short replace);
int PRL_FileRemove(ApiDescrHandle dataset);
int PRL_CreateDir(ApiDescrHandle area, short *existed);
int PRL_DeleteDir(ApiDescrHandle area);
int PRL_ResolveDSetFileName(ApiDescrHandle dataset, int *generation, char *full_path, char *area_path,
                            char *host_full_path, char *host_area_path, char *dset_name, char *netnode_key,
                            short *area_type, short *location);
int PRL_ResolveAreaDetails(ApiDescrHandle area, char *area_path, char *host_path, char *netnode_key, short *area_type,
                           short *location);
/* direction 1: the dataset's file into the folder; else the file of its name
 * in the folder into the dataset's work area. */
int PRL_FileCopy2Dir(const char *folder, const char *dset_key, const char *revision, short replace, short direction);

/* ---- Date template and product information ---------------------------- */
int PRL_SetDateFormat(const char *templ);
int PRL_SetDateFormatDefault(void);
int PRL_SetDateFormatBySettings(void);
int PRL_GetDateFormat(char *buffer, int32_t length, int32_t *needed);
/* Constant texts: read them, do not free them. */
const char *PRL_APIVersionGet(void);
const char *PRL_APIBuildNoGet(void);
const char *PRL_APIBuildDateGet(void);
const char *PRL_HardwareNameGet(void);
const char *PRL_OSNameGet(void);
const char *PRL_ProductNameGet(void);
const char *PRL_ProductVersionGet(void);
const char *PRL_ProductBuildNoGet(void);
const char *PRL_ProductBuildDateGet(void);
const char *PRL_ProductCopyrightYearGet(void);
const char *PRL_ProductCopyrightOwnerGet(void);
const char *PRL_DBMSNameGet(void);
const char *PRL_DBMSVersionGet(void);
const char *PRL_DBMSDriverNameGet(void);

/* ---- Object modification: keys, inserts, updates, deletes -------------- */
/* commit mode (TransEndMode) 0..4: 1 commits on success and rolls back on
 * failure, 3 commits on success only, 0 rolls back on failure only, 2 and 4
 * leave the transaction to the caller (a failed insert rolls back under 4).
 * A key value "&name" asks for the next key of the attribute's mask; read
 * it back with DAPI_Modf_GetInternalSysID("&name", ...). */
int PRL_SysIDGener(const char *class_name, const char *attr, char *buffer, int32_t length, int32_t *needed);
int LPDM_SysIDGenEx(const char *class_name, const char *attr, char *buffer, char *mask_id, char *previous_key,
                    int32_t length, int32_t *needed, short save);
int LPDM_UnSaveGenID(const char *mask_id, const char *previous_key, const char *generated_key, short commit_mode);
int PRL_SysIDGetStartSec(const char *class_name, const char *attr, char *buffer, int32_t length, short *needed,
                         void *unused);
int DAPI_Modf_GetLastGeneratedSysID(const char *class_name, const char *attr, short length, short *needed,
                                    char *buffer);
/* out: a descriptor with TEST_MASK, freed with PRL_DescrFree. */
int PRL_TestMask(const char *class_name, const char *attr, const char *mask, const char *alphabet_mask,
                 const char *min_mask, const char *max_mask, const char *current_key, const char *user_max_mask,
                 const char *start_key, ApiDescrHandle *out);
int DAPI_Modf_GetInternalSysID(const char *placeholder, char *buffer, short length, short *needed);
int PRL_SysIDGet(const char *placeholder, char *buffer, int32_t length, int32_t *needed);
void DAPI_Modf_ReleaseInternalSysID(void);
int PRL_InsertObj(const char *class_name, ApiDescrHandle descr, short commit_mode);
int PRL_InsertObjChkUDtp(const char *class_name, ApiDescrHandle descr, short commit_mode, short check_types);
int PRL_UpdateObj(const char *class_name, ApiDescrHandle descr, short commit_mode);
int PRL_DeleteObj(const char *class_name, ApiDescrHandle descr, short commit_mode);
int PRL_DeleteObjWithNoReferences(const char *class_name, ApiDescrHandle descr);
int PRL_DeleteObjWithNoReferences1(const char *class_name, ApiDescrHandle descr, short commit_mode);
int PRL_DeleteObjByParameter(const char *class_name, ApiDescrHandle descr, short reference_mode, short commit_mode);
int PRL_DeleteObjBySetup(const char *class_name, ApiDescrHandle descr, short commit_mode);
/* Per class, commit mode 1. */
int PRL_add_item(ApiDescrHandle descr);
int PRL_add_doc(ApiDescrHandle descr);
int PRL_add_dset(ApiDescrHandle descr);
int PRL_add_area(ApiDescrHandle descr);
int PRL_lnk_dset_dset(ApiDescrHandle descr);
int PRL_lnk_doc_doc(ApiDescrHandle descr);
int PRL_lnk_doc_ps(ApiDescrHandle descr);
int PRL_lnk_doc_item(ApiDescrHandle descr);
int PRL_lnk_doc_keyword(ApiDescrHandle descr);
int PRL_lnk_doc_location(ApiDescrHandle descr);
int PRL_lnk_doc_storage(ApiDescrHandle descr);
int PRL_lnk_item_ps(ApiDescrHandle descr);
int PRL_lnk_item_keyword(ApiDescrHandle descr);
int PRL_lnk_item_location(ApiDescrHandle descr);
int PRL_lnk_doc_project(ApiDescrHandle descr);
int PRL_lnk_item_project(ApiDescrHandle descr);
int PRL_upd_dset(ApiDescrHandle descr);
int PRL_upd_area(ApiDescrHandle descr);
int PRL_upd_doc(ApiDescrHandle descr);
int PRL_upd_item(ApiDescrHandle descr);
int PRL_upl_doc_dset(ApiDescrHandle descr);
int PRL_del_dset(ApiDescrHandle descr);
int PRL_del_area(ApiDescrHandle descr);
int PRL_del_item(ApiDescrHandle descr);
/* DOC_KEY alone: every revision; with REVISION: that revision. */
int PRL_del_revision(ApiDescrHandle descr);
int PRL_del_doc(ApiDescrHandle descr);
int PRL_unl_dset_dset(ApiDescrHandle descr);
/* A document named without its revision means its revision active today. */
int PRL_unl_doc_doc(ApiDescrHandle descr);
int PRL_unl_doc_ps(ApiDescrHandle descr);
int PRL_unl_doc_item(ApiDescrHandle descr);
int PRL_unl_doc_keyword(ApiDescrHandle descr);
int PRL_unl_doc_location(ApiDescrHandle descr);
int PRL_unl_doc_storage(ApiDescrHandle descr);
int PRL_unl_item_ps(ApiDescrHandle descr);
int PRL_unl_item_keyword(ApiDescrHandle descr);
int PRL_unl_item_location(ApiDescrHandle descr);
/* Engineering orders carry their own instance of their route; route maps
 * are created with an empty map. */
int PRL_add_eo(ApiDescrHandle descr);
int PRL_upd_eo(ApiDescrHandle descr);
int PRL_copy_eo(ApiDescrHandle selection, short with_links);
int PRL_add_flowchart(ApiDescrHandle descr);
int PRL_copy_flowchart(const char *source_route_id, const char *new_route_id);
/* Changes to every object a select set selects (the set is not changed). */
int PRL_DeleteObject(QBLSelectSet *set, short commit_mode);
int PRL_UpdateObject(QBLSelectSet *set, ApiDescrHandle new_values, short commit_mode);
/* link_class NULL: the link class between the two classes; commit or
 * roll back themselves. */
int PRL_LinkObject(QBLSelectSet *first, QBLSelectSet *second, const char *link_class, ApiDescrHandle extra);
int PRL_UnlinkObject(QBLSelectSet *first, QBLSelectSet *second, const char *link_class);
/* Copies of every object matching descr, with new keys from the masks (read
 * them with DAPI_Modf_GetInternalSysID("&1"), "&2", ... for the main
 * identifier's attributes); with_refs 1 copies the link rows too. */
int PRL_CopyObject(const char *class_name, ApiDescrHandle descr, short with_refs);
int PRL_CopyObjectEx(const char *class_name, ApiDescrHandle descr, ApiDescrHandle new_values, short with_refs,
                     short commit_mode);
int PRL_DelObjByAttrib(const char *class_name, ApiDescrHandle descr, short with_references, short commit_mode);

/* ---- Engineering-order attachments ------------------------------------ */
/* lock non-zero: the order locks the member (LOCK_TYPE 0); a locked
 * document of a running order has its datasets copied into the order's area.
 * The attach and detach calls leave the transaction to the caller. */
int PRL_lnk_eo_doc(ApiDescrHandle descr, short lock);
int PRL_lnk_eo_item(ApiDescrHandle descr, short lock);
int PRL_lnk_eo_step_doc(ApiDescrHandle descr, short lock);
int PRL_lnk_eo_step_item(ApiDescrHandle descr, short lock);
int PRL_unl_eo_doc(ApiDescrHandle descr);
int PRL_unl_eo_item(ApiDescrHandle descr);
/* Removes the member's row of the named step only. */
int PRL_unl_eo_step_doc(ApiDescrHandle descr);
int PRL_unl_eo_step_item(ApiDescrHandle descr);
int PRL_lnk_eo_comment(ApiDescrHandle descr);
int PRL_unl_eo_comment(ApiDescrHandle descr);
/* Commit on success, roll back otherwise. */
int PRL_lnk_doc_dset(ApiDescrHandle descr);
int PRL_unl_doc_dset(ApiDescrHandle descr);
int PRL_Copy_Datasets_To_PreRel(ApiDescrHandle descr);
int PRL_Copy_Datasets_To_Work(ApiDescrHandle descr);
/* key and revision NULL: the order's whole package of the class. */
int LPDM_lnk_object_to_all_steps(const char *eo_id, const char *class_name, const char **key, const char **revision);

/* ---- Route map editing ------------------------------------------------ */
/* Each call commits on success and rolls back on failure. An EO id that is
 * NULL or empty edits the route template, a given one the order's copy. */
int PRL_WF_fc_asgn_userstep(ApiDescrHandle descr);
int PRL_WF_eo_asgn_userstep(ApiDescrHandle descr);
int PRL_WF_fc_asgn_systemstep(ApiDescrHandle descr);
int PRL_WF_eo_asgn_systemstep(ApiDescrHandle descr);
int PRL_WF_fc_asgn_transportstep(ApiDescrHandle descr);
int PRL_WF_eo_asgn_transportstep(ApiDescrHandle descr);
int PRL_WF_fc_asgn_toolstep(ApiDescrHandle descr);
int PRL_WF_eo_asgn_toolstep(ApiDescrHandle descr);
/* type: 1 user, 2 system, 3 transport, 5 tool; eo_form 1: the order's copy. */
int S_AsgnStep(ApiDescrHandle descr, short type, short eo_form);
int S_CheckUserStep(ApiDescrHandle descr);
int S_CheckToolStep(ApiDescrHandle descr, short eo_form);
int PRL_WF_add_step(const char *eo_id, const char *route_id, const char *new_step, const char *step_before,
                    const char *step_after);
int PRL_WF_add_fork(const char *eo_id, const char *route_id, const char *new_step, const char *step_before,
                    const char *step_after);
int PRL_WF_join(const char *eo_id, const char *route_id, const char *thread_end_step, const char *target_step);
int PRL_WF_del_step(const char *eo_id, const char *route_id, const char *step_id);
int PRL_WF_del_map_link(const char *eo_id, const char *route_id, const char *step_before, const char *join_step);

/* ---- Engineering-order progress --------------------------------------- */
/* Only the step's user, a member of its group while the group holds it, the
 * order's RESPONSIBLE, a user of type 7 and the workflow user move a step.
 * PRL_WF_initiate_eo and PRL_WF_SuspendEO end their own transaction; the
 * other moving calls leave it to the caller. */
int PRL_WF_initiate_eo(ApiDescrHandle descr);
int PRL_WF_step_done(ApiDescrHandle descr);
int PRL_WF_step_reject(ApiDescrHandle descr);
int PRL_WF_step_resume(ApiDescrHandle descr);
int PRL_WF_step_fullReject(ApiDescrHandle descr);
int PRL_WF_SkipStep(ApiDescrHandle descr);
int PRL_WF_SuspendEO(ApiDescrHandle descr);
int PRL_WF_ResumeEO(ApiDescrHandle descr);
/* 1 when the order is the exception order of an open rejection, else 0. */
short PRL_WF_is_reject_step(ApiDescrHandle descr, short report);
int PRL_StepsToResume(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_user_assign_reject(ApiDescrHandle descr, ApiQueryHandle *out);

/* ---- To-do list and user steps ---------------------------------------- */
/* *handle must be NULL on entry. The filters (each may be NULL) are bound
 * values. None of these calls ends the transaction. */
int PRL_WF_get_toDoList(const char *eo_id, const char *route_id, const char *step_id, const char *project_id,
                        ApiQueryHandle *handle);
/* The number of waiting user steps; -1 on failure. */
int PRL_WF_get_toDoListCount(void);
int PRL_WF_Delegate(ApiDescrHandle descr);
int PRL_WF_PickUp(ApiDescrHandle descr);
int PRL_WF_PutBack(ApiDescrHandle descr);
/* response: 0 to 3. */
int PRL_WF_set_doc_response(ApiDescrHandle descr, short response);
int PRL_WF_set_item_response(ApiDescrHandle descr, short response);

/* ---- Route maps and steps read ---------------------------------------- */
/* Out result slots must be NULL on entry; results are closed with
 * PRL_QueryClose, details descriptors freed with PRL_DescrFree. */
int PRL_WF_fc_get_map(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_eo_get_map(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_fc_step(ApiDescrHandle descr, short *type, ApiDescrHandle *details);
int PRL_WF_get_eo_step(ApiDescrHandle descr, short *type, ApiDescrHandle *details);
int PRL_WF_get_cur_steps(const char *eo_id, const char *route_id, ApiQueryHandle *out);
int PRL_WF_get_doc_attach(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_item_attach(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_doc_package(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_item_package(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_doc_response(ApiDescrHandle descr, ApiQueryHandle *out);
int PRL_WF_get_item_response(ApiDescrHandle descr, ApiQueryHandle *out);
/* ---- Mass change: rules, perform, affected objects ---------------------- */
/* A rule descriptor holds texts: MBC_ID, ACTION_TYPE, OPERATOR_TYPE,
 * RULE_CLASS, REVISION and the RULE_CLASS value followed by "_KEY";
 * optional REPLACEMENT_ID, REPLACEMENT_REVISION, OBJ_NEW_OLD,
 * REPLACEMENT_NEW_OLD and other MBC_RULES columns. Affected parents are
 * the rows of a result (object rows, or part-list rows naming PARENT_ITEM
 * and PARENT_REVISION; FIND_NO or DESIGNATION_KEY narrow them). Each call
 * ends its work once by the commit mode: a refused call leaves nothing
 * under modes 0 and 1. */
int PRL_TOP_InsertRule(ApiDescrHandle rule, ApiQueryHandle parents, ApiDescrHandle *stored, short commit_mode);
int PRL_TOP_UpdateRule(ApiDescrHandle rule, ApiQueryHandle parents, ApiDescrHandle *stored, short commit_mode);
int PRL_TOP_DeleteRule(ApiDescrHandle rule, short commit_mode);
int PRL_TOP_ChangeRuleOrder(ApiDescrHandle first, ApiDescrHandle second, short commit_mode);
int PRL_TOP_ChangeRuleOrderMultiple(ApiQueryHandle rules, short commit_mode);
int PRL_TOP_Perform(const char *change_id, short commit_mode);
int PRL_TOP_GetRuleObjects(ApiDescrHandle rule, ApiDescrHandle *out);
int PRL_TOP_GetTopRules(ApiDescrHandle change, ApiQueryHandle *out);
int PRL_TOP_GetExistingAffectedRuleObjects(ApiDescrHandle rule, ApiQueryHandle *out, short with_positions);
int PRL_TOP_GetMBCAffectedObjects(const char *change_id, const char *class_name, ApiQueryHandle *out,
                                  short first_only);
int PRL_TOP_DeleteAffectedObject(const char *class_name, ApiDescrHandle object, short commit_mode);

/* ---- Display hooks ----------------------------------------------------- */
/* Every message is shown through these eight variables. They are NULL when
 * the library is loaded; PRL_Connect points the ones the host left unset at
 * the GUI set (with a display) or at the library's routines for a process
 * without one (messages to standard error, questions answer no or cancel;
 * standard input is never read), and PRL_Disconnect gives the host's own
 * values back. A host may point them at its own routines or at either set
 * below. */
#ifndef VPDMAPI_INTERNAL_BUILD
extern int (*display_error_int)(const MessBufferLine *lines, int count);
extern int (*display_err_string)(const char *text);
extern int (*display_not_int)(const MessBufferLine *lines, int count);
extern int (*display_qst_int)(const MessBufferLine *lines, int count);
extern int (*display_qst_reply_int1)(void *parent, int *reply, const MessBufferLine *lines, int count);
extern void (*get_focus_int)(void);
extern int (*mess_proj)(const char *text);
extern int (*mess_proj_pause)(const char *text);

/* The console set. */
int uif_display_error(const MessBufferLine *lines, int count);
int uif_display_err_string(const char *text);
int uif_display_not(const MessBufferLine *lines, int count);
int uif_display_qst(const MessBufferLine *lines, int count);
int uif_display_qst_reply(void *parent, int *reply, const MessBufferLine *lines, int count);
void uif_get_focus(void);
int uif_mess_proj(const char *text);
int uif_mess_proj_pause(const char *text);

/* The GUI set. No GUI library is loaded until one of these needs a window
 * while a display is present (DISPLAY or WAYLAND_DISPLAY set, VPDM_HEADLESS
 * unset): the window part libvpdmapi_kit.so, beside the library, is loaded
 * then. Without a display each does what the routines of a process without
 * one do. */
int DCOM_Uif_DisplayError(const MessBufferLine *lines, int count);
int DCOM_Uif_DisplayMessErrors(const char *text);
int DCOM_Uif_DisplayNotification(const MessBufferLine *lines, int count);
int DCOM_Uif_DisplayQstReply(void *parent, int *reply, const MessBufferLine *lines, int count);
int DCOM_Uif_DisplayQuestion(const MessBufferLine *lines, int count);
void DCOM_Uif_GetFocus(void);
int DCOM_Uif_MessProj(const char *text);
int DCOM_Uif_MessProjPause(const char *text);
#endif /* VPDMAPI_INTERNAL_BUILD */

/* ---- Query engines and join descriptions ------------------------------- */
/* The engines behind PRL_QueryByData, PRL_QueryByLink, PRL_QueryByCondition1
 * and the join-set builders, for callers that drive them directly. A select
 * set without fields selects every attribute of its class. */
int DAPI_QueryQBD(QBLSelectSet *set, QBLControlSet *control, ApiQueryHandle *handle);
/* The objects of the result set linked through the join to the other side
 * (may be NULL). A sort field may name a selected attribute of the link
 * class (the join's fields). */
int DAPI_QueryQBL(QBLSelectSet *result, QBLJoinSet *join, QBLSelectSet *other, QBLControlSet *control,
                  ApiQueryHandle *handle);
/* text NULL: the query runs into the handle (outer NULL). With text: the
 * structure is a sub-query whose conditions may use the outer aliases
 * (alias -> class); only its statement is built and handed out (free it
 * with PRL_FreePrlStr); a sub-query that binds condition values is refused. */
int DAPI_QueryByCondition(QueryStructure *qs, QBLControlSet *control, ApiDescrHandle outer, ApiQueryHandle *handle,
                          char **text);
/* The first form of the condition query: takes seven arguments and does
 * nothing (1). */
int PRL_QueryByCondition(void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7);
/* index 0 ... 26: a standard link; any other index: the link class and the
 * member numbers given. Either set may be NULL (that side is left out). */
int DAPI_QueryBuild_SQLJoin_Description(short index, const char *link_class, short first_member, short second_member,
                                        QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **join);
int DAPI_QueryBuildCommonJoinDescription(short index, QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **join);
int DAPI_QueryBuildJoinDescription(const char *link_class, short first_member, short second_member,
                                   QBLSelectSet *first, QBLSelectSet *second, QBLJoinSet **join);
void DAPI_QueryFreeJoinDescription(QBLJoinSet **join);

/* ---- Logical objects of a mass change --------------------------------- */
/* One logical object of the change for the key values of an object of
 * real_class (skip_check 0: the values must fit its identifier); *row
 * receives its MBC_OBJECTS row (free it with PRL_DescrFree), with ZZ_ID and
 * DB_ZZ_ID when with_row_ids is 1. commit 1 commits a success and rolls a
 * failure back; 0 leaves the transaction open, but a failed insert always
 * rolls it back. */
int TOP_CreateNewLogical(const char *change_id, ApiDescrHandle keys, const char *real_class, short skip_check,
                         ApiDescrHandle *row, int32_t with_row_ids, short commit);

#ifdef __cplusplus
}
#endif

#endif /* VPDMAPI_H */
