// javabridge/jb_descr.cpp - the descriptor natives of ZUV_Gateway.PIRLA_DESCR.
//
// The object's ptr holds an id of the handle table. A result's row id is
// passed on as the row itself, which the library refuses to change or free
// (S-0604); an id never handed out or dropped is passed on as a null
// handle, and refused with S-0604 where a null handle would make a new
// descriptor.
#include <string>
#include <vector>

#include "ZUV_Gateway_PIRLA_DESCR.h"
#include "api/vpdmapi.h"
#include "javabridge/jb_descr.h"
#include "javabridge/jb_env.h"
#include "javabridge/jb_handles.h"
#include "javabridge/jb_text.h"

namespace jb {

namespace {

// Longest value passed between Java and the library, counted in bytes; longer ones are cut, not
// refused.
constexpr std::size_t kMaxValue = 4999;

} // namespace

// Reports the message and gives the 3 that a native returns, for callers that must stop before the
// library sees the handle.
int refuse_handle()
{
    PRL_MsgPutDefined("S-0604-API-INV-HANDLE", nullptr, nullptr, nullptr, nullptr, nullptr);
    return 3;
}

// Sorts an object's id into what may be done with it. Id 0 means no descriptor yet and is usable,
// so that a call can create one; an unknown id or a query's id is not usable and gets a null
// handle.
DescrSlot descr_slot(JNIEnv *env, jobject descr)
{
    DescrSlot slot;
    slot.id = descr_id(env, descr);
    const Resolved r = resolve(slot.id);
    slot.usable = slot.id == 0 || (r.known && r.kind != Kind::Query);
    slot.row = r.known && r.kind == Kind::Row;
    // Tested first, so that a query's pointer is not taken for a descriptor.
    slot.handle = slot.usable ? static_cast<ApiDescrHandle>(r.pointer) : nullptr;
    return slot;
}

// Brings the Java object and the handle table into line after a library call that may have
// created, replaced or freed the descriptor. slot is the state before the call, after the handle
// it left behind.
void descr_written(JNIEnv *env, jobject descr, const DescrSlot &slot, ApiDescrHandle after)
{
    if (slot.row || after == slot.handle)
        return;
    if (slot.id == 0) {
        const int32_t id = after != nullptr ? add_descr(after) : 0;
        if (after != nullptr && id == 0)
            PRL_DescrFree(&after); // no id left for it: nothing may hold it
        // Stores 0 when the table gave no id, so the object does not name the descriptor just
        // freed.
        set_descr_id(env, descr, id);
    } else {
        // The id keeps its number and only its pointer changes, so other Java objects holding the
        // same id follow to the new handle.
        move_descr(slot.id, after);
        if (after == nullptr)
            set_descr_id(env, descr, 0);
    }
}

// Looks the handle up anew at each call. Callers should not keep the result across change_descr,
// which may move the descriptor to another handle.
ApiDescrHandle read_descr(JNIEnv *env, jobject descr)
{
    return descr_of(descr_id(env, descr));
}

namespace {

// Texts of the attribute vector, kept from call to call so that their
// buffers are reused (the natives run under one lock).
struct AttrTexts {
    std::vector<std::string> texts;
    std::size_t used = 0;

    // The reference holds only until the following call, as emplace_back may move the strings. A
    // shorter walk leaves old texts behind used, which is why used and not the vector's size gives
    // the count.
    std::string &next()
    {
        if (used == texts.size())
            texts.emplace_back();
        return texts[used++];
    }
};

// Called by the library for each attribute; stores name and value as neighbours, so two attributes
// fill four texts.
int add_attr(void *context, const char *name, short type, const char *value)
{
    auto *out = static_cast<AttrTexts *>(context);
    std::string &n = out->next();
    n.assign(name);
    trim_in_place(n);
    // The name must be finished before this call, which may invalidate n.
    std::string &v = out->next();
    v.assign(value);
    trim_in_place(v);
    // The limit holds for types above 2 alone: there 5200 bytes become 4999, while values of other
    // types stay whole.
    if (type > 2 && v.size() > kMaxValue)
        v.resize(kMaxValue);
    return 1;
}

} // namespace

void fill_attrs(JNIEnv *env, jobject descr)
{
    jobject vector = descr_attrs(env, descr);
    if (vector == nullptr)
        return;
    static AttrTexts attrs;
    // Resets the count but keeps the strings and their buffers. With a null handle it stays 0, and
    // the Java vector is still assigned, as empty.
    attrs.used = 0;
    if (ApiDescrHandle h = read_descr(env, descr); h != nullptr && PRL_DescrVisitAttrs(h, add_attr, &attrs) != 1)
        attrs.used = 0; // a walk the library refused fills nothing
    vector_assign(env, vector, attrs.texts, attrs.used, true);
}

} // namespace jb

using namespace jb;

namespace {

// An optional text's pointer, or null.
const char *c_str(const std::optional<std::string> &s)
{
    return s ? s->c_str() : nullptr;
}

// Stores a local file as a new DATASET object: completes the descriptor, inserts the object, puts
// the file and commits. Returns 3 without a descriptor, otherwise the code of the last step run,
// where 1 is success.
int create_dataset(JNIEnv *env, jstring file, jobject descr)
{
    if (read_descr(env, descr) == nullptr)
        return 3;
    char key[33] = {}, revision[15] = {};
    int rc = PRL_DescrGetAttr(read_descr(env, descr), "DSET_KEY", key, sizeof key, nullptr);
    // Both attributes must be present, though they may be blank; a failed read ends the call
    // before anything is changed.
    if (rc == 1)
        rc = PRL_DescrGetAttr(read_descr(env, descr), "REVISION", revision, sizeof revision, nullptr);
    if (rc != 1)
        return rc;
    char area[31] = {};
    short got = 0;
    if (PRL_Get_Setup_val("WORKING_AREA", "*", area, sizeof area, &got) != 1)
        area[0] = '\0'; // no working area: AREA_KEY is set empty
    // Setting gives 5 when the attribute is absent, and it is then added. Adding takes the
    // handle's address and may replace it, so the step goes through change_descr.
    rc = change_descr(env, descr, [&](ApiDescrHandle *h) {
        int set = PRL_DescrSetAttr(*h, "AREA_KEY", area);
        if (set == 5)
            set = PRL_DescrAddAttr(h, "AREA_KEY", area);
        return set;
    });
    // One blank value is enough to replace both: a given key with a blank revision also gets a new
    // key.
    if (trimmed(key).empty() || trimmed(revision).empty()) {
        int32_t needed = 0;
        short start_needed = 0;
        char new_key[33] = {}, new_revision[15] = {};
        rc = PRL_SysIDGener("DATASET", "DSET_KEY", new_key, sizeof new_key, &needed);
        if (rc == 1)
            rc = PRL_SysIDGetStartSec("DATASET", "REVISION", new_revision, sizeof new_revision, &start_needed, nullptr);
        // Setting is enough here, since both attributes were read above. The handle is fetched
        // again because adding AREA_KEY may have moved it.
        if (rc == 1)
            rc = PRL_DescrSetAttr(read_descr(env, descr), "DSET_KEY", new_key);
        if (rc == 1)
            rc = PRL_DescrSetAttr(read_descr(env, descr), "REVISION", new_revision);
        if (rc != 1)
            return rc;
    }
    const std::optional<std::string> path = text_of(env, file);
    // The object is inserted before its file is put, and the commit is reached only when both gave
    // 1.
    rc = PRL_InsertObj("DATASET", read_descr(env, descr), 2);
    if (rc == 1)
        rc = PRL_FilePutFromLocal(c_str(path), read_descr(env, descr), 0);
    if (rc == 1)
        rc = PRL_CommitDB();
    return rc;
}

} // namespace

extern "C" {

// Only sets the id to 0; a descriptor it named before is not freed.
JNIEXPORT void JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DescrInit(JNIEnv *env, jclass, jobject descr)
{
    guarded_quiet_void([&] { set_descr_id(env, descr, 0); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DescrAddAttr(JNIEnv *env, jclass, jobject descr,
                                                                          jstring name, jstring value)
{
    return guarded_quiet(jshort(3), [&] {
        const JavaText n(env, name), v(env, value);
        // A first attribute may create the descriptor and a later one may move it; change_descr
        // takes the new handle back to the object.
        return jshort(change_descr(env, descr,
                                   [&](ApiDescrHandle *h) { return PRL_DescrAddAttr(h, n.c_str(), v.c_str()); }));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DescrDelAttr(JNIEnv *env, jclass, jobject descr,
                                                                          jstring name)
{
    return guarded_quiet(jshort(3), [&] {
        const JavaText n(env, name);
        return jshort(change_descr(env, descr, [&](ApiDescrHandle *h) { return PRL_DescrDelAttr(h, n.c_str()); }));
    });
}

JNIEXPORT void JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DescrFree(JNIEnv *env, jclass, jobject descr)
{
    guarded_quiet_void([&] {
        const int32_t id = descr_id(env, descr);
        const Resolved r = resolve(id);
        ApiDescrHandle h = r.known && r.kind != Kind::Query ? static_cast<ApiDescrHandle>(r.pointer) : nullptr;
        PRL_DescrFree(&h); // a row or a null handle is refused by the library
        // A handle turned null shows that the library did free it. The kind is tested too, because
        // h is also null for a query or an unknown id. Rows and failed frees keep their id.
        if (r.known && r.kind == Kind::Descr && h == nullptr) {
            drop_descr(id);
            set_descr_id(env, descr, 0);
        }
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DescrSetAttr(JNIEnv *env, jclass, jobject descr,
                                                                          jstring name, jstring value)
{
    return guarded_quiet(jshort(3), [&] {
        const JavaText n(env, name), v(env, value);
        // Takes the handle by value and cannot replace it, so no write-back is needed, unlike
        // adding and deleting.
        return jshort(PRL_DescrSetAttr(read_descr(env, descr), n.c_str(), v.c_str()));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DescrCopy(JNIEnv *env, jclass, jobject target,
                                                                       jobject source)
{
    return guarded_quiet(jshort(3), [&] {
        const ApiDescrHandle from = read_descr(env, source);
        if (target == nullptr)
            return jshort(PRL_DescrCopy(nullptr, from)); // refused: no target
        const DescrSlot slot = descr_slot(env, target);
        // Passed on as null, such a target would make the library create a new descriptor instead
        // of refusing.
        if (!slot.usable)
            return jshort(refuse_handle());
        ApiDescrHandle h = slot.handle;
        // On success with a new handle, the blank slot given to descr_written selects its id 0
        // branch, so the target gets a fresh id and the old entry is not moved.
        const int rc = PRL_DescrCopy(&h, from);
        // The copy is a descriptor with an id of its own; the old one stays
        // the caller's to free.
        if (rc == 1 && h != slot.handle)
            descr_written(env, target, DescrSlot{}, h);
        return jshort(rc);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1InsertObj(JNIEnv *env, jclass, jstring cls,
                                                                       jobject descr, jshort flag)
{
    return guarded_quiet(jshort(3), [&] {
        const std::optional<std::string> c = text_of(env, cls);
        return jshort(PRL_InsertObjChkUDtp(c_str(c), read_descr(env, descr), flag, 0));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1UpdateObj(JNIEnv *env, jclass, jstring cls,
                                                                       jobject descr, jint flag)
{
    return guarded_quiet(jshort(3), [&] {
        const std::optional<std::string> c = text_of(env, cls);
        return jshort(PRL_UpdateObj(c_str(c), read_descr(env, descr), static_cast<short>(flag)));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DeleteObj(JNIEnv *env, jclass, jstring cls,
                                                                       jobject descr)
{
    return guarded_quiet(jshort(3), [&] {
        const std::optional<std::string> c = text_of(env, cls);
        return jshort(PRL_DeleteObjWithNoReferences(c_str(c), read_descr(env, descr)));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1DelObjByAttrib(JNIEnv *env, jclass, jstring cls,
                                                                            jobject descr, jshort mode, jint flag)
{
    return guarded_quiet(jshort(3), [&] {
        const std::optional<std::string> c = text_of(env, cls);
        return jshort(PRL_DelObjByAttrib(c_str(c), read_descr(env, descr), mode, static_cast<short>(flag)));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1AddAttrs(JNIEnv *env, jclass, jobject descr,
                                                                      jobjectArray pairs)
{
    // The fallback is 1 as well, so a caller cannot learn of a failed pair from the answer.
    return guarded(env, jshort(1), [&] {
        const jsize n = pairs != nullptr ? env->GetArrayLength(pairs) : 0;
        // An odd last element is ignored: of five, the pairs 0-1 and 2-3 are added and 4 is left.
        // A null array counts as empty.
        for (jsize i = 0; i + 1 < n; i += 2) {
            auto name_obj = static_cast<jstring>(env->GetObjectArrayElement(pairs, i));
            auto value_obj = static_cast<jstring>(env->GetObjectArrayElement(pairs, i + 1));
            // Few JNI calls are allowed while an exception is pending, so it is cleared first.
            // Pairs added before this one stay.
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                break;
            }
            // A null name stays null for the library to judge, while a null value becomes an empty
            // text.
            const std::optional<std::string> name = raw_of(env, name_obj);
            std::string value = text_or_empty(env, value_obj);
            if (value.size() > kMaxValue)
                value.resize(kMaxValue);
            // Each pair's result is not checked: the native answers 1.
            (void)change_descr(env, descr,
                               [&](ApiDescrHandle *h) { return PRL_DescrAddAttr(h, c_str(name), value.c_str()); });
            // Local references otherwise last until the native returns, and a long array could use
            // up the room for them.
            if (name_obj != nullptr)
                env->DeleteLocalRef(name_obj);
            if (value_obj != nullptr)
                env->DeleteLocalRef(value_obj);
        }
        return jshort(1);
    });
}

JNIEXPORT void JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1GetAttrs(JNIEnv *env, jclass, jobject descr)
{
    guarded_void(env, [&] { fill_attrs(env, descr); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_PIRLA_1DESCR_PRL_1CreateDset(JNIEnv *env, jclass, jstring file,
                                                                        jobject descr)
{
    return guarded(env, jshort(3), [&] { return jshort(create_dataset(env, file, descr)); });
}

} // extern "C"
