// The panel factories: where each control lands relative to the one before,
// the label column, the scroll range of a canvas, label tables and enabling.
// before X11's macros
#include "Options.h"

#include "PanelTest.h"

#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "ZAppBase.h"

#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/layout.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace zmtest;

namespace
{

// Adds nothing to the base; it gives these tests a suite name of their own.
class EnhancedPanel : public PanelSuite
{
};

} // anonymous namespace

TEST_F(EnhancedPanel, ControlsFollowTheTopRule)
{
   wxEnhancedPanel *panel = MakePanel(false);
   const wxString labels[] = { "&First entry:", "Second:", "Check it" };
   // The column is as wide as the widest label. The check box's text is measured too, because it
   // shares that column.
   const long widthLabel = GetMaxLabelWidth(wxArrayString(3, labels), panel);
   ASSERT_GT(widthLabel, 0);

   // Each control is placed below the one named in its last argument, and nullptr means the top of
   // the panel. Changing this chain changes the gaps measured below.
   wxTextCtrl *first = panel->CreateTextWithLabel(labels[0], widthLabel, nullptr);
   wxCheckBox *check = panel->CreateCheckBox(labels[2], widthLabel, first);
   wxListBox *list = panel->CreateListbox("Items", check);
   wxTextCtrl *afterList = panel->CreateTextWithLabel(labels[1], widthLabel, list);

   // a group box of our own, and a button inside it
   auto *box = new wxStaticBox(panel->GetCanvas(), wxID_ANY, "Group");
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(panel->GetCanvas(), wxLeft, 5);
   c->right.SameAs(panel->GetCanvas(), wxRight, 5);
   // Supplies the top edge; with left, right and height that makes the four constraints a window
   // needs to be laid out. SetConstraints then takes ownership of the object.
   panel->SetTopConstraint(c, afterList, 0);
   c->height.Absolute(80);
   box->SetConstraints(c);
   // The number after the colon becomes the button's id. Naming a group box as the predecessor
   // puts the button inside it, not below it.
   wxButton *inBox = panel->CreateButton("Go:250", box);

   LayOut(panel);
   Shot(Session(), "panel-top-rule", panel);

   // The label is created just before its entry, which makes it the previous sibling. Other tests
   // here find labels the same way.
   auto *firstLabel = dynamic_cast<wxStaticText *>(first->GetPrevSibling());
   ASSERT_TRUE(firstLabel);
   // the first control: canvas top + margin (3 for a label) + 10
   EXPECT_EQ(firstLabel->GetPosition().y, 3 + 10);
   // labels stand in one right-aligned column, the controls after it
   EXPECT_EQ(firstLabel->GetPosition().x, 5);
   EXPECT_EQ(firstLabel->GetSize().x, widthLabel);
   EXPECT_TRUE(firstLabel->GetWindowStyle() & wxALIGN_RIGHT);
   // The 10 is the margin of 5 on the left of the label and a gap of 5 after it.
   EXPECT_EQ(first->GetPosition().x, widthLabel + 10);
   auto *secondLabel = dynamic_cast<wxStaticText *>(afterList->GetPrevSibling());
   ASSERT_TRUE(secondLabel);
   EXPECT_EQ(secondLabel->GetPosition().x, 5);
   EXPECT_EQ(afterList->GetPosition().x, widthLabel + 10);
   // the entry is centred on its label
   EXPECT_NEAR(first->GetRect().GetTop() + first->GetSize().y / 2.0,
               firstLabel->GetRect().GetTop() + firstLabel->GetSize().y / 2.0, 1);

   // the check box's box starts the control column
   EXPECT_EQ(check->GetRect().GetRight() + 1,
             widthLabel + (panel->GetCharHeight() + 1) + 10);

   // after an ordinary control 5 (+ margin), after a list box 15 more
   const int afterText = check->GetPosition().y - first->GetRect().GetBottom() - 1;
   // GetBottom is the last row inside the rectangle, so the gap needs one more subtracted: a list
   // ending at row 49 with a label at 55 has a gap of 55 - 49 - 1 = 5.
   const int afterListbox = secondLabel->GetPosition().y - list->GetRect().GetBottom() - 1;
   EXPECT_EQ(afterText, 0 + 5);
   // Made up of the label's margin of 3, the ordinary distance of 5 and the 15 added after a list
   // box, 23 in all. The next check takes the margins off both gaps and compares what is left: 20
   // against 5 + 15.
   EXPECT_EQ(afterListbox, 3 + 20);
   EXPECT_EQ(afterListbox - 3, afterText - 0 + 15);

   // inside a group box, 15 below its top
   EXPECT_EQ(inBox->GetPosition().y, box->GetPosition().y + 15);
   EXPECT_EQ(inBox->GetId(), 250);
   EXPECT_EQ(inBox->GetLabel(), "Go");
}

TEST_F(EnhancedPanel, ListboxButtonsFindTheirList)
{
   wxEnhancedPanel *panel = MakePanel(false);
   wxListBox *list = panel->CreateListbox("Items", nullptr);
   LayOut(panel);

   // The buttons are looked up by fixed ids, which is unambiguous here because the panel holds one
   // list.
   wxWindow *add = panel->FindWindow(wxEnhancedPanel_BtnAdd);
   wxWindow *modify = panel->FindWindow(wxEnhancedPanel_BtnModify);
   wxWindow *del = panel->FindWindow(wxEnhancedPanel_BtnDelete);
   ASSERT_TRUE(add && modify && del);
   // The client data is how a button's handler learns which list it serves, as the ids alone would
   // be the same for a second list. All three buttons are as wide as Modify.
   for ( wxWindow *btn : { add, modify, del } )
   {
      EXPECT_EQ(btn->GetClientData(), list);
      EXPECT_EQ(btn->GetSize().x, modify->GetSize().x);
   }
   // Add above Modify above Delete, 10 apart, all right of the list
   EXPECT_EQ(modify->GetPosition().y - add->GetRect().GetBottom() - 1, 10);
   EXPECT_EQ(del->GetPosition().y - modify->GetRect().GetBottom() - 1, 10);
   EXPECT_EQ(modify->GetPosition().x - list->GetRect().GetRight() - 1, 5);

   // Is given the list alone, yet has to reach the three buttons that belong to it.
   EnableListBox(list, false);
   for ( wxWindow *win : { (wxWindow *)list, add, modify, del } )
      EXPECT_FALSE(win->IsEnabled());
   EnableListBox(list, true);
   EXPECT_TRUE(del->IsEnabled());
}

TEST_F(EnhancedPanel, CanvasScrollsOnlyWhenTheContentsAreTaller)
{
   wxEnhancedPanel *panel = MakePanel(true, wxSize(400, 500));
   wxControl *last = nullptr;
   for ( int n = 0; n < 8; n++ )
      last = panel->CreateTextWithLabel(wxString::Format("Field %d:", n), 80, last);
   LayOut(panel);

   // Works out the needed height from the laid-out controls, not from a fixed number, so the cases
   // hold for any font: the lowest edge of a child plus a margin of 10.
   int bottom = 0;
   for ( wxWindow *child : panel->GetCanvas()->GetChildren() )
      bottom = std::max(bottom, child->GetRect().GetBottom() + 1);
   const int total = bottom + 10;

   auto *canvas = dynamic_cast<wxScrolledWindow *>(panel->GetCanvas());
   ASSERT_TRUE(canvas);

   // Tests the exact limit: one pixel too little turns scrolling on, and a panel exactly as high
   // as its contents does not scroll. A unit of 0 means no scrolling.
   static const struct
   {
      int extra;       // panel height - total
      int unit;        // vertical pixels per scroll unit
   } cases[] =
   {
      { -1, 10 },
      { 0, 0 },
      { 50, 0 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.extra);
      wxFrame *frame = dynamic_cast<wxFrame *>(panel->GetParent());
      frame->SetClientSize(400, total + c.extra);
      // The frame's new size takes effect through the window system some time after the call, so
      // the panel's height is awaited before anything is measured.
      ASSERT_TRUE(Session().WaitUntil([&] {
         return panel->GetSize().y == total + c.extra;
      }));
      Session().Settle();

      int ux, uy;
      canvas->GetScrollPixelsPerUnit(&ux, &uy);
      EXPECT_EQ(ux, 0);
      EXPECT_EQ(uy, c.unit);
      // The virtual height is rounded up to whole units of 10, or the last few pixels could not be
      // reached. With a total of 403 it is (403 + 9) / 10 * 10 = 410, or 41 units.
      if ( c.unit )
      {
         // the whole height is in reach, the last unit too
         EXPECT_EQ(canvas->GetVirtualSize().y, (total + 9) / 10 * 10);
         EXPECT_GT(canvas->GetScrollLines(wxVERTICAL), 0);
         Shot(Session(), "panel-canvas-scrolls", frame);
      }
      EXPECT_EQ(canvas->GetSize(), panel->GetSize());
   }
}

TEST_F(EnhancedPanel, LabelTables)
{
   // A colon separates the label from its choices, and a backslash before it makes it part of the
   // text: the second row gives the label "a:b" and no choices.
   static const struct
   {
      const char *label;
      const char *first;
      std::vector<wxString> choices;
   } cases[] =
   {
      { "a:b:c", "a", { "b", "c" } },
      { "a\\:b", "a:b", { } },
      { "plain", "plain", { } },
      { "Mode:one", "Mode", { "one" } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.label);
      // A copy, because the function cuts the label down in place and returns the choices.
      wxString label = c.label;
      const wxArrayString choices = SplitLabelWithChoices(&label);
      EXPECT_EQ(label, c.first);
      EXPECT_EQ(std::vector<wxString>(choices.begin(), choices.end()), c.choices);
   }

   ClearAsserts();
   // A null label is reported by one assert and still yields an empty list.
   EXPECT_TRUE(SplitLabelWithChoices(nullptr).empty());
   const std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL label in SplitLabelWithChoices");

   // buttons and radio boxes made from such labels
   wxEnhancedPanel *panel = MakePanel(false);
   wxButton *go = panel->CreateButton("Go:250", nullptr);
   wxButton *any = panel->CreateButton("Go", go);
   // "x" is no number, so the button gets an automatic id, just like the one without a colon.
   wxButton *bad = panel->CreateButton("Go:x", any);
   wxRadioBox *radio = panel->CreateNoAskYesRadioBox("Send", 60, bad);
   EXPECT_EQ(go->GetId(), 250);
   EXPECT_EQ(any->GetLabel(), "Go");
   EXPECT_LE(any->GetId(), wxID_ANY);       // any id: one the toolkit makes
   EXPECT_LE(bad->GetId(), wxID_ANY);
   ASSERT_EQ(radio->GetCount(), 3u);
   EXPECT_EQ(radio->GetString(0), "No");
   EXPECT_EQ(radio->GetString(2), "Yes");
   auto *radioLabel = dynamic_cast<wxStaticText *>(radio->GetPrevSibling());
   ASSERT_TRUE(radioLabel);
   EXPECT_EQ(radioLabel->GetLabel(), "Send");
}

TEST_F(EnhancedPanel, EnablingKeepsEntriesReadableAndGreysLabels)
{
   wxEnhancedPanel *panel = MakePanel(false);
   wxTextCtrl *text = panel->CreateTextWithLabel("Name:", 80, nullptr);
   wxTextBrowseButton *btn = nullptr;
   wxTextCtrl *file = panel->CreateFileEntry("File:", 80, text, &btn);
   wxColorBrowseButton *colour = panel->CreateColorEntry("Colour:", 80, file);
   ASSERT_TRUE(btn && colour);
   LayOut(panel);
   // Kept in a variable because its state is checked both after disabling and after enabling.
   wxWindow *label = text->GetPrevSibling();

   EnableTextWithLabel(text, false);
   EXPECT_TRUE(text->IsEnabled());
   EXPECT_FALSE(text->IsEditable());
   EXPECT_FALSE(label->IsEnabled());

   // typing into it changes nothing
   text->ChangeValue("kept");
   // Read-only stops the user's keys but not the program, so ChangeValue could still set "kept"
   // above. The Settle below gives the key time to arrive, so that an unchanged text means it was
   // refused.
   TypeText(Session(), text, "x");
   Session().Settle();
   EXPECT_EQ(text->GetValue(), "kept");
   Shot(Session(), "panel-entry-read-only", panel);

   EnableTextWithLabel(text, true);
   EXPECT_TRUE(text->IsEditable());
   EXPECT_TRUE(label->IsEnabled());

   // with a browse button: the button goes grey, the entry only read-only
   EnableTextWithButton(file, false);
   EXPECT_FALSE(btn->IsEnabled());
   EXPECT_TRUE(file->IsEnabled());
   EXPECT_FALSE(file->IsEditable());

   // a colour entry is greyed altogether
   EnableColorEntry(colour, false);
   EXPECT_FALSE(colour->IsEnabled());
   EXPECT_FALSE(colour->GetText()->IsEnabled());
   // The three checks cover the button, its entry and the label in front of that entry; the label
   // is reached through the entry's previous sibling.
   EXPECT_FALSE(colour->GetText()->GetPrevSibling()->IsEnabled());
}

TEST_F(EnhancedPanel, NotebookImagesFollowTheToolbarOption)
{
   // The list ends with nullptr, so two names are left and two images are expected.
   static const char *const icons[] = { "ident", "network", nullptr };
   Profile *app = zApp->GetProfile();
   for ( long value : { 1L, 0L, 2L } )
   {
      SCOPED_TRACE(value);
      // Written before the notebook is made, because its constructor decides whether to create
      // images. The value 1 gives none, while 0 and 2 both do.
      app->writeEntry(GetOptionName(ZOPT_ShowTbarImages), value);
      wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Notebook");
      auto *book = new wxNotebookWithImages(frame, icons);
      wxImageList *images = book->GetImageList();
      if ( value == 1 )
         EXPECT_FALSE(images);
      else
      {
         ASSERT_TRUE(images);
         EXPECT_EQ(images->GetImageCount(), 2);
         int w = 0, h = 0;
         images->GetSize(0, w, h);
         EXPECT_EQ(wxSize(w, h), wxSize(32, 32));
      }
      // Destroy may put off deleting a top-level window until idle time; Settle lets that happen
      // before the next pass changes the option.
      frame->Destroy();
      Session().Settle();
   }
   // The option is in the application's profile, which outlasts this test, so the entry is removed
   // to bring back the default.
   app->DeleteEntry(GetOptionName(ZOPT_ShowTbarImages));
}
