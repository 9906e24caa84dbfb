// reports/structure/ibom_lookups.h - the optional columns of an indented
// BOM row that need further reads: transfer status, unit effectivity rules,
// master document, releasing check, reference designators, alternates,
// serial range and suppliers.
#pragma once

#include "reports/rw_rows.h"
#include "reports/structure/eo_lookups.h"
#include "reports/structure/ibom.h"
#include "reports/structure/work_rows.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IbomLookups {
public:
    explicit IbomLookups(const IbomRequest &request) : request_(request) {}
    WorkValue TransferStatus(const StructureRow &position);
    std::optional<std::string> UnitEffectivityRules(const StructureRow &position);
    // Reads the keywords of every position's item, many items a statement.
    void ReadKeywords(const StructureRows &positions);
    // The keyword text and the class text of the position's item (read first).
    std::pair<std::string, std::string> Keywords(const StructureRow &position) const;
    // The lookups of one written row in their order, the suppliers into writer.
    void Write(const StructureRow &position, WorkRow &row, WorkTableWriter *suppliers);

private:
    const IbomRequest &request_;
    bool checksRead_ = false;
    RwReleasingChecks checks_;
    RwRows keywordRows_;
    std::map<std::string, std::vector<std::size_t>> keywordsByKey_;
};

// Values joined by ", "; over 255 characters: the first 252 and "...".
std::string rw_joined_text(const std::vector<std::string> &values);
// The item revision's transfer status (reports/items): Null when the
// configuration is of the plain format, else its short description,
// trimmed unless `trimmed` is false.
WorkValue rw_transfer_status_value(const std::string &key, const std::string &revision, bool trimmed = true);
// Appends a local ITM_VND_MNF row per vendor link of the item; with
// manufacturers, MANUF_DESCRIPTION of a MANUF_ID that is not blank.
void rw_write_suppliers(const std::string &key, WorkTableWriter &writer, bool manufacturers = false);
