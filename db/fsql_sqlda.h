// db/fsql_sqlda.h - SQL descriptor areas and table descriptions.
//
// Values travel between descriptors (MDsc) and the server in descriptor areas
// (SQLDA). An SQLDA made here has one name buffer per column and one zeroed
// data block for all values whose start is the first column's data place;
// FSQL_FreeSQLDA frees through that place.
//
// Column codes of this layer:
//   0 character text   2 2-byte integer   3 float (4 or 8)   4 4-byte integer
//   5 decimal (only during a call)        13 varchar
// Codes 2 and 4 never reach the client library: around every open, execute
// and fetch they are exchanged for decimals (code 5).
//
// Table descriptions (the columns of a table) are cached per process, keyed by
// the table name as given (cut to 32 characters); a table is described once.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/esql/esql.h"

struct MDscEl;
using SQLDA = EsqlSqlda;

inline constexpr int16_t FSQL_CODE_CHAR = 0;
inline constexpr int16_t FSQL_CODE_SHORT = 2;
inline constexpr int16_t FSQL_CODE_FLOAT = 3;
inline constexpr int16_t FSQL_CODE_LONG = 4;
inline constexpr int16_t FSQL_CODE_DECIMAL = 5;
inline constexpr int16_t FSQL_CODE_VARCHAR = 13;

[[nodiscard]] short FSQL_SqlTypeOfKdt(short kdt);
[[nodiscard]] short FSQL_KdtTypeOfSql(short code, int32_t length);
// Element type and length for a described column (String for varchar).
void MDscTypeLenDB(short code, int32_t length, short *type, short *out_length);

// An SQLDA for the descriptor's elements; with copy, the descriptor's values
// are copied (String values without "%" blank-padded to their length); without
// copy, n rows of data places and indicators. 1 or 3.
[[nodiscard]] Rc FSQL_CreateSQLDAByMDsc(const MDscEl *dsc, SQLDA **out, short copy, short rows);
void FSQL_FreeSQLDA(SQLDA *sqlda);

// Holds an SQLDA and frees it at the end of its scope.
struct SqldaOwner {
    SQLDA *s = nullptr;
    SqldaOwner() = default;
    SqldaOwner(const SqldaOwner &) = delete;
    SqldaOwner &operator=(const SqldaOwner &) = delete;
    ~SqldaOwner() { FSQL_FreeSQLDA(s); }
};
// Copies a column name into an SQLDA name buffer of size bytes, cut to fit.
void fsql_copy_name(char *dst, size_t size, const char *src);
// An SQLDA of n columns with names and no data (for descriptions). nullptr when no memory.
SQLDA *fsql_alloc_sqlda(int n, int name_size);

// An input SQLDA kept with a prepared statement and refilled for each run:
// fsql_keep_input builds it as FSQL_CreateSQLDAByMDsc with copy does (the
// descriptor's values copied in); fsql_refill_input leaves its data block as
// emptying it and copying new values (one per column, in column order,
// nullptr for none) in exactly the same way would: a column whose value
// comes out as it was is left in place, and the area's marks
// (EsqlSqlda::changed) tell the engine which columns changed since the
// filling before. layout is the values' descriptor, its values laid over the
// data block. 1 or 3.
struct FsqlKeptInput {
    SQLDA *sqlda = nullptr;
    MDscEl *layout = nullptr;
    char *block = nullptr;
    size_t block_size = 0;
    // Per column: how the refill copies a value (see fsql_sqlda.cpp); the
    // bytes of the block from its place up to the next place (or the
    // block's end); what its place holds: -1 nothing known (it is emptied
    // and written again), else the text's length of a String, 0 for a
    // number; and whether a String held has a "%".
    struct Column {
        unsigned char copy_kind = 0;
        bool held_percent = false;
        int32_t held = -1;
        uint32_t place_size = 0;
    };
    std::vector<Column> columns;
    std::vector<unsigned char> changed; // the area's marks
    // The area's filling this holder made last: a copy of the holder that
    // refilled the area since leaves nothing known of what it holds.
    uint64_t filled = 0;
};
[[nodiscard]] Rc fsql_keep_input(const MDscEl *dsc, FsqlKeptInput *kept);
[[nodiscard]] Rc fsql_refill_input(FsqlKeptInput *kept, const void *const *values);
void fsql_free_kept_input(FsqlKeptInput *kept);

// Grows whenever a table description is dropped (one table or all of them):
// what was built from descriptions or class metadata before is stale then.
unsigned long fsql_description_generation();

// Exchanges the integer input columns of an SQLDA for the engine's own
// integer codes (a short for ESQL_SMINT, a long for ESQL_INT, over the same
// data, which the engine reads as the integer it is) for the length of one
// client call and restores their codes at the end of the scope, whether or
// not the call succeeded. ok() is false when memory ran out: nothing may be
// sent then.
class FsqlDecimalInput {
public:
    explicit FsqlDecimalInput(SQLDA *sqlda);
    ~FsqlDecimalInput();
    FsqlDecimalInput(const FsqlDecimalInput &) = delete;
    FsqlDecimalInput &operator=(const FsqlDecimalInput &) = delete;
    bool ok() const { return ok_; }

    // An integer column exchanged: its place and its own code.
    struct Saved {
        int index;
        int16_t code;
    };

private:
    static constexpr int kInline = 64;
    SQLDA *sqlda_;
    bool ok_ = true;
    int count_ = 0;
    Saved inline_[kInline];
    std::vector<Saved> more_; // sized once, for areas of more integer columns
    Saved &saved(int i) { return i < kInline ? inline_[i] : more_[static_cast<size_t>(i - kInline)]; }
};

// The type and length get_db_attribute_type gives a column of a table from
// the table's description, when the table is described already (nothing is
// asked); false otherwise.
bool fsql_described_column_type(const char *table, const char *column, short *type, short *length);
SQLDA *FSQL_GetDescription(const char *table);
SQLDA *FSQL_GetDescription_int(const char *table, short report);
[[nodiscard]] Rc FSQL_TableExists(const char *table);
// Whether column of table is a DATETIME column (a table that cannot be
// described has none).
bool FSQL_IsDateTimeColumn(const char *table, const char *column);
void FSQL_FreeDescription(const char *table);
void FSQL_FreeAllDescriptions();
void FSQL_AfterDescribe(SQLDA *sqlda);
[[nodiscard]] Rc describe_select(const char *text, SQLDA **out);
// Forgets that the statement of the last described select is prepared (after
// a disconnect, whose statements went with it).
void fsql_forget_described_select();
Rc get_db_attribute_type(const char *table, const char *column, short *type, short *length);
[[nodiscard]] Rc FSQL_find_attribute(const char *table, char *column, const SQLDA *description, short *position,
                                     short *code, int32_t *length);
SQLDA *FSQL_GetDummySQLDA();
void FSQL_FreeResources();

// The largest alignment of a description's columns, at least 1.
[[nodiscard]] short FSQL_MaxAlignment(const SQLDA *description);
// Alignment of a column of this layer's code and length in a record.
[[nodiscard]] short fsql_column_alignment(short code, int32_t length);
