// tools/recintrf.cpp - the record interface file writers (see recintrf.h).
#include "tools/recintrf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/heb_convert.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/private_check.h"
#include "core/privfile.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/records.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_ctx.h"

namespace {

// Turns frame objects and plain data objects into text records and appends them to a file. Both
// unload functions refuse an empty object before touching the file, then open it, work out the
// columns and pass each row through Record, which borrows the values, adds derived texts and hands
// a descriptor to IntrfOut for buffered writing. Frame objects can also be completed from the
// database on the way. Record layout, date template and alias naming are process-wide settings,
// changed and restored by scope objects, so unloads must not overlap. close_unload has to end a
// successful run, because the buffer is not written by a destructor.
constexpr const char *kArea = "Tools";
// Compared with the row mark in element 0 when rows of a frame table or a tree file are unloaded;
// the unload of a plain object makes no such test.
constexpr short kDeletedMark = 3;

// The text-record layout 2 for the time of one writer call.
class LayoutScope {
public:
    // The present layout is read in the initializer, before the switch, so nested scopes each
    // return to the one they found.
    LayoutScope() : saved_(FLST_GetFileFormat()) { FLST_SwitchFileFormat(2); }
    ~LayoutScope() { FLST_SwitchFileFormat(saved_); }
    LayoutScope(const LayoutScope &) = delete;
    LayoutScope &operator=(const LayoutScope &) = delete;

private:
    short saved_;
};

// The part of a name after its ":" (the whole name without one).
const char *field_part(const char *name)
{
    // The result points into the name passed in and lives as long as that does. P.ITEM:CODE and
    // ITEM:CODE both give CODE.
    const char *colon = std::strchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

// The name written for an element: alias.CLASS:FIELD as FIELD, others whole.
std::string written_name(const char *name)
{
    // The colon is searched for after the dot, so P.ITEM:CODE is written as CODE, while ITEM:CODE
    // has no dot and stays whole.
    const char *dot = std::strchr(name, '.');
    const char *colon = dot != nullptr ? std::strchr(dot, ':') : nullptr;
    return colon != nullptr ? std::string(colon + 1) : std::string(name);
}

// Ignores case and trailing blanks, unlike the id and counter tests below, which compare exactly.
bool same_name(const char *a, const char *b)
{
    return strcasecmp(str_rtrimmed(a).c_str(), str_rtrimmed(b).c_str()) == 0;
}

bool is_id_field(const char *name)
{
    const char *f = field_part(name);
    return std::strcmp(f, "ZZ_ID") == 0 || std::strcmp(f, "DB_ZZ_ID") == 0;
}

bool is_counter_field(const char *name)
{
    return std::strcmp(field_part(name), "ZZ_COUNTER") == 0;
}

std::vector<std::string> split_words(const char *text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char *p = text != nullptr ? text : "";; ++p) {
        // The end of the text shares this branch with the blanks, so that the last word is stored
        // before the loop stops. A null text gives an empty list.
        if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*p == '\0')
                break;
            continue;
        }
        word += *p;
    }
    return words;
}

// The records of one writer call, buffered and appended to the file in
// large pieces; the date template of the switches is the process-wide one
// while the writer lives.
class IntrfOut {
public:
    IntrfOut(FILE *file, const IntrfSwitches &sw) : file_(file), empty_fields_(sw.empty_fields)
    {
        ProcSettings *s = settings_get();
        // Saved even when no template is given, because the destructor copies it back without
        // asking.
        std::memcpy(saved_template_, s->date_template, sizeof saved_template_);
        if (sw.date_template != nullptr)
            std::snprintf(s->date_template, sizeof s->date_template, "%s", sw.date_template);
        buffer_.reserve(kChunk + 4096);
    }
    // Does not write the buffer: an unload that returns before close_unload drops whatever is
    // still held here.
    ~IntrfOut() { std::memcpy(settings_get()->date_template, saved_template_, sizeof saved_template_); }
    IntrfOut(const IntrfOut &) = delete;
    IntrfOut &operator=(const IntrfOut &) = delete;

    [[nodiscard]] Rc header(const char *title)
    {
        std::string text = title != nullptr ? title : "";
        // Cut to 512 bytes before the line break test, so a break beyond that point does not
        // matter. One within it would split the header line and is refused.
        if (text.size() > 512)
            text.resize(512);
        if (text.find_first_of("\r\n") != std::string::npos)
            return mess_report("S-0264-COMM-LINE_BREAK_IN_VALUE", kArea, 1, "RELATION");
        buffer_ += "RELATION=" + text + "\n";
        return spill();
    }
    // One record and its separator line.
    [[nodiscard]] Rc record(const MDscEl *record)
    {
        // The size tells a record refused as a whole from one that failed halfway. After a partial
        // one the separator is still added and the buffer written, so the text in the file ends at
        // a record boundary.
        const size_t before = buffer_.size();
        const Rc rc = FLST_Tools_AppendString(&buffer_, record, empty_fields_, 1);
        if (rc != RC_OK && buffer_.size() == before)
            return RC_FAILED; // refused whole: nothing of the record was written
        buffer_ += '\n';
        if (rc != RC_OK) {
            (void)flush();
            return RC_FAILED;
        }
        return spill();
    }
    // Writes what is buffered. 1, or 3 after E-3028-COMM-I_O_ERROR.
    Rc flush()
    {
        if (buffer_.empty())
            return RC_OK;
        const bool ok =
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() && std::fflush(file_) == 0;
        // Emptied after a failure too, so the same bytes are not written twice. A later flush then
        // reports success, which is why the first error has to be carried along in the caller's
        // rc.
        buffer_.clear();
        if (!ok) {
            // Copied before the report is made, since further calls could change errno.
            const int err = errno;
            errno = 0;
            return mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, std::strerror(err));
        }
        return RC_OK;
    }

private:
    // 65536 bytes: below this, header and record merely append to the buffer.
    static constexpr size_t kChunk = 1 << 16;
    [[nodiscard]] Rc spill() { return buffer_.size() >= kChunk ? flush() : RC_OK; }

    // Borrowed: the IntrfFile of the unload owns the stream, and close_unload closes it.
    FILE *file_;
    short empty_fields_;
    std::string buffer_;
    char saved_template_[SETTINGS_TEMPLATE_LEN + 1] = {};
};

// The date template of the switches: trailing blanks cut, at most 20 characters.
std::string date_template_of(const IntrfSwitches &sw)
{
    if (sw.date_template == nullptr)
        return {};
    // Trimming comes before the cut, so trailing blanks are gone before the 20 characters are
    // counted.
    std::string t = str_rtrimmed(sw.date_template);
    return t.substr(0, 20);
}

// The user-defined code values of one unload, looked up once per value of
// each code-type column.
class UdtLookup {
public:
    explicit UdtLookup(const char *owner) : owner_(owner != nullptr ? owner : "") {}
    // The TYPE_CODE and SHORT_DESCR of value id of the column's type; empty
    // texts when the type has no such value.
    const std::pair<std::string, std::string> &get(size_t column, const std::string &type, short id)
    {
        // The cache is keyed by column position, not by type name, so one lookup object must serve
        // a single column list for its whole life.
        if (column >= cache_.size())
            cache_.resize(column + 1);
        auto &values = cache_[column];
        auto it = values.find(id);
        if (it != values.end())
            return it->second;
        std::pair<std::string, std::string> texts;
        MDscEl *value = nullptr;
        short position = UDTP_NO_POSITION;
        const Rc rc = UDTP_GetMDscById(type.c_str(), owner_.c_str(), 0, id, &value, &position);
        // Anything that yields no value leaves both texts empty and is cached like a hit. A failed
        // look-up thus gives empty derived fields, does not stop the unload and is not repeated
        // for the same code.
        if ((rc == RC_OK || rc == RC_NOT_FOUND) && value != nullptr) {
            if (const void *c = MDscFindValue(value, "TYPE_CODE", nullptr))
                texts.first = str_rtrimmed(static_cast<const char *>(c));
            if (const void *d = MDscFindValue(value, "SHORT_DESCR", nullptr))
                texts.second = str_rtrimmed(static_cast<const char *>(d));
        }
        // Freed after the texts have been copied into strings. The returned reference is to the
        // cached pair, which lets Record lend the text without another copy.
        MDscFree(value, 1);
        return values.emplace(id, std::move(texts)).first->second;
    }

private:
    std::string owner_;
    std::vector<std::unordered_map<short, std::pair<std::string, std::string>>> cache_;
};

// The length of a column of the type value layout (TYPE_CODE, SHORT_DESCR).
[[nodiscard]] short udt_column_length(const char *column, short fallback)
{
    const MDscEl *layout = UDTP_GetLayout();
    short idx = -1;
    if (layout != nullptr)
        MDscFindValue(layout, column, &idx);
    // The index stays at -1 when there is no layout or no such column, and the fallback is taken.
    return idx >= 0 ? layout[idx].length : fallback;
}

[[nodiscard]] short short_of(const void *value)
{
    short v = 0;
    // Copied bytewise because a value inside a row or a tree image need not be aligned for a
    // short. The pointer must not be null.
    std::memcpy(&v, value, sizeof v);
    return v;
}

// One written column: an ordinary field or a derived field of a code type.
struct Column {
    std::string name; // as the record descriptor names it
    short type = KDT_STR_TYPE;
    short length = 0;
    uint32_t flags = 0; // precision bits
    short source = -1;  // element of the source descriptor (ordinary fields)
    short field = -1;   // frame field (frame objects), -1 for none
    // An index into the same column list, so columns must not be removed or reordered once the
    // derived ones have been added.
    short coded = -1;   // derived: the column of the code-type field
    bool code = false;  // derived: _CODE (else _SDSC)
    std::string udt;    // ordinary: the field's code type, if any
    bool rtl = false;   // ordinary: right-to-left text
};

// The record being filled: the columns, a descriptor over them whose values
// are borrowed for one row, and the texts it borrows from.
class Record {
public:
    explicit Record(std::vector<Column> columns) : columns_(std::move(columns))
    {
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].coded >= 0)
                derived_.push_back(i);
            if (columns_[i].rtl)
                rtl_.push_back(i);
        }
        texts_.resize(columns_.size());
        // One element more than there are columns: the last one has a null name and ends the
        // descriptor for code that walks it.
        elements_.resize(columns_.size() + 1);
        for (size_t i = 0; i < columns_.size(); ++i) {
            // The name is borrowed from columns_, which therefore must not change after
            // construction.
            elements_[i].name = const_cast<char *>(columns_[i].name.c_str());
            reset(i);
        }
        elements_.back() = MDscEl{};
    }
    const std::vector<Column> &columns() const { return columns_; }
    void reset(size_t i)
    {
        // Type, length and flags go back to the column's own as well, since a borrowed or
        // converted value may have replaced them for the previous row.
        elements_[i].type = static_cast<int8_t>(columns_[i].type);
        elements_[i].length = columns_[i].length;
        elements_[i].flags = columns_[i].flags;
        elements_[i].value = nullptr;
    }
    void borrow(size_t i, const MDscEl &from)
    {
        elements_[i].type = from.type;
        elements_[i].length = from.length;
        // Just the precision bits are taken over; other flags describe the source's own storage
        // and do not belong to a borrowed value.
        elements_[i].flags = from.flags & MDSC_PRECISION_MASK;
        elements_[i].value = from.value;
    }
    // A text that outlives the record's use of it (the look-up cache's).
    void lend_text(size_t i, const std::string &text)
    {
        elements_[i].type = KDT_STR_TYPE;
        elements_[i].value = const_cast<char *>(text.c_str());
    }
    void set_text(size_t i, std::string text)
    {
        // Each column has one text slot, so the pointer is good until the next set_text for that
        // column.
        texts_[i] = std::move(text);
        elements_[i].type = KDT_STR_TYPE;
        elements_[i].value = const_cast<char *>(texts_[i].c_str());
    }
    const MDscEl &element(size_t i) const { return elements_[i]; }
    const MDscEl *descr() const { return elements_.data(); }
    // Each column borrows its source element of src; a column without one is reset.
    void borrow_row(const MDscEl *src)
    {
        // Must run first for each row: it replaces what completion and finish left in the elements
        // for the row before.
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].source >= 0)
                borrow(i, src[columns_[i].source]);
            else
                reset(i);
        }
    }

    // Derived fields and right-to-left texts of the row in place.
    void finish(UdtLookup &udt)
    {
        // Derived fields come before the right-to-left pass, because a derived description may
        // itself need converting.
        for (size_t i : derived_) {
            const Column &c = columns_[i];
            const MDscEl &src = elements_[static_cast<size_t>(c.coded)];
            // Just a filled short can be a code; anything else leaves the derived field without a
            // value.
            if (src.value == nullptr || src.type != KDT_SHORT_TYPE || IfEmpty(src.type, src.value)) {
                reset(i);
                continue;
            }
            const auto &texts =
                udt.get(static_cast<size_t>(c.coded), columns_[static_cast<size_t>(c.coded)].udt, short_of(src.value));
            // For a code 7 whose type value is RED with the description Red paint, the _CODE
            // column gets RED and the _SDSC column Red paint.
            lend_text(i, c.code ? texts.first : texts.second);
        }
        for (size_t i : rtl_) {
            if (elements_[i].value == nullptr || !type_is_text(elements_[i].type) ||
                elements_[i].type == KDT_VARCHAR_TYPE)
                continue;
            std::string text = str_rtrimmed(static_cast<const char *>(elements_[i].value));
            const size_t lead = text.find_first_not_of(' ');
            // A text of blanks alone keeps its borrowed value, as there is nothing to convert.
            if (lead == std::string::npos)
                continue;
            text.erase(0, lead);
            // The buffer holds the input's length and a terminator, so the conversion must not
            // lengthen the text.
            std::vector<char> out(text.size() + 1, '\0');
            heb_convert(text.c_str(), out.data());
            set_text(i, out.data());
        }
    }

private:
    std::vector<Column> columns_;
    std::vector<size_t> derived_, rtl_;
    std::vector<std::string> texts_;
    std::vector<MDscEl> elements_;
};

// Appends the derived columns of every code-type column.
void add_derived(std::vector<Column> &cols)
{
    const short code_len = udt_column_length("TYPE_CODE", 32);
    const short descr_len = udt_column_length("SHORT_DESCR", 80);
    // Counted before the loop because the loop appends to the list it walks. Elements are reached
    // by index, since push_back may move them.
    const size_t ordinary = cols.size();
    for (size_t i = 0; i < ordinary; ++i) {
        if (cols[i].udt.empty())
            continue;
        // The derived pair goes to the end of the list, code first: COLOR with a code type and
        // SIZE give COLOR, SIZE, COLOR_CODE, COLOR_SDSC.
        for (bool code : {true, false}) {
            char name[64] = "";
            const std::string base = written_name(cols[i].name.c_str());
            if (code)
                UDTP_CodeAttrName(name, 42, "", base.c_str(), "");
            else
                UDTP_DescrAttrName(name, 42, "", base.c_str(), "");
            Column d;
            d.name = name;
            d.length = code ? code_len : descr_len;
            d.coded = static_cast<short>(i);
            d.code = code;
            cols.push_back(std::move(d));
        }
    }
}

// A right-to-left code field converts its description, not its number.
void rtl_on_descriptions(std::vector<Column> &cols)
{
    // The order of the two loops matters: the descriptions read the flag of their code column
    // here, and the second loop then clears it. Swapped, no description would be converted.
    for (Column &c : cols)
        if (c.coded >= 0 && !c.code && cols[static_cast<size_t>(c.coded)].rtl)
            c.rtl = true;
    for (Column &c : cols)
        if (c.coded < 0 && !c.udt.empty())
            c.rtl = false;
}

// The columns kept by the switches (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER dropped).
bool kept(const char *name, const IntrfSwitches &sw)
{
    // The two switches work in opposite directions: ids are dropped unless asked for, the counter
    // is kept unless it is to be dropped.
    if (!sw.keep_ids && is_id_field(name))
        return false;
    return !(sw.drop_counter && is_counter_field(name));
}

// ---- frame objects -----------------------------------------------------------

// The class-alias naming switch on for the time the record names are built,
// when a field of the object carries an alias that differs from its class.
class AliasNaming {
public:
    explicit AliasNaming(FrmObject *fro)
    {
        ProcSettings *s = settings_get();
        // Both values are saved whether or not they get changed, so the destructor can restore
        // them without knowing which case applied.
        saved_exact_ = s->complex_names_exact;
        saved_alias_ = FRM_GetAliasNamesSwitch();
        if (FRM_IsClAliasesUsed(fro) == 1) {
            s->complex_names_exact = 1;
            FRM_SetAliasNamesSwitch(1);
        }
    }
    ~AliasNaming()
    {
        settings_get()->complex_names_exact = saved_exact_;
        FRM_SetAliasNamesSwitch(saved_alias_);
    }
    AliasNaming(const AliasNaming &) = delete;
    AliasNaming &operator=(const AliasNaming &) = delete;

private:
    short saved_exact_ = 0;
    short saved_alias_ = 0;
};

[[nodiscard]] Rc fro_columns(FrmObject *fro, const IntrfSwitches &sw, const std::vector<short> *fields,
                             std::vector<Column> &cols)
{
    MDscOwner names;
    {
        AliasNaming naming(fro);
        if (FRM_MDscCreateFldNames(&names.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, fro) != RC_OK)
            return RC_FAILED;
    }
    const short svc = frm_service_count(fro);
    const short named = MDscCount(names.d);
    std::vector<short> order;
    // A caller's list sets the order of the columns as well as the choice. Positions out of range
    // are passed over below, not reported.
    if (fields != nullptr)
        order = *fields;
    else
        for (short i = 0; i < named && i < fro->field_count; ++i)
            order.push_back(i);
    for (short i : order) {
        if (i < 0 || i >= named || i >= fro->field_count || !kept(names.d[i].name, sw))
            continue;
        const FrmField &f = fro->fields[i];
        Column c;
        c.name = written_name(names.d[i].name);
        c.type = names.d[i].type;
        c.length = names.d[i].length;
        c.flags = names.d[i].flags & MDSC_PRECISION_MASK;
        // The service elements stand before the fields in the internal object, so with two of them
        // field 3 is element 5.
        c.source = static_cast<short>(svc + i);
        c.field = i;
        if (FRM_IsRefToUDTp(&f) == 1 && f.ref->type_name[0] != '\0')
            c.udt = str_rtrimmed(f.ref->type_name);
        // A coded field may be flagged although its value is a number; rtl_on_descriptions then
        // moves the flag to its description.
        c.rtl = f.data_language == 1 && (c.type == KDT_STR_TYPE || !c.udt.empty());
        cols.push_back(std::move(c));
    }
    add_derived(cols);
    rtl_on_descriptions(cols);
    return RC_OK;
}

// Reads the stored object of the row (the class's identifier taken from the
// row) and lends its values to the record by attribute name; with an
// attribute list, only those attributes carry values.
class Completion {
public:
    Completion(FrmObject *fro, const char *attr_list) : cls_(str_rtrimmed(fro->base_class))
    {
        if (attr_list != nullptr)
            words_ = split_words(attr_list);
        // An empty list is not the same as none: it still counts as a list, so no attribute is
        // listed and all source columns are written without values.
        list_ = attr_list != nullptr;
    }
    bool wanted(const Record &rec, const MDscEl *row) const
    {
        if (cls_.empty())
            return false;
        // With a list each row is read from the database; without one, a row is read just if one
        // of its source columns is empty, which saves the query for complete rows.
        if (list_)
            return true;
        for (const Column &c : rec.columns()) {
            if (c.source < 0)
                continue;
            const MDscEl &el = row[c.source];
            if (el.value == nullptr || IfEmpty(el.type, el.value))
                return true;
        }
        return false;
    }
    // 1 done (the record's values replaced as far as stored), 3 failure.
    [[nodiscard]] Rc apply(Record &rec, const MDscEl *row)
    {
        MDscOwner ident;
        if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls_.c_str(), 0) != RC_OK)
            return RC_FAILED;
        for (MDscEl *k = ident.d; k->name != nullptr; ++k) {
            const MDscEl *found = nullptr;
            // The key values are taken from the row through the written columns, so each
            // identifying attribute must be among these and filled, or the unload fails. Should
            // several columns match, the last filled one counts.
            for (const Column &c : rec.columns())
                if (c.source >= 0 && same_name(field_part(c.name.c_str()), k->name) && row[c.source].value != nullptr &&
                    !IfEmpty(row[c.source].type, row[c.source].value))
                    found = &row[c.source];
            if (found == nullptr)
                return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
            if (MDscSetValueTypeN(ident.d, static_cast<short>(k - ident.d), found->type, 0, found->value) != RC_OK)
                return RC_FAILED;
        }
        // The previous row's object is released here and not earlier, because the record borrowed
        // its values until it was written.
        stored_.reset();
        if (MDscCreateDBObj(&stored_.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls_.c_str()) != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(stored_.d);
        const Rc r = db_retrieve(cls_.c_str(), 0, ident.d, stored_.d, nullptr, 2, 0);
        if (r != RC_OK && r != RC_NOT_FOUND)
            return RC_FAILED;
        // A missing stored object is not an error; the loop below then works as if no attribute
        // had been found.
        const bool found = r == RC_OK;
        const std::vector<Column> &cols = rec.columns();
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].source < 0)
                continue;
            const char *attr = field_part(cols[i].name.c_str());
            bool listed = !list_;
            for (const std::string &w : words_)
                listed = listed || same_name(w.c_str(), attr);
            // Unlisted columns lose even the value the row had.
            if (!listed) {
                rec.reset(i);
                continue;
            }
            short idx = -1;
            if (found)
                MDscFindValue(stored_.d, str_rtrimmed(attr).c_str(), &idx);
            // A stored value replaces the row's, filled or not. An attribute that is not stored
            // keeps the row's value without a list and loses it with one.
            if (idx >= 0)
                rec.borrow(i, stored_.d[idx]);
            else if (list_)
                rec.reset(i);
        }
        return RC_OK;
    }

private:
    std::string cls_;
    std::vector<std::string> words_;
    bool list_ = false;
    MDscOwner stored_;
};

class FroUnload {
public:
    FroUnload(IntrfOut &out, FrmObject *fro, const char *obj_key, const char *attr_list, std::vector<Column> cols)
        : out_(out), rec_(std::move(cols)), udt_(obj_key), completion_(fro, attr_list)
    {
    }
    // Writes the record of a source descriptor laid out like the internal object.
    [[nodiscard]] Rc row(const MDscEl *src)
    {
        // The steps build on each other: completion replaces borrowed values, finish derives texts
        // from the replaced ones, and the record is written while all borrowed memory is still
        // alive.
        rec_.borrow_row(src);
        if (completion_.wanted(rec_, src) && completion_.apply(rec_, src) != RC_OK)
            return RC_FAILED;
        rec_.finish(udt_);
        return out_.record(rec_.descr());
    }

private:
    IntrfOut &out_;
    Record rec_;
    UdtLookup udt_;
    Completion completion_;
};

// The descriptor of the internal object with row r's values borrowed.
class RowView {
public:
    explicit RowView(Array *a) : a_(a)
    {
        // Rows by position, so that reaching row r does not walk the rows before it.
        (void)ArrayIndexRows(a);
        // The elements are copied so that pointing them at a row leaves the array's own descriptor
        // untouched.
        for (const MDscEl *el = a->descr; el->name != nullptr; ++el)
            view_.push_back(*el);
        view_.push_back(MDscEl{});
        // Where each value lies in a row (the same in every row).
        const char *first = a->row_count > 0 ? static_cast<const char *>(ArrayFindRow(a, 0)) : nullptr;
        // Offsets are measured on row 0: a value 12 bytes into that row is 12 bytes into any
        // other. An array without rows gives no offsets, and at then hands out null values.
        for (size_t i = 0; first != nullptr && i + 1 < view_.size(); ++i)
            offsets_.push_back(static_cast<const char *>(ArrayGetValue(a, 0, static_cast<short>(i))) - first);
    }
    // The same view is returned each time and the next call overwrites it, so a row must be used
    // up before the next one is fetched. The array must not change in between.
    const MDscEl *at(int32_t r)
    {
        char *row = static_cast<char *>(ArrayFindRow(a_, r));
        for (size_t i = 0; i + 1 < view_.size(); ++i)
            view_[i].value = row != nullptr && i < offsets_.size() ? row + offsets_[i] : nullptr;
        return view_.data();
    }

private:
    Array *a_;
    std::vector<MDscEl> view_;
    std::vector<std::ptrdiff_t> offsets_;
};

[[nodiscard]] short row_mark_of(const MDscEl *row)
{
    // A row without a mark value reads as 0 and so counts as not deleted.
    return row[0].value != nullptr ? short_of(row[0].value) : 0;
}

// The caller's switches with their date template (cut to 20 characters)
// held for the length of an unload.
struct HeldSwitches {
    explicit HeldSwitches(const IntrfSwitches &in) : templ(date_template_of(in)), sw(in)
    {
        // Null stays null and leaves the process's template in force, while a blank template
        // becomes an empty one and does replace it.
        sw.date_template = in.date_template != nullptr ? templ.c_str() : nullptr;
    }
    // sw points into templ of the same object, so a copy would hold a pointer into the original.
    HeldSwitches(const HeldSwitches &) = delete;
    HeldSwitches &operator=(const HeldSwitches &) = delete;
    std::string templ;
    IntrfSwitches sw;
};

// The end of an unload: what is buffered is written and the file closed;
// the first failure (rc's own first) is the result.
[[nodiscard]] Rc close_unload(IntrfOut &writer, IntrfFile &out, const char *file, Rc rc)
{
    // Done even when rc is already a failure, so that the records finished before it reach the
    // file.
    const Rc flushed = writer.flush();
    if (rc == RC_OK)
        rc = flushed;
    // Ownership is given up to fclose here, so the holder does not close the stream a second time.
    // The close is checked because it can still report a write error.
    if (std::fclose(out.release()) != 0 && rc == RC_OK)
        rc = mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, file);
    return rc;
}

} // namespace

// Returns null after reporting, so callers just test the result. Append mode keeps what the file
// already holds, and several unloads can follow one another in it.
IntrfFile TOOL_OpenIntrfFile(const char *path)
{
    if (path == nullptr || *path == '\0') {
        mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 2, "", "no file name");
        return nullptr;
    }
    // Private (0600), never through a link, a regular file only.
    IntrfFile f(private_fopen(path, "a"));
    if (!f) {
        const int err = errno;
        mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 2, path, std::strerror(err));
        errno = 0;
        return nullptr;
    }
    // It may carry the user's record: another user's file is not appended to.
    struct stat st {};
    // The open descriptor is examined, not the path, so the file checked is the very one that will
    // be written.
    if (::fstat(::fileno(f.get()), &st) != 0 ||
        private_fault(st, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Owner) != nullptr) {
        mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 2, path, "not a file of this user");
        return nullptr;
    }
    return f;
}

// Joins the parts within size - 1 characters and cuts trailing blanks after each, so a
// blank-padded name CODE with suffix _X gives CODE_X. An empty name gives an empty result whatever
// prefix and suffix are.
void ComplexAttrName(char *buf, int size, const char *prefix, const char *name, const char *suffix)
{
    if (buf == nullptr || size <= 0)
        return;
    // Cleared before the parts are read, so buf must not be the storage of one of them; the two
    // functions below build in a separate base for this.
    buf[0] = '\0';
    if (name == nullptr || *name == '\0')
        return;
    std::string out;
    for (const char *part : {prefix, name, suffix}) {
        // Once the result is full, the remaining parts are skipped, so a long name costs the
        // suffix first.
        if (part == nullptr || out.size() >= static_cast<size_t>(size - 1))
            continue;
        out += part;
        if (out.size() > static_cast<size_t>(size - 1))
            out.resize(static_cast<size_t>(size - 1));
        out = str_rtrimmed(out);
    }
    std::snprintf(buf, static_cast<size_t>(size), "%s", out.c_str());
}

void UDTP_CodeAttrName(char *buf, int size, const char *prefix, const char *name, const char *suffix)
{
    // At most 41 characters fit, so names of up to 36 keep the whole five-character suffix.
    char base[42] = "";
    ComplexAttrName(base, sizeof base, "", name, "_CODE");
    ComplexAttrName(buf, size, prefix, base, suffix);
}

void UDTP_DescrAttrName(char *buf, int size, const char *prefix, const char *name, const char *suffix)
{
    char base[42] = "";
    ComplexAttrName(base, sizeof base, "", name, "_SDSC");
    ComplexAttrName(buf, size, prefix, base, suffix);
}

// Success means there is something to write, and not found means empty. A table is judged by its
// row count alone, a panel by whether it has a filled value.
Rc S_CheckObjectEmpty(DataObj *object)
{
    if (object == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    if (object->kind == OBJ_ARRAY)
        return static_cast<Array *>(object)->row_count > 0 ? RC_OK : RC_NOT_FOUND;
    if (object->kind != OBJ_ENTITY)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    const MDscEl *d = static_cast<Entity *>(object)->descr;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        if (d[i].value != nullptr && !IfEmpty(d[i].type, d[i].value))
            return RC_OK;
    return RC_NOT_FOUND;
}

Rc S_CheckFroEmpty(FrmObject *fro)
{
    if (fro == nullptr || fro->internal == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // Rows marked as deleted count here too, so a table with no others passes this test and its
    // unload writes no records.
    if (fro->internal->kind == OBJ_ARRAY)
        return static_cast<Array *>(fro->internal)->row_count > 0 ? RC_OK : RC_NOT_FOUND;
    if (fro->internal->kind != OBJ_ENTITY)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // The first element of a panel is its row mark, not a value.
    const MDscEl *d = static_cast<Entity *>(fro->internal)->descr;
    // Element 0 is tested as well, because in an empty descriptor it is the end mark and nothing
    // beyond it may be read.
    for (short i = 1; d != nullptr && d[0].name != nullptr && d[i].name != nullptr; ++i)
        if (d[i].value != nullptr && !IfEmpty(d[i].type, d[i].value))
            return RC_OK;
    return RC_NOT_FOUND;
}

// Rows come from one of four sources: the single record of a panel, a tree file, the rows named by
// ctx (the current one or all its ids), or the whole table when ctx is null.
Rc DCOM_Tools_UnloadFroToIntrf(MethCtx *ctx, const char *obj_key, FrmObject *fro, const char *tree_file,
                               short current_only, const char *title, const char *file, const IntrfSwitches &sw_in,
                               const char *attr_list, const std::vector<short> *fields)
{
    TraceScope trace("DCOM_Tools_UnloadFroToIntrf");
    Rc rc = S_CheckFroEmpty(fro);
    if (rc != RC_OK)
        return rc;
    // Declared before the writer because the switches it hands out point into it.
    const HeldSwitches held(sw_in);
    const IntrfSwitches &sw = held.sw;

    // A tree file holds whole rows only; a cut one is refused before anything is written.
    const bool from_tree = tree_file != nullptr && *tree_file != '\0' && fro->internal->kind == OBJ_ARRAY;
    if (from_tree) {
        MDscOwner layout_of_rows;
        if (MDscCreateMDsc(&layout_of_rows.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr,
                           static_cast<Array *>(fro->internal)->descr) != RC_OK)
            return RC_FAILED;
        const int32_t size = MDscValuesLayout(layout_of_rows.d, nullptr, nullptr);
        struct stat st {};
        if (::stat(tree_file, &st) != 0) {
            const int err = errno;
            errno = 0;
            return mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 2, tree_file, std::strerror(err));
        }
        // With rows of 120 bytes a file of 360 holds three and is accepted, while 370 leaves a
        // remainder of 10 and is refused. An empty file passes and gives no records.
        if (size <= 0 || st.st_size % size != 0)
            return mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, tree_file);
    }
    LayoutScope layout;
    IntrfFile out = TOOL_OpenIntrfFile(file);
    if (!out)
        return RC_FAILED;
    // Declared after the file holder and so destroyed before it; the date template stays in force
    // for all rows.
    IntrfOut writer(out.get(), sw);
    // Without a title no header line is written here, whereas the unload of a plain object writes
    // one in any case.
    if (title != nullptr && writer.header(title) != RC_OK)
        return RC_FAILED;
    std::vector<Column> cols;
    if (fro_columns(fro, sw, fields, cols) != RC_OK)
        return RC_FAILED;
    FroUnload unload(writer, fro, obj_key, attr_list, std::move(cols));

    const bool table = fro->internal->kind == OBJ_ARRAY;
    if (!table) {
        rc = unload.row(static_cast<Entity *>(fro->internal)->descr);
    } else if (from_tree) {
        // Rows of a product tree: fixed-size images of the row layout.
        Array *a = static_cast<Array *>(fro->internal);
        MDscOwner row;
        if (MDscCreateMDsc(&row.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, a->descr) != RC_OK)
            return RC_FAILED;
        const int32_t size = MDscValuesLayout(row.d, nullptr, nullptr);
        std::vector<char> image(static_cast<size_t>(size > 0 ? size : 0));
        IntrfFile in(std::fopen(tree_file, "rb"));
        if (!in) {
            const int err = errno;
            return mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 2, tree_file, std::strerror(err));
        }
        while (rc == RC_OK && size > 0 && std::fread(image.data(), 1, image.size(), in.get()) == image.size()) {
            // Points the descriptor's values into the image just read. The record's text is in the
            // writer's buffer before the next read overwrites them.
            MDscValuesLayout(row.d, image.data(), nullptr);
            if (row_mark_of(row.d) != kDeletedMark)
                rc = unload.row(row.d);
        }
        // The values point into image, which row does not own, so they are cleared before row is
        // destroyed.
        for (MDscEl *el = row.d; el->name != nullptr; ++el)
            el->value = nullptr;
    } else {
        Array *a = static_cast<Array *>(fro->internal);
        RowView view(a);
        if (ctx != nullptr) {
            // For the current row the loop runs once and k is not used; the id then comes from the
            // context's position.
            const short count = current_only ? 1 : (ctx->row_count > 0 ? ctx->row_count : 0);
            for (short k = 0; rc == RC_OK && k < count; ++k) {
                int32_t id = 0;
                // With row ids 11, 12, 13 and position 2 the id is 13. A position out of range
                // gives 0, which is passed over below.
                if (current_only)
                    id = ctx->position >= 0 && ctx->position < ctx->row_count && ctx->row_ids != nullptr
                        ? ctx->row_ids[ctx->position]
                        : 0;
                else if (ctx->row_ids != nullptr)
                    id = ctx->row_ids[k];
                int32_t r = -1;
                // An id that no longer has a row is skipped without an error, and the remaining
                // rows are still written.
                if (id == 0 || FRM_GetRowNoByRowID(fro, id, &r) != RC_OK || r < 0)
                    continue;
                const MDscEl *values = view.at(r);
                if (row_mark_of(values) != kDeletedMark)
                    rc = unload.row(values);
            }
        } else {
            for (int32_t r = 0; rc == RC_OK && r < a->row_count; ++r) {
                const MDscEl *values = view.at(r);
                if (row_mark_of(values) != kDeletedMark)
                    rc = unload.row(values);
            }
        }
    }
    return close_unload(writer, out, file, rc);
}

// Works like the frame unload but without completion from the database or a choice of rows: each
// row of the object gives one record.
Rc DCOM_Tools_UnloadObjectToIntrf(const char *obj_key, DataObj *object, const char *cls, const char *title,
                                  const char *file, const IntrfSwitches &sw_in)
{
    TraceScope trace("DCOM_Tools_UnloadObjectToIntrf");
    Rc rc = S_CheckObjectEmpty(object);
    if (rc != RC_OK)
        return rc;
    const HeldSwitches held(sw_in);
    const IntrfSwitches &sw = held.sw;

    const MDscEl *own =
        object->kind == OBJ_ENTITY ? static_cast<Entity *>(object)->descr : static_cast<Array *>(object)->descr;
    LayoutScope layout;
    IntrfFile out = TOOL_OpenIntrfFile(file);
    if (!out)
        return RC_FAILED;
    IntrfOut writer(out.get(), sw);
    if (writer.header(title != nullptr ? title : "") != RC_OK)
        return RC_FAILED;

    // The record's columns: the class's attributes the object carries, or
    // the object's own elements.
    std::vector<Column> cols;
    MDscOwner attrs;
    // Without a class the object's own elements are written as they are, with no derived columns
    // and no right-to-left conversion, since both rest on the attribute descriptions.
    const bool by_class = cls != nullptr && *cls != '\0';
    if (by_class && MDscCreateDBObj(&attrs.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 1, cls) != RC_OK)
        return RC_FAILED;
    for (short i = 0; own != nullptr && own[i].name != nullptr; ++i) {
        if (!kept(own[i].name, sw))
            continue;
        if (by_class) {
            short idx = -1;
            MDscFindValue(attrs.d, own[i].name, &idx);
            // Elements that are not attributes of the class are left out.
            if (idx < 0)
                continue;
        }
        Column c;
        c.name = written_name(own[i].name);
        c.type = own[i].type;
        c.length = own[i].length;
        c.flags = own[i].flags & MDSC_PRECISION_MASK;
        c.source = i;
        if (by_class) {
            char class_buf[33] = "";
            const char *field = nullptr;
            (void)MDscClassOfComplexName(cls, own[i].name, class_buf, &field, 0, nullptr);
            ClassAttr *a = nullptr;
            // An attribute without a descriptor stays an ordinary column.
            if (field != nullptr && get_attr_descriptor(class_buf, field, &a, 0) == RC_OK && a != nullptr) {
                c.udt = str_rtrimmed(a->UDTP_REFERENCE);
                // The flag is set whatever the type is, because finish passes over values that are
                // not text.
                c.rtl = a->DATA_LANGUAGE == 1;
            }
        }
        cols.push_back(std::move(c));
    }
    if (by_class) {
        add_derived(cols);
        rtl_on_descriptions(cols);
    }
    Record rec(std::move(cols));
    UdtLookup udt(obj_key);
    // Each call reuses the one record, so its text must be in the writer's buffer before the next
    // row is borrowed.
    auto one = [&](const MDscEl *src) {
        rec.borrow_row(src);
        if (by_class)
            rec.finish(udt);
        return writer.record(rec.descr());
    };
    if (object->kind == OBJ_ENTITY) {
        rc = one(own);
    } else {
        Array *a = static_cast<Array *>(object);
        RowView view(a);
        // The first failing row ends the loop, and its code goes to close_unload, which still
        // writes out the rows before it.
        for (int32_t r = 0; rc == RC_OK && r < a->row_count; ++r)
            rc = one(view.at(r));
    }
    return close_unload(writer, out, file, rc);
}
