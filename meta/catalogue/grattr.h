// grattr.h - graphic attributes (ZZ_GR_ATTR) and help codes (ZZ_HELP).
//
// The graphic attribute table is loaded whole on first use and kept for the
// process (free_buffers does not touch it; GrAttr_FreeDescription drops it).
// Rows are kept in GR_ATTR_NAME order for look-ups by name; an index by
// number has one slot per number from 1 to the largest GR_ATTR_ID, so numbers
// with gaps find their rows and never index past the end.
#pragma once

#include "core/result.h"

#include <cstdint>

struct GrAttrRec {
    int32_t GR_ATTR_ID;
    char GR_ATTR_NAME[33];
    char BG_COLOR[33];
    char FG_COLOR[33];
    char FONT[33];
    char PEN[33];
    char PATT[33];
    char CURS[33];
};

[[nodiscard]] Rc GrAttr_Load();
[[nodiscard]] Rc GrAttr_GetDescription(int32_t id, GrAttrRec **out);
[[nodiscard]] Rc GrAttr_FindByName(const char *name, GrAttrRec *out);
void GrAttr_FreeDescription();
void GrAttr_Normalize(GrAttrRec *out, const GrAttrRec *row);

// Maintenance of the table (no program of the suite calls it; rows written
// are seen by the look-ups after GrAttr_FreeDescription). Calls that meet a
// lock are repeated up to 10 times (once with end mode 0).
[[nodiscard]] Rc GrAttr_NextID(int32_t *id);
[[nodiscard]] Rc GrAttr_Add(GrAttrRec *rec, short endMode);
[[nodiscard]] Rc GrAttr_Upd(int32_t id, const GrAttrRec *rec, short endMode);
[[nodiscard]] Rc GrAttr_Del(int32_t id, short endMode);
[[nodiscard]] Rc GrAttr_DelByName(const char *name, short endMode);
[[nodiscard]] Rc GrAttr_DBFindByName(const char *name, GrAttrRec *out, short endMode);

// Help command names to the help API's command codes; 3 (the code of
// HELP_CONTENTS) for a name outside the list.
int HelpGetCode(const char *command);
// The help row of a class and frame, falling back to ("*", frame), then
// ("*", "*"). command and file are new allocations freed with delete[].
[[nodiscard]] Rc HelpDBGetParam(const char *classId, const char *frameId, char **command, char **file,
                                int32_t *dataEntry);
