// gui/frm_rows_local.h - the frame dictionary rows from the local table files
// (local-table mode): the same record images as the database reads, joined and
// ordered in memory. Internal to gui/frm_rows.cpp.
#pragma once

#include "core/result.h"
#include "gui/frm_rows.h"

[[nodiscard]] Rc frm_local_frame_row(const char *frame_id, std::vector<FrmFrameRow> &rows);
[[nodiscard]] Rc frm_local_count_placements(const char *frame_id, const char *primary, const char *secondary,
                                            long &count);
[[nodiscard]] Rc frm_local_placements(const char *frame_id, std::vector<FrmPlaceRow> &rows);
[[nodiscard]] Rc frm_local_field_rows(const char *frame_id, const char *primary, const char *secondary,
                                      std::vector<FrmFieldRow> &rows);
[[nodiscard]] Rc frm_local_alias_rows(const char *frame_id, std::vector<FrmAliasRow> &rows);
[[nodiscard]] Rc frm_local_frame_events(const char *frame_id, std::vector<FrmEventRow> &rows);
[[nodiscard]] Rc frm_local_object_events(const char *frame_id, const char *primary, const char *secondary,
                                         std::vector<FrmEventRow> &rows);
[[nodiscard]] Rc frm_local_field_events(const char *frame_id, const char *primary, const char *secondary,
                                        std::vector<FrmFieldEventRow> &rows);
[[nodiscard]] Rc frm_local_config_rows(const char *frame_id, std::vector<FrmConfigRow> &rows);
