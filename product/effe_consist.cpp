// product/effe_consist.cpp - date-effectivity consistency of revisions
// (see effe_consist.h).
//
// The neighbours are read with the record's key (identifier 0 without
// REVISION) bound as parameters; the dates and the status enter the text as
// numbers the code formats itself. The neighbours are read whole before any
// is repaired, since each repair runs the object store's update again.
//
// The last read's rows are kept with the connection's change count after it
// (esql_change_count). A later check of the same object whose interval lies
// inside the kept one, while nothing ran since but the updates this rule
// checked (each accounted for by the row it will leave, EFFE_NoteUpdated),
// takes its neighbours from them when at most one is left, so that no order
// of rows comes into it: the check-in's three checks of one object read once.
#include "product/effe_consist.h"
#include "product/effe_record.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/kept_text.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "db/from_product.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/element_names.h"
#include "db/setup.h"
#include "db/stmtbuild.h"
#include "db/store_util.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_derive.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *kArea = "Date Effectivity";
constexpr short kReadKind = 19; // SelectTransaction kind of the neighbour read (slot 19)
constexpr long kReleased = 7;

[[nodiscard]] Rc inconsistent()
{
    return mess_report("E-1021-DB_INCONSIST", kArea);
}

bool get_date(const MDscEl *dsc, const char *name, int32_t *out)
{
    short i = store::find_el(dsc, name);
    if (i < 0)
        return false;
    *out = static_cast<int32_t>(store::el_long(dsc, name, KDT_EMPTY_DATE));
    return true;
}

[[nodiscard]] Rc set_date(MDscEl *dsc, const char *name, int32_t value)
{
    short i = store::find_el(dsc, name);
    if (i < 0)
        return RC_OK;
    return MDscSetValueTypeN(dsc, i, KDT_LONG_TYPE, 0, &value);
}

// A setup value as read_setup gave it, with the setup store's change count
// after the read: it holds while the count stands.
struct KeptSetup {
    std::string name;
    bool required;
    uint64_t at;
    short value;
};

// Reads a setup value; absent CONSIST_MODE and any failure are reported. A
// value read without a report is taken again while the setup store stands
// as it stood after that read (every check of an update asks for two).
[[nodiscard]] Rc read_setup(const char *name, short *value, bool required)
{
    static std::vector<KeptSetup> kept;
    const uint64_t now = STUP_ChangeCount();
    for (const KeptSetup &k : kept)
        if (k.at == now && k.required == required && k.name == name) {
            *value = k.value;
            return RC_OK;
        }
    const auto keep = [&](short v) {
        const uint64_t at = STUP_ChangeCount(); // after the read, which loads the store on its first use
        for (KeptSetup &k : kept)
            if (k.required == required && k.name == name) {
                k.at = at;
                k.value = v;
                return;
            }
        kept.push_back({name, required, at, v});
    };
    Rc rc = store::setup_short(name, value);
    if (rc == RC_OK && *value == KDT_EMPTY_SHORT)
        rc = RC_NOT_FOUND;
    if (rc == RC_OK) {
        keep(*value);
        return RC_OK;
    }
    if (rc == RC_NOT_FOUND && !required) {
        *value = 0;
        keep(0);
        return RC_OK;
    }
    mess_report("E-3056-COMM-ERR_RETURNED", kArea, 1, "STUP_GetValue");
    return rc;
}

bool may_ask_user()
{
    const ProcSettings *s = settings_get();
    return s->interactive && !s->workflow_context;
}

using Row = std::shared_ptr<MDscEl>;

Row shared_row(MDscEl *dsc)
{
    return Row(dsc, [](MDscEl *d) { MDscFree(d, 1); });
}

// The released revisions of the record's object whose intervals overlap
// [from, thru), in the class's full layout.
[[nodiscard]] Rc read_neighbours(const char *cls, const MDscEl *key, int32_t from, int32_t thru, bool with_status,
                                 std::vector<Row> *rows)
{
    MDscOwner full;
    Rc rc = MDscCreateDBObj(&full.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls);
    if (rc != RC_OK)
        return rc;
    std::string text;
    SqldaOwner in;
    rc = sql_create(SQL_KIND_SELECT, cls, &text, &in.s, key, full.d, nullptr, 0);
    if (rc != RC_OK)
        return rc;
    char extra[160];
    std::snprintf(extra, sizeof extra, " AND DATE_EFF_FROM < %ld AND DATE_EFF_THRU > %ld", static_cast<long>(thru),
                  static_cast<long>(from));
    text += extra;
    if (with_status)
        text += " AND STATUS = 7";
    SqlCursor *cur = nullptr;
    rc = SelectTransaction(text.c_str(), in.s, full.d, kReadKind, OPEN_FLEXIBLE, &cur);
    while (rc == RC_OK) {
        MDscEl *row = nullptr;
        rc = FetchDB(&row, cur);
        if (rc != RC_OK)
            break;
        MDscEl *copy = nullptr;
        rc = MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, full.d);
        if (rc == RC_OK)
            rc = MDscCopyValuesByOrder(copy, row, 0);
        Row kept = shared_row(copy);
        if (rc != RC_OK)
            break;
        rows->push_back(std::move(kept));
    }
    close_cursor(&cur);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The values of a key's elements as one text, with their names and types:
// equal texts, equal keys.
std::string key_text(const MDscEl *key)
{
    std::string t;
    for (short i = 0; key && key[i].name; ++i) {
        t += key[i].name;
        t += '\0';
        t += static_cast<char>(key[i].type);
        if (!key[i].value)
            t += '\1';
        else if (type_is_text(key[i].type))
            t.append(static_cast<const char *>(key[i].value)).append(1, '\0');
        else
            t.append(static_cast<const char *>(key[i].value), static_cast<size_t>(mdsc_value_capacity(key[i])));
    }
    return t;
}

// Whether row's elements named as key's hold key's values: 1 yes, 0 no (a
// value differs beyond trailing blanks), -1 not sure (an element missing or
// of another type or length, or texts equal but for trailing blanks, which
// the database may take as equal).
int same_key(const MDscEl *row, const MDscEl *key)
{
    int same = 1;
    for (short i = 0; key && key[i].name; ++i) {
        const short at = store::find_el(row, key[i].name);
        if (at < 0 || row[at].type != key[i].type || row[at].length != key[i].length)
            return -1;
        const void *a = row[at].value, *b = key[i].value;
        if (!a || !b) {
            if (a != b)
                return -1;
            continue;
        }
        if (type_is_text(key[i].type)) {
            const char *x = static_cast<const char *>(a), *y = static_cast<const char *>(b);
            if (std::strcmp(x, y) == 0)
                continue;
            if (store::trimmed(x) == store::trimmed(y))
                return -1;
            same = 0;
        } else if (std::memcmp(a, b, static_cast<size_t>(mdsc_value_capacity(key[i]))) != 0) {
            same = 0;
        }
    }
    return same;
}

// A row's dates, when both hold a date (no empty one, for which the
// database's comparison is not this one).
bool row_dates(const MDscEl *row, int32_t *from, int32_t *thru)
{
    const short f = store::find_el(row, "DATE_EFF_FROM"), t = store::find_el(row, "DATE_EFF_THRU");
    if (f < 0 || t < 0 || !row[f].value || !row[t].value)
        return false;
    *from = static_cast<int32_t>(store::el_long_at(row, f, KDT_EMPTY_DATE));
    *thru = static_cast<int32_t>(store::el_long_at(row, t, KDT_EMPTY_DATE));
    return *from != KDT_EMPTY_DATE && *thru != KDT_EMPTY_DATE;
}

// The rows the last neighbour read gave (class, the object's key, whether
// STATUS 7 was asked, the interval), as the database holds them while the
// change count is `changes`.
struct KnownNeighbours {
    bool valid = false;
    std::string cls;
    MDscOwner key;
    std::string key_values;
    bool with_status = false;
    int32_t from = 0, thru = 0;
    std::vector<Row> rows;
    // Each row's identity, found when first asked for (the rows are not
    // written to while kept): 1 found, 0 none, -1 not asked yet.
    std::vector<int8_t> identified;
    std::vector<ObjectId> ids;
    uint64_t changes = 0;

    void set_rows(std::vector<Row> r)
    {
        rows = std::move(r);
        identified.assign(rows.size(), -1);
        ids.assign(rows.size(), ObjectId{});
    }
    bool identity(size_t i, ObjectId *id)
    {
        if (identified[i] < 0)
            identified[i] = store::identity_of(rows[i].get(), &ids[i]) ? 1 : 0;
        *id = ids[i];
        return identified[i] == 1;
    }
};

KnownNeighbours &known()
{
    static KnownNeighbours k;
    return k;
}

void forget_known()
{
    KnownNeighbours &k = known();
    k.valid = false;
    k.set_rows({});
    MDscFree(k.key.d, 1);
    k.key.d = nullptr;
}

// Whether row belongs to the kept rows' set: released (when asked) and
// overlapping the interval. *sure false: its dates cannot be compared here.
bool in_known_set(const KnownNeighbours &k, const MDscEl *row, int32_t from, int32_t thru, bool *sure)
{
    int32_t f = 0, t = 0;
    *sure = row_dates(row, &f, &t);
    if (!*sure)
        return false;
    if (k.with_status && store::el_long(row, "STATUS", -1) != kReleased)
        return false;
    return f < thru && t > from;
}

// The neighbours from the kept rows, when they answer: the same class, key
// and status term, an interval inside the kept one, nothing run since, and
// at most one row left.
bool known_neighbours(const std::string &cls, const std::string &key_values, int32_t from, int32_t thru,
                      bool with_status, std::vector<Row> *rows)
{
    const KnownNeighbours &k = known();
    if (!k.valid || k.changes != esql_change_count() || k.cls != cls || k.with_status != with_status ||
        k.key_values != key_values || from < k.from || thru > k.thru)
        return false;
    std::vector<Row> found;
    for (const Row &r : k.rows) {
        bool sure = false;
        if (in_known_set(k, r.get(), from, thru, &sure))
            found.push_back(r);
        if (!sure || found.size() > 1)
            return false;
    }
    *rows = std::move(found);
    return true;
}

// The neighbours of the object with the key, from the kept rows or read
// (and then kept).
[[nodiscard]] Rc neighbours(const std::string &cls, const MDscEl *key, int32_t from, int32_t thru, bool with_status,
                            std::vector<Row> *rows)
{
    const std::string key_values = key_text(key);
    if (known_neighbours(cls, key_values, from, thru, with_status, rows))
        return RC_OK;
    forget_known();
    Rc rc = read_neighbours(cls.c_str(), key, from, thru, with_status, rows);
    if (rc != RC_OK)
        return rc;
    KnownNeighbours &k = known();
    rc = MDscCreateMDsc(&k.key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key);
    if (rc == RC_OK)
        rc = MDscCopyValuesByOrder(k.key.d, key, 0);
    if (rc != RC_OK) {
        forget_known();
        return RC_OK; // the rows read stand; only nothing is kept
    }
    k.valid = true;
    k.cls = cls;
    k.key_values = key_values;
    k.with_status = with_status;
    k.from = from;
    k.thru = thru;
    k.set_rows(*rows);
    k.changes = esql_change_count();
    return RC_OK;
}

// The row an update checked here leaves, while its statement is the next
// one the connection runs.
struct PendingWrite {
    bool valid = false;
    std::string cls;
    ObjectId id{};
    int same_object = -1; // the kept rows' object: 1 yes, 0 no, -1 not sure
    Row row;
    uint64_t changes = 0;
};

PendingWrite &pending()
{
    static PendingWrite p;
    return p;
}

void forget_pending()
{
    PendingWrite &p = pending();
    p.valid = false;
    p.row.reset();
}

// Whether stored has exactly the elements of the class's record, in order,
// with their types and lengths (the row as the database holds it, not some
// of its values).
bool whole_record(const MDscEl *record, const MDscEl *stored)
{
    short i = 0;
    for (; record[i].name; ++i)
        if (!stored[i].name || std::strcmp(stored[i].name, record[i].name) != 0 || stored[i].type != record[i].type ||
            stored[i].length != record[i].length)
            return false;
    return stored[i].name == nullptr;
}

// After the check of an update: the row it will leave (after, the stored
// row with the new values) noted while the kept rows are current. whole:
// the stored row has the record's layout (whole_record).
void note_pending(const std::string &cls, bool whole, MDscOwner &after)
{
    const KnownNeighbours &k = known();
    if (!k.valid || k.changes != esql_change_count() || k.cls != cls || !whole)
        return;
    PendingWrite &p = pending();
    if (!store::identity_of(after.d, &p.id))
        return;
    p.same_object = same_key(after.d, k.key.d);
    p.cls = cls;
    p.row = shared_row(after.release());
    p.changes = esql_change_count();
    p.valid = true;
}

// Writes a repaired neighbour's dates through the object store. as_read: row
// is the neighbour as read, nothing written to it since.
[[nodiscard]] Rc write_neighbour(const char *cls, const MDscEl *row, int32_t from, int32_t thru, short end_mode,
                                 bool as_read)
{
    MDscOwner key, values;
    Rc rc = MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0);
    if (rc == RC_OK)
        rc = MDscCopyValues(key.d, row, 0);
    if (rc == RC_OK)
        rc = MDscAddEl(&values.d, 1, "DATE_EFF_FROM", KDT_LONG_TYPE, 4, 0, &from);
    if (rc == RC_OK)
        rc = MDscAddEl(&values.d, 1, "DATE_EFF_THRU", KDT_LONG_TYPE, 4, 0, &thru);
    if (rc != RC_OK)
        return rc;
    // Nested in the caller's storing operation: its end mode ends the work.
    short mode = static_cast<short>(end_mode & ~TRANS_END_COMMIT) | TRANS_END_NO_ROLLBACK;
    if (as_read)
        return ETRN_UpdateReadObj(cls, key.d, row, values.d, UPD_REF_CARRY_OVER, mode, 1);
    return ETRN_UpdateObj(cls, 1, key.d, values.d, UPD_REF_CARRY_OVER, mode, 1);
}

// The records whose dates a repair further up the call chain is deciding.
// The repair of a neighbour runs the rule again for it; that check leaves
// these rows alone (the repair that holds one writes it with its own dates
// when it is done), so that revisions which already overlap one another do
// not repair each other without end.
struct UnderRepair {
    std::string cls;
    const MDscEl *record;
};

std::vector<UnderRepair> &under_repair()
{
    static std::vector<UnderRepair> records;
    return records;
}

class RepairScope {
public:
    RepairScope(const std::string &cls, const MDscEl *record) { under_repair().push_back({cls, record}); }
    ~RepairScope() { under_repair().pop_back(); }
    RepairScope(const RepairScope &) = delete;
    RepairScope &operator=(const RepairScope &) = delete;
};

bool repair_under_way(const std::string &cls, const MDscEl *row)
{
    for (const UnderRepair &u : under_repair())
        if (u.cls == cls && MDscCompareIdent(row, u.record, cls.c_str()) == 0)
            return true;
    return false;
}

} // namespace

Rc S_need_cosist(const MDscEl *record)
{
    if (!record)
        return RC_REFUSED;
    return store::has_el(record, "STATUS") && store::has_el(record, "DATE_EFF_FROM") &&
            store::has_el(record, "REVISION")
        ? RC_OK
        : RC_REFUSED;
}

Rc EFFE_MrpConsist(MDscEl *record, const char *cls_in, short fix_mode, short end_mode)
{
    TraceScope trace("EFFE_MrpConsist");
    const std::string cls = store::class_key(cls_in);
    int32_t from = 0, thru = 0;
    if (!get_date(record, "DATE_EFF_FROM", &from) || !get_date(record, "DATE_EFF_THRU", &thru))
        return RC_OK;
    if (thru < from)
        return inconsistent();

    // The object's key: identifier 0 without REVISION.
    MDscOwner ident0;
    Rc rc = MDscCreateIdentObj(&ident0.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0);
    if (rc != RC_OK)
        return rc;
    if (!store::has_el(ident0.d, "REVISION"))
        return RC_OK;
    const char *drop[] = {"REVISION"};
    DescrBuilder(ident0.d).remove(drop, 1);
    rc = MDscCopyValues(ident0.d, record, 0);
    if (rc != RC_OK)
        return rc;
    ClassAttr *status_attr = nullptr;
    const bool with_status = get_attr_descriptor(cls.c_str(), "STATUS", &status_attr, 0) == RC_OK;

    std::vector<Row> rows;
    rc = neighbours(cls, ident0.d, from, thru, with_status, &rows);
    if (rc != RC_OK)
        return rc;

    bool decided = false, repair = false, overlaps = false, repaired_one = false;
    int32_t nf = from, nt = thru;
    const RepairScope scope(cls, record);
    for (const Row &held : rows) {
        const MDscEl *n = held.get();
        short cmp = MDscCompareIdent(n, record, cls.c_str());
        if (cmp == 2)
            return mess_report("S-0209-COMM-UNSUIT_OBJ", kArea);
        if (cmp == 0)
            continue; // the record's own row
        if (under_repair().size() > 1 && repair_under_way(cls, n))
            continue; // its dates are being decided by a repair further up
        overlaps = true;
        if (!decided) {
            decided = true;
            if (fix_mode == 2)
                repair = display_question("Q-1027-MRP_CONST_FIX", kArea) == RC_OK;
            else
                repair = fix_mode == 1;
            if (repair) {
                nf = std::max(from, DATE_Current());
                nt = std::max(thru, nf);
            }
        }
        if (!repair)
            break;
        int32_t n_from = 0, n_thru = 0;
        get_date(n, "DATE_EFF_FROM", &n_from);
        get_date(n, "DATE_EFF_THRU", &n_thru);
        if (n_from > nf)
            n_from = nt; // moved behind the record
        else
            n_thru = nf; // cut before it
        if (n_thru < n_from)
            n_thru = n_from;
        // Each repair runs the store's update, whose own check may repair the
        // later neighbours: only the first is still as read.
        rc = write_neighbour(cls.c_str(), n, n_from, n_thru, end_mode, !repaired_one);
        repaired_one = true;
        if (rc != RC_OK)
            return rc;
    }
    if (overlaps && !repair)
        return inconsistent();
    if (overlaps) {
        rc = set_date(record, "DATE_EFF_FROM", nf);
        if (rc == RC_OK)
            rc = set_date(record, "DATE_EFF_THRU", nt);
    }
    return rc;
}

namespace {

// Where a record holds the elements the rule asks for (store::find_el), by
// the record's class and names: inserts pass records of a few layouts many
// times.
struct RulePlaces {
    std::string cls;
    ElementNames names;
    short status = -1;
    short from = -1;
    short revision = -1;
    short thru = -1;
};

constexpr std::size_t kKeptPlaces = 8;

const RulePlaces &rule_places(const char *cls, const MDscEl *record)
{
    static std::vector<RulePlaces> kept; // most recent first
    const char *c = cls ? cls : "";
    for (const RulePlaces &p : kept)
        if (kept_text_is(p.cls, c) && p.names.same(record))
            return p;
    RulePlaces p;
    p.cls = c;
    p.names = ElementNames::of(record);
    p.status = store::find_el(record, "STATUS");
    p.from = store::find_el(record, "DATE_EFF_FROM");
    p.revision = store::find_el(record, "REVISION");
    p.thru = store::find_el(record, "DATE_EFF_THRU");
    if (kept.size() == kKeptPlaces)
        kept.pop_back();
    kept.insert(kept.begin(), std::move(p));
    return kept[0];
}

} // namespace

Rc EFFE_Consistancy(MDscEl *record, const char *cls, short already_released, short end_mode)
{
    TraceScope trace("EFFE_Consistancy");
    if (!record)
        return RC_OK;
    // S_need_cosist, then the status and DATE_EFF_THRU.
    const RulePlaces &at = rule_places(cls, record);
    if (at.status < 0 || at.from < 0 || at.revision < 0)
        return RC_OK;
    if (store::el_long_at(record, at.status, -1) != kReleased)
        return RC_OK;
    if (at.thru < 0)
        return RC_OK;
    short mode = 0, fix = 0;
    Rc rc = read_setup("CONSIST_MODE", &mode, true);
    if (rc != RC_OK)
        return rc;
    rc = read_setup("CONSIST_FIX", &fix, false);
    if (rc != RC_OK)
        return rc;
    if (fix == 1 && already_released)
        fix = 2;
    if (fix == 2 && !may_ask_user())
        fix = 0;
    if (mode != 0)
        return RC_OK;
    return EFFE_MrpConsist(record, cls, fix, end_mode);
}

namespace {

// The new-values descriptor EFFE_UpdateConsist hands back: the new values'
// elements (and both dates when they hold neither and the row has both),
// with the values of the row as it will be (the record given, or the part
// of it that holds those elements).
[[nodiscard]] Rc values_after(const MDscEl *new_values, const MDscEl *record, short from, short thru, MDscOwner &out,
                              const std::string *record_cls = nullptr)
{
    Rc rc = MDscCreateMDsc(&out.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, new_values);
    const bool add_dates = !store::has_el(new_values, "DATE_EFF_FROM") && !store::has_el(new_values, "DATE_EFF_THRU") &&
        from >= 0 && thru >= 0;
    if (rc == RC_OK && add_dates) {
        rc = MDscAddEl(&out.d, 1, "DATE_EFF_FROM", record[from].type, record[from].length, 0, nullptr);
        if (rc == RC_OK)
            rc = MDscAddEl(&out.d, 1, "DATE_EFF_THRU", record[thru].type, record[thru].length, 0, nullptr);
    }
    if (rc == RC_OK)
        rc = record_cls ? effe::copy_from_record(*record_cls, out.d, record) : MDscCopyValues(out.d, record, 0);
    return rc;
}

// An update the rule leaves alone without a look at the neighbours: the row
// as it will be is not released. When the given row holds the values in the
// record's layout (a copy then changes no value), the new values' elements
// have the types and lengths of the record's (copied as they are), and no
// kept neighbour rows could take the row it leaves, only the record's
// elements the new values and the dates name are filled: the descriptor
// handed back is the one the whole row gives. RC_NOT_FOUND: the whole row
// is needed.
[[nodiscard]] Rc unchecked_update(const std::string &cls, const MDscEl *record, const MDscEl *stored, bool whole,
                                  MDscEl **new_values)
{
    const ProcSettings *st = settings_get();
    if (st->complex_names_exact != 0 || st->complex_names_loose != 0)
        return RC_NOT_FOUND; // names matched one way are then not surely matched the other way
    const KnownNeighbours &k = known();
    if (k.valid && k.changes == esql_change_count() && k.cls == cls)
        return RC_NOT_FOUND; // the row it leaves may be kept
    if (!whole)
        return RC_NOT_FOUND;
    const MDscEl *values = *new_values;
    if (!values)
        return RC_NOT_FOUND;
    const short status = store::find_el(record, "STATUS");
    if (status < 0 || type_is_text(record[status].type))
        return RC_NOT_FOUND;
    short given = -1;
    MDscFindValue(values, record[status].name, &given);
    const bool released = given >= 0 ? store::el_long_at(values, given, -1) == kReleased
                                     : store::el_long_at(stored, status, -1) == kReleased;
    if (released)
        return RC_NOT_FOUND;
    std::vector<short> places;
    for (short i = 0; values && values[i].name; ++i) {
        short at = -1;
        MDscFindValue(record, values[i].name, &at);
        if (at < 0)
            continue;
        if (values[i].value && (values[i].type != record[at].type || values[i].length != record[at].length))
            return RC_NOT_FOUND;
        places.push_back(at);
    }
    const short from = store::find_el(record, "DATE_EFF_FROM"), thru = store::find_el(record, "DATE_EFF_THRU");
    places.push_back(status);
    if (from >= 0)
        places.push_back(from);
    if (thru >= 0)
        places.push_back(thru);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    MDscOwner part;
    Rc rc = MDscCreateMDscPart(&part.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, record, places.data(),
                               static_cast<short>(places.size()));
    if (rc == RC_OK)
        rc = MDscCopyValues(part.d, stored, 0);
    if (rc == RC_OK)
        rc = MDscCopyValues(part.d, values, 0);
    MDscOwner out;
    if (rc == RC_OK)
        rc = values_after(values, part.d, store::find_el(part.d, "DATE_EFF_FROM"),
                          store::find_el(part.d, "DATE_EFF_THRU"), out);
    if (rc != RC_OK)
        return rc;
    *new_values = out.release();
    return RC_OK;
}

} // namespace

Rc EFFE_UpdateConsist(const MDscEl *stored, MDscEl **new_values, const char *cls_in, short end_mode)
{
    TraceScope trace("EFFE_UpdateConsist");
    forget_pending();
    const std::string cls = store::class_key(cls_in);
    MDscOwner row;
    Rc rc = MDscCreateDBObj(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls.c_str());
    if (rc != RC_OK)
        return rc;
    if (S_need_cosist(row.d) != RC_OK)
        return RC_REFUSED;
    // The given record holds the values itself (it is not changed here).
    const bool holds_values = S_need_cosist(stored) == RC_OK;
    // Whether it holds them in the record's layout (copying values changes
    // no element of either).
    const bool whole = holds_values && whole_record(row.d, stored);
    if (holds_values) {
        rc = unchecked_update(cls, row.d, stored, whole, new_values);
        if (rc != RC_NOT_FOUND)
            return rc;
        rc = effe::copy_stored_into_record(cls, row.d, stored, whole);
    } else {
        rc = db_retrieve(cls.c_str(), 1, stored, row.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    }
    if (rc != RC_OK)
        return rc;
    const short released = store::el_long(row.d, "STATUS", -1) == kReleased ? 1 : 0;
    rc = effe::copy_into_record(cls, row.d, *new_values);
    if (rc == RC_OK)
        rc = EFFE_Consistancy(row.d, cls.c_str(), released, end_mode);
    if (rc != RC_OK)
        return rc;

    MDscOwner out;
    rc = values_after(*new_values, row.d, store::find_el(row.d, "DATE_EFF_FROM"),
                      store::find_el(row.d, "DATE_EFF_THRU"), out, &cls);
    if (rc != RC_OK)
        return rc;
    *new_values = out.release();
    if (holds_values)
        note_pending(cls, whole, row);
    return RC_OK;
}

void EFFE_NoteUpdated(const char *cls_in, const MDscEl *identity)
{
    PendingWrite &p = pending();
    if (!p.valid)
        return;
    const Row row = std::move(p.row);
    const PendingWrite was = p;
    forget_pending();
    KnownNeighbours &k = known();
    // Nothing but this update since the check, of the row it checked (an
    // identity held as the row holds it is the row's, noted with it).
    ObjectId id = was.id;
    if (!k.valid || k.changes != was.changes || esql_change_count() != was.changes + 1 ||
        store::class_key(cls_in) != was.cls)
        return;
    if (!store::same_identity_elements(identity, row.get()) &&
        (!store::identity_of(identity, &id) || id.ZZ_ID != was.id.ZZ_ID || id.DB_ZZ_ID != was.id.DB_ZZ_ID))
        return;
    bool sure = was.same_object >= 0;
    const bool member = was.same_object == 1 && in_known_set(k, row.get(), k.from, k.thru, &sure);
    if (!sure) {
        forget_known();
        return;
    }
    std::vector<Row> rows;
    std::vector<int8_t> identified;
    std::vector<ObjectId> ids;
    for (size_t i = 0; i < k.rows.size(); ++i) {
        ObjectId of{};
        if (!k.identity(i, &of)) {
            forget_known();
            return;
        }
        if (of.ZZ_ID != id.ZZ_ID || of.DB_ZZ_ID != id.DB_ZZ_ID) {
            rows.push_back(std::move(k.rows[i]));
            identified.push_back(1);
            ids.push_back(of);
        }
    }
    // The row the update left has the identity noted with it.
    if (member) {
        rows.push_back(row);
        identified.push_back(1);
        ids.push_back(was.id);
    }
    k.rows = std::move(rows);
    k.identified = std::move(identified);
    k.ids = std::move(ids);
    k.changes = esql_change_count();
}
