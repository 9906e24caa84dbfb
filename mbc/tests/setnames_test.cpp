// setnames_test.cpp - the class of a vault-set element's name.
#include <gtest/gtest.h>

#include <string>

#include "core/result.h"
#include "mbc/mbc_collect.h"

namespace {

TEST(SetNames, TheClassIsTheNameLessALeadingPrefix)
{
    const struct {
        const char *prefix, *name;
        Rc rc;
        const char *cls;
    } cases[] = {
        {"VAULT_", "VAULT_ITEM", RC_OK, "ITEM"},
        {"VAULT_", "VAULT_DOC  ", RC_OK, "DOC"}, // trailing blanks of the name
        {"VAULT_", "ITEM", RC_OK, "ITEM"},       // no prefix: the whole name
        {"VAULT_", "MY_VAULT_ITEM", RC_FAILED, ""},
        {"VAULT_", "VAULT_", RC_FAILED, ""},
        {"", "EO", RC_OK, "EO"},
    };
    for (const auto &c : cases) {
        std::string cls = "old";
        EXPECT_EQ(MBC_GetClassOfObject(c.prefix, c.name, cls), c.rc) << c.name;
        if (c.rc == RC_OK) {
            EXPECT_EQ(cls, c.cls) << c.name;
        }
    }
}

} // namespace
