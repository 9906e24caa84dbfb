// cadbridge/cad_structrep.h - what other files of the bridge use of the
// structure report parse.
#pragma once

#include "cadbridge/cadbridge.h"

namespace cad {

// The reduced parse of the tree locks: file lines, plain relations ("RD"
// without designations), formats; no listing, no questions.
Status parse_struct_for_tree(const char *vendor, ParsedStructRep *parsed, CadDsetFormats formats);
// Gives back the memory kept for the records of the next parse (when the
// session closes).
void release_parse_memory();
// "DOC" 0, "DATASET" 1, "ITEM" 2 (case ignored), anything else 99.
int attr_class_kind(const char *class_name);

} // namespace cad
