// meta/objects/frmsvc.h - frame services of the script methods: the class's
// fields shown in a frame object as descriptors, their access and
// visibility, and descriptors handed to later methods through client data.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;
struct FrmObject;

// *by_attr: the class's fields shown in the frame object under their
// attribute names (value mode 1 own values, 2 values pointing into the
// current row); *by_field: the same fields under their field ids with own
// values, which with value mode 1 and share set lie in *by_attr's block
// (free *by_field first). Either output may be null. 1 or 3.
[[nodiscard]] Rc DCOM_MDscCreateDisplayed(MDscEl **by_attr, MDscEl **by_field, short value_mode, short share,
                                          FrmObject *object, const char *cls);

// Without an index list every field the descriptor names (field id, else
// attribute name) gets the access mode. With one, each listed element of
// the descriptor (indexes past its end skipped) gets the access mode when
// flag is set, else the visibility (visibility 2 also makes it editable,
// access 1). Widgets are not redrawn.
void DCOM_SetAccessMode(FrmObject *object, const MDscEl *fields, short flag, short mode, const short *index_list,
                        short index_count);

// Wraps *holder in an Entity of that name (taking it over: *holder becomes
// null) and stores it in the context's client data, replacing an element of
// the same name. 1 or 3.
[[nodiscard]] Rc DCOM_StoreEntityInCLD(MethCtx *ctx, const char *name, MDscEl **holder);
