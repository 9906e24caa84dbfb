// javabridge/jb_env.cpp - the shared parts of the natives and JNI_OnLoad.
#include "javabridge/jb_env.h"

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
            env->DeleteLocalRef(cls);
        }
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            i.add_element = i.remove_all = nullptr;
        }
    }
    return i.add_element != nullptr && i.remove_all != nullptr;
}

} // namespace

std::mutex &bridge_lock()
{
    static std::mutex m;
    return m;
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

std::optional<std::string> text_of(JNIEnv *env, jstring s)
{
    std::optional<std::string> raw = raw_of(env, s);
    if (!raw)
        return std::nullopt;
    return java_to_native(raw->data(), raw->size());
}

std::string text_or_empty(JNIEnv *env, jstring s)
{
    return text_of(env, s).value_or(std::string());
}

jstring java_text(JNIEnv *env, const char *text)
{
    const std::string utf = native_to_java(text);
    jstring s = env->NewStringUTF(utf.c_str());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return s;
}

int32_t descr_id(JNIEnv *env, jobject descr)
{
    if (descr == nullptr)
        return 0;
    jfieldID f = field(env, descr, ids().descr_ptr, "ptr", "I");
    return f != nullptr ? env->GetIntField(descr, f) : 0;
}

void set_descr_id(JNIEnv *env, jobject descr, int32_t id)
{
    if (descr == nullptr)
        return;
    if (jfieldID f = field(env, descr, ids().descr_ptr, "ptr", "I"))
        env->SetIntField(descr, f, id);
}

int32_t query_id(JNIEnv *env, jobject query)
{
    if (query == nullptr)
        return 0;
    jfieldID f = field(env, query, ids().query_ptr, "arr_ptr", "I");
    return f != nullptr ? env->GetIntField(query, f) : 0;
}

void set_query_id(JNIEnv *env, jobject query, int32_t id)
{
    if (query == nullptr)
        return;
    if (jfieldID f = field(env, query, ids().query_ptr, "arr_ptr", "I"))
        env->SetIntField(query, f, id);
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

bool set_string_field(JNIEnv *env, jobject object, const char *name, const char *text)
{
    if (object == nullptr)
        return false;
    jclass cls = env->GetObjectClass(object);
    jfieldID f = cls != nullptr ? env->GetFieldID(cls, name, "Ljava/lang/String;") : nullptr;
    if (cls != nullptr)
        env->DeleteLocalRef(cls);
    if (env->ExceptionCheck() || f == nullptr) {
        env->ExceptionClear();
        return false;
    }
    jstring s = java_text(env, text);
    if (s == nullptr)
        return false;
    env->SetObjectField(object, f, s);
    env->DeleteLocalRef(s);
    return true;
}

} // namespace jb

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *, void *)
{
    return JNI_VERSION_1_8;
}
