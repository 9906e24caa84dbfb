// meta/objects/areas.h - vault areas as the current host reaches them.
//
// An AREA row names the area's path on its own host (NETNODE_KEY); an
// AREA_NETNODE row gives the path under which another host reaches the same
// area. These services tell the name of an area on the host the process runs
// on (the session's current net node, db/session.h), collect the rows of the
// areas a list of datasets uses, and check the host at log-in.
//
// Values reach the database only as bound keys. Results: 1, 5 not found, 3
// reported failure.
#pragma once

#include "core/result.h"

struct Array;
struct MDscEl;

// The area's row (retrieved by the area key) copied into out in order, with
// AREA_NAME as seen from the current host: the AREA_NETNODE row of (area,
// host) when the area lies on another host. 5 when the area is unknown, or
// lies on another host that has no path for the current one.
[[nodiscard]] Rc DCOM_GetAreaNameOnCurNND(const MDscEl *area_key, MDscEl *out, short mode);

// The layouts DCOM_GetPrimAndCurAreas builds on first use and the caller
// keeps between calls (and frees with DCOM_FreeAreaLayouts).
struct AreaLayouts {
    MDscEl *area = nullptr;         // AREA record
    MDscEl *netnode = nullptr;      // NETNODE record
    MDscEl *netnode_key = nullptr;  // NETNODE main identifier
    MDscEl *area_nnd_key = nullptr; // AREA_NETNODE main identifier
    MDscEl *row = nullptr;          // union of AREA_NETNODE's and NETNODE's fields
};
void DCOM_FreeAreaLayouts(AreaLayouts &layouts);

// Appends the area's primary row (AREA with its NETNODE) and, when the
// current host has its own path to it, a second row (AREA_NETNODE with the
// current NETNODE). Creates *areas over the row layout when absent (rows then
// added in order); add_mode is ArrayAddRow's by-order flag otherwise.
[[nodiscard]] Rc DCOM_GetPrimAndCurAreas(Array **areas, const MDscEl *area_key, AreaLayouts &layouts, short add_mode,
                                         short mode);

// 1 and the key of the first DATASET matching the values (*dset_key made
// when null), or 5 when none matches.
[[nodiscard]] Rc DCOM_ExistAreaDset(const MDscEl *values, MDscEl **dset_key, short mode);

// The AREA rows matching the values (fields common to AREA and
// AREA_NETNODE); none, and the session's configuration is not STANDALONE:
// the matching AREA_NETNODE rows. 5 when neither has a row.
[[nodiscard]] Rc DCOM_LoadAreasByAttr(Array **areas, const MDscEl *values);

// 1 when the current host has a NETNODE row or NETNODE is empty; else
// W-1023-HOST-NOTFOUND and 3.
[[nodiscard]] Rc DCOM_CheckCurNNDAtLogin();

// Cuts a file-name text in place down to the file's name and extension
// (after the last "/", "\" or drive colon). Touches no file.
void DCOM_RemovePath(char *file_name);
