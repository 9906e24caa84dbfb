// meta/objects/areas.cpp - vault areas as the current host reaches them, and
// the host check at log-in.
//
// Host keys compare ignoring case and trailing blanks (NETNODE_KEY is typed
// by administrators in either case). Every read is a keyed object read or a
// class select with bound values.
#include "meta/objects/areas.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/clsel.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/session.h"
#include "meta/from_gui.h"
#include "meta/objects/area_util.h"

namespace {

} // namespace

namespace areautil {

// A missing element, a null value and a non-text type all give "", so callers can't tell them from
// an empty text.
std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || !v || !type_is_text(d[idx].type))
        return "";
    std::string s = static_cast<const char *>(v);
    str_rtrim(s);
    return s;
}

// Lengths are compared before any character, so both keys must already have lost their trailing
// blanks, as text_of does. Two empty keys count as equal.
bool same_host(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// On RC_OK the key is never empty, which callers rely on when they compare hosts or build a key
// from it.
Rc current_host(std::string &key, const char *area)
{
    MDscEl *nnd = nullptr;
    if (ECOM_GetCurNND(&nnd, 0) != RC_OK)
        return RC_FAILED;
    key = text_of(nnd, "NETNODE_KEY");
    if (key.empty())
        return mess_report("S-0255-COMM-NOPARAM-AVAIL", area, 1, "NETNODE_KEY");
    return RC_OK;
}

// Appends one element to the key. A null *key is allowed and starts a new one, so calling it twice
// builds a two-part key.
Rc text_key(MDscEl **key, const char *name, const std::string &value, short length)
{
    return MDscAddEl(key, 1, name, KDT_STR_TYPE, length, 0, value.c_str());
}

} // namespace areautil

using namespace areautil;

// Reads the area's own row first and goes to AREA_NETNODE only when the hosts differ. For an area
// of host H1 seen from H2, out gets the AREA row and then the fields of the row keyed (area, H2).
Rc DCOM_GetAreaNameOnCurNND(const MDscEl *area_key, MDscEl *out, short mode)
{
    TraceScope trace("DCOM_GetAreaNameOnCurNND");
    std::string host;
    if (current_host(host, "DCOM_GetAreaNameOnCurNND") != RC_OK)
        return RC_FAILED;

    // The AREA row in a copy of the caller's layout, its key and host added.
    MDscOwner row;
    void *block = nullptr;
    if (MDscCreateMDsc(&row.d, 0, 1, &block, out) != RC_OK)
        return RC_FAILED;
    // Both fields are needed below even if the caller didn't ask for them. They are added at the
    // end, so the leading elements keep out's order and the copy by order still lines up.
    for (const auto &[name, length] : {std::pair<const char *, short>{"NETNODE_KEY", 15}, {"AREA_KEY", 30}}) {
        short idx = -1;
        MDscFindValue(row.d, name, &idx);
        if (idx < 0 && MDscAddEl(&row.d, 1, name, KDT_STR_TYPE, length, 0, "") != RC_OK)
            return RC_FAILED;
    }
    Rc rc = db_retrieve("AREA", 1, area_key, row.d, nullptr, mode, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // out is filled before the hosts are compared, so it already holds the area's own row if a
    // later step returns RC_NOT_FOUND.
    if ((rc = MDscCopyValuesByOrder(out, row.d, 0)) != RC_OK)
        return rc;

    const std::string area_host = text_of(row.d, "NETNODE_KEY");
    if (same_host(area_host, host))
        return RC_OK;

    // Another host's area: its path as the current host reaches it.
    MDscOwner key, path;
    if (text_key(&key.d, "AREA_KEY", text_of(row.d, "AREA_KEY"), 30) != RC_OK ||
        text_key(&key.d, "NETNODE_KEY", host, 15) != RC_OK)
        return RC_FAILED;
    // Only fields present in out are requested, with out's own type and length; its other elements
    // keep the values of the AREA row.
    for (const char *name : {"AREA_KEY", "NETNODE_KEY", "AREA_NAME"}) {
        short at = -1;
        MDscFindValue(out, name, &at);
        if (at >= 0 && MDscAddEl(&path.d, 1, name, out[at].type, out[at].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    }
    // A caller that asked for none of AREA_NETNODE's fields learns only
    // whether the path exists.
    if (!path.d && text_key(&path.d, "AREA_NAME", "", 255) != RC_OK)
        return RC_FAILED;
    rc = db_retrieve("AREA_NETNODE", 1, key.d, path.d, nullptr, mode, TRANS_END_NO_ROLLBACK);
    if (rc == RC_OK)
        return MDscCopyValues(out, path.d, 0);
    if (rc == RC_NOT_FOUND && area_host.empty())
        return RC_OK; // an area of no host: its own row stands
    return rc;
}

// Each pointer is set to null after freeing, so a second call does nothing and a null row makes
// DCOM_GetPrimAndCurAreas build the layouts anew.
void DCOM_FreeAreaLayouts(AreaLayouts &l)
{
    for (MDscEl **d : {&l.area, &l.netnode, &l.netnode_key, &l.area_nnd_key, &l.row}) {
        if (*d)
            MDscFree(*d, 1);
        *d = nullptr;
    }
}

namespace {

// Each step runs only if the one before it succeeded, and row is made last, so a non-null row
// means that all five layouts exist. A failure frees whatever was built.
[[nodiscard]] Rc build_layouts(AreaLayouts &l)
{
    void *b1 = nullptr, *b2 = nullptr, *b3 = nullptr, *b4 = nullptr, *b5 = nullptr, *b6 = nullptr;
    MDscOwner area_nnd;
    Rc rc = MDscCreateDBObj(&l.area, 0, 1, &b1, 0, "AREA");
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&l.netnode, 0, 1, &b2, 0, "NETNODE");
    if (rc == RC_OK)
        rc = MDscCreateIdentObj(&l.netnode_key, 0, 1, &b3, "NETNODE", 0);
    if (rc == RC_OK)
        rc = MDscCreateIdentObj(&l.area_nnd_key, 0, 1, &b4, "AREA_NETNODE", 0);
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&area_nnd.d, 0, 1, &b5, 0, "AREA_NETNODE");
    // The AREA_NETNODE layout serves only to form this union; its owner is local to the function.
    if (rc == RC_OK)
        rc = MDscCreateMDscUnion(&l.row, 0, 1, &b6, area_nnd.d, l.netnode);
    if (rc != RC_OK) {
        DCOM_FreeAreaLayouts(l);
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

// Adds one or two rows to *areas: the area with its own host, then the current host's path if
// AREA_NETNODE has one. The two hosts are not compared, so a path row stored for the area's own
// host is added as well.
Rc DCOM_GetPrimAndCurAreas(Array **areas, const MDscEl *area_key, AreaLayouts &l, short add_mode, short mode)
{
    TraceScope trace("DCOM_GetPrimAndCurAreas");
    if (!l.row && build_layouts(l) != RC_OK)
        return RC_FAILED;

    // The primary row: the area with its own host.
    MDscSetEmptyAll(l.area);
    Rc rc = db_retrieve("AREA", 1, area_key, l.area, nullptr, mode, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // The layouts live on between calls, so row is emptied first; fields that AREA doesn't fill
    // would otherwise keep values of the previous area.
    MDscSetEmptyAll(l.row);
    if ((rc = MDscCopyValues(l.row, l.area, 0)) != RC_OK)
        return rc;
    const std::string area_key_text = text_of(l.area, "AREA_KEY");
    const std::string area_host = text_of(l.area, "NETNODE_KEY");
    if (MDscSetValue(l.netnode_key, "NETNODE_KEY", 0, area_host.c_str()) != RC_OK)
        return RC_FAILED;
    // Emptied for the same reason: the layout may still hold the host of an earlier area.
    MDscSetEmptyAll(l.netnode);
    rc = db_retrieve("NETNODE", 1, l.netnode_key, l.netnode, nullptr, mode, TRANS_END_NO_ROLLBACK);
    if (rc == RC_OK)
        rc = MDscCopyValues(l.row, l.netnode, 0);
    else if (rc == RC_NOT_FOUND)
        rc = RC_OK; // an area of an unknown host is still listed
    if (rc != RC_OK)
        return rc;

    if (!*areas) {
        // Each area can bring two rows, so the array is sized for twice the AREA count: 40 areas
        // give 80, and a count of 0 gives 2.
        int32_t count = 0;
        if (count_records("AREA", &count, 0) != RC_OK)
            return RC_FAILED;
        if (ArrayCreateAdv(areas, l.row, 0, 1, nullptr, count > 0 ? 2 * count : 2, 0) != RC_OK)
            return RC_FAILED;
        // The new array was made from row itself, so adding by order fits whatever the caller
        // passed.
        add_mode = 1;
    }
    // The primary row is in the array from here on and stays there if a later step fails.
    if (ArrayAddRow(*areas, l.row, add_mode) != RC_OK)
        return RC_FAILED;

    // The current host's own path to the area, as a second row.
    MDscEl *nnd = nullptr;
    if (ECOM_GetCurNND(&nnd, 0) != RC_OK)
        return RC_FAILED;
    const std::string host = text_of(nnd, "NETNODE_KEY");
    // Unlike current_host, an empty host key is not reported here; the primary row alone is a
    // valid result.
    if (host.empty())
        return RC_OK;
    if (MDscSetValue(l.area_nnd_key, "AREA_KEY", 0, area_key_text.c_str()) != RC_OK ||
        MDscSetValue(l.area_nnd_key, "NETNODE_KEY", 0, host.c_str()) != RC_OK)
        return RC_FAILED;
    MDscOwner path;
    void *block = nullptr;
    if (MDscCreateDBObj(&path.d, 0, 1, &block, 0, "AREA_NETNODE") != RC_OK)
        return RC_FAILED;
    rc = db_retrieve("AREA_NETNODE", 1, l.area_nnd_key, path.d, nullptr, mode, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // row still holds the primary row's values and must be emptied before reuse. The session's
    // host record is copied last, so its values win in fields it shares with the path.
    MDscSetEmptyAll(l.row);
    if (MDscCopyValues(l.row, path.d, 0) != RC_OK || MDscCopyValues(l.row, nnd, 0) != RC_OK)
        return RC_FAILED;
    return ArrayAddRow(*areas, l.row, add_mode) == RC_OK ? RC_OK : RC_FAILED;
}

Rc DCOM_ExistAreaDset(const MDscEl *values, MDscEl **dset_key, short mode)
{
    TraceScope trace("DCOM_ExistAreaDset");
    MDscOwner key, layout;
    void *b1 = nullptr, *b2 = nullptr, *b3 = nullptr;
    // The select works on a private copy of the values, so the caller's descriptor is left alone.
    if (MDscCreateMDsc(&key.d, 0, 1, &b1, values) != RC_OK || MDscCopyValues(key.d, values, 0) != RC_OK)
        return RC_FAILED;
    if (MDscCreateIdentObj(&layout.d, 0, 1, &b2, "DATASET", 0) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    const Rc rc = ETRN_SelectFromClass("DATASET", key.d, layout.d, mode, &rows.a, nullptr, 1, 1, 0, nullptr, 0, nullptr,
                                       TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // A select that succeeds without rows is turned into RC_NOT_FOUND, so RC_OK always comes with
    // a key.
    if (rows.a->row_count <= 0)
        return RC_NOT_FOUND;
    // The key is made only once a match is known, so a null *dset_key stays null when nothing is
    // found.
    if (!*dset_key && MDscCreateIdentObj(dset_key, 0, 1, &b3, "DATASET", 0) != RC_OK)
        return RC_FAILED;
    // The copy reads the array's current row, so row 0 has to be made current first.
    if (ArraySetCurrent(rows.a, 0) != RC_OK || ArrayCopyFromCurrRow(rows.a, dset_key, 0, 0) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

namespace {

// Does the session's base configuration say this installation stands alone
// (no other host's paths)?
bool standalone()
{
    DataObj *obj = FRM_CurrObjGet(nullptr, "BASE_CONFIG", -1);
    // Without a configuration entity the installation counts as not standalone, and
    // DCOM_LoadAreasByAttr goes on to AREA_NETNODE.
    if (!obj || obj->kind != OBJ_ENTITY)
        return false;
    const MDscEl *d = static_cast<Entity *>(obj)->descr;
    // Empty text, "0", "N" and "n" mean not set; any other text counts as set.
    auto set = [](const std::string &v) { return !v.empty() && v != "0" && v != "N" && v != "n"; };
    short idx = -1;
    const void *v = MDscFindValue(d, "STANDALONE", &idx);
    if (idx >= 0 && v) {
        if (type_is_text(d[idx].type))
            return set(text_of(d, "STANDALONE"));
        if (d[idx].type == KDT_SHORT_TYPE) {
            // The value is loaded through unaligned_load because its address in the record need
            // not suit an int16_t. The empty marker is nonzero and has to be excluded separately.
            const auto n = unaligned_load<int16_t>(v);
            return n != 0 && n != KDT_EMPTY_SHORT;
        }
    }
    // The setting may also come as a name and value pair. This is reached too when STANDALONE is
    // present but null or of some other type.
    return text_of(d, "PREF_NAME") == "STANDALONE" && set(text_of(d, "PREF_VALUE"));
}

// Every element of part is an element of the whole's layout.
bool names_within(const MDscEl *part, const MDscEl *whole)
{
    // A null part is within any layout, which covers a call without values; otherwise the element
    // with a null name ends the list.
    for (short i = 0; part && part[i].name; ++i) {
        short idx = -1;
        MDscFindValue(whole, part[i].name, &idx);
        if (idx < 0)
            return false;
    }
    return true;
}

} // namespace

Rc DCOM_LoadAreasByAttr(Array **areas, const MDscEl *values)
{
    TraceScope trace("DCOM_LoadAreasByAttr");
    MDscOwner area, area_nnd, common, key;
    void *b1 = nullptr, *b2 = nullptr, *b3 = nullptr, *b4 = nullptr;
    // The result layout holds only the fields both classes have, so the same *areas can be filled
    // from either of them.
    if (MDscCreateDBObj(&area.d, 0, 0, &b1, 0, "AREA") != RC_OK ||
        MDscCreateDBObj(&area_nnd.d, 0, 0, &b2, 0, "AREA_NETNODE") != RC_OK ||
        MDscCreateMDscIntrSect(&common.d, 0, 0, &b3, area.d, area_nnd.d) != RC_OK)
        return RC_FAILED;
    // With null or empty values key.d stays null, and both selects below receive it that way.
    if (values && values[0].name &&
        (MDscCreateMDsc(&key.d, 0, 1, &b4, values) != RC_OK || MDscCopyValues(key.d, values, 0) != RC_OK))
        return RC_FAILED;
    Rc rc = ETRN_SelectFromClass("AREA", key.d, common.d, OPEN_FLEXIBLE, areas, nullptr, 0, 25, 0, nullptr, 0, nullptr,
                                 TRANS_END_NO_ROLLBACK);
    // Only RC_NOT_FOUND leads on to the second class; rows found and failures return at once, and
    // the configuration is read only when AREA had no match.
    if (rc != RC_NOT_FOUND || standalone())
        return rc;
    // Values of fields that AREA_NETNODE lacks match none of its rows.
    if (!names_within(key.d, area_nnd.d))
        return RC_NOT_FOUND;
    return ETRN_SelectFromClass("AREA_NETNODE", key.d, common.d, OPEN_FLEXIBLE, areas, nullptr, 0, 25, 0, nullptr, 0,
                                nullptr, TRANS_END_NO_ROLLBACK);
}

namespace {

// The name this host goes by: VPDM_NETNODE, else COMPUTERNAME, else the
// system's host name (as the session names it).
std::string host_name()
{
    // A variable that is set but empty is passed over like a missing one.
    for (const char *var : {"VPDM_NETNODE", "COMPUTERNAME"})
        if (const char *v = std::getenv(var); v && *v)
            return v;
    // The buffer is zeroed and one byte is held back, so the name stays terminated even if
    // gethostname cuts it without adding a terminator.
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return "";
    return buf;
}

} // namespace

Rc DCOM_CheckCurNNDAtLogin()
{
    TraceScope trace("DCOM_CheckCurNNDAtLogin");
    int32_t count = 0;
    if (count_records("NETNODE", &count, 0) != RC_OK)
        return RC_FAILED;
    // With no hosts recorded there is nothing to check against, so log-in is let through.
    if (count == 0)
        return RC_OK;
    // The table itself is asked: the session's host record may have been
    // made (and stored) for a host the database did not know.
    std::string host = host_name().substr(0, 40);
    // Trimmed after the cut to 40 characters, since the cut itself can leave a blank at the end.
    str_rtrim(host);
    std::string upper = host;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<char> value(upper.begin(), upper.end());
    value.push_back('\0');
    // The length counts the terminator pushed above: "srv1" becomes five characters and the type
    // text "C5".
    const std::string type = "C" + std::to_string(value.size());
    QueryDescrEl values[3]{};
    // Both placeholders point at the same upper-case buffer, compared once with the key and once
    // with the name; value must stay unchanged until the select is done.
    for (int i = 0; i < 2; ++i) {
        sql_list_name(values[i], FSQL_CONST_NAME, type.c_str());
        values[i].value = value.data();
    }
    ArrayOwner rows;
    const Rc rc = ArraySelect("SELECT NETNODE_KEY FROM NETNODE WHERE UPPER(NETNODE_KEY) = &1 OR "
                              "UPPER(NETNODE_NAME) = &2",
                              values, OPEN_FLEXIBLE, &rows.a, 1, 1, 0, nullptr, 0);
    if (rc == RC_OK)
        return RC_OK;
    // A failed select returns without the message, which is kept for a host that was really looked
    // up and not found.
    if (rc != RC_NOT_FOUND)
        return RC_FAILED;
    // The message shows VPDM_NETNODE as it was set, uncut; otherwise the name as it was searched,
    // before upper-casing.
    const char *named = std::getenv("VPDM_NETNODE");
    return mess_report("W-1023-HOST-NOTFOUND", "DCOM_CheckCurNNDAtLogin", 1, named && *named ? named : host.c_str());
}

void DCOM_RemovePath(char *file_name)
{
    if (!file_name)
        return;
    // name moves past each separator in turn and ends after the last: "C:\dir\a.txt" leaves
    // "a.txt", and a text ending in a separator becomes empty.
    const char *name = file_name;
    for (const char *p = file_name; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            name = p + 1;
    // Source and target overlap in the same buffer, hence memmove; the extra byte brings the
    // terminator along.
    if (name != file_name)
        std::memmove(file_name, name, std::strlen(name) + 1);
}
