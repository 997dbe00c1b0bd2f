// What the sending tests share: a profile with the settings of an outgoing
// message and helpers to look into the text it writes.
#ifndef ZMTEST_SENDTESTUTIL_H
#define ZMTEST_SENDTESTUTIL_H

#include "Fixtures.h"
#include "MemoryProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/regex.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

// last: c-client's macros clash with the standard headers
#include "mail/cclient/SendMessageCC.h"

namespace sendtest
{

/// A profile with a dotted host name, no outbox and no copies.
struct Settings
{
   Settings()
      : profile(new zmtest::MemoryProfile("/Profiles"))
   {
      profile->writeEntry("HostName", "example.invalid");
      profile->writeEntry("ReturnAddress", "me@example.invalid");
      profile->writeEntry("PersonalName", "Me Myself");
      profile->writeEntry("KeepCopies", 0L);
      profile->writeEntry("UseXFaces", 0L);
      profile->writeEntry("GuessSender", 0L);
   }
   ~Settings() { profile->DecRef(); }

   std::unique_ptr<SendMessageCC> New(Protocol protocol = Prot_SMTP) const
   {
      return std::unique_ptr<SendMessageCC>(
         static_cast<SendMessageCC *>(SendMessage::Create(profile, protocol)));
   }

   zmtest::MemoryProfile *profile;
};

/// The text of a written message as bytes.
inline std::string Bytes(const wxString& text)
{
   return SendCC_ToBytes(text);
}

/// The header block (up to the blank line, without it) of a message text.
inline std::string HeaderOf(const std::string& text)
{
   const size_t end = text.find("\r\n\r\n");
   return end == std::string::npos ? text : text.substr(0, end + 2);
}

/// The names of the header lines in order (continuation lines skipped).
inline std::vector<std::string> HeaderNames(const std::string& text)
{
   std::vector<std::string> names;
   const std::string header = HeaderOf(text);
   size_t pos = 0;
   while ( pos < header.size() )
   {
      size_t end = header.find("\r\n", pos);
      if ( end == std::string::npos )
         end = header.size();
      const std::string line = header.substr(pos, end - pos);
      if ( !line.empty() && line[0] != ' ' && line[0] != '\t' )
         names.push_back(line.substr(0, line.find(':')));
      pos = end + 2;
   }
   return names;
}

} // namespace sendtest

#endif // ZMTEST_SENDTESTUTIL_H
