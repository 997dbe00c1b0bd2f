// The composer window as the factory builds it: its rows, menu, bars and title,
// the editor it loads, the addresses it takes from the clipboard, the rows it
// adds, and its own identity.
#include "ComposerTestUtil.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZModule.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <fstream>

using namespace zmtest;

namespace
{

// Adds nothing to ComposerSuite; the empty subclass gives these tests a suite name of their own,
// so they can be picked with a ComposerWindow.* filter.
class ComposerWindow : public ComposerSuite
{
};

// Must return void: a failed ASSERT_TRUE does a plain return, which leaves this helper and not the
// test that called it.
void SetClipboard(const wxString& text)
{
   // Opens the clipboard and closes it when the scope ends, so both branches below run while it is
   // open.
   wxClipboardLocker lock;
   ASSERT_TRUE(!!lock);
   // Empty text clears the clipboard instead of storing an empty string. Otherwise the clipboard
   // takes ownership of the new data object, so it is not deleted here.
   if ( text.empty() )
      wxTheClipboard->Clear();
   else
      wxTheClipboard->SetData(new wxTextDataObject(text));
}

} // anonymous namespace

TEST_F(ComposerWindow, NewMessageShowsRowsAndTitleFollowsTypedSubject)
{
   // An address left on the clipboard would be taken into the main row of the new message, so the
   // test starts without one.
   SetClipboard(wxString());
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv) << Session().AllLogged();
   EXPECT_EQ(cv->GetTitle(), "Zelmarin : Composer");
   ASSERT_TRUE(cv->GetFromField());
   EXPECT_EQ(cv->GetFromField()->GetValue(), "Me Myself <me@example.org>");

   wxStaticText *placeHolder = cv->GetPlaceHolder();
   ASSERT_TRUE(placeHolder);
   EXPECT_EQ(placeHolder->GetLabel(), "No more recipients");
   EXPECT_TRUE(placeHolder->IsShownOnScreen());

   ASSERT_TRUE(TypeText(Session(), cv->GetSubjectField(), "Hi"));
   // The title changes in response to the typed events, so it is polled instead of being compared
   // once.
   ASSERT_TRUE(Session().WaitUntil([&] { return cv->GetTitle() == "Zelmarin : Composer - Hi"; }))
      << cv->GetTitle();
   EXPECT_EQ(cv->GetSubject(), "Hi");

   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);
   ASSERT_TRUE(TypeText(Session(), text, "Dear Ann,"));
   ASSERT_TRUE(Session().WaitUntil([&] { return text->GetValue() == "Dear Ann,"; }))
      << text->GetValue();
   EXPECT_TRUE(cv->GetEditor()->IsModified());
   // Called on the composer but checked on the editor: the reset has to reach the editor's own
   // modified flag.
   cv->ResetDirty();
   EXPECT_FALSE(cv->GetEditor()->IsModified());

   Session().Screenshot("composer-new-message", cv);
}

TEST_F(ComposerWindow, ComposeMenuLabelsAndNoSendLaterWithoutCalendar)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   wxMenuBar *bar = cv->GetMenuBar();
   ASSERT_TRUE(bar);

   // Rows are matched by menu id. GetItemLabel() returns the raw label, so the mnemonic after &
   // and the shortcut after the tab are compared too, and a changed shortcut fails here.
   const struct { int id; const char *label, *help; } rows[] =
   {
      { 239, "&Insert file...\tCtrl-I", "Attach a file to the message" },
      { 240, "I&nsert text...\tCtrl-T", "Insert text file" },
      { 242, "&Send\tShift-Ctrl-X",
        "Send the message (either now or later depending on the options)" },
      { 244, "Send right n&ow", "Send the message immediately" },
      { 243, "Close and save as &draft",
        "Close the window and save the message in the drafts folder" },
      { 246, "Send and &keep\tShift-Ctrl-K", "Send the message now and keep the editor open" },
      { 248, "&Print\tCtrl-P", "Print the message" },
      { 249, "Previe&w...", "View the message as it would be sent" },
      { 250, "Save &text...", "Save (append) message text to file" },
      { 251, "&Clear", "Delete message contents" },
      { 252, "E&valuate template", "Use the template to create skeleton of a message" },
      { 254, "&External editor\tCtrl-E", "Invoke alternative editor" },
      { 256, "Set if this is a &reply...",
        "Set whether this message is a start of new thread or a reply to another message" },
      { 257, "Sign message with P&GP\tCtrl-G",
        "Cryptographically sign the message using OpenPGP format" },
      { 258, "Custom &header...\tCtrl-H", "Add/edit header fields not shown on the screen" },
   };
   for ( const auto& row : rows )
   {
      wxMenuItem *item = bar->FindItem(row.id);
      // Asserted, as the checks below dereference the item; the id in the message tells which row
      // is absent.
      ASSERT_TRUE(item) << row.id;
      EXPECT_EQ(item->GetItemLabel(), row.label) << row.id;
      EXPECT_EQ(item->GetHelp(), row.help) << row.id;
   }
   EXPECT_TRUE(bar->FindItem(257)->IsCheckable());

   // nothing schedules messages, so there is no "Send Later"
   EXPECT_EQ(bar->FindItem(245), nullptr);
   // said in the log, not in a box at every new composer
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Message,
                                  "No modules implementing \"Calendar\" interface found."));
   for ( const auto& box : Session().Dialogs().LogBoxes() )
      EXPECT_EQ(box.text.Find("Calendar"), wxNOT_FOUND) << box.text;
   // only a reply quotes
   EXPECT_FALSE(bar->IsEnabled(162));
   EXPECT_NE(bar->FindMenu("&Compose"), wxNOT_FOUND);
}

TEST_F(ComposerWindow, ReadOnlyEditingShowsInStatusBar)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   wxStatusBar *status = cv->GetStatusBar();
   ASSERT_TRUE(status);
   // Asserted because the read-only mark is read from field 1, the second one, which needs two
   // fields.
   ASSERT_EQ(status->GetFieldsCount(), 2);
   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);

   cv->EnableEditing(false);
   EXPECT_EQ(status->GetStatusText(1), "RO");
   EXPECT_FALSE(text->IsEditable());
   // Switching back has to undo both effects: the mark goes from the status bar and the control
   // takes input again.
   cv->EnableEditing(true);
   EXPECT_EQ(status->GetStatusText(1), "");
   EXPECT_TRUE(text->IsEditable());
}

TEST_F(ComposerWindow, EditorModuleLoading)
{
   // the module the composer loads
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // The caller gets a reference to the module and gives it back with DecRef() after the checks.
   ZModule *module = ZModule::LoadModule("BareBonesEditor");
   ASSERT_TRUE(module);
   EXPECT_TRUE(dynamic_cast<MessageEditorFactory *>(module));
   EXPECT_EQ(module->GetDescription(), "Minimal message editor");
   int major = -1, minor = -1, release = -1;
   module->GetZVersion(&major, &minor, &release);
   // Packs the three numbers into one: 0, 68, 0 gives 0 + 6800 + 0. Values left at -1 would give
   // -10101, so an untouched output can't pass.
   EXPECT_EQ(major * 10000 + minor * 100 + release, 6800);
   module->DecRef();
   EXPECT_TRUE(FindByName("notebook", cv));
   // Destroy() on a top-level window only schedules the deletion; the event loop has to run before
   // the window is really gone.
   cv->Destroy();
   Session().Settle();

   // the rich editor makes editors too; the composer takes it only when the
   // plain one is switched off
   module = ZModule::LoadModule("LayoutEditor");
   ASSERT_TRUE(module);
   EXPECT_TRUE(dynamic_cast<MessageEditorFactory *>(module));
   module->DecRef();

   // both switched off: no editor, so no composer
   wxConfigBase::Get()->Write("/Profiles/ModulesIgnore", "BareBonesEditor:LayoutEditor");
   {
      // The failed creation raises an assertion, which is expected here. The block keeps the
      // catcher away from the rest of the test.
      AssertCatcher asserts;
      EXPECT_EQ(NewComposer(), nullptr);
      EXPECT_TRUE(asserts.Caught("failed to create composer for a new message"));
   }
   // The checks above are EXPECTs, which go on after a failure, so the entry is removed in either
   // case and later composers find their editor again.
   wxConfigBase::Get()->DeleteEntry("/Profiles/ModulesIgnore");
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error,
                                  "No message editor plugins found. You will have to use an "
                                  "external editor to compose the messages."));
   Session().Settle();
   EXPECT_TRUE(wxComposeView::GetAll().empty());

   // an older program is refused
   int error = 0;
   EXPECT_EQ(BareBonesEditor_Create(0, 67, 0, nullptr, &error), nullptr);
   EXPECT_EQ(error, 1);
   // Set back to 0 because the refused call left 1 in it. Minor version 67 is refused and 68
   // accepted.
   error = 0;
   ZModule *fresh = BareBonesEditor_Create(0, 68, 0, nullptr, &error);
   ASSERT_TRUE(fresh);
   EXPECT_EQ(error, 0);
   fresh->DecRef();
}

TEST_F(ComposerWindow, ClipboardAddressFillsTheMainFieldOfNewMessagesOnly)
{
   // One address passes, bare, in angle brackets or after a short name. Two addresses, or five
   // words before the bracket, do not.
   const struct { const char *text; bool taken; } cases[] =
   {
      { "Ann Lee <ann@example.com>", true },
      { "<ann@example.com>", true },
      { "ann@mail.example.org", true },
      { "a@b.com, c@d.com", false },
      { "one two three four five <ann@example.com>", false },
      { "x@y.info", false },
      { "plain words", false },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(IsClipboardAddress(c.text), c.taken) << c.text;

   SetClipboard("Ann Lee <ann@example.com>");
   EXPECT_EQ(GetAddressFromClipboard(), "Ann Lee <ann@example.com>");
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   wxTextCtrl *main = cv->GetMainRow()->GetText();
   EXPECT_EQ(main->GetValue(), "Ann Lee <ann@example.com>");
   // The address taken is selected as a whole, here from 0 to 25, so that typing replaces it.
   long from = -1, to = -1;
   main->GetSelection(&from, &to);
   EXPECT_EQ(from, 0);
   EXPECT_EQ(to, main->GetLastPosition());
   cv->Destroy();
   Session().Settle();

   SetClipboard("a@b.com, c@d.com");
   cv = NewComposer();
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetMainRow()->GetValue(), "");
   cv->Destroy();
   Session().Settle();

   // a reply never looks
   SetClipboard("Ann Lee <ann@example.com>");
   FolderMessage original("Local");
   Message *msg = original.Get();
   ASSERT_TRUE(msg);
   cv = dynamic_cast<wxComposeView *>(
           Composer::CreateReplyMessage(MailFolder::Params(MailFolder::REPLY), nullptr, msg));
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetMainRow()->GetValue(), "");
   // The counterpart of the menu test, where the same item is disabled for a new message.
   EXPECT_TRUE(cv->GetMenuBar()->IsEnabled(162));
   cv->Destroy();
   Session().Settle();
   // Leaves no address behind that the next test's new composer would pick up.
   SetClipboard(wxString());
}

TEST_F(ComposerWindow, RecipientRows)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // the sent mail folder, when one is set, is the only row at the start
   const size_t before = cv->GetExtraRows().size();

   cv->AddRecipients("comp.lang.c, alt.test;misc.misc", Recipient_Newsgroup);
   ASSERT_EQ(cv->GetExtraRows().size(), before + 3);
   // Comma and semicolon both separate names. Each new row goes in front of the earlier ones, so
   // the three come back in reverse order.
   EXPECT_EQ(cv->GetRecipients(Recipient_Newsgroup), "misc.misc, alt.test, comp.lang.c");
   // the rows show from the next idle time on
   EXPECT_FALSE(cv->GetExtraRows()[0]->GetText()->IsShownOnScreen());
   // The window stays frozen from the addition until idle time, so visibility can be checked only
   // after Settle().
   EXPECT_TRUE(cv->IsFrozen());
   Session().Settle();
   EXPECT_FALSE(cv->IsFrozen());
   EXPECT_TRUE(cv->GetExtraRows()[0]->GetText()->IsShownOnScreen());
   EXPECT_EQ(cv->GetPlaceHolder(), nullptr);

   cv->AddRecipients("Sent", Recipient_Fcc);
   cv->AddRecipients("Archive", Recipient_Fcc);
   cv->AddRecipients("none", Recipient_Fcc);
   EXPECT_EQ(cv->GetRecipients(Recipient_Fcc), "");
   // "none" as a folder gets no row of its own: it turns the Fcc rows already there to
   // Recipient_None, and they keep their text.
   EXPECT_EQ(cv->GetRecipients(Recipient_None), "Archive, Sent");

   // the default type is the main row's
   cv->AddRecipients("bob@example.com");
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "bob@example.com");
   // Changes the type used by later calls without one; bob's row, added before, stays To.
   cv->GetMainRow()->SetType(Recipient_Cc);
   cv->AddRecipients("carol@example.com");
   EXPECT_EQ(cv->GetRecipients(Recipient_Cc), "carol@example.com");
   // one row per address: a stronger type wins, a weaker one adds nothing
   cv->AddRecipients("carol@example.com", Recipient_To);
   // Carol's row went from Cc to To instead of being doubled, and stands before bob's as the later
   // one.
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "carol@example.com, bob@example.com");
   cv->AddRecipients("bob@example.com", Recipient_Bcc);
   EXPECT_EQ(cv->GetRecipients(Recipient_Bcc), "");
   Session().Settle();
   Session().Screenshot("composer-recipient-rows", cv);

   // every row removed by its button brings the place holder back
   while ( !cv->GetExtraRows().empty() )
   {
      const size_t count = cv->GetExtraRows().size();
      // Item 3, counted from 0, is the remove button; a change in the order of the row's controls
      // must be followed here.
      wxWindow *button = cv->GetExtraRows()[0]->GetSizer()->GetItem(3)->GetWindow();
      ASSERT_TRUE(Click(Session(), button));
      // The row goes only after the click is processed. Waiting for exactly one row fewer keeps
      // the next round from using a row about to vanish, and the assertion ends the loop if
      // nothing is removed.
      ASSERT_TRUE(Session().WaitUntil([&] { return cv->GetExtraRows().size() == count - 1; }));
   }
   ASSERT_TRUE(cv->GetPlaceHolder());
   EXPECT_EQ(cv->GetPlaceHolder()->GetLabel(), "No more recipients");
}

TEST_F(ComposerWindow, FocusGoesToSubjectOnceThereIsARecipient)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // The recipient has to be there before SetInitialFocus(), whose choice depends on it.
   cv->AddTo("bob@example.com");
   cv->SetInitialFocus();
   Session().Settle();
   EXPECT_EQ(wxWindow::FindFocus(), cv->GetSubjectField());
}

TEST_F(ComposerWindow, IdentityChosenInTheComposerStaysThere)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   Profile *global = zApp->GetProfile();
   // Asserted, since with a shared profile the next call would change the identity of the whole
   // program.
   ASSERT_NE(cv->GetProfile(), global);
   cv->GetProfile()->SetIdentity("Work");
   // Compares the last path component only; AfterLast() gives the whole string when there is no
   // slash.
   EXPECT_EQ(cv->GetProfile()->GetIdentity().AfterLast('/'), "Work");
   EXPECT_TRUE(global->GetIdentity().empty()) << global->GetIdentity();
}

TEST_F(ComposerWindow, GuessMimeTypeFromFile)
{
   const std::string dir = Session().File("files");
   std::filesystem::create_directories(dir);
   auto write = [&](const std::string& name, const std::string& data)
   {
      // The temporary stream is closed at the end of this statement, so the data is on disk before
      // the path is returned. Binary mode keeps line ends and the \xe9 bytes as given.
      std::ofstream(dir + "/" + name, std::ios::binary) << data;
      return dir + "/" + name;
   };

   // Without a known type, a file is text if it has a line end and no control character such as
   // \x01; tabs, CR and 8-bit bytes are fine. Empty, single-line and missing files fall back to
   // the octet stream. The "c" is a separate literal because "\x01c" would be read as one hex
   // escape.
   const struct { std::string path; const char *type; } cases[] =
   {
      { write("x.pdf", "%PDF-1.4\n"), "application/pdf" },
      { write("notes", "a\nb"), "TEXT/PLAIN" },
      { write("tabs", "a\tb\r\n\xe9t\xe9\n"), "TEXT/PLAIN" },
      { write("binary", std::string("a\nb\x01") + "c"), "APPLICATION/OCTET-STREAM" },
      { write("empty", ""), "APPLICATION/OCTET-STREAM" },
      { write("oneline", "no line end"), "APPLICATION/OCTET-STREAM" },
      { dir + "/missing", "APPLICATION/OCTET-STREAM" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(GuessMimeTypeFromFile(c.path), c.type) << c.path;
}
