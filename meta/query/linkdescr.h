// meta/query/linkdescr.h - link descriptors and the look-ups between basic
// aliases ("LNK", "M1" ...), external aliases and classes.
//
// A class is a link class when its main identifier has a non-zero LINK_TYPE;
// the key attributes of that identifier that reference another class (not
// through a user-defined type, ATTR_REF_TYPE 2) are its members, several keys
// of one non-zero ATTR_REF_GROUP making one member. Results: 1 ok, 3 reported,
// 5 not found (DQUR_GetClassByExtAlias only, silent).
#pragma once

#include "core/result.h"
#include "meta/query/dqur_types.h"

struct MDscEl;

// The descriptor is allocated with new[]; free it with delete[].
[[nodiscard]] Rc DQUR_CreateLinkDescriptor(const char *link_class, const MDscEl *aliases, const char *target,
                                           LinkDescr **out, short *count);
[[nodiscard]] Rc DQUR_GetClassByLinkDescrEl(const char *link_class, const LinkDescr *ld, short index, char *cls);
[[nodiscard]] Rc DQUR_GetClassByBasicAlias(const char *link_class, const LinkDescr *ld, short count,
                                           const char *basic_alias, char *cls);
[[nodiscard]] Rc DQUR_GetElNoByBasicAlias(const LinkDescr *ld, short count, const char *basic_alias, short *index);
[[nodiscard]] Rc DQUR_GetExtAliasByBasicAlias(const LinkDescr *ld, short count, const char *basic_alias,
                                              const char **alias);
[[nodiscard]] Rc DQUR_GetClassByExtAlias(const char *ext_alias, const char *link_class, const MDscEl *aliases,
                                         const LinkDescr *ld, short count, char *cls, char *basic_alias);

// Text of an aliases-descriptor element, trailing blanks cut ("" when absent).
std::string dqur_alias_value(const MDscEl *aliases, const char *basic_alias);
