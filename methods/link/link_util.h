// methods/link/link_util.h - what the link methods of this folder share.
//
// Results: 1, 3.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>

#include "meta/query/dqur_types.h"

struct MDscEl;

namespace linkm {

// A row for a list of linked objects: the stored member (basic alias) that
// the link record references, then the link record's own values, merged into
// *row (a new descriptor when null). A member that is gone leaves only the
// link's values.
[[nodiscard]] Rc list_row(const std::string &link_class, const LinkDescrOwner &ld, const char *alias,
                          const MDscEl *record, MDscEl **row);

// Tells the person how many new links of the class were stored (none too:
// candidates already linked are passed over), the class named by its title
// (I-0002-COMM-LINKS_STORED).
void report_stored(const std::string &link_class, std::size_t count);

// Whether links of the class from the source alias to the target aliases
// (a list as DCOM_MakeAliasList reads it) carry attributes of their own. 1 or 3.
[[nodiscard]] Rc has_added_attributes(const char *link_class, const char *targets, const char *source, bool *has);

} // namespace linkm
