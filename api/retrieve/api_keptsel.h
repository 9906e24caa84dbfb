// api/retrieve/api_keptsel.h - the class selects of the retrievals by
// attribute values, kept for the next call of the same shape.
//
// A retrieval's statement follows from its class, the attributes it compares
// and whether each value compares by pattern, the authorisation switch and
// the class's query-authorisation rule, the order and the revision
// condition; the caller writes all of them into the key. The selects of the
// objects linked through a standard link are kept the same way, keyed by the
// link, its two members, the compared attributes and patterns and the
// revision condition (they leave the query authorisation out). Values are bound
// anew on every call. The kept selects are all dropped whenever the table
// descriptions or the class metadata are read anew (connects and
// disconnects included) and whenever another user is logged in.
#pragma once

#include <string>

#include "core/mdsc_owner.h"

namespace api {

struct KeptSelect {
    std::string statement;
    MDscOwner classes; // the class descriptor the statement runs with
};

// The select kept under key (null when none); valid until the next call of
// keep_select or kept_select.
const KeptSelect *kept_select(const std::string &key);
// Keeps statement and classes (taken over) under key; the kept select.
const KeptSelect *keep_select(const std::string &key, const char *statement, MDscEl *classes);

} // namespace api
