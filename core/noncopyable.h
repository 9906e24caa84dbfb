// core/noncopyable.h — NonCopyable: the base of the scope guards and holders
// that stand for something they own or must restore (a statement, a setting,
// a file descriptor, a session). Such an object is never copied; the base
// deletes copying once for all of them.
#pragma once

class NonCopyable {
public:
    NonCopyable(const NonCopyable &) = delete;
    NonCopyable &operator=(const NonCopyable &) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};
