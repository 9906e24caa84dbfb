// db/fsql_ddl.h - object identities, the transaction log, the server clock,
// class tables and indexes created at run time, index look-ups, product names.
//
// Identities: ZZ_ID is the serial value of a new ZZ_MAX_ID row; DB_ZZ_ID is
// the database's own number (ZZ_MAX_ID row 1), read once per process.
// The server clock is asked of the engine itself; when that fails the local
// clock answers.
#pragma once

#include "core/result.h"
#include "db/fsql_describe.h"

#include <cstdint>
#include <vector>

struct MDscEl;

struct ObjectId {
    int32_t ZZ_ID;
    int16_t DB_ZZ_ID;
};

// An index to create on a class table.
struct FsqlIndexRec {
    char name[33];
    short unique;        // 1 = unique
    char (*columns)[33]; // column names
    short count;
};

[[nodiscard]] short FSQL_GetDB_ID();
// FSQL_GetDB_ID, and when the number is still to be read, the selects given
// are read ahead with its own select right after the clean-up of
// ZZ_MAX_ID (a write, which drops what was read ahead before it): they
// then cost no round trip of their own when they are opened next in this
// transaction with the same values (FSQL_ReadAheadSelects).
[[nodiscard]] short fsql_db_id_reading_ahead(const std::vector<FsqlReadAheadSelect> &after);
// The clean-up of ZZ_MAX_ID sent now, for a caller that opens other
// selects before it asks for the number: `before`, the number's own select
// and `after` are read ahead right behind it, and the next
// fsql_db_id_reading_ahead reads the number without a clean-up of its own.
// False (nothing sent) when the number is read already or the engine does
// not read ahead.
[[nodiscard]] bool fsql_db_id_clean_up_ahead(const std::vector<FsqlReadAheadSelect> &before,
                                             const std::vector<FsqlReadAheadSelect> &after);
[[nodiscard]] Rc FSQL_NewObjID(ObjectId *id);
// count new identities at once, as count calls of FSQL_NewObjID would draw
// them (ids[k] the k-th, DB_ZZ_ID in *db_id): on SQLite, whose one writer
// holds the counter, the first drawn and the last stored explicitly (the
// counter moves past it, the numbers between need no rows); on PostgreSQL
// drawn from the counter's sequence by one select (under concurrent writers
// they need not follow each other); elsewhere one by one.
[[nodiscard]] Rc FSQL_NewObjIDs(int32_t count, std::vector<int32_t> &ids, int16_t *db_id);
// A new identity for a row about to be stored, as FSQL_NewObjID gives it;
// on PostgreSQL and SQLite it comes from a block drawn ahead by
// FSQL_NewObjIDs, so that most rows need no statement of their own. The
// block belongs to the connection it was drawn on; PostgreSQL's counter
// sequence never gives values back, SQLite's moves within the transaction,
// so there the block goes with anything that may have undone its drawing
// (esql_undo_serial).
[[nodiscard]] Rc FSQL_TakeObjID(ObjectId *id);
[[nodiscard]] Rc FSQL_TransLogPut(const ObjectId *id, const char *cls, short operation, const char *user,
                                  short end_mode);
[[nodiscard]] short FSQL_GetUpdTrnsLog();
// The setup lookup that FSQL_GetUpdTrnsLog asks ("UPD_TRNS_LOG" as a Short);
// set by the setup-value module; unset means the switch is 0.
extern Rc (*fsql_setup_short)(const char *name, short *value);

// *date "YYYYMMDD", *time "HHMMSS": process-wide buffers valid until the next call.
[[nodiscard]] Rc FSQL_GetServerDateTime(char **date, char **time);
// The select of FSQL_GetServerDateTime's next read, for a caller that reads
// it ahead with others (FSQL_ReadAheadSelects) before that read: none
// where the read would not ask the server (the engine holds this
// transaction's clock, or reads it without a statement).
std::vector<FsqlReadAheadSelect> FSQL_ServerClockSelects();
// A new text "YYYYMMDD" followed by the seconds since midnight in five digits,
// or nullptr; the caller frees it with free().
char *FSQL_COMM_Get_SysTime();
// 1 when ZZ_TRANS_LOG holds rows of the class (and object) logged after the
// moment date (YYYYMMDD) and time (HHMMSS); else 0.
[[nodiscard]] short FSQL_COMM_Get_ChangeInObj(int32_t date, int32_t time, const char *cls, int32_t zz_id, int16_t db_zz_id);

[[nodiscard]] Rc FSQL_CreateTableByMDsc(const MDscEl *dsc, const char *table, short system_columns);
[[nodiscard]] Rc FSQL_CreateIndexForClass(const char *table, const FsqlIndexRec *indexes, short count);
// The columns of an index (name, or table + "_IDX" with the suffix flag): one
// allocation of pointers followed by the texts, freed by the caller with free().
[[nodiscard]] Rc FSQL_GetIndex(const char *name, short suffix, short *count, char ***columns);
[[nodiscard]] Rc FSQL_CountIndex(const char *table, char ***names, short **unique, short *count);

int FSQL_GetMaxTextLen();
const char *FSQL_GetDBProductName();
const char *FSQL_GetDBVersion();
const char *FSQL_GetDBTag();

// Forgets the database number (after a new connection).
void fsql_forget_db_id();
