// gui/frm_mdsc.h - class descriptors of frame objects: the bridge between the
// values a frame object stores under field ids and the descriptors methods
// exchange, named by attribute names (or complex names, or field ids).
//
// Field selection by a class-or-alias text: with naming 2 and a text of at
// most 3 characters the fields of that usage; else the fields of that alias
// (text of at most 3 characters); else the fields of that class; without a
// text every field bound to a class. Naming: 0 attribute names (complex names
// while a complex-name switch is on), 1 field ids, 2 attribute names.
// Value mode 2 binds the descriptor to the object's values (a table's current
// row); those pointers stay valid while the row exists. Service elements
// (ZZ_UPDATE_ROW, ZZ_SEL_MARK, ZZ_ROW_ID) are never written from outside.
#pragma once

#include <string>

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

struct MDscEl;
struct MethCtx;

void FRM_SetAliasNamesSwitch(short on);
[[nodiscard]] short FRM_GetAliasNamesSwitch();

[[nodiscard]] Rc FRM_MDscCreateWithoutServ(MDscEl **out, short name_mode, short value_mode, void **block,
                                           const MDscEl *source);
[[nodiscard]] Rc FRM_MDscCreateServ(MDscEl **out, short name_mode, short value_mode, void **block,
                                    const MDscEl *source);
[[nodiscard]] Rc FRM_MDscCreateClass(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *object,
                                     const char *cls, short naming);
[[nodiscard]] Rc FRM_ChangeNamesToComplex(MDscEl *descr, short name_mode, const short *index_list, FrmObject *object);
Rc FRM_MDscCopyClFromCurrRow(MDscEl **out, short name_mode, void **block, FrmObject *object, const char *cls,
                             short naming);
[[nodiscard]] Rc FRM_MDscCopyClFromRow(MDscEl **out, short name_mode, void **block, FrmObject *object, const char *cls,
                                       short naming, int32_t row);
Rc FRM_MDscCopyClToCurrRow(MDscEl *source, FrmObject *object, const char *cls, short by_field_ids);
Rc FRM_MDscCopyClToRow(MDscEl *source, FrmObject *object, const char *cls, short by_field_ids, int32_t row);
// n >= 0: the n-th selected row (from 0); n < 0: the last selected row. 5 when there is none.
[[nodiscard]] Rc FRM_MDscCopyClFromSelectedRow(MDscEl **out, short name_mode, void **block, FrmObject *object,
                                               const char *cls, short naming, int32_t n);
[[nodiscard]] Rc FRM_MDscCopySelectedRow(MDscEl *target, FrmObject *object, int32_t n);
// The position of the n-th selected row (0-based) of a list; -1 when it has
// fewer selected rows or is no list.
[[nodiscard]] int32_t FRM_Fro_GetSelectedElNum(FrmObject *object, int32_t n);
// The same over the row ids a method context collected for its target: a row
// deleted meanwhile gives way to the one selected before it; none left is
// W-0304-COMM-ALREADY_DEL_ROW and 5. A panel copies its values at once.
[[nodiscard]] Rc FRM_MDscCopyAFOSelectedRow(MDscEl *target, MethCtx *ctx, int32_t n);

[[nodiscard]] short FRM_CheckClassReference(FrmObject *object, const char *name);
[[nodiscard]] short FRM_IsClAliasesUsed(FrmObject *object);
[[nodiscard]] Rc FRM_CheckClassAlias(const char *name, char *out_class, FrmObject *object, short *is_alias,
                                     short *one_alias);
[[nodiscard]] Rc FRM_GetRefDBIDFld(FrmField *field, FrmField **out);
[[nodiscard]] short FRM_IsRefToUDTp(const FrmField *field);
// A reference field's value and the value of its database-id field ("DB_"
// and the field's name) in the given row (panels: row ignored).
struct FrmRefID {
    int32_t id;
    short db_id;
};
[[nodiscard]] Rc FRM_GetRefToID(FrmRefID *out, FrmField *field, int32_t row);

// Descriptors of an object's internal elements (service fields included) or of
// its fields only, named by field id, or by attribute name for the fields the
// class text chooses. Value modes 2 and 3 point at the object's values (a
// table's current row, row 0 when none is current).
[[nodiscard]] Rc FRM_MDscCreateIntrnNames(MDscEl **out, short name_mode, short value_mode, void **block,
                                          FrmObject *object, const char *cls);
[[nodiscard]] Rc FRM_MDscCreateFldNames(MDscEl **out, short name_mode, short value_mode, void **block,
                                        FrmObject *object);
// A field's value as display text of at most length - 1 characters.
Rc FRM_GetFldStr(FrmFrame *frame, FrmField *field, const void *value, char *text, short length);
// The same as a string, for a caller that shows whatever text came out.
std::string frm_field_text(FrmFrame *frame, FrmField *field, const void *value, short length);
// Stores a typed text under the field's id in target (a value id for a
// user-defined-type field, found by its short description or code).
[[nodiscard]] Rc FRM_GetFldStr2MDsc(FrmFrame *frame, FrmField *field, char *text, MDscEl *target);
