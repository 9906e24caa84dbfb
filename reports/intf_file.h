// reports/intf_file.h - the report interface file "RepIntrf.dat" in the
// work folder, read into the collection IntfCollection.
//
// Line rules: a line without "=" is skipped; a line whose key, trimmed,
// is "RELATION" in any case heads a record (its name is the value, trimmed
// and upper-cased); other lines before the first header are skipped; any
// other line is a field (key trimmed and upper-cased, value trimmed). Lines
// end with LF, CR LF or a lone CR. Each object key line (ITEM_KEY, DOC_KEY,
// EO_ID, FOLDER_KEY) starts a numbered object (ITEM1, DOC2 ...).
//
// The file carries the user's identity and password form: it is read only
// when it is a regular file of the running user closed to group and others,
// opened without following a link. MAX_TYPE 7 counts only when the product
// database gives that user the type 7 too.
#pragma once

#include <string>

namespace mdlIntfFileUtil {

// The file's path: VPDM_WRK_DIR + "/RepIntrf.dat".
std::string IntfFilePath();
bool ReadIntfFile();
bool LoadIntfCollection();
std::string GetIntfValue(const std::string &record, const std::string &key);
bool SetIntfValue(const std::string &record, const std::string &key, const std::string &value, bool create = false);
// The value set, the entry added when it is not there yet.
void PutIntfValue(const std::string &record, const std::string &key, const std::string &value);
// kind: ObjectKindIndex 0 ITEM .. 3 FOLDER.
bool FindIntfObject(int kind, const std::string &key, const std::string &revision);
bool AddItemEntries(const std::string &object_name);
bool AddDocProjectEntry(const std::string &object_name);
void LoadUserType();

} // namespace mdlIntfFileUtil
