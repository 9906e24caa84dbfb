// meta/objects/classmeta.h - the metadata rows of a derived class: copied from
// a source class with the suffix replaced, or deleted with the class.
//
// Each row is inserted and committed by itself; the copy goes on through the
// classes that reference the source and carry the suffix, each class once.
#pragma once

#include "core/result.h"

#include <string>

[[nodiscard]] Rc CLASS_CreateUpdateMeta(const char *source, const char *target, const char *old_suffix,
                                        const char *new_suffix, const char *ref_class, const char *ref_replacement);
[[nodiscard]] Rc CLASS_DeleteUpdateMeta(const char *cls, const char *suffix);
[[nodiscard]] Rc CLASS_CreateAuth(const char *table, const char *source, const char *old_suffix, const char *new_suffix,
                                  const char *key_column);
[[nodiscard]] Rc CLASS_DeleteAuth(const char *table, const char *cls, const char *key_column);
// Replaces the suffix old by new wherever "_" and old stand as the end of a
// name (followed by the end or by a character that cannot be in a name).
std::string class_replace_suffix(const std::string &text, const std::string &old_suffix, const std::string &new_suffix);
