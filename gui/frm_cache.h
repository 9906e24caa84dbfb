// gui/frm_cache.h - the session cache of frame definitions.
//
// A frame's row lists, as read from the dictionary tables, are appended as
// raw record images to one temporary file of the process; the resource cache
// (type 6) maps (frame id, secondary configuration, primary configuration) to
// the offset of the frame's first list, so the next load of the frame under
// the same configurations reads the file instead of the database.
//
// File layout: lists one after the other; a list is a 4-byte header (record
// count, record size: signed 16-bit little-endian) and its records. A frame's
// lists always come in the order frame row, placements, fields, aliases (only
// when there are fields), frame events, object events, field events.
//
// The key holds the primary configuration as well as the secondary: both
// select the field and event rows that go into the lists, so a frame read
// under one primary configuration is never served under another. The entry
// also keeps the effective primary of the first load, so a cached load picks
// its objects by the same rule as the field and event rows it reads back.
//
// All messages in the area "Frames_Control"; results 1, or 3 (reported).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/result.h"

constexpr short FRM_RSRC_TYPE = 6;

// The stored offset, or -1 when there is no entry. effective (when given, 10
// bytes) receives the primary configuration the placements were chosen under
// ("DEFAULT" when the primary had none), which the cached lists follow.
long FRM_RSRC_GetAccess(const char *frame_id, const char *configuration, const char *primary,
                        char *effective = nullptr);
Rc FRM_RSRC_Create(const char *frame_id, const char *configuration, const char *primary, long offset,
                   const char *effective = "");
[[nodiscard]] Rc FRM_RSRC_Free(const char *frame_id, const char *configuration, const char *primary);
// Drops every entry, closes and deletes the file.
Rc FRM_RSRC_FreeAll();
// Appends one list; offset (when given) receives where it starts.
[[nodiscard]] Rc FRM_RSRC_WriteListToFile(const void *records, short count, short size, long *offset);
// Reads one list at offset (-1: the current position).
[[nodiscard]] Rc FRM_RSRC_ReadListFromFile(std::vector<unsigned char> &records, short *count, short *size, long offset);
void FRM_RSRC_CloseFile();
// The file's name, empty before the first write.
const char *FRM_RSRC_FileName();

template <class Row>
[[nodiscard]] Rc frm_cache_write(const std::vector<Row> &rows, long *offset)
{
    return FRM_RSRC_WriteListToFile(rows.data(), static_cast<short>(rows.size()), static_cast<short>(sizeof(Row)),
                                    offset);
}

// Reads a list of Row records; a list of another record size is an I/O error.
[[nodiscard]] Rc frm_cache_read_raw(std::vector<unsigned char> &raw, short *count, short expected_size, long offset);

template <class Row>
[[nodiscard]] Rc frm_cache_read(std::vector<Row> &rows, long offset)
{
    std::vector<unsigned char> raw;
    short count = 0;
    rows.clear();
    const Rc rc = frm_cache_read_raw(raw, &count, static_cast<short>(sizeof(Row)), offset);
    if (rc != RC_OK)
        return rc;
    rows.resize(static_cast<std::size_t>(count));
    if (count > 0)
        std::memcpy(static_cast<void *>(rows.data()), raw.data(), raw.size());
    return RC_OK;
}
