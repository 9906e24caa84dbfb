// workflow/router/wf_context_meth.cpp - loading the workflow context into a frame,
// the method options kept in the client data and the area key check.
#include "workflow/router/wf_context_meth.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "db/session.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "workflow/router/wf_builtin.h"
#include "workflow/router/wf_context_rows.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_step.h"

namespace {

// Loads the workflow context and its parameters into frames and client data, keeps method options
// there, and checks area keys. METH_WkFl_LoadCLD builds "WKFL_CTXT" from the step's line and EO,
// and S_CTXT_LoadParams later takes its keys from that entity, so the context must be loaded
// before the parameters. Parameter rows live in an Array per frame object, remembered in one
// process-wide map until S_CTXT_FreeParams removes it. Entities in the client data are replaced by
// name rather than changed in place.
constexpr const char *kCtxtArea = "WKFL CNTXT";
constexpr const char *kToolArea = "WKFL TOOL";
// Longest list of selected fields of a parameter load.
constexpr std::size_t kMaxFieldList = 300;

// Brings ids from metadata and options to one form for comparing: "t1  " and "T1" match. Leading
// blanks are kept.
std::string upper_trim(const std::string &s)
{
    return str_uppered(str_rtrimmed(s.c_str()));
}

// Accepts a null ctx, which METH_ValidateArea relies on, as it makes no check of its own.
bool option(const MethCtx *ctx, const char *name, std::string &value)
{
    return ctx != nullptr && ctx->options != nullptr && WFB_Option(ctx->options, name, value);
}

// Returns a pointer into the frame's own object list, so it must not outlive the frame. With equal
// ids the first object is taken.
FrmObject *object_of(FrmFrame *frame, const char *id)
{
    if (frame == nullptr || id == nullptr)
        return nullptr;
    const std::string want = upper_trim(id);
    for (short i = 0; i < frame->object_count; ++i)
        if (upper_trim(frame->objects[i].id) == want)
            return &frame->objects[i];
    return nullptr;
}

// The comparison minds case. S_CTXT_LoadParams passes names that are already upper case.
bool is_service_field(const char *name)
{
    return std::strncmp(name, "ZZ_", 3) == 0 || std::strcmp(name, "DB_ZZ_ID") == 0;
}

// Whether the class has the attribute (the catalogue knows its column).
bool class_has(const std::string &cls, const char *name)
{
    // The lookup demands both outputs, but only its success matters here.
    short type = 0, length = 0;
    return get_db_attribute_type(cls.c_str(), name, &type, &length) == RC_OK;
}

// The client data's "WKFL_CTXT", or null after S-0258-COMM-INV_INTER_OBJ.
Entity *context_entity(Set *cld)
{
    DataObj *o = cld != nullptr ? SetGetAddressByName(cld, "WKFL_CTXT") : nullptr;
    if (o != nullptr && o->kind == OBJ_ENTITY)
        return static_cast<Entity *>(o);
    mess_report("S-0258-COMM-INV_INTER_OBJ", kCtxtArea, 2, "Array", "Entity");
    return nullptr;
}

// Copies element i of src onto the end of dst (a value of its own type).
[[nodiscard]] Rc copy_element(MDscOwner &dst, const MDscEl &el)
{
    return MDscAddEl(&dst.d, 1, el.name, el.type, el.length, 0, el.value);
}

// The parameter rows' own Array of a frame object that is no table: made
// once per object and kept for the life of the process, like the frame.
// The row lists made for frame objects, kept for the object's life.
std::map<const FrmObject *, Array *> &made_rows()
{
    static std::map<const FrmObject *, Array *> made;
    return made;
}

// Finds or makes the row list of an object. fields shapes a new list only: one that exists already
// keeps the columns it was made with, even when a later call asks for others.
Array *rows_of(FrmObject *o, const std::vector<std::string> &fields)
{
    std::map<const FrmObject *, Array *> &made = made_rows();
    // Covers a table object with an Array of its own as well as a list attached by an earlier
    // call. An Array of the object's own never enters the map, so S_CTXT_FreeParams leaves it
    // alone.
    if (o->internal != nullptr && o->internal->kind == OBJ_ARRAY)
        return static_cast<Array *>(o->internal);
    auto it = made.find(o);
    if (it == made.end()) {
        MDscOwner layout;
        for (const std::string &f : fields) {
            short type = 0, length = 0;
            // A column whose width the catalogue does not give gets 255 characters. With the
            // terminator a width of 30 becomes 31, and an unknown one 256.
            if (get_db_attribute_type("EO_CONTEXT", f.c_str(), &type, &length) != RC_OK || length <= 0)
                length = 255;
            if (MDscAddEl(&layout.d, 1, f.c_str(), KDT_STR_TYPE, static_cast<short>(length + 1), 0, "") != RC_OK)
                return nullptr;
        }
        Array *a = nullptr;
        if (ArrayCreateAdv(&a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
            return nullptr;
        it = made.emplace(o, a).first;
    }
    // Attaches the remembered list again if the object lost its pointer in the meantime, instead
    // of making a second one.
    o->internal = it->second;
    return it->second;
}

} // namespace

namespace {

// The keys of the step's line and of its EO, as the context reads them.
wf::Fields line_key(const WkFlStepKey &key)
{
    return {{"EO_ID", key.eo}, {"ROUTE_ID", key.route}, {"INSTR_ID", key.instr}};
}

wf::Fields eo_key(const WkFlStepKey &key)
{
    return {{"EO_ID", key.eo}};
}

} // namespace

// Prepares the line's and the EO's selects in the order S_GetCurrentEoInstr reads them, and with
// the same key helpers. A key changed in only one of the two places would make the prepared reads
// miss. It is all or nothing: if either select cannot be built, the list is empty.
std::vector<FsqlReadAheadSelect> S_CurrentEoInstrSelects(const WkFlStepKey &key)
{
    std::vector<FsqlReadAheadSelect> selects(2);
    if (!wf::read_rows_ahead("EO_ROUTE_LINE", line_key(key), selects[0]) ||
        !wf::read_rows_ahead("EO", eo_key(key), selects[1]))
        return {};
    return selects;
}

// Joins the line and its EO into one descriptor. The line is required, the EO is not. out is
// replaced only on success, so a failure leaves the caller's former values.
Rc S_GetCurrentEoInstr(const WkFlStepKey &key, MDscOwner &out)
{
    MDscOwner line;
    Rc rc = wf::read_first("EO_ROUTE_LINE", line_key(key), line);
    if (rc != RC_OK)
        return rc;
    MDscOwner eo;
    rc = wf::read_first("EO", eo_key(key), eo);
    if (rc == RC_NOT_FOUND)
        rc = RC_OK; // the line alone
    if (rc != RC_OK)
        return rc;
    for (const MDscEl *el = eo.get(); el != nullptr && el->name != nullptr; ++el) {
        short idx = -1;
        // The line wins when both have a field, so EO_ID appears once. The index is tested as well
        // because a field may be present with a null value.
        if (MDscFindValue(line.get(), el->name, &idx) != nullptr || idx >= 0)
            continue;
        rc = copy_element(line, *el);
        if (rc != RC_OK)
            return rc;
    }
    out.reset(line.release());
    return RC_OK;
}

// Cuts the joined row down to what the context shows. When the global object names a base class,
// that class's attributes decide, without service fields. Otherwise only WFCX_DEFAULT_FIELDS pass.
// If no field passes, the result is empty and still a success.
Rc S_GetCurrentPacketContext(MDscOwner &out, const WkFlStepKey &key, const FrmObject *global)
{
    MDscOwner full;
    Rc rc = S_GetCurrentEoInstr(key, full);
    if (rc != RC_OK)
        return rc;
    const std::string cls = global != nullptr ? str_rtrimmed(global->base_class) : std::string();
    MDscOwner cut;
    for (const MDscEl *el = full.get(); el != nullptr && el->name != nullptr; ++el) {
        bool keep = false;
        if (!cls.empty()) {
            keep = !is_service_field(el->name) && class_has(cls, el->name);
        } else {
            for (const char *f : WFCX_DEFAULT_FIELDS)
                keep = keep || std::strcmp(f, el->name) == 0;
        }
        if (keep && (rc = copy_element(cut, *el)) != RC_OK)
            return rc;
    }
    out.reset(cut.release());
    return RC_OK;
}

// The pointer is borrowed from the entity. Replacing "WKFL_CTXT" frees the values behind it, so
// fetch it again after each load instead of keeping it.
const MDscEl *S_GetWkflCtxtArray()
{
    FrmFrame *frame = WkFl_WorkflowFrame();
    if (frame == nullptr)
        return nullptr;
    Entity *e = context_entity(frame->cld);
    return e != nullptr ? e->descr : nullptr;
}

Rc S_CTXT_LoadRetCodes(const char *, MethCtx *)
{
    return RC_OK;
}

// Picks the object's usable fields, empties its row list, then reads the rows for the EO, route
// and thread of the current context.
Rc S_CTXT_LoadParams(const char *object_id, MethCtx *ctx)
{
    FrmObject *o = object_of(ctx != nullptr ? ctx->frame : nullptr, object_id);
    if (o == nullptr)
        return mess_report("E-0123-COMM-UNDEF_FRAME", kCtxtArea, 1, object_id);
    const std::string cls = str_rtrimmed(o->base_class).empty() ? "EO_CONTEXT" : str_rtrimmed(o->base_class);
    // The object's own fields that the class has; names come from the
    // frame's metadata and are checked against the catalogue, never taken
    // as they are.
    std::vector<std::string> fields;
    std::string list;
    for (short i = 0; i < o->field_count; ++i) {
        const std::string name = upper_trim(o->fields[i].name);
        if (name.empty() || is_service_field(name.c_str()) || !class_has(cls, name.c_str()))
            continue;
        bool seen = false;
        // A field shown twice on the object is taken once, so the row list has no two columns of
        // the same name.
        for (const std::string &f : fields)
            seen = seen || f == name;
        if (seen)
            continue;
        fields.push_back(name);
        if (!list.empty())
            list += ", ";
        list += name;
    }
    // The joined list serves this length check and its message. The read below gets the fields
    // themselves. Separators count: "PARAM_NAME, THREAD_ID" is 21 characters.
    if (list.size() > kMaxFieldList)
        return mess_report("S-0218-COMM-TOO_LONG_STRING", "S_CTXT_LoadParams", 1, list.c_str());
    Array *rows = nullptr;
    if (!fields.empty()) {
        rows = rows_of(o, fields);
        if (rows == nullptr)
            return RC_FAILED;
        // Emptied before the context is looked up, so a missing context leaves the object without
        // rows rather than with those of an earlier step.
        while (ArraySize(rows) > 0)
            if (ArrayDeleteN(rows, 0) != RC_OK)
                return RC_FAILED;
        o->pending = 1;
    }
    // ctx cannot be null here, since an object was found through its frame. The context is
    // demanded even when no field is left to load.
    Entity *context = context_entity(ctx->cld);
    if (context == nullptr)
        return RC_FAILED;
    if (fields.empty())
        return RC_OK;
    const std::string eo = wf::value_text(context->descr, "EO_ID");
    const std::string route = wf::value_text(context->descr, "ROUTE_ID");
    const std::string thread = wf::value_text(context->descr, "THREAD_ID");
    return WFR_AddContextRows(cls, fields, eo, route, thread, rows);
}

// Frees only a list that rows_of made, and may be called for any object. The map is keyed by
// address, so call it before the object goes away: a new object at the same address would
// otherwise inherit the old rows.
void S_CTXT_FreeParams(FrmObject *o)
{
    std::map<const FrmObject *, Array *> &made = made_rows();
    const auto it = made.find(o);
    if (it == made.end())
        return;
    // The pointer is cleared before the Array is freed, and only if it still refers to that Array,
    // so a list attached by others stays in place.
    if (o->internal == it->second)
        o->internal = nullptr;
    ArrayFree(it->second, 1);
    made.erase(it);
}

Rc METH_WkFl_LoadCLD(MethCtx *ctx, uint16_t)
{
    const WkFlStepKey *step = WkFl_CurrentStep();
    if (ctx == nullptr || ctx->cld == nullptr || step == nullptr)
        return RC_FAILED;
    MDscOwner d;
    // Without a "WF_GLBL_CTXT" object in the frame the lookup gives null, and the default fields
    // are used. Any failure of the reads comes back as RC_FAILED, so "not found" is not told
    // apart.
    if (S_GetCurrentPacketContext(d, *step, object_of(ctx->frame, "WF_GLBL_CTXT")) != RC_OK)
        return RC_FAILED;
    Entity *entity = EntityCreate("WKFL_CTXT", &d.d, 1);
    if (entity == nullptr)
        return RC_FAILED;
    // Removed only once the new entity exists, so a failed read or creation leaves the former
    // context in place.
    SetDelElByName(ctx->cld, "WKFL_CTXT"); // the former one, when there is one
    if (SetAddEl(ctx->cld, entity, 1) != RC_OK) {
        EntityFree(entity, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_WkFl_LoadEoCtxt(MethCtx *ctx, uint16_t)
{
    if (ctx == nullptr)
        return RC_FAILED;
    // The first frame that loads its context becomes the workflow frame if none is set. Later
    // frames do not displace it, and S_GetWkflCtxtArray reads from it.
    if (WkFl_WorkflowFrame() == nullptr && ctx->frame != nullptr)
        WkFl_SetWorkflowFrame(ctx->frame);
    std::string id;
    (void)option(ctx, "FRO_ID", id); // a missing id is reported below
    id = upper_trim(id);
    if (id == "WF_GLBL_CTXT")
        return S_CTXT_LoadRetCodes(id.c_str(), ctx);
    if (id == "WF_CTXT_PRMT")
        return S_CTXT_LoadParams(id.c_str(), ctx);
    // Reached by a missing, a blank and an unknown id alike.
    return mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", kCtxtArea, 1, "FRO_ID");
}

// Stores the whole option string as one entity of texts, named by FRO_ID or "T" when that is
// absent or blank. FRO_ID is kept as an element too: "FRO_ID=X1,a=5" gives the entity "X1" with
// FRO_ID "X1" and A "5".
Rc METH_LoadPrmtrToCld(MethCtx *ctx, uint16_t)
{
    if (ctx == nullptr || ctx->cld == nullptr)
        return RC_FAILED;
    const std::string options = ctx->options != nullptr ? ctx->options : "";
    std::string given;
    const bool named = option(ctx, "FRO_ID", given);
    const std::string name = named && !str_rtrimmed(given.c_str()).empty() ? upper_trim(given) : std::string("T");
    MDscOwner d;
    for (const auto &[key, value] : WFB_Options(options)) {
        const std::string k = upper_trim(key);
        // A pair without a name, such as "=5", is left out.
        if (k.empty())
            continue;
        if (MDscAddEl(&d.d, 1, k.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) !=
            RC_OK)
            return RC_FAILED;
    }
    Entity *entity = EntityCreate(name.c_str(), &d.d, 1);
    if (entity == nullptr)
        return RC_FAILED;
    SetDelElByName(ctx->cld, name.c_str()); // replaced, when there is one
    // If the set refuses the entity, it is freed here. The former one of that name is gone by
    // then.
    if (SetAddEl(ctx->cld, entity, 1) != RC_OK) {
        EntityFree(entity, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

// Succeeds when the key leads to an area name that is valid for this host.
Rc METH_ValidateArea(MethCtx *ctx, uint16_t)
{
    std::string key;
    // An absent option returns without a message. One that is present but blank is reported
    // further down.
    if (!option(ctx, "AREA_KEY", key))
        return RC_NOT_FOUND;
    key = str_rtrimmed(key.c_str());
    const std::string host = wf::trim(GetCurrentHost());
    Rc rc = RC_NOT_FOUND;
    std::string area;
    if (!key.empty()) {
        MDscOwner row;
        rc = wf::read_first("AREA", {{"AREA_KEY", key}}, row);
        if (rc == RC_OK) {
            const std::string node = upper_trim(wf::value_text(row.get(), "NETNODE_KEY"));
            // An area with no node, or with this host as its node, uses the name in its own row.
            // For another node, this host needs a row of its own in AREA_NETNODE, whose name then
            // counts.
            if (node.empty() || node == upper_trim(host)) {
                area = wf::value_text(row.get(), "AREA_NAME");
            } else {
                MDscOwner local;
                rc = wf::read_first("AREA_NETNODE", {{"AREA_KEY", key}, {"NETNODE_KEY", host}}, local);
                if (rc == RC_OK)
                    area = wf::value_text(local.get(), "AREA_NAME");
            }
        }
    }
    if (rc == RC_OK && !area.empty())
        return RC_OK;
    // A row whose AREA_NAME is empty counts as not found, so the caller never gets success without
    // a name. Other failure codes go back unchanged.
    if (rc == RC_OK)
        rc = RC_NOT_FOUND;
    if (key.empty())
        mess_report("S-0255-COMM-NOPARAM-AVAIL", kToolArea, 1, "AREA_KEY");
    else
        mess_report("E-3101-UNKNOWN_DEST_AREA", kToolArea, 1, key.c_str());
    return rc;
}
