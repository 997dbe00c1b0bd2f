// Servers that hang up in the middle of a login, answer garbage or say nothing:
// the open fails with an error within the folder's own timeouts, and the next
// folder opens as usual.
#include "FolderServerTest.h"

#include <wx/log.h>

#include <chrono>

using namespace fstest;

namespace
{

class BadServerTest : public FolderServerTest { };

const char *GREETING = "* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n";

void HangUpAtLogin(int fd, const std::atomic<bool>& stop)
{
   TinyServer::Send(fd, GREETING);
   std::string line;
   while ( TinyServer::ReadLine(fd, stop, &line) )
   {
      const std::string tag = line.substr(0, line.find(' '));
      if ( line.find("AUTHENTICATE") != std::string::npos ||
           line.find("LOGIN") != std::string::npos )
         return;   // gone, half way through
      TinyServer::Send(fd, tag + " OK done\r\n");
   }
}

void Garbage(int fd, const std::atomic<bool>& stop)
{
   TinyServer::Send(fd, std::string("\x01\xff garbage \x00 here\r\n", 20));
   TinyServer::Idle(fd, stop);
}

void Silent(int fd, const std::atomic<bool>& stop)
{
   TinyServer::Idle(fd, stop);
}

} // anonymous namespace

TEST_F(BadServerTest, FailsWithinTheConfiguredTimeout)
{
   const std::string user = NewUser("afterbad", 2);
   ZFolder_obj good(ImapFolder("Good", user, "INBOX"));

   struct { const char *name; TinyServer::Script script; } cases[] = {
      { "HangUp", HangUpAtLogin },
      { "Garbage", Garbage },
      { "Silent", Silent },
   };
   for ( const auto& c : cases )
   {
      TinyServer server(c.script);
      ASSERT_TRUE(server.Ok());

      ZFolder_obj folder(ZFolder::Create(c.name, ZF_IMAP, false));
      Set(folder.Get(), "Imap4Host", wxString::Format("localhost:%d", server.Port()));
      Set(folder.Get(), "Path", "INBOX");
      Set(folder.Get(), "UseSSL", 0L);
      Set(folder.Get(), "TCPOpenTimeout", 2L);
      Set(folder.Get(), "TCPReadTimeout", 2L);
      Set(folder.Get(), "TCPWriteTimeout", 2L);
      folder->SetAuthInfo("tester", "s3cret");

      zmtest::LogCapture log;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get()))) << c.name;
      const auto took = std::chrono::steady_clock::now() - start;
      // the folder's timeouts hold, not c-client's defaults of a minute and more
      EXPECT_LT(took, std::chrono::seconds(20)) << c.name;
      EXPECT_GE(server.Connections(), 1) << c.name;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 wxString::Format("Could not open mailbox '%s'.", c.name)))
         << c.name << "\n" << log.All();
      EXPECT_EQ(m_app->GetLastError(), 2);

      // and everything goes on as before
      MailFolder_obj mf(MailFolder::OpenFolder(good.Get()));
      ASSERT_TRUE(mf) << c.name;
      EXPECT_EQ(mf->GetMessageCount(), 2u);
      mf->Close(false);
   }
}
