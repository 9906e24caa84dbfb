// fsql_connect_text_test.cpp - the parts of a connection text.
#include "db/fsql_connect_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectText, SplitsEveryForm)
{
    struct Case { const char *text; const char *user, *password, *database, *server; bool login, nodb; };
    const Case cases[] = {
        {"scott/tiger@pdm@host1", "scott", "tiger", "pdm@host1", "host1", true, false},
        {"scott/tiger@pdm", "scott", "tiger", "pdm", "", true, false},
        {"pdm", "", "", "pdm", "", false, false},
        {"@pdm", "", "", "pdm", "", false, false},
        {"pdm@srv", "", "", "pdm@srv", "srv", false, false},
        {"scott/tiger", "scott", "", "", "", true, true},
        {"@/tmp/x/pdm.db", "", "", "/tmp/x/pdm.db", "", false, false},
        {"/tmp/x/pdm.db", "", "", "", "", true, true},
        {"", "", "", "", "", false, false},
    };
    for (const Case &c : cases) {
        fsql::ConnectParts p = fsql::split_connect_text(c.text);
        EXPECT_EQ(p.user, c.user) << c.text;
        EXPECT_EQ(p.password, c.password) << c.text;
        EXPECT_EQ(p.database, c.database) << c.text;
        EXPECT_EQ(p.server, c.server) << c.text;
        EXPECT_EQ(p.has_login, c.login) << c.text;
        EXPECT_EQ(p.no_database, c.nodb) << c.text;
    }
}

}  // namespace
