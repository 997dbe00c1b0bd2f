// Our TLS layer under c-client (OpenSSL 3): implicit TLS ("/ssl") and STARTTLS
// ("/tls", or by itself when the server offers it) for IMAP, POP3, SMTP and NNTP.
//
// TLS 1.2 or later; the chain and the host name are verified against the default
// store (SSL_CERT_FILE and SSL_CERT_DIR are honoured). A certificate that verifies
// is always accepted. One that does not is refused, unless the mailbox carries
// "/novalidate-cert" (the folder adds it when "SSLUnsigned" is set): then the user
// is asked once, shown host, port, subject, issuer, validity and the SHA-256
// fingerprint, and an accepted certificate is pinned for that host and port. A
// pinned certificate is accepted from then on without asking; any other certificate
// that fails verification on that host and port is refused without asking, as a
// changed certificate may be an attack.
//
// Pins live in the file "certificates" of the user directory, one line per server:
//    host:port AB:CD:...:EF
// (host in lower case, the fingerprint as 32 upper-case hex pairs).
#ifndef MAIL_SSLLAYERCC_H
#define MAIL_SSLLAYERCC_H

#include <wx/string.h>

/// Makes c-client use this layer for every TLS connection (SET_SSLDRIVER and
/// SET_SSLSTART). Safe to call again.
void SSLLayerCC_Install();

/// True when c-client's current TLS driver and start function are ours.
bool SSLLayerCC_IsInstalled();

/// The file of pinned certificates: "certificates" in the application's user
/// directory, or in $HOME/.zelmarin without an application.
wxString SSLLayerCC_GetPinFile();

struct net_stream;   // c-client's NETSTREAM

/// True when the connection runs through this layer and its handshake completed
/// with a certificate that was accepted; false for a plain connection.
bool SSLLayerCC_IsStarted(const net_stream *connection);

/// The fingerprint pinned for host and port, empty when there is none.
wxString SSLLayerCC_GetPin(const wxString& host, unsigned long port);

/// The phrase that the failure text for a certificate of an unknown authority
/// carries; the mail error log explains it to the user.
extern const char *SSLLayerCC_UntrustedPhrase;

#endif // MAIL_SSLLAYERCC_H
