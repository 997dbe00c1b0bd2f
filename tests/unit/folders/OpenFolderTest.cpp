// Opening, sharing, closing and checking folders through a recording driver,
// with the network questions and the login sources.
#include "FolderTestUtil.h"

#include "mail/MFPool.h"

using namespace zmtest;

namespace
{

// Opens, shares, checks and closes folders while a recording driver stands in for the mail servers
// and a scripted user interface supplies the answers. The configuration below provides the
// folders; several share one host and differ in path, user, port or flags, which decides whether
// they may share a login. Each test queues its answers before the call that uses them, then looks
// at the recorded driver calls, the questions asked and the pool of open folders. Folders left in
// the pool are shared by later opens, so some tests close everything between steps.
const char *CONFIG =
   "[Profiles/Pop]\n"
   "Type=2\nPop3Host=pop.example.org\nUseSSL=2\n"
   "[Profiles/PopLocal]\n"
   "Type=65538\nPop3Host=pop.example.org\n"
   "[Profiles/Imap]\n"
   "Type=3\nImap4Host=imap.example.org\nUseSSL=2\nPath=INBOX\n"
   "[Profiles/Imap2]\n"
   "Type=3\nImap4Host=imap.example.org\nUseSSL=2\nPath=Other\n"
   "[Profiles/ImapB]\n"
   "Type=3\nImap4Host=imap.example.org\nUseSSL=2\nPath=B\nLogin=bob\n"
   "[Profiles/ImapPort]\n"
   "Type=3\nImap4Host=imap.example.org:1143\nUseSSL=2\nPath=P\n"
   "[Profiles/ImapAnon]\n"
   "Type=259\nImap4Host=imap.example.org\nPath=pub\n"
   "[Profiles/Group]\n"
   "Type=32\n"
   "[Profiles/File]\n"
   "Type=1\nPath=box\n"
   "[Profiles/Virt]\n"
   "Type=11\nPath=v\n";

class OpenFolderTest : public FolderConfigTest
{
protected:
   // Type holds the type in its low byte with the flags above it: 65538 is 2 + 0x10000, a local
   // POP folder, and 259 is 3 + 0x100, an anonymous IMAP one.
   std::string ConfigText() const override { return CONFIG; }

   void SetUp() override
   {
      FolderConfigTest::SetUp();
      // Just the two POP folders get a complete login here. The IMAP folders lack a password, so
      // their tests reach the server entry or the dialog unless they set one themselves.
      for ( const char *name : { "Pop", "PopLocal" } )
      {
         ZFolder_obj f(ZFolder::Get(name));
         ASSERT_TRUE(f);
         f->SetAuthInfo("u1", "pw");
      }
   }

   // The caller owns the returned reference, so the tests put it straight into a ZFolder_obj.
   ZFolder *Folder(const char *name)
   {
      ZFolder *f = ZFolder::Get(name);
      EXPECT_NE(f, nullptr) << name;
      return f;
   }

   // any frame will do: the core only hands it on
   wxFrame *Frame() { return reinterpret_cast<wxFrame *>(&m_frameStandIn); }

   // Records the calls that would go to a server, with the login, password and mode handed over.
   RecordingDrivers m_drivers;
   // Gives the queued answers in order and records each question, so an unexpected question shows
   // up in Calls().
   ScriptedUI m_ui;
   // Lends its address to Frame(). There is no wxFrame behind it, so the pointer may be compared
   // and passed on but not used.
   int m_frameStandIn = 0;
};

} // anonymous namespace

TEST_F(OpenFolderTest, SecondOpenSharesTheObject)
{
   ZFolder_obj pop(Folder("Pop"));
   MailFolder_obj one(MailFolder::OpenFolder(pop.Get()));
   ASSERT_TRUE(one);
   ASSERT_EQ(m_drivers.CountCalls("open"), 1u);
   EXPECT_EQ(m_drivers.m_calls[0].login, "u1");
   EXPECT_EQ(m_drivers.m_calls[0].password, "pw");

   // even offline, without a question
   m_app->m_online = false;
   // The pool is asked before the network state, so an object already open is returned although
   // the application is offline.
   MailFolder_obj two(MailFolder::OpenFolder(pop.Get()));
   EXPECT_EQ(two.Get(), one.Get());
   // One reference each for one and two: the pool itself does not hold any.
   EXPECT_EQ(one->GetRefCount(), 2u);
   EXPECT_EQ(m_drivers.CountCalls("open"), 1u);
   EXPECT_TRUE(m_ui.Calls().empty());

   MailFolder_obj opened(MailFolder::GetOpenedFolderFor(pop.Get()));
   EXPECT_EQ(opened.Get(), one.Get());

   EXPECT_TRUE(MailFolder::CloseFolder(pop.Get()));
   EXPECT_FALSE(MailFolder::GetOpenedFolderFor(pop.Get()));
   // The second close finds nothing in the pool and returns false, although one, two and opened
   // still keep the object alive.
   EXPECT_FALSE(MailFolder::CloseFolder(pop.Get()));
}

TEST_F(OpenFolderTest, StrongerModeIsNotServedByWeakerObject)
{
   ZFolder_obj imap(Folder("ImapB"));
   // The configuration has the login "bob" but no password; setting it here keeps the dialog out
   // of this test.
   imap->SetAuthInfo("bob", "pw");

   MailFolder_obj half(MailFolder::OpenFolder(imap.Get(), MailFolder::HalfOpen, Frame()));
   ASSERT_TRUE(half);

   MailFolder_obj ro(MailFolder::OpenFolder(imap.Get(), MailFolder::ReadOnly, Frame()));
   ASSERT_TRUE(ro);
   // Half-open cannot serve read-only, and read-only cannot serve normal, so each step up opens a
   // new object while the weaker ones stay in the pool.
   EXPECT_NE(ro.Get(), half.Get());

   MailFolder_obj normal(MailFolder::OpenFolder(imap.Get(), MailFolder::Normal, Frame()));
   ASSERT_TRUE(normal);
   EXPECT_NE(normal.Get(), ro.Get());
   EXPECT_EQ(m_drivers.CountCalls("open"), 3u);

   // a weaker request takes the strongest there is
   MailFolder_obj again(MailFolder::OpenFolder(imap.Get(), MailFolder::HalfOpen));
   EXPECT_EQ(again.Get(), normal.Get());
   MailFolder_obj againRo(MailFolder::OpenFolder(imap.Get(), MailFolder::ReadOnly));
   EXPECT_EQ(againRo.Get(), normal.Get());
   EXPECT_EQ(m_drivers.CountCalls("open"), 3u);

   // All three objects belong to one folder and are counted separately.
   EXPECT_EQ(MailFolder::CloseAll(), 3);
}

TEST_F(OpenFolderTest, TypedLoginIsFoundAgainInThePool)
{
   ZFolder_obj imap(Folder("Imap"));
   // The answers are used up in this order: first the login dialog, then the two questions about
   // remembering the password.
   m_ui.AnswerLogin("typed", "secret");
   m_ui.AnswerNo();   // don't remember permanently
   m_ui.AnswerNo();   // nor for the session

   MailFolder_obj mf(MailFolder::OpenFolder(imap.Get(), MailFolder::Normal, Frame()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(m_drivers.m_calls.back().login, "typed");

   // found by the folder, although its own login is empty
   m_ui.ClearCalls();
   MailFolder_obj again(MailFolder::OpenFolder(imap.Get(), MailFolder::Normal, Frame()));
   EXPECT_EQ(again.Get(), mf.Get());
   EXPECT_TRUE(m_ui.Calls().empty());
   MailFolder_obj opened(MailFolder::GetOpenedFolderFor(imap.Get()));
   EXPECT_EQ(opened.Get(), mf.Get());
   EXPECT_TRUE(MailFolder::CloseFolder(imap.Get()));
   EXPECT_FALSE(MailFolder::GetOpenedFolderFor(imap.Get()));

   // another folder of the same account opened with the same login is shared
   // by its key only, not by the first folder's identity
   ZFolder_obj other(Folder("Imap2"));
   EXPECT_FALSE(MailFolder::GetOpenedFolderFor(other.Get()));
}

TEST_F(OpenFolderTest, OfflineQuestions)
{
   m_app->m_online = false;
   ZFolder_obj pop(Folder("Pop"));

   // The order matters: the first No goes to the offer to connect, the second to the warning that
   // opening will probably fail.
   m_ui.AnswerNo();   // don't connect
   m_ui.AnswerNo();   // don't open anyway
   EXPECT_FALSE(MailFolder::OpenFolder(pop.Get()));
   EXPECT_EQ(m_app->GetLastError(), -1);
   // Declining both questions has to end the attempt before the driver is called.
   EXPECT_EQ(m_drivers.CountCalls("open"), 0u);

   ASSERT_EQ(m_ui.Calls().size(), 2u);
   const UICall& first = m_ui.Calls()[0];
   EXPECT_EQ(first.text, "To open the folder 'Pop', network access is required but it is "
                         "currently not available.\nWould you like to connect to the network now?");
   EXPECT_EQ(first.title, "Please choose");
   EXPECT_EQ(first.flags, 0);
   EXPECT_EQ(first.box, "DialUpOnOpenFolder");
   EXPECT_EQ(first.folder, "Pop");
   const UICall& second = m_ui.Calls()[1];
   EXPECT_EQ(second.text, "Opening this folder will probably fail!\nContinue anyway?");
   EXPECT_EQ(second.flags, 0x1000);
   EXPECT_EQ(second.box, "NetDownOpenAnyway");
   EXPECT_EQ(second.folder, "Pop");

   // Yes to the second: opened offline
   m_ui.ClearCalls();
   m_ui.AnswerNo();
   m_ui.AnswerYes();
   MailFolder_obj anyway(MailFolder::OpenFolder(pop.Get()));
   EXPECT_TRUE(anyway);
   EXPECT_EQ(m_ui.Calls().size(), 2u);
   // Needed before the next step: a folder left in the pool would be returned without asking
   // anything, and the question counts below would be wrong.
   MailFolder::CloseAll();

   // Yes to the first: online, no second question
   m_ui.ClearCalls();
   m_ui.AnswerYes();
   MailFolder_obj online(MailFolder::OpenFolder(pop.Get()));
   EXPECT_TRUE(online);
   // Answering Yes has really brought the application online, which is why the second question is
   // not asked.
   EXPECT_TRUE(m_app->m_online);
   EXPECT_EQ(m_ui.Calls().size(), 1u);
   MailFolder::CloseAll();

   // a local folder asks nothing
   m_app->m_online = false;
   m_ui.ClearCalls();
   // Same type and server as "Pop", but the local flag in its Type takes away the need for a
   // network. SetUp() gave it a login, so no dialog appears either.
   ZFolder_obj local(Folder("PopLocal"));
   MailFolder_obj mf(MailFolder::OpenFolder(local.Get()));
   EXPECT_TRUE(mf);
   EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(OpenFolderTest, LoginOrderFolderThenServerEntryThenDialog)
{
   // 1. the folder's own login data: no question, no server entry
   ZFolder_obj pop(Folder("Pop"));
   wxString login, password;
   EXPECT_TRUE(MailFolder::GetAuthInfoForFolder(pop.Get(), login, password, Frame()));
   EXPECT_EQ(login, "u1");
   EXPECT_EQ(password, "pw");
   EXPECT_TRUE(m_ui.Calls().empty());

   // anonymous access needs nothing
   ZFolder_obj anon(Folder("ImapAnon"));
   login.clear();
   // True with an empty login: for anonymous access that is success, so callers cannot take an
   // empty login for a failure.
   EXPECT_TRUE(MailFolder::GetAuthInfoForFolder(anon.Get(), login, password));
   EXPECT_EQ(login, "");

   // 3. the dialog, then No + Yes keeps it for the session
   ZFolder_obj imap(Folder("Imap"));
   m_ui.AnswerLogin("typed", "secret");
   m_ui.AnswerNo();
   m_ui.AnswerYes();
   MailFolder_obj mf(MailFolder::OpenFolder(imap.Get(), MailFolder::Normal, Frame()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(m_ui.Calls().size(), 3u);
   EXPECT_EQ(m_ui.Calls()[0].kind, "folderpassword");
   EXPECT_EQ(m_ui.Calls()[0].folder, "Imap");
   EXPECT_EQ(m_ui.Calls()[1].text,
             "Would you like to permanently remember the password for the folder 'Imap'?\n"
             "(WARNING: don't do it if you are concerned about security)");
   EXPECT_EQ(m_ui.Calls()[1].box, "RememberPwd");
   EXPECT_EQ(m_ui.Calls()[2].text,
             "Should the password be kept in memory during this\nsession only (it won't "
             "be saved to a disk file)?\nIf you answer \"No\", you will be asked for the "
             "password\neach time when the folder is accessed.");
   EXPECT_EQ(m_ui.Calls()[2].box, "KeepPwd");
   // A password kept for the session goes into the server entry and not into the folder's
   // settings, so the folder itself still has none.
   EXPECT_EQ(imap->GetPassword(), "");
   // Event handling must not stay suspended after an open that went through the dialog.
   EXPECT_FALSE(ZEventManager::IsSuspended());

   // 2. another folder of the same account finds the server entry: no question
   m_ui.ClearCalls();
   ZFolder_obj imap2(Folder("Imap2"));
   // "Imap2" differs from "Imap" in its path alone, so it matches the server entry made by the
   // first open.
   MailFolder_obj mf2(MailFolder::OpenFolder(imap2.Get(), MailFolder::Normal, Frame()));
   ASSERT_TRUE(mf2);
   EXPECT_TRUE(m_ui.Calls().empty());
   EXPECT_EQ(m_drivers.m_calls.back().login, "typed");
   EXPECT_EQ(m_drivers.m_calls.back().password, "secret");

   // ...but an account with another user or port does not
   for ( const char *name : { "ImapB", "ImapPort" } )
   {
      m_ui.ClearCalls();
      ZFolder_obj f(Folder(name));
      // Emptied because the variables are reused and could still hold values from an earlier call.
      login.clear();
      password.clear();
      LogCapture log;
      // No frame is passed and no login is queued, so the missing password ends in the logged
      // error.
      EXPECT_FALSE(MailFolder::GetAuthInfoForFolder(f.Get(), login, password)) << name;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(
                     "Cannot access folder \"%s\" without a password.", name))) << name;
      // Compared with "typed" and not with an empty string because "ImapB" has the login "bob"
      // configured.
      EXPECT_NE(login, "typed") << name;
   }
}

TEST_F(OpenFolderTest, SavePasswordAnswers)
{
   // Yes: stored in the folder's settings, protected
   ZFolder_obj imap(Folder("Imap"));
   m_ui.AnswerLogin("typed", "secret");
   m_ui.AnswerYes();
   MailFolder_obj mf(MailFolder::OpenFolder(imap.Get(), MailFolder::Normal, Frame()));
   ASSERT_TRUE(mf);
   // The dialog and one question: after Yes to remembering permanently, the question about this
   // session is not asked.
   EXPECT_EQ(m_ui.Calls().size(), 2u);
   EXPECT_EQ(imap->GetLogin(), "typed");
   EXPECT_EQ(imap->GetPassword(), "secret");
   EXPECT_EQ(FlushedFile().find("secret"), std::string::npos);
   // Takes the open folder out of the pool, so the second half starts with nothing to share.
   MailFolder::CloseAll();

   // No + No: nothing kept, the next open asks again
   ZFolder_obj imap2(Folder("Imap2"));
   m_ui.ClearCalls();
   m_ui.AnswerLogin("t2", "s2");
   m_ui.AnswerNo();
   m_ui.AnswerNo();
   MailFolder_obj mf2(MailFolder::OpenFolder(imap2.Get(), MailFolder::Normal, Frame()));
   ASSERT_TRUE(mf2);
   MailFolder::CloseAll();
   m_ui.ClearCalls();
   // "Imap2" uses the same account as "Imap", so being asked again also shows that neither the Yes
   // above nor the two Nos left a login for that account to be found.
   m_ui.AnswerCancel();
   LogCapture log;
   EXPECT_FALSE(MailFolder::OpenFolder(imap2.Get(), MailFolder::Normal, Frame()));
   // One call: a cancelled dialog is not followed by the questions about remembering the password.
   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_EQ(m_ui.Calls()[0].kind, "folderpassword");
   EXPECT_EQ(m_app->GetLastError(), -1);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Cannot access folder \"Imap2\" without a password."));
}

TEST_F(OpenFolderTest, ServerEntryRules)
{
   ZFolder_obj imap(Folder("Imap"));
   TestServerEntry entry(imap.Get());

   struct Case { const char *folder; bool same; };
   // The path does not matter, so "Imap2" matches. Another user, another port or anonymous access
   // makes a different account even on the same host.
   const Case cases[] =
   {
      { "Imap", true }, { "Imap2", true }, { "ImapB", false }, { "ImapPort", false },
      { "ImapAnon", false }, { "Pop", false }, { "File", false }, { "Virt", false },
   };
   for ( const Case& c : cases )
   {
      ZFolder_obj f(Folder(c.folder));
      EXPECT_EQ(entry.IsSameAs(f.Get()), c.same) << c.folder;
   }

   // Both start as "old" to show that an entry without login data leaves the caller's strings
   // alone.
   wxString login = "old", password = "old";
   EXPECT_FALSE(entry.GetAuthInfo(login, password));
   EXPECT_EQ(login, "old");

   ClearAsserts();
   // An empty login is refused with one assertion and not stored, so the entry still has nothing
   // to give in the next check.
   entry.SetAuthInfo("", "x");
   EXPECT_EQ(TakeAsserts().size(), 1u);
   EXPECT_FALSE(entry.GetAuthInfo(login, password));

   entry.SetAuthInfo("me", "x");
   EXPECT_TRUE(entry.GetAuthInfo(login, password));
   EXPECT_EQ(login, "me");
}

TEST_F(OpenFolderTest, CloseCheckAndDelimiters)
{
   ZFolder_obj group(Folder("Group"));
   // A group has nothing open to close, yet this counts as success; closing a POP folder that is
   // not open returns false.
   EXPECT_TRUE(MailFolder::CloseFolder(group.Get()));

   // a closed folder is checked by the driver, not opened
   ZFolder_obj pop(Folder("Pop"));
   EXPECT_TRUE(MailFolder::CheckFolder(pop.Get()));
   EXPECT_EQ(m_drivers.CountCalls("check"), 1u);
   EXPECT_EQ(m_drivers.CountCalls("open"), 0u);

   // an open one is pinged with its frame taken away until the events ran
   MailFolder_obj mf(MailFolder::OpenFolder(pop.Get()));
   // The cast relies on the recording driver making every folder a FakeFolder.
   FakeFolder *fake = static_cast<FakeFolder *>(mf.Get());
   fake->SetInteractiveFrame(Frame());
   EXPECT_TRUE(MailFolder::CheckFolder(pop.Get()));
   EXPECT_EQ(fake->m_pings, 1);
   EXPECT_EQ(fake->m_frameAtPing, nullptr);
   // The frame comes back through the event queue, so it can be checked only after the pending
   // events have been dispatched.
   ZEventManager::DispatchPending();
   EXPECT_EQ(fake->GetInteractiveFrame(), Frame());

   // every folder is pinged, also after a failure
   ZFolder_obj file(Folder("File"));
   MailFolder_obj mf2(MailFolder::OpenFolder(file.Get()));
   // The folder opened first now fails; the second must still be pinged, and the overall result is
   // false.
   fake->m_pingOk = false;
   EXPECT_FALSE(MailFolder::PingAllOpened());
   EXPECT_EQ(static_cast<FakeFolder *>(mf2.Get())->m_pings, 1);
   ZEventManager::DispatchPending();

   // folders in critical sections
   wxString names = "before\n";
   EXPECT_TRUE(MailFolder::CanExit(&names));
   // The names are appended to the caller's string, one per line, and with no critical folder it
   // stays as it was.
   EXPECT_EQ(names, "before\n");
   fake->m_critical = true;
   static_cast<FakeFolder *>(mf2.Get())->m_critical = true;
   EXPECT_FALSE(MailFolder::CanExit(&names));
   EXPECT_EQ(names, "before\nPop\nFile\n");

   struct Case { const char *folder; char delim; };
   // A NUL character stands for having no hierarchy, as with POP folders and groups.
   for ( const Case& c : { Case{ "Pop", '\0' }, Case{ "File", '/' }, Case{ "Group", '\0' } } )
   {
      ZFolder_obj f(Folder(c.folder));
      EXPECT_EQ(MailFolder::GetFolderDelimiter(f.Get()), c.delim) << c.folder;
   }
   ZFolder_obj news(ZFolder::CreateTemp("N", ZF_NNTP));
   EXPECT_EQ(MailFolder::GetFolderDelimiter(news.Get()), '.');

   // IMAP asks the server through a half-open folder; unreachable: "/"
   ZFolder_obj imapB(Folder("ImapB"));
   imapB->SetAuthInfo("bob", "pw");
   // A '.' here can only be the server's answer, since the fallback for an unreachable server is
   // '/'.
   EXPECT_EQ(MailFolder::GetFolderDelimiter(imapB.Get()), '.');
   EXPECT_EQ(m_drivers.m_calls.back().mode, MailFolder::HalfOpen);
   m_drivers.m_openFails = true;
   // A folder not opened before: asking for "ImapB" again could not be relied on to need a new
   // connection.
   ZFolder_obj imap2(Folder("Imap2"));
   imap2->SetAuthInfo("x", "y");
   EXPECT_EQ(MailFolder::GetFolderDelimiter(imap2.Get()), '/');

   // the closed list gets the configured folders (the half-open IMAP folder
   // went with its last reference)
   ZFolderList closed;
   // The two are listed in the order in which they were opened, "Pop" before "File".
   EXPECT_EQ(MailFolder::CloseAll(&closed), 2);
   ASSERT_EQ(closed.size(), 2u);
   EXPECT_EQ(closed[0], pop.Get());
   EXPECT_EQ(closed[1], file.Get());
   // The list carries a reference for each folder, and the caller has to release them.
   for ( ZFolder *f : closed )
      f->DecRef();
   // Reading the object after CloseAll() is possible because mf still holds it.
   EXPECT_TRUE(fake->m_closed);
   EXPECT_FALSE(fake->m_lastLinger);
}

TEST_F(OpenFolderTest, DriversAndInit)
{
   // the driver's init is retried until it succeeds
   m_drivers.m_initFails = true;
   ZFolder_obj pop(Folder("Pop"));
   EXPECT_TRUE(MailFolder::CheckFolder(pop.Get()));
   EXPECT_TRUE(MailFolder::CheckFolder(pop.Get()));
   // Two checks, two attempts: a failed init is not remembered. The third check succeeds with it
   // and the fourth skips it, hence 3 below.
   EXPECT_EQ(m_drivers.m_inits, 2);
   m_drivers.m_initFails = false;
   EXPECT_TRUE(MailFolder::CheckFolder(pop.Get()));
   EXPECT_TRUE(MailFolder::CheckFolder(pop.Get()));
   EXPECT_EQ(m_drivers.m_inits, 3);

   EXPECT_TRUE(MailFolder::DeleteFolder(pop.Get()));
   EXPECT_TRUE(MailFolder::Rename(pop.Get(), "new"));
   EXPECT_EQ(MailFolder::ClearFolder(pop.Get()), 3);

   // the virtual driver has no clear
   ZFolder_obj virt(Folder("Virt"));
   // -1 tells "cannot be cleared" apart from a count of messages, which may be 0.
   EXPECT_EQ(MailFolder::ClearFolder(virt.Get()), -1);
   EXPECT_FALSE(MailFolder::DeleteFolder(virt.Get()));

   // iteration: drivers in order of their first folder
   MailFolder_obj v(MailFolder::OpenFolder(virt.Get()));
   MailFolder_obj p(MailFolder::OpenFolder(pop.Get()));
   MFPool::Cookie cookie;
   wxString driver;
   std::vector<wxString> seen;
   // The cookie keeps the position between the calls, and the driver name is filled in anew with
   // each folder returned.
   for ( MailFolder *mf = MFPool::GetFirst(cookie, &driver); mf;
         mf = MFPool::GetNext(cookie, &driver) )
   {
      seen.push_back(driver + ":" + mf->GetName());
      // Both GetFirst() and GetNext() return a reference that has to be released on each pass.
      mf->DecRef();
   }
   EXPECT_EQ(seen, (std::vector<wxString>{ "virtual:Virt", "cclient:Pop" }));

   // an unknown driver
   {
      LogCapture log;
      ZFDriver *none = ZFDriver::Find("nosuch");
      EXPECT_EQ(none, nullptr);
   }

   // the pool forgets everything; the folders live on while referenced
   MFPool::DeleteAll();
   EXPECT_FALSE(MFPool::GetFirst(cookie));
   // The object outlives the emptied pool because v still refers to it.
   EXPECT_EQ(v->GetName(), "Virt");
}
