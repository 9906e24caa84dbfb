// tools/erp_set_common.h - what the steps of an extract run at once share:
// the way back to the item road, the size of a bound key list.
#pragma once

#include <cstddef>

#include "tools/erp_extract_run.h"

namespace erp::at_once {

using cbom::number_bind;
using cbom::text_bind;

inline constexpr size_t kChunk = 1000; // keys bound per statement at most
inline constexpr const char *kSpecialKeyChars = "&\"'\\?%*";

// The run cannot be done at once: it goes item by item (after a rollback
// when the writes had begun).
struct Unsupported {};

[[noreturn]] inline void give_up()
{
    throw Unsupported{};
}

} // namespace erp::at_once
