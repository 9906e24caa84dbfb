// vault/undolist.h - choosing the objects whose check-out is undone.
//
// OBJECT_UndoList appends the objects of a source (a row Array, or an Entity
// of one object) to an undo list (the layout of vault/undo.h). In the
// complete modes it follows, through the copy-link setup, the links whose
// check-out cascaded (setup value 3 or 4) back to the objects checked out
// along with each one, and adds them too (OBJECT_FindLinkClasses,
// OBJECT_LinkClassAddLinks). An object already in the list is neither added
// nor followed again, so cycles of links end.
//
// OBJECT_UndoVerifyLinks moves from the checked list to the other list every
// object whose undo would leave behind a linked new revision (non-blank
// PREV_REVISION) checked out with it that is not in the checked list, and
// starts again from the first row after each move.
//
// Undo modes: 0 simple, 1 simple with a question per object, 2 complete,
// 3 complete with questions. The ask switch is 0 while a question is asked
// per object; the reply "all" sets it to 1 and the mode to 2 for the rest of
// the build. Nothing is written to the database.
//
// Results: 1, 2 (the user cancelled), 3 (reported unless said), other codes
// of the object store.
#pragma once

#include "core/result.h"

struct Array;
struct DataObj;
struct MDscEl;

inline constexpr int UNDO_SIMPLE = 0;
inline constexpr int UNDO_SIMPLE_INT = 1;
inline constexpr int UNDO_COMPLETE = 2;
inline constexpr int UNDO_COMPLETE_INT = 3;

[[nodiscard]] Rc OBJECT_UndoList(const char *cls, DataObj *source, int *mode, short *ask, short use_marks, Array *list,
                                 const char *eo);
[[nodiscard]] Rc OBJECT_FindLinkClasses(const char *cls, short *ask, Array *list, int *mode, const char *eo,
                                        const MDscEl *object);
[[nodiscard]] Rc OBJECT_LinkClassAddLinks(const char *link_class, const char *alias, const MDscEl *setup_row,
                                          short *ask, short setup_value, const MDscEl *object, Array *list, int *mode,
                                          const char *eo);
[[nodiscard]] Rc OBJECT_UndoVerifyLinks(Array *checked, Array *other, short *checked_refresh, short *other_refresh);
