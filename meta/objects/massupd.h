// meta/objects/massupd.h - mass update: the SET values taken from a frame
// object, applied to the object behind every selected row of a list.
//
// The rows are the selected rows of the method that opened the calling
// frame, in its list frame object; for each one the key descriptor is
// emptied and filled anew from that row only (the row's fields of the class,
// or for a link class the referencing attributes of the members named in the
// alias list, taken from the row's fields of the member classes), so an
// update never reaches an object that no selected row designates. A row
// that cannot fill every part of the key is refused before anything is
// written for it. Each row's update is committed at once.
//
// Results: 1, 3 (reported).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"
#include "meta/query/dqur_types.h"

struct MDscEl;
struct FrmObject;

// The frame object's fields of cls (attribute names) that are not empty,
// without ZZ_ID, DB_ZZ_ID and the keys of the class's main identifier; none
// left: E-0234-COMM-UPD_QUE_NOT_DEF and 3. Values copied, or with value mode 2
// pointing into the frame object.
[[nodiscard]] Rc DCOM_Obj_MDscForSetClause(MDscEl **out, short name_mode, short value_mode, void **block,
                                           FrmObject *object, const char *cls);

// Updates the object of every selected row with the SET values (reference
// policy: the setup value DELETE_SIGN of the context's class; missing or
// out of 0..2: 0, and the user is asked when other objects reference an
// object). A row deleted meanwhile: W-0203-COMM-ALREADY_DEL_ROW and the next
// row. The option DB_UPD=0 changes only the list rows.
[[nodiscard]] Rc DCOM_Obj_MassUpdate(MethCtx *ctx, MDscEl *set_values, MDscEl *key, const LinkDescr *ld, short ld_count,
                                     const char *alias_list);
