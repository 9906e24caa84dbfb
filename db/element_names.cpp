// db/element_names.cpp - kept element names (see element_names.h).
#include "db/element_names.h"

#include <cstdint>
#include <cstring>

#include "core/mdsc.h"

namespace {

KnownNames *innermost = nullptr;

} // namespace

KnownNames::KnownNames(const MDscEl *dsc, const ElementNames &names) : dsc_(dsc), names_(names), outer_(innermost)
{
    innermost = this;
}

KnownNames::~KnownNames()
{
    innermost = outer_;
}

const std::string *KnownNames::block_of(const MDscEl *dsc)
{
    for (const KnownNames *k = innermost; k; k = k->outer_)
        if (k->dsc_ == dsc)
            return &k->names_.block_;
    return nullptr;
}

ElementNames ElementNames::of(const MDscEl *dsc)
{
    ElementNames n;
    for (short i = 0; dsc && dsc[i].name; ++i)
        n.add(dsc[i].name);
    return n;
}

void ElementNames::add(const char *name)
{
    offsets_.push_back(block_.size());
    block_.append(name, std::strlen(name) + 1);
}

void ElementNames::clear()
{
    block_.clear();
    offsets_.clear();
}

bool ElementNames::same(const MDscEl *dsc) const
{
    const std::size_t n = offsets_.size();
    if (!dsc)
        return n == 0;
    if (const std::string *known = KnownNames::block_of(dsc))
        return block_ == *known;
    // As many names, and whether each lies where the kept one lies from
    // the first.
    const auto base = reinterpret_cast<std::uintptr_t>(dsc[0].name);
    bool placed = (dsc[0].flags & MDSC_NAMES_BLOCK) != 0;
    std::size_t i = 0;
    for (; dsc[i].name; ++i) {
        if (i == n)
            return false;
        placed = placed && reinterpret_cast<std::uintptr_t>(dsc[i].name) - base == offsets_[i];
    }
    if (i != n)
        return false;
    if (n == 0)
        return true;
    // Placed names before the last lie between the block's start and the
    // last name, all in the one block: compared as one text.
    if (placed)
        return std::memcmp(dsc[0].name, block_.data(), offsets_[n - 1]) == 0 &&
            std::strcmp(dsc[n - 1].name, block_.data() + offsets_[n - 1]) == 0;
    for (i = 0; i < n; ++i)
        if (std::strcmp(block_.data() + offsets_[i], dsc[i].name) != 0)
            return false;
    return true;
}
