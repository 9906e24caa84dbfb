// recfile.h - text record files: descriptors kept as records of NAME/VALUE fields.
//
// One process-wide layout selects the format of every read and write:
//
//   layout  name/value  field sep   a record on disk
//     0       "="         ","       one line: NAME='text',QTY=3
//     1       ":"       line end    one line per field
//     2       "="       line end    one line per field (record interface files)
//
// Empty values are not written; in layout 0 texts are single-quoted with
// embedded quotes doubled. A line starting with "#" is a comment. Readers of
// layouts 1 and 2 take the lines up to one containing "*EndTable*" as a
// record. Lines hold at most 1022 characters.
//
// Deleting records rewrites the file through a temporary file in the same
// folder that is renamed over the original; the kept records' lines stay
// byte for byte as they were, and the original is untouched on any failure.
//
// Results: 1 done, 3 error (reported in the area "Files Control"), 5 not
// found or end of file.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

#include <cstdio>
#include <string>

struct DataObj;
struct Array;

constexpr int FLST_LINE_MAX = 1022;
constexpr int FLST_VALUE_MAX = 511;

void FLST_SwitchFileFormat(short layout);
[[nodiscard]] short FLST_GetFileFormat();

Rc FLST_PutString(FILE *file, const MDscEl *descr, const char *title_name, const char *title_value);
Rc FLST_PutRecord(const char *path, const MDscEl *descr, const char *title_name, const char *title_value);
// Makes path a file of this one record: written to a temporary file in the
// same folder (the old file's mode), synced and renamed over path, so a
// failure leaves the old file whole. 1 or 3 (reported).
Rc FLST_ReplaceWithRecord(const char *path, const MDscEl *descr, const char *title_name, const char *title_value);
Rc FLST_PutObject(const char *path, DataObj *object, const char *title_name);
Rc FLST_PutObject_int(FILE *file, DataObj *object, const char *title_prefix, const char *title_name);
Rc FLST_Tools_PutString(FILE *file, const MDscEl *descr, const char *title_name, const char *title_value,
                        short all_fields, const char *date_template);
// The text FLST_Tools_PutString writes for a record without a title (layout
// 2, with its line end; nothing for a record without written fields)
// appended to out, under the process-wide date template. For writers that
// buffer many records. 1, or 3 after E-0221-COMM-INVCONVERSION. With
// refuse_line_breaks a text holding a line end before its trailing white
// space (it would forge lines) appends nothing: S-0264-COMM-LINE_BREAK_IN_VALUE, 3.
Rc FLST_Tools_AppendString(std::string *out, const MDscEl *descr, short all_fields, short refuse_line_breaks = 0);
// The layout-0 text of a record in a new buffer (free() it).
Rc FLST_PrepareString(char **out, const MDscEl *descr, const char *title_name, const char *title_value);
Rc FLST_PutComment(FILE *file, const char *text);
Rc FLST_PutEmpty(FILE *file);

// Reads the next record into *descr (created with one String element per
// field when null). The title field's value goes to title (cut to size - 1).
Rc FLST_GetString(FILE *file, MDscEl **descr, const char *title_name, char *title, int title_size);
Rc FLST_FindRecord(const char *path, MDscEl **result, const char *title_name, const char *title_pattern,
                   const MDscEl *key);
Rc FLST_SelectArray(const char *path, Array *array, const char *title_name, const char *title_pattern,
                    const MDscEl *key);
Rc FLST_FindObject(const char *path, DataObj *object, const char *title_name, const MDscEl *key);
Rc FLST_DeleteRecords(const char *path, const char *title_name, const char *title_value, const MDscEl *key);
Rc FLST_DeleteRecordsByExp(const char *path, const char *expression, const MDscEl *key);

Rc FLST_GetBufferIO();
void FLST_FreeBufferIO();

// The folder for such files (the variable's value, else "VPDM_WRK_DIR", else
// the current folder) with a trailing separator; 1 when it came from a
// variable, 0 for the current folder.
int GetDirectoryName(const char *variable, char *directory, int size);
