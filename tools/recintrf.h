// tools/recintrf.h - the record interface file: objects handed to another
// program (the reports program, the CAD bridge) as text records.
//
// File: appended to, never truncated by these writers; created with mode 0600
// and never followed through a symbolic link; appended to only when it is a
// regular file of this user (it may carry the USER record). Lines end in a
// line feed.
//   RELATION=<title>          once per unload that has a title
//   NAME=VALUE                one line per written field
//   <empty line>              after every row or object
// A name of the form alias.CLASS:FIELD is written as FIELD; values have their
// trailing white space cut and are at most 511 characters; empty values are
// left out unless empty fields are asked for. A field with a user-defined
// code type is followed, at the end of the record, by <name>_CODE and
// <name>_SDSC (the type value's TYPE_CODE and SHORT_DESCR). A value holding a
// line end is refused (S-0264-COMM-LINE_BREAK_IN_VALUE): it would forge lines.
//
// While a writer runs the text-record layout is 2 and, with a date template,
// that template is the process-wide one; both are restored before it returns,
// also on failure.
//
// Results: 1 written; 5 nothing to write (the file is not touched); 3 failure
// (reported).
#pragma once

#include "core/result.h"

#include <cstdio>
#include <memory>
#include <vector>

struct DataObj;
struct FrmObject;
struct MethCtx;
struct MDscEl;

struct IntrfFileCloser {
    void operator()(FILE *f) const
    {
        if (f != nullptr)
            std::fclose(f);
    }
};
using IntrfFile = std::unique_ptr<FILE, IntrfFileCloser>;

// Opens a record interface file for appending (see above); null after
// E-0207-COMM-FILE-ERROPEN.
IntrfFile TOOL_OpenIntrfFile(const char *path);

// The switches of one unload.
struct IntrfSwitches {
    const char *date_template = nullptr; // DATEFMT, or null
    short empty_fields = 0;              // UNLD_EMP_FLDS
    short keep_ids = 1;                  // 0 with NOZZID
    short drop_counter = 0;              // 1 with NOZZCNT
};

// The rows of a frame object as records. With ctx (a table, no tree file):
// the context's selected rows, or with current_only the row at its current
// position. Otherwise every row (a panel: its one record). Rows marked
// deleted are passed over. obj_key names the cache of user-defined type
// look-ups; attr_list (blank-separated attribute names) re-reads every row
// from the database and writes only those attributes. fields, when given,
// chooses the frame fields written and their order (indexes into the
// object's fields); the object itself is not changed.
Rc DCOM_Tools_UnloadFroToIntrf(MethCtx *ctx, const char *obj_key, FrmObject *fro, const char *tree_file,
                               short current_only, const char *title, const char *file, const IntrfSwitches &sw,
                               const char *attr_list, const std::vector<short> *fields = nullptr);
// An Entity (one record) or Array (one record per row) as records; with cls
// the attributes of that class the object carries, and code-type fields get
// their derived fields. An empty title still writes "RELATION=".
[[nodiscard]] Rc DCOM_Tools_UnloadObjectToIntrf(const char *obj_key, DataObj *object, const char *cls,
                                                const char *title, const char *file, const IntrfSwitches &sw);

// prefix (trailing blanks cut), name, suffix, into buf of size characters;
// an empty name gives an empty text.
void ComplexAttrName(char *buf, int size, const char *prefix, const char *name, const char *suffix);
// The derived field names: name + "_CODE" / "_SDSC" wrapped in prefix and suffix.
void UDTP_CodeAttrName(char *buf, int size, const char *prefix, const char *name, const char *suffix);
void UDTP_DescrAttrName(char *buf, int size, const char *prefix, const char *name, const char *suffix);

// 5 when the frame object holds no data (a panel whose values are all empty,
// a table without rows), 1 otherwise; S-0249-COMM-PROGRAM_ERROR and 3 for no
// object or another kind.
[[nodiscard]] Rc S_CheckFroEmpty(FrmObject *fro);
[[nodiscard]] Rc S_CheckObjectEmpty(DataObj *object);
