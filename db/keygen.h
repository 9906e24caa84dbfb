// db/keygen.h - system-generated keys: the key masks of ZZ_MASK applied to
// new objects under a row lock.
//
// The applicable mask of a class key in a project is the ZZ_MASK row that a
// PROJ_MASK row of that project binds to the class and key; without such a
// PROJ_MASK row, the row of that class and key whose DEFAULT_SIGN is 1.
//
// A generated identifying key (PRIMARY_SIGN 1) is reserved by storing it as
// the mask's CURRENT_KEY in the transaction that generated it; the mask row
// stays locked until that transaction ends, so two processes drawing keys
// from one mask serialise on it. The row is locked and read at the
// transaction's first key of the mask; later keys come from the copy kept
// for the transaction and CURRENT_KEY is written once (keygen_cache.h). Keys that already exist in the class's
// table are passed over (at most 20 in a row); inside a run of inserts
// (objins_run.h) the look-up of a held mask's key also reads how far the
// keys above it are free, and a later key in that range needs none. A used-up mask falls over to
// its follow-on mask (REF_MASK_ID). A key given back restores the previous
// CURRENT_KEY only while nobody has taken a later key. Non-identifying keys
// (revision codes) never change CURRENT_KEY.
//
// Results: 1, 5 (no applicable mask), 3 (reported); 0 database error and
// 6 lock conflict as the SQL layer maps them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/mask.h"

struct Array;
struct MDscEl;

// One ZZ_MASK row, texts without trailing blanks.
struct MaskRow {
    char MASK_ID[16];
    int16_t DEFAULT_SIGN;
    int16_t READY_FLAG;
    char CLASS_NAME[33];
    int16_t PRIMARY_SIGN;
    char KEY_NAME[33];
    int16_t KEY_LENGTH; // after get_mask: the key attribute's length plus one
    char MASK[MASK_TEXT_LEN + 1];
    char ALP_MASK[MASK_RULE_LEN + 1];
    char MIN_MASK[MASK_TEXT_LEN + 1];
    char MAX_MASK[MASK_TEXT_LEN + 1];
    char USER_MAX_MASK[MASK_TEXT_LEN + 1];
    char CURRENT_KEY[MASK_TEXT_LEN + 1];
    char REF_MASK_ID[16];
};

[[nodiscard]] Rc get_mask(const char *project, const char *cls, const char *key_name, MaskRow *row);
[[nodiscard]] Rc get_mask_by_id(const char *mask_id, const char *cls, const char *key_name, MaskRow *row);

// Generates one key. mask_id gets the identifier of the mask that issued the
// key (16 bytes); base_key (in/out, MASK_TEXT_LEN + 1 bytes) is the key to
// continue from for non-identifying keys and receives the previous
// CURRENT_KEY for identifying ones; key gets the new key (MASK_TEXT_LEN + 1).
// row: an already read mask, or null. depth: -1 on the first call.
[[nodiscard]] Rc SystemGenName(const char *cls, const char *key_name, char *mask_id, char *base_key, char *key,
                               const char *project, const MaskRow *row, short major_group, short report_missing,
                               short lock, short depth);
[[nodiscard]] Rc save_gen_name(const char *mask_id, const char *key);
Rc unsave_gen_name(const char *mask_id, const char *previous_key, const char *generated_key, TransEndMode end_mode);

// The class's keys listed in ZZ_MASK_SERV, read once a transaction (none:
// an empty list and 1).
[[nodiscard]] Rc mask_service_keys(const char *cls, std::vector<std::string> *keys);
// The same keys without a copy of the list: the list as the transaction
// holds it (never null on success). It stays as it was read while the
// caller keeps it, whatever the transaction forgets in between.
[[nodiscard]] Rc mask_service_keys(const char *cls, std::shared_ptr<const std::vector<std::string>> *keys);
// Generated-key list: an Array of KEY_NAME (String 32) and MASK_ID (String
// 61), one row per key of the class that a mask fills for a new object.
// A new list of the class's keys listed in ZZ_MASK_SERV; *list null (and 1)
// when there is none. The caller frees it with ArrayFree.
[[nodiscard]] Rc DCOM_MSK_BuildAttrList(const char *cls, short cursor_kind, Array **list);
// Fills the new object's mask-generated keys (current project, lock on):
// each key is written into the object, its mask into the list, the mask's
// previous CURRENT_KEY into *previous_keys and the key into *new_values (both
// made here with the object's elements; the caller frees them). Keys the
// object lacks and keys that fail are dropped from the list. With
// commit_generated_keys on, each key is committed at once.
[[nodiscard]] Rc DCOM_MSK_SetValuesByMask(const char *cls, MDscEl *object, MDscEl **new_values, MDscEl **previous_keys,
                                          Array *list);
// Gives back every generated key the saved object (null: not saved) does
// not hold. Always 1.
[[nodiscard]] Rc DCOM_MSK_CheckMaskSetting(const MDscEl *saved, const MDscEl *new_values, const MDscEl *previous_keys,
                                           Array *list, TransEndMode end_mode);

// One key with no project, no report of a missing mask and no base key; the
// texts are malloc'ed (key: the key attribute's length plus one; mask id: 17).
[[nodiscard]] Rc generate_new_id_mask(const char *cls, const char *key_name, char **key, char **mask_id, short lock);

// One call of a series of calls that each store objects inside their own run
// of inserts (a StoreInsertRun opened before this and closed after it): the
// range above a generated key that the call's run knows free of rows, as it
// stands when the call ends, serves the next call of the series when nothing
// at all ran on the connection in between, so that the next key needs no
// look-up either. The range goes to the next call's run as it begins, and
// that run narrows it by every row the call stores.
class KeyGapCarry {
public:
    KeyGapCarry();
    ~KeyGapCarry();
    KeyGapCarry(const KeyGapCarry &) = delete;
    KeyGapCarry &operator=(const KeyGapCarry &) = delete;

private:
    bool nested_; // inside another call of a series: that one carries
};

// The setup value "SYS_GEN_VALUES_SIGN" for the class; 0 when unset.
[[nodiscard]] short DCOM_MSK_GetSysGenSign(const char *cls);
// A BOM find number: digits only, above zero.
[[nodiscard]] Rc DCOM_ChkFindNumber(const char *find_number);
