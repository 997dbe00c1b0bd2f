// What the draft and autosave tests share: one program session with local
// mailboxes (a drafts folder holding stored drafts, an inbox with a received
// message that pretends to be a draft), and helpers reading the autosave files.
#ifndef ZMTEST_DRAFTSTESTUTIL_H
#define ZMTEST_DRAFTSTESTUTIL_H

#include "MessageEditor.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "PersMsgBox.h"
#include "gui/dialogs/PersMessageBox.h"

#include "../composer/ComposerTestUtil.h"

#include "Fixtures.h"
#include "FixtureUtil.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zmtest
{

/// The folder tree changes sent while it lives.
class TreeEventRecorder : public ZEventReceiver
{
public:
   TreeEventRecorder() { m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange); }
   ~TreeEventRecorder() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      auto& change = static_cast<ZEventFolderTreeChangeData&>(event);
      events.push_back({ change.GetFolderFullName(), change.GetChangeKind() });
      return true;
   }

   std::vector<std::pair<wxString, int>> events;

private:
   ZEventManager::Handle m_handle;
};

inline std::string ReadWhole(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream out;
   out << in.rdbuf();
   return out.str();
}

class DraftsSuite : public ComposerSuite
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      AppSession& s = *ms_session;
      static ScratchDir s_home("drafts-home");
      const std::string mail = s_home.Path() + "/mail";
      std::filesystem::create_directories(mail);
      ms_mailDir = mail;

      // stored drafts, as an earlier run wrote them
      ASSERT_TRUE(WriteMbox(mail + "/Stored", {
         "From: Me Myself <me@example.org>\nTo: ann@example.com\nCc: bob@example.com\n"
         "Bcc: carl@example.com\nSubject: Half done\nMessage-ID: <d1@example.org>\n"
         "MIME-Version: 1.0\nX-Z-Draft: Yes\nX-Z-Geometry: 1x2-nonsense\n"
         "FCC: first\nFCC: second, third\nx-z-draft: lower\nX-Extra: kept\n"
         "Date: Mon, 7 Dec 2026 10:00:00 +0100\n\nThe text so far.\n",
         "From: Me Myself <me@example.org>\nNewsgroups: comp.test\n"
         "Subject: An article\nX-Z-Draft: Yes\n\nArticle text.\n" }));
      s.Config().MboxFolder("Stored", mail + "/Stored");
      // a received message that claims to be a draft
      ASSERT_TRUE(WriteMbox(mail + "/Inbox", {
         MboxMessage("Eve <eve@example.net>", "Innocent",
                     "X-Z-Draft: Yes\nFCC: Stored\nX-Z-Geometry: M\n", "Hello.\n") }));
      s.Config().MboxFolder("Inbox", mail + "/Inbox");

      s.Config().SetGlobal("ReturnAddress", "me@example.org");
      s.Config().SetGlobal("PersonalName", "Me Myself");
      s.Config().SetGlobal("KeepCopies", 0L);
      s.Config().SetGlobal("ComposeInsertSignature", 0L);
      s.Config().SetGlobal("DraftsFolder", "Stored");
      AppOptions options;
      options.home = s_home.Path();
      // mailboxes open only below the home, the autosave files included
      options.userDir = s_home.Path() + "/user";
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
      // attaching asks nothing
      wxPMessageBoxDisable(GetPersMsgBoxName(M_MSGBOX_MIME_TYPE_CORRECT), wxYES);
   }

   void SetUp() override
   {
      std::filesystem::remove_all(AutoSaveDir());
      Global()->writeEntry("DraftsFolder", wxString("Stored"));
      Global()->writeEntry("DraftsDelete", 1L);
   }

   void TearDown() override
   {
      ComposerSuite::TearDown();
      std::filesystem::remove_all(AutoSaveDir());
   }

   static Profile *Global() { return zApp->GetProfile(); }
   static std::string AutoSaveDir() { return GetComposerAutoSaveDir().ToStdString(); }

   /// The plain files of the autosave directory (no hidden ones).
   static std::vector<std::string> AutoSaveFiles()
   {
      std::vector<std::string> files;
      std::error_code ec;
      for ( const auto& e : std::filesystem::directory_iterator(AutoSaveDir(), ec) )
      {
         const std::string name = e.path().filename().string();
         if ( name[0] != '.' )
            files.push_back(name);
      }
      return files;
   }

   /// A new composer with a subject, a recipient and the text typed.
   static wxComposeView *WrittenComposer(const wxString& text)
   {
      wxComposeView *cv = NewComposer();
      if ( !cv )
         return nullptr;
      cv->SetSubject("Autosaved");
      cv->AddTo("ann@example.com");
      Type(cv, text);
      return cv;
   }

   static void Type(wxComposeView *cv, const wxString& text)
   {
      wxTextCtrl *editor = EditorText(cv);
      ASSERT_TRUE(editor);
      editor->AppendText(text);
      // as the user's typing leaves it
      editor->MarkDirty();
   }

   /// The composers opened since the list was taken.
   static std::vector<wxComposeView *> NewSince(const std::vector<wxComposeView *>& before)
   {
      std::vector<wxComposeView *> added;
      for ( wxComposeView *cv : wxComposeView::GetAll() )
         if ( std::find(before.begin(), before.end(), cv) == before.end() )
            added.push_back(cv);
      return added;
   }

   /// Message n (from 1) of a folder file as c-client reads it back.
   static wxString StoredText(const char *folderName, UIdType uid)
   {
      wxString text;
      if ( ZFolder *folder = ZFolder::Get(folderName) )
      {
         if ( MailFolder *mf = MailFolder::OpenFolder(folder) )
         {
            if ( Message *msg = mf->GetMessage(uid) )
            {
               msg->WriteToString(text, true);
               msg->DecRef();
            }
            mf->DecRef();
         }
         folder->DecRef();
      }
      return text;
   }

   /// The composer's attachments held in memory, as "name: bytes".
   static std::vector<std::string> DataParts(wxComposeView *cv)
   {
      std::vector<std::string> parts;
      MessageEditor *editor = cv->GetEditor();
      for ( EditorContentPart *p = editor->GetFirstPart(); p; p = editor->GetNextPart() )
      {
         if ( p->GetType() == EditorContentPart::Type_Data )
            parts.push_back(p->GetName().ToStdString() + ": " +
                            std::string(static_cast<const char *>(p->GetData()),
                                        p->GetSize()));
         p->DecRef();
      }
      return parts;
   }

   /// Attaches the bytes as a file of that name and type.
   static void AttachData(wxComposeView *cv, const std::string& bytes, const char *type,
                          const char *name)
   {
      void *data = malloc(bytes.size() ? bytes.size() : 1);
      memcpy(data, bytes.data(), bytes.size());
      cv->InsertData(data, bytes.size(), type, name);
   }
};

} // namespace zmtest

#endif // ZMTEST_DRAFTSTESTUTIL_H
