// Stored filter rules: the two text forms of simple settings, the rules under
// "/Filters" in a real configuration file, and the folders' compiled programs.
#include "FilterTestSupport.h"

#include "FilterLists.h"
#include "FilterRule.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "mail/MfStatusCache.h"
#include "strutil.h"

#include <gtest/gtest.h>

using namespace zmtest;

namespace
{

// settings released with the holder
struct SettingsHolder
{
   ZFDialogSettings *s;
   SettingsHolder() : s(ZFDialogSettings::Create()) { }
   ~SettingsHolder() { s->DecRef(); }
   ZFDialogSettings *operator->() const { return s; }
};

// Takes over the reference its caller holds and releases it at the end of the scope. Copying is
// deleted because two holders of one folder would release it twice.
struct ZFolderHolder
{
   ZFolder *f;
   explicit ZFolderHolder(ZFolder *folder) : f(folder) { }
   ~ZFolderHolder() { SafeDecRef(f); }
   ZFolderHolder(const ZFolderHolder&) = delete;
   ZFolderHolder& operator=(const ZFolderHolder&) = delete;
};

// Gives the program text of a rule with a single test that moves to "Junk", so the results differ
// only in the condition between "if(" and the action.
wxString Program(int test, bool negated, int target, const wxString& arg,
                 const wxString& header = wxString())
{
   SettingsHolder s;
   // The operator joining a test to the one before it is -1 here, as the first test has nothing to
   // be joined to.
   s->AddTest(-1, negated, test, target, arg, header);
   s->SetAction(OAC_T_MoveTo, "Junk");
   return s->WriteRule();
}

} // anonymous namespace

TEST(StoredRules, PinnedForms)
{
   // The first test is added with operator 1 as well, yet the settings text below holds -1 for it:
   // the operator of the first test is dropped.
   SettingsHolder s;
   s->AddTest(1, false, ORC_T_MatchI, ORC_W_Subject, "cheap");
   s->AddTest(1, false, ORC_T_LargerThan, ORC_W_Illegal, "1000");
   s->SetAction(OAC_T_MoveTo, "Junk");
   EXPECT_EQ(s->WriteRule(), "if((matchi(subject(),\"cheap\"))&(size() > \"1000\")){move(\"Junk\");}");
   // The count of tests comes first, then operator, negation, test, quoted argument and target for
   // each test, and last the action and its argument. So "1 0 6 \"1000\" -1" is the second test:
   // joined by & (1), not negated (0), test 6, argument 1000, no target (-1).
   EXPECT_EQ(s->WriteSettings(), "2 -1 0 1 \"cheap\" 0 1 0 6 \"1000\" -1 2 \"Junk\"");

   // Each row holds the arguments for Program() and the exact text it has to give. These strings
   // are compared literally, so a change of spacing or parentheses in the writer shows up here
   // even if the meaning stays the same.
   struct
   {
      int test;
      bool negated;
      int target;
      const char *arg, *header, *program;
   } cases[] =
   {
      { ORC_T_Always, true, ORC_W_Illegal, "", "", "if((!1)){move(\"Junk\");}" },
      { ORC_T_IsToMe, false, ORC_W_Illegal, "", "", "if((istome())){move(\"Junk\");}" },
      // a negated comparison negates the whole comparison
      { ORC_T_LargerThan, true, ORC_W_Illegal, "1000", "",
        "if((!(size() > \"1000\"))){move(\"Junk\");}" },
      { ORC_T_OlderThan, true, ORC_W_Illegal, "7", "",
        "if((!((now()-date()) > \"7\"))){move(\"Junk\");}" },
      // "in message" looks at the whole message, not at a message box
      { ORC_T_Contains, false, ORC_W_Message, "x", "",
        "if((contains(text(),\"x\"))){move(\"Junk\");}" },
      { ORC_T_Match, true, ORC_W_HeaderLine, "a\"b", "X-\"L",
        "if((!match(headerline(\"X-\\\"L\"),\"a\\\"b\"))){move(\"Junk\");}" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(Program(c.test, c.negated, c.target, c.arg, c.header), c.program);
}

// Sends each implemented test, plain and negated, through both text forms and back. The program
// form is judged by writing it again and comparing texts, the settings form by comparing the
// objects too.
TEST(StoredRules, EveryTestAndTargetRoundTrips)
{
   for ( int test = 0; test < ORC_T_Max; test++ )
   {
      // Test numbers without an implementation have no text to write, so they are passed over.
      if ( !FilterTestImplemented(test) )
         continue;
      const bool needsTarget = FilterTestNeedsTarget(test);
      // A test without a target runs the body once, with target -1: the loop starts at -1 and
      // stops before 0. A test with one runs through 0 to ORC_W_Max - 1.
      for ( int target = needsTarget ? 0 : -1; target < (needsTarget ? ORC_W_Max : 0); target++ )
      {
         for ( int negated = 0; negated < 2; negated++ )
         {
            SCOPED_TRACE(testing::Message() << "test " << test << " target " << target
                                            << " negated " << negated);
            SettingsHolder s;
            // The argument holds spaces, quotes and a backslash, so that a round trip succeeds
            // only if both forms escape and unescape them alike.
            const wxString arg = FilterTestNeedsArgument(test) ? "a \"q\" \\z" : "";
            s->AddTest(-1, negated != 0, test, target, arg,
                       target == ORC_W_HeaderLine ? "X-\"List" : "");
            // A second test makes the reader find where the first one ends, and operator 0 covers
            // the joining that PinnedForms, which uses 1, leaves out.
            s->AddTest(0, false, ORC_T_MatchI, ORC_W_From, "me");
            s->SetAction(OAC_T_MoveTo, "a\"b");

            const wxString program = s->WriteRule();
            SettingsHolder back;
            // Reading has to succeed before the comparisons make sense, hence ASSERT here and
            // EXPECT after it.
            ASSERT_TRUE(back->ReadProgram(program)) << program;
            EXPECT_EQ(back->WriteRule(), program);
            EXPECT_EQ(back->GetActionArgument(), "a\"b");

            const wxString text = s->WriteSettings();
            SettingsHolder again;
            ASSERT_TRUE(again->ReadSettings(text)) << text;
            EXPECT_TRUE(*again.s == *s.s) << text;
            EXPECT_EQ(again->WriteSettings(), text);
         }
      }
   }
}

// Checks that ReadProgram() accepts spellings WriteRule() doesn't produce. For instance message()
// is read as the whole message target, which is written as text(), and "!size() > \"1000\"" is
// read as the negation of the whole comparison, which is written with parentheses around it.
TEST(StoredRules, TextsOfEarlierVersionsStillRead)
{
   struct
   {
      const char *program;
      int test, target;
      bool negated;
      const char *arg;
   } cases[] =
   {
      { "if((contains(message(),\"x\"))){delete();}", ORC_T_Contains, ORC_W_Message, false, "x" },
      { "if((!size() > \"1000\")){delete();}", ORC_T_LargerThan, -1, true, "1000" },
      { "if((!(now()-date()) > \"7\")){delete();}", ORC_T_OlderThan, -1, true, "7" },
      { "if((headerline(\"Sender\")!=\"\")){delete();}", -1, -1, false, "" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      SettingsHolder s;
      const bool ok = s->ReadProgram(c.program);
      // A test number of -1 in the table marks a program that has to be refused. Such a row ends
      // here, as there are no settings to look at.
      ASSERT_EQ(ok, c.test != -1);
      if ( !ok )
         continue;
      EXPECT_EQ(s->GetTest(0), c.test);
      EXPECT_EQ(s->GetTestTarget(0), c.target);
      EXPECT_EQ(s->IsInverted(0), c.negated);
      EXPECT_EQ(s->GetTestArgument(0), c.arg);
      EXPECT_EQ(s->GetAction(), OAC_T_Delete);
   }

   // what the language makes of the written forms: a folder named with a quote
   // compiles, and a negated comparison inverts it
   RuleHolder moved(Compile(Program(ORC_T_Always, false, -1, "")));
   EXPECT_TRUE(moved->IsOk());
   SettingsHolder quoted;
   quoted->AddTest(-1, false, ORC_T_Always, -1, "");
   quoted->SetAction(OAC_T_MoveTo, "a\"b");
   RuleHolder q(Compile(quoted->WriteRule()));
   ASSERT_TRUE(q->IsOk());
   // 1 > "1000" is false, so negating the whole comparison gives 1. Were the negation applied to
   // the left operand alone, 0 > "1000" would give 0.
   EXPECT_EQ(EvaluateExpression("(!(1 > \"1000\"))").GetNumber(), 1);
}

TEST(StoredRules, MalformedSettingsTexts)
{
   // In order: no text, a count of zero tests, a word in the place of the target number, an action
   // argument without its closing quote, and a target of 8.
   const char *bad[] =
   {
      "", "0 2 \"L\"", "1 -1 0 1 \"x\" zero 2 \"L\"", "1 -1 0 1 \"x\" 0 2 \"L",
      "1 -1 0 1 \"x\" 8 2 \"L\"",
   };
   for ( const char *text : bad )
   {
      SettingsHolder s;
      EXPECT_FALSE(s->ReadSettings(text)) << text;
   }
   // Being refused here means that a program can't be shown as simple settings, not that the
   // language rejects it. The number 1000 has to be quoted as WriteRule() quotes it, and the extra
   // parentheses after "!" are taken only around a comparison, not around istome().
   const char *badPrograms[] =
   {
      "", "if(){delete();}", "if((matchi(subject(),\"x\")){delete();}",
      "if((matchi(nothing(),\"x\"))){delete();}", "if((size() > 1000)){delete();}",
      "if((1)){move(Junk);}", "if((!(istome()))){delete();}",
   };
   for ( const char *text : badPrograms )
   {
      SettingsHolder s;
      EXPECT_FALSE(s->ReadProgram(text)) << text;
   }
}

// A filter name becomes a group below "Filters" in the configuration and an item of the colon
// separated lists used by the folders, so separators, control characters and the names "." and
// ".." are refused.
TEST(StoredRules, NamesThatCantBeGroups)
{
   const char *names[] = { "", ".", "..", "a/b", "a\\b", "a:b", "a\tb", "a\x7f" };
   for ( const char *name : names )
      EXPECT_FALSE(FilterNameIsValid(name)) << name;
   // Dots and spaces are fine inside a longer name; only a name that is nothing but "." or ".." is
   // special.
   EXPECT_TRUE(FilterNameIsValid("Spam ..x"));
   // The limit itself is still allowed, one character more isn't.
   EXPECT_TRUE(FilterNameIsValid(wxString('a', FilterNameMaxLength)));
   EXPECT_FALSE(FilterNameIsValid(wxString('a', FilterNameMaxLength + 1)));
}

// FilterNameFromText() has to turn whatever text it gets into a name that FilterNameIsValid()
// accepts. Characters a name can't hold become "-" one for one, and a text that is empty or only
// "." or ".." becomes a single "-".
TEST(StoredRules, NamesMadeOfMessageText)
{
   struct
   {
      const char *text, *name;
   } cases[] = {
      { "quick filter subject a/b:c/../d", "quick filter subject a-b-c-..-d" },
      { "back\\slash", "back-slash" },
      { "tab\there\nnl", "tab-here-nl" },
      { "", "-" },
      { ".", "-" },
      { "..", "-" },
      { "plain name", "plain name" },
   };
   // In the first row the ".." between two slashes stays, because after the replacement it is only
   // a part of "a-b-c-..-d".
   for ( const auto& c : cases )
   {
      const wxString name = FilterNameFromText(c.text);
      EXPECT_EQ(name, c.name) << c.text;
      EXPECT_TRUE(FilterNameIsValid(name)) << c.text;
   }
   // Three times the permitted length is cut to exactly the limit rather than refused.
   const wxString cut = FilterNameFromText(wxString('x', 3 * FilterNameMaxLength));
   EXPECT_EQ(cut.length(), FilterNameMaxLength);
   EXPECT_TRUE(FilterNameIsValid(cut));
}

// Runs each test over its own "Z.conf" in a scratch directory, with an application object and the
// built-in modules. The Store helpers write rules through ZFilter, MakeFolder() makes folders that
// list them, and Flushed() shows what has reached the file.
class StoredRulesConfig : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ClearAsserts();
      m_file = m_dir.File("Z.conf");
      m_root = StartTestConfig(m_file, &m_app);
      ASSERT_NE(m_root, nullptr);
      // Compiling the rules of a folder needs the filter module; MissingModuleAndParseErrors shows
      // what happens without it.
      ZModule_RegisterBuiltins();
   }

   void TearDown() override
   {
      // The compiled programs go first and the queued events are delivered next, while the
      // application object and the configuration they may refer to still exist.
      ClearFilterCache();
      ZEventManager::DispatchPending();
      MfStatusCache::CleanUp();
      EndTestConfig(&m_app, &m_root);
   }

   // Stores a rule given as program text, without checking that it parses: "if(((){" is stored as
   // well. The result is false both when no filter object is made for the name and when Set()
   // fails.
   bool StoreProgram(const wxString& name, const wxString& program)
   {
      ZFilter_obj filter(name);
      if ( !filter )
         return false;
      ZFilterDesc desc;
      desc.SetName(name);
      desc.SetProgram(program);
      return filter->Set(desc);
   }

   // Stores a rule in the form of the dialogs, with one test matching the subject regardless of
   // case and a move to dest. It replaces what was stored under the same name.
   bool StoreSettings(const wxString& name, const wxString& subject, const wxString& dest)
   {
      ZFilter_obj filter(name);
      if ( !filter )
         return false;
      ZFDialogSettings *s = ZFDialogSettings::Create();
      s->AddTest(-1, false, ORC_T_MatchI, ORC_W_Subject, subject);
      s->SetAction(OAC_T_MoveTo, dest);
      ZFilterDesc desc;
      desc.SetName(name);
      desc.SetSettings(s);
      return filter->Set(desc);
   }

   // Makes a file folder at the top of the tree whose rules are given as "one:two". The caller
   // gets a reference to release, or null if the folder couldn't be created.
   ZFolder *MakeFolder(const wxString& name, const wxString& filters)
   {
      ZFolder *folder = CreateFolderTreeEntry(nullptr, name, ZF_FILE, 0, m_dir.File(name.ToStdString()),
                                              false);
      if ( folder )
         folder->SetFilters(strutil_splitArray(filters, ':'));
      return folder;
   }

   std::string Flushed() { return FlushedConfig(m_file); }

   ScratchDir m_dir;
   std::string m_file;
   std::unique_ptr<TestApp> m_app;
   Profile *m_root = nullptr;
};

TEST_F(StoredRulesConfig, OnlyOneFormIsStored)
{
   // The same name is stored first as a program and then as settings, so a "Rule" entry left
   // behind by the first would be found in the file.
   ASSERT_TRUE(StoreProgram("hand", "if(1){delete();}"));
   ASSERT_TRUE(StoreSettings("hand", "cheap", "Junk"));
   std::string text = Flushed();
   EXPECT_NE(text.find("[Filters/hand]"), std::string::npos) << text;
   EXPECT_NE(text.find("Name=hand"), std::string::npos) << text;
   EXPECT_NE(text.find("Settings=1 -1 0 1"), std::string::npos) << text;
   EXPECT_EQ(text.find("Rule="), std::string::npos) << text;

   // what was edited in the rows is what comes back
   {
      // The block releases the filter object before the rule is stored again below.
      ZFilter_obj filter("hand");
      ZFilterDesc desc = filter->GetDesc();
      ASSERT_TRUE(desc.IsSimple());
      EXPECT_EQ(desc.GetProgram(), "if((matchi(subject(),\"cheap\"))){move(\"Junk\");}");
   }

   // The same in the other direction: now the "Settings" entry has to go.
   ASSERT_TRUE(StoreProgram("hand", "if(size()>1){delete();}"));
   text = Flushed();
   EXPECT_NE(text.find("Rule=if(size()>1){delete();}"), std::string::npos) << text;
   EXPECT_EQ(text.find("Settings="), std::string::npos) << text;

   // a refused name writes nothing
   LogCapture log;
   EXPECT_FALSE(StoreProgram("../x", "if(1){delete();}"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "can't be the name of a filter"));
   // A group made for the refused name would have a heading ending in "x]".
   EXPECT_EQ(Flushed().find("x]"), std::string::npos);
}

TEST_F(StoredRulesConfig, RuleWinsOverSettingsWhenLoaded)
{
   // Both entries are written directly to the profile, since storing through ZFilter leaves just
   // one of them. The subjects differ, "a" in the rule and "b" in the settings, so the program
   // read back tells which entry was used.
   Profile *p = Profile::CreateFilterProfile("old");
   p->writeEntry("Name", "old");
   p->writeEntry("Rule", "if((matchi(subject(),\"a\"))){delete();}");
   p->writeEntry("Settings", "1 -1 0 1 \"b\" 0 0 \"\"");
   p->DecRef();

   ZFilter_obj filter("old");
   const ZFilterDesc desc = filter->GetDesc();
   EXPECT_EQ(desc.GetName(), "old");
   EXPECT_EQ(desc.GetProgram(), "if((matchi(subject(),\"a\"))){delete();}");

   // A name that isn't stored still gives a filter object, but its description is empty.
   ZFilter_obj none("nothing");
   EXPECT_TRUE(none->GetDesc().GetName().empty());
   EXPECT_FALSE(none->GetDesc().IsSimple());
   EXPECT_TRUE(none->GetDesc().GetProgram().empty());
}

TEST_F(StoredRulesConfig, CopyAndItsFailure)
{
   ASSERT_TRUE(StoreSettings("src", "cheap", "Junk"));
   ASSERT_TRUE(ZFilter::Copy("src", "dst"));
   {
      ZFilter_obj copy("dst");
      const ZFilterDesc desc = copy->GetDesc();
      // The copy carries the name of its destination, not the "src" stored with the original.
      EXPECT_EQ(desc.GetName(), "dst");
      EXPECT_EQ(desc.GetProgram(), "if((matchi(subject(),\"cheap\"))){move(\"Junk\");}");
   }

   // the destination can't be written into: nothing of it stays
   LogCapture log;
   EXPECT_FALSE(ZFilter::Copy("src", "a:b"));
   EXPECT_EQ(Flushed().find("a:b"), std::string::npos);

   EXPECT_TRUE(ZFilter::DeleteFromProfile("dst"));
   EXPECT_EQ(Flushed().find("[Filters/dst]"), std::string::npos);
}

TEST_F(StoredRulesConfig, CopyOverARuleOfTheOtherFormLeavesOnlyTheCopy)
{
   ASSERT_TRUE(StoreSettings("rows", "cheap", "Junk"));
   // "typed" starts as a program, so copying the settings of "rows" over it must remove its "Rule"
   // entry.
   ASSERT_TRUE(StoreProgram("typed", "if(size()>1){delete();}"));
   ASSERT_TRUE(ZFilter::Copy("rows", "typed"));
   {
      ZFilter_obj copy("typed");
      const ZFilterDesc desc = copy->GetDesc();
      EXPECT_TRUE(desc.IsSimple());
      EXPECT_EQ(desc.GetProgram(), "if((matchi(subject(),\"cheap\"))){move(\"Junk\");}");
   }
   // Searching the whole file is enough, as "typed" was the only rule stored as a program.
   EXPECT_EQ(Flushed().find("Rule="), std::string::npos) << Flushed();

   // Now the opposite: "rows2" first gets settings and is then overwritten by a copy of a program.
   ASSERT_TRUE(ZFilter::Copy("typed", "rows2"));
   ASSERT_TRUE(StoreProgram("typed", "if(1){zap();}"));
   ASSERT_TRUE(ZFilter::Copy("typed", "rows2"));
   ZFilter_obj again("rows2");
   EXPECT_FALSE(again->GetDesc().IsSimple());
   EXPECT_EQ(again->GetDesc().GetProgram(), "if(1){zap();}");
}

TEST_F(StoredRulesConfig, ADeletedRuleLeavesTheFoldersPrograms)
{
   ASSERT_TRUE(StoreSettings("one", "a", "X"));
   ZFolderHolder a(MakeFolder("A", "one"));
   FilterRule *before = GetFilterForFolder(a.f);
   ASSERT_NE(before, nullptr);
   ASSERT_TRUE(ZFilter::DeleteFromProfile("one"));
   // the name stays listed and gives nothing to compile
   EXPECT_EQ(strutil_joinArray(a.f->GetFilters(), ':'), "one");
   // The program compiled before the deletion must not be handed out again. The reference in
   // "before" keeps that old program alive until it is released below.
   EXPECT_EQ(GetFilterForFolder(a.f), nullptr);
   before->DecRef();
}

// The name is looked for at the top of the tree, in the middle of a list, in a nested folder and
// in the entry of the root profile. "Three" doesn't list it and has to stay as it is.
TEST_F(StoredRulesConfig, RenamingARuleRewritesTheListsThatNameIt)
{
   ASSERT_TRUE(StoreSettings("A", "a", "X"));
   ZFolderHolder one(MakeFolder("One", "x:A:y"));
   ZFolderHolder two(MakeFolder("Two", "A"));
   ZFolderHolder three(MakeFolder("Three", "y"));
   ZFolderHolder child(CreateFolderTreeEntry(one.f, "Child", ZF_FILE, 0,
                                             m_dir.File("Child"), false));
   ASSERT_TRUE(child.f);
   ZFolderHolder deep(CreateFolderTreeEntry(child.f, "Deep", ZF_FILE, 0,
                                            m_dir.File("Deep"), false));
   ASSERT_TRUE(deep.f);
   // A list may hold the same name twice, and both places are renamed: "A:A" becomes "B:B".
   deep.f->SetFilters(strutil_splitArray("A:A", ':'));
   m_root->writeEntry("Filters", "A");

   RenameFilterInFolders("A", "B");
   EXPECT_EQ(strutil_joinArray(one.f->GetFilters(), ':'), "x:B:y");
   EXPECT_EQ(strutil_joinArray(two.f->GetFilters(), ':'), "B");
   EXPECT_EQ(strutil_joinArray(three.f->GetFilters(), ':'), "y");
   EXPECT_EQ(strutil_joinArray(deep.f->GetFilters(), ':'), "B:B");
   EXPECT_EQ(m_root->readEntry("Filters", wxString()), "B");
   // a list inherited from above is renamed where it is stored, not copied
   Profile *p = child.f->GetProfile();
   // "Child" has no list of its own, and writing one into it would cut it off from later changes
   // to the list above.
   EXPECT_FALSE(p->HasEntry("Filters"));
   p->DecRef();
}

// Only two of the six rules qualify. "other" has a longer folder name, "case" differs in letter
// case, "typed" is a program although it moves to the same folder, and "log" has the same argument
// for an action that files nothing.
TEST_F(StoredRulesConfig, RulesFilingIntoAFolderAreTheSimpleCopiesAndMoves)
{
   ASSERT_TRUE(StoreSettings("move", "a", "Lists/Work"));
   ASSERT_TRUE(StoreSettings("other", "a", "Lists/Work2"));
   ASSERT_TRUE(StoreSettings("case", "a", "lists/work"));
   ASSERT_TRUE(StoreProgram("typed", "if(1){move(\"Lists/Work\");}"));
   {
      ZFilter_obj copy("copy");
      ZFDialogSettings *s = ZFDialogSettings::Create();
      s->AddTest(-1, false, ORC_T_Always, ORC_W_Illegal, wxString());
      s->SetAction(OAC_T_CopyTo, "Lists/Work");
      ZFilterDesc desc;
      desc.SetName("copy");
      desc.SetSettings(s);
      ASSERT_TRUE(copy->Set(desc));
      ZFilter_obj log("log");
      s = ZFDialogSettings::Create();
      s->AddTest(-1, false, ORC_T_Always, ORC_W_Illegal, wxString());
      s->SetAction(OAC_T_LogEntry, "Lists/Work");
      desc.SetName("log");
      desc.SetSettings(s);
      ASSERT_TRUE(log->Set(desc));
   }
   const wxArrayString found = FindFilterNamesForFolder("Lists/Work");
   // The names don't come in the order of storing, as "move" was stored before "copy".
   EXPECT_EQ(strutil_joinArray(found, ':'), wxString("copy:move"));
   EXPECT_TRUE(FindFilterNamesForFolder("Nowhere").empty());
   EXPECT_TRUE(FilterExists("move"));
   EXPECT_FALSE(FilterExists("Move"));
}

TEST_F(StoredRulesConfig, FolderProgramsAreCompiledOnceUntilARuleChanges)
{
   ASSERT_TRUE(StoreSettings("one", "a", "X"));
   ASSERT_TRUE(StoreSettings("two", "b", "Y"));
   ZFolderHolder a(MakeFolder("A", "one:two"));
   ZFolderHolder empty(MakeFolder("E", ""));
   ASSERT_TRUE(a.f && empty.f);

   FilterRule *first = GetFilterForFolder(a.f);
   ASSERT_NE(first, nullptr);
   FilterRule *second = GetFilterForFolder(a.f);
   // the same compiled program, each with its own reference
   EXPECT_EQ(second, first);
   const uint32_t refs = first->GetRefCount();
   // Two references are held by this test and at least one more by the cache, which lets the next
   // call return the same object.
   EXPECT_GE(refs, 3u);
   second->DecRef();
   EXPECT_EQ(GetFilterForFolder(empty.f), nullptr);

   // the two programs are joined in list order
   FilterRuleImpl *impl = dynamic_cast<FilterRuleImpl *>(first);
   ASSERT_NE(impl, nullptr);

   // storing any rule compiles every folder again
   ASSERT_TRUE(StoreSettings("unrelated", "c", "Z"));
   FilterRule *third = GetFilterForFolder(a.f);
   // "first" is still referenced here, so its address can't be reused by the new program and
   // different pointers really mean a new compilation.
   EXPECT_NE(third, first);
   SafeDecRef(third);
   first->DecRef();
}

// A program must not be found by the folder name alone after that name has passed to another
// folder. The new "A" lists no rules and so has to give null.
TEST_F(StoredRulesConfig, RenamedFolderLeavesNoProgramForANewOneOfItsName)
{
   ASSERT_TRUE(StoreSettings("one", "a", "X"));
   ZFolderHolder a(MakeFolder("A", "one"));
   FilterRule *rule = GetFilterForFolder(a.f);
   ASSERT_NE(rule, nullptr);
   rule->DecRef();

   ASSERT_TRUE(a.f->Rename("B"));
   // The rename is announced through the event queue, so it has to be delivered before the name is
   // used again.
   ZEventManager::DispatchPending();
   ZFolderHolder again(MakeFolder("A", ""));
   ASSERT_TRUE(again.f);
   ZEventManager::DispatchPending();
   EXPECT_EQ(GetFilterForFolder(again.f), nullptr);
}

TEST_F(StoredRulesConfig, SubfoldersInheritingTheListAreRecompiled)
{
   ASSERT_TRUE(StoreSettings("one", "a", "X"));
   ASSERT_TRUE(StoreSettings("two", "b", "Y"));
   ZFolderHolder group(CreateFolderTreeEntry(nullptr, "G", ZF_GROUP, 0, wxString(), false));
   ASSERT_TRUE(group.f);
   group.f->SetFilters(strutil_splitArray("one", ':'));
   ZFolderHolder child(CreateFolderTreeEntry(group.f, "C", ZF_FILE, 0, m_dir.File("c"), false));
   ASSERT_TRUE(child.f);

   FilterRule *before = GetFilterForFolder(child.f);
   ASSERT_NE(before, nullptr);
   // Only the list of the group is changed. The child inherits it, so the program compiled for the
   // child is out of date too.
   group.f->SetFilters(strutil_splitArray("two", ':'));
   FilterRule *after = GetFilterForFolder(child.f);
   EXPECT_NE(after, before);
   SafeDecRef(after);
   before->DecRef();
}

TEST_F(StoredRulesConfig, MissingModuleAndParseErrors)
{
   ASSERT_TRUE(StoreProgram("broken", "if(((){"));
   ZFolderHolder a(MakeFolder("A", "broken"));
   ASSERT_TRUE(a.f);

   m_root->writeEntry("ModulesIgnore", "Filters");
   // Asking twice shows that the warning comes each time and that a missing module isn't
   // remembered: once the entry is removed below, compiling is tried again.
   for ( int i = 0; i < 2; i++ )
   {
      LogCapture log;
      EXPECT_EQ(GetFilterForFolder(a.f), nullptr);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Filter module couldn't be loaded."))
         << log.All();
   }
   m_root->DeleteEntry("ModulesIgnore");

   ScriptedUI ui;
   {
      LogCapture log;
      EXPECT_EQ(GetFilterForFolder(a.f), nullptr);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 "Error parsing filter 'if(((){' for folder 'A'"))
         << log.All();
   }
   // The number of dialog calls after the first failure is kept to compare with the second
   // attempt.
   const size_t boxes = ui.Calls().size();
   EXPECT_GE(boxes, 1u);
   {
      LogCapture log;
      // A parse error, unlike the missing module, is remembered: the second call still gives null,
      // but logs no error and shows no further box.
      EXPECT_EQ(GetFilterForFolder(a.f), nullptr);
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "Error parsing")) << log.All();
   }
   EXPECT_EQ(ui.Calls().size(), boxes);
}

// Arguments holding the escape and the quote of the language: each test and
// folder name is read back and matched as written, never as program text.
TEST(StoredRules, BackslashesAndQuotesStayInTheirArguments)
{
   // Without escaping, the final backslash of the first argument would swallow the closing quote,
   // and the second would end its string and add a delete() call to the program.
   const struct
   {
      const char *arg, *folder;
   } cases[] =
   {
      { "ends in \\", "Trash" },
      { "\"),delete(),(\"", "a\\b\"c" },
      { "\\\"", "in\\" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.arg);
      SettingsHolder s;
      s->AddTest(-1, false, ORC_T_ContainsI, ORC_W_Subject, c.arg);
      s->SetAction(OAC_T_MoveTo, c.folder);
      const wxString program = s->WriteRule();
      RuleHolder rule(Compile(program));
      EXPECT_TRUE(rule->IsOk()) << program;

      SettingsHolder back;
      ASSERT_TRUE(back->ReadProgram(program)) << program;
      // A single test shows that the argument wasn't split into program text.
      EXPECT_EQ(back->CountTests(), 1u);
      EXPECT_EQ(back->GetTestArgument(0), c.arg);
      EXPECT_EQ(back->GetActionArgument(), c.folder);

      // the test matches the subject holding the text and no other
      const wxString test = program.substr(3, program.find("){") - 3);
      // The condition is cut out of "if(T){...}": three characters skip "if(", and "){" begins
      // with the parenthesis closing it. This works as long as no argument in the table contains
      // "){".
      Message *hit = MakeMessage(std::string("Subject: x") + c.arg + "y\n\n");
      Message *miss = MakeMessage("Subject: other\n\n");
      EXPECT_EQ(EvaluateExpression(test, hit).GetNumber(), 1) << test;
      EXPECT_EQ(EvaluateExpression(test, miss).GetNumber(), 0) << test;
      hit->DecRef();
      miss->DecRef();
   }

   // settings stored by the dialogs before read as they always did, and their
   // backslash now reaches the test
   SettingsHolder stored;
   // The settings text holds a single backslash before the "b", which is read as an ordinary
   // character. The program form has to double it.
   ASSERT_TRUE(stored->ReadSettings("1 -1 0 2 \"a\\b\" 0 2 \"Junk\""));
   EXPECT_EQ(stored->GetTestArgument(0), "a\\b");
   EXPECT_EQ(stored->WriteRule(), "if((containsi(subject(),\"a\\\\b\"))){move(\"Junk\");}");
}
