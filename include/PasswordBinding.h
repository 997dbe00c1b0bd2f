// A stored password goes only to the server it was stored for. Next to each
// stored password entry ("Password", "MailHostPw", "NewsHostPw") the
// configuration keeps, under the password's name followed by "Server", the
// peer it was entered or last used for: service, login and server. Whatever
// later changes the server or the login of a folder or an identity (a hand
// edit, shared settings, an identity read first), the password is not handed
// to another peer: the user is asked instead.
#ifndef PASSWORDBINDING_H
#define PASSWORDBINDING_H

#include <wx/string.h>

class Profile;
class ZFolder;

/// The peer text a password is bound with: "<service>://<login>@<server>",
/// the server as configured ("host", "host:port", "[v6]:port") with its host
/// in lower case, the login escaped ('%', '@', '$', '\\' and controls as %XX).
wxString PasswordPeer(const wxString& service, const wxString& server, const wxString& login);

/// The peer of a folder's password: its service, server and login; empty for
/// a folder without a server.
wxString FolderPasswordPeer(const ZFolder *folder);

/// The entry holding the binding of the password entry of this name.
wxString PasswordBindingName(const wxString& passwordName);

/// The stored form of the password entry as the profile reads it, when it may
/// go to the peer: bound to it, or stored at the profile's own level by a
/// version that bound nothing (it is then bound to the peer now). Empty
/// otherwise; *elsewhere (when given) tells that a password is stored but
/// bound to another peer, or not bound and inherited from elsewhere.
wxString ReadBoundPassword(Profile *profile, const wxString& name, const wxString& peer,
                           bool *elsewhere = nullptr);

/// The peer of the password for sending mail (or, with news, posting) as the
/// profile reads its server and login: "smtp://..." or "nntp://...".
wxString SendPasswordPeer(const Profile *profile, bool news);

/// Records at the profile's own level that its password entry is for the peer.
bool BindPassword(Profile *profile, const wxString& name, const wxString& peer);

/// Stores the password (its stored form) for the peer where the profile reads
/// it from: the identity in use when that has one of its own, else the
/// profile's own level. False when it could not be written.
bool StoreBoundPassword(Profile *profile, const wxString& name, const wxString& stored,
                        const wxString& peer);

/// Binds the passwords stored at the profile's own level (with a folder, its
/// password too) to the peers its settings name now: after the user set the
/// server, login or password in a dialog.
void RebindOwnPasswords(Profile *profile, const ZFolder *folder);

/// Binds every stored password that is not bound yet to the peer it goes to
/// now: those of the global profile, of every folder and of every identity.
/// Run once, at the first start of a version that binds passwords, before any
/// shared settings are merged.
void BindStoredPasswords();

/// The host and port of a configured server ("host", "host:port", "[v6]" or
/// "[v6]:port"; the brackets stay off the host), port 0 when none is given;
/// false for an empty host or a port that is no number.
bool SplitServerName(const wxString& server, wxString *host, unsigned long *port);

#endif // PASSWORDBINDING_H
