// product/browser_meth.cpp - the structure browser's methods (see browser_meth.h).
#include "product/browser_meth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/objsvc.h"
#include "methods/frame/gen_method_services.h"
#include "methods/common/gen_key.h"
#include "methods/common/gen_util.h"
#include "product/asbuilt.h"
#include "product/children.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Browser";
constexpr const char *kBrowserId = "BROWSER";
// The bound ends both walks that use it, browser_frame and originating_list, even if frames were
// ever linked in a ring. The starting frame or object counts as the first of the 64.
constexpr int kChainLimit = 64; // invoking frames walked at most

// Null and all-blank texts both come out empty, so callers test class names and frame identifiers
// with empty() and compare them without regard to trailing blanks.
std::string trimmed(const char *text)
{
    return str_rtrimmed(text != nullptr ? std::string(text) : std::string());
}

// A null context counts as not having the option. LVL_SaveLevel relies on this when it asks the
// invoking context, which it does not test itself.
bool has(const MethCtx *ctx, const char *name, short mode = 2)
{
    return ctx != nullptr && gen::has_option(ctx, name, mode);
}

Reported missing_option(const char *routine, const char *name)
{
    return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, routine, name);
}

// A browser frame: the frame "BROWSER", or any frame whose default object is
// a tree browser (the browsers that an open method loads under another id).
bool is_browser(const FrmFrame *frame)
{
    if (frame == nullptr)
        return false;
    if (trimmed(frame->FRM_ID) == kBrowserId)
        return true;
    // The frame identifier did not match, so the kind of the default object decides. A frame
    // without a default object is then not a browser.
    const FrmObject *tree = frame->dflt_activ_obj;
    return tree != nullptr && (tree->kind == FRM_KIND_BROWSER || tree->kind == FRM_KIND_BROWSER_2);
}

// Null comes back for a null frame and for a frame without an invocation context, so calls can be
// nested to climb several levels with one null test at the end.
FrmFrame *invoking_frame(const FrmFrame *frame)
{
    return frame != nullptr && frame->invocation_ctx != nullptr ? frame->invocation_ctx->frame : nullptr;
}

// The browser frame: the calling frame when it is a browser, else the first
// of its invoking frames that is one; null when the chain ends without one.
FrmFrame *browser_frame(const MethCtx *ctx)
{
    FrmFrame *frame = ctx != nullptr ? ctx->frame : nullptr;
    for (int i = 0; frame != nullptr && i < kChainLimit; ++i, frame = invoking_frame(frame))
        if (is_browser(frame))
            return frame;
    return nullptr;
}

// The browser panel (the frame's default object), reported when missing.
FrmObject *default_object(FrmFrame *frame)
{
    if (frame != nullptr && frame->dflt_activ_obj != nullptr)
        return frame->dflt_activ_obj;
    // A null frame is reported too, with an empty identifier, so callers can pass the result of
    // invoking_frame straight in and need no message of their own.
    mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea, 1, frame != nullptr ? frame->FRM_ID : "");
    return nullptr;
}

Entity *cld_entity(Set *cld, const char *name)
{
    DataObj *obj = cld != nullptr ? SetGetAddressByName(cld, name) : nullptr;
    // The kind is tested before the cast because a set can hold other kinds of object under the
    // same name. A null set, an unknown name and a wrong kind all give null.
    return obj != nullptr && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}

// The level count of a VALUE_LEVEL entity: 1, 5 without the entity, 3
// (E-3122) when its element is missing or not a short.
[[nodiscard]] Rc level_of(Set *cld, const char *routine, short *levels)
{
    Entity *e = cld_entity(cld, "VALUE_LEVEL");
    // An absent entity is not reported here. BROW_BrowserDraw uses this result to try the next
    // frame, and open_browser reports the absence itself.
    if (e == nullptr)
        return RC_NOT_FOUND;
    short at = -1;
    const void *value = MDscFindValue(e->descr, "VALUE_LEVEL", &at);
    // The type must be checked before the copy below, which reads exactly the size of a short from
    // the value.
    if (at < 0 || value == nullptr || data_type_of(e->descr[at].type) != DataType::Short)
        return mess_report("E-3122-COMM-INV_CLIENT_DATA", kArea, 1, routine);
    std::memcpy(levels, value, sizeof *levels);
    return RC_OK;
}

// Stores a copy of values as an Entity named name among the frame's current objects.
Rc set_current(FrmFrame *frame, const char *name, const MDscEl *values)
{
    // The copy and the new entity are complete before the former current object is freed. A
    // failure up to that point leaves the former object in place, and values may even belong to
    // the object being replaced.
    MDscEl *copy = nullptr;
    void *block = nullptr;
    if (MDscCreateMDsc(&copy, 0, 1, &block, values) != RC_OK || MDscCopyValues(copy, values, 0) != RC_OK) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    Entity *entity = EntityCreate(name, &copy, 1);
    if (entity == nullptr) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    FRM_CurrObjFree(frame, name);
    const Rc rc = FRM_CurrObjSet(frame, name, entity);
    ObjFree(entity, 1);
    return rc;
}

// The class's main identifier filled by name from values. 1 or 3.
[[nodiscard]] Rc identifier_from(const char *cls, const MDscEl *values, MDscOwner &ident)
{
    void *block = nullptr;
    // The catalogue gives the identifier's layout, and the values are then matched by element
    // name, so values may be a whole object, a panel row or a node. A result of 1 says that the
    // layout was built, not that values held each attribute.
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    DescrBuilder(ident.d).copy(values, 0);
    return RC_OK;
}

// Whether the identifier values of cls agree in a and b (texts without trailing blanks).
bool same_identifier(const char *cls, const MDscEl *a, const MDscEl *b)
{
    MDscOwner ident;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return false;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        short ia = -1, ib = -1;
        MDscFindValue(a, ident.d[i].name, &ia);
        MDscFindValue(b, ident.d[i].name, &ib);
        // An identifier attribute absent from either side means no match. This is stricter than
        // same_values, which passes over names that one side lacks.
        if (ia < 0 || ib < 0 || gen::element_text(a[ia]) != gen::element_text(b[ib]))
            return false;
    }
    return true;
}

// Every named element of a and b that both hold agrees (texts without trailing blanks).
bool same_values(const MDscEl *a, const MDscEl *b)
{
    // Only names held by both sides can cause a mismatch. With a = {A=1, B=2} and b = {A=1} the
    // result is true, and two descriptors without a common name also agree. Null on either side
    // gives false.
    if (a == nullptr || b == nullptr)
        return false;
    for (short i = 0; a[i].name != nullptr; ++i) {
        short j = -1;
        MDscFindValue(b, a[i].name, &j);
        if (j >= 0 && gen::element_text(a[i]) != gen::element_text(b[j]))
            return false;
    }
    return true;
}

// The whole object of cls designated by the identifier values in values.
[[nodiscard]] Rc read_object(const char *cls, const MDscEl *values, MDscOwner &object)
{
    MDscOwner ident;
    if (identifier_from(cls, values, ident) != RC_OK)
        return RC_FAILED;
    void *block = nullptr;
    if (MDscCreateDBObj(object.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 1, cls) != RC_OK)
        return RC_FAILED;
    // The result of the read is handed on unchanged. BROW_SetSlctNode returns it to its caller,
    // while BROW_SetIntrObj takes RC_OK to mean that the object already exists.
    return db_retrieve(cls, 0, ident.d, object.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
}

// The originating list: the first frame object holding an Array on the chain
// of invoking targets above the browser frame.
FrmObject *originating_list(FrmFrame *browser)
{
    // The search starts at the object from which the browser was invoked, so the browser's own
    // panels are not considered. Each step goes to the frame of the current object and on to the
    // object that invoked that frame.
    FrmObject *o = browser != nullptr ? browser->invoking_obj : nullptr;
    for (int i = 0; o != nullptr && i < kChainLimit; ++i) {
        if (frm_array_of(o) != nullptr)
            return o;
        o = o->frame != nullptr ? o->frame->invoking_obj : nullptr;
    }
    return nullptr;
}

// The first row of list whose identifier values of cls equal those of values; -1 when none.
int32_t row_of(FrmObject *list, const char *cls, const MDscEl *values)
{
    Array *a = frm_array_of(list);
    for (int32_t r = 0; a != nullptr && r < a->row_count; ++r) {
        MDscOwner row;
        // A row whose values cannot be copied is skipped and the search goes on. A list without an
        // array gives -1 at once.
        if (FRM_MDscCopyClFromRow(row.out(), MDSC_NAMES_EACH, nullptr, list, cls, 0, r) != RC_OK)
            continue;
        if (same_identifier(cls, row.d, values))
            return r;
    }
    return -1;
}

// COND_FLD of the browser frame: one text element per NAME=VALUE pair, or
// one element holding the whole text.
[[nodiscard]] Rc store_conditions(FrmFrame *frame, const std::string &text, bool whole)
{
    if (frame->cld == nullptr)
        frame->cld = SetCreate("CLD");
    MDscEl *d = nullptr;
    // METH_Frm_BrowOpen asks for the whole text and METH_Frm_BrowOpenDraw for the split form, so
    // what a reader finds under COND_FLD depends on which of the two opened the frame.
    if (whole) {
        if (MDscAddEl(&d, 1, "COND_FLD", KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0, text.c_str()) != RC_OK)
            return RC_FAILED;
    } else {
        std::size_t p = 0;
        // Pairs are separated by blanks, so a value cannot contain one. The text "state=7 foo =x
        // NAME=a=b" stores STATE with "7" and NAME with "a=b": "foo" has no equals sign, "=x" has
        // no name, and only the first equals sign splits. Double blanks yield empty pairs, which
        // are skipped too.
        while (p < text.size()) {
            std::size_t e = text.find(' ', p);
            if (e == std::string::npos)
                e = text.size();
            const std::string pair = text.substr(p, e - p);
            p = e + 1;
            const std::size_t eq = pair.find('=');
            if (pair.empty() || eq == std::string::npos || eq == 0)
                continue;
            // Names are upper-cased, while values keep their case.
            const std::string name = str_uppered(pair.substr(0, eq)), value = pair.substr(eq + 1);
            if (MDscAddEl(&d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) !=
                RC_OK) {
                MDscFree(d, 1);
                return RC_FAILED;
            }
        }
    }
    // A text without one usable pair is no error: nothing is stored and the open goes on.
    if (d == nullptr)
        return RC_OK;
    // The descriptor is handed over to the client data here and must not be freed afterwards in
    // this function, whatever the result.
    return ECOM_AddEntToClientData(frame->cld, d, "COND_FLD");
}

// The header of the browser frame: title and icon of the header object, the
// level text in the level object.
void set_header(const MethCtx *ctx, FrmFrame *frame, const std::string &cls, const std::string &level_text)
{
    // Each option has a fallback: fixed names for the two objects, an icon name built from the
    // class, and the class name from the catalogue as title. Without a class, the icon and title
    // stay empty unless their options are given.
    std::string level_obj = gen::option_value(ctx, "LVL_TITLE_OBJ", 0);
    std::string icon = gen::option_value(ctx, "MAIN_ICON", 0);
    std::string title = gen::option_value(ctx, "MAIN_TITLE", 0);
    std::string title_obj = gen::option_value(ctx, "TITLE_OBJ", 0);
    if (level_obj.empty())
        level_obj = "LEVEL_TIT_OBJ";
    if (title_obj.empty())
        title_obj = "TREE_HEADER";
    if (icon.empty() && !cls.empty())
        icon = "prlicon." + cls;
    // The cut applies to option and fallback alike. As "prlicon." takes 8 of the 32 characters, at
    // most 24 characters of the class remain.
    icon = icon.substr(0, 32);
    if (title.empty() && !cls.empty()) {
        ClassCtlgRec *rec = nullptr;
        // A class unknown to the catalogue is reported, but the header is still built, without a
        // title.
        if (get_class(cls.c_str(), &rec) == RC_OK && rec != nullptr)
            title = trimmed(rec->CLASS_NAME);
        else
            mess_report("S-0238-COMM-INV_CLASS_ID", "Methods", 1, cls.c_str());
    }
    FrmLookupQuiet quiet;
    // Header object, icon field and level object are all optional. A frame lacking one of them
    // just does not show that part.
    if (FrmObject *header = FRM_GetObjByID(title_obj.c_str(), frame)) {
        char text[81] = "";
        // The title serves as a dictionary key first. If the dictionary fails, gives an empty text
        // or answers "--NF--", the title itself is shown, so a plain text in MAIN_TITLE works as
        // well as a key.
        std::string shown = title;
        if (!title.empty() && DICT_GetAccess(title.c_str(), text, sizeof text, 0) == RC_OK && text[0] != '\0' &&
            std::strcmp(text, "--NF--") != 0)
            shown = trimmed(text);
        shown = shown.substr(0, 80);
        if (!shown.empty())
            frm_show_title("MAIN_TITLE", header, shown.c_str(), 1);
        if (FrmField *f = FRM_GetFldByID("MAIN_ICON", header); f != nullptr && !icon.empty())
            std::snprintf(f->icon, sizeof f->icon, "%s", icon.c_str());
    }
    // The level text is empty when open_browser ran without a level, and the level object then
    // keeps what it shows.
    if (!str_rtrimmed(level_text).empty())
        if (FrmObject *level = FRM_GetObjByID(level_obj.c_str(), frame))
            frm_show_title("LVL_VALUE", level, level_text.c_str(), 1);
}

// Draws the tree of the browser panel through the named node function.
[[nodiscard]] Rc draw_tree(FrmFrame *frame, FrmObject *panel, short levels, const std::string &function,
                           const char *routine)
{
    // The function is found by name and cast, so nothing verifies its signature. A function named
    // in the FUNCTION option must really have the FrmBrowLoader form, otherwise the kit would call
    // it with the wrong arguments.
    auto loader = reinterpret_cast<FrmBrowLoader>(METH_GetNotUnifFunction(function.c_str()));
    if (loader == nullptr)
        return missing_option(routine, "FUNCTION");
    // Kit entries can be null. Here and in the tree operations below, a missing entry that is
    // needed ends in RC_FAILED instead of a call.
    return frm_kit().brow_draw != nullptr ? frm_kit().brow_draw(frame, panel, levels, loader) : RC_FAILED;
}

// The required options of the open methods, every missing one reported.
bool open_options(const MethCtx *ctx, const char *routine, std::string &frame_id, std::string &link_class,
                  std::string &function)
{
    frame_id = gen::option_value(ctx, "FRAME", 2);
    link_class = gen::option_value(ctx, "LNK_CL", 2);
    function = gen::option_value(ctx, "FUNCTION", 2);
    // The loop does not stop at the first empty option, so one call reports all that are missing.
    // The outputs are filled even when the result is false.
    bool ok = true;
    for (const auto &[value, name] : {std::pair<const std::string &, const char *>{frame_id, "FRAME"},
                                      {link_class, "LNK_CL"},
                                      {function, "FUNCTION"}})
        if (value.empty()) {
            missing_option(routine, name);
            ok = false;
        }
    return ok;
}

std::string class_of(const MethCtx *ctx)
{
    // The CLASS option takes precedence over the class of the method context. The result is empty
    // when neither is given.
    std::string cls = gen::option_value(ctx, "CLASS", 2);
    if (cls.empty() && ctx->class_name != nullptr)
        cls = trimmed(ctx->class_name);
    return cls;
}

// The as-built root: the class's object found from AS_BUILT_PRNT of the
// context's client data, loaded into the panel. 1, 5 without a parent, 3.
[[nodiscard]] Rc load_as_built_root(const MethCtx *from, const std::string &given_class, FrmObject *panel)
{
    // The open method passes its own context here, while BUILT_SetIntrObj passes the context that
    // opened its frame. Option and client data are both read from that one context, and
    // given_class counts only without a CLASS option.
    std::string cls = gen::option_value(from, "CLASS", 2);
    if (cls.empty())
        cls = given_class;
    Entity *parent = from != nullptr ? cld_entity(from->cld, "AS_BUILT_PRNT") : nullptr;
    // A missing or empty parent ends the method without a message, before the panel is touched.
    if (parent == nullptr || parent->descr == nullptr || parent->descr[0].name == nullptr)
        return RC_NOT_FOUND;
    Entity *target = frm_entity_of(panel);
    if (target == nullptr || target->descr == nullptr)
        return mess_report("E-0500-GUI-HANDLE_NULL", kArea);
    // The work copy of the panel's layout, filled by position, then by name.
    MDscOwner work;
    void *block = nullptr;
    if (FRM_MDscCreateWithoutServ(work.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, target->descr) != RC_OK)
        return RC_FAILED;
    (void)MDscCopyValuesByOrder(work.d, parent->descr, 0);
    // This pass must come second: where the parent has an element of the same name, its value
    // replaces what the copy by position put there. Positional values remain only where no name
    // matches.
    DescrBuilder(work.d).copy(parent->descr, 0);
    char *add_class = nullptr, *add_attr = nullptr;
    // Both returned strings belong to this function and are freed below. Only the attribute is
    // used, so it is copied into added first.
    DCOM_get_add_tab(panel, cls.c_str(), &add_class, &add_attr);
    std::string added = add_attr != nullptr ? trimmed(add_attr) : "";
    std::free(add_class);
    std::free(add_attr);
    MDscOwner key;
    if (BUILT_get_secondary_key(key.out(), cls.c_str()) != RC_OK)
        return RC_FAILED;
    const char *revision = "CHILD_REVISION";
    // CHILD_REVISION leaves the key before the values are filled in, so the search is not narrowed
    // by the revision held in the parent.
    DescrBuilder(key.d).remove(&revision, 1).copy(work.d, 0);
    // The added attribute is taken out of the layout that the select receives. Its value comes
    // from the parent instead and is shown at the end of the function.
    if (!added.empty()) {
        const char *name = added.c_str();
        DescrBuilder(work.d).remove(&name, 1);
    }
    {
        // The block limits the life of the selected rows, so their values must reach the panel
        // before it ends.
        ArrayOwner found;
        const Rc rc = ETRN_SelectFromClass(cls.c_str(), key.d, work.d, OPEN_FLEXIBLE, &found.a, nullptr, 1, 25, 0,
                                           nullptr, 0, nullptr, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK || found.a == nullptr || found.a->row_count == 0)
            return RC_FAILED;
        // The row has to be bound before the array's descriptor is read for display. If several
        // objects match the key, the first row becomes the root.
        array_bind_row(found.a, 0);
        frm_show_values(panel, ArrayGetMDsc(found.a), 0, nullptr, 1);
    }
    // This comes after the row is shown, so the parent's value for the added attribute is what
    // stays on the panel.
    if (!added.empty()) {
        short at = -1;
        const void *value = MDscFindValue(parent->descr, added.c_str(), &at);
        if (at >= 0 && value != nullptr)
            frm_show_value(added.c_str(), panel, value, 1);
    }
    return RC_OK;
}

} // namespace

// ---- open, levels, drawing ------------------------------------------------------------

static Rc METH_Frm_Level(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_Level");
    std::string id = gen::option_value(ctx, "LEVEL_FRM", 2);
    if (id.empty())
        id = "LEVEL_FRM";
    FrmFrame *frame = FRM_Frm_ReadDB(id.c_str(), ctx, 1, ctx->frame, ctx->target, nullptr, 1);
    // A frame that cannot be loaded counts as a refusal, just like a processing failure or a reply
    // of 0. open_browser stops on it before it loads the browser frame.
    if (frame == nullptr)
        return RC_REFUSED;
    short reply = 0;
    const Rc rc = FRM_Frm_Processing(frame, &reply, 1, 1);
    // The chosen level is not part of the result. LVL_SaveLevel leaves it as VALUE_LEVEL in the
    // client data of an invoking frame, and open_browser picks it up there.
    return rc == RC_OK && reply != 0 ? RC_OK : RC_REFUSED;
}

static Rc LVL_InitDisplay(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LVL_InitDisplay");
    // The link class comes from the method that opened the level frame, not from this one. "*"
    // stands in when that method has no LNK_CL.
    std::string link_class = gen::option_value(gen::invoking_ctx(ctx), "LNK_CL", 2);
    if (link_class.empty())
        link_class = "*";
    short levels = 0;
    // Without the setup value the field stays as it is (empty: every level).
    const Rc rc = STUP_GetValue("TREE_LEVELS_NUM", &levels, KDT_SHORT_TYPE, 2, link_class.c_str());
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    FrmLookupQuiet quiet;
    return ctx->target != nullptr ? FRM_Pnl_SetValueByID("VALUE_LEVEL", ctx->target, &levels, 1) : RC_FAILED;
}

Rc LVL_SaveLevel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LVL_SaveLevel");
    Entity *panel = ctx->target != nullptr ? frm_entity_of(ctx->target) : nullptr;
    if (panel == nullptr || panel->descr == nullptr)
        return RC_FAILED;
    MethCtx *invoking = gen::invoking_ctx(ctx);
    // The level normally goes one frame up. With INVOKE, on this method or on the one that opened
    // the frame, it goes two up: from frame C, opened by B, opened by A, to A instead of B.
    FrmFrame *receiver = invoking_frame(ctx->frame);
    if (has(ctx, "INVOKE") || has(invoking, "INVOKE"))
        receiver = invoking_frame(receiver);
    if (receiver == nullptr)
        return RC_FAILED;
    MDscEl *copy = nullptr;
    void *block = nullptr;
    if (FRM_MDscCreateWithoutServ(&copy, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, panel->descr) != RC_OK ||
        copy == nullptr || copy[0].name == nullptr) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    DescrBuilder(copy).copy(panel->descr, 0);
    // level_of searches for an element named VALUE_LEVEL, so the copy must carry that name
    // whatever the panel calls its field. The type is taken over as it is and has to be a short
    // for level_of to accept it.
    if (MDscChangeNameN(copy, "VALUE_LEVEL", 0, 0) != RC_OK) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    if (receiver->cld == nullptr)
        receiver->cld = SetCreate("CLD");
    // From here on the copy belongs to the client data, which is why this error path does not free
    // it while the earlier ones do.
    if (ECOM_AddEntToClientData(receiver->cld, copy, "VALUE_LEVEL") != RC_OK)
        return RC_FAILED;
    // NO_CLS keeps the level frame open after the value is stored, and the method then ends with
    // RC_OK.
    if (!has(ctx, "NO_CLS"))
        return GEN_CloseFrame(ctx->frame, 1);
    return RC_OK;
}

namespace {

// Steps 2 to 7 of both open methods; the loaded frame in *out (null when the
// method ends), the level count and its text.
[[nodiscard]] Rc open_browser(MethCtx *ctx, const char *routine, bool draw, bool checked, FrmFrame **out, short *levels,
                              std::string *cls)
{
    *out = nullptr;
    std::string frame_id, link_class, function;
    // The options are examined before checked is looked at, so a call with both a bad selection
    // and missing options reports everything at once.
    const bool ok = open_options(ctx, routine, frame_id, link_class, function);
    *cls = class_of(ctx);
    if (!ok || !checked)
        return RC_FAILED;
    // NO_LEVEL is honoured only for the drawing method. METH_Frm_BrowOpen goes through the level
    // frame even when the option is present.
    const bool no_level = draw && has(ctx, "NO_LEVEL");
    if (!no_level) {
        // The level is asked for before the browser frame is loaded, so a user who cancels leaves
        // nothing to close. The refusal is passed on as it is.
        const Rc rc = METH_Frm_Level(ctx, 0);
        if (rc != RC_OK)
            return rc;
    }
    FrmFrame *frame = FRM_Frm_ReadDB(frame_id.c_str(), ctx, 1, ctx->frame, ctx->target, nullptr, 1);
    if (frame == nullptr)
        return RC_FAILED;
    const std::string conditions = gen::option_value(ctx, "COND_FLD", 2);
    // From the load until FRM_Frm_Processing, each failure closes the frame's window before
    // returning. A new step placed in between has to do the same.
    if (!conditions.empty() && store_conditions(frame, conditions, !draw) != RC_OK) {
        frm_close_window(frame, 0);
        return RC_FAILED;
    }
    std::string level_text;
    *levels = 2;
    if (!no_level) {
        if (level_of(ctx->frame != nullptr ? ctx->frame->cld : nullptr, routine, levels) != RC_OK) {
            // level_of has already reported a damaged element but stays silent about an absent
            // entity. This test adds the message for the second case only, so neither is reported
            // twice.
            if (cld_entity(ctx->frame != nullptr ? ctx->frame->cld : nullptr, "VALUE_LEVEL") == nullptr)
                mess_report("E-3122-COMM-INV_CLIENT_DATA", kArea, 1, routine);
            frm_close_window(frame, 0);
            return RC_FAILED;
        }
        level_text = std::to_string(*levels);
    }
    // The header is set before the frame is processed. Without a level frame, level_text is still
    // empty here, although the level count itself is 2.
    set_header(ctx, frame, *cls, level_text);
    short reply = 1;
    const Rc rc = FRM_Frm_Processing(frame, &reply, 1, 1);
    if (rc != RC_OK)
        return rc;
    *out = frame;
    return RC_OK;
}

} // namespace

Rc METH_Frm_BrowOpenDraw(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_BrowOpenDraw");
    // The selection check takes its options from the context, so it runs on a copy with "1" as
    // option text. The caller's context keeps its own options for the calls that follow.
    MethCtx check = *ctx;
    check.options = "1";
    const bool one = METH_CheckListEmpty(&check, 1) == RC_OK;
    // The method does not return here. open_browser gets the outcome as checked, so that missing
    // options are reported in the same call.
    if (!one)
        mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea);
    FrmFrame *frame = nullptr;
    short levels = 2;
    std::string cls;
    Rc rc = open_browser(ctx, "METH_Frm_BrowOpenDraw", true, one, &frame, &levels, &cls);
    if (rc != RC_OK || frame == nullptr)
        return rc;
    FrmObject *panel = default_object(frame);
    if (panel == nullptr)
        return RC_FAILED;
    if (has(ctx, "SPEC_RTRV")) {
        // The parent is expected under AS_BUILT_PRNT in the client data of this context. Without
        // it the method returns RC_NOT_FOUND with the frame already open and no tree drawn.
        rc = load_as_built_root(ctx, cls, panel);
        if (rc != RC_OK)
            return rc;
    } else {
        // The value -1 means that no row was chosen by identifier. It stays when there are no
        // selected rows or the target holds no array. With several rows passed, the first one
        // counts.
        int32_t row_id = -1;
        if (ctx->row_ids != nullptr && ctx->row_count > 0 && ctx->target != nullptr && frm_array_of(ctx->target)) {
            row_id = ctx->row_ids[0];
            frm_go_to_row_id(ctx->target, row_id);
        }
        if (!cls.empty() && ctx->target != nullptr) {
            MDscOwner values;
            // The current row's values become the frame's current object of the class, but an
            // object already set there is kept. Failing to store it does not stop the method,
            // since the root is read separately below.
            if (FRM_MDscCopyClFromCurrRow(values.out(), MDSC_NAMES_EACH, nullptr, ctx->target, cls.c_str(), 0) ==
                    RC_OK &&
                values.d != nullptr && FRM_CurrObjGet(frame, cls.c_str(), 0) == nullptr)
                (void)set_current(frame, cls.c_str(), values.d);
            rc = DCOM_Obj_RetrieveDB(cls.c_str(), ctx->target, row_id, panel);
            if (rc != RC_OK)
                return rc;
        }
    }
    {
        FrmLookupQuiet quiet;
        // CLASS_ID is optional on the panel and is filled after the root is loaded.
        if (FRM_GetFldByID("CLASS_ID", panel) != nullptr)
            frm_show_value("CLASS_ID", panel, cls.c_str(), 0);
    }
    return draw_tree(frame, panel, levels, gen::option_value(ctx, "FUNCTION", 2), "METH_Frm_BrowOpenDraw");
}

static Rc METH_Frm_BrowOpen(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_BrowOpen");
    // The selection is not checked here and no root is loaded or drawn. BROW_BrowserDraw can draw
    // later, because it reads LNK_CL and FUNCTION from the context that opened the browser.
    FrmFrame *frame = nullptr;
    short levels = 2;
    std::string cls;
    return open_browser(ctx, "METH_Frm_BrowOpen", false, true, &frame, &levels, &cls);
}

Rc BROW_BrowserDraw(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_BrowserDraw");
    FrmFrame *browser = browser_frame(ctx);
    if (browser == nullptr)
        return RC_FAILED;
    FrmObject *panel = default_object(browser);
    if (panel == nullptr)
        return RC_FAILED;
    // The options belong to the method that opened the browser, not to the one running now, so a
    // redraw uses the same link class and node function as the opening call.
    const MethCtx *opener = browser->invocation_ctx;
    const std::string link_class = gen::option_value(opener, "LNK_CL", 2),
                      function = gen::option_value(opener, "FUNCTION", 2);
    if (link_class.empty())
        missing_option("BROW_BrowserDraw", "LNK_CL");
    if (function.empty())
        missing_option("BROW_BrowserDraw", "FUNCTION");
    if (link_class.empty() || function.empty())
        return RC_FAILED;
    std::string level_obj = gen::option_value(opener, "LVL_TITLE_OBJ", 0);
    if (level_obj.empty())
        level_obj = "LEVEL_TIT_OBJ";
    short levels = 0;
    // The browser's own client data wins, so a level saved while the browser is open replaces the
    // one given at opening. The invoking frame is asked only when the browser has no VALUE_LEVEL
    // at all. A damaged entry is an error and does not fall through.
    Rc rc = level_of(browser->cld, "BROW_BrowserDraw", &levels);
    if (rc == RC_NOT_FOUND)
        rc = level_of(invoking_frame(browser) != nullptr ? invoking_frame(browser)->cld : nullptr, "BROW_BrowserDraw",
                      &levels);
    if (rc != RC_OK)
        return RC_FAILED;
    {
        FrmLookupQuiet quiet;
        if (FrmObject *level = FRM_GetObjByID(level_obj.c_str(), browser))
            frm_show_title("LVL_VALUE", level, std::to_string(levels).c_str(), 1);
    }
    return draw_tree(browser, panel, levels, function, "BROW_BrowserDraw");
}

// ---- tree operations ------------------------------------------------------------------

namespace {

using TreeHook = Rc (*)(FrmObject *);

// A tree operation of the kit on the method's target; nothing without one.
[[nodiscard]] Rc on_target(MethCtx *ctx, TreeHook hook)
{
    // A missing target counts as nothing to do and succeeds, while a missing kit entry is a
    // failure.
    if (ctx->target == nullptr)
        return RC_OK;
    return hook != nullptr ? hook(ctx->target) : RC_FAILED;
}

// A tree operation of the kit on the browser's active panel; nothing when the
// browser has none.
[[nodiscard]] Rc on_browser_panel(MethCtx *ctx, TreeHook hook)
{
    FrmFrame *browser = browser_frame(ctx);
    FrmObject *panel = browser != nullptr ? browser->dflt_activ_obj : nullptr;
    // Two cases part here: a browser without an active panel has nothing to do and succeeds, but
    // no browser anywhere on the chain is a failure.
    if (panel == nullptr)
        return browser != nullptr ? RC_OK : RC_FAILED;
    return hook != nullptr ? hook(panel) : RC_FAILED;
}

// The values of the panel's selected node; 3 when the kit has none to give.
[[nodiscard]] Rc selected_values(FrmObject *panel, MDscOwner &out)
{
    MDscEl *values = nullptr;
    // The kit may have set values even though it failed, so they are freed here. On success out
    // takes them over, and callers need no cleanup.
    if (frm_kit().brow_selected == nullptr || frm_kit().brow_selected(panel, &values) != RC_OK || values == nullptr) {
        MDscFree(values, 1);
        return RC_FAILED;
    }
    out.reset(values);
    return RC_OK;
}

} // namespace

static Rc BROW_ChangeScale(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_ChangeScale");
    if (ctx->target == nullptr)
        return RC_OK;
    // Only "+" gives 1. "-", any other text and a missing option all give 0.
    const short zoom = gen::option_value(ctx, "SCALE", 2) == "+" ? 1 : 0;
    return frm_kit().brow_scale != nullptr ? frm_kit().brow_scale(ctx->target, zoom) : RC_FAILED;
}

Rc BROW_DrawSubtree(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_DrawSubtree");
    return on_browser_panel(ctx, frm_kit().brow_draw_subtree);
}

static Rc BROW_DelSlcNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_DelSlcNode");
    return on_browser_panel(ctx, frm_kit().brow_del_node);
}

static Rc BROW_HideSubtree(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_HideSubtree");
    return on_target(ctx, frm_kit().brow_hide_subtree);
}

static Rc BROW_DrillSubtree(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_DrillSubtree");
    return on_target(ctx, frm_kit().brow_drill_subtree);
}

static Rc BROW_BrowserClear(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_BrowserClear");
    // This looks at the calling frame and one frame above it, not along the whole chain as
    // browser_frame does. The invoking frame is taken without testing that it is a browser, but it
    // must have a default object.
    FrmFrame *browser = is_browser(ctx->frame) ? ctx->frame : invoking_frame(ctx->frame);
    FrmObject *panel = default_object(browser);
    if (panel == nullptr)
        return RC_FAILED;
    // The panel's fields are cleared first, then the kit clears the tree.
    frm_clear_panel(panel, 1);
    return frm_kit().brow_clear != nullptr ? frm_kit().brow_clear(browser, panel) : RC_FAILED;
}

// ---- nodes ----------------------------------------------------------------------------

static Rc BROW_CheckSlctNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_CheckSlctNode");
    FrmObject *panel = default_object(ctx->frame);
    if (panel == nullptr)
        return RC_FAILED;
    MDscOwner node;
    // The result doubles as a test: without a selected node the method fails and NODE_SLCT is left
    // as it was.
    if (selected_values(panel, node) != RC_OK)
        return RC_FAILED;
    if (ctx->frame->cld == nullptr)
        ctx->frame->cld = SetCreate("CLD");
    // release() gives up ownership, as the client data takes the descriptor. Keeping it in the
    // owner would free it a second time at the end of the function.
    return ECOM_AddEntToClientData(ctx->frame->cld, node.release(), "NODE_SLCT");
}

static Rc BROW_SetSlctNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_SetSlctNode");
    FrmFrame *browser = ctx->frame;
    std::string cls = trimmed(ctx->class_name);
    // Called from a detail frame, the method takes the browser from one frame up and the class
    // from the method that opened the detail frame, since the class of the current context may
    // differ.
    if (!is_browser(ctx->frame)) {
        browser = invoking_frame(ctx->frame);
        cls = trimmed(ctx->frame->invocation_ctx != nullptr ? ctx->frame->invocation_ctx->class_name : nullptr);
    }
    FrmObject *panel = default_object(browser);
    if (panel == nullptr)
        return RC_FAILED;
    MDscOwner node;
    if (selected_values(panel, node) != RC_OK)
        return RC_FAILED;
    MDscOwner object;
    // The node only has to hold the identifier. The rest of the object is read from the database,
    // so the stored current object is complete.
    const Rc rc = read_object(cls.c_str(), node.d, object);
    if (rc != RC_OK)
        return rc;
    // The object goes to the calling frame, not to the browser, because BROW_InitNodeDisplay and
    // BROW_SetLnkTit look for it in the frame they run in.
    return set_current(ctx->frame, cls.c_str(), object.d);
}

Rc BROW_SetPrntNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_SetPrntNode");
    FrmFrame *browser = ctx->frame;
    FrmObject *target = ctx->target;
    std::string cls = trimmed(ctx->class_name);
    // Outside a browser, frame, target and class are all replaced together by those of the opening
    // method. If the invoking frame is no browser either, the method succeeds without doing
    // anything.
    if (!is_browser(browser)) {
        MethCtx *invoking = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
        browser = invoking_frame(ctx->frame);
        target = invoking != nullptr ? invoking->target : nullptr;
        cls = trimmed(invoking != nullptr ? invoking->class_name : nullptr);
        if (!is_browser(browser))
            return RC_OK;
    }
    if (target == nullptr)
        target = browser->dflt_activ_obj;
    if (target == nullptr || frm_kit().brow_parent_of_selected == nullptr)
        return RC_FAILED;
    MDscEl *values = nullptr;
    if (frm_kit().brow_parent_of_selected(target, &values) != RC_OK || values == nullptr) {
        MDscFree(values, 1);
        return RC_FAILED;
    }
    // The owner takes the values only after the null test above, whose branch frees them by hand.
    MDscOwner parent(values);
    MDscOwner ident;
    if (identifier_from(cls.c_str(), parent.d, ident) != RC_OK)
        return RC_FAILED;
    // Unlike BROW_SetSlctNode, this stores just the identifier, and stores it in the browser
    // frame. Code reading this current object finds no other attributes of the parent.
    return set_current(browser, cls.c_str(), ident.d);
}

static Rc BROW_SetDropNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_SetDropNode");
    FrmFrame *browser = browser_frame(ctx);
    if (browser == nullptr || browser->dflt_activ_obj == nullptr)
        return RC_FAILED;
    // The values to look for must have been placed in the browser's client data under DROP
    // beforehand. An absent or empty entry fails without a message.
    Entity *drop = cld_entity(browser->cld, "DROP");
    if (drop == nullptr || drop->descr == nullptr || drop->descr[0].name == nullptr)
        return RC_FAILED;
    return frm_kit().brow_find_node != nullptr ? frm_kit().brow_find_node(browser->dflt_activ_obj, drop->descr)
                                               : RC_FAILED;
}

static Rc BUILT_CheckRootNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_CheckRootNode");
    FrmFrame *browser = browser_frame(ctx);
    FrmObject *panel = browser != nullptr ? browser->dflt_activ_obj : ctx->target;
    if (panel == nullptr || frm_kit().brow_root == nullptr)
        return RC_FAILED;
    MDscOwner node;
    if (selected_values(panel, node) != RC_OK)
        return RC_FAILED;
    // The root values are only read here and stay with the kit, so they are not freed, unlike the
    // selected node's values held by the owner above. A call that yields none leaves the null,
    // which makes the check fail.
    MDscEl *root = nullptr;
    frm_kit().brow_root(panel, &root);
    return root != nullptr && same_values(node.d, root) && same_values(root, node.d) ? RC_OK : RC_FAILED;
}

// ---- detail frames on a node --------------------------------------------------------

Rc BROW_SingleUpdate(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_SingleUpdate");
    FrmFrame *browser = is_browser(ctx->frame) ? ctx->frame : invoking_frame(ctx->frame);
    FrmObject *tree = default_object(browser);
    FrmObject *panel = ctx->target;
    if (tree == nullptr || panel == nullptr)
        return RC_FAILED;
    FrmObject *list = originating_list(browser);
    const std::string method_class = trimmed(ctx->class_name);
    short ref_mode = 0;
    bool ask = false;
    std::string with_ref;
    // Any value of UPD_WITH_REF other than "1" forces mode 3 and leaves ask false. With "1" or
    // without the option, the method's class decides both the mode and whether to ask.
    if (gen::option(ctx, "UPD_WITH_REF", 2, with_ref) == RC_OK && str_rtrimmed(with_ref) != "1") {
        ref_mode = 3;
    } else {
        ref_mode = gen::reference_mode(method_class.c_str(), &ask);
    }
    // The updated class is the panel's base class. The method's own class was used for the
    // reference mode alone.
    const std::string cls = trimmed(panel->base_class);
    MDscOwner fields;
    Rc rc = FRM_MDscCopyClFromCurrRow(fields.out(), MDSC_NAMES_EACH, nullptr, panel, cls.c_str(), 0);
    if (rc != RC_OK || fields.d == nullptr)
        return RC_FAILED;
    // The key: the identity pair when the panel holds it, else the identifier.
    MDscOwner ident;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    bool ident_on_panel = true, ident_editable = false;
    {
        FrmLookupQuiet quiet;
        // The loop records two facts about the identifier: whether each part has a field on the
        // panel, and whether at least one such field has access 1. They decide below which key is
        // usable and whether the list row can still be found.
        for (short i = 0; ident.d[i].name != nullptr; ++i) {
            FrmField *f = FRM_GetFldByName(ident.d[i].name, cls.c_str(), "", panel);
            if (f == nullptr)
                ident_on_panel = false;
            else if (f->access == 1)
                ident_editable = true;
        }
    }
    DescrBuilder(ident.d).copy(fields.d, 0);
    // The pair ZZ_ID and DB_ZZ_ID is preferred as key because it does not depend on the identifier
    // fields, so the update still finds its object when those were edited. Both must be present.
    const bool by_ids = gen::has_el(fields.d, "ZZ_ID") && gen::has_el(fields.d, "DB_ZZ_ID");
    MDscOwner key;
    if (by_ids) {
        const char *names[] = {"ZZ_ID", "DB_ZZ_ID"};
        for (const char *name : names) {
            short at = -1;
            const void *v = MDscFindValue(fields.d, name, &at);
            if (MDscAddEl(key.out(), 1, name, fields.d[at].type, fields.d[at].length, 0, v) != RC_OK)
                return RC_FAILED;
        }
    } else {
        // With the identifier as the only key, each part has to be on the panel. Otherwise the key
        // would be incomplete, so the update is refused.
        if (!ident_on_panel)
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method UPDATE", 1, cls.c_str());
        if (MDscCreateMDsc(key.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, ident.d) != RC_OK ||
            MDscCopyValues(key.d, ident.d, 0) != RC_OK)
            return RC_FAILED;
    }
    // The identifier finds the list row only when it cannot have been changed.
    const bool finds_row = ident_on_panel && !(by_ids && ident_editable);
    // The values to write are a separate copy, because elements are removed from it below while
    // fields and ident stay whole.
    MDscOwner values;
    if (MDscCreateMDsc(values.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, fields.d) != RC_OK ||
        MDscCopyValues(values.d, fields.d, 0) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> dropped = {"ZZ_ID", "DB_ZZ_ID"};
    // A generic update never writes the password: the stored form is only
    // ever set by the password change.
    dropped.emplace_back("PASSWORD");
    // If the identifier serves to find the row, it cannot have changed and need not be written. If
    // the key is the ZZ_ID pair and an identifier field has access 1, the identifier stays in the
    // values, so a new one is saved, and the list row is left alone.
    if (finds_row)
        for (short i = 0; ident.d[i].name != nullptr; ++i)
            dropped.emplace_back(ident.d[i].name);
    for (const std::string &name : dropped)
        if (gen::has_el(values.d, name.c_str())) {
            const char *n = name.c_str();
            DescrBuilder(values.d).remove(&n, 1);
        }
    // When nothing is left to write, the method succeeds early: no database call, no refresh and
    // no closing of the frame.
    if (values.d == nullptr || values.d[0].name == nullptr)
        return RC_OK;
    for (short i = 0; values.d[i].name != nullptr; ++i)
        if (data_type_of(values.d[i].type) == DataType::Str && values.d[i].value != nullptr) {
            char *t = static_cast<char *>(values.d[i].value);
            // Trailing blanks are cut in place before the update: "AB  " becomes "AB", and a text
            // of blanks alone becomes empty.
            for (std::size_t n = std::strlen(t); n > 0 && t[n - 1] == ' '; --n)
                t[n - 1] = '\0';
        }
    rc = ETRN_UpdateObj(cls.c_str(), 0, key.d, values.d, ref_mode, 1, 1);
    // A refusal is not final. The same key and values go to DCOM_Obj_ExistReferences, with ask
    // telling it whether to put the question, and its success is committed here. Other failures of
    // the update are reported directly.
    if (rc == RC_REFUSED) {
        rc = DCOM_Obj_ExistReferences(cls.c_str(), key.d, values.d, ask ? 1 : 0);
        if (rc == RC_OK)
            rc = trans_commit();
    } else if (rc != RC_OK) {
        FSQL_ReportResult(rc);
    }
    if (rc != RC_OK)
        return rc == RC_DB_ERROR ? RC_FAILED : rc;
    // The list is refreshed only after the update has succeeded, and only if the unchanged
    // identifier can find the row and the list refers to this class.
    if (list != nullptr && finds_row && FRM_CheckClassReference(list, cls.c_str()) == 1) {
        const int32_t row = row_of(list, cls.c_str(), ident.d);
        if (row >= 0) {
            // Without a widget the values are put into the row and the list is marked pending.
            // With one, the visible row is updated directly.
            if (list->widget == nullptr) {
                frm_show_in_row(values.d, list, cls.c_str(), row);
                list->pending = 1;
            } else {
                frm_update_row(list, values.d, cls.c_str(), row);
            }
        }
    }
    if (frm_kit().brow_upd_selected != nullptr)
        (void)frm_kit().brow_upd_selected(tree, values.d);
    // Closing is the default: the frame stays open only with CLOSE=0.
    if (gen::option_value(ctx, "CLOSE", 2) != "0")
        gen_close_frame(ctx->frame, 1);
    MESS_GetFocus();
    return RC_OK;
}

// A detail panel opened on a node shows the current object of its class
// (the node's object that BROWSetSlctNode stored); E-3052 without one.
static Rc BROW_InitNodeDisplay(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_InitNodeDisplay");
    FrmObject *panel = ctx->target;
    if (panel == nullptr)
        return RC_FAILED;
    std::string cls = trimmed(panel->base_class);
    if (cls.empty())
        cls = trimmed(ctx->class_name);
    // The lookup is by class, so the panel's base class has to be the one under which the object
    // was stored. The class of the method is used when the panel has none.
    DataObj *current = FRM_CurrObjGet(ctx->frame, cls.c_str(), 0);
    Entity *object = current != nullptr && current->kind == OBJ_ENTITY ? static_cast<Entity *>(current) : nullptr;
    if (object == nullptr || object->descr == nullptr)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Linked Objects", 1, cls.c_str());
    // The result is kept and returned at the end, so the panel is marked and refreshed even if
    // setting the values failed.
    const Rc rc = FRM_Pnl_SetValueByMDsc(panel, object->descr, 0, cls.c_str(), 0);
    panel->pending = 1;
    frm_refresh_shown(panel);
    return rc;
}

static Rc BROW_SetIntrObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_SetIntrObj");
    Entity *detail = ctx->target != nullptr ? frm_entity_of(ctx->target) : nullptr;
    if (detail == nullptr || detail->descr == nullptr)
        return RC_FAILED;
    FrmFrame *browser = invoking_frame(ctx->frame);
    FrmObject *tree = default_object(browser);
    if (tree == nullptr)
        return RC_FAILED;
    const std::string cls = trimmed(ctx->target->base_class);
    if (ctx->frame != nullptr && FRM_GetMode(ctx->frame->cld) == 7 && !cls.empty()) {
        MDscOwner object;
        // Here a successful read is the error case: in mode 7 an object that already exists under
        // this identifier is reported as a duplicate, and the detail frame closes. Any other
        // result of the read lets the method go on.
        if (read_object(cls.c_str(), detail->descr, object) == RC_OK) {
            mess_report("S-0402-TRANS-DUPLICATEDKEY", kArea, 1, cls.c_str());
            gen_close_frame(ctx->frame, 0);
            return RC_FAILED;
        }
    }
    Entity *browser_values = frm_entity_of(tree);
    if (browser_values == nullptr || browser_values->descr == nullptr)
        return RC_FAILED;
    // Values move by element name from the detail panel into the browser's panel, which is marked
    // pending afterwards. The tree itself is not drawn here.
    DescrBuilder(browser_values->descr).copy(detail->descr, 0);
    tree->pending = 1;
    return RC_OK;
}

static Rc BROW_CheckRootNode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_CheckRootNode");
    const MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    const std::string cls = trimmed(ctx->class_name);
    // A detail frame of another class cannot show the root, so the classes are compared before any
    // identifier is.
    if (opener == nullptr || cls != trimmed(opener->class_name) || ctx->target == nullptr)
        return RC_FAILED;
    FrmFrame *browser = invoking_frame(ctx->frame);
    FrmObject *tree = browser != nullptr ? browser->dflt_activ_obj : nullptr;
    Entity *root = tree != nullptr ? frm_entity_of(tree) : nullptr;
    Entity *detail = frm_entity_of(ctx->target);
    if (root == nullptr || detail == nullptr)
        return RC_FAILED;
    // The comparison is with the values held by the browser's panel, not with the selected node.
    // Just the identifier counts, so other edited fields do not affect the answer.
    return same_identifier(cls.c_str(), detail->descr, root->descr) ? RC_OK : RC_FAILED;
}

static Rc BROW_DelRowParentFrm(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_DelRowParentFrm");
    // Deleting is the default, and DEL_PRNT=0 turns it off.
    if (gen::option_value(ctx, "DEL_PRNT", 2) == "0")
        return RC_OK;
    FrmFrame *browser = is_browser(ctx->frame) ? ctx->frame : invoking_frame(ctx->frame);
    FrmObject *list = originating_list(browser);
    Rc rc = RC_OK;
    if (list != nullptr && ctx->target != nullptr) {
        const std::string cls = trimmed(ctx->target->base_class);
        MDscOwner fields;
        if (FRM_MDscCopyClFromCurrRow(fields.out(), MDSC_NAMES_EACH, nullptr, ctx->target, cls.c_str(), 0) == RC_OK) {
            // No originating list, or no row with this identifier, is not an error: rc stays
            // RC_OK. A failure can come only from deleting a row that was found.
            const int32_t row = row_of(list, cls.c_str(), fields.d);
            if (row >= 0)
                rc = FRM_Tbl_DeleteRow(list, row);
        }
    }
    MESS_GetFocus();
    return rc;
}

Rc METH_IfBrowsInvk(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_IfBrowsInvk");
    // Only the direct invoker is tested. A browser two frames up does not count, although
    // browser_frame would find it.
    return is_browser(invoking_frame(ctx->frame)) ? RC_OK : RC_FAILED;
}

Rc BROW_SetLnkTit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BROW_SetLnkTit");
    const MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    const std::string cls = trimmed(opener != nullptr ? opener->class_name : nullptr);
    std::string templ_key = gen::option_value(ctx, "TMPL", 2), descr = gen::option_value(ctx, "DESCR_NAME", 2);
    // The opener's options are read only when this method has neither of the two. They are taken
    // as a pair, so a TMPL given here is never combined with a DESCR_NAME from the opener.
    if (templ_key.empty() && descr.empty()) {
        templ_key = gen::option_value(opener, "TMPL", 2);
        descr = gen::option_value(opener, "DESCR_NAME", 2);
    }
    std::string pattern;
    if (!templ_key.empty()) {
        char text[256] = "";
        // A key that the dictionary does not know leaves the pattern empty, and the title then
        // falls back to DESCR_NAME.
        if (DICT_GetAccess(templ_key.substr(0, 32).c_str(), text, sizeof text, 0) == RC_OK &&
            std::strcmp(text, "--NF--") != 0)
            pattern = trimmed(text);
    }
    descr = descr.substr(0, 32);
    // The attribute is checked only when no pattern was found. With a pattern, DESCR_NAME is
    // passed on unchecked next to it.
    if (pattern.empty() && !descr.empty() && is_class_attribute(cls.c_str(), descr.c_str()) != RC_OK)
        return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kArea, 1, descr.c_str());
    DataObj *current = FRM_CurrObjGet(ctx->frame, cls.c_str(), 0);
    Entity *object = current != nullptr && current->kind == OBJ_ENTITY ? static_cast<Entity *>(current) : nullptr;
    if (object == nullptr || object->descr == nullptr)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Linked Objects", 1, cls.c_str());
    // The text returned is freed on both paths: at once on failure, and after it has been copied
    // into a string on success.
    char *designation = nullptr;
    const Rc rc = ETRN_ObjectDesignation(cls.c_str(), pattern.empty() ? nullptr : pattern.c_str(),
                                         descr.empty() ? nullptr : descr.c_str(), object->descr, 1, &designation);
    if (rc != RC_OK) {
        std::free(designation);
        return rc;
    }
    MDscEl *d = nullptr;
    const std::string text = designation != nullptr ? designation : "";
    std::free(designation);
    if (MDscAddEl(&d, 1, "OBJ_DSGN", KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0, text.c_str()) != RC_OK)
        return RC_FAILED;
    if (ctx->frame->cld == nullptr)
        ctx->frame->cld = SetCreate("CLD");
    Entity *param = cld_entity(ctx->frame->cld, "PARAM");
    // Without a PARAM entity the new descriptor becomes one and passes to the client data. If
    // PARAM exists, it is extended instead, so that its other elements survive, and the descriptor
    // stays owned here.
    if (param == nullptr)
        return ECOM_AddEntToClientData(ctx->frame->cld, d, "PARAM");
    MDscOwner add(d);
    // The old element goes first, so a second call replaces the title and does not leave two
    // elements of the same name.
    if (gen::has_el(param->descr, "OBJ_DSGN")) {
        const char *name = "OBJ_DSGN";
        DescrBuilder(param->descr).remove(&name, 1);
    }
    return MDscAddEl(&param->descr, 1, "OBJ_DSGN", KDT_STR_TYPE, add.d[0].length, 0, add.d[0].value) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

// ---- as-built parents --------------------------------------------------------------

Rc BUILT_SaveLevel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_SaveLevel");
    Entity *panel = ctx->target != nullptr ? frm_entity_of(ctx->target) : nullptr;
    if (panel == nullptr || panel->descr == nullptr)
        return RC_FAILED;
    // The serial number must be filled unless TRANSF is given. A panel without a SERIAL_NO element
    // passes as well, since there is nothing to check.
    if (!has(ctx, "TRANSF")) {
        short at = -1;
        MDscFindValue(panel->descr, "SERIAL_NO", &at);
        if (at >= 0 && gen::element_text(panel->descr[at]).empty())
            return mess_report("E-1028-SERIAL-NOT-FOUND", "AS BUILT");
    }
    FrmFrame *receiver = invoking_frame(ctx->frame);
    // UP sends the parent one frame further: two frames above this one instead of one.
    if (has(ctx, "UP"))
        receiver = invoking_frame(receiver);
    if (receiver == nullptr)
        return RC_FAILED;
    MDscEl *copy = nullptr;
    void *block = nullptr;
    // The copy keeps the panel's element names, as load_as_built_root later matches the parent by
    // name as well as by position.
    if (MDscCreateMDsc(&copy, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, panel->descr) != RC_OK ||
        MDscCopyValues(copy, panel->descr, 0) != RC_OK) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    if (receiver->cld == nullptr)
        receiver->cld = SetCreate("CLD");
    // After this call the copy belongs to the client data. The frame closes only once the parent
    // is stored, so on failure it stays open.
    if (ECOM_AddEntToClientData(receiver->cld, copy, "AS_BUILT_PRNT") != RC_OK)
        return RC_FAILED;
    return GEN_CloseFrame(ctx->frame, 1);
}

static Rc BUILT_SetIntrObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_SetIntrObj");
    if (ctx->target == nullptr)
        return RC_FAILED;
    // The context that opened the frame supplies the CLASS option and the client data with the
    // parent. This method's own class is just the fallback, and its own options are not read.
    return load_as_built_root(ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr, trimmed(ctx->class_name),
                              ctx->target);
}

Rc BROW_RegisterMethods()
{
    struct Entry {
        const char *name;
        MethHandler handler;
    };
    // The left column is the name under which a handler is registered, and it can differ from the
    // routine name used in the trace: "BROWToggleTree" runs BROW_DrillSubtree and "BuiltSetPrnt"
    // runs BUILT_SaveLevel.
    static const Entry entries[] = {
        {"BrowFrmOpenDraw", METH_Frm_BrowOpenDraw},
        {"BrowFrmOpen", METH_Frm_BrowOpen},
        {"LevelFrame", METH_Frm_Level},
        {"LVLInitDisplay", LVL_InitDisplay},
        {"LVLSaveLevel", LVL_SaveLevel},
        {"BROWDraw", BROW_BrowserDraw},
        {"BROWChangeScale", BROW_ChangeScale},
        {"BROWDrawSubtree", BROW_DrawSubtree},
        {"BROWHideSubtree", BROW_HideSubtree},
        {"BROWToggleTree", BROW_DrillSubtree},
        {"BROWChckSlcNode", BROW_CheckSlctNode},
        {"BROWSetSlctNode", BROW_SetSlctNode},
        {"BROWSetPrntNode", BROW_SetPrntNode},
        {"BROWSnglUpdate", BROW_SingleUpdate},
        {"BROWSetIntrObj", BROW_SetIntrObj},
        {"BROWInitNode", BROW_InitNodeDisplay},
        {"BROWChkRootNode", BROW_CheckRootNode},
        {"BROWDelRowPrn", BROW_DelRowParentFrm},
        {"BROWBrowClear", BROW_BrowserClear},
        {"BROWSetDropNode", BROW_SetDropNode},
        {"BROWDelSlcNode", BROW_DelSlcNode},
        {"BROWSetLnkTit", BROW_SetLnkTit},
        {"IfBrowsInvk", METH_IfBrowsInvk},
        {"BuiltSetPrnt", BUILT_SaveLevel},
        {"BUILTSetIntrObj", BUILT_SetIntrObj},
        {"BUILTChkIfRoot", BUILT_CheckRootNode},
    };
    Rc rc = RC_OK;
    // A failed registration does not end the loop. The remaining methods are still registered, and
    // the failure shows in the result.
    for (const Entry &e : entries)
        if (METH_RegisterHandler(e.name, e.handler) != RC_OK)
            rc = RC_FAILED;
    return rc;
}
