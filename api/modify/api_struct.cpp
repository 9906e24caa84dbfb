// api/modify/api_struct.cpp - product structure and ERP services for outside
// programs: the integrity check of a tree, find numbers of structure links,
// the reference designators of a link (edited in memory as a registered
// result until they are saved), the obsolete marking of an item revision
// and the transfers of bills of material to and from the ERP.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objupd.h"
#include "db/prl_session.h"
#include "db/setup.h"
#include "mbc/mbc_findno.h"
#include "meta/methods/meth_services_item.h"
#include "product/refdes.h"
#include "product/refdes_follow.h"
#include "product/treecheck.h"
#include "tools/erp_extract.h"
#include "tools/erp_import.h"

using api::bad_param;
using api::kAreaVpdm;
using api::NamedText;

namespace {

using Owned = api::OwnedDescr;

constexpr const char *kLinkClass = "ITEM_PS_DEF";
constexpr const char *kDesignatorClass = "REF_DES_DEF";

// Exact, case-sensitive comparison over a linear walk. PRL_UpdateFindNo uses it so that the first
// value given for an attribute wins and later repeats are dropped.
bool has_name(const std::vector<NamedText> &v, const std::string &name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return true;
    return false;
}

// A registered result given by the caller, or none.
bool known_or_null(Array *a)
{
    // Null passes because an empty handle is how a caller asks for a new result. A non-null
    // pointer must be in the registry before anything reads through it, since it comes straight
    // from a handle of the outside program.
    return a == nullptr || api::registry_knows_result(a, nullptr);
}

// Keeps the current row of a result over an engine call that needs the rows
// unbound, and binds it again afterwards.
struct Unbound {
    Array *a;
    int32_t row;
    // A null array or one without a current row gives row -1, which turns both the constructor and
    // the destructor into no-ops. Callers can therefore create the guard before they know whether
    // a result exists.
    explicit Unbound(Array *arr) : a(arr), row(arr != nullptr ? arr->cur_index : -1)
    {
        if (row >= 0)
            ArrayMDscToBase(a);
    }
    ~Unbound()
    {
        // The engine call may have shortened the result, so the old row is bound again only if it
        // still exists. With row 3 saved and 3 rows left, 3 < 3 fails and the result stays
        // unbound.
        if (a != nullptr && row >= 0 && row < a->row_count)
            array_bind_row(a, row);
    }
    // A copy would bind the row a second time from its own destructor, so the guard can be neither
    // copied nor assigned.
    Unbound(const Unbound &) = delete;
    Unbound &operator=(const Unbound &) = delete;
};

// A designator set given by a caller: registered, or refused.
[[nodiscard]] Rc designator_set(ApiQueryHandle set, const char *fn, Array **out)
{
    // The session is checked before the handle, so a call without a session fails the same way
    // whatever set it names. *out is written only on success; callers start with a null pointer
    // and must not use it after a failure.
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    Array *a = reinterpret_cast<Array *>(set);
    if (a == nullptr || !api::registry_knows_result(a, nullptr))
        return bad_param(fn, kAreaVpdm);
    *out = a;
    return RC_OK;
}

// Shared path of the three PRL_rd_set_ exports. The value travels as an untyped address, so the
// compiler cannot check it: each caller has to point at a variable of the type the column holds.
// Only the result in memory changes; PRL_rd_update writes it to the database.
[[nodiscard]] Rc set_row_value(ApiQueryHandle set, int32_t row, const char *attr, const void *value, const char *fn)
{
    Array *a = nullptr;
    const Rc rc = designator_set(set, fn, &a);
    if (rc != RC_OK)
        return rc;
    // Rows count from 0, so a set of 4 rows accepts 0 to 3. An empty set refuses every row.
    if (row < 0 || row >= a->row_count)
        return bad_param(fn, kAreaVpdm);
    return ArraySetValue(a, row, attr, value) == RC_OK ? RC_OK : RC_FAILED;
}

// The link's values that the designator class has, typed for it.
[[nodiscard]] Rc designator_values(const MDscEl *link, short side, short load, double quantity, MDscEl **out)
{
    std::vector<NamedText> values;
    // Load, side and quantity are left out here because the arguments supply them below, and
    // letting them through would put the same attribute in the list twice. The identity pair of
    // the link and DESIGNATION_KEY must not be carried into a designator row either. Attributes
    // that the designator class lacks are dropped without a message.
    for (const NamedText &t : api::texts_of(link))
        if (api::class_attr(kDesignatorClass, t.name) != nullptr && t.name != "DESIGNATION_LOAD" &&
            t.name != "DESIGNATION_SIDE" && t.name != "QUANTITY" && t.name != "DESIGNATION_KEY" && t.name != "ZZ_ID" &&
            t.name != "DB_ZZ_ID")
            values.push_back(t);
    char qty[64];
    // Seventeen significant digits let a double survive the trip through text unchanged: 0.1
    // becomes 0.10000000000000001, which reads back as the same value. A shorter format could
    // alter the quantity.
    std::snprintf(qty, sizeof qty, "%.17g", quantity);
    values.push_back({"DESIGNATION_LOAD", std::to_string(load)});
    values.push_back({"DESIGNATION_SIDE", std::to_string(side)});
    values.push_back({"QUANTITY", qty});
    return api::typed_descr(kDesignatorClass, values, out);
}

// The key of a structure link: the identity pair when the caller gave it,
// else the one link that matches the caller's values. 1, 5 (none), 3.
[[nodiscard]] Rc link_key(const std::vector<NamedText> &given, MDscEl **key)
{
    // Collects the pair in a fixed order, whatever order the caller's descriptor has. If just one
    // of the two is given, the code falls through to the search, where that value takes part like
    // any other condition.
    std::vector<NamedText> pair;
    for (const char *name : {"ZZ_ID", "DB_ZZ_ID"})
        for (const NamedText &t : given)
            if (t.name == name)
                pair.push_back(t);
    if (pair.size() == 2)
        return api::typed_descr(kLinkClass, pair, key);
    std::vector<NamedText> where;
    for (const NamedText &t : given)
        if (api::class_attr(kLinkClass, t.name) != nullptr)
            where.push_back(t);
    // Without this stop a descriptor holding no link attribute would give a search without
    // conditions, which could pick an arbitrary link. The comma expression discards what
    // mess_report returns, so the caller gets RC_FAILED.
    if (where.empty())
        return mess_report("E-0301-COMM", kAreaVpdm), RC_FAILED;
    Owned w;
    Rc rc = api::typed_descr(kLinkClass, where, &w.d);
    if (rc != RC_OK)
        return rc;
    std::vector<std::vector<NamedText>> rows;
    rc = api::select_rows(kLinkClass, w.d, &rows, 2);
    if (rc != RC_OK)
        return rc;
    if (rows.empty())
        return RC_NOT_FOUND;
    // A second row is enough to prove the values ambiguous. An update must hit one definite link,
    // so the call is refused instead of taking the first match.
    if (rows.size() > 1)
        return mess_report("E-2112-API-NOT_UNIQUE", kAreaVpdm), RC_FAILED;
    pair.clear();
    for (const char *name : {"ZZ_ID", "DB_ZZ_ID"})
        for (const NamedText &t : rows.front())
            if (t.name == name)
                pair.push_back(t);
    // The row found must supply both identity values, because the key built from them is what the
    // update uses, not the caller's search values.
    if (pair.size() != 2)
        return RC_FAILED;
    return api::typed_descr(kLinkClass, pair, key);
}

// The connection to the ERP: the setup value, else "VPDM_OLC" ("Y" or "YES"
// in any case switch it on), else off.
[[nodiscard]] short connectivity()
{
    int16_t stored = 0;
    // A stored setup value decides alone, even when it is 0: with 0 stored and VPDM_OLC set to "Y"
    // the result is 0. The environment is read only when the setup lookup fails.
    if (STUP_GetValue("CONNECTIVITY", &stored, KDT_SHORT_TYPE, 2, "*") == RC_OK)
        return stored;
    const char *env = std::getenv("VPDM_OLC");
    if (env == nullptr)
        return 0;
    const std::string v = str_uppered(str_rtrimmed(env));
    return v == "Y" || v == "YES" ? 1 : 0;
}

// The value text of one element of a caller's descriptor ("" when absent).
std::string str_join(const std::vector<std::string> &parts, char separator)
{
    // Puts the separator between parts only, never at the start or end: "A", "B" and "C" with ';'
    // give "A;B;C". An empty list gives an empty string, which PRL_ExtractToVesk replaces before
    // it gets here.
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        out.append(parts[i]);
    }
    return out;
}

// Returns the first element with this exact name. When there is none it returns false and leaves
// *out untouched, so callers can tell an absent element from one with an empty value.
bool text_of(const MDscEl *d, const char *name, std::string *out)
{
    for (const NamedText &t : api::texts_of(d))
        if (t.name == name) {
            *out = t.value;
            return true;
        }
    return false;
}

} // namespace

VPDMAPI_EXPORT int LPDM_CheckIntegrity(ApiDescrHandle object, const char *cls, short checks, short relations,
                                       ApiQueryHandle *result)
{
    if (prl_sess_connected(0) != RC_OK) {
        api::trace("LPDM_CheckIntegrity", "line 2d", "not connected");
        return rc_number(RC_FAILED);
    }
    if (object == nullptr || cls == nullptr || *cls == '\0' || result == nullptr)
        return rc_number(bad_param("LPDM_CheckIntegrity", kAreaVpdm));
    // *result is read as well as written. The caller must set it to null or to a handle from an
    // earlier call, because an uninitialised value would be taken for a handle and refused.
    Array *a = reinterpret_cast<Array *>(*result);
    if (!known_or_null(a))
        return rc_number(bad_param("LPDM_CheckIntegrity", kAreaVpdm));
    const bool fresh = a == nullptr;
    Unbound keep(a);
    const std::string c = str_uppered(str_rtrimmed(cls));
    const Rc rc = OBJECT_CheckIntegrity(reinterpret_cast<const MDscEl *>(object), c.c_str(), checks, relations, a);
    if (fresh && a != nullptr) {
        ArrayOwner made(a);
        if (rc != RC_OK || DAPI_QueryHandleRegistr(a, "", 0) != RC_OK)
            return rc != RC_OK ? static_cast<int>(rc) : static_cast<int>(RC_FAILED);
        *result = reinterpret_cast<ApiQueryHandle>(made.release());
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_FindNoGener(const char *link_class, const char *attr, ApiDescrHandle new_link, char *buffer,
                                   int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (link_class == nullptr || *link_class == '\0' || attr == nullptr || *attr == '\0' || new_link == nullptr)
        return rc_number(bad_param("PRL_FindNoGener", kAreaVpdm));
    // Class and attribute names are accepted in any case and with trailing blanks. The normalised
    // forms are used from here on, since the name comparison in text_of is exact.
    const std::string c = str_uppered(str_rtrimmed(link_class)), name = str_uppered(str_rtrimmed(attr));
    if (api::known_class(c, kAreaVpdm) != RC_OK)
        return rc_number(RC_FAILED);
    Owned values, found;
    std::vector<NamedText> given;
    // Attributes foreign to the class are skipped silently here, so a caller may pass a wider
    // descriptor. PRL_UpdateFindNo is stricter and rejects the whole call for one unknown name.
    for (const NamedText &t : api::texts_of(reinterpret_cast<const MDscEl *>(new_link)))
        if (api::class_attr(c, t.name) != nullptr)
            given.push_back(t);
    Rc rc = api::typed_descr(c, given, &values.d);
    if (rc != RC_OK)
        return rc_number(rc);
    short has_values = 0;
    rc = MBC_Get_FindNo(c.c_str(), values.d, &found.d, &has_values);
    if (rc != RC_OK)
        return rc_number(rc); // reported by the generator (no mask: W-1013)
    std::string value;
    // Two cases share this warning: the generator delivered no values at all, or it delivered some
    // but none for the attribute asked for.
    if (has_values == 0 || !text_of(found.d, name.c_str(), &value))
        return rc_number(mess_report("W-1013-COMM-FINDNOMASK", kAreaVpdm));
    api::copy_out(str_rtrimmed(value).c_str(), buffer, length, needed);
    return rc_number(RC_OK);
}

VPDMAPI_EXPORT int PRL_UpdateFindNo(ApiDescrHandle key, ApiDescrHandle new_values, short mode)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (key == nullptr || new_values == nullptr || !api::valid_mode(mode))
        return rc_number(bad_param("PRL_UpdateFindNo", kAreaVpdm));
    std::vector<NamedText> values;
    for (const NamedText &t : api::texts_of(reinterpret_cast<const MDscEl *>(new_values))) {
        // An unknown name stops the call before anything is written; dropping it would let the
        // caller believe that the value had been stored.
        if (api::class_attr(kLinkClass, t.name) == nullptr) {
            mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaQuery, 1, t.name.c_str());
            return rc_number(RC_FAILED);
        }
        // The identity pair names the link and is never an update value. For example ZZ_ID=7,
        // FIND_NO=10, FIND_NO=20 leaves only FIND_NO=10; a descriptor with nothing but the pair
        // ends in E-0413 below.
        if (t.name != "ZZ_ID" && t.name != "DB_ZZ_ID" && !has_name(values, t.name))
            values.push_back(t);
    }
    if (values.empty())
        return rc_number(mess_report("E-0413-API-EMPTY_UPDATE", "API"));
    if (api::check_lengths(kLinkClass, values) != RC_OK)
        return rc_number(RC_FAILED);
    Owned k, v;
    // The key may be the identity pair or any link values that match one link. A failure here
    // returns directly, without end_call, so the caller's transaction is left as it was.
    Rc rc = link_key(api::texts_of(reinterpret_cast<const MDscEl *>(key)), &k.d);
    if (rc != RC_OK)
        return rc_number(rc);
    rc = api::typed_descr(kLinkClass, values, &v.d);
    if (rc == RC_OK)
        // Objects that refer to changed key values of the link follow them,
        // its reference designators too; none is deleted.
        rc = DCOM_RD_UpdateLink(kLinkClass, 0, k.d, v.d, UPD_REF_CARRY_OVER, 2, 1);
    // From this point the transaction follows the mode. Mode 4 is passed on as 0, which rolls back
    // after a failure but does not commit after success; unchanged, 4 would do neither.
    return rc_number(api::end_call(rc, mode == 4 ? 0 : mode));
}

// Adds designators to a set in memory. With *set null a new result is created and registered;
// otherwise the rows go into the caller's existing set. Nothing reaches the database until
// PRL_rd_update.
VPDMAPI_EXPORT int PRL_rd_add(ApiDescrHandle link, ApiQueryHandle *set, const char *designation, short from, short thru,
                              short side, short load, double quantity)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (link == nullptr || set == nullptr || designation == nullptr)
        return rc_number(bad_param("PRL_rd_add", kAreaVpdm));
    Array *a = reinterpret_cast<Array *>(*set);
    if (!known_or_null(a))
        return rc_number(bad_param("PRL_rd_add", kAreaVpdm));
    Owned values;
    Rc rc = designator_values(reinterpret_cast<const MDscEl *>(link), side, load, quantity, &values.d);
    if (rc != RC_OK)
        return rc_number(rc);
    const bool fresh = a == nullptr;
    {
        // The inner block ends the guard's life right after the engine call, so the row is bound
        // again before the registration below. The guard keeps the pointer as it was before the
        // call, hence an array created by the call is not touched by it.
        Unbound keep(a);
        rc = DCOM_RD_addrange(values.d, &a, designation, from, thru);
    }
    if (fresh && a != nullptr) {
        // ArrayOwner holds the new array until the registration succeeds, so the early return does
        // not leak it; release then leaves it to the handle. This does not depend on rc: an array
        // made by a call that failed is handed out too, together with that rc.
        ArrayOwner made(a);
        if (DAPI_QueryHandleRegistr(a, kDesignatorClass, 0) != RC_OK)
            return rc_number(RC_FAILED);
        *set = reinterpret_cast<ApiQueryHandle>(made.release());
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_rd_delete(ApiQueryHandle set, int32_t row)
{
    Array *a = nullptr;
    const Rc rc = designator_set(set, "PRL_rd_delete", &a);
    if (rc != RC_OK)
        return rc_number(rc);
    if (row < 0 || row >= a->row_count)
        return rc_number(bad_param("PRL_rd_delete", kAreaVpdm));
    // The current row is unbound before rows move, as a binding could otherwise refer to a deleted
    // or shifted row. It is not bound again afterwards, so callers must fetch a row anew. Rows
    // behind the deleted one move up: after deleting row 2, the former row 3 is row 2.
    ArrayMDscToBase(a);
    return rc_number(ArrayDeleteN(a, row) == RC_OK ? RC_OK : RC_FAILED);
}

VPDMAPI_EXPORT int PRL_rd_set_in_use(ApiQueryHandle set, int32_t row, short load)
{
    const int16_t v = load;
    return rc_number(set_row_value(set, row, "DESIGNATION_LOAD", &v, "PRL_rd_set_in_use"));
}

VPDMAPI_EXPORT int PRL_rd_set_up_down(ApiQueryHandle set, int32_t row, short side)
{
    const int16_t v = side;
    return rc_number(set_row_value(set, row, "DESIGNATION_SIDE", &v, "PRL_rd_set_up_down"));
}

VPDMAPI_EXPORT int PRL_rd_set_quantity(ApiQueryHandle set, int32_t row, double quantity)
{
    return rc_number(set_row_value(set, row, "QUANTITY", &quantity, "PRL_rd_set_quantity"));
}

VPDMAPI_EXPORT int PRL_rd_update(ApiDescrHandle link, ApiQueryHandle set, short flag)
{
    Array *a = nullptr;
    Rc rc = designator_set(set, "PRL_rd_update", &a);
    if (rc != RC_OK)
        return rc_number(rc);
    if (link == nullptr)
        return rc_number(bad_param("PRL_rd_update", kAreaVpdm));
    std::vector<NamedText> key;
    // Here the link is named by its four structure attributes, not by the identity pair that
    // link_key prefers. All four must be present; with FIND_NO missing the list has 3 entries and
    // the call ends with E-0301.
    for (const char *name : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"})
        for (const NamedText &t : api::texts_of(reinterpret_cast<const MDscEl *>(link)))
            if (t.name == name)
                key.push_back(t);
    if (key.size() != 4)
        return rc_number(mess_report("E-0301-COMM", kAreaVpdm));
    Owned k;
    rc = api::typed_descr(kLinkClass, key, &k.d);
    if (rc != RC_OK)
        return rc_number(rc);
    // The guard lives to the end of the function, so the row is bound again only after the save
    // has finished reading the set.
    Unbound keep(a);
    return rc_number(DCOM_RD_SaveDb(kLinkClass, kDesignatorClass, k.d, a, flag));
}

VPDMAPI_EXPORT int PRL_ObsoleteItem(const char *item_key, const char *revision)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (item_key == nullptr || revision == nullptr || *item_key == '\0' || *revision == '\0')
        return rc_number(bad_param("ObsoleteItem", kAreaVpdm));
    // No end_call follows, so this export applies no transaction mode of its own.
    return rc_number(DCOM_ObsoleteItem(item_key, revision));
}

VPDMAPI_EXPORT int PRL_ExtractToVesk(ApiQueryHandle items, ApiDescrHandle options, ApiDescrHandle classes)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    Array *a = reinterpret_cast<Array *>(items);
    if (a == nullptr || options == nullptr || !api::registry_knows_result(a, nullptr))
        return rc_number(bad_param("PRL_ExtractToVesk", kAreaVpdm));
    const short conn = connectivity();
    const MDscEl *opt = reinterpret_cast<const MDscEl *>(options);
    std::string date_text, levels_text;
    // Both options are mandatory and no default is assumed for either. They arrive as text and are
    // converted below into a 4-byte date and a 2-byte level count.
    if (!text_of(opt, "EFFECTIVE_DATE", &date_text) || !text_of(opt, "MAX_LEVELS", &levels_text))
        return rc_number(mess_report("E-0314-DESC-FLD", kAreaVpdm));
    int32_t date = 0;
    int16_t levels = 0;
    short status = 0;
    if (FBAS_Conv_Value(date_text.c_str(), KDT_STR_TYPE, static_cast<short>(date_text.size()), 0, &date, KDT_DATE_TYPE,
                        4, &status) != RC_OK ||
        FBAS_Conv_Value(levels_text.c_str(), KDT_STR_TYPE, static_cast<short>(levels_text.size()), 0, &levels,
                        KDT_SHORT_TYPE, 2, &status) != RC_OK) {
        mess_report("E-0222-COMM-INVCONVERSION", kAreaVpdm);
        return rc_number(RC_FAILED);
    }
    // The class list: the descriptor's element names, separated by the
    // control character 28; a single blank without a descriptor.
    std::vector<std::string> names;
    const MDscEl *cl = reinterpret_cast<const MDscEl *>(classes);
    // The descriptor is an array that ends at the element whose name is null. Only the names
    // matter here; the values are ignored.
    for (short i = 0; cl != nullptr && cl[i].name != nullptr; ++i)
        names.push_back(str_rtrimmed(cl[i].name));
    const std::string list = names.empty() ? std::string(" ") : str_join(names, ERP_PROJECT_SEPARATOR);
    Rc rc;
    {
        // Scoped so that the current row is bound again before end_call commits or rolls back.
        Unbound keep(a);
        rc = DCOM_Extract_Exec(a, levels, list.c_str(), date, 2, kLinkClass, nullptr, conn);
    }
    // Mode 1 is fixed: the transfer commits when it succeeds and rolls back when it fails,
    // including work the caller left open in the same transaction.
    return rc_number(api::end_call(rc, 1));
}

VPDMAPI_EXPORT int PRL_ImportFromVesk(short flag)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    int16_t stored = 0;
    // Import needs the stored setup value to be exactly 1 and does not go through connectivity().
    // With no stored value and VPDM_OLC set to "Y", the extract runs with the connection on while
    // this call is refused.
    if (STUP_GetValue("CONNECTIVITY", &stored, KDT_SHORT_TYPE, 2, "*") != RC_OK || stored != 1)
        return rc_number(mess_report("E-0001-CONNECTIVITY-NOT_SUPPORTED", ""));
    return rc_number(DCOM_ImportUpdatedItems(nullptr, flag));
}
