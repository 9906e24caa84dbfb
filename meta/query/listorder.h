// meta/query/listorder.h - the ORDER BY of a list frame object's select,
// built from its fields.
#pragma once

#include "core/result.h"

struct FrmObject;

// order_text: null or empty for the default order of the BASE_CLASS, one name (a
// field alias or the class of a field without alias) for that class's
// default order, else items "alias.attribute" separated by commas. *out is
// malloc'ed (" ORDER BY ..."), or null when no item matches a field.
[[nodiscard]] Rc DCOM_Quer_CreateOrderBy(const FrmObject *fo, const char *order_text, char **out);
