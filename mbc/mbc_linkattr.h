// mbc/mbc_linkattr.h - the values a link written by a mass change takes from
// its rule and from the class metadata: the rule's effectivity dates and the
// key attributes still unknown (the next find number under the parent).
//
// Results: 1, 3 (reported where a message exists), 5 not found.
#pragma once

#include "core/result.h"
#include "mbc/mbc_util.h"

// DATE_EFF_FROM and DATE_EFF_THRU of a link the current rule writes (an empty
// RULE_EFF_TO is the open end). *has_dates 0 (and no descriptor) for a link
// class without date effectivity.
[[nodiscard]] Rc MBC_DateEffecitivityOnLink(const char *link_class, MDscOwner &out, short *has_dates);
// Writes the current rule's non-empty dates into a stored object and reads
// it back into the descriptor.
[[nodiscard]] Rc MBC_ChangeDateEffectivity(const char *cls, MDscEl *object, short end_mode);
// The key attributes of a new link that neither descriptor gives.
[[nodiscard]] Rc IsAdditionsOnLinkKey(const char *link_class, const MDscEl *parent_key, const MDscEl *known,
                                      MDscOwner &additions, short *flag);
// Those attributes filled from the numbering masks (FIND_NO: the number after
// the highest under the parent).
[[nodiscard]] Rc MBC_CreateDefaultsForLinkAttrs(const char *link_class, const MDscEl *parent_key, const MDscEl *known,
                                                MDscOwner &additions, short *flag);