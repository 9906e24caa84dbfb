// methods/field/fld_util.h - what the list and field methods share: the frame
// object an option names, typed writes into a panel or a table row, and a
// value as text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

namespace fld {

// The frame object named by the option (option text, then PARAM) in the
// calling frame, else the context's target. A name that names no frame
// object: E-0127-COMM-WRONG_FRM_OBJ_ID in area and null (quiet with a null area).
FrmObject *frame_object(const MethCtx *ctx, const char *option, const char *area);
// Writes one value, converted to the field's type, into the panel (row < 0)
// or the Array row (from 0) of a table, which is then marked updated. show 1
// redisplays a panel that has its widget; otherwise the object is marked pending.
[[nodiscard]] Rc put_value(FrmObject *object, int32_t row, const char *field_id, short type, short length,
                           const void *value, short show);
// A field's value as text, trailing blanks cut ("" when empty or absent);
// row as put_value.
std::string text_of(FrmObject *object, int32_t row, const char *field_id);
// Splits NAME=VALUE pairs of an option text (quoting allowed); false for a
// syntax error or no pair.
bool pairs(const char *text, std::vector<std::pair<std::string, std::string>> &out);

} // namespace fld
