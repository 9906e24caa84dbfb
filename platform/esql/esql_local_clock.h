// platform/esql/esql_local_clock.h - the local clock's text, as the embedded
// engine gives 'now','localtime'.
#pragma once

#include <ctime>
#include <string>

// The local time of `now` as "YYYY-MM-DD HH:MM:SS" (strftime's
// "%Y-%m-%d %H:%M:%S" of localtime_r). The zone's rules are looked up once
// a second of the clock: a call within the second the call before converted,
// under the same zone settings, gives that call's text again.
void esql_local_clock_text(std::time_t now, std::string *text);
