// javabridge/tests/library_test.cpp - what libJavaVpdmApi.so exports, and
// the text conversions every native applies.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "javabridge/jb_text.h"

namespace {

TEST(JavaLibrary, ExportsOnlyTheNativesAndJniOnLoad)
{
    const std::string cmd = std::string("nm -D --defined-only '") + JAVAVPDMAPI_LIBRARY + "'";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    int natives = 0;
    bool on_load = false;
    while (std::fgets(line, sizeof line, p) != nullptr) {
        std::string name = line;
        name = name.substr(name.find_last_of(' ') + 1);
        name.pop_back();
        if (name.rfind("Java_ZUV_1Gateway_", 0) == 0)
            ++natives;
        else if (name == "JNI_OnLoad")
            on_load = true;
        else
            ADD_FAILURE() << "exported: " << name;
    }
    EXPECT_EQ(pclose(p), 0);
    EXPECT_TRUE(on_load);
    EXPECT_GE(natives, 46); // DB 13, PIRLA_DESCR 13, Query 20
}

TEST(JavaText, ModifiedUtf8BecomesEightBitOverTheGivenLengthOnly)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"plain", "plain"},
        {"\xC4\x80", "?"},                  // U+0100
        {"\xE2\x82\xAC!", "?!"},            // U+20AC
        {"\xED\xA0\xBD\xED\xB8\x80x", "?x"}, // one character above U+FFFF (a surrogate pair)
        {"\xC0\x80", "?"},                  // U+0000 as the JVM writes it
        {"ab\xC3", "ab?"},                  // a sequence cut short by the end
        {"\xE2\x82", "?"},
        {"\x80z", "?z"},                    // a stray continuation byte
    };
    for (const Case &c : cases)
        EXPECT_EQ(jb::java_to_native(c.in.data(), c.in.size()), c.out) << c.in;
    // The length the JVM reports ends the text, a terminator or not.
    const char lead_last[] = {'a', '\xC3', 'X', 'Y'};
    EXPECT_EQ(jb::java_to_native(lead_last, 2), "a?");
}

TEST(JavaText, EightBitBecomesModifiedUtf8)
{
    EXPECT_EQ(jb::native_to_java("\xE9"), "\xC3\xA9");
    EXPECT_EQ(jb::native_to_java("a\xFF\x80z"), "a\xC3\xBF\xC2\x80z");
    EXPECT_EQ(jb::native_to_java(nullptr), "");
    for (int b = 1; b < 256; ++b) {
        const char one[2] = {static_cast<char>(b), '\0'};
        const std::string utf = jb::native_to_java(one);
        EXPECT_EQ(jb::java_to_native(utf.data(), utf.size()), std::string(one));
    }
    EXPECT_EQ(jb::trimmed("ab  "), "ab");
    EXPECT_EQ(jb::trimmed("   "), "");
}

} // namespace
