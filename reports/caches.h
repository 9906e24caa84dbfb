// reports/caches.h - the look-up sets loaded once at start-up: the combo
// lists of the global report database, the product database's user-defined
// type values and the classes' date attributes; and the project of a
// document revision.
#pragma once

#include "reports/rw_list.h"
#include "reports/rw_rows.h"

#include <cstdint>
#include <string>

// The item data of the effectivity-from entry of a date combo.
inline constexpr long kRwEffectivityEntry = -9998;

namespace mdlAccesDbUtil {

bool LoadComboLists();
void FillComboList(RwListView *combo, int16_t main_id);
std::string GetComboListField(int32_t main_id, double sub_id);
bool GetComboListDetailYN(int32_t main_id, double sub_id);
std::string GetComboListCrystalTitle(int32_t main_id, double sub_id, bool second_language);

bool LoadUdcTypes();
// value_id: any value; nullopt (Null) gives "".
std::string GetUdcShortDescr(const std::string &type_name, const RwValue &value_id);
std::string GetUdcTypeCode(const std::string &type_name, int16_t value_id);

bool LoadClassAttrs();
void FillClassAttrCombo(RwListView *combo, const std::string &class_id);
std::string GetClassAttrName(const std::string &key);

bool GetDocDetails(const std::string &doc_key, const std::string &revision, bool with_project = false,
                   std::string *project_id = nullptr);

} // namespace mdlAccesDbUtil
