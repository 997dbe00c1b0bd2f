// The options pages of the program's own spam filters in the spam options
// dialog, used with real clicks and typing: the header tests' switches, the
// server-side settings whose address fields give way to a spam folder, and the
// statistical filter's statistics.
#include "../options/OptionsTestUtil.h"

#include "SpamFilter.h"
#include "gui/app/wxZApp.h"
#include "gui/options/SpamOptionsDialog.h"

#include <wx/button.h>

using namespace zmtest;

namespace
{

const char *const SPAM_OPTIONS = "Zelmarin: Spam filters options";

class SpamPagesTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // the other suite's test filters, should they be registered
      session.Config().SetGlobal("ModulesIgnore",
                                 "TestPagedSpam0:TestPagedSpam1:TestPagedSpam2");
      session.Config().MboxFolder("Training", session.File("home/Training"));
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      guard.reset(new Watchdog(60000));
      // three messages to train on, in a mailbox of the user's
      std::string mbox;
      for ( int n = 1; n <= 3; n++ )
         mbox += "From offers@spam.invalid Mon Dec  1 10:00:00 2026\n"
                 "From: Offers <offers@spam.invalid>\nSubject: cheap offer " +
                 std::to_string(n) + "\n\nwinner casino prize money\n\n";
      ASSERT_TRUE(WriteFile(session.File("home/Training"), mbox));
      SpamFilter::UnloadAll();
   }

   void TearDown() override
   {
      guard.reset();
      SpamFilter::UnloadAll();
   }

   bool Configure(const DialogScript::Script& script, bool *ran)
   {
      DialogScript run(session, SPAM_OPTIONS, Ending(script));
      const bool ok = SpamFilter::Configure(session.App().GetProfile(), session.MainFrame());
      *ran = run.Ran();
      return ok;
   }

   std::map<std::string, std::string> Profiles()
      { return GroupEntries(session.Config().Path(), "/Profiles"); }

   AppSession session;
   std::unique_ptr<Watchdog> guard;
};

// the check box of the page whose label a person reads
wxCheckBox *CheckBoxLabelled(wxOptionsPage *page, const wxString& label)
{
   for ( int n = page->GetFirst(); n < page->GetEnd(); n++ )
   {
      auto *check = dynamic_cast<wxCheckBox *>(page->GetControl(n));
      if ( check && ShownLabel(check, Field_Bool) == label )
         return check;
   }
   return nullptr;
}

// clicks the box of a check box, drawn at its right end after the label
bool ClickOnBox(AppSession& s, wxCheckBox *check)
{
   const wxSize size = check->GetClientSize();
   wxUIActionSimulator sim;
   sim.MouseMove(check->ClientToScreen(wxPoint(size.x - size.y / 2 - 1, size.y / 2)));
   s.RunFor(50, true);
   const bool ok = sim.MouseClick();
   s.RunFor(150, true);
   return ok;
}

// scrolls the page's canvas until the control is in view, as a person would
void ScrollTo(AppSession& s, wxWindow *control)
{
   for ( wxWindow *w = control->GetParent(); w; w = w->GetParent() )
   {
      auto *scrolled = dynamic_cast<wxScrolledWindow *>(w);
      if ( !scrolled )
         continue;
      int ux = 1, uy = 1, x = 0, y = 0;
      scrolled->GetScrollPixelsPerUnit(&ux, &uy);
      scrolled->GetViewStart(&x, &y);
      const int top = control->GetPosition().y + y * std::max(uy, 1);
      scrolled->Scroll(-1, std::max(0, top - 40) / std::max(uy, 1));
      s.RunFor(150, true);
      return;
   }
}

// clicks into the entry and types the text over what it holds
bool ClickAndType(AppSession& s, wxWindow *win, const wxString& text)
{
   auto *entry = dynamic_cast<wxTextCtrl *>(win);
   if ( !entry )
      return false;
   ScrollTo(s, entry);
   if ( !ClickIn(s, entry) )
      return false;
   entry->SelectAll();
   wxUIActionSimulator sim;
   if ( text.empty() )
      sim.Char(WXK_BACK);
   else
      sim.Text(text.utf8_str());
   return s.WaitUntil([&] { return entry->GetValue() == text; }, 3000, true);
}

// what a person sees of a field: a text greyed out is also read-only
bool Greyed(wxOptionsPage *page, int n)
{
   wxWindow *w = page->GetControl(n);
   if ( auto *text = dynamic_cast<wxTextCtrl *>(w) )
      return !text->IsEditable() && !text->GetPrevSibling()->IsEnabled();
   return w && !w->IsEnabled();
}

} // anonymous namespace

TEST_F(SpamPagesTest, TheHeaderTestsAreSwitchedOnTheirPage)
{
   bool ran = false;
   EXPECT_TRUE(Configure([&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      ASSERT_EQ(book->GetPageCount(), 3u);
      EXPECT_EQ(book->GetPageText(0), "Server Side");
      EXPECT_EQ(book->GetPageText(1), "Headers filter");
      EXPECT_EQ(book->GetPageText(2), "Statistical filter");

      ASSERT_TRUE(ShowPageByClick(s, book, 1));
      wxOptionsPage *page = PageOf(dlg, 1);
      ASSERT_TRUE(page && page->HasControls());
      // the introduction, eleven tests and the attachment test's warning
      EXPECT_EQ(page->GetEnd() - page->GetFirst(), 13);
      wxCheckBox *html = CheckBoxLabelled(page, "Only &HTML content");
      ASSERT_TRUE(html);
      EXPECT_FALSE(html->GetValue());
      wxCheckBox *assassin = CheckBoxLabelled(page, "Been tagged as spam by Spam&Assassin");
      ASSERT_TRUE(assassin);
      EXPECT_TRUE(assassin->GetValue());
      ASSERT_TRUE(CheckBoxLabelled(page, "... and not &whitelisted"));
      Shot(s, "spam-page-headers", dlg);

      ASSERT_TRUE(ClickOnBox(s, html));
      ASSERT_TRUE(s.WaitUntil([&] { return html->GetValue(); }, 2000, true));
      Shot(s, "spam-page-headers-html", dlg);
      ClickButton(s, dlg, wxID_OK);
   }, &ran));
   EXPECT_TRUE(ran);

   const auto entries = Profiles();
   ASSERT_TRUE(entries.count("SpamHtml"));
   EXPECT_EQ(entries.at("SpamHtml"), "1");
   // what was not touched is not written
   EXPECT_FALSE(entries.count("SpamAssassin"));
}

TEST_F(SpamPagesTest, AServerSpamFolderTakesThePlaceOfTheAddresses)
{
   bool ran = false;
   EXPECT_TRUE(Configure([&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      ASSERT_TRUE(ShowPageByClick(s, book, 0));
      wxOptionsPage *page = PageOf(dlg, 0);
      ASSERT_TRUE(page && page->HasControls());
      ASSERT_EQ(page->GetEnd() - page->GetFirst(), 10);

      wxWindow *header = page->GetControl(2), *value = page->GetControl(4);
      wxWindow *folder = page->GetControl(6);
      wxWindow *spam = page->GetControl(9);
      ASSERT_TRUE(header && value && folder && page->GetControl(8) && spam);
      EXPECT_EQ(ShownLabel(header, Field_Text), "&Header to check");
      EXPECT_EQ(ShownLabel(spam, Field_Text), "Resend &spam to");
      // the value waits for a header, the addresses for no folder
      EXPECT_TRUE(s.WaitUntil([&] { return Greyed(page, 4); }, 2000, true));
      Shot(s, "spam-page-serverside", dlg);
      EXPECT_FALSE(Greyed(page, 8));
      EXPECT_FALSE(Greyed(page, 9));

      ASSERT_TRUE(ClickAndType(s, header, "X-Spam-Flag"));
      ASSERT_TRUE(s.WaitUntil([&] { return !Greyed(page, 4); }, 2000, true));
      ASSERT_TRUE(ClickAndType(s, value, "YES"));
      ASSERT_TRUE(ClickAndType(s, folder, "Junk"));
      ASSERT_TRUE(s.WaitUntil([&] { return Greyed(page, 8) && Greyed(page, 9); },
                              2000, true));
      Shot(s, "spam-page-serverside-folder", dlg);

      // no folder: the addresses are back
      ASSERT_TRUE(ClickAndType(s, folder, ""));
      ASSERT_TRUE(s.WaitUntil([&] { return !Greyed(page, 8) && !Greyed(page, 9); },
                              2000, true));
      ASSERT_TRUE(ClickAndType(s, spam, "learn-spam@example.invalid"));
      ASSERT_TRUE(ClickAndType(s, folder, "Junk"));
      ASSERT_TRUE(s.WaitUntil([&] { return Greyed(page, 9); }, 2000, true));
      ClickButton(s, dlg, wxID_OK);
   }, &ran));
   EXPECT_TRUE(ran);

   const auto entries = Profiles();
   EXPECT_EQ(entries.count("ServerSpamHeaderName") ? entries.at("ServerSpamHeaderName") : "",
             "X-Spam-Flag");
   EXPECT_EQ(entries.count("ServerSpamHeaderValue") ? entries.at("ServerSpamHeaderValue") : "",
             "YES");
   EXPECT_EQ(entries.count("ServerSpamFolder") ? entries.at("ServerSpamFolder") : "", "Junk");
}

TEST_F(SpamPagesTest, TheStatisticalFilterShowsItsStatistics)
{
   bool ran = false;
   const auto boxes = [this] { return session.UI().Calls(); };
   EXPECT_FALSE(Configure([&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      ASSERT_TRUE(ShowPageByClick(s, book, 2));
      wxOptionsPage *page = PageOf(dlg, 2);
      ASSERT_TRUE(page && page->HasControls());
      auto *stats = dynamic_cast<wxButton *>(page->GetControl(2));
      ASSERT_TRUE(stats);
      EXPECT_EQ(stats->GetLabel(), "Show &statistics");
      EXPECT_EQ(dynamic_cast<wxButton *>(page->GetControl(1))->GetLabel(), "&Train...");
      Shot(s, "spam-page-statistical", dlg);

      ASSERT_TRUE(PressButton(s, stats));
      ASSERT_TRUE(s.WaitUntil([&] { return !boxes().empty(); }, 5000, true));
      ClickButton(s, dlg, wxID_CANCEL);
   }, &ran));
   EXPECT_TRUE(ran);
   ASSERT_EQ(boxes().size(), 1u) << session.AllLogged();
   EXPECT_EQ(boxes()[0].title, "Statistical Filter Statistics");
   EXPECT_TRUE(boxes()[0].text.EndsWith("Training Left:\t  2500\n")) << boxes()[0].text;
}

// the training asks for a folder and whether it holds spam, then learns every
// message in it: the statistics count them
TEST_F(SpamPagesTest, TrainingFromAChosenFolder)
{
   session.UI().AnswerYes();
   bool ran = false;
   EXPECT_FALSE(Configure([&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      ASSERT_TRUE(ShowPageByClick(s, book, 2));
      wxOptionsPage *page = PageOf(dlg, 2);
      ASSERT_TRUE(page && page->HasControls());

      ChooseFolderWhenAsked choose(s, "Training");
      ASSERT_TRUE(PressButton(s, page->GetControl(1)));
      ASSERT_TRUE(s.WaitUntil([&] { return choose.Ran(); }, 8000, true));
      // then the statistics, once the training is over
      ASSERT_TRUE(s.WaitUntil([&] { return !s.UI().Calls().empty(); }, 8000, true));
      s.RunFor(300, true);
      ASSERT_TRUE(PressButton(s, page->GetControl(2)));
      ASSERT_TRUE(s.WaitUntil([&] { return s.UI().Calls().size() >= 2; }, 8000, true));
      ClickButton(s, dlg, wxID_CANCEL);
   }, &ran));
   EXPECT_TRUE(ran);

   const auto calls = session.UI().Calls();
   ASSERT_EQ(calls.size(), 2u) << session.AllLogged();
   EXPECT_EQ(calls[0].kind, "yesnocancel");
   EXPECT_EQ(calls[0].text, "Does the folder \"Training\" contain spam?");
   EXPECT_EQ(calls[0].title, "Choose statistical filter training mode");
   EXPECT_TRUE(calls[1].text.Contains("Spam Corpusfed:\t     3\n")) << calls[1].text;
   EXPECT_TRUE(calls[1].text.Contains("Innocent Corpusfed:\t     0\n")) << calls[1].text;
}
