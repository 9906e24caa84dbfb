// meth_params.cpp - the PARAM entity and other named entities of the client
// data: merging, removing, loading options, wrapping descriptors.
//
// The new descriptor is always complete before the Set changes: build, then
// remove the old entity, then add the new one.
#include "meta/methods/meth_params.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "meta/methods/meth_options.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string entity_name(const char *name)
{
    std::string text = meth_squeeze(name ? name : "");
    // A missing or blank name means the PARAM entity.
    return text.empty() ? "PARAM" : text;
}

// The descriptor of the Set's entity of that name, or null.
MDscEl *entity_descr(Set *cld, const std::string &name)
{
    DataObj *found = cld ? SetGetAddressByName(cld, name.c_str()) : nullptr;
    // An entry of another kind counts as no descriptor, which keeps the cast valid.
    return found && found->kind == OBJ_ENTITY ? static_cast<Entity *>(found)->descr : nullptr;
}

bool has_element(const MDscEl *descr, const char *name)
{
    short index = -1;
    MDscFindValue(descr, name, &index);
    return index >= 0;
}

Rc add_text(MDscEl **descr, const std::string &name, const std::string &value)
{
    // An empty value still gets an element of length 1, so the parameter exists with an empty
    // text.
    const std::size_t length = value.empty() ? 1 : value.size();
    // The limit also keeps the length within the range of the cast to short below.
    if (length > 32000)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, value.c_str());
    return MDscAddEl(descr, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(length), 0, value.c_str());
}

// Adds a copy of every element of source that descr lacks (skip_present) or all.
[[nodiscard]] Rc add_copies(MDscEl **descr, const MDscEl *source, bool skip_present)
{
    for (short i = 0; source && source[i].name; ++i) {
        // The check runs against the descriptor as it grows, so with skip_present a name that
        // occurs twice in source is taken only once, the first time.
        if (skip_present && has_element(*descr, source[i].name))
            continue;
        if (MDscAddEl(descr, 1, source[i].name, source[i].type, source[i].length, 0, source[i].value) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Replaces the entity of that name by one holding descr (taken whole).
[[nodiscard]] Rc replace_entity(Set *cld, const std::string &name, MDscEl *descr)
{
    // This function owns descr from the call on, whatever the outcome, which is why callers pass a
    // released pointer. If no entity comes about, the descriptor is freed here.
    Entity *entity = EntityCreate(name.c_str(), &descr, 1);
    if (!entity) {
        MDscFree(descr, 1);
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    }
    // The loop removes every entry of that name, of whatever kind, so that a later lookup by name
    // can only find the new one.
    while (SetGetAddressByName(cld, name.c_str()))
        SetDelElByName(cld, name.c_str());
    if (SetAddEl(cld, entity, 1) != RC_OK) {
        EntityFree(entity, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

// New parameters first, then the old ones they do not name.
[[nodiscard]] Rc merge_into(Set *cld, const char *entity, MDscEl *fresh)
{
    const std::string name = entity_name(entity);
    MDscOwner merged;
    *merged.out() = fresh;
    // With A=1 and B=2 stored and B=5 and C=3 fresh, the result is B=5, C=3, A=1. The old
    // descriptor must be read before replace_entity, which deletes the entity holding it. On
    // failure merged frees the fresh elements.
    if (add_copies(merged.out(), entity_descr(cld, name), true) != RC_OK)
        return RC_FAILED;
    return replace_entity(cld, name, merged.release());
}

} // namespace

Rc DCOM_GEN_AnalizeParam(const char *text, Set *cld, const char *entity)
{
    std::string source = text ? text : "";
    const std::size_t first = source.find_first_not_of(" \t\r\n");
    // A blank text is settled before the Set is checked, so a caller without parameters needs no
    // Set.
    if (first == std::string::npos)
        return RC_OK;
    // One leading comma is dropped, so a text that is only a comma ends as "no fields" with
    // success.
    if (source[first] == ',')
        source.erase(0, first + 1);
    if (!cld)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", "Methods");
    std::vector<MethOptField> fields;
    if (meth_opt_parse(source.c_str(), fields) != RC_OK)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, source.c_str());
    if (fields.empty())
        return RC_OK;
    MDscOwner fresh;
    for (const MethOptField &field : fields) {
        if (has_element(fresh.get(), field.name.c_str()))
            continue; // the first occurrence wins
        if (add_text(fresh.out(), field.name, field.value) != RC_OK)
            return RC_FAILED;
    }
    return merge_into(cld, entity, fresh.release());
}

Rc ECOM_GEN_MDscToParam(const MDscEl *descr, Set *cld, const char *entity)
{
    if (MDscCount(descr) == 0)
        return RC_OK;
    if (!cld)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", "Methods");
    MDscOwner fresh;
    // The elements are copied, so descr stays with the caller. Of equal names the first is kept.
    if (add_copies(fresh.out(), descr, true) != RC_OK)
        return RC_FAILED;
    return merge_into(cld, entity, fresh.release());
}

Rc DCOM_GEN_DeleteParam(const char *element, Set *cld, const char *entity)
{
    // Without a Set there is nothing to delete, which counts as success, unlike in the functions
    // that add.
    if (!cld)
        return RC_OK;
    const std::string name = entity_name(entity);
    const std::string wanted = meth_squeeze(element ? element : "");
    // A blank element name deletes the entity as a whole.
    if (wanted.empty()) {
        while (SetGetAddressByName(cld, name.c_str()))
            SetDelElByName(cld, name.c_str());
        return RC_OK;
    }
    MDscEl *old = entity_descr(cld, name);
    short index = -1;
    MDscFindValue(old, wanted.c_str(), &index);
    // This also covers a missing entity, so old is not null in the loop below.
    if (index < 0)
        return RC_OK;
    MDscOwner rest;
    for (short i = 0; old[i].name; ++i) {
        if (i == index)
            continue;
        if (MDscAddEl(rest.out(), 1, old[i].name, old[i].type, old[i].length, 0, old[i].value) != RC_OK)
            return RC_FAILED;
    }
    // An entity is not kept without elements: deleting A from A and B leaves B, and deleting B
    // then removes the entity.
    if (MDscCount(rest.get()) == 0) {
        SetDelElByName(cld, name.c_str());
        return RC_OK;
    }
    return replace_entity(cld, name, rest.release());
}

Rc DCOM_Gen_LoadPrametersIntoCLD(MethCtx *ctx, const char *entity)
{
    MethOptHandle handle = nullptr;
    MDscEl probe{};
    // A name no option has: parses the text into the handle.
    const Rc rc = DCOM_Gen_GetParameter(" ", ctx ? ctx->options : nullptr, nullptr, 0, &handle, &probe);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // The guard frees the parsed record on every return from here on. The early return above needs
    // none, since a syntax error leaves the handle null.
    struct FreeHandle {
        MethOptHandle &h;
        ~FreeHandle() { DCOM_Gen_ParamHandlFree(&h); }
    } free_handle{handle};
    // A null ctx ends here too, because its missing options give METH_OPT_NONE. That is why ctx
    // can be used below without a check.
    if (handle == METH_OPT_NONE || !handle)
        return RC_NOT_FOUND;
    if (!ctx->cld)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", "Methods");
    MDscOwner fresh;
    for (const MethOptField &field : handle->fields)
        if (add_text(fresh.out(), field.name, field.value) != RC_OK)
            return RC_FAILED;
    // The entity is replaced and not merged: parameters that the option text does not name are
    // gone afterwards.
    return replace_entity(ctx->cld, entity_name(entity), fresh.release());
}

Rc ECOM_AddEntToClientData(Set *cld, MDscEl *descr, const char *name)
{
    // descr is taken over even when the call fails, so the caller must neither use nor free it
    // afterwards.
    if (!cld) {
        MDscFree(descr, 1);
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", "Methods");
    }
    // The name is only squeezed here; a blank one does not turn into PARAM as it does in the other
    // functions.
    return replace_entity(cld, meth_squeeze(name ? name : ""), descr);
}

void ecom_note_in_client_data(Set *cld, MDscEl *descr, const char *name)
{
    (void)ECOM_AddEntToClientData(cld, descr, name); // 3: reported, the note is missing
}

MethCtx *DCOM_Gen_MthdCopyWithOptions(const MethCtx *ctx, const char *options)
{
    MethCtx *copy = static_cast<MethCtx *>(std::calloc(1, sizeof(MethCtx)));
    if (!copy) {
        mess_report("S-0200-COMM-NOMEMORY", "Methods");
        return nullptr;
    }
    // This is a shallow copy: the pointers lead to the same objects as those of ctx. Without ctx
    // all fields but the options stay zero.
    if (ctx)
        *copy = *ctx;
    // Only the pointer is stored, so the option text must live as long as the copy is used.
    copy->options = options;
    return copy;
}
