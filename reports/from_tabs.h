// reports/from_tabs.h - what the dispatcher needs of the report builders
// above it: the table of builders by setup kind and report tab, filled by
// reports/tabs/builder_table.cpp (which includes this header).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "reports/dispatcher.h"

// Puts every report builder into the table, keyed by (kind, tab).
void rw_report_builder_table(std::map<std::pair<int, int>, RwBuilder> &table);

// The customer refresh of the compare-BOM report (item tab 6) under the
// delta or logistic title: every item pair of the engineering order.
void rw_customer_refresh(RwPanelView &view, RwReportHost *host, const std::string &template_name);
