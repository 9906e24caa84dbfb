// cadbridge/cad_doccopy.h - the copy of one document with its child links,
// datasets and files into a new document of a new item (the item copies'
// step per document; internal, not exported).
#pragma once

#include <string>

#include "cadbridge/cadbridge.h"
#include "core/noncopyable.h"

namespace cad {

// The name of a copy: the new key followed by the source name's extension
// (its text from the last point on), or the key alone.
std::string copy_name(const std::string &source, const std::string &new_key);

// A row copied for insertion as a new object: every attribute but the
// system identifiers (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER), which the database
// gives; the API library's result.
int copy_row(ApiDescrHandle row, ApiDescrHandle *copy);

// The application format type name of a document, as far as it is known.
struct DocFormatType {
    bool known = false; // the document's value converted to a name
    std::string name;
};

// While one lives (the outermost of nested ones counts), the dataset files
// that the document copies put into an area are renamed into place with
// their write-back started and made durable together by sync, which the
// holder calls before its commit; without one each copy is synced itself.
class BatchedFileSync : NonCopyable {
public:
    BatchedFileSync();
    ~BatchedFileSync();
    // true when every file copied so far is durable.
    bool sync();

private:
    bool outermost_;
};

} // namespace cad

// The document (key, revision) copied into a new document of the new item:
// 1, or the failing step's code (0 when a file copy failed).
Status CAD_CopyItemDocDs_ByDocKey(const char *doc_key, const char *doc_revision, const char *item_key,
                                  const char *item_revision, short mode);
// The child links of the source document copied onto the new document: 1
// (also for links that existed), or the failing step's code.
Status CAD_CopyDOCLinksToNewDoc(const char *doc_key, const char *doc_revision, const char *new_key,
                                const char *new_revision, const char *item_key, const char *item_revision,
                                short mode);
// A dataset copied with its file into the user's work area under the new
// name and linked to the new document: the link's result; 3 no key,
// generation or plain file name; 0 the file copy failed. new_doc_type, when
// given, is the new document's format type as its caller read it (else it
// is read here).
Status CAD_Copy_Link_DSETS_By_DSETKey(const char *dset_key, const char *dset_revision, const char *new_doc_key,
                                      const char *new_doc_revision, const char *item_key, const char *doc_status,
                                      short mode, const cad::DocFormatType *new_doc_type = nullptr);
