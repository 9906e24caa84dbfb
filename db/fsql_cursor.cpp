// db/fsql_cursor.cpp - cursor slots, opens, fetches, closes, other statements.
//
// Invariants:
//  (1) A slot's open flag is set exactly while a cursor of that slot is open:
//      a failed open clears it again, the close clears it.
//  (2) A slot's saved statement text names a statement that was prepared
//      successfully on it in the current transaction; a failure forgets it.
//      The prepared statements themselves (the slot's own, the parked and
//      the kept ones) outlive the transaction: the engine prepares a
//      statement again when the schema changed under it.
//  (3) The integer columns of an SQLDA are decimals only during a client
//      call; every way out of a call restores them.
//  (4) What a slot keeps of its last opens from text (KeptOpen, a few texts
//      a slot, the one used longest ago making room) is used again only for
//      the same caller's text, select list and kinds of values (compared, or
//      vouched for by the caller's FsqlOpenRef), and while no table
//      description was dropped; the open prepares its statement again
//      unless the slot's statement or a parked one is of its text. Its
//      output areas belong to the open cursor of the slot while one is open
//      (the borrower) and come back at the close; a failed open or a
//      disconnect drops them.
#include "db/fsql_cursor.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "core/errlog.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_ahead_made.h"
#include "db/fsql_describe.h"
#include "db/fsql_print.h"
#include "db/fsql_stmt.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql_prepare_run.h"
#include "platform/esql/esql_tables.h"

namespace {

constexpr long FSQL_COUNTER_WRAP = 9999999;

struct Slot {
    short open = 0;
    char statement[19] = "";
    long fetched = 0;
    // The engine's cursor of the slot, found once and kept while no
    // statement or cursor has been freed since.
    EsqlId *cursor_id = nullptr;
    uint64_t cursor_generation = 0;
};

Slot g_slots[21];
std::string g_saved[21];
long g_counter = 0;
long g_ex_counter = 0;

// Statements other than selects, prepared once per text and kept for the
// next execution of the same text (a run of inserts alternates between a
// few texts). Dropped with the connection and when the table descriptions
// change; a statement whose execution failed is prepared anew.
struct KeptStatement {
    std::string name;
    unsigned long last_use = 0; // the least recently used has the lowest
    // The engine's statement, found once and kept while no statement or
    // cursor has been freed since.
    EsqlId *id = nullptr;
    uint64_t id_generation = 0;
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct KeptStatements {
    using Map = std::unordered_map<std::string, KeptStatement, TextHash, std::equal_to<>>;
    Map by_text; // text -> statement
    unsigned long uses = 0;
    unsigned long generation = 0;
    // The entries used last, compared before the text is hashed: a run of
    // inserts repeats a few long texts. Null or entries of by_text.
    std::array<Map::value_type *, 4> recent{};
    std::size_t next_recent = 0;
};
constexpr std::size_t kMaxKeptStatements = 64;
KeptStatements g_kept_ex;
// Grows whenever a kept statement is dropped (one or all of them): a
// caller's FsqlStatementRef of an earlier count may name a dropped entry.
// Never 0, the count of a ref that names none.
unsigned long g_kept_epoch = 1;

// The selects a slot prepared before its current one, by text, kept for
// the slot's next open of the same text (a run alternates between a few
// selects on one slot). Dropped with the connection and when the table
// descriptions change.
struct ParkedSelects {
    std::unordered_map<std::string, std::string> by_text[21]; // per slot: text -> statement name
    std::string current_text[21];                             // the text of the slot's statement
    unsigned long generation = 0;
};
constexpr std::size_t kMaxParkedPerSlot = 16;
ParkedSelects g_parked;

// Frees every kept and parked statement.
void free_kept_statements()
{
    auto free_name = [](const std::string &name) {
        if (EsqlId *old = esql_lookup(name.c_str(), ESQL_FOR_FREE))
            esql_free(old);
    };
    for (const auto &[text, kept] : g_kept_ex.by_text)
        free_name(kept.name);
    for (auto &slot : g_parked.by_text)
        for (const auto &[text, name] : slot)
            free_name(name);
    const unsigned long kept_generation = g_kept_ex.generation, parked_generation = g_parked.generation;
    g_kept_ex = KeptStatements{};
    ++g_kept_epoch;
    g_parked = ParkedSelects{};
    g_kept_ex.generation = kept_generation;
    g_parked.generation = parked_generation;
}
short g_group_align = 0;

struct SlotNames {
    const char *cursor;
    const char *statement;
};

// The names of the slots that have them, by slot.
constexpr SlotNames kSlotNames[21] = {
    {},
    {"c1", "s1_%ld"},
    {"c2", "s2_%ld"},
    {"cd1", "sd1_%ld"},
    {"cd2", "sd2_%ld"},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"spec_c", "spec_s%ld"},
    {"spec_c_ext", "spec_s_ext%ld"},
    {"spec_cd", "spec_sd%ld"},
    {"spec_cd1", "spec_sd1_%ld"},
};

const SlotNames *slot_names(short slot)
{
    if (slot < 0 || slot >= static_cast<short>(std::size(kSlotNames)) || kSlotNames[slot].cursor == nullptr)
        return nullptr;
    return &kSlotNames[slot];
}

// What an open from text built, kept by its slot (invariant 4).
struct ValueShape {
    std::string table;
    std::string column;
    bool typed;
    bool has_value;
    short type; // typed entries with a value: the descriptor element's type and length
    short length;
};

struct LayoutShape {
    std::string name;
    int8_t type;
    int16_t length;
};

struct KeptOpen {
    bool valid = false;
    bool descr = false; // kept by SelectTransaction (output layout, no select list)
    SqlCursor *borrower = nullptr;
    std::vector<LayoutShape> layout;
    MDscEl *dsc = nullptr;
    // what it was built from
    std::string text;
    bool has_sel = false;
    std::vector<std::pair<std::string, std::string>> sel;
    std::vector<ValueShape> values;
    short rows = 0;
    short group_align = 0;
    unsigned long generation = 0;
    // what was built
    std::string rewritten;
    std::string normalised;
    FsqlInputPlan plan;
    SQLDA *out = nullptr;
    char *row_buffer = nullptr;
    size_t row_size = 0;
    SqlCursorPart *part_table = nullptr;
    SqlConversion *conv = nullptr;
    short parts = 0;
    short record_length = 0;
    short record_alignment = 0;
    SqlCursor *spare = nullptr; // the record of the last borrower, for the next one
    unsigned long last_use = 0;
    unsigned long serial = 0; // new with every open kept here, 0 when empty (FsqlOpenRef)
};

// The opens a slot keeps: a run alternates between a few texts on one slot.
constexpr std::size_t kKeptOpensPerSlot = 8;
std::array<KeptOpen, kKeptOpensPerSlot> g_kept[21];
unsigned long g_kept_uses = 0;
unsigned long g_kept_serial = 0;
std::vector<const void *> g_refill_values;

void free_areas(SQLDA *out, char *row_buffer, SqlCursorPart *part_table, SqlConversion *conv)
{
    if (out != nullptr && out->sqld > 0)
        out->sqlvar[0].sqldata = nullptr; // the row buffer, freed below
    FSQL_FreeSQLDA(out);
    std::free(row_buffer);
    std::free(part_table);
    std::free(conv);
}

// Drops the plans kept for the selects read ahead (see AheadPlan below).
void forget_ahead_plans();

void forget_kept(KeptOpen &k)
{
    // An entry is handed out only by kept_to_fill, which marks its use: one
    // never used since it was last emptied holds nothing (a reset passes
    // over every slot's entries, most of them empty).
    if (k.last_use == 0)
        return;
    fsql_free_kept_input(&k.plan.input);
    if (k.borrower != nullptr) {
        k.borrower->kept = 0; // the open cursor frees its areas at the close
    } else {
        free_areas(k.out, k.row_buffer, k.part_table, k.conv);
        MDscFree(k.dsc, 1);
    }
    std::free(k.spare);
    k = KeptOpen{};
}

// Whether a text kept from a C string (no NUL inside) is the given one.
bool same_text(const std::string &kept, const char *given)
{
    return std::strcmp(kept.c_str(), given) == 0;
}

bool kept_matches(const KeptOpen &k, const char *text, const SelListEl *sel, const QueryDescrEl *values, short rows)
{
    if (!k.valid || k.descr || k.borrower != nullptr || k.rows != rows || k.group_align != g_group_align ||
        k.generation != fsql_description_generation() || k.has_sel != (sel != nullptr) || !same_text(k.text, text))
        return false;
    size_t i = 0;
    for (const SelListEl *e = sel; e != nullptr && e->table[0] != '\0'; ++e, ++i) {
        if (i >= k.sel.size() || !same_text(k.sel[i].first, e->table) || !same_text(k.sel[i].second, e->column))
            return false;
    }
    if (i != k.sel.size())
        return false;
    i = 0;
    for (const QueryDescrEl *e = values; e != nullptr && e->table[0] != '\0'; ++e, ++i) {
        if (i >= k.values.size())
            return false;
        const ValueShape &v = k.values[i];
        if (v.typed != (e->typed != 0) || v.has_value != (e->value != nullptr) || !same_text(v.table, e->table) ||
            !same_text(v.column, e->column))
            return false;
        if (v.typed && v.has_value) {
            const auto *src = static_cast<const MDscEl *>(e->value);
            if (src->type != v.type || src->length != v.length)
                return false;
        }
    }
    return i == k.values.size();
}

bool descr_matches(const KeptOpen &k, const char *text, const MDscEl *layout)
{
    if (!k.valid || !k.descr || k.borrower != nullptr || k.text != text)
        return false;
    size_t i = 0;
    for (const MDscEl *e = layout; e != nullptr && e->name != nullptr; ++e, ++i) {
        if (i >= k.layout.size() || k.layout[i].type != e->type || k.layout[i].length != e->length ||
            k.layout[i].name != e->name)
            return false;
    }
    return i == k.layout.size();
}

// The mark a borrower keeps of its lender: the entry's place in its slot,
// counted from 1.
short lender_mark(short slot, const KeptOpen &k)
{
    return static_cast<short>(&k - g_kept[slot].data() + 1);
}

// Hands the areas the cursor built to its kept slot, which owns them from
// now on; the slot serves again only for a text it has saved.
void keep_areas(short slot, KeptOpen &k, SqlCursor *c, size_t row_size)
{
    k.out = c->out;
    k.row_buffer = c->row_buffer;
    k.row_size = row_size;
    k.record_length = c->record_length;
    k.record_alignment = c->record_alignment;
    k.borrower = c;
    k.valid = !k.normalised.empty();
    c->kept = lender_mark(slot, k);
}

void remember_key(KeptOpen &k, const char *text, const SelListEl *sel, const QueryDescrEl *values, short rows)
{
    k.text = text;
    k.has_sel = sel != nullptr;
    for (const SelListEl *e = sel; e != nullptr && e->table[0] != '\0'; ++e)
        k.sel.emplace_back(e->table, e->column);
    for (const QueryDescrEl *e = values; e != nullptr && e->table[0] != '\0'; ++e) {
        ValueShape v{e->table, e->column, e->typed != 0, e->value != nullptr, 0, 0};
        if (v.typed && v.has_value) {
            v.type = static_cast<const MDscEl *>(e->value)->type;
            v.length = static_cast<const MDscEl *>(e->value)->length;
        }
        k.values.push_back(std::move(v));
    }
    k.rows = rows;
    k.group_align = g_group_align;
    k.generation = fsql_description_generation();
}

// Bytes of a cursor's row buffer: the record, and the null indicators behind the values.
size_t row_buffer_size(const SqlCursor *c, short rows)
{
    size_t size = static_cast<size_t>(c->record_length > 0 ? c->record_length : 1);
    for (int i = 0; c->out != nullptr && i < c->out->sqld; ++i) {
        const EsqlVar &v = c->out->sqlvar[i];
        if (v.sqlind == nullptr)
            continue;
        size_t end = static_cast<size_t>(reinterpret_cast<const char *>(v.sqlind + rows) - c->row_buffer);
        if (end > size)
            size = end;
    }
    return size;
}

[[nodiscard]] short slot_of_kind(short kind)
{
    return kind > 18 ? static_cast<short>(kind - 2) : kind;
}

bool trace_full()
{
    return trace_get_mode() == 2;
}

void log_statement(const char *text, const SQLDA *in)
{
    errlog_write_sql(text, fsql_sqlda_dump(in).c_str());
}

void free_cursor(SqlCursor *c)
{
    if (c == nullptr)
        return;
    free_areas(c->out, c->row_buffer, c->part_table, c->conv);
    MDscFree(c->dsc, 1);
    std::free(c);
}

[[nodiscard]] short round_up(short v, short a)
{
    return a > 1 ? static_cast<short>((v + a - 1) / a * a) : v;
}

// FSQL_SelectsCompare on a text already normalised, for a slot in range.
void compare_saved(short slot, const std::string &norm, short *reuse)
{
    *reuse = 0;
    if (!g_saved[slot].empty() && g_saved[slot] == norm) {
        *reuse = 1;
        return;
    }
    g_saved[slot] = norm;
}

void free_named(const std::string &name)
{
    if (EsqlId *old = esql_lookup(name.c_str(), ESQL_FOR_FREE))
        esql_free(old);
}

// Drops every parked select when the table descriptions changed.
void check_parked_generation()
{
    if (g_parked.generation == fsql_description_generation())
        return;
    for (auto &slot : g_parked.by_text)
        for (const auto &[text, name] : slot)
            free_named(name);
    g_parked = ParkedSelects{};
    g_parked.generation = fsql_description_generation();
}

// Keeps the slot's current statement for a later open of its text.
void park_select(short slot, const char *name)
{
    check_parked_generation();
    auto &parked = g_parked.by_text[slot];
    const std::string &text = g_parked.current_text[slot];
    if (text.empty() || parked.count(text) != 0 || parked.size() >= kMaxParkedPerSlot) {
        free_named(name);
        return;
    }
    parked.emplace(text, name);
}

// Takes the statement parked for the text into name; false when none is.
bool unpark_select(short slot, const char *text, char *name, std::size_t size)
{
    check_parked_generation();
    auto &parked = g_parked.by_text[slot];
    auto it = parked.find(text);
    if (it == parked.end())
        return false;
    std::snprintf(name, size, "%s", it->second.c_str());
    parked.erase(it);
    return true;
}

// The engine's cursor of a slot looked up by its name, and kept with the
// generation of the engine's names it was found under.
[[gnu::noinline]] EsqlId *look_up_slot_cursor(Slot &s, short slot)
{
    s.cursor_id = esql_lookup(slot_names(slot)->cursor, ESQL_FOR_CURSOR);
    s.cursor_generation = esql_id_generation();
    return s.cursor_id;
}

// The engine's cursor of a slot that has names, found once and kept while no
// statement or cursor has been freed since. Every open, fetch and close asks
// for it, so the kept one is taken in place and only a look-up is a call.
inline EsqlId *slot_cursor(short slot)
{
    Slot &s = g_slots[slot];
    if (s.cursor_id != nullptr && s.cursor_generation == esql_id_generation()) [[likely]]
        return s.cursor_id;
    return look_up_slot_cursor(s, slot);
}

// The open of a cursor on a ready text and input SQLDA; normalised, when
// given, is the text's normalised form.
[[nodiscard]] Rc open_cursor_internal(const char *text, SQLDA *in, SqlCursor *c, short kind, short open_mode,
                                      const std::string *normalised = nullptr)
{
    TraceScope trace("open_cursor_internal", TRACE_LEVEL_LIB);
    if (Rc owed = fsql_before_statement(text); owed != RC_OK)
        return owed;
    if (g_counter >= FSQL_COUNTER_WRAP)
        g_counter = 0;
    if (trace_full())
        log_statement(text, in);
    if (fsql_print_wanted(true))
        print_query(text, in);
    fsql_mark_transaction(open_mode);
    c->state_at_open = FSQL_GetTransState();
    c->kind = kind;
    short slot = slot_of_kind(kind);
    short reuse = 0;
    Rc result = RC_OK;
    if (normalised != nullptr && slot >= 1 && slot <= 20)
        compare_saved(slot, *normalised, &reuse);
    else
        result = FSQL_SelectsCompare(slot, text, &reuse);
    if (result != RC_OK)
        return result;
    const SlotNames *names = slot_names(slot);
    if (names == nullptr) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", slot);
        return mess_report("S-0006-TRANS-INVCURSOR", "Dynamic_SQL", 1, buf);
    }
    Slot &s = g_slots[slot];
    if (s.open) {
        g_saved[slot].clear();
        return mess_report("Cursor already open", "SQL ERROR");
    }
    s.open = 1;
    bool newly = !reuse || s.statement[0] == '\0';
    {
        // The integer inputs are decimals only for the client calls below.
        FsqlDecimalInput exchange(in);
        if (!exchange.ok()) {
            result = RC_DB_ERROR;
        } else {
            // After a transaction's end the slot's statement of the same
            // text is still prepared: it is only declared again. A text
            // prepared now is declared and opened in the same call.
            bool opened = false;
            if (newly && (s.statement[0] == '\0' || g_parked.current_text[slot] != text)) {
                if (s.statement[0] != '\0')
                    park_select(slot, s.statement);
                if (!unpark_select(slot, text, s.statement, sizeof s.statement)) {
                    std::snprintf(s.statement, sizeof s.statement, names->statement, g_counter++);
                    esql_prepare_open(esql_lookup(s.statement, ESQL_FOR_STATEMENT), slot_cursor(slot), text, in);
                    result = FSQL_MapSqlStatus();
                    opened = true;
                }
                g_parked.current_text[slot] = text;
            }
            if (result == RC_OK && !opened) {
                // A re-used statement stays declared on the slot's cursor: the
                // cursor name is the slot's own and the statement is freed only
                // when the slot prepares another one.
                EsqlId *cursor_id = slot_cursor(slot);
                if (newly) {
                    esql_declare(cursor_id, esql_lookup(s.statement, ESQL_FOR_STATEMENT));
                    result = FSQL_MapSqlStatus();
                }
                if (result == RC_OK) {
                    esql_open(cursor_id, in);
                    result = FSQL_MapSqlStatus();
                }
            }
        }
    }
    if (result == RC_OK) {
        if (c->state_at_open == TRANS_READ)
            FSQL_ChangeReadCursorCount(1);
        return RC_OK;
    }
    s.open = 0;
    g_saved[slot].clear();
    if (newly && s.statement[0] != '\0') {
        if (EsqlId *failed = esql_lookup(s.statement, ESQL_FOR_FREE))
            esql_free(failed);
        s.statement[0] = '\0';
    }
    if (!trace_full())
        log_statement(text, in);
    if (result != RC_DB_ERROR && (c->state_at_open == TRANS_READ || result == RC_FAILED))
        rollback_after_failure();
    if (result == RC_DB_ERROR)
        mess_report("S-0001-TRANS-DBERROR", "Dynamic SQL", 1, FSQL_LastErrorText());
    return result;
}

// A cursor record over the areas kept for a slot's last open (output area,
// row buffer cleared, conversions); the kept entry remembers its borrower.
// Null when the record cannot be allocated.
SqlCursor *borrow_kept(short slot, KeptOpen &k)
{
    SqlCursor *c = k.spare;
    if (c != nullptr) {
        k.spare = nullptr;
        std::memset(c, 0, sizeof *c);
    } else if ((c = static_cast<SqlCursor *>(std::calloc(1, sizeof(SqlCursor)))) == nullptr) {
        return nullptr;
    }
    c->out = k.out;
    c->row_buffer = k.row_buffer;
    c->conv = k.conv;
    c->record_length = k.record_length;
    c->record_alignment = k.record_alignment;
    c->rows_per_fetch = 1;
    c->kept = lender_mark(slot, k);
    k.borrower = c;
    if (c->row_buffer != nullptr)
        std::memset(c->row_buffer, 0, k.row_size);
    return c;
}

// Opens a borrowed cursor; on failure the kept entry lets its areas go to the
// cursor, which frees them with itself.
[[nodiscard]] Rc open_borrowed(KeptOpen &k, SqlCursor *c, const char *text, SQLDA *in, short kind, short open_mode,
                               SqlCursor **cursor)
{
    Rc r = open_cursor_internal(text, in, c, kind, open_mode, &k.normalised);
    if (r == RC_OK) {
        *cursor = c;
        return RC_OK;
    }
    forget_kept(k);
    free_cursor(c);
    return r;
}

// The empty value of a fetched column's type, for a NULL of the database.
void set_empty(EsqlVar &v)
{
    switch (v.sqltype) {
    case FSQL_CODE_SHORT: {
        int16_t x = KDT_EMPTY_SHORT;
        std::memcpy(v.sqldata, &x, 2);
        break;
    }
    case FSQL_CODE_LONG: {
        int32_t x = KDT_EMPTY_LONG;
        std::memcpy(v.sqldata, &x, 4);
        break;
    }
    case FSQL_CODE_FLOAT:
        if (v.sqllen == 4) {
            float x = KDT_EMPTY_FLOAT;
            std::memcpy(v.sqldata, &x, 4);
        } else {
            double x = KDT_EMPTY_DOUBLE;
            std::memcpy(v.sqldata, &x, 8);
        }
        break;
    case FSQL_CODE_VARCHAR:
        v.sqldata[0] = v.sqldata[1] = 0;
        break;
    default:
        v.sqldata[0] = '\0';
        break;
    }
}

// A fetched integer column's decimal as its integer, 0 or the conversion's
// failure: the whole-number decimal the engine hands an integer over as is
// read in place (range as the conversion checks it), any other converted.
template <class Int> int fetched_integer(const EsqlDecimal &dec, Int *value)
{
    if (dec.state != ESQL_DECIMAL_WHOLE) {
        if constexpr (sizeof(Int) == 2)
            return esql_decimal_to_short(&dec, value);
        else
            return esql_decimal_to_long(&dec, value);
    }
    constexpr int64_t kMax = std::numeric_limits<Int>::max();
    int64_t whole;
    std::memcpy(&whole, dec.text, sizeof whole);
    if (whole < -kMax || whole > kMax)
        return -1200;
    *value = static_cast<Int>(whole);
    return 0;
}

// What a slot's fetches hand the engine in place of the output SQLDA: the
// same columns, each integer column as a decimal in its conversion place
// and each fixed text one byte longer (its end). Made for one output area
// and its conversions, and used while the area's columns are, byte for
// byte, those it was made from; otherwise made again.
struct FetchPlan {
    const void *out = nullptr;
    const void *conv = nullptr;
    std::vector<unsigned char> seen; // the output columns it was made from, their bytes
    std::vector<EsqlVar> vars; // the columns the engine writes
    std::vector<int> integers; // the integer columns
    std::vector<int> others;   // the other columns with a null indicator
};
std::array<FetchPlan, 21> g_fetch_plans;

bool plan_fits(const FetchPlan &p, const SQLDA *out, const SqlConversion *conv, int n)
{
    const size_t size = static_cast<size_t>(n) * sizeof(EsqlVar);
    return p.out == out && p.conv == conv && p.seen.size() == size && std::memcmp(p.seen.data(), out->sqlvar, size) == 0;
}

void make_plan(FetchPlan &p, const SQLDA *out, SqlConversion *conv, int n)
{
    p.out = out;
    p.conv = conv;
    const auto *bytes = reinterpret_cast<const unsigned char *>(out->sqlvar);
    p.seen.assign(bytes, bytes + static_cast<size_t>(n) * sizeof(EsqlVar));
    p.vars.assign(out->sqlvar, out->sqlvar + n);
    p.integers.clear();
    p.others.clear();
    for (int i = 0; i < n; ++i) {
        EsqlVar &v = p.vars[static_cast<size_t>(i)];
        if (v.sqltype == FSQL_CODE_SHORT || v.sqltype == FSQL_CODE_LONG) {
            conv[i].code = v.sqltype;
            conv[i].data = v.sqldata;
            v.sqltype = FSQL_CODE_DECIMAL;
            v.sqllen = conv[i].code == FSQL_CODE_SHORT ? 1280 : 2560;
            v.sqldata = reinterpret_cast<char *>(&conv[i].dec);
            p.integers.push_back(i);
            continue;
        }
        if (v.sqltype == FSQL_CODE_CHAR)
            v.sqllen += 1;
        if (v.sqlind != nullptr)
            p.others.push_back(i);
    }
}

// One row of the slot's cursor into the output SQLDA's data places.
[[nodiscard]] Rc fetch_row(SqlCursor *c)
{
    SQLDA *out = c->out;
    int n = out != nullptr ? out->sqld : 0;
    if (c->conv == nullptr && n > 0) {
        c->conv = static_cast<SqlConversion *>(std::calloc(static_cast<size_t>(n), sizeof(SqlConversion)));
        if (c->conv == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    }
    const short slot_no = slot_of_kind(c->kind);
    Slot &slot = g_slots[slot_no];
    FetchPlan *plan = nullptr;
    if (n > 0) {
        plan = &g_fetch_plans[static_cast<size_t>(slot_no)];
        if (!plan_fits(*plan, out, c->conv, n))
            make_plan(*plan, out, c->conv, n);
        SQLDA area = *out;
        area.sqlvar = plan->vars.data();
        esql_fetch(slot_cursor(slot_no), &area);
    } else {
        esql_fetch(slot_cursor(slot_no), out);
    }
    bool fetched = esql_status() == 0;
    if (fetched) {
        ++slot.fetched;
        ++c->rows_fetched;
    }
    // On a row, each integer column takes its decimal's value, and each
    // column whose null indicator is set the empty value of its type.
    if (fetched && plan != nullptr) {
        for (int i : plan->integers) {
            EsqlVar &v = out->sqlvar[i];
            if (v.sqlind != nullptr && *v.sqlind < 0) {
                set_empty(v);
            } else if (v.sqltype == FSQL_CODE_SHORT) {
                int16_t x;
                if (fetched_integer(c->conv[i].dec, &x) != 0)
                    x = KDT_EMPTY_SHORT;
                std::memcpy(v.sqldata, &x, 2);
            } else {
                int32_t x;
                if (fetched_integer(c->conv[i].dec, &x) != 0)
                    x = KDT_EMPTY_LONG;
                std::memcpy(v.sqldata, &x, 4);
            }
        }
        for (int i : plan->others) {
            EsqlVar &v = out->sqlvar[i];
            if (*v.sqlind < 0)
                set_empty(v);
        }
    }
    Rc r = FSQL_MapSqlStatus();
    if (r == RC_NOT_FOUND && fetched)
        r = RC_OK;
    if (r != RC_OK)
        return r;
    c->rows_in_block = 1;
    c->current_row = 1;
    return RC_OK;
}

} // namespace

// ---- saved statements ----------------------------------------------------------

Rc FSQL_SelectsCompare(short slot, const char *text, short *reuse)
{
    *reuse = 0;
    if (slot < 1 || slot > 20) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", slot);
        return mess_report("S-0006-TRNS-INVCURSOR", "Dynamic_SQL", 1, buf);
    }
    compare_saved(slot, fsql::normalise_statement(text != nullptr ? text : ""), reuse);
    return RC_OK;
}

void FSQL_FreeSavedSelects()
{
    for (std::string &s : g_saved)
        s.clear();
}

void fsql_free_kept_statements()
{
    free_kept_statements();
}

const char *fsql_slot_statement(short slot)
{
    return slot >= 1 && slot <= 20 ? g_slots[slot].statement : "";
}

void fsql_forget_kept_opens()
{
    forget_ahead_plans();
    for (auto &slot : g_kept)
        for (KeptOpen &k : slot)
            forget_kept(k);
}

void fsql_reset_slots()
{
    fsql_forget_print_switches();
    // The connection's statements are gone with it.
    g_kept_ex = KeptStatements{};
    ++g_kept_epoch;
    g_parked = ParkedSelects{};
    fsql_forget_kept_opens();
    fsql_forget_described_select();
    for (Slot &s : g_slots)
        s = Slot{};
    FSQL_FreeSavedSelects();
}

void FSQL_SetGroupAlignSign(short on)
{
    g_group_align = on;
}
short FSQL_GetGroupAlignSign()
{
    return g_group_align;
}

short FSQL_CursorRecordLength(const SqlCursor *c)
{
    return c != nullptr ? c->record_length : 0;
}
MDscEl *FSQL_CursorMDsc(const SqlCursor *c)
{
    return c != nullptr ? c->dsc : nullptr;
}
short FSQL_CursorKind(const SqlCursor *c)
{
    return c != nullptr ? c->kind : 0;
}

// ---- layout --------------------------------------------------------------------

Rc modify_descriptor(SqlCursor *c, short rows)
{
    if (rows < 1)
        rows = 1;
    SQLDA *out = c->out;
    int n = out != nullptr ? out->sqld : 0;
    std::vector<long> offsets(static_cast<size_t>(n));
    long r = 0, b = 0;
    short m = 1;
    int part = 0;
    for (int i = 0; i < n; ++i) {
        EsqlVar &v = out->sqlvar[i];
        SqlCursorPart *p = nullptr;
        if (c->part_table != nullptr) {
            while (part < c->parts - 1 && i > c->part_table[part].last)
                ++part;
            p = &c->part_table[part];
        }
        if (p != nullptr && p->alignment > 1 && i == p->first && rows == 1) {
            r = round_up(static_cast<short>(r), p->alignment);
            b = r;
        }
        long bytes_rec, bytes_buf;
        if (v.sqltype == FSQL_CODE_CHAR || v.sqltype == FSQL_CODE_VARCHAR) {
            bytes_rec = v.sqllen + 1;
            bytes_buf = static_cast<long>(v.sqllen) * rows + 1;
        } else {
            short a = fsql_column_alignment(v.sqltype, v.sqllen);
            if (a > m)
                m = a;
            r = (r + a - 1) / a * a;
            b = (b + a - 1) / a * a;
            bytes_rec = v.sqllen;
            bytes_buf = static_cast<long>(v.sqllen) * rows;
        }
        offsets[i] = b;
        r += bytes_rec;
        b += bytes_buf;
        if (p != nullptr && p->alignment > 1 && i == p->last && rows == 1) {
            r = (r + p->alignment - 1) / p->alignment * p->alignment;
            b = r;
        }
    }
    long record = (r + m - 1) / m * m;
    if (record > 32767)
        return mess_report("E-3042-COMM-TOO_LARGE_RECORD", "Dynamic_SQL");
    c->record_length = static_cast<short>(record);
    c->record_alignment = m;
    short ia = m > 1 ? m : 2;
    long ind = (b + ia - 1) / ia * ia;
    long size = ind + 2L * rows * n;
    if (size < record)
        size = record;
    c->row_buffer = static_cast<char *>(std::calloc(static_cast<size_t>(size > 0 ? size : 1), 1));
    if (c->row_buffer == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    for (int i = 0; i < n; ++i) {
        out->sqlvar[i].sqldata = c->row_buffer + offsets[i];
        out->sqlvar[i].sqlind = reinterpret_cast<int16_t *>(c->row_buffer + ind + 2L * rows * i);
    }
    c->rows_per_fetch = 1;
    return RC_OK;
}

// ---- opens ---------------------------------------------------------------------

namespace {

// The slot's kept open that matches, counted as used; null when none does.
template <class Matches> KeptOpen *find_kept(short slot, Matches matches)
{
    for (KeptOpen &k : g_kept[slot])
        if (matches(k)) {
            k.last_use = ++g_kept_uses;
            return &k;
        }
    return nullptr;
}

// The slot's kept open a caller's ref names, counted as used, when it still
// holds the open the ref was given for and serves an open now; else null.
KeptOpen *referred_kept(short slot, const FsqlOpenRef &ref, short rows)
{
    if (ref.serial == 0)
        return nullptr;
    // The entry is one of the slot's when it lies within the slot's array.
    const std::less<const void *> before;
    const KeptOpen *first = g_kept[slot].data();
    if (before(ref.entry, first) || !before(ref.entry, first + kKeptOpensPerSlot))
        return nullptr;
    KeptOpen &k = g_kept[slot][static_cast<std::size_t>(static_cast<const KeptOpen *>(ref.entry) - first)];
    if (k.serial != ref.serial || !k.valid || k.descr || k.borrower != nullptr || k.rows != rows ||
        k.group_align != g_group_align || k.generation != fsql_description_generation())
        return nullptr;
    k.last_use = ++g_kept_uses;
    return &k;
}

// The entry of the slot to keep a new open in, emptied: one of the same
// text, else an empty one, else the one used longest ago (never the
// borrower's: the slot's cursor is the one being kept).
KeptOpen &kept_to_fill(short slot, const char *text)
{
    KeptOpen *pick = nullptr;
    for (KeptOpen &k : g_kept[slot]) {
        if (k.borrower != nullptr)
            continue;
        if (k.valid && same_text(k.text, text)) {
            pick = &k;
            break;
        }
        if (pick == nullptr || (pick->valid && (!k.valid || k.last_use < pick->last_use)))
            pick = &k;
    }
    if (pick == nullptr) // every entry lent (cursors left open): the lender's cursor frees its areas itself
        pick = &g_kept[slot][0];
    forget_kept(*pick);
    pick->last_use = ++g_kept_uses;
    return *pick;
}

// An open on what the slot kept: only the new values are copied in.
[[nodiscard]] Rc open_kept(KeptOpen &k, const QueryDescrEl *values, short kind, short open_mode, SqlCursor **cursor)
{
    g_refill_values.resize(k.plan.sources.size());
    for (size_t i = 0; i < k.plan.sources.size(); ++i)
        g_refill_values[i] = fsql_input_value(values[k.plan.sources[i]]);
    if (fsql_check_plan_datetimes(k.plan, g_refill_values.data()) != RC_OK) {
        errlog_write(k.text.c_str());
        return RC_FAILED;
    }
    if (fsql_refill_input(&k.plan.input, g_refill_values.data()) != RC_OK) {
        errlog_write(k.text.c_str());
        forget_kept(k);
        return RC_FAILED;
    }
    SqlCursor *c = borrow_kept(slot_of_kind(kind), k);
    if (c == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    c->part_table = k.part_table;
    c->parts = k.parts;
    return open_borrowed(k, c, k.rewritten.c_str(), k.plan.input.sqlda, kind, open_mode, cursor);
}

} // namespace

Rc open_cursor_base(const char *text, const SelListEl *sel, const QueryDescrEl *values, short kind, SqlCursor **cursor,
                    short open_mode, short rows, FsqlOpenRef *ref)
{
    TraceScope trace("open_cursor_base", TRACE_LEVEL_LIB);
    if (*cursor != nullptr)
        return mess_report("S-0005-TRNS-CURSORNOCLOSED", "Dynamic_SQL");
    if (rows < 1)
        rows = 1;
    short slot = slot_of_kind(kind);
    bool keep = text != nullptr && slot >= 1 && slot <= 20 && slot_names(slot) != nullptr;
    if (keep && !g_slots[slot].open) {
        KeptOpen *k = ref != nullptr ? referred_kept(slot, *ref, rows) : nullptr;
        if (k == nullptr)
            k = find_kept(slot, [&](const KeptOpen &e) { return kept_matches(e, text, sel, values, rows); });
        if (k != nullptr) {
            if (ref != nullptr)
                *ref = FsqlOpenRef{k, k->serial};
            return open_kept(*k, values, kind, open_mode, cursor);
        }
    }
    auto *c = static_cast<SqlCursor *>(std::calloc(1, sizeof(SqlCursor)));
    if (c == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    std::string rewritten;
    SQLDA *in = nullptr;
    FsqlInputPlan plan;
    Rc r = fsql_build_statement_kept(text, sel, values, &rewritten, &in, c, rows, keep ? &plan : nullptr);
    if (r != RC_OK) {
        errlog_write(text != nullptr ? text : "");
    } else {
        r = open_cursor_internal(rewritten.c_str(), in, c, kind, open_mode);
    }
    if (!keep)
        FSQL_FreeSQLDA(in); // else the plan's
    if (r != RC_OK) {
        fsql_free_kept_input(&plan.input);
        free_cursor(c);
        return r;
    }
    *cursor = c;
    if (keep) {
        KeptOpen &k = kept_to_fill(slot, text);
        remember_key(k, text, sel, values, rows);
        k.serial = ++g_kept_serial;
        if (ref != nullptr)
            *ref = FsqlOpenRef{&k, k.serial};
        k.rewritten = std::move(rewritten);
        k.normalised = g_saved[slot];
        k.plan = plan;
        k.part_table = c->part_table;
        k.parts = c->parts;
        keep_areas(slot, k, c, row_buffer_size(c, rows));
    }
    return RC_OK;
}

Rc open_cursor(const char *t, const SelListEl *s, const QueryDescrEl *v, short k, SqlCursor **c)
{
    return open_cursor_base(t, s, v, k, c, OPEN_UPDATE, 1);
}
Rc open_cursor_readonly(const char *t, const SelListEl *s, const QueryDescrEl *v, short k, SqlCursor **c)
{
    return open_cursor_base(t, s, v, k, c, OPEN_READONLY, 1);
}
Rc open_cursor_flexible(const char *t, const SelListEl *s, const QueryDescrEl *v, short k, SqlCursor **c)
{
    return open_cursor_base(t, s, v, k, c, OPEN_FLEXIBLE, 1);
}

Rc SelectTransaction(const char *text, SQLDA *in, const MDscEl *layout, short kind, short open_mode, SqlCursor **cursor)
{
    TraceScope trace("SelectTransaction", TRACE_LEVEL_LIB);
    if (*cursor != nullptr)
        return mess_report("S-0005-TRNS-CURSORNOCLOSED", "Dynamic_SQL");
    short slot = slot_of_kind(static_cast<short>(kind + 2));
    bool keep = text != nullptr && slot >= 1 && slot <= 20 && slot_names(slot) != nullptr;
    KeptOpen *kept = keep && !g_slots[slot].open
                         ? find_kept(slot, [&](const KeptOpen &e) { return descr_matches(e, text, layout); })
                         : nullptr;
    if (kept != nullptr) {
        // The layout, output SQLDA and row buffer of the last open of this text.
        KeptOpen &k = *kept;
        SqlCursor *c = borrow_kept(slot, k);
        if (c == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
        c->dsc = k.dsc;
        c->parts = 1;
        return open_borrowed(k, c, text, in, static_cast<short>(kind + 2), open_mode, cursor);
    }
    auto *c = static_cast<SqlCursor *>(std::calloc(1, sizeof(SqlCursor)));
    if (c == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    Rc r = MDscCreateMDsc(&c->dsc, 0, 0, nullptr, layout);
    if (r == RC_OK)
        r = FSQL_CreateSQLDAByMDsc(layout, &c->out, 0, 1);
    if (r == RC_OK) {
        short m = 1;
        int32_t size = MDscValuesLayout(c->dsc, nullptr, &m);
        c->row_buffer = c->out->sqld > 0 ? c->out->sqlvar[0].sqldata : nullptr;
        MDscValuesLayout(c->dsc, c->row_buffer, nullptr);
        c->record_length = static_cast<short>((size + m - 1) / m * m);
        c->record_alignment = m;
        c->rows_per_fetch = 1;
        c->parts = 1;
        r = open_cursor_internal(text, in, c, static_cast<short>(kind + 2), open_mode);
    }
    if (r != RC_OK) {
        free_cursor(c);
        return r;
    }
    *cursor = c;
    if (keep) {
        KeptOpen &k = kept_to_fill(slot, text);
        k.descr = true;
        k.text = text;
        for (const MDscEl *e = layout; e != nullptr && e->name != nullptr; ++e)
            k.layout.push_back(LayoutShape{e->name, e->type, e->length});
        k.normalised = g_saved[slot];
        k.dsc = c->dsc;
        keep_areas(slot, k, c, c->row_buffer != nullptr ? row_buffer_size(c, 1) : 0);
    }
    return RC_OK;
}

// ---- fetches -------------------------------------------------------------------

Rc exec_fetch(void *record, short length, SqlCursor *c)
{
    TraceScope trace("exec_fetch", TRACE_LEVEL_LIB);
    if (c == nullptr)
        return mess_report("S-0005-TRNS-CURSORNOCLOSED", "Dynamic_SQL");
    if (length > 0 && length < c->record_length)
        return mess_report("E-0009-TRANS-SMALLRECBUF", "Dynamic_SQL");
    Rc r = fetch_row(c);
    if (r != RC_OK)
        return r;
    if (record != nullptr)
        std::memcpy(record, c->row_buffer, static_cast<size_t>(c->record_length));
    else
        FSQL_MDscToResults(c);
    return RC_OK;
}

void FSQL_MDscToResults(SqlCursor *c)
{
    if (c->dsc == nullptr || c->out == nullptr)
        return;
    for (int i = 0; c->dsc[i].name != nullptr && i < c->out->sqld; ++i)
        c->dsc[i].value = c->out->sqlvar[i].sqldata;
}

Rc FetchDB(MDscEl **out, SqlCursor *c)
{
    Rc r = exec_fetch(nullptr, 0, c);
    *out = c != nullptr ? c->dsc : nullptr;
    return r;
}

Rc exec_fetch_to_parts(SqlCursor *c, void *b1, void *b2, void *b3, void *b4, void *b5, void *b6, void *b7, void *b8)
{
    if (c != nullptr && c->parts > 8)
        return mess_report("S-0008-TRANS-TOOMANYPARTS", "Dynamic_SQL");
    Rc r = exec_fetch(nullptr, 0, c);
    if (r != RC_OK)
        return r;
    void *buffers[8] = {b1, b2, b3, b4, b5, b6, b7, b8};
    if (c->parts <= 1 || c->part_table == nullptr) {
        if (b1 != nullptr)
            std::memcpy(b1, c->row_buffer, static_cast<size_t>(c->record_length));
        return RC_OK;
    }
    for (short k = 0; k < c->parts; ++k) {
        char *dst = static_cast<char *>(buffers[7 - k]);
        if (dst == nullptr)
            continue;
        long off = 0;
        for (short i = c->part_table[k].first; i <= c->part_table[k].last; ++i) {
            EsqlVar &v = c->out->sqlvar[i];
            if (v.sqltype == FSQL_CODE_CHAR || v.sqltype == FSQL_CODE_VARCHAR) {
                std::memcpy(dst + off, v.sqldata, static_cast<size_t>(v.sqllen));
                dst[off + v.sqllen] = '\0';
                off += v.sqllen + 1;
            } else {
                short a = fsql_column_alignment(v.sqltype, v.sqllen);
                off = (off + a - 1) / a * a;
                std::memcpy(dst + off, v.sqldata, static_cast<size_t>(v.sqllen));
                off += v.sqllen;
            }
        }
    }
    return RC_OK;
}

void FSQL_FreeCursorSQLDA(SqlCursor *, short, short) {}

void close_cursor(SqlCursor **cursor)
{
    TraceScope trace("close_cursor", TRACE_LEVEL_LIB);
    if (cursor == nullptr || *cursor == nullptr)
        return;
    SqlCursor *c = *cursor;
    short slot = slot_of_kind(c->kind);
    if (slot >= 1 && slot <= 20) {
        Slot &s = g_slots[slot];
        if (!s.open)
            mess_report("Cursor already closed", "SQL ERROR");
        s.open = 0;
        s.fetched = 0;
        if (slot_names(slot) != nullptr)
            esql_close(slot_cursor(slot));
    }
    if (c->state_at_open == TRANS_READ && FSQL_GetReadCursorCount() > 0)
        FSQL_ChangeReadCursorCount(0);
    KeptOpen *lender = nullptr;
    if (c->kept > 0 && c->kept <= static_cast<short>(kKeptOpensPerSlot) && slot >= 1 && slot <= 20)
        if (KeptOpen &e = g_kept[slot][static_cast<std::size_t>(c->kept - 1)]; e.borrower == c)
            lender = &e;
    if (lender != nullptr) {
        // The areas go back to the slot for the next open of the same text.
        KeptOpen &k = *lender;
        k.conv = c->conv;
        k.borrower = nullptr;
        c->dsc = nullptr;
        c->out = nullptr;
        c->row_buffer = nullptr;
        c->part_table = nullptr;
        c->conv = nullptr;
        if (k.spare == nullptr) {
            k.spare = c; // the record too, for the next borrower
            *cursor = nullptr;
            return;
        }
    }
    free_cursor(c);
    *cursor = nullptr;
}

// ---- select to buffer -------------------------------------------------------

namespace {

constexpr short kBufferCursorKind = 17; // the slot of the reads into a buffer

// Opens the select of a read into a buffer and settles the length of its
// records: the one given when a row fits in it at the cursor's alignment
// (0: the cursor's own); the cursor is closed again when it does not.
[[nodiscard]] Rc open_into_buffer(const char *text, const SelListEl *sel, const QueryDescrEl *values, short open_mode,
                                  short &record_length, SqlCursor **cursor)
{
    const Rc r = open_cursor_base(text, sel, values, kBufferCursorKind, cursor, open_mode, 1);
    if (r != RC_OK)
        return r;
    SqlCursor *c = *cursor;
    if (record_length > 0 && (record_length < c->record_length || record_length % c->record_alignment != 0)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", record_length);
        close_cursor(cursor);
        return mess_report("E-0010-TRNS-INVRECLEN", "Dynamic_SQL", 1, buf);
    }
    if (record_length == 0)
        record_length = c->record_length;
    return RC_OK;
}

} // namespace

Rc FSQL_select_to_buffer_base(const char *text, const SelListEl *sel, const QueryDescrEl *values, void *buffer,
                              short *count, short record_length, short max_rows, short open_mode)
{
    TraceScope trace("FSQL_select_to_buffer_base", TRACE_LEVEL_LIB);
    if (count != nullptr)
        *count = 0;
    if (buffer == nullptr)
        return mess_report("S-0425-TRNS-BUFFER_NOT_DEF", "Dynamic_SQL");
    SqlCursor *c = nullptr;
    short len = record_length;
    Rc r = open_into_buffer(text, sel, values, open_mode, len, &c);
    if (r != RC_OK)
        return r;
    short n = 0;
    while (n < max_rows) {
        r = exec_fetch(static_cast<char *>(buffer) + static_cast<long>(n) * len, 0, c);
        if (r != RC_OK)
            break;
        ++n;
    }
    if (r == RC_NOT_FOUND && n > 0)
        r = RC_OK;
    if (n == max_rows && r == RC_OK)
        r = RC_OK;
    if (count != nullptr)
        *count = n;
    close_cursor(&c);
    return r;
}

Rc FSQL_select_to_rows(const char *text, const SelListEl *sel, const QueryDescrEl *values,
                       std::vector<unsigned char> &rows, short record_length, int32_t max_rows, short open_mode)
{
    TraceScope trace("FSQL_select_to_rows", TRACE_LEVEL_LIB);
    rows.clear();
    SqlCursor *c = nullptr;
    short len = record_length;
    Rc r = open_into_buffer(text, sel, values, open_mode, len, &c);
    if (r != RC_OK)
        return r;
    const auto size = static_cast<std::size_t>(len);
    std::size_t n = 0;
    // The row after the last one wanted is read too, to tell whether there is one.
    for (;; ++n) {
        rows.resize((n + 1) * size, 0);
        r = exec_fetch(rows.data() + n * size, 0, c);
        if (r != RC_OK || n == static_cast<std::size_t>(max_rows))
            break;
    }
    close_cursor(&c);
    rows.resize(n * size);
    if (r != RC_OK && r != RC_NOT_FOUND)
        rows.clear();
    return r;
}

Rc FSQL_select_to_buffer(const char *t, const SelListEl *s, const QueryDescrEl *v, void *b, short *n, short l, short m)
{
    return FSQL_select_to_buffer_base(t, s, v, b, n, l, m, OPEN_UPDATE);
}
Rc FSQL_select_to_buffer_readonly(const char *t, const SelListEl *s, const QueryDescrEl *v, void *b, short *n, short l,
                                  short m)
{
    return FSQL_select_to_buffer_base(t, s, v, b, n, l, m, OPEN_READONLY);
}
Rc FSQL_select_to_buffer_flexible(const char *t, const SelListEl *s, const QueryDescrEl *v, void *b, short *n, short l,
                                  short m)
{
    return FSQL_select_to_buffer_base(t, s, v, b, n, l, m, OPEN_FLEXIBLE);
}

// ---- other statements -----------------------------------------------------------

namespace {

void free_statement(const std::string &name)
{
    if (EsqlId *old = esql_lookup(name.c_str(), ESQL_FOR_FREE))
        esql_free(old);
}

// Forgets (and frees) the kept statement of a text.
void forget_statement(std::string_view text)
{
    auto it = g_kept_ex.by_text.find(text);
    if (it == g_kept_ex.by_text.end())
        return;
    free_statement(it->second.name);
    for (auto &r : g_kept_ex.recent)
        if (r == &*it)
            r = nullptr;
    g_kept_ex.by_text.erase(it);
    ++g_kept_epoch;
}

// The kept entry of a text among those used last; null when none is.
KeptStatements::Map::value_type *recent_statement(std::string_view text)
{
    for (auto *r : g_kept_ex.recent)
        if (r != nullptr && r->first.size() == text.size() && r->first == text)
            return r;
    return nullptr;
}

void note_recent(KeptStatements::Map::value_type *entry)
{
    for (auto *r : g_kept_ex.recent)
        if (r == entry)
            return;
    g_kept_ex.recent[g_kept_ex.next_recent] = entry;
    g_kept_ex.next_recent = (g_kept_ex.next_recent + 1) % g_kept_ex.recent.size();
}

// The prepared statement of a text, prepared now when it is not kept; null
// when the prepare failed. With `ran`, a statement prepared now is also run
// with `in` in the same call (*ran then true, its status the client's).
KeptStatement *kept_statement(std::string_view text, const SQLDA *in = nullptr, bool *ran = nullptr)
{
    if (g_kept_ex.generation != fsql_description_generation()) {
        for (const auto &[t, kept] : g_kept_ex.by_text)
            free_statement(kept.name);
        g_kept_ex = KeptStatements{};
        g_kept_ex.generation = fsql_description_generation();
        ++g_kept_epoch;
    }
    if (auto *r = recent_statement(text)) {
        r->second.last_use = ++g_kept_ex.uses;
        return &r->second;
    }
    if (auto it = g_kept_ex.by_text.find(text); it != g_kept_ex.by_text.end()) {
        it->second.last_use = ++g_kept_ex.uses;
        note_recent(&*it);
        return &it->second;
    }
    if (g_kept_ex.by_text.size() >= kMaxKeptStatements) {
        auto oldest = g_kept_ex.by_text.begin();
        for (auto it = g_kept_ex.by_text.begin(); it != g_kept_ex.by_text.end(); ++it)
            if (it->second.last_use < oldest->second.last_use)
                oldest = it;
        const std::string victim = oldest->first;
        forget_statement(victim);
    }
    std::string key(text);
    char name[19];
    std::snprintf(name, sizeof name, "ex_stmt%ld", g_ex_counter++);
    EsqlId *id = esql_lookup(name, ESQL_FOR_STATEMENT);
    const bool prepared = ran != nullptr ? (esql_prepare_execute(id, key.c_str(), in, nullptr, ran), *ran)
                                         : esql_prepare(id, key.c_str()) == 0;
    if (!prepared) {
        free_statement(name);
        return nullptr;
    }
    KeptStatement kept;
    kept.name = name;
    kept.last_use = ++g_kept_ex.uses;
    auto *entry = &*g_kept_ex.by_text.emplace(std::move(key), std::move(kept)).first;
    note_recent(entry);
    return &entry->second;
}

// kept_statement for a caller that keeps a ref of the text's entry: the
// entry it names while none was dropped since, else the one kept_statement
// finds or prepares (the ref then names it).
KeptStatement *kept_statement(const char *text, FsqlStatementRef *ref, const SQLDA *in = nullptr, bool *ran = nullptr)
{
    if (ref != nullptr && ref->epoch == g_kept_epoch && g_kept_ex.generation == fsql_description_generation()) {
        auto *entry = static_cast<KeptStatements::Map::value_type *>(ref->entry);
        entry->second.last_use = ++g_kept_ex.uses;
        return &entry->second;
    }
    KeptStatement *kept = kept_statement(text, in, ran);
    if (ref != nullptr && kept != nullptr) {
        auto it = g_kept_ex.by_text.find(text);
        ref->entry = &*it;
        ref->epoch = g_kept_epoch;
    }
    return kept;
}

// The engine's statement of a kept one.
EsqlId *statement_id(KeptStatement &kept)
{
    if (kept.id == nullptr || kept.id_generation != esql_id_generation()) {
        kept.id = esql_lookup(kept.name.c_str(), ESQL_FOR_STATEMENT);
        kept.id_generation = esql_id_generation();
    }
    return kept.id;
}

} // namespace

int32_t fsql_execute_kept(const char *text)
{
    if (fsql_before_statement(text) != RC_OK)
        return esql_status() < 0 ? esql_status() : -1;
    const std::string_view t = text != nullptr ? text : "";
    KeptStatement *kept = kept_statement(t);
    if (kept == nullptr)
        return esql_status() < 0 ? esql_status() : -1;
    const int32_t rc = esql_execute(statement_id(*kept), nullptr, nullptr);
    if (rc < 0)
        forget_statement(t);
    return rc;
}

namespace {

// What runs before a statement that is not a select: the owed checks, the
// trace and print of its text, and the transaction marked as changing.
[[nodiscard]] Rc before_write(const char *text, SQLDA *in)
{
    if (Rc owed = fsql_before_statement(text); owed != RC_OK)
        return owed;
    if (g_ex_counter >= FSQL_COUNTER_WRAP)
        g_ex_counter = 0;
    const char *t = text != nullptr ? text : "";
    if (trace_full())
        log_statement(t, in);
    if (fsql_print_wanted(false))
        print_query(t, in);
    fsql_mark_transaction(OPEN_UPDATE);
    return RC_OK;
}

} // namespace

Rc NoSelectTransaction(const char *text, SQLDA *in, short map_status, short end_mode)
{
    return NoSelectTransaction(text, in, map_status, end_mode, nullptr);
}

Rc NoSelectTransaction(const char *text, SQLDA *in, short map_status, short end_mode, FsqlStatementRef *ref)
{
    TraceScope trace("NoSelectTransaction", TRACE_LEVEL_LIB);
    if (Rc owed = before_write(text, in); owed != RC_OK)
        return owed;
    const char *t = text != nullptr ? text : "";
    Rc result = RC_OK;
    if (in != nullptr) {
        FsqlDecimalInput exchange(in);
        if (!exchange.ok()) {
            result = RC_DB_ERROR;
        } else {
            bool ran = false;
            KeptStatement *kept = kept_statement(t, ref, in, &ran);
            if (kept != nullptr && !ran)
                esql_execute(statement_id(*kept), in, nullptr);
            if (kept == nullptr || esql_status() < 0)
                forget_statement(t);
        }
    } else {
        esql_execute_immediate(t);
    }
    if (result == RC_OK && map_status)
        result = FSQL_MapSqlStatus();
    if ((end_mode == TRANS_END_COMMIT || end_mode == TRANS_END_COMMIT_NO_ROLLBACK) && result == RC_OK)
        result = trans_commit();
    else if (end_mode == TRANS_END_COMMIT && result != RC_OK)
        rollback_after_failure();
    if (result == RC_DB_ERROR)
        mess_report("S-0001-TRANS-DBERROR", "Dynamic SQL", 1, FSQL_LastErrorText());
    if (result != RC_OK && !trace_full() && (result != RC_DUPLICATE || get_sql_log_flag() == 1))
        log_statement(t, in);
    return result;
}

namespace {
[[nodiscard]] Rc exec_text(const char *text, const QueryDescrEl *values, short map)
{
    std::string rewritten;
    SQLDA *in = nullptr;
    Rc r = build_statement(text, nullptr, values, &rewritten, &in, nullptr, 1);
    if (r != RC_OK) {
        errlog_write(text != nullptr ? text : "");
        FSQL_FreeSQLDA(in);
        return r;
    }
    r = NoSelectTransaction(rewritten.c_str(), in, map, TRANS_END_CALLER);
    FSQL_FreeSQLDA(in);
    return r;
}
} // namespace

Rc FSQL_exec_immediately(const char *text, const QueryDescrEl *values)
{
    return exec_text(text, values, 1);
}
Rc FSQL_exec_immed_no_stat(const char *text, const QueryDescrEl *values)
{
    return exec_text(text, values, 0);
}

namespace {

// Whether an open of the (made) text would take a statement a slot holds
// already: the slot's current one, one parked, or the one its last open
// saved. *statement is then the one it would open again without preparing
// it (null when the slot has none).
bool held_by_a_slot(const std::string &text, const EsqlId **statement)
{
    *statement = nullptr;
    const std::string normalised = fsql::normalise_statement(text);
    const bool parked_valid = g_parked.generation == fsql_description_generation();
    for (short slot = 1; slot <= 20; ++slot) {
        const char *name = nullptr;
        if (g_parked.current_text[slot] == text || (!g_saved[slot].empty() && g_saved[slot] == normalised)) {
            name = g_slots[slot].statement;
        } else if (parked_valid) {
            const auto it = g_parked.by_text[slot].find(text);
            if (it == g_parked.by_text[slot].end())
                continue;
            name = it->second.c_str();
        } else {
            continue;
        }
        if (name[0] != '\0')
            *statement = esql_lookup(name, ESQL_FOR_FREE);
        return true;
    }
    return false;
}

} // namespace

namespace {

// What making a select ahead made of its text and value list, kept by
// their shape (the text, each value's table, column, typing and presence,
// a typed value's type and length, the tables' descriptions) as a kept
// open is: the rewritten text and its input area, refilled with each
// select's values as a kept open refills its own.
struct AheadPlan {
    std::string text;
    std::vector<ValueShape> values;
    uint64_t generation = 0;
    std::string rewritten;
    FsqlInputPlan plan;
    uint64_t used = 0; // the making that took it last

    AheadPlan() = default;
    AheadPlan(const AheadPlan &) = delete;
    AheadPlan &operator=(const AheadPlan &) = delete;
    ~AheadPlan() { fsql_free_kept_input(&plan.input); }

    bool matches(const std::string &given, const std::vector<QueryDescrEl> &typed) const
    {
        if (generation != fsql_description_generation() || text != given || typed.size() != values.size() + 1)
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            const ValueShape &v = values[i];
            const QueryDescrEl &e = typed[i];
            if (v.typed != (e.typed != 0) || v.has_value != (e.value != nullptr) || !same_text(v.table, e.table) ||
                !same_text(v.column, e.column))
                return false;
            if (v.typed && v.has_value) {
                const auto *src = static_cast<const MDscEl *>(e.value);
                if (src->type != v.type || src->length != v.length)
                    return false;
            }
        }
        return true;
    }
};

// Plans kept for the selects made ahead (dropped with the kept opens, and
// all at once when there are many); a making numbers itself so that no
// plan serves two of its selects.
std::vector<std::shared_ptr<AheadPlan>> g_ahead_plans;
uint64_t g_ahead_makings = 0;
constexpr size_t kAheadPlans = 32;

void forget_ahead_plans()
{
    g_ahead_plans.clear();
}

struct FreeSqlda {
    void operator()(SQLDA *d) const { FSQL_FreeSQLDA(d); }
};

struct MadeAhead {
    std::string text;
    SQLDA *in = nullptr;               // the plan's when a plan is held
    std::shared_ptr<AheadPlan> plan;   // the kept plan the select was made from
    std::unique_ptr<SQLDA, FreeSqlda> own; // the area made without a plan
    const EsqlId *statement = nullptr; // the one a slot holds for the text
};

// The select made from a kept plan of its shape, refilled with its values:
// false (nothing made) when no plan fits, true when one did, `ok` then
// telling whether the values went in (a DATETIME text failing its check is
// reported as the rewrite reports it).
bool make_from_plan(const std::string &text, const std::vector<QueryDescrEl> &typed, MadeAhead &m, bool &ok)
{
    for (auto it = g_ahead_plans.begin(); it != g_ahead_plans.end(); ++it) {
        AheadPlan &p = **it;
        if (p.used == g_ahead_makings || !p.matches(text, typed))
            continue;
        std::vector<const void *> values(p.plan.sources.size());
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = fsql_input_value(typed[static_cast<size_t>(p.plan.sources[i])]);
        ok = fsql_check_plan_datetimes(p.plan, values.data()) == RC_OK;
        if (ok && !values.empty() && fsql_refill_input(&p.plan.input, values.data()) != RC_OK) {
            ok = false;
            g_ahead_plans.erase(it);
            return true;
        }
        p.used = g_ahead_makings;
        m.text = p.rewritten;
        m.in = p.plan.input.sqlda;
        m.plan = *it;
        return true;
    }
    return false;
}

// The select made afresh, its plan kept for the next of its shape.
Rc make_afresh(const std::string &text, const std::vector<QueryDescrEl> &typed, MadeAhead &m)
{
    auto p = std::make_shared<AheadPlan>();
    const Rc r = fsql_build_statement_kept(text.c_str(), nullptr, typed.data(), &m.text, &m.in, nullptr, 1, &p->plan);
    if (r != RC_OK)
        return r;
    p->text = text;
    p->generation = fsql_description_generation();
    for (size_t i = 0; i + 1 < typed.size(); ++i) {
        const QueryDescrEl &e = typed[i];
        ValueShape v{e.table, e.column, e.typed != 0, e.value != nullptr, 0, 0};
        if (v.typed && v.has_value) {
            v.type = static_cast<const MDscEl *>(e.value)->type;
            v.length = static_cast<const MDscEl *>(e.value)->length;
        }
        p->values.push_back(std::move(v));
    }
    p->rewritten = m.text;
    p->used = g_ahead_makings;
    m.plan = p;
    g_ahead_plans.push_back(std::move(p));
    return RC_OK;
}

// Each select made into its statement and input values as its open makes
// them; one a cursor slot holds already goes as that slot's statement,
// which its open takes again (left out when the slot has none).
std::vector<MadeAhead> make_ahead(const std::vector<FsqlReadAheadSelect> &selects, bool from_plans = true)
{
    if (g_ahead_plans.size() >= kAheadPlans)
        g_ahead_plans.clear();
    ++g_ahead_makings;
    std::vector<MadeAhead> made;
    for (const FsqlReadAheadSelect &select : selects) {
        if (select.in != nullptr) {
            MadeAhead m;
            m.text = select.text;
            m.in = select.in;
            if (!held_by_a_slot(m.text, &m.statement) || m.statement != nullptr)
                made.push_back(std::move(m));
            continue;
        }
        // Each value typed from its table's description, as the open types
        // it for a table that is not a class: a class's own type, if it
        // differs, gives other values, which the open then reads itself.
        // Nothing here reads the class catalogue (it may be among the
        // selects read ahead) nor describes a table.
        std::vector<QueryDescrEl> typed;
        std::vector<MDscEl> types;
        size_t count = 0;
        for (const QueryDescrEl *e = select.values; e != nullptr && e->table[0] != '\0'; ++e)
            ++count;
        types.reserve(count);
        bool known = true;
        for (size_t i = 0; i < count && known; ++i) {
            QueryDescrEl el = select.values[i];
            if (!el.typed && el.value != nullptr) {
                short type = 0, length = 0;
                known = fsql_described_column_type(el.table, el.column, &type, &length);
                types.push_back(MDscEl{nullptr, static_cast<int8_t>(type), 0, length, el.value});
                el.typed = 1;
                el.value = &types.back();
            }
            typed.push_back(el);
        }
        if (!known)
            continue;
        typed.push_back(QueryDescrEl{});
        MadeAhead m;
        bool ok = true;
        if (!from_plans) {
            ok = fsql_build_statement_kept(select.text.c_str(), nullptr, typed.data(), &m.text, &m.in, nullptr, 1,
                                           nullptr) == RC_OK;
            m.own.reset(m.in);
        } else if (!make_from_plan(select.text, typed, m, ok)) {
            ok = make_afresh(select.text, typed, m) == RC_OK;
        }
        if (!ok || (held_by_a_slot(m.text, &m.statement) && m.statement == nullptr))
            continue;
        made.push_back(std::move(m));
    }
    return made;
}

// The selects as the engine takes them, their integer values exchanged
// for as long as `exchanges` lives.
std::vector<EsqlReadAheadSelect> engine_selects(const std::vector<MadeAhead> &made,
                                                std::vector<std::unique_ptr<FsqlDecimalInput>> &exchanges)
{
    std::vector<EsqlReadAheadSelect> ahead;
    for (const MadeAhead &m : made) {
        exchanges.push_back(std::make_unique<FsqlDecimalInput>(m.in));
        if (exchanges.back()->ok())
            ahead.push_back({m.text, m.in, m.statement});
    }
    return ahead;
}

void free_made(std::vector<MadeAhead> &made)
{
    made.clear(); // the areas are the kept plans'
}

// The data bytes of an input column, by its type.
std::string column_bytes(const EsqlVar &v)
{
    if (v.sqldata == nullptr)
        return "-";
    size_t n = 0;
    switch (v.sqltype) {
    case ESQL_CHAR:
    case ESQL_DATETIME:
        n = strnlen(v.sqldata, static_cast<size_t>(v.sqllen > 0 ? v.sqllen : 0));
        break;
    case ESQL_VARCHAR: {
        uint16_t len = 0;
        std::memcpy(&len, v.sqldata, sizeof len);
        n = sizeof len + len;
        break;
    }
    case ESQL_DECIMAL:
        n = sizeof(EsqlDecimal);
        break;
    default: // the numbers: as many bytes as the column holds
        n = static_cast<size_t>(v.sqllen > 0 && v.sqllen <= 8 ? v.sqllen : 0);
        break;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(v.sqldata[i]);
        shown += kHex[b >> 4];
        shown += kHex[b & 15];
    }
    return shown;
}

} // namespace

std::string fsql_ahead_made(const FsqlReadAheadSelect &select, bool from_plans)
{
    std::vector<MadeAhead> made = make_ahead({select}, from_plans);
    if (made.empty())
        return "not made";
    const MadeAhead &m = made.front();
    std::string shown = m.text;
    for (int i = 0; m.in != nullptr && i < m.in->sqld; ++i) {
        const EsqlVar &v = m.in->sqlvar[i];
        shown += " | " + std::to_string(v.sqltype) + ":" + std::to_string(v.sqllen) + ":" +
            (v.sqlind != nullptr && *v.sqlind < 0 ? "null" : "value") + ":" + column_bytes(v);
    }
    return shown;
}

void FSQL_ReadAheadSelects(const std::vector<FsqlReadAheadSelect> &selects, const std::vector<std::string> &insert_tables)
{
    TraceScope trace("FSQL_ReadAheadSelects", TRACE_LEVEL_LIB);
    if (selects.size() < 2 || !esql_reads_ahead())
        return;
    std::vector<MadeAhead> made = make_ahead(selects);
    int32_t status = 0;
    if (made.size() >= 2) {
        std::vector<std::unique_ptr<FsqlDecimalInput>> exchanges;
        status = esql_read_ahead_for_inserts(engine_selects(made, exchanges), insert_tables);
    }
    free_made(made);
    if (status == -908 || status == -1012)
        (void)FSQL_MapSqlStatus(); // a lost connection, as any statement meets it
}

bool FSQL_ReadAheadWithNextWrite(const std::vector<FsqlReadAheadSelect> &selects)
{
    TraceScope trace("FSQL_ReadAheadWithNextWrite", TRACE_LEVEL_LIB);
    if (!esql_reads_ahead())
        return false;
    if (selects.empty())
        return esql_read_ahead_with_next_write({});
    std::vector<MadeAhead> made = make_ahead(selects);
    std::vector<std::unique_ptr<FsqlDecimalInput>> exchanges;
    const std::vector<EsqlReadAheadSelect> ahead = engine_selects(made, exchanges);
    // Made in part, they are not armed: a read-ahead of them all would send
    // them again.
    (void)esql_read_ahead_with_next_write(ahead.size() == selects.size() ? ahead
                                                                          : std::vector<EsqlReadAheadSelect>{});
    free_made(made);
    return false;
}

void FSQL_ExecThenReadAhead(const std::vector<const char *> &texts, const std::vector<FsqlReadAheadSelect> &selects)
{
    TraceScope trace("FSQL_ExecThenReadAhead", TRACE_LEVEL_LIB);
    if (selects.empty() || !esql_reads_ahead()) {
        for (const char *text : texts)
            (void)FSQL_exec_immed_no_stat(text, nullptr);
        FSQL_ReadAheadSelects(selects);
        return;
    }
    // What FSQL_exec_immed_no_stat does around each statement's run, for
    // all of them before they go.
    std::vector<std::string> statements;
    for (const char *text : texts) {
        std::string rewritten;
        SQLDA *in = nullptr;
        Rc r = build_statement(text, nullptr, nullptr, &rewritten, &in, nullptr, 1);
        FSQL_FreeSQLDA(in);
        if (r != RC_OK) {
            errlog_write(text != nullptr ? text : "");
            continue;
        }
        if (before_write(rewritten.c_str(), nullptr) != RC_OK)
            continue;
        statements.push_back(std::move(rewritten));
    }
    std::vector<MadeAhead> made = make_ahead(selects);
    std::vector<std::unique_ptr<FsqlDecimalInput>> exchanges;
    const int32_t status = esql_execute_then_read_ahead(statements, engine_selects(made, exchanges));
    free_made(made);
    if (status == -908 || status == -1012)
        (void)FSQL_MapSqlStatus(); // a lost connection, as any statement meets it
}
