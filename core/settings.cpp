// core/settings.cpp - the process settings record and the keyboard map.
//
// The record is a plain static object: it exists from load to exit. Reset
// keeps the fields that belong to message buffering and the transfer file,
// because they describe files that outlive a reset.
#include "core/settings.h"

#include <algorithm>
#include <clocale>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

ProcSettings g_settings;

// The standard Hebrew keyboard layout in code page 1255.
constexpr KeyboardMapEntry kBuiltinMap[KEYBOARD_MAP_SIZE] = {
    {'a', 249}, {'b', 240}, {'c', 225}, {'d', 226}, {'e', 247}, {'f', 235}, {'g', 242}, {'h', 233},
    {'i', 239}, {'j', 231}, {'k', 236}, {'l', 234}, {'m', 246}, {'n', 238}, {'o', 237}, {'p', 244},
    {'q', 47},  {'r', 248}, {'s', 227}, {'t', 224}, {'u', 229}, {'v', 228}, {'w', 39},  {'x', 241},
    {'y', 232}, {'z', 230}, {';', 243}, {'\'', 44}, {'`', 59},  {',', 250}, {'.', 245}, {'/', 46},
};

std::string keyboard_map_path()
{
    if (const char *p = std::getenv("VPDM_HEB_KEYB"); p && *p)
        return p;
    std::string dir;
    if (const char *d = std::getenv("VPDM_DIR"); d && *d) {
        dir = d;
        if (dir.back() != '/')
            dir += '/';
    }
    return dir + "keyb_heb.map";
}

} // namespace

ProcSettings *settings_get()
{
    return &g_settings;
}

int load_keyboard_map()
{
    ProcSettings *s = settings_get();
    s->rtl_frames = std::getenv("VPDM_RTL_FRAMES") ? 1 : 0;

    FILE *f = std::fopen(keyboard_map_path().c_str(), "r");
    if (!f) {
        std::memcpy(s->keyboard_map, kBuiltinMap, sizeof kBuiltinMap);
        return 5;
    }
    // A map file defines the whole map.
    std::fill(std::begin(s->keyboard_map), std::end(s->keyboard_map), KeyboardMapEntry{});
    char line[101];
    bool started = false;
    while (!started && std::fgets(line, 100, f))
        started = line[0] == '$' && line[1] == '$';
    for (int i = 0; started && i < KEYBOARD_MAP_SIZE && std::fgets(line, sizeof line, f); ++i) {
        char key = 0;
        short code = 0;
        if (std::sscanf(line, "%c %hd", &key, &code) == 2) {
            s->keyboard_map[i].key = key;
            s->keyboard_map[i].code = static_cast<unsigned char>(code & 0xff);
        }
    }
    std::fclose(f);
    return 1;
}

void settings_init()
{
    ProcSettings *s = settings_get();
    std::free(s->connect_text);
    for (char *text : s->tool_texts)
        std::free(text);

    ProcSettings fresh;
    fresh.trans_msg_length = s->trans_msg_length;
    std::memcpy(fresh.buffer_levels, s->buffer_levels, sizeof fresh.buffer_levels);
    fresh.buffer_bottom = s->buffer_bottom;
    fresh.buffer_top = s->buffer_top;
    fresh.last_inserted = s->last_inserted;
    fresh.intrf_file_name = s->intrf_file_name; // made once per process
    *s = fresh;

    load_keyboard_map();
    std::setlocale(LC_CTYPE, "");
}
