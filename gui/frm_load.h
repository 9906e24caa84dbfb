// gui/frm_load.h - loading a frame into its records, freeing it, and the tree
// of open frames.
//
// A load reads the frame row, the placements of its frame objects, the field
// rows and the event rows (from the session cache file when the frame was read
// before under the same configurations, gui/frm_cache.h), picks the objects of
// the configuration, makes fields, events and each object's internal data
// object, and optionally hangs the frame in the tree of open frames. A failed
// load leaves nothing behind: no frame, the tree as before.
//
// Internal data objects: data panels (kinds 0, 8, 9, 11) get an Entity with a
// values block, list tables (kind 1) an Array, kind 2 nothing, every other
// kind an Entity without values. Their descriptors begin with ZZ_UPDATE_ROW
// (tables also ZZ_SEL_MARK, ZZ_ROW_ID), then one element per field named by
// the field id.
//
// Process-wide, one thread: the root frame, the save-in-file sign (1 at
// start), the from-cache flag and cache offset of the load in progress.
// Messages in the area "Frames_Control"; results 1, 3 (reported), 5.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct MDscEl;

Rc FRM_FrameLoadDyn(const char *frame_id, MethCtx *ctx, short add_to_tree, FrmFrame *parent, FrmFrame **out,
                    FrmObject *invoking_obj, const char *target_obj_id, const char *class_name, MDscEl *field_descr,
                    short default_display, const char *configuration, short load_flags);
Rc FRM_FrameLoad(const char *frame_id, MethCtx *ctx, short add_to_tree, FrmFrame *parent, FrmFrame **out,
                 FrmObject *invoking_obj, short default_display, const char *configuration);
// Frees the frame, taking it out of the tree; nothing for null.
void FRM_Close(FrmFrame *frame);
// tree flag 1: leave the tree first (a frame that cannot leave is not freed).
// release 1: release the record, 0: clear it to zeros.
Rc FRM_Free(short tree_flag, FrmFrame *frame, short release);
// The same where the caller lets the frame go whatever the freeing gives.
void frm_free_frame(short tree_flag, FrmFrame *frame, short release);
void S_FRM_FreeObjects(FrmObject *objects, short count);
void FRM_FieldsFree(FrmField *fields, short count);
void FRM_EventsFree(FrmEvent *events);

[[nodiscard]] Rc FRM_AddTree(FrmFrame *frame, short add_flag, FrmFrame *parent);
[[nodiscard]] Rc FRM_DelTree(short root_flag, FrmFrame *frame);
void FRM_TreeContains(FrmFrame *start, FrmFrame *frame, short *result);
void FRM_TreeFindByName(FrmFrame *start, FrmFrame **out, const char *frame_id, short *result);
FrmFrame *FRM_GetRootFrame();
// Whether the frame is in the tree of open frames (by address: a frame that
// may be freed already is never read).
bool frm_frame_open(FrmFrame *frame);
// Makes a frame the root of the tree (null: none); the frame runtime uses it
// when a root frame is rebuilt.
void FRM_SetRootFrame(FrmFrame *frame);

Rc FRM_CreateInternObject(FrmFrame *frame, FrmObject *object);
[[nodiscard]] short FRM_GetMode(Set *cld);

// Substitutes the "&" references of a frame title (the method layer installs
// it): 1 with the new text in out, else the title stays as it was.
using FrmTitleSubstHook = Rc (*)(const char *text, MethCtx *ctx, const char *cls, char *out, std::size_t size);
void FRM_SetTitleSubstHook(FrmTitleSubstHook hook);

void FRM_SetSaveInFileSign(short value);
[[nodiscard]] short FRM_GetSaveInFileSign();
void FRM_SetTitSubstSign(short value);
[[nodiscard]] short FRM_GetTitSubstSign();
// The dictionary text of a title key while title substitution is on and the
// key has one; "" otherwise.
std::string frm_dictionary_title(const char *key);

// The load in progress: whether its lists come from the cache file.
struct FrmLoadState {
    short from_cache;
    long offset;
};
FrmLoadState &frm_load_state();

// Texts: copy with the blanks squeezed out, or with trailing blanks cut.
void frm_squeeze(char *target, std::size_t size, const char *text);
void frm_rtrim_copy(char *target, std::size_t size, const char *text);
