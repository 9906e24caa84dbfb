// db/fsql_cursor.h - cursors and statement execution.
//
// A select runs through a cursor; every cursor occupies one of a fixed set of
// process-wide slots chosen by its kind:
//
//   kind as opened   slot  cursor        statement names   opened by
//   1                1     c1            s1_N              open_cursor family
//   2                2     c2            s2_N              open_cursor family
//   3                3     cd1           sd1_N             SelectTransaction kind 1
//   4                4     cd2           sd2_N             SelectTransaction kind 2
//   17 / 19          17    spec_c        spec_sN           kind 17 (select to buffer, ArraySelect)
//   18 / 20          18    spec_c_ext    spec_s_extN       kind 18
//   21               19    spec_cd       spec_sdN          SelectTransaction kind 19
//   22               20    spec_cd1      spec_sd1_N        SelectTransaction kind 20
//
// Slot 7 keeps the statement of the select description. NoSelectTransaction
// keeps its prepared statements by text (at most 64, the least recently used
// freed first) within the transaction; a statement whose execution failed is
// prepared anew. One slot holds one open cursor: a second open of a busy slot is
// refused (result 3), so an inner loop can never run over an outer loop's
// cursor. A prepared statement is re-used while the same statement text
// (blanks and letter case of keywords aside, literals exact) repeats within one
// transaction. While it is re-used for the same caller's text, select list and
// kinds of values, the slot also keeps what was built for it (rewritten text,
// input SQLDA, output SQLDA, row buffer): a repeated open only copies the new
// values in. When a slot prepares another text, its statement is parked (at
// most 16 a slot) and taken up again by the slot's next open of that text in
// the same transaction.
//
// Results: 1 success, 5 no row, 4 duplicate key, 6 lock or deadlock (rolled
// back), 0 database error, 3 error already reported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"

struct MDscEl;

struct SqlCursorPart {
    short columns;
    short first;
    short last;
    short alignment;
};

struct SqlConversion {
    int16_t code; // the column's own code (2 or 4); 0 for other columns
    char *data;   // its own data place
    EsqlDecimal dec;
};

struct SqlCursor {
    short kind;
    short record_alignment;
    short record_length;
    SQLDA *out;
    short parts;
    SqlCursorPart *part_table;
    MDscEl *dsc;
    short state_at_open;
    char *row_buffer;
    short rows_per_fetch;
    short rows_in_block;
    short current_row;
    int32_t rows_fetched;
    SqlConversion *conv;
    short kept; // the output areas are lent by the slot (given back at the close): the lending
                // entry's place among the slot's kept opens, from 1; 0 when not lent
};

[[nodiscard]] Rc open_cursor(const char *text, const SelListEl *sel, const QueryDescrEl *values, short kind,
                             SqlCursor **cursor);
[[nodiscard]] Rc open_cursor_readonly(const char *text, const SelListEl *sel, const QueryDescrEl *values, short kind,
                                      SqlCursor **cursor);
[[nodiscard]] Rc open_cursor_flexible(const char *text, const SelListEl *sel, const QueryDescrEl *values, short kind,
                                      SqlCursor **cursor);
// What a caller that opens one and the same select again and again (the same
// text, select list and kinds of values, only the values changing) keeps of
// the open its slot kept for it: the next open takes it up without comparing
// text, select list and values, while the slot has not let it go since. One
// ref serves one select only.
struct FsqlOpenRef {
    const void *entry = nullptr;
    unsigned long serial = 0;
};
// With a ref, the open of the select the ref is kept for.
[[nodiscard]] Rc open_cursor_base(const char *text, const SelListEl *sel, const QueryDescrEl *values, short kind,
                                  SqlCursor **cursor, short open_mode, short rows, FsqlOpenRef *ref = nullptr);
[[nodiscard]] Rc SelectTransaction(const char *text, SQLDA *in, const MDscEl *out_layout, short kind, short open_mode,
                                   SqlCursor **cursor);
[[nodiscard]] Rc exec_fetch(void *record, short length, SqlCursor *cursor);
[[nodiscard]] Rc FetchDB(MDscEl **out, SqlCursor *cursor);
[[nodiscard]] Rc exec_fetch_to_parts(SqlCursor *cursor, void *b1, void *b2, void *b3, void *b4, void *b5, void *b6,
                                     void *b7, void *b8);
void close_cursor(SqlCursor **cursor);
void FSQL_FreeCursorSQLDA(SqlCursor *cursor, short flag, short unused);

// Holds an open cursor and closes it at the end of its scope; with
// free_sqlda set it frees the cursor's areas first.
struct SqlCursorOwner {
    SqlCursor *c = nullptr;
    bool free_sqlda = false;
    SqlCursorOwner() = default;
    SqlCursorOwner(const SqlCursorOwner &) = delete;
    SqlCursorOwner &operator=(const SqlCursorOwner &) = delete;
    ~SqlCursorOwner()
    {
        if (c == nullptr)
            return;
        if (free_sqlda)
            FSQL_FreeCursorSQLDA(c, 1, 0);
        close_cursor(&c);
    }
};

[[nodiscard]] Rc FSQL_select_to_buffer(const char *text, const SelListEl *sel, const QueryDescrEl *values, void *buffer,
                                       short *count, short record_length, short max_rows);
[[nodiscard]] Rc FSQL_select_to_buffer_readonly(const char *text, const SelListEl *sel, const QueryDescrEl *values,
                                                void *buffer, short *count, short record_length, short max_rows);
[[nodiscard]] Rc FSQL_select_to_buffer_flexible(const char *text, const SelListEl *sel, const QueryDescrEl *values,
                                                void *buffer, short *count, short record_length, short max_rows);
[[nodiscard]] Rc FSQL_select_to_buffer_base(const char *text, const SelListEl *sel, const QueryDescrEl *values,
                                            void *buffer, short *count, short record_length, short max_rows,
                                            short open_mode);
// The rows of a select into rows, record_length bytes each (0: the cursor's
// own), read to their end but at most max_rows: RC_NOT_FOUND when the select
// ended (rows holds them, maybe none), RC_OK when a row beyond max_rows
// followed (rows holds max_rows), any other result a failure (rows empty).
[[nodiscard]] Rc FSQL_select_to_rows(const char *text, const SelListEl *sel, const QueryDescrEl *values,
                                     std::vector<unsigned char> &rows, short record_length, int32_t max_rows,
                                     short open_mode);

[[nodiscard]] Rc NoSelectTransaction(const char *text, SQLDA *in, short map_status, short end_mode);
// What a caller that runs one and the same text again and again keeps of its
// prepared statement: the statement is then found without its text while
// no kept statement was dropped. One ref serves one text only.
struct FsqlStatementRef {
    void *entry = nullptr;
    unsigned long epoch = 0;
};
// NoSelectTransaction of the text ref is kept for (ref may be null).
[[nodiscard]] Rc NoSelectTransaction(const char *text, SQLDA *in, short map_status, short end_mode,
                                     FsqlStatementRef *ref);
// Executes a statement without values through a statement prepared once per
// text and kept (see NoSelectTransaction); the engine's status.
int32_t fsql_execute_kept(const char *text);
Rc FSQL_exec_immediately(const char *text, const QueryDescrEl *values);
Rc FSQL_exec_immed_no_stat(const char *text, const QueryDescrEl *values);

void FSQL_SetGroupAlignSign(short on);
[[nodiscard]] short FSQL_GetGroupAlignSign();
Rc FSQL_SelectsCompare(short slot, const char *text, short *reuse);
void FSQL_FreeSavedSelects();
// Frees the prepared statements the layer keeps for the next use of their
// texts (they outlive transactions; see FSQL_FreeResources).
void fsql_free_kept_statements();

[[nodiscard]] short FSQL_CursorRecordLength(const SqlCursor *cursor);
MDscEl *FSQL_CursorMDsc(const SqlCursor *cursor);
[[nodiscard]] short FSQL_CursorKind(const SqlCursor *cursor);

// Points the cursor descriptor's values at the fetched row.
void FSQL_MDscToResults(SqlCursor *cursor);
// Lays out the row buffer of a cursor whose output SQLDA is built (rows >= 1).
[[nodiscard]] Rc modify_descriptor(SqlCursor *cursor, short rows);

// The name of the statement last prepared on a cursor slot ("" when none).
const char *fsql_slot_statement(short slot);
// Forgets the slots' prepared statements and open flags (after a disconnect).
void fsql_reset_slots();
// Drops what the slots keep of their last opens (at a disconnect, at the end).
void fsql_forget_kept_opens();
