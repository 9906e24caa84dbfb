// meth_reply.cpp - storing and reading the reply word of the last question.
#include "meta/methods/meth_reply.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/types.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps one reply word as the REPLY text of the QUESTION entity and turns it back into a code. The
// setter edits an existing REPLY in place and otherwise builds a new entity; the getter lends out
// the stored text and looks its word up in this table. A word's position here is its code, so the
// order must match the METH_REPLY constants.
const char *const kReplyWords[] = {"YES", "ALL", "NO", "CANCEL", "CONTINUE"};
constexpr short kReplyCount = sizeof kReplyWords / sizeof kReplyWords[0];
constexpr short kReplyLength = 32;

Entity *question_entity(Set *cld)
{
    DataObj *found = cld ? SetGetAddressByName(cld, "QUESTION") : nullptr;
    return found && found->kind == OBJ_ENTITY ? static_cast<Entity *>(found) : nullptr;
}

} // namespace

Rc DCOM_SetReply(Set *cld, const short *code, const char *text)
{
    if (!cld)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", "Methods");
    char reply[kReplyLength + 1] = {};
    // A code outside 0 to 4, such as 7, falls through to text; snprintf cuts a longer text to 32
    // characters.
    if (code && *code >= 0 && *code < kReplyCount)
        std::snprintf(reply, sizeof reply, "%s", kReplyWords[*code]);
    else if (text)
        std::snprintf(reply, sizeof reply, "%s", text);
    Entity *question = question_entity(cld);
    if (question && MDscFindValue(question->descr, "REPLY", nullptr))
        return MDscSetValue(question->descr, "REPLY", 0, reply);
    // A missing QUESTION (or one without REPLY) is made anew.
    MDscEl *descr = nullptr;
    if (MDscAddEl(&descr, 1, "REPLY", KDT_STR_TYPE, kReplyLength, 0, reply) != RC_OK)
        return RC_FAILED;
    Entity *fresh = EntityCreate("QUESTION", &descr, 1);
    if (!fresh) {
        MDscFree(descr, 1);
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    }
    // Clears the name completely, including an element that is no entity, so that a later lookup
    // by name finds the fresh one.
    while (SetGetAddressByName(cld, "QUESTION"))
        SetDelElByName(cld, "QUESTION");
    if (SetAddEl(cld, fresh, 1) != RC_OK) {
        // The Set has not accepted the entity, so it is still freed here.
        EntityFree(fresh, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc DCOM_GetReply(Set *cld, short *code, const char **text)
{
    if (text)
        *text = nullptr;
    Entity *question = question_entity(cld);
    const char *reply =
        question ? static_cast<const char *>(MDscFindValue(question->descr, "REPLY", nullptr)) : nullptr;
    if (!reply)
        return RC_FAILED;
    if (text)
        *text = reply;
    if (!code)
        return RC_OK;
    // Trailing blanks are cut from a copy; the text lent to the caller keeps them.
    std::string word = reply;
    str_rtrim(word);
    for (short i = 0; i < kReplyCount; ++i) {
        if (word == kReplyWords[i]) {
            *code = i;
            return RC_OK;
        }
    }
    return RC_FAILED;
}
