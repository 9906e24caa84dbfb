// cadbridge/cad_save.h - what the phases of the structure save share: the
// file-entry tests, the debug log held on for the listings, the records the
// relation phase makes for children without a file, and the cached default
// work area.
#pragma once

#include <string>

#include "cadbridge/cadbridge.h"
#include "core/noncopyable.h"

namespace cad {

// The entry's format is one of the CAD system's neutral formats.
bool neutral_entry(const StructFileEntry &e, const CadDsetFormats &formats);
// The entry's format is the CAD system's own dataset format.
bool native_entry(const StructFileEntry &e, const CadDsetFormats &formats);
// The entry's dataset exists in the database (its key is known).
inline bool has_dataset(const StructFileEntry &e) { return e.dsetRec != nullptr && e.dsetRec->dset_key[0] != '\0'; }
// The entry's document exists in the database.
inline bool has_document(const StructFileEntry &e) { return e.docRec != nullptr && e.docRec->key[0] != '\0'; }
// An entry leaves the save with its reason.
void exclude(StructFileEntry &e, const char *reason);
// A text shown to the user by the current method and written to the debug log.
void log_and_warn(const std::string &text);
// The value of an attribute list's first node of that name, empty when
// absent.
std::string attr_value(AttrNode *list, const char *name);
// A printf form into a string (lines of the save are short).
std::string format_text(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The debug log on for a listing that the user is referred to, back to the
// previous setting when it goes.
class DebugListing : NonCopyable {
public:
    DebugListing() { SwitchDebugAllwaysOn(1); }
    ~DebugListing() { SwitchDebugAllwaysOn(0); }
};

// Records that the relation phase made for children without a file belong to
// no entry; the save releases them with the parsed report.
CadDocRecord *new_relation_doc(const ParsedStructRep &parsed);
CadItemRecord *new_relation_item(const ParsedStructRep &parsed);
void free_relation_records(const ParsedStructRep &parsed);
// The documents and items that this save created (they have no links yet,
// so the tree rebuild has nothing to remove below them).
void note_created(const ParsedStructRep &parsed, bool item, const char *key);
// A new save of the report begins: nothing is noted as made by it yet (an
// add-in that runs the phases itself may parse every report into the same
// record).
void forget_created(const ParsedStructRep &parsed);
bool created_in_save(const ParsedStructRep &parsed, bool item, const char *key);

// Forgets the cached default work area (the session's user or project
// changed, or the session closed).
void forget_default_area();

} // namespace cad
