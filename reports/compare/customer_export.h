// reports/compare/customer_export.h - the customer refreshes: the item pairs
// of one engineering order compared in turn, printed as delta reports
// (delta refresh) or written to the order's logistic file (logistic
// refresh).
//
// Invariants:
// 1. A pair's first revision is the one whose ITEM row has the older
//    ZZ_SYSTIME; text order decides only between equal time stamps.
// 2. The logistic file "ECO" + id + ".IN" is replaced only by a run whose
//    every export succeeded: the run writes a temporary file in the same
//    folder and renames it at the end, else removes it and keeps the old one.
// 3. The engineering-order id is taken as typed; parent keys enter the
//    stored query as quoted literals.
#pragma once

#include <cstdint>
#include <string>

class RwPanelView;
class RwReportHost;
struct CompareCriteria;

enum class CustomerRefreshMode : int16_t { Delta = 0, Logistic = 1 };

namespace mdlCustomization {

bool RefreshCustomerExport(RwPanelView &view, CustomerRefreshMode mode);
void SetDeltaDefaults(RwPanelView &view);
void SetLogisticDefaults(RwPanelView &view);
// Makes interface-file item n current in the item details.
void GetIntfItem(RwPanelView &view, int n);
// The current pair's equal and differing lines into the logistic file.
void ExportLogisticBOM(const std::string &parentKey);
// True when every export of the running refresh succeeded.
bool ExportSucceeded();
// The whole refresh of the current title's mode, pair by pair: the
// launcher's txtPair counts the pairs, and the launcher is minimised at the
// end.
void RunCustomerRefresh(RwPanelView &view, RwReportHost *host, const std::string &templateName);

} // namespace mdlCustomization

// The refresh mode of the program's current title; false outside a refresh.
bool rw_refresh_mode(CustomerRefreshMode *mode);
// The compare criteria a refresh preset chose.
CompareCriteria rw_refresh_criteria(CustomerRefreshMode mode);
// The logistic query's text for the first item's key over a table.
std::string rw_logistic_query(const std::string &parentKey, bool equal);
// The file of the running (or last) logistic refresh.
const std::string &rw_logistic_export_path();
