// The server-side filter's check of the server's header and what it does
// without settings.
#include "modules/spam/ServerSideFilter.h"

#include "MemoryProfile.h"
#include "Message.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zmtest;

namespace
{

// The header goes in between two others as it is, so it must be empty or end with its own CR LF;
// otherwise the subject would run into it. The result is passed on uncleared, for the caller to
// see whether it was written.
int Check(ServerSideFilter& filter, Profile *profile, const char *header, wxString *result)
{
   const wxString text = wxString("From: a@example.invalid\r\n") + header +
                         "Subject: s\r\n\r\nbody\r\n";
   Message *msg = Message::Create(text);
   const int verdict = filter.DoCheckIfSpam(profile, *msg, wxString(), result);
   msg->DecRef();
   return verdict;
}

} // anonymous namespace

// The configured value has to stand at the start of the header. "YES, hits=7" matches YES, while
// "NO (YES would be spam)" does not, although it contains the word.
TEST(ServerSideFilterTest, TheServersMarkStartsTheHeader)
{
   MemoryProfile *profile = new MemoryProfile;
   ServerSideFilter filter;
   const struct
   {
      const char *name, *value, *header;
      int verdict;
      // Made from the configured name and value, not from the message: the header x-spam-flag is
      // reported as X-Spam-Flag, and the hits are left out.
      const char *result;
   } cases[] =
   {
      { "X-Spam-Flag", "YES", "X-Spam-Flag: YES, hits=7\r\n", 1, "X-Spam-Flag: YES" },
      // the value is compared case-sensitively, the header name is not
      { "X-Spam-Flag", "YES", "X-Spam-Flag: yes\r\n", 0, "unchanged" },
      { "X-Spam-Flag", "YES", "x-spam-flag: YES\r\n", 1, "X-Spam-Flag: YES" },
      { "X-Spam-Flag", "YES", "X-Spam-Flag: NO (YES would be spam)\r\n", 0, "unchanged" },
      { "X-Spam-Flag", "YES", "", 0, "unchanged" },
      // unconfigured it says nothing
      { "", "YES", "X-Spam-Flag: YES\r\n", 0, "unchanged" },
      { "X-Spam-Flag", "", "X-Spam-Flag: YES\r\n", 0, "unchanged" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.name) + "/" + c.value + "/" + c.header);
      // Both settings are written in each round, so the empty ones near the end really replace
      // those before them.
      profile->writeEntry("ServerSpamHeaderName", c.name);
      profile->writeEntry("ServerSpamHeaderValue", c.value);
      wxString result = "unchanged";
      EXPECT_EQ(Check(filter, profile, c.header, &result), c.verdict);
      EXPECT_EQ(result, c.result);
   }
   profile->DecRef();
}

// Reclassifying without a usable destination ends in a warning, while training ends in an error
// whatever the settings.
TEST(ServerSideFilterTest, WithoutSettingsItOnlyWarns)
{
   MemoryProfile *profile = new MemoryProfile;
   ServerSideFilter filter;
   Message *msg = Message::Create("From: a@example.invalid\r\nSubject: s\r\n\r\nbody\r\n");
   LogCapture log;
   ScriptedUI ui;

   filter.DoReclassify(profile, *msg, true);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
      "You need to configure either a server-side folder containing spam or the address "
      "to bounce messages to in order to train the server-side spam filter.")) << log.All();
   // the ham address is no use for spam
   profile->writeEntry("ServerSpamBounceHam", "ham@example.invalid");
   // Without this the warning of the first call would satisfy the next check.
   log.Clear();
   filter.DoReclassify(profile, *msg, true);
   EXPECT_TRUE(log.Contains("You need to configure either")) << log.All();

   log.Clear();
   filter.DoTrain(profile, *msg, true);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Server-side spam filter can't be trained from the client."));
   // The complaints go to the log alone; no dialog may open.
   EXPECT_TRUE(ui.Calls().empty());
   msg->DecRef();
   profile->DecRef();
}
