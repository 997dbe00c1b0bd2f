// The hooks the mail layer calls, on local mailbox files opened through
// c-client, and the filter language's "python" reaching a script function.
#include "PythonTestUtil.h"
#include "FolderTestText.h"

#include "../../../src/modules/Filters/FilterRuleImpl.h"
#include "../../../src/modules/Filters/FilterTree.h"

#include "mail/MfStatusCache.h"

#include "MailFolder.h"
#include "Message.h"
#include "PythonHook.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/utils.h>

#include <unistd.h>

using namespace zmtest;
using namespace pytest;

namespace
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;

// The three subjects make a mailbox of three messages, the 3 expected when an expunge is refused.
const char *const MESSAGES[] = { "first", "second", "third" };

// Fixture with a real mailbox file, three configured folders and one module of hook functions. A
// test attaches a function to a folder with SetHook and sees its effect in the messages left, the
// output file or the log.
class Hooks : public PythonTest
{
protected:
   // "Parent" has a new mail hook while "Child" sets none of its own, and "Box" lies outside
   // "Parent". This is what the inheritance test relies on.
   std::string ExtraConfig() const override
   {
      const std::string home = wxGetHomeDir().ToStdString();
      return "ShowNewMail=0\nNewMailPlaySound=0\n"
             "[Profiles/Box]\nType=1\nPath=" + home + "/pybox\n"
             "[Profiles/Parent]\nType=1\nPath=" + home + "/pyparent\nFolderNewMailHook=hooks.newmail\n"
             "[Profiles/Parent/Child]\nType=1\nPath=" + home + "/pychild\n";
   }

   void SetUp() override
   {
      PythonTest::SetUp();
      m_box = wxGetHomeDir().ToStdString() + "/pybox";
      std::string text;
      // Each message starts with a "From " separator line and ends with a blank line, as the mbox
      // format wants.
      for ( const char *subject : MESSAGES )
         text += std::string("From a@example.org Thu Jan  1 10:00:00 2004\n"
                             "From: a@example.org\nSubject: ") + subject + "\n\nbody\n\n";
      ASSERT_TRUE(WriteFile(m_box, text));
      // "opened" appends the first 33 characters of the object's description, which end just after
      // "'MailFold", and so leaves out the part that varies. As it appends, a second call would
      // show as a second line. "score" gives 5 when the message has a non-empty description.
      WriteScript("hooks",
                  "def keep(f):\n    return 0\n"
                  "def nothing(f):\n    return None\n"
                  "def newmail(f):\n    return 1\n"
                  "def opened(f):\n"
                  "    open(" + PyLiteral(OutPath()) + ", 'a').write(repr(f)[:33] + '\\n')\n"
                  "    return 0\n"
                  "def score(m):\n    return len(repr(m)) > 0 and 5\n");
      ASSERT_TRUE(Start());
   }

   // Pending events are delivered before the folders are cleaned up and again after it, and only
   // then does the status cache go. The mailbox lies in the home directory, so it is removed here
   // by name.
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      MfStatusCache::CleanUp();
      unlink(m_box.c_str());
      PythonTest::TearDown();
   }

   // Writes the hook into the folder's own profile and gives back the reference that GetProfile
   // returned.
   void SetHook(const char *folder, const char *key, const char *value)
   {
      ZFolder_obj f(ZFolder::Get(folder));
      ASSERT_TRUE(f);
      Profile *p = f->GetProfile();
      p->writeEntry(key, wxString(value));
      p->DecRef();
   }

   // The caller owns a reference to the folder returned and must DecRef it. EXPECT is used since
   // the fatal checks cannot stand in a function that returns a value.
   MailFolder *Open(const char *name)
   {
      ZFolder_obj f(ZFolder::Get(name));
      EXPECT_TRUE(f);
      return f ? MailFolder::OpenFolder(f.Get()) : nullptr;
   }

   /// Deletes every message of "Box", expunges and tells how many the file
   /// keeps, read again from scratch.
   size_t DeleteAllAndExpunge()
   {
      MailFolder *mf = Open("Box");
      EXPECT_TRUE(mf);
      if ( !mf )
         return 0;
      // Deleting only marks the messages; the expunge below is the step for which the hook is
      // asked.
      for ( UIdType uid : ListedUids(mf) )
         mf->DeleteMessage(uid);
      mf->ExpungeMessages();
      mf->DecRef();
      ZEventManager::DispatchPending();
      ZFolder_obj f(ZFolder::Get("Box"));
      // Closes the folder after our reference is gone and the events are delivered, so that the
      // count below comes from the file and not from the folder just used.
      MailFolder::CloseFolder(f.Get(), false);
      ZEventManager::DispatchPending();

      mf = Open("Box");
      const size_t count = mf ? mf->GetMessageCount() : 0;
      if ( mf )
         mf->DecRef();
      return count;
   }

   std::string m_box;
};

} // anonymous namespace

// An answer of 0 forbids the expunge: the three messages stay and one error tells the user so.
TEST_F(Hooks, ExpungeHookAnsweringZeroKeepsEveryMessage)
{
   SetHook("Box", "FolderExpungeHook", "hooks.keep");
   LogCapture log;
   EXPECT_EQ(DeleteAllAndExpunge(), 3u);
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 1u) << log.All();
   EXPECT_EQ(errors[0], "Failed to expunge deleted messages from folder 'Box'.");
}

// Returning None fails the conversion to an integer. The hook's default then applies and the
// messages go; the two errors come from the failed call, none from the expunge.
TEST_F(Hooks, AFailingExpungeHookLetsTheExpungeGoAhead)
{
   SetHook("Box", "FolderExpungeHook", "hooks.nothing");
   LogCapture log;
   EXPECT_EQ(DeleteAllAndExpunge(), 0u);
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_TRUE(errors[0].Contains("TypeError")) << errors[0];
   EXPECT_EQ(errors[1], "Calling Python function \"hooks.nothing\" failed.");
}

TEST_F(Hooks, OpeningAFolderCallsItsOpenHook)
{
   SetHook("Box", "FolderOpenHook", "hooks.opened");
   MailFolder *mf = Open("Box");
   ASSERT_TRUE(mf);
   mf->DecRef();
   // "_MailFolder" declares the folder's type: the hook gets a typed folder
   EXPECT_EQ(Out(), "<wrapped object of type 'MailFold\n");
}

TEST_F(Hooks, NewMailHookOfAParentAppliesToItsChild)
{
   ZFolder_obj child(ZFolder::Get("Parent/Child"));
   ASSERT_TRUE(child);
   Profile *profile = child->GetProfile();
   // The default is 0 and the hook returns 1, so 1 can only come from the function found through
   // the parent's profile. "Box" below has no such hook and gets the default.
   EXPECT_EQ(PythonCallHook("FolderNewMailHook", 0, child.Get(), "ZFolder", profile), 1);
   profile->DecRef();

   ZFolder_obj box(ZFolder::Get("Box"));
   profile = box->GetProfile();
   EXPECT_EQ(PythonCallHook("FolderNewMailHook", 0, box.Get(), "ZFolder", profile), 0);
   profile->DecRef();
}

TEST_F(Hooks, AFilterRuleReachesTheScriptFunction)
{
   MailFolder *mf = Open("Box");
   ASSERT_TRUE(mf);
   const UIdArray uids = ListedUids(mf);
   ASSERT_FALSE(uids.empty());
   Message *msg = mf->GetMessage(uids[0]);
   ASSERT_TRUE(msg);

   // The rule's own program does nothing; it is there to parse and evaluate the expression below.
   FilterRuleImpl *rule = new FilterRuleImpl("{nop();}", nullptr, nullptr);
   std::unique_ptr<SyntaxNode> node(rule->ParseExpression("python(\"hooks.score\")"));
   ASSERT_TRUE(node);
   LogCapture log;
   // The script's 5 must come back through the filter evaluation as a number.
   EXPECT_EQ(rule->Evaluate(node.get(), msg, nullptr, 7).GetNumber(), 5);
   EXPECT_TRUE(Errors(log).empty()) << log.All();
   // The parsed expression goes before its rule, and the message before its folder.
   node.reset();
   rule->DecRef();
   msg->DecRef();
   mf->DecRef();
}

TEST_F(Hooks, ScriptingOffGivesEveryDefaultSilently)
{
   SetHook("Box", "FolderExpungeHook", "hooks.keep");
   SetHook("Box", "FolderOpenHook", "hooks.opened");
   m_root->writeEntry("GlobalNewMailHook", wxString("hooks.newmail"));
   // The hooks stay configured, but there is no interpreter to run them.
   FreePython();

   LogCapture log;
   // With the interpreter running, "keep" would have left three messages.
   EXPECT_EQ(DeleteAllAndExpunge(), 0u);   // expunged as if no hook were set
   ZFolder_obj child(ZFolder::Get("Parent/Child"));
   Profile *profile = child->GetProfile();
   EXPECT_EQ(PythonCallHook("FolderNewMailHook", 0, child.Get(), "ZFolder", profile), 0);
   profile->DecRef();
   EXPECT_EQ(PythonCallHook("GlobalNewMailHook", 0, nullptr, "ZApplication", nullptr), 0);
   // The helper opened "Box" twice with the open hook set, and the script function still wrote
   // nothing.
   EXPECT_EQ(Out(), "");
   EXPECT_TRUE(Errors(log).empty()) << log.All();
}
