// obj_desc_dbtest.cpp - descriptors of objects built from the seeded class catalogue.
#include "db/objdesc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "core/settings.h"
#include "testsupport/obj_fixture.h"

namespace {

using namespace objtest;

// Copies the element names in order. A descriptor is an array that ends at the first element whose
// name is null, so the loop needs no count, and a null descriptor gives an empty list.
std::vector<std::string> names_of(const MDscEl *d)
{
    std::vector<std::string> out;
    for (short i = 0; d && d[i].name; ++i)
        out.emplace_back(d[i].name);
    return out;
}

using Names = std::vector<std::string>;

// Adds nothing to ObjDbTest. It gives the descriptor tests a suite name of their own while they
// use the shared database set-up.
class ObjDesc : public ObjDbTest {};

TEST_F(ObjDesc, FullRecordWithIdentityPrecisionAndClassPrefix)
{
    Dsc d;
    // The class is given in lower case, yet the names come back in the catalogue's upper case.
    // With the identity flag at 1 the pair ZZ_ID, DB_ZZ_ID stands before the class's own
    // attributes, so ITEM_NO is element 2 and WEIGHT element 6 in the checks below.
    ASSERT_EQ(MDscCreateDBObj(&d, 0, 1, nullptr, 1, "obj_item"), RC_OK);
    EXPECT_EQ(names_of(d), (Names{"ZZ_ID", "DB_ZZ_ID", "ITEM_NO", "REV", "DESCRIPTION", "STATUS", "WEIGHT", "NOTE"}));
    EXPECT_EQ(d.d[0].type, KDT_OBJECT_ID_TYPE);
    EXPECT_EQ(d.d[1].length, 2);
    EXPECT_EQ(d.d[2].length, 20);
    EXPECT_EQ(mdsc_precision(d.d[6]), 2); // AFTER_POINT 18: its low four bits
    EXPECT_EQ(mdsc_precision(d.d[2]), 0);

    // The switch is shared state that is read while a descriptor is built. It is therefore set
    // around the two calls and put back to 0 before the names are checked; names already built
    // keep their class prefix.
    settings_get()->complex_names_exact = 1;
    Dsc p, part;
    ASSERT_EQ(MDscCreateDBObj(&p, 2, 0, nullptr, 1, "OBJ_ITEM"), RC_OK);
    const char *chosen[] = {"ITEM_NO", "ZZ_CLASS_ID"};
    ASSERT_EQ(MDscCreateDBObj_Part(&part, 2, 0, nullptr, "OBJ_ITEM", 2, chosen), RC_OK);
    settings_get()->complex_names_exact = 0;
    EXPECT_EQ(names_of(p).front(), "OBJ_ITEM:ZZ_ID");
    EXPECT_EQ(names_of(p)[2], "OBJ_ITEM:ITEM_NO");
    EXPECT_EQ(names_of(part), (Names{"OBJ_ITEM:ITEM_NO", "OBJ_ITEM:ZZ_CLASS_ID"}));
    // A class key has up to 32 characters, which is why the key buffers further down are declared
    // with 33, one more for the terminator.
    EXPECT_EQ(part.d[1].length, 32);
}

// The record of a class asked for again, in another mode, is a fresh copy of
// the same layout: a value written into one is in no other.
TEST_F(ObjDesc, RepeatedRecordsAreFreshCopies)
{
    Dsc first, again, by_name;
    ASSERT_EQ(MDscCreateDBObj(&first, 1, 1, nullptr, 1, "OBJ_ITEM"), RC_OK);
    // The value is written before the next record is asked for. If the two shared a value area,
    // "P-1" would turn up in the second one.
    ASSERT_EQ(MDscSetValue(first, "ITEM_NO", 0, "P-1"), RC_OK);
    ASSERT_EQ(MDscCreateDBObj(&again, 0, 1, nullptr, 1, "obj_item"), RC_OK);
    EXPECT_EQ(names_of(again), names_of(first));
    EXPECT_EQ(mdsc_precision(again.d[6]), 2);
    // In name mode 0 the descriptor is expected to own its names, and the flag on the element
    // records it. The first record was made in mode 1, so the flag must come from this call's mode
    // and not from the earlier one.
    EXPECT_NE(again.d[2].flags & MDSC_NAME_OWNED, 0u);
    EXPECT_EQ(IfEmpty(again.d[2].type, again.d[2].value), 1);
    const char *chosen[] = {"NOTE", "ITEM_NO"};
    // Two rounds are needed: the first writes "P-2" into its copy, and the second would find that
    // text instead of an empty value if the layout kept between calls had been written to.
    for (int round = 0; round < 2; ++round) {
        Dsc part;
        ASSERT_EQ(MDscCreateDBObj_Part(&part, 1, 1, nullptr, "OBJ_ITEM", 2, chosen), RC_OK);
        EXPECT_EQ(names_of(part), (Names{"NOTE", "ITEM_NO"}));
        EXPECT_EQ(IfEmpty(part.d[1].type, part.d[1].value), 1);
        ASSERT_EQ(MDscSetValue(part, "ITEM_NO", 0, "P-2"), RC_OK);
    }
    EXPECT_STREQ(static_cast<const char *>(first.d[2].value), "P-1");
}

TEST_F(ObjDesc, ChosenAttributesAndUnknownOnes)
{
    Dsc d, bad;
    // Attribute names match without regard to case, and the elements follow the order of the
    // request, not that of the catalogue. ZZ_CLASS_ID can be chosen although the full record does
    // not list it.
    const char *names[] = {"zz_class_id", "Weight", "DB_ZZ_ID"};
    ASSERT_EQ(MDscCreateDBObj_Part(&d, 1, 1, nullptr, "OBJ_ITEM", 3, names), RC_OK);
    EXPECT_EQ(names_of(d), (Names{"ZZ_CLASS_ID", "WEIGHT", "DB_ZZ_ID"}));
    EXPECT_EQ(d.d[0].type, KDT_STR_TYPE);
    EXPECT_EQ(d.d[1].type, KDT_DOUBLE_TYPE);
    // One unknown name refuses the whole call, even though ITEM_NO before it is valid, and a
    // single message is reported.
    const char *unknown[] = {"ITEM_NO", "NOPE"};
    EXPECT_EQ(MDscCreateDBObj_Part(&bad, 1, 1, nullptr, "OBJ_ITEM", 2, unknown), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0404-TRANS-INVATTRIBUTE"});
    Dsc none;
    EXPECT_NE(MDscCreateDBObj(&none, 1, 0, nullptr, 0, "NO_SUCH_CLASS"), RC_OK);
}

TEST_F(ObjDesc, IdentifierKeysOrderAndDisplayFields)
{
    Dsc key, sub, order, shown, out_of_range;
    ASSERT_EQ(MDscCreateIdentObj(&key, 1, 1, nullptr, "OBJ_ITEM", 0), RC_OK);
    EXPECT_EQ(names_of(key), (Names{"ITEM_NO", "REV"}));
    // a subclass inherits its parent's identifier
    ASSERT_EQ(MDscCreateIdentObj(&sub, 1, 1, nullptr, "OBJ_PART", 0), RC_OK);
    EXPECT_EQ(names_of(sub), (Names{"ITEM_NO", "REV"}));
    // Identifier numbers start at 0 and OBJ_ITEM has one identifier, so 1 is the first number past
    // the end.
    EXPECT_EQ(MDscCreateIdentObj(&out_of_range, 1, 1, nullptr, "OBJ_ITEM", 1), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0242-COMM-INV_IDENT_NO"});

    // The order comes from the sort positions in the catalogue and not from the attribute order:
    // WEIGHT leads here although ITEM_NO stands before it in the record.
    ASSERT_EQ(MDscCreateOrderBy(&order, 1, 0, nullptr, "OBJ_ITEM"), RC_OK);
    EXPECT_EQ(names_of(order), (Names{"WEIGHT", "ITEM_NO"}));
    Dsc link_order;
    ASSERT_EQ(MDscCreateOrderBy(&link_order, 1, 0, nullptr, "OBJ_LINK"), RC_OK); // no positions: the key
    EXPECT_EQ(names_of(link_order), (Names{"PARENT_NO", "PARENT_REV", "CHILD_ID"}));

    struct Case {
        const char *cls;
        short selector;
        Names want;
    };
    // The selector is a bit mask over the display flags. DESCRIPTION is returned for 2 and for 1,
    // so it carries both bits, while ITEM_NO carries bit 1 alone. Selector 0 does not filter and
    // gives the attributes of the class without its identity pair.
    const Case cases[] = {
        {"OBJ_ITEM", 2, {"DESCRIPTION"}},
        {"OBJ_ITEM", 1, {"ITEM_NO", "DESCRIPTION"}},
        {"OBJ_LINK", 2, {"PARENT_NO", "PARENT_REV"}}, // no bit 2 anywhere: bit 1
        {"OBJ_LINK", 0, {"PARENT_NO", "PARENT_REV", "CHILD_ID", "DB_CHILD_ID", "QTY"}},
    };
    for (const Case &c : cases) {
        Dsc d;
        ASSERT_EQ(MDscCreateDsplByDflt(&d, 1, 0, nullptr, c.cls, c.selector), RC_OK) << c.cls << c.selector;
        EXPECT_EQ(names_of(d), c.want) << c.cls << c.selector;
    }
}

// An identifier's key the long way: the identifier looked up, its keys
// named and their definitions made as for chosen attributes.
Rc ident_key_by_names(MDscEl **dsc, short name_mode, short value_mode, const char *cls, short ident_no)
{
    char key[33];
    // Brings the class name to the form the metadata is stored under, so that "obj_item" and
    // "OBJ_ITEM" lead to the same identifiers.
    obj_class_key(cls, key);
    ClassIdentRec *ids = nullptr;
    int16_t count = 0;
    Rc rc = get_identifiers(key, &ids, &count);
    // The lookup's own result goes back before the number is checked. An unknown class is thus
    // reported as such, and not as an invalid identifier number.
    if (rc != RC_OK)
        return rc;
    if (ident_no < 0 || ident_no >= count)
        return mess_report("S-0242-COMM-INV_IDENT_NO", "Objects Control");
    KeyInIdRec *k = nullptr;
    int16_t kc = 0;
    // RC_FAILED alone ends the function here. With another result it goes on with kc keys, and kc
    // starts at 0.
    if (get_keys_in_id(ids[ident_no].IDENTIFIER_ID, &k, &kc) == RC_FAILED)
        return RC_FAILED;
    std::vector<std::string> names;
    for (int16_t i = 0; i < kc; ++i)
        names.emplace_back(k[i].ATTR_NAME);
    // The pointers are taken in a second loop, once names has its final size. While that vector
    // grows its strings may move, and short strings hold their characters inside the object, so
    // pointers taken earlier would dangle.
    std::vector<const char *> ptrs;
    for (const std::string &n : names)
        ptrs.push_back(n.c_str());
    return MDscCreateDBObj_Part(dsc, name_mode, value_mode, nullptr, cls, static_cast<short>(ptrs.size()), ptrs.data());
}

// Everything a caller can see of a descriptor's shape: names, types,
// lengths, flags and which elements hold a value area.
std::string shape_of(const MDscEl *d)
{
    // Puts the shape into one string so that a single comparison covers it and a mismatch prints
    // readably. Of a value only its presence is recorded, as v or -, never its content. A null
    // descriptor gives an empty string, so two refused calls compare equal.
    std::string out;
    for (short i = 0; d && d[i].name; ++i)
        out += std::string(d[i].name) + "/" + std::to_string(d[i].type) + "/" + std::to_string(d[i].length) + "/" +
            std::to_string(d[i].flags) + (d[i].value ? "/v;" : "/-;");
    return out;
}

// The key of an identifier, asked for again and again, is the one its keys'
// names give, in every mode, and so are the refusals and their messages;
// once the metadata is read again the new keys come.
TEST_F(ObjDesc, IdentifierKeysKeptMatchTheirNames)
{
    struct Case {
        const char *cls;
        short ident_no;
        short prefix, name_mode, value_mode;
    };
    // The last three cases are refusals: a number one past the end, a negative number and an
    // unknown class. The rest vary spelling, inheritance, prefix and both modes.
    const Case cases[] = {
        {"OBJ_ITEM", 0, 0, 1, 1}, {"obj_item", 0, 0, 0, 1},  {"OBJ_ITEM", 0, 1, 2, 0},   {"OBJ_PART", 0, 0, 1, 0},
        {"OBJ_PART", 0, 1, 1, 1}, {"OBJ_LINK", 0, 0, 2, 1},  {"OBJ_LINK", 0, 1, 0, 1},   {"OBJ_PAIR", 0, 0, 1, 1},
        {"OBJ_ITEM", 1, 0, 1, 1}, {"OBJ_ITEM", -1, 0, 1, 1}, {"NO_SUCH_CLASS", 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        settings_get()->complex_names_exact = c.prefix;
        Dsc want;
        const Rc want_rc = ident_key_by_names(&want, c.name_mode, c.value_mode, c.cls, c.ident_no);
        // codes() hands over the messages collected since its last call. Taking them here leaves
        // the list empty for the first round; otherwise the codes of both ways would be mixed.
        const Names want_codes = codes();
        // The first round may have to build the key, the later ones can answer from what was kept,
        // and the three must agree.
        for (int round = 0; round < 3; ++round) {
            Dsc got;
            EXPECT_EQ(MDscCreateIdentObj(&got, c.name_mode, c.value_mode, nullptr, c.cls, c.ident_no), want_rc)
                << c.cls << c.ident_no << round;
            EXPECT_EQ(codes(), want_codes) << c.cls << c.ident_no << round;
            EXPECT_EQ(shape_of(got), shape_of(want)) << c.cls << c.ident_no << c.prefix << round;
        }
    }
    settings_get()->complex_names_exact = 0;

    // Makes sure a key with REV is already kept when the metadata changes; without this call the
    // check after the update would prove nothing about stale keys.
    Dsc before;
    ASSERT_EQ(MDscCreateIdentObj(&before, 1, 1, nullptr, "OBJ_ITEM", 0), RC_OK);
    EXPECT_EQ(names_of(before), (Names{"ITEM_NO", "REV"}));
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("UPDATE ZZ_KEYS_IN_ID SET ATTR_NAME = 'DESCRIPTION' WHERE IDENTIFIER_ID = 901 "
                                     "AND ATTR_NAME = 'REV'"),
              0);
    commit();
    // Drops the metadata held in memory, after the commit so that the next read finds the changed
    // row. Without this step the old key could still be returned.
    free_buffers();
    Dsc after, by_names;
    ASSERT_EQ(MDscCreateIdentObj(&after, 1, 1, nullptr, "OBJ_ITEM", 0), RC_OK);
    ASSERT_EQ(ident_key_by_names(&by_names, 1, 1, "OBJ_ITEM", 0), RC_OK);
    EXPECT_EQ(names_of(after), (Names{"ITEM_NO", "DESCRIPTION"}));
    EXPECT_EQ(shape_of(after), shape_of(by_names));
}

// A class's record asked for again and again, by any spelling of the class,
// is the one its attributes' names give; a class that is not there is
// refused each time; once the metadata is read again the new layout comes.
TEST_F(ObjDesc, RecordsKeptMatchTheirAttributes)
{
    const auto by_names = [](MDscEl **dsc, short name_mode, short value_mode, short with_identity, const char *cls) {
        char key[33];
        obj_class_key(cls, key);
        ClassStructure *st = nullptr;
        Rc rc = get_class_structure(key, &st);
        if (rc != RC_OK)
            return rc;
        std::vector<std::string> names;
        // The class structure does not list the identity pair, so it is put in front by hand, in
        // the order the full record has.
        if (with_identity)
            names = {"ZZ_ID", "DB_ZZ_ID"};
        for (int16_t i = 0; i < st->count; ++i)
            names.emplace_back(st->attrs[i].ATTR_NAME);
        std::vector<const char *> ptrs;
        for (const std::string &n : names)
            ptrs.push_back(n.c_str());
        return MDscCreateDBObj_Part(dsc, name_mode, value_mode, nullptr, cls, static_cast<short>(ptrs.size()),
                                    ptrs.data());
    };
    struct Case {
        const char *cls;
        short with_identity, prefix, name_mode, value_mode;
    };
    const Case cases[] = {
        {"OBJ_ITEM", 1, 0, 1, 1}, {"obj_item", 1, 0, 0, 1}, {"OBJ_ITEM", 0, 0, 2, 0}, {"OBJ_ITEM", 1, 1, 1, 1},
        {"OBJ_PART", 1, 0, 1, 0}, {"OBJ_PART", 0, 1, 2, 1}, {"OBJ_LINK", 1, 0, 1, 1}, {"OBJ_PAIR", 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        settings_get()->complex_names_exact = c.prefix;
        Dsc want;
        ASSERT_EQ(by_names(&want, c.name_mode, c.value_mode, c.with_identity, c.cls), RC_OK) << c.cls;
        for (int round = 0; round < 3; ++round) {
            Dsc got;
            ASSERT_EQ(MDscCreateDBObj(&got, c.name_mode, c.value_mode, nullptr, c.with_identity, c.cls), RC_OK)
                << c.cls << round;
            EXPECT_EQ(shape_of(got), shape_of(want)) << c.cls << c.with_identity << c.prefix << round;
        }
    }
    settings_get()->complex_names_exact = 0;
    // The second round shows that a failed lookup is not kept as an empty layout that would then
    // be handed out as a success.
    for (int round = 0; round < 2; ++round) {
        Dsc none;
        EXPECT_NE(MDscCreateDBObj(&none, 1, 0, nullptr, 0, "NO_SUCH_CLASS"), RC_OK) << round;
    }

    Dsc before;
    ASSERT_EQ(MDscCreateDBObj(&before, 1, 1, nullptr, 0, "OBJ_TOOL"), RC_OK);
    // Without the identity pair the record has the six attributes from ITEM_NO to NOTE, so the row
    // added below makes a seventh.
    EXPECT_EQ(names_of(before).size(), 6u);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate(attr_row("OBJ_TOOL", "EDGE", " ", " ", 0, 0, 1, 12, 0, " ", 0, 0, 7).c_str()), 0);
    commit();
    free_buffers();
    Dsc after, want;
    ASSERT_EQ(MDscCreateDBObj(&after, 1, 1, nullptr, 0, "OBJ_TOOL"), RC_OK);
    ASSERT_EQ(by_names(&want, 1, 1, 0, "OBJ_TOOL"), RC_OK);
    EXPECT_EQ(names_of(after).back(), "EDGE");
    EXPECT_EQ(shape_of(after), shape_of(want));
}

TEST_F(ObjDesc, ReferencesAndIdentityPairs)
{
    Dsc own, theirs, by_id, not_ref;
    // One column of a reference stands for the whole of it: PARENT_REV brings PARENT_NO too. The
    // last argument picks whose names are used, 1 for the columns of OBJ_LINK and 0 for those of
    // the class referred to.
    ASSERT_EQ(ETRN_MDscCreateReference(&own, 1, 1, nullptr, "OBJ_LINK", "PARENT_REV", 1), RC_OK);
    EXPECT_EQ(names_of(own), (Names{"PARENT_NO", "PARENT_REV"}));
    ASSERT_EQ(ETRN_MDscCreateReference(&theirs, 1, 1, nullptr, "OBJ_LINK", "PARENT_NO", 0), RC_OK);
    EXPECT_EQ(names_of(theirs), (Names{"ITEM_NO", "REV"}));
    ASSERT_EQ(ETRN_MDscCreateReference(&by_id, 2, 1, nullptr, "OBJ_LINK", "CHILD_ID", 1), RC_OK);
    EXPECT_EQ(names_of(by_id), (Names{"CHILD_ID", "DB_CHILD_ID"}));
    EXPECT_EQ(by_id.d[0].type, KDT_OBJECT_ID_TYPE);
    EXPECT_EQ(by_id.d[1].type, KDT_DB_ID_TYPE);
    EXPECT_EQ(ETRN_MDscCreateReference(&not_ref, 1, 1, nullptr, "OBJ_LINK", "QTY", 1), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0037-TRANS-IS_NOT_REFERENCE"});

    // the pair found, a half pair, no pair
    Dsc obj;
    // MDscSetValueN gets a bare address, so the variables must have the widths of the elements:
    // four bytes for the object id, two for the database id.
    int32_t zz = 77;
    int16_t db = 3;
    ASSERT_EQ(ETRN_MDscCreateObjID(&obj, 0, 1, nullptr, "parent_id"), RC_OK);
    EXPECT_EQ(names_of(obj), (Names{"PARENT_ID", "DB_PARENT_ID"}));
    (void)MDscSetValueN(obj, 0, 0, &zz);
    (void)MDscSetValueN(obj, 1, 0, &db);
    ObjectId id{};
    EXPECT_EQ(ETRN_FindObjectID(obj, &id, "PARENT_ID"), RC_OK);
    EXPECT_EQ(id.ZZ_ID, 77);
    EXPECT_EQ(id.DB_ZZ_ID, 3);
    // A null name asks for the plain ZZ_ID pair, which this descriptor lacks. The result is
    // zeroed, so the 77 from the call before does not survive, and no message is reported.
    EXPECT_EQ(ETRN_FindObjectID(obj, &id, nullptr), RC_NOT_FOUND);
    EXPECT_EQ(id.ZZ_ID, 0);
    Dsc half;
    ASSERT_EQ(MDscAddEl(&half, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &zz), RC_OK);
    // Half a pair is an error with a message, unlike a missing pair. The id is zeroed here too,
    // although ZZ_ID itself was present.
    EXPECT_EQ(ETRN_FindObjectID(half, &id, nullptr), RC_FAILED);
    EXPECT_EQ(id.ZZ_ID, 0);
    EXPECT_EQ(codes(), Names{"S-0427-TRANS-NO_COMPLETE_OBJ_ID"});
}

TEST_F(ObjDesc, CompareByTheMainIdentifier)
{
    Dsc a(strings({{"ITEM_NO", "A1"}, {"REV", "B"}, {"DESCRIPTION", "x"}}));
    // Same key as the first but in another element order and with another description: elements
    // are matched by name, and attributes outside the identifier do not count.
    Dsc b(strings({{"REV", "B"}, {"ITEM_NO", "A1"}, {"DESCRIPTION", "y"}}));
    Dsc c(strings({{"ITEM_NO", "A2"}, {"REV", "A"}}));
    EXPECT_EQ(MDscCompareIdent(a, b, "OBJ_ITEM"), 0);
    // ITEM_NO decides first: A1 is less than A2, although REV alone, B against A, would give the
    // opposite answer.
    EXPECT_LT(MDscCompareIdent(a, c, "OBJ_ITEM"), 0);
    EXPECT_GT(MDscCompareIdent(c, a, "OBJ_ITEM"), 0);
    // An unknown class answers 2, which is also greater than 0. A caller has to test for it before
    // reading the sign as an order.
    EXPECT_EQ(MDscCompareIdent(a, c, "NO_SUCH_CLASS"), 2);
}

} // namespace
