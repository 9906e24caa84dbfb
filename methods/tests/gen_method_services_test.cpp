// methods/tests/gen_method_services_test.cpp - access-mode names as the
// mode-setting method reads them.
#include <gtest/gtest.h>

#include "methods/frame/gen_method_services.h"

// Compares GMTH_ModeCode with a table of texts and codes; an unknown, empty or null text gives 0,
// the same code as DELETE.
TEST(GenMethodServices, ModeNamesReadInAnyCaseWithBlanksAround)
{
    const struct {
        const char *text;
        short code;
    } cases[] = {{"display", 3}, {"  DiSpLaY  ", 3}, {"DELETE", 0}, {"update", 1}, {"Add", 2}, {"MASSUPDATE", 4},
                 {"copy", 5},    {"default", 6},     {"CREATE", 7}, {"SHOW", 0},   {"", 0},    {nullptr, 0}};
    // The null case needs its own text, since a null char pointer must not be streamed.
    for (const auto &c : cases)
        EXPECT_EQ(c.code, GMTH_ModeCode(c.text)) << (c.text ? c.text : "(null)");
}
