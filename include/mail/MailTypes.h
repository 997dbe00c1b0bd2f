// Value types shared by the folder code: message numbers, UIDs and arrays of them.
#ifndef MAIL_MAILTYPES_H
#define MAIL_MAILTYPES_H

#include <vector>

/// A message's unique identifier within its folder.
typedef unsigned long UIdType;

/// A message's position in its folder, counted from 1.
typedef unsigned long MsgnoType;

/// No UID (also the end mark of a Sequence walk).
inline constexpr UIdType UID_ILLEGAL = (UIdType)-1;

/// No message number: positions start at 1.
inline constexpr MsgnoType MSGNO_ILLEGAL = 0;

/// UIDs or message numbers, in the order the caller gave them.
typedef std::vector<UIdType> UIdArray;

#endif // MAIL_MAILTYPES_H
