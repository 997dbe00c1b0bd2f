// The remembering file and directory selectors, answered by typing paths into
// GTK's own file chooser.
#include "CommonWinTest.h"

#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <fstream>

using namespace zmtest;

namespace
{

// Runs the remembering selectors against GTK's real file chooser and checks what they return and
// what they leave in the configuration. A selector call blocks in the chooser's own loop, so each
// test arms a GtkDialogScript first; its timer fires inside that loop, finds the chooser by title
// and types into it. The scripts copy what they see into locals of the test, which are compared
// once the call is back. The suite shares one session and its configuration, so the stored choices
// are cleared before each test.
const char *const TITLE = "Zelmarin: Save messages";

class FileSelector : public CommonWinSuite
{
protected:
   void SetUp() override
   {
      Config()->DeleteGroup("/Settings/FilePrompts");
      Config()->DeleteGroup("/Settings/DirPrompt");
      // The folders have to exist before a chooser is asked to open in them. The full flag also
      // makes missing parents and accepts a folder that is there already.
      for ( const char *sub : { "one", "two", "three" } )
         wxFileName::Mkdir(Dir(sub), 0700, wxPATH_MKDIR_FULL);
   }

   // An absolute path inside the scratch directory, so it can be typed into a chooser whatever
   // folder that shows.
   wxString Dir(const char *sub) const { return wxString::FromUTF8(dir.File(sub)); }

   static wxString Stored(const wxString& entry)
   {
      // The marker tells a missing entry from one stored as an empty string.
      return Config()->Read("/Settings/FilePrompts/" + entry, "<none>");
   }

   // what the chooser shows once it has settled
   struct Shown { wxString folder, name; };
   // The chooser fills its folder some time after it is shown, so reading at once could give an
   // empty one. If the wait runs out the folder stays empty and the caller's comparison fails.
   // Pass false for withName on a directory chooser, which has no name field.
   static Shown Look(AppSession& s, void *dlg, bool withName = true)
   {
      s.WaitUntil([&] { return !gtk::CurrentFolder(dlg).empty(); }, 3000, true);
      return { gtk::CurrentFolder(dlg), withName ? gtk::CurrentName(dlg) : wxString() };
   }

   ScratchDir dir{"selectors"};
};

} // anonymous namespace

TEST_F(FileSelector, SecondRequestOpensWhereTheFirstChoseAndCancelStoresNothing)
{
   // Lies in another folder than the default "two" given below, so the stored directory can only
   // come from what was typed.
   const wxString first = Dir("one") + "/first.mbox";
   Shown shown;
   {
      GtkDialogScript script(Session(), TITLE, [&](AppSession& s, void *dlg) {
         shown = Look(s, dlg);
         ShotGtk(s, "fileselector-first-request", dlg);
         TypePathAndReturn(s, dlg, first, false);
      });
      // Returns only after the script's Return has closed the chooser, so shown is filled by the
      // time it is compared.
      EXPECT_EQ(wxPFileSelector("MsgSave", TITLE, Dir("two"), "", "", "", wxFD_SAVE,
                                Session().MainFrame()), first);
      EXPECT_TRUE(script.Ran());
   }
   EXPECT_EQ(shown.folder, Dir("two"));
   // One choice makes two entries: the name under the key itself, the folder under the key with
   // "Path" appended.
   EXPECT_EQ(Stored("MsgSave"), "first.mbox");
   EXPECT_EQ(Stored("MsgSavePath"), Dir("one"));

   // the stored choice wins over the caller's defaults; Escape cancels
   {
      // A script runs once, so the second request needs one of its own; the block above has
      // already ended the first one's timer.
      GtkDialogScript script(Session(), TITLE, [&](AppSession& s, void *dlg) {
         shown = Look(s, dlg);
         ShotGtk(s, "fileselector-second-request", dlg);
         KeyInGtk(s, dlg, WXK_ESCAPE);
      });
      // Both defaults differ from what is stored, so a default that won would show as "two" or
      // "other.mbox".
      EXPECT_EQ(wxPFileSelector("MsgSave", TITLE, Dir("two"), "other.mbox", "", "",
                                wxFD_SAVE, Session().MainFrame()), "");
      EXPECT_TRUE(script.Ran());
   }
   EXPECT_EQ(shown.folder, Dir("one"));
   EXPECT_EQ(shown.name, "first.mbox");
   EXPECT_EQ(Stored("MsgSave"), "first.mbox");
   EXPECT_EQ(Stored("MsgSavePath"), Dir("one"));
}

TEST_F(FileSelector, KeepDefaultsKeepsTheGivenNameInTheStoredDirectory)
{
   // Name and folder are both stored, so the flag alone decides which of them is used: the folder
   // is, the name is not.
   Config()->Write("/Settings/FilePrompts/MsgSave", wxString("first.mbox"));
   Config()->Write("/Settings/FilePrompts/MsgSavePath", Dir("one"));

   Shown shown;
   GtkDialogScript script(Session(), TITLE, [&](AppSession& s, void *dlg) {
      shown = Look(s, dlg);
      // accepted as proposed
      KeyInGtk(s, dlg, WXK_RETURN);
   });
   EXPECT_EQ(wxPFileSelector("MsgSave", TITLE, "", "report.pdf", "pdf", "",
                             wxFD_SAVE | ZFD_KEEP_DEFAULTS, Session().MainFrame()),
             Dir("one") + "/report.pdf");
   EXPECT_EQ(shown.folder, Dir("one"));
   EXPECT_EQ(shown.name, "report.pdf");
   // The accepted name replaces "first.mbox", even though it was the caller's proposal and nobody
   // typed it.
   EXPECT_EQ(Stored("MsgSave"), "report.pdf");
}

TEST_F(FileSelector, WithNothingStoredTheDefaultNameGetsItsExtension)
{
   // The extension is added only where the name lacks it, and may be given with or without its
   // dot: "vcard" with "vcf" becomes "vcard.vcf", "Z.adb" with ".adb" stays. An empty extension
   // adds nothing.
   const struct { const char *name, *ext, *proposed; } cases[] = {
      { "vcard", "vcf", "vcard.vcf" },
      { "vcard.vcf", "vcf", "vcard.vcf" },
      { "Z.adb", ".adb", "Z.adb" },
      { "dead.letter", "", "dead.letter" },
      { ".signature", "", ".signature" },
   };
   int n = 0;
   for ( const auto& c : cases )
   {
      wxString proposed;
      GtkDialogScript script(Session(), TITLE, [&](AppSession& s, void *dlg) {
         proposed = Look(s, dlg).name;
         KeyInGtk(s, dlg, WXK_ESCAPE);
      });
      // Each case asks under a new key, "fresh0" to "fresh4", so no earlier answer can take the
      // place of the default name.
      EXPECT_EQ(wxPFileSelector(wxString::Format("fresh%d", n++), TITLE, Dir("one"),
                                c.name, c.ext, "", wxFD_SAVE, Session().MainFrame()), "");
      EXPECT_EQ(proposed, c.proposed) << c.name << " " << c.ext;
   }
}

TEST_F(FileSelector, NamesStartingWithASlashStoreInTheirOwnGroup)
{
   GtkDialogScript script(Session(), TITLE, [&](AppSession& s, void *dlg) {
      TypePathAndReturn(s, dlg, Dir("three") + "/face.png", false);
   });
   EXPECT_EQ(wxPFileSelector("/xfacefilerequester", TITLE, "", "", "", "", wxFD_SAVE,
                             Session().MainFrame()), Dir("three") + "/face.png");
   // The leading slash makes the key a path from the configuration's root instead of one below
   // /Settings/FilePrompts.
   EXPECT_EQ(Config()->Read("/xfacefilerequester", ""), "face.png");
   EXPECT_EQ(Config()->Read("/xfacefilerequesterPath", ""), Dir("three"));
   // SetUp clears only the two groups below /Settings, so these entries must be removed here.
   Config()->DeleteEntry("/xfacefilerequester");
   Config()->DeleteEntry("/xfacefilerequesterPath");
}

TEST_F(FileSelector, SaveRequesterTakesANewNameAndAsksBeforeOverwriting)
{
   // an open dialog would refuse a file that does not exist yet
   const wxString fresh = Dir("two") + "/new.txt";
   {
      GtkDialogScript script(Session(), "Zelmarin: Save as", [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, fresh, false);
      });
      // The closing true asks for saving, which files the folder under "savePath" and leaves
      // "loadPath" unset.
      EXPECT_EQ(ZDialog_FileRequester("Zelmarin: Save as", nullptr, Dir("two"), "", "", "",
                                      true), fresh);
   }
   EXPECT_EQ(Config()->Read("/Settings/FilePrompts/savePath", ""), Dir("two"));
   EXPECT_FALSE(Config()->HasEntry("/Settings/FilePrompts/loadPath"));

   const wxString existing = Dir("two") + "/old.txt";
   // The temporary stream closes at the end of the statement, so the file is on disk before the
   // chooser looks for it.
   std::ofstream(existing.utf8_string()) << "keep me\n";
   {
      GtkDialogScript script(Session(), "Zelmarin: Save as", [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, existing, false);
      });
      // GTK asks in a loop of its own, inside the Return above
      bool asked = false;
      // The first script is still waiting inside its Return and ignores its own timer meanwhile,
      // so a second one must answer. Its finder gives null until a message dialog belongs to the
      // chooser.
      GtkDialogScript answer(Session(),
         [] {
            void *chooser = gtk::FindByTitle("Zelmarin: Save as");
            return chooser ? gtk::QuestionOf(chooser) : nullptr;
         },
         [&](AppSession& s, void *question) {
            asked = true;
            ShotGtk(s, "saverequester-overwrite-question", question);
            KeyInGtk(s, question, WXK_RETURN);   // its default: replace
         });
      EXPECT_EQ(ZDialog_SaveFileRequester(Session().MainFrame(), "save", "Zelmarin: Save as"),
                existing);
      EXPECT_TRUE(asked);
   }
}

TEST_F(FileSelector, DirectorySelectorPrefersAGivenDirectoryAndStoresTheChoice)
{
   // Stored "one" against given "two": the folder the chooser opens in tells which of them won.
   Config()->Write("/Settings/DirPrompt/Export", Dir("one"));

   wxString opened;
   {
      GtkDialogScript script(Session(), "Zelmarin: Export to", [&](AppSession& s, void *dlg) {
         opened = Look(s, dlg, false).folder;
         ShotGtk(s, "dirselector-given-default", dlg);
         // A directory chooser takes the path in its location field, hence the true.
         TypePathAndReturn(s, dlg, Dir("three"), true);
      });
      EXPECT_EQ(ZDialog_DirRequester("Zelmarin: Export to", Dir("two"), nullptr, "Export"),
                Dir("three"));
   }
   EXPECT_EQ(opened, Dir("two"));
   EXPECT_EQ(Config()->Read("/Settings/DirPrompt/Export", ""), Dir("three"));

   // without a default the stored one; cancelled, nothing changes
   {
      GtkDialogScript script(Session(), "Zelmarin: Export to", [&](AppSession& s, void *dlg) {
         opened = Look(s, dlg, false).folder;
         KeyInGtk(s, dlg, WXK_ESCAPE);
      });
      // With an empty default the "three" stored by the first request is used; Escape gives an
      // empty string.
      EXPECT_EQ(ZDialog_DirRequester("Zelmarin: Export to", "", nullptr, "Export"), "");
   }
   EXPECT_EQ(opened, Dir("three"));
   EXPECT_EQ(Config()->Read("/Settings/DirPrompt/Export", ""), Dir("three"));
}
