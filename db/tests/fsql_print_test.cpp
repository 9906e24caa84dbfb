// fsql_print_test.cpp - descriptor-area dumps.
#include "db/fsql_print.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/scratch_db.h"

namespace {

// Compares the text dump of a descriptor area with what its counts, type codes and names call for,
// then checks that printing a statement leaves the target of a link under the statement file's
// name unchanged. The dump tests work in memory, while the file test needs a scratch folder and an
// environment variable.
TEST(SqldaDump, EmptyAndNullAreas)
{
    EXPECT_EQ(fsql_sqlda_dump(nullptr), "-----------------------  SQLDA  ------------------------\nSQLDA = NULL\n");
    SQLDA empty{};
    EXPECT_EQ(fsql_sqlda_dump(&empty),
              "-----------------------  SQLDA  ------------------------\nnumber of attributes: current=0    max=0\n");
}

TEST(SqldaDump, ValuesByCodeAndPasswordsMasked)
{
    int16_t qty = -5;
    int32_t n = 70000;
    double price = 2.5;
    char code[] = "AB";
    char password[] = "s3cret";
    // The first two bytes are the length, low byte first, so 3 and 0 mean three characters; they
    // are dumped in hex as 78797a.
    char varchar[6] = {3, 0, 'x', 'y', 'z', 0};
    int16_t ind = 0;
    // Each entry gives type code, length, data, null indicator and name. Only N has an indicator,
    // which supplies the null_v line expected below.
    EsqlVar vars[6] = {
        {2, 2, reinterpret_cast<char *>(&qty), nullptr, const_cast<char *>("QTY")},
        {4, 4, reinterpret_cast<char *>(&n), &ind, const_cast<char *>("N")},
        {3, 8, reinterpret_cast<char *>(&price), nullptr, const_cast<char *>("PRICE")},
        {0, 2, code, nullptr, const_cast<char *>("CODE")},
        {0, 6, password, nullptr, const_cast<char *>("USER_PASSWORD")},
        {13, 4, varchar, nullptr, const_cast<char *>("V")},
    };
    SQLDA s{6, vars};
    std::string dump = fsql_sqlda_dump(&s);
    for (const char *want :
         {"number of attributes: current=6    max=6", "data = |-5|", "data = |70000|", "data = |2.500000|",
          "data = |AB|", "data = |*****|", "data = |3 - 78797a|", "null_v(value)=0"})
        EXPECT_NE(dump.find(want), std::string::npos) << want << "\n" << dump;
    // The mask must replace the value, not merely appear beside it.
    EXPECT_EQ(dump.find("s3cret"), std::string::npos);
}

// A link planted under the statement file's name is not followed: its
// target is neither cut nor written, and its mode stays.
TEST(StatementFile, APlantedLinkIsNotFollowed)
{
    const std::string dir = make_temp_folder("sqllog");
    // Set before the path is asked for, so that the link and print_query both use the scratch
    // folder.
    setenv("VPDM_WRK_DIR", dir.c_str(), 1);
    const std::string victim = dir + "/victim";
    std::ofstream(victim) << "keep";
    ::chmod(victim.c_str(), 0644);
    std::filesystem::create_symlink(victim, fsql_statement_file_path());
    print_query("SELECT 1 FROM T", nullptr);
    std::ifstream in(victim);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "keep");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0644u);
    unsetenv("VPDM_WRK_DIR");
    remove_folder(dir);
}

} // namespace
