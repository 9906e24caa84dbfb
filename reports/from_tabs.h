// reports/from_tabs.h - what the dispatcher needs of the report builders
// above it: the table of builders by setup kind and report tab, filled by
// reports/tabs/builder_table.cpp (which includes this header).
#pragma once

#include <map>
#include <utility>

#include "reports/dispatcher.h"

// Puts every report builder into the table, keyed by (kind, tab).
void rw_report_builder_table(std::map<std::pair<int, int>, RwBuilder> &table);
