// vault/placedfiles.h - the dataset files that copies and moves placed while
// a watch is on, so that a check-out or check-in can tell the user where
// the files went. One thread; the list lives until the next watch starts.
#pragma once

#include "core/mdsc.h"

#include <string>
#include <vector>

struct DsetFile;

struct PlacedFile {
    std::string area_key;
    std::string path; // as the area's own host names it; a release area's with its generation
};

// Starts a watch (forgetting what an earlier one noted) or stops it.
void VAULT_WatchPlacedFiles(bool on);
// Notes the file of a dataset a copy or move has just written (while a
// watch is on; a file noted before is not noted again).
void VAULT_NotePlacedFile(MDscEl *target, short flags);
// The same for a dataset whose file the caller resolved already (the target
// of vault_copy_file).
void VAULT_NotePlacedFile(const DsetFile &f);
std::vector<PlacedFile> VAULT_PlacedFiles();
// "area <key>: <path>" for each, joined by "; ".
std::string VAULT_PlacedFilesText();
