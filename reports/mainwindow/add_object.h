// reports/mainwindow/add_object.h - what the Add Object dialog asks of the
// product database: the projects the user may search, the objects of a
// kind in a project matching an ID and a description ("*" the wildcard),
// the versions of an object; and the object added to the interface-file
// objects as a whole or not at all.
//
// Invariants:
// 1. Every value typed by the user or taken from the interface file is a
//    bound parameter of the query.
// 2. An add that fails leaves the interface-file objects and their counts
//    exactly as they were.
#pragma once

#include "reports/connect_db.h"
#include "reports/rw_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mdlAddObject {

// A query and its bound values.
struct RwBoundSql {
    std::string sql;
    std::vector<std::string> values;
};

// kind: 0 item, 1 document, 2 EO, 3 folder.
RwBoundSql ProjectsQuery(int user_type, const std::string &user_name);
RwBoundSql SearchQuery(int kind, const std::string &project, const std::string &id, const std::string &description);
RwBoundSql VersionsQuery(int kind, const std::string &key);

// Fills the list and its code table from the query: entries "code - text"
// (both trimmed) or the text alone, at most 1000, the first chosen (or the
// entry whose code is `preselect`). False after a database error, shown
// as the standard error text; the list then keeps what it was given.
bool FillFromQuery(RwCodeTable *table, RwListView *list, const RwBoundSql &query, bool show_code,
                   const std::string &preselect = {});

// mdlConnectDbUtil::AddObjectDetails as a whole: on a failure, thrown or
// reported, the objects and counts are put back as they were; a database
// error is shown as the standard error text.
bool AddObject(int16_t kind, const std::string &key, const std::string &revision);

} // namespace mdlAddObject
