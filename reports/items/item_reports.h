// reports/items/item_reports.h - the print dispatcher's builders of the
// item reports and the document parts list: each reads its setup panel
// through the panel view, builds its work tables, fills its formula values
// and stores its queries.
#pragma once

#include "reports/dispatcher.h"

#include <map>
#include <utility>

// Puts the builders of item tabs 0, 1, 2 and document tabs 0, 2 into the table.
void rw_item_report_builders(std::map<std::pair<int, int>, RwBuilder> &table);
