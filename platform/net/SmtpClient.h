#pragma once
// Sends one mail over SMTP (libcurl): connect, optional TLS and login, envelope, the MIME text, quit.

#include "CurlEasy.h"
#include "MailMessage.h"
#include "TlsSetup.h"

#include <chrono>

namespace net {

enum class SmtpSecurity {
    None,       // plain SMTP, no TLS
    StartTls,   // plain connect, then STARTTLS, required: without it nothing is sent
    ImplicitTls // TLS from the first byte (smtps, the port 465 convention)
};

// The rule for a server setting "use TLS" with a port: STARTTLS required, but implicit TLS on port 465, which
// speaks TLS from the first byte (STARTTLS can never work there); no TLS when it is off.
SmtpSecurity smtpSecurityFor(bool useTls, int port);

struct SmtpServer {
    QString host;
    int port = 25;
    QString userName; // empty: no login
    QString password; // never written to an error text
    SmtpSecurity security = SmtpSecurity::None;
    TlsOptions tls;   // how TLS peers are verified (StartTls, ImplicitTls)
    // Connecting, TLS and the server's greeting must end within connectTimeout; the session is aborted when
    // the server sends nothing (or takes nothing) for stallTimeout (whole seconds, at least 1).
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds stallTimeout{60000};
};

// Sends message to server: the envelope sender is message.fromAddress, the envelope recipients are
// message.recipients. Blocks the calling thread until the server accepted the mail or the session failed
// (never longer than the time-outs allow between two steps). Returns ok, or the failure with libcurl's code
// and text (a refused certificate says so and sets tlsFailure; a refused login gives CURLE_LOGIN_DENIED; a
// message that cannot be built gives CURLE_BAD_FUNCTION_ARGUMENT with buildMimeMessage's text). Never throws;
// safe from any thread (each call has its own connection).
TransferResult sendMail(const SmtpServer& server, const MailMessage& message);

} // namespace net
