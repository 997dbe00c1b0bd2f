// A message of text with the status, size and date a folder would give it.
#ifndef ZMTEST_FAKEMESSAGE_H
#define ZMTEST_FAKEMESSAGE_H

#include "Message.h"

#include <string>

namespace zmtest
{

/// A message of the text (LF line ends become CR LF) with that status; its
/// size is that of the text, its date day 20000 since 1970.
Message *MakeMessage(const std::string& text, int status = 0);

} // namespace zmtest

#endif // ZMTEST_FAKEMESSAGE_H
