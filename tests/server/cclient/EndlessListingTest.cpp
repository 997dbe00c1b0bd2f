// A server that goes on listing without end: the listing is cut off after its
// bound with an error, what came before arrives and nothing after, the connection
// is closed, and the folder opens and lists again.
#include "CClientTestHelpers.h"

#include "ASMailFolder.h"
#include "ListReceiver.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/FolderListing.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<ASMailFolder> ASMailFolder_obj;

wxString CutOff(const wxString& folder)
{
   return "The server did not end the list of subfolders of the folder '" + folder +
          "' in time";
}

// The first listing sends "n0", "n1", ... for a long while (without the bound the
// client would wait it out), later ones "again" and the end.
cctest::ScriptServer::Script EndlessThenShort(std::shared_ptr<std::atomic<int>> listings)
{
   return [listings](cctest::ScriptConn& c) {
      cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN",
                         cctest::ListingHook([&](cctest::ScriptConn& conn,
                                                 const std::string& tag) {
         if ( (*listings)++ == 0 )
         {
            if ( !cctest::ListWithoutEnd(conn, 20) )
               return;
         }
         else
            conn.Send("* LIST (\\HasNoChildren) \"/\" \"again\"\r\n");
         conn.Send(tag + " OK done\r\n");
      }));
   };
}

// A news server: the first LIST lists groups "n0", "n1", ... for a long while,
// later ones "again" and the end. Nothing of NNTP tells the client the
// connection went, as IMAP's end of a cut stream does.
cctest::ScriptServer::Script NewsEndlessThenShort(std::shared_ptr<std::atomic<int>> listings)
{
   return [listings](cctest::ScriptConn& c) {
      if ( !c.Send("200 scripted news server ready\r\n") )
         return;
      std::string line;
      while ( c.ReadLine(&line) )
      {
         std::string verb = line.substr(0, line.find(' '));
         for ( char& ch : verb )
            ch = char(toupper((unsigned char)ch));
         if ( verb == "QUIT" )
         {
            c.Send("205 bye\r\n");
            return;
         }
         if ( verb == "MODE" )
         {
            c.Send("200 reader\r\n");
         }
         else if ( verb == "CAPABILITIES" )
         {
            c.Send("101 capabilities\r\nVERSION 2\r\nREADER\r\nLIST ACTIVE\r\n.\r\n");
         }
         else if ( verb == "LIST" && line.find("EXTENSIONS") != std::string::npos )
         {
            c.Send("503 no extensions\r\n");
         }
         else if ( verb == "LIST" )
         {
            c.Send("215 list follows\r\n");
            if ( (*listings)++ == 0 )
            {
               if ( !cctest::ListWithoutEnd(c, 20, [](const std::string& name) {
                       return name + " 1 1 y\r\n";
                    }) )
                  return;
            }
            else
               c.Send("again 1 1 y\r\n");
            c.Send(".\r\n");
         }
         else
         {
            c.Send("500 what?\r\n");
         }
      }
   };
}

// the names as they come; whether one came after the listing was cut off
class Lister : public ListEventReceiver
{
public:
   Lister(const zmtest::LogCapture& log, const wxString& folder)
      : m_log(log), m_cutOff(CutOff(folder)) { }

   void OnListFolder(const wxString& name, wxChar, long) override
   {
      names.push_back(name);
      if ( m_log.Contains(m_cutOff) )
         afterCut++;
   }
   void OnNoMoreFolders() override { ends++; }

   std::vector<wxString> names;
   int afterCut = 0, ends = 0;

private:
   const zmtest::LogCapture& m_log;
   wxString m_cutOff;
};

class EndlessListing : public ::testing::Test
{
protected:
   void SetUp() override
   {
      cctest::Prepare();
      zmtest::ClearAsserts();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
      m_limit = FolderListing_GetTimeLimit();
   }

   void TearDown() override
   {
      FolderListing_SetTimeLimit(m_limit);
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   ZFolder *Server(const wxString& name, int port, bool tls)
   {
      ZFolder *f = ZFolder::Create(name, ZF_IMAP, false);
      if ( !f )
         return nullptr;
      Profile *p = f->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("localhost:%d", port));
      p->writeEntry("Path", wxString());
      p->writeEntry("UseSSL", tls ? 3L : 0L);
      p->DecRef();
      f->SetAuthInfo("tester", "s3cret");
      f->AddFlags(ZF_FLAG_HAS_CHILDREN);
      return f;
   }

   ZFolder *NewsServer(const wxString& name, int port)
   {
      ZFolder *f = ZFolder::Create(name, ZF_NNTP, false);
      if ( !f )
         return nullptr;
      Profile *p = f->GetProfile();
      p->writeEntry("NewsHost", wxString::Format("localhost:%d", port));
      p->writeEntry("Path", wxString());
      p->DecRef();
      f->AddFlags(ZF_FLAG_ANONYMOUS | ZF_FLAG_HAS_CHILDREN);
      return f;
   }

   /// A first listing of the folder, cut off after a short bound, then a second
   /// one, which the server answers with "again" (its listings counted).
   void ListCutOffThenAgain(ZFolder *folder, const wxString& name,
                            const std::atomic<int>& listings)
   {
      zmtest::LogCapture log;
      FolderListing_SetTimeLimit(300);
      {
         ASMailFolder_obj asmf(ASMailFolder::OpenFolder(folder));
         ASSERT_TRUE(asmf) << log.All();
         Lister lister(log, name);
         EXPECT_TRUE(lister.List(asmf.Get(), "*"));
         ZEventManager::DispatchPending();

         // cut off by the bound, not ended when the server stopped by itself
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, CutOff(name))) << log.All();
         // what came before the bound, in order, and nothing after it
         ASSERT_FALSE(lister.names.empty()) << log.All();
         for ( size_t n = 0; n < lister.names.size(); n++ )
            ASSERT_EQ(lister.names[n], "n" + std::to_string(n));
         EXPECT_EQ(lister.afterCut, 0);
         EXPECT_EQ(lister.ends, 1);
      }

      // the cut connection was closed (the server serves one at a time) and a new
      // one lists as usual
      FolderListing_SetTimeLimit(m_limit);
      ASMailFolder_obj again(ASMailFolder::OpenFolder(folder));
      ASSERT_TRUE(again) << log.All();
      Lister lister(log, name);
      EXPECT_TRUE(lister.List(again.Get(), "*"));
      ZEventManager::DispatchPending();
      EXPECT_EQ(lister.names, std::vector<wxString>({ "again" })) << log.All();
      EXPECT_EQ(lister.ends, 1);
      EXPECT_EQ(listings.load(), 2);
      MailFolder::CloseAll();
   }

   zmtest::TrustedTestCA m_trust;
   zmtest::ScratchDir m_dir{"endlesslisting"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   long m_limit = 0;
};

} // anonymous namespace

TEST_F(EndlessListing, IsCutOffAfterTheBoundAndTheFolderListsAgain)
{
   for ( const bool tls : { false, true } )
   {
      const wxString name = tls ? "Endless TLS" : "Endless plain";
      SCOPED_TRACE(name);
      auto listings = std::make_shared<std::atomic<int>>(0);
      cctest::ScriptServer server(EndlessThenShort(listings), "127.0.0.1", tls);
      ASSERT_TRUE(server.Ok());
      ZFolder_obj folder(Server(name, server.Port(), tls));
      ASSERT_TRUE(folder);
      ListCutOffThenAgain(folder.Get(), name, *listings);
   }
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

// nothing in NNTP ends a cut stream: the folder is closed with it, so the next
// open makes a new connection instead of using the broken one
TEST_F(EndlessListing, ANewsServerIsCutOffAndListsAgainOnANewConnection)
{
   auto listings = std::make_shared<std::atomic<int>>(0);
   cctest::ScriptServer server(NewsEndlessThenShort(listings));
   ASSERT_TRUE(server.Ok());
   const wxString name = "Endless news";
   ZFolder_obj folder(NewsServer(name, server.Port()));
   ASSERT_TRUE(folder);
   ListCutOffThenAgain(folder.Get(), name, *listings);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}
