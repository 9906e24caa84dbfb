// vault/placedfiles.cpp - the files placed while a watch is on.
#include "vault/placedfiles.h"

#include "core/result.h"
#include "vault/areas.h"

#include <algorithm>

namespace {

bool g_watching = false;
std::vector<PlacedFile> g_placed;

} // namespace

void VAULT_WatchPlacedFiles(bool on)
{
    g_watching = on;
    // Only a start clears the list; after a stop it can still be read.
    if (on)
        g_placed.clear();
}

void VAULT_NotePlacedFile(MDscEl *target, short flags)
{
    if (!g_watching || target == nullptr)
        return;
    DsetFile f;
    // A dataset that cannot be resolved is left out, and the caller is not told.
    if (vault_dset_file(target, f, true, flags, 1) == RC_OK)
        VAULT_NotePlacedFile(f);
}

void VAULT_NotePlacedFile(const DsetFile &f)
{
    // A file resolved without its generation is one the form above leaves out.
    if (!g_watching || !f.has_revision)
        return;
    PlacedFile p{f.area_key, f.full_name};
    // A full_name "A.B" with generation 3 becomes "A.B.3", so two generations of one file make two
    // entries.
    if (f.kind == AREA_KIND_RELEASE)
        p.path += "." + std::to_string(f.generation);
    // Area and path must both match: the same path in two areas is noted twice.
    const bool known = std::any_of(g_placed.begin(), g_placed.end(),
                                   [&](const PlacedFile &q) { return q.area_key == p.area_key && q.path == p.path; });
    if (!known)
        g_placed.push_back(std::move(p));
}

std::vector<PlacedFile> VAULT_PlacedFiles()
{
    return g_placed;
}

std::string VAULT_PlacedFilesText()
{
    std::string text;
    // The separator goes before each entry but the first; an empty list gives an empty text.
    for (const PlacedFile &p : g_placed)
        text += (text.empty() ? "" : "; ") + std::string("area ") + p.area_key + ": " + p.path;
    return text;
}
