// core/rescache.cpp - the resource cache: registration, look-up, input with
// LRU eviction, owner locks, deletion and clearing of the 14 types.
//
// Invariants kept by every operation:
//  (1) slots 0 .. count-1 are in use and contiguous; every link (tree root,
//      children, recency neighbours, oldest, newest) is a slot index or -1;
//  (2) the key tree and the recency list hold exactly the slots in use;
//  (3) a slot of a lock-mode type that holds a lock is never removed except by
//      clearing the whole type;
//  (4) counted types (a max entries and no lock mode) keep one buffer of
//      max-entries slots once their first entry is stored; the others grow and
//      shrink their buffer one slot at a time;
//  (5) every owner with a lock on some slot is listed in the holders with the
//      number of locks it has; an owner holding none is not listed.
#include "core/rescache.h"
#include "core/result.h"

#include "core/btree.h"
#include "core/mess.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"

#include <cstdlib>
#include <new>
#include <cstring>
#include <vector>

namespace {

constexpr const char *kArea = "Resources Control";
constexpr int kOwnerMax = 15;

struct Limits {
    short lock_mode;
    short max_entries;
    int32_t max_memory;
};

constexpr Limits kLimits[RSRC_TYPES_NUM] = {
    {1, -1, 65525}, {0, 160, -1}, {0, 50, -1},    {0, 20, -1},    {0, 100, -1}, {0, 300, -1}, {0, -1, -1},
    {0, 100, -1},   {0, 700, -1}, {0, 20, 10240}, {0, 20, 10240}, {0, -1, -1},  {0, 150, -1}, {0, 50, -1},
};

RsrcType g_types[RSRC_TYPES_NUM];
bool g_initialized = false;
uint64_t g_discards = 0; // RsrcDiscardCount

// An owner as locks compare it: cut to kOwnerMax bytes, its trailing blanks
// dropped, zero-filled, so that two owners are the same exactly when their
// cut texts are equal but for trailing blanks, and one memcmp tells.
struct OwnerKey {
    char text[kOwnerMax + 1];
};

OwnerKey owner_key(const char *owner)
{
    OwnerKey key;
    std::memset(key.text, 0, sizeof key.text);
    if (owner)
        std::strncpy(key.text, owner, kOwnerMax);
    for (std::size_t n = std::strlen(key.text); n > 0 && key.text[n - 1] == ' '; --n)
        key.text[n - 1] = '\0';
    return key;
}

bool same_owner(const OwnerKey &a, const OwnerKey &b)
{
    return std::memcmp(a.text, b.text, sizeof a.text) == 0;
}

// Owner locks live in one pool; a slot holds the index + 1 of its first lock.
struct LockNode {
    OwnerKey owner;
    int32_t next; // index + 1, 0 for none
};
std::vector<LockNode> g_locks;
int32_t g_free_locks = 0;

// The owners holding locks and how many each (invariant 5), so that the
// release of an owner's locks stops once it holds none, or never walks.
struct Holder {
    OwnerKey owner;
    int32_t locks;
};
std::vector<Holder> g_holders;

Holder *holder_of(const OwnerKey &owner)
{
    for (Holder &h : g_holders)
        if (same_owner(h.owner, owner))
            return &h;
    return nullptr;
}

int32_t locks_held(const OwnerKey &owner)
{
    const Holder *h = holder_of(owner);
    return h ? h->locks : 0;
}

void note_unlocked(const OwnerKey &owner)
{
    Holder *h = holder_of(owner);
    if (h && --h->locks == 0) {
        *h = g_holders.back();
        g_holders.pop_back();
    }
}

LockNode &lock_at(int32_t ref)
{
    return g_locks[static_cast<size_t>(ref - 1)];
}

// Takes the lock at *link off its slot's list into the free pool.
void unlink_lock(int32_t *link)
{
    const int32_t ref = *link;
    note_unlocked(lock_at(ref).owner);
    *link = lock_at(ref).next;
    lock_at(ref).next = g_free_locks;
    g_free_locks = ref;
}

// The link to the owner's lock on the slot, or null when it holds none.
int32_t *lock_link(RsrcSlot *slot, const OwnerKey &owner)
{
    for (int32_t *link = &slot->locks; *link; link = &lock_at(*link).next)
        if (same_owner(lock_at(*link).owner, owner))
            return link;
    return nullptr;
}

void release_locks(RsrcSlot *slot)
{
    while (slot->locks)
        unlink_lock(&slot->locks);
}

RsrcSlot *slot_at(RsrcType *t, short i)
{
    return reinterpret_cast<RsrcSlot *>(t->slots + static_cast<std::ptrdiff_t>(i) * t->slot_size);
}

char *entry_at(RsrcType *t, short i)
{
    return reinterpret_cast<char *>(slot_at(t, i)) + t->entry_offset;
}

BinTrContext tree_context(const RsrcType *t)
{
    BinTrContext ctx;
    ctx.key_offset = static_cast<short>(t->entry_offset + t->key_offset);
    ctx.key_length = t->key_length;
    ctx.node_size = t->slot_size;
    return ctx;
}

bool registered(const RsrcType *t)
{
    return t->entry_size > 0;
}

// Checks the type number and, when asked, the registration; reports failures.
RsrcType *checked_type(short type, bool need_registered)
{
    if (type < 0 || type >= RSRC_TYPES_NUM) {
        mess_report("S-0211-COMM-SERIOUS_ERROR", kArea, 0);
        return nullptr;
    }
    RsrcType *t = &g_types[type];
    if (need_registered && !registered(t)) {
        mess_report("S-0214-COMM-RSRC_NOT_REGSTRED", kArea, 0);
        return nullptr;
    }
    return t;
}

void unlink_recent(RsrcType *t, short i)
{
    RsrcSlot *s = slot_at(t, i);
    if (s->older >= 0)
        slot_at(t, s->older)->newer = s->newer;
    else
        t->oldest = s->newer;
    if (s->newer >= 0)
        slot_at(t, s->newer)->older = s->older;
    else
        t->newest = s->older;
    s->newer = s->older = -1;
}

void append_newest(RsrcType *t, short i)
{
    RsrcSlot *s = slot_at(t, i);
    s->older = t->newest;
    s->newer = -1;
    if (t->newest >= 0)
        slot_at(t, t->newest)->newer = i;
    else
        t->oldest = i;
    t->newest = i;
}

bool has_room(RsrcType *t, int32_t needed)
{
    if (t->max_entries != -1 && t->max_entries <= t->count)
        return false;
    if (t->max_memory == 0)
        return false;
    return t->max_memory == -1 || RsrcTotalMem(t) + needed < t->max_memory;
}

bool over_limit(RsrcType *t)
{
    if (t->max_entries != -1 && t->count >= t->max_entries)
        return true;
    if (t->max_memory == 0)
        return true;
    return t->max_memory != -1 && RsrcTotalMem(t) >= t->max_memory;
}

bool grows_by_slot(const RsrcType *t)
{
    return t->lock_mode != 0 || t->max_entries == -1;
}

// Resizes the buffer of a type that grows one slot at a time.
bool resize_slots(RsrcType *t, int slots)
{
    if (slots <= 0) {
        std::free(t->slots);
        t->slots = nullptr;
        return true;
    }
    auto *grown = static_cast<char *>(std::realloc(t->slots, static_cast<size_t>(slots) * t->slot_size));
    if (!grown)
        return false;
    t->slots = grown;
    return true;
}

} // namespace

uint64_t RsrcDiscardCount()
{
    return g_discards;
}

void RsrcInitialize()
{
    ++g_discards;
    TraceScope trace("RsrcInitialize", TRACE_LEVEL_LIB);
    for (short i = 0; i < RSRC_TYPES_NUM; ++i) {
        RsrcType &t = g_types[i];
        t.lock_mode = kLimits[i].lock_mode;
        t.max_entries = kLimits[i].max_entries;
        t.max_memory = kLimits[i].max_memory;
        if (t.lock_mode == 0 && t.max_entries == 0 && t.max_memory == 0)
            t.max_entries = 1;
        t.root = t.oldest = t.newest = -1;
    }
    g_initialized = true;
}

RsrcType *RsrcGetType(short type)
{
    if (type < 0 || type >= RSRC_TYPES_NUM)
        return nullptr;
    return &g_types[type];
}

Rc RsrcTypeRegistration(short type, short entry_size, short alignment, short key_offset, short key_length,
                        RsrcFreeCallback free_callback)
{
    TraceScope trace("RsrcTypeRegistration", TRACE_LEVEL_LIB);
    RsrcType *t = checked_type(type, false);
    if (!t)
        return RC_FAILED;
    if (!g_initialized)
        RsrcInitialize();
    if (entry_size < 1 || key_offset < 0 || key_length < 1 || entry_size < key_offset + key_length) {
        mess_report("S-0211-COMM-SERIOUS_ERROR", kArea, 0);
        return RC_FAILED;
    }
    if (registered(t)) {
        mess_report("S-0213-COMM-RSRC_ALRDY_DEFINED", kArea, 0);
        return RC_FAILED;
    }
    if (alignment <= 0)
        alignment = 1;
    int entry_offset = static_cast<int>(sizeof(RsrcSlot));
    if (entry_offset % alignment != 0)
        entry_offset = (entry_offset + alignment - 1) / alignment * alignment;
    int round = alignment > 4 ? alignment : 4;
    int slot_size = (entry_offset + entry_size + round - 1) / round * round;
    t->entry_size = entry_size;
    t->entry_offset = static_cast<short>(entry_offset);
    t->slot_size = static_cast<short>(slot_size);
    t->key_offset = key_offset;
    t->key_length = key_length;
    t->root = t->oldest = t->newest = -1;
    t->count = 0;
    t->free_callback = free_callback;
    t->slots = nullptr;
    return RC_OK;
}

int32_t RsrcTotalMem(const RsrcType *t)
{
    int32_t total = static_cast<int32_t>(t->count) * t->slot_size;
    if (t->free_callback) {
        for (short i = 0; i < t->count; ++i)
            total +=
                reinterpret_cast<const RsrcSlot *>(t->slots + static_cast<std::ptrdiff_t>(i) * t->slot_size)->extra;
    }
    return total;
}

int RsrcIsLocked(const RsrcSlot *slot, const char *owner, int any)
{
    if (any)
        return slot->locks != 0;
    return lock_link(const_cast<RsrcSlot *>(slot), owner_key(owner)) ? 1 : 0;
}

Rc RsrcLock(RsrcSlot *slot, const char *owner)
{
    TraceScope trace("RsrcLock", TRACE_LEVEL_LIB);
    const OwnerKey key = owner_key(owner);
    if (lock_link(slot, key))
        return RC_OK;
    Holder *holder = holder_of(key);
    try {
        if (!holder) {
            g_holders.push_back(Holder{key, 0});
            holder = &g_holders.back();
        }
        if (!g_free_locks)
            g_locks.push_back(LockNode{});
    } catch (const std::bad_alloc &) {
        if (holder && holder->locks == 0)
            g_holders.pop_back(); // listed just now: it holds nothing yet
        mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
        return RC_FAILED;
    }
    int32_t ref = g_free_locks;
    if (ref)
        g_free_locks = lock_at(ref).next;
    else
        ref = static_cast<int32_t>(g_locks.size());
    lock_at(ref).owner = key;
    lock_at(ref).next = slot->locks;
    slot->locks = ref;
    ++holder->locks;
    return RC_OK;
}

int RsrcUnLock(RsrcSlot *slot, const char *owner)
{
    TraceScope trace("RsrcUnLock", TRACE_LEVEL_LIB);
    if (int32_t *link = lock_link(slot, owner_key(owner)))
        unlink_lock(link);
    return slot->locks == 0 ? 1 : 0;
}

short RsrcBuffCompress(RsrcType *t, short i)
{
    TraceScope trace("RsrcBuffCompress", TRACE_LEVEL_LIB);
    ++g_discards;
    BinTrContext ctx = tree_context(t);
    // Keys are unique, so the look-up inside the delete finds this very slot.
    BinTrDelete(t->slots, &ctx, &t->root, entry_at(t, i) + t->key_offset);
    if (t->free_callback)
        t->free_callback(entry_at(t, i));
    short next_newer = slot_at(t, i)->newer;
    unlink_recent(t, i);
    release_locks(slot_at(t, i));
    const short later = static_cast<short>(t->count - 1 - i);
    if (later > 0)
        std::memmove(slot_at(t, i), slot_at(t, static_cast<short>(i + 1)), static_cast<size_t>(later) * t->slot_size);
    t->count = static_cast<short>(t->count - 1);
    auto renumber = [i](short &x) {
        if (x > i)
            x = static_cast<short>(x - 1);
    };
    renumber(t->root);
    renumber(t->oldest);
    renumber(t->newest);
    for (short k = 0; k < t->count; ++k) {
        RsrcSlot *s = slot_at(t, k);
        renumber(s->left);
        renumber(s->right);
        renumber(s->newer);
        renumber(s->older);
    }
    renumber(next_newer);
    return next_newer;
}

short RsrcFreeInt(RsrcType *t, short i, const char *owner)
{
    TraceScope trace("RsrcFreeInt", TRACE_LEVEL_LIB);
    if (i < 0)
        return -1;
    if (t->lock_mode && RsrcUnLock(slot_at(t, i), owner) == 0)
        return slot_at(t, i)->newer;
    short next = RsrcBuffCompress(t, i);
    if (grows_by_slot(t))
        resize_slots(t, t->count); // shrinking cannot fail in a way that loses slots
    return next;
}

Rc RsrcGetAccess(short type, const void *key, const char *owner, void **entry)
{
    TraceScope trace("RsrcGetAccess", TRACE_LEVEL_LIB);
    RsrcType *t = checked_type(type, true);
    if (!t)
        return RC_FAILED;
    BinTrContext ctx = tree_context(t);
    short i = t->slots ? BinTrFind(t->slots, &ctx, t->root, key) : -1;
    if (i < 0)
        return RC_NOT_FOUND;
    unlink_recent(t, i);
    append_newest(t, i);
    if (entry)
        *entry = entry_at(t, i);
    if (t->lock_mode)
        return RsrcLock(slot_at(t, i), owner);
    return RC_OK;
}

Rc RsrcInput(short type, const void *entry, int32_t extra, const char *owner, void **stored)
{
    TraceScope trace("RsrcInput", TRACE_LEVEL_LIB);
    RsrcType *t = checked_type(type, true);
    if (!t)
        return RC_FAILED;
    const char *key = static_cast<const char *>(entry) + t->key_offset;
    BinTrContext ctx = tree_context(t);
    if (t->slots && BinTrFind(t->slots, &ctx, t->root, key) >= 0) {
        mess_report("S-0215-COMM-RSRC_ALRDY_PRESENT", kArea, 0);
        return RC_FAILED;
    }
    const int32_t needed = extra > 0 ? extra + t->slot_size : 0;
    if (grows_by_slot(t)) {
        if (t->lock_mode || t->max_memory != -1 || t->max_entries == 0) {
            short i = t->oldest;
            while (i >= 0 && !has_room(t, needed)) {
                if (RsrcIsLocked(slot_at(t, i), nullptr, 1))
                    i = slot_at(t, i)->newer;
                else
                    i = RsrcFreeInt(t, i, owner);
            }
        }
        if (t->count >= 32767 || !resize_slots(t, t->count + 1)) {
            mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
            return RC_FAILED;
        }
    } else if (t->slots) {
        while (t->count > 0 && !has_room(t, needed))
            RsrcFreeInt(t, t->oldest, owner);
    } else {
        t->slots = static_cast<char *>(std::malloc(static_cast<size_t>(t->max_entries) * t->slot_size));
        if (!t->slots) {
            mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
            return RC_FAILED;
        }
    }
    const short i = t->count;
    t->count = static_cast<short>(t->count + 1);
    RsrcSlot *s = slot_at(t, i);
    std::memset(s, 0, static_cast<size_t>(t->slot_size));
    std::memcpy(entry_at(t, i), entry, static_cast<size_t>(t->entry_size));
    BinTrAdd(t->slots, &ctx, &t->root, i, entry_at(t, i) + t->key_offset);
    s->extra = extra;
    append_newest(t, i);
    if (stored)
        *stored = entry_at(t, i);
    if (t->lock_mode)
        return RsrcLock(slot_at(t, i), owner);
    return RC_OK;
}

Rc RsrcDelete(short type, char *key, const char *owner)
{
    TraceScope trace("RsrcDelete", TRACE_LEVEL_LIB);
    RsrcType *t = checked_type(type, true);
    if (!t)
        return RC_FAILED;
    // Keys are compared over their whole length; the bytes after the text
    // must read as the zero fill its users store.
    str_squeeze_blanks(key, 0, 0);
    size_t len = std::strlen(key);
    if (len < static_cast<size_t>(t->key_length))
        std::memset(key + len, 0, static_cast<size_t>(t->key_length) - len);
    BinTrContext ctx = tree_context(t);
    short i = t->slots ? BinTrFind(t->slots, &ctx, t->root, key) : -1;
    if (i < 0)
        return RC_FAILED;
    RsrcFreeInt(t, i, owner);
    return RC_OK;
}

Rc RsrcDeleteLocked(short type, const char *owner)
{
    TraceScope trace("RsrcDeleteLocked", TRACE_LEVEL_LIB);
    RsrcType *t = checked_type(type, false);
    if (!t)
        return RC_FAILED;
    if (!registered(t) || !t->lock_mode)
        return RC_OK;
    // Once the owner holds no lock (of any type) the slots after hold none
    // of its either: an owner holding nothing costs no walk.
    const OwnerKey key = owner_key(owner);
    bool removed = false;
    for (short i = 0; i < t->count && locks_held(key) > 0;) {
        RsrcSlot *s = slot_at(t, i);
        if (int32_t *link = lock_link(s, key)) {
            unlink_lock(link);
            if (s->locks == 0 && over_limit(t)) {
                RsrcBuffCompress(t, i);
                removed = true;
                continue;
            }
        }
        ++i;
    }
    if (removed)
        resize_slots(t, t->count);
    return RC_OK;
}

void rsrc_release_locked(short type, const char *owner)
{
    (void)RsrcDeleteLocked(type, owner);
}

void rsrc_forget(short type, char *key, const char *owner)
{
    (void)RsrcDelete(type, key, owner);
}

void RsrcDeleteLockedAll(const char *owner)
{
    TraceScope trace("RsrcDeleteLockedAll", TRACE_LEVEL_LIB);
    for (short type = 0; type < RSRC_TYPES_NUM; ++type)
        if (registered(&g_types[type]) && g_types[type].lock_mode)
            rsrc_release_locked(type, owner);
}

void rsrc_discard_type(short type)
{
    (void)RsrcDeleteTypeAll(type); // an unknown type is reported there
}

Rc RsrcDeleteTypeAll(short type)
{
    TraceScope trace("RsrcDeleteTypeAll", TRACE_LEVEL_LIB);
    RsrcType *t = checked_type(type, false);
    if (!t)
        return RC_FAILED;
    ++g_discards;
    for (short i = 0; i < t->count; ++i) {
        if (t->free_callback)
            t->free_callback(entry_at(t, i));
        release_locks(slot_at(t, i));
    }
    std::free(t->slots);
    t->slots = nullptr;
    t->count = 0;
    t->root = t->oldest = t->newest = -1;
    return RC_OK;
}

void RsrcDeleteAll()
{
    TraceScope trace("RsrcDeleteAll", TRACE_LEVEL_LIB);
    ++g_discards; // the catalogue's own buffers go with it (free_buffers)
    for (short type = 0; type < RSRC_TYPES_NUM; ++type)
        if (registered(&g_types[type]))
            rsrc_discard_type(type);
}
