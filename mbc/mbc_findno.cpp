// mbc/mbc_findno.cpp - the find number of a new part-list link (see mbc_findno.h).
#include "mbc/mbc_findno.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_sqlda.h"
#include "db/keygen.h"
#include "mbc/mbc_util.h"
#include "meta/catalogue/catalogue.h"
#include "methods/from_mbc.h"
#include "product/from_mbc.h"

namespace {

constexpr const char *kArea = "TOP";

// Gives an empty string when values is null, the name is missing or its value is null, so a caller
// can't tell these cases from a blank value.
std::string text_of(const MDscEl *values, const char *name)
{
    short index = -1;
    const void *v = values != nullptr ? MDscFindValue(values, name, &index) : nullptr;
    if (v == nullptr || index < 0)
        return {};
    char text[256] = "";
    short status = 0;
    (void)FBAS_Conv_Value(v, values[index].type, values[index].length, 0, text, KDT_STR_TYPE, sizeof text - 1, &status);
    return str_rtrimmed(text);
}

// The highest find number stored under the parent ("" for none); 3 on a failed select.
[[nodiscard]] Rc highest_under(const std::string &cls, const std::string &parent, const std::string &revision,
                               std::string &highest)
{
    // The markers keep raw pointers into these strings, so vals must stay alive and unchanged
    // until ArraySelect has returned.
    std::vector<std::string> vals = {parent, revision};
    QueryDescrEl markers[3];
    std::memset(markers, 0, sizeof markers);
    const char *cols[] = {"PARENT_ITEM", "PARENT_REVISION"};
    for (int i = 0; i < 2; ++i) {
        std::snprintf(markers[i].table, sizeof markers[i].table, "%s", cls.c_str());
        std::snprintf(markers[i].column, sizeof markers[i].column, "%s", cols[i]);
        markers[i].value = vals[static_cast<size_t>(i)].data();
    }
    // The class name is a catalogue class (checked by the caller), never user text.
    const std::string sql =
        "SELECT FIND_NO FROM " + cls + " WHERE PARENT_ITEM=&1 AND PARENT_REVISION=&2 ORDER BY FIND_NO DESC";
    ArrayOwner rows;
    // Rows come in descending order, so the first one carries the highest number. When nothing is
    // found, highest keeps the caller's empty string and the result is still 1: a parent without
    // links is no error.
    const Rc rc = ArraySelect(sql.c_str(), markers, OPEN_FLEXIBLE, &rows.a, 1, 0, 0, nullptr, 1);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    (void)ArrayMDscToRow(rows.a, 0);
    const MDscEl *row = ArrayGetMDsc(rows.a);
    // Copied into a string of its own before the row goes back to its base form; a null FIND_NO
    // counts as none.
    highest = row != nullptr && row[0].value != nullptr ? str_rtrimmed(static_cast<const char *>(row[0].value)) : "";
    ArrayMDscToBase(rows.a);
    return RC_OK;
}

} // namespace

Rc MBC_Get_FindNo(const char *link_class, const MDscEl *values, MDscEl **out, short *has_values)
{
    TraceScope trace("MBC_Get_FindNo");
    // Both outputs are required, and both are cleared before any later step can fail, so a failed
    // call leaves null and 0 behind.
    if (out == nullptr || has_values == nullptr)
        return RC_FAILED;
    *out = nullptr;
    *has_values = 0;
    const std::string cls = link_class != nullptr ? str_rtrimmed(link_class) : "";
    ClassCtlgRec *rec = nullptr;
    short type = 0, length = 0;
    // Has to pass before highest_under runs, since that joins the class name into the SQL text.
    // The tests stop at the first failure, so an empty name or one over 32 characters never
    // reaches the catalogue.
    if (cls.empty() || cls.size() > 32 || get_class(cls.c_str(), &rec) != RC_OK ||
        get_db_attribute_type(cls.c_str(), "FIND_NO", &type, &length) != RC_OK)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, cls.c_str());
    std::string highest;
    if (highest_under(cls, text_of(values, "PARENT_ITEM"), text_of(values, "PARENT_REVISION"), highest) != RC_OK)
        return RC_FAILED;
    char mask_id[16] = "";
    char base[MASK_TEXT_LEN + 1] = "";
    char key[MASK_TEXT_LEN + 1] = "";
    char project[33] = "";
    // The highest stored number is the starting point for the generator; it is empty for the
    // parent's first link.
    std::snprintf(base, sizeof base, "%s", highest.c_str());
    const Rc rc = SystemGenName(cls.c_str(), "FIND_NO", mask_id, base, key, project, nullptr, 0, 1, 0, -1);
    // An empty key counts as a failure even when the generator returns 1.
    if (rc != RC_OK || key[0] == '\0')
        return RC_FAILED;
    const std::string find_no = str_rtrimmed(key);
    MDscOwner made;
    // The length includes the terminating zero: a find number "0010" is stored with length 5.
    if (MDscAddEl(&made.d, 1, "FIND_NO", KDT_STR_TYPE, static_cast<short>(find_no.size() + 1), 0, find_no.c_str()) != RC_OK)
        return RC_FAILED;
    *out = made.d;
    // Ownership has passed to the caller through *out; without this reset the MDscOwner would free
    // the element on return.
    made.d = nullptr;
    *has_values = 1;
    return RC_OK;
}

Rc MBC_FindNoText(const char *link_class, const MDscEl *values, std::string &find_no, short *has_values)
{
    MDscEl *made = nullptr;
    short has = 0;
    const Rc rc = MBC_Get_FindNo(link_class, values, &made, &has);
    // Set on failure too, where it is 0.
    if (has_values != nullptr)
        *has_values = has;
    // Frees the element on return, after the text has been copied out. On failure find_no is
    // emptied, not left at its earlier value.
    const MDscOwner hold(made);
    find_no = rc == RC_OK ? mbc::text(made, "FIND_NO") : std::string();
    return rc;
}
