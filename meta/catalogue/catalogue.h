// catalogue.h - the class catalogue: classes, identifiers, hierarchy, references.
//
// Process-wide buffers loaded lazily from ZZ_CLASS_CTLG, ZZ_IDENTIFIERS,
// ZZ_KEYS_IN_ID and ZZ_CLASS_HRC (database or local table files), plus the
// class-to-identifier index built from them and the reference list (always
// from the database). Class ids given to the lookups are cut to 32 characters
// and upper-cased. Records handed out are borrowed and stay valid until
// free_buffers.
//
// Results: 1 found, 5 not found, 3 failure already reported.
#pragma once

#include "core/result.h"
#include "meta/catalogue/records.h"

#include <cstdint>
#include <string>
#include <vector>

// Loading.
[[nodiscard]] Rc create_class_catalogue_buf();
[[nodiscard]] Rc create_identifiers_buf();
[[nodiscard]] Rc create_keys_in_id_buf();
[[nodiscard]] Rc create_parson_buf();
[[nodiscard]] Rc create_class_ident_buf();
[[nodiscard]] Rc load_reference_classes();

// Catalogue. A database without ZZ_CLASS_CTLG has no usable catalogue: every
// class lookup then answers 5 without a message (the SQL layer asks for
// classes in databases of every kind).
[[nodiscard]] Rc meta_catalogue_ready(); // 1 loaded, 5 unusable, or the load's failure
Rc get_class(const char *classId, ClassCtlgRec **rec);
ClassCtlgRec **get_class_list(); // caller frees the array with delete[]

// Identifiers.
Rc get_identifiers(const char *classId, ClassIdentRec **first, int16_t *count);
[[nodiscard]] Rc get_ident(int identId, IdentRec **rec);
[[nodiscard]] Rc get_main_ident(const char *classId, IdentRec **rec);
Rc get_keys_in_id(int identId, KeyInIdRec **first, int16_t *count);

// Hierarchy. get_class_hierarchy hands out one allocation of count names of
// 33 bytes each (null when empty); the caller frees it with delete[].
[[nodiscard]] Rc get_class_hierarchy(const char *classId, char (**list)[33], int16_t *count, int recursive, int upward);
int16_t test_class_hierarchy(const char *classId, int16_t asSon);
bool is_sub_class(const char *classId, const char *ancestor);
bool is_related_class(const char *first, const char *second);

// References between classes. referencing_classes hands out a new array that
// the caller frees with delete[].
Rc referenced_classes(const char *classId, ClassRefRec **first, int16_t *count);
[[nodiscard]] Rc referencing_classes(const char *classId, ClassRefRec **list, int16_t *count);
int16_t is_referenced_class(const char *classId);
bool is_link_class(const char *classId);
bool is_link_for_given_class(const char *linkClassId, const char *classId);
[[nodiscard]] Rc EMET_FindLinkClass(const char *classId, const char *otherClassId, char *linkClassId);

// Reads ahead the class catalogue, the identifiers, their keys and the class
// hierarchy, those not loaded yet, in one round trip where the engine can,
// for a start that loads them all next in this transaction (meta_read_ahead):
// each load then takes its rows from there. Nothing is loaded here. The
// read of the classes' structures that meta_read_class_structures makes
// next for `classes` goes in the same round trip, and with `references` the
// read of the class references that meta_read_references makes next.
void meta_read_catalogue_ahead(const std::vector<std::string> &classes = {}, bool references = false);

// Loads the class references (the attributes that refer to another class),
// when they are not loaded yet, as the first look-up of one loads them: 1,
// also when there is none, or the reported failure.
[[nodiscard]] Rc meta_read_references();

// Frees every buffer of the class metadata and empties every registered
// resource-cache type, so that everything is read again on demand.
void free_buffers();

// The class key of the lookups: cut to 32 characters, trailing blanks cut,
// upper-cased, written into a zero-filled 33-byte buffer.
void meta_class_key(const char *classId, char key[33]);
// A class's entry in the resource cache of type `type`: the class key with
// its blanks squeezed, as the cache names it, written into `key`; the
// cache's result (1 with *entry, 5 when the class is not cached yet).
Rc meta_class_cache_entry(int type, const char *classId, char key[33], void **entry);
