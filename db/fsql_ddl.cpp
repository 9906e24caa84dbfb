// db/fsql_ddl.cpp - identities, transaction log, server clock, run-time DDL, indexes.
#include "db/fsql_ddl.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "platform/esql/esql_tables.h"
#include "core/clock_text.h"

// Draws the identities of new objects from the counter table ZZ_MAX_ID, writes and queries the
// transaction log, reads the server's clock and creates tables and indexes at run time. The
// database's own number is read once and kept in g_db_id; identities are drawn singly, in a block,
// or handed out from the block kept in g_ahead. fsql_forget_db_id drops this state, after which
// the next request reads and draws again. Names that become part of a DDL text are checked first,
// since they are joined into the text and not passed as values. The hook declared here may stay
// null, and FSQL_GetUpdTrnsLog then answers 0.
Rc (*fsql_setup_short)(const char *name, short *value) = nullptr;

namespace {

// -1 means not read yet. A failed read leaves it at -1, so the next call tries again.
int16_t g_db_id = -1;
// The clean-up of ZZ_MAX_ID went ahead of the number's read (fsql_db_id_clean_up_ahead).
bool g_cleaned_up = false;

// Identities drawn ahead from the counter (FSQL_TakeObjID): the next to hand
// out is ids[next].
struct DrawnAhead {
    std::vector<int32_t> ids;
    std::size_t next = 0;
    // The database number handed out together with each identity of this block.
    int16_t db_id = -1;
    uint64_t connection = 0; // esql_connection_serial when drawn
    uint64_t undo = 0;       // esql_undo_serial when drawn
    // Taken just before the draw; FSQL_TakeObjID measures from it how fast the block was used up.
    std::chrono::steady_clock::time_point at{};
} g_ahead;

constexpr int32_t kDrawnAhead = 64;
// On PostgreSQL, where a drawn identity is never handed back, a run of many
// new objects (one block used up within a second of its draw) draws twice
// as many the next time, up to this many.
constexpr int32_t kDrawnAheadMost = 2048;
char g_date[16] = "";
char g_time[16] = "";

// Only the address of the value is stored, so the variable behind it must live until the statement
// has run. A null value stays null in the element. Lists built from these elements end with an
// empty QueryDescrEl.
QueryDescrEl value_el(const char *table, const char *column, const void *value)
{
    QueryDescrEl el{};
    sql_list_name(el, table, column);
    el.value = const_cast<void *>(value);
    return el;
}

SelListEl sel_el(const char *table, const char *column)
{
    SelListEl el{};
    sql_list_name(el, table, column);
    return el;
}

// The engine's clock as 14 digits YYYYMMDDHHMMSS; false on any failure.
bool engine_clock(std::string &digits)
{
    if (!esql_connected())
        return false;
    // The engine's text is longer than a string holds in place: one buffer,
    // kept between calls, receives it.
    static std::string text;
    if (esql_server_clock(&text) != 0 || text.empty())
        return false;
    // The engine gives one text for a while (a second of the local clock,
    // a transaction on PostgreSQL): the digits gathered from the text read
    // last serve it again.
    static std::string last_text, last_digits;
    // The comparison is with the text last gathered, good or bad, so a repeated text gets the same
    // verdict as the first time.
    if (!last_text.empty() && text == last_text) {
        digits = last_digits;
        return digits.size() >= 14 && digits[0] != '0';
    }
    digits.clear();
    // The decimal digits (the only ones isdigit knows in any locale),
    // gathered in place and taken over at once.
    char gathered[32];
    std::size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        // A text with more than 32 digits is moved over in portions, so the fixed buffer cannot
        // overflow.
        if (n == sizeof gathered) {
            digits.append(gathered, n);
            n = 0;
        }
        gathered[n++] = c;
    }
    digits.append(gathered, n);
    last_text = text;
    last_digits = digits;
    // "2024-03-05 14:07:09" becomes 20240305140709 and passes. Fewer than 14 digits or a year
    // starting with 0 counts as a failure, and the callers then take the local clock.
    return digits.size() >= 14 && digits[0] != '0';
}

// What snprintf(dst, size, "%.*s", max, src) writes (size > 0).
void copy_at_most(char *dst, std::size_t size, const char *src, std::size_t max)
{
    // strnlen looks at no more than max characters, so src may go on beyond the wanted part, as
    // the digits do behind the date.
    std::size_t n = strnlen(src, max);
    if (n >= size)
        n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

std::string local_clock()
{
    return now_local_text("%Y%m%d%H%M%S");
}

bool check_name(const std::string &name)
{
    if (esql_valid_identifier(name))
        return true;
    mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, name.c_str());
    return false;
}

// The type as it follows a column name in CREATE TABLE, hence the leading blank. An empty result
// tells the caller that the type has no column form.
std::string column_type_text(const MDscEl &el)
{
    char buf[48];
    switch (el.type) {
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
    case KDT_VARCHAR_TYPE:
        std::snprintf(buf, sizeof buf, " CHAR(%d) NOT NULL", el.length);
        return buf;
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return " DECIMAL(5,0) NOT NULL";
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return " DECIMAL(10) NOT NULL";
    case KDT_FLOAT_TYPE:
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return " FLOAT NOT NULL";
    default:
        return "";
    }
}

} // namespace

void fsql_forget_db_id()
{
    g_db_id = -1;
    g_cleaned_up = false;
    // Identities drawn but not handed out are given up with the block; the numbering then has a
    // gap, which does no harm to uniqueness.
    g_ahead = DrawnAhead{};
}

short FSQL_GetDB_ID()
{
    return fsql_db_id_reading_ahead({});
}

namespace {

// Rows other than the database's own go, where the table is free now;
// a statement the engine refuses changes nothing read below.
const std::vector<const char *> &db_id_clean_up()
{
    // The order matters: without waiting, a delete that meets a lock fails at once instead of
    // holding up the start, and the last statement sets waiting up to 30 seconds again for the
    // work that follows. The delete leaves the row with MAX_OBJECT_ID 1, which carries the
    // database's number.
    static const std::vector<const char *> statements = {" SET LOCK MODE TO NOT WAIT",
                                                         " DELETE FROM ZZ_MAX_ID WHERE MAX_OBJECT_ID > 1",
                                                         " SET LOCK MODE TO WAIT 30"};
    return statements;
}

// One constant serves both the select read ahead and the one opened later, so the two texts cannot
// drift apart.
constexpr const char *kOwnRow = "SELECT DATABASE_ID FROM ZZ_MAX_ID WHERE MAX_OBJECT_ID = 1";

// The clean-up sent with `before`, the number's own select and `after`
// read right behind it (a select not read ahead runs when it is opened).
void clean_up_reading_ahead(const std::vector<FsqlReadAheadSelect> &before,
                            const std::vector<FsqlReadAheadSelect> &after)
{
    std::vector<FsqlReadAheadSelect> selects = before;
    selects.push_back({kOwnRow, nullptr});
    selects.insert(selects.end(), after.begin(), after.end());
    FSQL_ExecThenReadAhead(db_id_clean_up(), selects);
}

} // namespace

bool fsql_db_id_clean_up_ahead(const std::vector<FsqlReadAheadSelect> &before,
                               const std::vector<FsqlReadAheadSelect> &after)
{
    TraceScope trace("fsql_db_id_clean_up_ahead", TRACE_LEVEL_LIB);
    // Nothing is sent when the number is known, when the clean-up has already gone ahead, or when
    // selects are not read ahead; false tells the caller that its own selects were not sent
    // either.
    if (g_db_id != -1 || g_cleaned_up || !FSQL_ReadsAhead())
        return false;
    clean_up_reading_ahead(before, after);
    g_cleaned_up = true;
    return true;
}

short fsql_db_id_reading_ahead(const std::vector<FsqlReadAheadSelect> &after)
{
    TraceScope trace("FSQL_GetDB_ID", TRACE_LEVEL_LIB);
    if (g_db_id != -1)
        return g_db_id;
    // The clean-up runs in one of three ways: already sent ahead, sent now with the following
    // selects, or statement by statement. The flag counts for one read only; if that read fails,
    // the next call cleans up again.
    if (g_cleaned_up) {
        g_cleaned_up = false; // done with the selects read ahead behind it
    } else if (!after.empty()) {
        clean_up_reading_ahead({}, after); // the clean-up goes with the selects that follow it
    } else {
        // The results are dropped on purpose: a refused clean-up must not keep the number from
        // being read.
        for (const char *text : db_id_clean_up())
            (void)FSQL_exec_immed_no_stat(text, nullptr);
    }
    SelListEl sel[2] = {sel_el("ZZ_MAX_ID", "DATABASE_ID"), SelListEl{}};
    int16_t id = -1;
    short n = 0;
    Rc r = FSQL_select_to_buffer(kOwnRow, sel, nullptr, &id, &n, 0, 1);
    // Only a missing row is reported here. After any other failure the function returns -1 without
    // a message of its own.
    if (r == RC_OK && n == 1)
        g_db_id = id;
    else if (r == RC_NOT_FOUND || (r == RC_OK && n == 0))
        mess_report("S-0406-TRANS-INVOBJIDTABLE", "Dynamic Transactions");
    return g_db_id;
}

// Inserting 0 lets the counter assign the number. The rows added this way are those the clean-up
// of ZZ_MAX_ID later deletes. On failure ZZ_ID stays 0 and the mapped status is returned.
Rc FSQL_NewObjID(ObjectId *id)
{
    TraceScope trace("FSQL_NewObjID", TRACE_LEVEL_LIB);
    id->ZZ_ID = 0;
    id->DB_ZZ_ID = FSQL_GetDB_ID();
    id->DB_ZZ_ID = g_db_id;
    // One statement a process runs for every new object: prepared once.
    fsql_execute_kept(" INSERT INTO ZZ_MAX_ID VALUES ( 0 , - 1 )");
    // The assigned number must be fetched right behind the insert, because the next statement
    // overwrites the communication area.
    int32_t serial = esql_ca()->sqlerrd[1];
    Rc r = FSQL_MapSqlStatus();
    if (r == RC_OK)
        id->ZZ_ID = serial;
    return r;
}

// Draws count identities by the shortest way the engine allows: one select on PostgreSQL, two
// inserts on SQLite, otherwise one insert for each. A count of 0 or less gives an empty list and
// success, with db_id still set. ids may be used only on RC_OK: after a failure part way it can
// hold the numbers drawn so far.
Rc FSQL_NewObjIDs(int32_t count, std::vector<int32_t> &ids, int16_t *db_id)
{
    TraceScope trace("FSQL_NewObjIDs", TRACE_LEVEL_LIB);
    ids.clear();
    *db_id = FSQL_GetDB_ID();
    if (count <= 0)
        return RC_OK;
    ObjectId id{0, *db_id};
    const std::string engine = esql_engine_name();
    // The row limit of the select is a short, so a count above 32767 cannot go this way and falls
    // through to single inserts.
    if (engine == "pg" && count <= 32767) {
        std::vector<int32_t> drawn(static_cast<std::size_t>(count), 0);
        int32_t wanted = count;
        QueryDescrEl values[2] = {value_el("CONST_NAME", "I4", &wanted), QueryDescrEl{}};
        SelListEl sel[2] = {sel_el("CONST_NAME", "I4"), SelListEl{}};
        short n = 0;
        // The sequence is looked up once (a sub-select the server runs
        // before the rows), not once a row.
        Rc r = FSQL_select_to_buffer("SELECT nextval((SELECT pg_get_serial_sequence('zz_max_id', 'max_object_id')"
                                     "::regclass)) FROM generate_series(1, &1) ORDER BY 1",
                                     sel, values, drawn.data(), &n, sizeof(int32_t), static_cast<short>(count));
        if (r != RC_OK)
            return r;
        // With fewer rows than asked for, the rest of drawn would still be zeros, which must not
        // go out as identities.
        if (n != count)
            return RC_FAILED;
        ids = std::move(drawn);
        return RC_OK;
    }
    Rc r = FSQL_NewObjID(&id);
    if (r != RC_OK)
        return r;
    *db_id = id.DB_ZZ_ID;
    ids.push_back(id.ZZ_ID);
    if (count == 1)
        return RC_OK;
    if (engine == "sqlite") {
        // One insert of the last number claims the whole range. If the first insert gave 101 and
        // count is 64, last is 164, and the loop adds 102 to 164 without touching the database.
        int32_t last = id.ZZ_ID + count - 1;
        QueryDescrEl values[2] = {value_el("CONST_NAME", "I4", &last), QueryDescrEl{}};
        r = FSQL_exec_immediately("INSERT INTO ZZ_MAX_ID VALUES (&1, -1)", values);
        if (r != RC_OK)
            return r;
        for (int32_t v = id.ZZ_ID + 1; v <= last; ++v)
            ids.push_back(v);
        return RC_OK;
    }
    while (static_cast<int32_t>(ids.size()) < count) {
        r = FSQL_NewObjID(&id);
        if (r != RC_OK)
            return r;
        ids.push_back(id.ZZ_ID);
    }
    return RC_OK;
}

// Hands out the next identity of the block in g_ahead and draws a new block when that one is used
// up or no longer valid. Engines other than PostgreSQL and SQLite get a single draw for each call.
Rc FSQL_TakeObjID(ObjectId *id)
{
    TraceScope trace("FSQL_TakeObjID", TRACE_LEVEL_LIB);
    const char *engine = esql_engine_name();
    const bool pg = std::strcmp(engine, "pg") == 0;
    if (!pg && std::strcmp(engine, "sqlite") != 0)
        return FSQL_NewObjID(id);
    // SQLite's counter moves within the transaction: what a rollback takes
    // back must not be handed out again.
    if (g_ahead.next >= g_ahead.ids.size() || g_ahead.connection != esql_connection_serial() ||
        (!pg && g_ahead.undo != esql_undo_serial())) {
        // The new block is built aside and replaces g_ahead only after a successful draw, so a
        // failure leaves the old state as it was.
        DrawnAhead drawn;
        drawn.connection = esql_connection_serial();
        drawn.at = std::chrono::steady_clock::now();
        int32_t count = kDrawnAhead;
        // Doubling needs the same connection and a block fully used within a second: 64 leads to
        // 128, 1024 to 2048, and 2048 stays at 2048. The lower bound of 64 covers an empty block,
        // whose doubled size would be 0.
        if (pg && g_ahead.connection == drawn.connection && g_ahead.next >= g_ahead.ids.size() &&
            drawn.at - g_ahead.at < std::chrono::seconds(1))
            count = std::min(kDrawnAheadMost, std::max(kDrawnAhead, static_cast<int32_t>(g_ahead.ids.size()) * 2));
        const Rc r = FSQL_NewObjIDs(count, drawn.ids, &drawn.db_id);
        if (r != RC_OK || drawn.ids.empty()) {
            id->ZZ_ID = 0;
            id->DB_ZZ_ID = drawn.db_id;
            return r != RC_OK ? r : RC_FAILED;
        }
        // Noted after the draw, so that a rollback from here on changes the serial and, on SQLite,
        // makes the next call discard the block.
        drawn.undo = esql_undo_serial();
        g_ahead = std::move(drawn);
    }
    id->ZZ_ID = g_ahead.ids[g_ahead.next++];
    id->DB_ZZ_ID = g_ahead.db_id;
    return RC_OK;
}

// Adds one log row stamped with the server's CURRENT. A null class or user is logged as empty
// text; longer ones are cut to 32 and 20 characters by the buffers.
Rc FSQL_TransLogPut(const ObjectId *id, const char *cls, short operation, const char *user, short end_mode)
{
    TraceScope trace("FSQL_TransLogPut", TRACE_LEVEL_LIB);
    int32_t zz_id = id->ZZ_ID;
    int16_t db_id = id->DB_ZZ_ID;
    int16_t op = operation;
    char cls_buf[33], user_buf[21];
    std::snprintf(cls_buf, sizeof cls_buf, "%s", cls != nullptr ? cls : "");
    std::snprintf(user_buf, sizeof user_buf, "%s", user != nullptr ? user : "");
    QueryDescrEl values[6] = {
        value_el("CONST_NAME", "I4", &zz_id),    value_el("CONST_NAME", "I2", &db_id),
        value_el("CONST_NAME", "I2", &op),       value_el("CONST_NAME", "C32", cls_buf),
        value_el("CONST_NAME", "C20", user_buf), QueryDescrEl{},
    };
    Rc r = FSQL_exec_immediately("INSERT INTO ZZ_TRANS_LOG VALUES(&1,&2,&3,&4,CURRENT,&5)", values);
    // The commit follows only a successful insert and only for the two commit modes. Otherwise the
    // transaction is left to the caller, a failed insert included.
    if (r == RC_OK && (end_mode == TRANS_END_COMMIT || end_mode == TRANS_END_COMMIT_NO_ROLLBACK))
        r = trans_commit();
    return r;
}

short FSQL_GetUpdTrnsLog()
{
    short value = 0;
    if (fsql_setup_short == nullptr || fsql_setup_short("UPD_TRNS_LOG", &value) != RC_OK)
        return 0;
    // An empty setting counts as 0, the same answer as a missing hook or a failed lookup.
    return value == KDT_EMPTY_SHORT ? 0 : value;
}

// The pointers handed back lead to static buffers: the caller must not free them, and the next
// call overwrites them. Either output may be null. The result is RC_OK even when the local clock
// had to stand in for the server's.
Rc FSQL_GetServerDateTime(char **date, char **time)
{
    TraceScope trace("FSQL_GetServerDateTime", TRACE_LEVEL_LIB);
    std::string digits;
    if (!engine_clock(digits))
        digits = local_clock();
    // Both clocks deliver 14 digits, so the time can be taken from offset 8: 20240305140709 splits
    // into 20240305 and 140709.
    copy_at_most(g_date, sizeof g_date, digits.c_str(), 8);
    copy_at_most(g_time, sizeof g_time, digits.c_str() + 8, 6);
    if (date != nullptr)
        *date = g_date;
    if (time != nullptr)
        *time = g_time;
    return RC_OK;
}

// The list is empty when there is no connection or the engine names no clock select; the caller
// can pass it on as it is.
std::vector<FsqlReadAheadSelect> FSQL_ServerClockSelects()
{
    const char *text = esql_connected() ? esql_server_clock_select() : nullptr;
    if (text == nullptr)
        return {};
    return {FsqlReadAheadSelect{text}};
}

// Returns the date followed by the seconds since midnight in five digits. The text comes from
// strdup, so the caller frees it.
char *FSQL_COMM_Get_SysTime()
{
    std::string digits;
    if (!engine_clock(digits))
        digits = local_clock();
    // 14:07:09 gives 50400 + 420 + 9 = 50829, so 5 March 2024 yields "2024030550829". The padding
    // keeps the length at 13 early in the day, when five seconds past midnight is 00005.
    long seconds = std::atol(digits.substr(8, 2).c_str()) * 3600 + std::atol(digits.substr(10, 2).c_str()) * 60 +
        std::atol(digits.substr(12, 2).c_str());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.8s%05ld", digits.c_str(), seconds);
    return strdup(buf);
}

// Answers 1 when the log holds a later entry for the class, or for one object of it. A failed
// select answers 0 as well, so 0 does not prove that nothing changed.
short FSQL_COMM_Get_ChangeInObj(int32_t date, int32_t time, const char *cls, int32_t zz_id, int16_t db_zz_id)
{
    TraceScope trace("FSQL_COMM_Get_ChangeInObj", TRACE_LEVEL_LIB);
    char moment[32];
    // Date and time come as packed decimal numbers: 20240305 and 140709 become "2024-03-05
    // 14:07:09".
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d:%02d", date / 10000, date / 100 % 100, date % 100,
                  time / 10000, time / 100 % 100, time % 100);
    char cls_buf[33];
    std::snprintf(cls_buf, sizeof cls_buf, "%s", cls != nullptr ? cls : "");
    QueryDescrEl values[5] = {
        value_el("CONST_NAME", "C19", moment),
        value_el("CONST_NAME", "C32", cls_buf),
        value_el("CONST_NAME", "I4", zz_id > 0 ? &zz_id : nullptr),
        value_el("CONST_NAME", "I2", zz_id > 0 && db_zz_id > 0 ? &db_zz_id : nullptr),
        QueryDescrEl{},
    };
    SelListEl sel[2] = {sel_el("CONST_NAME", "COUNT"), SelListEl{}};
    int32_t count = 0;
    short n = 0;
    Rc r = FSQL_select_to_buffer_flexible(
        "SELECT COUNT(*) FROM ZZ_TRANS_LOG WHERE TIME_STAMP > &1 AND CLASS_ID = &2[ AND ZZ_ID = &3][ AND DB_ZZ_ID = &4]",
        sel, values, &count, &n, 0, 1);
    return r == RC_OK && n == 1 && count > 0 ? 1 : 0;
}

Rc FSQL_CreateTableByMDsc(const MDscEl *dsc, const char *table, short system_columns)
{
    TraceScope trace("FSQL_CreateTableByMDsc", TRACE_LEVEL_LIB);
    std::string name = table != nullptr ? table : "";
    if (!check_name(name))
        return RC_FAILED;
    // Only RC_DB_ERROR from the look-up lets the creation go on; every other result is reported as
    // a table that already exists.
    if (FSQL_TableExists(name.c_str()) != RC_DB_ERROR)
        return mess_report("S-0010-TRANS-TABLEALREADYEXSIST", "table create", 1, name.c_str());
    std::string text = "CREATE TABLE " + name + " (";
    if (system_columns)
        text += "ZZ_ID  DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ";
    // The description ends at the first element without a name.
    for (short i = 0; dsc != nullptr && dsc[i].name != nullptr; ++i) {
        if (!check_name(dsc[i].name))
            return RC_FAILED;
        std::string type = column_type_text(dsc[i]);
        // A column type without a column form stops the work before any statement has been sent.
        if (type.empty())
            return mess_report("S-0007-TRANS-INVCONSTTYPE", "table create", 1, dsc[i].name);
        if (i > 0)
            text += ", ";
        text += dsc[i].name + type;
    }
    text += ")";
    Rc r = FSQL_exec_immediately(text.c_str(), nullptr);
    if (r == RC_OK && system_columns) {
        // The pair of identity columns must be unique in the table. The index is created only
        // after the table; if it fails, its result is returned although the table's statement has
        // succeeded.
        std::string index = "CREATE UNIQUE INDEX " + name + "_ZZ ON " + name + " (ZZ_ID, DB_ZZ_ID)";
        r = FSQL_exec_immediately(index.c_str(), nullptr);
    }
    // Done whether or not the creation worked, since the table's description may have changed.
    FSQL_FreeDescription(name.c_str());
    return r;
}

// Creates the indexes in order and stops at the first failure; those created before it are not
// taken back here. A record IX_A with unique 1 and columns A and B on table T gives CREATE UNIQUE
// INDEX IX_A ON T (A,B).
Rc FSQL_CreateIndexForClass(const char *table, const FsqlIndexRec *indexes, short count)
{
    TraceScope trace("FSQL_CreateIndexForClass", TRACE_LEVEL_LIB);
    std::string t = table != nullptr ? table : "";
    if (!check_name(t))
        return RC_FAILED;
    for (short k = 0; k < count; ++k) {
        const FsqlIndexRec &rec = indexes[k];
        if (!check_name(rec.name))
            return RC_FAILED;
        std::string text = "CREATE ";
        // Exactly 1 asks for a unique index; any other value gives a plain one.
        if (rec.unique == 1)
            text += "UNIQUE ";
        text += "INDEX " + std::string(rec.name) + " ON " + t + " (";
        for (short c = 0; c < rec.count; ++c) {
            if (!check_name(rec.columns[c]))
                return RC_FAILED;
            if (c > 0)
                text += ",";
            text += rec.columns[c];
        }
        text += ")";
        Rc r = FSQL_exec_immediately(text.c_str(), nullptr);
        if (r != RC_OK)
            return r;
    }
    return RC_OK;
}

// Lists the columns of one index. An invalid name or a failed look-up returns RC_OK with count 0
// and null columns, so the caller must test the count and not the result alone. RC_NOT_FOUND means
// that the look-up worked and gave no columns.
Rc FSQL_GetIndex(const char *name, short suffix, short *count, char ***columns)
{
    TraceScope trace("FSQL_GetIndex", TRACE_LEVEL_LIB);
    *count = 0;
    *columns = nullptr;
    std::string index = name != nullptr ? name : "";
    if (suffix == 1)
        index += "_IDX";
    if (!esql_valid_identifier(index))
        return RC_OK;
    std::string table;
    EsqlIndexInfo info;
    if (esql_index_info(index.c_str(), &table, &info) != 0)
        return RC_OK;
    if (info.columns.empty())
        return RC_NOT_FOUND;
    // At most 16 columns are returned; further ones are left out.
    size_t n = info.columns.size() > 16 ? 16 : info.columns.size();
    size_t size = n * sizeof(char *);
    for (size_t i = 0; i < n; ++i)
        size += info.columns[i].size() + 1;
    // Pointers and texts share one block, so a single free of columns releases everything. With
    // 8-byte pointers, columns A and BC need 16 + 2 + 3 = 21 bytes.
    char **block = static_cast<char **>(std::calloc(1, size));
    if (block == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    // The texts start right behind the n pointers; each copy includes its terminating zero, for
    // which the size above added 1.
    char *text = reinterpret_cast<char *>(block + n);
    for (size_t i = 0; i < n; ++i) {
        block[i] = text;
        std::memcpy(text, info.columns[i].c_str(), info.columns[i].size() + 1);
        text += info.columns[i].size() + 1;
    }
    *columns = block;
    *count = static_cast<short>(n);
    return RC_OK;
}

// Lists the indexes of a table with a flag for each unique one. Unlike the block of FSQL_GetIndex,
// each name, the list and the flags are separate allocations, and the caller owns them all.
// Without RC_OK the outputs stay null and 0.
Rc FSQL_CountIndex(const char *table, char ***names, short **unique, short *count)
{
    TraceScope trace("FSQL_CountIndex", TRACE_LEVEL_LIB);
    *names = nullptr;
    *unique = nullptr;
    *count = 0;
    std::vector<EsqlIndexInfo> indexes;
    std::string t = table != nullptr ? table : "";
    if (!esql_valid_identifier(t))
        return RC_NOT_FOUND;
    int32_t status = esql_table_indexes(t.c_str(), &indexes);
    // Status 100 is the SQL code for no row; an empty list with status 0 is treated the same.
    if (status == 100 || (status == 0 && indexes.empty()))
        return RC_NOT_FOUND;
    if (status != 0)
        return FSQL_MapSqlStatus();
    size_t n = indexes.size();
    char **list = static_cast<char **>(std::calloc(n, sizeof(char *)));
    short *flags = static_cast<short *>(std::calloc(n, sizeof(short)));
    // Either allocation may have succeeded alone; free accepts null, so both are released without
    // asking which.
    if (list == nullptr || flags == nullptr) {
        std::free(list);
        std::free(flags);
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    }
    for (size_t i = 0; i < n; ++i) {
        list[i] = strdup(indexes[i].name.c_str());
        flags[i] = indexes[i].unique ? 1 : 0;
    }
    *names = list;
    *unique = flags;
    *count = static_cast<short>(n);
    return RC_OK;
}

int FSQL_GetMaxTextLen()
{
    return 2000;
}
// Product name, version and tag are constants, not asked of the connected engine; the code here
// that depends on the engine asks esql_engine_name instead.
const char *FSQL_GetDBProductName()
{
    return "Informix";
}
const char *FSQL_GetDBVersion()
{
    return "v7.22";
}
const char *FSQL_GetDBTag()
{
    return "INF72";
}
