// gui/frm_load.cpp - loading, freeing and the tree of open frames.
//
// Load sequence (FRM_FrameLoadDyn):
//   (1) choose the secondary configuration; (2) look the frame up in the cache
//   index; (3) frame row; (4) placements -> objects of the configuration;
//   (5) fields; (6) events; (7) internal objects; (8) on success enter the
//   index, on failure free everything. The cache file is closed at the end.
#include "gui/frm_load.h"

#include <utility>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "gui/currobj.h"
#include "gui/frm_cache.h"
#include "gui/frm_config.h"
#include "gui/frm_desc.h"
#include "gui/frm_fields.h"
#include "gui/frm_kit.h"
#include "gui/frm_rows.h"
#include "meta/catalogue/dictionary.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_copy.h"
#include "meta/methods/meth_subst.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Frames_Control";

// Top of the tree of open frames, null when there is none. FRM_AddTree accepts a frame without a
// parent as root just while this is null.
FrmFrame *g_root = nullptr;
// Nonzero lets a load both look frames up in the cache file and write them there.
short g_save_in_file = 1;
// Where the current load gets its rows: from_cache and the offset of the frame's lists in the
// cache file, -1 for none. Each FRM_FrameLoadDyn resets it.
FrmLoadState g_state{0, -1};
// The engine's reference substitution in text mode; the calling frame and
// its objects come from the context.
[[nodiscard]] Rc engine_title_substitution(const char *text, MethCtx *ctx, const char *cls, char *out, std::size_t size)
{
    // The substitution allocates this text and it is freed here on success and failure alike. When
    // no text comes back, out keeps what the caller put there.
    char *substituted = nullptr;
    const Rc rc = ECOM_PrmSubstitution(ctx, nullptr, nullptr, nullptr, cls, text, &substituted, METH_SUBST_TEXT);
    if (rc == RC_OK && substituted != nullptr)
        std::snprintf(out, size, "%s", substituted);
    std::free(substituted);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

FrmTitleSubstHook g_title_hook = engine_title_substitution;

// Both levels must match, and "UNCONFIG" in a row matches whatever is chosen on that level. A row
// with "UNCONFIG" and "B" is taken under any primary, but just with secondary "B".
bool in_config(const char *c1, const char *c2, const char *primary, const char *secondary)
{
    return (std::strcmp(c1, primary) == 0 || std::strcmp(c1, "UNCONFIG") == 0) &&
        (std::strcmp(c2, secondary) == 0 || std::strcmp(c2, "UNCONFIG") == 0);
}

void fill_object(FrmObject &o, const FrmPlaceRow &row, FrmFrame *frame)
{
    // Zeroing leaves the field, event and alias pointers null, so S_FRM_FreeObjects can free an
    // object whose later load steps were not reached.
    std::memset(&o, 0, sizeof o);
    frm_rtrim_copy(o.id, sizeof o.id, row.FRM_OBJ_ID);
    frm_rtrim_copy(o.templ_id, sizeof o.templ_id, row.TEMPL_OBJ_ID);
    const std::string title = frm_dictionary_title(row.TITLE);
    frm_rtrim_copy(o.title, sizeof o.title, title.empty() ? row.TITLE : title.c_str());
    frm_rtrim_copy(o.base_class, sizeof o.base_class, row.BASE_CLASS);
    o.kind = frm_obj_kind(row.FRM_OBJ_TYPE);
    o.max_rows = row.MAX_ROW_NO;
    o.visibility = row.VISIBLE;
    o.x = row.X_LOCATION;
    o.y = row.Y_LOCATION;
    o.x_size = row.X_SIZE;
    o.y_size = row.Y_SIZE;
    frm_rtrim_copy(o.gr_parent_id, sizeof o.gr_parent_id, row.GR_PARENT_ID);
    o.gr_attr = row.GR_ATTR_ID;
    frm_rtrim_copy(o.icon, sizeof o.icon, row.ICON);
    o.gr_alloc_type = row.GR_ALLOC_TYPE;
    frm_rtrim_copy(o.gr_resource, sizeof o.gr_resource, row.GR_RESOURCE);
    o.fld_locat_prm = row.FLD_LOCAT_PRM;
    o.select_mode = row.SELECT_MODE;
    o.frame = frame;
}

// Selecting the frame objects of the configuration (placeholders for
// templates that the configuration does not fill).
[[nodiscard]] Rc load_objects(FrmFrame *frame, const char *secondary, char *primary, bool save,
                              const char *cached_effective)
{
    TraceScope trace("S_FRM_FrameObjectsLoad");
    // primary is an output: it starts as the process's primary and may turn into "DEFAULT" below.
    // Fields, events and the cache index then use this effective value, not the requested one.
    std::snprintf(primary, CNFG_LEN + 1, "%s", CNFG_GetPrimary());
    std::vector<FrmPlaceRow> rows;
    if (g_state.from_cache) {
        // The placements follow the frame row that was read just before, so no offset is given.
        // The order of reads here must match the order of writes in a load from the database.
        if (frm_cache_read(rows, -1) != RC_OK)
            return RC_FAILED;
        // The index keeps the primary the cached lists were read under.
        std::snprintf(primary, CNFG_LEN + 1, "%s", cached_effective);
        if (rows.empty())
            std::snprintf(primary, CNFG_LEN + 1, "DEFAULT");
    } else {
        // The count covers the chosen configuration, while the read after it takes the placements
        // of the whole frame. A frame with rows for other configurations but none for this primary
        // therefore falls back to "DEFAULT".
        long count = 0;
        if (frm_count_placements(frame->FRM_ID, primary, secondary, count) != RC_OK)
            return RC_FAILED;
        if (count == 0)
            std::snprintf(primary, CNFG_LEN + 1, "DEFAULT");
        if (frm_read_placements(frame->FRM_ID, rows) != RC_OK)
            return RC_FAILED;
        if (rows.empty())
            std::snprintf(primary, CNFG_LEN + 1, "DEFAULT");
        // The unfiltered list is cached; the choice by configuration below is made again on each
        // load.
        if (save && frm_cache_write(rows, nullptr) != RC_OK)
            return RC_FAILED;
    }
    // One chosen placement: its index in rows, and whether it merely keeps the place of a template
    // object that no row of the configuration has filled yet.
    struct Taken {
        std::size_t row;
        bool placeholder;
    };
    std::vector<Taken> taken;
    // Example with template T: a row outside the configuration comes first and becomes a
    // placeholder, a matching row then takes over its entry, and a second matching row for T is
    // reported as an error. Rows without a template are taken when they match and dropped
    // otherwise.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char c1[10], c2[10], templ[16], id[33];
        frm_rtrim_copy(c1, sizeof c1, rows[i].CONFIGURATION1);
        frm_rtrim_copy(c2, sizeof c2, rows[i].CONFIGURATION2);
        frm_rtrim_copy(templ, sizeof templ, rows[i].TEMPL_OBJ_ID);
        frm_rtrim_copy(id, sizeof id, rows[i].FRM_OBJ_ID);
        Taken *same = nullptr;
        if (templ[0] != '\0')
            for (Taken &t : taken) {
                char other[16];
                frm_rtrim_copy(other, sizeof other, rows[t.row].TEMPL_OBJ_ID);
                if (std::strcmp(other, templ) == 0) {
                    same = &t;
                    break;
                }
            }
        if (!in_config(c1, c2, primary, secondary)) {
            if (templ[0] != '\0' && same == nullptr)
                taken.push_back({i, true});
            continue;
        }
        if (same != nullptr) {
            // The entry is overwritten in place, so the object keeps the position its template had
            // in the list.
            if (same->placeholder) {
                *same = {i, false};
                continue;
            }
            char first[33];
            frm_rtrim_copy(first, sizeof first, rows[same->row].FRM_OBJ_ID);
            return mess_report("E-0130-COMM-SAME_TMPL_REF", kArea, 4, first, id, frame->FRM_ID, templ);
        }
        taken.push_back({i, false});
    }
    // A frame without objects is valid: objects stays null and object_count 0.
    if (taken.empty())
        return RC_OK;
    // The array is allocated once at its full size because others keep pointers into it, such as
    // dflt_activ_obj; growing it later would leave them dangling.
    frame->objects = static_cast<FrmObject *>(std::calloc(taken.size(), sizeof(FrmObject)));
    if (frame->objects == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    frame->object_count = static_cast<short>(taken.size());
    for (std::size_t k = 0; k < taken.size(); ++k) {
        fill_object(frame->objects[k], rows[taken[k].row], frame);
        // Set after fill_object, which would otherwise put the row's own VISIBLE value back.
        if (taken[k].placeholder)
            frame->objects[k].visibility = 2;
    }
    return RC_OK;
}

void free_field_parts(FrmField &f)
{
    FRM_EventsFree(f.events);
    f.events = nullptr;
    f.event_count = 0;
    // The owners free both arrays at the end of the function, and the field's pointers are already
    // null by then.
    ArrayOwner values1(std::exchange(f.values1, nullptr));
    ArrayOwner values2(std::exchange(f.values2, nullptr));
}

// Depth-first search over start, its later siblings and everything below them. It writes result
// just on a hit, and a 1 set deeper down stops the loops on the way up.
void descendants_walk(FrmFrame *start, FrmFrame *frame, short *result)
{
    for (FrmFrame *f = start; f != nullptr && *result != 1; f = f->next_sibling) {
        if (f == frame) {
            *result = 1;
            return;
        }
        descendants_walk(f->first_child, frame, result);
    }
}

// Tests a frame before its children and those before its next sibling, so with the same frame open
// twice the first in this order is found.
FrmFrame *find_by_name(FrmFrame *start, const char *frame_id)
{
    for (FrmFrame *f = start; f != nullptr; f = f->next_sibling) {
        if (str_icmp_trimmed(f->FRM_ID, frame_id) == 0)
            return f;
        if (FrmFrame *found = find_by_name(f->first_child, frame_id))
            return found;
    }
    return nullptr;
}

} // namespace

// An empty result means "use the text of the row": substitution is switched off, the key is blank
// or the dictionary has no entry. Callers test for it and fall back.
std::string frm_dictionary_title(const char *key)
{
    char trimmed[64];
    frm_squeeze(trimmed, sizeof trimmed, key);
    if (!FRM_GetTitSubstSign() || trimmed[0] == '\0')
        return {};
    char text[128] = "";
    if (DICT_GetAccess(trimmed, text, sizeof text, 2) != RC_OK)
        return {};
    str_rtrim(text);
    return text;
}

// Null gives an empty text and a long one is cut to size - 1 characters. The source must not
// overlap the target, since snprintf does not allow it.
void frm_squeeze(char *target, std::size_t size, const char *text)
{
    std::snprintf(target, size, "%s", text != nullptr ? text : "");
    str_remove_blanks(target);
}

// Cuts to the size first and trims afterwards: with size 4, "ab  cd" becomes "ab " and then "ab".
// Leading blanks stay, which is why the frame title is also trimmed on the left by its loader.
void frm_rtrim_copy(char *target, std::size_t size, const char *text)
{
    std::snprintf(target, size, "%s", text != nullptr ? text : "");
    str_rtrim(target);
}


// Gives the live state, not a copy: it changes with the next load.
FrmLoadState &frm_load_state()
{
    return g_state;
}
// Null puts the engine's own substitution back instead of switching substitution off.
void FRM_SetTitleSubstHook(FrmTitleSubstHook hook)
{
    g_title_hook = hook != nullptr ? hook : engine_title_substitution;
}
FrmFrame *FRM_GetRootFrame()
{
    return g_root;
}
// Replaces the pointer without checking for or freeing an earlier root; FRM_AddTree is the way in
// that refuses a second one.
void FRM_SetRootFrame(FrmFrame *frame)
{
    g_root = frame;
}
void FRM_SetSaveInFileSign(short value)
{
    g_save_in_file = value;
}
short FRM_GetSaveInFileSign()
{
    return g_save_in_file;
}
void FRM_SetTitSubstSign(short value)
{
    settings_get()->title_subst_sign = value;
}
short FRM_GetTitSubstSign()
{
    return settings_get()->title_subst_sign;
}

// Reads the field ACCESS_MODE of the Entity ACCESS_MODE in the Set. A missing Set, Entity, field
// or value gives 0, and so does the empty short, so callers need no separate test for "not given".
short FRM_GetMode(Set *cld)
{
    if (cld == nullptr)
        return 0;
    DataObj *obj = SetGetAddressByName(cld, "ACCESS_MODE");
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return 0;
    short index = 0;
    const void *v = MDscFindValue(static_cast<Entity *>(obj)->descr, "ACCESS_MODE", &index);
    if (v == nullptr)
        return 0;
    short mode = 0;
    // Copied bytewise because the value comes as an untyped pointer.
    std::memcpy(&mode, v, sizeof mode);
    return mode == KDT_EMPTY_SHORT ? 0 : mode;
}

// On success the caller gets the frame in out; on failure out is null and what was built is freed.
// ctx and invoking_obj are kept by address, and FRM_Free writes the final position into ctx, so
// ctx must live as long as the frame. With add_to_tree 1 and no parent the frame becomes the root.
Rc FRM_FrameLoadDyn(const char *frame_id, MethCtx *ctx, short add_to_tree, FrmFrame *parent, FrmFrame **out,
                    FrmObject *invoking_obj, const char *target_obj_id, const char *class_name, MDscEl *field_descr,
                    short default_display, const char *configuration, short load_flags)
{
    TraceScope trace("FRM_FrameLoadDyn");
    *out = nullptr;
    // The caller's pending work is committed first: its failure is this call's.
    if (load_flags == 1 && trans_commit() != RC_OK)
        return RC_FAILED;
    if (class_name == nullptr)
        class_name = "";
    // Trimmed and in upper case, this is the key for both the cache index and the database, so " "
    // at the end or small letters in the caller's name do not create a second entry.
    char id[33];
    std::snprintf(id, sizeof id, "%s", frame_id != nullptr ? frame_id : "");
    str_rtrim(id);
    str_upper(id);
    // A state left from an earlier load would send the reads below to the wrong place in the cache
    // file.
    g_state = {0, -1};

    char secondary[CNFG_LEN + 1] = "";
    Rc rc = RC_OK;
    if (configuration != nullptr && configuration[0] != '\0')
        std::snprintf(secondary, sizeof secondary, "%s", configuration);
    else
        rc = CNFG_SelectSecondary(id, ctx, secondary, load_flags);
    str_rtrim(secondary);
    // Copied now because the index is keyed by the primary asked for, while load_objects may
    // settle on "DEFAULT".
    const std::string given_primary = CNFG_GetPrimary();
    const bool save = g_save_in_file != 0;
    long offset = -1;
    FrmFrame *frame = nullptr;
    char cached_effective[CNFG_LEN + 1] = "";

    std::vector<FrmFrameRow> frame_rows;
    if (rc == RC_OK && save) {
        offset = FRM_RSRC_GetAccess(id, secondary, given_primary.c_str(), cached_effective);
        if (offset >= 0)
            g_state = {1, offset};
    }
    if (rc == RC_OK) {
        if (g_state.from_cache) {
            rc = frm_cache_read(frame_rows, offset);
        } else {
            rc = frm_read_frame_row(id, load_flags == 1, frame_rows);
            // The offset of the first list written is kept in g_state for the index entry at the
            // end. from_cache stays 0, so the following lists are still read from the database.
            if (rc == RC_OK && save && !frame_rows.empty()) {
                rc = frm_cache_write(frame_rows, &offset);
                g_state.offset = offset;
            }
        }
    }
    if (rc == RC_OK && frame_rows.empty())
        rc = mess_report("S-0227-COMM-FRAME_NOT_FOUND", kArea, 1, id);
    if (rc == RC_OK) {
        // Zeroed memory lets frm_free_frame run after a failure at whatever step, as parts not yet
        // loaded are null with a count of 0.
        frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        if (frame == nullptr)
            rc = mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    if (rc == RC_OK) {
        const FrmFrameRow &row = frame_rows.front();
        frm_rtrim_copy(frame->FRM_ID, sizeof frame->FRM_ID, row.FRM_ID);
        frm_rtrim_copy(frame->templ_id, sizeof frame->templ_id, row.TEMPL_ID);
        const std::string title = frm_dictionary_title(row.TITLE);
        // Outer blanks only: a title keeps the blanks between its words.
        frm_rtrim_copy(frame->title, sizeof frame->title, title.empty() ? row.TITLE : title.c_str());
        str_ltrim(frame->title);
        // References in the title; a failed substitution keeps the title.
        if (g_title_hook != nullptr && std::strchr(frame->title, '&') != nullptr) {
            char substituted[256] = "";
            // An empty class name goes to the hook as null when there is a context, and as the
            // empty text when there is none.
            const char *cls = class_name[0] != '\0' || ctx == nullptr ? class_name : nullptr;
            if (g_title_hook(frame->title, ctx, cls, substituted, sizeof substituted) == RC_OK)
                frm_rtrim_copy(frame->title, sizeof frame->title, substituted);
        }
        frame->modal = row.FRM_MODE;
        frame->x = row.X_LOCATION;
        frame->y = row.Y_LOCATION;
        frame->x_size = row.X_SIZE;
        frame->y_size = row.Y_SIZE;
        frame->gr_attr = row.GR_ATTR_ID;
        frm_rtrim_copy(frame->icon, sizeof frame->icon, row.ICON);
        frame->gr_alloc_type = row.GR_ALLOC_TYPE;
        frm_rtrim_copy(frame->gr_resource, sizeof frame->gr_resource, row.GR_RESOURCE);
        frame->cld = SetCreate("");
        if (frame->cld == nullptr)
            rc = mess_report("S-0200-COMM-NOMEMORY", kArea);
        // Borrowed, like caller_ctx below. invocation_ctx is the frame's own copy of the context
        // and is released with the frame.
        frame->invoking_obj = invoking_obj;
        if (rc == RC_OK)
            rc = METH_CopyMethDescr(ctx, &frame->invocation_ctx);
        frame->caller_ctx = ctx;
        // Linking comes last in this step. When it or anything before it fails, the frame is in no
        // tree, and the clean-up must not try to unlink it.
        if (rc == RC_OK && add_to_tree == 1)
            rc = FRM_AddTree(frame, 1, parent);
        if (rc != RC_OK) {
            // Not in the tree: free it without touching the tree.
            frm_free_frame(0, frame, 1);
            frame = nullptr;
        }
    }
    char primary[CNFG_LEN + 1] = "";
    bool generated = false;
    if (rc == RC_OK)
        rc = load_objects(frame, secondary, primary, save && !g_state.from_cache, cached_effective);
    if (rc == RC_OK) {
        char dflt[33];
        frm_squeeze(dflt, sizeof dflt, frame_rows.front().DFLT_ACTIV_FRM_OBJ);
        if (dflt[0] != '\0') {
            // A default object that this configuration does not contain is no error; the load goes
            // on without one.
            FrmLookupQuiet quiet;
            frame->dflt_activ_obj = FRM_GetObjByID(dflt, frame);
        }
        // The class passed in fills just an empty base class, so one named by the placement row
        // wins. This has to happen before the fields are loaded, because "*" and "@" rows are
        // expanded from the object's class.
        if (target_obj_id != nullptr && target_obj_id[0] != '\0' && class_name[0] != '\0') {
            FrmObject *target = nullptr;
            {
                FrmLookupQuiet quiet;
                target = FRM_GetObjByID(target_obj_id, frame);
            }
            if (target == nullptr)
                rc = mess_report("S-0245-COMM-NOTCONSISTENTDB", kArea);
            else if (target->base_class[0] == '\0')
                frm_rtrim_copy(target->base_class, sizeof target->base_class, class_name);
        }
    }
    if (rc == RC_OK) {
        // The effective primary is passed on here, so fields and events come from the same
        // configuration as the objects.
        short gen = 0;
        rc = FRM_FieldsLoad(frame, primary, secondary, target_obj_id, class_name, field_descr, default_display, &gen,
                            nullptr, load_flags);
        generated = gen != 0;
    }
    if (rc == RC_OK) {
        // Events follow the fields because their last pass attaches events to fields.
        short added = 0;
        rc = S_FRM_EventsLoad(frame, primary, secondary, &added, load_flags);
    }
    // The internal objects come after the fields, since their columns are built from the field
    // list.
    for (short i = 0; rc == RC_OK && i < frame->object_count; ++i)
        rc = FRM_CreateInternObject(frame, &frame->objects[i]);
    // A frame still held here is linked if add_to_tree was 1, so it has to leave the tree before
    // its memory goes. After a failure in the frame step the pointer is already null.
    if (rc != RC_OK && frame != nullptr) {
        frm_free_frame(add_to_tree == 1 ? 1 : 0, frame, 1);
        frame = nullptr;
    }
    // Applies to frames for which the field load reported generated fields.
    if (rc == RC_OK && generated)
        S_FRM_SetMode(frame, parent);
    // Failed steps skip ahead instead of returning, so the cache file gets closed on success and
    // failure alike.
    FRM_RSRC_CloseFile();
    // The index entry is made last: lists written by a load that failed halfway stay unlisted and
    // are not found later. If primary "X" had no placements, the entry is stored under "X" with
    // "DEFAULT" as the effective primary. A failure here does not fail the load.
    if (rc == RC_OK && save && !g_state.from_cache && g_state.offset >= 0) {
        (void)FRM_RSRC_Create(id, secondary, given_primary.c_str(), g_state.offset, primary);
    }
    if (rc == RC_OK)
        *out = frame;
    if (load_flags == 1)
        commit_reads(); // ends the reads of the load: a failure loses nothing
    return rc;
}

// Loads without a target object or class and with load flag 1, so the caller's pending work is
// committed before anything is read.
Rc FRM_FrameLoad(const char *frame_id, MethCtx *ctx, short add_to_tree, FrmFrame *parent, FrmFrame **out,
                 FrmObject *invoking_obj, short default_display, const char *configuration)
{
    return FRM_FrameLoadDyn(frame_id, ctx, add_to_tree, parent, out, invoking_obj, nullptr, "", nullptr,
                            default_display, configuration, 1);
}

// A frame that still has children is kept; close the children first.
void FRM_Close(FrmFrame *frame)
{
    if (frame != nullptr)
        frm_free_frame(1, frame, 1);
}

void FRM_EventsFree(FrmEvent *events)
{
    std::free(events);
}

// count must be the number of elements in the array, as each one owns events and two value arrays
// that are freed before the block itself.
void FRM_FieldsFree(FrmField *fields, short count)
{
    if (fields == nullptr)
        return;
    for (short i = 0; i < count; ++i)
        free_field_parts(fields[i]);
    std::free(fields);
}

// The internal value object of each frame object is not freed here: it belongs to the frame's
// internal_objects Set, which FRM_Free releases afterwards.
void S_FRM_FreeObjects(FrmObject *objects, short count)
{
    if (objects == nullptr)
        return;
    for (short i = 0; i < count; ++i) {
        FRM_FieldsFree(objects[i].fields, objects[i].field_count);
        FRM_EventsFree(objects[i].events);
        std::free(objects[i].aliases);
    }
    std::free(objects);
}

void frm_free_frame(short tree_flag, FrmFrame *frame, short release)
{
    (void)FRM_Free(tree_flag, frame, release); // a frame that cannot leave its tree is kept
}

// Releases a frame and all it owns. With release 0 the structure itself stays with the caller,
// zeroed. RC_FAILED means that the frame could not leave the tree and nothing was freed; a null
// frame is a success.
Rc FRM_Free(short tree_flag, FrmFrame *frame, short release)
{
    TraceScope trace("FRM_Free");
    if (frame == nullptr)
        return RC_OK;
    // A frame that cannot leave the tree stays whole: every part it points at
    // remains valid, so the tree never holds a frame with released parts.
    if (tree_flag == 1 && FRM_DelTree(1, frame) != RC_OK)
        return RC_FAILED;
    // The kit cuts the window off the records first, so no late notification
    // of its widgets reaches a freed record.
    if (frame->window != nullptr && frm_kit().frame_freeing != nullptr)
        frm_kit().frame_freeing(frame);
    // Whoever keeps the frame by its address (the general information
    // frame, the online frame) forgets it: a window closed by its close box
    // or by the window system comes here without FRM_Frm_Close.
    if (frm_kit().frame_gone != nullptr)
        frm_kit().frame_gone(frame);
    std::free(frame->nfy_table);
    frame->nfy_table = nullptr;
    // A method that ran a modal frame sees the row the frame ended on.
    if (frame->modal == 1 && frame->caller_ctx != nullptr && frame->invocation_ctx != nullptr)
        frame->caller_ctx->position = frame->invocation_ctx->position;
    // Must stay after the position was handed to the caller's context, which reads it from this
    // copy.
    METH_FreeMethDescr(&frame->invocation_ctx);
    S_FRM_FreeObjects(frame->objects, frame->object_count);
    FRM_EventsFree(frame->events);
    if (frame->local_buffer != nullptr) // rows of a list, or a panel's Entity
        ObjFree(reinterpret_cast<DataObj *>(frame->local_buffer), 1);
    // Freed after the objects, whose internal pointers lead into this Set.
    if (frame->internal_objects != nullptr)
        SetFree(frame->internal_objects, 1);
    FRM_CurrObjFreeAll(frame);
    if (frame->cld != nullptr)
        SetFree(frame->cld, 1);
    // The owner name is derived from the frame, so the resources locked under it have to be
    // released while the frame still exists.
    char owner[32];
    FRM_ConvFrmToObjID(frame, owner);
    RsrcDeleteLockedAll(owner);
    // Covers a root freed with tree_flag 0, which FRM_DelTree did not see; otherwise g_root would
    // point at released memory.
    if (g_root == frame)
        g_root = nullptr;
    if (release)
        std::free(frame);
    else
        std::memset(static_cast<void *>(frame), 0, sizeof *frame);
    return RC_OK;
}

// Links the frame as the last child of parent, or as root when there is no parent and add_flag is
// 1. Its own child and sibling links are cleared first, so it must not have children yet.
Rc FRM_AddTree(FrmFrame *frame, short add_flag, FrmFrame *parent)
{
    frame->first_child = nullptr;
    frame->next_sibling = nullptr;
    frame->parent = parent;
    if (parent == nullptr) {
        // Without a parent and without the flag the frame stays outside the tree, which counts as
        // success.
        if (add_flag != 1)
            return RC_OK;
        if (g_root != nullptr)
            return mess_report("S-0228-COMM-FRAME_TREE_ERROR", kArea);
        g_root = frame;
        return RC_OK;
    }
    // The walk holds the address of a link rather than a frame, so an empty child list needs no
    // case of its own. Appending at the end keeps the children in the order they were added.
    FrmFrame **link = &parent->first_child;
    while (*link != nullptr)
        link = &(*link)->next_sibling;
    *link = frame;
    return RC_OK;
}

// Refuses a frame with children, since unlinking it would cut them off from the tree. A frame
// without a parent that is not the root passes with its links cleared.
Rc FRM_DelTree(short root_flag, FrmFrame *frame)
{
    if (frame->first_child != nullptr)
        return mess_report("S-0226-COMM-FRAME_HAS_CHLDRN", kArea);
    if (frame->parent != nullptr) {
        // Stops at the link that points to the frame, whether it is the parent's first_child or a
        // sibling's next_sibling, so the first child is removed like the others.
        FrmFrame **link = &frame->parent->first_child;
        while (*link != nullptr && *link != frame)
            link = &(*link)->next_sibling;
        // The parent does not list the frame; the links are left as they were and the error is
        // reported.
        if (*link == nullptr)
            return mess_report("S-0240-COMM-INV_FRAME_TREE", kArea);
        *link = frame->next_sibling;
    } else if (g_root == frame && root_flag == 1) {
        g_root = nullptr;
    }
    frame->first_child = nullptr;
    frame->next_sibling = nullptr;
    frame->parent = nullptr;
    return RC_OK;
}

// Sets 1 when found and 3 for a null frame, and otherwise leaves result alone, so the caller has
// to preset it to 0. A result that is already 1 is kept without a search, which lets one variable
// collect several calls.
void FRM_TreeContains(FrmFrame *start, FrmFrame *frame, short *result)
{
    if (frame == nullptr) {
        *result = 3;
        return;
    }
    if (*result == 1)
        return;
    descendants_walk(start, frame, result);
}

// The frame's address is compared with those in the tree but not read through, so the test also
// works for a pointer whose frame may have closed.
bool frm_frame_open(FrmFrame *frame)
{
    FrmFrame *root = FRM_GetRootFrame();
    if (frame == nullptr || root == nullptr)
        return false;
    if (root == frame)
        return true;
    short found = 0;
    FRM_TreeContains(root, frame, &found);
    return found == 1;
}

// When no frame has the name, out and result stay as they were; preset both. Missing arguments set
// result to 3.
void FRM_TreeFindByName(FrmFrame *start, FrmFrame **out, const char *frame_id, short *result)
{
    if (out == nullptr || frame_id == nullptr || frame_id[0] == '\0') {
        *result = 3;
        return;
    }
    if (FrmFrame *found = find_by_name(start, frame_id)) {
        *out = found;
        *result = 1;
    }
}

// Builds the object that holds the values of a frame object, an Array for a table and an Entity
// otherwise, with service columns followed by one column per field. When one exists already, its
// values are carried over, so the call can follow a change of the field list.
Rc FRM_CreateInternObject(FrmFrame *frame, FrmObject *object)
{
    TraceScope trace("FRM_CreateInternObject");
    if (object->kind == FRM_KIND_NO_OBJECT)
        return RC_OK;
    const bool table = object->kind == FRM_KIND_TABLE;
    const bool with_values = frm_kind_holds_values(object->kind);
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    names.push_back("ZZ_UPDATE_ROW");
    types.push_back(KDT_SHORT_TYPE);
    lengths.push_back(2);
    if (table) {
        names.push_back("ZZ_SEL_MARK");
        types.push_back(KDT_SHORT_TYPE);
        lengths.push_back(2);
        names.push_back("ZZ_ROW_ID");
        types.push_back(KDT_LONG_TYPE);
        lengths.push_back(4);
    }
    // Number of service columns before the first field: 3 for a table, 1 otherwise. Field 0 of a
    // table is thus column 3 of the descriptor.
    const std::size_t service = names.size();
    for (short i = 0; i < object->field_count; ++i) {
        names.push_back(object->fields[i].id);
        types.push_back(to_stored(object->fields[i].data_type));
        lengths.push_back(object->fields[i].data_length);
    }
    MDsc descr = nullptr;
    void *block = nullptr;
    // Values are asked for together with the descriptor just for kinds that hold a single record;
    // a table keeps its values in rows.
    if (MDscCreate(&descr, 0, (with_values && !table) ? 1 : 0, &block, static_cast<short>(names.size()), names.data(),
                   types.data(), lengths.data()) != RC_OK)
        return RC_FAILED;
    // MDscCreate takes no precision, so it is put into the flags afterwards, masked to leave the
    // other bits alone.
    for (short i = 0; i < object->field_count; ++i) {
        MDscEl &el = descr[service + static_cast<std::size_t>(i)];
        el.flags = (el.flags & ~MDSC_PRECISION_MASK) |
            ((static_cast<uint32_t>(object->fields[i].precision) << MDSC_PRECISION_SHIFT) & MDSC_PRECISION_MASK);
    }
    // The old object has to survive until its values are copied and the new one is ready; it is
    // removed further down.
    DataObj *old = object->internal;
    DataObj *fresh = nullptr;
    if (table) {
        // The owner frees the new Array if copying the old rows fails, and release hands it over
        // after that.
        ArrayOwner array;
        // MAX_ROW_NO rows in one block; without one, rows are allocated one by one.
        if (ArrayCreateAdv(&array.a, descr, 1, 1, nullptr, object->max_rows > 0 ? object->max_rows : 0, 0) != RC_OK)
            return RC_FAILED; // descr went with the failure
        if (old != nullptr && old->kind == OBJ_ARRAY && static_cast<Array *>(old)->row_count > 0 &&
            ArrayCopyToExisted(array.a, static_cast<Array *>(old), 0) != RC_OK)
            return RC_FAILED;
        fresh = array.release();
    } else {
        Entity *entity = EntityCreate(object->id, &descr, 1);
        if (entity == nullptr) {
            // After a failed EntityCreate the descriptor is freed here, unlike in the table
            // branch, where the failing call has already taken it.
            MDscFree(descr, 1);
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        }
        if (old != nullptr && old->kind == OBJ_ENTITY) {
            // Values move by name, not by position, because the field list may have changed. An
            // Entity whose first element has no value storage receives nothing.
            MDsc from = static_cast<Entity *>(old)->descr;
            for (short i = 0; from != nullptr && from[i].name != nullptr; ++i)
                if (from[i].value != nullptr && entity->descr[0].value != nullptr)
                    DescrBuilder(entity->descr).set(from[i].name, 0, from[i].value);
        }
        fresh = entity;
    }
    // The Set finds its elements by name, and the object's id is the key for both the removal and
    // the lookup below.
    ObjSetName(fresh, object->id);
    // The Set is created with the first object that needs it. On failure the old object is still
    // in place and just the new one is freed.
    if (frame->internal_objects == nullptr && (frame->internal_objects = SetCreate("")) == nullptr) {
        ObjFree(fresh, 1);
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    // The old object carries the same name, so it goes before the new one is added; otherwise the
    // lookup by name could meet the old one.
    if (old != nullptr)
        SetDelElByName(frame->internal_objects, object->id);
    // Cleared so that a failure in the next step leaves no pointer to the removed object.
    object->internal = nullptr;
    if (SetAddEl(frame->internal_objects, fresh, 1) != RC_OK)
        return RC_FAILED;
    // The address is asked back from the Set, which owns the object from now on; the frame object
    // just borrows it.
    object->internal = SetGetAddressByName(frame->internal_objects, object->id);
    return object->internal != nullptr ? RC_OK : RC_FAILED;
}
