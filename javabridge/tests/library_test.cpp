// javabridge/tests/library_test.cpp - what libJavaVpdmApi.so exports, the
// text conversions every native applies, and the lock the natives share.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "javabridge/jb_env.h"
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
    EXPECT_GE(natives, 49); // DB 13, PIRLA_DESCR 13, Query 20, Ole 3
}

TEST(JavaText, JavaStringsBecomeEightBitOverTheGivenLengthOnly)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {u"Caf\u00e9", "Caf\xE9"},
        {u"plain", "plain"},
        {u"\u0100", "?"},
        {u"\u20ac!", "?!"},
        {u"\U0001F600x", "?x"},  // one character above U+FFFF: a surrogate pair
        {std::u16string(1, u'\0'), "?"},
        {std::u16string(1, char16_t(0xD800)) + u"a", "?a"}, // a lone high surrogate
        {std::u16string(1, char16_t(0xDC00)), "?"},          // a lone low surrogate
        {u"\u00ff\u0080", "\xFF\x80"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jb::java_to_native(c.in.data(), c.in.size()), c.out);
    // The length the JVM reports ends the text; a high surrogate last is one "?".
    const char16_t cut[] = {u'a', char16_t(0xD83D), char16_t(0xDE00)};
    EXPECT_EQ(jb::java_to_native(cut, 2), "a?");
}

TEST(JavaText, ModifiedUtf8NamesBecomeEightBit)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9", "Caf\xE9"},      {"\xC4\x80", "?"},  {"\xE2\x82\xAC!", "?!"},
        {"\xED\xA0\xBD\xED\xB8\x80x", "?x"}, {"\xC0\x80", "?"}, {"ab\xC3", "ab?"},
        {"\xE2\x82", "?"},                {"\x80z", "?z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jb::utf8_to_native(c.in.data(), c.in.size()), c.out) << c.in;
    const char lead_last[] = {'a', '\xC3', 'X', 'Y'};
    EXPECT_EQ(jb::utf8_to_native(lead_last, 2), "a?");
    EXPECT_EQ(jb::trimmed("ab  "), "ab");
    EXPECT_EQ(jb::trimmed("   "), "");
}

TEST(BridgeLock, OneHolderAtATimeAndWaitersAreWoken)
{
    jb::BridgeLock lock;
    long count = 0;
    {
        // A holder that keeps it long enough for the others to sleep on it.
        std::unique_lock<jb::BridgeLock> first(lock);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 50000; ++i) {
                    std::lock_guard<jb::BridgeLock> hold(lock);
                    count = count + 1;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(count, 0);
        first.unlock();
        for (std::thread &t : threads)
            t.join();
    }
    EXPECT_EQ(count, 200000);
}

} // namespace

