// core/from_meta.cpp — the hooks through which the core reaches the metadata engine.
#include "core/from_meta.h"

Rc (*from_meta_udt_by_id)(const char *type, const char *owner, short flag, short id, MDscEl **value,
                          short *position) = nullptr;
void (*from_meta_udt_free_owner)(const char *owner) = nullptr;
short (*from_meta_udtp_no_by_id)(const char *type_name, short id) = nullptr;
