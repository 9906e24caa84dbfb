// reports/catalogues/catalogue_reports.h - the print dispatcher's builders of
// the catalogues and the document tree: each runs its builder, fills its
// formula values and section formats and stores its query.
#pragma once

#include "reports/dispatcher.h"

#include <map>
#include <utility>

// Puts the builders of item tab 3, document tabs 1 and 3 and EO tab 1 into the table.
void rw_catalogue_report_builders(std::map<std::pair<int, int>, RwBuilder> &table);
