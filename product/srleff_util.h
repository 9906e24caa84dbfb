// product/srleff_util.h - what the serial-effectivity methods share: the
// serial class of the tree type, values of records and list rows as texts,
// range defaults and matches, bound selects into Arrays, and the key of a
// part-list row completed from the panel that shows its parent.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct Array;
struct FrmObject;
struct MDscEl;
struct MDscOwner;
struct MethCtx;

namespace srl {

inline constexpr const char *kArea = "Serial Effectivity";

// One bound value of a select: the column whose type the value takes, and the text.
struct Bind {
    std::string table;
    std::string column;
    std::string value;
};

// 1 when suffix is a usable tree-type suffix, else 3 (reported).
[[nodiscard]] Rc check_suffix(const std::string &suffix);
// "SRL_EFFCT_" + the TYPE_SUFFIX read at three levels; *from the level that
// supplied it. 3 when absent (silent) or unusable (reported).
[[nodiscard]] Rc serial_class(const MethCtx *ctx, std::string &cls, const MethCtx **from);
// The text of an element of a record (trailing blanks cut; "" when absent).
std::string value_text(const MDscEl *record, const char *name);
// An empty element of the record takes the text.
void default_end(MDscEl *record, const char *name, const char *text);
// The range columns (link key, END_ITEM, SERIAL_FROM, SERIAL_THRU) of
// source into record, where source holds them.
[[nodiscard]] Rc copy_range_values(MDscEl *record, const MDscEl *source);
// SERIAL_FROM <= serial <= SERIAL_THRU of a range (as numbers when all three
// are digits only, else as texts).
bool covers(const MDscEl *range, const std::string &serial);
// Every field of the range whose name the list row has takes its value.
void write_range(FrmObject *list, int32_t row, const MDscEl *range);
// The select with bound values into a new Array (*rows, the caller's). 1, 5, 3.
[[nodiscard]] Rc bound_select(const std::string &sql, const std::vector<Bind> &binds, Array **rows);
// The select into the list's Array, rows renumbered. 1 (also for no rows) or 3.
[[nodiscard]] Rc fill_list(FrmObject *list, const std::string &sql, const std::vector<Bind> &binds);
// The key of the link of a list row: the link identifier's elements from the
// row, empty ones from the panel (the referenced attribute's value), and
// END_ITEM when given. 1 or 3.
[[nodiscard]] Rc link_pattern(FrmObject *list, int32_t row, FrmObject *panel, const std::string &link_class,
                              const MDscEl *ident, const std::string &end_item, MDscOwner &key);
// END_ITEM / WHERE_USED of the end-item list: the own PARAM with the second
// invoking context's option text, then the invoking context, then the second
// invoking context's PARAM.
bool end_item_option(const MethCtx *ctx, const char *name);

} // namespace srl
