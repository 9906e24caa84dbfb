// gui/frm_rows.cpp - reading the frame dictionary rows into their record images.
//
// Every statement is a constant text of this file; every value travels as a
// bound parameter. Rows are fetched through one cursor of the select-to-buffer
// slot and the cursor is closed before the caller sees the rows, so the
// caches the caller then consults may open cursors of their own.
#include "gui/frm_rows.h"

#include "core/result.h"
#include "gui/frm_rows_local.h"

#include "core/settings.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"

#include <cstring>
#include <string>

namespace {

// Raised before the read itself, so a read that fails is counted too. Both the database path and
// the local-table path raise it, and nothing here sets it back.
long g_statements = 0;

constexpr short kCursorKind = 17;

// One output column of a statement. The column "*" stands for the whole row of the table, matching
// the SELECT * or TABLE.* in the text.
struct Column {
    const char *table;
    const char *column;
};

// One bound value, named by the column it is compared with. The text is borrowed and not copied,
// so it must stay valid until fetch_all has returned.
struct Param {
    const char *table;
    const char *column;
    const char *text;
};

// Describes the output columns in the order the statement selects them, which must also be the
// member order of the Row they are fetched into. The list is handed on as a bare pointer without a
// count, so one zeroed element is added as its end: two columns give three elements.
std::vector<SelListEl> select_list(std::initializer_list<Column> columns)
{
    std::vector<SelListEl> sel(columns.size() + 1);
    std::memset(sel.data(), 0, sel.size() * sizeof(SelListEl));
    std::size_t i = 0;
    for (const Column &c : columns) {
        sql_list_name(sel[i], c.table, c.column);
        ++i;
    }
    return sel;
}

// The position in the list decides the marker: the first entry is bound to &1, the second to &2. A
// column compared with two values therefore appears twice. As in select_list, a zeroed element
// ends the list.
std::vector<QueryDescrEl> value_list(const std::vector<Param> &params)
{
    std::vector<QueryDescrEl> list(params.size() + 1);
    std::memset(list.data(), 0, list.size() * sizeof(QueryDescrEl));
    std::size_t i = 0;
    for (const Param &p : params) {
        sql_list_name(list[i], p.table, p.column);
        // The cast is there because the list element holds a plain char pointer; this code does
        // not write through it.
        list[i].value = const_cast<char *>(p.text);
        ++i;
    }
    return list;
}

// The record images align each table's group of columns to its widest
// column (an event row ends padded to 278 before the placing object's id):
// the SQL layer lays joined rows out so while its group-alignment switch is
// on. The switch is process-wide; the caller's value comes back afterwards.
class GroupAlignOn {
public:
    // The member initializer runs before the body, so saved_ takes the caller's value before the
    // switch is set to 1.
    GroupAlignOn() : saved_(FSQL_GetGroupAlignSign()) { FSQL_SetGroupAlignSign(1); }
    ~GroupAlignOn() { FSQL_SetGroupAlignSign(saved_); }
    GroupAlignOn(const GroupAlignOn &) = delete;
    GroupAlignOn &operator=(const GroupAlignOn &) = delete;

private:
    // The value to put back. Copying is deleted because a second object would restore it a second
    // time, perhaps after somebody else had changed the switch.
    short saved_;
};

// Runs one statement and collects its rows as raw memory images, so Row must be a plain struct
// whose layout equals the fetched row. A result without rows is a success with an empty vector; on
// failure the vector is empty as well, never partly filled.
template <class Row>
[[nodiscard]] Rc fetch_all(const char *text, const std::vector<SelListEl> &sel, const std::vector<QueryDescrEl> &values,
                           bool read_only, std::vector<Row> &rows)
{
    rows.clear();
    ++g_statements;
    SqlCursor *cursor = nullptr;
    Rc rc = RC_OK;
    {
        // The block limits the switch to the opening of the cursor. The fetches below, and
        // whatever the caller does next, run with the caller's own value again.
        GroupAlignOn aligned;
        rc = read_only ? open_cursor_readonly(text, sel.data(), values.data(), kCursorKind, &cursor)
                       : open_cursor_flexible(text, sel.data(), values.data(), kCursorKind, &cursor);
    }
    if (rc != RC_OK)
        return RC_FAILED;
    for (;;) {
        // Zeroed for each row, so that padding between members has a fixed content. The images
        // also go to the frame cache file, where leftover stack bytes would make equal rows
        // differ.
        Row row;
        std::memset(&row, 0, sizeof row);
        // The length is passed as a short; the largest image fetched here, FrmFieldRow with 456
        // bytes, is far below its limit.
        rc = exec_fetch(&row, static_cast<short>(sizeof row), cursor);
        if (rc != RC_OK)
            break;
        rows.push_back(row);
    }
    // Closed before the result is judged, so the normal end and a failed fetch both release the
    // cursor. rc still holds the code of the last fetch.
    close_cursor(&cursor);
    // The loop ends on whatever is not RC_OK, and RC_NOT_FOUND is the regular end of the rows.
    // Another code means the result is incomplete, so the rows already read are dropped.
    if (rc != RC_NOT_FOUND) {
        rows.clear();
        return RC_FAILED;
    }
    return RC_OK;
}

// The placements of the frame in the configuration, as a subselect of
// object ids taking the markers first..first+4.
std::string placed_objects(int first)
{
    // Builds marker names: with first = 4, m(0) is "&4" and m(4) is "&8". The text is put together
    // from constants and marker numbers alone; the values are bound separately by
    // with_placed_values.
    auto m = [first](int k) { return "&" + std::to_string(first + k); };
    return "SELECT ZZ_FRO_LINK.FRM_OBJ_ID FROM ZZ_FRO_LINK WHERE ZZ_FRO_LINK.FRM_ID=" + m(0) +
        " AND (ZZ_FRO_LINK.CONFIGURATION1=" + m(1) + " OR ZZ_FRO_LINK.CONFIGURATION1=" + m(2) +
        ") AND (ZZ_FRO_LINK.CONFIGURATION2=" + m(3) + " OR ZZ_FRO_LINK.CONFIGURATION2=" + m(4) + ")";
}

// Stored in a configuration column, this matches whichever configuration is asked for.
// frm_count_placements accepts it for CONFIGURATION2 but not for CONFIGURATION1.
constexpr const char *kUnconfig = "UNCONFIG";

// The statement's own leading values, then those of placed_objects' markers.
std::vector<QueryDescrEl> with_placed_values(std::vector<Param> leading, const char *frame_id, const char *primary,
                                             const char *secondary)
{
    // The five values must keep the order of the markers in placed_objects, and its argument must
    // be the number of leading values plus one. For object events three leading values take &1 to
    // &3, so the subselect starts at 4 and ends at &8.
    leading.insert(leading.end(),
                   {{"ZZ_FRO_LINK", "FRM_ID", frame_id},
                    {"ZZ_FRO_LINK", "CONFIGURATION1", primary},
                    {"ZZ_FRO_LINK", "CONFIGURATION1", kUnconfig},
                    {"ZZ_FRO_LINK", "CONFIGURATION2", secondary},
                    {"ZZ_FRO_LINK", "CONFIGURATION2", kUnconfig}});
    return value_list(leading);
}

} // namespace

long frm_rows_statements()
{
    // The difference between two calls tells how many reads ran in between.
    return g_statements;
}

namespace {

// The frame definitions come from the local table files in local-table mode.
bool local_mode()
{
    // Asked anew at each read, so a changed setting takes effect with the next one.
    return settings_get()->ltb_mode != 0;
}

} // namespace

// An unknown frame is not an error: the result is 1 with no rows, and the caller has to check for
// that.
Rc frm_read_frame_row(const char *frame_id, bool read_only, std::vector<FrmFrameRow> &rows)
{
    // The comma expression counts the read first and then returns the local reader's result. The
    // local path does not use read_only.
    if (local_mode())
        return ++g_statements, frm_local_frame_row(frame_id, rows);
    TraceScope trace("frm_read_frame_row");
    return fetch_all("SELECT * FROM ZZ_FRAME WHERE FRM_ID=&1", select_list({{"ZZ_FRAME", "*"}}),
                     value_list({{"ZZ_FRAME", "FRM_ID", frame_id}}), read_only, rows);
}

// Counts the placements made for this very primary configuration. Unlike the placement rule of the
// other reads, "UNCONFIG" in CONFIGURATION1 does not count: for primary A and secondary B, a
// placement (A, UNCONFIG) counts and (UNCONFIG, UNCONFIG) does not.
Rc frm_count_placements(const char *frame_id, const char *primary, const char *secondary, long &count)
{
    if (local_mode())
        return ++g_statements, frm_local_count_placements(frame_id, primary, secondary, count);
    TraceScope trace("frm_count_placements");
    // count(*) belongs to no table, so the select list describes it with the pair CONST_NAME and
    // I4, and the row image is a single 32-bit integer.
    struct CountRow {
        int32_t n;
    };
    std::vector<CountRow> rows;
    // Set before the read, so the caller finds 0 after a failure too.
    count = 0;
    const Rc rc = fetch_all("SELECT count(*) FROM ZZ_FRO_LINK WHERE frm_id=&1 AND configuration1=&2 AND "
                            "(configuration2=&3 or configuration2=&4)",
                            select_list({{"CONST_NAME", "I4"}}),
                            value_list({{"ZZ_FRO_LINK", "FRM_ID", frame_id},
                                        {"ZZ_FRO_LINK", "CONFIGURATION1", primary},
                                        {"ZZ_FRO_LINK", "CONFIGURATION2", secondary},
                                        {"ZZ_FRO_LINK", "CONFIGURATION2", kUnconfig}}),
                            false, rows);
    if (rc == RC_OK && !rows.empty())
        count = rows.front().n;
    return rc;
}

// Returns the placements of the frame in all configurations; the two configuration columns are in
// the row so that the caller can choose. The join drops a placement whose object has no
// ZZ_FRM_OBJECT row. Sorting by object id puts the placements of one object next to each other.
Rc frm_read_placements(const char *frame_id, std::vector<FrmPlaceRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_placements(frame_id, rows);
    TraceScope trace("frm_read_placements");
    // The seven link columns fill the first 32 bytes of FrmPlaceRow (10 + 10 + 4 + four times 2),
    // and the object's own columns follow from there. A change in the column order must be made in
    // the text, the select list and the struct together.
    return fetch_all("SELECT ZZ_FRO_LINK.CONFIGURATION1, ZZ_FRO_LINK.CONFIGURATION2, ZZ_FRO_LINK.GR_ATTR_ID, "
                     "ZZ_FRO_LINK.X_LOCATION, ZZ_FRO_LINK.Y_LOCATION, ZZ_FRO_LINK.VISIBLE, ZZ_FRO_LINK.SELECT_MODE, "
                     "ZZ_FRM_OBJECT.* FROM ZZ_FRO_LINK, ZZ_FRM_OBJECT WHERE ZZ_FRO_LINK.FRM_ID=&1 AND "
                     "ZZ_FRM_OBJECT.FRM_OBJ_ID=ZZ_FRO_LINK.FRM_OBJ_ID ORDER BY ZZ_FRO_LINK.FRM_OBJ_ID",
                     select_list({{"ZZ_FRO_LINK", "CONFIGURATION1"},
                                  {"ZZ_FRO_LINK", "CONFIGURATION2"},
                                  {"ZZ_FRO_LINK", "GR_ATTR_ID"},
                                  {"ZZ_FRO_LINK", "X_LOCATION"},
                                  {"ZZ_FRO_LINK", "Y_LOCATION"},
                                  {"ZZ_FRO_LINK", "VISIBLE"},
                                  {"ZZ_FRO_LINK", "SELECT_MODE"},
                                  {"ZZ_FRM_OBJECT", "*"}}),
                     value_list({{"ZZ_FRO_LINK", "FRM_ID", frame_id}}), false, rows);
}

// The objects are chosen with IN, so an object placed twice in the configuration, say under the
// primary and under "UNCONFIG", still gives its fields once. The rows come grouped by object, in
// field order within each.
Rc frm_read_field_rows(const char *frame_id, const char *primary, const char *secondary, std::vector<FrmFieldRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_field_rows(frame_id, primary, secondary, rows);
    TraceScope trace("frm_read_field_rows");
    const std::string text =
        "SELECT ZZ_FRF_LINK.FRM_OBJ_ID, ZZ_FRF_LINK.ORDER_NO, ZZ_FRF_LINK.MANDATORY, ZZ_FRF_LINK.DFLT_TEXT_BUTTON, "
        "ZZ_FRF_LINK.VISIBILITY, ZZ_FRF_LINK.FLD_ACCESS, ZZ_FRF_LINK.METHOD_ACCESS, ZZ_FRF_LINK.DATA_X_LOCATION, "
        "ZZ_FRF_LINK.DATA_Y_LOCATION, ZZ_FRF_LINK.DATA_GR_ATTR_ID, ZZ_FRF_LINK.TIT_X_LOCATION, "
        "ZZ_FRF_LINK.TIT_Y_LOCATION, ZZ_FRF_LINK.TIT_GR_ATTR_ID, ZZ_FRAME_FIELD.* FROM ZZ_FRF_LINK, ZZ_FRAME_FIELD "
        "WHERE ZZ_FRF_LINK.FLD_USAGE=ZZ_FRAME_FIELD.FLD_USAGE AND ZZ_FRF_LINK.FRM_FLD_ID=ZZ_FRAME_FIELD.FRM_FLD_ID "
        "AND ZZ_FRF_LINK.FRM_OBJ_ID IN (" +
        placed_objects(1) + ") ORDER BY ZZ_FRF_LINK.FRM_OBJ_ID, ZZ_FRF_LINK.ORDER_NO";
    return fetch_all(text.c_str(),
                     select_list({{"ZZ_FRF_LINK", "FRM_OBJ_ID"},
                                  {"ZZ_FRF_LINK", "ORDER_NO"},
                                  {"ZZ_FRF_LINK", "MANDATORY"},
                                  {"ZZ_FRF_LINK", "DFLT_TEXT_BUTTON"},
                                  {"ZZ_FRF_LINK", "VISIBILITY"},
                                  {"ZZ_FRF_LINK", "FLD_ACCESS"},
                                  {"ZZ_FRF_LINK", "METHOD_ACCESS"},
                                  {"ZZ_FRF_LINK", "DATA_X_LOCATION"},
                                  {"ZZ_FRF_LINK", "DATA_Y_LOCATION"},
                                  {"ZZ_FRF_LINK", "DATA_GR_ATTR_ID"},
                                  {"ZZ_FRF_LINK", "TIT_X_LOCATION"},
                                  {"ZZ_FRF_LINK", "TIT_Y_LOCATION"},
                                  {"ZZ_FRF_LINK", "TIT_GR_ATTR_ID"},
                                  {"ZZ_FRAME_FIELD", "*"}}),
                     with_placed_values({}, frame_id, primary, secondary), false, rows);
}

// Depends on the frame alone; the configuration plays no part here.
Rc frm_read_alias_rows(const char *frame_id, std::vector<FrmAliasRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_alias_rows(frame_id, rows);
    TraceScope trace("frm_read_alias_rows");
    return fetch_all("SELECT * FROM ZZ_FRMOBJ_CLS WHERE FRM_ID=&1 ORDER BY FRM_OBJ_ID",
                     select_list({{"ZZ_FRMOBJ_CLS", "*"}}), value_list({{"ZZ_FRMOBJ_CLS", "FRM_ID", frame_id}}), false,
                     rows);
}

// Events of the frame itself. FRM_PART names the owner according to PART_TYPE: the frame id for 0,
// the object id for 1 and the field id for 2.
Rc frm_read_frame_events(const char *frame_id, std::vector<FrmEventRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_frame_events(frame_id, rows);
    TraceScope trace("frm_read_frame_events");
    return fetch_all("SELECT * FROM ZZ_FRAME_EVENT WHERE FLD_USAGE=&1 AND FRM_PART=&2 AND PART_TYPE=0 "
                     "ORDER BY EVENT_TYPE, ORDER_NO",
                     select_list({{"ZZ_FRAME_EVENT", "*"}}),
                     value_list({{"ZZ_FRAME_EVENT", "FLD_USAGE", ""}, {"ZZ_FRAME_EVENT", "FRM_PART", frame_id}}), false,
                     rows);
}

// Events of the placed objects. Two FRM_ID values are accepted, and FRM_ID stands after EVENT_TYPE
// in the sort, so within one object and event type the rows of each FRM_ID stay together.
Rc frm_read_object_events(const char *frame_id, const char *primary, const char *secondary,
                          std::vector<FrmEventRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_object_events(frame_id, primary, secondary, rows);
    TraceScope trace("frm_read_object_events");
    const std::string text = "SELECT * FROM ZZ_FRAME_EVENT WHERE ZZ_FRAME_EVENT.FLD_USAGE=&1 AND "
                             "ZZ_FRAME_EVENT.PART_TYPE=1 AND (ZZ_FRAME_EVENT.FRM_ID=&2 OR ZZ_FRAME_EVENT.FRM_ID=&3) "
                             "AND ZZ_FRAME_EVENT.FRM_PART IN (" +
        placed_objects(4) + ") ORDER BY FRM_PART, EVENT_TYPE, FRM_ID, ORDER_NO";
    // Three leading values for &1 to &3, then the five of the subselect. frame_id is bound twice,
    // once for the event's FRM_ID and once for the placement's.
    return fetch_all(text.c_str(), select_list({{"ZZ_FRAME_EVENT", "*"}}),
                     with_placed_values({{"ZZ_FRAME_EVENT", "FLD_USAGE", ""},
                                         {"ZZ_FRAME_EVENT", "FRM_ID", ""},
                                         {"ZZ_FRAME_EVENT", "FRM_ID", frame_id}},
                                        frame_id, primary, secondary),
                     false, rows);
}

// The join with the field placements repeats an event for each placement of its field: a field
// placed in two objects gives its events twice, each time with the id of the object concerned.
Rc frm_read_field_events(const char *frame_id, const char *primary, const char *secondary,
                         std::vector<FrmFieldEventRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_field_events(frame_id, primary, secondary, rows);
    TraceScope trace("frm_read_field_events");
    const std::string text =
        "SELECT ZZ_FRAME_EVENT.*, ZZ_FRF_LINK.FRM_OBJ_ID FROM ZZ_FRAME_EVENT, ZZ_FRF_LINK WHERE "
        "ZZ_FRAME_EVENT.PART_TYPE=2 AND ZZ_FRAME_EVENT.FLD_USAGE=ZZ_FRF_LINK.FLD_USAGE AND "
        "ZZ_FRAME_EVENT.FRM_PART=ZZ_FRF_LINK.FRM_FLD_ID AND (ZZ_FRAME_EVENT.FRM_ID=&1 OR ZZ_FRAME_EVENT.FRM_ID=&2) "
        "AND ZZ_FRF_LINK.FRM_OBJ_ID IN (" +
        placed_objects(3) +
        ") ORDER BY ZZ_FRF_LINK.FRM_OBJ_ID, ZZ_FRAME_EVENT.FRM_PART, ZZ_FRAME_EVENT.FLD_USAGE, "
        "ZZ_FRAME_EVENT.EVENT_TYPE, ZZ_FRAME_EVENT.FRM_ID, ZZ_FRAME_EVENT.ORDER_NO";
    // Here the group alignment matters: OPTIONS ends at byte 277, but FRM_OBJ_ID is expected at
    // 278, behind the padded event. Without the padding the object id would be read one byte off.
    return fetch_all(text.c_str(), select_list({{"ZZ_FRAME_EVENT", "*"}, {"ZZ_FRF_LINK", "FRM_OBJ_ID"}}),
                     with_placed_values({{"ZZ_FRAME_EVENT", "FRM_ID", ""}, {"ZZ_FRAME_EVENT", "FRM_ID", frame_id}},
                                        frame_id, primary, secondary),
                     false, rows);
}

// Returns the frame's configuration rows for all conditions, in their order number; choosing among
// them is left to the caller.
Rc frm_read_config_rows(const char *frame_id, std::vector<FrmConfigRow> &rows)
{
    if (local_mode())
        return ++g_statements, frm_local_config_rows(frame_id, rows);
    TraceScope trace("frm_read_config_rows");
    return fetch_all("SELECT * FROM ZZ_CONFIG WHERE frm_id=&1 ORDER BY order_no", select_list({{"ZZ_CONFIG", "*"}}),
                     value_list({{"ZZ_CONFIG", "FRM_ID", frame_id}}), false, rows);
}
