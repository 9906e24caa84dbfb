// api/query/api_qrun.cpp - revision conditions, the run of a built statement into
// a registered result, the statement display of the message buffer and the
// record file of a result.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "core/array.h"
#include "core/blockfile.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"

namespace api {

namespace {

// Rows a result grows by while it is read. Large steps keep the number of
// blocks small (a result has at most 32767 of them) and the result is not
// copied into one block of its exact size afterwards. The first block is
// small: most queries find few rows, and a block is zeroed when it is made.
constexpr int32_t kGrowth = 4096;
constexpr int32_t kFirstRows = 256;

// The first key of the class's main identifier other than REVISION; false
// when the identifier has no REVISION.
bool revision_key(const std::string &cls, std::string &key)
{
    IdentRec *ident = nullptr;
    KeyInIdRec *keys = nullptr;
    short count = 0;
    if (get_main_ident(cls.c_str(), &ident) != RC_OK || ident == nullptr ||
        get_keys_in_id(ident->IDENTIFIER_ID, &keys, &count) != RC_OK)
        return false;
    bool has_revision = false;
    key.clear();
    for (short i = 0; i < count; ++i) {
        const std::string k = trimmed(keys[i].ATTR_NAME);
        if (k == "REVISION")
            has_revision = true;
        else if (key.empty())
            key = k;
    }
    return has_revision && !key.empty();
}

Rc no_revision(const std::string &cls)
{
    return mess_report("S-0329-VERS-NO_CLASS_DESCR", kAreaQuery, 1, cls.c_str());
}

// The value of type T at v (bound values need not be aligned).
template <typename T>
T value_at(const void *v)
{
    T x;
    std::memcpy(&x, v, sizeof x);
    return x;
}

// The display's line of a value shown as its external text.
template <typename T, typename ToExternal>
std::string external_line(const char *type_name, const void *v, ToExternal to_external)
{
    char text[48] = "";
    to_external(value_at<T>(v), text);
    char line[96] = "";
    std::snprintf(line, sizeof line, "Type %s.   '%s'\n", type_name, text);
    return line;
}

// The value of a bound element as the display describes it.
std::string describe(const QueryDescrEl &el)
{
    short type = 0, length = 0;
    column_type(trimmed(el.table), trimmed(el.column), &type, &length);
    char line[512] = "";
    const void *v = el.value;
    if (v == nullptr)
        return "";
    switch (type) {
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
        std::snprintf(line, sizeof line, "Type STR.   '%.400s'\n", static_cast<const char *>(v));
        break;
    case KDT_VARCHAR_TYPE: {
        const char *text = static_cast<const char *>(v);
        std::string hex;
        char h[3];
        for (const char *c = text; *c; ++c) {
            std::snprintf(h, sizeof h, "%02x", static_cast<unsigned char>(*c));
            hex += h;
        }
        return "Type VARCHAR. (len=" + std::to_string(std::strlen(text)) + ")  " + hex;
    }
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
        std::snprintf(line, sizeof line, type == KDT_SHORT_TYPE ? "Type SHORT.   %ld\n" : "Type DB_ID.   %ld\n",
                      static_cast<long>(value_at<int16_t>(v)));
        break;
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
        std::snprintf(line, sizeof line, type == KDT_LONG_TYPE ? "Type LONG.   %ld\n" : "Type OBJECT_ID.   %ld\n",
                      static_cast<long>(value_at<int32_t>(v)));
        break;
    case KDT_FLOAT_TYPE:
        std::snprintf(line, sizeof line, "Type FLOAT.   %f\n", static_cast<double>(value_at<float>(v)));
        break;
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE: {
        const char *name = type == KDT_CURRENCY_TYPE ? "MONEY" : type == KDT_ANGLE_TYPE ? "ANGLE" : "DOUBLE";
        std::snprintf(line, sizeof line, "Type %s.   %lf\n", name, value_at<double>(v));
        break;
    }
    case KDT_DATE_TYPE:
        return external_line<int32_t>("DATE", v, DATE_ToExternal);
    case KDT_TIME_TYPE:
        return external_line<int16_t>("TIME", v, TIME_ToExternal);
    case KDT_TIME_STAMP_TYPE:
        return external_line<int32_t>("TIME_STAMP", v, TSTAMP_ToExternal);
    default:
        break;
    }
    return line;
}

void put_text(const std::string &text)
{
    PRL_MsgPutIntoBuffer(text.c_str());
}

} // namespace

Rc revision_condition(const std::string &cls, const std::string &alias, const QBLControlSet *ctl, bool constrained,
                      std::string &out)
{
    out.clear();
    if (ctl == nullptr || class_attr(cls, "ZZ_SYSTIME") == nullptr)
        return RC_REFUSED;
    const char *a = alias.c_str();
    char buf[1024];
    if (ctl->active_version_flg != 0) {
        int32_t date = 0;
        if (ctl->version_date != nullptr && !trimmed(ctl->version_date).empty()) {
            if (DATE_ToInternal(ctl->version_date, &date) != RC_OK)
                return mess_report("E-0102-COMM-DATE_ERROR", kAreaQuery, 1, ctl->version_date);
        } else {
            date = DATE_Current();
        }
        std::string key;
        if (!revision_key(cls, key))
            return no_revision(cls);
        const char *k = key.c_str();
        std::snprintf(buf, sizeof buf,
                      "%s.ZZ_SYSTIME=(select MAX(STM.ZZ_SYSTIME) from %s STM                 where STM.%s=%s.%s ", a,
                      cls.c_str(), k, a, k);
        out = buf;
        if (constrained) {
            std::snprintf(buf, sizeof buf, "AND STM.REVISION=%s.REVISION ", a);
            out += buf;
        }
        if (class_attr(cls, "DATE_EFF_FROM") != nullptr && class_attr(cls, "DATE_EFF_THRU") != nullptr) {
            std::snprintf(buf, sizeof buf, "AND STM.DATE_EFF_FROM <= %ld AND STM.DATE_EFF_THRU > %ld ",
                          static_cast<long>(date), static_cast<long>(date));
            out += buf;
        }
        out += ")";
        return RC_OK;
    }
    const long today = DATE_Current();
    switch (ctl->rev_control) {
    case 1:
        std::snprintf(buf, sizeof buf, "(%s.STATUS=7 or %s.STATUS=8) and %s.DATE_EFF_THRU=%ld", a, a, a,
                      static_cast<long>(KDT_DATE_FOREVER));
        break;
    case 2:
        std::snprintf(buf, sizeof buf,
                      "(%s.STATUS=7 or %s.STATUS=8) and %s.DATE_EFF_FROM<=%ld and %s.DATE_EFF_THRU>%ld", a, a, a, today,
                      a, today);
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%s.STATUS=0", a);
        break;
    case 4: {
        std::string key;
        if (!revision_key(cls, key))
            return no_revision(cls);
        std::snprintf(buf, sizeof buf, "%s.ZZ_ID=(select MAX(STM.ZZ_ID) from %s STM where STM.%s=%s.%s)", a,
                      cls.c_str(), key.c_str(), a, key.c_str());
        break;
    }
    default:
        return RC_REFUSED;
    }
    out = buf;
    return RC_OK;
}

void display_statement(const QueryText &q)
{
    put_text("SQL Select Statement:");
    // Class markers ("&" and an alias) shown as their classes; value markers
    // ("&" and a digit) stay.
    std::string shown;
    const std::string &t = q.text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size() && !std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
            std::size_t end = i + 1;
            while (end < t.size() && (std::isalnum(static_cast<unsigned char>(t[end])) || t[end] == '_'))
                ++end;
            const std::string alias = t.substr(i + 1, end - i - 1);
            const char *cls = static_cast<const char *>(MDscFindValue(q.classes, alias.c_str(), nullptr));
            shown += cls != nullptr ? trimmed(cls) : alias;
            i = end - 1;
            continue;
        }
        shown += t[i];
    }
    put_text(shown);
    if (q.values == nullptr || q.values[0].table[0] == '\0')
        return;
    put_text("\nSQL Statement Values:\n");
    for (int n = 0; q.values[n].table[0] != '\0'; ++n)
        put_text("&" + std::to_string(n + 1) + ": " + describe(q.values[n]));
}

Rc run_query(QueryText &q, const QBLControlSet *ctl, const std::string &cls, MDscEl *layout, ApiQueryHandle *handle,
             bool keep_empty)
{
    *handle = nullptr;
    std::vector<SelListEl> sel = q.sel;
    sel.push_back(SelListEl{});
    ArrayOwner arr;
    std::vector<short> targets;
    if (layout != nullptr) {
        if (ArrayCreateAdv(&arr.a, layout, 1, 1, nullptr, 50, 0) != RC_OK)
            return RC_FAILED;
        for (short i = 0; i < MDscCount(arr.a->descr); ++i)
            targets.push_back(i);
    }
    Rc rc = SelectToArray(q.text.c_str(), sel.data(), q.values, q.classes, OPEN_FLEXIBLE, &arr.a, nullptr,
                          ctl->max_rows > 0 ? ctl->max_rows : 0, kGrowth, 0, nullptr, kFirstRows,
                          layout != nullptr ? targets.data() : nullptr);
    if (ctl->sql_report_flg == 1)
        display_statement(q);
    if ((rc == RC_OK || (rc == RC_NOT_FOUND && keep_empty)) && arr.a != nullptr) {
        // From here the caller frees the result through the handle.
        const Rc registered =
            DAPI_QueryHandleRegistr(arr.a, cls.c_str(), ctl->resolve_UDtp & 1 ? kQueryResolveTypes : 0);
        *handle = reinterpret_cast<ApiQueryHandle>(arr.release());
        if (registered != RC_OK) {
            mess_report("S-0216-COMM-TOO_MANY_RSRC", kAreaPirla);
            return RC_FAILED;
        }
        if (rc == RC_OK && ctl->file_output_flg == 1)
            add_interface_file(ctl->file_name_str, ctl->query_title_str, *handle);
        // The handle stays registered for the caller to free, as above.
        if (rc == RC_OK && ctl->commit_sign_flg != 0 && trans_commit() != RC_OK)
            return RC_FAILED;
        return rc;
    }
    return rc;
}

Rc write_interface_file(const char *file_name, const char *title, ApiQueryHandle handle)
{
    char name[261] = "";
    if (file_name == nullptr || *file_name == '\0')
        get_intrf_name(name);
    else
        std::snprintf(name, sizeof name, "%s", file_name);
    FILE *f = std::fopen(name, "ab");
    if (f == nullptr)
        return mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 1, name);
    bool ok = true;
    if (title != nullptr)
        ok = std::fprintf(f, "RELATION=%s\n", title) >= 0;
    int32_t count = 0;
    PRL_QueryGetCount(handle, &count);
    for (int32_t r = 0; ok && r < count; ++r) {
        const MDscEl *row = as_mdsc(PRL_GoNum(handle, r));
        if (row == nullptr)
            break;
        for (short i = 0; ok && i < MDscCount(row); ++i) {
            const std::string value = str_rtrimmed(value_text(row[i]));
            if (!value.empty())
                ok = std::fprintf(f, "%s=%s\n", row[i].name, value.c_str()) >= 0;
        }
        ok = ok && std::fputs("\n", f) >= 0;
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        return mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, name);
    return RC_OK;
}

void add_interface_file(const char *file_name, const char *title, ApiQueryHandle handle)
{
    (void)write_interface_file(file_name, title, handle);
}

} // namespace api

VPDMAPI_EXPORT int DAPI_QueryIntoInterfaceFile(const char *file_name, const char *title, ApiQueryHandle handle)
{
    if (handle == nullptr)
        return rc_number(api::bad_param("DAPI_QueryIntoInterfaceFile"));
    return rc_number(api::write_interface_file(file_name, title, handle));
}
