// The template editor's right-click menu and the three template dialogs,
// driven by real clicks and keys over the stored templates.
#include "../commonwin/CommonWinTest.h"
#include "../composer/ComposerTestUtil.h"

#include "MessageTemplate.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/compose/TemplateDialogs.h"
#include "gui/compose/TemplateEditor.h"

#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>

using namespace zmtest;

namespace
{

std::string Text(const wxString& s)
{
   // Same conversion as for the composer tests: UTF-8 for comparing with literals and for failure
   // messages.
   return s.ToStdString(wxConvUTF8);
}

// Steps run one per tick of the event loop's timer: the way to act while a
// popup menu runs its own loop.
class Steps : public wxTimer
{
public:
   // The timer starts in the constructor, so create the object right before the action that opens
   // the menu. With the default period, three steps run after about 400, 800 and 1200 ms.
   explicit Steps(std::vector<std::function<void()>> steps, int periodMs = 400)
      : m_steps(std::move(steps))
   {
      Start(periodMs);
   }
   // Steps may hold references to the caller's locals, so no tick may arrive once this object is
   // gone.
   ~Steps() override { Stop(); }

   // True once the last step has been started, which can be before its effects are seen. An empty
   // list is done from the beginning.
   bool Done() const { return m_next == m_steps.size(); }

   void Notify() override
   {
      // The index moves on before the step is called. If a step runs an event loop of its own, a
      // tick inside it goes on to the next step and doesn't repeat this one.
      if ( m_next < m_steps.size() )
         m_steps[m_next++]();
      if ( Done() )
         Stop();
   }

private:
   std::vector<std::function<void()>> m_steps;
   // Index of the step the next tick runs; equal to the size of m_steps when none is left.
   size_t m_next = 0;
};

std::function<void()> Key(int key, int mods = 0)
{
   // No key is sent until the returned function is called, which happens after Key has returned,
   // hence the captures by value. The key goes to whatever has the input then, such as an open
   // menu.
   return [key, mods] { wxUIActionSimulator().Char(key, mods); };
}

class TemplateDialogs : public ComposerSuite
{
protected:
   void SetUp() override
   {
      m_frame = new wxFrame(Session().MainFrame(), wxID_ANY, "Template editor test",
                            wxDefaultPosition, wxSize(500, 300));
      // The frame is the editor's parent and destroys it with itself, so m_editor must not be used
      // after TearDown.
      m_editor = new TemplateEditor(TemplateMenuRoot(), m_frame);
      m_frame->Show();
      // Real clicks go to screen positions, which mean nothing until the frame is really on the
      // screen.
      Session().WaitUntil([this] { return m_frame->IsShownOnScreen(); }, 5000);
      Session().Settle();
   }

   void TearDown() override
   {
      if ( m_frame )
         m_frame->Destroy();
      // Tests here also store names other than "Standard", such as "Friendly" and "Short", so the
      // names are asked for and not assumed.
      for ( int kind = 0; kind < TemplateKind_Max; kind++ )
      {
         for ( const wxString& name : GetTemplateNames(kind) )
            DeleteTemplate(kind, name);
      }
      // Get(false) doesn't create a config object when there is none, so the result can be null.
      if ( wxConfigBase *config = wxConfigBase::Get(false) )
         config->DeleteEntry("/Settings/TemplateEditKind");
      ComposerSuite::TearDown();
   }

   // A real right click on the editor, then the steps inside its menu.
   bool RightClick(std::vector<std::function<void()>> steps)
   {
      if ( !GiveFocus(Session(), m_editor) )
         return false;
      // Started before the click because the menu's loop keeps this function from going on. Moving
      // the mouse takes about 100 ms of the first 400, which leaves some 300 ms for the menu to
      // open before the first step.
      Steps run(std::move(steps));
      wxUIActionSimulator sim;
      sim.MouseMove(m_editor->GetScreenPosition() + wxPoint(30, 30));
      Session().RunFor(100);
      sim.MouseClick(wxMOUSE_BTN_RIGHT);
      // When the steps are done, the comma expression settles the session and gives true. On a
      // timeout Settle is skipped and the result is false.
      return Session().WaitUntil([&run] { return run.Done(); }, 20000) &&
             (Session().Settle(), true);
   }

   // The editor's text after choosing the entry through its menu by keys.
   wxString Inserted(std::vector<std::function<void()>> keys)
   {
      // Emptied first, so that the value returned is just what the chosen entry inserted.
      m_editor->Clear();
      EXPECT_TRUE(RightClick(std::move(keys)));
      // The steps count as done once the last key is sent; the menu command it triggers may still
      // be on its way.
      Session().RunFor(300);
      return m_editor->GetValue();
   }

   wxFrame *m_frame = nullptr;
   TemplateEditor *m_editor = nullptr;
};

// What a template variable holds after its text went through the parser.
class NameOf : public MessageTemplateVarExpander
{
public:
   // Gives back the name itself and ignores category and arguments, so the parser's output is the
   // name after unquoting: ${cmd:"a b"} becomes a b.
   bool Expand(const wxString&, const wxString& name, const wxArrayString&,
               wxString *value) const override
   {
      *value = name;
      return true;
   }
};

} // anonymous namespace

TEST_F(TemplateDialogs, EditorMenuIsMadeOnceAndInsertsWhatItsEntriesSay)
{
   // Set from inside the menu's loop by the first step, while the menu is open; the second step
   // closes it with Escape. Both run before RightClick returns, so capturing by reference is fine.
   wxMenu *shown = nullptr;
   ASSERT_TRUE(RightClick({ [&] {
                               shown = m_editor->GetPopupMenu();
                               Session().Screenshot("template-editor-menu");
                            },
                            Key(WXK_ESCAPE) }));
   ASSERT_TRUE(shown);
   EXPECT_EQ(shown->GetTitle(), "Please choose");
   std::vector<std::string> entries;
   for ( const wxMenuItem *item : shown->GetMenuItems() )
   {
      // Separators become "-" and submenus get " >", so one list checks order, grouping and kind
      // of entry together.
      if ( item->IsSeparator() )
         entries.push_back("-");
      else if ( item->GetItemLabel() != shown->GetTitle() )
         entries.push_back(Text(item->GetItemLabel()) + (item->IsSubMenu() ? " >" : ""));
   }
   // the title the toolkit shows as an entry of its own, then ours
   while ( !entries.empty() && entries.front() == "-" )
      entries.erase(entries.begin());
   EXPECT_EQ(entries, (std::vector<std::string>{
      "&Miscellaneous >", "Message &headers >", "&Original message >",
      "Insert or attach a &file >", "-", "Run &Python function...", "E&xecute command..." }));

   // a second click shows the same menu
   ASSERT_TRUE(RightClick({ Key(WXK_ESCAPE) }));
   // The same pointer, so the menu and its command ids stay usable after it was closed. Later
   // tests look up ids this way.
   EXPECT_EQ(m_editor->GetPopupMenu(), shown);

   // The first key opens a submenu by its mnemonic, m for "&Miscellaneous", and the second takes
   // an entry in it.
   EXPECT_EQ(Text(Inserted({ Key('m'), Key('c') })), "$cursor");
   EXPECT_EQ(Text(Inserted({ Key('o'), Key('u') })), "$text");

   // The answer is set before the entry is chosen, since the question comes up while the command
   // is handled. A value with a space, like "ls -l", is quoted, while "notes1" further down goes
   // in bare.
   Session().UI().AnswerText("ls -l");
   EXPECT_EQ(Text(Inserted({ Key('x') })), "${cmd:\"ls -l\"}");
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Text(Session().UI().Calls().back().title), "Value for template variable");

   Session().UI().AnswerText("notes1");
   EXPECT_EQ(Text(Inserted({ Key('p') })), "${python:notes1}");

   // a cancelled or empty answer inserts nothing
   Session().UI().AnswerCancel();
   EXPECT_EQ(Text(Inserted({ Key('x') })), "");
   Session().UI().AnswerText("");
   EXPECT_EQ(Text(Inserted({ Key('x') })), "");
}

TEST_F(TemplateDialogs, FilesChosenInTheMenuAreQuotedAsTheParserReadsThem)
{
   // The space in the directory and the quote in the file name both make quoting necessary.
   const std::string dir = Session().File("My Notes");
   std::filesystem::create_directories(dir);
   const std::string path = dir + "/a\"b.txt";
   // The temporary stream is closed at the end of this statement, so the file is complete before
   // the dialog looks for it.
   std::ofstream(path) << "notes\n";

   const auto choose = [&](char item) {
      GtkDialogScript script(Session(), "Please choose a file", [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, wxString::FromUTF8(path), true);
      });
      const wxString text = Inserted({ Key('f'), Key(item) });
      // The file dialog opens after the menu's keys, so Inserted can return before a file was
      // chosen. The editor is read again once the script has run and the text has arrived.
      Session().WaitUntil([&] { return script.Ran() && !m_editor->GetValue().empty(); }, 30000);
      EXPECT_TRUE(script.Ran());
      return m_editor->GetValue();
   };

   // Builds the expected quoting separately from the editor's code: a backslash goes before a
   // quote or a backslash, and other characters stay. a"b.txt becomes a\"b.txt.
   std::string quoted = "\"";
   for ( char c : path )
   {
      if ( c == '"' || c == '\\' )
         quoted += '\\';
      quoted += c;
   }
   quoted += '"';
   // The suffix stands after the closing quote, outside the file name: ?quote for one entry, ?ask
   // for the other.
   EXPECT_EQ(Text(choose('q')), "${file:" + quoted + "?quote}");
   EXPECT_EQ(Text(choose('a')), "${file:" + quoted + "?ask}");
}

TEST_F(TemplateDialogs, TypedValuesComeBackWholeThroughTheParser)
{
   // The popup menu is there after a first right click, so it is opened and closed once just to
   // get at its command ids.
   ASSERT_TRUE(RightClick({ Key(WXK_ESCAPE) }));
   wxMenu *menu = m_editor->GetPopupMenu();
   ASSERT_TRUE(menu);
   const int command = menu->FindItem("E&xecute command...");
   ASSERT_NE(command, wxNOT_FOUND);

   // A lone space, a quote, a backslash, a letter of two UTF-8 bytes, a mix of these and a value
   // that needs no quoting.
   for ( const char *value : { " ", "\"", "\\", "\xC5\xBE", "a \"b\" \\c", "plain7" } )
   {
      const wxString typed = wxString::FromUTF8(value);
      SCOPED_TRACE(value);
      m_editor->Clear();
      Session().UI().AnswerText(typed);
      // Calling the handler directly leaves out the mouse and menu keys, so that just quoting and
      // parsing are under test.
      m_editor->OnMenu(command);
      const wxString inserted = m_editor->GetValue();
      NameOf names;
      MessageTemplateParser parser(inserted, "template", &names);
      StringTemplateSink sink;
      ASSERT_TRUE(parser.Parse(sink)) << Text(inserted);
      // NameOf returns the name as the parser read it, so equality means that what the editor
      // escaped was unescaped to the typed value.
      EXPECT_EQ(Text(sink.GetText()), value) << Text(inserted);
   }
}

TEST_F(TemplateDialogs, AnInsertedCommandRunsWhenTheTemplateIsUsed)
{
   ASSERT_TRUE(RightClick({ Key(WXK_ESCAPE) }));
   Session().UI().AnswerText("echo hi");
   m_editor->Clear();
   m_editor->OnMenu(m_editor->GetPopupMenu()->FindItem("E&xecute command..."));
   ASSERT_EQ(Text(m_editor->GetValue()), "${cmd:\"echo hi\"}");

   // Stored exactly as the editor wrote it, so the composer has to parse and run the inserted form
   // itself.
   ASSERT_TRUE(SetTemplateValue("Standard", m_editor->GetValue(), TemplateKind_NewMessage));
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->InitText();
   Session().Settle();
   // The newline that echo prints is kept.
   EXPECT_EQ(Text(EditorText(cv)->GetValue()), "hi\n");
}

namespace
{

// The title when no valid kind is stored, as the kind defaults to replies.
const char *const REPLY_TITLE = "Zelmarin: Configure templates for replying";

// Selects the list's row by keys.
void PickRow(AppSession& s, wxListBox *list, int row)
{
   ASSERT_TRUE(GiveFocus(s, list));
   // Home goes to row 0 and then one Down is sent per row, so row 2 takes Home, Down, Down. Real
   // keys make the list send its selection events, which SetSelection wouldn't do. A row of
   // wxNOT_FOUND sends no Down and ends on row 0.
   KeyIn(s, list, WXK_HOME);
   for ( int n = 0; n < row; n++ )
      KeyIn(s, list, WXK_DOWN);
   s.Settle(true);
}

// Types at the end of the editor.
void TypeInto(AppSession& s, wxTextCtrl *editor, const char *text)
{
   ASSERT_TRUE(GiveFocus(s, editor));
   editor->SetInsertionPointEnd();
   wxUIActionSimulator().Text(text);
   // Simulated keys arrive through the event loop, so the text is there some time after the call
   // above.
   s.WaitUntil([&] { return editor->GetValue().EndsWith(wxString::FromUTF8(text)); }, 5000,
               true);
}

wxString Stored(const char *path)
{
   wxConfigBase *config = wxConfigBase::Get(false);
   // The marker stands for a missing config or entry, so that it differs from a template stored
   // with an empty text.
   if ( !config )
      return "<none>";
   // as stored: template texts are full of "$"
   const bool expanding = config->IsExpandingEnvVars();
   // With expansion on, reading "Hi $SENDER" would treat SENDER as an environment variable. The
   // config object is shared, so its earlier setting is put back after the read.
   config->SetExpandEnvVars(false);
   wxString value;
   const bool found = config->Read(path, &value);
   config->SetExpandEnvVars(expanding);
   return found ? value : wxString("<none>");
}

} // anonymous namespace

TEST_F(TemplateDialogs, AllTemplatesOpenAtTheKindLastEditedAndKeepItOnOk)
{
   wxConfigBase *config = wxConfigBase::Get(false);
   ASSERT_TRUE(config);

   // -100 is a marker of this table for removing the entry; it isn't written. 9 is refused as a
   // kind, so the dialog falls back to replies and logs it, while 4 is accepted and opens at
   // forwarding.
   const struct { long stored; const char *title; bool corrupt; } cases[] = {
      { -100, REPLY_TITLE, false },      // none stored
      { 9, REPLY_TITLE, true },
      { 4, "Zelmarin: Configure templates for forwarding", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.stored);
      if ( c.stored == -100 )
         config->DeleteEntry("/Settings/TemplateEditKind");
      else
         config->Write("/Settings/TemplateEditKind", c.stored);
      // Made anew for each case, so a message logged for 9 can't be counted for the case after it.
      LogCapture log;
      DialogScript script(Session(), c.title, [](AppSession& s, wxDialog *dlg) {
         ClickButton(s, dlg, wxID_CANCEL);
      });
      EditTemplates(Session().MainFrame());
      EXPECT_TRUE(script.Ran());
      // Comparing with the flag checks both ways: the message must appear for 9 and must be absent
      // for the other two.
      EXPECT_EQ(log.Contains("Corrupted TemplateEditKind entry in config."), c.corrupt)
         << log.All();
   }

   // the kind chosen, then OK: kept for the next time
   config->DeleteEntry("/Settings/TemplateEditKind");
   DialogScript script(Session(), REPLY_TITLE, [](AppSession& s, wxDialog *dlg) {
      auto *combo = FindChildOf<wxComboBox>(dlg);
      ASSERT_TRUE(combo);
      // The simulator's Select acts on the focused control, so the combo needs the focus first.
      ASSERT_TRUE(GiveFocus(s, combo));
      wxUIActionSimulator().Select("New article");
      s.WaitUntil([dlg] { return dlg->GetTitle().EndsWith("newsgroup articles"); }, 5000, true);
      EXPECT_EQ(dlg->GetTitle(), "Zelmarin: Configure templates for composing newsgroup articles");
      // the editor has room for a dozen lines, and all of it is inside
      auto *editor = FindChildOf<wxTextCtrl>(dlg);
      ASSERT_TRUE(editor);
      // For example, with a character height of 17 pixels the editor must be at least 204 high.
      EXPECT_GE(editor->GetSize().y, 12 * editor->GetCharHeight());
      EXPECT_EQ(zmtest::LayoutFaults(dlg, dlg->GetParent()), "");
      Shot(s, "templates-all-kinds", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EditTemplates(Session().MainFrame());
   EXPECT_TRUE(script.Ran());
   // The default of -1 makes a missing entry fail the check. The kind of "New article" is stored
   // as 1.
   EXPECT_EQ(config->Read("/Settings/TemplateEditKind", -1L), 1L);
}

TEST_F(TemplateDialogs, AnEditIsOfferedOnceForSavingAndNoDropsIt)
{
   wxConfigBase::Get(false)->DeleteEntry("/Settings/TemplateEditKind");
   // No comes first on purpose: were the edit saved in the first round, the text would already end
   // with "Cheers" when the round with No checks that it doesn't.
   for ( bool save : { false, true } )
   {
      SCOPED_TRACE(save);
      Session().UI().ClearCalls();
      if ( save )
         Session().UI().AnswerYes();
      else
         Session().UI().AnswerNo();
      DialogScript script(Session(), REPLY_TITLE, [](AppSession& s, wxDialog *dlg) {
         PickRow(s, FindChildOf<wxListBox>(dlg), 0);
         auto *editor = dynamic_cast<wxTextCtrl *>(dlg->FindWindow("text"));
         ASSERT_TRUE(editor);
         ASSERT_TRUE(editor->IsEnabled());
         TypeInto(s, editor, "Cheers");
         auto *combo = FindChildOf<wxComboBox>(dlg);
         ASSERT_TRUE(GiveFocus(s, combo));
         // Changing the kind leaves the edited template, which brings up the question. The Cancel
         // that follows must not ask a second time, whatever the answer was.
         wxUIActionSimulator().Select("Forward");
         s.WaitUntil([dlg] { return dlg->GetTitle().EndsWith("forwarding"); }, 5000, true);
         ClickButton(s, dlg, wxID_CANCEL);
      });
      EditTemplates(Session().MainFrame());
      EXPECT_TRUE(script.Ran());

      // Counted by kind of call, so other recorded calls don't disturb the result.
      size_t asked = 0;
      for ( const UICall& call : Session().UI().Calls() )
      {
         if ( call.kind == "yesno" )
         {
            asked++;
            EXPECT_EQ(Text(call.text),
                      "You have modified the template 'Standard', would you like to save it?");
            EXPECT_EQ(Text(call.title), "Please choose");
         }
      }
      EXPECT_EQ(asked, 1u);
      EXPECT_EQ(GetTemplateValue(TemplateKind_Reply, "Standard").EndsWith("Cheers"), save);
   }
}

TEST_F(TemplateDialogs, AddStoresDeleteRemovesAndANameThatIsAPathIsRefused)
{
   wxConfigBase::Get(false)->DeleteEntry("/Settings/TemplateEditKind");

   // added, given its text, OK
   Session().UI().AnswerText("Friendly");
   DialogScript add(Session(), REPLY_TITLE, [](AppSession& s, wxDialog *dlg) {
      // This click asks for the name, which was answered in advance. The new entry must then be
      // selected with an empty editor, ready for its text.
      ClickButton(s, dlg, 6101);
      s.Settle(true);
      auto *list = FindChildOf<wxListBox>(dlg);
      EXPECT_EQ(list->GetStringSelection(), "Friendly");
      auto *editor = dynamic_cast<wxTextCtrl *>(dlg->FindWindow("text"));
      EXPECT_EQ(editor->GetValue(), "");
      TypeInto(s, editor, "Hello friend");
      Shot(s, "templates-added", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EditTemplates(Session().MainFrame());
   ASSERT_TRUE(add.Ran());
   EXPECT_EQ(Text(Stored("/Templates/Reply/Friendly")), "Hello friend");
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Text(Session().UI().Calls()[0].title), "Create new template");
   EXPECT_EQ(Text(Session().UI().Calls()[0].text), "Name for the new template:");

   // a name that would be a path: refused, nothing written
   for ( const char *bad : { "a/b", "..", "." } )
   {
      SCOPED_TRACE(bad);
      Session().UI().AnswerText(bad);
      LogCapture log;
      DialogScript refuse(Session(), REPLY_TITLE, [](AppSession& s, wxDialog *dlg) {
         ClickButton(s, dlg, 6101);
         s.Settle(true);
         auto *list = FindChildOf<wxListBox>(dlg);
         EXPECT_EQ(list->FindString("a/b"), wxNOT_FOUND);
         ClickButton(s, dlg, wxID_OK);
      });
      EditTemplates(Session().MainFrame());
      EXPECT_TRUE(refuse.Ran());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "cannot be the name of a template")) << log.All();
   }
   // A look at the config itself: refusing "a/b" must not leave a group "a" behind.
   EXPECT_FALSE(wxConfigBase::Get(false)->HasGroup("/Templates/Reply/a"));
   // SetTemplateValue refuses such a name too, so callers that don't go through the dialog are
   // covered.
   EXPECT_FALSE(SetTemplateValue("x/y", "text", TemplateKind_Reply));
   EXPECT_FALSE(wxConfigBase::Get(false)->HasGroup("/Templates/Reply/x"));

   // deleted after its question
   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   DialogScript del(Session(), REPLY_TITLE, [](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxListBox>(dlg);
      // The row is looked up by name, as it depends on which other templates are listed.
      PickRow(s, list, list->FindString("Friendly"));
      ClickButton(s, dlg, 6102);
      s.Settle(true);
      EXPECT_EQ(list->FindString("Friendly"), wxNOT_FOUND);
      ClickButton(s, dlg, wxID_OK);
   });
   EditTemplates(Session().MainFrame());
   EXPECT_TRUE(del.Ran());
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Text(Session().UI().Calls()[0].text),
             "Do you really want to delete the template 'Friendly'?");
   EXPECT_EQ(Text(Stored("/Templates/Reply/Friendly")), "<none>");
}

TEST_F(TemplateDialogs, ChoosingGivesTheTextOfTheTemplateOrNothing)
{
   // $SENDER must come back unexpanded, since the chooser returns the template's text and not its
   // result.
   ASSERT_TRUE(SetTemplateValue("Short", "Hi $SENDER", TemplateKind_Reply));
   const char *const title = "Zelmarin: Please choose template for the reply";

   // nothing chosen yet: OK is off; a double click takes the entry
   DialogScript pick(Session(), title, [](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxListBox>(dlg);
      ASSERT_TRUE(list);
      // SetSelection sends no event, so the dialog is given time to settle before the state of OK
      // is checked.
      list->SetSelection(wxNOT_FOUND);
      s.Settle(true);
      EXPECT_FALSE(dlg->FindWindow(wxID_OK)->IsEnabled());
      Shot(s, "templates-choose", dlg);
      const int row = list->FindString("Short");
      PickRow(s, list, row);
      EXPECT_TRUE(dlg->FindWindow(wxID_OK)->IsEnabled());
      wxUIActionSimulator sim;
      const wxRect item = wxRect(list->GetScreenPosition(), list->GetSize());
      // the rows are of one height: the middle of the chosen one
      const int rowHeight = list->GetCharHeight() + 8;
      sim.MouseMove(item.x + 20, item.y + rowHeight * row + rowHeight / 2);
      // Lets the move be handled first, so that the double click arrives over the row.
      s.RunFor(100, true);
      sim.MouseDblClick();
   });
   EXPECT_EQ(Text(ChooseTemplateFor(TemplateKind_Reply, Session().MainFrame())), "Hi $SENDER");
   EXPECT_TRUE(pick.Ran());

   DialogScript cancel(Session(), title, [](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_CANCEL);
   });
   // Cancel gives an empty text and not a null or an error, so callers test for emptiness.
   EXPECT_EQ(Text(ChooseTemplateFor(TemplateKind_Reply, Session().MainFrame())), "");
   EXPECT_TRUE(cancel.Ran());
}

TEST_F(TemplateDialogs, AFoldersTemplatesAreStoredUnderItsNameAndChosenForIt)
{
   // CreateProfile gives a reference that is released by the DecRef at the end of the test.
   Profile *work = Profile::CreateProfile("Work");
   ASSERT_TRUE(work);
   ASSERT_EQ(Text(work->GetName()), "/Profiles/Work");
   const char *const title = "Zelmarin: Configure message templates";

   // Reply edited, then Forward: asked about the Reply one, saved; OK
   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   DialogScript edit(Session(), title, [](AppSession& s, wxDialog *dlg) {
      auto *kinds = FindChildOf<wxListBox>(dlg);
      // The rows are in the order of the kinds, so the enum value serves as the row number.
      PickRow(s, kinds, TemplateKind_Reply);
      TypeInto(s, dynamic_cast<wxTextCtrl *>(dlg->FindWindow("text")), "Regards");
      // Moving to another kind is what brings up the question about the edited reply template.
      PickRow(s, kinds, TemplateKind_Forward);
      Shot(s, "templates-folder", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ConfigureTemplates(work, Session().MainFrame()));
   EXPECT_TRUE(edit.Ran());
   ASSERT_EQ(Session().UI().Calls().size(), 1u);
   EXPECT_EQ(Text(Session().UI().Calls()[0].text),
             "You have modified the template for message of type 'Reply', would you like "
             "to save it?");
   // The name is made from the profile's with its slashes turned into underscores, plus the kind:
   // "/Profiles/Work" and "Reply" give "_Profiles_Work_Reply". That makes it a single entry name
   // and not a path.
   EXPECT_TRUE(Stored("/Templates/Reply/_Profiles_Work_Reply").EndsWith("Regards"));
   // The profile keeps the template's name, while the text is under /Templates. GetMessageTemplate
   // follows the one to the other.
   EXPECT_EQ(Text(work->readEntry("Template_Reply", wxString())), "_Profiles_Work_Reply");
   EXPECT_TRUE(GetMessageTemplate(TemplateKind_Reply, work).EndsWith("Regards"));

   // nothing edited: OK says nothing was saved
   DialogScript idle(Session(), title, [](AppSession& s, wxDialog *dlg) {
      PickRow(s, FindChildOf<wxListBox>(dlg), TemplateKind_Reply);
      ClickButton(s, dlg, wxID_OK);
   });
   // The result tells whether something was saved, not whether OK was pressed.
   EXPECT_FALSE(ConfigureTemplates(work, Session().MainFrame()));
   EXPECT_TRUE(idle.Ran());
   // TearDown deletes templates but no profile entries, so the profile's reference to the deleted
   // template is removed here.
   work->DeleteEntry("Template_Reply");
   work->DecRef();
}
