// meta/query/listfill.h - filling list and panel frame objects with the
// objects of a class or from a stored query, and the select into an Array
// that a user can stop.
//
// Results: 1, 3 after a reported failure, 5 when a select returned nothing.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "db/fsql_lists.h"

struct Array;
struct FrmObject;
struct MDscEl;
struct QueryTemplate;

// *row: the layout of the frame object's rows (a panel's shares the Entity's
// values, a table's has its own); *part: its elements of the fields of cls
// (every field with a class when cls is null), each named after its field's
// attribute. Both are freed by the caller (MDscFree, part first).
[[nodiscard]] Rc DCOM_Quer_GetBaseMDsc(FrmObject *fo, const char *cls, MDscEl **row, MDscEl **part);

// Fills the frame object with the objects of cls (its fields of cls are the
// columns; extra is a condition from metadata). keep: keep the rows already
// there; empty_row 1: add a row with every value empty, sorted first.
[[nodiscard]] Rc DCOM_Quer_BaseClassFullList(FrmObject *fo, const char *cls, short keep, const char *extra,
                                             short empty_row);

// Fills a list from a stored query over the classes of its fields: the
// stored conditions are applied to a select of the fields (mapping as for
// MSEL_ChangeSelect), ordered by DCOM_Quer_CreateOrderBy(order_text).
[[nodiscard]] Rc DCOM_Quer_FullList(FrmObject *fo, const QueryTemplate *stored, const MDscEl *mapping,
                                    const char *order_text, short keep);

// A select into *array (made with the select's layout, buffer and buffer_rows
// when null) that counts first and, for 50 rows or more, shows the stop
// panel and stops when the user asks, keeping the rows read. key: rows whose
// key values are already in the Array are skipped. limit: at most that many
// rows (0 none). growth: rows added when a growing Array is full. shrink:
// a growing Array is cut to its rows at the end. by_order: copy a row into a
// given Array by position instead of by name.
[[nodiscard]] Rc SelectToArrayWithStop(const char *statement, SelListEl *sel, QueryDescrEl *values,
                                       const MDscEl *classes, short open_mode, Array **array, const MDscEl *key,
                                       int32_t limit, int32_t growth, short shrink, void *buffer, int32_t buffer_rows,
                                       short by_order);
