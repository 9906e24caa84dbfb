// texts_test.cpp - dictionary, glossary, graphic attributes and help codes
// over local table files.
#include "core/result.h"
#include "testsupport/mess_capture.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/grattr.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/tests/meta_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace metatest;

namespace {

// Fills the four local tables the tests read: class catalogue, dictionary, glossary and graphic
// attributes. The caller still has to connect lt before a lookup. Class ITEM has a title key,
// ITEM_T, with no dictionary row, and the graphic attribute numbers come out of order with gaps;
// later tests depend on both.
void add_texts(LocalTables &lt, std::vector<GlossEntry> glossary)
{
    lt.add("ZZ_CLASS_CTLG", kCtlgCols, std::vector<ClassCtlgRec>{ctlg("DOC", "DOC_TITLE"), ctlg("ITEM", "ITEM_T")});
    lt.add("ZZ_DICTIONARY", kDictCols,
           std::vector<DictEntry>{dict("DOC_TITLE", "Document"), dict("LONG_KEY_ABCDEF", "cut key"),
                                  dict("ODD", "--NF--")});
    // Puts the glossary in parameter order, then frame order. The frame "*" sorts before a letter,
    // so the rows of PRJ stand as "*" and then "F1".
    std::sort(glossary.begin(), glossary.end(), [](const GlossEntry &a, const GlossEntry &b) {
        const int c = std::strcmp(a.PARM_NAME, b.PARM_NAME);
        return c != 0 ? c < 0 : std::strcmp(a.FRAME_ID, b.FRAME_ID) < 0;
    });
    lt.add("ZZ_GLOSSARY", kGlossCols, glossary);
    lt.add("ZZ_GR_ATTR", kGrAttrCols,
           std::vector<GrAttrRec>{grattr(40, "FAR", "blue"), grattr(1, "FIRST"), grattr(2, "SECOND"),
                                  grattr(5, "TBAR_IBUT_1", "red")});
}

std::string substitute(const char *text, const char *frame, Rc *rc = nullptr)
{
    std::string copy = text;
    char *out = nullptr;
    const Rc r = GLOS_Substitution(copy.data(), frame, &out);
    if (rc)
        *rc = r;
    // Takes ownership of the returned array; the string that is returned is built before this
    // pointer releases it.
    std::unique_ptr<char[]> owned(out);
    return out ? out : "<none>";
}

} // namespace

TEST(Dictionary, LooksUpCutSqueezedKeysAndCachesMisses)
{
    LocalTables lt;
    add_texts(lt, {});
    lt.connect();
    struct Case {
        const char *key;
        Rc rc;
        const char *text;
    };
    const Case cases[] = {
        {"DOC_TITLE", RC_OK, "Document"},
        {"DOC_TITLE  ", RC_OK, "Document"},
        {"LONG_KEY_ABCDEFGHIJ", RC_OK, "cut key"}, // first 15 characters
        {"MISSING", RC_NOT_FOUND, ""},
        {"ODD", RC_NOT_FOUND, ""}, // a text that is the negative mark counts as missing
        {"   ", RC_NOT_FOUND, ""},
    };
    for (const Case &c : cases) {
        // Starts with "junk" so that a miss passes only if the lookup itself clears the text.
        char text[64] = "junk";
        EXPECT_EQ(c.rc, DICT_GetAccess(c.key, text, sizeof text, 0)) << c.key;
        EXPECT_STREQ(c.text, text) << c.key;
    }
    char text[64];
    EXPECT_EQ(RC_NOT_FOUND, DICT_GetAccess(nullptr, text, sizeof text, 0));

    // Each key, missing ones included, was read once; blank keys never.
    const long before = meta_read_counter();
    // The second pass over the same keys must leave the read counter where it was, for found and
    // missing keys alike.
    for (const Case &c : cases)
        (void)DICT_GetAccess(c.key, text, sizeof text, 0);
    EXPECT_EQ(before, meta_read_counter());

    // This variant still returns RC_NOT_FOUND but gives the key itself as the text.
    EXPECT_EQ(RC_NOT_FOUND, DICT_GetAccessAdd("MISSING", text, sizeof text, 0));
    EXPECT_STREQ("MISSING", text);
    // Four bytes hold three characters and the terminator, so "Document" is cut to "Doc" and the
    // call still succeeds.
    char small[4];
    EXPECT_EQ(RC_OK, DICT_GetAccess("DOC_TITLE", small, sizeof small, 0));
    EXPECT_STREQ("Doc", small);

    // The first call drops the cached key, the second finds nothing to drop. The next lookup
    // therefore has to read once more, which gives before + 1.
    EXPECT_EQ(RC_OK, DICT_Free("DOC_TITLE"));
    EXPECT_EQ(RC_FAILED, DICT_Free("DOC_TITLE"));
    (void)DICT_GetAccess("DOC_TITLE", text, sizeof text, 0);
    EXPECT_EQ(before + 1, meta_read_counter());
}

TEST(Dictionary, ClassTitles)
{
    LocalTables lt;
    add_texts(lt, {});
    lt.connect();
    struct Case {
        const char *cls;
        const char *title;
        const char *warning;
    };
    // The three outcomes: a title key found in the dictionary, a title key without a dictionary
    // text (the key is shown), and an unknown class (the name is shown as it was given). The last
    // two succeed with a warning.
    const Case cases[] = {
        {"doc", "Document", nullptr},
        {"ITEM", "ITEM_T", "W-0204-COMM-NO_CLASS_TITLE"},
        {"Nope", "Nope", "W-0205-COMM-NO_CLASS_NAME"},
    };
    for (const Case &c : cases) {
        reported_codes();
        char *title = nullptr;
        ASSERT_EQ(RC_OK, DICT_GetClassTitle(c.cls, &title, 1)) << c.cls;
        EXPECT_STREQ(c.title, title);
        // The title is an array the caller owns.
        delete[] title;
        const auto codes = reported_codes();
        if (c.warning) {
            EXPECT_EQ(std::vector<std::string>{c.warning}, codes) << c.cls;
        } else {
            EXPECT_TRUE(codes.empty()) << c.cls;
        }
    }
    EXPECT_EQ(RC_FAILED, DICT_GetClassTitle("DOC", nullptr, 0));
}

TEST(Glossary, FrameRowsWinAndAllFramesRowsAreCachedForTheFrame)
{
    LocalTables lt;
    add_texts(lt,
              {gloss("PRJ", "*", "GLB.PROJECT:PROJECT_ID"), gloss("PRJ", "F1", "FRM.MAIN.PRJ"),
               gloss("USR", "*", "GLB.USERS:USER_ID")});
    lt.connect();
    char path[256];
    EXPECT_EQ(RC_OK, GLOS_GetAccess("PRJ", "F1", path, 0));
    EXPECT_STREQ("FRM.MAIN.PRJ", path);
    // F2 has no row of its own for PRJ, so the "*" row answers. A null frame below gives the same
    // row.
    EXPECT_EQ(RC_OK, GLOS_GetAccess("PRJ", "F2", path, 0));
    EXPECT_STREQ("GLB.PROJECT:PROJECT_ID", path);
    EXPECT_EQ(RC_OK, GLOS_GetAccess("PRJ", nullptr, path, 0));
    EXPECT_STREQ("GLB.PROJECT:PROJECT_ID", path);
    EXPECT_EQ(RC_NOT_FOUND, GLOS_GetAccess("NONE", "F1", path, 0));
    EXPECT_STREQ("", path);

    const long before = meta_read_counter();
    EXPECT_EQ(RC_OK, GLOS_GetAccess("PRJ", "F2", path, 0));
    EXPECT_EQ(RC_NOT_FOUND, GLOS_GetAccess("NONE", "F1", path, 0));
    // The pair NONE and "*" was not asked for directly before, but the lookup for F1 fell back to
    // it, so its absence is already known.
    EXPECT_EQ(RC_NOT_FOUND, GLOS_GetAccess("NONE", "*", path, 0));
    EXPECT_EQ(before, meta_read_counter());
    // Both pairs of the fall-back are cached.
    EXPECT_EQ(RC_OK, GLOS_Free("PRJ", "F2"));
    EXPECT_EQ(RC_OK, GLOS_Free("PRJ", "*"));
}

TEST(Glossary, SubstitutionRepeatsUntilStableAndStopsOnCycles)
{
    LocalTables lt;
    add_texts(lt,
              {gloss("A", "*", "&B"), gloss("B", "*", "FRO.X"), gloss("LOOP1", "*", "x&LOOP2"),
               gloss("LOOP2", "*", "&LOOP1"), gloss("SELF", "*", "&SELF")});
    lt.connect();
    struct Case {
        const char *text;
        Rc rc;
        const char *result;
    };
    // "ID=&A" first becomes "ID=&B" and then "ID=FRO.X". Unknown parameters, dotted paths,
    // "&obj:el" and an escaped "\&A" stay as written. "&SELF" yields itself and so counts as
    // stable, whereas "&LOOP1" runs through "x&LOOP2", "x&LOOP1" and "xx&LOOP2" without settling.
    const Case cases[] = {
        {"no parameters   ", RC_OK, "no parameters"},
        {"ID=&A,K=&UNKNOWN", RC_OK, "ID=FRO.X,K=&UNKNOWN"}, // a path with a parameter goes again
        {"&CLD.X.Y &FRM.O.F &obj:el \\&A", RC_OK, "&CLD.X.Y &FRM.O.F &obj:el \\&A"},
        {"&A.", RC_OK, "FRO.X."},
        {"&SELF", RC_OK, "&SELF"},
        {"&LOOP1", RC_FAILED, "<none>"},
    };
    for (const Case &c : cases) {
        reported_codes();
        // Seeded with a code that no case expects, so a result that was not written shows up.
        Rc rc = RC_DB_ERROR;
        EXPECT_EQ(c.result, substitute(c.text, "F1", &rc)) << c.text;
        EXPECT_EQ(c.rc, rc) << c.text;
        const auto codes = reported_codes();
        if (c.rc == RC_FAILED) {
            EXPECT_EQ(std::vector<std::string>{"S-0440-TRANS-METADATA_CYCLE"}, codes);
        }
    }
}

TEST(GraphicAttributes, NumbersWithGapsAreIndexedByTheLargestNumber)
{
    LocalTables lt;
    add_texts(lt, {});
    lt.connect();
    struct Case {
        int32_t id;
        Rc rc;
        const char *name;
    };
    // Number 3 lies in a gap below the largest number, 40, while 41 and -3 lie outside the range;
    // each must be a plain miss.
    const Case cases[] = {{0, RC_NOT_FOUND, nullptr}, {1, RC_OK, "FIRST"}, {3, RC_NOT_FOUND, nullptr},
                          {5, RC_OK, "TBAR_IBUT_1"},  {40, RC_OK, "FAR"},  {41, RC_NOT_FOUND, nullptr},
                          {-3, RC_NOT_FOUND, nullptr}};
    for (const Case &c : cases) {
        GrAttrRec *rec = nullptr;
        EXPECT_EQ(c.rc, GrAttr_GetDescription(c.id, &rec)) << c.id;
        // The record is looked at only where a row is expected; for a miss nothing is assumed
        // about rec.
        if (c.name) {
            EXPECT_STREQ(c.name, rec->GR_ATTR_NAME);
        }
    }
    GrAttrRec found{};
    // Trailing blanks in the name do not matter, but a mere prefix or another letter case does not
    // match.
    EXPECT_EQ(RC_OK, GrAttr_FindByName("TBAR_IBUT_1  ", &found));
    EXPECT_EQ(5, found.GR_ATTR_ID);
    EXPECT_STREQ("red", found.BG_COLOR);
    EXPECT_EQ(RC_NOT_FOUND, GrAttr_FindByName("TBAR_IBUT", &found));
    EXPECT_EQ(RC_NOT_FOUND, GrAttr_FindByName("tbar_ibut_1", &found));
}

TEST(HelpCodes, KnownNamesOnlyInUpperCase)
{
    // Code 3 is the answer for a name that is not known, so "help_finder" gives 3 and not 11. An
    // empty or null name gives 3 as well.
    const std::pair<const char *, int> cases[] = {
        {"HELP_CONTEXT", 1},
        {"HELP_FINDER", 11},
        {"HELP_KEY", 0x101},
        {"HELP_SETPOPUP_POS", 13},
        {"help_finder", 3},
        {"HELP_NOTHING", 3},
        {"", 3},
    };
    for (const auto &[name, code] : cases)
        EXPECT_EQ(code, HelpGetCode(name)) << name;
    EXPECT_EQ(3, HelpGetCode(nullptr));
}
