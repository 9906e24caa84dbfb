// settings_test.cpp - defaults of the settings record and the keyboard map.
#include "core/settings.h"
#include "core/tests/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

TEST(Settings, InitResetsSwitchesButKeepsMessageState)
{
    // settings_get gives a pointer to the one shared record, so the values seen through s after
    // settings_init are the reset ones.
    ProcSettings *s = settings_get();
    s->interactive = 0;
    s->notifications_on = 0;
    s->connect_text = static_cast<char *>(std::malloc(8));
    s->tool_texts[0] = strdup("/data/set1.dat");
    // The first and the last slot are filled, so a reset that stops short at either end is
    // noticed.
    s->tool_texts[SETTINGS_TOOL_TEXTS - 1] = strdup("/data");
    s->trans_msg_length = 160;
    s->buffer_top = 3;
    settings_init();
    EXPECT_EQ(s->interactive, 1);
    EXPECT_EQ(s->notifications_on, 1);
    EXPECT_EQ(s->connect_text, nullptr);
    // The old texts are freed (the leak checker of the sanitizer build sees it).
    for (const char *text : s->tool_texts)
        EXPECT_EQ(text, nullptr);
    EXPECT_EQ(s->commit_generated_keys, 1);
    EXPECT_EQ(s->console_attended, 1);
    EXPECT_EQ(s->trans_msg_length, 160);
    EXPECT_EQ(s->buffer_top, 3);
    // settings_init leaves the message state alone, so the test has to put it back itself for
    // later users of the record.
    s->trans_msg_length = 0;
    s->buffer_top = s->buffer_bottom;
}

TEST(Settings, KeyboardMapFromFileOrBuiltIn)
{
    ScratchDir dir("settings_test");
    const std::string map = (dir.path() / "keys.map").string();
    // Lines up to "$$" are skipped; after it each line holds a key and its code.
    std::ofstream(map) << "ignored line\n$$\na 100\nb 365\n";
    setenv("VPDM_HEB_KEYB", map.c_str(), 1);
    setenv("VPDM_RTL_FRAMES", "1", 1);
    EXPECT_EQ(load_keyboard_map(), 1);
    const ProcSettings *s = settings_get();
    EXPECT_EQ(s->rtl_frames, 1);
    EXPECT_EQ(s->keyboard_map[0].key, 'a');
    EXPECT_EQ(s->keyboard_map[0].code, 100);
    // A code is kept in one byte: 365 - 256 = 109.
    EXPECT_EQ(s->keyboard_map[1].code, 365 & 0xff);

    setenv("VPDM_HEB_KEYB", (dir.path() / "none.map").c_str(), 1);
    unsetenv("VPDM_RTL_FRAMES");
    // With no file at the given path the built-in map is loaded, and the result differs from the 1
    // of a map read from a file.
    EXPECT_EQ(load_keyboard_map(), 5);
    EXPECT_EQ(s->rtl_frames, 0);
    EXPECT_EQ(s->keyboard_map[0].key, 'a');
    EXPECT_EQ(s->keyboard_map[0].code, 249);
    unsetenv("VPDM_HEB_KEYB");
}

} // namespace
