// workflow/eo/eo_history.cpp - responses of attached objects and the EO's history.
#include "workflow/eo/eo_history.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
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
#include "core/types.h"
#include "db/fsql_ddl.h"
#include "db/fsql_describe.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/session.h"
#include "gui/frm_mdsc.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "workflow/eo/paramlist.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Workflow";

// An option (option text, then PARAM) without trailing blanks. 1, 5, 3.
Rc option(MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = gen::option(ctx, name, 2, value);
    str_rtrim(value);
    return rc;
}

bool is_name(const char *s)
{
    if (s == nullptr || *s == '\0')
        return false;
    for (const char *p = s; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)) == 0 && *p != '_')
            return false;
    return true;
}

// The names of the descriptor's elements.
std::vector<const char *> names_of(const MDscEl *d)
{
    std::vector<const char *> out;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        out.push_back(d[i].name);
    return out;
}

// A descriptor of cls (checked by the catalogue) with the key's values and,
// when field is given, field := value.
[[nodiscard]] Rc condition(const char *cls, const MDscEl *key, const char *field, short value, MDscOwner &out)
{
    std::vector<const char *> names = names_of(key);
    if (field != nullptr)
        names.push_back(field);
    for (const char *n : names)
        if (!is_name(n))
            return mess_report("S-0404-TRANS-INVATTRIBUTE", kArea, 2, n, cls);
    Rc rc = wf::empty_record(cls, names, out);
    if (rc != RC_OK)
        return rc;
    if (key != nullptr && MDscCount(key) > 0 && (rc = MDscCopyValues(out.d, key, 0)) != RC_OK)
        return rc;
    if (field != nullptr)
        rc = MDscSetValueType(out.d, field, KDT_SHORT_TYPE, 0, &value);
    return rc;
}

// "c1=&n AND c2=&n+1 ..." over the key's elements, with their bound values.
[[nodiscard]] Rc key_where(const char *cls, const MDscEl *key, std::vector<wf::Bind> &binds, std::string &text)
{
    text.clear();
    for (short i = 0; key != nullptr && key[i].name != nullptr; ++i) {
        if (!text.empty())
            text += " AND ";
        text += std::string(key[i].name) + "=&" + std::to_string(binds.size() + 1);
        if (type_is_text(key[i].type)) {
            binds.emplace_back(cls, key[i].name,
                               key[i].value != nullptr ? wf::trim(static_cast<const char *>(key[i].value))
                                                       : std::string());
        } else if (key[i].type == KDT_SHORT_TYPE && key[i].value != nullptr) {
            int16_t v = 0;
            std::memcpy(&v, key[i].value, sizeof v);
            binds.emplace_back(cls, key[i].name, v);
        } else {
            return mess_report("S-0208-COMM-INVPARAM", kArea, 1, key[i].name);
        }
    }
    if (text.empty())
        text = "1=1";
    return RC_OK;
}

// Element i of d as a whole number (0 when not a number).
int32_t element_number(const MDscEl *d, short i)
{
    if (d[i].value == nullptr)
        return 0;
    switch (d[i].type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE: {
        int16_t s;
        std::memcpy(&s, d[i].value, sizeof s);
        return s;
    }
    case KDT_LONG_TYPE:
    case KDT_OBJECT_ID_TYPE:
    case KDT_DATE_TYPE: {
        int32_t l;
        std::memcpy(&l, d[i].value, sizeof l);
        return l;
    }
    default:
        return 0;
    }
}

// Sets a named value of the record (text or number); a missing name is skipped.
void put(MDscEl *rec, const char *name, const std::string &text)
{
    short idx = -1;
    MDscFindValue(rec, name, &idx);
    if (idx >= 0)
        DescrBuilder(rec).set_type(name, KDT_STR_TYPE, 0, text.c_str());
}
void put(MDscEl *rec, const char *name, int32_t number)
{
    short idx = -1;
    MDscFindValue(rec, name, &idx);
    if (idx >= 0)
        DescrBuilder(rec).set_type(name, KDT_LONG_TYPE, 0, &number);
}

// The value of an Array cell as text (numbers written out).
std::string cell_text(Array *a, int32_t row, short field)
{
    if (type_is_text(a->descr[field].type))
        return wf::cell(a, row, field);
    return std::to_string(wf::cell_number(a, row, field));
}

// Element i of d as text; whole numbers written out.
std::string element_text(const MDscEl *d, short i)
{
    if (d[i].value == nullptr)
        return {};
    if (type_is_text(d[i].type))
        return wf::trim(static_cast<const char *>(d[i].value));
    return std::to_string(element_number(d, i));
}

[[nodiscard]] Rc insert_history(const char *cls, MDscEl *rec)
{
    return wf::insert_record(cls, rec, 1);
}

} // namespace

Rc DCOM_WRKF_UpdateResponse(const char *cls, const MDscEl *key)
{
    MDscOwner where, values;
    Rc rc = condition(cls, key, nullptr, 0, where);
    if (rc == RC_OK)
        rc = wf::record(cls, {{"RESPONSE", WF_RESPONSE_REJECT}}, values);
    if (rc != RC_OK)
        return rc;
    AuthChecksOff off;
    return ETRN_UpdateObj(cls, 1, where.d, values.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
}

Rc DCOM_WRKF_CheckPendingObjsResponse(const MDscEl *key, const char *cls, const char *field, short value, short *flag)
{
    MDscOwner where;
    Rc rc = condition(cls, key, field, value, where);
    if (rc != RC_OK)
        return rc;
    int32_t n = 0;
    rc = test_object(cls, 1, where.d, 1, &n, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    *flag = n == 0 ? 1 : 0;
    return RC_OK;
}

Rc DCOM_WRKF_BlankResponse(const MDscEl *key)
{
    short flag = 0;
    Rc rc = DCOM_WRKF_CheckPendingObjsResponse(key, "EO_RT_STP_DOC", "RESPONSE", 0, &flag);
    if (rc != RC_OK)
        return rc;
    if (flag == 0)
        return mess_report("W-0503-WRKF-ATTACH_DOCS", kArea);
    rc = DCOM_WRKF_CheckPendingObjsResponse(key, "EO_RT_STP_ITEM", "RESPONSE", 0, &flag);
    if (rc != RC_OK)
        return rc;
    if (flag == 0)
        return mess_report("W-0526-WRKF-ATTACH_ITEMS", kArea);
    return RC_OK;
}

Rc DCOM_WRKF_GetObjIDLastResponse(const MDscEl *key, const char *cls, MDscEl **ident)
{
    MDscOwner check;
    Rc rc = condition(cls, key, nullptr, 0, check); // the class and the key's fields exist
    if (rc != RC_OK)
        return rc;
    const std::string table = cls;
    std::vector<wf::Bind> binds;
    std::string w1, w2, w3, w4;
    if ((rc = key_where(cls, key, binds, w1)) != RC_OK || (rc = key_where(cls, key, binds, w2)) != RC_OK ||
        (rc = key_where(cls, key, binds, w3)) != RC_OK || (rc = key_where(cls, key, binds, w4)) != RC_OK)
        return rc;
    const std::string last_day = "(SELECT MAX(RESPONSE_DATE) FROM " + table + " WHERE ";
    const std::string text = "SELECT ZZ_ID, DB_ZZ_ID FROM " + table + " WHERE " + w1 +
        " AND RESPONSE_DATE=" + last_day + w2 + ") AND RESPONSE_TIME=(SELECT MAX(RESPONSE_TIME) FROM " + table +
        " WHERE " + w3 + " AND RESPONSE_DATE=" + last_day + w4 + ")) ORDER BY ZZ_ID, DB_ZZ_ID";
    ArrayOwner rows;
    rc = wf::select(text, binds, rows);
    if (rc != RC_OK)
        return rc;
    if (*ident == nullptr) {
        void *block = nullptr;
        rc = ETRN_MDscCreateObjID(ident, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, nullptr);
        if (rc != RC_OK)
            return rc;
    }
    int32_t id = wf::cell_number(rows.a, 0, 0);
    int32_t db = wf::cell_number(rows.a, 0, 1);
    rc = MDscSetValueType(*ident, "ZZ_ID", KDT_LONG_TYPE, 0, &id);
    if (rc == RC_OK)
        rc = MDscSetValueType(*ident, "DB_ZZ_ID", KDT_LONG_TYPE, 0, &db);
    return rc;
}

Rc S_Add_CurrDate_Element(MDscEl **d, const char *name, const char *date)
{
    int32_t v = static_cast<int32_t>(std::strtol(date != nullptr ? date : "0", nullptr, 10));
    return MDscAddEl(d, 1, name, KDT_DATE_TYPE, 4, 0, &v);
}

Rc S_Add_CurrTime_Element(MDscEl **d, const char *name, const char *time)
{
    int32_t v = static_cast<int32_t>(std::strtol(time != nullptr ? time : "0", nullptr, 10));
    return MDscAddEl(d, 1, name, KDT_LONG_TYPE, 4, 0, &v);
}

Rc DCOM_WRKF_Fill_DateTime(MethCtx *ctx, const char *date_name, const char *time_name, MDscEl **d)
{
    char *date = nullptr, *time = nullptr;
    Rc rc = FSQL_GetServerDateTime(&date, &time);
    if (rc != RC_OK)
        return rc;
    const std::string day = date != nullptr ? date : "", clock = time != nullptr ? time : "";
    std::string date_el = date_name != nullptr ? date_name : "", time_el = time_name != nullptr ? time_name : "";
    if (ctx != nullptr) {
        std::string v;
        date_el = option(ctx, date_name, v) == RC_OK ? v : std::string();
        time_el = option(ctx, time_name, v) == RC_OK ? v : std::string();
    }
    if (!date_el.empty() && (rc = S_Add_CurrDate_Element(d, date_el.c_str(), day.c_str())) != RC_OK)
        return rc;
    if (!time_el.empty())
        rc = S_Add_CurrTime_Element(d, time_el.c_str(), clock.c_str());
    return rc;
}

namespace {

// The object fields a history row names: OBJ_KEY, REVISION, RESPONSE_OBJ.
const char *const kHistoryTargets[] = {"OBJ_KEY", "REVISION", "RESPONSE_OBJ"};

// The history's key fields: the FIELDS option, else the EO and its route.
Rc history_key(MethCtx *ctx, const char *cls, const std::string &e, const std::string &r, MDscOwner &fields)
{
    MDscEl *raw = nullptr;
    Rc rc = BuildParamaterListMdsc(ctx, "FIELDS", &raw, 0, cls);
    fields.reset(raw);
    if (rc == RC_NOT_FOUND && MDscCount(fields.d) == 0) {
        // No FIELDS option: the EO and its route are the key.
        rc = MDscAddEl(fields.out(), 1, "EO_ID", KDT_STR_TYPE, static_cast<short>(e.size() + 1), 0, e.c_str());
        if (rc == RC_OK)
            rc = MDscAddEl(fields.out(), 1, "ROUTE_ID", KDT_STR_TYPE, static_cast<short>(r.size() + 1), 0, r.c_str());
    }
    return rc;
}

// The history record: the key, the server's date and time, the response, the user and the route.
Rc history_record(MethCtx *ctx, const char *cls, const MDscEl *fields, HistoryEvent code, const std::string &r,
                  MDscOwner &rec)
{
    void *block = nullptr;
    Rc rc = MDscCreateDBObj(rec.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, cls);
    if (rc != RC_OK)
        return rc;
    MDscSetEmptyAll(rec.d);
    if ((rc = MDscCopyValues(rec.d, fields, 0)) != RC_OK)
        return rc;
    MDscOwner stamp;
    rc = DCOM_WRKF_Fill_DateTime(ctx, ctx != nullptr ? "DATE_FIELD" : "RESPONSE_DATE",
                                 ctx != nullptr ? "TIME_FIELD" : "RESPONSE_TIME", stamp.out());
    if (rc != RC_OK)
        return rc;
    if (MDscCount(stamp.d) > 0 && (rc = MDscCopyValues(rec.d, stamp.d, 0)) != RC_OK)
        return rc;
    put(rec.d, "RESPONSE", int32_t{to_stored(code)});
    put(rec.d, "RESPONSE_OBJ", 0);
    put(rec.d, "USER_NAME", wf::trim(GetCurrentUser()));
    put(rec.d, "ROUTE_ID", r);
    return RC_OK;
}

// Whether the response puts its step into the key: the events of the
// step's own objects, so that the objects are those of this step.
bool step_joins_key(HistoryEvent code, const std::string &s)
{
    return (code == WF_HIST_STEP_OBJECTS || code == WF_HIST_STEP_SELECTED) && !s.empty();
}

// The key with the step, as the response makes it (typed as the route
// line's STEP_ID when the key had none).
Rc step_into_key(HistoryEvent code, const std::string &s, MDscOwner &fields)
{
    if (!step_joins_key(code, s))
        return RC_OK;
    short idx = -1;
    MDscFindValue(fields.d, "STEP_ID", &idx);
    if (idx < 0)
        return MDscAddEl(fields.out(), 1, "STEP_ID", KDT_STR_TYPE, 16, 0, s.c_str());
    return MDscSetValueType(fields.d, "STEP_ID", KDT_STR_TYPE, 0, s.c_str());
}

// The fields the response itself fills: the step, the step resumed, the rejection.
Rc response_fields(MethCtx *ctx, HistoryEvent code, const std::string &s, MDscEl *rec, MDscOwner &fields)
{
    Rc rc = RC_OK;
    const bool has_step = !s.empty();
    switch (code) {
    case WF_HIST_START:
    case WF_HIST_STEP_ANSWER:
    case WF_HIST_END:
        if (has_step)
            put(rec, "STEP_ID", s);
        break;
    // A missing option leaves its field empty.
    case WF_HIST_RESUME:
        put(rec, "RESUME_STEP_ID", gen::option_or(ctx, "RESUME_STEP", ""));
        break;
    case WF_HIST_REJECT:
        put(rec, "REJECT_TO", gen::option_or(ctx, "REJECT_TO", ""));
        put(rec, "ACTIVITY_DESCR", gen::option_or(ctx, "ACTIVITY_DESCR", ""));
        break;
    case WF_HIST_STEP_OBJECTS:
    case WF_HIST_STEP_SELECTED:
        if (has_step) {
            put(rec, "STEP_ID", s);
            if ((rc = step_into_key(code, s, fields)) != RC_OK)
                return rc;
        }
        break;
    default:
        break;
    }
    return rc;
}

// The step's type and its details: the user and group of a user step, the tool of a tool step.
Rc step_details(const std::string &e, const std::string &r, const std::string &s, MDscEl *rec)
{
    short type = 0;
    Rc rc = GUI_Graph_ChkStepType(r.c_str(), e.c_str(), s.c_str(), &type);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (rc == RC_OK)
        put(rec, "STEP_TYPE", type);
    const wf::Fields step_key = wf::route_key(r.c_str(), e.c_str(), {{"STEP_ID", s}});
    ArrayOwner row;
    if (rc == RC_OK && type == WF_STEP_USER) {
        rc = wf::read_rows("EO_RT_USR_STP", step_key, row);
        if (rc == RC_OK) {
            put(rec, "STEP_DETAILS", wf::cell(row.a, 0, wf::field_index(row.a, "USER_NAME")));
            put(rec, "GROUP_NAME", wf::cell(row.a, 0, wf::field_index(row.a, "GROUP_NAME")));
        }
    } else if (rc == RC_OK && type == WF_STEP_TOOL) {
        rc = wf::read_rows("EO_RT_TOOL_STP", step_key, row);
        if (rc == RC_OK)
            put(rec, "STEP_DETAILS", wf::cell(row.a, 0, wf::field_index(row.a, "TOOL_KEY")));
    }
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    return RC_OK;
}

// One row for each object of the class that the key selects.
Rc history_for_class(const char *cls, const std::string &obj_cls, HistoryEvent code, const MDscEl *fields, MDscEl *rec,
                     bool &written)
{
    // The fields read: the class's identifier fields the key does not
    // hold, then (but for the start and the end) the object's RESPONSE.
    MDscOwner ident;
    void *iblock = nullptr;
    Rc rc = MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, &iblock, obj_cls.c_str(), 0);
    if (rc != RC_OK)
        return rc;
    std::vector<std::string> read;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        short idx = -1;
        MDscFindValue(fields, ident.d[i].name, &idx);
        if (idx < 0)
            read.emplace_back(ident.d[i].name);
    }
    if (code != WF_HIST_START && code != WF_HIST_END)
        read.emplace_back("RESPONSE");
    MDscOwner where;
    rc = condition(obj_cls.c_str(), fields, nullptr, 0, where);
    if (rc != RC_OK)
        return rc;
    ArrayOwner rows;
    rc = wf::read_rows_where(obj_cls.c_str(), where.d, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t row = 0; row < rows.a->row_count; ++row) {
        put(rec, "OBJ_KEY", std::string());
        put(rec, "REVISION", std::string());
        put(rec, "RESPONSE_OBJ", 0);
        for (std::size_t k = 0; k < read.size() && k < 3; ++k) {
            const short col = wf::field_index(rows.a, read[k].c_str());
            if (col < 0)
                continue;
            if (k == 2 && !type_is_text(rows.a->descr[col].type))
                put(rec, kHistoryTargets[k], wf::cell_number(rows.a, row, col));
            else if (k == 2)
                continue;
            else
                put(rec, kHistoryTargets[k], cell_text(rows.a, row, col));
        }
        if ((rc = insert_history(cls, rec)) != RC_OK)
            return rc;
        written = true;
    }
    return RC_OK;
}

// The objects selected in the calling frame, one row each.
Rc history_for_selected(MethCtx *ctx, const char *cls, HistoryEvent code, MDscEl *rec, bool &written)
{
    FrmObject *selected = ctx != nullptr ? (ctx->target != nullptr ? ctx->target : ctx->list_obj) : nullptr;
    if (!((code == WF_HIST_STEP_SELECTED || code == WF_HIST_SELECTED) && selected != nullptr &&
          !wf::trim(selected->base_class).empty()))
        return RC_OK;
    const std::string frame_cls = wf::trim(selected->base_class);
    MDscOwner ident;
    void *iblock = nullptr;
    Rc rc = MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, &iblock, frame_cls.c_str(), 0);
    if (rc != RC_OK)
        return rc;
    for (int32_t n = 0;; ++n) {
        MDscOwner row;
        rc = FRM_MDscCopyClFromSelectedRow(row.out(), MDSC_NAMES_EACH, nullptr, selected, frame_cls.c_str(), 0, n);
        if (rc == RC_NOT_FOUND)
            break;
        if (rc != RC_OK)
            return rc;
        // The row written is the frame object's current row.
        const int32_t at = FRM_Fro_GetSelectedElNum(selected, n);
        if (at >= 0 && selected->internal != nullptr && selected->internal->kind == OBJ_ARRAY &&
            ArraySetCurrent(static_cast<Array *>(selected->internal), at) != RC_OK)
            return RC_FAILED;
        put(rec, "OBJ_KEY", std::string());
        put(rec, "REVISION", std::string());
        put(rec, "RESPONSE_OBJ", 0);
        for (short k = 0; ident.d[k].name != nullptr; ++k) {
            short idx = -1;
            MDscFindValue(row.d, ident.d[k].name, &idx);
            if (idx < 0 || MDscIfEmptyEl(row.d, idx) == 1)
                return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea, 2, ident.d[k].name, frame_cls.c_str());
            if (k < 2)
                put(rec, kHistoryTargets[k], element_text(row.d, idx));
            else if (k == 2)
                put(rec, kHistoryTargets[k], element_number(row.d, idx));
        }
        if ((rc = insert_history(cls, rec)) != RC_OK)
            return rc;
        written = true;
    }
    return RC_OK;
}

// The selects of the reads the history makes next, each made by its read's
// own builder: the server's clock for the record's date and time, the
// step's type, the details of a step of the expected type (none for
// another: the type is not known before it is read), with the classes the
// rows of each class that the key selects, and the history class's
// defaults, which its first insert reads before it writes. A class whose
// key its read would refuse is left to that read, which reports it (and
// the classes after it, which it may not reach).
std::vector<FsqlReadAheadSelect> history_selects(const char *cls, const std::string &e, const std::string &r,
                                                 const std::string &s, short expected_type, const MDscEl *fields,
                                                 const char *classes)
{
    std::vector<FsqlReadAheadSelect> selects = FSQL_ServerClockSelects();
    if (!e.empty() && !r.empty() && !s.empty()) {
        selects.push_back(GUI_Graph_StepTypeSelect(r.c_str(), e.c_str(), s.c_str()));
        const char *details = expected_type == WF_STEP_USER ? "EO_RT_USR_STP"
            : expected_type == WF_STEP_TOOL                 ? "EO_RT_TOOL_STP"
                                                            : nullptr;
        FsqlReadAheadSelect one;
        if (details != nullptr &&
            wf::read_rows_ahead(details, wf::route_key(r.c_str(), e.c_str(), {{"STEP_ID", s}}), one))
            selects.push_back(std::move(one));
    }
    std::istringstream list(classes != nullptr ? classes : "");
    std::string obj_cls;
    while (list >> obj_cls) {
        // As the history goes on to the next class only after this one.
        MDscOwner ident;
        void *iblock = nullptr;
        if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, &iblock, obj_cls.c_str(), 0) != RC_OK)
            return selects;
        bool known = true;
        for (const char *n : names_of(fields)) {
            ClassAttr *attr = nullptr;
            known = known && is_name(n) && get_attr_descriptor(obj_cls.c_str(), n, &attr, 0) == RC_OK &&
                attr != nullptr;
        }
        MDscOwner where;
        FsqlReadAheadSelect one;
        if (!known || condition(obj_cls.c_str(), fields, nullptr, 0, where) != RC_OK ||
            !wf::read_rows_where_ahead(obj_cls.c_str(), where.d, one))
            return selects;
        selects.push_back(std::move(one));
    }
    for (FsqlReadAheadSelect &d : DFLT_ReadAheadSelects(cls))
        selects.push_back(std::move(d));
    return selects;
}

// A copy of the key's elements (names, types, lengths and values).
Rc key_copy(const MDscEl *fields, MDscOwner &out)
{
    for (short i = 0; fields != nullptr && fields[i].name != nullptr; ++i)
        if (Rc rc = MDscAddEl(out.out(), 1, fields[i].name, fields[i].type, fields[i].length, 0, fields[i].value);
            rc != RC_OK)
            return rc;
    return RC_OK;
}

} // namespace

Rc DCOM_WRKF_AddHistory(MethCtx *ctx, const char *history_cls, const char *eo, const char *route, const char *step,
                        short response, const char *classes)
{
    return DCOM_WRKF_AddHistoryOfStep(ctx, history_cls, eo, route, step, response, classes, WF_STEP_UNASSIGNED);
}

Rc DCOM_WRKF_AddHistoryOfStep(MethCtx *ctx, const char *history_cls, const char *eo, const char *route,
                              const char *step, short response, const char *classes, short expected_type)
{
    const HistoryEvent code = wf_history_event(response);
    const char *cls = history_cls != nullptr && *history_cls != '\0' ? history_cls : "EO_HISTORY";
    const std::string e = wf::eo_text(eo), r = wf::trim(route), s = wf::trim(step);
    MDscOwner fields;
    Rc rc = history_key(ctx, cls, e, r, fields);
    if (rc != RC_OK)
        return rc;

    // For a step of an expected type, what follows reads before it writes:
    // in one round trip where the engine reads ahead, before the record
    // reads the clock; the objects' selects with the key as the response
    // will make it. The rows go into the history class's table, named for
    // it: what the engine asks before the first insert there goes along.
    if (expected_type != WF_STEP_UNASSIGNED && FSQL_ReadsAhead()) {
        MDscOwner grown;
        const bool grows = step_joins_key(code, s);
        if (!grows || (key_copy(fields.d, grown) == RC_OK && step_into_key(code, s, grown) == RC_OK))
            FSQL_ReadAheadSelects(history_selects(cls, e, r, s, expected_type, grows ? grown.d : fields.d, classes),
                                  {cls});
    }
    MDscOwner rec;
    if ((rc = history_record(ctx, cls, fields.d, code, r, rec)) != RC_OK)
        return rc;
    if ((rc = response_fields(ctx, code, s, rec.d, fields)) != RC_OK)
        return rc;
    if (!e.empty() && !r.empty() && !s.empty() && (rc = step_details(e, r, s, rec.d)) != RC_OK)
        return rc;

    std::string obj_key, v;
    if (option(ctx, "OBJ_KEY", obj_key) == RC_OK) {
        put(rec.d, "OBJ_KEY", obj_key);
        if (option(ctx, "REVISION", v) == RC_OK)
            put(rec.d, "REVISION", v);
        return insert_history(cls, rec.d);
    }

    bool written = false;
    std::istringstream list(classes != nullptr ? classes : "");
    std::string obj_cls;
    while (list >> obj_cls)
        if ((rc = history_for_class(cls, obj_cls, code, fields.d, rec.d, written)) != RC_OK)
            return rc;
    if ((rc = history_for_selected(ctx, cls, code, rec.d, written)) != RC_OK)
        return rc;
    return written ? RC_OK : insert_history(cls, rec.d);
}

Rc DCOM_WRKF_AddComment(const char *eo, const char *route, const char *step, short code, const char *details,
                        const std::string &comment)
{
    char *date = nullptr, *time = nullptr;
    Rc rc = FSQL_GetServerDateTime(&date, &time);
    if (rc != RC_OK)
        return rc;
    const long day = std::atol(date != nullptr ? date : "0"), second = std::atol(time != nullptr ? time : "0");
    short type = 0;
    const std::string s = wf::trim(step);
    if (!s.empty() && GUI_Graph_ChkStepType(route, eo, s.c_str(), &type) != RC_OK)
        type = 0; // a step that is gone keeps its comment
    short width = 0, column_type = 0;
    if (get_db_attribute_type("EO_HISTORY", "ACTIVITY_DESCR", &column_type, &width) != RC_OK || width <= 0)
        width = 240;
    std::string text(static_cast<std::size_t>(width) + 1, '\0');
    short status = 0;
    if (FBAS_Conv_Value(comment.c_str(), KDT_STR_TYPE, static_cast<short>(std::min<std::size_t>(comment.size(), 32000)),
                        0, text.data(), KDT_STR_TYPE, static_cast<short>(width + 1), &status) != RC_OK)
        text.clear();
    text.resize(std::strlen(text.c_str()));
    return wf::insert("EO_HISTORY",
                      {{"EO_ID", wf::trim(eo)},
                       {"ROUTE_ID", wf::trim(route)},
                       {"STEP_ID", s},
                       {"STEP_DETAILS", wf::trim(details)},
                       {"RESPONSE", code},
                       {"STEP_TYPE", type},
                       {"USER_NAME", wf::trim(GetCurrentUser())},
                       {"RESPONSE_DATE", static_cast<int32_t>(day)},
                       {"RESPONSE_TIME", static_cast<int32_t>(second)},
                       {"ACTIVITY_DESCR", text},
                       {"RESPONSE_OBJ", 0}});
}
