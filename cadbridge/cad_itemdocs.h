// cadbridge/cad_itemdocs.h - structure links of two documents and the
// removal of one child line of an item, with the transaction end mode the
// caller chooses (the exports commit, as the API library's links do; the
// item replacement keeps its steps in one transaction).
#pragma once

#include <string>

#include "cadbridge/cad_internal.h"

namespace cad {

// Links (link) or unlinks the child document under the parent. Linking puts
// the child's effective revision into the child record first (asked when
// ask is set; with questions off the given revision stays). mode < 0: the
// API library's committing link and unlink; else the end mode passed on.
// An existing link (linking) and a missing one (unlinking) count as 1.
int doc_ps_link(CadDocRecord &parent, CadDocRecord &child, bool link, bool ask, int mode);

// Removes the structure line of the child under the parent revision with
// that find number (mode < 0: the API library's committing unlink); its
// find number and quantity come back. The API library's result.
int unlink_child_item(const char *parent_key, const char *parent_revision, const char *child_key,
                      std::string &find_no, std::string &quantity, int mode);

} // namespace cad
