// Subfolders of a scripted IMAP server, for what dovecot never sends: names
// that would make entries outside the browsed folder, a listing that stalls or
// never ends, results that cannot be delivered, and a server that lets nobody in.
// before X11's macros
#include "ASMailFolder.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include "../../server/cclient/CClientTestHelpers.h"
#include "../commonwin/CommonWinTest.h"

#include "gui/foldertree/wxSubscriptionDialog.h"

#include <set>

using namespace zmtest;

namespace
{

const char *const CAPS = "IMAP4rev1 AUTH=PLAIN";

// answers the folder listing with the lines (and then the tagged OK unless
// stall), everything else as a plain server
cctest::ScriptServer::Script Listing(const std::vector<std::string>& lines, bool stall = false)
{
   return [lines, stall](cctest::ScriptConn& c) {
      cctest::ImapScript(c, CAPS, cctest::ListingHook([&](cctest::ScriptConn& conn,
                                                          const std::string& tag) {
         std::string text;
         for ( const std::string& l : lines )
            text += l + "\r\n";
         conn.Send(text);
         if ( stall )
            conn.Idle(30);
         else
            conn.Send(tag + " OK done\r\n");
      }));
   };
}

// a listing that goes on (for longer than any test may wait)
cctest::ScriptServer::Script EndlessListing()
{
   return [](cctest::ScriptConn& c) {
      cctest::ImapScript(c, CAPS, cctest::ListingHook([](cctest::ScriptConn& conn,
                                                         const std::string& tag) {
         if ( cctest::ListWithoutEnd(conn, 20) )
            conn.Send(tag + " OK done\r\n");
      }));
   };
}

// every group below the configuration path, relative to it
std::set<wxString> GroupsBelow(wxConfigBase *config, const wxString& path)
{
   std::set<wxString> found;
   const wxString old = config->GetPath();
   config->SetPath(path);
   wxString name;
   long cookie;
   std::vector<wxString> groups;
   for ( bool more = config->GetFirstGroup(name, cookie); more;
         more = config->GetNextGroup(name, cookie) )
      groups.push_back(name);
   config->SetPath(old);
   for ( const wxString& g : groups )
   {
      found.insert(g);
      for ( const wxString& sub : GroupsBelow(config, path + "/" + g) )
         found.insert(g + "/" + sub);
   }
   return found;
}

class SubfolderListingScript : public CommonWinSuite
{
protected:
   void SetUp() override
   {
      Config()->DeleteGroup("/Profiles/Scripted");
      // Yes to adding all of them, as remembered
      Config()->Write("/Settings/MessageBox/AddAllSubfolders", 2L);
      m_before = GroupsBelow(Config(), "/Profiles");
   }
   void TearDown() override
   {
      SetListingTimeLimit(60000);
      MailFolder::CloseAll();
      Config()->DeleteGroup("/Profiles/Scripted");
      Config()->DeleteEntry("/Settings/MessageBox/AddAllSubfolders");
   }

   /// The whole scripted server as a folder of the tree that may have subfolders.
   static ZFolder *ServerFolder(int port)
   {
      ZFolder *folder = ZFolder::Create("Scripted", ZF_IMAP, false);
      if ( !folder )
         return nullptr;
      Profile *profile = folder->GetProfile();
      profile->writeEntry("Imap4Host", wxString::Format("localhost:%d", port));
      profile->writeEntry("Path", wxString());
      profile->writeEntry("UseSSL", 0L);
      // a stalled server is given up quickly
      profile->writeEntry("TCPReadTimeout", 2L);
      profile->DecRef();
      folder->SetAuthInfo("tester", "s3cret");
      folder->AddFlags(ZF_FLAG_HAS_CHILDREN);
      return folder;
   }

   /// Adds all subfolders while the events are held back, as while a question is
   /// shown.
   static long AddAllWhileHeld(ZFolder *folder, ASMailFolder *asmf)
   {
      ZEventManagerSuspender held;
      return AddAllSubfoldersToTree(folder, asmf);
   }

   /// The groups made under /Profiles since the test began.
   std::set<wxString> NewGroups() const
   {
      std::set<wxString> now = GroupsBelow(Config(), "/Profiles"), made;
      for ( const wxString& g : now )
         if ( !m_before.count(g) )
            made.insert(g);
      return made;
   }

   std::set<wxString> m_before;
};

wxString PathOf(const wxString& fullName)
{
   ZFolder_obj folder(ZFolder::Get(fullName));
   return folder ? folder->GetPath() : wxString("(none)");
}

} // anonymous namespace

TEST_F(SubfolderListingScript, NamesLeavingTheBrowsedFolderAreLoggedAndMakeNothing)
{
   const char *const hostile[] = { "../Ids", "a/../../Filters", "evil/x" };
   cctest::ScriptServer server(Listing({
      "* LIST () \"/\" \"good\"",
      "* LIST (\\NoInferiors) \"/\" \"good/one\"",
      "* LIST () \"/\" \"../Ids\"",
      "* LIST () \"/\" \"a/../../Filters\"",
      "* LIST () \".\" \"evil/x\"",
   }));
   ASSERT_TRUE(server.Ok());
   ZFolder_obj folder(ServerFolder(server.Port()));
   ASSERT_TRUE(folder);

   LogCapture log;
   EXPECT_TRUE(ShowFolderSubfoldersDialog(folder.Get(), nullptr)) << log.All();

   // the sound names below the browsed folder, nothing anywhere else
   EXPECT_EQ(NewGroups(), std::set<wxString>({ "Scripted", "Scripted/good",
                                               "Scripted/good/one" })) << log.All();
   EXPECT_EQ(PathOf("Scripted/good"), "good");
   EXPECT_EQ(PathOf("Scripted/good/one"), "good/one");
   for ( const char *name : hostile )
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, wxString::Format(
                     "The folder name '%s' sent by the server was ignored", name)))
         << name << "\n" << log.All();
   EXPECT_EQ(guard.Ended(), 0);
}

TEST_F(SubfolderListingScript, LevelsTheServerDoesNotListHoldFoldersOnly)
{
   // as news servers list groups only; "t" comes after its child
   cctest::ScriptServer server(Listing({
      "* LIST (\\NoInferiors) \"/\" \"p/q/r\"",
      "* LIST (\\NoInferiors) \"/\" \"t/u\"",
      "* LIST () \"/\" \"t\"",
   }));
   ASSERT_TRUE(server.Ok());
   ZFolder_obj folder(ServerFolder(server.Port()));
   ASSERT_TRUE(folder);

   LogCapture log;
   EXPECT_TRUE(ShowFolderSubfoldersDialog(folder.Get(), nullptr)) << log.All();
   struct Expected
   {
      const char *name, *path;
      bool children, openable;
   };
   const Expected entries[] = {
      { "Scripted/p", "p", true, false },
      { "Scripted/p/q", "p/q", true, false },
      { "Scripted/p/q/r", "p/q/r", false, true },
      // listed itself after it was made for its child: what the server said
      { "Scripted/t", "t", true, true },
      { "Scripted/t/u", "t/u", false, true },
   };
   for ( const Expected& e : entries )
   {
      SCOPED_TRACE(e.name);
      ZFolder_obj entry(ZFolder::Get(e.name));
      ASSERT_TRUE(entry) << log.All();
      EXPECT_EQ(entry->GetPath(), e.path);
      EXPECT_EQ(bool(entry->GetFlags() & ZF_FLAG_HAS_CHILDREN), e.children);
      EXPECT_EQ(!(entry->GetFlags() & ZF_FLAG_NOT_OPENABLE), e.openable);
   }
}

TEST_F(SubfolderListingScript, StalledListingEndsWithTheNamesThatCameAndAnError)
{
   cctest::ScriptServer server(Listing({ "* LIST () \"/\" \"early\"" }, true));
   ASSERT_TRUE(server.Ok());
   ZFolder_obj folder(ServerFolder(server.Port()));
   ASSERT_TRUE(folder);

   LogCapture log;
   EXPECT_TRUE(ShowFolderSubfoldersDialog(folder.Get(), nullptr));
   EXPECT_EQ(PathOf("Scripted/early"), "early") << log.All();
   // given up after the read timeout, not waited for without end
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Connection to the folder 'Scripted' lost "
                              "unexpectedly.")) << log.All();
   EXPECT_EQ(guard.Ended(), 0);
}

TEST_F(SubfolderListingScript, ResultsThatCannotBeDeliveredEndTheWaitAfterTheBound)
{
   cctest::ScriptServer server(Listing({ "* LIST () \"/\" \"late\"" }));
   ASSERT_TRUE(server.Ok());
   ZFolder_obj folder(ServerFolder(server.Port()));
   ASSERT_TRUE(folder);
   ASMailFolder *asmf = ASMailFolder::OpenFolder(folder.Get());
   ASSERT_TRUE(asmf);

   LogCapture log;
   SetListingTimeLimit(300);
   EXPECT_EQ(AddAllWhileHeld(folder.Get(), asmf), 0);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The list of subfolders did not arrive in time."))
      << log.All();
   // what comes afterwards finds no receiver waiting and makes nothing
   ZEventManager::DispatchPending();
   Session().RunFor(100);
   EXPECT_EQ(PathOf("Scripted/late"), "(none)");
   asmf->DecRef();
}

TEST_F(SubfolderListingScript, FolderClosedWhileResultsAreHeldEndsTheWait)
{
   // the connection is lost after the read timeout, while the results wait in
   // the queue: the folder is closed, and nothing can end the listing any more
   cctest::ScriptServer server(Listing({ "* LIST () \"/\" \"early\"" }, true));
   ASSERT_TRUE(server.Ok());
   ZFolder_obj folder(ServerFolder(server.Port()));
   ASSERT_TRUE(folder);
   ASMailFolder *asmf = ASMailFolder::OpenFolder(folder.Get());
   ASSERT_TRUE(asmf);

   LogCapture log;
   const wxLongLong start = wxGetLocalTimeMillis();
   const long added = AddAllWhileHeld(folder.Get(), asmf);
   const long took = (wxGetLocalTimeMillis() - start).ToLong();
   EXPECT_EQ(added, 0);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The folder was closed before its list of "
                              "subfolders arrived.")) << log.All();
   // not the listing's bound of a minute
   EXPECT_LT(took, 30000);
   // the closed folder's event, held until now, lets it go
   ZEventManager::DispatchPending();
   Session().RunFor(100);
   asmf->DecRef();
}

TEST_F(SubfolderListingScript, EndlessListingEndsAfterTheBoundWithWhatCameBefore)
{
   cctest::ScriptServer server(EndlessListing());
   ASSERT_TRUE(server.Ok());
   ZFolder_obj folder(ServerFolder(server.Port()));
   ASSERT_TRUE(folder);

   LogCapture log;
   SetListingTimeLimit(300);
   const wxLongLong start = wxGetLocalTimeMillis();
   EXPECT_TRUE(ShowFolderSubfoldersDialog(folder.Get(), nullptr));
   const long took = (wxGetLocalTimeMillis() - start).ToLong();
   // not waited out until the server stopped by itself
   EXPECT_LT(took, 10000);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The server did not end the list of subfolders "
                              "of the folder 'Scripted' in time")) << log.All();

   // the names before the bound, each with its path, in the server's order
   std::set<wxString> made = NewGroups();
   made.erase("Scripted");
   ASSERT_FALSE(made.empty()) << log.All();
   for ( size_t n = 0; n < made.size(); n++ )
   {
      const wxString name = wxString::Format("n%zu", n);
      EXPECT_TRUE(made.count("Scripted/" + name)) << name;
      EXPECT_EQ(PathOf("Scripted/" + name), name);
   }
   EXPECT_EQ(guard.Ended(), 0);
}

TEST_F(SubfolderListingScript, ServerThatLetsNobodyInCannotBeBrowsed)
{
   struct Case
   {
      const char *what;
      cctest::ScriptServer::Script script;
   };
   const Case cases[] = {
      { "greeting BYE", [](cctest::ScriptConn& c) { c.Send("* BYE not today\r\n"); } },
      { "login refused", [](cctest::ScriptConn& c) {
           cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN", [](cctest::ScriptConn& conn,
                                                            const std::string& tag,
                                                            const std::string& cmd) {
              if ( cmd.compare(0, 12, "AUTHENTICATE") != 0 && cmd.compare(0, 5, "LOGIN") != 0 )
                 return false;
              if ( cmd.compare(0, 12, "AUTHENTICATE") == 0 )
              {
                 std::string answer;
                 conn.Send("+ \r\n");
                 conn.ReadLine(&answer);
              }
              conn.Send(tag + " NO [AUTHENTICATIONFAILED] refused\r\n");
              return true;
           });
        } },
   };
   for ( const Case& t : cases )
   {
      SCOPED_TRACE(t.what);
      cctest::ScriptServer server(t.script);
      ASSERT_TRUE(server.Ok());
      ZFolder_obj folder(ServerFolder(server.Port()));
      ASSERT_TRUE(folder);
      {
         Profile *profile = folder->GetProfile();
         profile->writeEntry("Path", wxString("Lists"));
         profile->DecRef();
      }
      LogCapture log;
      EXPECT_FALSE(ShowFolderSubfoldersDialog(folder.Get(), nullptr));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Impossible to browse subfolders of folder "
                                 "'Lists' because the folder cannot be opened."))
         << log.All();
      EXPECT_TRUE(NewGroups() == std::set<wxString>({ "Scripted" })) << log.All();
      MailFolder::CloseAll();
      Config()->DeleteGroup("/Profiles/Scripted");
   }
   EXPECT_EQ(guard.Ended(), 0);
}
