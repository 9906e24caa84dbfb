// meta/from_product.h - what the metadata layer needs from the product layer
// above: the link services ask for the revision in effect (product/revactive.h
// defines it).
#pragma once

#include <cstdint>

// A malloc'ed copy of the REVISION text of the revision of key active at
// date under status_mask, which the caller frees; null when there is none or
// on a database error.
char *DVRS_REV_GetActiveRev(const char *cls, const char *key, int32_t date, short status_mask);
