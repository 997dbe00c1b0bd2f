// What the tests of the common message operations share: local mailbox files
// under the scratch HOME, configured as folders and opened through c-client.
#ifndef ZMTEST_MAILOPS_MAILOPSFIXTURE_H
#define ZMTEST_MAILOPS_MAILOPSFIXTURE_H

#include "FolderTestText.h"
#include "ScriptedProgress.h"
#include "TestSupport.h"

#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"

#include "HeaderInfoList.h"
#include "Message.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

// Three messages; the second is 8-bit UTF-8 and has a body line that starts
// with "From " (without a date, so that the source mailbox itself reads it back).
inline const char *MSG_LUNCH =
   "From: Ann Other <ann@example.org>\n"
   "To: bob@example.org\n"
   "Cc: carol@example.org\n"
   "Subject: Lunch plans\n"
   "Date: Thu, 01 Jan 2004 10:00:00 +0100\n"
   "Message-ID: <1@example.org>\n"
   "\n"
   "Shall we meet at noon?\n";

inline const char *MSG_REPLY =
   "From: =?UTF-8?Q?D=C3=B6rte?= <doerte@example.org>\n"
   "To: ann@example.org\n"
   "Subject: Re: Lunch plans\n"
   "Date: Fri, 02 Jan 2004 10:00:00 +0100\n"
   "Message-ID: <2@example.org>\n"
   "References: <1@example.org>\n"
   "MIME-Version: 1.0\n"
   "Content-Type: text/plain; charset=utf-8\n"
   "Content-Transfer-Encoding: 8bit\n"
   "\n"
   "Gerne, um zw\xc3\xb6lf. Gr\xc3\xbc\xc3\x9f" "e\n"
   "From x\n"
   "Still the same message.\n";

inline const char *MSG_OTHER =
   "From: carol@example.org\n"
   "To: bob@example.org\n"
   "Subject: Minutes\n"
   "Date: Sat, 03 Jan 2004 10:00:00 +0100\n"
   "Message-ID: <3@example.org>\n"
   "\n"
   "See attached minutes.\n";

class MailOpsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ClearAsserts();
      m_home = wxGetHomeDir().ToStdString();
      for ( const char *f : { "box", "copy", "trash", "saved", "mbx" } )
         unlink((m_home + "/" + f).c_str());

      std::string config;
      for ( const char *name : { "Box", "Copy", "Trash", "Saved", "Mbx" } )
      {
         std::string file = name;
         file[0] = char(tolower(file[0]));
         config += std::string("[Profiles/") + name + "]\nType=1\nTryCreate=1\nPath=" +
                   m_home + "/" + file + "\n";
      }
      config += "[Profiles/News]\nType=4\nNewsHost=news.example.org\nPath=comp.test\n";
      // new mail is announced on every open: not what these tests look at
      config += "[Profiles]\nTrashFolder=Trash\nShowNewMail=0\nNewMailPlaySound=0\n";
      m_file = m_dir.File("Z.conf");
      ASSERT_TRUE(WriteFile(m_file, config));
      m_root = StartTestConfig(m_file, &m_app);
      ASSERT_NE(m_root, nullptr);
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      MfStatusCache::CleanUp();
      unlink((CacheFile::GetCacheDirName() + "/status").ToStdString().c_str());
      EndTestConfig(&m_app, &m_root);
   }

   /// Writes the messages as the unix mailbox of the folder "Box" (or another).
   void WriteBox(const std::vector<std::string>& msgs, const std::string& file = "box")
   {
      std::string text;
      for ( const std::string& m : msgs )
         text += "From sender@example.org Thu Jan  1 10:00:00 2004\n" + m + "\n";
      ASSERT_TRUE(WriteFile(m_home + "/" + file, text));
   }

   /// Sets an option in the profile of the configured folder.
   void SetOption(const char *folder, const char *key, long value)
   {
      ZFolder_obj f(ZFolder::Get(folder));
      ASSERT_TRUE(f);
      Profile *p = f->GetProfile();
      p->writeEntry(key, value);
      p->DecRef();
   }

   void SetOption(const char *folder, const char *key, const wxString& value)
   {
      ZFolder_obj f(ZFolder::Get(folder));
      ASSERT_TRUE(f);
      Profile *p = f->GetProfile();
      p->writeEntry(key, value);
      p->DecRef();
   }

   /// The opened folder; the test fails without one.
   MailFolder *Open(const char *name)
   {
      ZFolder_obj f(ZFolder::Get(name));
      EXPECT_TRUE(f) << name;
      if ( !f )
         return nullptr;
      MailFolder *mf = MailFolder::OpenFolder(f.Get());
      EXPECT_TRUE(mf) << "cannot open " << name;
      return mf;
   }

   /// Closes the folder so that the next Open() reads the file again.
   void Close(const char *name)
   {
      ZEventManager::DispatchPending();
      ZFolder_obj f(ZFolder::Get(name));
      MailFolder::CloseFolder(f.Get(), false);
      ZEventManager::DispatchPending();
   }

   static MailFolderCmn *Cmn(MailFolder *mf) { return static_cast<MailFolderCmn *>(mf); }

   /// The UIDs of the folder in msgno order.
   static UIdArray Uids(MailFolder *mf) { return ListedUids(mf); }

   /// The status bits of a message, fresh from the folder; a failure without one.
   static int Status(MailFolder *mf, UIdType uid)
   {
      Message *msg = mf->GetMessage(uid);
      if ( !msg )
      {
         ADD_FAILURE() << "no message of UID " << uid;
         return 0;
      }
      const int status = msg->GetStatus();
      msg->DecRef();
      return status;
   }

   /// The whole texts of the folder's messages as bytes, in msgno order.
   static std::vector<std::string> Texts(MailFolder *mf)
      { return MessageTexts(mf, Uids(mf)); }

   ScratchDir m_dir{"mailops"};
   std::string m_home, m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<TestApp> m_app;
   ScriptedUI m_ui;
};

} // namespace zmtest

#endif // ZMTEST_MAILOPS_MAILOPSFIXTURE_H
