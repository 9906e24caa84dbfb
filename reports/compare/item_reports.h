// reports/compare/item_reports.h - the as-built, find-number and where-used
// reports of one item revision: builders into R13_Item_ASB, R14_Item_FN and
// R15_ItemWU_T, their header texts, the where-used stored query and the
// dispatcher's branches.
//
// Invariants:
// 1. Each builder writes its table in one transaction: a failure leaves the
//    table as it was and reaches the dispatcher (the where-used builder
//    shows it itself and reports false).
// 2. Where-used rows come newest parent revision first (ZZ_SYSTIME, then
//    parent key, revision and find number in byte order), so both engines
//    give the same rows; the transfer status is the reported item
//    revision's own, the same in every row.
#pragma once

#include "reports/structure/structure_row.h"

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;
struct RwObjectRun;

namespace mdlCrystalItemASB {
bool BuildAsBuilt(int32_t levels, const ItemRef &unit, bool sortByFindNo, RwPanelView *view = nullptr);
void ReadASBSetup(RwPanelView &form, std::vector<std::string> &texts);
bool PrintAsBuilt(RwObjectRun &run);
} // namespace mdlCrystalItemASB

namespace mdlCrystalItemFN {
// cycle (when given): set when an item met again on its own path stopped the
// explosion (the explosion named it; the table stays empty).
bool RunFindNumber(int32_t levels, RevisionStatusFilter filter, const ItemRef &item, int32_t date, bool serialMode,
                   const SerialEffKey &serial, bool sortByFindNo, RwPanelView *view = nullptr, bool *cycle = nullptr);
void ReadFNSetup(RwPanelView &form, std::vector<std::string> &texts, const std::string &noRepeatMessage);
bool PrintFindNumber(RwObjectRun &run);
// "No more than one find number was found ..." for the item.
std::string NoRepeatMessage(const std::string &key, const std::string &revision);
} // namespace mdlCrystalItemFN

namespace mdlCrystalItemWU {
// today: YYYYMMDD of the workstation's date (0: today).
bool BuildWhereUsed(const std::string &key, const std::string &revision, int16_t revisionChoice, int32_t today = 0);
void ReadWUSetup(RwPanelView &form, std::vector<std::string> &texts);
void SetWhereUsedQuery(int16_t sortChoice);
bool PrintWhereUsed(RwObjectRun &run);
} // namespace mdlCrystalItemWU
