// product/treesons.cpp - DCOM_Tools_UnloadNodeSonsToIntrF (see treesons.h).
#include "product/treesons.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"

namespace {

// The process's date template, replaced for the scope when one is given.
class DateTemplate {
public:
    explicit DateTemplate(const char *text)
    {
        ProcSettings *s = settings_get();
        // The whole buffer is saved, before the new text goes in, so the destructor can put it
        // back byte for byte, even when no new template was given.
        std::memcpy(saved_, s->date_template, sizeof saved_);
        if (text != nullptr)
            std::snprintf(s->date_template, sizeof s->date_template, "%s", text);
    }
    ~DateTemplate() { std::memcpy(settings_get()->date_template, saved_, sizeof saved_); }
    DateTemplate(const DateTemplate &) = delete;
    DateTemplate &operator=(const DateTemplate &) = delete;

private:
    char saved_[SETTINGS_TEMPLATE_LEN + 1];
};

// Puts the Array's descriptor back on its layout whatever happens.
struct BaseRow {
    Array *a;
    ~BaseRow() { ArrayMDscToBase(a); }
};

} // namespace

Rc DCOM_Tools_UnloadNodeSonsToIntrF(const MDscEl *parent_key, Array *children, FILE *file, const char *date_template,
                                    short empty_fields)
{
    TraceScope trace("DCOM_Tools_UnloadNodeSonsToIntrF");
    // Tested before the file, so a node without children succeeds even with a null file.
    if (children == nullptr || children->row_count <= 0)
        return RC_OK;
    if (file == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Files Control");
    const DateTemplate dates(date_template);
    const BaseRow restore{children};
    std::string parent_text;
    if (parent_key != nullptr && FLST_Tools_AppendString(&parent_text, parent_key, empty_fields, 1) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; r < children->row_count; ++r) {
        if (ArrayMDscToRow(children, r) != RC_OK)
            return RC_FAILED;
        // The record is built complete in memory first, so a row that cannot be formatted leaves
        // nothing in the file. Without a parent key it starts with just the empty line.
        std::string record = parent_text + "\n";
        const Rc appended = FLST_Tools_AppendString(&record, ArrayGetMDsc(children), empty_fields, 1);
        // Done before the result is tested, so the descriptor is off the row on the failure path
        // too.
        ArrayMDscToBase(children);
        if (appended != RC_OK)
            return RC_FAILED;
        record += "\n";
        if (std::fputs(record.c_str(), file) < 0 || std::fflush(file) != 0) {
            // Kept at once, because reporting the message may itself change errno.
            const int err = errno;
            mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, std::strerror(err));
            errno = 0;
            return RC_FAILED;
        }
    }
    return RC_OK;
}
