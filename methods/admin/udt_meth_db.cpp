// methods/admin/udt_meth_db.cpp - the rows of user-defined types as the type
// maintenance changes them (see udt_meth_db.h).
#include "methods/admin/udt_meth_db.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/udtp.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"

namespace {

// Carries out each change to a type's value rows as read, check, write, commit. The UDTA_
// functions that change rows load the type's rows through UDTA_ReadRows or test them in SQL,
// decide on that snapshot, and send statements through exec with their values in a Bound. An
// Operation on the stack spans the writes: a return before commit() rolls them back, and its end
// drops the type cache. The snapshot is not refreshed after a statement, so later steps work out
// orders and ids from the state before the change.
constexpr const char *kArea = "Table maintenance ";
constexpr const char *kTable = "ZZ_UDCDTYPE";

// Bound values of one statement, in the order of their markers &1, &2 ...
class Bound {
public:
    // The length counts the closing zero byte, so "AB" is bound with length 3. It is passed as a
    // short, which limits the text to 32766 characters.
    Bound &text(const char *column, const std::string &v)
    {
        add(column, KDT_STR_TYPE, static_cast<short>(v.size() + 1), v.c_str());
        return *this;
    }
    Bound &number(const char *column, int v)
    {
        const int32_t n = v;
        add(column, KDT_LONG_TYPE, 4, &n);
        return *this;
    }
    // Builds the bind list only now, because add() passes the address of d_.d and may therefore
    // change the pointer; element addresses taken earlier could be stale. The vector holds one
    // default element more than there are columns. The result points into this object, so it is
    // valid until the next list() call or the end of the Bound.
    const QueryDescrEl *list()
    {
        els_.assign(columns_.size() + 1, QueryDescrEl{});
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql_list_name(els_[i], kTable, columns_[i].c_str());
            els_[i].typed = 1;
            els_[i].value = &d_.d[i];
        }
        return els_.data();
    }
    // False once a column could not be added. From then on columns_ still grows but d_ does not,
    // so the two no longer match; exec tests this before it asks for the list.
    bool ok() const { return ok_; }

private:
    // The order of the calls is the order of the markers: the first column added is &1. The same
    // column may be added twice, as shift does for the two ends of its range.
    void add(const char *column, short type, short length, const void *value)
    {
        ok_ = ok_ && MDscAddEl(&d_.d, 1, column, type, length, 0, value) == RC_OK;
        columns_.emplace_back(column);
    }
    MDscOwner d_;
    std::vector<std::string> columns_;
    std::vector<QueryDescrEl> els_;
    bool ok_ = true;
};

// Runs one statement inside the operation's transaction (left open).
Rc exec(const char *text, Bound &b)
{
    if (!b.ok())
        return RC_FAILED;
    const Rc rc = FSQL_exec_immed_no_stat(text, b.list());
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

int as_int(const MDscEl *d, const char *name)
{
    return std::atoi(gen::text_value(d, name).c_str());
}

// One transaction per operation: rolled back unless committed.
class Operation {
public:
    Operation() = default;
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;
    // The cache goes last, after the commit or rollback has settled the rows, so that a later load
    // reads their final state. This also happens when a change was refused.
    ~Operation()
    {
        if (!done_)
            rollback_after_failure();
        UDTP_FreeAll();
    }
    [[nodiscard]] Rc commit()
    {
        done_ = true;
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    }

private:
    bool done_ = false;
};

[[nodiscard]] Rc duplicated(const std::string &what)
{
    return mess_report("S-3125-TRANS-DUPLICATED RECORD", kArea, 1, what.c_str());
}

[[nodiscard]] Rc no_value(const std::string &type, int id)
{
    return mess_report("E-2119-UDTP-NO_VALUE", kArea, 2, type.c_str(), std::to_string(id).c_str());
}

const UdtValueRow *find_id(const std::vector<UdtValueRow> &rows, int id)
{
    for (const auto &r : rows)
        if (r.value_id == id)
            return &r;
    return nullptr;
}

// Reads the type's rows and finds the value of that id among those in use;
// one that is missing or deleted is reported.
[[nodiscard]] Rc read_live_value(const std::string &type, int id, std::vector<UdtValueRow> &rows,
                                 const UdtValueRow *&row)
{
    if (UDTA_ReadRows(type, rows) != RC_OK)
        return RC_FAILED;
    row = find_id(rows, id);
    if (row == nullptr || row->order_no < 0)
        return no_value(type, id);
    return RC_OK;
}

// The deleted row with this code and description, if any.
const UdtValueRow *find_deleted(const std::vector<UdtValueRow> &rows, const std::string &code, const std::string &descr)
{
    for (const auto &r : rows)
        if (r.order_no < 0 && r.code == code && r.descr == descr)
            return &r;
    return nullptr;
}

// A live value with the same code, or any row with the same code and
// description, refuses a new value.
bool clashes(const std::vector<UdtValueRow> &rows, const std::string &code, const std::string &descr)
{
    for (const auto &r : rows) {
        if (r.order_no >= 0 && !code.empty() && r.code == code)
            return true;
        if (r.order_no >= 0 && r.code == code && r.descr == descr)
            return true;
    }
    return false;
}

// Deleted rows hold -1, the starting value, so they never raise the result. With no live row it is
// -1, and the next order becomes 0.
int max_order(const std::vector<UdtValueRow> &rows)
{
    int m = -1;
    for (const auto &r : rows)
        m = std::max(m, r.order_no);
    return m;
}

// Counts deleted rows too, because their ids must stay taken.
int max_id(const std::vector<UdtValueRow> &rows)
{
    int m = -1;
    for (const auto &r : rows)
        m = std::max(m, r.value_id);
    return m;
}

[[nodiscard]] Rc set_order(const std::string &type, int id, int order)
{
    Bound b;
    b.number("ORDER_NO", order).text("TYPE_NAME", type).number("VALUE_ID", id);
    return exec("UPDATE ZZ_UDCDTYPE SET ORDER_NO = &1 WHERE TYPE_NAME = &2 AND VALUE_ID = &3", b);
}

// Moves the orders from..to (both included) by step.
[[nodiscard]] Rc shift(const std::string &type, int from, int to, int step)
{
    if (from > to)
        return RC_OK;
    Bound b;
    b.text("TYPE_NAME", type).number("ORDER_NO", from).number("ORDER_NO", to);
    return exec(step > 0 ? "UPDATE ZZ_UDCDTYPE SET ORDER_NO = ORDER_NO + 1 WHERE TYPE_NAME = &1 AND ORDER_NO >= &2 "
                           "AND ORDER_NO <= &3"
                         : "UPDATE ZZ_UDCDTYPE SET ORDER_NO = ORDER_NO - 1 WHERE TYPE_NAME = &1 AND ORDER_NO >= &2 "
                           "AND ORDER_NO <= &3",
                b);
}

// An empty code or description is stored as one blank, and UDTA_ReadRows trims it back to empty,
// so comparisons see "" on both sides. A duplicate found by the database is reported here; callers
// need only pass the failure on.
[[nodiscard]] Rc insert_row(const std::string &type, int id, int order, const std::string &code,
                            const std::string &descr)
{
    Bound b;
    b.text("TYPE_NAME", type)
        .number("VALUE_ID", id)
        .number("ORDER_NO", order)
        .text("TYPE_CODE", code.empty() ? " " : code)
        .text("SHORT_DESCR", descr.empty() ? " " : descr);
    const Rc rc = exec("INSERT INTO ZZ_UDCDTYPE (ZZ_COUNTER, TYPE_NAME, VALUE_ID, ORDER_NO, TYPE_CODE, SHORT_DESCR) "
                       "VALUES (0, &1, &2, &3, &4, &5)",
                       b);
    return rc == RC_DUPLICATE ? duplicated(type) : rc;
}

// Stores a value at order: a deleted value of the same code and description
// comes back with its id, else a new row takes the largest id plus one.
[[nodiscard]] Rc store_value(const std::string &type, const std::vector<UdtValueRow> &rows, const std::string &code,
                             const std::string &descr, int order, int *value_id)
{
    if (const UdtValueRow *old = find_deleted(rows, code, descr)) {
        *value_id = old->value_id;
        return set_order(type, old->value_id, order);
    }
    *value_id = max_id(rows) + 1;
    return insert_row(type, *value_id, order, code, descr);
}

} // namespace

// Opens no transaction of its own. Deleted rows come first because their order is -1, and the live
// ones follow in list order, which UDTA_MoveValue relies on to find neighbours.
Rc UDTA_ReadRows(const std::string &type, std::vector<UdtValueRow> &rows)
{
    rows.clear();
    Bound b;
    b.text("TYPE_NAME", type);
    if (!b.ok())
        return RC_FAILED;
    const auto take = [&](const MDscEl *d) {
        UdtValueRow r;
        r.value_id = as_int(d, "VALUE_ID");
        r.order_no = as_int(d, "ORDER_NO");
        r.code = str_rtrimmed(gen::text_value(d, "TYPE_CODE"));
        r.descr = str_rtrimmed(gen::text_value(d, "SHORT_DESCR"));
        rows.push_back(std::move(r));
        return RC_OK;
    };
    return gen::each_selected_row(
        "SELECT VALUE_ID, ORDER_NO, TYPE_CODE, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_NAME = "
        "&1 ORDER BY ORDER_NO, VALUE_ID",
        b.list(), 2, take);
}

// A type exists as soon as it has one row, so the default row is what creates it. Its empty code
// is stored as a blank.
Rc UDTA_AddType(const std::string &type_in)
{
    TraceScope trace("UDTA_AddType");
    const std::string type = str_rtrimmed(type_in);
    if (type.empty() || type.find_first_not_of(' ') == std::string::npos)
        return mess_report("W-0113-TRANS-TYPE_NAME", kArea);
    Operation op;
    std::vector<UdtValueRow> rows;
    Rc rc = UDTA_ReadRows(type, rows);
    if (rc != RC_OK)
        return RC_FAILED;
    if (!rows.empty())
        return duplicated(type);
    rc = insert_row(type, 0, 0, "", "Default");
    return rc == RC_OK ? op.commit() : RC_FAILED;
}

// Looks for users of the type first and opens the transaction only when none is found. The
// subquery takes in every row of the type, so an object that holds a deleted value, or the default
// value 0, blocks the deletion too.
Rc UDTA_DeleteType(const std::string &type_in)
{
    TraceScope trace("UDTA_DeleteType");
    const std::string type = str_rtrimmed(type_in);
    // The attributes that refer to the type, and whether an object holds one
    // of its values (names come from the class metadata, checked).
    const auto unused = [&](const MDscEl *ref) -> Rc {
        const std::string cls = str_rtrimmed(gen::text_value(ref, "CLASS_ID"));
        const std::string attr = str_rtrimmed(gen::text_value(ref, "ATTR_NAME"));
        // Table and column names cannot be bound as values and go into the statement text, hence
        // the identifier check. An attribute whose class has no table is skipped, since no object
        // can be stored there.
        if (!fsql::valid_identifier(cls) || !fsql::valid_identifier(attr) || FSQL_TableExists(cls.c_str()) != RC_OK)
            return RC_OK;
        Bound t;
        t.text("TYPE_NAME", type);
        const std::string text = "SELECT COUNT(*) FROM " + cls + " WHERE " + attr +
            " IN (SELECT VALUE_ID FROM ZZ_UDCDTYPE WHERE TYPE_NAME = &1)";
        ArrayOwner n;
        const Rc counted = ArraySelect(text.c_str(), t.list(), 2, &n.a, 0, 1, 0, nullptr, 0);
        if (counted != RC_OK && counted != RC_NOT_FOUND)
            return RC_FAILED;
        // The count is read by the name the result layout gives its only column, as the SELECT
        // sets no alias. ArrayMDscToRow has to place row 0 in the layout before the value can be
        // read.
        if (n.a != nullptr && n.a->row_count > 0 && ArrayMDscToRow(n.a, 0) == RC_OK &&
            std::atoi(gen::text_value(n.a->descr, n.a->descr[0].name).c_str()) > 0)
            return mess_report("E-1035-COMM-NODEL_USED", "Table Maintenance", 2, type.c_str(), cls.c_str());
        return RC_OK;
    };
    Bound b;
    b.text("TYPE_NAME", type);
    if (gen::each_selected_row("SELECT CLASS_ID, ATTR_NAME FROM ZZ_CLASS_ATTR WHERE UDTP_REFERENCE = &1", b.list(), 2,
                               unused) != RC_OK)
        return RC_FAILED;
    Operation op;
    Bound d;
    d.text("TYPE_NAME", type);
    const Rc rc = exec("DELETE FROM ZZ_UDCDTYPE WHERE TYPE_NAME = &1", d);
    return rc == RC_OK ? op.commit() : RC_FAILED;
}

// With live orders 0, 1, 2 the value is stored at 3. No rows at all means the type does not exist,
// as even a new type has its default row. value_id may be null.
Rc UDTA_InsertValue(const std::string &type, const std::string &code_in, const std::string &descr_in, int *value_id)
{
    TraceScope trace("UDTA_InsertValue");
    const std::string code = str_rtrimmed(code_in), descr = str_rtrimmed(descr_in);
    Operation op;
    std::vector<UdtValueRow> rows;
    if (UDTA_ReadRows(type, rows) != RC_OK)
        return RC_FAILED;
    if (rows.empty())
        return mess_report("W-0113-TRANS-TYPE_NAME", kArea);
    if (clashes(rows, code, descr))
        return duplicated(code);
    int id = 0;
    if (store_value(type, rows, code, descr, max_order(rows) + 1, &id) != RC_OK)
        return RC_FAILED;
    if (value_id != nullptr)
        *value_id = id;
    return op.commit();
}

Rc UDTA_AddValue(const std::string &type, const std::string &code_in, const std::string &descr_in, int ref_id,
                 bool before, int *value_id)
{
    TraceScope trace("UDTA_AddValue");
    const std::string code = str_rtrimmed(code_in), descr = str_rtrimmed(descr_in);
    Operation op;
    std::vector<UdtValueRow> rows;
    const UdtValueRow *ref = nullptr;
    if (read_live_value(type, ref_id, rows, ref) != RC_OK)
        return RC_FAILED;
    if (clashes(rows, code, descr))
        return duplicated(code);
    // For live orders 0, 1, 2, adding before order 1 moves 1 and 2 to 2 and 3 and stores the value
    // at 1. Adding after order 2 gives order 3 above top 2, so nothing moves.
    const int order = before ? ref->order_no : ref->order_no + 1;
    const int top = max_order(rows);
    int id = 0;
    // The shift must come first: a value already stored at order would lie in the range and be
    // moved along. A deleted value about to return is still at -1 and stays out of it.
    if (shift(type, order, top, +1) != RC_OK || store_value(type, rows, code, descr, order, &id) != RC_OK)
        return RC_FAILED;
    if (value_id != nullptr)
        *value_id = id;
    return op.commit();
}

// Changes only the two texts; id and place in the list stay, so objects that hold the id show the
// new text.
Rc UDTA_UpdateValue(const std::string &type, int value_id, const std::string &code_in, const std::string &descr_in)
{
    TraceScope trace("UDTA_UpdateValue");
    std::string code = str_rtrimmed(code_in), descr = str_rtrimmed(descr_in);
    Operation op;
    std::vector<UdtValueRow> rows;
    if (UDTA_ReadRows(type, rows) != RC_OK)
        return RC_FAILED;
    const UdtValueRow *row = find_id(rows, value_id);
    if (row == nullptr)
        return no_value(type, value_id);
    // The row itself is skipped, or saving it unchanged would be refused. Deleted rows are
    // compared as well, unlike in clashes: the code of a deleted value refuses the update.
    for (const auto &r : rows) {
        if (r.value_id == value_id)
            continue;
        if ((r.code == code && r.descr == descr) || (!code.empty() && r.code == code))
            return duplicated(code);
    }
    Bound b;
    b.text("TYPE_CODE", code.empty() ? " " : code)
        .text("SHORT_DESCR", descr.empty() ? " " : descr)
        .text("TYPE_NAME", type)
        .number("VALUE_ID", value_id);
    const Rc rc =
        exec("UPDATE ZZ_UDCDTYPE SET TYPE_CODE = &1, SHORT_DESCR = &2 WHERE TYPE_NAME = &3 AND VALUE_ID = &4", b);
    if (rc == RC_DUPLICATE)
        return duplicated(code);
    return rc == RC_OK ? op.commit() : RC_FAILED;
}

Rc UDTA_DeleteValue(const std::string &type, int value_id)
{
    TraceScope trace("UDTA_DeleteValue");
    if (value_id == 0)
        return mess_report("E-2118-UDTP-DELDEFAULT", kArea);
    Operation op;
    std::vector<UdtValueRow> rows;
    const UdtValueRow *row = nullptr;
    if (read_live_value(type, value_id, rows, row) != RC_OK)
        return RC_FAILED;
    // Deleting order 1 out of 0, 1, 2, 3 sets that row to -1 and moves 2 and 3 down to 1 and 2,
    // which closes the gap. The range starts at old + 1, so the deleted row is not touched by the
    // shift.
    const int old = row->order_no;
    if (set_order(type, value_id, -1) != RC_OK || shift(type, old + 1, max_order(rows), -1) != RC_OK)
        return RC_FAILED;
    return op.commit();
}

// The default value has no special treatment and can be moved like the others.
Rc UDTA_MoveValue(const std::string &type, int value_id, bool up)
{
    TraceScope trace("UDTA_MoveValue");
    Operation op;
    std::vector<UdtValueRow> rows;
    if (UDTA_ReadRows(type, rows) != RC_OK)
        return RC_FAILED;
    // Without the deleted rows, the element before or after in this vector is the neighbour the
    // user sees.
    std::vector<UdtValueRow> live;
    for (const auto &r : rows)
        if (r.order_no >= 0)
            live.push_back(r);
    auto it = std::find_if(live.begin(), live.end(), [&](const UdtValueRow &r) { return r.value_id == value_id; });
    if (it == live.end())
        return no_value(type, value_id);
    if ((up && it == live.begin()) || (!up && it + 1 == live.end()))
        return RC_OK;
    const UdtValueRow &other = up ? *(it - 1) : *(it + 1);
    // Both orders come from the copies in live, so the first update does not disturb the second.
    // With ids 0, 5, 7 at orders 0, 1, 2, moving 7 up gives it order 1 and gives 5 order 2.
    if (set_order(type, it->value_id, other.order_no) != RC_OK || set_order(type, other.value_id, it->order_no) != RC_OK)
        return RC_FAILED;
    return op.commit();
}
