// mdefaults.h - method defaults: default values of a class set during a session.
//
// The method defaults set is one process-wide Set, made empty on first use:
// one element per class, named by the class id, holding an Entity whose
// descriptor carries the class's default values (only attributes of the
// class). free_buffers does not touch it; DFLT_Free empties it. The setup
// value "DEFAULT_OPTION_SIGN" of a class tells the add methods whether the
// class's method defaults apply (any value but -1).
#pragma once

struct MDscEl;
struct Entity;

// The class's system defaults: every attribute of the class (a descriptor
// with its own values is created when *dsc is null), each filled with its
// ZZ_DFLT_VALS default or its type's empty value.
short DFLT_GetSystem(MDscEl **dsc, const char *classId);
// The class's method defaults become the values of the descriptor's
// elements that are attributes of the class.
short DFLT_SetFromMDsc(const MDscEl *values, const char *classId);
short DFLT_SetSystem(const char *classId);
// 1 and the class's descriptor or Entity (borrowed), 5 when it has none.
short DFLT_GetMDsc(MDscEl **dsc, const char *classId);
short DFLT_GetObject(Entity **entity, const char *classId);
short DFLT_FreeClass(const char *classId);
void DFLT_Free();
short DFLT_GetDefaultSign(const char *classId);
