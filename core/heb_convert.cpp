// core/heb_convert.cpp - the right-to-left text converter hook: a plain copy.
#include "core/heb_convert.h"

#include <cstdlib>
#include <cstring>

namespace {
char *work_buffer = nullptr; // never allocated by this converter
}

void heb_convert(const char *text, char *output)
{
    if (!text || !output || text == output)
        return;
    std::memmove(output, text, std::strlen(text) + 1);
}

void free_static_buffer()
{
    std::free(work_buffer);
    work_buffer = nullptr;
}
