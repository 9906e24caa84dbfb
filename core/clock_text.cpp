/*
 * Reads the clock once and formats that moment through a 64-byte stack buffer, using the reentrant
 * localtime_r.
 */
#include "core/clock_text.h"

#include <ctime>

std::string now_local_text(const char *format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}
