// platform/esql/esql_local_clock.cpp - the local clock's text (see
// esql_local_clock.h).
//
// localtime_r looks the zone's rules up under a lock at every call, which
// is most of the work of the clock's text. The text of one second depends on
// nothing else but the zone's settings, and the C library changes those
// only where it sets tzname, timezone and daylight anew (tzset, and the
// calls that run it): the text converted last is given again for the same
// second while those stand as they stood then.
#include "platform/esql/esql_local_clock.h"

#include <cstring>

namespace {

// `count` decimal digits of a non-negative `number`, zero-padded, at `at`.
void put_digits(char *at, int count, int number)
{
    for (int k = count - 1; k >= 0; --k) {
        at[k] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
}

// The zone settings a conversion was made under.
struct Zone {
    long west = 0; // timezone
    int daylight = 0;
    char names[2][16] = {};
    bool names_fit = false; // both names held whole
};

bool same_names(const Zone &z)
{
    for (int i = 0; i < 2; ++i) {
        const char *name = tzname[i] != nullptr ? tzname[i] : "";
        if (std::strncmp(z.names[i], name, sizeof z.names[i]) != 0)
            return false;
    }
    return true;
}

Zone zone_now()
{
    Zone z;
    z.west = timezone;
    z.daylight = daylight;
    z.names_fit = true;
    for (int i = 0; i < 2; ++i) {
        const char *name = tzname[i] != nullptr ? tzname[i] : "";
        const std::size_t n = std::strlen(name);
        if (n >= sizeof z.names[i])
            z.names_fit = false;
        else
            std::memcpy(z.names[i], name, n + 1);
    }
    return z;
}

struct LastSecond {
    bool kept = false;
    std::time_t at = 0;
    Zone zone;
    char text[32] = {};
    std::size_t size = 0;
};

thread_local LastSecond t_last;

void convert(std::time_t now, std::string *text)
{
    std::tm tm{};
    localtime_r(&now, &tm);
    const int year = tm.tm_year + 1900;
    if (year < 1000 || year > 9999) {
        char value[32];
        std::strftime(value, sizeof value, "%Y-%m-%d %H:%M:%S", &tm);
        *text = value;
    } else {
        // The same text as "%Y-%m-%d %H:%M:%S", written digit by digit.
        char value[] = "0000-00-00 00:00:00";
        put_digits(value, 4, year);
        put_digits(value + 5, 2, tm.tm_mon + 1);
        put_digits(value + 8, 2, tm.tm_mday);
        put_digits(value + 11, 2, tm.tm_hour);
        put_digits(value + 14, 2, tm.tm_min);
        put_digits(value + 17, 2, tm.tm_sec);
        text->assign(value, sizeof value - 1);
    }
}

} // namespace

void esql_local_clock_text(std::time_t now, std::string *text)
{
    LastSecond &last = t_last;
    if (last.kept && last.at == now && last.zone.west == timezone && last.zone.daylight == daylight &&
        same_names(last.zone)) {
        text->assign(last.text, last.size);
        return;
    }
    convert(now, text);
    // Read after the conversion, which sets them up on the first call.
    last.zone = zone_now();
    last.kept = last.zone.names_fit && text->size() < sizeof last.text;
    if (!last.kept)
        return;
    last.at = now;
    std::memcpy(last.text, text->data(), text->size());
    last.size = text->size();
}
