// Scripts working on dovecot folders through "_MailFolder": one INBOX of five
// messages (UIDs 3..7 after two were expunged): msgnos 1 and 2 seen, 3 flagged,
// 4 deleted, 5 plain.
#include "../folders/FolderServerTest.cpp"
#include "../pylisting/PyScriptTest.h"

#include "Composer.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>

extern "C"
{
#include <c-client/c-client.h>
}

namespace
{

using fstest::MailFolder_obj;
using fstest::ZFolder_obj;

const char FOLDER[] = "Scripted";

// the composer a reply from a script gets, recording its subject
class RecordingComposer : public Composer
{
public:
   void SetSubject(const wxString& subject) override { m_subject = subject; }
   wxString GetSubject() const override { return m_subject; }
   void AddRecipients(const wxString& a, RecipientType, bool) override { m_to += a; }
   void InitText(Message *, MessageView *) override { }
   void InsertText(const wxString&) override { }
   void ResetDirty() override { }
   wxFrame *GetTopLevelFrame() const override { return nullptr; }
   ~RecordingComposer() override { }

   wxString m_subject, m_to;
};

class RecordingFactory : public ComposerFactory
{
public:
   RecordingFactory() : m_prev(Composer_SetFactory(this)) { }
   ~RecordingFactory() override
   {
      Composer_SetFactory(m_prev);
      for ( RecordingComposer *c : made )
         delete c;
   }
   Composer *CreateNewMessage(const MailFolder::Params&, Profile *) override { return nullptr; }
   Composer *CreateNewArticle(const MailFolder::Params&, Profile *) override { return nullptr; }
   void RestoreAll() override { }
   Composer *CreateReplyMessage(const MailFolder::Params& p, Profile *, Message *) override
   {
      kinds.push_back(p.kind);
      made.push_back(new RecordingComposer);
      return made.back();
   }

   std::vector<RecordingComposer *> made;
   std::vector<int> kinds;

private:
   ComposerFactory *m_prev;
};

// counts folder updates and closings
class EventCounter : public ZEventReceiver
{
public:
   EventCounter()
   {
      m_h.push_back(ZEventManager::Register(*this, ZEventId_FolderUpdate));
      m_h.push_back(ZEventManager::Register(*this, ZEventId_FolderClosed));
   }
   ~EventCounter() override
   {
      for ( auto h : m_h )
         ZEventManager::Deregister(h);
   }
   bool OnZEvent(ZEventData& e) override
   {
      (e.GetId() == ZEventId_FolderUpdate ? updates : closed)++;
      return true;
   }
   int updates = 0, closed = 0;

private:
   std::vector<ZEventManager::Handle> m_h;
};

class PyMailFolder : public PyScriptTest
{
protected:
   void SetUp() override
   {
      PyScriptTest::SetUp();
      m_user = NewUser("py", 7);
      Dovecot().Doveadm({ "expunge", "-u", m_user, "mailbox", "INBOX", "uid", "1:2" });
      Dovecot().Doveadm({ "flags", "add", "-u", m_user, "\\Seen", "mailbox", "INBOX", "uid", "3:4" });
      Dovecot().Doveadm({ "flags", "add", "-u", m_user, "\\Flagged", "mailbox", "INBOX", "uid", "5" });
      Dovecot().Doveadm({ "flags", "add", "-u", m_user, "\\Deleted", "mailbox", "INBOX", "uid", "6" });
      m_folder.Attach(ImapFolder(FOLDER, m_user, "INBOX"));
      ASSERT_TRUE(m_folder.Get());
      ASSERT_TRUE(InitPython());
   }

   void TearDown() override
   {
      FreePython();
      m_folder.Attach(nullptr);
      PyScriptTest::TearDown();
   }

   std::string Script(const std::string& body)
   {
      return PyScriptTest::Script("import _MailFolder as M\nF = " + Quote(FOLDER) + "\n", body);
   }

   std::string DoveFlags()
   {
      std::string out;
      Dovecot().Doveadm({ "fetch", "-u", m_user, "uid flags", "mailbox", "INBOX", "all" }, &out);
      return out;
   }

   size_t DoveCount()
   {
      std::string out;
      Dovecot().Doveadm({ "mailbox", "status", "-u", m_user, "messages", "INBOX" }, &out);
      const size_t at = out.find("messages=");
      return at == std::string::npos ? size_t(-1) : std::stoul(out.substr(at + 9));
   }

   std::string m_user;
   ZFolder_obj m_folder;
};

TEST_F(PyMailFolder, ConstantsHaveTheirValues)
{
   const std::string out = Script(
      "names = [n for n in dir(M) if n.startswith('MailFolder_') and isinstance(getattr(M, n), int)]\n"
      "put(len(names))\n"
      "put(M.MailFolder_MSG_STAT_FLAGGED, M.MailFolder_HalfOpen, M.MailFolder_SEARCH_UID,\n"
      "    M.MailFolder_MSG_STAT_SEARCHED, M.MailFolder_REPLY, M.MailFolder_DELETE_EXPUNGE,\n"
      "    M.MailFolder_SEQ_MSGNO, M.MailFolder_SEARCH_UNDELETED)\n");
   EXPECT_EQ(out, "26\n64 2 4 16 4 1 1 2\n");
}

TEST_F(PyMailFolder, AScriptSearchesFlagsAndDeletes)
{
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder(F)\n"
      "g = M.MailFolder_OpenFolder(F, M.MailFolder_Normal)\n"
      "put(M.MailFolder_GetName(f) == M.MailFolder_GetName(g), repr(f).split(' at ')[1] == repr(g).split(' at ')[1])\n"
      "put(M.MailFolder_GetMessageCount(f), M.MailFolder_IsEmpty(f), M.MailFolder_GetClassName(f))\n"
      "seen = M.MailFolder_SearchByFlag(f, M.MailFolder_MSG_STAT_SEEN)\n"
      "put(list(seen), len(seen))\n"
      "put(list(M.MailFolder_SearchByFlag(f, M.MailFolder_MSG_STAT_SEEN, 5)))\n"
      "put(M.MailFolder_SearchByFlag(f, M.MailFolder_MSG_STAT_SEARCHED))\n"
      "put(int(M.MailFolder_GetMsgnoFromUID(f, 5)), int(M.MailFolder_GetMsgnoFromUID(f, seen[0] + 2)))\n"
      "put(M.MailFolder_SetMessageFlag(f, 7, M.MailFolder_MSG_STAT_FLAGGED))\n"
      "put(M.MailFolder_SetFlag(f, [3, 4], M.MailFolder_MSG_STAT_ANSWERED))\n"
      "put(M.MailFolder_SetFlag(f, [3], M.MailFolder_MSG_STAT_SEEN, False))\n");
   EXPECT_EQ(out,
             "True True\n"
             "5 False MailFolder\n"
             "[1, 2] 2\n"
             "[5, 6, 7]\n"
             "None\n"
             "3 1\n"
             "True\nTrue\nTrue\n");
   const std::string flags = DoveFlags();
   EXPECT_NE(flags.find("uid: 7\nflags: \\Flagged"), std::string::npos) << flags;
   EXPECT_NE(flags.find("uid: 3\nflags: \\Answered\n"), std::string::npos) << flags;
   EXPECT_NE(flags.find("uid: 4\nflags: \\Answered \\Seen"), std::string::npos) << flags;

   const std::string del = Script(
      "f = M.MailFolder_OpenFolder(F)\n"
      "put(M.MailFolder_DeleteMessages(f, [3]))\n");
   EXPECT_EQ(del, "True\n");
   EXPECT_EQ(DoveCount(), 5u);
   EXPECT_NE(DoveFlags().find("uid: 3\nflags: \\Answered \\Deleted"), std::string::npos) << DoveFlags();

   const std::string exp = Script(
      "f = M.MailFolder_OpenFolder(F)\n"
      "put(M.MailFolder_DeleteMessages(f, [7], M.MailFolder_DELETE_EXPUNGE))\n"
      "put(M.MailFolder_GetMessageCount(f))\n");
   // only the named message goes, not the others marked deleted
   EXPECT_EQ(exp, "True\n4\n");
   EXPECT_EQ(DoveCount(), 4u);
}

TEST_F(PyMailFolder, WrongArgumentsRaiseTheirTexts)
{
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder(F)\n"
      "err(M.MailFolder_GetName, None)\n"
      "err(M.MailFolder_GetMsgnoFromUID, f, None)\n"
      "err(M.MailFolder_GetMessage, f, 'x')\n"
      "err(M.MailFolder_SearchByFlag, f, M.MailFolder_MSG_STAT_SEEN, 2, None)\n"
      "err(M.MailFolder_OpenFolder, 42)\n"
      "put(M.MailFolder_OpenFolder('No such folder'))\n"
      "err(M.MailFolder_SetFlag, f, ['a'], 1)\n"
      "err(M.MailFolder_SetFlag, f, None, 1)\n"
      "err(M.MailFolder_UnDeleteMessages, f, None)\n"
      "err(M.MailFolder_ReplyMessage, None, 99)\n"
      "err(M.new_SuspendFolderUpdates, None)\n");
   EXPECT_EQ(out,
      "TypeError: in method 'MailFolder_GetName', argument 1 of type 'MailFolder const *'\n"
      "ValueError: invalid null reference in method 'MailFolder_GetMsgnoFromUID', argument 2 of type 'UIdType'\n"
      "TypeError: in method 'MailFolder_GetMessage', argument 2 of type 'unsigned long'\n"
      "ValueError: invalid null reference in method 'MailFolder_SearchByFlag', argument 4 of type 'MsgnoType'\n"
      "NotImplementedError: Wrong number of arguments for overloaded function 'MailFolder_OpenFolder'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    OpenFolder(ZFolder const *,MailFolder::OpenMode,wxFrame *)\n"
      "    OpenFolder(ZFolder const *,MailFolder::OpenMode)\n"
      "    MailFolder::OpenFolder(ZFolder const *)\n"
      "\n"
      "None\n"
      "TypeError: in method 'MailFolder_SetFlag', argument 2 of type 'UIdArray const *'\n"
      "no error\n"
      "TypeError: in method 'MailFolder_UnDeleteMessages', argument 2 of type 'UIdArray const *'\n"
      "ValueError: in method 'MailFolder_ReplyMessage', argument 2 of type 'Params const &': not a reply kind\n"
      "TypeError: in method 'new_SuspendFolderUpdates', argument 1 of type 'MailFolder *'\n");
}

TEST_F(PyMailFolder, SuspendedUpdatesWaitForTheLastSuspension)
{
   EventCounter events;
   const std::string out = Script(
      "import _zruntime\n"
      "f = M.MailFolder_OpenFolder(F)\n"
      "s = M.new_SuspendFolderUpdates(f)\n"
      "t = M.new_SuspendFolderUpdates(f)\n"
      "M.MailFolder_RequestUpdate(f)\n");
   EXPECT_EQ(out, "");
   EXPECT_EQ(events.updates, 0);
   // the second script runs in the same module: s and t are still alive
   Script("del s\nM.MailFolder_RequestUpdate(f)\n");
   EXPECT_EQ(events.updates, 0);
   Script("M.delete_SuspendFolderUpdates(t)\n");
   EXPECT_EQ(events.updates, 1);
   Script("M.MailFolder_RequestUpdate(f)\n");
   EXPECT_EQ(events.updates, 2);
   Script("del f, t\n");
}

TEST_F(PyMailFolder, CloseAllCountsAndAnnouncesEachFolder)
{
   ASSERT_TRUE(Dovecot().SeedMbox(m_user, "Other", 1));
   ZFolder_obj second(ImapFolder("Second", m_user, "Other"));
   EventCounter events;
   const std::string out = Script(
      "a = M.MailFolder_OpenFolder(F)\n"
      "b = M.MailFolder_OpenFolder('Second')\n"
      "put(M.MailFolder_CloseAll())\n"
      "put(M.MailFolder_GetOpenedFolderFor(F))\n"
      "del a, b\n");
   EXPECT_EQ(out, "2\nNone\n");
   EXPECT_EQ(events.closed, 2);
}

TEST_F(PyMailFolder, SavedMboxHasItsSeparatorAndQuotesFromLines)
{
   // local mailboxes open only below the home directory (a scratch one)
   const std::string file = wxGetHomeDir().ToStdString() + "/saved-" + std::to_string(getpid()) + ".mbox";
   unlink(file.c_str());
   zmtest::LogCapture log;
   const std::string out = Script(
      "p = " + Quote(file) + "\n"
      "put(M.MailFolder_SaveMessageAsMBOX(p, 'From: Ann <ann@example.org>\\nSubject: one\\n\\nFrom x\\nend\\n'))\n"
      "put(M.MailFolder_SaveMessageAsMBOX(p, b'Subject: two\\n\\nbody\\n', 19))\n"
      "err(M.MailFolder_SaveMessageAsMBOX, p, b'Subject: three\\n', 400)\n"
      "err(M.MailFolder_SaveMessageAsMBOX, p, None, 4)\n");
   EXPECT_EQ(out.substr(0, 10), "True\nTrue\n");
   EXPECT_NE(out.find("ValueError: in method 'MailFolder_SaveMessageAsMBOX', argument 3 of type 'size_t'"),
             std::string::npos) << out;
   EXPECT_NE(out.find("NotImplementedError: Wrong number of arguments for overloaded function "
                      "'MailFolder_SaveMessageAsMBOX'"), std::string::npos) << out;

   const std::string text = zmtest::ReadFile(file);
   const size_t nl = text.find('\n');
   ASSERT_NE(nl, std::string::npos);
   const std::string sep = text.substr(0, nl + 1);
   EXPECT_TRUE(std::regex_match(sep, std::regex("From ann@example\\.org [A-Z][a-z]{2} [A-Z][a-z]{2} "
                                                "[ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n")))
      << sep;
   EXPECT_EQ(text.substr(nl + 1, 28), "From: Ann <ann@example.org>\n");
   EXPECT_NE(text.find("From ZELMARIN-DUMMY-SENDER "), std::string::npos) << text;
   EXPECT_EQ(text.find("three"), std::string::npos) << text;
   bool warned = false;
   for ( const auto& r : log.Records() )
      warned = warned || r.text == "Couldn't find from header in the message";
   EXPECT_TRUE(warned);

   // c-client reads two messages back, the "From x" line inside the first
   ZFolder_obj saved(ZFolder::Create("Saved", ZF_FILE, false));
   ASSERT_TRUE(saved.Get());
   Set(saved.Get(), "Path", wxString(file));
   MailFolder_obj mf(MailFolder::OpenFolder(saved.Get(), MailFolder::ReadOnly));
   ASSERT_TRUE(mf.Get());
   EXPECT_EQ(mf->GetMessageCount(), 2u);
   mf.Attach(nullptr);
   unlink(file.c_str());
}

TEST_F(PyMailFolder, DroppedMessagesAndFoldersGiveTheirReferencesBack)
{
   MailFolder_obj mf(MailFolder::OpenFolder(m_folder.Get()));
   ASSERT_TRUE(mf.Get());
   // events of the opening hold references until they are handled
   ZEventManager::DispatchPending();
   const uint32_t refs = mf->GetRefCount();
   Script(
      "f = M.MailFolder_OpenFolder(F)\n"
      "for i in range(200):\n"
      "    m = M.MailFolder_GetMessage(f, 3 + i % 5)\n"
      "del m\n");
   const long before = ResidentKiB();
   const std::string out = Script(
      "for i in range(10000):\n"
      "    m = M.MailFolder_GetMessage(f, 3 + i % 5)\n"
      "    u = M.MailFolder_SearchByFlag(f, M.MailFolder_MSG_STAT_SEEN)\n"
      "del m, u\n"
      "put(M.MailFolder_GetMessage(f, 99))\n");
   EXPECT_EQ(out, "None\n");
#ifndef __SANITIZE_ADDRESS__
   // (freed memory stays in AddressSanitizer's quarantine; its leak check serves there)
   EXPECT_LT(ResidentKiB() - before, 4096);
#else
   (void)before;
#endif
   // only the script's folder reference is left over
   EXPECT_EQ(mf->GetRefCount(), refs + 1);
   Script("del f\n");
   EXPECT_EQ(mf->GetRefCount(), refs);

   // the last reference goes with the script's object: the folder closes
   // (its connection is kept for the next opening, as for any folder)
   mf.Attach(nullptr);
   Script("f = M.MailFolder_OpenFolder(F)\n");
   Script("g = M.MailFolder_GetOpenedFolderFor(F)\ndel f\n");
   EXPECT_TRUE(MailFolder_obj(MailFolder::GetOpenedFolderFor(m_folder.Get())).Get());
   Script("del g\n");
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(m_folder.Get())).Get());
}

TEST_F(PyMailFolder, DeletingALentOrDeletedFolderRaisesAndKeepsIt)
{
   const std::string user = m_dir.File("user");
   ASSERT_TRUE(zmtest::WriteFile(user + "/scripts/Hooks.py",
      "import _MailFolder as M\n"
      "kept = []\n"
      "def opened(f):\n"
      "    kept.append(f)\n"
      "    try:\n        M.delete_MailFolder(f)\n        kept.append('deleted')\n"
      "    except ValueError:\n        kept.append('refused')\n"
      "    return 0\n"));
   Set(m_folder.Get(), "FolderOpenHook", wxString("Hooks.opened"));
   const std::string out = Script(
      "import Hooks\n"
      "f = M.MailFolder_OpenFolder(F)\n"
      "put(Hooks.kept[1], M.MailFolder_GetMessageCount(Hooks.kept[0]))\n"
      "del Hooks.kept[:]\n"
      "M.delete_MailFolder(f)\n"
      "err(M.delete_MailFolder, f)\n"
      "err(M.MailFolder_GetName, f)\n");
   EXPECT_EQ(out, "refused 5\n"
                  "TypeError: in method 'delete_MailFolder', argument 1 of type 'MailFolder *'\n"
                  "TypeError: in method 'MailFolder_GetName', argument 1 of type 'MailFolder const *'\n");
   Set(m_folder.Get(), "FolderOpenHook", wxString());
}

TEST_F(PyMailFolder, ImapSpecOpensWithoutAPasswordAndRepliesReachTheComposer)
{
   RecordingFactory factory;
   const std::string out = Script(
      "spec = M.MailFolder_GetImapSpec(F)\n"
      "put(spec)\n"
      "f = M.MailFolder_OpenFolder(F)\n"
      "m = M.MailFolder_GetMessage(f, 3)\n"
      "c = M.MailFolder_ReplyMessage(m, M.MailFolder_REPLY_ALL)\n"
      "put(c is not None)\n");
   const size_t nl = out.find('\n');
   ASSERT_NE(nl, std::string::npos);
   const std::string spec = out.substr(0, nl);
   EXPECT_EQ(spec.find("pw of"), std::string::npos) << spec;
   EXPECT_EQ(out.substr(nl + 1), "True\n");
   ASSERT_EQ(factory.made.size(), 1u);
   EXPECT_EQ(factory.kinds, std::vector<int>{ MailFolder::REPLY_ALL });
   EXPECT_TRUE(factory.made[0]->m_subject.StartsWith("Re: ")) << factory.made[0]->m_subject;

   // a bare c-client session opens the mailbox that string names, given the login
   Script("del f, m, c\n");
   MailFolder::CloseAll();
   CClient_SetLoginData(wxString(m_user), wxString(PasswordOf(m_user)),
                        spec.substr(1, spec.find_first_of("/}") - 1));
   MAILSTREAM *s = mail_open(nullptr, const_cast<char *>(spec.c_str()), OP_READONLY);
   CClient_ClearLoginData();
   ASSERT_TRUE(s) << spec;
   EXPECT_EQ(s->nmsgs, 5u);
   mail_close(s);
}

} // anonymous namespace

namespace
{

TEST_F(PyMailFolder, StaticFunctionsTakeNamesAndOpaqueTypes)
{
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder(F)\n"
      "t = M.MailFolder_GetType(f)\n"
      "put(isinstance(t, int), int(t) == " + std::to_string(int(ZF_IMAP)) + ")\n"
      "put(M.MailFolder_SpecToFolderName(M.MailFolder_GetImapSpec(F), t, ''),\n"
      "    M.MailFolder_SpecToFolderName('{h}x', int(t), ''))\n"
      "err(M.MailFolder_SpecToFolderName, 'x', None, '')\n"
      "put(M.MailFolder_GetFolderDelimiter(f) == M.MailFolder_GetFolderDelimiter(F))\n"
      "for n in ['box.messages', 'box.Messages', 'box', '.messages']:\n"
      "    put(repr(M.MailFolder_GetLogicalMailboxName(n)))\n"
      "put(M.MailFolder_CanExit('whatever'), M.MailFolder_Init(), M.MailFolder_Init())\n"
      "h = M.MailFolder_HalfOpenFolder(F)\n"
      "put(M.MailFolder_GetName(h), M.MailFolder_CheckFolder(F), M.MailFolder_CheckFolder('Nothing'))\n"
      "put(M.MailFolder_GetImapSpec('Nothing') == '')\n"
      "del f, h\n");
   EXPECT_EQ(out,
             "False True\n"
             "True True\n"
             "ValueError: invalid null reference in method 'MailFolder_SpecToFolderName', "
             "argument 2 of type 'ZFolderType'\n"
             "True\n"
             "'box'\n'box.Messages'\n'box'\n''\n"
             "True True True\n"
             "Scripted True False\n"
             "True\n");
}

} // anonymous namespace
