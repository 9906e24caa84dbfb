// methods/obj/obj_tools.cpp - the object maintenance tools (see obj_tools.h).
#include "methods/obj/obj_tools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_services.h"
#include "methods/common/gen_key.h"
#include "methods/common/gen_util.h"
#include "methods/obj/obj_add.h"
#include "methods/obj/obj_delete.h"
#include "methods/obj/obj_update.h"
#include "methods/from_product.h"
#include "methods/from_tools.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

// Runs the object tools that work from a parameter list instead of a visible frame. Each add,
// update or delete resolves its class, aliases and revisions in the parameters, builds a one-panel
// scratch frame for that class, copies the parameters into it and calls the ordinary object method
// on the scratch context. Updates and deletes then end the transaction through finish and bring
// the tool's own frame object up to date, while a successful add leaves the transaction to
// COBJ_Aux_InsertDB. The generic tools read the class from the parameters; the others get it from
// a row of kToolDefs, and TOOL_Find maps a tool name to its function.
constexpr const char *kArea = "Tool";
// Stored as ACCESS_MODE in the scratch frame's client data; updates use this value too.
constexpr short kModeDelete = 0;
constexpr short kModeAdd = 2;

// A frame of one data panel of the class, opened from the tool's context;
// freed with everything it holds.
struct Scratch {
    // Null until build_scratch has allocated it, and the destructor then does nothing. A build
    // that fails halfway leaves its partial frame here to be freed.
    FrmFrame *frame = nullptr;
    MethCtx ctx{};
    std::string cls;
    Scratch() = default;
    // Copying is ruled out because the destructor frees the frame and ctx points into this very
    // object.
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch()
    {
        if (frame == nullptr)
            return;
        GEN_UnregisterFrame(frame);
        // The context is only borrowed, so the link is cut before the frame is freed with all it
        // owns.
        frame->invocation_ctx = nullptr; // the tool's own context
        frm_free_frame(0, frame, 1);
    }
    FrmObject *panel() const { return &frame->objects[0]; }
};

// The tool's context must show something: its target, a list's first row.
[[nodiscard]] Rc check_tool_target(MethCtx *tool)
{
    if (tool == nullptr || tool->target == nullptr)
        return mess_report("E-3051-COMM-NO_CURR_OBJ", "S_Tools_CmndDummyMeth");
    // A list without a current row is moved to its first row; an empty list is refused.
    if (gen::is_list(tool->target) && gen::current_row_id(tool) < 0) {
        if (FRM_Fro_GetElNum(tool->target) <= 0)
            return mess_report("E-0601-FRM-FRO-EMPTY", "S_Tools_CmndDummyMeth");
        int32_t id = 0;
        if (FRM_GetRowID(tool->target, 0, &id) == RC_OK)
            frm_go_to_row_id(tool->target, id);
    }
    return RC_OK;
}

[[nodiscard]] Rc build_scratch(MethCtx *tool, const std::string &cls, bool ident_only, short mode, Scratch &s)
{
    Rc rc = check_tool_target(tool);
    if (rc != RC_OK)
        return rc;
    MDscOwner attrs;
    // A delete needs only the identifier columns, while an add or update needs all columns of the
    // class. Only names and types are wanted here, so no values are created.
    rc = ident_only ? MDscCreateIdentObj(&attrs.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0)
                    : MDscCreateDBObj(&attrs.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls.c_str());
    if (rc != RC_OK)
        return rc;
    s.cls = cls;
    s.frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    if (s.frame == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::snprintf(s.frame->FRM_ID, sizeof s.frame->FRM_ID, "%s", "CMND_FRM");
    s.frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    s.frame->cld = SetCreate("CLD");
    if (s.frame->objects == nullptr || s.frame->cld == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    s.frame->object_count = 1;
    FrmObject *o = s.panel();
    std::snprintf(o->id, sizeof o->id, "%s", "CMND_FRO");
    std::snprintf(o->base_class, sizeof o->base_class, "%s", cls.c_str());
    o->kind = FRM_KIND_BROWSER;
    o->max_rows = 1;
    o->frame = s.frame;
    const short n = MDscCount(attrs.d);
    // At least one field is allocated, since calloc for zero elements may return null and would
    // then be reported as lack of memory.
    o->fields = static_cast<FrmField *>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(FrmField)));
    if (o->fields == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    for (short i = 0; i < n; ++i) {
        FrmField &f = o->fields[o->field_count++];
        // The field id equals the attribute name, which is what lets copy_params find the field by
        // the name of a parameter.
        std::snprintf(f.id, sizeof f.id, "%s", attrs.d[i].name);
        std::snprintf(f.name, sizeof f.name, "%s", attrs.d[i].name);
        std::snprintf(f.cls, sizeof f.cls, "%s", cls.c_str());
        f.data_type = data_type_of(attrs.d[i].type);
        f.data_length = attrs.d[i].length;
        f.precision = static_cast<short>(mdsc_precision(attrs.d[i]));
        f.visibility = 2;
        f.access = 1;
        // The fields start out editable; an add tests access again after METH_Obj_InitAdd, which
        // can make some of them read-only.
        f.method_access = 1;
        f.owner = o;
    }
    rc = FRM_CreateInternObject(s.frame, o);
    if (rc != RC_OK)
        return rc;
    // The scratch frame answers to the tool's context; the tool's own frame
    // object is brought up to date by the tool afterwards.
    s.frame->invocation_ctx = tool;
    s.frame->invoking_obj = nullptr;
    MDscEl *access = nullptr;
    if (MDscAddEl(&access, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &mode) != RC_OK ||
        ECOM_AddEntToClientData(s.frame->cld, access, "ACCESS_MODE") != RC_OK)
        return RC_FAILED;
    std::snprintf(s.ctx.method_id, sizeof s.ctx.method_id, "%s", "TOOL");
    // Points into s.cls, so that string must not change and s must not move while the context is
    // in use.
    s.ctx.class_name = s.cls.c_str();
    s.ctx.frame = s.frame;
    s.ctx.target = o;
    s.ctx.options = "";
    s.ctx.cld = s.frame->cld;
    s.ctx.row_count = -1;
    s.ctx.position = -1;
    return RC_OK;
}

bool skipped(const char *name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (std::strcmp(name, n) == 0)
            return true;
    return false;
}

// The parameters into the same-named fields (only editable ones when asked).
[[nodiscard]] Rc copy_params(const MDscEl *params, FrmObject *panel, bool editable_only,
                             std::initializer_list<const char *> skip)
{
    FrmLookupQuiet quiet;
    for (short i = 0; params != nullptr && params[i].name != nullptr; ++i) {
        if (skipped(params[i].name, skip) || params[i].value == nullptr)
            continue;
        // A parameter without a field of that name is passed over, not reported. With
        // editable_only the same goes for read-only fields, so an add cannot override what
        // METH_Obj_InitAdd fixed.
        FrmField *f = FRM_GetFldByID(params[i].name, panel);
        if (f == nullptr || (editable_only && f->access == 0))
            continue;
        MDscOwner one;
        // Values are set one at a time, so that a failure can be reported with the name of the
        // parameter that caused it.
        if (MDscAddEl(&one.d, 1, f->id, params[i].type, params[i].length, 0, params[i].value) != RC_OK)
            return RC_FAILED;
        if (FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, 0) != RC_OK)
            return mess_report("E-0126-COMM-WRONG_FIELD_ID", kArea, 1, params[i].name);
    }
    return RC_OK;
}

// Returns the value in upper case and tells through present whether the parameter was there at
// all, since an absent parameter and an empty one both give an empty text.
std::string param_text(const MDscEl *params, const char *name, bool *present)
{
    short idx = -1;
    MDscFindValue(params, name, &idx);
    *present = idx >= 0;
    return str_uppered(gen::text_value(params, name));
}

// The class and link class of a tool; 3 after a report, 5 when neither.
[[nodiscard]] Rc classes_of(const MDscEl *params, const char *fixed_cls, const char *fixed_link, std::string *cls,
                            std::string *link, bool *link_from_params)
{
    *link_from_params = false;
    bool present = false;
    if (fixed_cls != nullptr)
        *cls = fixed_cls;
    else {
        *cls = param_text(params, "CLASS", &present);
        // Naming the parameter but leaving it empty is an error; leaving it out is allowed here,
        // as long as the link class is known.
        if (present && cls->empty())
            return mess_report("E-2010-COMM-EMPTY_ATTR_NAME", kArea, 1, "CLASS");
    }
    // A fixed link keeps link_from_params false. The callers depend on that difference: a fixed
    // link may accompany a class as its project link, but a link named in the parameters may not.
    if (fixed_link != nullptr)
        *link = fixed_link;
    else {
        *link = param_text(params, "LNK_CL", &present);
        if (present && link->empty())
            return mess_report("E-2010-COMM-EMPTY_ATTR_NAME", kArea, 1, "LNK_CL");
        *link_from_params = !link->empty();
    }
    if (cls->empty() && link->empty())
        return mess_report("E-0103-TOOL-NO_CLASS_ID", kArea);
    return RC_OK;
}

// The active revisions of the revisioned members of a link class.
[[nodiscard]] Rc add_member_revisions(MDscEl **params, const std::string &link)
{
    ClassRefRec *refs = nullptr;
    int16_t count = 0;
    // A link class without catalogue references needs no revisions, so this is success.
    if (referenced_classes(link.c_str(), &refs, &count) != RC_OK || refs == nullptr)
        return RC_OK;
    for (int16_t i = 0; i < count; ++i) {
        if (str_rtrimmed(refs[i].ATTR_REFERENCE) != "REVISION")
            continue;
        const std::string member = str_rtrimmed(refs[i].CLASS_REFERENCE), rev_el = str_rtrimmed(refs[i].ATTR_NAME);
        for (int16_t j = 0; j < count; ++j) {
            // Pairs the revision attribute with the key attribute of the same member. The
            // reference group is needed when a link names one class twice: in DOC_DOC it separates
            // DOC_KEY with REVISION from DOC_KEY1 with REVISION1.
            if (j == i || refs[j].ATTR_REF_GROUP != refs[i].ATTR_REF_GROUP ||
                str_rtrimmed(refs[j].CLASS_REFERENCE) != member)
                continue;
            bool present = false;
            param_text(*params, str_rtrimmed(refs[j].ATTR_NAME).c_str(), &present);
            // A member whose key is not among the parameters gets no revision, as there is no
            // object to look it up for.
            if (!present)
                continue;
            const Rc rc = DCOM_Tools_AddActRevsToMDsc(params, member.c_str(), str_rtrimmed(refs[j].ATTR_NAME).c_str(),
                                                      rev_el.c_str());
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

// The link class between the class and PROJECT, or an empty string when there is none; the callers
// then leave LNK_CL out of the options.
std::string project_link(const std::string &cls)
{
    char link[33] = "";
    return DCOM_GetLinkClass(cls.c_str(), "PROJECT", link) == RC_OK ? str_rtrimmed(link) : std::string();
}

// Ends the transaction of a tool. Success commits and returns the result of the commit, so a
// failed commit is not lost; anything else rolls back, and a database error is turned into
// RC_FAILED.
Rc finish(Rc rc)
{
    if (rc == RC_OK)
        return trans_commit();
    rollback_after_failure();
    return rc == RC_DB_ERROR ? RC_FAILED : rc;
}

// Whether values (by attribute name) hold the key of the parameters.
bool same_key(const MDscEl *values, const MDscEl *key)
{
    // Compares as text, so a number and its text form can match. A key that is null or has no
    // elements matches every object, which is why refresh_tool_target turns a null key away first.
    for (short i = 0; key != nullptr && key[i].name != nullptr; ++i)
        if (gen::text_value(values, key[i].name) != gen::text_value(key, key[i].name))
            return false;
    return true;
}

// The tool's own frame object shows the changed (or deleted: values null) object.
void refresh_tool_target(MethCtx *tool, const std::string &cls, const MDscEl *key, const MDscEl *values)
{
    FrmObject *t = tool != nullptr ? tool->target : nullptr;
    // A frame object based on another class does not show this object's rows and is left alone.
    if (t == nullptr || str_rtrimmed(t->base_class) != cls || key == nullptr)
        return;
    if (gen::is_list(t)) {
        // Runs from the last row to the first, because removing row r shifts the rows after it:
        // with rows 2 and 3 both to go, removing 3 first leaves 2 in place. It does not stop at
        // the first match, as a key without revision fits several rows.
        for (int32_t r = FRM_Fro_GetElNum(t) - 1; r >= 0; --r) {
            MDscOwner row;
            if (FRM_MDscCopyClFromRow(&row.d, MDSC_NAMES_EACH, nullptr, t, cls.c_str(), 0, r) != RC_OK)
                continue;
            if (!same_key(row.d, key))
                continue;
            if (values == nullptr)
                frm_remove_row(t, r);
            else
                frm_show_in_row(const_cast<MDscEl *>(values), t, cls.c_str(), r);
            t->pending = 1;
        }
        return;
    }
    MDscOwner shown;
    // A panel is changed only while it still shows the object with this key.
    if (FRM_MDscCopyClFromCurrRow(&shown.d, MDSC_NAMES_EACH, nullptr, t, cls.c_str(), 0) != RC_OK ||
        !same_key(shown.d, key))
        return;
    if (values == nullptr)
        frm_clear_panel(t, 0);
    else
        frm_show_values(t, const_cast<MDscEl *>(values), 0, cls.c_str(), 0);
}

// Builds the identifier of the class and fills it from the parameters. Without the revision it
// fits all revisions of the object, which a delete with ALL_REV needs. The caller owns *key, which
// is set only on success.
[[nodiscard]] Rc key_of_params(const std::string &cls, const MDscEl *params, bool without_revision, MDscEl **key)
{
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    if (without_revision && gen::has_el(ident.d, "REVISION")) {
        const char *name = "REVISION";
        DescrBuilder(ident.d).remove(&name, 1);
    }
    DescrBuilder(ident.d).copy(params, 0);
    *key = ident.release();
    return RC_OK;
}

// The class of an update or delete, or its link class when it names none:
// a class with a link named by the parameters is refused; a link named by
// them takes its members' revisions into them when member_revisions.
[[nodiscard]] Rc object_class(MDscEl **params, const char *fixed_cls, const char *fixed_link, bool member_revisions,
                              std::string &cls, bool &own_class)
{
    std::string link;
    bool link_from_params = false;
    Rc rc = classes_of(*params, fixed_cls, fixed_link, &cls, &link, &link_from_params);
    if (rc != RC_OK)
        return rc;
    if (!cls.empty() && link_from_params)
        return RC_FAILED;
    // Only a link class from the parameters is completed through the catalogue; fixed link tools
    // get their revisions from their table row in run_tool.
    if (member_revisions && link_from_params && (rc = add_member_revisions(params, link)) != RC_OK)
        return rc;
    // False means that the link class stands in as the class. The callers then look for neither an
    // active revision nor a project link.
    own_class = !cls.empty();
    if (!own_class)
        cls = link;
    return RC_OK;
}

// The parameters' aliases by the interface; when active_revision, the active
// revision of an object of a revisioned class as well.
[[nodiscard]] Rc name_object(MDscEl **params, MDscEl **intrf, const std::string &cls, bool active_revision)
{
    Rc rc = DCOM_Tools_ReplIntrfAliasByGenID(params, intrf, cls.c_str(), 0);
    short revisioned = 0;
    // If the test for revisions itself fails, the class is handled as one without revisions.
    if (rc == RC_OK && active_revision && DVRS_REV_IfRevMechClass(cls.c_str(), &revisioned) == RC_OK && revisioned)
        rc = DCOM_Tools_AddActRevToMDsc(params, cls.c_str());
    return rc;
}

// Options into the scratch frame's client data.
[[nodiscard]] Rc scratch_options(const Scratch &s, const std::string &options)
{
    // The options land in the same client data that s.ctx.cld points to, so they have to be set
    // before the object method is called with that context.
    return DCOM_GEN_AnalizeParam(options.c_str(), s.frame->cld, "") == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

Rc S_Tools_add_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf, const char *fixed_cls, const char *fixed_link)
{
    TraceScope trace("S_Tools_add_db");
    std::string cls, link;
    bool link_from_params = false;
    Rc rc = classes_of(*params, fixed_cls, fixed_link, &cls, &link, &link_from_params);
    if (rc != RC_OK)
        return rc;
    if (link_from_params && (rc = add_member_revisions(params, link)) != RC_OK)
        return rc;
    if (!cls.empty() && link_from_params)
        return RC_FAILED;
    std::string project;
    if (!cls.empty()) {
        // Aliases are replaced before the masks are applied, so that a key given through an alias
        // already has its value when empty keys are filled.
        rc = DCOM_Tools_ReplIntrfAliasByGenID(params, intrf, cls.c_str(), 1);
        ArrayOwner list;
        // Only a class with a mask list has its keys filled here; a class for which no list can be
        // built is not an error.
        if (rc == RC_OK && DCOM_MSK_BuildAttrList(cls.c_str(), OPEN_FLEXIBLE, &list.a) == RC_OK && list.a != nullptr)
            rc = DCOM_FillMDscByMaskID(params, cls.c_str());
        // A fixed project link wins; otherwise the catalogue is asked for one. It reaches the
        // insert as LNK_CL below.
        project = !link.empty() ? link : project_link(cls);
    } else {
        rc = DCOM_Tools_ReplIntrfAliasByGenID(params, intrf, link.c_str(), 0);
        cls = link;
    }
    if (rc != RC_OK)
        return rc;

    Scratch s;
    rc = build_scratch(ctx, cls, false, kModeAdd, s);
    // The initialisation comes first because it fills the row with defaults and generated keys;
    // run after the parameters, it would overwrite them. A generated key that a parameter replaces
    // is given back by COBJ_Aux_InsertDB.
    if (rc == RC_OK)
        rc = METH_Obj_InitAdd(&s.ctx, 0);
    if (rc == RC_OK)
        rc = copy_params(*params, s.panel(), true, {"CLASS", "LNK_CL"});
    if (rc == RC_OK) {
        // CLOSE=0 keeps the insert from closing the scratch frame, which s frees itself.
        const std::string merged = "IN_FRM=0,CLOSE=0" + (project.empty() ? std::string() : ",LNK_CL=" + project);
        rc = scratch_options(s, merged);
    }
    // COBJ_Aux_InsertDB gives back unused keys on its own, also when it fails. If a step before it
    // failed, that is done here: null for the saved object means that every generated key goes
    // back.
    if (rc == RC_OK)
        rc = COBJ_Aux_InsertDB(&s.ctx);
    else
        gen_return_unused_keys(s.frame != nullptr ? s.frame->cld : nullptr, nullptr, 1);
    // After success the insert has already ended the transaction, so finish is called only to roll
    // back.
    return rc == RC_OK ? RC_OK : finish(rc);
}

Rc S_Tools_update_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf, const char *fixed_cls, const char *fixed_link)
{
    TraceScope trace("S_Tools_update_db");
    std::string cls;
    bool own_class = false;
    Rc rc = object_class(params, fixed_cls, fixed_link, true, cls, own_class);
    // Aliases first, so that the active revision is that of the object they name.
    if (rc == RC_OK)
        rc = name_object(params, intrf, cls, own_class);
    if (rc != RC_OK)
        return rc;

    Scratch s;
    rc = build_scratch(ctx, cls, false, kModeDelete, s);
    MDscOwner key;
    if (rc == RC_OK)
        rc = key_of_params(cls, *params, false, &key.d);
    if (rc == RC_OK) {
        MDscOwner fields;
        // The values are shared with the panel, so db_retrieve writes the stored object straight
        // into the scratch row and nothing needs copying back.
        rc = FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, s.panel(), cls.c_str(), 0);
        if (rc == RC_OK)
            rc = db_retrieve(cls.c_str(), 0, key.d, fields.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND)
            rc = mess_report("W-0203-COMM-ALREADY_DEL_ROW", kArea);
    }
    // The parameters go on top of the stored values, so attributes that are not given keep what
    // the store holds. In the reverse order the retrieve would wipe out the changes.
    if (rc == RC_OK)
        rc = copy_params(*params, s.panel(), false, {"CLASS", "LNK_CL"});
    if (rc == RC_OK)
        rc = scratch_options(s, "UPD_PRNT=0,CLOSE=0");
    if (rc == RC_OK)
        rc = METH_Obj_SingleUpdate(&s.ctx, 0);
    if (rc == RC_OK) {
        // Read back from the panel after the update, so the tool's frame shows the complete object
        // and not just the parameters.
        MDscOwner values;
        if (FRM_MDscCopyClFromCurrRow(&values.d, MDSC_NAMES_EACH, nullptr, s.panel(), cls.c_str(), 0) == RC_OK)
            refresh_tool_target(ctx, cls, key.d, values.d);
    }
    return finish(rc);
}

Rc S_Tools_delete_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf, const char *fixed_cls, const char *fixed_link,
                     short all_rev)
{
    TraceScope trace("S_Tools_delete_db");
    std::string cls;
    bool own_class = false;
    Rc rc = object_class(params, fixed_cls, fixed_link, false, cls, own_class);
    if (rc != RC_OK)
        return rc;
    bool present = false;
    // A nonzero argument forces all revisions. Otherwise the mere presence of ALL_REV decides and
    // its value is not read, so ALL_REV with the value 0 also selects all of them.
    if (!all_rev) {
        param_text(*params, "ALL_REV", &present);
        all_rev = present ? 1 : 0;
    }
    const std::string project = own_class ? project_link(cls) : std::string();
    // With all revisions going, no active one is looked up, because the key is then used without
    // its revision.
    rc = name_object(params, intrf, cls, own_class && !all_rev);
    if (rc != RC_OK)
        return rc;

    Scratch s;
    rc = build_scratch(ctx, cls, true, kModeDelete, s);
    // ALL_REV steers the tool and is no attribute, so it is kept out of the fields like the two
    // class names.
    if (rc == RC_OK)
        rc = copy_params(*params, s.panel(), false, {"CLASS", "LNK_CL", "ALL_REV"});
    if (rc == RC_OK) {
        // DEL_PRNT=0 stops METH_Obj_DeleteDB from removing the current row of the tool's list,
        // which need not be the object named by the parameters. refresh_tool_target does that
        // below by comparing keys.
        std::string merged = "DEL_PRNT=0,CLOSE=0";
        if (!project.empty())
            merged += ",LNK_CL=" + project;
        if (all_rev)
            merged += ",ALL_REV=1";
        rc = scratch_options(s, merged);
    }
    if (rc == RC_OK)
        rc = METH_Obj_DeleteDB(&s.ctx, 0);
    if (rc == RC_OK) {
        MDscOwner key;
        // Without its revision the key fits the rows of all revisions, so the list loses each of
        // them; the null values mean removal.
        if (key_of_params(cls, *params, all_rev != 0, &key.d) == RC_OK)
            refresh_tool_target(ctx, cls, key.d, nullptr);
    }
    return finish(rc);
}

Rc DCOM_Tools_insert_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf)
{
    TraceScope trace("DCOM_Tools_insert_db");
    return S_Tools_add_db(ctx, params, intrf, nullptr, nullptr);
}

Rc DCOM_Tools_update_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf)
{
    TraceScope trace("DCOM_Tools_update_db");
    return S_Tools_update_db(ctx, params, intrf, nullptr, nullptr);
}

Rc DCOM_Tools_delete_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf)
{
    TraceScope trace("DCOM_Tools_delete_db");
    return S_Tools_delete_db(ctx, params, intrf, nullptr, nullptr, 0);
}

Rc DCOM_Tools_get_act_rev(MethCtx *, MDscEl **params, MDscEl **intrf)
{
    TraceScope trace("DCOM_Tools_get_act_rev");
    constexpr const char *area = "DCOM_Tools_get_act_rev";
    bool present = false;
    const std::string cls = param_text(*params, "CLASS", &present);
    if (cls.empty())
        return mess_report("E-0103-TOOL-NO_CLASS_ID", area);
    const std::string alias = gen::text_value(*params, "REVISION");
    if (alias.empty())
        return mess_report("E-1032-ATTR-EMPTY", area, 1, "REVISION");
    // REVISION must be a name to store the result under and not a revision: with "&CUR" the active
    // revision is returned in the interface as CUR.
    if (alias[0] != '&')
        return mess_report("S-0235-COMM-INV_ALIAS", area, 1, alias.c_str());
    // Works on a copy without REVISION, so that the output alias is not looked up as an input and
    // the active revision can be added under that name. *params stays as it was until everything
    // has succeeded.
    MDscOwner without;
    if (MDscCreateMDsc(&without.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, *params) != RC_OK ||
        MDscCopyValues(without.d, *params, 0) != RC_OK)
        return RC_FAILED;
    const char *rev_name = "REVISION";
    DescrBuilder(without.d).remove(&rev_name, 1);
    Rc rc = DCOM_Tools_ReplIntrfAliasByGenID(&without.d, intrf, cls.c_str(), 0);
    if (rc == RC_OK)
        rc = DCOM_Tools_AddActRevToMDsc(&without.d, cls.c_str());
    if (rc != RC_OK)
        return rc;
    short idx = -1;
    MDscFindValue(*intrf, alias.substr(1).c_str(), &idx);
    // A result may not replace an interface element that already exists, so a name in use is
    // refused.
    if (idx >= 0)
        return mess_report("S-0235-COMM-INV_ALIAS", area, 1, alias.c_str());
    // A full-size buffer, since the element is declared with length 33 whatever the revision's
    // real length; reading 33 bytes from a shorter string would run past its end.
    char rev[34] = "";
    std::snprintf(rev, sizeof rev, "%s", gen::text_value(without.d, "REVISION").c_str());
    if (MDscAddEl(intrf, 1, alias.substr(1).c_str(), KDT_STR_TYPE, 33, 0, rev) != RC_OK)
        return RC_FAILED;
    // From here the caller holds the completed parameters, with the revision itself where the
    // alias stood; the old list is freed first because *params owned it.
    MDscFree(*params, 1);
    *params = without.release();
    return RC_OK;
}

// The fixed-class tools.
namespace {

// Selects the S_Tools function and its arguments in run_tool. Delete and DeleteAll differ only in
// the all_rev argument.
enum class Kind { Add, Update, Delete, DeleteAll, LinkAdd, LinkUpdate, LinkDelete };

// One member of a link: the active revision of the object of cls whose key is in key_el is added
// as rev_el. A null rev_el marks an unused entry.
struct RevFrom {
    const char *rev_el;
    const char *key_el;
    const char *cls;
};

// A tool described as data: run_tool first completes the parameters from masks_first, act_rev_of
// and revs, in that order, and then acts by kind.
struct ToolDef {
    const char *routine;
    Kind kind;
    const char *cls;        // the class, or the link class of link tools
    const char *project;    // the project link of an add
    bool masks_first;       // empty keys filled from the masks before the call
    const char *act_rev_of; // "active REVISION of X added"
    RevFrom revs[2];
};

// TOOL_Table refers to these rows by position, so the order is part of the contract: row 15 is
// DCOM_Tools_del_doc and is reached as table_tool<15>. A row inserted in the middle would shift
// all later tools to the wrong definition; append at the end instead. The link delete rows name no
// revisions, so their parameters have to bring them.
constexpr ToolDef kToolDefs[] = {
    {"DCOM_Tools_add_dset", Kind::Add, "DATASET", nullptr, false, nullptr, {}},
    {"DCOM_Tools_add_doc", Kind::Add, "DOC", "DOC_PROJECT", false, nullptr, {}},
    {"DCOM_Tools_add_item", Kind::Add, "ITEM", "ITEM_PROJECT", false, nullptr, {}},
    {"DCOM_Tools_add_folder", Kind::Add, "FOLDER", "FOLDER_PROJECT", false, nullptr, {}},
    {"DCOM_Tools_add_area", Kind::Add, "AREA", nullptr, true, nullptr, {}},
    {"DCOM_Tools_upd_dset", Kind::Update, "DATASET", nullptr, false, nullptr, {}},
    {"DCOM_Tools_upd_doc", Kind::Update, "DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_upd_item", Kind::Update, "ITEM", nullptr, false, nullptr, {}},
    {"DCOM_Tools_upd_folder", Kind::Update, "FOLDER", nullptr, false, nullptr, {}},
    {"DCOM_Tools_upd_area", Kind::Update, "AREA", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_dset", Kind::Delete, "DATASET", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_doc_revision", Kind::Delete, "DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_item_revision", Kind::Delete, "ITEM", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_folder_revision", Kind::Delete, "FOLDER", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_area", Kind::Delete, "AREA", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_doc", Kind::DeleteAll, "DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_item", Kind::DeleteAll, "ITEM", nullptr, false, nullptr, {}},
    {"DCOM_Tools_del_folder", Kind::DeleteAll, "FOLDER", nullptr, false, nullptr, {}},
    {"DCOM_Tools_lnk_dset_dset", Kind::LinkAdd, "DSET_DSET", nullptr, false, nullptr, {}},
    {"DCOM_Tools_lnk_doc_dset", Kind::LinkAdd, "DOC_DATASET", nullptr, false, "DOC", {}},
    {"DCOM_Tools_upl_doc_dset", Kind::LinkUpdate, "DOC_DATASET", nullptr, false, "DOC", {}},
    {"DCOM_Tools_lnk_doc_doc",
     Kind::LinkAdd,
     "DOC_DOC",
     nullptr,
     false,
     nullptr,
     {{"REVISION", "DOC_KEY", "DOC"}, {"REVISION1", "DOC_KEY1", "DOC"}}},
    {"DCOM_Tools_lnk_doc_ps",
     Kind::LinkAdd,
     "DOC_PS",
     nullptr,
     false,
     nullptr,
     {{"REVISION", "DOC_KEY", "DOC"}, {"REVISION1", "DOC_KEY1", "DOC"}}},
    {"DCOM_Tools_lnk_doc_item",
     Kind::LinkAdd,
     "ITEM_DOC",
     nullptr,
     false,
     nullptr,
     {{"DOC_REVISION", "DOC_KEY", "DOC"}, {"ITEM_REVISION", "ITEM_KEY", "ITEM"}}},
    {"DCOM_Tools_lnk_doc_folder",
     Kind::LinkAdd,
     "FOLDER_DOC",
     nullptr,
     false,
     nullptr,
     {{"DOC_REVISION", "DOC_KEY", "DOC"}, {"FOLDER_REVISION", "FOLDER_KEY", "FOLDER"}}},
    {"DCOM_Tools_lnk_item_folder",
     Kind::LinkAdd,
     "FOLDER_ITEM",
     nullptr,
     false,
     nullptr,
     {{"ITEM_REVISION", "ITEM_KEY", "ITEM"}, {"FOLDER_REVISION", "FOLDER_KEY", "FOLDER"}}},
    {"DCOM_Tools_lnk_folder_folder",
     Kind::LinkAdd,
     "FOLDER_FOLDER",
     nullptr,
     false,
     nullptr,
     {{"REVISION", "FOLDER_KEY", "FOLDER"}, {"REVISION1", "FOLDER_KEY1", "FOLDER"}}},
    {"DCOM_Tools_lnk_folder_ps",
     Kind::LinkAdd,
     "FOLDER_PS",
     nullptr,
     false,
     nullptr,
     {{"REVISION", "FOLDER_KEY", "FOLDER"}, {"REVISION1", "FOLDER_KEY1", "FOLDER"}}},
    {"DCOM_Tools_lnk_item_ps",
     Kind::LinkAdd,
     "ITEM_PS_DEF",
     nullptr,
     false,
     nullptr,
     {{"PARENT_REVISION", "PARENT_ITEM", "ITEM"}, {}}},
    {"DCOM_Tools_lnk_doc_keyword", Kind::LinkAdd, "DOC_KEYWORD", nullptr, false, nullptr, {}},
    {"DCOM_Tools_lnk_item_keyword", Kind::LinkAdd, "ITEM_KEYWORD", nullptr, false, nullptr, {}},
    {"DCOM_Tools_lnk_doc_location",
     Kind::LinkAdd,
     "LOC_DOC",
     nullptr,
     false,
     nullptr,
     {{"REVISION", "DOC_KEY", "LOC_DOC"}, {}}},
    {"DCOM_Tools_lnk_item_location",
     Kind::LinkAdd,
     "LOCATION",
     nullptr,
     false,
     nullptr,
     {{"REVISION", "ITEM_KEY", "LOCATION"}, {}}},
    {"DCOM_Tools_unl_dset_dset", Kind::LinkDelete, "DSET_DSET", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_dset", Kind::LinkDelete, "DOC_DATASET", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_doc", Kind::LinkDelete, "DOC_DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_ps", Kind::LinkDelete, "DOC_PS", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_item", Kind::LinkDelete, "ITEM_DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_folder", Kind::LinkDelete, "FOLDER_DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_folder_folder", Kind::LinkDelete, "FOLDER_FOLDER", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_folder_ps", Kind::LinkDelete, "FOLDER_PS", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_item_folder", Kind::LinkDelete, "FOLDER_ITEM", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_item_ps", Kind::LinkDelete, "ITEM_PS_DEF", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_keyword", Kind::LinkDelete, "DOC_KEYWORD", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_item_keyword", Kind::LinkDelete, "ITEM_KEYWORD", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_doc_location", Kind::LinkDelete, "LOC_DOC", nullptr, false, nullptr, {}},
    {"DCOM_Tools_unl_item_location", Kind::LinkDelete, "LOCATION", nullptr, false, nullptr, {}},
};

[[nodiscard]] Rc run_tool(const ToolDef &tool, MethCtx *ctx, MDscEl **params, MDscEl **intrf)
{
    TraceScope trace(TRACE_COPY, tool.routine);
    Rc rc = RC_OK;
    if (tool.masks_first)
        rc = DCOM_FillMDscByMaskID(params, tool.cls);
    if (rc == RC_OK && tool.act_rev_of != nullptr)
        rc = DCOM_Tools_AddActRevToMDsc(params, tool.act_rev_of);
    // Both entries are visited; once one has failed, the other is skipped and the tool ends before
    // anything is stored.
    for (const RevFrom &r : tool.revs)
        if (rc == RC_OK && r.rev_el != nullptr)
            rc = DCOM_Tools_AddActRevsToMDsc(params, r.cls, r.key_el, r.rev_el);
    if (rc != RC_OK)
        return rc;
    // There is no default branch, so a compiler can warn when a new Kind is not handled; the
    // return after the switch catches a value outside the enumeration.
    switch (tool.kind) {
    case Kind::Add:
        return S_Tools_add_db(ctx, params, intrf, tool.cls, tool.project);
    case Kind::Update:
        return S_Tools_update_db(ctx, params, intrf, tool.cls, nullptr);
    case Kind::Delete:
        return S_Tools_delete_db(ctx, params, intrf, tool.cls, nullptr, 0);
    case Kind::DeleteAll:
        return S_Tools_delete_db(ctx, params, intrf, tool.cls, nullptr, 1);
    // The link kinds hand over the table's class as the fixed link. The class argument is not null
    // either, so classes_of reads neither CLASS nor LNK_CL from the parameters.
    case Kind::LinkAdd:
        return S_Tools_add_db(ctx, params, intrf, "", tool.cls);
    case Kind::LinkUpdate:
        return S_Tools_update_db(ctx, params, intrf, "", tool.cls);
    case Kind::LinkDelete:
        return S_Tools_delete_db(ctx, params, intrf, "", tool.cls, 0);
    }
    return RC_FAILED;
}

// Makes one plain function per table row, since a function pointer in TOOL_Table has no place to
// carry the row number.
template <int N>
[[nodiscard]] Rc table_tool(MethCtx *ctx, MDscEl **params, MDscEl **intrf)
{
    return run_tool(kToolDefs[N], ctx, params, intrf);
}

} // namespace

// The names by which tools are called. The first four take their class from the parameters; the
// others are bound to a row of kToolDefs, and the number must agree with that row's position.
const ToolRow TOOL_Table[] = {
    {"PRL_add_db", &DCOM_Tools_insert_db},
    {"PRL_upd_db", &DCOM_Tools_update_db},
    {"PRL_del_db", &DCOM_Tools_delete_db},
    {"PRL_get_act_rev", &DCOM_Tools_get_act_rev},
    {"PRL_add_dset", &table_tool<0>},
    {"PRL_add_doc", &table_tool<1>},
    {"PRL_add_item", &table_tool<2>},
    {"PRL_add_folder", &table_tool<3>},
    {"PRL_add_area", &table_tool<4>},
    {"PRL_upd_dset", &table_tool<5>},
    {"PRL_upd_doc", &table_tool<6>},
    {"PRL_upd_item", &table_tool<7>},
    {"PRL_upd_folder", &table_tool<8>},
    {"PRL_upd_area", &table_tool<9>},
    {"PRL_del_dset", &table_tool<10>},
    {"PRL_del_doc_revision", &table_tool<11>},
    {"PRL_del_item_revision", &table_tool<12>},
    {"PRL_del_folder_revision", &table_tool<13>},
    {"PRL_del_area", &table_tool<14>},
    {"PRL_del_doc", &table_tool<15>},
    {"PRL_del_item", &table_tool<16>},
    {"PRL_del_folder", &table_tool<17>},
    {"PRL_lnk_dset_dset", &table_tool<18>},
    {"PRL_lnk_doc_dset", &table_tool<19>},
    {"PRL_upl_doc_dset", &table_tool<20>},
    {"PRL_lnk_doc_doc", &table_tool<21>},
    {"PRL_lnk_doc_ps", &table_tool<22>},
    {"PRL_lnk_doc_item", &table_tool<23>},
    {"PRL_lnk_doc_folder", &table_tool<24>},
    {"PRL_lnk_item_folder", &table_tool<25>},
    {"PRL_lnk_folder_folder", &table_tool<26>},
    {"PRL_lnk_folder_ps", &table_tool<27>},
    {"PRL_lnk_item_ps", &table_tool<28>},
    {"PRL_lnk_doc_keyword", &table_tool<29>},
    {"PRL_lnk_item_keyword", &table_tool<30>},
    {"PRL_lnk_doc_location", &table_tool<31>},
    {"PRL_lnk_item_location", &table_tool<32>},
    {"PRL_unl_dset_dset", &table_tool<33>},
    {"PRL_unl_doc_dset", &table_tool<34>},
    {"PRL_unl_doc_doc", &table_tool<35>},
    {"PRL_unl_doc_ps", &table_tool<36>},
    {"PRL_unl_doc_item", &table_tool<37>},
    {"PRL_unl_doc_folder", &table_tool<38>},
    {"PRL_unl_folder_folder", &table_tool<39>},
    {"PRL_unl_unl_folder_ps", &table_tool<40>},
    {"PRL_unl_item_folder", &table_tool<41>},
    {"PRL_unl_item_ps", &table_tool<42>},
    {"PRL_unl_doc_keyword", &table_tool<43>},
    {"PRL_unl_item_keyword", &table_tool<44>},
    {"PRL_unl_doc_location", &table_tool<45>},
    {"PRL_unl_item_location", &table_tool<46>},
};
// Follows the table by itself: 4 generic entries and 47 bound to kToolDefs give 51.
const short TOOL_Count = static_cast<short>(sizeof TOOL_Table / sizeof TOOL_Table[0]);

// Searches in table order with an exact, case-sensitive comparison. An unknown or null name gives
// nullptr, so the caller has to test the result before calling it.
ToolFunction TOOL_Find(const char *name)
{
    for (short i = 0; name != nullptr && i < TOOL_Count; ++i)
        if (std::strcmp(TOOL_Table[i].name, name) == 0)
            return TOOL_Table[i].function;
    return nullptr;
}
