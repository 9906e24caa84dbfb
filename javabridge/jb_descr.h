// javabridge/jb_descr.h - descriptor objects (PIRLA_DESCR) for the natives
// of several gateway classes.
#pragma once

#include <jni.h>

#include <cstdint>

#include "api/vpdmapi.h"

namespace jb {

// What a descriptor object's ptr names, for a call that may replace it.
struct DescrSlot {
    int32_t id = 0;
    bool usable = false; // 0, a descriptor or a row; not a result or an unknown id
    bool row = false;
    ApiDescrHandle handle = nullptr;
};
DescrSlot descr_slot(JNIEnv *env, jobject descr);
// Writes back what the call left: a new id for a descriptor made from the
// empty one, the id moved or dropped (ptr 0) when the pointer changed.
void descr_written(JNIEnv *env, jobject descr, const DescrSlot &slot, ApiDescrHandle after);
// Reports S-0604 into the library's buffer; 3.
int refuse_handle();

// Runs a library call that may replace the object's descriptor (given by
// address) and writes the id of the result back into ptr. An id never handed
// out (or a result's id) is refused with S-0604 and 3; without an object the
// call gets no address, which the library refuses.
template <class Call> int change_descr(JNIEnv *env, jobject descr, Call call)
{
    if (descr == nullptr)
        return call(nullptr);
    const DescrSlot slot = descr_slot(env, descr);
    if (!slot.usable)
        return refuse_handle();
    ApiDescrHandle h = slot.handle;
    const int rc = call(&h);
    descr_written(env, descr, slot, h);
    return rc;
}
// The descriptor or current row the object's ptr names; null for none.
ApiDescrHandle read_descr(JNIEnv *env, jobject descr);
// Empties the object's attrs and fills it with name, value, ... of its descriptor.
void fill_attrs(JNIEnv *env, jobject descr);

} // namespace jb
