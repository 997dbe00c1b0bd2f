// The dialog choosing the headers a message view shows, by keys and clicks:
// which names it lists and ticks, what OK writes to the folder's profile (only
// what changed from what it inherits), Cancel writing nothing, and the names
// it refuses to add.
#include "../commonwin/CommonWinTest.h"

#include "MemoryProfile.h"
#include "gui/options/OptionsSubdialogs.h"

#include <wx/checklst.h>
#include <wx/textctrl.h>

using namespace zmtest;

namespace
{

const char *const TITLE = "Zelmarin: Configure message view headers";
// Compared as one string, so the order of the names and the final colon count too.
const char *const DEFAULT_SHOWN = "Date:From:Subject:Newsgroups:To:Cc:Bcc:Reply-To:";

// The dialog's windows are found by these numbers, so they have to stay equal to the ids the
// dialog gives them.
enum { Btn_Up = 1000, Btn_Down = 1001, Btn_Add = 1002, Text_Add = 1003 };

// a folder's profile below the global one, each with a store of its own
struct FolderProfiles
{
   // The folder's profile is created from the global one, so the member global has to stay
   // declared before folder: members are initialised in the order of their declaration, not of
   // this list.
   FolderProfiles() : global(new MemoryProfile("/Profiles")), folder(global->CreateChild("F")) { }
   ~FolderProfiles()
   {
      // Released in the reverse order of creation, the child before its parent.
      folder->DecRef();
      global->DecRef();
   }

   // Tells an entry the folder lacks, "(none)", from one stored as an empty string. The two differ
   // in effect: without an entry the folder inherits, with an empty one it shows no headers.
   wxString Own(const char *key) const
   {
      return folder->HasEntry(key) ? folder->readEntry(key, wxString()) : "(none)";
   }

   MemoryProfile *global;
   MemoryProfile *folder;
};

wxCheckListBox *ListOf(wxDialog *dlg)
{
   return FindByName<wxCheckListBox>("listBox", dlg);
}

// the items as "Name" or "[Name]" when ticked, joined with blanks
std::string Items(wxCheckListBox *list)
{
   // Date ticked and From not gives "[Date] From". An item with an empty name leaves two blanks in
   // a row, and a null list gives an empty string.
   std::string s;
   for ( unsigned n = 0; list && n < list->GetCount(); n++ )
   {
      const std::string name(list->GetString(n).utf8_str());
      s += (n ? " " : "") + (list->IsChecked(n) ? "[" + name + "]" : name);
   }
   return s;
}

// selects the item by keys: Home, then Down as often as needed
void SelectByKeys(AppSession& s, wxCheckListBox *list, int item)
{
   // Home gives a known starting point, wherever the selection was; item 2 is then two Down keys
   // away.
   KeyInto(s, list, WXK_HOME);
   for ( int n = 0; n < item; n++ )
      KeyInto(s, list, WXK_DOWN);
   s.WaitUntil([&] { return list->GetSelection() == item; }, 2000, true);
}

class MsgViewHeadersDialogTest : public CommonWinSuite
{
};

} // anonymous namespace

TEST_F(MsgViewHeadersDialogTest, ListsEveryNameEndedByAColonAndTicksTheShownOnes)
{
   struct Case
   {
      const char *all;        // nullptr: the default
      const char *shown;
      std::string items;
      // Null means that nothing at all may be logged, not just that no warning is expected.
      const char *warning;
   };
   const Case cases[] =
   {
      // the shown ones wherever they stand; a name only differing in case is
      // not shown; text after the last colon is no item
      { "Date:From:Subject:X-Mailer:To:Tail", "Subject:Date:x-mailer:",
        "[Date] From [Subject] X-Mailer To", nullptr },
      // a shown list without its final colon does not tick its last name
      { "Date:From:Subject:", "From:Subject", "Date [From] Subject", nullptr },
      // two colons in a row: an empty item, reported
      { "Date::From:", "Date:", "[Date]  From", "header name shouldn't be empty" },
      { "Date:From:", "", "Date From", nullptr },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.all);
      FolderProfiles p;
      // Both lists go into the global profile while the dialog is opened for the folder, so what
      // it lists here is inherited.
      p.global->writeEntry("MsgViewAllHeaders", c.all);
      p.global->writeEntry("MsgViewHeaders", c.shown);
      // Keeps this text if the script never runs, which sets that failure apart from an empty
      // list.
      std::string items = "(not shown)";
      ErrorRecorder log;
      // Has to be set up before the call below, which returns once the dialog has been closed; the
      // script works the dialog in the meantime and leaves its findings in the locals captured
      // here.
      DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
         items = Items(ListOf(dlg));
         ClickButton(s, dlg, wxID_CANCEL);
      });
      EXPECT_FALSE(ConfigureMsgViewHeaders(p.folder, nullptr));
      EXPECT_TRUE(run.Ran());
      EXPECT_EQ(items, c.items);
      // The whole log is compared, so an additional message fails the case as well.
      EXPECT_EQ(log.all, c.warning ? wxString(c.warning) + "\n" : wxString());
   }
}

TEST_F(MsgViewHeadersDialogTest, DefaultsListAllKnownNamesWithTheUsualOnesTicked)
{
   // Nothing is written to either profile, so both lists come from the built-in defaults.
   FolderProfiles p;
   wxArrayString ticked;
   unsigned count = 0;
   DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
      wxCheckListBox *list = ListOf(dlg);
      ASSERT_TRUE(list);
      count = list->GetCount();
      for ( unsigned n = 0; n < count; n++ )
         if ( list->IsChecked(n) )
            ticked.push_back(list->GetString(n));
      EXPECT_EQ(list->GetString(count - 1), "X-WM-Posted-At");
      auto *text = dynamic_cast<wxTextCtrl *>(dlg->FindWindow(Text_Add));
      ASSERT_TRUE(text);
      EXPECT_EQ(text->GetToolTipText(), "Type the name of the header here.\n"
                                        "You may use wildcard characters '*' and '?'.");
      // Selecting an item without ticking or moving it must not count as a change, so OK is
      // expected to return false and store nothing.
      SelectByKeys(s, list, 2);
      Shot(s, "msgview-headers-dialog", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_FALSE(ConfigureMsgViewHeaders(p.folder, nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(count, 116u);
   // The names are joined in list order and the last one gets its colon too, which gives the form
   // the setting is stored in.
   EXPECT_EQ(wxJoin(ticked, ':') + ":", DEFAULT_SHOWN);
   EXPECT_EQ(p.global->GetEntryCount(), 0u);
}

TEST_F(MsgViewHeadersDialogTest, OkWritesOnlyWhatDiffersFromTheInheritedLists)
{
   using Script = std::function<void(AppSession&, wxDialog *, wxCheckListBox *)>;
   struct Case
   {
      const char *what;
      Script script;
      int ending;
      bool changed;
      // "(none)" stands for no entry, as Own() returns it; an empty string is an entry that holds
      // nothing.
      const char *shown, *all;       // the folder's own entries afterwards
   };
   const Case cases[] =
   {
      { "untouched", [](AppSession&, wxDialog *, wxCheckListBox *) { },
        wxID_OK, false, "(none)", "(none)" },
      { "Subject moved above Date", [](AppSession& s, wxDialog *dlg, wxCheckListBox *list) {
           // Subject is item 2 of Date, From, Subject, X-A. Two moves bring it to the top, past
           // the shown Date, so the order changes in both lists.
           SelectByKeys(s, list, 2);
           ClickIn(s, dlg->FindWindow(Btn_Up));
           ClickIn(s, dlg->FindWindow(Btn_Up));
        }, wxID_OK, true, "Subject:Date:", "Subject:Date:From:X-A:" },
      // passing a name not shown leaves the shown list as it was
      { "Subject moved above From", [](AppSession& s, wxDialog *dlg, wxCheckListBox *list) {
           // One move passes From, which is not ticked. The shown names are still Date, Subject,
           // so the result is false although the full list is written: the return value follows
           // the shown headers alone.
           SelectByKeys(s, list, 2);
           ClickIn(s, dlg->FindWindow(Btn_Up));
        }, wxID_OK, false, "(none)", "Date:Subject:From:X-A:" },
      { "Date unticked and ticked again", [](AppSession& s, wxDialog *, wxCheckListBox *list) {
           // Two presses of the space bar cancel out. What counts is the state at OK, not whether
           // anything was touched.
           SelectByKeys(s, list, 0);
           KeyInto(s, list, WXK_SPACE);
           KeyInto(s, list, WXK_SPACE);
        }, wxID_OK, false, "(none)", "(none)" },
      { "X-A ticked", [](AppSession& s, wxDialog *, wxCheckListBox *list) {
           // X-A is the last item and so comes last among the shown ones. The full list has the
           // same names in the same order and is not written.
           SelectByKeys(s, list, 3);
           KeyInto(s, list, WXK_SPACE);
        }, wxID_OK, true, "Date:Subject:X-A:", "(none)" },
      { "X-Spam-* added", [](AppSession& s, wxDialog *dlg, wxCheckListBox *) {
           // Return in the text field adds the name at the end, already ticked, and leaves the
           // dialog open. Both lists grow, so both are written.
           wxWindow *text = dlg->FindWindow(Text_Add);
           TypeIn(s, text, "X-Spam-*");
           KeyInto(s, text, WXK_RETURN);
        }, wxID_OK, true, "Date:Subject:X-Spam-*:", "Date:From:Subject:X-A:X-Spam-*:" },
      { "everything unticked", [](AppSession& s, wxDialog *, wxCheckListBox *list) {
           // Items 0 and 2, Date and Subject, are the ones ticked at the start. The folder then
           // gets an empty entry of its own, as having none would bring back the inherited list.
           SelectByKeys(s, list, 0);
           KeyInto(s, list, WXK_SPACE);
           SelectByKeys(s, list, 2);
           KeyInto(s, list, WXK_SPACE);
        }, wxID_OK, true, "", "(none)" },
      { "changes cancelled", [](AppSession& s, wxDialog *dlg, wxCheckListBox *list) {
           // Ticks X-A and moves it up, which would alter both lists if OK were pressed.
           SelectByKeys(s, list, 3);
           KeyInto(s, list, WXK_SPACE);
           ClickIn(s, dlg->FindWindow(Btn_Up));
        }, wxID_CANCEL, false, "(none)", "(none)" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      FolderProfiles p;
      p.global->writeEntry("MsgViewAllHeaders", "Date:From:Subject:X-A:");
      p.global->writeEntry("MsgViewHeaders", "Date:Subject:");
      // Taken after the two writes above, so it is the number of entries before the dialog has
      // done anything.
      const size_t before = p.global->GetEntryCount();
      DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
         wxCheckListBox *list = ListOf(dlg);
         ASSERT_TRUE(list);
         c.script(s, dlg, list);
         ClickButton(s, dlg, c.ending);
      });
      EXPECT_EQ(ConfigureMsgViewHeaders(p.folder, nullptr), c.changed);
      EXPECT_TRUE(run.Ran());
      EXPECT_EQ(p.Own("MsgViewHeaders"), c.shown);
      EXPECT_EQ(p.Own("MsgViewAllHeaders"), c.all);
      // The count of the global profile takes in the folder's entries as well. It starts at 2, so
      // it has to be 3 if the dialog wrote one list and 4 if it wrote both.
      const size_t own = (p.folder->HasEntry("MsgViewHeaders") ? 1 : 0) +
                         (p.folder->HasEntry("MsgViewAllHeaders") ? 1 : 0);
      // nothing else, and nothing in the global profile
      EXPECT_EQ(p.global->GetEntryCount(), before + own);
      // The inherited list must stay as it was even when the folder gets a different one.
      EXPECT_EQ(p.global->readEntry("MsgViewHeaders", wxString()), "Date:Subject:");
   }
}

TEST_F(MsgViewHeadersDialogTest, AddingRefusesWhatCannotBeAHeaderName)
{
   struct Case
   {
      wxString typed;
      const char *warning;      // nullptr: added, ticked
   };
   // The UTF-8 literals are split before the "e" because a hex escape takes in every hex digit
   // that follows, and "e" is one.
   const Case cases[] =
   {
      { "X Bad", "\"X Bad\" is not a valid header name: spaces are not allowed." },
      { "X:Bad", "\"X:Bad\" is not a valid header name: colons are not allowed." },
      { wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e"),
        "\"Gr\xc3\xbc\xc3\x9f" "e\" is not a valid header name: "
        "only ASCII characters are allowed." },
      // the list's own check comes first
      { "From", "The string \"From\" is already present in the list." },
      { "X-?/[]", nullptr },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.typed.utf8_str());
      FolderProfiles p;
      p.global->writeEntry("MsgViewAllHeaders", "Date:From:");
      p.global->writeEntry("MsgViewHeaders", "Date:");
      std::string items;
      ErrorRecorder log;
      DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
         auto *text = dynamic_cast<wxTextCtrl *>(dlg->FindWindow(Text_Add));
         ASSERT_TRUE(text);
         // typed where the keyboard has the characters
         if ( c.typed.IsAscii() )
            TypeIn(s, text, c.typed);
         else
            text->ChangeValue(c.typed);
         // Return tries to add the name and leaves the dialog open, whether or not it is accepted.
         // The items are read before OK closes the dialog.
         KeyInto(s, text, WXK_RETURN);
         items = Items(ListOf(dlg));
         ClickButton(s, dlg, wxID_OK);
      });
      // An added name is ticked at once, so OK reports a change; after a refusal the lists are as
      // they were and OK reports none.
      EXPECT_EQ(ConfigureMsgViewHeaders(p.folder, nullptr), c.warning == nullptr);
      EXPECT_TRUE(run.Ran());
      if ( c.warning )
      {
         EXPECT_EQ(items, "[Date] From");
         // The expected text is converted from UTF-8 because one of the warnings repeats a name
         // with non-ASCII letters.
         EXPECT_EQ(log.all, wxString::FromUTF8(c.warning) + "\n");
         EXPECT_EQ(p.Own("MsgViewAllHeaders"), "(none)");
      }
      else
      {
         // The outer brackets are the tick mark of Items(), the inner ones belong to the name.
         EXPECT_EQ(items, "[Date] From [X-?/[]]");
         EXPECT_EQ(log.all, "");
         EXPECT_EQ(p.Own("MsgViewAllHeaders"), "Date:From:X-?/[]:");
      }
   }
}
