// methods/rules/fldopt_util.h - what the field rule methods share: a panel's
// fields and values, the user-defined type a field shows, the code of a
// type value, typed writes of texts, and the scroll to a failed field.
#pragma once

#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct FldRule;

namespace fldo {

// The field of the frame object by id, or null (no message).
FrmField *field(FrmObject *object, const std::string &id);
// The values of the frame object by field id (a list: its current row).
bool row(FrmObject *object, MDscOwner &out);
// The user-defined type a field shows ("" for none): its own reference,
// else the type of its attribute in the field's class (else cls).
std::string type_of(const FrmField *f, const std::string &cls);
// The TYPE_CODE (and ORDER_NO) of a value id given as text; false when the
// type has no live value of that id.
bool code_of(const std::string &type, const std::string &id_text, std::string &code, int *order = nullptr);
// The value id of a code, -32767 (the empty short) when the type has none.
[[nodiscard]] short id_of_code(const std::string &type, const std::string &code);
// Writes a text into a panel field, converted to the field's type.
Rc set_text(FrmObject *panel, const FrmField *f, const std::string &text, bool show);
// Scrolls the panel so that the field is visible (with windows only).
void show_field(FrmObject *panel, FrmField *f);
// The class of a rule method: the context's class, else the panel's.
std::string class_of(const MethCtx *ctx);
// The field rules of cls (FLDO_GetRules), or null when they cannot be read.
const std::vector<FldRule> *rules_of(const std::string &cls);

} // namespace fldo
