// gui/frm_cache.cpp - the frame cache file and its index in the resource cache.
//
// State, process-wide: the file name (empty until the first write) and the
// open file or none. The file only grows; a load that fails half-way leaves
// its lists without an index entry, and the next load appends them again.
#include "gui/frm_cache.h"

#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "db/from_gui.h"

#include <cstdio>
#include <string>

namespace {

// Keeps lists of raw records in one temporary file and finds them again through entries of the
// resource cache. A writer appends lists with FRM_RSRC_WriteListToFile and registers the first
// offset with FRM_RSRC_Create; a reader gets that offset from FRM_RSRC_GetAccess and then reads
// the lists in the order they were written. The shared g_rsrc holds the file's name and handle,
// and the name outlives a close so that the file can be reopened. Offsets mean something only for
// the current file, so FRM_RSRC_FreeAll drops the index and the file together.
constexpr const char *kArea = "Frames_Control";

// The key is one text "frame id|secondary|primary" (each part blank-squeezed,
// at most 32, 9 and 9 characters), zero-filled: the resource cache compares
// keys as texts padded with zeros.
struct IndexEntry {
    int32_t offset;
    // Sized for the longest key: 32 + 1 + 9 + 1 + 9 characters and the closing zero make 53.
    char key[53];
    char effective[10];
};
constexpr short kKeyOffset = offsetof(IndexEntry, key);
constexpr short kKeyLength = sizeof(IndexEntry::key);

// The cache file of the process: its name (empty until the first write) and
// the open file, or none between loads.
struct FrmRsrcFile {
    std::string name;
    FILE *file = nullptr;
};
FrmRsrcFile g_rsrc;

// Registers the type on first use. A type that is known but has an entry_size of 0 counts as not
// registered.
bool ensure_type()
{
    RsrcType *t = RsrcGetType(FRM_RSRC_TYPE);
    if (t != nullptr && t->entry_size > 0)
        return true;
    return RsrcTypeRegistration(FRM_RSRC_TYPE, sizeof(IndexEntry), 4, kKeyOffset, kKeyLength, nullptr) == RC_OK;
}

// A null text gives an empty part. The text is cut to size - 1 characters before its blanks are
// removed, so blanks count towards the limit.
void copy_part(char *target, std::size_t size, const char *text)
{
    std::memset(target, 0, size);
    if (text != nullptr)
        std::snprintf(target, size, "%s", text);
    str_remove_blanks(target);
}

// Lookup, store and delete all build their key here, so they agree on squeezing and padding. The
// separators stay even around an empty part: "F1", "" and "DEFAULT" give "F1||DEFAULT", which
// cannot be confused with "F1|DEFAULT|".
IndexEntry make_key(const char *frame_id, const char *configuration, const char *primary)
{
    IndexEntry e;
    std::memset(&e, 0, sizeof e);
    char id[33], conf[10], prim[10];
    copy_part(id, sizeof id, frame_id);
    copy_part(conf, sizeof conf, configuration);
    copy_part(prim, sizeof prim, primary);
    std::snprintf(e.key, sizeof e.key, "%s|%s|%s", id, conf, prim);
    return e;
}

// Writes the low byte first whatever the machine's own order: 300 (0x012C) becomes 2C 01.
void put16(unsigned char *p, short v)
{
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

// The cast restores the sign: FF FF gives 65535, which becomes -1 as a short, and the list reader
// refuses that.
[[nodiscard]] short get16(const unsigned char *p)
{
    return static_cast<short>(p[0] | (p[1] << 8));
}

[[nodiscard]] Rc open_existing()
{
    if (g_rsrc.file != nullptr)
        return RC_OK;
    // Mode "r+b" keeps the lists already written, where "w+b" would empty the file. An empty name
    // means nothing has been written yet and is reported as a failed open.
    if (g_rsrc.name.empty() || (g_rsrc.file = std::fopen(g_rsrc.name.c_str(), "r+b")) == nullptr)
        return mess_report("S-0224-COMM-FILE_ERR_OPEN", kArea, 1, g_rsrc.name.c_str());
    return RC_OK;
}

} // namespace

const char *FRM_RSRC_FileName()
{
    return g_rsrc.name.c_str();
}

// Offset 0 is a real result, that of the first list in the file, so callers must test for a
// negative value and not for zero.
long FRM_RSRC_GetAccess(const char *frame_id, const char *configuration, const char *primary, char *effective)
{
    if (!ensure_type())
        return -1;
    IndexEntry key = make_key(frame_id, configuration, primary);
    void *entry = nullptr;
    if (RsrcGetAccess(FRM_RSRC_TYPE, key.key, nullptr, &entry) != RC_OK || entry == nullptr)
        return -1;
    if (effective != nullptr)
        std::memcpy(effective, static_cast<IndexEntry *>(entry)->effective, sizeof IndexEntry::effective);
    return static_cast<IndexEntry *>(entry)->offset;
}

Rc FRM_RSRC_Create(const char *frame_id, const char *configuration, const char *primary, long offset,
                   const char *effective)
{
    if (!ensure_type())
        return RC_FAILED;
    IndexEntry e = make_key(frame_id, configuration, primary);
    copy_part(e.effective, sizeof e.effective, effective);
    e.offset = static_cast<int32_t>(offset);
    void *stored = nullptr;
    return RsrcInput(FRM_RSRC_TYPE, &e, 0, nullptr, &stored) == RC_OK ? RC_OK : RC_FAILED;
}

// Drops only the index entry; the frame's lists stay in the file, which shrinks only when
// FRM_RSRC_FreeAll removes it.
Rc FRM_RSRC_Free(const char *frame_id, const char *configuration, const char *primary)
{
    if (!ensure_type())
        return RC_FAILED;
    IndexEntry e = make_key(frame_id, configuration, primary);
    return RsrcDelete(FRM_RSRC_TYPE, e.key, nullptr) == RC_OK ? RC_OK : RC_FAILED;
}

Rc FRM_RSRC_FreeAll()
{
    RsrcType *t = RsrcGetType(FRM_RSRC_TYPE);
    if (t != nullptr && t->entry_size > 0)
        rsrc_discard_type(FRM_RSRC_TYPE);
    // The close comes before the remove, because some platforms refuse to delete an open file.
    // Clearing the name afterwards makes the next write create a new file.
    FRM_RSRC_CloseFile();
    if (!g_rsrc.name.empty())
        std::remove(g_rsrc.name.c_str());
    g_rsrc.name.clear();
    return RC_OK;
}

// Reopening starts at position 0, so a run of reads with offset -1 must not be interrupted by a
// close.
void FRM_RSRC_CloseFile()
{
    if (g_rsrc.file != nullptr)
        std::fclose(g_rsrc.file);
    g_rsrc.file = nullptr;
}

Rc FRM_RSRC_WriteListToFile(const void *records, short count, short size, long *offset)
{
    TraceScope trace("FRM_RSRC_WriteListToFile");
    if (g_rsrc.name.empty()) {
        char name[TMPNAME_MAX];
        if (FBAS_tmpnamProcUnique(name) == nullptr || (g_rsrc.file = std::fopen(name, "w+b")) == nullptr)
            return mess_report("S-0221-COMM-CANNOT_CRE_FILE", kArea, 1, name);
        // The name is kept only once the file is open; after a failed creation it stays empty and
        // the next write tries again.
        g_rsrc.name = name;
    } else if (open_existing() != RC_OK) {
        return RC_FAILED;
    }
    // Earlier reads may have left the position anywhere. C also requires a positioning call when
    // an update stream turns from reading to writing.
    if (std::fseek(g_rsrc.file, 0, SEEK_END) != 0)
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    const long start = std::ftell(g_rsrc.file);
    unsigned char header[4];
    put16(header, count);
    put16(header + 2, size);
    // An empty list still gets its header, which keeps the fixed sequence of lists readable. Three
    // records of 40 bytes take 4 + 120 = 124 bytes, so after a list at 0 the next starts at 124.
    const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
    if (std::fwrite(header, 1, sizeof header, g_rsrc.file) != sizeof header ||
        (bytes > 0 && std::fwrite(records, 1, bytes, g_rsrc.file) != bytes))
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    if (offset != nullptr)
        *offset = start;
    return RC_OK;
}

Rc FRM_RSRC_ReadListFromFile(std::vector<unsigned char> &records, short *count, short *size, long offset)
{
    TraceScope trace("FRM_RSRC_ReadListFromFile");
    records.clear();
    *count = 0;
    *size = 0;
    if (open_existing() != RC_OK)
        return RC_FAILED;
    // A negative offset skips the seek and goes on where the last read ended, which after a
    // complete list is the header of the next one.
    if (offset >= 0 && std::fseek(g_rsrc.file, offset, SEEK_SET) != 0)
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    unsigned char header[4];
    if (std::fread(header, 1, sizeof header, g_rsrc.file) != sizeof header)
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    const short n = get16(header);
    const short s = get16(header + 2);
    // Checked before the casts below, which would turn a negative count or size into a huge
    // unsigned number.
    if (n < 0 || s < 0)
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(s);
    records.resize(bytes);
    if (bytes > 0 && std::fread(records.data(), 1, bytes, g_rsrc.file) != bytes) {
        records.clear();
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    }
    *count = n;
    *size = s;
    return RC_OK;
}

Rc frm_cache_read_raw(std::vector<unsigned char> &raw, short *count, short expected_size, long offset)
{
    short size = 0;
    const Rc rc = FRM_RSRC_ReadListFromFile(raw, count, &size, offset);
    if (rc != RC_OK)
        return rc;
    // Guards the templates in the header, which copy these bytes straight into their row type. An
    // empty list passes with any record size, as there is nothing to misread.
    if (*count > 0 && size != expected_size) {
        raw.clear();
        *count = 0;
        return mess_report("S-0243-COMM-IO_ERROR", kArea);
    }
    return RC_OK;
}
