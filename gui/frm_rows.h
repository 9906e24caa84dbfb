// gui/frm_rows.h - the frame dictionary rows as read, and the reads.
//
// Each record is the memory image of one fetched row: CHAR(n) columns take
// n+1 bytes ended by a zero byte, DECIMAL(5,0) a 16-bit integer at an even
// offset, DECIMAL(10,0) a 32-bit integer at an offset divisible by 4. The
// same images are written to the frame cache file (gui/frm_cache.h), so
// their sizes and offsets are fixed (checked below).
//
// The reads go to the database through the SQL layer with bound values;
// the placement and event reads follow the configuration rule: a placement
// belongs when CONFIGURATION1 is the primary or "UNCONFIG" and
// CONFIGURATION2 the secondary or "UNCONFIG".
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FrmFrameRow {
    char FRM_ID[33];
    char TEMPL_ID[16];
    char TITLE[16];
    int16_t X_LOCATION, Y_LOCATION, X_SIZE, Y_SIZE;
    int32_t GR_ATTR_ID;
    char ICON[33];
    int16_t GR_ALLOC_TYPE;
    char GR_RESOURCE[66];
    int16_t FRM_MODE;
    char DFLT_ACTIV_FRM_OBJ[33];
    int16_t OBLIGATORY;
};

// A ZZ_FRO_LINK placement joined with its ZZ_FRM_OBJECT row.
struct FrmPlaceRow {
    char CONFIGURATION1[10];
    char CONFIGURATION2[10];
    int32_t GR_ATTR_ID;
    int16_t X_LOCATION, Y_LOCATION, VISIBLE, SELECT_MODE;
    char FRM_OBJ_ID[33];
    char TEMPL_OBJ_ID[16];
    char BASE_CLASS[33];
    int16_t FRM_OBJ_TYPE, MAX_ROW_NO;
    char TITLE[16];
    int16_t X_SIZE, Y_SIZE;
    char ICON[33];
    char GR_PARENT_ID[16];
    int16_t GR_ALLOC_TYPE;
    char GR_RESOURCE[66];
    int16_t FLD_LOCAT_PRM;
};

// A ZZ_FRF_LINK placement joined with its ZZ_FRAME_FIELD definition.
struct FrmFieldRow {
    char FRM_OBJ_ID[33];
    int16_t ORDER_NO, MANDATORY, DFLT_TEXT_BUTTON, VISIBILITY, FLD_ACCESS, METHOD_ACCESS, DATA_X_LOCATION,
        DATA_Y_LOCATION;
    int32_t DATA_GR_ATTR_ID;
    int16_t TIT_X_LOCATION, TIT_Y_LOCATION;
    int32_t TIT_GR_ATTR_ID;
    char FLD_USAGE[16];
    char FRM_FLD_ID[33];
    char TEMPL_FLD_ID[33];
    char NAME[33];
    char CLASS[33];
    char REF_TYPE_NAME[33];
    char REF_TYPE_ATTR[33];
    char REF_FRM_OBJ_ID[33];
    int16_t FRM_FLD_TYPE;
    char FLD_TITLE[16];
    int16_t TITLE_LANGUAGE, TITLE_JUST, DATA_LANGUAGE, DATA_JUST, DATA_TYPE, DATA_LENGTH, DATA_VIS_LEN, DATA_X_SIZE,
        DATA_Y_SIZE, TIT_X_SIZE, TIT_Y_SIZE;
    char ICON[33];
    int16_t GR_ALLOC_TYPE;
    char GR_RESOURCE[66];
};

struct FrmAliasRow {
    char FRM_ID[33];
    char FRM_OBJ_ID[33];
    char DATABASE_CLASS[33];
    char CLASS_ALIAS[4];
};

struct FrmEventRow {
    char FLD_USAGE[16];
    char FRM_PART[33];
    char FRM_ID[33];
    int16_t PART_TYPE, EVENT_TYPE;
    char COND_NAME[10];
    int16_t ORDER_NO, BUILT_IN;
    char METHOD_ID[16];
    char ACTIV_FRM_OBJ[33];
    char OPTIONS[128];
};

// A field event row with the id of the object that places the field.
struct FrmFieldEventRow {
    FrmEventRow event;
    char FRM_OBJ_ID[33];
};

struct FrmConfigRow {
    char FRM_ID[33];
    int16_t ORDER_NO;
    char COND_NAME[10];
    char CONFIGURATION[10];
};

static_assert(sizeof(FrmFrameRow) == 220 && offsetof(FrmFrameRow, GR_ATTR_ID) == 76 &&
              offsetof(FrmFrameRow, OBLIGATORY) == 218);
static_assert(sizeof(FrmPlaceRow) == 260 && offsetof(FrmPlaceRow, FRM_OBJ_ID) == 32 &&
              offsetof(FrmPlaceRow, GR_ALLOC_TYPE) == 188 && offsetof(FrmPlaceRow, FLD_LOCAT_PRM) == 256);
static_assert(sizeof(FrmFieldRow) == 456 && offsetof(FrmFieldRow, DATA_GR_ATTR_ID) == 52 &&
              offsetof(FrmFieldRow, FLD_USAGE) == 64 && offsetof(FrmFieldRow, FRM_FLD_TYPE) == 312 &&
              offsetof(FrmFieldRow, GR_RESOURCE) == 388);
static_assert(sizeof(FrmAliasRow) == 103);
static_assert(sizeof(FrmEventRow) == 278 && offsetof(FrmEventRow, OPTIONS) == 149);
static_assert(sizeof(FrmFieldEventRow) == 312);

// Reads; each appends nothing on failure and returns 1 (also without rows)
// or 3 (reported). read_only: the frame row is read in read-only mode.
[[nodiscard]] Rc frm_read_frame_row(const char *frame_id, bool read_only, std::vector<FrmFrameRow> &rows);
[[nodiscard]] Rc frm_count_placements(const char *frame_id, const char *primary, const char *secondary, long &count);
[[nodiscard]] Rc frm_read_placements(const char *frame_id, std::vector<FrmPlaceRow> &rows);
[[nodiscard]] Rc frm_read_field_rows(const char *frame_id, const char *primary, const char *secondary,
                                     std::vector<FrmFieldRow> &rows);
[[nodiscard]] Rc frm_read_alias_rows(const char *frame_id, std::vector<FrmAliasRow> &rows);
[[nodiscard]] Rc frm_read_frame_events(const char *frame_id, std::vector<FrmEventRow> &rows);
[[nodiscard]] Rc frm_read_object_events(const char *frame_id, const char *primary, const char *secondary,
                                        std::vector<FrmEventRow> &rows);
[[nodiscard]] Rc frm_read_field_events(const char *frame_id, const char *primary, const char *secondary,
                                       std::vector<FrmFieldEventRow> &rows);
[[nodiscard]] Rc frm_read_config_rows(const char *frame_id, std::vector<FrmConfigRow> &rows);

// Reads (statements, or local-table reads) since the start of the process (tests).
long frm_rows_statements();
