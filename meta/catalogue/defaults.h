// defaults.h - attribute defaults (ZZ_DFLT_VALS) and default methods (ZZ_DFLT_MTHDS).
//
// The defaults of a class are read from the database (in every mode) on first
// use and cached in the resource cache (type 3, 20 classes). The default
// methods keep two slots: the class asked for last and the one before.
#pragma once

#include "core/result.h"
#include "meta/catalogue/records.h"

#include <cstddef>
#include <vector>

struct FsqlReadAheadSelect;

// The default of one attribute. asText: the value as text (a date as a date
// text of the given length); else converted to the type and length. 5 and the
// type's empty value (the empty text) when the class has no default for it.
Rc get_default(const char *classId, const char *attrName, short type, short length, short asText, short *inherited,
               void *value);
[[nodiscard]] Rc load_default(ClassDefaults &entry, std::size_t &blockSize);
// The select of the class's defaults that get_default makes next, for a
// caller that reads it ahead with others (FSQL_ReadAheadSelects): none when
// the defaults are held already, or where nothing is read ahead.
[[nodiscard]] std::vector<FsqlReadAheadSelect> DFLT_ReadAheadSelects(const char *classId);
[[nodiscard]] Rc EMET_GetDfltMethods(const char *classId, DfltMethodsRec *out);
// Empties both default-method slots (free_buffers leaves them alone).
void EMET_FreeDfltMethods();

void free_defaults_buf(void *entry);
void destroy_defaults_buf();
