// catalogue_test.cpp - the class catalogue over local table files.
//
// Local-table mode needs no server, so the lookups, the inheritance of
// identifiers and the guards against bad hierarchy data run as unit tests.
#include "core/result.h"
#include "testsupport/mess_capture.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/tests/meta_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace metatest;

namespace {

// ITEM <- PART <- SCREW (sons), DOC standalone, LINK a link class.
// Identifier numbers have a gap (3, 4 missing) as after a dropped class.
void add_catalogue(LocalTables &lt, std::vector<ClassHrcRec> hierarchy = {hrc("ITEM", "PART"), hrc("PART", "SCREW")})
{
    // The rows stand in class order. Classes built without a second argument have a blank name,
    // which the first lookup case relies on.
    lt.add(
        "ZZ_CLASS_CTLG", kCtlgCols,
        std::vector<ClassCtlgRec>{ctlg("DOC", "DOC_TITLE"), ctlg("ITEM"), ctlg("LINK"), ctlg("PART"), ctlg("SCREW")});
    // ITEM owns two identifiers, 1 and 7, and PART owns none, so whatever a lookup for PART
    // returns must come from its parent.
    lt.add("ZZ_IDENTIFIERS", kIdentCols,
           std::vector<IdentRec>{ident(1, "ITEM"), ident(2, "DOC"), ident(5, "LINK", 2), ident(6, "SCREW"),
                                 ident(7, "ITEM")});
    // Identifier 7 deliberately has no key rows, so an identifier that exists can still have its
    // key lookup fail.
    lt.add("ZZ_KEYS_IN_ID", kKeyCols,
           std::vector<KeyInIdRec>{key(1, 1, "ITEM_ID"), key(1, 2, "REV"), key(2, 1, "DOC_ID"), key(5, 1, "PARENT"),
                                   key(6, 1, "SCREW_NO")});
    // Orders the rows by parent whatever order the caller passed: parents ITEM, PART, ITEM become
    // ITEM, ITEM, PART. The left side is made a std::string so that the text is compared and not
    // two addresses.
    std::sort(hierarchy.begin(), hierarchy.end(), [](const ClassHrcRec &a, const ClassHrcRec &b) {
        return std::string(a.PARENT_CLASS_ID) < b.PARENT_CLASS_ID;
    });
    lt.add("ZZ_CLASS_HRC", kHrcCols, hierarchy);
    // The lower-case "rev" checks that attribute names are upper-cased on loading. PART and SCREW
    // get no rows, which gives a class that is in the catalogue but has no structure.
    lt.add("ZZ_CLASS_ATTR", kAttrCols,
           std::vector<ClassAttrRow>{
               attr("DOC", 1, "DOC_ID", 1, 20), attr("DOC", 2, "TITLE", 1, 40, "", "", "", "T_TTL"),
               attr("ITEM", 1, "ITEM_ID", 1, 20), attr("ITEM", 2, "rev", 3, 2),
               attr("ITEM", 3, "UNIT", 3, 2, "UNITS", "", "UNITS"), attr("LINK", 1, "PARENT", 5, 4, "ITEM", "")});
}

// Copies a hierarchy list into strings and frees it, so the caller's pointer is dead afterwards. A
// null list with count 0 gives an empty vector, since delete[] accepts null.
std::vector<std::string> names(char (*list)[33], int16_t count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(list[i]);
    delete[] list;
    return out;
}

// Returns the identifier numbers in the order the lookup delivers them. A failed lookup also gives
// an empty vector, so the result code is lost here. The records are not deleted, unlike the lists
// passed to names().
std::vector<int> ident_ids(const char *cls)
{
    ClassIdentRec *first = nullptr;
    int16_t count = 0;
    std::vector<int> out;
    if (get_identifiers(cls, &first, &count) == RC_OK)
        for (int i = 0; i < count; ++i)
            out.push_back(first[i].IDENTIFIER_ID);
    return out;
}

} // namespace

TEST(ClassCatalogue, FindsClassesByCutUpperCasedId)
{
    LocalTables lt;
    add_catalogue(lt);
    lt.connect();
    struct Case {
        std::string asked;
        Rc rc;
        const char *name;
    };
    // In the third case SCREW (5) plus 27 blanks fills exactly 32 characters, so XYZ begins just
    // behind the cut and the rest matches once its trailing blanks are ignored.
    const Case cases[] = {
        {"item", RC_OK, "ITEM"}, // blank CLASS_NAME becomes the id
        {"DOC   ", RC_OK, "DOC_TITLE"},
        {"SCREW" + std::string(27, ' ') + "XYZ", RC_OK, "SCREW"}, // cut to 32 characters
        {"NOPE", RC_NOT_FOUND, nullptr},
    };
    for (const Case &c : cases) {
        ClassCtlgRec *rec = nullptr;
        EXPECT_EQ(c.rc, get_class(c.asked.c_str(), &rec)) << c.asked;
        // A null name marks a lookup that is expected to fail; there is no record to look at then.
        if (c.name) {
            EXPECT_STREQ(c.name, rec->CLASS_NAME) << c.asked;
        }
    }
    ClassCtlgRec **list = get_class_list();
    ASSERT_NE(nullptr, list);
    EXPECT_STREQ("DOC", list[0]->CLASS_ID);
    // Five classes fill indexes 0 to 4, and a null pointer ends the list.
    EXPECT_EQ(nullptr, list[5]);
    // The caller frees the pointer array only, not the records it points to.
    delete[] list;
}

TEST(ClassCatalogue, IdentifiersAreInheritedAndNumbersMayHaveGaps)
{
    LocalTables lt;
    add_catalogue(lt);
    lt.connect();
    EXPECT_EQ((std::vector<int>{1, 7}), ident_ids("ITEM"));
    EXPECT_EQ((std::vector<int>{1, 7}), ident_ids("PART"));     // only inherited
    EXPECT_EQ((std::vector<int>{6, 1, 7}), ident_ids("SCREW")); // own first
    EXPECT_TRUE(ident_ids("NOPE").empty());

    IdentRec *main = nullptr;
    // PART has no identifier of its own, so its main one is the first inherited, number 1, and the
    // record still names ITEM as its class.
    ASSERT_EQ(RC_OK, get_main_ident("part", &main));
    EXPECT_EQ(1, main->IDENTIFIER_ID);
    EXPECT_STREQ("ITEM", main->CLASS_ID);

    // Lookups by number find the number, not the position.
    IdentRec *rec = nullptr;
    // The five rows carry the numbers 1, 2, 5, 6, 7. Taken as a position, 5 would hit the last row
    // (number 7, ITEM), and 7 would lie past the end.
    ASSERT_EQ(RC_OK, get_ident(5, &rec));
    EXPECT_STREQ("LINK", rec->CLASS_ID);
    ASSERT_EQ(RC_OK, get_ident(7, &rec));
    EXPECT_STREQ("ITEM", rec->CLASS_ID);
    // Covers a number in the gap (3), one past the highest (8), and zero and a negative one.
    for (int missing : {0, 3, 8, -1})
        EXPECT_EQ(RC_NOT_FOUND, get_ident(missing, &rec)) << missing;

    KeyInIdRec *keys = nullptr;
    int16_t n = 0;
    ASSERT_EQ(RC_OK, get_keys_in_id(1, &keys, &n));
    ASSERT_EQ(2, n);
    EXPECT_STREQ("ITEM_ID", keys[0].ATTR_NAME);
    EXPECT_STREQ("REV", keys[1].ATTR_NAME);
    EXPECT_EQ(RC_NOT_FOUND, get_keys_in_id(7, &keys, &n));
    EXPECT_TRUE(is_link_class("LINK"));
    EXPECT_FALSE(is_link_class("ITEM"));
}

TEST(ClassCatalogue, HierarchyListsSonsAndParents)
{
    LocalTables lt;
    add_catalogue(lt, {hrc("ITEM", "PART"), hrc("PART", "SCREW"), hrc("ITEM", "DOC")});
    lt.connect();
    char(*list)[33] = nullptr;
    int16_t count = -1;
    // The fourth argument chooses between all levels (1) and direct relatives only (0); the fifth
    // chooses sons (0) or parents (1). Parents come nearest first.
    ASSERT_EQ(RC_OK, get_class_hierarchy("ITEM", &list, &count, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"PART", "SCREW", "DOC"}), names(list, count)); // grandson follows father
    ASSERT_EQ(RC_OK, get_class_hierarchy("ITEM", &list, &count, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"PART", "DOC"}), names(list, count));
    ASSERT_EQ(RC_OK, get_class_hierarchy("screw", &list, &count, 1, 1));
    EXPECT_EQ((std::vector<std::string>{"PART", "ITEM"}), names(list, count));
    // The list pointer and a count of 2 are left over from the previous call, so null and 0 show
    // that a class without sons succeeds and resets both outputs.
    ASSERT_EQ(RC_OK, get_class_hierarchy("SCREW", &list, &count, 1, 0));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(0, count);

    // ITEM has sons but no parent, so the answer changes with the direction in the second
    // argument.
    EXPECT_EQ(1, test_class_hierarchy("ITEM", 0));
    EXPECT_EQ(0, test_class_hierarchy("ITEM", 1));
    EXPECT_TRUE(is_sub_class("SCREW", "ITEM"));
    // A class does not count as its own subclass.
    EXPECT_FALSE(is_sub_class("ITEM", "ITEM"));
    EXPECT_TRUE(is_related_class("ITEM", "SCREW"));
    // DOC and SCREW both descend from ITEM, but neither is above the other, and a common ancestor
    // alone does not make them related.
    EXPECT_FALSE(is_related_class("DOC", "SCREW"));
}

TEST(ClassCatalogue, HierarchyCycleIsReportedNotFollowed)
{
    LocalTables lt;
    add_catalogue(lt, {hrc("ITEM", "PART"), hrc("PART", "SCREW"), hrc("SCREW", "ITEM")});
    lt.connect();
    // Discards messages collected so far, so that the codes read at the end belong to the calls
    // below.
    reported_codes();
    char(*list)[33] = nullptr;
    int16_t count = 0;
    ASSERT_EQ(RC_OK, get_class_hierarchy("ITEM", &list, &count, 1, 0));
    // ITEM is its own descendant through SCREW, yet the walk stops before listing it again.
    EXPECT_EQ((std::vector<std::string>{"PART", "SCREW"}), names(list, count));
    // Going up from ITEM leads to SCREW, PART and ITEM again without ever meeting DOC, so this
    // call returns only if the walk notices the loop.
    EXPECT_FALSE(is_sub_class("ITEM", "DOC"));
    // The index still builds: each class gets its own and its ancestors' identifiers once.
    EXPECT_EQ((std::vector<int>{6, 1, 7}), ident_ids("SCREW"));
    const auto codes = reported_codes();
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), "S-0440-TRANS-METADATA_CYCLE"));
}

TEST(ClassStructure, AttributesAndFixedDescriptors)
{
    LocalTables lt;
    add_catalogue(lt);
    lt.connect();
    ClassStructure *item = nullptr;
    ASSERT_EQ(RC_OK, get_class_structure("item", &item));
    ASSERT_EQ(3, item->count);
    EXPECT_STREQ("REV", item->attrs[1].ATTR_NAME); // upper-cased
    EXPECT_STREQ("UNITS", item->attrs[2].UDTP_REFERENCE);
    EXPECT_STREQ("UNITS", item->attrs[2].CLASS_REFERENCE);
    EXPECT_STREQ("", item->attrs[0].CLASS_REFERENCE);

    // A second structure leaves the first one valid.
    ClassStructure *doc = nullptr;
    ASSERT_EQ(RC_OK, get_class_structure("DOC", &doc));
    EXPECT_STREQ("T_TTL", doc->attrs[1].ATTR_EXT_NAME);
    // Reads through the older pointer again after the DOC structure has been loaded.
    EXPECT_STREQ("ITEM_ID", item->attrs[0].ATTR_NAME);

    // One attribute lookup with its expected outcome. The type and length are compared only when
    // rc is RC_OK, so the failing rows carry zeros there.
    struct Case {
        const char *cls;
        const char *attr;
        short report;
        Rc rc;
        short type;
        short len;
        int16_t pos;
    };
    // The first two names are answered even for a class that is not in the catalogue. Positions
    // count from 0, so UNIT, the third ITEM attribute, is at 2. With report set, a missing
    // attribute gives RC_FAILED instead of RC_NOT_FOUND.
    const Case cases[] = {
        {"NO_SUCH_CLASS", "zz_id", 0, RC_OK, 5, 4, -2},
        {"NO_SUCH_CLASS", "DB_ZZ_ID ", 0, RC_OK, 4, 2, -1},
        {"ITEM", " unit", 0, RC_NOT_FOUND, 0, 0, META_NO_POSITION}, // only trailing blanks are cut
        {"ITEM", "unit  ", 0, RC_OK, 3, 2, 2},
        {"ITEM", "MISSING", 0, RC_NOT_FOUND, 0, 0, META_NO_POSITION},
        {"ITEM", "MISSING", 1, RC_FAILED, 0, 0, META_NO_POSITION},
    };
    for (const Case &c : cases) {
        ClassAttr *a = nullptr;
        EXPECT_EQ(c.rc, get_attr_descriptor(c.cls, c.attr, &a, c.report)) << c.cls << "." << c.attr;
        if (c.rc == RC_OK) {
            EXPECT_EQ(c.type, a->ATTR_TYPE);
            EXPECT_EQ(c.len, a->VALUE_LEN);
        }
        ClassStructure *s = nullptr;
        // The position is looked up inside a loaded structure, so it is checked only for classes
        // whose structure can be read.
        if (get_class_structure(c.cls, &s) == RC_OK) {
            // Zero is a valid position, so a miss passes only if the call itself writes
            // META_NO_POSITION.
            int16_t pos = 0;
            (void)get_attr_descr_local(s, c.attr, nullptr, &pos, 0);
            EXPECT_EQ(c.pos, pos) << c.attr;
        }
    }
    EXPECT_EQ(RC_OK, is_class_attribute("ITEM", "REV"));
    EXPECT_EQ(RC_NOT_FOUND, is_class_attribute("ITEM", "TITLE"));
    reported_codes();
    // PART is a known class, but without attribute rows its structure is an error that gets
    // reported, not an empty success.
    EXPECT_EQ(RC_FAILED, get_class_structure("PART", &item)); // no attribute rows
    const auto codes = reported_codes();
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), "S-0410-TRANS-METATABLEEMPTY"));
}

TEST(ClassStructure, EachClassIsReadOnceUntilTheBuffersAreFreed)
{
    LocalTables lt;
    add_catalogue(lt);
    lt.connect();
    ClassStructure *s = nullptr;
    ASSERT_EQ(RC_OK, get_class_structure("ITEM", &s));
    const long after = meta_read_counter();
    for (int i = 0; i < 3; ++i) {
        // The different spelling must reach the structure already loaded. The calls below pass
        // null for the output because only the result code matters.
        ASSERT_EQ(RC_OK, get_class_structure("item ", &s));
        ASSERT_EQ(RC_OK, get_attr_descriptor("ITEM", "REV", nullptr, 0));
        ASSERT_EQ(RC_OK, get_class("ITEM", nullptr));
    }
    EXPECT_EQ(after, meta_read_counter());
    free_buffers();
    // The structure is fetched anew, because the pointer obtained before free_buffers() must not
    // be used any more.
    ASSERT_EQ(RC_OK, get_class_structure("ITEM", &s));
    EXPECT_EQ(after + 2, meta_read_counter()); // the catalogue and the class again
}
