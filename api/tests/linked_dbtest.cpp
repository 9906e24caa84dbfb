// linked_dbtest.cpp - objects linked to one source object through a
// standard link: a document's datasets through DOC_DATASET.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "api/tests/apimeta_fixture.h"
#include "core/result.h"
#include "core/strutil.h"
#include "testsupport/api_numbers.h"

namespace {

// Sets up a small schema of documents, datasets and the link class between them, then checks that
// the library finds the objects at the far end of a link, from either end. SetUp writes the class
// metadata and the rows over a connection of its own, commits and disconnects, so each test begins
// with a login. The tests pass a key descriptor to a link query and walk the result with
// PRL_GoFirst and PRL_GoNext. The query answers 1 with rows, 5 when nothing is linked and 3 when
// the call is refused; its handle must be closed before it is used for another query.
class ApiLinked : public apitest::ApiMetaTest {
protected:
    void SetUp() override
    {
        ApiMetaTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (auto &r : sessiontest::class_rows("DOC", 1010, {"DOC_KEY", "REVISION"}))
            exec(r);
        for (auto &r : sessiontest::class_rows("DATASET", 1011, {"DSET_KEY", "REVISION"}))
            exec(r);
        for (auto &r :
             sessiontest::class_rows("DOC_DATASET", 1012, {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION"}))
            exec(r);
        exec("UPDATE ZZ_IDENTIFIERS SET LINK_TYPE = 1 WHERE IDENTIFIER_ID = 1012");
        // Each row gives an attribute of the link class, the class and attribute it refers to, and
        // its reference group: 1 for the document end, 2 for the dataset end. The dataset's
        // REVISION is held as DSET_REVISION, because REVISION in the link class already belongs to
        // the document.
        const char *refs[][4] = {{"DOC_KEY", "DOC", "DOC_KEY", "1"},
                                 {"REVISION", "DOC", "REVISION", "1"},
                                 {"DSET_KEY", "DATASET", "DSET_KEY", "2"},
                                 {"DSET_REVISION", "DATASET", "REVISION", "2"}};
        for (const auto &r : refs)
            exec(std::string("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE = '") + r[1] + "', ATTR_REFERENCE = '" + r[2] +
                 "', ATTR_REF_GROUP = " + r[3] + " WHERE CLASS_ID = 'DOC_DATASET' AND ATTR_NAME = '" + r[0] + "'");
        exec(row("DOC", {{"DOC_KEY", "'D1'"}, {"REVISION", "'A'"}}));
        exec(row("DOC", {{"DOC_KEY", "'D2'"}, {"REVISION", "'A'"}}));
        for (const char *d : {"S1", "S2", "S3"})
            exec(row("DATASET", {{"DSET_KEY", std::string("'") + d + "'"}, {"REVISION", "'1'"}, {"DSET_NAME", "'n'"}}));
        // S3 stays unlinked and D2 gets no links, so a query that ignored the link rows would show
        // up as an extra dataset or a wrong answer for D2.
        for (const char *d : {"S1", "S2"})
            exec(row("DOC_DATASET",
                     {{"DOC_KEY", "'D1'"},
                      {"REVISION", "'A'"},
                      {"DSET_KEY", std::string("'") + d + "'"},
                      {"DSET_REVISION", "'1'"}}));
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }
    // Builds an INSERT that names every column the schema lists for the table, which must be a
    // table the schema knows. Values are SQL literals, so callers quote strings themselves:
    // "'D1'", not "D1". A column without a value gets a blank if it is of type Char and 0
    // otherwise. ZZ_ID is replaced by the next counter value even when the caller gives one, which
    // keeps the rows distinct.
    std::string row(const char *table, const std::map<std::string, std::string> &values)
    {
        std::string cols, vals;
        for (const SchemaColumn &c : SCHEMA_FindTable(table)->columns) {
            auto it = values.find(c.name);
            std::string v = it != values.end() ? it->second : c.type == SchemaType::Char ? "' '" : "0";
            if (std::string(c.name) == "ZZ_ID")
                v = std::to_string(++next_id_);
            cols += std::string(cols.empty() ? "" : ", ") + c.name;
            vals += (vals.empty() ? "" : ", ") + v;
        }
        return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
    }
};

TEST_F(ApiLinked, ADocumentsDatasetsComeWithEveryDatasetAttribute)
{
    log_in("admin", "secret1");
    ApiDescrHandle k = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&k, "DOC_KEY", "D1"), 1);
    ASSERT_EQ(PRL_DescrAddAttr(&k, "REVISION", "A"), 1);
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    ASSERT_EQ(PRL_get_doc_dsets(k, &q, &first), 1) << join(api_codes());
    char name[8] = {}, id[16] = {};
    EXPECT_EQ(PRL_DescrGetAttr(first, "DSET_NAME", name, sizeof name, nullptr), 1);
    EXPECT_EQ(str_rtrimmed(name), "n");
    EXPECT_EQ(PRL_DescrGetAttr(first, "ZZ_ID", id, sizeof id, nullptr), 1);
    std::string keys;
    // The walk starts again at the first row, although the query has already handed that row out
    // through first.
    for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
        char d[16] = {};
        PRL_DescrGetAttr(r, "DSET_KEY", d, sizeof d, nullptr);
        keys += str_rtrimmed(d) + " ";
    }
    EXPECT_EQ(keys, "S1 S2 ");
    // A handle that holds a result is refused.
    EXPECT_EQ(PRL_get_doc_dsets(k, &q, &first), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
    PRL_QueryClose(&q);

    // No linked object: 5 and an empty result to close.
    PRL_DescrSetAttr(k, "DOC_KEY", "D2");
    EXPECT_EQ(PRL_get_doc_dsets(k, &q, &first), 5);
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int32_t count = -1;
    EXPECT_EQ(PRL_QueryGetCount(q, &count), 1);
    EXPECT_EQ(count, 0);
    PRL_QueryClose(&q);

    // A key that is no attribute of the source class.
    ASSERT_EQ(PRL_DescrAddAttr(&k, "DSET_KEY", "S1"), 1);
    EXPECT_EQ(PRL_get_doc_dsets(k, &q, &first), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0125-COMM-WRONG_ATTR_NAME"});
    EXPECT_EQ(q, nullptr);
    // The same descriptor, with document and dataset attributes mixed, is refused by another
    // link's query too.
    EXPECT_EQ(PRL_get_item_location(k, &q, &first), 3);
    PRL_DescrFree(&k);
}

TEST_F(ApiLinked, AKeptLinkSelectBindsItsValuesAndFollowsMetadataAndSession)
{
    log_in("admin", "secret1");
    // The names run against the keys: by DSET_KEY the order is S1 S2, by DSET_NAME it is S2 (a),
    // S1 (z). The order of a result therefore tells which attribute sorted it.
    exec("UPDATE DATASET SET DSET_NAME = 'z' WHERE DSET_KEY = 'S1'");
    exec("UPDATE DATASET SET DSET_NAME = 'a' WHERE DSET_KEY = 'S2'");
    exec("UPDATE ZZ_CLASS_ATTR SET ORDERED_BY_DEFAULT = 1 WHERE CLASS_ID = 'DATASET' AND ATTR_NAME = 'DSET_KEY'");
    commit_all();
    free_buffers();
    // Gives the return code and the dataset keys as one text, such as "1: S1 S2", or "5:" when
    // nothing is linked. The descriptor and the query are new in each call and released at its
    // end, so only what the library itself keeps can carry over from one call to the next.
    const auto dsets = [](const char *doc) {
        ApiDescrHandle k = nullptr;
        PRL_DescrAddAttr(&k, "DOC_KEY", doc);
        PRL_DescrAddAttr(&k, "REVISION", "A");
        ApiQueryHandle q = nullptr;
        ApiDescrHandle first = nullptr;
        const int rc = PRL_get_doc_dsets(k, &q, &first);
        std::string out = std::to_string(rc) + ":";
        for (ApiDescrHandle r = rc == 1 ? PRL_GoFirst(q) : nullptr; r != nullptr; r = PRL_GoNext(q)) {
            char d[16] = {};
            PRL_DescrGetAttr(r, "DSET_KEY", d, sizeof d, nullptr);
            out += " " + str_rtrimmed(d);
        }
        PRL_QueryClose(&q);
        PRL_DescrFree(&k);
        return out;
    };
    // The same shape again, with other values bound, then by pattern.
    EXPECT_EQ(dsets("D1"), "1: S1 S2");
    EXPECT_EQ(dsets("D2"), "5:");
    EXPECT_EQ(dsets("D1"), "1: S1 S2");
    EXPECT_EQ(dsets("D*"), "1: S1 S2");
    EXPECT_EQ(dsets("X*"), "5:");
    // The same link read from its other end is another select.
    ApiDescrHandle k = nullptr;
    // From this end REVISION is the dataset's own attribute, which the link row holds as
    // DSET_REVISION.
    PRL_DescrAddAttr(&k, "DSET_KEY", "S2");
    PRL_DescrAddAttr(&k, "REVISION", "1");
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    ASSERT_EQ(PRL_get_dset_docs(k, &q, &first), 1) << join(api_codes());
    char doc[16] = {};
    PRL_DescrGetAttr(first, "DOC_KEY", doc, sizeof doc, nullptr);
    EXPECT_EQ(str_rtrimmed(doc), "D1");
    PRL_QueryClose(&q);
    PRL_DescrFree(&k);
    // Links stored since are found.
    exec(row("DOC_DATASET",
             {{"DOC_KEY", "'D1'"}, {"REVISION", "'A'"}, {"DSET_KEY", "'S3'"}, {"DSET_REVISION", "'1'"}}));
    commit_all();
    EXPECT_EQ(dsets("D1"), "1: S1 S2 S3");
    // The default order is read anew with the class metadata.
    exec("UPDATE ZZ_CLASS_ATTR SET ORDERED_BY_DEFAULT = 1 - ORDERED_BY_DEFAULT WHERE CLASS_ID = 'DATASET' AND "
         "ATTR_NAME IN ('DSET_KEY', 'DSET_NAME')");
    commit_all();
    free_buffers();
    // The update swapped the two flags, so DSET_NAME now sorts: S2 (a), S3 (n), S1 (z). Both the
    // exact key and the pattern must follow.
    EXPECT_EQ(dsets("D1"), "1: S2 S3 S1");
    EXPECT_EQ(dsets("D*"), "1: S2 S3 S1");
    // Another user's session.
    PRL_Logout();
    ASSERT_EQ(PRL_Login("ann", "annpw", "P1"), RC_OK);
    EXPECT_EQ(dsets("D1"), "1: S2 S3 S1");
    EXPECT_EQ(dsets("D2"), "5:");
}

} // namespace
