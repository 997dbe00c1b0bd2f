// What a listing asks the server for: the envelopes of exactly the lines it
// lacks, in one command, however scattered they are; nothing again that it
// holds; and the look-ahead it widened for that is narrow again afterwards,
// so that reading one message fetches one message.
#include "../folders/FolderServerTest.h"

#include "mail/Sequence.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "ZEvent.h"

#include <wx/log.h>

#include <memory>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

class FetchSetTest : public FolderServerTest
{
protected:
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      CClient_SetMailDebug(false);
      FolderServerTest::TearDown();
   }

   // the sets of the FETCH commands c-client sent ("3,5:7"), in order
   static std::vector<wxString> FetchSets(const zmtest::LogCapture& log)
   {
      std::vector<wxString> sets;
      for ( const auto& r : log.Records() )
      {
         const int at = r.text.Find("Mail log: ");
         if ( at == wxNOT_FOUND )
            continue;
         const wxString line = r.text.Mid(at + 10);
         if ( line.StartsWith("*") )
            continue;
         wxString rest = line.AfterFirst(' ');
         if ( rest.StartsWith("UID ") )
            rest = "UID " + rest.Mid(4).AfterFirst(' ').BeforeFirst(' ');
         else if ( rest.StartsWith("FETCH ") )
            rest = rest.AfterFirst(' ').BeforeFirst(' ');
         else
            continue;
         if ( line.AfterFirst(' ').Contains("FETCH ") )
            sets.push_back(rest);
      }
      return sets;
   }

   MailFolder *OpenWithLog(const std::string& user, const wxString& name)
   {
      ZFolder_obj folder(ImapFolder(name, user, "INBOX"));
      Set(folder.Get(), "MailDebug", 1L);
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      ZEventManager::DispatchPending();
      return mf;
   }
};

wxString Join(const std::vector<wxString>& v)
{
   wxString s;
   for ( const wxString& x : v )
      s << (s.empty() ? "" : " | ") << x;
   return s;
}

} // anonymous namespace

TEST_F(FetchSetTest, ScatteredLinesInOneCommandNamingOnlyThem)
{
   const std::string user = NewUser("scattered", 12);
   MailFolder_obj mf(OpenWithLog(user, "Scattered"));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();

   // as a sorted view asks for the lines of its first screen
   HeaderEntries h(12);
   Sequence seq;
   for ( UIdType m : { 2, 5, 6, 7, 9, 12 } )
      seq.Add(m);
   zmtest::LogCapture log;
   ASSERT_EQ(mf->GetHeaderInfo(h.array, seq), 6u);
   EXPECT_EQ(FetchSets(log), std::vector<wxString>({ "2,5:7,9,12" })) << Join(FetchSets(log));

   for ( unsigned long m = 1; m <= 12; m++ )
   {
      const bool asked = m == 2 || (m >= 5 && m <= 7) || m == 9 || m == 12;
      EXPECT_EQ(mail_elt(stream, m)->cclientPrivate.msg.env != NIL, asked) << m;
      EXPECT_EQ(h.array[m - 1]->IsValid(), asked) << m;
   }

   // the lines it has are not asked for again; the rest come in one command
   log.Clear();
   Sequence more;
   more.AddRange(4, 10);
   ASSERT_EQ(mf->GetHeaderInfo(h.array, more), 7u);
   EXPECT_EQ(FetchSets(log), std::vector<wxString>({ "4,8,10" })) << Join(FetchSets(log));
   EXPECT_EQ(h.array[7]->GetUId(), 8u);
}

TEST_F(FetchSetTest, ListingEverythingLeavesTheLookAheadAsItWas)
{
   const std::string user = NewUser("lookback", 30);
   MailFolder_obj mf(OpenWithLog(user, "LookBack"));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   const long before = (long)mail_parameters(stream, GET_LOOKAHEAD, nullptr);

   // the first lines, as a view opens
   HeaderInfoList *hil = mf->GetHeaders();
   ASSERT_TRUE(hil);
   hil->CacheMsgnos(1, 5);
   EXPECT_EQ((long)mail_parameters(stream, GET_LOOKAHEAD, nullptr), before);

   // a message read now brings its own structure, not that of the 25 others
   // the listing hasn't asked for
   zmtest::LogCapture log;
   Message *msg = mf->GetMessage(hil->GetItemByIndex(2)->GetUId());
   ASSERT_TRUE(msg);
   EXPECT_FALSE(msg->FetchText().empty());
   for ( const wxString& set : FetchSets(log) )
      EXPECT_FALSE(set.Contains(":") || set.Contains(",")) << Join(FetchSets(log));
   for ( unsigned long m = 6; m <= 30; m++ )
      EXPECT_EQ(mail_elt(stream, m)->cclientPrivate.msg.env, nullptr) << m;
   msg->DecRef();

   // and the rest of the listing still comes in one command (c-client names
   // the message it was asked for first, then those it looks ahead to)
   log.Clear();
   hil->CacheMsgnos(1, 30);
   EXPECT_EQ(FetchSets(log), std::vector<wxString>({ "6,7:30" })) << Join(FetchSets(log));
   EXPECT_EQ(hil->GetItemByIndex(29)->GetUId(), 30u);
   hil->DecRef();
}
