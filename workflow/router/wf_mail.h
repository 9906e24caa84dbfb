// workflow/router/wf_mail.h - workflow mail: wake-ups between hosts and notices to
// users.
//
// Settings: the INI file "vpdm_mail.ini" in the installation folder
// ("VPDM_DIR"; "VPDM_MAIL_INI" names another file). Its section [Mail] says
// whether mail is installed (CMC=1); the profile's own section (the profile
// is "VPDM_MBOX", else "VPDM PROFILE") names this host's Maildir
// (Maildir=<folder>), the SMTP server (Smtp=smtp://host:port) and the
// sender (From=<address>).
//
// Addresses: a WKFL_ADDRESS or E_MAIL of the form "maildir:<folder>" (or an
// absolute path) is a Maildir, written straight into (tmp/, then new/);
// any other address gets its mail by SMTP through libcurl.
//
// Setup switches: EMAIL_ENABLE (1 or "Y": wake-ups sent and read), MAIL_MODE
// (1: notices to users). Mail is logged on when either is on.
#pragma once

#include "core/result.h"

#include <string>

// 1 when EMAIL_ENABLE is on; MAIL_MODE likewise.
[[nodiscard]] bool S_IsEmailEnabled();
[[nodiscard]] bool S_IsUserMailEnabled();

// Reads the wake-ups of this host from the profile's Maildir: new/ and the
// unseen mails of cur/ whose whole subject is "WKFD_MSG to <this host>"
// (case ignored, trailing blanks ignored) are deleted and *work becomes 1.
// E-mail off: *work 1 and nothing read. 1; 3 when the Maildir cannot be read.
[[nodiscard]] Rc EWFD_MsgSvc_Read(short *work, const char *host = nullptr);

// The notice "Please see a new step in your To Do List" to the user's E_MAIL.
// 1 (also with MAIL_MODE off, or a user without an address); 3 after
// E-6012-COMM-EMAIL_USER_SEND_FAIL.
[[nodiscard]] Rc EWFD_MsgUser_Send(const char *user, const char *project, const char *eo, const char *route,
                                   const char *step, const char *activity);

// A notice of that subject and body to the user's E_MAIL, on the same terms.
[[nodiscard]] Rc EWFD_MsgUser_Notice(const char *user, const std::string &subject, const std::string &body);

// The notice's body as it is sent.
[[nodiscard]] std::string WFM_NoticeText(const char *user, const char *project, const char *eo, const char *route,
                                         const char *step, const char *activity);

// Delivers a mail to an address (Maildir or SMTP). 1, or 3 with *error set.
[[nodiscard]] Rc WFM_Deliver(const std::string &address, const std::string &subject, const std::string &body,
                             std::string &error);

// Ends the mail session when EMAIL_ENABLE or MAIL_MODE asks for mail (the
// next mail logs on again); 1. Maildir and SMTP hold nothing open between
// mails, so the log-off cannot fail.
[[nodiscard]] Rc EWFD_MsgSvc_Logoff();

// Forgets the log-on (tests; a new profile).
void WFM_Reset();
