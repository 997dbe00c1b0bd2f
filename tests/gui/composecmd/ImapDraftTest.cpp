// A draft on the IMAP server, saved and reopened again and again, keeps its
// text to the byte.
#include "ComposeCmdTest.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "ZFolder.h"

using namespace zmtest;

namespace
{

class ImapDraft : public ComposeCmdSuite
{
protected:
   // Null if the folder cannot be opened, is empty or does not give its last message; *stored is
   // written only when the message was fetched.
   static wxComposeView *ReopenLast(const char *folderName, std::string *stored);
};

// the last message of the folder in a composer, as Edit in composer does
wxComposeView *ImapDraft::ReopenLast(const char *folderName, std::string *stored)
{
   wxComposeView *cv = nullptr;
   ZFolder_obj folder(ZFolder::Get(folderName));
   if ( !folder )
      return nullptr;
   MailFolder *mf = MailFolder::OpenFolder(folder.Get());
   if ( !mf )
      return nullptr;
   const MsgnoType count = mf->GetMessageCount();
   HeaderInfoList *hil = count ? mf->GetHeaders() : nullptr;
   if ( hil )
   {
      // Items count from 0, so with five messages the last is item 4. The UID has to be copied out
      // before the list is released.
      const UIdType uid = hil->GetItemByIndex(count - 1)->GetUId();
      hil->DecRef();
      if ( Message *msg = mf->GetMessage(uid) )
      {
         wxString text;
         // The headers are needed too, as the caller looks for the blank line that ends them.
         // ISO-8859-1 then gives one byte per character.
         msg->WriteToString(text, true);
         *stored = text.ToStdString(wxConvISO8859_1);
         cv = dynamic_cast<wxComposeView *>(Composer::EditMessage(zApp->GetProfile(), msg));
      }
   }
   mf->DecRef();
   Session().Settle();
   return cv;
}

} // anonymous namespace

TEST_F(ImapDraft, SavedAndReopenedFiveTimesKeepsItsBody)
{
   Global()->writeEntry("DraftsFolder", wxString("ImapDrafts"));
   wxComposeView *cv = WithText("body\n");
   ASSERT_TRUE(cv);
   cv->SetSubject("Draft");
   cv->AddRecipients("ann@example.com", Recipient_To, false);
   for ( int n = 0; n < 5; n++ )
   {
      SCOPED_TRACE(testing::Message() << "save " << n + 1);
      ASSERT_TRUE(cv->SaveAsDraft()) << Session().AllLogged();
      std::string stored;
      wxComposeView *again = ReopenLast("ImapDrafts", &stored);
      ASSERT_TRUE(again) << Session().AllLogged();
      // The first blank line ends the headers, and 4 skips its CR LF CR LF. The rest must be
      // exactly the body.
      const size_t start = stored.find("\r\n\r\n");
      ASSERT_NE(start, std::string::npos) << stored;
      EXPECT_EQ(stored.substr(start + 4), "body\r\n");
      EXPECT_EQ(Text(again), "body\n");
      // The next round saves the reopened draft, so a line end gained or lost in one round would
      // add up over the five.
      cv = again;
   }
   Global()->DeleteEntry("DraftsFolder");
}
