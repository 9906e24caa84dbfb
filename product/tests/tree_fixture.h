// tree_fixture.h - a scratch database with the whole schema, the base class
// metadata of items and their structure links (read from data/base), and a
// small product:
//
//   A/A  (released)           level 0
//   +- B  find 0010 qty 2     level 1
//   |  +- D  find 0010 qty 4  level 2
//   |  +- E  find 0020 qty 1  level 2
//   +- C  find 0020 qty 3     level 1
//      +- D  find 0010 qty 5  level 2
//
// Every item has revision A released (STATUS 7) from 2000-01-01; B also has
// revision B in work (STATUS 0) newer than A.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_sqlda.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/setup.h"
#include "db/tests/fsql_fixture.h"
#include "gui/currobj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/udtp.h"
#include "meta/query/qauth.h"

namespace treetest {

// One "NAME='value',..." line of a data file.
inline std::map<std::string, std::string> parse_line(const std::string &line)
{
    // Traced on A='x',B='it''s': the result is A with x and B with it's. A name that occurs twice
    // keeps its last value.
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t eq = line.find("='", i);
        // Without another =' the rest of the line is ignored.
        if (eq == std::string::npos)
            break;
        std::string name = line.substr(i, eq - i);
        std::string value;
        size_t j = eq + 2;
        while (j < line.size()) {
            if (line[j] == '\'') {
                // A doubled quote stands for one quote inside the value. Both characters are
                // skipped, or the second would be taken for the end of the value.
                if (j + 1 < line.size() && line[j + 1] == '\'') {
                    value += '\'';
                    j += 2;
                    continue;
                }
                break;
            }
            value += line[j++];
        }
        out[name] = value;
        // At the end of the line this lands past the last character, which ends the loop. Blanks
        // after a comma are not skipped and would become part of the next name.
        i = j + 2; // past "',"
    }
    return out;
}

// Puts the value in quotes and doubles the quotes inside it, undoing what parse_line removed: it's
// becomes 'it''s'.
inline std::string sql_quote(const std::string &v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// An INSERT of every column of the table: the given values, else blank / 0.
inline std::string insert_row(const char *table, const std::map<std::string, std::string> &values)
{
    // The table must be in the schema catalogue, because the result is used without a test for
    // null.
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    // The loop follows the schema's columns and not the map, so a value whose name is no column of
    // the table is dropped without a message.
    for (const SchemaColumn &c : t->columns) {
        if (!cols.empty()) {
            cols += ", ";
            vals += ", ";
        }
        cols += c.name;
        auto it = values.find(c.name);
        // Text is quoted, and an empty text is stored as one blank. Other values are pasted in as
        // they are, so callers must pass a valid number.
        const bool text = c.type == SchemaType::Char;
        if (it != values.end())
            vals += text ? sql_quote(it->second.empty() ? " " : it->second) : it->second;
        else
            vals += text ? "' '" : "0";
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

inline const std::set<std::string> &seeded_classes()
{
    static const std::set<std::string> c = {"ITEM",         "ITEM_PS_DEF", "IMP_LNK_CL", "UNIT_EFFE_DEF",
                                            "UNIT_EFFE_AD", "DOC",         "ITEM_DOC",   "AS_BUILT"};
    return c;
}

class TreeDbTest : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        // A skip or failure in the base SetUp only ends that function, so it is tested again
        // before the schema is created.
        if (IsSkipped() || HasFatalFailure())
            return;
        settings_get()->notifications_on = 0;
        ASSERT_EQ(SCHEMA_CreateAll(1), RC_OK);
        load_metadata();
        seed_product();
        // Metadata and product are committed together, so a rollback in a test cannot take them
        // away.
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        // Caches are dropped after the commit, so that tests start from the tables as seeded and
        // not from anything kept while they were filled.
        reset_caches();
        // Called for its effect; the messages it returns are of no interest here.
        codes();
    }
    void TearDown() override
    {
        reset_caches();
        FRM_CurrObjFreeGlobal();
        FsqlDbTest::TearDown();
    }
    void reset_caches()
    {
        free_buffers();
        UDTP_FreeAll();
        FSQL_FreeAllDescriptions();
        DQUR_FreeQueryRsrcAll();
        STUP_Free();
    }
    // Ends an open transaction before reading the messages. A test that asks for codes therefore
    // commits its pending rows, and a later rollback cannot undo them.
    std::vector<std::string> codes()
    {
        if (FSQL_GetTransState() != TRANS_IDLE) {
            EXPECT_EQ(trans_commit(), RC_OK);
        }
        return FsqlDbTest::codes();
    }

    // Does not commit: the rows stay pending until SetUp or codes() commits them. The assertion
    // leaves this helper only, so a caller goes on to its next statement after a failure.
    void exec(const std::string &sql)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        const int32_t rc = esql_execute_immediate(sql.c_str());
        // 100 means that no row was affected, which is acceptable for an UPDATE or DELETE.
        ASSERT_TRUE(rc == 0 || rc == 100) << sql << " " << esql_ca()->sqlerrm;
    }

    // The classes whose base metadata the scratch database holds.
    virtual const std::set<std::string> &metadata_classes() const { return seeded_classes(); }
    void load_metadata()
    {
        // VPDM_SOURCE_DIR must be set, since a std::string cannot be built from a null pointer.
        const std::string dir = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/base/";
        // Identifier ids of the wanted classes. The key rows are filtered by identifier and not by
        // class, so this set must be filled before they are read.
        std::set<std::string> idents;
        // at() throws if a line lacks the column, so a malformed data line fails the test instead
        // of being passed over.
        for (const auto &row : read(dir + "zz_identifiers.dat"))
            if (metadata_classes().count(row.at("CLASS_ID"))) {
                idents.insert(row.at("IDENTIFIER_ID"));
                exec(insert_row("ZZ_IDENTIFIERS", row));
            }
        for (const auto &row : read(dir + "zz_keys_in_id.dat"))
            if (idents.count(row.at("IDENTIFIER_ID")))
                exec(insert_row("ZZ_KEYS_IN_ID", row));
        for (const char *file : {"zz_class_ctlg.dat", "zz_class_attr.dat", "zz_dflt_vals.dat"})
            for (const auto &row : read(dir + file))
                if (metadata_classes().count(row.at("CLASS_ID")))
                    exec(insert_row(file == std::string("zz_class_ctlg.dat")       ? "ZZ_CLASS_CTLG"
                                        : file == std::string("zz_class_attr.dat") ? "ZZ_CLASS_ATTR"
                                                                                   : "ZZ_DFLT_VALS",
                                    row));
        // These rows are loaded whole, without a filter by class.
        for (const auto &row : read(dir + "zz_udcdtype.dat"))
            exec(insert_row("ZZ_UDCDTYPE", row));
    }
    static std::vector<std::map<std::string, std::string>> read(const std::string &path)
    {
        std::vector<std::map<std::string, std::string>> rows;
        // A file that cannot be opened gives no rows and no error here.
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#')
                rows.push_back(parse_line(line));
        return rows;
    }

    // Items, links and the documents of derived fixtures draw their ids from this one counter. It
    // is raised before use, so the first id is 1001; the seed takes 1001 to 1011 and a test's
    // first own row gets 1012.
    int next_id_ = 1000;
    void item(const std::string &key, const std::string &rev, int status = 7,
              const std::string &systime = "20000101000000", int32_t from = 20000101, int32_t thru = 2147483647,
              const std::string &name = "")
    {
        exec(insert_row("ITEM",
                        {{"ZZ_ID", std::to_string(++next_id_)},
                         {"DB_ZZ_ID", "1"},
                         {"ITEM_KEY", key},
                         {"REVISION", rev},
                         {"STATUS", std::to_string(status)},
                         {"ZZ_SYSTIME", systime},
                         {"ITEM_NAME", name.empty() ? "Item " + key : name},
                         {"DATE_EFF_FROM", std::to_string(from)},
                         {"DATE_EFF_THRU", std::to_string(thru)}}));
    }
    // The parent is given with its revision but the child by key alone, so the link does not say
    // which revision of the child applies.
    void link(const std::string &parent, const std::string &rev, const std::string &child, const std::string &find,
              double qty, int32_t from = 20000101, int32_t thru = 2147483647, const std::string &position = "")
    {
        char q[32];
        // The shortest form is written: 2 gives "2" and 0.5 gives "0.5", with at most six
        // significant digits.
        std::snprintf(q, sizeof q, "%g", qty);
        exec(insert_row("ITEM_PS_DEF",
                        {{"ZZ_ID", std::to_string(++next_id_)},
                         {"DB_ZZ_ID", "1"},
                         {"PARENT_ITEM", parent},
                         {"PARENT_REVISION", rev},
                         {"CHILD_ITEM", child},
                         {"FIND_NO", find},
                         {"QUANTITY", q},
                         {"DATE_EFF_FROM", std::to_string(from)},
                         {"DATE_EFF_THRU", std::to_string(thru)},
                         {"POSITION", position}}));
    }
    // D hangs under both B and C, so one A needs 2 * 4 + 3 * 5 = 23 of D, and 2 * 1 = 2 of E.
    void seed_product()
    {
        for (const char *k : {"A", "B", "C", "D", "E"})
            item(k, "A");
        // Revision B of item B gets no links of its own; B's structure belongs to its revision A.
        item("B", "B", 0, "20200101000000");
        link("A", "A", "B", "0010", 2);
        link("A", "A", "C", "0020", 3);
        link("B", "A", "D", "0010", 4);
        link("B", "A", "E", "0020", 1);
        link("C", "A", "D", "0010", 5);
    }

public:
    // Texts of one column of every row of an Array.
    static std::vector<std::string> column(Array *a, const char *name)
    {
        std::vector<std::string> out;
        // A null array gives an empty list, so a result that was never filled can be passed in.
        for (int32_t r = 0; a && r < a->row_count; ++r) {
            short idx = -1;
            const void *v = ArrayFindValue(a, r, name, &idx);
            if (idx < 0 || !v) {
                // A missing value still takes a place in the list, which keeps one entry per row.
                // Lists of several columns can then be read side by side by the same index.
                out.push_back("<none>");
                continue;
            }
            // The descriptor's type decides how the bytes are read. A type other than text, double
            // or short is read as a 32-bit integer.
            const MDscEl &el = ArrayGetMDsc(a)[idx];
            if (el.type == KDT_STR_TYPE)
                out.push_back(str_rtrimmed(static_cast<const char *>(v)));
            else if (el.type == KDT_DOUBLE_TYPE) {
                char b[32];
                std::snprintf(b, sizeof b, "%g", *static_cast<const double *>(v));
                out.push_back(b);
            } else if (el.type == KDT_SHORT_TYPE)
                out.push_back(std::to_string(*static_cast<const int16_t *>(v)));
            else
                out.push_back(std::to_string(*static_cast<const int32_t *>(v)));
        }
        return out;
    }
    // Takes the pointer by reference and clears it, so a second call does nothing. The descriptor
    // is set back to its base before the array is freed.
    static void free_array(Array *&a)
    {
        if (a) {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
        a = nullptr;
    }
};

} // namespace treetest
