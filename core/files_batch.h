// core/files_batch.h - one sync for many file copies.
//
// While a FilesSyncBatch is open on a thread, FBAS_CopyFile on that thread
// leaves out the fsync of each target and of its folder and notes the
// target's folder instead; the batch's sync() then makes every noted file
// system durable at once (syncfs). Callers note other files they would have
// synced (files_sync_note). A caller opens a batch only where nothing relies
// on a copied file being durable before sync() returns: the rows that name
// the files are committed afterwards, and a failed run removes its files.
// A batch that ends without sync() leaves its copies to the file system's
// own write-back. A nested batch joins the open one; the notes stay until
// the outermost batch ends or a sync() has made them durable.
#pragma once

#include "core/noncopyable.h"
#include "core/result.h"

#include <string>

class FilesSyncBatch : NonCopyable {
public:
    FilesSyncBatch();
    ~FilesSyncBatch();
    // Syncs the file system of every noted path once: 1, or 3 after
    // "E-3056-COMM-ERR_RETURNED" for the path whose sync failed.
    [[nodiscard]] Rc sync();
};

// Whether a batch is open on this thread.
[[nodiscard]] bool files_sync_batched();
// Notes a path (a file or a folder) whose file system the open batch syncs.
void files_sync_note(const std::string &path);
