// javabridge/jb_session.h - the session steps the natives of several
// gateway classes share.
#pragma once

#include <jni.h>

#include <string>

namespace jb {

// The setup value POOL_PROJ, trimmed; empty when unset.
std::string pool_project();
// The gateway's session settings: date format "YYYYMMDD", CONNECT_ERP "1".
void erp_session_settings();
// DB.PRL_Login: the gateway log-in, then the user's own; the log-in's code.
int login(const std::string &user, const std::string &project);
// The message buffer's lines, each followed by a line feed; the buffer is emptied.
std::string joined_messages();
// Fills the holder's date and time from the server's clock; the API's code.
int date_time(JNIEnv *env, jobject holder);

} // namespace jb
