// classattr.h - class structures: the attribute descriptors of a class.
//
// A class's structure is read from ZZ_CLASS_ATTR (or its local table) on
// first use and kept in the resource cache (type 1, 160 entries, least
// recently used dropped first). A structure handed out is borrowed: it stays
// valid until the next structure is loaded or free_buffers runs.
//
// ZZ_ID and DB_ZZ_ID are answered for every class, existing or not, with
// fixed descriptors (positions -2 and -1).
#pragma once

#include "core/result.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Position reported for an attribute that the structure lacks.
constexpr int16_t META_NO_POSITION = -32767;

Rc get_class_structure(const char *classId, ClassStructure **out);
// Reads the structures of those of the classes not cached yet in one select
// and keeps them as get_class_structure would, for a start that is known to
// need them all; a class without attributes is left for its first use to
// report. 1, or the read's failure (reported).
[[nodiscard]] Rc meta_read_class_structures(const std::vector<std::string> &classes);
// The select meta_read_class_structures makes for the classes: the key
// forms of those not cached yet, each once (none: nothing to read), and
// the tail and params of its load (params point into entries).
struct MetaClassStructuresRead {
    std::vector<ClassStructure> entries;
    std::string tail;
    std::vector<MetaParam> params;
};
[[nodiscard]] Rc meta_class_structures_read(const std::vector<std::string> &classes, MetaClassStructuresRead &read);
[[nodiscard]] Rc load_attrs(const char *classKey, ClassStructure &entry, std::size_t &blockSize);
Rc get_attr_descriptor(const char *classId, const char *attrName, ClassAttr **out, int16_t report);
Rc get_attr_descr_local(const ClassStructure *structure, const char *attrName, ClassAttr **out, int16_t *position,
                        int16_t report);
[[nodiscard]] Rc is_class_attribute(const char *classId, const char *attrName);

// Release routine of the cache type: frees the attribute block of one entry.
void free_class_attrs_buf(void *entry);
// Drops every cached class structure.
void destroy_class_attrs_buf();
