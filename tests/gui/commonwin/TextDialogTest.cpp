// The text dialog: searching with the find dialog as a person does, saving,
// its geometry and its closing.
#include "CommonWinTest.h"

#include "gui/dialogs/TextDialog.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Drives the text dialog through real clicks and keys and checks what it selects, logs, saves and
// stores. Open shows a dialog and finds it again by its title, OpenFind brings up the find dialog
// that belongs to it, and Search types into that one and presses its button; the results are read
// back from the selection in the text or from the recorded errors. The search position lives in
// the dialog and carries over from one Search to the next, so the order of the calls in a test
// matters. Settings that the dialogs write are read through the shared Config().
class TextDialog : public CommonWinSuite
{
protected:
   void TearDown() override
   {
      // none may outlive its test
      for ( wxWindow *win : wxTopLevelWindows )
      {
         // Destroy on a top-level window puts off the deletion, so the list can still be walked
         // here; Settle below lets the deletions happen.
         if ( dynamic_cast<ZTextDialog *>(win) )
            win->Destroy();
      }
      Session().Settle();
   }

   ZTextDialog *Open(const wxString& text, const wxString& configName = wxString())
   {
      ZDialog_ShowText(Session().MainFrame(), "Raw text", text, configName);
      // ZDialog_ShowText hands nothing back to this helper, so the dialog is looked up by its
      // title. A miss is recorded as a failure and returned as null, which the tests must check
      // before they go on.
      auto *dlg = dynamic_cast<ZTextDialog *>(FindTopLevelByTitle("Zelmarin: Raw text"));
      EXPECT_TRUE(dlg);
      if ( dlg )
         Session().WaitUntil([dlg] { return dlg->IsShownOnScreen(); });
      return dlg;
   }

   static wxTextCtrl *TextOf(wxWindow *dlg) { return FindChildOf<wxTextCtrl>(dlg); }

   wxFindReplaceDialog *OpenFind(ZTextDialog *dlg)
   {
      EXPECT_TRUE(Click(Session(), dlg->FindWindow(wxID_FIND)));
      wxFindReplaceDialog *find = dlg->GetFindDialog();
      EXPECT_TRUE(find);
      if ( find )
      {
         EXPECT_EQ(find->GetTitle(), "Zelmarin: Find regular expression");
         Session().WaitUntil([find] { return find->IsShownOnScreen(); });
      }
      return find;
   }

   // The label on the screen is stripped of its mnemonic and lower-cased before the comparison, so
   // the wanted label has to be given in lower case. The walk ends when there is no nth check box,
   // and then the result is null.
   static wxCheckBox *Check(wxWindow *find, const wxString& label)
   {
      for ( int n = 0; wxCheckBox *box = FindChildOf<wxCheckBox>(find, n); n++ )
      {
         if ( wxStripMenuCodes(box->GetLabel()).Lower().Contains(label) )
            return box;
      }
      return nullptr;
   }

   // the dialog over the text with its find dialog open, and the check box
   // of the find option
   bool OpenWithOption(const wxString& text, const wxString& option, ZTextDialog **dlg,
                       wxFindReplaceDialog **find, wxCheckBox **check)
   {
      *dlg = Open(text);
      *find = *dlg ? OpenFind(*dlg) : nullptr;
      *check = *find ? Check(*find, option) : nullptr;
      return *check != nullptr;
   }

   // types the search text afresh and presses Find
   void Search(wxFindReplaceDialog *find, const wxString& what)
   {
      wxTextCtrl *field = FindChildOf<wxTextCtrl>(find);
      ASSERT_TRUE(field);
      // Text that is already in the field is left alone, so a second Search for "b" is nothing but
      // another press of Find, as when a person goes on to the next match.
      if ( field->GetValue() != what )
      {
         ASSERT_TRUE(GiveFocus(Session(), field));
         field->SelectAll();
         ASSERT_TRUE(TypeText(Session(), field, what));
         ASSERT_EQ(field->GetValue(), what);
      }
      ASSERT_TRUE(Click(Session(), find->FindWindow(wxID_FIND)));
   }

   // the windows whose geometry is stored
   static std::vector<wxString> FrameGroups()
   {
      // Listing the groups needs the configuration's current path moved to /Frames; the old path
      // is put back before returning, or later relative reads would look in the wrong place.
      std::vector<wxString> groups;
      const wxString old = Config()->GetPath();
      Config()->SetPath("/Frames");
      wxString name;
      long cookie;
      for ( bool more = Config()->GetFirstGroup(name, cookie); more;
            more = Config()->GetNextGroup(name, cookie) )
         groups.push_back(name);
      Config()->SetPath(old);
      return groups;
   }

   static std::pair<long, long> Selection(wxWindow *dlg)
   {
      // Both start at -1, which is no valid selection, so an untouched value cannot pass for a
      // match at 0.
      long from = -1, to = -1;
      TextOf(dlg)->GetSelection(&from, &to);
      return { from, to };
   }
};

using Sel = std::pair<long, long>;

} // anonymous namespace

// In "abcabc" the letter b stands at 1 and 4, so the selections are (1, 2) and (4, 5). The third
// press finds nothing and reports it, and the fourth starts again at the top.
TEST_F(TextDialog, FindWalksTheMatchesAndWrapsAround)
{
   ZTextDialog *dlg = Open("abcabc");
   ASSERT_TRUE(dlg);
   EXPECT_EQ(TextOf(dlg)->GetValue(), "abcabc");
   wxFindReplaceDialog *find = OpenFind(dlg);
   ASSERT_TRUE(find);

   ErrorRecorder log;
   Search(find, "b");
   EXPECT_EQ(Selection(dlg), Sel(1, 2));
   Shot(Session(), "textdialog-first-match", dlg);
   Search(find, "b");
   EXPECT_EQ(Selection(dlg), Sel(4, 5));
   EXPECT_TRUE(log.errors.empty()) << log.all;
   Search(find, "b");
   EXPECT_EQ(log.errors, std::vector<wxString>{ "No more matches" });
   Search(find, "b");
   EXPECT_EQ(Selection(dlg), Sel(1, 2));

   // after the wrap the search starts at the top: nothing found there at all
   log.errors.clear();
   // The selection is at 1 here, so this goes on to 4 and the next one runs off the end. "zz" is
   // then looked for from the top, which is why its message is "No match" and not "No more
   // matches".
   Search(find, "b");
   EXPECT_EQ(Selection(dlg), Sel(4, 5));
   Search(find, "b");
   Search(find, "zz");
   EXPECT_EQ(log.errors, (std::vector<wxString>{ "No more matches", "No match" }));

   log.errors.clear();
   Search(find, "(");
   EXPECT_EQ(log.errors, std::vector<wxString>{ "Invalid regular expression \"(\"." });
   Shot(Session(), "textdialog-find-dialog", find);
}

// The text has b at 1 and 5 and B at 3 and 7. Ignoring case, the second search would stop at 3;
// from the top, it would stop at 1. Only a search that respects case and goes on from the last
// match ends at 5.
TEST_F(TextDialog, MatchCaseRecompilesAndGoesOnFromTheLastMatch)
{
   ZTextDialog *dlg;
   wxFindReplaceDialog *find;
   wxCheckBox *matchCase;
   ASSERT_TRUE(OpenWithOption("xbxBxbxB", "match case", &dlg, &find, &matchCase));

   Search(find, "b");
   EXPECT_EQ(Selection(dlg), Sel(1, 2));
   ASSERT_TRUE(Click(Session(), matchCase));
   ASSERT_TRUE(matchCase->GetValue());
   // the same text, compiled again: not the capital at 3, and not 1 again
   Search(find, "b");
   EXPECT_EQ(Selection(dlg), Sel(5, 6));
}

// "ab" occurs at 1 inside "cabd" and at 5 as a word of its own, so the first hit must be (5, 7)
// and there is no second one.
TEST_F(TextDialog, WholeWordDoesNotMatchInsideAWord)
{
   ZTextDialog *dlg;
   wxFindReplaceDialog *find;
   wxCheckBox *word;
   ASSERT_TRUE(OpenWithOption("cabd ab", "whole word", &dlg, &find, &word));
   ASSERT_TRUE(Click(Session(), word));

   ErrorRecorder log;
   Search(find, "ab");
   EXPECT_EQ(Selection(dlg), Sel(5, 7));
   Search(find, "ab");
   EXPECT_EQ(log.errors, std::vector<wxString>{ "No more matches" });
}

TEST_F(TextDialog, SavesTheTextAsUtf8ForTheOwnerOnly)
{
   ScratchDir dir("textsave");
   const wxString path = wxString::FromUTF8(dir.File("saved.txt"));
   const wxString text = wxString::FromUTF8("Grüße\nline two\n");
   ZTextDialog *dlg = Open(text);
   ASSERT_TRUE(dlg);

   // The script has to exist before the click, because Ran() is asked as soon as the click
   // returns.
   GtkDialogScript script(Session(), "Zelmarin: Please choose where to save the text",
                          [&](AppSession& s, void *chooser) {
                          TypePathAndReturn(s, chooser, path, false);
                       });
   ASSERT_TRUE(Click(Session(), dlg->FindWindow(wxID_SAVE)));
   EXPECT_TRUE(script.Ran());

   std::ifstream in(dir.File("saved.txt"), std::ios::binary);
   std::stringstream content;
   content << in.rdbuf();
   // The literal is split before the "e" because a hex escape takes all hex digits that follow,
   // and "\x9fe" would be read as a single escape.
   EXPECT_EQ(content.str(), "Gr\xc3\xbc\xc3\x9f" "e\nline two\n");
   struct stat st;
   ASSERT_EQ(stat(dir.File("saved.txt").c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
   // The folder is remembered, not the file name chosen in it.
   EXPECT_EQ(Config()->Read("/Settings/FilePrompts/RawTextPath", ""),
             wxString::FromUTF8(dir.Path()));
}

TEST_F(TextDialog, GeometryIsKeptOnlyUnderAConfigurationName)
{
   // without a name: 500 by 300, nothing stored
   Config()->DeleteGroup("/Frames/RawMsgPreview");
   // Comparing the whole list before and after also catches a group stored under an unexpected
   // name.
   const std::vector<wxString> before = FrameGroups();
   {
      ZTextDialog *dlg = Open("text");
      ASSERT_TRUE(dlg);
      EXPECT_EQ(dlg->GetSize(), wxSize(500, 300));
      Shot(Session(), "textdialog-default-size", dlg);
      wxWeakRef<ZTextDialog> alive(dlg);
      ASSERT_TRUE(Click(Session(), dlg->FindWindow(wxID_CANCEL)));
      Session().Settle();
      EXPECT_FALSE(alive) << "Close did not destroy it";
   }
   EXPECT_EQ(FrameGroups(), before);

   // with one: where it was, and where it is left
   Config()->Write("/Frames/RawMsgPreview/XPos", 30L);
   Config()->Write("/Frames/RawMsgPreview/YPos", 40L);
   // 420 by 260 differs from the default of 500 by 300, so the size check below passes only if the
   // stored values were read.
   Config()->Write("/Frames/RawMsgPreview/Width", 420L);
   Config()->Write("/Frames/RawMsgPreview/Height", 260L);
   ZTextDialog *dlg = Open("text", "RawMsgPreview");
   ASSERT_TRUE(dlg);
   EXPECT_EQ(dlg->GetSize(), wxSize(420, 260));
   dlg->SetSize(450, 280);
   Session().Settle();

   // Escape closes it together with its find dialog
   wxFindReplaceDialog *find = OpenFind(dlg);
   ASSERT_TRUE(find);
   // Weak references turn null when their window is deleted, so they can be tested after the
   // closing, when the plain pointers no longer may.
   wxWeakRef<ZTextDialog> alive(dlg);
   wxWeakRef<wxFindReplaceDialog> findAlive(find);
   ASSERT_TRUE(PressKey(Session(), TextOf(dlg), WXK_ESCAPE));
   Session().Settle();
   EXPECT_FALSE(alive);
   EXPECT_FALSE(findAlive);
   EXPECT_EQ(Config()->Read("/Frames/RawMsgPreview/Width", 0L), 450);
   EXPECT_EQ(Config()->Read("/Frames/RawMsgPreview/Height", 0L), 280);
}

// The second call is reached while the first dialog is still open, which a modal dialog would have
// prevented.
TEST_F(TextDialog, SeveralAreOpenAtOnce)
{
   ZDialog_ShowText(Session().MainFrame(), "one", "first", "");
   ZDialog_ShowText(Session().MainFrame(), "two", "second", "");
   Session().Settle();
   auto *one = dynamic_cast<ZTextDialog *>(FindTopLevelByTitle("Zelmarin: one"));
   auto *two = dynamic_cast<ZTextDialog *>(FindTopLevelByTitle("Zelmarin: two"));
   ASSERT_TRUE(one && two);
   EXPECT_FALSE(one->IsModal());
   EXPECT_EQ(TextOf(two)->GetValue(), "second");
   EXPECT_EQ(one->GetParent(), Session().MainFrame());
}
