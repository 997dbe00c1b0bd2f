// The X-Face picture: a file read as the 48 by 48 black and white picture, the
// button showing it, and what the dialog stores into the profile it was given.
// before X11's macros
#include "Options.h"

#include "PanelTest.h"

#include "ZAppBase.h"
#include "gui/dialogs/XFaceDialog.h"
#include "gui/dialogs/XFaceImage.h"

#include <wx/checkbox.h>
#include <wx/filename.h>

#include <fstream>

using namespace zmtest;

namespace
{

const char *const TITLE = "Zelmarin: Choose a XFace";

class XFace : public PanelSuite
{
protected:
   void SetUp() override
   {
      UseProfile("FaceTest");
      // a 64 by 64 colour picture: left half dark red, right half pale yellow
      wxImage img(64, 64);
      for ( int y = 0; y < 64; y++ )
         for ( int x = 0; x < 64; x++ )
            img.SetRGB(x, y, x < 32 ? 200 : 255, x < 32 ? 30 : 255, x < 32 ? 30 : 180);
      png = Path("face.png");
      ASSERT_TRUE(img.SaveFile(png, wxBITMAP_TYPE_PNG));
   }
   wxString Path(const char *name) const { return wxString::FromUTF8(dir.File(name)); }

   bool Show(const DialogScript::Script& script)
   {
      DialogScript run(Session(), TITLE, script);
      const bool changed = ShowXFaceDialog(profile, nullptr);
      EXPECT_TRUE(run.Ran());
      return changed;
   }

   // clicks the picture and answers the file chooser with the path (empty: Escape)
   static void ChooseFile(AppSession& s, wxXFaceButton *btn, const wxString& path)
   {
      ChooserScript answer(s, [&](AppSession& s2, void *chooser) {
         AnswerChooser(s2, chooser, path, true);
      });
      ClickIn(s, btn);
      s.WaitUntil([&] { return answer.Ran() && !ShownFileChooser(); }, 8000, true);
      s.RunFor(200, true);
   }

   ScratchDir dir{"xface"};
   wxString png;
};

wxXFaceButton *ButtonOf(wxDialog *dlg)
{
   return FindChildOf<wxXFaceButton>(dlg);
}

wxCheckBox *CheckOf(wxDialog *dlg)
{
   return FindChildOf<wxCheckBox>(dlg);
}

// whether every pixel is black or white
bool BlackAndWhite(const wxImage& img)
{
   const unsigned char *p = img.GetData();
   for ( int n = 0; n < img.GetWidth() * img.GetHeight(); n++, p += 3 )
   {
      if ( !(p[0] == p[1] && p[1] == p[2] && (p[0] == 0 || p[0] == 255)) )
         return false;
   }
   return true;
}

} // anonymous namespace

TEST_F(XFace, PictureFileIsScaledAndThresholded)
{
   // 100 by 60: scaled first; sums of 382 and below are black
   wxImage img(100, 60);
   for ( int y = 0; y < 60; y++ )
      for ( int x = 0; x < 100; x++ )
         img.SetRGB(x, y, x < 50 ? 127 : 128, 127, 128);
   const wxString file = Path("wide.png");
   ASSERT_TRUE(img.SaveFile(file, wxBITMAP_TYPE_PNG));

   bool loaded = false;
   const wxImage face = LoadXFaceImage(file, &loaded);
   ASSERT_TRUE(loaded);
   ASSERT_EQ(face.GetSize(), wxSize(48, 48));
   EXPECT_TRUE(BlackAndWhite(face));
   EXPECT_EQ(face.GetRed(2, 10), 0);
   EXPECT_EQ(face.GetRed(45, 10), 255);

   // the data for the header: a black pixel is a set bit, leftmost highest
   const wxString data = ConvertImgToXFaceData(face);
   EXPECT_EQ(data.length(), 1056u);
   // row 0: the first 16 pixels black, the last 16 white
   EXPECT_TRUE(data.StartsWith("0xFFFF,0xFF")) << data.Left(40);
   EXPECT_EQ(data.substr(14, 8), "0x0000,\n") << data.Left(40);
}

TEST_F(XFace, UnreadableFileIsReportedAndTheDefaultPictureTakesItsPlace)
{
   // the default picture, in the user's icons
   const wxString icons = zApp->GetLocalDir() + "/icons";
   wxFileName::Mkdir(icons, 0700, wxPATH_MKDIR_FULL);
   {
      std::ofstream xpm((icons + "/xface.xpm").utf8_str().data());
      xpm << "/* XPM */\nstatic const char *xface[] = {\n\"4 4 2 1\",\n\"# c #000000\",\n"
             "\". c #ffffff\",\n\"#..#\",\n\".##.\",\n\".##.\",\n\"#..#\"};\n";
   }
   const wxString bad = Path("bad.png");
   std::ofstream(bad.utf8_str().data()) << "not a picture";

   ErrorRecorder log;
   bool loaded = true;
   wxImage face = LoadXFaceImage(bad, &loaded);
   ASSERT_EQ(log.errors.size(), 1u);
   EXPECT_EQ(log.errors[0], "Could not load XFace file '" + bad + "'.");
   // the default one, unchanged
   EXPECT_TRUE(loaded);
   EXPECT_EQ(face.GetSize(), wxSize(4, 4));

   loaded = false;
   face = LoadXFaceImage("", &loaded);
   EXPECT_TRUE(loaded);
   EXPECT_EQ(log.errors.size(), 1u);

   // the button counts only the file's own picture
   wxFrame *frame = MakeFrame(wxSize(100, 100));
   auto *btn = new wxXFaceButton(frame, wxID_ANY, bad);
   EXPECT_EQ(btn->GetFile(), "");
   btn->SetFile(png);
   EXPECT_EQ(btn->GetFile(), png);
   btn->SetFile("");
   EXPECT_EQ(btn->GetFile(), png);
   wxRemoveFile(icons + "/xface.xpm");
}

TEST_F(XFace, ChosenPictureShowsInBlackAndWhiteAndOkStoresIntoTheSuspendedProfile)
{
   profile->writeEntry("UseXFaces", 0L);
   profile->Suspend();
   wxImage shown;
   EXPECT_TRUE(Show([&](AppSession& s, wxDialog *dlg) {
      wxXFaceButton *btn = ButtonOf(dlg);
      wxCheckBox *use = CheckOf(dlg);
      ASSERT_TRUE(btn && use);
      EXPECT_FALSE(btn->IsEnabled());
      ClickIn(s, use);
      EXPECT_TRUE(btn->IsEnabled());
      ChooseFile(s, btn, png);
      shown = btn->GetBitmapLabel().ConvertToImage();
      Shot(s, "xface-picture-chosen", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(shown.GetSize(), wxSize(48, 48));
   EXPECT_TRUE(BlackAndWhite(shown));
   EXPECT_EQ(shown.GetRed(5, 5), 0);
   EXPECT_EQ(shown.GetRed(40, 5), 255);

   EXPECT_EQ(profile->readEntry("XFace", wxString()), png);
   EXPECT_EQ(profile->readEntry("UseXFaces", -1L), 1);
   // not committed: the configuration does not have it yet
   EXPECT_FALSE(Config()->HasEntry("/Profiles/FaceTest/XFace"));
   profile->Discard();
   EXPECT_FALSE(profile->HasEntry("XFace"));
}

TEST_F(XFace, UntickingDisablesTheButtonAtOnceAndKeepsTheFile)
{
   profile->writeEntry("XFace", png);
   profile->writeEntry("UseXFaces", 1L);
   EXPECT_TRUE(Show([&](AppSession& s, wxDialog *dlg) {
      EXPECT_EQ(ButtonOf(dlg)->GetFile(), png);
      EXPECT_TRUE(ButtonOf(dlg)->IsEnabled());
      ClickIn(s, CheckOf(dlg));
      EXPECT_FALSE(ButtonOf(dlg)->IsEnabled());
      Shot(s, "xface-unticked", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(profile->readEntry("UseXFaces", -1L), 0);
   EXPECT_EQ(profile->readEntry("XFace", wxString()), png);
}

TEST_F(XFace, StoredFileSurvivesWhenMissingOrWhenTheChooserIsCancelled)
{
   static const struct
   {
      bool missing;         // the stored file is not there
      bool cancelChooser;   // the chooser is opened and cancelled
   } cases[] =
   {
      { true, false },
      { false, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << c.missing << c.cancelChooser);
      const wxString stored = c.missing ? Path("gone.png") : png;
      profile->writeEntry("XFace", stored);
      EXPECT_FALSE(Show([&](AppSession& s, wxDialog *dlg) {
         if ( c.cancelChooser )
         {
            ChooseFile(s, ButtonOf(dlg), "");
            EXPECT_EQ(ButtonOf(dlg)->GetFile(), png);
         }
         ClickButton(s, dlg, wxID_OK);
      }));
      EXPECT_EQ(profile->readEntry("XFace", wxString()), stored);
   }
}
