// api/retrieve/api_retrieve.cpp - objects of a class whose attributes equal the
// values of a key descriptor, as a result positioned on its first row; the
// case-blind form; the firms of items.
//
// The statement comes from the query builder's query by data (class alias
// "TRG", every attribute with ZZ_ID and DB_ZZ_ID); the key values are
// bound, a text value with "*" or "?" compares with LIKE. Leaving out the
// query authorisation condition is honoured only for a user of type 7. The
// built select is kept for the next call of the same shape (api_keptsel.h),
// and so is the select of the objects linked through a standard link.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/query/api_qtypes.h"
#include "api/api_query.h"
#include "api/retrieve/api_keptsel.h"
#include "api/retrieve/api_retrieve.h"
#include "core/array.h"
#include "core/result.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/from_meta.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "meta/query/dqur_types.h"
#include "meta/query/qauth.h"
#include "meta/query/qbuild.h"
#include "meta/query/usercond.h"
#include "meta/query/valuelist.h"
#include "vault/cocommon.h"

using api::bad_param;

namespace {

constexpr std::size_t kMaxName = 32;

// The builder's condition records; each value is owned until the builder
// moves it into its value list (then the record's pointer is cleared).
struct Conditions {
    std::vector<QueryCondRec> recs;
    std::vector<const ClassAttr *> attrs; // of each record
    std::vector<std::size_t> sizes;       // of each record's value
    ~Conditions()
    {
        for (QueryCondRec &r : recs)
            std::free(r.element.value);
    }
};

// One condition "attribute = value" of the class, the value converted from
// text into the attribute's type. 1 or 3 (reported).
[[nodiscard]] Rc add_condition(Conditions &c, const char *cls, const char *name, const std::string &text,
                               const char *alias = nullptr)
{
    ClassAttr *attr = nullptr;
    if (std::strlen(name) > kMaxName || is_class_attribute(cls, name) != RC_OK ||
        get_attr_descriptor(cls, name, &attr, 0) != RC_OK || attr == nullptr) {
        mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaPirla, 2, name, cls);
        return RC_FAILED;
    }
    QueryCondRec r{};
    str_copy_bounded(r.op, "=", sizeof r.op - 1);
    str_copy_bounded(r.divider, c.recs.empty() ? "" : "AND", sizeof r.divider - 1);
    sql_list_name(r.element, alias != nullptr ? alias : cls, attr->ATTR_NAME);
    const bool text_type = type_is_text(attr->ATTR_TYPE);
    const std::size_t size = text_type ? std::max<std::size_t>(text.size() + 1, 301) : 16;
    r.element.value = std::calloc(size, 1);
    if (r.element.value == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", api::kAreaPirla);
    c.recs.push_back(r);
    c.attrs.push_back(attr);
    c.sizes.push_back(size);
    if (text_type) {
        std::memcpy(c.recs.back().element.value, text.c_str(), text.size());
        return RC_OK;
    }
    short length = 0;
    if (FBAS_Conv_Value(text.c_str(), KDT_STR_TYPE, 0, attr->AFTER_POINT, c.recs.back().element.value, attr->ATTR_TYPE,
                        attr->VALUE_LEN, &length) != RC_OK) {
        mess_report("E-0107-COMM-IMPOSSIBLE_CONVERSION", "API Get Objects", 1, name);
        return RC_FAILED;
    }
    return RC_OK;
}

struct Built {
    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    ~Built()
    {
        std::free(statement);
        DQUR_FreeQueryDescr(&values, 0);
        MDscFree(classes, 1);
    }
};

// A value list freed with its values.
struct Values {
    QueryDescrEl *list = nullptr;
    ~Values() { DQUR_FreeQueryDescr(&list, 0); }
};

// The conditions' values as the class select binds them, each a copy (the
// records keep theirs for a build of the select), and the shape they give
// its text: each attribute and whether its value compares by pattern.
Rc bound_values(const Conditions &c, const char *cls, Values &v, std::string &shape)
{
    const short n = static_cast<short>(c.attrs.size());
    short k = 0;
    if (n == 0)
        return RC_OK;
    if (DQUR_ReallocQueryDescr(&v.list, n, &k) != RC_OK)
        return RC_FAILED;
    for (short s = 0; s < n; ++s) {
        QueryDescrEl &el = v.list[s];
        el = c.recs[s].element;
        str_copy_bounded(el.table, cls, sizeof el.table - 1); // the class, not the alias the condition names
        el.value = std::malloc(c.sizes[s]);
        if (el.value == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", api::kAreaPirla);
        std::memcpy(el.value, c.recs[s].element.value, c.sizes[s]);
        bool wildcard = false;
        if (DQUR_ConditionValue(cls, el.column, *c.attrs[s], el, &wildcard) != RC_OK)
            return RC_FAILED;
        shape += el.column;
        shape += wildcard ? '~' : '=';
    }
    return RC_OK;
}

// True when the built value list is the conditions' values alone, equal to
// those bound_values gave: nothing of the select's own (a rule's reference,
// which may stand for the user) is bound, so its text serves again.
bool only_condition_values(const QueryDescrEl *built, const QueryDescrEl *mine, const Conditions &c)
{
    const short n = static_cast<short>(c.attrs.size());
    if (dqur_value_count(built) != n || dqur_value_count(mine) != n)
        return false;
    for (short s = 0; s < n; ++s) {
        const QueryDescrEl &a = built[s], &b = mine[s];
        if (std::strcmp(a.table, b.table) != 0 || std::strcmp(a.column, b.column) != 0 || a.unused != b.unused ||
            a.typed != b.typed || a.value == nullptr || b.value == nullptr)
            return false;
        const bool same = type_is_text(c.attrs[s]->ATTR_TYPE)
            ? std::strcmp(static_cast<const char *>(a.value), static_cast<const char *>(b.value)) == 0
            : std::memcmp(a.value, b.value, c.sizes[s]) == 0;
        if (!same)
            return false;
    }
    return true;
}

// The statement, values and class descriptor a select runs with.
struct Chosen {
    const char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    const MDscEl *classes = nullptr;
};

// The select kept under key (with the conditions' values mine), else the one
// build makes into b, kept under key when keepable and it binds the
// conditions' values alone. 1 or 3.
template <class Build>
Rc chosen_select(const std::string &key, bool keepable, const Conditions &conds, Values &mine, Built &b, Build build,
                 Chosen &out)
{
    if (const api::KeptSelect *use = keepable ? api::kept_select(key) : nullptr) {
        out = {use->statement.c_str(), mine.list, use->classes.get()};
        return RC_OK;
    }
    if (build() != RC_OK)
        return RC_FAILED;
    out = {b.statement, b.values, b.classes};
    if (keepable && only_condition_values(b.values, mine.list, conds)) {
        // The descriptor moves into the kept select, which outlives this call.
        out.classes = api::keep_select(key, b.statement, b.classes)->classes.get();
        b.classes = nullptr;
    }
    return RC_OK;
}

// The key of a retrieval's class select: everything its text follows from
// besides the class metadata. *keepable is false when the select is not to
// be kept: the class's query-authorisation rule has a condition of its own.
// 1, or 3 when the rule cannot be read (reported).
Rc select_key(const std::string &cls, bool auth, const char *order_by, const std::string &current,
              const std::string &shape, std::string &key, bool *keepable)
{
    *keepable = false;
    key = cls;
    key += '\x1f';
    if (auth) {
        QueryAuthRec rule{};
        if (DQUR_GetAccessQueryRsrc(cls.c_str(), &rule, 0) != RC_OK)
            return RC_FAILED;
        if (!str_rtrimmed(rule.WHERE_CLAUSE).empty())
            return RC_OK;
        key += 'A';
        key += str_rtrimmed(rule.FROM_CLAUSE);
    }
    key += '\x1f';
    key += order_by != nullptr ? order_by : "\x01";
    key += '\x1f';
    key += current;
    key += '\x1f';
    key += FSQL_GetColumnFunc();
    key += '\x1f';
    key += shape;
    *keepable = true;
    return RC_OK;
}

bool is_admin()
{
    const int16_t *type = GetCurrentUserType();
    return type != nullptr && *type == 7;
}

// What a retrieval does besides its result: the revisions effective at a
// date only (NULL or empty: today), and the record file named by a
// QUERY_FILE element of the keys.
struct Extras {
    bool current = false;
    const char *date = nullptr;
};

// The keys without a QUERY_FILE element, and that element's value.
std::vector<MDscEl> without_file(const MDscEl *keys, std::string *file, bool *has_file)
{
    std::vector<MDscEl> rest;
    *has_file = false;
    for (short i = 0; keys != nullptr && keys[i].name != nullptr; ++i) {
        if (std::strcmp(keys[i].name, "QUERY_FILE") == 0) {
            *file = str_rtrimmed(api::value_text(keys[i]).c_str());
            *has_file = true;
        } else {
            rest.push_back(keys[i]);
        }
    }
    rest.push_back(MDscEl{});
    return rest;
}

// The dictionary title of a class, the class name when it has none.
std::string class_title(const char *cls, short warn)
{
    char *title = nullptr;
    std::string out;
    if (DICT_GetClassTitle(cls, &title, warn) == RC_OK && title != nullptr)
        out = str_rtrimmed(title);
    delete[] title;
    return out.empty() ? std::string(cls) : out;
}

// The condition that keeps the revisions effective at the date ("" when the
// class has no revisions). 1 or 3 (a bad date, reported).
int current_condition(const std::string &cls, const char *alias, const Extras *x, std::string *cond)
{
    cond->clear();
    if (x == nullptr || !x->current)
        return 1;
    QBLControlSet ctl{};
    ctl.active_version_flg = 1;
    ctl.version_date = const_cast<char *>(x->date);
    const Rc rc = api::revision_condition(cls, alias, &ctl, false, *cond);
    if (rc == RC_REFUSED) {
        cond->clear();
        return 1;
    }
    return rc == RC_OK ? 1 : 3;
}

// The shared retrieval: the objects of the class whose attributes equal the
// keys (all objects without keys) into a registered result. 1, 5 or 3.
Rc retrieve(const std::string &cls, const MDscEl *keys_in, bool auth, Array **out, const char *order_by = nullptr,
            const Extras *x = nullptr)
{
    *out = nullptr;
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    ClassCtlgRec *known = nullptr;
    if (cls.empty() || cls.size() > kMaxName || get_class(cls.c_str(), &known) != RC_OK) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", api::kAreaPirla, 1, cls.c_str());
        return RC_FAILED;
    }
    std::string file;
    bool has_file = false;
    const std::vector<MDscEl> keys = without_file(keys_in, &file, &has_file);
    Conditions conds;
    for (short i = 0; keys[i].name != nullptr; ++i)
        if (add_condition(conds, cls.c_str(), keys[i].name, api::value_text(keys[i])) != RC_OK)
            return RC_FAILED;
    std::string current;
    if (current_condition(cls, "TRG", x, &current) != 1)
        return RC_FAILED;
    // The select of this shape when one is kept, else built (and kept).
    Values mine;
    std::string shape, key;
    bool keepable = false;
    if (bound_values(conds, cls.c_str(), mine, shape) != RC_OK ||
        select_key(cls, auth, order_by, current, shape, key, &keepable) != RC_OK)
        return RC_FAILED;
    const char *cols[] = {"ZZ_ID", "DB_ZZ_ID", "*"};
    SelListEl list[4] = {};
    for (int i = 0; i < 3; ++i)
        sql_list_name(list[i], "TRG", cols[i]);
    Built b;
    const auto build = [&] {
        conds.recs.push_back(QueryCondRec{});
        SelColumn sel[4] = {};
        for (int i = 0; i < 3; ++i) {
            str_copy_bounded(sel[i].alias, "TRG", sizeof sel[i].alias - 1);
            str_copy_bounded(sel[i].attribute, cols[i], sizeof sel[i].attribute - 1);
        }
        return DQUR_CreateSelectQBD(cls.c_str(), "TRG", sel, conds.recs.size() > 1 ? conds.recs.data() : nullptr,
                                    nullptr, current.empty() ? nullptr : current.c_str(), nullptr, nullptr, order_by,
                                    nullptr, &b.statement, &b.values, &b.classes, 0, 1, auth ? 1 : 0);
    };
    Chosen use;
    if (chosen_select(key, keepable, conds, mine, b, build, use) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    const Rc rc = SelectToArray(use.statement, list, use.values, use.classes, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25,
                                1, nullptr, 0, nullptr);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (rows.a == nullptr || rows.a->row_count == 0)
        return RC_NOT_FOUND;
    ArrayMDscToBase(rows.a);
    if (DAPI_QueryHandleRegistr(rows.a, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    *out = rows.release();
    if (has_file)
        api::add_interface_file(file.c_str(), class_title(cls.c_str(), 1).c_str(),
                                reinterpret_cast<ApiQueryHandle>(*out));
    return RC_OK;
}

// Hands a registered result to the caller with its first row.
Rc hand_out(Rc rc, Array *result, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    if (rc != RC_OK)
        return rc;
    *handle = reinterpret_cast<ApiQueryHandle>(result);
    *first_row = PRL_GoFirst(*handle);
    if (*first_row == nullptr) {
        PRL_QueryClose(handle);
        return RC_FAILED;
    }
    return RC_OK;
}

// The argument checks of the retrievals with a key descriptor.
bool arguments_ok(const char *fn, ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    if (keys == nullptr || handle == nullptr || first_row == nullptr || *handle != nullptr) {
        bad_param(fn);
        return false;
    }
    *first_row = nullptr;
    return true;
}

Rc by_class(const char *fn, const char *cls, ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (!arguments_ok(fn, keys, handle, first_row))
        return RC_FAILED;
    Array *result = nullptr;
    const Rc rc = retrieve(cls, api::as_mdsc(keys), true, &result);
    return hand_out(rc, result, handle, first_row);
}

// The keys without QUERY_CLASS, and the class it names.
Rc split_class(const char *fn, const MDscEl *keys, std::string *cls, std::vector<MDscEl> *rest)
{
    for (short i = 0; keys[i].name != nullptr; ++i) {
        if (std::strcmp(keys[i].name, "QUERY_CLASS") == 0)
            *cls = str_rtrimmed(api::value_text(keys[i]).c_str());
        else
            rest->push_back(keys[i]);
    }
    rest->push_back(MDscEl{});
    if (cls->empty()) {
        mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", api::kAreaPirla, 1, fn);
        return RC_FAILED;
    }
    if (cls->size() > kMaxName)
        return bad_param(fn);
    return RC_OK;
}

// A retrieval whose keys name the class in QUERY_CLASS; auth_asked: the
// authorisation check is asked for (else it runs unless the user is an
// administrator).
Rc by_query_class(const char *fn, ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row,
                  bool auth_asked)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (!arguments_ok(fn, keys, handle, first_row))
        return RC_FAILED;
    std::string cls;
    std::vector<MDscEl> rest;
    if (split_class(fn, api::as_mdsc(keys), &cls, &rest) != RC_OK)
        return RC_FAILED;
    Array *result = nullptr;
    const Rc rc = retrieve(cls, rest.data(), auth_asked || !is_admin(), &result);
    return hand_out(rc, result, handle, first_row);
}

} // namespace

namespace api {

Rc retrieve_rows(const std::string &cls, const MDscEl *keys, bool auth, const char *order_by, Array **out)
{
    return retrieve(cls, keys, auth, out, order_by);
}

} // namespace api

VPDMAPI_EXPORT int PRL_get_object_auth(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row,
                                       short auth)
{
    return rc_number(by_query_class("PRL_get_object_auth", keys, handle, first_row, auth == 1));
}

VPDMAPI_EXPORT int PRL_get_objects(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_query_class("PRL_get_objects", keys, handle, first_row, true));
}

VPDMAPI_EXPORT int PRL_get_doc(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_class("PRL_get_doc", "DOC", keys, handle, first_row));
}
VPDMAPI_EXPORT int PRL_get_revision(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_class("PRL_get_revision", "DOC", keys, handle, first_row));
}
VPDMAPI_EXPORT int PRL_get_item(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_class("PRL_get_item", "ITEM", keys, handle, first_row));
}
VPDMAPI_EXPORT int PRL_get_dset(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_class("PRL_get_dset", "DATASET", keys, handle, first_row));
}
VPDMAPI_EXPORT int PRL_get_area(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_class("PRL_get_area", "AREA", keys, handle, first_row));
}
VPDMAPI_EXPORT int PRL_get_ref_desg(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    return rc_number(by_class("PRL_get_ref_desg", "REF_DES_DEF", keys, handle, first_row));
}

VPDMAPI_EXPORT int PRL_get_dflt_area(void *a1, void *a2, void *a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    return 3;
}

VPDMAPI_EXPORT int PRL_get_obj_caseblind(const char *cls, ApiDescrHandle compared, ApiQueryHandle *handle,
                                         ApiDescrHandle *first_row)
{
    const char *fn = "PRL_get_obj_caseblind";
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || handle == nullptr || first_row == nullptr || *handle != nullptr)
        return rc_number(bad_param(fn));
    *first_row = nullptr;
    const std::string klass = str_rtrimmed(cls);
    // The given values, cut and upper-cased.
    std::vector<std::pair<std::string, std::string>> wanted;
    const MDscEl *given = api::as_mdsc(compared);
    for (short i = 0; given != nullptr && given[i].name != nullptr; ++i) {
        if (std::strlen(given[i].name) > kMaxName || is_class_attribute(klass.c_str(), given[i].name) != RC_OK) {
            mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaPirla, 2, given[i].name, klass.c_str());
            return 3;
        }
        std::string v = str_rtrimmed(api::value_text(given[i]).c_str());
        str_upper(v.data());
        wanted.emplace_back(given[i].name, v);
    }
    Array *result = nullptr;
    Rc rc = retrieve(klass, nullptr, true, &result);
    if (rc != RC_OK)
        return rc_number(rc);
    for (int32_t r = 0; r < result->row_count;) {
        ArrayMDscToBase(result);
        if (ArrayMDscToRow(result, r) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        bool same = true;
        for (const auto &[name, value] : wanted) {
            short at = -1;
            if (MDscFindValue(result->descr, name.c_str(), &at) == nullptr || at < 0) {
                same = false;
                break;
            }
            std::string v = str_rtrimmed(api::value_text(result->descr[at]).c_str());
            str_upper(v.data());
            same = same && v == value;
        }
        ArrayMDscToBase(result);
        if (same)
            ++r;
        else if (ArrayDeleteN(result, r) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
    }
    ApiQueryHandle q = reinterpret_cast<ApiQueryHandle>(result);
    if (rc == RC_OK && result->row_count == 0)
        rc = RC_NOT_FOUND;
    if (rc != RC_OK) {
        PRL_QueryClose(&q);
        return rc_number(rc);
    }
    return rc_number(hand_out(rc, result, handle, first_row));
}

namespace {

// The column of one of the firm tables, qualified by its table; empty when
// none of them has it.
std::string firm_column(const std::string &name)
{
    for (const char *t : {"ITM_VND_MNF", "VENDORS", "MANUFACTURERS"}) {
        const SchemaTable *table = SCHEMA_FindTable(t);
        for (const SchemaColumn &c : table != nullptr ? table->columns : std::vector<SchemaColumn>{})
            if (name == c.name)
                return t;
    }
    return "";
}

} // namespace

VPDMAPI_EXPORT int PRL_get_item_firms(ApiDescrHandle conditions, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    const char *fn = "PRL_get_item_firms";
    if (api::need_session() != RC_OK)
        return 3;
    if (handle == nullptr || first_row == nullptr)
        return rc_number(bad_param(fn));
    *first_row = nullptr;
    std::string text =
        "SELECT VENDORS.FIRM_ID AS FIRM_ID_VENDOR, VENDORS.DESCRIPTION AS DESCRIPTION_VENDOR, "
        "ITM_VND_MNF.VENDOR_CAT_NO AS VENDOR_CAT_NO, MANUFACTURERS.FIRM_ID AS FIRM_ID_MANUFACTURER, "
        "MANUFACTURERS.DESCRIPTION AS DESCRIPTION_MANUFACTURER, ITM_VND_MNF.MANUF_CAT_NO AS MANUFACTURER_CAT_NO, "
        "ITM_VND_MNF.COST AS COST FROM ITM_VND_MNF ITM_VND_MNF, VENDORS VENDORS, MANUFACTURERS MANUFACTURERS "
        "WHERE VENDORS.FIRM_ID = ITM_VND_MNF.VENDOR_ID AND MANUFACTURERS.FIRM_ID = ITM_VND_MNF.MANUF_ID";
    std::vector<std::string> values;
    std::vector<std::pair<std::string, std::string>> columns;
    const MDscEl *c = api::as_mdsc(conditions);
    for (short i = 0; c != nullptr && c[i].name != nullptr; ++i) {
        const std::string name = c[i].name;
        const std::string table = name.size() <= kMaxName ? firm_column(name) : "";
        if (table.empty()) {
            mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaPirla, 2, c[i].name, "ITM_VND_MNF");
            return 3;
        }
        columns.emplace_back(table, name);
        values.push_back(api::value_text(c[i]));
        text += " AND " + table + "." + name + " = &" + std::to_string(values.size());
    }
    std::vector<QueryDescrEl> bound(values.size() + 1, QueryDescrEl{});
    for (std::size_t i = 0; i < values.size(); ++i) {
        sql_list_name(bound[i], columns[i].first.c_str(), columns[i].second.c_str());
        bound[i].value = values[i].data();
    }
    PRL_QueryClose(handle);
    ArrayOwner rows;
    const Rc rc = ArraySelect(text.c_str(), values.empty() ? nullptr : bound.data(), 1, &rows.a, 0, 25, 0, nullptr, 0);
    if (rc != RC_OK || rows.a == nullptr || rows.a->row_count == 0)
        return rc_number(rc == RC_OK ? RC_NOT_FOUND : rc);
    ArrayMDscToBase(rows.a);
    if (DAPI_QueryHandleRegistr(rows.a, "", 0) != RC_OK)
        return 3;
    return rc_number(hand_out(RC_OK, rows.release(), handle, first_row));
}

namespace {

// A standard link: the link class and the member numbers of the target and
// of the source.
struct StandardLink {
    const char *fn, *source, *target, *link;
    short index, target_member, source_member;
};

constexpr StandardLink kLinks[] = {
    {"PRL_get_dset_docs", "DATASET", "DOC", "DOC_DATASET", 18, 1, 2},
    {"PRL_get_dset_secondaries", "DATASET", "DATASET", "DSET_DSET", 20, 2, 1},
    {"PRL_get_dset_primaries", "DATASET", "DATASET", "DSET_DSET", 19, 1, 2},
    {"PRL_get_doc_dsets", "DOC", "DATASET", "DOC_DATASET", 1, 2, 1},
    {"PRL_get_doc_sons", "DOC", "DOC", "DOC_PS", 4, 2, 1},
    {"PRL_get_doc_parents", "DOC", "DOC", "DOC_PS", 5, 1, 2},
    {"PRL_get_doc_docs", "DOC", "DOC", "DOC_DOC", 2, 1, 2},
    {"PRL_get_doc_items", "DOC", "ITEM", "ITEM_DOC", 0, 1, 2},
    {"PRL_get_item_sons", "ITEM", "ITEM", "ITEM_PS_DEF", 8, 2, 1},
    {"PRL_get_item_parents", "ITEM", "ITEM", "ITEM_PS_DEF", 7, 1, 2},
    {"PRL_get_item_docs", "ITEM", "DOC", "ITEM_DOC", 6, 2, 1},
    {"PRL_get_item_vendors", "ITEM", "VENDORS", "ITM_VND_MNF", 12, 2, 1},
    {"PRL_get_item_manufs", "ITEM", "MANUFACTURERS", "ITM_VND_MNF", 11, 3, 1},
    {"PRL_get_item_material", "ITEM", "MATERIAL", "MATERIAL_ITEM", 10, 1, 2},
};

const StandardLink *link_named(const char *fn)
{
    for (const StandardLink &l : kLinks)
        if (std::strcmp(l.fn, fn) == 0)
            return &l;
    return nullptr;
}

// The title of a link's result: "<source title> to <target title>".
std::string link_title(const char *target, const char *source)
{
    return class_title(source, 0) + " to " + class_title(target, 0);
}

// The objects of the target class linked to the source object named by the
// keys through the standard link (all revisions, or those effective at a
// date). 1, 5 (an empty result stays registered in the handle) or 3.
Rc linked_objects(const StandardLink &l, const MDscEl *keys_in, ApiQueryHandle *handle, ApiDescrHandle *first_row,
                  const Extras *x = nullptr)
{
    ClassCtlgRec *known = nullptr;
    for (const char *cls : {l.source, l.target, l.link})
        if (get_class(cls, &known) != RC_OK) {
            mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", api::kAreaPirla, 1, cls);
            return RC_FAILED;
        }
    std::string file;
    bool has_file = false;
    const std::vector<MDscEl> keys = without_file(keys_in, &file, &has_file);
    const std::string target_alias = "M" + std::to_string(l.target_member);
    const std::string source_alias = "M" + std::to_string(l.source_member);
    Conditions conds;
    for (short i = 0; keys[i].name != nullptr; ++i)
        if (add_condition(conds, l.source, keys[i].name, api::value_text(keys[i]), source_alias.c_str()) != RC_OK)
            return RC_FAILED;
    if (conds.recs.empty())
        return RC_FAILED;
    std::string current;
    if (current_condition(l.target, "TRG", x, &current) != 1)
        return RC_FAILED;
    // The select of this link and shape when one is kept, else built (and
    // kept); it leaves the query authorisation out, so no rule goes into the key.
    Values mine;
    std::string shape;
    if (bound_values(conds, l.source, mine, shape) != RC_OK)
        return RC_FAILED;
    const std::string key = std::string("\x02") + l.link + '\x1f' + l.source + '\x1f' + source_alias + '\x1f' +
        l.target + '\x1f' + target_alias + '\x1f' + current + '\x1f' + FSQL_GetColumnFunc() + '\x1f' + shape;
    const char *cols[] = {"ZZ_ID", "DB_ZZ_ID", "*"};
    Built b;
    const auto build = [&] {
        conds.recs.push_back(QueryCondRec{});
        MDscOwner aliases;
        const std::pair<std::string, const char *> names[] = {
            {"LNK", "LNK"}, {target_alias, "TRG"}, {source_alias, "SRC"}};
        for (const auto &[basic, alias] : names)
            if (MDscAddEl(aliases.out(), 1, basic.c_str(), KDT_STR_TYPE, 4, 0, alias) != RC_OK)
                return RC_FAILED;
        SelColumn sel[4] = {};
        for (int i = 0; i < 3; ++i) {
            str_copy_bounded(sel[i].alias, "TRG", sizeof sel[i].alias - 1);
            str_copy_bounded(sel[i].attribute, cols[i], sizeof sel[i].attribute - 1);
        }
        return DQUR_CreateSelectQBL(l.link, aliases.get(), target_alias.c_str(), sel, conds.recs.data(), nullptr,
                                    current.empty() ? nullptr : current.c_str(), nullptr, nullptr, nullptr, nullptr,
                                    &b.statement, &b.values, &b.classes, DQUR_QBL_NO_AUTH, 1);
    };
    Chosen use;
    if (chosen_select(key, true, conds, mine, b, build, use) != RC_OK)
        return RC_FAILED;
    SelListEl list[4] = {};
    for (int i = 0; i < 3; ++i)
        sql_list_name(list[i], "TRG", cols[i]);
    ArrayOwner rows;
    const Rc rc = SelectToArray(use.statement, list, use.values, use.classes, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25,
                                1, nullptr, 0, nullptr);
    if ((rc != RC_OK && rc != RC_NOT_FOUND) || rows.a == nullptr)
        return RC_FAILED;
    ArrayMDscToBase(rows.a);
    if (DAPI_QueryHandleRegistr(rows.a, l.target, 0) != RC_OK)
        return RC_FAILED;
    *handle = reinterpret_cast<ApiQueryHandle>(rows.release());
    if (reinterpret_cast<Array *>(*handle)->row_count == 0)
        return RC_NOT_FOUND;
    if (has_file)
        api::add_interface_file(file.c_str(), link_title(l.target, l.source).c_str(), *handle);
    *first_row = PRL_GoFirst(*handle);
    return RC_OK;
}

Rc by_link(const char *fn, ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (!arguments_ok(fn, keys, handle, first_row))
        return RC_FAILED;
    const StandardLink *l = link_named(fn);
    return l != nullptr ? linked_objects(*l, api::as_mdsc(keys), handle, first_row) : RC_FAILED;
}

} // namespace

#define VPDMAPI_LINKED(name)                                                                                           \
    VPDMAPI_EXPORT int name(ApiDescrHandle keys, ApiQueryHandle *handle, ApiDescrHandle *first_row)                    \
    {                                                                                                                  \
        return rc_number(by_link(#name, keys, handle, first_row));                                                     \
    }
VPDMAPI_LINKED(PRL_get_dset_docs)
VPDMAPI_LINKED(PRL_get_dset_secondaries)
VPDMAPI_LINKED(PRL_get_dset_primaries)
VPDMAPI_LINKED(PRL_get_doc_dsets)
VPDMAPI_LINKED(PRL_get_doc_sons)
VPDMAPI_LINKED(PRL_get_doc_parents)
VPDMAPI_LINKED(PRL_get_doc_docs)
VPDMAPI_LINKED(PRL_get_doc_items)
VPDMAPI_LINKED(PRL_get_item_sons)
VPDMAPI_LINKED(PRL_get_item_parents)
VPDMAPI_LINKED(PRL_get_item_docs)
VPDMAPI_LINKED(PRL_get_item_vendors)
VPDMAPI_LINKED(PRL_get_item_manufs)
VPDMAPI_LINKED(PRL_get_item_material)
// The location retrievals name no link: 3 after their argument checks.
VPDMAPI_LINKED(PRL_get_doc_location)
VPDMAPI_LINKED(PRL_get_item_location)

VPDMAPI_EXPORT int PRL_get_objects_cur_rev(const char *cls, ApiDescrHandle keys, const char *date,
                                           ApiQueryHandle *handle, ApiDescrHandle *first_row)
{
    const char *fn = "PRL_get_objects_cur_rev";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (!arguments_ok(fn, keys, handle, first_row))
        return rc_number(RC_FAILED);
    if (cls == nullptr || *cls == '\0')
        return rc_number(bad_param(fn));
    const Extras x{true, date};
    Array *result = nullptr;
    const Rc rc = retrieve(str_uppered(str_rtrimmed(cls)), api::as_mdsc(keys), true, &result, nullptr, &x);
    return rc_number(hand_out(rc, result, handle, first_row));
}

VPDMAPI_EXPORT int PRL_get_link_objects_cur_rev(short index, const char *source, const char *target,
                                                ApiDescrHandle keys, const char *date, ApiQueryHandle *handle,
                                                ApiDescrHandle *first_row)
{
    const char *fn = "PRL_get_link_objects_cur_rev";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (!arguments_ok(fn, keys, handle, first_row))
        return rc_number(RC_FAILED);
    std::string link;
    short target_member = 0, source_member = 0;
    if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0' ||
        !api::standard_link(index, &link, &target_member, &source_member))
        return rc_number(bad_param(fn));
    const std::string src = str_uppered(str_rtrimmed(source)), trg = str_uppered(str_rtrimmed(target));
    ClassCtlgRec *known = nullptr;
    for (const std::string &c : {src, trg})
        if (c.size() > kMaxName || get_class(c.c_str(), &known) != RC_OK) {
            mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", api::kAreaPirla, 1, c.c_str());
            return rc_number(RC_FAILED);
        }
    // Each class must be the class of its member of the link.
    for (const auto &[member, cls] : {std::pair{target_member, trg}, std::pair{source_member, src}}) {
        co::MemberRef m;
        if (co::link_member(link.c_str(), ("M" + std::to_string(member)).c_str(), m) != RC_OK)
            return rc_number(RC_FAILED);
        if (m.cls != cls) {
            mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", api::kAreaPirla, 2, m.cls.c_str(), cls.c_str());
            return rc_number(RC_FAILED);
        }
    }
    const StandardLink l{fn, src.c_str(), trg.c_str(), link.c_str(), index, target_member, source_member};
    const Extras x{true, date};
    return rc_number(linked_objects(l, api::as_mdsc(keys), handle, first_row, &x));
}

VPDMAPI_EXPORT int DAPI_GetLinkTitle(const char *target, const char *source, char **title)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (target == nullptr || source == nullptr || title == nullptr || *title != nullptr)
        return rc_number(bad_param("DAPI_GetLinkTitle"));
    const std::string text =
        link_title(str_uppered(str_rtrimmed(target)).c_str(), str_uppered(str_rtrimmed(source)).c_str());
    *title = static_cast<char *>(std::malloc(text.size() + 1));
    if (*title == nullptr)
        return rc_number(mess_report("S-0200-COMM-NOMEMORY", api::kAreaPirla));
    std::memcpy(*title, text.c_str(), text.size() + 1);
    return rc_number(RC_OK);
}
