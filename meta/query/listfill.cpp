// meta/query/listfill.cpp - lists and panels filled with the objects of a
// class or from a stored query, and the stoppable select into an Array.
//
// A table frame object's rows begin with the service columns ZZ_UPDATE_ROW,
// ZZ_SEL_MARK and ZZ_ROW_ID, so field i is column i + 3; a panel's Entity
// begins with one, so field i is column i + 1. Rows are fetched into a part
// of a row descriptor whose elements are named after the fields' attributes,
// in the order of the select list, and copied by position, so two fields of
// one attribute under different aliases never mix. Each appended row gets
// the next row id of its frame object.
#include "meta/query/listfill.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/qtempl.h"
#include "meta/query/clsquery.h"
#include "meta/from_gui.h"
#include "meta/frmrec.h"
#include "meta/query/listorder.h"
#include "meta/query/qtext.h"
#include "meta/query/valuelist.h"
#include "core/mdsc_builder.h"

// Builds a SELECT from a frame object's fields or takes a ready statement, runs it through a
// dynamic cursor and puts the rows into an Array or a panel's Entity. In the two list fills,
// DCOM_Quer_GetBaseMDsc first makes a row descriptor and a part of it for the queried fields;
// fetching into the part fills the row, which is then appended. SelectToArrayWithStop works
// without a frame object: it counts the rows, makes the Array if needed, and fetches under a row
// limit, a duplicate test and a stop request. It reaches its progress display through the
// callbacks held in this global.
DqurStopPanel dqur_stop_panel{};

namespace {

constexpr const char *AREA = "Query Method";

using dqur_text::rtrimmed;

// The rows the array holds before it must grow; unbounded for a kind that
// grows by itself.
int32_t total_capacity(const Array *a)
{
    // Callers compare the result with INT32_MAX to tell an unbounded array from one whose room
    // must be watched.
    const short kind = ArrayInternalType(a);
    return kind == 1 || kind == 2 ? ArrayTotalCapacity(a) : INT32_MAX;
}

void empty_array(Array *a)
{
    // Deleting from the end keeps the remaining row numbers valid. A failed delete ends the loop,
    // so rows can be left over, which is why fill() reads row_count afterwards.
    while (a->row_count > 0)
        if (ArrayDeleteN(a, a->row_count - 1) != RC_OK)
            break;
}

// The fields of fo that belong to cls (all fields with a class when cls is
// empty), as field indexes.
std::vector<short> fields_of(const FrmObject *fo, const std::string &cls)
{
    // The indexes come out in ascending order, which the range check in DCOM_Quer_GetBaseMDsc
    // relies on. Since field classes are upper-cased for the comparison, cls must arrive in upper
    // case.
    std::vector<short> out;
    for (short i = 0; i < fo->field_count; ++i) {
        const std::string field_cls = str_uppered(rtrimmed(fo->fields[i].cls));
        if (field_cls.empty() || rtrimmed(fo->fields[i].name).empty())
            continue;
        if (cls.empty() || field_cls == cls)
            out.push_back(i);
    }
    return out;
}

[[nodiscard]] short service_columns(const FrmObject *fo)
{
    return fo->kind == FRM_KIND_TABLE ? 3 : 1;
}

// The select list of a part: (alias, attribute) per field, in field order.
std::vector<SelListEl> select_list(const FrmObject *fo, const std::vector<short> &fields, const char *fixed_alias)
{
    // The extra zeroed element ends the list, as the cursor is given no length.
    std::vector<SelListEl> sel(fields.size() + 1);
    std::memset(sel.data(), 0, sizeof(SelListEl) * sel.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const FrmField &f = fo->fields[fields[k]];
        const std::string alias = rtrimmed(f.alias);
        // The temporary strings behind these c_str() pointers live until the call returns, so they
        // must stay inside this one expression.
        sql_list_name(sel[k], fixed_alias ? fixed_alias : (alias.empty() ? rtrimmed(f.cls).c_str() : alias.c_str()),
                      rtrimmed(f.name).c_str());
    }
    return sel;
}

// Runs the select into the frame object (steps shared by both fills).
Rc fill(FrmObject *fo, const char *text, SelListEl *sel, QueryDescrEl *values, const MDscEl *classes, MDscEl *row,
        MDscEl *part, short keep)
{
    Array *rows = frm_array_of(fo);
    Entity *panel = rows ? nullptr : frm_entity_of(fo);
    if (!rows && !panel)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, fo->id);
    int32_t limit = 0;
    int32_t before = 0;
    if (rows) {
        // A limit of 0 means no limit. Kinds 1 and 2 are held to their present capacity because
        // this function does not enlarge them; a panel takes one row.
        limit = ArrayInternalType(rows) == 1 || ArrayInternalType(rows) == 2 ? total_capacity(rows) : 0;
        if (!keep)
            empty_array(rows);
        before = rows->row_count;
    } else {
        limit = 1;
    }
    DynSelect *ds = nullptr;
    Rc rc = OpenCursor(text, sel, values, classes, 1, OPEN_FLEXIBLE, &ds);
    if (rc != RC_OK)
        return rc;
    int32_t fetched = 0;
    short row_id_index = -1;
    if (rows)
        MDscFindValue(row, "ZZ_ROW_ID", &row_id_index);
    while (limit <= 0 || fetched < limit) {
        // Emptying has to come before the fetch, since part shares the row's values. It clears the
        // columns that the query does not supply, which would otherwise carry over from the
        // previous row.
        if (rows)
            MDscSetEmptyAll(row);
        rc = ExecFetch(part, 0, 1, nullptr, &ds);
        if (rc != RC_OK)
            break;
        ++fetched;
        // A panel needs no append: its row shares the Entity's values, so the fetch has already
        // filled it.
        if (!rows)
            continue;
        // The loop condition counts fetched rows, not the ones kept from before, so a full array
        // is caught here. With capacity 10 and 4 rows kept, six rows are added and the seventh is
        // fetched and dropped.
        if (rows->row_count >= limit && limit > 0)
            break;
        // The counter is not reset when the array is emptied, so a refill goes on with new ids
        // instead of repeating those of the removed rows.
        const int32_t id = ++fo->row_id_counter;
        if (row_id_index >= 0)
            DescrBuilder(row).set_n(row_id_index, 0, &id);
        rc = ArrayAddRow(rows, row, 1);
        if (rc != RC_OK)
            break;
    }
    ExecCloseCursor(&ds);
    if (rc == RC_FAILED)
        return RC_FAILED;
    fo->pending = 1;
    // Kept rows count as a result: "not found" needs both an empty fetch and an array that was
    // empty before it.
    return fetched == 0 && before == 0 ? RC_NOT_FOUND : RC_OK;
}

// An empty choice: a row with every value empty, sorted before the others
// on the fields' columns.
[[nodiscard]] Rc add_empty_row(FrmObject *fo, MDscEl *row, const std::vector<short> &fields)
{
    Array *rows = frm_array_of(fo);
    if (!rows)
        return RC_OK;
    // The row still holds the last fetched values, so it is emptied before it serves as the empty
    // choice.
    MDscSetEmptyAll(row);
    short row_id_index = -1;
    MDscFindValue(row, "ZZ_ROW_ID", &row_id_index);
    const int32_t id = ++fo->row_id_counter;
    if (row_id_index >= 0)
        DescrBuilder(row).set_n(row_id_index, 0, &id);
    if (ArrayAddRow(rows, row, 1) != RC_OK)
        return RC_FAILED;
    std::vector<short> positions;
    // Field indexes become column positions by skipping the service columns: field 0 of a table is
    // column 3.
    for (short f : fields)
        positions.push_back(static_cast<short>(f + service_columns(fo)));
    MDscOwner keys;
    ArrayMDscToBase(rows);
    if (MDscCreateMDscPart(&keys.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, ArrayGetMDsc(rows),
                           positions.data(), static_cast<short>(positions.size())) != RC_OK)
        return RC_FAILED;
    // The sort covers the whole array, including rows kept from an earlier fill, and replaces the
    // order in which the cursor delivered them.
    return ArraySort(rows, keys.d, nullptr) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

// On success *part is still null when no field matches, so callers check their field list before
// using it. The caller owns both descriptors, even after a failure, when *row may already exist.
Rc DCOM_Quer_GetBaseMDsc(FrmObject *fo, const char *cls, MDscEl **row, MDscEl **part)
{
    TraceScope trace("DCOM_Quer_GetBaseMDsc");
    *row = nullptr;
    *part = nullptr;
    Array *rows = frm_array_of(fo);
    Entity *panel = rows ? nullptr : frm_entity_of(fo);
    if (!rows && !panel)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, fo ? fo->id : "");
    const std::vector<short> fields = fields_of(fo, str_uppered(rtrimmed(cls)));
    std::vector<short> positions;
    for (short f : fields)
        positions.push_back(static_cast<short>(f + service_columns(fo)));
    const MDscEl *layout = rows ? ArrayGetMDsc(rows) : panel->descr;
    if (rows)
        ArrayMDscToBase(rows);
    // For an Array the row gets values of its own, to be copied in on append; for a panel it
    // shares the Entity's values, so fetched data lands there directly.
    if (MDscCreateMDsc(row, MDSC_NAMES_IN_BLOCK, rows ? MDSC_VALUES_IN_BLOCK : MDSC_VALUES_SHARED, nullptr, layout) !=
        RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", AREA);
    if (positions.empty())
        return RC_OK;
    // Positions ascend, so checking the last one covers them all. A table with 5 columns, for
    // example, has no place for field 2, whose position is 5.
    if (positions.back() >= MDscCount(*row))
        return mess_report("S-0245-COMM-NOTCONSISTENTDB", AREA, 1, fo->id);
    if (MDscCreateMDscPart(part, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, *row, positions.data(),
                           static_cast<short>(positions.size())) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", AREA);
    // The part takes over the layout's column names, so they are replaced by the attribute names,
    // which the statement builder works from.
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (MDscChangeNameN(*part, rtrimmed(fo->fields[fields[k]].name).c_str(), 0, static_cast<short>(k)) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", AREA);
    return RC_OK;
}

Rc DCOM_Quer_BaseClassFullList(FrmObject *fo, const char *cls, short keep, const char *extra, short empty_row)
{
    TraceScope trace("DCOM_Quer_BaseClassFullList");
    const std::string klass = str_uppered(rtrimmed(cls));
    MDscOwner row, part, classes;
    Rc rc = DCOM_Quer_GetBaseMDsc(fo, klass.c_str(), &row.d, &part.d);
    if (rc != RC_OK)
        return rc;
    // This is the same selection that DCOM_Quer_GetBaseMDsc made, so entry k of the select list
    // and element k of the part belong to one field. Changing one without the other would put
    // values into the wrong columns.
    const std::vector<short> fields = fields_of(fo, klass);
    if (fields.empty())
        return mess_report("S-0023-COMM-INV_QUERY", AREA, 2, klass.c_str(), fo->id);
    if (MDscAddEl(&classes.d, 1, "TRG", KDT_STR_TYPE, 32, 0, klass.c_str()) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", AREA);
    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    SelColumn *columns = nullptr;
    rc = DCOM_Build_Query_Statement(klass.c_str(), extra, part.d, &statement, &values, &columns);
    if (rc == RC_OK) {
        std::vector<SelListEl> sel = select_list(fo, fields, "TRG");
        rc = fill(fo, statement, sel.data(), values, classes.d, row.d, part.d, keep);
        // The empty row is added after an empty result too, but rc then remains RC_NOT_FOUND
        // although the list holds that row.
        if (rc != RC_FAILED && empty_row == 1 && add_empty_row(fo, row.d, fields) != RC_OK)
            rc = RC_FAILED;
    }
    // The three pointers start as null and are released here on both outcomes of the builder and
    // of the fill.
    std::free(statement);
    std::free(columns);
    DQUR_FreeQueryDescr(&values, 0);
    return rc;
}

Rc DCOM_Quer_FullList(FrmObject *fo, const QueryTemplate *stored, const MDscEl *mapping, const char *order_text,
                      short keep)
{
    TraceScope trace("DCOM_Quer_FullList");
    MDscOwner row, part, classes;
    Rc rc = DCOM_Quer_GetBaseMDsc(fo, nullptr, &row.d, &part.d);
    if (rc != RC_OK)
        return rc;
    const std::vector<short> fields = fields_of(fo, "");
    if (fields.empty())
        return mess_report("S-0237-COMM-INV_BASE_CLASS", AREA, 1, fo->id);
    std::string select, from;
    // Each alias enters FROM once, with its class taken from the first field that uses it. Fields
    // NAME and AGE of class PERSON under alias P give "SELECT P.NAME, P.AGE FROM &P P" and the
    // class entry P = PERSON.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const FrmField &f = fo->fields[fields[k]];
        const std::string cls = str_uppered(rtrimmed(f.cls));
        std::string alias = str_uppered(rtrimmed(f.alias));
        if (alias.empty())
            alias = cls;
        select += (k == 0 ? "SELECT " : ", ") + alias + "." + str_uppered(rtrimmed(f.name));
        short idx = -1;
        if (classes.d)
            MDscFindValue(classes.d, alias.c_str(), &idx);
        if (idx >= 0)
            continue;
        from += (from.empty() ? " FROM &" : ", &") + alias + " " + alias;
        if (MDscAddEl(&classes.d, 1, alias.c_str(), KDT_STR_TYPE, 32, 0, cls.c_str()) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", AREA);
    }
    std::string text = select + from;
    QueryTemplate fresh;
    // The template only borrows text and classes.d, so both must outlive the MSEL_ChangeSelect
    // call.
    fresh.text = text.data();
    fresh.aliases = classes.d;
    QueryTemplate result;
    if (stored) {
        rc = MSEL_ChangeSelect(&fresh, stored, &result, mapping, nullptr);
        if (rc != RC_OK)
            return rc;
    }
    // Without a stored query the generated text runs as it is, with no conditions and no bound
    // values.
    std::string statement = stored ? std::string(result.text ? result.text : "") : text;
    char *order = nullptr;
    rc = DCOM_Quer_CreateOrderBy(fo, order_text, &order);
    if (rc == RC_OK && order)
        statement += order;
    std::free(order);
    if (rc == RC_OK) {
        std::vector<SelListEl> sel = select_list(fo, fields, nullptr);
        rc = fill(fo, statement.c_str(), sel.data(), stored ? result.values : nullptr,
                  stored ? result.aliases : classes.d, row.d, part.d, keep);
    }
    // The values and aliases of result are in use while the cursor runs, so the template is freed
    // after the fill.
    if (stored)
        MSEL_FreeTemplate(&result);
    return rc;
}

namespace {

// "SELECT COUNT(*)" over the statement's FROM and WHERE, summed over the
// subclass combinations of the dynamic select.
[[nodiscard]] Rc count_rows(const char *statement, QueryDescrEl *values, const MDscEl *classes, short open_mode,
                            int32_t *count)
{
    *count = 0;
    const std::string text = statement ? statement : "";
    // The keywords are searched in an upper-case copy, but the offsets are applied to the original
    // text, so that literals keep their case. Both strings must therefore have the same length.
    const std::string up = str_uppered(text);
    const std::size_t from = up.find(" FROM ");
    // A statement without FROM counts as 0 rows and is not an error.
    if (from == std::string::npos)
        return RC_OK;
    // An absent keyword gives npos, the largest value, so std::min ignores it. "SELECT T.A FROM &T
    // T WHERE T.B = 1 ORDER BY T.A" becomes "SELECT COUNT(*) FROM &T T WHERE T.B = 1".
    std::size_t end = text.size();
    for (const char *cut : {" ORDER BY ", " GROUP BY ", " HAVING "})
        end = std::min(end, up.find(cut, from));
    const std::string counting = "SELECT COUNT(*)" + text.substr(from, end - from);
    SelListEl sel[2]{};
    sql_list_name(sel[0], "CNT", "COUNT");
    DynSelect *ds = nullptr;
    Rc rc = OpenCursor(counting.c_str(), sel, values, classes, 1, open_mode, &ds);
    if (rc != RC_OK)
        return rc;
    MDscOwner out;
    if (MDscAddEl(&out.d, 1, "COUNT", KDT_LONG_TYPE, 4, 0, nullptr) != RC_OK) {
        ExecCloseCursor(&ds);
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    }
    while ((rc = ExecFetch(out.d, 0, 1, nullptr, &ds)) == RC_OK) {
        if (out.d[0].value)
            *count += unaligned_load<int32_t>(out.d[0].value);
    }
    ExecCloseCursor(&ds);
    // The loop ends with a result other than RC_OK, so only RC_FAILED is passed on as a failure;
    // running out of rows is success.
    return rc == RC_FAILED ? RC_FAILED : RC_OK;
}

} // namespace

// An array made here goes to the caller through *array and stays there if a later step fails, as
// do rows already added. A limit of 0 or less means no limit.
Rc SelectToArrayWithStop(const char *statement, SelListEl *sel, QueryDescrEl *values, const MDscEl *classes,
                         short open_mode, Array **array, const MDscEl *key, int32_t limit, int32_t growth, short shrink,
                         void *buffer, int32_t buffer_rows, short by_order)
{
    TraceScope trace("SelectToArrayWithStop");
    const bool given = *array && ArrayGetMDsc(*array);
    bool grows = false;
    int32_t capacity = INT32_MAX;
    int32_t existing = 0;
    if (given) {
        grows = ArrayInternalType(*array) == 2;
        capacity = total_capacity(*array);
        existing = (*array)->row_count;
    } else {
        // A new array may grow only if it has no buffer from the caller and was given a starting
        // size.
        grows = !buffer && buffer_rows > 0;
        if (limit > 0 && limit < buffer_rows && shrink)
            buffer_rows = limit;
        if (buffer_rows > 0)
            capacity = buffer_rows;
    }
    bool full = false; // no room at all: nothing is read
    // With growth 0 the limit is cut to the free room: capacity 100, 90 rows present and limit 50
    // give 10. No free room gives 0, which the loop would take as unlimited, hence the separate
    // flag.
    if (growth == 0 && capacity != INT32_MAX && (limit <= 0 || capacity - existing < limit)) {
        limit = capacity - existing;
        full = limit <= 0;
    }

    int32_t count = 0;
    Rc rc = count_rows(statement, values, classes, open_mode, &count);
    if (rc != RC_OK)
        return rc;
    // The count decides whether the progress panel opens and serves as its scale; the fetch loop
    // does not rely on it to know when to end.
    const bool panel = count >= 50 && dqur_stop_panel.open;

    DynSelect *ds = nullptr;
    rc = OpenCursor(statement, sel, values, classes, 20, open_mode, &ds);
    if (rc != RC_OK)
        return rc;
    const MDscEl *layout = ds->reader ? ds->reader->row : ds->sel;
    if (!given) {
        MDscOwner copy;
        rc = MDscCreateMDsc(&copy.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, layout);
        if (rc == RC_OK)
            rc = ArrayCreateAdv(array, copy.release(), 1, 1, buffer, buffer_rows, 0);
        if (rc != RC_OK) {
            ExecCloseCursor(&ds);
            return RC_FAILED;
        }
        // A new array has the cursor's own columns in the same order, so copying by position fits
        // whatever the caller asked for.
        by_order = 1;
    }
    Array *arr = *array;
    ArrayMDscToBase(arr);
    MDscOwner row, keys;
    rc = MDscCreateMDsc(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(arr));
    // The key part shares the row's values, so after each fetch it already holds the key of the
    // current row for ArraySearch. Key names that the row lacks are left out, and with none left
    // there is no duplicate test.
    if (rc == RC_OK && key) {
        std::vector<short> positions;
        for (short k = 0; key[k].name; ++k) {
            short idx = -1;
            MDscFindValue(row.d, key[k].name, &idx);
            if (idx >= 0)
                positions.push_back(idx);
        }
        rc = MDscCreateMDscPart(&keys.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, row.d, positions.data(),
                                static_cast<short>(positions.size()));
        if (rc != RC_OK)
            rc = mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    }
    if (rc != RC_OK) {
        ExecCloseCursor(&ds);
        return RC_FAILED;
    }

    // A stop request left from an earlier run would end this one before its first row.
    if (dqur_stop_panel.set_stop)
        dqur_stop_panel.set_stop(0);
    const int32_t scale = limit > 0 && limit < count ? limit : count;
    if (panel) {
        (void)dqur_stop_panel.open("STitQryPrg");
        if (dqur_stop_panel.show)
            (void)dqur_stop_panel.show(10);
    }
    int32_t handled = 0;
    int32_t fetched = 0;
    rc = RC_OK;
    while (!full) {
        // Stopping is not a failure: rc is still RC_OK from the last step, and the rows added so
        // far are kept.
        if (dqur_stop_panel.get_stop && dqur_stop_panel.get_stop() == 1)
            break;
        if (limit > 0 && handled >= limit)
            break;
        MDscSetEmptyAll(row.d);
        rc = ExecFetch(row.d, 0, by_order ? 1 : 0, nullptr, &ds);
        if (rc != RC_OK)
            break;
        ++fetched;
        // Progress runs from 20 towards 100: 50 rows handled on a scale of 200 show 40. The
        // product is formed in 64 bits because handled * 80 passes the 32-bit range above some
        // 26.8 million rows.
        if (panel && handled % 10 == 0 && dqur_stop_panel.show && scale > 0)
            (void)dqur_stop_panel.show(static_cast<short>(20 + static_cast<int64_t>(handled) * 80 / scale));
        // A duplicate counts as fetched but not as handled, so it uses up neither limit nor room.
        if (keys.d && MDscCount(keys.d) > 0 && ArraySearch(arr, keys.d) == RC_OK)
            continue;
        // existing + handled is the present number of rows, so the array is enlarged just before
        // the append that would not fit.
        if (grows && growth > 0 && existing + handled >= total_capacity(arr)) {
            rc = ArraySizeChange(arr, total_capacity(arr) + growth);
            if (rc != RC_OK)
                break;
        }
        rc = ArrayAddRow(arr, row.d, by_order ? 1 : 0);
        if (rc != RC_OK)
            break;
        ++handled;
    }
    if (panel && dqur_stop_panel.close)
        (void)dqur_stop_panel.close();
    ExecCloseCursor(&ds);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // Unused room is given back only for an array that can grow, and an empty one keeps its size.
    if (grows && shrink && arr->row_count > 0 && arr->row_count < total_capacity(arr) &&
        ArraySizeChange(arr, arr->row_count) != RC_OK)
        return RC_FAILED;
    // Based on rows fetched, not added: a result made up of duplicates is RC_OK, while an array
    // with no free room gives RC_NOT_FOUND because nothing was read.
    return fetched == 0 ? RC_NOT_FOUND : RC_OK;
}
