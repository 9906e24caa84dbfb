// javabridge/jb_settings.h - the bridge's settings, "JavaVpdmApi.ini" in the
// installation folder (VPDM_DIR): sections of KEY=VALUE lines.
#pragma once

#include <optional>
#include <string>

namespace jb {

// The value of key in section, trimmed; nullopt when absent. The file is read
// only when it is a regular file that group and others cannot write (it
// names libraries the bridge loads); otherwise it counts as missing and the
// reason is in why.
std::optional<std::string> setting(const std::string &section, const std::string &key, std::string *why = nullptr);

} // namespace jb
