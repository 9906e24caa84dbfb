// cadbridge/cad_positions.cpp - positions of an item's product structure:
// a new structure link with its find number, the find number of a link, the
// largest find number under a parent item and the next generated one.
//
// Find numbers are texts; the reads count a text that is no decimal number
// as 0.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

std::string text(const char *t) { return std::string(cad::cstr(t)); }

// A find number read as a decimal integer (0 when it is none).
int find_number(const std::string &text)
{
    // Reading stops at the first character that is no digit, so "0010" gives 10, "12A" gives 12
    // and "A12" gives 0. A 0 can therefore mean a stored zero as well as a text without a leading
    // number.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, a plain cast could wrap a large value to a negative one;
    // clamped, "3000000000" becomes INT_MAX.
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// The reads query with "*" and "?" as wildcards: a pattern names no item,
// and the find numbers of the items it matched would be taken for its own.
bool exact(const char *who, std::initializer_list<const char *> texts)
{
    // One pattern among the texts is enough to refuse them all. The callers choose their own
    // result for that case, as they do not answer alike.
    for (const char *t : texts)
        if (!cad::exact_value(cad::text_of(t))) {
            debug("%s Error: (%s) is a pattern: no item has links under it\n", who, t);
            return false;
        }
    return true;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_LinkItemPs(const char *parent_key, const char *parent_revision, const char *child_key,
                                       const char *quantity, const char *find_no, short mode)
{
    PRL_MsgClearIntBuffer();
    // The find number is stored under both FIND_NO and POSITION, as the text given: "010" is
    // written as "010", though the reads here count it as 10.
    const int rc = cad::object_of_values(PRL_InsertObj, "ITEM_PS_DEF",
                                         {{"PARENT_ITEM", text(parent_key)},
                                          {"PARENT_REVISION", text(parent_revision)},
                                          {"CHILD_ITEM", text(child_key)},
                                          {"FIND_NO", text(find_no)},
                                          {"POSITION", text(find_no)},
                                          {"QUANTITY", text(quantity)},
                                          {"DATE_EFF_THRU", "FOREVER"},
                                          {"AS_REQUIRED", "0"}},
                                         mode);
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

CADBRIDGE_EXPORT Status link_item_ps(const char *parent_key, const char *parent_revision, const char *child_key,
                                     const char *quantity, const char *find_no, short mode)
{
    return CAD_LinkItemPs(parent_key, parent_revision, child_key, quantity, find_no, mode);
}

CADBRIDGE_EXPORT Status CAD_GetItemsLinkFindNo(const char *parent_key, const char *parent_revision,
                                               const char *child_key, int *find_no)
{
    if (find_no == nullptr)
        return 3;
    *find_no = 0;
    // The result is already 0 here, so a refused pattern or a failed query leaves the caller with
    // 0 and not an old value. The 5 is the code that CAD_GetItemLargestFindNo takes for a query
    // without rows.
    if (!exact("CAD_GetItemsLinkFindNo", {parent_key, parent_revision, child_key}))
        return 5;
    std::string value;
    // Several links may join the same parent revision and child, told apart by their find numbers;
    // only that of the first row is returned.
    const int rc = cad::first_row_attr("ITEM_PS_DEF",
                                       {{"PARENT_ITEM", text(parent_key)},
                                        {"PARENT_REVISION", text(parent_revision)},
                                        {"CHILD_ITEM", text(child_key)}},
                                       "FIND_NO", value);
    if (rc != 1)
        return rc;
    *find_no = find_number(value);
    return 1;
}

CADBRIDGE_EXPORT Status get_items_link_find_no(const char *parent_key, const char *parent_revision,
                                               const char *child_key, int *find_no)
{
    return CAD_GetItemsLinkFindNo(parent_key, parent_revision, child_key, find_no);
}

CADBRIDGE_EXPORT Status CAD_GetItemLargestFindNo(const char *parent_key, int *largest)
{
    if (largest == nullptr)
        return 3;
    *largest = 0;
    // A pattern counts as a parent without links: success with 0, where CAD_GetItemsLinkFindNo
    // answers 5.
    if (!exact("CAD_GetItemLargestFindNo", {parent_key}))
        return 1;
    cad::ObjectQuery q;
    // No revision is given, so the largest number is taken over the links of all the parent's
    // revisions.
    const int rc = q.run("ITEM_PS_DEF", {{"PARENT_ITEM", text(parent_key)}});
    if (rc == 5)
        return 1;
    if (rc != 1)
        return rc;
    const int32_t rows = q.count();
    for (int32_t i = 0; i < rows; ++i) {
        std::string value;
        // Numbers are compared as integers, not as texts: "9", "10" and "A3" give 10. A row whose
        // FIND_NO cannot be read is skipped, and since the maximum starts at 0, negative numbers
        // never show.
        if (cad::read_attr(q.row(i), "FIND_NO", value, 257) == 1)
            *largest = std::max(*largest, find_number(value));
    }
    return 1;
}

CADBRIDGE_EXPORT Status get_item_largest_find_no(const char *parent_key, int *largest)
{
    return CAD_GetItemLargestFindNo(parent_key, largest);
}

CADBRIDGE_EXPORT Status CAD_GetFindNoGener(const char *parent_key, const char *parent_revision, const char *child_key,
                                           char *find_no)
{
    if (find_no == nullptr)
        return 3;
    *find_no = '\0';
    cad::OwnedDescr d;
    int rc = cad::add_values(d,
                             {{"PARENT_ITEM", cad::cstr(parent_key)},
                              {"PARENT_REVISION", cad::cstr(parent_revision)},
                              {"CHILD_ITEM", cad::cstr(child_key)}});
    PRL_MsgClearIntBuffer();
    int32_t needed = 0;
    // The caller's buffer must hold 257 bytes, as that size is passed on unchecked. If adding the
    // values failed, the generator is not called and the buffer keeps its empty text.
    if (rc == 1)
        rc = PRL_FindNoGener("ITEM_PS_DEF", "FIND_NO", d.h, find_no, 257, &needed);
    if (rc != 1) {
        CAD_MsgDisplay();
        debug("CAD_GetFindNoGener Error : Unable to generate find number.\n");
    }
    return rc;
}
