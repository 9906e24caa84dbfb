// db/clsel.h - selects written against classes, run over their subclass tables.
//
// A template names each class through an alias marker ("&" and the alias, as
// in "FROM &I I"); the class descriptor maps aliases to classes (an alias
// that is not an element, or has no value, stands for the class of its own
// name). Values are markers "&1", "&2" ... carried by a value list and always
// bound. When no class has subclasses the template runs as one cursor.
// Otherwise it runs once per combination of each class with its subclasses
// (an odometer whose first alias turns fastest): without ORDER BY the
// combinations are delivered one after the other; with ORDER BY each
// combination's rows go to a work file and the files are merged, so the
// caller receives one stream in ORDER BY order (ties keep the earlier
// combination first).
//
// A select-list entry "*" of an alias takes the class's columns from the
// class metadata; the statement's "alias.*" is written out as those columns,
// so every value is fetched into the element of its own name whatever the
// table's column order or extra columns (ZZ_COUNTER, a subclass's own).
//
// Work files: fixed-length records (the values block of the row
// descriptor), in the work directory under process-unique names, removed
// when the select closes.
//
// A condition text given to the class-select generators must come from
// metadata, never from what a user typed: user values reach a statement only
// as bound key values.
//
// Results: 1, 5 (no more rows / no rows), 3 (reported).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_describe.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"

struct Array;
struct MDscEl;
struct SqlCursor;

// A reader of a work file.
struct WorkFileReader {
    FILE *file = nullptr;
    std::string temp_path; // a temporary file this reader made itself ("" when the caller named it)
    MDscEl *row = nullptr; // the row layout; its values lie in block
    char *block = nullptr;
    int32_t row_length = 0;
};

struct DynSelectClass {
    char alias[33];
    char cls[33];
    char table[33];                // the class itself or one of its subclasses
    short position;                // subclasses used so far
    short descendants;             // -1 until computed
    std::vector<std::string> subs; // the subclasses, all levels
};

struct DynSelectSortKey {
    short position;
    short descending;
};

struct KeptBinding;

struct DynSelect {
    std::string semi_template; // kept when some class has subclasses
    MDscEl *sel = nullptr;     // select-list descriptor (moves to the reader in an ordered select)
    // The kept row layout that sel then is (read only, shared with the kept
    // select, never freed through sel).
    std::shared_ptr<MDscEl> kept_sel;
    SqlCursor *cursor = nullptr;
    WorkFileReader *reader = nullptr;
    SQLDA *in = nullptr;
    // The kept select's bound text that in then belongs to (lent to this
    // select until it closes; in is not freed through it).
    std::shared_ptr<KeptBinding> kept_binding;
    std::string work_path; // merged work file, removed at close
    short sel_count = 0;
    short kind = 0;
    std::vector<DynSelectClass> classes;
    std::vector<DynSelectSortKey> keys;
    short open_mode = 0;
};

[[nodiscard]] Rc OpenCursor(const char *templ, SelListEl *sel, QueryDescrEl *values, const MDscEl *classes, short kind,
                            short open_mode, DynSelect **handle);
// copy_mode 0 by name, else by target positions when given, else by order.
[[nodiscard]] Rc ExecFetch(MDscEl *dest, short borrow, short copy_mode, const short *targets, DynSelect **handle);
// Gives parts[0] the first columns of the next row, parts[1] the next ones ... (n <= 8).
[[nodiscard]] Rc ExecFetchPart(short borrow, DynSelect **handle, short n, MDscEl *const *parts);
void ExecCloseCursor(DynSelect **handle);

[[nodiscard]] Rc ClassesSubstitution(const char *templ, char **result, const MDscEl *classes);

// Work-file select and read: with *reader null runs text into a work file
// (at path, or a temporary one that is then read back); each call with a
// temporary file delivers the next record into dest.
[[nodiscard]] Rc fetch_file(const char *text, SQLDA *in, MDscEl *dest, WorkFileReader **reader, short open_mode,
                            short borrow, short copy_mode, const char *path);
void fetch_close(WorkFileReader **reader);

[[nodiscard]] Rc SelectToArray(const char *text, SelListEl *sel, QueryDescrEl *values, const MDscEl *classes,
                               short open_mode, Array **array, const MDscEl *distinct, int32_t limit, int32_t step,
                               short shrink, void *buffer, int32_t rows, const short *targets);

[[nodiscard]] Rc ETRN_SelectFromClassSimple(const char *cls, MDscEl *key, const MDscEl *select, short open_mode,
                                            Array **array, const MDscEl *distinct, int32_t limit, int32_t step,
                                            short shrink, void *buffer, int32_t rows, const short *targets, short exact,
                                            short end_mode);
[[nodiscard]] Rc ETRN_SelectFromClass(const char *cls, MDscEl *key, const MDscEl *select, short open_mode,
                                      Array **array, const MDscEl *distinct, int32_t limit, int32_t step, short shrink,
                                      void *buffer, int32_t rows, const short *targets, short end_mode);
// The statement that ETRN_SelectFromClass of the class, key and row layout
// opens, for FSQL_ReadAheadSelects: its text made by the same builder, with
// the class marker replaced, and a copy of the key's values. False (nothing
// to read ahead) for a class with subclasses, whose open runs a statement per
// table, or when the select cannot be made (the open reports that itself).
[[nodiscard]] bool ETRN_ClassSelectAhead(const char *cls, const MDscEl *key, const MDscEl *select,
                                         FsqlReadAheadSelect &out);
// Whether ETRN_ClassSelectAhead keeps the texts it makes by their class and
// names (on unless switched off; either way what is kept is dropped). Tests
// compare a kept text with a freshly made one.
void ETRN_SetKeepsClassSelectTexts(bool on);
[[nodiscard]] Rc ETRN_SelectFromClassNoCase(const char *cls, MDscEl *key, const MDscEl *select, short open_mode,
                                            Array **array, const MDscEl *distinct, int32_t limit, int32_t step,
                                            short shrink, void *buffer, int32_t rows, const short *targets,
                                            short end_mode);
[[nodiscard]] Rc ETRN_SelectFromClassWithCond(const char *cls, const MDscEl *key, const MDscEl *select, short open_mode,
                                              Array **array, const MDscEl *distinct, int32_t limit, int32_t step,
                                              short shrink, void *buffer, int32_t rows, const short *targets,
                                              const char *condition, short end_mode);
