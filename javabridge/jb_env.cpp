// javabridge/jb_env.cpp - the shared parts of the natives and JNI_OnLoad.
#include "javabridge/jb_env.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "javabridge/jb_text.h"

namespace jb {

namespace {

struct Ids {
    jfieldID descr_ptr = nullptr;
    jfieldID descr_attrs = nullptr;
    jfieldID query_ptr = nullptr;
    jmethodID add_element = nullptr;
    jmethodID remove_all = nullptr;
    jfieldID element_data = nullptr;
    jfieldID element_count = nullptr;
    jfieldID mod_count = nullptr;
    jclass object_class = nullptr; // a global reference: the element type of a Vector's array
};

Ids &ids()
{
    static Ids i;
    return i;
}

// A field of the object's class, looked up once; null (and no exception
// left) when the class lacks it.
jfieldID field(JNIEnv *env, jobject object, jfieldID &cached, const char *name, const char *signature)
{
    if (cached == nullptr) {
        jclass cls = env->GetObjectClass(object);
        cached = cls != nullptr ? env->GetFieldID(cls, name, signature) : nullptr;
        if (env->ExceptionCheck())
            env->ExceptionClear();
        if (cls != nullptr)
            env->DeleteLocalRef(cls);
    }
    return cached;
}

bool vector_methods(JNIEnv *env)
{
    Ids &i = ids();
    if (i.add_element == nullptr || i.remove_all == nullptr) {
        jclass cls = env->FindClass("java/util/Vector");
        if (cls != nullptr) {
            i.add_element = env->GetMethodID(cls, "addElement", "(Ljava/lang/Object;)V");
            i.remove_all = env->GetMethodID(cls, "removeAllElements", "()V");
            i.element_data = env->GetFieldID(cls, "elementData", "[Ljava/lang/Object;");
            i.element_count = env->GetFieldID(cls, "elementCount", "I");
            i.mod_count = env->GetFieldID(cls, "modCount", "I");
            env->DeleteLocalRef(cls);
        }
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            i.element_data = nullptr;
            i.element_count = nullptr;
            i.mod_count = nullptr;
        }
        if (jclass object = env->FindClass("java/lang/Object")) {
            i.object_class = static_cast<jclass>(env->NewGlobalRef(object));
            env->DeleteLocalRef(object);
        }
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            i.add_element = i.remove_all = nullptr;
        }
    }
    return i.add_element != nullptr && i.remove_all != nullptr;
}

} // namespace

void BridgeLock::wait_for_it()
{
    // Marked as having sleepers before sleeping, so the holder wakes one.
    while (state_.exchange(2, std::memory_order_acquire) != 0)
        state_.wait(2, std::memory_order_relaxed);
}

namespace {

BridgeLock the_lock;

} // namespace

BridgeLock &bridge_lock()
{
    return the_lock;
}

std::optional<std::string> raw_of(JNIEnv *env, jstring s)
{
    if (s == nullptr)
        return std::nullopt;
    const jsize chars = env->GetStringLength(s);
    const jsize bytes = env->GetStringUTFLength(s);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    env->GetStringUTFRegion(s, 0, chars, out.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    return out;
}

JavaText::JavaText(JNIEnv *env, jstring s)
{
    if (s == nullptr)
        return;
    const auto n = static_cast<std::size_t>(env->GetStringLength(s));
    jchar small[kSmall];
    std::vector<jchar> large;
    jchar *units = small;
    if (n > std::size(small)) {
        large.resize(n);
        units = large.data();
    }
    // The region is the whole String: it cannot be out of bounds.
    env->GetStringRegion(s, 0, static_cast<jsize>(n), units);
    // Converted straight into the buffer the text is read from, with room
    // for its terminator (a converted text holds no zero byte).
    char *out = small_;
    if (n >= kSmall) {
        large_.resize(n);
        out = large_.data();
    }
    size_ = java_to_native(reinterpret_cast<const char16_t *>(units), n, out);
    out[size_] = '\0';
    text_ = out;
}

std::optional<std::string> text_of(JNIEnv *env, jstring s)
{
    const JavaText text(env, s);
    if (text.c_str() == nullptr)
        return std::nullopt;
    return std::string(text.c_str(), text.size());
}

std::string text_or_empty(JNIEnv *env, jstring s)
{
    return text_of(env, s).value_or(std::string());
}

jstring java_text(JNIEnv *env, const char *text)
{
    // 8-bit text is Latin-1: each byte is its character.
    const std::size_t n = text != nullptr ? std::strlen(text) : 0;
    jchar small[128];
    std::vector<jchar> large;
    jchar *units = small;
    if (n > std::size(small)) {
        large.resize(n);
        units = large.data();
    }
    for (std::size_t i = 0; i < n; ++i)
        units[i] = static_cast<unsigned char>(text[i]);
    jstring s = env->NewString(units, static_cast<jsize>(n));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return s;
}

namespace {

// An int field of a gateway object, its id cached; 0 for a null object.
int32_t get_int(JNIEnv *env, jobject object, jfieldID &cached, const char *name)
{
    if (object == nullptr)
        return 0;
    jfieldID f = field(env, object, cached, name, "I");
    return f != nullptr ? env->GetIntField(object, f) : 0;
}

void put_int(JNIEnv *env, jobject object, jfieldID &cached, const char *name, int32_t value)
{
    if (object == nullptr)
        return;
    if (jfieldID f = field(env, object, cached, name, "I"))
        env->SetIntField(object, f, value);
}

} // namespace

int32_t descr_id(JNIEnv *env, jobject descr)
{
    return get_int(env, descr, ids().descr_ptr, "ptr");
}

void set_descr_id(JNIEnv *env, jobject descr, int32_t id)
{
    put_int(env, descr, ids().descr_ptr, "ptr", id);
}

int32_t query_id(JNIEnv *env, jobject query)
{
    return get_int(env, query, ids().query_ptr, "arr_ptr");
}

void set_query_id(JNIEnv *env, jobject query, int32_t id)
{
    put_int(env, query, ids().query_ptr, "arr_ptr", id);
}

jobject descr_attrs(JNIEnv *env, jobject descr)
{
    if (descr == nullptr)
        return nullptr;
    jfieldID f = field(env, descr, ids().descr_attrs, "attrs", "Ljava/util/Vector;");
    return f != nullptr ? env->GetObjectField(descr, f) : nullptr;
}

void vector_clear(JNIEnv *env, jobject vector)
{
    if (vector != nullptr && vector_methods(env)) {
        env->CallVoidMethod(vector, ids().remove_all);
        if (env->ExceptionCheck())
            env->ExceptionClear();
    }
}

bool vector_add(JNIEnv *env, jobject vector, const char *text)
{
    if (vector == nullptr || !vector_methods(env))
        return false;
    jstring s = java_text(env, text);
    if (s == nullptr)
        return false;
    env->CallVoidMethod(vector, ids().add_element, s);
    env->DeleteLocalRef(s);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return false;
    }
    return true;
}

namespace {

// Strings made once each for texts that repeat on every row (attribute
// names, short values): global references kept for the library's life, at
// most kNames of them, handed out as they are (no local reference made and
// dropped for every use). A text that is not kept gives a new local String.
constexpr std::size_t kNames = 4096;

jstring shared_text(JNIEnv *env, const std::string &name)
{
    static std::unordered_map<std::string, jstring> names;
    auto it = names.find(name);
    if (it != names.end())
        return it->second;
    jstring s = java_text(env, name.c_str());
    if (s != nullptr && names.size() < kNames && name.size() <= 32) {
        if (auto global = static_cast<jstring>(env->NewGlobalRef(s))) {
            names.emplace(name, global);
            env->DeleteLocalRef(s);
            return global;
        }
    }
    return s;
}

} // namespace

void vector_assign(JNIEnv *env, jobject vector, const std::vector<std::string> &texts, std::size_t count, bool pairs)
{
    if (vector == nullptr || !vector_methods(env))
        return;
    Ids &i = ids();
    if (i.element_data == nullptr || i.element_count == nullptr || i.mod_count == nullptr ||
        i.object_class == nullptr) {
        vector_clear(env, vector);
        for (std::size_t k = 0; k < count; ++k)
            if (!vector_add(env, vector, texts[k].c_str())) {
                vector_clear(env, vector); // never a part of the texts
                return;
            }
        return;
    }
    const jsize n = static_cast<jsize>(count);
    // Room for every new String of the row: they are dropped together when
    // the frame goes, not one by one.
    // A vector that cannot take the texts is emptied: it never keeps the
    // elements of an earlier call as if they were these.
    if (env->PushLocalFrame(n + 8) != JNI_OK) {
        env->ExceptionClear();
        vector_clear(env, vector);
        return;
    }
    if (env->MonitorEnter(vector) != JNI_OK) {
        env->ExceptionClear();
        env->PopLocalFrame(nullptr);
        vector_clear(env, vector);
        return;
    }
    // The vector's own array when it is long enough, else a new one.
    auto items = static_cast<jobjectArray>(env->GetObjectField(vector, i.element_data));
    const jsize old_count = env->GetIntField(vector, i.element_count);
    const bool reuse = items != nullptr && env->GetArrayLength(items) >= n;
    if (!reuse) {
        if (items != nullptr)
            env->DeleteLocalRef(items);
        // An Object[] as the Vector's own: the caller may store any object in it.
        items = env->NewObjectArray(n, i.object_class, nullptr);
    }
    bool ok = items != nullptr;
    for (jsize k = 0; ok && k < n; ++k) {
        const std::string &text = texts[static_cast<std::size_t>(k)];
        // Names, and values of one or two characters (revisions, flags, codes), repeat.
        jstring s = (pairs && k % 2 == 0) || text.size() <= 2 ? shared_text(env, text) : java_text(env, text.c_str());
        ok = s != nullptr;
        if (ok)
            env->SetObjectArrayElement(items, k, s);
    }
    if (!ok) {
        // The JVM's refusal is answered here; the vector is emptied (when
        // half overwritten rather than left mixed, else of its old elements).
        if (env->ExceptionCheck())
            env->ExceptionClear();
        if (reuse) {
            for (jsize k = 0; k < std::max(n, old_count); ++k)
                env->SetObjectArrayElement(items, k, nullptr);
            env->SetIntField(vector, i.element_count, 0);
            env->SetIntField(vector, i.mod_count, env->GetIntField(vector, i.mod_count) + 1);
        } else {
            vector_clear(env, vector);
        }
    }
    if (ok) {
        for (jsize k = n; reuse && k < old_count; ++k)
            env->SetObjectArrayElement(items, k, nullptr);
        if (!reuse)
            env->SetObjectField(vector, i.element_data, items);
        // As many elements as before is no change of structure (Vector.set
        // leaves modCount alone too): the next row of a walk writes its
        // elements and nothing else.
        if (n != old_count) {
            env->SetIntField(vector, i.element_count, n);
            env->SetIntField(vector, i.mod_count, env->GetIntField(vector, i.mod_count) + 1);
        }
    }
    if (env->ExceptionCheck())
        env->ExceptionClear();
    env->MonitorExit(vector);
    env->PopLocalFrame(nullptr);
}

namespace {

// A field of the object's class by name and signature, looked up each time
// (the objects of these calls are of any class); null, nothing pending,
// when there is none.
jfieldID any_field(JNIEnv *env, jobject object, const char *name, const char *signature)
{
    if (object == nullptr)
        return nullptr;
    jfieldID cached = nullptr;
    return field(env, object, cached, name, signature);
}

} // namespace

void set_string_field(JNIEnv *env, jobject object, const char *name, const char *text)
{
    jfieldID f = any_field(env, object, name, "Ljava/lang/String;");
    jstring s = f != nullptr ? java_text(env, text) : nullptr;
    if (s == nullptr)
        return;
    env->SetObjectField(object, f, s);
    env->DeleteLocalRef(s);
}

void set_int_field(JNIEnv *env, jobject object, const char *name, int32_t value)
{
    jfieldID f = any_field(env, object, name, "I");
    if (f != nullptr)
        env->SetIntField(object, f, value);
}

} // namespace jb

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *, void *)
{
    return JNI_VERSION_1_8;
}
