// core/rescache.h - the process-wide resource cache of metadata entries.
//
// Fixed-size entries are stored under a byte key in one of 14 numbered types.
// Each type keeps its entries in one contiguous buffer of slots addressed by
// 16-bit indexes; a key tree (core/btree.h) and a recency list are links
// inside the slots, so a look-up allocates nothing. A type evicts its least
// recently used entries when it reaches its entry or memory limit; a
// lock-mode type (0, user-defined types) never evicts an entry that an owner
// holds locked.
//
// Protocol of every user: register the type once; build the key in a
// zero-filled buffer (text keys blank-squeezed); RsrcGetAccess; on 5 load the
// data, fill an entry (key included) and RsrcInput it. An entry pointer stays
// valid only until the next input, deletion or clearing in the same type.
#pragma once

#include "core/result.h"

#include <cstdint>

constexpr short RSRC_TYPES_NUM = 14;

// Called with an entry's address just before the entry is discarded.
using RsrcFreeCallback = void (*)(void *entry);

// Slot header; the entry follows at the type's entry offset.
struct RsrcSlot {
    short left; // key tree
    short right;
    short newer; // recency list
    short older;
    int32_t extra; // bytes the entry holds outside its slot
    int32_t locks; // head of the owner lock list (pool index + 1, 0 for none)
};

struct RsrcType {
    short lock_mode;
    short max_entries;  // -1: no limit
    int32_t max_memory; // -1: no limit
    short entry_size;   // 0 or less: not registered
    short slot_size;
    short entry_offset;
    short key_offset;
    short key_length;
    short root;
    short count;
    short oldest;
    short newest;
    RsrcFreeCallback free_callback;
    char *slots;
};

void RsrcInitialize();
Rc RsrcTypeRegistration(short type, short entry_size, short alignment, short key_offset, short key_length,
                        RsrcFreeCallback free_callback);
Rc RsrcGetAccess(short type, const void *key, const char *owner, void **entry);
Rc RsrcInput(short type, const void *entry, int32_t extra, const char *owner, void **stored);
// The key text is blank-squeezed in place first.
Rc RsrcDelete(short type, char *key, const char *owner);
Rc RsrcDeleteLocked(short type, const char *owner);
// RsrcDelete and RsrcDeleteLocked for callers that go on whatever they give
// (an entry not held, an unknown type reported there).
void rsrc_forget(short type, char *key, const char *owner);
void rsrc_release_locked(short type, const char *owner);
void RsrcDeleteLockedAll(const char *owner);
Rc RsrcDeleteTypeAll(short type);
// The same where the caller only wants the type's cache gone (an unknown type
// is reported there).
void rsrc_discard_type(short type);
void RsrcDeleteAll();
// Moves on whenever an entry of any type may have been discarded (deleted,
// evicted or cleared): what a caller derived from entries stays true while
// the number stays the same.
uint64_t RsrcDiscardCount();

// Building blocks, also used by the tests.
RsrcType *RsrcGetType(short type); // null outside 0..13
int32_t RsrcTotalMem(const RsrcType *type);
int RsrcIsLocked(const RsrcSlot *slot, const char *owner, int any);
Rc RsrcLock(RsrcSlot *slot, const char *owner);
int RsrcUnLock(RsrcSlot *slot, const char *owner);
short RsrcFreeInt(RsrcType *type, short slot, const char *owner);
short RsrcBuffCompress(RsrcType *type, short slot);
