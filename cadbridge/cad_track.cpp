// cadbridge/cad_track.cpp - track events of long operations: the add-in's
// track callback and, in logging mode, the track log "cad_track.log" in
// "VPDM_WRK_DIR".
#include <cstdio>

#include "cadbridge/cad_internal.h"

namespace cad {

// The callback gets the texts as they came, and the log line is written independently of it, so
// either can work without the other. A line is "7:open" for code 7 with one text and "7:open:part"
// with two. An empty but non-null text2 still adds its colon.
void track_event(int code, const char *text, const char *text2)
{
    State &s = state();
    if (s.track != nullptr)
        s.track(code, text, text2);
    if (s.logging == 1 && s.track_file != nullptr) {
        if (text2 == nullptr)
            std::fprintf(s.track_file, "%d:%s\n", code, cstr(text));
        else
            std::fprintf(s.track_file, "%d:%s:%s\n", code, cstr(text), text2);
        // Flushed after each event, so lines already written are not lost in the stream's buffer
        // if the process ends abruptly.
        std::fflush(s.track_file);
    }
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_GetLogFileName(char *out, int size)
{
    char folder[260];
    if (CAD_GetZuvWrkDir(folder, sizeof folder) != 1)
        return 0;
    return CAD_ConcatPathParts(out, folder, "cad_track.log", size) != nullptr ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_StartLoggingMode(void)
{
    char path[260];
    if (CAD_GetLogFileName(path, sizeof path) != 1)
        return 0;
    // Append mode keeps earlier logs. The new stream is opened before the old one is closed, so a
    // failed open leaves logging that is already running untouched.
    FILE *f = std::fopen(path, "a");
    if (f == nullptr)
        return 0;
    cad::State &s = cad::state();
    if (s.track_file != nullptr)
        std::fclose(s.track_file);
    s.track_file = f;
    std::fprintf(f, "Begin Log %s %s\n", GetSysDate(), GetSysTime());
    std::fflush(f);
    s.logging = 1;
    return 1;
}

CADBRIDGE_EXPORT void CAD_EndLoggingMode(void)
{
    cad::State &s = cad::state();
    if (s.logging != 1)
        return;
    if (s.track_file != nullptr) {
        std::fprintf(s.track_file, "End Log %s %s\n", GetSysDate(), GetSysTime());
        std::fclose(s.track_file);
        // Cleared because track_event and a later CAD_StartLoggingMode test this pointer before
        // they use the stream.
        s.track_file = nullptr;
    }
    s.logging = 0;
}

CADBRIDGE_EXPORT short *CAD_GetLoggingMode(short *mode)
{
    if (mode != nullptr)
        *mode = cad::state().logging;
    return mode;
}
