// workflow/eo_methods/eo_response_meth.cpp - response, history and field methods of EO user steps.
#include "workflow/eo_methods/eo_response_meth.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo/paramlist.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace {

constexpr const char *kArea = "Workflow";

// Every row of the list that is not marked deleted, in order; the panel's
// one value as row -1.
std::vector<int32_t> rows_of(FrmObject *obj)
{
    std::vector<int32_t> out;
    Array *a = gen::array_of(obj);
    // An object without an array counts as a panel and gives the single row -1; a null object
    // gives no rows, so the loops of the callers simply do not run.
    if (a == nullptr) {
        if (obj != nullptr)
            out.push_back(-1);
        return out;
    }
    for (int32_t r = 0; r < a->row_count; ++r)
        if (FRM_GetRowMark(obj, r, 0) != 3)
            out.push_back(r);
    return out;
}

// Replaces whatever out held with the values of one row; row may be -1 for a panel, as rows_of
// delivers it. Each failure is reduced to RC_FAILED.
[[nodiscard]] Rc row_values(FrmObject *obj, int32_t row, const char *cls, MDscOwner &out)
{
    out.reset();
    return FRM_MDscCopyClFromRow(out.out(), MDSC_NAMES_EACH, nullptr, obj, cls, 0, row) == RC_OK ? RC_OK : RC_FAILED;
}

// Every element of need is among the row's values.
bool holds_all(const MDscEl *row, const MDscEl *need)
{
    // Names are compared, not values: an element that is present but empty still counts as held. A
    // null need asks for nothing and gives true.
    for (short i = 0; need != nullptr && need[i].name != nullptr; ++i) {
        short idx = -1;
        MDscFindValue(row, need[i].name, &idx);
        if (idx < 0)
            return false;
    }
    return true;
}

// Reports and returns RC_FAILED in one, so that a caller can end with it directly.
[[nodiscard]] Rc ident_absent()
{
    mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea);
    return RC_FAILED;
}

// The required response: the option named by RESPONSE_FLD (default RESPONSE).
[[nodiscard]] Rc response_code(const MethCtx *ctx, const char *area, std::string &field, short &code)
{
    // Works in two steps: RESPONSE_FLD names an option, and that option holds the code. With
    // RESPONSE_FLD=ANSWER and ANSWER=3 the caller gets field "ANSWER" and code 3. The field name
    // goes back too, because CheckResponse uses it as the column to test.
    if (opt(ctx, "RESPONSE_FLD", field) != RC_OK || field.empty())
        field = "RESPONSE";
    std::string v;
    if (opt(ctx, field.c_str(), v) != RC_OK || v.empty()) {
        mess_report("E-0353-COMM-INVLD_OPTN", area, 1, field.c_str());
        return RC_FAILED;
    }
    // Text that does not start with a number gives code 0, since atoi reports no error.
    code = static_cast<short>(std::atoi(v.c_str()));
    return RC_OK;
}

// Builds a descriptor of the elements that identify a row of cls. The callers use its names as the
// list of what a row must supply, and the update method also as the key to fill.
Rc ident_of(const char *cls, MDscOwner &ident)
{
    void *block = nullptr;
    return MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls, 0) == RC_OK
        ? RC_OK
        : mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, cls);
}

FrmObject *object_of(const MethCtx *ctx)
{
    std::string id;
    // The id is cut to 32 characters before the search. FRM_OBJ in a context without a frame is
    // passed over and the target is taken, so the result can be null and the callers need to test
    // it where they depend on it.
    if (opt(ctx, "FRM_OBJ", id) == RC_OK && ctx->frame != nullptr)
        return FRM_GetObjByID(id.substr(0, 32).c_str(), ctx->frame);
    return ctx->target;
}

// Answers whether the response asked for is present among the rows of CLASS under the current key.
// TRG_CLS, when given, is a gate in front of that: if the key has no objects in that class, there
// is nothing to respond to and the result is RC_OK.
Rc METH_WRKF_CheckResponse(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_CheckResponse");
    constexpr const char *kMeth = "Method WRKF CheckResponse";
    std::string cls, field, target;
    if (eo_meth::opt_text(ctx, "CLASS", cls) != RC_OK || cls.empty()) {
        mess_report("E-0353-COMM-INVLD_OPTN", kMeth, 1, "CLASS");
        return RC_FAILED;
    }
    short code = 0;
    if (response_code(ctx, kMeth, field, code) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    Rc rc = eo_meth::fields(ctx, nullptr, key);
    if (rc != RC_OK)
        return rc;
    if (eo_meth::opt_text(ctx, "TRG_CLS", target) == RC_OK && !target.empty()) {
        MDscOwner all, match;
        void *b = nullptr;
        if (MDscCreateDBObj(all.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &b, 0, target.c_str()) != RC_OK)
            return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, target.c_str());
        // Only the key's elements that the class has.
        for (short i = 0; key.d[i].name != nullptr; ++i) {
            // An index below 0 means the class lacks the element, which is then left out of the
            // condition. With a key of EO_ID and STEP_ID and a class that has just EO_ID, the
            // count runs over EO_ID alone.
            short idx = -1;
            MDscFindValue(all.d, key.d[i].name, &idx);
            if (idx >= 0 &&
                MDscAddEl(match.out(), 1, key.d[i].name, key.d[i].type, key.d[i].length, 0, key.d[i].value) != RC_OK)
                return RC_FAILED;
        }
        int32_t count = 0;
        rc = test_object(target.c_str(), 0, match.d, 1, &count, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        if (count == 0)
            return RC_OK;
    }
    // Starts at 1 so that the result is RC_FAILED unless the check clears it to 0.
    short pending = 1;
    rc = DCOM_WRKF_CheckPendingObjsResponse(key.d, cls.c_str(), field.c_str(), code, &pending);
    if (rc != RC_OK)
        return rc;
    return pending == 0 ? RC_OK : RC_FAILED;
}

// Inserts one row of TRG_CLS for each list row not marked deleted. Rows are checked and inserted
// one at a time, so a refusal further down comes after earlier rows have been inserted; ending the
// transaction is left to the caller.
Rc METH_WRKF_AddObjRspns(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_AddObjRspns");
    std::string cls;
    if (opt(ctx, "TRG_CLS", cls) != RC_OK || cls.empty())
        return eo_meth::missing(ctx, "TRG_CLS");
    MDscOwner record, ident, stamp;
    void *block = nullptr;
    if (MDscCreateDBObj(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, cls.c_str()) != RC_OK ||
        ident_of(cls.c_str(), ident) != RC_OK)
        return RC_FAILED;
    // The stamp is taken once before the loop, so all rows of one call carry the same date and
    // time.
    Rc rc = DCOM_WRKF_Fill_DateTime(ctx, "DATE_FIELD", "TIME_FIELD", stamp.out());
    if (rc != RC_OK)
        return rc;
    FrmObject *list = ctx->target;
    for (int32_t row : rows_of(list)) {
        MDscOwner values;
        if (row_values(list, row, "", values) != RC_OK)
            return RC_FAILED;
        short idx = -1;
        MDscFindValue(values.d, "RESPONSE", &idx);
        // A response of 0 is refused as not yet answered, but a list without a RESPONSE element is
        // accepted and its rows go in without one.
        if (idx >= 0 && eo_meth::text(values.d, "RESPONSE") == "0") {
            mess_report("W-0531-WRKF-ATTACH_OBJS", kArea);
            return RC_FAILED;
        }
        if (!holds_all(values.d, ident.d))
            return ident_absent();
        MDscSetEmptyAll(record.d); // a fresh record for every row
        // The stamp is copied last, so its date and time replace any that the list row brought
        // along.
        DescrBuilder(record.d).copy(values.d, 0).copy(stamp.d, 0);
        rc = wf::insert_record(cls.c_str(), record.d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Keeps two descriptors through the loop: key, refilled from each list row to find the stored row,
// and set, which holds what is written. In set the date and time stay the same for all rows and
// RESPONSE alone changes.
Rc METH_WRKF_UpdObjRspns(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_UpdObjRspns");
    std::string cls;
    if (opt(ctx, "CLASS", cls) != RC_OK || cls.empty())
        return eo_meth::missing(ctx, "CLASS");
    MDscOwner key, set;
    if (ident_of(cls.c_str(), key) != RC_OK || wf::record(cls.c_str(), {{"RESPONSE", 0}}, set) != RC_OK)
        return RC_FAILED;
    Rc rc = DCOM_WRKF_Fill_DateTime(ctx, "DATE_FIELD", "TIME_FIELD", set.out());
    if (rc != RC_OK)
        return rc;
    short at = -1;
    // Whether RESPONSE_DATE belongs to the identity of the class decides how the row is found. If
    // it does, one object can have several dated responses, and the date must leave the key or
    // holds_all would demand it from the list.
    MDscFindValue(key.d, "RESPONSE_DATE", &at);
    const bool dated = at >= 0;
    if (dated) {
        const char *drop[] = {"RESPONSE_DATE", "RESPONSE_TIME"};
        DescrBuilder(key.d).remove(drop, 2); // the latest row is found below
    }
    FrmObject *list = ctx->target;
    for (int32_t row : rows_of(list)) {
        MDscOwner values;
        if (row_values(list, row, "", values) != RC_OK)
            return RC_FAILED;
        const std::string response = eo_meth::text(values.d, "RESPONSE");
        if (response == "0") {
            mess_report("W-0531-WRKF-ATTACH_OBJS", kArea);
            return RC_FAILED;
        }
        if (!holds_all(values.d, key.d))
            return ident_absent();
        // The key is reused without being emptied. That works because holds_all has just shown
        // that the row supplies each of its elements, so no value of the previous row can remain.
        DescrBuilder(key.d).copy(values.d, 0);
        const short code = static_cast<short>(std::atoi(response.c_str()));
        if (MDscSetValue(set.d, "RESPONSE", 0, &code) != RC_OK)
            return RC_FAILED;
        MDscOwner where;
        // For a dated class the condition comes from a lookup of the last response to this object;
        // otherwise it is a copy of the key as it stands.
        if (dated) {
            rc = DCOM_WRKF_GetObjIDLastResponse(key.d, cls.c_str(), where.out());
            if (rc != RC_OK)
                return rc;
        } else if (MDscMerge(where.out(), 1, 0, key.d) != RC_OK) {
            return RC_FAILED;
        }
        // Declared inside the loop body, so authorization checks are off for this update and back
        // on before the next row is read.
        AuthChecksOff off;
        rc = ETRN_UpdateObj(cls.c_str(), 0, where.d, set.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Updates chosen fields of one class from options. UPD_FIELD lists the field names, and each name
// is in turn an option that holds the new value: UPD_FIELD="AA BB" needs AA and BB as options too.
Rc METH_WRKF_UpdFieldsDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_UpdFieldsDB");
    std::string cls, fields_text;
    if (opt(ctx, "CLASS", cls) != RC_OK || cls.empty())
        return eo_meth::missing(ctx, "CLASS");
    MDscOwner ident, key;
    if (ident_of(cls.c_str(), ident) != RC_OK)
        return RC_FAILED;
    Rc rc = eo_meth::fields(ctx, cls.c_str(), key);
    if (rc != RC_OK)
        return rc;
    if (!holds_all(ident.d, key.d))
        return ident_absent();
    if (opt(ctx, "UPD_FIELD", fields_text) != RC_OK)
        return RC_NOT_FOUND;
    wf::Fields values;
    std::vector<std::string> names;
    std::size_t at = 0;
    // Splits at single blanks and drops empty pieces. For "AA  BB" the first blank is at 2 and
    // gives AA, the next at 3 gives an empty name that is skipped, and the search from 4 finds no
    // blank, takes BB and ends the loop.
    while (at < fields_text.size()) {
        const std::size_t end = fields_text.find(' ', at);
        const std::string name = fields_text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!name.empty())
            names.push_back(name);
        at = end == std::string::npos ? fields_text.size() : end + 1;
    }
    // Both vectors have their full size before the first c_str is taken from names; one that still
    // grew could move its strings and leave such pointers dangling.
    std::vector<std::string> texts(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A listed field without its option ends the call before the update, so the fields are
        // written together or not at all.
        if (opt(ctx, names[i].c_str(), texts[i]) != RC_OK)
            return RC_NOT_FOUND;
        values.emplace_back(names[i].c_str(), texts[i]);
    }
    MDscOwner set;
    rc = wf::record(cls.c_str(), values, set);
    if (rc != RC_OK)
        return rc;
    AuthChecksOff off;
    return ETRN_UpdateObj(cls.c_str(), 0, key.d, set.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
}

// Replaces the internal names of the begin and end steps in a list column by display words;
// UPD_FIELD names that column.
Rc METH_WRKF_SetStepText(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_SetStepText");
    std::string field;
    if (opt(ctx, "UPD_FIELD", field) != RC_OK)
        return eo_meth::missing(ctx, "UPD_FIELD");
    // The buffer has 65 bytes for 64 characters and the terminator. A failed lookup or an empty
    // entry gives the fallback word.
    auto display = [](const char *key, const char *fallback) {
        char t[65] = {};
        return DICT_GetAccess(key, t, 64, 0) == RC_OK && t[0] != '\0' ? wf::trim(t) : std::string(fallback);
    };
    const std::string begin = display("GenBegin", "BEGIN"), end = display("GenEnd", "END");
    FrmObject *obj = ctx->target;
    for (int32_t row : rows_of(obj)) {
        const void *v = FRM_Fro_GetValueByID(obj, field.c_str(), row);
        if (v == nullptr)
            continue;
        const std::string step = wf::trim(static_cast<const char *>(v));
        // The comparison is exact after trimming: "step_BEGIN" and "step_END" get their words, and
        // any other step leaves shown null and keeps its text.
        const std::string *shown = step == "step_BEGIN" ? &begin : step == "step_END" ? &end : nullptr;
        if (shown == nullptr)
            continue;
        const Rc rc = FRM_Fro_SetValueByID(obj, field.c_str(), shown->c_str(), row, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Copies a day number from the field named by DATE to the one named by UPD_FIELD, row by row. Both
// options hold field names, not values.
Rc METH_WRKF_DateToIntrn(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_DateToIntrn");
    std::string date, field;
    if (opt(ctx, "DATE", date) != RC_OK)
        return eo_meth::missing(ctx, "DATE");
    if (opt(ctx, "UPD_FIELD", field) != RC_OK)
        return eo_meth::missing(ctx, "UPD_FIELD");
    FrmObject *obj = object_of(ctx);
    if (obj == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    for (int32_t row : rows_of(obj)) {
        // The value is read as an int32_t, so DATE must name a field that stores its date in that
        // form; a text field would be misread. Rows without a value are skipped.
        const auto *v = static_cast<const int32_t *>(FRM_Fro_GetValueByID(obj, date.c_str(), row));
        if (v == nullptr)
            continue;
        // Copied into a local first, so that the write below does not read through a pointer
        // handed out by the frame.
        const int32_t day = *v;
        const Rc rc = FRM_Fro_SetValueByID(obj, field.c_str(), &day, row, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Gathers the parts of a history entry and passes them on. The response code selects an event, and
// the event decides which step the entry is filed under.
Rc METH_WRKF_AddHistory(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_AddHistory");
    constexpr const char *kMeth = "Method WRKF AddHistory";
    std::string cls, eo, route, step, field, classes;
    cls = eo_meth::opt_value(ctx, "CLASS"); // absent: the history class
    eo = eo_meth::opt_value(ctx, "EO_ID");
    // The route is looked up along the chain of contexts and is required, while EO_ID and STEP_ID
    // may be missing at this point.
    if (eo_meth::chain(ctx, "ROUTE_ID", route) != RC_OK || route.empty()) {
        mess_report("W-0512-WRKF-NO_FLOWCHART", ctx->method_id);
        return RC_FAILED;
    }
    step = eo_meth::opt_text_value(ctx, "STEP_ID");
    short code = 0;
    if (response_code(ctx, kMeth, field, code) != RC_OK)
        return RC_FAILED;
    classes = eo_meth::opt_value(ctx, "TRG_CLS");
    // The STEP_ID option is the starting value. Start and end events replace it by fixed steps, an
    // answer takes STEP_NAME from the current data, and the objects event needs a step selected in
    // the frame. Other events keep the option.
    const HistoryEvent event = wf_history_event(code);
    if (event == WF_HIST_START) {
        step = WF_BEGIN_STEP;
    } else if (event == WF_HIST_END) {
        step = WF_END_STEP;
    } else if (event == WF_HIST_STEP_ANSWER) {
        DataObj *o = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "STEP_NAME") : nullptr;
        // The kind is tested before the cast, because an object found by that name need not be an
        // entity; without one the STEP_ID option stands.
        if (o != nullptr && o->kind == OBJ_ENTITY)
            step = eo_meth::text(static_cast<Entity *>(o)->descr, "STEP_NAME");
    } else if (event == WF_HIST_STEP_OBJECTS) {
        if (eo_meth::selected_step(ctx->frame, step) != RC_OK)
            return RC_FAILED;
    }
    // Empty texts for the two class arguments are passed as null, the form in which they count as
    // not given.
    return DCOM_WRKF_AddHistory(ctx, cls.empty() ? nullptr : cls.c_str(), eo.c_str(), route.c_str(), step.c_str(), code,
                                classes.empty() ? nullptr : classes.c_str());
}

// Checks each listed row against the table of DB_CL and stops at the first result other than
// RC_OK. An empty list passes.
Rc METH_ChkDBArrObjExst(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChkDBArrObjExst");
    std::string cls;
    if (opt(ctx, "DB_CL", cls) != RC_OK || cls.empty())
        return eo_meth::missing(ctx, "DB_CL");
    FrmObject *obj = object_of(ctx);
    MDscOwner record;
    void *block = nullptr;
    if (obj == nullptr ||
        MDscCreateDBObj(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    const char *drop[] = {"ZZ_ID", "DB_ZZ_ID"};
    DescrBuilder(record.d).remove(drop, 2); // the row's identity is no value to compare
    for (int32_t row : rows_of(obj)) {
        MDscOwner values;
        if (row_values(obj, row, "", values) != RC_OK)
            return RC_FAILED;
        // Apart from the two elements removed above, the row must supply every element of the
        // class, not just the identifying ones. This also makes it sound to reuse record, as each
        // value is overwritten for each row.
        if (!holds_all(values.d, record.d))
            return ident_absent();
        DescrBuilder(record.d).copy(values.d, 0);
        if (const Rc rc = eo_meth::any_row(cls.c_str(), record.d); rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// The registered names do not follow one pattern: CheckResponse and ChkDBArrObjExst go without the
// WRKF prefix that the others carry.
const MethTable eo_response_methods[] = {
    {"CheckResponse", meth_address(&METH_WRKF_CheckResponse)},
    {"WRKFAddObjRspns", meth_address(&METH_WRKF_AddObjRspns)},
    {"WRKFUpdObjRspns", meth_address(&METH_WRKF_UpdObjRspns)},
    {"WRKFUpdFieldsDB", meth_address(&METH_WRKF_UpdFieldsDB)},
    {"WRKFSetStepText", meth_address(&METH_WRKF_SetStepText)},
    {"WRKFDateToIntrn", meth_address(&METH_WRKF_DateToIntrn)},
    {"WRKFAddHistory", meth_address(&METH_WRKF_AddHistory)},
    {"ChkDBArrObjExst", meth_address(&METH_ChkDBArrObjExst)},
};

} // namespace

Rc EORS_RegisterMethods()
{
    return meth_register_rows(eo_response_methods);
}
