/* cadbridge.h - the C interface of the CAD bridge (libcadbridge.so).
 *
 * A CAD add-in loads the library (dlopen, or -lcadbridge) and calls the
 * exports below by their plain C names. Names that other platforms export
 * decorated ("_CAD_SetSync@8", "?CAD_MsgFile@@YGPADPAD@Z") are exported
 * undecorated: x86-64 Linux has one calling convention.
 *
 * The bridge reaches the database only through the API library
 * (libvpdmapi.so): one session per process, opened by CAD_OpenIntegration
 * or CAD_Connect and closed by CAD_CloseIntegration or CAD_Disconnect.
 *
 * Results (Status): 1 success; 3 failure, already shown through the
 * messaging or written to the debug log; 5 not found or not defined; 0
 * failure or false for the Boolean-style operations; 8 a connection that
 * the bridge opened is still open. Results handed on from the API library
 * pass unchanged.
 *
 * Texts are 8-bit and NUL-terminated in the caller's buffers. Key and name
 * fields hold 256 characters and a terminator, revisions in records 9 and a
 * terminator; paths are limited to 259 characters. Where an operation takes
 * no size, the caller's buffer holds at least 256 bytes. The directory
 * separator is '/'.
 *
 * Threads: the bridge keeps its state process-wide and takes no lock; call
 * it from one thread at a time.
 */
#ifndef CADBRIDGE_H
#define CADBRIDGE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "api/vpdmapi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int Status;
#define CAD_FALSE 0
#define CAD_OK 1
#define CAD_FAILED 3
#define CAD_NOT_FOUND 5
#define CAD_ALREADY_CONNECTED 8

/* Answers of questions. */
#define CAD_ANSWER_YES 0
#define CAD_ANSWER_NO 2
#define CAD_ANSWER_CANCEL 3

/* Messaging methods. */
#define CAD_MSG_DEFAULT 1
#define CAD_MSG_WINDOW 2
#define CAD_MSG_LOG_FILE 3
#define CAD_MSG_MSG_FILE 4

/* ---- Records ------------------------------------------------------------ */
/* The layouts are binding: add-ins compile against them. Text offsets are
 * those of the original records; pointers lie on 8-byte boundaries. */
typedef struct CadDsetRecord CadDsetRecord;

typedef struct CadDocRecord {
    char key[257];
    char name[257];
    char revision[10];
    char link_revision[10];
    char work_revision[10];
    char spare_text[61];
    char approve_date[9];
    char project[257];
    int16_t status;          /* value id of STATUS, -99 not read yet */
    int16_t app_format_type; /* value id of APP_FORMAT_TYPE */
    int16_t doc_type;        /* value id of DOC_TYPE */
    struct CadDocRecord *child_links;
    struct CadDocRecord *parent_links;
    struct CadDocRecord *logical_links;
    CadDsetRecord *dset_links;
    void *item_links;
    int32_t child_count;
    int32_t parent_count;
    int32_t dset_count;
    int32_t logical_count;
    int32_t checkout_mark;
    int32_t eo_mark;
} CadDocRecord;

struct CadDsetRecord {
    char area_key[257];
    char area_path[257];
    char reserved1[514];
    char orig_area_key[257];
    char orig_area_path[257];
    char reserved2[514];
    char dset_key[257];
    char dset_generation[257];
    char dset_name[257];
    char format[257];
    char reserved3[8];
};

typedef struct CadItemRecord {
    char item_key[257];
    char item_name[257];
    char revision[10];
    char reserved1[524];
    int16_t status;
    int16_t item_type;
    struct CadItemRecord *child_list;
    struct CadItemRecord *next_item;
    int32_t child_count;
    char reserved2[12];
} CadItemRecord;

/* A node of an attribute list; each node and both texts are separate
 * allocations owned by the list. */
typedef struct AttrNode {
    char *name;
    char *value;
    struct AttrNode *next;
} AttrNode;

/* A pair of CadAttrPair arrays: an attribute name and a value buffer. */
typedef struct CadAttrPair {
    char *name;
    char *value;
} CadAttrPair;

/* One entry of a purge table: a base name and its highest version. */
typedef struct PurgeEntry {
    int version;
    char name[128];
} PurgeEntry;

/* The growing display text of update_disp_msg. */
typedef struct DispMsgBuffer {
    char *text;
    int blocks; /* of 1024 bytes */
} DispMsgBuffer;


/* ---- Field, condition and control records of the query wrappers --------- */
/* A field list ends with an element whose name is NULL. A NULL value is the
 * empty text when a descriptor is built; CAD_GetFieldValue sets a value the
 * bridge allocated, which CAD_FreeFieldValue frees. */
typedef struct CadField {
    const char *name;
    char *value;
} CadField;

/* A condition list ends with an element whose attribute is NULL. divider:
 * up to 10 characters ("AND ", "OR ( ", ") " ...), attribute up to 32,
 * operator up to 3. */
typedef struct CadCondition {
    const char *divider;
    const char *attribute;
    const char *oprt;
    const char *value;
} CadCondition;

/* The layout of the API library's query control set; the bridge takes
 * commit_sign_flg, ignore_authorization_flg, sql_report_flg, resolve_UDtp,
 * file_output_flg, file_name_str, query_title_str and max_rows. */
typedef struct CadControlRecord {
    int16_t commit_sign_flg;
    int16_t ignore_authorization_flg;
    int16_t not_link_flg;
    int16_t sql_report_flg;
    int16_t resolve_UDtp;
    int16_t file_output_flg;
    char *file_name_str;
    char *query_title_str;
    int16_t max_rows;
    int16_t active_version_flg;
    char *version_date;
    int16_t not_case_sensitive_flg;
    int16_t add_auth_cond_flg;
    int32_t rev_control;
} CadControlRecord;

/* ---- Type and format records of the init file ---------------------------- */
/* One line of a type or format section: the extension before the last "="
 * (at most 15 characters), the name after it, the name's value id. */
typedef struct CadFormatRecord {
    char key[16];
    char name[257];
    char value_id[257];
} CadFormatRecord;

typedef struct CadFormatList {
    int32_t count;
    CadFormatRecord *records;
} CadFormatList;

/* cad_format: the CAD system's own format (its key unused). */
typedef struct CadDsetFormats {
    CadFormatRecord *cad_format;
    CadFormatList neutral;
    CadFormatList other;
} CadDsetFormats;

#ifndef __cplusplus
#define CADBRIDGE_STATIC_ASSERT _Static_assert
#else
#define CADBRIDGE_STATIC_ASSERT static_assert
#endif
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, name) == 257, "CadDocRecord.name");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, revision) == 514, "CadDocRecord.revision");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, link_revision) == 524, "CadDocRecord.link_revision");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, work_revision) == 534, "CadDocRecord.work_revision");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, spare_text) == 544, "CadDocRecord.spare_text");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, approve_date) == 605, "CadDocRecord.approve_date");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, project) == 614, "CadDocRecord.project");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, status) == 872, "CadDocRecord.status");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, app_format_type) == 874, "CadDocRecord.app_format_type");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, doc_type) == 876, "CadDocRecord.doc_type");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, child_links) == 880, "CadDocRecord.child_links");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, parent_links) == 888, "CadDocRecord.parent_links");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, logical_links) == 896, "CadDocRecord.logical_links");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, dset_links) == 904, "CadDocRecord.dset_links");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, item_links) == 912, "CadDocRecord.item_links");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, child_count) == 920, "CadDocRecord.child_count");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, parent_count) == 924, "CadDocRecord.parent_count");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, dset_count) == 928, "CadDocRecord.dset_count");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, logical_count) == 932, "CadDocRecord.logical_count");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, checkout_mark) == 936, "CadDocRecord.checkout_mark");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDocRecord, eo_mark) == 940, "CadDocRecord.eo_mark");
CADBRIDGE_STATIC_ASSERT(sizeof(CadDocRecord) == 944, "CadDocRecord size");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, area_path) == 257, "CadDsetRecord.area_path");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, orig_area_key) == 1028, "CadDsetRecord.orig_area_key");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, orig_area_path) == 1285, "CadDsetRecord.orig_area_path");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, dset_key) == 2056, "CadDsetRecord.dset_key");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, dset_generation) == 2313, "CadDsetRecord.dset_generation");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, dset_name) == 2570, "CadDsetRecord.dset_name");
CADBRIDGE_STATIC_ASSERT(offsetof(struct CadDsetRecord, format) == 2827, "CadDsetRecord.format");
CADBRIDGE_STATIC_ASSERT(sizeof(struct CadDsetRecord) == 3092, "CadDsetRecord size");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, item_name) == 257, "CadItemRecord.item_name");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, revision) == 514, "CadItemRecord.revision");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, status) == 1048, "CadItemRecord.status");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, item_type) == 1050, "CadItemRecord.item_type");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, child_list) == 1056, "CadItemRecord.child_list");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, next_item) == 1064, "CadItemRecord.next_item");
CADBRIDGE_STATIC_ASSERT(offsetof(CadItemRecord, child_count) == 1072, "CadItemRecord.child_count");
CADBRIDGE_STATIC_ASSERT(sizeof(CadItemRecord) == 1088, "CadItemRecord size");
CADBRIDGE_STATIC_ASSERT(offsetof(AttrNode, next) == 16, "AttrNode.next");
CADBRIDGE_STATIC_ASSERT(offsetof(CadAttrPair, value) == 8, "CadAttrPair.value");
CADBRIDGE_STATIC_ASSERT(offsetof(PurgeEntry, name) == 4, "PurgeEntry.name");
CADBRIDGE_STATIC_ASSERT(offsetof(CadField, value) == 8, "CadField.value");
CADBRIDGE_STATIC_ASSERT(offsetof(CadCondition, value) == 24, "CadCondition.value");
CADBRIDGE_STATIC_ASSERT(offsetof(CadControlRecord, file_name_str) == 16, "CadControlRecord.file_name_str");
CADBRIDGE_STATIC_ASSERT(offsetof(CadControlRecord, max_rows) == 32, "CadControlRecord.max_rows");
CADBRIDGE_STATIC_ASSERT(offsetof(CadControlRecord, version_date) == 40, "CadControlRecord.version_date");
CADBRIDGE_STATIC_ASSERT(offsetof(CadControlRecord, rev_control) == 52, "CadControlRecord.rev_control");
CADBRIDGE_STATIC_ASSERT(offsetof(CadFormatRecord, name) == 16, "CadFormatRecord.name");
CADBRIDGE_STATIC_ASSERT(offsetof(CadFormatRecord, value_id) == 273, "CadFormatRecord.value_id");
CADBRIDGE_STATIC_ASSERT(sizeof(CadFormatRecord) == 530, "CadFormatRecord size");
CADBRIDGE_STATIC_ASSERT(offsetof(CadDsetFormats, neutral) == 8, "CadDsetFormats.neutral");

/* ---- Callbacks ------------------------------------------------------------ */
/* lines: consecutive NUL-padded lines of line_length bytes; total a whole
 * number of lines. */
typedef void (*CadErrorDisplay)(const char *lines, int line_length, int total_length);
/* answer: 0 yes, 2 no, 3 cancel. */
typedef void (*CadQuestionDisplay)(const char *lines, int line_length, int total_length, int32_t *answer);
/* text2 may be NULL. */
typedef void (*CadTrackCallback)(int code, const char *text, const char *text2);

/* ---- Debug log, environment, folders and files ---------------------------- */
void CAD_PrintDebug(const char *format, ...) __attribute__((format(printf, 1, 2)));
void CAD_SetDebugInfo(int32_t debug_switch, const char *path);
void SwitchDebugAllwaysOn(short on);
Status CAD_GetEnvVar(const char *name, char *out, int size);
Status CAD_GetZuvDir(char *out, int size);
Status CAD_GetZuvMessagesDir(char *out, int size);
Status CAD_GetZuvWrkDir(char *out, int size);
Status CAD_GetZuvExeDir(char *out, int size);
Status CAD_GetZuvName(char *out, int size);
Status CAD_GetInitFile(const char *vendor, char *out, int size);
/* out: 256 bytes. */
Status CAD_GetEnvFromInitFile(const char *vendor, const char *key, char *out);
Status CAD_GetIntegrationDir(const char *vendor, char *out, int size);
/* Without VPDM_WRK_DIR the root is "Session" in TMPDIR (else /tmp), made
 * 0700 and refused when another user owns it. */
Status CAD_GetSessionDir(const char *vendor, char *out, int size);
Status CAD_GetErrMsgFileName(char *out, int size);
Status CAD_GetConfigFileName(char *out, int size);
Status CAD_GetInterfaceFileName(const char *vendor, char *out, int size);
Status CAD_GetStructRepFileName(const char *vendor, char *out, int size);
Status CAD_OpenErrMsgFile(FILE **file);
Status CAD_OpenConfigFile(FILE **file);
Status CAD_OpenInterfaceFile(const char *vendor, FILE **file);
Status CAD_OpenStructRepFile(const char *vendor, FILE **file, const char *mode);
void CAD_CloseFile(FILE *file);
char *CAD_TrimNewLineChar(char *text);
char *CAD_GetLineBeginingWith(const char *prefix, FILE *file, char *out, int size);
/* out: 256 bytes. */
Status CAD_ParseLine(char *line, const char *key, char *out);

/* ---- Paths and file services ---------------------------------------------- */
char *CAD_ConcatPathParts(char *out, const char *folder, const char *name, int size);
Status CAD_CreateStdPath(const char *path, char *out, int size);
Status CAD_ComparePaths(const char *first, const char *second);
int CAD_OsNTPlatform(void);
char CAD_OsDirSeperator(void);
int CAD_OsFileCompare(const char *first, const char *second);
int CAD_OsCopyFile(const char *source, const char *destination);
int CAD_OsMoveFile(const char *source, const char *destination);
int CAD_OsDeleteFile(const char *path);
int CAD_OsFileExists(const char *path);
int CAD_OsFileRWPermision(const char *path);

/* ---- Session -------------------------------------------------------------- */
Status CAD_OpenIntegration(const char *vendor, const char *application);
void CAD_CloseIntegration(void);
Status CAD_Connect(const char *user, const char *password, const char *project, const char *vendor,
                   int32_t session_on, short scrambled, const char *application);
Status cad_db_connect(const char *user, const char *password, const char *project, const char *vendor,
                      int32_t session_on, short scrambled, const char *application);
Status connect_to_database(const char *user, const char *password, const char *project, short scrambled,
                           const char *application);
Status login_to_db(const char *vendor);
void CAD_Disconnect(void);
void disconnect_from_db(void);
Status set_lib_globals(const char *user, const char *project, const char *unused, int32_t debug_switch,
                       int32_t session_on);
const char *CAD_GetUser(void);
const char *CAD_GetProject_ID(void);
Status CAD_Commit(void);
Status CAD_RollBack(void);
const char *GetSysDate(void);
const char *GetSysTime(void);
/* out: 5 bytes. */
Status CAD_CheckSessionStatus(const char *vendor, const char *file_name, char *out);
Status check_session_status(const char *vendor, const char *file_name, char *out);
/* out: 260 bytes. */
Status get_session_dir(const char *vendor, char *out);
/* out: 256 bytes; the database ("database" or "database@server"), never
 * the user or the password. */
Status GetDbName(char *out);
/* Both outputs: 256 bytes. */
Status CAD_GetFormatAndValueId(const char *vendor, char *format, char *value_id);

/* ---- Interface files ------------------------------------------------------ */
/* An interface file is read only when it is a regular file (no symbolic
 * link) owned by the caller and neither readable nor writable by group or
 * others. Outputs without a size: 256 bytes. */
Status CAD_GetParamFromInterfaceFile(const char *vendor, const char *title, const char *name, char *out, int size);
Status CAD_GetUserName(const char *vendor, char *out, int size);
Status CAD_GetPassword(const char *vendor, char *out, int size);
Status CAD_GetProjectId(const char *vendor, char *out, int size);
Status get_param_from_interfacefile(const char *file, const char *title, const char *name, char *out);
Status get_intrf_connection_data(const char *file, char *user, char *password, char *project);
Status GetParamFromInterfaceFile(const char *title, const char *name, char *out);
Status GetUser(const char *vendor, char *user, char *password);
Status FindAttribute(const char *file, const char *name, char *out, short close_file);

/* ---- Messages and logs ---------------------------------------------------- */
int CAD_GetMessagingMethod(void);
int CAD_SetMessagingMethod(int method);
Status CAD_StartMessaging(int method, const char *path);
void CAD_StopMessaging(void);
FILE *CAD_SetLogFile(const char *path);
FILE *CAD_GetLogFile(void);
const char *CAD_MsgFile(const char *path);
const char *CAD_SetMsgFile(const char *path);
const char *CAD_GetMsgFile(void);
Status CAD_WriteToMsgFile(const char *text);
Status CAD_OpenMsgFile(FILE **file);
Status CAD_WarnUser(const char *text);
Status CAD_AskUser(const char *question, int32_t *answer);
void CAD_MsgDisplay(void);
void CAD_MsgDisplayEx(int method);
const char *CAD_GetErrMsg(int32_t code);
const char *CAD_AddErrorMessage(const char *text);
const char *CAD_GetErrorMessage(void);
const char *CAD_ClearErrorMessage(void);
void CAD_IssueMessage(const char *text);
void CAD_IssueErrorMessage(void);
/* Ends the process with exit code 3 after issuing the text. */
void CAD_Terminate(const char *text) __attribute__((noreturn));
CadErrorDisplay CAD_Set_ErrorDisplay(CadErrorDisplay routine);
CadQuestionDisplay CAD_Set_QuestionDisplay(CadQuestionDisplay routine);
CadTrackCallback CAD_SetCallBack(CadTrackCallback routine);
Status CAD_StartLoggingMode(void);
void CAD_EndLoggingMode(void);
short *CAD_GetLoggingMode(short *mode);
Status CAD_GetLogFileName(char *out, int size);
void PutMessage(const char *text, int32_t warning);
void GetMessageFromBuffer(void);
Status update_disp_msg(DispMsgBuffer *buffer, const char *text);

/* ---- Versioned file names and text helpers -------------------------------- */
int prt_or_asm(const char *file_name);
const char *revname(char *revision);
/* output: 256 bytes. */
Status get_next_revision(const char *revision, char *output);
Status get_version_num(const char *file_name, int *version);
Status rem_version_num(char *file_name);
Status get_next_version_file(const char *file_name, const char *cad_system, char *output);
Status get_version_char(const char *file_name, char *output);
Status rem_version_char(char *file_name);
/* file_name: room for its text, "-" and the version. */
Status concat_version_char(char *file_name, const char *version);
Status CAD_GetLastDset(const char *directory, const char *base_name, char *output);
Status get_last_dset(const char *directory, const char *base_name, char *output);
char *rem_blank(char *text, int mode);
void to_low(char *text);
void to_upper(char *text);

/* ---- CAD session environment and purge ------------------------------------ */
Status CAD_SetEnvironmentVariables(const char *cad_system);
Status purge_dir(const char *folder, const char *prefix);
Status purge_dir_file(const char *folder, PurgeEntry *table, int *entries, const char *file_name);
int copy_one_file(const char *source, const char *target);
int rem_one_file(const char *path);
Status equal_dir(const char *first, const char *second);

/* ---- Object records -------------------------------------------------------- */
void CAD_InitiateDoc(CadDocRecord *record);
void initiate_doc(CadDocRecord *record);
/* The block is the caller's: free() it after releasing each record's link
 * arrays. */
Status allocate_doc(CadDocRecord **records, int32_t count);

/* ---- Revision map file "cad_rev.dat" --------------------------------------- */
Status CAD_CreateMapFile(const char *vendor);
Status CAD_DeleteMapFile(const char *vendor);
/* key and revision: 256 bytes. */
Status CAD_QueryMapFile(const char *vendor, const char *dset_name, char *key, char *revision);
Status CAD_DeleteFromMapFile(const char *vendor, const char *dset_name);
Status CAD_UpdateMapFile(const char *vendor, const char *dset_name, const char *key, const char *revision);
/* output: room for the name, the suffix and two more characters. */
Status CAD_EncodeDsetName(const char *name, const char *suffix, char *output);
Status CAD_DecodeDsetName(char *first, char *second, char *third);


/* ---- Query and descriptor wrappers ----------------------------------------- */
Status CAD_CreateFieldsDescriptor(ApiDescrHandle *descr, const CadField *fields);
Status CAD_CreateSelectFieldsDescriptor(QBLSelectSet *set, ApiDescrHandle *descr, const CadField *fields);
Status CAD_CreateSortFieldsDescriptor(QBLSelectSet *set, ApiDescrHandle *descr, const CadField *fields);
Status CAD_CreateConditionsDescriptor(QBLSelectSet *set, QBLCondArr **conditions, const CadCondition *list);
Status CAD_CreateControlDescriptor(QBLControlSet **control, const CadControlRecord *record);
/* 1 rows, 5 none, 0 failed; the caller closes the query. */
Status CAD_ExecuteQueryByData(const CadField *fields, const char *class_name, const char *alias,
                              const CadCondition *conditions, const CadField *sort, const CadControlRecord *control,
                              ApiQueryHandle *query);
/* 1 done (rows or none), 0 failed. */
Status CAD_ExecuteQueryByLink(const CadField *fields, const char *first_class, const char *first_alias,
                              short first_side, const char *second_class, const char *second_alias, short second_side,
                              const char *link_class, const CadCondition *first_conditions,
                              const CadCondition *second_conditions, const CadField *sort,
                              const CadControlRecord *control, ApiQueryHandle *query);
Status CAD_GetFieldValue(ApiDescrHandle row, CadField *field);
Status CAD_GetFieldsValues(ApiDescrHandle row, CadField *fields);
void CAD_FreeFieldValue(const char *name, char *value);
/* Frees every value and sets it to NULL. */
void CAD_FreeFieldsValues(CadField *fields);
const char *CAD_GetField(const CadField *fields, const char *name);
Status CAD_InsertObject(const char *class_name, const CadField *fields, short flag);
Status CAD_UpdateObject(const char *class_name, const CadField *fields, short flag);
Status CAD_DeleteObject(const char *class_name, const CadField *fields, short flag);
Status CAD_DelObjByAttrib(const char *class_name, const CadField *fields, short flag);
/* One field per call, index 1 ... count; the call with index count runs. */
Status CAD_InsertObjectVB(const char *class_name, const char *name, const char *value, short flag, short index,
                          short count);
Status CAD_UpdateObjectVB(const char *class_name, const char *name, const char *value, short flag, short index,
                          short count);
Status CAD_DeleteObjectVB(const char *class_name, const char *name, const char *value, short flag, short index,
                          short count);
Status CAD_DelObjByAttribVB(const char *class_name, const char *name, const char *value, short flag, short index,
                            short count);

/* ---- Type values, codes, identifiers and attribute facts ------------------- */
int rem_trail_blanks(char *text);
/* output: 60 bytes; empty when no identifier was drawn. */
int SysIDGener(const char *class_name, const char *attribute, char *output);
/* Outputs without a size: 256 bytes. */
Status CAD_ConvertFormatToValueid(const char *format, char *value_id);
Status format2valueid(const char *format, char *value_id);
Status CAD_ConvertValueidToFormat(const char *value_id, char *format);
Status get_dset_format_name_by_id(const char *value_id, char *format);
Status CAD_ConvertEoStatusToValueid(const char *status, char *value_id);
Status CAD_GetEOTypeCode(const char *type, char *code, int size);
Status CAD_GetLockTypeCode(const char *type, char *code, int size);
Status CAD_GetStepTypeCode(const char *type, char *code, int size);
Status CAD_GetAllUDTypeValues(const char *class_name, const char *attribute, ApiQueryHandle *query,
                              ApiDescrHandle *first);
Status CAD_GetAttributeLength(const char *class_name, const char *attribute, int *length);
Status CAD_IsAttributeUDType(const char *class_name, const char *attribute, short *flag);
Status CAD_SpecUDTPDescrAndValueId(const char *source_class, const char *target_class, const char *source_attribute,
                                   const char *target_attribute, const char *source_value_id, ApiQueryHandle *query);

/* ---- Init file: document types and dataset formats ------------------------- */
Status CAD_AllocDocAppFormatTypes(const char *vendor, CadFormatList *list);
Status CAD_AllocDocTypes(const char *vendor, CadFormatList *list);
Status CAD_GetDocAppFormatTypeRecords(const char *vendor, CadFormatList list);
Status CAD_GetDocTypeRecords(const char *vendor, CadFormatList list);
void CAD_FreeDocAppFormatTypes(CadFormatList list);
void CAD_FreeDocTypes(CadFormatList list);
/* name: 257 bytes. */
Status CAD_GetDocAppFormatTypeFromValueId(int32_t value_id, int32_t count, const CadFormatRecord *records, char *name);
Status CAD_GetDocTypeFromValueId(int32_t value_id, int32_t count, const CadFormatRecord *records, char *name);
/* The name loses its version suffix in place; value_id: 257 bytes. */
Status CAD_GetDocAppFormatTypeIDFromDocName(char *name, int32_t count, const CadFormatRecord *records,
                                            char *value_id);
Status CAD_GetDocTypeIDFromDocName(char *name, int32_t count, const CadFormatRecord *records, char *value_id);
Status CAD_AllocDsetFormats(const char *vendor, CadDsetFormats *formats);
Status CAD_GetDsetFormats(const char *vendor, CadDsetFormats formats);
Status CAD_FillCADFormat(FILE *init_file, CadDsetFormats formats);
Status CAD_FillNeutralFormats(FILE *init_file, CadDsetFormats formats);
Status CAD_FillOtherFormats(FILE *init_file, CadDsetFormats formats);
void CAD_FreeDsetFormats(CadDsetFormats formats);
Status CAD_GetNeutralFormat(char *file_name, CadDsetFormats formats, char *value_id);
Status CAD_GetOtherFormat(char *file_name, CadDsetFormats formats, char *value_id);
Status CAD_IsNeutralFormat(const char *value_id, CadDsetFormats formats);
/* extension: maximum + 1 bytes. */
Status CAD_GetFileExtension(char *file_name, char *extension, int maximum);

/* ---- Latest and effective revisions, revision change ----------------------- */
/* The latest revision: the longest (trimmed), then the last in text order;
 * cut to size - 1 characters. */
Status CAD_GetDsetLatestRevision(const char *key, char *revision, int size);
Status CAD_GetObjLatestRevision(const char *class_name, const char *key_name, const char *key, char *revision, int size);
/* revision: 256 bytes. */
Status CAD_GetItemEffectiveRevision(const char *key, char *revision);
Status CAD_GetDocEffectiveRevision(const char *key, char *revision);
/* commit 1: commit on success, roll back on failure; other values leave the
 * transaction open. */
Status CAD_ChangeObjectRevision(const char *class_name, const char *key, const char *revision,
                                const char *new_revision, int commit);

/* ---- Attributes of documents, datasets and items --------------------------- */
Status CAD_SetDocAttr(const char *key, const char *revision, const char *attribute, const char *value, short commit);
Status CAD_SetDsetAttr(const char *key, const char *revision, const char *attribute, const char *value, short commit);
Status CAD_SetItemAttr(const char *key, const char *revision, const char *attribute, const char *value, short commit);
Status CAD_GetDocAttr(const char *key, const char *revision, const char *attribute, int size, char *value);
Status CAD_GetDsetAttr(const char *key, const char *revision, const char *attribute, int size, char *value);
Status CAD_GetItemAttr(const char *key, const char *revision, const char *attribute, short size, char *value);

/* ---- Document and item look-ups -------------------------------------------- */
Status CAD_GetDocByKey(CadDocRecord *doc, short flag);
Status get_doc_by_key(CadDocRecord *doc, short flag);
Status CAD_GetDocByDset(const char *dset_key, const char *dset_revision, CadDocRecord *doc);
Status get_doc_by_dset(const char *dset_key, const char *dset_revision, CadDocRecord *doc);
Status CAD_GetDocKeyByDsetKey(const char *dset_key, const char *dset_revision, char *key, int size);
Status CAD_GetDockeyByDocname(CadDocRecord *doc);
Status get_dockey_by_docname(CadDocRecord *doc);
/* dset_key, dset_revision: 257 bytes; the dataset whose FORMAT equals the
 * format's value id. */
Status CAD_GetDocCadDset(const CadDocRecord *doc, const char *format, char *dset_key, char *dset_revision);
Status get_doc_cad_dset(const CadDocRecord *doc, const char *format, char *dset_key, char *dset_revision);
Status CAD_GetDocDsetCount(const CadDocRecord *doc, int32_t *count);
Status get_doc_dset_count(const CadDocRecord *doc, int32_t *count);
/* item_key: 257 bytes, item_revision: 10 bytes. */
Status CAD_GetDocItemKey(const CadDocRecord *doc, char *item_key, char *item_revision);
Status get_doc_item_key(const CadDocRecord *doc, char *item_key, char *item_revision);
Status CAD_GetItemFromDoc(const char *doc_key, const char *doc_revision, char *item_key, char *item_revision);
Status CAD_GetItemByKey(CadItemRecord *item, short flag);

/* ---- Working area, release areas and file tools ---------------------------- */
/* For another user or project the output holds 257 bytes. */
Status CAD_GetWorkArea(const char *user, const char *project, char *area_key, int size);
Status CAD_IsReleaseArea(const char *area_key, int32_t *flag);
/* A failed copy leaves the target as it was. */
Status copy_file(const char *source, const char *target);
Status clear_dir(const char *folder, const char *prefix);
/* Do nothing; 1. */
Status CAD_AddWritePermission(char *first, char *second, char *third);
Status CAD_RemWritePermission(char *first, char *second, char *third);

/* ---- Document relation lists ------------------------------------------------ */
/* Each fill stores a fresh zeroed array in the record (release the old one
 * first); the free operations release it (count > 0 and pointer set). */
Status CAD_GetLogicalLinks(CadDocRecord *doc);
Status get_logical_links(CadDocRecord *doc);
Status CAD_GetChildLinks(CadDocRecord *doc);
Status CAD_GetPSLinks(CadDocRecord *doc);
Status GetPSLinks(CadDocRecord *doc);
Status CAD_GetParentLinks(CadDocRecord *doc);
Status get_parent_links(CadDocRecord *doc);
Status CAD_GetDocDsets(CadDocRecord *doc);
Status CAD_GetDocDSets(CadDocRecord *doc);
Status GetDocDSets(CadDocRecord *doc);
void CAD_FreeDocLogicalLinks(CadDocRecord *doc);
void free_doc_logical_links(CadDocRecord *doc);
void CAD_FreeDocDsetLinks(CadDocRecord *doc);
void free_doc_dset_links(CadDocRecord *doc);
void CAD_FreeDocChildLinks(CadDocRecord *doc);
void free_doc_child_links(CadDocRecord *doc);
void CAD_FreeDocParentLinks(CadDocRecord *doc);
void free_doc_parent_links(CadDocRecord *doc);
void CAD_FreeDocItemLinks(CadDocRecord *doc);
void CAD_FreeDocLinks(CadDocRecord *doc);
void free_doc_links(CadDocRecord *doc);

/* ---- Dataset look-ups ------------------------------------------------------- */
Status CAD_GetDSetKeyByPartialName(const char *name, char *key, int size);
/* key and revision: 257 bytes; format NULL: any format. */
Status CAD_GetDsetFromFnameDbex(const char *file_name, char *key, char *revision, const char *format);
Status get_dset_from_fname_dbex(const char *file_name, char *key, char *revision, const char *format);
Status CAD_GetDsetByKey(CadDsetRecord *dset);
Status GetDSetByKey(CadDsetRecord *dset);
Status CAD_GetDSetByKey(CadDsetRecord *dset);
Status GetAreaNameByKey(CadDsetRecord *dset);
Status CAD_GetAreaByDset(const char *dset_key, const char *dset_revision, CadDsetRecord *dset);
Status get_area_by_dset(const char *dset_key, const char *dset_revision, CadDsetRecord *dset);

/* ---- Areas and network nodes ------------------------------------------------ */
/* path: 257 bytes, ending in one "/" (empty for a release area). */
Status CAD_GetAreaNameByKey(const char *area_key, char *path);
Status get_area_name_by_key(const char *area_key, char *path);
/* area_key: 257 bytes; path: 257 bytes, given a trailing "/" in place. */
Status CAD_GetAreaKeyByName(char *area_key, char *path);
Status GetAreaKeyByName(char *area_key, char *path);
/* The network form from the mount table (/proc/self/mountinfo, or the file
 * VPDM_MOUNTINFO names): 1 on a network mount, 5 on a local one, 3 no
 * table. network: 260 bytes. */
Status CAD_GetNetWorkPath(const char *path, char *network);
/* node: 257 bytes. */
Status CAD_GetNetNode(char *node);
Status GetNetNode(char *node);
Status GetNetNodeNameByKey(const char *node_key, char *name);
Status CAD_GetPrjSpecArea(char *area_key);
Status get_prj_spec_area(char *area_key);
Status GetDfltArea(char *area_key);
Status get_user_format_area(CadDsetRecord *dset);
Status CAD_GetDocCadArea(const CadDocRecord *doc, const char *format, CadDsetRecord *dset);
Status get_doc_cad_area(const CadDocRecord *doc, const char *format, CadDsetRecord *dset);
Status CAD_GetDocAreas(CadDocRecord *doc);
Status get_doc_areas(CadDocRecord *doc);

/* ---- Structure report ("cad_struct.rep") and its parse ------------------- */
/* One reference designation of a relation. */
typedef struct RefDesEntry {
    char designator[257];
    char number[257];   /* empty: the designator has no number */
    char side[257];     /* "0" for "U_", "1" for "D_", empty otherwise */
    char load[257];     /* "1" */
    char quantity[257]; /* "1" */
} RefDesEntry;

typedef struct RefDesList {
    int32_t count;
    RefDesEntry *entries;
} RefDesList;

/* One distinct file line of the report. */
typedef struct StructFileEntry {
    char name[257];
    char dir[256];      /* the file's folder, without trailing "/" */
    char fileName[257];
    char format[257];   /* value id of the dataset format */
    int32_t inSessionDir;
    int32_t toSave;
    int32_t itemize;
    int32_t generic;
    char tag[5];
    char skipReason[67];
    CadDocRecord *docRec;
    CadDsetRecord *dsetRec;
    CadItemRecord *itemRec;
    AttrNode *docAttrs;
    AttrNode *dsetAttrs;
    AttrNode *itemAttrs;
} StructFileEntry;

/* One distinct (parent, tag, child) of the report's other lines. */
typedef struct StructRelation {
    char parent[257];
    char tag[6];
    char child[257];
    int32_t quantity;
    int32_t structural;
    int32_t familyInstance;
    CadDocRecord *parentDoc;
    CadDocRecord *childDoc;
    CadItemRecord *parentItem;
    CadItemRecord *childItem;
    RefDesList *refDes;
    AttrNode *docAttrs;
    AttrNode *dsetAttrs;
    AttrNode *itemAttrs;
} StructRelation;

/* The parsed report; the caller owns the record itself (zeroed before
 * sizing), the bridge its arrays (CAD_FreeParseStruct). */
typedef struct ParsedStructRep {
    CadDocRecord *docChain;
    CadItemRecord *itemChain;
    StructRelation *relations;
    int32_t relationCount;
    StructFileEntry *files;
    int32_t fileCount;
} ParsedStructRep;

CADBRIDGE_STATIC_ASSERT(offsetof(RefDesEntry, number) == 257, "RefDesEntry.number");
CADBRIDGE_STATIC_ASSERT(offsetof(RefDesEntry, quantity) == 1028, "RefDesEntry.quantity");
CADBRIDGE_STATIC_ASSERT(sizeof(RefDesEntry) == 1285, "RefDesEntry size");
CADBRIDGE_STATIC_ASSERT(offsetof(RefDesList, entries) == 8, "RefDesList.entries");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, dir) == 257, "StructFileEntry.dir");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, fileName) == 513, "StructFileEntry.fileName");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, format) == 770, "StructFileEntry.format");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, inSessionDir) == 1028, "StructFileEntry.inSessionDir");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, tag) == 1044, "StructFileEntry.tag");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, skipReason) == 1049, "StructFileEntry.skipReason");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, docRec) == 1120, "StructFileEntry.docRec");
CADBRIDGE_STATIC_ASSERT(offsetof(StructFileEntry, itemAttrs) == 1160, "StructFileEntry.itemAttrs");
CADBRIDGE_STATIC_ASSERT(sizeof(StructFileEntry) == 1168, "StructFileEntry size");
CADBRIDGE_STATIC_ASSERT(offsetof(StructRelation, tag) == 257, "StructRelation.tag");
CADBRIDGE_STATIC_ASSERT(offsetof(StructRelation, child) == 263, "StructRelation.child");
CADBRIDGE_STATIC_ASSERT(offsetof(StructRelation, quantity) == 520, "StructRelation.quantity");
CADBRIDGE_STATIC_ASSERT(offsetof(StructRelation, parentDoc) == 536, "StructRelation.parentDoc");
CADBRIDGE_STATIC_ASSERT(offsetof(StructRelation, refDes) == 568, "StructRelation.refDes");
CADBRIDGE_STATIC_ASSERT(sizeof(StructRelation) == 600, "StructRelation size");
CADBRIDGE_STATIC_ASSERT(offsetof(ParsedStructRep, relations) == 16, "ParsedStructRep.relations");
CADBRIDGE_STATIC_ASSERT(offsetof(ParsedStructRep, relationCount) == 24, "ParsedStructRep.relationCount");
CADBRIDGE_STATIC_ASSERT(offsetof(ParsedStructRep, files) == 32, "ParsedStructRep.files");
CADBRIDGE_STATIC_ASSERT(sizeof(ParsedStructRep) == 48, "ParsedStructRep size");

/* Lines over 255 characters are refused (3) by the sizing and the parse. */
Status CAD_AllocateParseStruct(const char *vendor, ParsedStructRep *parsed);
Status CAD_ParseStructFile(const char *vendor, ParsedStructRep *parsed, CadDsetFormats formats, int32_t type_count,
                           const CadFormatRecord *types);
void CAD_FreeParseStruct(ParsedStructRep *parsed, CadDsetFormats formats);
Status CAD_FillPathArray(const char *vendor, const char *name, const char *path, const char *tag,
                         int32_t *file_count, ParsedStructRep *parsed);
Status CAD_SetRDInfo(const char *parent, const char *child, const char *rd_text, int32_t relation_index,
                     ParsedStructRep *parsed, int32_t capacity);

/* ---- CAD file classification ------------------------------------------------ */
/* Predicates: 1 true, 0 false. */
Status CAD_IsPrt(const char *vendor, const char *file_name, int32_t type_count, const CadFormatRecord *types);
Status CAD_IsAsm(const char *vendor, const char *file_name, int32_t type_count, const CadFormatRecord *types);
Status CAD_IsDrw(const char *vendor, const char *file_name, int32_t type_count, const CadFormatRecord *types);
Status CAD_IsPrtorAsm(const char *vendor, const char *file_name, int32_t type_count, const CadFormatRecord *types);
Status CAD_IsItemize(const char *vendor, const char *file_name, const ParsedStructRep *parsed, int32_t type_count,
                     const CadFormatRecord *types);
Status CAD_IsGeneric(const char *file_name, const ParsedStructRep *parsed);
Status CAD_IsFamTblPrt(const char *vendor, const char *file_name, const ParsedStructRep *parsed);
long CAD_IsPrtTableDescr(const char *vendor, const char *file_name);
Status CAD_IsDrawingType(int32_t value_id, int32_t type_count, const CadFormatRecord *types);
Status CAD_CheckDocAppFormatType(const char *value_id, int32_t type_count, const CadFormatRecord *types);
Status CAD_CheckDocType(const char *value_id, int32_t type_count, const CadFormatRecord *types);
Status CAD_GetDocTypeId(const char *vendor, CadFormatList list);
/* key and revision: 257 bytes. */
Status CAD_GetDsetFromFname(const char *vendor, const char *file_name, char *key, char *revision,
                            const char *format);
/* ---- Descendant document lists ---------------------------------------------- */
/* A chain links its records through parent_links; operations 0 check-in, 4
 * check-out, 6 lock, 7 unlock, 8 listing. A document that contains itself
 * in its structure ends the walk with 3. The chain is the caller's, also
 * after a failure: release it with CAD_FreeDescendantChildren. */
Status CAD_FindDescendantChildren(CadDocRecord *start, CadDocRecord **chain, int op);
Status find_descendant_sons(CadDocRecord *start, CadDocRecord **chain, int op);
Status CAD_FreeDescendantChildren(CadDocRecord *chain);
Status doc_in_list(CadDocRecord *doc, CadDocRecord *chain);
Status rem_duplication(CadDocRecord *chain);
/* The first record stays. */
Status rem_noncad_docs(CadDocRecord *chain, const char *format);

/* ---- Engineering-order state, user types, permissions ----------------------- */
Status CAD_IsDocUnderEO(const char *key, const char *revision, short *flag);
Status CAD_GetDocEOPermission(const char *key, const char *revision, const char *user, short *permission,
                              int32_t *held);
Status CAD_GetUserType(const char *user, const char *project, int32_t *type);
Status GetUserType(const char *user, const char *project, int32_t *type);
Status GetDocStatus(void *unused1, void *unused2, void *unused3, void *unused4, void *unused5);
Status CAD_CheckUserPermission(CadDocRecord *chain, const char *user, int op);
Status check_user_permission(CadDocRecord *chain, const char *user, int op);
Status CAD_CheckUndoPermission(const char *user, const char *class_name, const char *key, const char *revision);
void CAD_GetUserMaxType(const char *user, int *type);
void get_user_max_type(const char *user, int *type);

/* ---- Dataset locks ---------------------------------------------------------- */
/* Locks are taken and released for the session's user only: a user argument
 * naming another user gives 3. user outputs: 257 bytes, status: 32. */
Status CAD_GetLockUser(const char *key, const char *revision, char *user);
Status get_lock_user(const char *key, const char *revision, char *user);
Status CAD_LockDataset(const CadDocRecord *doc, const char *key, const char *revision, const char *user, short commit);
Status lock_dataset(const CadDocRecord *doc, const char *key, const char *revision, const char *user, short commit);
Status CAD_CheckLockStatus(const char *key, const char *revision, char *status);
Status check_lock_status(const char *key, const char *revision, char *status);
Status CAD_UnlockDataset(const char *key, const char *revision, char *user, short commit);
Status unlock_dataset(const char *key, const char *revision, char *user, short commit);
Status CAD_UnlockUserDatasets(const char *user, short commit);
Status unlock_user_datasets(const char *user, short commit);

/* ---- Copies ----------------------------------------------------------------- */
/* A copy is a new object: STATUS 0, no approval date, previous revision or
 * engineering order. */
Status CAD_CopyDoc(const char *key, const char *revision, char *target_key, char *target_revision, int32_t key_size,
                   int32_t revision_size);
Status CAD_CopyItem(const char *key, const char *revision, char *target_key, char *target_revision, int32_t key_size,
                    int32_t revision_size);
Status CAD_CopyDset(const char *key, const char *revision, char *target_key, const char *target_revision,
                    int32_t key_size);
Status CAD_CopyDSet(const char *key, const char *revision, char *target_key, const char *target_revision,
                    int32_t key_size);
Status CAD_CopyDescriptor(const char *class_name, ApiDescrHandle source, ApiDescrHandle *copy);
Status CAD_CopyFromVault(const char *key, const char *revision, const char *area_key);

/* ---- Listing a document tree into the CAD session ------------------------ */
/* The dataset files of the start document and its descendants are copied
 * into the session directory; a work-area file replaced by a vault fetch is
 * put back as it was. */
Status CAD_List(const char *vendor, CadDocRecord *start, const char *operation, const char *user,
                const char *project);
/* As CAD_List, without the datasets in one of the CAD's neutral formats. */
Status CAD_ListVendor(const char *vendor, CadDocRecord *start, const char *operation, const char *user,
                      const char *project);
Status CAD_CheckFileAccess(const char *key, const char *revision, short *flag);

/* ---- Renames, vault state, dataset names and paths -------------------------- */
Status CAD_RenameDoc(const char *key, const char *revision, const char *name);
Status CAD_RenameItem(const char *key, const char *revision, const char *name);
Status CAD_RenameDset(const char *key, const char *revision, const char *name);
Status CAD_RenameDSet(const char *key, const char *revision, const char *name);
Status CAD_DocInVault(CadDocRecord doc);
Status CAD_ItemInVault(CadItemRecord item);
Status CAD_CheckDsetName(const char *name);
/* A dataset name that is no plain file name gives 3. */
Status CAD_GetDSetFullPathName(const char *key, const char *revision, char *out, int32_t size);

/* ---- Default descriptors and creation from defaults ------------------------ */
/* key, revision: 257 bytes, generated when empty, trailing blanks removed.
 * The caller frees the descriptor (PRL_DescrFree) after a result of 1. The Ex
 * forms pass mask_id (16 bytes), base_key (257 bytes) and save to
 * LPDM_SysIDGenEx. */
Status CAD_GetDefaultDoc(ApiDescrHandle *descr, int32_t *count, char *key, char *revision);
Status CAD_GetDefaultDset(ApiDescrHandle *descr, int32_t *count, char *key, char *revision);
Status CAD_GetDefaultItem(ApiDescrHandle *descr, int32_t *count, char *key, char *revision);
Status CAD_GetDefaultDocEx(ApiDescrHandle *descr, int32_t *count, char *key, char *revision, char *mask_id,
                           char *base_key, int32_t save);
Status CAD_GetDefaultDsetEx(ApiDescrHandle *descr, int32_t *count, char *key, char *revision, char *mask_id,
                            char *base_key, int32_t save);
Status CAD_GetDefaultItemEx(ApiDescrHandle *descr, int32_t *count, char *key, char *revision, char *mask_id,
                            char *base_key, int32_t save);
/* Each value buffer holds the attribute's length plus one; a name the class
 * lacks is emptied. */
Status CAD_GetDefaultAttr(const char *class_name, CadAttrPair *pairs, short count);
/* Every text buffer holds 257 bytes; key and revision are upper-cased, empty
 * ones receive what the object was created with. */
Status CAD_AddDefaultDoc(char *key, char *revision, char *name, char *app_format_type, short mode);
Status CAD_AddNewDoc(char *key, char *revision, char *name, char *app_format_type, AttrNode *attrs, short mode);
Status CAD_AddDefaultDset(char *key, char *revision, char *name, char *area_key, const char *orig_area_key,
                          char *format, char *project, short mode);
Status CAD_AddDefaultDSet(char *key, char *revision, char *name, char *area_key, const char *orig_area_key,
                          char *format, char *project, short mode);
Status CAD_AddNewDset(char *key, char *revision, char *name, char *area_key, const char *orig_area_key, char *format,
                      char *project, AttrNode *attrs, short mode);
Status CAD_AddDefaultItem(char *key, char *revision, char *name, short mode);
Status CAD_AddNewItem(char *key, char *revision, char *name, AttrNode *attrs, short mode);

/* ---- Links, project authorisation, clearing of structure children -------- */
/* Keys and revisions as given (no case change). The clearing walks remove
 * every child they can and return the first failure. */
Status CAD_LinkDocToItem(const char *doc_key, const char *doc_revision, const char *item_key,
                         const char *item_revision, short mode);
Status CAD_LinkDocToDset(const char *doc_key, const char *revision, const char *dset_key, const char *dset_revision,
                         short mode);
Status CAD_LinkDocToDSet(const char *doc_key, const char *revision, const char *dset_key, const char *dset_revision,
                         short mode);
Status CAD_LinkDocToChild(const char *doc_key, const char *revision, const char *child_key,
                          const char *child_revision, short mode);
Status CAD_UnlinkDocItem(const char *doc_key, const char *doc_revision, const char *item_key,
                         const char *item_revision, short mode);
Status CAD_UnlinkDocDset(const char *doc_key, const char *revision, const char *dset_key, const char *dset_revision,
                         short mode);
Status CAD_UnlinkDocDoc(const char *doc_key, const char *revision, const char *other_key, const char *other_revision,
                        short mode);
Status CAD_UnlinkDocPs(const char *doc_key, const char *revision, const char *child_key, const char *child_revision,
                       short mode);
Status CAD_AuthorizeItemToProject(const char *item_key, const char *project_id, short mode);
Status CAD_AuthorizeDocToProject(const char *doc_key, const char *project_id, short mode);
Status CAD_DeleteAllItemChildren(const char *item_key, const char *item_revision, short mode);
Status CAD_DeleteAllDocChildren(const char *doc_key, const char *revision, short mode);
Status CAD_UnlinkCADDocChildren(const char *doc_key, const char *revision, CadFormatList types, short mode);
Status CAD_UnlinkCADDocDocs(const char *doc_key, const char *revision, CadFormatList types, short mode);
/* Creates the item named as the document (key and revision 257 bytes) and
 * links the document to it. */
Status CAD_AddDoc2NewItem(CadDocRecord *doc, char *item_key, char *item_revision, AttrNode *attrs, short mode);

/* Item structure positions: a new ITEM_PS_DEF link (effective FOREVER,
 * POSITION the find number), a link's find number, the largest find number
 * under every revision of a parent (texts that are no number count 0) and
 * the next find number by the site's mask (257 bytes). */
Status CAD_LinkItemPs(const char *parent_key, const char *parent_revision, const char *child_key,
                      const char *quantity, const char *find_no, short mode);
Status link_item_ps(const char *parent_key, const char *parent_revision, const char *child_key, const char *quantity,
                    const char *find_no, short mode);
Status CAD_GetItemsLinkFindNo(const char *parent_key, const char *parent_revision, const char *child_key,
                              int *find_no);
Status get_items_link_find_no(const char *parent_key, const char *parent_revision, const char *child_key,
                              int *find_no);
Status CAD_GetItemLargestFindNo(const char *parent_key, int *largest);
Status get_item_largest_find_no(const char *parent_key, int *largest);
Status CAD_GetFindNoGener(const char *parent_key, const char *parent_revision, const char *child_key, char *find_no);

/* Item queries: the item's document of a name (key 257, revision 10 bytes),
 * a parent revision's link to a child, the item's name (257 bytes), the
 * part count of a structure (1 counted, 5 no such item with count 0, else
 * count -1; a structure holding its own parent: 3) and a dataset's title
 * block (20 bytes each). */
Status CAD_GetItemDocWithName(const char *item_key, const char *item_revision, const char *doc_name, char *doc_key,
                              char *doc_revision);
Status CAD_ParentOfItem(const char *parent_key, const char *parent_revision, const char *child_key);
Status CAD_GetItemName(const char *item_key, const char *revision, char *item_name);
Status CAD_GetPartCount(const char *item_key, const char *revision, int32_t *count);
Status CAD_GetDsetTitleBlock(const char *dset_key, const char *revision, char *title_type, char *scale,
                             char *page_size, char *page_no);

/* Creation from attribute pairs (class DOC, DATASET or ITEM; a mandatory
 * attribute given empty receives the catalogue default, also in the pair's
 * value buffer), its flat variant (index 1 to count, one pair a call) and
 * the fixed-signature creators (one text per attribute, in their order). */
Status CAD_AddNewObj(const char *class_name, CadAttrPair *pairs, short count, short mode);
Status CAD_AddNewObjVB(const char *class_name, short index, short count, const char *name, const char *value,
                       short mode);
Status CAD_AddDoc(char *doc_key, char *revision, const char *date_approval, const char *create_date,
                  const char *prev_revision, const char *status, const char *doc_name, const char *author,
                  const char *doc_type, const char *date_eff_from, const char *date_eff_thru, const char *update_date,
                  const char *classification, const char *app_format_type, const char *integer1,
                  const char *integer2, const char *integer3, const char *integer4, const char *integer5,
                  const char *string1, const char *string2, const char *string3, const char *string4,
                  const char *string5);
Status CAD_AddDSet(const char *dset_key, const char *revision, const char *dset_name, const char *area_key,
                   const char *format, const char *title_type, const char *project_id, const char *description,
                   const char *storage_id, const char *orig_area_key, const char *classification,
                   const char *page_size, const char *page_no, const char *scale, const char *integer1,
                   const char *integer2, const char *integer3, const char *integer4, const char *integer5,
                   const char *string1, const char *string2, const char *string3, const char *string4,
                   const char *string5);
Status CAD_AddItem(const char *item_key, const char *revision, const char *date_approval, const char *create_date,
                   const char *prev_revision, const char *status, const char *item_name, const char *author,
                   const char *standard, const char *serialized, const char *end_item_flg,
                   const char *date_eff_from, const char *date_eff_thru, const char *cost, const char *currency,
                   const char *generic, const char *in_house, const char *item_type, const char *item_group,
                   const char *product_type, const char *selection_code, const char *signal_code,
                   const char *bom_unit, const char *weight, const char *unit_set, const char *unit_of_measure,
                   const char *order_policy, const char *eng_item_group, const char *vesk_size,
                   const char *material, const char *search_key1, const char *search_key2,
                   const char *eng_item_ref, const char *vesk_project, const char *engineer,
                   const char *classification, const char *trans_vesk, const char *integer1, const char *integer2,
                   const char *integer3, const char *integer4, const char *integer5, const char *string1,
                   const char *string2, const char *string3, const char *string4, const char *string5);

/* Full-object records: every attribute of a class in catalogue order, each
 * name in 257 bytes and each value in the attribute's length plus one; the
 * bridge allocates and releases what the record points to. */
typedef struct CadObjAttr {
    char *name;
    char *value;
} CadObjAttr;

typedef struct CadFullObj {
    CadObjAttr *attrs;
    int32_t count;
} CadFullObj;

CADBRIDGE_STATIC_ASSERT(offsetof(CadObjAttr, value) == 8, "CadObjAttr.value");
CADBRIDGE_STATIC_ASSERT(offsetof(CadFullObj, count) == 8, "CadFullObj.count");

Status CAD_AllocFullObj(const char *class_name, CadFullObj *record);
/* NAME=VALUE lines of at most 999 characters; a value longer than its
 * attribute: 3, nothing stored. */
Status CAD_FillFullObj(const char *line, CadFullObj *record);
Status CAD_AddObjAttribute(char *line, CadFullObj *record);
Status CAD_GetObjAttribute(const char *name, const CadFullObj *record, char *value);
Status CAD_AddFullObj(const char *class_name, CadFullObj record, short mode);
Status CAD_UpdateFullObj(const char *class_name, CadFullObj record, short mode);
void CAD_FreeFullObj(CadFullObj *record);

/* The projects a user may work in (every project for a user of type 7), as
 * a vector of texts ending in a null entry, with its count (may be null);
 * without a session the call logs in as the workflow user with the
 * installation's gateway password and undoes its own connection and log-in.
 * The trace is always written. */
Status CAD_GetUserPrjVector(const char *user, int32_t *count, char ***vector, const char *application);
void CAD_FreeUserPrjVector(char ***vector);

/* Warns about the logically linked and parent documents outside a chain
 * that the operation (0 to 9) concerns, one line per dataset; the session
 * flag adds whether each file is in the CAD session. 1 also when nothing is
 * listed or "VPDM_WARNINGS" is set to anything but "Y"; 3 for another
 * operation code. */
Status CAD_ListDependentDocs(const char *vendor, CadDocRecord *chain, int op, int session_flag);
Status list_dependent_docs(const char *vendor, CadDocRecord *chain, int op, int session_flag);

/* Synchronisation of the CAD program and the desktop client over pid files
 * in "sync" of the integration directory; process look-ups by command name
 * (at most 15 characters, case ignored; name outputs 16 bytes); a command
 * line run as its words, without a shell (non-zero when it was started,
 * after it ended). */
Status CAD_SetSync(const char *vendor, int pid);
Status CAD_VpdmSpawn(const char *vendor);
Status CAD_ZuvOwnSync(const char *vendor);
Status CAD_IsCadRunning(const char *vendor, int *pid);
Status CAD_CadOwnSync(const char *vendor, int *pid);
Status CAD_GetPidFromFile(const char *path, int *pid);
Status CAD_SetPidToFile(const char *path, int pid);
int CAD_ExecCmd(const char *command_line);
Status CAD_PID2ProcessName(int pid, char *name);
Status CAD_ProcessName2PID(const char *name, int *pid);

/* The impact report of a file (vendor "VPC": the dataset of the interface
 * file's DSET record): every document linked to its document as parent,
 * child or logical link, one line per dataset with its lock holder and
 * whether the link names the latest revision. The notification of a
 * message: "VPC" shows it, "PE" writes it to "vpdmcad_msg.dat" in the
 * integration directory (0600; 3 when it cannot be written), any other code
 * does nothing. */
Status CAD_Impact(const char *vendor, const char *file_name, const char *interface_file);
Status CAD_NotifyMsg(const char *vendor, const char *text);

/* Hands an item revision and its structure (levels and date as texts) to
 * the ERP with the attributes named (a list ended by a null entry, or null);
 * the flat variant takes the names one call at a time (index 1 to count) and
 * exports on the last. */
Status CAD_ExportToVesk(const char *item_key, const char *revision, const char *effective_date,
                        const char *max_levels, const char *const *attrs);
Status CAD_ExportToVeskVB(const char *item_key, const char *revision, const char *effective_date,
                          const char *max_levels, const char *attr, short index, short count);
/* ---- Check-out, check-in and undo of a check-out ---------------------------- */
/* CAD_CheckOut and CAD_CheckOutVendor: 1 checked out (with session_map, the
 * new revision's tree in the session directory and the map file), else 0
 * and nothing left checked out by a refusal before the vault's check-out.
 * CAD_CheckIn takes the session file's dataset from the map file (else by
 * name); only the session's user's own lock is removed. */
Status CAD_CheckOut(const char *vendor, const char *key, const char *revision, short session_map);
Status CAD_CheckOutVendor(const char *vendor, const char *key, const char *revision, short session_map);
Status CAD_CheckOutItem(const char *key, const char *revision);
Status CAD_CheckOutRec(const char *class_name, const char *key_attribute, const char *key, const char *revision);
Status CAD_CheckIn(const char *vendor, const char *file_name);
Status CAD_CheckInDoc(const char *key, const char *revision);
Status CAD_CheckInItem(const char *key, const char *revision);
Status CAD_CheckInRec(const char *class_name, const char *key_attribute, const char *key, const char *revision);
/* The caller closes the list (PRL_QueryClose); 5 when no file would move. */
Status CAD_GetCheckInFiles(const char *key, const char *revision, ApiQueryHandle *files);
/* The undo mode and the link settings are changed for the session only and
 * set back before the call returns. class_name: at most 11 characters.
 * mode 0 the complete undo, 1 the simple undo with the links off; another
 * mode undoes nothing (3 by document key). */
Status CAD_UndoPre(const char *class_name, const char *key, const char *revision, ApiQueryHandle *undo_list,
                   ApiQueryHandle *dont_undo_list, const char *undo_mode);
Status CAD_UndoExec(ApiQueryHandle undo_list, const char *undo_mode);
Status CAD_UndoCheckOut_ByDocKey(const char *key, const char *revision, short mode);
Status CAD_UndoCheckOut_ByItemKey(const char *prefix, const char *key, const char *revision, short mode);

/* ---- Engineering orders ------------------------------------------------------ */
/* The file of a dataset under an order replaced by a saved file (the text
 * after its last '/' names it in the work area); mode kept, the earlier
 * file kept when the new one cannot be copied in. */
Status CAD_UpdateEOFile(const char *saved, const char *key, const char *revision);
/* Query handles and rows belong to the caller (PRL_QueryClose). */
Status CAD_GetEOs(ApiQueryHandle *query, ApiDescrHandle *first, const char *project, const char *status);
Status CAD_GetFlowCharts(ApiQueryHandle *query, ApiDescrHandle *first);
Status CAD_GetFlowChartKeyByName(const char *description, char *route_id, int size);
Status CAD_AddEO(const char *eo_id, const char *eo_type, const char *author, const char *reject_by,
                 const char *reject_to, const char *create_date, const char *status, const char *route_id,
                 const char *eo_effect_date, const char *eo_expr_date, const char *effect_date, const char *expr_date,
                 const char *serial_from, const char *serial_to, const char *description, const char *reason,
                 const char *impact, const char *remarks, const char *project_id, const char *exception,
                 const char *exception_eo, const char *responsible, const char *integer1, const char *integer2,
                 const char *integer3, const char *integer4, const char *integer5, const char *string1,
                 const char *string2, const char *string3, const char *string4, const char *string5);
/* eo_id (size bytes): drawn when empty. */
Status CAD_AddDefaultEO(char *eo_id, const char *eo_type, const char *route_id, const char *description, int size);
Status CAD_LinkDocToEO(const char *eo, const char *key, const char *revision, const char *lock_type);
Status CAD_LinkItemToEO(const char *eo, const char *key, const char *revision, const char *lock_type);
Status CAD_LinkDocToEOStep(const char *eo, const char *route, const char *step, const char *key,
                           const char *revision);
Status CAD_LinkItemToEOStep(const char *eo, const char *route, const char *step, const char *key,
                            const char *revision);
Status CAD_AttachDocToEO(const char *eo, const char *key, const char *revision, const char *lock_type);
Status CAD_AttachItemToEO(const char *eo, const char *key, const char *revision, const char *lock_type);
Status CAD_AttachObjectToEO(const char *eo, const char *item_key, const char *item_revision, const char *doc_key,
                            const char *doc_revision);
Status CAD_InitiateEO(const char *eo);
/* Structure children of an item and CAD geometry of a structure link. */
/* One geometry entry of a structure link (class ITEM_PS_CADREF). */
typedef struct CadGeometryRecord {
    int32_t sequence_num;
    char geometry[300];
    int32_t color;
    char active[2];
    char flag1[2];
    char flag2[2];
    char flag3[2];
    int32_t integer1;
    int32_t integer2;
} CadGeometryRecord;
CADBRIDGE_STATIC_ASSERT(offsetof(CadGeometryRecord, geometry) == 4, "CadGeometryRecord.geometry");
CADBRIDGE_STATIC_ASSERT(offsetof(CadGeometryRecord, color) == 304, "CadGeometryRecord.color");
CADBRIDGE_STATIC_ASSERT(offsetof(CadGeometryRecord, active) == 308, "CadGeometryRecord.active");
CADBRIDGE_STATIC_ASSERT(offsetof(CadGeometryRecord, flag3) == 314, "CadGeometryRecord.flag3");
CADBRIDGE_STATIC_ASSERT(offsetof(CadGeometryRecord, integer1) == 316, "CadGeometryRecord.integer1");
CADBRIDGE_STATIC_ASSERT(sizeof(CadGeometryRecord) == 324, "CadGeometryRecord size");
/* The item's structure children as a calloc'ed child list of the record
 * (the caller frees it): 1 filled, 5 no children (count 0), 3 no memory. */
Status CAD_GetPSLinksItem(CadItemRecord *item);
/* The geometry of a link, named by CAD system, parent item, parent revision,
 * child item and find number: the count of entries; the entries into an
 * array of exactly that many records (3 when the size differs, 5 none);
 * the whole list replaced (the first failure is returned, every step is
 * still tried). */
Status CAD_GetCadGeometryCount(const char *vendor, const char *parent_key, const char *parent_revision,
                               const char *child_key, const char *find_no, int32_t *count);
Status CAD_GetCadGeometry(const char *vendor, const char *parent_key, const char *parent_revision,
                          const char *child_key, const char *find_no, CadGeometryRecord *records, int32_t n);
Status CAD_UpdCadGeometry(const char *vendor, const char *parent_key, const char *parent_revision,
                          const char *child_key, const char *find_no, const CadGeometryRecord *records, int32_t n,
                          int32_t mode);
/* Documents generated for an item structure: a default document (assembly
 * type and extension for items with children, part ones otherwise) and one
 * dataset named after the item (a free name: "_1", "_2" ... appended) for
 * every item below, linked to its item, its dataset and the document of its
 * parent item (parent key NULL for the top); each level commits. An item
 * that got a document in this process is only linked. */
Status CAD_GenDocTree(const char *item_key, const char *item_revision, const char *item_name,
                      const char *parent_key, const char *parent_revision, const char *format,
                      const char *area_key, const char *project, int32_t lower_case, const char *part_type,
                      const char *assembly_type, const char *part_ext, const char *assembly_ext);
/* Copy of an item into a new item (first revision, STATUS 0, named by its
 * key; STRING2 and STRING3 the source) with its structure links and a copy
 * of every document, dataset and file (into the user's work area, named
 * after the new key), the links between the new documents re-pointed; one
 * transaction, rolled back on any failure. Trailing blanks of the source
 * key and revision are removed in place; new key 257 bytes, revision 10. */
Status CAD_CopyItemDocDataset(char *item_key, char *item_revision, char *new_key, char *new_revision);
/* The document's item copied with its structure links and only that
 * document, in the caller's transaction end mode. */
Status CAD_CopyItemDocDataset_ByDocKey(const char *doc_key, const char *doc_revision, int32_t mode);
/* Part lists: the part information of one structure link. */
typedef struct CadPartInfo {
    char child_key[257];
    char effectivity[10];      /* "" with an effective revision, else "No" */
    char item_name[61];
    char find_no[5];
    char quantity[50];
    char unit_of_measure[257];
    char as_required[257];
    char item_type[257];
    char in_house[257];
    char disposition[61];
    char ref_designations[10]; /* "Exist" or "Not Exist" */
} CadPartInfo;
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, effectivity) == 257, "CadPartInfo.effectivity");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, item_name) == 267, "CadPartInfo.item_name");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, find_no) == 328, "CadPartInfo.find_no");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, quantity) == 333, "CadPartInfo.quantity");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, unit_of_measure) == 383, "CadPartInfo.unit_of_measure");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, as_required) == 640, "CadPartInfo.as_required");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, item_type) == 897, "CadPartInfo.item_type");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, in_house) == 1154, "CadPartInfo.in_house");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, disposition) == 1411, "CadPartInfo.disposition");
CADBRIDGE_STATIC_ASSERT(offsetof(CadPartInfo, ref_designations) == 1472, "CadPartInfo.ref_designations");
/* The links from a parent revision to a child (the caller walks and closes
 * the query), the number of links of a parent revision (5: none, the count
 * untouched), the part information of a link from a row of that query, and
 * updates of a link; with the find number, any text may be NULL and the
 * names must match exactly one link. */
Status CAD_GetPartList(const char *parent_key, const char *parent_revision, const char *child_key,
                       ApiQueryHandle *query, ApiDescrHandle *first);
Status CAD_GetPartListCount(const char *parent_key, const char *parent_revision, int32_t *count);
Status CAD_GetPartInfo(const char *parent_key, const char *parent_revision, const char *child_key,
                       ApiDescrHandle *row, CadPartInfo *info);
Status CAD_SetPartInfo(const char *parent_key, const char *parent_revision, const char *child_key,
                       const char *quantity, const char *as_required, const char *disposition, short mode);
Status CAD_SetPartInfoFindNo(const char *parent_key, const char *parent_revision, const char *child_key,
                             const char *find_no, const char *new_find_no, const char *quantity,
                             const char *as_required, const char *disposition, short mode);
/* ---- Adding datasets and itemised documents -------------------------------- */
/* key, revision: 257 bytes, filled with the new dataset's. */
Status CAD_AddDataset(char *key, char *revision, const char *file_name, const char *area_key, const char *format,
                      short mode);
Status add_dataset(char *key, char *revision, const char *file_name, const char *area_key, const char *format,
                   short mode);
/* item_key, item_revision: 257 bytes (empty: generated). */
Status CAD_AddDocItem(CadDocRecord *doc, char *item_key, char *item_revision, short mode);
Status add_doc_item(CadDocRecord *doc, char *item_key, char *item_revision, short mode);
/* key, revision: 257 bytes; 0 when an object cannot be added. */
Status CAD_AddItemizeDoc(char *key, char *revision, const char *name, const char *app_format_type,
                         const char *unused1, int32_t itemise, const char *unused2, short mode);
Status AddDoc(char *key, char *revision, const char *name, const char *app_format_type, const char *unused1,
              int32_t itemise, const char *unused2, short mode);
Status CAD_AddItemiseDoc(char *key, char *revision, const char *name, const char *app_format_type,
                         const char *unused1, int32_t itemise, const char *unused2, short mode);
Status ValidateAddDoc(char *key, char *revision, const char *name, const char *app_format_type, short mode);
/* link not 0 links, 0 unlinks; linking puts the child's effective revision
 * into the child record (asked when ask is set; with questions off the given
 * one stays). The link and unlink always commit. */
Status CAD_DocPSLinkUnlink(CadDocRecord *parent, CadDocRecord *child, int32_t link, int32_t ask, short mode);
Status doc_ps(CadDocRecord *parent, CadDocRecord *child, int32_t link, int32_t ask, short mode);

/* ---- Reference lists and value-id conversions ------------------------------ */
/* 1 rows (the caller closes the query), 5 none, 0 failed. */
Status CAD_GetUsers(ApiQueryHandle *query);
Status CAD_GetAreas(ApiQueryHandle *query, const char *value);
Status CAD_GetStorages(ApiQueryHandle *query);
Status CAD_GetProjects(ApiQueryHandle *query);
Status CAD_GetEngineers(ApiQueryHandle *query);
Status CAD_GetUserDefinedDefaultData(ApiQueryHandle *query);
Status CAD_GetUnitMeasure(ApiQueryHandle *query);
/* Outputs: 256 bytes. A project or engineer description that no row
 * carries gives 5 with the output empty. */
Status CAD_ConvertAttributeToValueid(const char *class_name, const char *attribute, const char *description,
                                     char *value_id);
Status CAD_ConvertValueidToAttr(const char *class_name, const char *attribute, const char *value_id,
                                char *description);
Status CAD_ConvertValueidToDocAppFormatType(const char *value_id, char *description);
Status CAD_ConvertValueidToDocType(const char *value_id, char *description);
Status CAD_IsInBomHistory(const char *item_key, const char *item_revision, const char *project);

/* ---- Item documents and item replacement ----------------------------------- */
/* revision, type: 256 bytes; 5 when the type is none of "SE Part",
 * "SE Sheet Metal", "SE Assembly". */
Status CAD_GetItemDocType(const char *item_key, char *revision, char *type);
/* doc_key: 257 bytes, doc_revision: 10. */
Status CAD_GetItemDocWithDocAppFormatType(const char *item_key, const char *item_revision, const char *type,
                                          char *doc_key, char *doc_revision);
Status CAD_GetItemDocWithDocType(const char *item_key, const char *item_revision, const char *type, char *doc_key,
                                 char *doc_revision);
/* quantity, find_no: 257 bytes. */
Status CAD_UnlinkChildItem(const char *parent_key, const char *parent_revision, const char *child_key,
                           char *quantity, char *find_no, const void *unused);
/* The replaced child's one line under the parent revision is replaced in the
 * item and document structures in one transaction (several lines: 3,
 * nothing changed). */
Status CAD_ReplaceItem(const char *old_item, const char *new_item, const char *parent_key,
                       const char *parent_revision, short show);

/* ---- Datasets by file name and record updates ------------------------------ */
/* key, revision: 257 bytes. */
Status CAD_GetDsetFromFileName(const char *file_name, char *key, char *revision);
Status get_dset_from_file_name(const char *file_name, char *key, char *revision);
Status CAD_GetDsetFromFnameDb(const char *file_name, char *key, char *revision, const char *format);
Status get_dset_from_fname_db(const char *file_name, char *key, char *revision, const char *format);
/* value_id, format: 256 bytes; doc_key: 257. */
Status CAD_GetValueIdByDsetkey(const char *dset_key, char *value_id);
Status get_value_id_by_dsetkey(const char *dset_key, char *value_id);
Status CAD_GetDsetFormat(const char *dset_key, char *format);
Status get_dset_format(const char *dset_key, char *format);
Status valueid2format(const char *value_id, char *format);
Status get_dockey_by_dset(const char *dset_key, const char *dset_revision, char *doc_key);
/* The record's format is the format's value id. */
Status CAD_UpdateDset(CadDsetRecord *dset, const char *command, short mode);
Status UpdDSet(CadDsetRecord *dset, const char *command, short mode);
Status CAD_UpdateDSet(CadDsetRecord *dset, const char *command, short mode);
/* approve_date: today as YYYYMMDD. */
void CAD_SetApproveDate(CadDocRecord *doc);
void set_approve_date(CadDocRecord *doc);
/* Reference designators of an item structure link (parent key, parent
 * revision, child key, find number): create, update and delete (1, 5 not
 * found, else failure; texts that are no numbers: 3, nothing saved), any
 * designator of a child at any find number (1 or 5), and the flat variants
 * (positions 1 to count in order: 1 while collecting, 0 out of order or out
 * of memory, at the last position the operation's result). */
Status CAD_CreateReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key,
                                      const char *find_no, const RefDesEntry *entries, int32_t count, short mode);
Status CAD_UpdateReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key,
                                      const char *find_no, const RefDesEntry *entries, int32_t count, short mode);
Status CAD_DeleteReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key,
                                      const char *find_no, const RefDesEntry *entries, int32_t count, short mode);
Status CAD_IsReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key);
Status CAD_CreateReferenceDesignationVB(const char *parent_key, const char *parent_revision, const char *child_key,
                                        const char *find_no, short position, short count, const char *designator,
                                        const char *number, const char *side, const char *load, const char *quantity,
                                        short mode);
Status CAD_UpdateReferenceDesignationVB(const char *parent_key, const char *parent_revision, const char *child_key,
                                        const char *find_no, short position, short count, const char *designator,
                                        const char *number, const char *side, const char *load, const char *quantity,
                                        short mode);
Status CAD_DeleteReferenceDesignationVB(const char *parent_key, const char *parent_revision, const char *child_key,
                                        const char *find_no, short position, short count, const char *designator,
                                        const char *number, short mode);

/* Logical (DOC_DOC) and structure (DOC_PS) links of two documents: the
 * insert's result (4 exists); a structure link within one document key: 3
 * with a warning. CAD_LinkTwoDocs falls back to a logical link unless the
 * relation is "H". The carried-over links of a new document: its source's
 * item links, its project authorisations (all or none: 3), the logical
 * links of a chain (through parent_links) to each document's link_revision;
 * operation 4 takes only documents with checkout_mark 1. */
Status CAD_LinkLogical(const char *doc_key, const char *revision, const char *linked_key, const char *linked_revision,
                       short mode);
Status link_logical(const char *doc_key, const char *revision, const char *linked_key, const char *linked_revision,
                    short mode);
Status CAD_LinkHierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                         const char *child_revision, short mode);
Status link_hierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                      const char *child_revision, short mode);
Status CAD_LinkTwoDocs(const CadDocRecord *parent, const CadDocRecord *child, const char *relation);
Status link_two_docs(const CadDocRecord *parent, const CadDocRecord *child, const char *relation);
Status CAD_ParentOfDoc(const char *parent_key, const char *parent_revision, const char *child_key,
                       const char *child_revision);
Status LinkDocDset(const char *doc_key, const char *doc_revision, const char *dset_key, const char *dset_revision,
                   short mode);
Status CAD_ItemDocLinkCopy(const CadDocRecord *source, const CadDocRecord *target, short mode);
Status ItemDocLinkCopy(const CadDocRecord *source, const CadDocRecord *target, short mode);
Status AuthPrjCopy(const CadDocRecord *source, const char *new_key);
Status CAD_UpdateLogicalLinks(CadDocRecord *chain, int op, int unused, short mode);
Status update_logical_links(CadDocRecord *chain, int op, int unused, short mode);

/* Locking and unlocking the datasets of a CAD tree named by the structure
 * report and its root file (unlocking: the first file when the report does
 * not name it), for the session's user only (another user: 3). Every file is
 * examined before anything is locked; with questions off only the root. */
Status CAD_LockTree(const char *vendor, const char *user, const char *project, const char *root_name);
Status CAD_UnlockTree(const char *vendor, const char *user, const char *project, const char *root_name);

/* ---- Structure save ---------------------------------------------------------- */
/* The save records of every file entry (mode 9 also chains them and makes
 * the item records); the first phase reads what the database holds for each
 * file; a new dataset's area: the registered area of the file's folder or
 * the user's default work area (cached per user and project). */
Status CAD_AllocateMetaData(ParsedStructRep *parsed, CadDsetFormats formats, int32_t mode);
Status CAD_ExtractDbData(const char *vendor, ParsedStructRep *parsed, CadDsetFormats formats, const char *user,
                         const char *project);
Status CAD_SetRegisteredArea(int32_t index, ParsedStructRep *parsed, const char *user, const char *project);
/* The validity check: 1 the save may go on (files possibly left out), 3
 * refused; questions start at No. */
Status CAD_CheckValidity(const char *user, const char *project, const char *top_name, ParsedStructRep *parsed,
                         CadDsetFormats formats);
/* The metadata update: documents, items and datasets the database lacks;
 * the CAD's own datasets locked for the user; 1 or the first failure (its
 * pass rolled back). */
Status CAD_UpdateMetadata(const char *vendor, CadFormatList types, CadDsetFormats formats, const char *user,
                          const char *project, ParsedStructRep *parsed);
/* The file copy (every copy checked: a failed one gives 3) and the
 * documents and items of the relations' children without files. */
Status CAD_UpdateFileSystem(const char *vendor, ParsedStructRep *parsed);
Status CAD_AddRelMetadata(const char *vendor, CadFormatList types, ParsedStructRep *parsed);
/* The document and item trees of a saved structure: CAD-made links removed
 * and made again, find numbers kept; every walk returns its first failure. */
Status CAD_ReBuildTrees(const char *vendor, CadFormatList types, ParsedStructRep *parsed);
Status CAD_DeleteItemTree(const char *vendor, ParsedStructRep *parsed);
Status CAD_DeleteDocTree(CadFormatList types, ParsedStructRep *parsed);
Status CAD_DeleteCADItemChildren(const char *vendor, const char *parent_key, const char *parent_revision,
                                 short mode);
Status CAD_BuildItemTree(ParsedStructRep *parsed);
Status CAD_BuildDocTree(ParsedStructRep *parsed);
/* The structure save of the report "cad_struct.rep" in the session
 * directory: 1, 3 for an empty identifier or a user below type 3, else the
 * first failing step's status. */
Status CAD_IntgSave(const char *vendor, const char *top_name);

#ifdef __cplusplus
}
#endif

#endif /* CADBRIDGE_H */
