// meth_title.h - the title line that many methods put at the top of a frame:
// a panel field whose title text is a dictionary template with "&"
// parameters, and an optional icon field "MAIN_ICON".
//
// Title options: "TIT_OBJ" (the title panel, default the target frame
// object), "TTL_FLD_NM" (the title field, default "TITLE"), "TITLE" (the
// dictionary key of the template, default the field's own title) and
// "MAIN_ICON" (the icon name, default "prlicon." and the class name).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Reads the title options of the context, then of the method context that
// opened the calling frame. Each out text is malloc'ed (free()) or null when
// absent. 1; 3 when the title frame object is not a panel
// (S-0028-COMM-INV_FR_OBJ_TYPE) or has no such title field.
[[nodiscard]] Rc DCOM_Gen_FindTitlePars(MethCtx *ctx, char **title_key, char **field_name, char **icon_name);

// Fills the title field of the panel title_obj (null: the target) from the
// template in the context and class, and its MAIN_ICON field's icon. 1; 3 for
// a panel without the field or not a panel; a failed substitution's result.
[[nodiscard]] Rc DCOM_Gen_TitleInit(MethCtx *ctx, const char *class_name, const char *title_key, const char *field_name,
                                    const char *icon_name, FrmObject *title_obj);

// The two together: the title options of ctx, then the title of title_obj
// filled by init_ctx for class_name. When needs_key, options without a title
// key fill nothing. The options' result when they are not found, else the
// initialisation's.
[[nodiscard]] Rc DCOM_Gen_TitleFromOptions(MethCtx *ctx, MethCtx *init_ctx, const char *class_name,
                                           FrmObject *title_obj, bool needs_key);
