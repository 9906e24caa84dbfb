// javabridge/jb_env.h - what every native shares: the process-wide lock,
// the guard that keeps C++ and Java exceptions inside the native, Java
// texts in and out, the id fields of the gateway objects and their vectors.
#pragma once

#include <jni.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace jb {

// The one lock every native runs under (the library is not thread-safe).
// Taken and given back twice for every descriptor a Java loop makes and
// frees, so the free path is one atomic operation each way, inline; a
// thread that finds it held sleeps on it (0 free, 1 held, 2 held with
// sleepers).
class BridgeLock {
public:
    void lock()
    {
        int expected = 0;
        if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            wait_for_it();
    }
    void unlock()
    {
        if (state_.exchange(0, std::memory_order_release) == 2)
            state_.notify_one();
    }

private:
    void wait_for_it();
    std::atomic<int> state_{0};
};

BridgeLock &bridge_lock();

// Runs body under the lock; a C++ exception gives fallback. A Java exception
// that a JNI call left pending is cleared before the native returns.
template <class R, class Body> R guarded(JNIEnv *env, R fallback, Body body)
{
    R result = fallback;
    try {
        std::lock_guard<BridgeLock> hold(bridge_lock());
        result = body();
    } catch (...) {
        result = fallback;
    }
    if (env->ExceptionCheck())
        env->ExceptionClear();
    return result;
}

template <class Body> void guarded_void(JNIEnv *env, Body body)
{
    try {
        std::lock_guard<BridgeLock> hold(bridge_lock());
        body();
    } catch (...) {
        // a native without a result has nothing to answer
    }
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

// The same for a body whose only JNI calls raise nothing: int field reads
// and writes of the gateway objects and whole-String reads (text_of). No
// Java exception can be pending after it, so the check, one more crossing
// into the JVM on every call, is left out.
template <class R, class Body> R guarded_quiet(R fallback, Body body)
{
    try {
        std::lock_guard<BridgeLock> hold(bridge_lock());
        return body();
    } catch (...) {
        return fallback;
    }
}

template <class Body> void guarded_quiet_void(Body body)
{
    try {
        std::lock_guard<BridgeLock> hold(bridge_lock());
        body();
    } catch (...) {
        // a native without a result has nothing to answer
    }
}

// A Java String as 8-bit text (jb_text.h) for the length of a call, in the
// object itself when short; a null String gives a null c_str().
class JavaText {
public:
    JavaText(JNIEnv *env, jstring s);
    JavaText(const JavaText &) = delete;
    JavaText &operator=(const JavaText &) = delete;

    const char *c_str() const { return text_; }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kSmall = 128;
    char small_[kSmall];
    std::string large_;
    const char *text_ = nullptr;
    std::size_t size_ = 0;
};

// A Java String as 8-bit text (jb_text.h); nullopt for null.
std::optional<std::string> text_of(JNIEnv *env, jstring s);
// The same, an empty text for null.
std::string text_or_empty(JNIEnv *env, jstring s);
// A Java String's bytes as the JVM gives them (modified UTF-8); nullopt for null.
std::optional<std::string> raw_of(JNIEnv *env, jstring s);
// A new Java String from 8-bit text; null when the JVM has no room.
jstring java_text(JNIEnv *env, const char *text);

// The id fields: PIRLA_DESCR.ptr and Query.arr_ptr. Reading a null object
// gives 0; writing one does nothing.
int32_t descr_id(JNIEnv *env, jobject descr);
void set_descr_id(JNIEnv *env, jobject descr, int32_t id);
int32_t query_id(JNIEnv *env, jobject query);
void set_query_id(JNIEnv *env, jobject query, int32_t id);
// PIRLA_DESCR.attrs, or null.
jobject descr_attrs(JNIEnv *env, jobject descr);

// Vector operations on a java.util.Vector (null: nothing done).
void vector_clear(JNIEnv *env, jobject vector);
// Adds a new String from 8-bit text; false when the JVM refused.
bool vector_add(JNIEnv *env, jobject vector, const char *text);
// Replaces the vector's elements by Strings of the first count 8-bit texts, in one step
// (its element array and count, as a subclass of Vector would, under the
// vector's monitor; element by element when the JVM's Vector lacks them).
// With pairs the even entries are attribute names, whose Strings are made
// once and shared.
void vector_assign(JNIEnv *env, jobject vector, const std::vector<std::string> &texts, std::size_t count,
                   bool pairs);

// Sets a String field of any object that has it; an object without the field
// (or a text the JVM refused) is left as it is: the call's code says it all.
void set_string_field(JNIEnv *env, jobject object, const char *name, const char *text);
// Sets an int field of any object that has it; one without is left as it is.
void set_int_field(JNIEnv *env, jobject object, const char *name, int32_t value);

} // namespace jb
