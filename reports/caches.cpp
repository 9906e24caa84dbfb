// reports/caches.cpp - look-up sets and their look-ups.
#include "reports/caches.h"

#include "reports/connect_db.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cmath>
#include <cstdlib>

namespace {

long to_long(const RwValue &v)
{
    return v ? std::strtol(rw_trim(*v).c_str(), nullptr, 10) : 0;
}

bool to_bool(const RwValue &v)
{
    if (!v)
        return false;
    const std::string t = rw_upper(rw_trim(*v));
    return !t.empty() && t != "0" && t != "FALSE" && t != "NO";
}

const clsComboList *combo_entry(long key)
{
    for (const auto &e : rw().ComboLists)
        if (e.InstIndex == key)
            return &e;
    return nullptr;
}

// The key of a sub id taken as a 16-bit integer, the product in 16 bits;
// -1 when the product leaves that range.
long key16(int32_t main_id, double sub_id)
{
    const double rounded = std::nearbyint(sub_id);
    if (rounded < -32768 || rounded > 32767)
        return -1;
    const long product = static_cast<long>(rounded) * 100;
    if (product < -32768 || product > 32767)
        return -1;
    return static_cast<long>(main_id) * 10000 + product;
}

// A type name as the key's start: trimmed and upper-cased.
std::string type_key(std::string_view name)
{
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return rw_upper(std::string(name));
}

// A value id as the key's decimal text: a whole number without its blanks.
std::string value_text(std::string_view v)
{
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    bool digits = !v.empty() && v.size() < 10;
    for (std::size_t i = 0; digits && i < v.size(); ++i)
        digits = (v[i] >= '0' && v[i] <= '9') || (i == 0 && v[i] == '-' && v.size() > 1);
    if (digits && (v.size() == 1 || (v[0] != '0' && !(v[0] == '-' && v[1] == '0'))))
        return std::string(v);
    const std::string t(v);
    char *end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (!t.empty() && end != nullptr && *end == '\0' && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    return t;
}

} // namespace

namespace mdlAccesDbUtil {

bool LoadComboLists()
{
    RwRows rows;
    if (!rw().GlobalDb || !rw().GlobalDb->query("SELECT * FROM T02_ComboLists_CL WHERE T02_ComboLists_CL.CL_Hide=0"
                                                " ORDER BY CL_MainID, CL_SubID",
                                                {}, &rows)) {
        const std::string text = rw().GlobalDb ? rw_error_text(rw().GlobalDb->code(), rw().GlobalDb->error())
                                               : rw_error_text(91, "global report database not open");
        if (rw().ErrorTrapping)
            mdlSysUtil::ShowMsg(text);
        else
            rw_set_last_error(text);
        return false;
    }
    const bool second = rw_second_language();
    rw().ComboLists.clear();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        clsComboList e;
        const long main = to_long(rows.at(r, "CL_MainID")), sub = to_long(rows.at(r, "CL_SubID"));
        e.InstMainYN = sub == 0;
        e.InstIndex = static_cast<int32_t>(main * 10000 + sub * 100);
        const RwValue &item = rows.at(r, "CL_ItemID");
        e.InstID = item && !rw_trim(*item).empty() ? rw_trim(*item) : std::to_string(sub);
        e.InstDescription = rw_text(rows.at(r, "CL_Description"));
        if (second)
            e.InstDescriptionSecondLanguage = rw_text(rows.at(r, "CL_DescriptionSecondLanguage"));
        e.InstField = rw_text(rows.at(r, "CL_Field"));
        e.InstFieldDetailYN = to_bool(rows.at(r, "CL_FieldDetailYN"));
        e.InstCrystalTitle = rw_text(rows.at(r, "CL_CrystalTitle"));
        e.InstCrystalTitle_SL = rw_text(rows.at(r, "CL_CrystalTitleSecondLanguage"));
        if (combo_entry(e.InstIndex) == nullptr)
            rw().ComboLists.push_back(std::move(e));
    }
    return true;
}

void FillComboList(RwListView *combo, int16_t main_id)
{
    combo->clear();
    const bool second = rw_second_language();
    for (const auto &e : rw().ComboLists) {
        const long main = e.InstIndex / 10000;
        if (main > main_id)
            break;
        if (main != main_id || e.InstMainYN)
            continue;
        combo->add(second ? e.InstDescriptionSecondLanguage : e.InstDescription);
        combo->set_data(combo->count() - 1, static_cast<int32_t>(std::strtol(e.InstID.c_str(), nullptr, 10)));
    }
}

std::string GetComboListField(int32_t main_id, double sub_id)
{
    const long key = key16(main_id, sub_id);
    const clsComboList *e = key < 0 ? nullptr : combo_entry(key);
    return e != nullptr ? e->InstField : std::string();
}

bool GetComboListDetailYN(int32_t main_id, double sub_id)
{
    const clsComboList *e = combo_entry(static_cast<long>(main_id) * 10000 + std::lround(sub_id * 100));
    return e != nullptr && e->InstFieldDetailYN;
}

std::string GetComboListCrystalTitle(int32_t main_id, double sub_id, bool second_language)
{
    const long key = key16(main_id, sub_id);
    const clsComboList *e = key < 0 ? nullptr : combo_entry(key);
    if (e == nullptr)
        return {};
    return rw_upper(second_language ? e->InstCrystalTitle_SL : e->InstCrystalTitle);
}

bool LoadUdcTypes()
{
    auto &types = rw().UdcTypes;
    types.clear();
    long position = 0;
    std::string key;
    const int32_t rc = rw_zuv_each(
        mdlSysUtil::PrepareSql("SELECT TYPE_NAME,VALUE_ID,ORDER_NO,SHORT_DESCR,TYPE_CODE FROM ZZ_UDCDTYPE"
                               " ORDER BY TYPE_NAME,VALUE_ID"),
        {}, 0, [&](const RwRowView &row) {
            ++position;
            key = type_key(row.text(0));
            key += value_text(row.text(1));
            clsZZ_UDCDTYPE t;
            t.Order_No = static_cast<int16_t>(std::strtol(std::string(row.text(2)).c_str(), nullptr, 10));
            t.ShortDescr = row.text(3);
            t.Type_Code = row.text(4);
            if (!types.emplace(key, std::move(t)).second)
                mdlSysUtil::ShowMsg(std::to_string(position), std::nullopt, "");
        });
    if (rc != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return false;
    }
    return true;
}

std::string GetUdcShortDescr(const std::string &type_name, const RwValue &value_id)
{
    if (!value_id || rw_trim(*value_id).empty())
        return {};
    const auto it = rw().UdcTypes.find(type_key(type_name) + value_text(*value_id));
    return it == rw().UdcTypes.end() ? std::string() : it->second.ShortDescr;
}

std::string GetUdcTypeCode(const std::string &type_name, int16_t value_id)
{
    const auto it = rw().UdcTypes.find(type_key(type_name) + std::to_string(value_id));
    return it == rw().UdcTypes.end() ? std::string() : it->second.Type_Code;
}

bool LoadClassAttrs()
{
    RwRows rows;
    const std::string sql = std::string("SELECT ZZ_CLASS_ATTR.ATTR_NAME, ZZ_DICTIONARY.TEXT, ZZ_CLASS_ATTR.ATTR_TYPE, "
                                        "ZZ_CLASS_ATTR.CLASS_ID") +
                            " FROM ZZ_CLASS_ATTR, ZZ_DICTIONARY" +
                            " WHERE ((ZZ_CLASS_ATTR.ATTR_EXT_NAME = ZZ_DICTIONARY.DICT_ENTRY) AND "
                            "(ZZ_CLASS_ATTR.ATTR_TYPE=11))" +
                            " ORDER BY ZZ_DICTIONARY.TEXT";
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), {}, 0, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return false;
    }
    if (rows.size() >= 32767) {
        mdlSysUtil::ShowMsg(rw_error_text(6, "Overflow"));
        return false;
    }
    auto &attrs = rw().ClassAttrs;
    attrs.clear();
    long n = 0;
    for (const auto &row : rows.rows) {
        ++n;
        const std::string name = rw_trim(rw_text(row[0]));
        clsZZ_CLASS_ATTR a;
        a.ATTR_NAME = name;
        a.ATTR_TYPE = static_cast<int16_t>(to_long(row[2]));
        a.CLASS_ID = rw_trim(rw_text(row[3]));
        a.key = std::to_string(n);
        if (name == "DATE_EFF_FROM") {
            a.ID = kRwEffectivityEntry;
            a.DICT_TEXT = rw().EffectivityCaption;
            attrs.insert(attrs.begin(), std::move(a));
            continue;
        }
        if ((name == "EFFECT_DATE" && rw().CustomizeCode != 2) || name == "EO_EFFECT_DATE" || name == "EO_EXPR_DATE" ||
            name == "DATE_EFF_THRU" || name == "EXPR_DATE")
            continue;
        a.ID = n;
        a.DICT_TEXT = rw_trim(rw_text(row[1]));
        attrs.push_back(std::move(a));
    }
    return true;
}

void FillClassAttrCombo(RwListView *combo, const std::string &class_id)
{
    combo->clear();
    for (const auto &a : rw().ClassAttrs)
        if (a.CLASS_ID == class_id) {
            combo->add(a.DICT_TEXT);
            combo->set_data(combo->count() - 1, static_cast<int32_t>(a.ID));
        }
}

std::string GetClassAttrName(const std::string &key)
{
    for (const auto &a : rw().ClassAttrs)
        if (a.key == key)
            return a.ATTR_NAME;
    return {};
}

bool GetDocDetails(const std::string &doc_key, const std::string &revision, bool with_project, std::string *project_id)
{
    std::string sql = "SELECT DOC.DATE_EFF_FROM, DOC.DATE_EFF_THRU, DOC.STATUS";
    if (with_project)
        sql += ", DOC_PROJECT.PROJECT_ID FROM DOC, DOC_PROJECT WHERE DOC.DOC_KEY = ? AND DOC.REVISION = ?"
               " AND DOC_PROJECT.DOC_KEY = DOC.DOC_KEY";
    else
        sql += " FROM DOC WHERE DOC.DOC_KEY = ? AND DOC.REVISION = ?";
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), {doc_key, revision}, 1, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return false;
    }
    if (rows.empty())
        return false;
    if (with_project && project_id != nullptr)
        *project_id = rw_text(rows.rows[0][3]);
    return true;
}

} // namespace mdlAccesDbUtil
