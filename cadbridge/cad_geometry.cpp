// cadbridge/cad_geometry.cpp - the structure children of an item as item
// records, and the CAD geometry entries of a structure link (class
// ITEM_PS_CADREF: per CAD system, parent item revision, child item and find
// number, a numbered list of geometry texts with colour and flags).
//
// The geometry list is replaced as a whole: every old entry is deleted and
// every given one inserted; each step is tried and the first failure is the
// result, so a failed insertion in the middle is never reported as success.
// A key value holding the query's wildcards names no item or link: reads
// answer as for one without children or geometry, the replacement is refused.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

// A decimal number of a row's attribute (0 when it is none).
int32_t number_attr(ApiDescrHandle row, const char *name)
{
    std::string text;
    if (cad::read_attr(row, name, text) != 1)
        return 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// A one-character flag of a row into a two-byte field.
void flag_attr(ApiDescrHandle row, const char *name, char (&field)[2])
{
    std::string text;
    text = cad::attr_text(row, name);
    cad::put_field(field, sizeof field, text);
}

// The five values that name a link's geometry, in the query's order.
struct LinkNames {
    const char *vendor, *parent_key, *parent_revision, *child_key, *find_no;
};

cad::Values link_values(const LinkNames &l)
{
    return {{"PARENT_ITEM", cad::cstr(l.parent_key)},
            {"CHILD_ITEM", cad::cstr(l.child_key)},
            {"PARENT_REVISION", cad::cstr(l.parent_revision)},
            {"CAD_VENDOR_ID", cad::cstr(l.vendor)},
            {"FIND_NO", cad::cstr(l.find_no)}};
}

// Whether the five values name one link: the query takes "*" and "?" as
// wildcards, and a pattern would reach the geometry of every link it matched.
bool exact_link(const LinkNames &l)
{
    for (const char *value : {l.vendor, l.parent_key, l.parent_revision, l.child_key, l.find_no})
        if (!cad::exact_value(cad::text_of(value)))
            return false;
    return true;
}

// The geometry rows of a link: 1 rows, 5 none (a pattern names no link), else
// the API library's result.
int geometry_query(cad::ObjectQuery &q, const LinkNames &l)
{
    return exact_link(l) ? q.run("ITEM_PS_CADREF", link_values(l)) : 5;
}

std::string text_of(int32_t v) { return std::to_string(v); }

// A geometry text of a record: at most 299 characters, even unterminated.
std::string geometry_text(const CadGeometryRecord &r)
{
    std::size_t n = 0;
    while (n < sizeof r.geometry - 1 && r.geometry[n] != '\0')
        ++n;
    return std::string(r.geometry, n);
}

std::string flag_text(const char (&field)[2]) { return field[0] == '\0' ? std::string() : std::string(1, field[0]); }

int insert_entry(const LinkNames &l, const CadGeometryRecord &r, short mode)
{
    return cad::object_of_values(PRL_InsertObj, "ITEM_PS_CADREF",
                                 {{"PARENT_ITEM", cad::cstr(l.parent_key)},
                                  {"PARENT_REVISION", cad::cstr(l.parent_revision)},
                                  {"CHILD_ITEM", cad::cstr(l.child_key)},
                                  {"FIND_NO", cad::cstr(l.find_no)},
                                  {"CAD_VENDOR_ID", cad::cstr(l.vendor)},
                                  {"SEQUENCE_NUM", text_of(r.sequence_num)},
                                  {"GEOMETRY", geometry_text(r)},
                                  {"COLOR", text_of(r.color)},
                                  {"ACTIVE", flag_text(r.active)},
                                  {"BOOLEAN1", flag_text(r.flag1)},
                                  {"BOOLEAN2", flag_text(r.flag2)},
                                  {"BOOLEAN3", flag_text(r.flag3)},
                                  {"INTEGER1", text_of(r.integer1)},
                                  {"INTEGER2", text_of(r.integer2)}},
                                 mode);
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetPSLinksItem(CadItemRecord *item)
{
    debug("GetPSLinksItem Entry. \n");
    auto leave = [](int rc) {
        debug("GetPSLinksItem Exit : return code (%d)\n", rc);
        return rc;
    };
    if (item == nullptr)
        return leave(3);
    // The key and revision must end inside their fields: a record whose text
    // runs past its field is refused unread and left as it was.
    if (std::memchr(item->item_key, '\0', sizeof item->item_key) == nullptr ||
        std::memchr(item->revision, '\0', sizeof item->revision) == nullptr) {
        debug("GetPSLinksItem Error : the key or revision of the record runs past its field.\n");
        return leave(3);
    }
    item->child_list = nullptr;
    item->child_count = 0;
    const std::string key = cad::rtrim(item->item_key), revision = cad::rtrim(item->revision);
    // A key or revision holding the query's wildcards names no item: the
    // children of whichever items it matched must not be handed out.
    if (!cad::exact_key(key, revision)) {
        debug("GetPSLinksItem Error : the item (%s,%s) is a pattern.\n", key.c_str(), revision.c_str());
        return leave(5);
    }
    cad::ItemSons sons;
    const int rc = sons.run(key.c_str(), revision.c_str());
    if (rc != 1)
        return leave(rc);
    const int32_t rows = sons.count();
    if (rows <= 0)
        return leave(1);
    auto *children = static_cast<CadItemRecord *>(std::calloc(static_cast<std::size_t>(rows), sizeof(CadItemRecord)));
    if (children == nullptr) {
        debug("GetPSLinksItem Error : Not enough memory.\n");
        return leave(3);
    }
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = sons.row(i);
        CadItemRecord &c = children[i];
        std::string text;
        text = cad::attr_text(row, "ITEM_KEY");
        cad::put_field(c.item_key, sizeof c.item_key, text);
        text = cad::attr_text(row, "REVISION");
        cad::put_field(c.revision, sizeof c.revision, text);
        text = cad::attr_text(row, "ITEM_NAME");
        cad::put_field(c.item_name, sizeof c.item_name, text);
        c.status = static_cast<int16_t>(number_attr(row, "STATUS"));
        c.item_type = static_cast<int16_t>(number_attr(row, "ITEM_TYPE"));
        debug("GetPSLinksItem Info : child item[%d] (%s).\n", i, c.item_key);
    }
    item->child_list = children;
    item->child_count = rows;
    return leave(1);
}

CADBRIDGE_EXPORT Status CAD_GetCadGeometryCount(const char *vendor, const char *parent_key,
                                                const char *parent_revision, const char *child_key,
                                                const char *find_no, int32_t *count)
{
    if (count == nullptr)
        return 3;
    cad::ObjectQuery q;
    const int rc = geometry_query(q, {vendor, parent_key, parent_revision, child_key, find_no});
    if (rc != 1 && rc != 5)
        return rc;
    *count = rc == 1 ? q.count() : 0;
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetCadGeometry(const char *vendor, const char *parent_key, const char *parent_revision,
                                           const char *child_key, const char *find_no, CadGeometryRecord *records,
                                           int32_t n)
{
    cad::ObjectQuery q;
    const int rc = geometry_query(q, {vendor, parent_key, parent_revision, child_key, find_no});
    if (rc != 1 && rc != 5)
        return rc;
    const int32_t rows = rc == 1 ? q.count() : 0;
    if (rows != n || (n > 0 && records == nullptr)) {
        debug("CAD_GetCadGeometry Error: Not proper space allocation.\n");
        debug("CAD_GetCadGeometry Exit: return code (%d)\n", 3);
        return 3;
    }
    if (rows == 0)
        return 5;
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = q.row(i);
        CadGeometryRecord &r = records[i];
        std::string text;
        text = cad::attr_text(row, "GEOMETRY", static_cast<short>(sizeof r.geometry));
        cad::put_field(r.geometry, sizeof r.geometry, text);
        r.sequence_num = number_attr(row, "SEQUENCE_NUM");
        r.color = number_attr(row, "COLOR");
        r.integer1 = number_attr(row, "INTEGER1");
        r.integer2 = number_attr(row, "INTEGER2");
        flag_attr(row, "ACTIVE", r.active);
        flag_attr(row, "BOOLEAN1", r.flag1);
        flag_attr(row, "BOOLEAN2", r.flag2);
        flag_attr(row, "BOOLEAN3", r.flag3);
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_UpdCadGeometry(const char *vendor, const char *parent_key, const char *parent_revision,
                                           const char *child_key, const char *find_no,
                                           const CadGeometryRecord *records, int32_t n, int32_t mode)
{
    const LinkNames link{vendor, parent_key, parent_revision, child_key, find_no};
    auto leave = [](int rc) {
        if (rc == 5)
            debug("CAD_UpdCadGeometry Error: Item relation not found.\n");
        else if (rc != 1)
            debug("CAD_UpdCadGeometry Error: Unable to update cad geometry.\n");
        debug("CAD_UpdCadGeometry Exit: return code (%d)\n", rc);
        return rc;
    };
    if (n < 0 || (n > 0 && records == nullptr))
        return leave(3);
    // A pattern would delete the entries of every link it matched and store
    // new ones under the pattern itself.
    if (!exact_link(link)) {
        debug("CAD_UpdCadGeometry Error: the link (%s,%s,%s,%s,%s) is a pattern.\n", cad::cstr(vendor),
              cad::cstr(parent_key), cad::cstr(parent_revision), cad::cstr(child_key), cad::cstr(find_no));
        return leave(3);
    }
    const short m = static_cast<short>(mode);
    int rc = 1;
    {
        cad::ObjectQuery q;
        const int found = geometry_query(q, link);
        if (found != 1 && found != 5) {
            debug("CAD_UpdCadGeometry Error: Unable to get object.\n");
            return leave(found);
        }
        if (found == 5 && n == 0)
            return leave(5);
        const int32_t rows = found == 1 ? q.count() : 0;
        for (int32_t i = 0; i < rows; ++i) {
            const int del = PRL_DeleteObj("ITEM_PS_CADREF", q.row(i), m);
            if (del != 1 && rc == 1)
                rc = del;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const int ins = insert_entry(link, records[i], m);
        if (ins != 1 && rc == 1)
            rc = ins;
    }
    return leave(rc);
}
