// Playing event sounds.
#ifndef SOUND_H
#define SOUND_H

#include <wx/string.h>

/// Plays a sound file, or, with isAlias, the desktop's sound of that system
/// event name ("MailBeep" is the new-mail sound), without waiting for it.
/// False when it cannot be played.
bool ZPlaySound(const wxString& nameOrFile, bool isAlias);

/// What plays the sounds; tests install one that records the requests.
typedef bool (*ZSoundPlayer)(const wxString& nameOrFile, bool isAlias);
ZSoundPlayer ZSound_SetPlayer(ZSoundPlayer player);

#endif // SOUND_H
