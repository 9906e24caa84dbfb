// programs/readdb/readdb.h - the data loader's shared declarations.
//
// readdb moves data between tables and flat data files under a job file. The
// loader's modules share one run state (readdb_state.cpp), one statement
// being prepared and transferred (readdb_job.cpp builds it), the record
// formats and field conversions (readdb_format.cpp), the load and unload
// transfers (readdb_load.cpp, readdb_unload.cpp) and the layer that decides
// where change statements go (readdb_emul.cpp).
//
// Result codes inside the loader: 1 ok, 0 database error, 3 error, -3 no
// memory, 4 duplicate, 5 not found, 11 record rejected, 12 and 14 report-only
// messages, 13 warning, 72 major error, 73 end. Classes: 1 -> 10 (ok); 4, 5,
// 12, 13, 14 -> 13 (MINOR); 73 -> 73 (end); anything else -> 72 (MAJOR).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "db/fsql_lists.h"

// ---- result codes and reserved words ------------------------------------
inline constexpr short LDR_OK = 1;
inline constexpr short LDR_DBERR = 0;
inline constexpr short LDR_ERR = 3;
inline constexpr short LDR_NOMEM = -3;
inline constexpr short LDR_DUP = 4;
inline constexpr short LDR_NOTFOUND = 5;
inline constexpr short LDR_REJECT = 11;
inline constexpr short LDR_REPORT = 12;
inline constexpr short LDR_WARN = 13;
inline constexpr short LDR_CODEMSG = 14;
inline constexpr short LDR_MAJOR = 72;
inline constexpr short LDR_END = 73;

inline constexpr short LDR_CLASS_OK = 10;
inline constexpr short LDR_NEVER = 1000;

inline constexpr short OP_ADD = 20, OP_MOD = 21, OP_AMD = 22, OP_DEL = 23;
inline constexpr short MOD_REVERSE = 30, MOD_HEX = 31, MOD_CODED = 32, MOD_NONPRINT = 33;
inline constexpr short MOD_CODING = 24;
inline constexpr short MOD_DATE = 50, MOD_FLOAT = 51, MOD_HEB = 127, MOD_CASE = 129;
inline constexpr short RUN_LOAD = 60, RUN_UNLOAD = 61;
inline constexpr short W_ONLINE = 120, W_BATCH = 121;

// Code of a reserved word of the job file (compared as written, then
// upper-cased), or 0.
[[nodiscard]] short reserved(const char *word);
[[nodiscard]] short specify_error(short result);

// ---- run state ---------------------------------------------------------------
struct LoadTableEntry {
    std::string name;
    long first_field = -1;
    long field_count = 0;
    long inserted = 0, deleted = 0, duplicated = 0, modified = 0, not_found = 0, errors = 0;
    long committed_inserted = 0, committed_deleted = 0, committed_modified = 0;
};

struct RunState {
    short run_mode = RUN_UNLOAD;
    short abort_level = LDR_NEVER, error_level = LDR_MAJOR, print_level = LDR_WARN;
    short abort_flag = 0;
    short prn_mes = 0, prn_err = 0;
    FILE *report = nullptr;
    short max_trans = 50;
    short all_answer = 0;
    std::vector<LoadTableEntry> tables;
    long line_no = 0;
    long processed = 0;
    bool trace_on = true;
    bool trace_started = false;
    long sequence = 0;            // counter of sequence defaults in unloads
    bool message_pending = false; // a coding or date message wants the next record dumped
    std::string job_name;
};

RunState &ldr_state();
bool ldr_online();

// Formats like printf into a std::string.
std::string ldr_fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reporter, record dump, the go-on test and the abort.
void put_message(short result, const std::string &text);
[[nodiscard]] short err_ok(short result);
[[noreturn]] void ldr_abort_run();
// Frees what the run holds (report file, statement and catalogue caches, the
// current objects, the setup store, the message catalogue); the last call of
// every way out of the program.
void ldr_release_run();
void ldr_batch_log(const std::string &text);
void ldr_report_file(const std::string &text);
void ldr_console(const std::string &text);
// Opens a file to read; null (errno set, EISDIR for a folder) when it is no
// file that can be read.
FILE *ldr_open_input(const std::string &path);
// A progress line: written at once, flushed now and then.
void ldr_progress(const std::string &text);

// Trace log "loadtrace.log". A trace file that cannot be written ends the
// run (reported, rolled back, disconnected).
void ldr_trace_begin(const char *operation, const std::string &oper_default, const std::string &table,
                     const std::string &file);
void ldr_trace_end(bool success, long count);

// ---- the statement -----------------------------------------------------------
struct CodeTable {
    std::string file;
    std::vector<std::pair<std::string, std::string>> entries; // newest first
    bool has_default = false;
    std::string default_value;
};

struct ModifierEl {
    short code = -1;
    std::string arg;                   // argument after "="
    std::shared_ptr<CodeTable> coding; // code MOD_CODING
};

struct TransFieldDesc {
    long field_index = 0;
    long file_index = 0; // 999 not read from file; -1 left out
    std::vector<ModifierEl> modifiers;
    std::string default_text;
    short default_type = 1;
    std::shared_ptr<CodeTable> coding;
    short has_default = 0;
    short missing = 0;
};

inline constexpr long FILE_NOT_READ = 999;
inline constexpr long FILE_LEFT_OUT = -1;

struct FileFieldDesc {
    std::string column_name;
    long position = 0;
    long length = 0;
    long column_number = 0;
    std::string value;
};

// One field of the record before the descriptor is built.
struct FieldSpec {
    std::string name;
    short type = 1;
    short length = 0;
    short precision = 0;
};

inline constexpr short TRANS_OBJECT = 0, TRANS_WITH_ID = 1, TRANS_SYSTEM = 2;

struct Statement {
    std::string text;
    std::vector<FieldSpec> specs;     // while building
    std::vector<std::string> columns; // database column of each table field (renames aside)
    MDscEl *rec = nullptr;            // the record descriptor (owns its values)
    short n_table_fields = 0;
    short n_fields = 0; // fields before "zresult"
    short zresult = -1;
    std::vector<TransFieldDesc> tr;
    std::vector<FileFieldDesc> ff; // n_fields + 1 (operation column last)
    std::string file;
    char format = 'N';
    bool mode_only = false;
    short oper_default = OP_ADD;
    bool has_oper_column = false;
    std::string oper_codes[4];
    std::string expr = "1";
    bool check = false;
    std::vector<short> cond_list; // field indexes of $UPDT_COND
    bool force = false;
    short trans_type = TRANS_OBJECT;
    bool str_dates = true;
    bool is_select = false;
    std::string query;
    std::vector<QueryDescrEl> select_params;
    MDscEl *param_dsc = nullptr;
    bool key_warned = false;
    bool force_asked = false;
    short current_oper = OP_ADD;
    long refused = 0;                           // records a table refused (object store, missing condition)
    std::vector<std::vector<std::string>> keys; // per table, key field names
    // Insert statements per table, built once: the text never changes and the
    // parameters point at the record descriptor's elements.
    std::vector<std::string> insert_text;
    std::vector<std::vector<QueryDescrEl>> insert_params;
    // Per-record scratch that keeps its room from record to record: the
    // record line, its split items, a field's text being converted.
    std::string line;
    std::vector<std::pair<std::string, std::string>> split_items;
    std::string field_text;
    // The record filter's text ("zresult = " and the expression; empty when
    // every record passes), settled at the first record.
    bool filter_ready = false;
    std::string filter_text;
    // Per table: the record fields of its ZZ_ID and DB_ZZ_ID (-1 when none),
    // settled at the first new row.
    std::vector<std::pair<long, long>> identity_fields;
    ~Statement();
};

// Directive value lookup: 0 and the value when found, 1 and "" when not.
short get_directive_value(const std::string &text, const char *directive, std::string &value, size_t size);
// Reads the next statement; 1 (empty statement at the end), 3, -3.
[[nodiscard]] short get_next_record(FILE *job, std::string &statement, bool &found);
void ldr_reset_reader();
[[nodiscard]] short create_desc(Statement &st);
// The statement's transaction kind and date handling from its directives.
void ldr_settle_transaction(Statement &st);

// Finds a field of the record by TABLE:FIELD or FIELD; -1 when none.
[[nodiscard]] short ldr_find_field(const Statement &st, const std::string &name);
// The field name without its table prefix.
std::string ldr_field_part(const char *name);
// The database column of table field i.
std::string ldr_column(const Statement &st, long i);

// ---- formats and conversion ------------------------------------------------
void init_trans_file_desc(Statement &st);
void mark_fields(Statement &st, int mode);
[[nodiscard]] short file_to_tab_desc(FILE *data, Statement &st);
[[nodiscard]] short fill_table_desc(Statement &st);
[[nodiscard]] short do_modify(Statement &st, long field);
[[nodiscard]] short fill_file_desc(Statement &st);
[[nodiscard]] short write_to_file(FILE *data, Statement &st);
[[nodiscard]] short calculate(Statement &st);
[[nodiscard]] short LoadCodeTable(const std::string &file, const std::string &key_col, const std::string &value_col,
                    std::shared_ptr<CodeTable> &out);
void pr_rec(short result, const std::string &table, Statement &st);
// True for a column whose values no report or log shows (PASSWORD).
bool ldr_secret_field(const char *name);
// Splits a record line of format N or S into (name, value) pairs; false when unreadable.
bool ldr_split_line(const std::string &line, bool named, std::vector<std::pair<std::string, std::string>> &out);

// ---- transfers ------------------------------------------------------------------
[[nodiscard]] short perform_transfer(Statement &st);
[[nodiscard]] short ldr_load(Statement &st);
[[nodiscard]] short ldr_unload(Statement &st, bool &declined);
[[nodiscard]] short ldr_delete_all(const std::string &statement_text);
// The commit point after a table's rows changed: when its inserted, modified
// and deleted counters together reach a multiple of the largest transaction,
// they become the committed ones and the work is committed; LDR_OK otherwise.
[[nodiscard]] short ldr_commit_point(LoadTableEntry &t);
[[nodiscard]] short get_oper(Statement &st);
[[nodiscard]] Rc qst_display_reply(const std::string &question);
[[nodiscard]] short build_dyn_query(Statement &st, const std::string &params);

// ---- multi-row inserts of plain loads --------------------------------------
void ldr_batch_begin(Statement &st);
bool ldr_batch_takes(const Statement &st);
long ldr_batch_pending();
[[nodiscard]] short ldr_batch_add(Statement &st, short (*one_row)(Statement &));
[[nodiscard]] short ldr_batch_flush(Statement &st, short (*one_row)(Statement &));

// ---- emulation layer ----------------------------------------------------------
[[nodiscard]] Rc exec_immediately(const char *text, const QueryDescrEl *params, short trans_type);
[[nodiscard]] short ldr_draw_identities(Statement &st);
[[nodiscard]] Rc EMUL_GetClassName(const char *text, const char *keyword, std::string &cls);
// A descriptor of the listed parameters (indexes into params), valued as the
// record elements they point at; 1 or 3.
[[nodiscard]] Rc EMUL_MDscCreateByQuery(MDscEl **out, const QueryDescrEl *params, const std::vector<int> &which);

// Field list of a table for the statement's transaction type; 1 or 3.
[[nodiscard]] Rc ldr_table_fields(const std::string &table, short trans_type, std::vector<FieldSpec> &out);
// Key field names of a table; empty when none.
std::vector<std::string> ldr_table_keys(const std::string &table, short trans_type);
// Describes a select into field specs; 1 or 0/3.
[[nodiscard]] Rc ldr_describe_select(const std::string &query, std::vector<FieldSpec> &out);
// A select list of constants for the descriptor's first n elements.
std::vector<SelListEl> ldr_sel_list(const MDscEl *dsc, short n);

// ---- the program ---------------------------------------------------------------
int readdb_main(int argc, char **argv);
