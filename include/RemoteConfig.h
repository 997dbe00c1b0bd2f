// The message that carries shared settings between installations: its marker,
// what never goes into it, and the date of the one last read or written. The
// store and the retrieval themselves are declared in Upgrade.h.
#ifndef REMOTECONFIG_H
#define REMOTECONFIG_H

#include <wx/string.h>

#include <cstdint>
#include <ctime>

/// The first line of the message's body; the settings follow it.
extern const char *const RemoteConfigMarker;

/// The subject that alone marks the configuration message.
extern const char *const RemoteConfigSubject;

/// Whether an entry of this name, in the group of this absolute path, may be
/// stored in or taken from the message: only the filters, identities and
/// folders are shared; passwords, every option naming a command, file,
/// directory, library or script, the identity chosen and where copies of the
/// mail go stay on this machine.
bool RemoteConfigEntryTravels(const wxString& group, const wxString& name);

/// The date of the configuration message last retrieved or stored in this run
/// (seconds since 1970), 0 when there was none. Storing asks before it
/// replaces a message dated later.
int64_t GetRemoteConfigDate();
void SetRemoteConfigDate(int64_t date);

/// The time as a Date header wants it (RFC 5322, English names, the local
/// time with its numeric zone).
wxString FormatDate(time_t when);

#endif // REMOTECONFIG_H
