// The ">>" buttons clicked for real: what each writes into its entry, what a
// cancelled selector leaves, the colour button's look, and the icon chooser.
// before X11's macros
#include "Options.h"

#include "PanelTest.h"

#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/Colour.h"
#include "gui/dialogs/EnhancedPanel.h"

#include <wx/filename.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <fstream>

using namespace zmtest;

namespace
{

// Each test gets a fixture of its own from GoogleTest, so the scratch directory below belongs to
// one test and nothing a test writes there is carried over through the fixture.
class BrowseButtons : public PanelSuite
{
protected:
   // Hides the base method of the same name, so the tests here call it without arguments and share
   // one size.
   wxEnhancedPanel *MakePanel() { return PanelSuite::MakePanel(false, wxSize(500, 300)); }

   // Gives the full name inside the scratch directory. The tests both type this string and compare
   // the entry with it, so the two sides cannot differ in how they are spelled.
   wxString Path(const char *name) const { return wxString::FromUTF8(dir.File(name)); }

   ScratchDir dir{"browse"};
};

// the chooser seams: answer with what the test says, remember what was offered
wxColour gs_colourAnswer;
wxColour gs_colourOffered;
// An invalid gs_colourAnswer stands for a cancelled chooser: false is returned and *chosen is left
// untouched. The offered colour is recorded before that check, so it is known for a cancelled run
// as well.
bool AnswerColour(wxWindow *, const wxColour& initial, wxColour *chosen)
{
   gs_colourOffered = initial;
   if ( !gs_colourAnswer.IsOk() )
      return false;
   *chosen = gs_colourAnswer;
   return true;
}

wxFont gs_fontAnswer;
wxFont gs_fontOffered;
// Works as AnswerColour does, with a default-constructed wxFont standing for the cancelled
// selector.
bool AnswerFont(wxWindow *, const wxFont& initial, wxFont *chosen)
{
   gs_fontOffered = initial;
   if ( !gs_fontAnswer.IsOk() )
      return false;
   *chosen = gs_fontAnswer;
   return true;
}

} // anonymous namespace

TEST_F(BrowseButtons, FileButtonsWriteTheChosenPathAndSaveOnesTakeNewNames)
{
   const wxString existing = Path("existing.txt");
   // The temporary stream closes at the end of the statement, so the file is complete on disk
   // before the chooser looks for it.
   std::ofstream(existing.utf8_str().data()) << "x\n";

   wxEnhancedPanel *panel = MakePanel();
   wxTextBrowseButton *openBtn = nullptr, *saveBtn = nullptr;
   // The order of creation is the order on the panel: each entry names the one before it as its
   // predecessor, and the first passes nullptr.
   wxTextCtrl *open = panel->CreateFileEntry("Open:", 60, nullptr, &openBtn, true, true);
   wxTextCtrl *save = panel->CreateFileEntry("Log to file:", 60, open, &saveBtn, false);
   wxTextBrowseButton *dirBtn = nullptr;
   wxTextCtrl *dirText = panel->CreateDirEntry("Directory:", 60, save, &dirBtn);
   ASSERT_TRUE(openBtn && saveBtn && dirBtn);
   // Made before the cases run, because the Dir case picks a directory that has to exist already.
   wxFileName::Mkdir(Path("sub"), 0700);
   // the directory chooser starts at the entry's directory
   dirText->ChangeValue(wxString::FromUTF8(dir.Path()));
   LayOut(panel);
   Shot(Session(), "browse-file-entries", panel);

   enum Kind { Open, Save, Dir };
   // The order of the rows matters. Each cancelled case follows a successful one for the same
   // entry, so the text to be kept is a real path: after the first row the open entry holds the
   // path of existing.txt, and Escape in the second must leave exactly that.
   static const struct
   {
      Kind kind;
      const char *typed;        // the name typed, empty: Escape
      bool changes;
   } cases[] =
   {
      { Open, "existing.txt", true },
      { Open, "", false },
      { Save, "brand-new.log", true },     // a file to write need not exist
      { Save, "", false },
      { Dir, "sub", true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << c.kind << " " << c.typed);
      wxTextCtrl *text = c.kind == Save ? save : c.kind == Dir ? dirText : open;
      wxTextBrowseButton *btn = c.kind == Save ? saveBtn : c.kind == Dir ? dirBtn : openBtn;
      // Read anew on each pass, since an earlier row may have changed the entry.
      const wxString before = text->GetValue();
      const wxString typed = *c.typed ? Path(c.typed) : wxString();
      // Set up before the click, so that it is waiting when the chooser appears. It captures this
      // pass's locals by reference and is destroyed with them at the end of the pass.
      ChooserScript script(Session(), [&](AppSession& s, void *chooser) {
         if ( c.kind == Save && !typed.empty() )
            ShotGtk(s, "browse-file-save-chooser", chooser);
         // The last argument is false for the Save rows alone, as brand-new.log is on no disk yet,
         // while existing.txt and sub are.
         AnswerChooser(s, chooser, typed, c.kind != Save);
      });
      ClickIn(Session(), btn);
      // Both conditions are needed: the script having run does not yet mean that the chooser has
      // gone, and the entry is to be read after the button's handler has taken the answer.
      ASSERT_TRUE(Session().WaitUntil([&] {
         return script.Ran() && !ShownFileChooser();
      }, 5000, true));
      Session().Settle();
      if ( c.changes )
         EXPECT_EQ(text->GetValue(), typed);
      else
         EXPECT_EQ(text->GetValue(), before);
   }
}

TEST_F(BrowseButtons, ColourButtonShowsTheColourAndWritesItsName)
{
   wxEnhancedPanel *panel = MakePanel();
   wxColorBrowseButton *btn = panel->CreateColorEntry("Colour:", 60, nullptr);
   ASSERT_TRUE(btn);
   LayOut(panel);

   // The second and third rows sit on either side of the switch in text colour: with red and green
   // at 0, a blue of 127 still gets black text and 126 gets white. The other two rows are plainly
   // on the black side.
   static const struct
   {
      const char *text;
      wxColour background;
      bool blackText;
   } cases[] =
   {
      { "RGB(255, 0, 0)", wxColour(255, 0, 0), true },
      { "RGB(0, 0, 127)", wxColour(0, 0, 127), true },
      { "RGB(0, 0, 126)", wxColour(0, 0, 126), false },
      { "RGB(0, 200, 0)", wxColour(0, 200, 0), true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      btn->SetValue(c.text);
      EXPECT_EQ(btn->GetColour(), c.background);
      EXPECT_EQ(btn->GetBackgroundColour(), c.background);
      EXPECT_EQ(btn->GetForegroundColour(), c.blackText ? *wxBLACK : *wxWHITE);
   }
   Shot(Session(), "browse-colour-dark", panel);

   // typing a colour shows it too; an unreadable text keeps the colour
   btn->GetText()->Clear();
   // The entry was cleared first, so the typed keys make up the whole text and the wait below can
   // compare for equality.
   ASSERT_TRUE(TypeText(Session(), btn->GetText(), "RGB(255, 255, 0)"));
   // a loaded machine may still be delivering the keys
   EXPECT_TRUE(Session().WaitUntil([&] {
      return btn->GetText()->GetValue() == "RGB(255, 255, 0)"; }, 20000));
   EXPECT_EQ(btn->GetColour(), wxColour(255, 255, 0));
   // Text and colour part company here: the entry shows what was set, while the colour stays the
   // yellow typed just before.
   btn->SetValue("no such colour");
   EXPECT_EQ(btn->GetValue(), "no such colour");
   EXPECT_EQ(btn->GetColour(), wxColour(255, 255, 0));

   // empty: the parent's background, written by its name
   btn->SetValue("");
   EXPECT_EQ(btn->GetColour(), btn->GetParent()->GetBackgroundColour());
   EXPECT_EQ(btn->GetValue(), GetColourName(btn->GetParent()->GetBackgroundColour()));
   EXPECT_FALSE(btn->GetValue().empty());

   // the chooser, clicked for real: a named colour comes back in lower case
   auto old = wxColorBrowseButton::SetColourChooser(AnswerColour);
   // Sets the colour that AnswerColour must be offered. It also starts from white text, so the
   // black expected after choosing red proves that the foreground was worked out again.
   btn->SetValue("RGB(0, 0, 126)");
   gs_colourAnswer = wxColour(255, 0, 0);
   ClickIn(Session(), btn);
   Session().Settle();
   EXPECT_EQ(gs_colourOffered, wxColour(0, 0, 126));
   EXPECT_EQ(btn->GetValue(), "red");
   EXPECT_EQ(btn->GetForegroundColour(), *wxBLACK);
   Shot(Session(), "browse-colour-red", panel);

   // cancelled: nothing changes
   gs_colourAnswer = wxColour();
   // Relies on the step before: the entry still holds "red", and AnswerColour now returns false
   // because its answer is invalid.
   ClickIn(Session(), btn);
   Session().Settle();
   EXPECT_EQ(btn->GetValue(), "red");
   // The chooser is set for the class, not for this button, so it would stay in force for later
   // tests. Just EXPECT checks stand between the swap and this line, and a failed one does not
   // return early.
   wxColorBrowseButton::SetColourChooser(old);
}

TEST_F(BrowseButtons, FontButtonWritesTheNativeDescription)
{
   wxEnhancedPanel *panel = MakePanel();
   wxTextCtrl *text = panel->CreateFontEntry("Font:", 60, nullptr);
   // No button is handed back by the factory call, so it is found as the window created right
   // after the entry.
   auto *btn = dynamic_cast<wxFontBrowseButton *>(text->GetNextSibling());
   ASSERT_TRUE(btn);
   LayOut(panel);

   auto old = wxFontBrowseButton::SetFontChooser(AnswerFont);
   // The stored and the answered font differ in size, family, weight and slant. An offer of 14
   // points in bold can thus come from the entry's text alone, and the final text from the answer
   // alone.
   wxFont stored(wxFontInfo(14).Family(wxFONTFAMILY_TELETYPE).Bold());
   text->SetValue(stored.GetNativeFontInfoDesc());
   gs_fontAnswer = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS).Italic());
   ClickIn(Session(), btn);
   Session().Settle();
   // the selector started from the stored font
   EXPECT_EQ(gs_fontOffered.GetPointSize(), 14);
   EXPECT_EQ(gs_fontOffered.GetWeight(), wxFONTWEIGHT_BOLD);
   EXPECT_EQ(text->GetValue(), gs_fontAnswer.GetNativeFontInfoDesc());

   gs_fontAnswer = wxFont();
   const wxString before = text->GetValue();
   ClickIn(Session(), btn);
   Session().Settle();
   EXPECT_EQ(text->GetValue(), before);
   wxFontBrowseButton::SetFontChooser(old);
}

namespace
{

// Counts the change notifications, which lets the test tell a real change from the same icon
// chosen again. With four names the valid indices are 0 to 3.
class CountingIconButton : public wxIconBrowseButton
{
public:
   CountingIconButton(wxWindow *parent, wxStaticBitmap *bitmap)
      : wxIconBrowseButton(parent, "Choose", bitmap)
   {
      wxArrayString names;
      for ( const char *name : { "ident", "network", "compose", "folders" } )
         names.push_back(name);
      SetIconNames(names);
   }

   int changes = 0;

protected:
   void OnIconChange() override { changes++; }
};

} // anonymous namespace

TEST_F(BrowseButtons, IconChooserWaitsForASelectionAndIgnoresTheCurrentIcon)
{
   wxEnhancedPanel *panel = MakePanel();
   // The button is made first and without a bitmap, because the factory call below takes the
   // button and returns the bitmap. The 32 by 32 size checked later shows that the chosen icon
   // reached it.
   auto *btn = new CountingIconButton(panel->GetCanvas(), nullptr);
   wxStaticBitmap *bitmap = panel->CreateIconWithLabel("Icon:", 60, nullptr, btn);
   LayOut(panel);

   const char *const TITLE = "Zelmarin: Choose icon";
   // Starts as true so that the check for false further down fails if the script never gets as far
   // as reading the button.
   bool okBefore = true;
   DialogScript pick(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *view = FindByName<wxListCtrl>("listCtrl", dlg);
      ASSERT_TRUE(view);
      s.RunFor(200, true);
      okBefore = dlg->FindWindow(wxID_OK)->IsEnabled();
      wxRect r;
      // Item 2 is "compose" when counting from 0, the index expected from the button afterwards.
      ASSERT_TRUE(view->GetItemRect(2, r));
      wxUIActionSimulator sim;
      sim.MouseMove(view->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
      s.RunFor(50, true);
      sim.MouseClick();
      // OK becomes enabled as a result of the selection, so the click on it has to wait for that.
      s.WaitUntil([&] { return dlg->FindWindow(wxID_OK)->IsEnabled(); }, 2000, true);
      Shot(s, "icon-chooser-selected", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   ClickIn(Session(), btn);
   ASSERT_TRUE(Session().WaitUntil([&] { return pick.Ran(); }, 5000, true));
   Session().Settle();
   EXPECT_FALSE(okBefore);
   EXPECT_EQ(btn->GetIconIndex(), 2);
   EXPECT_EQ(btn->changes, 1);
   EXPECT_EQ(bitmap->GetBitmap().GetSize(), wxSize(32, 32));

   // the current icon chosen again: no change reported
   DialogScript again(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
      // Nothing is clicked in the list this time: OK is enabled from the start because an icon is
      // already current. Accepting it must leave the count at 1.
      s.RunFor(200, true);
      EXPECT_TRUE(dlg->FindWindow(wxID_OK)->IsEnabled());
      ClickButton(s, dlg, wxID_OK);
   });
   ClickIn(Session(), btn);
   ASSERT_TRUE(Session().WaitUntil([&] { return again.Ran(); }, 5000, true));
   Session().Settle();
   EXPECT_EQ(btn->GetIconIndex(), 2);
   EXPECT_EQ(btn->changes, 1);

   // an index out of range is refused
   ClearAsserts();
   // 9 lies beyond the last index, 3. The refusal shows in two ways: the index stays 2 and exactly
   // one assert is recorded.
   btn->SetIcon(9);
   EXPECT_EQ(btn->GetIconIndex(), 2);
   const std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "invalid icon index");
}
