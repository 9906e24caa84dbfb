// javabridge/jb_descr.h - descriptor objects (PIRLA_DESCR) for the natives
// of several gateway classes.
#pragma once

#include <jni.h>

#include <functional>

#include "api/vpdmapi.h"

namespace jb {

// Runs a library call that may replace the object's descriptor (given by
// address) and writes the id of the result back into ptr: a new id for a
// descriptor made from the empty one, the id dropped when it became null.
// An id never handed out (or a result's id) is refused with S-0604 and 3.
int change_descr(JNIEnv *env, jobject descr, const std::function<int(ApiDescrHandle *)> &call);
// The descriptor or current row the object's ptr names; null for none.
ApiDescrHandle read_descr(JNIEnv *env, jobject descr);
// Empties the object's attrs and fills it with name, value, ... of its descriptor.
void fill_attrs(JNIEnv *env, jobject descr);

} // namespace jb
