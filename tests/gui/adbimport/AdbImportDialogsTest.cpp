// The address book editor's book commands on the real program: the import
// dialog, the exporters' dialogs, vCards of one entry, creating and opening
// books.
#include "../adbedit/AdbEditTestUtil.h"
#include "../commonwin/CommonWinTest.h"

#include "Profile.h"
#include "ZFolder.h"
#include "gui/adb/AdbImportDialogs.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/adb/AdbTree.h"
#include "modules/adb/AdbPalmDialog.h"
#include "modules/adb/AdbTextDialog.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// The quoted name holds a comma that must not split the field, the blank line must not become an
// entry, and the two records differ in length: seven fields in the first and eight in the last,
// because of its closing comma. The address is the seventh field in both.
const char CSV[] =
   "\"Smith, John\",,John,note,,,john@example.org\n"
   "\n"
   "Ann Lee,,Ann,,,,ann@example.org,\n";

// whether the folder tree has a folder of the name at its top
bool InFolderTree(const wxString& name)
{
   // The empty name stands for the root of the folder tree. Without a root the answer is false, as
   // for a missing folder.
   ZFolder_obj root(ZFolder::Get(wxString()));
   if ( !root )
      return false;
   ZFolder_obj sub(root->GetSubfolder(name));
   return sub.Get() != nullptr;
}

void *ShownFileChooser()
{
   // The window is found by its GTK type and not by its title, so the same function serves the
   // choosers for creating, opening, exporting and importing.
   return gtk::FindToplevel([](void *w) { return gtk::IsA(w, "gtk_file_chooser_get_type"); });
}

class AdbBookCommandsTest : public AdbEditTest
{
protected:
   void SetUp() override
   {
      // GTK's file chooser keeps its settings in memory, not in a dconf it cannot reach
      setenv("GSETTINGS_BACKEND", "memory", 1);
      // The environment is set before this call and the book is added after it but before Open(),
      // because the editor reads its list of books as it opens. A failed assertion in here keeps
      // the test's body from running.
      AdbEditTest::SetUp();
      AddBook("private.adb", PrivateBook);
      ASSERT_TRUE(Open()) << session.AllLogged();
   }

   bool Exists(const std::string& path)
   {
      struct stat st;
      // Directories count as well as files, which the check for an exported empty group relies on.
      return stat(path.c_str(), &st) == 0;
   }

   // the state of the import dialog's controls: enabled text, list, two
   // boxes, OK
   static std::string States(wxAdbImportDialog *dlg)
   {
      std::string s;
      // The characters follow this order: "10011" means the text is enabled, the list and the
      // first box are not, and the second box and OK are. The casts give the elements one common
      // type, without which the braced list could not be looped over.
      for ( wxWindow *w : { static_cast<wxWindow *>(dlg->GetFileText()),
                            static_cast<wxWindow *>(dlg->GetFormats()),
                            static_cast<wxWindow *>(dlg->GetAutoFile()),
                            static_cast<wxWindow *>(dlg->GetAutoFormat()),
                            dlg->FindWindow(wxID_OK) } )
         s += w->IsEnabled() ? '1' : '0';
      return s;
   }
};

// clicks the row of the list that shows the text, wherever the formats
// listed before it put it; false when no row shows it
bool ClickRow(AppSession& session, wxListBox *list, const wxString& text)
{
   // The whole text has to match, including its case.
   const int row = list->FindString(text, true);
   if ( row == wxNOT_FOUND )
      return false;
   const wxSize size = list->GetClientSize();
   // The list is probed downwards along its middle until a point and the one 4 pixels below it
   // both lie in the row; the click goes between them, clear of the edge. For a row from 20 to 39
   // the probe stops at 20 and the click lands at 22. A row scrolled out of sight is never hit and
   // gives false.
   for ( int y = 1; y < size.y; y++ )
   {
      const wxPoint at(size.x / 2, y);
      if ( list->HitTest(at) != row || list->HitTest(wxPoint(at.x, y + 4)) != row )
         continue;
      wxUIActionSimulator sim;
      sim.MouseMove(list->ClientToScreen(wxPoint(at.x, y + 2)));
      session.RunFor(50, true);
      sim.MouseClick();
      // The click reaches the list only through the event loop, so the selection is waited for and
      // not read at once.
      return session.WaitUntil([list, row] { return list->GetSelection() == row; });
   }
   return false;
}

// the export format chosen by its name in the list of exporters, the list
// kept when asked for
DialogScript::Script ChooseFormat(const wxString& format,
                                  std::vector<wxString> *shown = nullptr)
{
   // The script runs after this function has returned, hence the copy of the name. Only the
   // pointer is copied for the rows, so the caller's vector has to outlive the dialog.
   return [format, shown](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxListBox>(dlg);
      ASSERT_TRUE(list);
      if ( shown )
         for ( const wxString& row : list->GetStrings() )
            shown->push_back(row);
      Shot(s, "adbimport-export-choice", dlg);
      ASSERT_TRUE(ClickRow(s, list, format)) << format;
      ClickButton(s, dlg, wxID_OK);
   };
}

const char EXPORT_CHOICE[] = "Zelmarin : ADB export options";

} // anonymous namespace

TEST_F(AdbBookCommandsTest, ImportDialogEnablesWhatIsUsableAndImportsIntoTheTree)
{
   const std::string csv = userDir + "/contacts.txt";
   ASSERT_TRUE(WriteFile(csv, CSV));
   // Both vectors live outside the script, which only collects; they are compared once the dialog
   // has closed.
   std::vector<std::string> states;
   std::vector<wxString> formats;
   {
      // The script has to exist before the command is sent, as a modal dialog keeps that call from
      // returning until something closes it.
      DialogScript script(session, ZDialogTitle("Import address book"),
                          [&](AppSession& s, wxDialog *d) {
         auto *dlg = dynamic_cast<wxAdbImportDialog *>(d);
         ASSERT_TRUE(dlg);
         const wxArrayString shown = dlg->GetFormats()->GetStrings();
         formats.assign(shown.begin(), shown.end());
         states.push_back(States(dlg));                 // nothing given yet
         TypeText(s, dlg->GetFileText(), csv, true);
         states.push_back(States(dlg));                 // a file, the last format
         ClickIn(s, dlg->GetAutoFormat());
         states.push_back(States(dlg));                 // the format found
         Shot(s, "adbimport-dialog-autoformat", dlg);
         // Each box disables the other while it is ticked, so this one has to be cleared before
         // the click on the next can have an effect.
         ClickIn(s, dlg->GetAutoFormat());
         ClickIn(s, dlg->GetAutoFile());
         states.push_back(States(dlg));                 // the location found
         ClickIn(s, dlg->GetAutoFile());
         ASSERT_TRUE(ClickRow(s, dlg->GetFormats(), "Comma/TAB separated values"));
         states.push_back(States(dlg));                 // file and format
         Shot(s, "adbimport-dialog", dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      // This answers the question for the new book's name, which comes after the dialog's OK but
      // still within the same command.
      session.UI().AnswerText("contacts.adb");
      ASSERT_TRUE(frame->OnMenuCommand(297));
      ASSERT_TRUE(script.Ran());
   }
   EXPECT_EQ(formats, (std::vector<wxString>{ "vCard (.vcf) files", "Comma/TAB separated values",
                                              "PINE address book",
                                              "Eudora for Windows address book" }));
   // OK is disabled only in the first state, where neither a file nor a box is given. A ticked
   // format box disables the list ("10011"), a ticked location box disables the text ("01101"),
   // and clearing both enables everything again.
   EXPECT_EQ(states, (std::vector<std::string>{ "11110", "11111", "10011", "01101",
                                                "11111" }));

   ASSERT_FALSE(session.UI().Calls().empty());
   const UICall& asked = session.UI().Calls().back();
   EXPECT_EQ(asked.kind, "input");
   EXPECT_EQ(asked.title, "Address book import");
   EXPECT_EQ(asked.text, "Native address book to create: ");
   EXPECT_EQ(asked.box, "AdbImportBook");
   // The proposal is the name of the imported file, contacts.txt, with its extension exchanged.
   EXPECT_EQ(asked.def, "contacts.adb");
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status,
               "Address book successfully imported into book 'contacts.adb'."))
      << session.AllLogged();
   EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/AdbImportFile"), wxString(csv));

   // the book comes through event 802, with its entries
   // (a book without a name of its own is called by its file)
   const wxString book = userDir + "/contacts.adb";
   // The event arrives after the command has returned, so the item is waited for.
   ASSERT_TRUE(session.WaitUntil([&] { return Item(book).IsOk(); })) << session.AllLogged();
   tree->Expand(Item(book));
   session.Settle();
   // Three lines give two entries: the blank one is skipped, and the comma within the quotes stays
   // part of the name.
   EXPECT_EQ(Labels(Item(book)), (std::vector<wxString>{ "Smith, John", "Ann Lee" }));
   EXPECT_EQ(tree->GetSelection(), Item(book));
   session.Screenshot("adbimport-imported", frame);

   // a name of only an extension, cancelled at the name: the file is kept all the same
   const std::string dotted = userDir + "/.addressbook";
   ASSERT_TRUE(WriteFile(dotted, CSV));
   {
      DialogScript script(session, ZDialogTitle("Import address book"),
                          [&](AppSession& s, wxDialog *d) {
         auto *dlg = dynamic_cast<wxAdbImportDialog *>(d);
         // The field already holds the file of the previous import, which the typed path has to
         // replace.
         dlg->GetFileText()->SelectAll();
         TypeText(s, dlg->GetFileText(), dotted, true);
         ClickButton(s, dlg, wxID_OK);
      });
      session.UI().AnswerCancel();
      ASSERT_TRUE(frame->OnMenuCommand(297));
   }
   // The part after the leading dot is taken as the name here, so ".addressbook" gives
   // "addressbook.adb" and not a bare extension.
   EXPECT_EQ(session.UI().Calls().back().def, "addressbook.adb");
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Address book import abandoned."));
   EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/AdbImportFile"), wxString(dotted));

   // cancelled: the text is stored whatever closed the dialog
   {
      DialogScript script(session, ZDialogTitle("Import address book"),
                          [&](AppSession& s, wxDialog *d) {
         auto *dlg = dynamic_cast<wxAdbImportDialog *>(d);
         // This shows that the path survived the import abandoned just before and is proposed
         // again.
         EXPECT_EQ(dlg->GetFileText()->GetValue(), wxString(dotted));
         dlg->GetFileText()->SelectAll();
         TypeText(s, dlg->GetFileText(), "/elsewhere.csv", true);
         ClickButton(s, dlg, wxID_CANCEL);
      });
      ASSERT_TRUE(frame->OnMenuCommand(297));
   }
   // The path stored is one the test never creates, so neither the cancelled dialog nor a missing
   // file keeps it from being remembered.
   EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/AdbImportFile"), "/elsewhere.csv");
}

TEST_F(AdbBookCommandsTest, TextExportRefusesAnEmptyNameOrDelimiter)
{
   ASSERT_TRUE(Select("/Private/Work"));
   const std::string out = userDir + "/work.txt";
   std::vector<bool> customEnabled;
   wxString proposed;
   {
      // Two dialogs come one after the other within the one command, first the choice of format
      // and then its options, so both scripts have to be in place beforehand.
      DialogScript choice(session, EXPORT_CHOICE, ChooseFormat("Simple text format"));
      DialogScript script(session, ZDialogTitle("Exporting address book"),
                          [&](AppSession& s, wxDialog *d) {
         auto *dlg = dynamic_cast<wxAdbTextExporterConfigDialog *>(d);
         ASSERT_TRUE(dlg);
         proposed = dlg->GetFileText()->GetValue();
         customEnabled.push_back(dlg->GetCustom()->IsEnabled());
         dlg->GetFileText()->SelectAll();
         KeyIn(s, dlg->GetFileText(), WXK_DELETE);
         ClickButton(s, dlg, wxID_OK);
         s.RunFor(200, true);
         // The dialog is given time to close and must still be modal: the error was logged and OK
         // did not end it.
         EXPECT_TRUE(dlg->IsModal());
         EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "Please specify the file name!")) << s.AllLogged();

         TypeText(s, dlg->GetFileText(), out, true);
         // the third choice, by its mnemonic
         FocusControl(s, dlg->GetChoice());
         wxUIActionSimulator sim;
         sim.Char('u', wxMOD_ALT);
         // The index counts from zero, so 2 is the third choice. Only with it does the field for a
         // custom delimiter become enabled, as the two recorded values show.
         s.WaitUntil([dlg] { return dlg->GetChoice()->GetSelection() == 2; });
         customEnabled.push_back(dlg->GetCustom()->IsEnabled());
         ClickButton(s, dlg, wxID_OK);
         s.RunFor(200, true);
         EXPECT_TRUE(dlg->IsModal());
         EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "Please enter specify the delimiter character!"))
            << s.AllLogged();
         // The delimiter may be longer than one character; the whole string stands between the
         // fields in the file checked below.
         TypeText(s, dlg->GetCustom(), "::", true);
         Shot(s, "adbimport-export-dialog", dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      ASSERT_TRUE(frame->OnMenuCommand(296));
      ASSERT_TRUE(script.Ran());
   }
   EXPECT_EQ(proposed, "Work.txt");
   EXPECT_EQ(customEnabled, (std::vector<bool>{ false, true }));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Successfully exported address book data."))
      << session.AllLogged();
   const std::string text = ReadFile(out);
   // A search backwards from position 0 can match only at the very start, so this tests the
   // beginning of the file. The first field is the entry's path, with its group but without the
   // book.
   EXPECT_EQ(text.rfind("Work/erin::Erin Green::Erin::Green::", 0), 0u) << text;
   EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/AdbTextExportFile", ""), wxString(out));
   // The export stores its file name under /Settings in the configuration, and that group must not
   // turn up as a mail folder.
   EXPECT_FALSE(InFolderTree("Settings"));
}

TEST_F(AdbBookCommandsTest, CreateOffersTheProvidersAndAReopenedBookIsRefused)
{
   const std::string fresh = userDir + "/fresh.adb";
   std::vector<wxString> offered;
   // Both dialogs below share this script. It picks no row and takes the one preselected by
   // pressing OK; the rows offered are replaced at each run.
   auto chooseNative = [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxListBox>(dlg);
      ASSERT_TRUE(list);
      const wxArrayString shown = list->GetStrings();
      offered.assign(shown.begin(), shown.end());
      Shot(s, "adbimport-providers", dlg);
      ClickButton(s, dlg, wxID_OK);
   };
   {
      DialogScript choice(session, "Creating new address book", chooseNative);
      GtkDialogScript chooser(session, ShownFileChooser, [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, fresh, false);
      });
      ASSERT_TRUE(frame->OnMenuCommand(293));
      ASSERT_TRUE(choice.Ran() && chooser.Ran());
   }
   EXPECT_EQ(offered, (std::vector<wxString>{ "Native format", "Dummy" }));
   // made on disk at once, and shown
   EXPECT_TRUE(Exists(fresh));
   // a book without a name of its own is called by its file
   ASSERT_TRUE(session.WaitUntil([&] { return Item(fresh).IsOk(); })) << session.AllLogged();
   EXPECT_EQ(tree->GetSelection(), Item(fresh));
   session.Screenshot("adbimport-created", frame);

   {
      DialogScript choice(session, "Opening an address book", chooseNative);
      GtkDialogScript chooser(session, ShownFileChooser, [&](AppSession& s, void *dlg) {
         // The path is the same, but the last argument is true here, where the file exists, and
         // false above, where it was still to be made.
         TypePathAndReturn(s, dlg, fresh, true);
      });
      ASSERT_TRUE(frame->OnMenuCommand(294));
   }
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "The address book '" + fresh +
                                "' is already opened.")) << session.AllLogged();
   // These are private.adb and the new book; the refused opening added no second item for it.
   EXPECT_EQ(Labels(tree->GetRootItem()).size(), 2u);
}

TEST_F(AdbBookCommandsTest, AnEntryGoesOutAsAVCardAndComesBackIntoAGroup)
{
   // "E&xport vCard file..." of an entry: one card in the chosen file
   ASSERT_TRUE(Select("/Private/bob"));
   const std::string card = userDir + "/bob.vcf";
   {
      GtkDialogScript chooser(session, ShownFileChooser, [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, card, false);
      });
      ASSERT_TRUE(frame->OnMenuCommand(300));
      ASSERT_TRUE(chooser.Ran());
   }
   ASSERT_TRUE(session.WaitUntil([&] { return Exists(card); })) << session.AllLogged();
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Successfully exported address book data to "
                                "the file '" + card + "'.")) << session.AllLogged();
   const std::string text = ReadFile(card);
   // Counting the card headers shows that the selected entry alone went out and not its whole
   // book. The search position moves on by one after each match, or the same header would be found
   // forever.
   size_t cards = 0;
   for ( size_t at = 0; (at = text.find("BEGIN:VCARD", at)) != std::string::npos; at++ )
      cards++;
   EXPECT_EQ(cards, 1u) << text;
   EXPECT_NE(text.find("FN:Bob Smith\r\n"), std::string::npos) << text;
   EXPECT_NE(text.find("N:Smith;Bob"), std::string::npos) << text;
   // The colon before and the line end after pin down the whole value, whatever parameters the
   // line has in front of it.
   EXPECT_NE(text.find(":bob@example.test\r\n"), std::string::npos) << text;
   EXPECT_NE(text.find(":bob3@example.test\r\n"), std::string::npos) << text;

   // "I&mport vCard file..." into the expanded group Work: the card beside erin,
   // under its own name again
   ASSERT_TRUE(Select("/Private/Work"));
   // With the group open, the imported entry has to appear among the children already shown, and
   // it does so after erin.
   tree->Expand(Item("/Private/Work"));
   session.Settle();
   {
      GtkDialogScript chooser(session, ShownFileChooser, [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, card, true);
      });
      ASSERT_TRUE(frame->OnMenuCommand(299));
      ASSERT_TRUE(chooser.Ran());
   }
   ASSERT_TRUE(session.WaitUntil([&] { return Labels(Item("/Private/Work")).size() == 2; }))
      << session.AllLogged();
   EXPECT_EQ(Labels(Item("/Private/Work")), (std::vector<wxString>{ "erin", "bob" }));
   // This makes sure that the item exists before its element is cast and used without a further
   // check.
   ASSERT_TRUE(Select("/Private/Work/bob"));
   session.Screenshot("adbimport-vcard-imported", frame);
   AdbEntry *entry = dynamic_cast<AdbTreeEntry *>(Element("/Private/Work/bob"))->GetEntry();
   ASSERT_TRUE(entry);
   EXPECT_EQ(entry->GetFieldValue(AdbField_EMail), "bob@example.test");
   EXPECT_EQ(entry->GetEMailCount(), 2u);
   // GetEntry() hands out a reference that the caller has to give back.
   entry->DecRef();
}

TEST_F(AdbBookCommandsTest, APalmExportNeedsACategoryAndWritesTheBook)
{
   ASSERT_TRUE(Select("/Private/Work"));
   const std::string out = userDir + "/work.palm";
   wxString proposed, category;
   std::vector<bool> boxes;
   std::vector<wxString> formats;
   {
      DialogScript choice(session, EXPORT_CHOICE, ChooseFormat("PalmOS addressbook", &formats));
      DialogScript script(session, ZDialogTitle("Exporting address book"),
                          [&](AppSession& s, wxDialog *d) {
         auto *dlg = dynamic_cast<wxAdbPalmExporterConfigDialog *>(d);
         ASSERT_TRUE(dlg);
         proposed = dlg->GetFileText()->GetValue();
         category = dlg->GetCategoryText()->GetValue();
         // The defaults are recorded before the script changes anything: empty entries off,
         // comments on.
         boxes = { dlg->GetIncludeEmpty()->GetValue(), dlg->GetIncludeComments()->GetValue() };
         dlg->GetFileText()->SelectAll();
         TypeText(s, dlg->GetFileText(), out, true);
         dlg->GetCategoryText()->SelectAll();
         KeyIn(s, dlg->GetCategoryText(), WXK_DELETE);
         ClickButton(s, dlg, wxID_OK);
         s.RunFor(200, true);
         EXPECT_TRUE(dlg->IsModal());
         EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "Please specify the category name!"))
            << s.AllLogged();
         TypeText(s, dlg->GetCategoryText(), "Business", true);
         // The box starts ticked, so this click clears it; the stored value 0 at the end is the
         // proof.
         ClickIn(s, dlg->GetIncludeComments());
         Shot(s, "adbimport-palm-dialog", dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      ASSERT_TRUE(frame->OnMenuCommand(296));
      ASSERT_TRUE(choice.Ran() && script.Ran());
   }
   EXPECT_EQ(formats, (std::vector<wxString>{ "vCard (.vcf) file", "Simple text format",
                                              "PalmOS addressbook" }));
   EXPECT_EQ(proposed, "Work.palm");
   EXPECT_EQ(category, "Unfiled");
   EXPECT_EQ(boxes, (std::vector<bool>{ false, true }));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Successfully exported address book data."))
      << session.AllLogged();
   // The whole file is compared, so the single entry of Work gives one line and there is neither a
   // heading nor anything after it.
   EXPECT_EQ(ReadFile(out), "\"Green\",\"Erin\",\"\",\"ACME\",\"\",\"E-mail\";\"erin@acme.test\","
                            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"erin\","
                            "\"\",\"0\"\n");
   wxConfigBase *config = wxConfigBase::Get();
   EXPECT_EQ(config->Read("/Settings/AdbPalmExportFile", ""), wxString(out));
   EXPECT_EQ(config->Read("/Settings/AdbPalmExportCategory", ""), "Business");
   // The default of -1 tells a stored 0 from an entry that was never written.
   EXPECT_EQ(config->ReadLong("/Settings/AdbPalmExportIncludeEmpty", -1L), 0);
   EXPECT_EQ(config->ReadLong("/Settings/AdbPalmExportIncludeComments", -1L), 0);
   EXPECT_FALSE(InFolderTree("Settings"));
}

TEST_F(AdbBookCommandsTest, AVCardExportOfABookFillsTheChosenDirectory)
{
   ASSERT_TRUE(Select("/Private/Friends"));
   const std::string dir = userDir + "/cards";
   ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
   {
      DialogScript choice(session, EXPORT_CHOICE, ChooseFormat("vCard (.vcf) file"));
      // This chooser is found by its title, unlike the file choosers of the other tests.
      GtkDialogScript chooser(session, "Choose the directory for vCard files",
                              [&](AppSession& s, void *dlg) {
         // nothing is preselected: GTK shows its recent files, where a typed
         // location goes nowhere; the person goes to the user directory first
         static auto setFolder = gtk::Sym<int (*)(void *, const char *)>(
            "gtk_file_chooser_set_current_folder");
         ASSERT_TRUE(setFolder);
         EXPECT_EQ(gtk::CurrentFolder(dlg), "");
         setFolder(dlg, userDir.c_str());
         ShotGtk(s, "adbimport-vcard-directory", dlg);
         TypePathAndReturn(s, dlg, dir, true);
      });
      ASSERT_TRUE(frame->OnMenuCommand(296));
      ASSERT_TRUE(choice.Ran() && chooser.Ran());
   }
   EXPECT_TRUE(session.LoggedAt(wxLOG_Message, "Successfully exported address book data to "
                                "directory '" + dir + "'")) << session.AllLogged();
   // Paths start at the selected group: its entry carol lies directly in the chosen directory, and
   // the subgroup Close becomes a directory holding dave. There is no level for Friends itself.
   EXPECT_NE(ReadFile(dir + "/carol.vcf").find("FN:Carol White"), std::string::npos);
   EXPECT_NE(ReadFile(dir + "/Close/dave.vcf").find("FN:Dave Brown"), std::string::npos);
   // A group without entries still gets its directory.
   EXPECT_TRUE(Exists(dir + "/Nobody"));
}
