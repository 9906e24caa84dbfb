// gui/frm_rows_local.cpp - frame rows from the local table files.
//
// A local table file holds whole-table records sorted by the table's key; a
// query positions on its first key column. Joins and the configuration rule
// are applied here: placements in their stored order, each joined with its
// frame object; for each placed object its field placements, each joined with
// its definition (the first placement without one ends the object's rows);
// events per frame, per object and per field placement.
#include "gui/frm_rows_local.h"

#include "core/ltb.h"
#include "core/memwrap.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

namespace {

// Image of a stored ZZ_FRO_LINK record. Its member order differs from the link part of
// FrmPlaceRow, so the values are carried over one by one and not as a block. Members must stay in
// the order of the table's columns.
struct FroLinkRec {
    char FRM_ID[33];
    char CONFIGURATION1[10];
    char CONFIGURATION2[10];
    char FRM_OBJ_ID[33];
    int16_t X_LOCATION, Y_LOCATION, VISIBLE, SELECT_MODE;
    int32_t GR_ATTR_ID;
    int16_t OBLIGATORY;
};

// The object part of a placement row: from FRM_OBJ_ID to its end, the
// ZZ_FRM_OBJECT record.
constexpr std::size_t kObjectOffset = offsetof(FrmPlaceRow, FRM_OBJ_ID);
// Measured to the end of the last member and not with sizeof, which would include the padding at
// the end of the row: 256 + 2 - 32 = 226 bytes, while the row has 260.
constexpr std::size_t kObjectLength =
    offsetof(FrmPlaceRow, FLD_LOCAT_PRM) + sizeof(FrmPlaceRow::FLD_LOCAT_PRM) - kObjectOffset;

// Kept as raw bytes because the record has the same layout as the tail of FrmPlaceRow. That tail
// starts at offset 32, an even one, so its 16-bit members are aligned in the record as they are in
// the row.
struct FrmObjectRec {
    unsigned char bytes[kObjectLength];
};

// Image of a stored ZZ_FRF_LINK record. FLD_USAGE and FRM_FLD_ID are the key of the field's
// definition; OBLIGATORY is not carried into the rows.
struct FrfLinkRec {
    char FRM_OBJ_ID[33];
    int16_t ORDER_NO;
    char FLD_USAGE[16];
    char FRM_FLD_ID[33];
    int16_t MANDATORY, DFLT_TEXT_BUTTON, VISIBILITY, FLD_ACCESS, METHOD_ACCESS, DATA_X_LOCATION, DATA_Y_LOCATION;
    int32_t DATA_GR_ATTR_ID;
    int16_t TIT_X_LOCATION, TIT_Y_LOCATION;
    int32_t TIT_GR_ATTR_ID;
    int16_t OBLIGATORY;
};

// The definition part of a field row: from FLD_USAGE to its end.
constexpr std::size_t kDefinitionOffset = offsetof(FrmFieldRow, FLD_USAGE);
// By the same reckoning 388 + 66 - 64 = 390 bytes; the row's last two bytes are padding.
constexpr std::size_t kDefinitionLength =
    offsetof(FrmFieldRow, GR_RESOURCE) + sizeof(FrmFieldRow::GR_RESOURCE) - kDefinitionOffset;

// A column that must equal the text. The text is borrowed and has to live until local_rows
// returns.
struct Cond {
    const char *column;
    const char *text;
};

// The records of a table matching the conditions (text columns only), in
// stored order; each copied into a zeroed Rec.
template <class Rec>
[[nodiscard]] Rc local_rows(const char *table, std::initializer_list<Cond> conds, std::vector<Rec> &out)
{
    out.clear();
    // The extra zeroed element ends the list, which is passed on without a count.
    std::vector<QueryDescrEl> list(conds.size() + 1);
    std::memset(list.data(), 0, list.size() * sizeof(QueryDescrEl));
    std::size_t i = 0;
    for (const Cond &c : conds) {
        sql_list_name(list[i], table, c.column);
        list[i].value = const_cast<char *>(c.text);
        ++i;
    }
    const short length = LTB_record_length(table);
    // Guards the copy below: a record longer than Rec would be written past its end. A shorter one
    // is accepted, since a struct may end in padding the record lacks. For FrmObjectRec a length
    // of 226 passes and 227 is reported.
    if (length <= 0 || static_cast<std::size_t>(length) > sizeof(Rec))
        return mess_report("S-0245-COMM-NOTCONSISTENTDB", "Frames_Control");
    void *buffer = nullptr;
    short count = 0;
    const Rc rc = LTB_load_table_into_buffer(table, list.data(), &buffer, &count, 0);
    // No matching record is a success with an empty vector; callers that need a record test for
    // empty themselves.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    for (short k = 0; k < count; ++k) {
        Rec rec;
        std::memset(&rec, 0, sizeof rec);
        // The step from record to record is the table's own record length, not sizeof(Rec), which
        // may be larger. Bytes the record does not cover stay zero.
        std::memcpy(&rec, static_cast<char *>(buffer) + static_cast<std::size_t>(k) * length,
                    static_cast<std::size_t>(length));
        out.push_back(rec);
    }
    // The buffer filled by the load is released here, once its records have been copied into out.
    PRL_Free(buffer);
    return RC_OK;
}

// With primary A and secondary B, (UNCONFIG, B) matches and (A, C) does not. The stored values are
// trimmed on the right but the arguments are not, so these must come without trailing blanks, and
// must not be null.
bool config_matches(const FroLinkRec &l, const char *primary, const char *secondary)
{
    const std::string c1 = str_rtrimmed(l.CONFIGURATION1), c2 = str_rtrimmed(l.CONFIGURATION2);
    return (c1 == primary || c1 == "UNCONFIG") && (c2 == secondary || c2 == "UNCONFIG");
}

// Object ids placed in the configuration, once each, in stored order.
[[nodiscard]] Rc placed_objects(const char *frame_id, const char *primary, const char *secondary,
                                std::vector<std::string> &ids)
{
    // Ids are added to the vector without clearing it first; the callers pass an empty one.
    std::vector<FroLinkRec> links;
    if (local_rows("ZZ_FRO_LINK", {{"FRM_ID", frame_id}}, links) != RC_OK)
        return RC_FAILED;
    for (const FroLinkRec &l : links)
        if (config_matches(l, primary, secondary)) {
            const std::string id = str_rtrimmed(l.FRM_OBJ_ID);
            // An object placed under both the primary and "UNCONFIG" matches twice. Without this
            // test its fields and events would be delivered twice, which the IN subselect of the
            // database read also avoids.
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    return RC_OK;
}

// The same ids ordered by id, as the event readers walk them.
[[nodiscard]] Rc placed_objects_by_id(const char *frame_id, const char *primary, const char *secondary,
                                      std::vector<std::string> &ids)
{
    if (placed_objects(frame_id, primary, secondary, ids) != RC_OK)
        return RC_FAILED;
    // Gives the order by object id that the database reads get from ORDER BY; std::string compares
    // byte by byte.
    std::sort(ids.begin(), ids.end());
    return RC_OK;
}

// Rows of one part, frame-specific or generic, ordered by event type, frame id, order.
[[nodiscard]] Rc part_events(const char *usage, const char *part, int16_t part_type, const char *frame_id,
                             std::vector<FrmEventRow> &out)
{
    // Adds to out and does not clear it, so that a caller can gather the events of several parts
    // in one vector.
    std::vector<FrmEventRow> rows;
    if (local_rows("ZZ_FRAME_EVENT", {{"FLD_USAGE", usage}, {"FRM_PART", part}}, rows) != RC_OK)
        return RC_FAILED;
    std::vector<FrmEventRow> kept;
    for (const FrmEventRow &r : rows) {
        const std::string frm = str_rtrimmed(r.FRM_ID);
        // PART_TYPE is a number and local_rows compares text columns only, so it is tested here. A
        // blank FRM_ID marks a generic event, which applies whatever the frame; events of other
        // frames are left out.
        if (r.PART_TYPE == part_type && (frm.empty() || frm == frame_id))
            kept.push_back(r);
    }
    // A blank frame id sorts before any other, so within an event type the generic events precede
    // the frame's own, even when their order numbers are higher. Rows with equal keys keep their
    // stored order.
    std::stable_sort(kept.begin(), kept.end(), [](const FrmEventRow &a, const FrmEventRow &b) {
        return std::make_tuple(a.EVENT_TYPE, str_rtrimmed(a.FRM_ID), a.ORDER_NO) <
            std::make_tuple(b.EVENT_TYPE, str_rtrimmed(b.FRM_ID), b.ORDER_NO);
    });
    out.insert(out.end(), kept.begin(), kept.end());
    return RC_OK;
}

} // namespace

// The stored record and the row have the same layout, so nothing needs converting. An unknown
// frame gives 1 with no rows.
Rc frm_local_frame_row(const char *frame_id, std::vector<FrmFrameRow> &rows)
{
    return local_rows("ZZ_FRAME", {{"FRM_ID", frame_id}}, rows);
}

Rc frm_local_count_placements(const char *frame_id, const char *primary, const char *secondary, long &count)
{
    count = 0;
    std::vector<FroLinkRec> links;
    if (local_rows("ZZ_FRO_LINK", {{"FRM_ID", frame_id}}, links) != RC_OK)
        return RC_FAILED;
    for (const FroLinkRec &l : links) {
        const std::string c1 = str_rtrimmed(l.CONFIGURATION1), c2 = str_rtrimmed(l.CONFIGURATION2);
        // The primary must match exactly, so config_matches, which also takes "UNCONFIG" there,
        // cannot be used.
        if (c1 == primary && (c2 == secondary || c2 == "UNCONFIG"))
            ++count;
    }
    return RC_OK;
}

// Joins by hand: one load for the frame's placements, then one for the object of each. No
// configuration is tested, as in the database read.
Rc frm_local_placements(const char *frame_id, std::vector<FrmPlaceRow> &rows)
{
    rows.clear();
    std::vector<FroLinkRec> links;
    if (local_rows("ZZ_FRO_LINK", {{"FRM_ID", frame_id}}, links) != RC_OK)
        return RC_FAILED;
    for (const FroLinkRec &l : links) {
        std::vector<FrmObjectRec> objects;
        const std::string id = str_rtrimmed(l.FRM_OBJ_ID);
        if (local_rows("ZZ_FRM_OBJECT", {{"FRM_OBJ_ID", id.c_str()}}, objects) != RC_OK)
            return RC_FAILED;
        // A placement without its object is passed over, as an inner join would do, and the
        // remaining ones are still read.
        if (objects.empty())
            continue;
        const FrmObjectRec &o = objects.front();
        FrmPlaceRow row;
        std::memset(&row, 0, sizeof row);
        std::memcpy(row.CONFIGURATION1, l.CONFIGURATION1, sizeof row.CONFIGURATION1);
        std::memcpy(row.CONFIGURATION2, l.CONFIGURATION2, sizeof row.CONFIGURATION2);
        row.GR_ATTR_ID = l.GR_ATTR_ID;
        row.X_LOCATION = l.X_LOCATION;
        row.Y_LOCATION = l.Y_LOCATION;
        row.VISIBLE = l.VISIBLE;
        row.SELECT_MODE = l.SELECT_MODE;
        // Fills bytes 32 to 257 in one copy. FRM_OBJ_ID is the first member of that part, so it
        // arrives with the object and is not set above.
        std::memcpy(reinterpret_cast<unsigned char *>(&row) + kObjectOffset, o.bytes, kObjectLength);
        rows.push_back(row);
    }
    return RC_OK;
}

// Objects come in the order of their first matching placement, and the fields of each in the
// stored order of its links; nothing is sorted here.
Rc frm_local_field_rows(const char *frame_id, const char *primary, const char *secondary,
                        std::vector<FrmFieldRow> &rows)
{
    rows.clear();
    std::vector<std::string> objects;
    if (placed_objects(frame_id, primary, secondary, objects) != RC_OK)
        return RC_FAILED;
    for (const std::string &obj : objects) {
        std::vector<FrfLinkRec> links;
        if (local_rows("ZZ_FRF_LINK", {{"FRM_OBJ_ID", obj.c_str()}}, links) != RC_OK)
            return RC_FAILED;
        for (const FrfLinkRec &l : links) {
            // Two bytes longer than the part the row takes, so that a stored record of up to 392
            // bytes passes the length check in local_rows.
            struct DefinitionRec {
                unsigned char bytes[kDefinitionLength + 2];
            };
            std::vector<DefinitionRec> defs;
            const std::string usage = str_rtrimmed(l.FLD_USAGE), id = str_rtrimmed(l.FRM_FLD_ID);
            if (local_rows("ZZ_FRAME_FIELD", {{"FLD_USAGE", usage.c_str()}, {"FRM_FLD_ID", id.c_str()}}, defs) != RC_OK)
                return RC_FAILED;
            // Leaves the links of this object and goes on with the next object. With three links
            // of which the second has no definition, only the first gives a row.
            if (defs.empty())
                break;
            FrmFieldRow row;
            std::memset(&row, 0, sizeof row);
            std::memcpy(row.FRM_OBJ_ID, l.FRM_OBJ_ID, sizeof row.FRM_OBJ_ID);
            row.ORDER_NO = l.ORDER_NO;
            row.MANDATORY = l.MANDATORY;
            row.DFLT_TEXT_BUTTON = l.DFLT_TEXT_BUTTON;
            row.VISIBILITY = l.VISIBILITY;
            row.FLD_ACCESS = l.FLD_ACCESS;
            row.METHOD_ACCESS = l.METHOD_ACCESS;
            row.DATA_X_LOCATION = l.DATA_X_LOCATION;
            row.DATA_Y_LOCATION = l.DATA_Y_LOCATION;
            row.DATA_GR_ATTR_ID = l.DATA_GR_ATTR_ID;
            row.TIT_X_LOCATION = l.TIT_X_LOCATION;
            row.TIT_Y_LOCATION = l.TIT_Y_LOCATION;
            row.TIT_GR_ATTR_ID = l.TIT_GR_ATTR_ID;
            // Copies 390 bytes to offset 64, the definition's key columns included; spare bytes at
            // the end of the record are left behind.
            std::memcpy(reinterpret_cast<unsigned char *>(&row) + kDefinitionOffset, defs.front().bytes,
                        kDefinitionLength);
            rows.push_back(row);
        }
    }
    return RC_OK;
}

Rc frm_local_alias_rows(const char *frame_id, std::vector<FrmAliasRow> &rows)
{
    if (local_rows("ZZ_FRMOBJ_CLS", {{"FRM_ID", frame_id}}, rows) != RC_OK)
        return RC_FAILED;
    // Puts the aliases in order of object id; those of one object keep their stored order.
    std::stable_sort(rows.begin(), rows.end(), [](const FrmAliasRow &a, const FrmAliasRow &b) {
        return std::strcmp(a.FRM_OBJ_ID, b.FRM_OBJ_ID) < 0;
    });
    return RC_OK;
}

// Does not go through part_events, because the frame's own events are chosen without looking at
// FRM_ID, and that column takes no part in the sort either.
Rc frm_local_frame_events(const char *frame_id, std::vector<FrmEventRow> &rows)
{
    rows.clear();
    std::vector<FrmEventRow> all;
    if (local_rows("ZZ_FRAME_EVENT", {{"FLD_USAGE", ""}, {"FRM_PART", frame_id}}, all) != RC_OK)
        return RC_FAILED;
    for (const FrmEventRow &r : all)
        if (r.PART_TYPE == 0)
            rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(), [](const FrmEventRow &a, const FrmEventRow &b) {
        return std::make_tuple(a.EVENT_TYPE, a.ORDER_NO) < std::make_tuple(b.EVENT_TYPE, b.ORDER_NO);
    });
    return RC_OK;
}

// Walks the objects by id and lets part_events append the sorted events of each, so the whole
// result is ordered by object without a final sort.
Rc frm_local_object_events(const char *frame_id, const char *primary, const char *secondary,
                           std::vector<FrmEventRow> &rows)
{
    rows.clear();
    std::vector<std::string> objects;
    if (placed_objects_by_id(frame_id, primary, secondary, objects) != RC_OK)
        return RC_FAILED;
    for (const std::string &obj : objects)
        if (part_events("", obj.c_str(), 1, frame_id, rows) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

Rc frm_local_field_events(const char *frame_id, const char *primary, const char *secondary,
                          std::vector<FrmFieldEventRow> &rows)
{
    rows.clear();
    std::vector<std::string> objects;
    if (placed_objects_by_id(frame_id, primary, secondary, objects) != RC_OK)
        return RC_FAILED;
    for (const std::string &obj : objects) {
        std::vector<FrfLinkRec> links;
        if (local_rows("ZZ_FRF_LINK", {{"FRM_OBJ_ID", obj.c_str()}}, links) != RC_OK)
            return RC_FAILED;
        // Orders the links by field id and then usage, the order in which the database read
        // returns the events of an object. The links' own order number does not count here.
        std::stable_sort(links.begin(), links.end(), [](const FrfLinkRec &a, const FrfLinkRec &b) {
            return std::make_tuple(str_rtrimmed(a.FRM_FLD_ID), str_rtrimmed(a.FLD_USAGE)) <
                std::make_tuple(str_rtrimmed(b.FRM_FLD_ID), str_rtrimmed(b.FLD_USAGE));
        });
        for (const FrfLinkRec &l : links) {
            // A new vector for each link, since part_events appends; a shared one would repeat the
            // events of earlier fields under this one.
            std::vector<FrmEventRow> events;
            const std::string usage = str_rtrimmed(l.FLD_USAGE), id = str_rtrimmed(l.FRM_FLD_ID);
            if (part_events(usage.c_str(), id.c_str(), 2, frame_id, events) != RC_OK)
                return RC_FAILED;
            for (const FrmEventRow &e : events) {
                FrmFieldEventRow row;
                // The event and the object id take 311 of the 312 bytes; clearing first gives the
                // last byte and the unused part of the id a fixed content.
                std::memset(&row, 0, sizeof row);
                row.event = e;
                std::snprintf(row.FRM_OBJ_ID, sizeof row.FRM_OBJ_ID, "%s", obj.c_str());
                rows.push_back(row);
            }
        }
    }
    return RC_OK;
}

// The rows are passed on in stored order, which follows the table's key.
Rc frm_local_config_rows(const char *frame_id, std::vector<FrmConfigRow> &rows)
{
    return local_rows("ZZ_CONFIG", {{"FRM_ID", frame_id}}, rows);
}
