// cadbridge/cad_debug.cpp - the debug log "VPDMCAD.log": one entry per call,
// the file opened and closed for every entry; a log that cannot be opened
// loses the entry.
#include <cstdarg>
#include <cstdio>

#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

void write_entry(const char *format, va_list args)
{
    State &s = state();
    if (s.debug == 0)
        return;
    FILE *f = std::fopen(s.debug_path.c_str(), "a");
    if (f == nullptr)
        return;
    std::vfprintf(f, format, args);
    std::fclose(f);
}

} // namespace

void debug(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    write_entry(format, args);
    va_end(args);
}

} // namespace cad

CADBRIDGE_EXPORT void CAD_PrintDebug(const char *format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    cad::write_entry(format, args);
    va_end(args);
}

CADBRIDGE_EXPORT void CAD_SetDebugInfo(int32_t debug_switch, const char *path)
{
    cad::State &s = cad::state();
    s.debug = debug_switch;
    if (path != nullptr)
        s.debug_path = std::string(cad::text_of(path).substr(0, 255));
}

CADBRIDGE_EXPORT void SwitchDebugAllwaysOn(short on)
{
    cad::State &s = cad::state();
    if (!s.debug_saved) {
        s.debug_saved = true;
        s.debug_saved_value = s.debug;
    }
    s.debug = on != 0 ? 1 : s.debug_saved_value;
}
