// What the composer tests share: one program session for the test program, with
// a local mailbox to reply to, and the means of reaching a composer's windows.
#ifndef ZMTEST_COMPOSERTESTUTIL_H
#define ZMTEST_COMPOSERTESTUTIL_H

#include "AppSession.h"
#include "../frames/FrameTestUtil.h"
#include "ConfigFixture.h"

#include "Composer.h"
#include "MailFolder.h"
#include "Message.h"
#include "MessageEditor.h"
#include "ZFolder.h"
#include "gui/compose/ComposeRcpt.h"
#include "gui/compose/ComposeView.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <vector>

namespace zmtest
{

/// Message 1 of a configured folder, opened for the test; both are released
/// when it goes.
class FolderMessage
{
public:
   explicit FolderMessage(const char *folderName)
   {
      if ( ZFolder *folder = ZFolder::Get(folderName) )
      {
         m_folder = MailFolder::OpenFolder(folder);
         folder->DecRef();
      }
      if ( m_folder )
         m_msg = m_folder->GetMessage(1);
   }
   ~FolderMessage()
   {
      SafeDecRef(m_msg);
      SafeDecRef(m_folder);
   }

   Message *Get() const { return m_msg; }

private:
   MailFolder *m_folder = nullptr;
   Message *m_msg = nullptr;

   FolderMessage(const FolderMessage&) = delete;
   FolderMessage& operator=(const FolderMessage&) = delete;
};

class ComposerSuite : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      AppSession& s = *ms_session;
      // the mail library keeps the first home it sees for the whole process
      static ScratchDir s_home("composer-home");
      const std::string mail = s_home.Path() + "/mail";
      std::filesystem::create_directories(mail);
      const std::string message =
         MboxMessage("Ann Lee <ann@example.com>", "Lunch",
                     "To: me@example.org\nMessage-Id: <lunch@example.com>\n");
      ASSERT_TRUE(WriteMbox(mail + "/Local", { message }));
      ASSERT_TRUE(WriteMbox(mail + "/Other", { message }));
      s.Config().MboxFolder("Local", mail + "/Local");
      s.Config().MboxFolder("Other", mail + "/Other");
      // a message in a thread, to answer
      ASSERT_TRUE(WriteMbox(mail + "/Thread", {
         "From: Ann Lee <ann@example.com>\nTo: me@example.org\nSubject: Plans\n"
         "Date: Mon, 7 Dec 2026 10:00:00 +0100\nMessage-ID: <m1@example.test>\n"
         "References: <m0@example.test>\n\nShall we?\n" }));
      s.Config().MboxFolder("Thread", mail + "/Thread");
      // a message to three people, to answer them all
      ASSERT_TRUE(WriteMbox(mail + "/Group", {
         "From: Ann Lee <ann@example.com>\nTo: Bob Stone <bob@example.com>\n"
         "Cc: Carol Diaz <carol@example.com>\nSubject: Meeting\n"
         "Date: Tue, 8 Dec 2026 09:00:00 +0100\nMessage-ID: <g1@example.test>\n\n"
         "Tomorrow?\n" }));
      s.Config().MboxFolder("Group", mail + "/Group");
      // an outbox to queue in, used only while a test turns "UseOutBox" on
      ASSERT_TRUE(WriteMbox(mail + "/Outbox", { }));
      s.Config().MboxFolder("Outbox", mail + "/Outbox");
      ms_mailDir = mail;
      s.Config().SetGlobal("ReturnAddress", "me@example.org");
      s.Config().SetGlobal("PersonalName", "Me Myself");
      // no sent mail row unless a test adds one
      s.Config().SetGlobal("KeepCopies", 0L);
      // a composer's template asks for no signature file
      s.Config().SetGlobal("ComposeInsertSignature", 0L);
      AppOptions options;
      options.home = s_home.Path();
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   void TearDown() override
   {
      // no composer outlives its test
      std::vector<wxComposeView *> open = wxComposeView::GetAll();
      for ( wxComposeView *cv : open )
         cv->Destroy();
      Session().Settle();
      Session().UI().ClearCalls();
   }

   static AppSession& Session() { return *ms_session; }

   static wxComposeView *NewComposer()
   {
      Composer *cv = Composer::CreateNewMessage(MailFolder::Params(MailFolder::REPLY));
      wxComposeView *view = dynamic_cast<wxComposeView *>(cv);
      if ( view )
         Session().Settle();
      return view;
   }

   static wxTextCtrl *EditorText(wxComposeView *cv)
   {
      return cv->GetEditor()
               ? FindByName<wxTextCtrl>("text", cv->GetEditor()->GetWindow()) : nullptr;
   }

   static wxButton *EditorButton(wxComposeView *cv, int id)
   {
      return cv->GetEditor()
               ? dynamic_cast<wxButton *>(cv->GetEditor()->GetWindow()->FindWindow(id))
               : nullptr;
   }

   static inline AppSession *ms_session = nullptr;
   static inline std::string ms_mailDir;
};

} // namespace zmtest

#endif // ZMTEST_COMPOSERTESTUTIL_H
