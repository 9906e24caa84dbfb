// cadbridge/cad_records.cpp - document records in their initial state: empty
// texts, value ids, counts and the check-out mark -99 ("not read yet"),
// eo_mark 0; the link pointers are the relation operations' and are left as
// they were.
#include <cstdlib>
#include <cstring>

#include "cadbridge/cad_internal.h"

CADBRIDGE_EXPORT void CAD_InitiateDoc(CadDocRecord *record)
{
    if (record == nullptr)
        return;
    for (char *text : {record->key, record->name, record->revision, record->link_revision, record->work_revision,
                       record->spare_text, record->approve_date, record->project})
        text[0] = '\0';
    record->status = record->app_format_type = record->doc_type = -99;
    record->child_count = record->parent_count = record->dset_count = record->logical_count = -99;
    record->checkout_mark = -99;
    record->eo_mark = 0;
}

CADBRIDGE_EXPORT void initiate_doc(CadDocRecord *record) { CAD_InitiateDoc(record); }

CADBRIDGE_EXPORT Status allocate_doc(CadDocRecord **records, int32_t count)
{
    if (records == nullptr)
        return 3;
    *records = nullptr;
    if (count < 0) {
        cad::debug("allocate_doc Exit: negative count (%d)\n", count);
        return 3;
    }
    // A block of no records is still a block the caller can free().
    auto *block = static_cast<CadDocRecord *>(std::calloc(count > 0 ? static_cast<std::size_t>(count) : 1,
                                                          sizeof(CadDocRecord)));
    if (block == nullptr) {
        cad::debug("allocate_doc Exit: Not enough memory\n");
        return 3;
    }
    for (int32_t i = 0; i < count; ++i)
        CAD_InitiateDoc(&block[i]);
    *records = block;
    return 1;
}

namespace cad {

bool doc_record_terminated(const CadDocRecord &r)
{
    return ends_inside(r.key) && ends_inside(r.name) && ends_inside(r.revision) && ends_inside(r.link_revision) &&
           ends_inside(r.work_revision) && ends_inside(r.spare_text) && ends_inside(r.approve_date) &&
           ends_inside(r.project);
}

bool doc_chain_terminated(const CadDocRecord *chain)
{
    for (const CadDocRecord *r = chain; r != nullptr; r = r->parent_links)
        if (!doc_record_terminated(*r))
            return false;
    return true;
}

} // namespace cad
