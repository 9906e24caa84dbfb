// meta_rows.h - test helper: metadata rows and their local table files.
//
// Builds rows of the metadata tables in their record layout and writes them
// as local table files ("total.lst" and one data file per table) in a
// temporary folder, in the format the local table maker writes. LocalTables
// switches the process to local-table mode for the life of the object and
// clears every metadata cache on both ends, so each test starts cold.
#pragma once

#include "core/ltb.h"
#include "core/result.h"
#include "core/settings.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/grattr.h"
#include "meta/catalogue/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace metatest {

// One column as add_raw lists it in total.lst. No offset is stored, so a column list must name the
// columns in the order of the record's fields.
struct Col {
    const char *name;
    short type; // 1 text, 3 short, 6 long
    // The short columns below use 2 and the long one uses 4, their size in bytes.
    short len;
};

// Nothing ties this list to ClassCtlgRec at compile time: a field added to or moved in the record
// has to be changed here by hand, and the same holds for the lists that follow.
inline const std::vector<Col> kCtlgCols = {
    {"CLASS_ID", 1, 32}, {"CLASS_NAME", 1, 32}, {"HARD_CODED", 3, 2}, {"OBLIGATORY", 3, 2}};
inline const std::vector<Col> kIdentCols = {
    {"IDENTIFIER_ID", 3, 2}, {"PRIMARY_KEY", 3, 2}, {"CLASS_ID", 1, 32}, {"INDEX_TABLE", 1, 32}, {"LINK_TYPE", 3, 2}};
inline const std::vector<Col> kKeyCols = {{"IDENTIFIER_ID", 3, 2}, {"SEQU_NO", 3, 2}, {"ATTR_NAME", 1, 32}};
inline const std::vector<Col> kHrcCols = {{"PARENT_CLASS_ID", 1, 32}, {"SON_CLASS_ID", 1, 32}};
// These twenty columns stand in the same order as the values of the ZZ_CLASS_ATTR rows in
// meta_db.h. In the seeded UNIT row, for example, the seventh and eighth values, 3 and 2, are
// ATTR_TYPE and VALUE_LEN.
inline const std::vector<Col> kAttrCols = {
    {"CLASS_ID", 1, 32},          {"ATTR_NAME", 1, 32},     {"CLASS_REFERENCE", 1, 32}, {"ATTR_REFERENCE", 1, 32},
    {"ATTR_REF_GROUP", 3, 2},     {"ATTR_REF_TYPE", 3, 2},  {"ATTR_TYPE", 3, 2},        {"VALUE_LEN", 3, 2},
    {"AFTER_POINT", 3, 2},        {"ATTR_EXT_NAME", 1, 15}, {"INHERITED_FROM", 1, 32},  {"UDTP_REFERENCE", 1, 32},
    {"ORDERED_BY_DEFAULT", 3, 2}, {"DSPLY_BY_DFLT", 3, 2},  {"TITLE_LANGUAGE", 3, 2},   {"TITLE_JUST", 3, 2},
    {"DATA_LANGUAGE", 3, 2},      {"DATA_JUST", 3, 2},      {"ATTR_NO", 3, 2},          {"MANDATORY", 3, 2}};
inline const std::vector<Col> kDictCols = {{"DICT_ENTRY", 1, 15}, {"TEXT", 1, 63}};
inline const std::vector<Col> kGlossCols = {{"PARM_NAME", 1, 15}, {"FRAME_ID", 1, 32}, {"PATH", 1, 255}};
inline const std::vector<Col> kGrAttrCols = {{"GR_ATTR_ID", 6, 4}, {"GR_ATTR_NAME", 1, 32}, {"BG_COLOR", 1, 32},
                                             {"FG_COLOR", 1, 32},  {"FONT", 1, 32},         {"PEN", 1, 32},
                                             {"PATT", 1, 32},      {"CURS", 1, 32}};

// Fills the field with zeros and copies at most size - 1 characters, so the result is always
// terminated and a longer text is cut without notice: 40 characters into a 33-byte field leave 32.
// The size must be at least 1, because size - 1 would wrap round for 0.
inline void put(char *field, std::size_t size, const char *text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(std::strlen(text), size - 1));
}

inline ClassCtlgRec ctlg(const char *id, const char *name = "")
{
    ClassCtlgRec r{};
    put(r.CLASS_ID, sizeof r.CLASS_ID, id);
    put(r.CLASS_NAME, sizeof r.CLASS_NAME, name);
    return r;
}

// PRIMARY_KEY is not a parameter and stays 0, whereas the identifiers seeded in meta_db.h carry 1.
inline IdentRec ident(short id, const char *cls, short linkType = 0, const char *indexTable = "")
{
    IdentRec r{};
    r.IDENTIFIER_ID = id;
    put(r.CLASS_ID, sizeof r.CLASS_ID, cls);
    put(r.INDEX_TABLE, sizeof r.INDEX_TABLE, indexTable);
    r.LINK_TYPE = linkType;
    return r;
}

// The sequence number gives an attribute its place in a key of several: the seeded identifier 4
// has ITEM_ID as 1 and DOC_ID as 2.
inline KeyInIdRec key(short id, short seq, const char *attr)
{
    KeyInIdRec r{};
    r.IDENTIFIER_ID = id;
    r.SEQU_NO = seq;
    put(r.ATTR_NAME, sizeof r.ATTR_NAME, attr);
    return r;
}

inline ClassHrcRec hrc(const char *parent, const char *son)
{
    ClassHrcRec r{};
    put(r.PARENT_CLASS_ID, sizeof r.PARENT_CLASS_ID, parent);
    put(r.SON_CLASS_ID, sizeof r.SON_CLASS_ID, son);
    return r;
}

// The attribute number comes second here although ATTR_NO is near the end of the record. Fields
// without a parameter stay zero or empty, among them ATTR_REF_GROUP, ATTR_REF_TYPE and MANDATORY,
// even when a class reference is given.
inline ClassAttrRow attr(const char *cls, short no, const char *name, short type, short len, const char *classRef = "",
                         const char *attrRef = "", const char *udtp = "", const char *extName = "")
{
    ClassAttrRow r{};
    put(r.CLASS_ID, sizeof r.CLASS_ID, cls);
    put(r.ATTR_NAME, sizeof r.ATTR_NAME, name);
    put(r.CLASS_REFERENCE, sizeof r.CLASS_REFERENCE, classRef);
    put(r.ATTR_REFERENCE, sizeof r.ATTR_REFERENCE, attrRef);
    r.ATTR_TYPE = type;
    r.VALUE_LEN = len;
    put(r.ATTR_EXT_NAME, sizeof r.ATTR_EXT_NAME, extName);
    put(r.UDTP_REFERENCE, sizeof r.UDTP_REFERENCE, udtp);
    r.ATTR_NO = no;
    return r;
}

inline DictEntry dict(const char *entry, const char *text)
{
    DictEntry r{};
    put(r.DICT_ENTRY, sizeof r.DICT_ENTRY, entry);
    put(r.TEXT, sizeof r.TEXT, text);
    return r;
}

inline GlossEntry gloss(const char *parm, const char *frame, const char *path)
{
    GlossEntry r{};
    put(r.PARM_NAME, sizeof r.PARM_NAME, parm);
    put(r.FRAME_ID, sizeof r.FRAME_ID, frame);
    put(r.PATH, sizeof r.PATH, path);
    return r;
}

// Only the id, the name and the background are filled. An id of 0 will do for a row passed to
// GrAttr_Add, which puts the new id into the record.
inline GrAttrRec grattr(int32_t id, const char *name, const char *bg = "")
{
    GrAttrRec r{};
    r.GR_ATTR_ID = id;
    put(r.GR_ATTR_NAME, sizeof r.GR_ATTR_NAME, name);
    put(r.BG_COLOR, sizeof r.BG_COLOR, bg);
    return r;
}

// A folder of local table files; tables are added before connect().
class LocalTables {
public:
    LocalTables()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vpdm_ltb_XXXXXX";
        dir_ = mkdtemp(tmpl);
        free_all();
    }
    ~LocalTables()
    {
        (void)LTB_disconnect();
        // The mode is switched off before the caches are emptied, and the folder goes last, once
        // the local tables are disconnected. As this is the destructor, it also happens when a
        // failed ASSERT leaves the test early.
        settings_get()->ltb_mode = 0;
        free_all();
        std::filesystem::remove_all(dir_);
    }
    // A copy would disconnect and remove the same folder a second time.
    LocalTables(const LocalTables &) = delete;
    LocalTables &operator=(const LocalTables &) = delete;

    // Rows are written in the order given (the key order of the table).
    template <class Row>
    void add(const char *table, const std::vector<Col> &cols, const std::vector<Row> &rows)
    {
        // The rows go out as they lie in memory, padding included, and sizeof(Row) is the record
        // length. Row must therefore be a plain record without pointers or owning members.
        add_raw(table, cols, sizeof(Row), reinterpret_cast<const unsigned char *>(rows.data()), rows.size());
    }

    // Writes the data file and adds one line to total.lst. Two dictionary rows give
    // "ZZ_DICTIONARY,zz_dictionary.ltb," and the record length, then
    // ",2,2,DICT_ENTRY,1,15,TEXT,1,63": the row count, the column count and three items for each
    // column.
    void add_raw(const char *table, const std::vector<Col> &cols, std::size_t recLen, const unsigned char *data,
                 std::size_t count)
    {
        std::string file = std::string(table) + ".ltb";
        for (char &c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The unnamed stream is closed at the end of the statement, which puts the data on disk.
        // It replaces an existing file, while the list below is appended to, so a table should be
        // added once only.
        std::ofstream(dir_ + "/" + file, std::ios::binary)
            .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(recLen * count));
        std::ofstream list(dir_ + "/total.lst", std::ios::app);
        list << table << "," << file << "," << recLen << "," << count << "," << cols.size();
        for (const Col &c : cols)
            list << "," << c.name << "," << c.type << "," << c.len;
        list << "\n";
    }

    void connect()
    {
        // Opening for append creates an empty list when no table was added and leaves an existing
        // one as it is.
        std::ofstream(dir_ + "/total.lst", std::ios::app).flush();
        // On failure the ASSERT leaves connect() with the mode still off, but it does not end the
        // calling test.
        ASSERT_EQ(RC_OK, LTB_connect((dir_ + "/").c_str()));
        settings_get()->ltb_mode = 1;
    }

    const std::string &dir() const { return dir_; }

    static void free_all()
    {
        free_buffers();
        GrAttr_FreeDescription();
    }

private:
    std::string dir_;
};

} // namespace metatest
