// cadbridge/cad_setting.h - a setup value changed for one call: read, set
// for the session only (mode 1, nothing written to the setup tables), set
// back to the value read when the scope ends, on every path.
#pragma once

#include "core/noncopyable.h"
#include <string>

namespace cad {

class SessionSetting : NonCopyable {
public:
    // Reads the value of name for the class (a buffer of size bytes).
    SessionSetting(const char *name, const char *read_class, const char *set_class, short size);
    ~SessionSetting() { restore(); } // a failure is logged there
    // The read's result (1 read).
    int read() const { return read_; }
    const std::string &value() const { return saved_; }
    // Sets the value for the session (unless it already begins with the
    // wanted value's first character and same_first is on); the API
    // library's result.
    int set(const char *value, bool same_first = false);
    // Sets the value read back when it was read and changed; 1 when nothing
    // was to be done.
    int restore();

private:
    std::string name_, set_class_, saved_;
    int read_ = 0;
    bool changed_ = false;
};

} // namespace cad
