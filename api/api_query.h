// api/api_query.h - the query-handle registry of the API library.
//
// Every result the library hands out (an Array of rows behind an
// ApiQueryHandle) is registered under its row descriptor, so that the
// descriptor exports can tell a query row from a client descriptor and the
// walking exports can refuse handles they do not know. The registry is a
// hash map keyed by the row descriptor's address: no limit but memory, and
// a lookup costs the same with ten results as with ten thousand.
//
// Flag bit 0 asks for user-defined-type values shown as their display
// texts: the walking exports then hand out a display row (one text element
// of 125 characters per attribute of a user-defined type, the row's own
// values for the others).
#pragma once

#include <cstdint>
#include <string>

#include "api/api_common.h"
#include "core/result.h"

namespace api {

inline constexpr uint32_t kQueryResolveTypes = 1;

} // namespace api

// Registers a result read from a class (may be null or empty). 1, or 3 after
// S-0215-COMM-RSRC_ALRDY_PRESENT or a failed build of the display row.
Rc DAPI_QueryHandleRegistr(Array *result, const char *class_name, uint32_t flags);
// Unregisters the result of a row descriptor: 1 (also when it was not
// registered), 3 for a null descriptor.
Rc DAPI_QueryHandleUnRegistr(const MDscEl *row);
// 1 when the descriptor is the row descriptor or the display row of a
// registered result, else 0.
[[nodiscard]] short DAPI_IsThisQueryHandle(const MDscEl *descriptor);
// Number of registered results.
std::size_t DAPI_QueryHandleCount();

namespace api {

// The display text of a value id of a user-defined type (the setup value
// UDTP_TEMPLATE, by default its SHORT_DESCR; at most 125 characters):
// "**DELETED**" for an id the type lacks, "" for the empty id.
std::string type_value_text(const char *type_name, const char *owner, short id);

} // namespace api
