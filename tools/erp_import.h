// tools/erp_import.h - the import of the ERP's items.
//
// ERP items are ITEM rows with IN_HOUSE 1 (revision "VESKST"); the extract
// never sends them back. The changed-items way takes the items the ERP
// inserted, changed or deleted one by one and tells the ERP with the next
// call whether each was applied ("s") or not ("n"). The synchronisation takes
// the ERP's whole list of standard items, marks every ERP item it confirms
// or inserts IN_HOUSE 2, deletes at the end the ERP items it did not see, and
// turns the 2s back into 1s. One synchronisation runs at a time (a lock held
// for the run, released when the process ends however it ends), and each
// first turns the 2s that a broken run left back into 1s.
//
// Both ways refresh the look-up values and the mirror tables first, and end
// with N-2005-VESK_INTERFACE_ERR when the ERP session cannot be opened.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MDscEl;
struct MethCtx;
struct FrmObject;

// Script method: option SYNC (method options or PARAM) synchronises.
[[nodiscard]] Rc OnLineImport(MethCtx *ctx, uint16_t group);
// frame_object: where new items are shown (or null); sync: synchronise.
Rc DCOM_ImportUpdatedItems(FrmObject *frame_object, short sync);
// The static values of a new ERP item (ITEM column types and lengths).
[[nodiscard]] Rc MDscCreateStaticValForExtract(MDscEl **statics);
