// fsql_connect_text_test.cpp - the parts of a connection text.
#include "db/fsql_connect_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectText, SplitsEveryForm)
{
    struct Case {
        const char *text;
        const char *user, *password, *database, *server;
        bool login, nodb;
    };
    // A login is recognised by a slash before the first "@", with text after that "@" or not;
    // without any "@" a slash belongs to a path, so x/pdm.db is no user x. The database keeps its
    // server part: pdm@host1 gives database pdm@host1 and server host1. In @@srv nothing stands
    // before the server, so no database is named.
    const Case cases[] = {
        {"scott/tiger@pdm@host1", "scott", "tiger", "pdm@host1", "host1", true, false},
        {"scott/tiger@pdm", "scott", "tiger", "pdm", "", true, false},
        {"pdm", "", "", "pdm", "", false, false},
        {"@pdm", "", "", "pdm", "", false, false},
        {"pdm@srv", "", "", "pdm@srv", "srv", false, false},
        {"scott/@pdm", "scott", "", "pdm", "", true, false},
        {"@/tmp/x/pdm.db", "", "", "/tmp/x/pdm.db", "", false, false},
        // A path names a file for every program, with or without the "@".
        {"/tmp/x/pdm.db", "", "", "/tmp/x/pdm.db", "", false, false},
        {"x/pdm.db", "", "", "x/pdm.db", "", false, false},
        {"scott/tiger@/tmp/x/pdm.db", "scott", "tiger", "/tmp/x/pdm.db", "", true, false},
        {"", "", "", "", "", false, true},
        {"scott/tiger@", "scott", "tiger", "", "", true, true},
        {"@@srv", "", "", "@srv", "srv", false, true},
    };
    for (const Case &c : cases) {
        fsql::ConnectParts p = fsql::split_connect_text(c.text);
        EXPECT_EQ(p.user, c.user) << c.text;
        EXPECT_EQ(p.password, c.password) << c.text;
        EXPECT_EQ(p.database, c.database) << c.text;
        EXPECT_EQ(p.server, c.server) << c.text;
        // Asked apart from the password, because scott/@pdm is a login whose password is empty.
        EXPECT_EQ(p.has_login, c.login) << c.text;
        EXPECT_EQ(p.no_database, c.nodb) << c.text;
    }
}

// Neither the shown text nor the argument left behind holds the password.
TEST(ConnectText, PasswordNeitherShownNorLeftInTheArgument)
{
    struct Case {
        const char *text, *shown, *left;
    };
    // The password runs from the first slash to the "@", so ti/ger counts as six characters and
    // leaves six stars. An empty one leaves none.
    const Case cases[] = {
        {"scott/tiger@pdm@host1", "scott@pdm@host1", "scott/*****@pdm@host1"},
        {"scott/ti/ger@pdm", "scott@pdm", "scott/******@pdm"},
        {"scott/@pdm", "scott@pdm", "scott/@pdm"},
        {"/tmp/x/pdm.db", "/tmp/x/pdm.db", "/tmp/x/pdm.db"},
        {"@/tmp/x/pdm.db", "@/tmp/x/pdm.db", "@/tmp/x/pdm.db"},
        {"pdm@srv", "pdm@srv", "pdm@srv"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fsql::connect_text_shown(c.text), c.shown) << c.text;
        // A writable copy is needed: connect_arg_take returns the full text and overwrites the
        // password in place, which keeps the argument's length.
        std::string arg = c.text;
        EXPECT_EQ(fsql::connect_arg_take(arg.data()), c.text);
        EXPECT_EQ(arg, c.left) << c.text;
    }
}

} // namespace
