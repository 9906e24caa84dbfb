// meth_reply.h - the reply of the last question, kept in the client data.
//
// The entity "QUESTION" of a client-data Set has one element "REPLY" (text of
// at most 32 characters) holding a reply word. Reply words and their codes:
// "YES" 0, "ALL" 1, "NO" 2, "CANCEL" 3, "CONTINUE" 4 (upper case only).
#pragma once

#include "core/result.h"

struct Set;

constexpr short METH_REPLY_YES = 0;
constexpr short METH_REPLY_ALL = 1;
constexpr short METH_REPLY_NO = 2;
constexpr short METH_REPLY_CANCEL = 3;
constexpr short METH_REPLY_CONTINUE = 4;

// Stores the reply word of *code (when code is given and known), else text,
// else an empty text; creates QUESTION when missing. 1 or 3.
[[nodiscard]] Rc DCOM_SetReply(Set *cld, const short *code, const char *text);
// 1 with the REPLY text (borrowed from the entity) and, when code is asked
// for, the code of its reply word; 3 without message when QUESTION or REPLY
// is missing, or (code asked for) the text is no reply word.
[[nodiscard]] Rc DCOM_GetReply(Set *cld, short *code, const char **text);
