// cadbridge/cad_gentree.cpp - CAD documents generated for an item
// structure: every item below a given one gets a default document (an
// assembly when it has children, a part otherwise) with one dataset named
// after the item, linked to its item, its dataset and the document of its
// parent item.
//
// State: the process-wide list of generated documents (item revision to
// document revision), so that an item met again, in this call or a later
// one, is only linked. Every level commits when it ends well; a roll-back
// forgets the entries added since the last commit, so the list never names
// a document that is not stored.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_defaults.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

struct GenDocEntry {
    std::string item_key, item_revision, doc_key, doc_revision;
};

// The generated documents, oldest first; the first `committed` entries are
// stored for good.
struct GenDocList {
    std::vector<GenDocEntry> entries;
    std::size_t committed = 0;
};

GenDocList &gen_doc_list()
{
    static GenDocList list;
    return list;
}

// The document generated for an item revision: 1 found, 5 none.
int gen_doc_find(const std::string &item_key, const std::string &item_revision, std::string &doc_key,
                 std::string &doc_revision)
{
    const auto &entries = gen_doc_list().entries;
    const auto hit = std::find_if(entries.rbegin(), entries.rend(), [&](const GenDocEntry &e) {
        return e.item_key == item_key && e.item_revision == item_revision;
    });
    if (hit == entries.rend())
        return 5;
    doc_key = hit->doc_key;
    doc_revision = hit->doc_revision;
    return 1;
}

void gen_doc_add(const std::string &item_key, const std::string &item_revision, const std::string &doc_key,
                 const std::string &doc_revision)
{
    gen_doc_list().entries.push_back({item_key, item_revision, doc_key, doc_revision});
}

// Ends the transaction; what was committed stays on the list, what was
// rolled back leaves it.
int commit()
{
    const int rc = CAD_Commit();
    if (rc == 1)
        gen_doc_list().committed = gen_doc_list().entries.size();
    return rc;
}

void roll_back()
{
    cad::rollback_after_failure();
    GenDocList &list = gen_doc_list();
    list.entries.resize(list.committed);
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "_1" appended, or the number after the last "_" counted up: its value
// plus one, written without leading zeros (the digits are counted up as a
// text, so that no length overflows).
void bump_name_suffix(std::string &name)
{
    const std::size_t at = name.rfind('_');
    if (at == std::string::npos ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at) + 1, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        name += "_1";
        return;
    }
    std::string digits = name.substr(at + 1);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i > 0)
        ++digits[i - 1];
    else
        digits = "1" + digits;
    name.replace(at + 1, std::string::npos, digits);
}

std::string file_name(const std::string &base, const std::string &extension)
{
    return extension.empty() ? base : base + "." + extension;
}

// A base name whose file name no dataset of the format has: 1, or the
// failing look-up's result.
int unique_dset_name(std::string &base, const std::string &extension, const char *format)
{
    for (;;) {
        char key[cad::kField + 1] = "", revision[cad::kField + 1] = "";
        const int rc = get_dset_from_fname_dbex(file_name(base, extension).c_str(), key, revision, format);
        if (rc == 5 && key[0] == '\0')
            return 1;
        if (rc != 1 && rc != 5)
            return rc;
        bump_name_suffix(base);
    }
}

// The text of a caller's argument, cut to 255 characters.
std::string arg(const char *text) { return std::string(cad::text_of(text).substr(0, cad::kMaxLine)); }

struct Child {
    std::string key, revision, name;
};

struct TreeArgs {
    const char *format, *area_key, *project;
    int32_t lower_case;
    const char *part_type, *assembly_type, *part_ext, *assembly_ext;
};

int gen_doc_tree(const std::string &item_key, const std::string &item_revision, const std::string &item_name,
                 const char *parent_key, const char *parent_revision, const TreeArgs &a)
{
    std::string doc_key, doc_revision;
    if (gen_doc_find(item_key, item_revision, doc_key, doc_revision) != 1) {
        cad::ItemSons sons;
        int rc = sons.run(item_key.c_str(), item_revision.c_str());
        if (rc != 1 && rc != 5) {
            debug("Unable to retrieve item's children\n");
            return rc;
        }
        std::vector<Child> children;
        for (int32_t i = 0, n = rc == 1 ? sons.count() : 0; i < n; ++i) {
            Child c;
            c.key = cad::attr_text(sons.row(i), "ITEM_KEY", 256);
            c.revision = cad::attr_text(sons.row(i), "REVISION", 256);
            c.name = cad::attr_text(sons.row(i), "ITEM_NAME", 256);
            children.push_back(std::move(c));
        }
        const bool assembly = !children.empty();
        std::string extension = arg(assembly ? a.assembly_ext : a.part_ext);
        std::string doc_name = item_name, base = item_name;
        const std::string dotted = "." + extension;
        if (!extension.empty() &&
            !(doc_name.size() >= dotted.size() &&
              cad::equal_nocase(std::string_view(doc_name).substr(doc_name.size() - dotted.size()), dotted)))
            doc_name += dotted;
        if (a.lower_case != 0) {
            doc_name = lower(doc_name);
            base = lower(base);
            extension = lower(extension);
        }
        char key[cad::kField + 1] = "", revision[cad::kField + 1] = "", name[cad::kField + 1] = "";
        char type[cad::kField + 1] = "";
        cad::put_field(name, sizeof name, doc_name);
        cad::put_field(type, sizeof type, arg(assembly ? a.assembly_type : a.part_type));
        rc = CAD_AddDefaultDoc(key, revision, name, type, 0);
        if (rc != 1) {
            debug("Unable to add document\n");
            return rc;
        }
        doc_key = cad::rtrim(key);
        doc_revision = cad::rtrim(revision);
        gen_doc_add(item_key, item_revision, doc_key, doc_revision);
        rc = unique_dset_name(base, extension, a.format);
        if (rc != 1) {
            CAD_WarnUser("Error ! Unable to create unique dataset name.\n");
            roll_back();
            return rc;
        }
        char dset_key[cad::kField + 1] = "", dset_revision[cad::kField + 1] = "", dset_name[cad::kField + 1] = "";
        char area[cad::kField + 1] = "", format[cad::kField + 1] = "", project[cad::kField + 1] = "";
        cad::put_field(dset_name, sizeof dset_name, file_name(base, extension));
        cad::put_field(area, sizeof area, arg(a.area_key));
        cad::put_field(format, sizeof format, arg(a.format));
        cad::put_field(project, sizeof project, arg(a.project));
        rc = CAD_AddDefaultDSet(dset_key, dset_revision, dset_name, area, "", format, project, 0);
        if (rc != 1) {
            debug("Unable to add data set\n");
            roll_back();
            return rc;
        }
        // The document has just been made: it is linked to no item yet.
        rc = cad::link_new_doc_item(doc_key.c_str(), doc_revision.c_str(), item_key.c_str(), item_revision.c_str(), 0);
        if (rc == 1)
            rc = CAD_LinkDocToDset(doc_key.c_str(), doc_revision.c_str(), dset_key, dset_revision, 0);
        if (rc != 1) {
            roll_back();
            return rc;
        }
        for (const Child &c : children) {
            rc = gen_doc_tree(c.key, c.revision, c.name, doc_key.c_str(), doc_revision.c_str(), a);
            if (rc != 1) {
                roll_back();
                return rc;
            }
        }
    }
    if (parent_key != nullptr && *parent_key != '\0') {
        const int rc = CAD_LinkDocToChild(parent_key, cad::cstr(parent_revision), doc_key.c_str(),
                                          doc_revision.c_str(), 0);
        if (rc != 1) {
            char text[4 * cad::kField];
            std::snprintf(text, sizeof text, "Warning ! Unable to link (%s) to (%s,%s).\n", doc_key.c_str(),
                          parent_key, cad::cstr(parent_revision));
            CAD_WarnUser(text);
            roll_back();
            return rc;
        }
    }
    return commit();
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GenDocTree(const char *item_key, const char *item_revision, const char *item_name,
                                       const char *parent_key, const char *parent_revision, const char *format,
                                       const char *area_key, const char *project, int32_t lower_case,
                                       const char *part_type, const char *assembly_type, const char *part_ext,
                                       const char *assembly_ext)
{
    const cad::Scope scope("CAD_GenDocTree");
    if (item_key == nullptr || item_revision == nullptr || *item_key == '\0' ||
        std::strlen(item_key) > cad::kField || std::strlen(item_revision) > cad::kField)
        return scope.exit(3);
    const TreeArgs a{format, area_key, project, lower_case, part_type, assembly_type, part_ext, assembly_ext};
    const cad::DefaultsMemo defaults;
    return scope.exit(gen_doc_tree(arg(item_key), arg(item_revision), arg(item_name), parent_key, parent_revision, a));
}
