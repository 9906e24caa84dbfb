// grattr.cpp - the graphic attribute table and the help rows.
//
// State: rows (GR_ATTR_NAME order), count (0 not loaded) and the number
// index: slot n-1 holds the row position of GR_ATTR_ID n, or -1. The index is
// sized by the largest number, not the row count. Numbers below 1 or above
// the largest have no slot and are answered 5.
#include "meta/catalogue/grattr.h"

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/metarec.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

std::vector<GrAttrRec> g_rows;
std::vector<int32_t> g_index;
int16_t g_count = 0;

// Largest index the table accepts: numbers far beyond any real table would
// make the index huge, so such rows are only found by name.
constexpr int32_t kMaxIndexedId = 1 << 20;

// ZZ_HELP as read.
struct HelpRow {
    int32_t ZZ_ID;
    int16_t DB_ZZ_ID;
    int16_t ZZ_COUNTER;
    char FRAME_ID[33];
    char CLASS_ID[33];
    char FILE_NAME[33];
    int32_t DATA_ENTRY;
    char HELP_COMMAND[31];
};

// A where descriptor of one column: GR_ATTR_ID as a long or GR_ATTR_NAME as
// a text of 32.
struct Where : MDscOwner {
    Where(const char *column, short type, short length, const void *value)
    {
        if (MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &column, &type, &length) == RC_OK)
            DescrBuilder(d).set_n(0, 0, value);
    }
};

Where by_id(const int32_t &id)
{
    return Where("GR_ATTR_ID", KDT_LONG_TYPE, 4, &id);
}

// Repeats a call while it meets a lock: up to 10 calls, one with end mode 0.
// A lock rolls the whole transaction back, so with changes of the caller's
// pending before the first call (and no commit first, modes 1 and 3) the 6
// goes back instead of a rerun that would hide their loss.
template <class Call>
[[nodiscard]] Rc retried(short endMode, Call call)
{
    const bool rerun = endMode == 1 || endMode == 3 || FSQL_GetTransState() != TRANS_CHANGES;
    Rc rc = RC_DB_ERROR;
    for (int run = 0; run < (endMode == 0 || !rerun ? 1 : 10); ++run)
        if ((rc = call()) != RC_LOCKED)
            break;
    return rc;
}

// One number of ZZ_GR_ATTR read in update mode.
[[nodiscard]] Rc read_number(const char *text, int32_t &out)
{
    SelListEl sel[2];
    std::memset(sel, 0, sizeof sel);
    mcat::copy(sel[0].table, sizeof sel[0].table, "CONST_NAME");
    mcat::copy(sel[0].column, sizeof sel[0].column, "I4");
    short fetched = 0;
    out = 0;
    const Rc rc = FSQL_select_to_buffer(text, sel, nullptr, &out, &fetched, sizeof out, 1);
    if (rc == RC_NOT_FOUND || (rc == RC_OK && IfEmpty(KDT_LONG_TYPE, &out))) {
        out = 0;
        return RC_OK;
    }
    return rc;
}

char *dup_text(const char *text)
{
    const std::size_t n = std::strlen(text);
    auto *out = new char[n + 1];
    std::memcpy(out, text, n + 1);
    return out;
}

} // namespace

void GrAttr_Normalize(GrAttrRec *out, const GrAttrRec *row)
{
    *out = *row;
    for (char *t : {out->GR_ATTR_NAME, out->BG_COLOR, out->FG_COLOR, out->FONT, out->PEN, out->PATT, out->CURS})
        mcat::squeeze(t);
}

Rc GrAttr_Load()
{
    TraceScope trace("GrAttr_Load");
    std::vector<GrAttrRec> rows;
    int16_t count = 0;
    const Rc rc = meta_load_rows("ZZ_GR_ATTR", "ORDER BY GR_ATTR_NAME", {}, rows, count, false);
    if (rc != RC_OK)
        return rc;
    for (GrAttrRec &r : rows)
        GrAttr_Normalize(&r, &r);
    // Name look-ups search by halving: keep byte order whatever the source's collation.
    std::stable_sort(rows.begin(), rows.end(), [](const GrAttrRec &a, const GrAttrRec &b) {
        return std::strcmp(a.GR_ATTR_NAME, b.GR_ATTR_NAME) < 0;
    });
    int32_t largest = 0;
    for (const GrAttrRec &r : rows)
        if (r.GR_ATTR_ID <= kMaxIndexedId)
            largest = std::max(largest, r.GR_ATTR_ID);
    std::vector<int32_t> index(static_cast<std::size_t>(largest), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int32_t id = rows[i].GR_ATTR_ID;
        if (id >= 1 && id <= largest)
            index[static_cast<std::size_t>(id - 1)] = static_cast<int32_t>(i);
    }
    g_rows = std::move(rows);
    g_index = std::move(index);
    g_count = count;
    return RC_OK;
}

Rc GrAttr_GetDescription(int32_t id, GrAttrRec **out)
{
    if (g_count <= 0) {
        const Rc rc = GrAttr_Load();
        if (rc != RC_OK)
            return rc;
    }
    if (id < 1 || static_cast<std::size_t>(id) > g_index.size() || g_index[static_cast<std::size_t>(id - 1)] < 0)
        return RC_NOT_FOUND;
    if (out)
        *out = &g_rows[static_cast<std::size_t>(g_index[static_cast<std::size_t>(id - 1)])];
    return RC_OK;
}

Rc GrAttr_FindByName(const char *name, GrAttrRec *out)
{
    if (g_count <= 0) {
        const Rc rc = GrAttr_Load();
        if (rc != RC_OK)
            return rc;
    }
    char key[33] = {};
    std::strncpy(key, name ? name : "", 32);
    mcat::rtrim(key);
    auto it = std::lower_bound(g_rows.begin(), g_rows.end(), key,
                               [](const GrAttrRec &r, const char *k) { return std::strcmp(r.GR_ATTR_NAME, k) < 0; });
    if (it == g_rows.end() || std::strcmp(it->GR_ATTR_NAME, key) != 0)
        return RC_NOT_FOUND;
    if (out)
        *out = *it;
    return RC_OK;
}

void GrAttr_FreeDescription()
{
    g_rows.clear();
    g_rows.shrink_to_fit();
    g_index.clear();
    g_index.shrink_to_fit();
    g_count = 0;
}

int HelpGetCode(const char *command)
{
    struct Code {
        const char *name;
        int code;
    };
    static const Code codes[] = {
        {"HELP_CONTEXT", 0x0001},     {"HELP_QUIT", 0x0002},         {"HELP_INDEX", 0x0003},
        {"HELP_CONTENTS", 0x0003},    {"HELP_HELPONHELP", 0x0004},   {"HELP_SETINDEX", 0x0005},
        {"HELP_SETCONTENTS", 0x0005}, {"HELP_CONTEXTPOPUP", 0x0008}, {"HELP_FORCEFILE", 0x0009},
        {"HELP_KEY", 0x0101},         {"HELP_COMMAND", 0x0102},      {"HELP_PARTIALKEY", 0x0105},
        {"HELP_MULTIKEY", 0x0201},    {"HELP_SETWINPOS", 0x0203},    {"HELP_CONTEXTMENU", 0x000a},
        {"HELP_FINDER", 0x000b},      {"HELP_WM_HELP", 0x000c},      {"HELP_SETPOPUP_POS", 0x000d},
    };
    if (command)
        for (const Code &c : codes)
            if (std::strcmp(c.name, command) == 0)
                return c.code;
    return 3;
}

Rc HelpDBGetParam(const char *classId, const char *frameId, char **command, char **file, int32_t *dataEntry)
{
    TraceScope trace("HelpDBGetParam");
    char cls[33] = {};
    char frm[33] = {};
    std::strncpy(cls, classId ? classId : "", 32);
    std::strncpy(frm, frameId ? frameId : "", 32);
    const char *tries[3][2] = {{cls, frm}, {"*", frm}, {"*", "*"}};
    HelpRow row{};
    Rc rc = RC_NOT_FOUND;
    for (auto &t : tries) {
        rc = meta_read_one("ZZ_HELP", {{"ZZ_HELP", "CLASS_ID", t[0]}, {"ZZ_HELP", "FRAME_ID", t[1]}}, sizeof row, &row,
                           true);
        if (rc != RC_NOT_FOUND)
            break;
    }
    if (rc != RC_OK)
        return rc;
    mcat::rtrim(row.HELP_COMMAND);
    mcat::rtrim(row.FILE_NAME);
    if (command)
        *command = dup_text(row.HELP_COMMAND);
    if (file)
        *file = dup_text(row.FILE_NAME);
    if (dataEntry)
        *dataEntry = row.DATA_ENTRY;
    return RC_OK;
}

Rc GrAttr_NextID(int32_t *id)
{
    TraceScope trace("GrAttr_NextID");
    int32_t count = 0;
    Rc rc = read_number("SELECT count(GR_ATTR_ID) FROM ZZ_GR_ATTR", count);
    if (rc != RC_OK)
        return rc;
    int32_t largest = 0;
    if (count > 0 && (rc = read_number("SELECT MAX(GR_ATTR_ID) FROM ZZ_GR_ATTR", largest)) != RC_OK)
        return rc;
    *id = largest + 1;
    return RC_OK;
}

Rc GrAttr_Add(GrAttrRec *rec, short endMode)
{
    TraceScope trace("GrAttr_Add");
    int32_t id = 0;
    const Rc rc = retried(endMode, [&] {
        Rc r = GrAttr_NextID(&id);
        if (r != RC_OK)
            return r;
        GrAttrRec copy = *rec;
        copy.GR_ATTR_ID = id;
        return META_InsertRecord("ZZ_GR_ATTR", &copy, endMode);
    });
    if (rc == RC_OK)
        rec->GR_ATTR_ID = id;
    return rc;
}

Rc GrAttr_Upd(int32_t id, const GrAttrRec *rec, short endMode)
{
    const Where where = by_id(id);
    return retried(endMode, [&] {
        GrAttrRec copy = *rec;
        return META_UpdateRecord("ZZ_GR_ATTR", where.d, &copy, endMode);
    });
}

Rc GrAttr_Del(int32_t id, short endMode)
{
    const Where where = by_id(id);
    return retried(endMode, [&] { return META_DeleteRecord("ZZ_GR_ATTR", where.d, endMode); });
}

Rc GrAttr_DelByName(const char *name, short endMode)
{
    char key[33] = {};
    std::strncpy(key, name ? name : "", 32);
    const Where where("GR_ATTR_NAME", KDT_STR_TYPE, 32, key);
    return retried(endMode, [&] { return META_DeleteRecord("ZZ_GR_ATTR", where.d, endMode); });
}

Rc GrAttr_DBFindByName(const char *name, GrAttrRec *out, short endMode)
{
    char key[33] = {};
    std::strncpy(key, name ? name : "", 32);
    const Where where("GR_ATTR_NAME", KDT_STR_TYPE, 32, key);
    GrAttrRec row{};
    const Rc rc = retried(endMode, [&] { return META_RetrieveRecord("ZZ_GR_ATTR", where.d, &row, 2, endMode); });
    if (rc == RC_OK)
        GrAttr_Normalize(out, &row);
    return rc;
}
