// catalogue_dbtest.cpp - the metadata caches over a seeded database, and the
// same answers from its local-table unload.
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "testsupport/prepared_count.h"
#include "db/fsql_print.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "db/tests/schema_run_program.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/grattr.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/tests/meta_db.h"
#include "meta/catalogue/tests/meta_rows.h"
#include "meta/catalogue/udtp.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace metatest;

namespace {

// Every answer of the caches that the seed data exercises, as text.
std::string snapshot()
{
    // Each answer is written as its result code followed by the values it gave, so two snapshots
    // compare equal only when codes, values and order all agree. A cache that returns the right
    // row with another code still shows up as a difference.
    std::ostringstream out;
    // "part" is asked in lower case on purpose: the text starts with the name as asked, while the
    // record prints the stored one, giving "part: class 1 PART/PART/0".
    const char *classes[] = {"ITEM", "part", "DOC", "ITEM_DOC", "NONE"};
    for (const char *cls : classes) {
        ClassCtlgRec *rec = nullptr;
        out << cls << ": class " << rc_number(get_class(cls, &rec));
        if (rec)
            out << " " << rec->CLASS_ID << "/" << rec->CLASS_NAME << "/" << rec->HARD_CODED;
        ClassIdentRec *ids = nullptr;
        // One counter serves the identifiers, the sons and the references of a class. Each loop
        // below trusts the call just before it to have set n, also when that call found nothing.
        int16_t n = 0;
        out << "; idents " << rc_number(get_identifiers(cls, &ids, &n));
        for (int i = 0; i < n; ++i) {
            KeyInIdRec *keys = nullptr;
            int16_t nk = 0;
            out << " " << ids[i].IDENTIFIER_ID << "(";
            (void)get_keys_in_id(ids[i].IDENTIFIER_ID, &keys, &nk);
            for (int k = 0; k < nk; ++k)
                out << keys[k].ATTR_NAME << " ";
            out << ")";
        }
        char(*list)[33] = nullptr;
        out << "; sons " << rc_number(get_class_hierarchy(cls, &list, &n, 1, 0)) << ":";
        for (int i = 0; i < n; ++i)
            out << " " << list[i];
        // The list of sons belongs to the caller. It is the one result released here; the class
        // record, identifiers, keys, structure and references are borrowed from the caches and
        // must not be deleted.
        delete[] list;
        ClassStructure *s = nullptr;
        // The structure is asked for only when the class itself is known. get_class_structure can
        // fail outright, as it does for NONE in a later test, and such an answer has no attributes
        // to print.
        if (get_class(cls, nullptr) == RC_OK && get_class_structure(cls, &s) == RC_OK)
            for (int i = 0; i < s->count; ++i) {
                const ClassAttr &a = s->attrs[i];
                out << "\n  " << a.ATTR_NAME << " " << a.ATTR_TYPE << "/" << a.VALUE_LEN << "/" << a.AFTER_POINT << "/"
                    << a.ORDERED_BY_DEFAULT << "/" << a.DSPLY_BY_DFLT << "/" << a.MANDATORY
                    << " ext=" << a.ATTR_EXT_NAME << " ref=" << a.CLASS_REFERENCE << "." << a.ATTR_REFERENCE << "/"
                    << a.ATTR_REF_GROUP << "/" << a.ATTR_REF_TYPE << " udtp=" << a.UDTP_REFERENCE
                    << " inh=" << a.INHERITED_FROM;
            }
        ClassRefRec *refs = nullptr;
        out << "\n  refs " << rc_number(referenced_classes(cls, &refs, &n));
        for (int i = 0; i < n; ++i)
            out << " " << refs[i].ATTR_NAME << "->" << refs[i].CLASS_REFERENCE << "/" << refs[i].main_key;
        out << " link " << is_link_class(cls) << "\n";
    }
    for (const char *key : {"ITEM_T", "IT_ID", "NOPE"}) {
        // The text is printed after a miss as well, so the look-up has to leave a terminated
        // string behind even for "NOPE".
        char text[64];
        out << "dict " << key << " " << rc_number(DICT_GetAccess(key, text, sizeof text, 0)) << " " << text << "\n";
    }
    for (const char *frame : {"F1", "F2"}) {
        char path[256];
        out << "gloss " << frame << " " << rc_number(GLOS_GetAccess("PRJ", frame, path, 0)) << " " << path << "\n";
    }
    for (int id : {1, 2, 7}) {
        GrAttrRec *g = nullptr;
        out << "grattr " << id << " " << rc_number(GrAttr_GetDescription(id, &g));
        if (g)
            out << " " << g->GR_ATTR_NAME << " " << g->BG_COLOR;
        out << "\n";
    }
    // Zeroed first, so that a look-up which fills nothing prints empty texts instead of whatever
    // was on the stack.
    DfltMethodsRec m{};
    out << "dflt methods " << rc_number(EMET_GetDfltMethods("ITEM", &m)) << " " << m.VALIDATION_METHOD << "|"
        << m.VALIDATION_OPTIONS << "|" << m.SELECT_METHOD << "\n";
    return out.str();
}

// Unloads the metadata tables into local table files, in key order.
void unload(LocalTables &lt)
{
    // What one table needs for its unload: the order its rows are read in, the column description
    // the local table file gets, and the length of one row. The length is the size of the record
    // struct, so columns and struct have to describe the same layout.
    struct Table {
        const char *name;
        const char *order;
        const std::vector<Col> *cols;
        std::size_t rowLen;
    };
    // Each length is one less than the array in DfltMethodsRec, since a text column takes its
    // length plus a terminator: 33 + 16 + 128 + 16 + 128 = 321 bytes, the size pinned for that
    // record.
    static const std::vector<Col> kDfltMthdsCols = {{"CLASS_ID", 1, 32},
                                                    {"VALIDATION_METHOD", 1, 15},
                                                    {"VALIDATION_OPTIONS", 1, 127},
                                                    {"SELECT_METHOD", 1, 15},
                                                    {"SELECT_OPTIONS", 1, 127}};
    // The order is part of the result: attributes sorted by ATTR_NO within their class come back
    // from the local table in the sequence the database gave. A cache newly asked by snapshot
    // needs its table in this list, or the local run will not find the rows.
    const Table tables[] = {
        {"ZZ_CLASS_CTLG", "ORDER BY CLASS_ID", &kCtlgCols, sizeof(ClassCtlgRec)},
        {"ZZ_CLASS_ATTR", "ORDER BY CLASS_ID, ATTR_NO", &kAttrCols, sizeof(ClassAttrRow)},
        {"ZZ_IDENTIFIERS", "ORDER BY IDENTIFIER_ID", &kIdentCols, sizeof(IdentRec)},
        {"ZZ_KEYS_IN_ID", "ORDER BY IDENTIFIER_ID, SEQU_NO", &kKeyCols, sizeof(KeyInIdRec)},
        {"ZZ_CLASS_HRC", "ORDER BY PARENT_CLASS_ID", &kHrcCols, sizeof(ClassHrcRec)},
        {"ZZ_DICTIONARY", "ORDER BY DICT_ENTRY", &kDictCols, sizeof(DictEntry)},
        {"ZZ_GLOSSARY", "ORDER BY PARM_NAME, FRAME_ID", &kGlossCols, sizeof(GlossEntry)},
        {"ZZ_GR_ATTR", "ORDER BY GR_ATTR_NAME", &kGrAttrCols, sizeof(GrAttrRec)},
        {"ZZ_DFLT_MTHDS", "ORDER BY CLASS_ID", &kDfltMthdsCols, sizeof(DfltMethodsRec)},
    };
    for (const Table &t : tables) {
        std::vector<unsigned char> rows;
        int16_t count = 0;
        // A failed assertion here leaves only this function. The calling test goes on with the
        // tables added so far, so its later mismatch is then a consequence and the message naming
        // the table is the cause.
        ASSERT_EQ(RC_OK, load_table_into_buffer(t.name, t.order, {}, t.rowLen, rows, count, true)) << t.name;
        lt.add_raw(t.name, *t.cols, t.rowLen, rows.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

// Takes the snapshot from the database, copies the tables into local files, switches to those
// files and takes it again. The copying has to come before the switch, because it reads its rows
// through the same loader the caches use.
TEST_F(MetaDb, LocalTableUnloadGivesTheSameAnswers)
{
    const std::string fromDb = snapshot();
    // These four searches pin real content, so that two snapshots that are equal but empty cannot
    // pass. Here 1 is the class look-up's code, ITEM/ITEM_T/1 are id, name and HARD_CODED, then
    // the identifier code 1 and identifier 1 with its key. The blank before the bracket follows
    // every key name.
    EXPECT_NE(std::string::npos, fromDb.find("ITEM: class 1 ITEM/ITEM_T/1; idents 1 1(ITEM_ID )")) << fromDb;
    EXPECT_NE(std::string::npos, fromDb.find("part: class 1 PART/PART/0; idents 1 1(ITEM_ID )")) << fromDb;
    // ITEM_DOC points at both ITEM and DOC through attributes of its main key (the /1 after each),
    // and is reported as a link class.
    EXPECT_NE(std::string::npos, fromDb.find("refs 1 ITEM_ID->ITEM/1 DOC_ID->DOC/1 link 1")) << fromDb;
    EXPECT_NE(std::string::npos, fromDb.find("dflt methods 1 VAL ITEM|A=1|SEL")) << fromDb;
    LocalTables lt;
    unload(lt);
    lt.connect();
    EXPECT_EQ(fromDb, snapshot());
}

// Checks the files written by the separate maker program instead of those the test builds itself.
// The maker works over its own connection to the same database, and its output folder is then
// opened as the local tables.
TEST_F(MetaDb, TheLocalTableMakersFilesGiveTheSameAnswers)
{
    // The maker unloads every table of the local table mode.
    for (const char *table : {"ZZ_QUERY_AUTH", "ZZ_METHOD_AUTH", "ZZ_ACTION_AUTH", "ZZ_CONFIG", "ZZ_METHODS",
                              "ZZ_SUBMETHODS", "ZZ_MTHD_FUNC", "ZZ_FRMOBJ_CLS", "ZZ_FRAME", "ZZ_FRO_LINK",
                              "ZZ_FRM_OBJECT", "ZZ_FRF_LINK", "ZZ_FRAME_FIELD", "ZZ_FRAME_EVENT", "ZZ_CONDITIONS"})
        ASSERT_EQ(RC_OK, SCHEMA_CreateTable(table)) << table;
    // The maker is another process and sees only committed work; without the commit the tables
    // just created would not exist for it.
    ASSERT_EQ(RC_OK, trans_commit());
    const std::string fromDb = snapshot();
    const std::string folder = make_temp_folder("metaltb");
    const RunResult made = runProgram("ltbmake", {"@" + db_->name()}, folder, "", {{"VPDM_WRK_DIR", work_}});
    // The program ends with 1 on success, the same number as RC_OK, not with the usual 0.
    ASSERT_EQ(1, made.exitCode) << made.output;
    LocalTables lt; // cold caches, local-table mode ends with it
    ASSERT_EQ(RC_OK, LTB_connect((folder + "/").c_str()));
    // The files are opened directly with LTB_connect rather than through lt.connect(), so the mode
    // that makes the loaders read local tables is switched on by hand.
    settings_get()->ltb_mode = 1;
    EXPECT_EQ(fromDb, snapshot());
    remove_folder(folder);
}

// Asks each cache three times for one key. The first ask must reach the database and the next two
// must not, which is measured twice: by the read counter and by the growth of the statement file.
TEST_F(MetaDb, CachedEntriesAreReadOncePerKey)
{
    struct Case {
        const char *what;
        std::function<void()> ask;
    };
    // Both outlive the loop because the lambdas capture them by reference. The same descriptor
    // variable is handed to every ask for the user-defined type and is freed once at the end.
    char text[256];
    MDscEl *value = nullptr;
    // The cases run against the same caches, so each first ask needs something no earlier case has
    // loaded: the attribute case takes DOC, not the ITEM read just before. Misses are listed
    // beside hits because a remembered "not there" has to save the statement too.
    const Case cases[] = {
        {"class structure",
         [] {
             ClassStructure *s;
             (void)get_class_structure("ITEM", &s);
         }},
        {"attribute", [] { (void)get_attr_descriptor("DOC", "DOC_ID", nullptr, 0); }},
        {"identifiers",
         [] {
             ClassIdentRec *r;
             int16_t n;
             (void)get_identifiers("PART", &r, &n);
         }},
        {"references",
         [] {
             ClassRefRec *r;
             int16_t n;
             (void)referenced_classes("ITEM_DOC", &r, &n);
         }},
        {"dictionary miss", [&] { (void)DICT_GetAccess("NOT_THERE", text, sizeof text, 0); }},
        {"glossary fall-back", [&] { (void)GLOS_GetAccess("PRJ", "F9", text, 0); }},
        {"defaults",
         [&] {
             short inh;
             (void)get_default("ITEM", "UNIT", 3, 2, 1, &inh, text);
         }},
        {"default miss",
         [&] {
             short inh;
             (void)get_default("DOC", "DOC_ID", 1, 20, 1, &inh, text);
         }},
        {"user-defined type", [&] { (void)UDTP_GetMDscById("UNITS", "FRM1", 0, 2, &value, nullptr); }},
    };
    // Every statement the SQL layer runs is appended to its statement file.
    fsql_set_print_switch("SQL_PRINT_ALL", "1");
    const std::string statements = fsql_statement_file_path();
    // A statement file that does not exist yet counts as size 0, so the first statement written
    // shows as growth like any other.
    auto logged = [&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(statements, ec);
        return ec ? 0 : size;
    };
    for (const Case &c : cases) {
        const auto before = logged();
        c.ask();
        EXPECT_GT(logged(), before) << c.what << ": the first ask reads";
        // Both measures are taken after the first ask, so the two repeats are compared with the
        // state in which the key is already cached.
        const long after = meta_read_counter();
        const auto size = logged();
        c.ask();
        c.ask();
        EXPECT_EQ(after, meta_read_counter()) << c.what;
        EXPECT_EQ(size, logged()) << c.what << ": no statement for a cached key";
    }
    fsql_set_print_switch("SQL_PRINT_ALL", nullptr);
    MDscFree(value, 1);
    UDTP_FrameFree("FRM1");
}

TEST_F(MetaDb, ReferencesDefaultsAndDefaultMethods)
{
    ClassRefRec *list = nullptr;
    int16_t n = 0;
    // The two look-ups go in opposite directions: referencing_classes gives the classes that point
    // at ITEM, here ITEM_DOC, and referenced_classes those the class itself points at, which for
    // DOC are none although DOC is referenced.
    ASSERT_EQ(RC_OK, referencing_classes("ITEM", &list, &n));
    ASSERT_EQ(1, n);
    EXPECT_STREQ("ITEM_DOC", list[0].CLASS_ID);
    // This list is made for the caller and has to be deleted, unlike the one referenced_classes
    // gives, which stays with the cache.
    delete[] list;
    EXPECT_EQ(RC_NOT_FOUND, referenced_classes("DOC", &list, &n));
    EXPECT_TRUE(is_referenced_class("DOC"));
    EXPECT_FALSE(is_referenced_class("ITEM_DOC"));
    EXPECT_TRUE(is_link_for_given_class("ITEM_DOC", "DOC"));
    char link[33] = {};
    ASSERT_EQ(RC_OK, EMET_FindLinkClass("ITEM", "DOC", link));
    EXPECT_STREQ("ITEM_DOC", link);

    short inherited = -1;
    char text[40];
    // The numbers are the wanted type, its length and whether the value is given as text. With 1
    // the stored default arrives as "2" in a character buffer; with 0, below, the same default
    // arrives as the 16-bit number 2, so the buffer has to fit the form asked for.
    EXPECT_EQ(RC_OK, get_default("item", "unit", 3, 2, 1, &inherited, text));
    EXPECT_STREQ("2", text);
    int16_t unit = 0;
    EXPECT_EQ(RC_OK, get_default("ITEM", "UNIT", 3, 2, 0, &inherited, &unit));
    EXPECT_EQ(2, unit);
    int32_t date = 0;
    EXPECT_EQ(RC_OK, get_default("ITEM", "REV_DATE", 11, 4, 0, &inherited, &date));
    EXPECT_EQ(20240131, date);
    EXPECT_EQ(1, inherited);
    // The expected text is made by the date module itself, so the check holds for whichever
    // external date form is in force.
    char external[32] = {};
    DATE_ToExternal(20240131, external);
    EXPECT_EQ(RC_OK, get_default("ITEM", "REV_DATE", 11, 20, 1, &inherited, text)); // as text: the date's text form
    EXPECT_STREQ(external, text);
    // A missing default still writes the target, with the empty value of the wanted type: "" for
    // text and -32767 for a 16-bit number. Both targets held earlier values, so the checks prove
    // that nothing stale is left behind.
    EXPECT_EQ(RC_NOT_FOUND, get_default("ITEM", "ITEM_ID", 1, 20, 1, &inherited, text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(RC_NOT_FOUND, get_default("ITEM", "MATERIAL", 3, 2, 0, &inherited, &unit));
    EXPECT_EQ(-32767, unit);

    // Two slots: A, B, A, C keeps A and C.
    DfltMethodsRec m{};
    const long start = meta_read_counter();
    for (const char *cls : {"ITEM", "DOC", "ITEM", "PART", "ITEM"})
        ASSERT_EQ(RC_OK, EMET_GetDfltMethods(cls, &m)) << cls;
    // ITEM and DOC are read, ITEM is a hit, PART is read and takes the slot of DOC as the one used
    // longest ago, and the last ITEM is a hit again: three reads for five asks. Replacing the
    // oldest loaded slot instead would drop ITEM and cost a fourth.
    EXPECT_EQ(start + 3, meta_read_counter());
    EXPECT_EQ(RC_OK, EMET_GetDfltMethods("PART", &m));
    EXPECT_EQ(start + 3, meta_read_counter());
    EXPECT_STREQ("VAL_PART", m.VALIDATION_METHOD);
    EXPECT_EQ(RC_NOT_FOUND, EMET_GetDfltMethods("NONE", &m));

    char *command = nullptr;
    char *file = nullptr;
    int32_t entry = 0;
    ASSERT_EQ(RC_OK, HelpDBGetParam("ITEM", "F1", &command, &file, &entry));
    EXPECT_STREQ("HELP_CONTEXT", command);
    EXPECT_STREQ("main.hlp", file);
    EXPECT_EQ(42, entry);
    // Command and file name are separate arrays allocated for the caller, so each is deleted on
    // its own.
    delete[] command;
    delete[] file;
    EXPECT_EQ(RC_NOT_FOUND, HelpDBGetParam("ITEM", "F2", &command, &file, &entry));
}

// A table read into a buffer gives every matching row in its order, or
// says there is none: quietly, or as a reported failure when rows are required.
TEST_F(MetaDb, AReadIntoABufferGivesEveryRowOrSaysThereIsNone)
{
    struct Case {
        const char *cls;
        bool required;
        Rc rc;
        int16_t count;
        std::vector<std::string> codes;
    };
    // The count tells the two kinds of miss apart: -1 when no rows is an acceptable answer, 0 when
    // rows were required and the failure was reported. A caller must look at the result code
    // before using the count as a size.
    const Case cases[] = {
        {"ITEM", true, RC_OK, 5, {}},
        {"NO_SUCH", false, RC_NOT_FOUND, -1, {}},
        {"NO_SUCH", true, RC_FAILED, 0, {"S-0410-TRANS-METATABLEEMPTY"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.required ? " required" : ""));
        char cls[33] = {};
        // Pads the class name with blanks to the 32 characters of the column; with the terminator
        // that fills the 33 bytes exactly.
        std::snprintf(cls, sizeof cls, "%-32s", c.cls);
        std::vector<ClassAttrRow> rows;
        int16_t count = 0;
        // codes() hands over the messages captured since its last call, so calling it here and
        // dropping the result leaves only those of the read that follows. The other tests use it
        // in the same way.
        codes();
        EXPECT_EQ(c.rc, meta_load_rows("ZZ_CLASS_ATTR", "WHERE CLASS_ID=&1 ORDER BY ATTR_NO",
                                       {{"ZZ_CLASS_ATTR", "CLASS_ID", cls}}, rows, count, c.required));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.codes, codes());
        std::vector<std::string> names;
        // The names are taken from the raw row, which may be blank-padded, so the length is
        // bounded by the array and the trailing blanks are cut afterwards. A name of blanks only
        // becomes empty, because the "not found" position plus one wraps to 0.
        for (const ClassAttrRow &r : rows)
            names.push_back(std::string(r.ATTR_NAME, strnlen(r.ATTR_NAME, sizeof r.ATTR_NAME)));
        for (std::string &n : names)
            n.erase(n.find_last_not_of(' ') + 1);
        if (c.rc == RC_OK) {
            EXPECT_EQ((std::vector<std::string>{"ITEM_ID", "UNIT", "MATERIAL", "GRADE", "REV_DATE"}), names);
        } else {
            EXPECT_TRUE(names.empty());
        }
    }
}

TEST_F(MetaDb, UserDefinedTypeValues)
{
    MDscEl *value = nullptr;
    struct Case {
        short id;
        Rc rc;
        const char *descr;
        short order;
    };
    // For ids 3 and 9 the caller still gets a usable descriptor, with "**DELETED**" as its
    // description, so a record holding such an id can be displayed. Only the result code and the
    // order -1 say that the value is not there.
    const Case cases[] = {{1, RC_OK, "Millimetre", 1},
                          {2, RC_OK, "Kilogram", 2},
                          {3, RC_NOT_FOUND, "**DELETED**", -1},
                          {9, RC_NOT_FOUND, "**DELETED**", -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.rc, UDTP_GetMDscById("UNITS", "FRM1", 0, c.id, &value, nullptr)) << c.id;
        char *descr = static_cast<char *>(MDscFindValue(value, "SHORT_DESCR", nullptr));
        ASSERT_NE(nullptr, descr);
        // Compares only as many characters as expected, so blanks that fill the description up to
        // its column width do not matter.
        EXPECT_EQ(std::string(c.descr), std::string(descr).substr(0, std::strlen(c.descr))) << c.id;
        EXPECT_EQ(c.order, UDTP_GetNoById_Simple("UNITS", c.id)) << c.id;
    }
    const void *rows = nullptr;
    short count = 0;
    ASSERT_EQ(RC_OK, UDTP_GetAccess("UNITS", "FRM1", 0, &rows, &count));
    EXPECT_EQ(2, count); // a negative ORDER_NO is not loaded
    EXPECT_EQ(RC_OK, UDTP_GetMDscByCode("UNITS", "KG", &value));
    short id = 0;
    // This number counts from 0: of the two loaded rows, 1 is the second, id 2, and 2 is already
    // past the end, as checked below. UDTP_GetNoById_Simple gives 1 and 2 for the same two rows,
    // so its result cannot be passed here unchanged.
    EXPECT_EQ(RC_OK, UDTP_GetIdByNo("UNITS", "FRM1", 0, 1, &id));
    EXPECT_EQ(2, id);
    codes();
    EXPECT_EQ(RC_FAILED, UDTP_GetIdByNo("UNITS", "FRM1", 0, 2, &id));
    EXPECT_EQ(RC_FAILED, UDTP_GetMDscById("NO_SUCH_TYPE", "FRM1", 0, 1, &value, nullptr));
    EXPECT_EQ((std::vector<std::string>{"S-0256-COMM-INV_RECORD_NUMBER", "E-0229-COMM-UDTYPE_IS_ABSENT"}), codes());
    MDscFree(value, 1);
    UDTP_FrameFree("FRM1");

    struct CodeCase {
        const char *type;
        const char *id;
        Rc rc;
        const char *code;
    };
    // The value id travels as text. "9" is a number without a row and gives 5, while "two" is no
    // number at all and gives 3.
    const CodeCase codeCases[] = {
        {"UNITS", "2", RC_OK, "KG"}, {"UNITS", "9", RC_NOT_FOUND, nullptr}, {"UNITS", "two", RC_FAILED, nullptr}};
    const char *names[] = {"TYPE_NAME", "VALUE_ID"};
    const short types[] = {1, 1};
    const short lengths[] = {32, 10};
    for (const CodeCase &c : codeCases) {
        MDscEl *dsc = nullptr;
        ASSERT_EQ(RC_OK, MDscCreate(&dsc, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 2, names, types, lengths));
        (void)MDscSetValue(dsc, "TYPE_NAME", 0, c.type);
        (void)MDscSetValue(dsc, "VALUE_ID", 0, c.id);
        // The call allocates the code for the caller. It starts as null so that the delete below
        // is harmless in the cases that give none.
        char *code = nullptr;
        EXPECT_EQ(c.rc, UDTP_GetTypeCodeByNameAndValueID(dsc, &code)) << c.id;
        if (c.code) {
            ASSERT_NE(nullptr, code);
            EXPECT_STREQ(c.code, code);
        }
        delete[] code;
        MDscFree(dsc, 1);
    }
}

TEST_F(MetaDb, ObjectChecksOfUserDefinedValues)
{
    const char *names[] = {"ITEM_ID", "UNIT", "MATERIAL", "GRADE"};
    const short types[] = {1, 3, 3, 3};
    const short lengths[] = {20, 2, 2, 2};
    struct Case {
        const char *what;
        short unit, material, grade;
        short dependence;
        Rc rc;
        const char *code;
    };
    // -32767 is the empty 16-bit number, and an empty value is not checked against its type. Grade
    // 2 exists, so it passes alone; with the dependence check on, it is refused for material 1 and
    // accepted for material 2.
    const Case cases[] = {
        {"all valid", 1, 1, 1, 1, RC_OK, nullptr},
        {"empty unit", -32767, 1, 1, 1, RC_OK, nullptr},
        {"unknown unit", 7, 1, 1, 1, RC_FAILED, "E-0420-UDTP-INV_VALUE"},
        {"grade not allowed for steel", 1, 1, 2, 1, RC_FAILED, "E-0422-UDTP-BAD_SOURCE_VALUE"},
        {"same without dependence check", 1, 1, 2, 0, RC_OK, nullptr},
        {"grade allowed for wood", 1, 2, 2, 1, RC_OK, nullptr},
    };
    for (const Case &c : cases) {
        MDscEl *obj = nullptr;
        ASSERT_EQ(RC_OK, MDscCreate(&obj, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 4, names, types, lengths));
        (void)MDscSetValue(obj, "ITEM_ID", 0, "A-1");
        (void)MDscSetValue(obj, "UNIT", 0, &c.unit);
        (void)MDscSetValue(obj, "MATERIAL", 0, &c.material);
        (void)MDscSetValue(obj, "GRADE", 0, &c.grade);
        codes();
        EXPECT_EQ(c.rc, UDTP_CheckValues("ITEM", obj, c.dependence)) << c.what;
        const auto got = codes();
        if (c.code) {
            // Only the presence of the expected code is asked for, so further messages may
            // accompany it. A valid record, in contrast, must produce none.
            EXPECT_NE(got.end(), std::find(got.begin(), got.end(), c.code)) << c.what;
        } else {
            EXPECT_TRUE(got.empty()) << c.what;
        }
        MDscFree(obj, 1);
    }
}

// What the checks found for one record's names is used again only for
// records of the same names: names of the same lengths at the same places
// in a names block are told apart.
TEST_F(MetaDb, ObjectChecksTellRecordsOfOtherNamesApart)
{
    const short types[] = {1, 3, 3, 3};
    const short lengths[] = {20, 2, 2, 2};
    struct Case {
        const char *names[4];
        Rc rc;      // all values empty
        Rc refused; // the second element 7, no value of its type
    };
    // UNIX is no attribute of the class, so the 7 put into it has no type to be checked against
    // and the result stays 5. With GRADX the 7 goes into the real UNIT, and the refused value (3)
    // outweighs the unknown name (5). The last case returns to the first names to show that the
    // others left nothing behind.
    const Case cases[] = {
        {{"ITEM_ID", "UNIT", "MATERIAL", "GRADE"}, RC_OK, RC_FAILED}, // loads the class's metadata
        {{"ITEM_ID", "UNIT", "MATERIAL", "GRADE"}, RC_OK, RC_FAILED},
        {{"ITEM_ID", "UNIX", "MATERIAL", "GRADE"}, RC_NOT_FOUND, RC_NOT_FOUND}, // one before the last differs
        {{"ITEM_ID", "UNIT", "MATERIAL", "GRADX"}, RC_NOT_FOUND, RC_FAILED},    // the last differs
        {{"ITEM_ID", "UNIT", "MATERIAL", "GRADE"}, RC_OK, RC_FAILED},
    };
    const short unit = 7;
    for (const Case &c : cases) {
        MDscEl *obj = nullptr;
        ASSERT_EQ(RC_OK,
                  MDscCreate(&obj, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 4, c.names, types, lengths));
        (void)MDscSetValue(obj, "ITEM_ID", 0, "A-1");
        EXPECT_EQ(c.rc, UDTP_CheckValues("ITEM", obj, 0)) << c.names[1] << c.names[3];
        (void)MDscSetValue(obj, c.names[1], 0, &unit);
        EXPECT_EQ(c.refused, UDTP_CheckValues("ITEM", obj, 0)) << c.names[1] << c.names[3];
        MDscFree(obj, 1);
    }
}

// Builds one list from two tables. The last argument decides whether a load starts a new list (0)
// or appends to the one given (1), and the count is that of the whole list, not of the latest
// load.
TEST_F(MetaDb, RowsAppendToALinkedList)
{
    LtbNode *list = nullptr;
    short count = 0;
    const char cls[] = "ITEM";
    ASSERT_EQ(RC_OK,
              load_into_linked_list("ZZ_DFLT_VALS", nullptr, "WHERE CLASS_ID = &1", nullptr,
                                    {{"ZZ_DFLT_VALS", "CLASS_ID", cls}}, sizeof(DefaultValRow), &list, &count, 0));
    EXPECT_EQ(2, count);
    ASSERT_EQ(RC_OK,
              load_into_linked_list("ZZ_DICTIONARY", "DICT_ENTRY, TEXT", "ORDER BY DICT_ENTRY", nullptr, {},
                                    sizeof(DefaultValRow), &list, &count, 1));
    EXPECT_EQ(4, count); // two rows already there, two appended
    std::vector<std::string> firsts;
    for (LtbNode *n = list; n; n = n->next)
        firsts.emplace_back(static_cast<const char *>(LTB_node_record(n)));
    // Nodes 0 and 1 are the default values, whose record begins with CLASS_ID, and node 2 is the
    // first dictionary row: appended rows follow the existing ones. Only the leading characters
    // are compared because the texts may be padded.
    EXPECT_EQ("ITEM", firsts[0].substr(0, 4));
    EXPECT_EQ("ITEM_T", firsts[2].substr(0, 6));
    // The select list has to consist of column names, so this text is refused with 3. The call is
    // given the list of four nodes built above, which is what makes the two checks after it
    // meaningful.
    EXPECT_EQ(RC_FAILED, load_into_linked_list("ZZ_DICTIONARY", "TEXT; DROP TABLE X", "", nullptr, {}, 80, &list, &count, 0));
    EXPECT_EQ(nullptr, list); // a failure empties the list
    EXPECT_EQ(0, count);
}

TEST_F(MetaDb, RecordsConvertBetweenCodesAndValueIds)
{
    const char *names[] = {"ITEM_ID", "UNIT", "REV_DATE"};
    const short objTypes[] = {1, 3, 11};
    const short objLengths[] = {20, 2, 4};
    const short textTypes[] = {1, 1, 1};
    const short textLengths[] = {20, 6, 8};
    struct Case {
        const char *unit;
        const char *date;
        Rc rc;
        int16_t id;
        int32_t dateValue;
    };
    // The first two dates are the ends of the range: 99999999 stands for the largest 32-bit number
    // and 19010101 for -2147483647, while an ordinary date keeps its digits. In the last case the
    // date is converted although the unit before it failed, so one unknown code does not stop the
    // remaining elements.
    const Case cases[] = {
        {"KG", "99999999", RC_OK, 2, 2147483647},
        {"MM", "19010101", RC_OK, 1, -2147483647},
        {"MM", "20250102", RC_OK, 1, 20250102},
        {"XX", "20250102", RC_NOT_FOUND, -32767, 20250102}, // unknown code: the element stays as it was
    };
    for (const Case &c : cases) {
        MDscEl *texts = nullptr;
        MDscEl *object = nullptr;
        ASSERT_EQ(RC_OK,
                  MDscCreate(&texts, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, textTypes, textLengths));
        ASSERT_EQ(RC_OK,
                  MDscCreate(&object, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, objTypes, objLengths));
        (void)MDscSetValue(texts, "ITEM_ID", 0, "A-1");
        (void)MDscSetValue(texts, "UNIT", 0, c.unit);
        (void)MDscSetValue(texts, "REV_DATE", 0, c.date);
        codes();
        EXPECT_EQ(c.rc, MDscCopyValuesStrToUdtp(object, texts, 0, "ERP", "ITEM")) << c.unit;
        EXPECT_EQ(c.id, *static_cast<int16_t *>(MDscFindValue(object, "UNIT", nullptr))) << c.unit;
        EXPECT_EQ(c.dateValue, *static_cast<int32_t *>(MDscFindValue(object, "REV_DATE", nullptr))) << c.date;
        if (c.rc == RC_NOT_FOUND) {
            EXPECT_EQ(std::vector<std::string>{"S-0513-TRANS-UDTP_TYPE_NOT_FOUND"}, codes());
        } else {
            (void)MDscSetEmpty(texts);
            // The texts were emptied just before, so what is compared below must come from the
            // conversion back and not from the original input.
            EXPECT_EQ(RC_OK, MDscCopyValuesUdtpToStr(texts, object, 0, "ERP", "ITEM")) << c.unit;
            // The text element is 6 wide and may hold trailing blanks after the two-letter code.
            // The date fills its 8 characters completely and is compared whole.
            EXPECT_EQ(c.unit, std::string(static_cast<char *>(MDscFindValue(texts, "UNIT", nullptr))).substr(0, 2));
            EXPECT_STREQ(c.date, static_cast<char *>(MDscFindValue(texts, "REV_DATE", nullptr)));
        }
        MDscFree(texts, 1);
        MDscFree(object, 1);
    }
    // "ERP" is the frame name under which the conversions loaded the type values, so they are
    // released by that name once all cases are done.
    UDTP_FrameFree("ERP");
}

TEST_F(MetaDb, ADatabaseWithoutCatalogueHasNoClassesAndSaysNothing)
{
    // The embedded SQL layer answers 0 for success, unlike the Rc functions, where 1 is success.
    ASSERT_EQ(0, esql_execute_immediate("DROP TABLE ZZ_CLASS_CTLG"));
    ASSERT_EQ(RC_OK, trans_commit());
    // The caches may already hold the catalogue. Without emptying them the look-ups below could be
    // answered from memory and never meet the dropped table.
    free_buffers();
    codes();
    // The second round shows that a repeated question gets the same quiet answer as the first.
    // ZZ_ID is found even now, so its description does not depend on the class catalogue, whereas
    // UNIT needs its class.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(RC_NOT_FOUND, get_class("ITEM", nullptr));
        ClassStructure *s = nullptr;
        EXPECT_EQ(RC_NOT_FOUND, get_class_structure("ITEM", &s));
        EXPECT_EQ(RC_NOT_FOUND, get_attr_descriptor("ITEM", "UNIT", nullptr, 1));
        EXPECT_EQ(RC_OK, get_attr_descriptor("ITEM", "ZZ_ID", nullptr, 1));
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(MetaDb, StructuresReadTogetherAreThoseReadAloneAndTakeOneRead)
{
    // Puts one structure into text with its result code, so that structures read singly and
    // together can be compared by value after the caches, and the pointers into them, are gone.
    auto text = [](const char *cls) {
        ClassStructure *s = nullptr;
        std::ostringstream out;
        out << cls << " " << rc_number(get_class_structure(cls, &s));
        for (int i = 0; s != nullptr && i < s->count; ++i) {
            const ClassAttr &a = s->attrs[i];
            out << " " << a.ATTR_NAME << "/" << a.ATTR_TYPE << "/" << a.VALUE_LEN << "/" << a.ATTR_NO << "/"
                << a.ATTR_EXT_NAME << "/" << a.CLASS_REFERENCE << "." << a.ATTR_REFERENCE << "/" << a.INHERITED_FROM;
        }
        return out.str();
    };
    const char *classes[] = {"ITEM", "DOC", "ITEM_DOC"};
    std::vector<std::string> alone;
    for (const char *cls : classes)
        alone.push_back(text(cls));
    free_buffers();
    ASSERT_EQ(RC_OK, get_class("ITEM", nullptr)); // the catalogue, read as the structures' first read would
    const long before = meta_read_counter();
    // In any case, repeated, and with a class that has no attributes.
    ASSERT_EQ(RC_OK, meta_read_class_structures({"ITEM", "doc", "ITEM_DOC", "NONE", "ITEM"}));
    // Five names cost one read: "doc" is matched to DOC, the second ITEM adds nothing, and NONE
    // raises no message although it has no attributes.
    EXPECT_EQ(before + 1, meta_read_counter());
    EXPECT_TRUE(codes().empty());
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(alone[i], text(classes[i]));
    EXPECT_EQ(before + 1, meta_read_counter()); // none read again
    // The class without attributes is read, and fails, when first asked for.
    ClassStructure *none = nullptr;
    EXPECT_EQ(RC_FAILED, get_class_structure("NONE", &none));
    EXPECT_EQ(before + 2, meta_read_counter());
    EXPECT_EQ(RC_OK, meta_read_class_structures({"ITEM", "DOC"})); // cached: nothing read
    EXPECT_EQ(before + 2, meta_read_counter());
}

TEST_F(MetaDb, TheCatalogueReadAheadGivesTheAnswersOfItsLoadsEachReadOnce)
{
    const std::string plain = snapshot();
    ASSERT_TRUE(codes().empty());
    // A connection of its own, where no statement of the loads is kept yet.
    free_buffers();
    // The connection is closed and opened again because the count at the end looks at statements
    // prepared on the current one, and the first snapshot has already left its own there.
    ASSERT_EQ(RC_OK, trans_disconnect());
    ASSERT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
    meta_read_catalogue_ahead();
    EXPECT_EQ(plain, snapshot());
    EXPECT_TRUE(codes().empty());
    // Only this engine is asked for its prepared statements. Four tables are read ahead, so four
    // texts are expected; a load that ignored the waiting rows and ran its own select would add a
    // second copy of its text and raise the count.
    if (std::string(esql_engine_name()) == "pg") {
        // Each load took the rows read ahead: its text is on the server once.
        EXPECT_EQ(preparedtest::prepared_count(
                      "statement LIKE 'SELECT * FROM ZZ_CLASS_CTLG%' OR statement LIKE 'SELECT * FROM "
                      "ZZ_IDENTIFIERS%' OR statement LIKE 'SELECT * FROM ZZ_CLASS_HRC%' OR statement LIKE "
                      "'SELECT * FROM ZZ_KEYS_IN_ID%'"),
                  4);
    }
    // Loaded already: nothing is read ahead, and the answers stay.
    meta_read_catalogue_ahead();
    EXPECT_EQ(plain, snapshot());
}

TEST_F(MetaDb, TheClassReferencesReadWithTheCatalogueAreThoseTheirFirstLookUpLoads)
{
    const std::string plain = snapshot();
    ASSERT_TRUE(codes().empty());
    free_buffers();
    ASSERT_EQ(RC_OK, trans_disconnect());
    ASSERT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
    // Names the classes whose structures are wanted and asks for the references too. The two calls
    // that follow take over the rows read ahead, so they belong before the counter is noted.
    meta_read_catalogue_ahead({"ITEM"}, true);
    ASSERT_EQ(RC_OK, meta_read_class_structures({"ITEM"}));
    ASSERT_EQ(RC_OK, meta_read_references());
    // Noted once everything is loaded, so any later increase can come only from the look-up of
    // ITEM_DOC, which was not among the classes named above.
    const long loaded = meta_read_counter();
    ClassRefRec *refs = nullptr;
    int16_t n = 0;
    ASSERT_EQ(RC_OK, referenced_classes("ITEM_DOC", &refs, &n));
    EXPECT_EQ(loaded, meta_read_counter()) << "the look-up read the references again";
    EXPECT_EQ(plain, snapshot());
    EXPECT_TRUE(codes().empty());
    if (std::string(esql_engine_name()) == "pg") {
        // The load took the rows read ahead: its text is on the server once.
        EXPECT_EQ(preparedtest::prepared_count("statement LIKE 'SELECT CLASS_ID,ATTR_NAME,CLASS_REFERENCE%'"), 1);
    }
    // Loaded already: nothing more is read.
    EXPECT_EQ(RC_OK, meta_read_references());
    EXPECT_EQ(plain, snapshot());
}
