// mbc/mbc_editor.h - what the rule-editing script methods share: options
// with their defaults, the frame object a method works on (option FRM_OBJ,
// else the context's target), panels and lists, the rule on a panel, rows
// of a list, the opener of a frame, and named objects of the client data.
//
// Results: 1, 3 (reported where a message exists), 5.
#pragma once

#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

struct Array;
struct DataObj;
struct FrmObject;
struct MethCtx;

namespace mbced {

// The option's value as it stands (blank included); def only when absent.
[[nodiscard]] std::string opt_as_is(const MethCtx *ctx, const char *name, const char *def);
[[nodiscard]] bool present(const MethCtx *ctx, const char *name);

// The frame object named by FRM_OBJ in the calling frame, else the target.
[[nodiscard]] FrmObject *frame_object(const MethCtx *ctx);
[[nodiscard]] bool is_panel(const FrmObject *fo);
[[nodiscard]] bool is_list(const FrmObject *fo);

// The values a panel (row 0) or a list row shows for the attributes of cls,
// named by attribute.
[[nodiscard]] Rc class_values(FrmObject *fo, const char *cls, int32_t row, MDscOwner &out);
// The panel's own record (every field under its id); null for a list.
[[nodiscard]] MDscEl *panel_record(FrmObject *fo);
// Whether the panel shows every named field.
[[nodiscard]] bool shows(FrmObject *fo, std::initializer_list<const char *> names);
// Rows of a list as owned copies.
[[nodiscard]] Rc list_rows(FrmObject *fo, mbc::Rows &out);

// The context the frame was opened with, or null.
[[nodiscard]] MethCtx *opener(const MethCtx *ctx);

// The first named object of the client data (names compared without regard
// to case and trailing blanks), or null.
[[nodiscard]] DataObj *cld_find(const MethCtx *ctx, const std::string &name);
// Appends an Array under the name to the client data (the data then owns it).
[[nodiscard]] Rc cld_add(const MethCtx *ctx, Array *a, const std::string &name);
// Removes the first named object.
[[nodiscard]] Rc cld_remove(const MethCtx *ctx, const std::string &name);

// An Array of owned rows (the first row's layout; empty: the layout given).
[[nodiscard]] Rc array_of(const mbc::Rows &rows, const MDscEl *layout, Array **out);

// The first identifier of cls filled by name from the values.
[[nodiscard]] Rc ident_from(const char *cls, const MDscEl *values, MDscOwner &out);

} // namespace mbced
