// core/ltb.h - local table files: reading metadata tables without a database.
//
// In local table mode the metadata tables come from a catalogue "total.lst"
// and one binary data file per table, written by the local table maker. A
// catalogue line is: table, data file, record length, record count, column
// count N, then N triples of column name, type code and length. A data file
// holds the table's records, each laid out like a descriptor's values block,
// sorted by the table's key columns, the first key first.
//
// A query is a list of equalities (core/sqllists.h value list: column and
// value in the column's type). Consecutive conditions on one column are
// alternatives; conditions on different columns must all hold. The first
// condition must be on the first sort column: it positions the file by binary
// search, and the first record that no longer matches it ends the query. A
// "COUNT(*)" element asks for the number of matching records instead.
//
// State: the catalogue (one entry per table) and the query-log path are
// process-wide; each table's record buffer is shared by all its queries, so a
// record is copied out before the next read. One thread.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <cstdio>

#include "core/sqllists.h"

struct MDscEl;

// An open query on one table.
struct LtbQuery {
    int table; // index in the catalogue
    FILE *file;
    short count_mode;
    int32_t count;
    MDscEl *keys; // key conditions (name, type, length, value); null without keys
    short key_count;
    short first_key_col; // column of the first key in the table's descriptor
    bool at_end;
};

// One node of the list that LTB_load_into_linked_list builds: a next pointer
// followed by one record (plus three spare bytes).
struct LtbNode {
    LtbNode *next;
    // record bytes follow
};

[[nodiscard]] Rc LTB_connect(const char *directory);
Rc LTB_disconnect();
// The same at a program's end (it always succeeds).
void ltb_disconnect_at_end();
[[nodiscard]] Rc LTB_open_query(const char *table, const QueryDescrEl *list, LtbQuery **query);
[[nodiscard]] Rc LTB_get_next_rec(void *record, LtbQuery *query);
[[nodiscard]] short LTB_CompVal(const MDscEl *record, const MDscEl *keys, short key);
void LTB_close_query(LtbQuery *query);
[[nodiscard]] Rc LTB_select_to_buffer(const char *table, const QueryDescrEl *list, void *buffer, short *count,
                                      short max_count);
[[nodiscard]] Rc LTB_load_into_linked_list(const char *table, const QueryDescrEl *list, LtbNode **head, short *count);
[[nodiscard]] Rc LTB_load_table_into_buffer(const char *table, const QueryDescrEl *list, void **buffer, short *count,
                                            short required);
[[nodiscard]] Rc LTB_count(const char *table, const QueryDescrEl *list, int32_t *count);

// Index of the first element whose name equals name ignoring case and
// trailing blanks; -1 when none.
[[nodiscard]] short MDscFindAttrSimple(const MDscEl *dsc, const char *name);

// The record of a node, and its length for a table (0 when unknown).
inline void *LTB_node_record(LtbNode *node)
{
    return reinterpret_cast<char *>(node) + sizeof(LtbNode);
}
[[nodiscard]] short LTB_record_length(const char *table);
