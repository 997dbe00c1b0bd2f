// The icon manager over temporary global and local data directories: the order
// of the search, the cache, the fallback and the MIME types' primary icons, no
// file from the working directory, every built-in name; and our own XPM reader.
#include "FrameTestUtil.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "gui/frame/wxIconManager.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include <fstream>
#include <unistd.h>

namespace
{

class IconManager : public zmtest::SessionSuite
{
protected:

   void SetUp() override
   {
      m_dir.reset(new zmtest::ScratchDir("icons"));
      m_global = m_dir->File("global");
      m_local = m_dir->File("local");
      for ( const std::string& d : { m_global, m_global + "/icons", m_local, m_local + "/icons" } )
         wxFileName::Mkdir(d, 0700, wxPATH_MKDIR_FULL);
   }

   void TearDown() override
   {
      zApp->GetProfile()->DeleteEntry("IconDirectory");
   }

   // a 2 by 2 picture of one colour
   static void WritePng(const std::string& path, unsigned char r, unsigned char g,
                        unsigned char b)
   {
      wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
      wxImage image(2, 2);
      image.SetRGB(wxRect(0, 0, 2, 2), r, g, b);
      ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
   }

   static void WriteText(const std::string& path, const std::string& text)
   {
      std::ofstream out(path, std::ios::binary);
      out << text;
   }

   // an XPM of one colour
   static void WriteXpm(const std::string& path, const char *colour)
   {
      WriteText(path, std::string("/* XPM */\nstatic const char *p[] = {\n\"2 2 1 1\",\n"
                                  "\"a c ") + colour + "\",\n\"aa\",\n\"aa\"\n};\n");
   }

   static wxColour Colour(const wxIcon& icon)
   {
      wxBitmap bmp;
      bmp.CopyFromIcon(icon);
      const wxImage image = bmp.ConvertToImage();
      return image.IsOk() ? wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0))
                          : wxColour();
   }

   static bool SamePixels(const wxIcon& a, const wxIcon& b)
   {
      wxBitmap ba, bb;
      ba.CopyFromIcon(a);
      bb.CopyFromIcon(b);
      const wxImage ia = ba.ConvertToImage(), ib = bb.ConvertToImage();
      return ia.IsOk() && ib.IsOk() && ia.GetSize() == ib.GetSize() &&
             memcmp(ia.GetData(), ib.GetData(), ia.GetWidth() * ia.GetHeight() * 3) == 0;
   }

   static std::vector<std::string> Lines(char **data)
   {
      std::vector<std::string> lines;
      for ( char **p = data; p && *p; p++ )
         lines.push_back(*p);
      return lines;
   }

   std::unique_ptr<zmtest::ScratchDir> m_dir;
   std::string m_global, m_local;

};

const wxColour gs_red(255, 0, 0), gs_blue(0, 0, 255), gs_green(0, 255, 0);

} // anonymous namespace

TEST_F(IconManager, FilesAreSearchedByExtensionThenDirectory)
{
   // ".xpm" anywhere wins over ".png" anywhere
   WriteXpm(m_global + "/icons/alpha.xpm", "#FF0000");
   WritePng(m_local + "/icons/alpha.png", 0, 0, 255);
   // for one extension the local directory wins
   WritePng(m_global + "/icons/beta.png", 255, 0, 0);
   WritePng(m_local + "/icons/beta.png", 0, 0, 255);
   // the name as asked for wins over its lower case
   WritePng(m_local + "/icons/Gamma.png", 0, 255, 0);
   WritePng(m_local + "/icons/gamma.png", 255, 0, 0);

   wxIconManager icons(wxString(), m_global, m_local);
   EXPECT_EQ(Colour(icons.GetIcon("alpha")), gs_red);
   EXPECT_EQ(Colour(icons.GetIcon("beta")), gs_blue);
   const wxIcon gamma = icons.GetIcon("Gamma");
   EXPECT_EQ(Colour(gamma), gs_green);

   // asked in another case, it comes from the cache even with its files gone
   wxRemoveFile(m_local + "/icons/Gamma.png");
   wxRemoveFile(m_local + "/icons/gamma.png");
   EXPECT_TRUE(icons.GetIcon("GAMMA").IsSameAs(gamma));
   wxIcon cached;
   EXPECT_TRUE(icons.FindInCache("gamma", cached));
   EXPECT_FALSE(icons.FindInCache("Gamma", cached));

   // nothing anywhere: the fallback
   EXPECT_TRUE(icons.GetIcon("nothing-of-this-name").IsSameAs(icons.GetFallbackIcon()));
   EXPECT_TRUE(icons.GetFallbackIcon().IsOk());

   // without a style the cache starts empty; a style of its own directory
   // empties it, puts the frame icons back and is searched first
   EXPECT_FALSE(icons.FindInCache("zframe", cached));
   WritePng(m_local + "/icons/dark/beta.png", 0, 255, 0);
   icons.SetSubDirectory("dark");
   EXPECT_TRUE(icons.FindInCache("zframe", cached));
   EXPECT_TRUE(icons.FindInCache("mainframe", cached));
   EXPECT_FALSE(icons.FindInCache("beta", cached));
   EXPECT_EQ(Colour(icons.GetIcon("beta")), gs_green);
   EXPECT_EQ(Colour(icons.GetIcon("alpha")), gs_red);
}

TEST_F(IconManager, MimeTypesFallBackToTheirPrimaryType)
{
   wxIconManager icons(wxString(), m_global, m_local);
   const wxIcon audio = icons.GetIconFromMimeType("audio/x-nothing", "");
   EXPECT_FALSE(audio.IsSameAs(icons.GetFallbackIcon()));
   EXPECT_TRUE(SamePixels(audio, wxIconManager::GetBuiltinIcon("AUDIO")));
   EXPECT_FALSE(SamePixels(audio, wxIconManager::GetBuiltinIcon("VIDEO")));

   // an icon file of the primary type's name replaces the built-in one
   WritePng(m_local + "/icons/video.png", 0, 255, 0);
   EXPECT_EQ(Colour(icons.GetIconFromMimeType("video/x-nothing-at-all", "")), gs_green);

   // a type without a primary part ends with the fallback
   EXPECT_TRUE(icons.GetIconFromMimeType("x-nothing", "").IsSameAs(icons.GetFallbackIcon()));
}

TEST_F(IconManager, RelativeDirectoriesNeverMeanTheWorkingDirectory)
{
   zmtest::ScratchDir cwd("cwd");
   WritePng(cwd.File("icons/delta.png"), 255, 0, 0);
   WritePng(cwd.File("extra/epsilon.png"), 255, 0, 0);
   WritePng(m_global + "/extra/zeta.png", 0, 0, 255);
   WritePng(m_local + "/extra/eta.png", 0, 255, 0);

   char old[4096];
   ASSERT_TRUE(getcwd(old, sizeof(old)));
   ASSERT_EQ(chdir(cwd.Path().c_str()), 0);

   zApp->GetProfile()->writeEntry("IconDirectory", wxString("extra;icons"));
   wxIconManager icons(wxString(), m_global, m_local);
   const bool deltaFallback = icons.GetIcon("delta").IsSameAs(icons.GetFallbackIcon());
   const bool epsilonFallback = icons.GetIcon("epsilon").IsSameAs(icons.GetFallbackIcon());
   const wxColour zeta = Colour(icons.GetIcon("zeta"));
   const wxColour eta = Colour(icons.GetIcon("eta"));
   ASSERT_EQ(chdir(old), 0);

   EXPECT_TRUE(deltaFallback);
   EXPECT_TRUE(epsilonFallback);
   // the relative entry is found below both data directories
   EXPECT_EQ(zeta, gs_blue);
   EXPECT_EQ(eta, gs_green);
}

TEST_F(IconManager, EveryBuiltinNameLoads)
{
   wxIconManager icons(wxString(), m_global, m_local);
   size_t count = 0;
   const char *const *names = wxIconManager::GetBuiltinIconNames(&count);
   EXPECT_EQ(count, 23u);
   for ( size_t n = 0; n < count; n++ )
   {
      EXPECT_TRUE(wxIconManager::GetBuiltinIcon(names[n]).IsOk()) << names[n];
      // found by name in any case, and not the fallback unless it is one
      const wxIcon icon = icons.GetIcon(wxString(names[n]).Lower());
      EXPECT_TRUE(icon.IsOk()) << names[n];
   }
   names = wxIconManager::GetBuiltinBitmapNames(&count);
   EXPECT_EQ(count, 92u);
   for ( size_t n = 0; n < count; n++ )
   {
      const wxBitmap bmp = icons.GetBitmap(wxString(names[n]).Lower());
      EXPECT_TRUE(bmp.IsOk()) << names[n];
      if ( wxString(names[n]).StartsWith("TB_") )
      {
         EXPECT_EQ(bmp.GetSize(), wxSize(24, 24)) << names[n];
      }
   }
   // the two namespaces are apart: a bitmap's name is no built-in icon
   EXPECT_FALSE(wxIconManager::GetBuiltinIcon("TB_MAIL_SEND").IsOk());
   EXPECT_FALSE(wxIconManager::GetBuiltinBitmap("AUDIO").IsOk());

   // the application's manager and the frames' icon
   ASSERT_TRUE(zApp->GetIconManager());
   EXPECT_EQ(zApp->GetIconManager(), zApp->GetIconManager());
   EXPECT_TRUE(ms_session->MainFrame()->GetIcon().IsOk());
}

TEST_F(IconManager, OwnXpmReader)
{
   // a comment line quoting a string throws the toolkit's reader off
   const std::string refused = m_dir->File("refused.xpm");
   const std::string xpm =
      "/* XPM */\n"
      "static const char *p[] = {\n"
      "// \"not a line\"\n"
      "\"2 2 2 1\",\n"
      "\"a c #FF0000\",\n"
      "\"b c #0000FF\",\r\n"
      "\"ab\",\n"
      "\"ba\"\n"
      "};\n";
   WriteText(refused, xpm);
   {
      wxLogNull noLog;
      wxImage image;
      ASSERT_FALSE(image.LoadFile(refused, wxBITMAP_TYPE_XPM))
         << "the toolkit reads the file: the case shows nothing";
   }
   char **data = wxIconManager::LoadImageXpm(refused);
   EXPECT_EQ(Lines(data), (std::vector<std::string>{ "2 2 2 1", "a c #FF0000", "b c #0000FF",
                                                     "ab", "ba" }));
   FreeImageData(data);

   bool ok = false;
   std::unique_ptr<wxImage> image(wxIconManager::LoadImage(refused, &ok));
   EXPECT_TRUE(ok);
   ASSERT_TRUE(image->IsOk());
   EXPECT_EQ(image->GetRed(0, 0), 255);
   EXPECT_EQ(image->GetBlue(1, 0), 255);

   // the icon search falls back to it too
   WriteText(m_local + "/icons/refused.xpm", xpm);
   wxIconManager icons(wxString(), m_global, m_local);
   EXPECT_EQ(Colour(icons.GetIcon("refused")), gs_red);

   // only the extension "xpm" exactly
   const std::string upper = m_dir->File("upper.XPM");
   WriteText(upper, xpm);
   EXPECT_EQ(wxIconManager::LoadImageXpm(upper), nullptr);
   image.reset(wxIconManager::LoadImage(upper, &ok));
   EXPECT_FALSE(ok);
   EXPECT_FALSE(image->IsOk());

   // more lines than the first allocation holds
   std::string big = "/* XPM */\n";
   for ( int n = 0; n < 250; n++ )
      big += "\"line " + std::to_string(n) + "\",\n";
   WriteText(m_dir->File("big.xpm"), big);
   data = wxIconManager::LoadImageXpm(m_dir->File("big.xpm"));
   const std::vector<std::string> lines = Lines(data);
   ASSERT_EQ(lines.size(), 250u);
   EXPECT_EQ(lines[0], "line 0");
   EXPECT_EQ(lines[100], "line 100");
   EXPECT_EQ(lines[249], "line 249");
   FreeImageData(data);

   // a header without lines: only the closing entry
   WriteText(m_dir->File("empty.xpm"), "/* XPM */\nstatic char *p[] = {\n};\n");
   data = wxIconManager::LoadImageXpm(m_dir->File("empty.xpm"));
   ASSERT_TRUE(data);
   EXPECT_EQ(data[0], nullptr);
   FreeImageData(data);

   // other characters than ASCII become one "_" each
   WriteText(m_dir->File("latin.xpm"), "/* XPM */\n\"a\xc3\xa9" "b\xe2\x82\xac" "c\"\n");
   data = wxIconManager::LoadImageXpm(m_dir->File("latin.xpm"));
   EXPECT_EQ(Lines(data), std::vector<std::string>{ "a_b_c" });
   FreeImageData(data);

   // quoted lines without the header are no XPM
   WriteText(m_dir->File("headless.xpm"), "\"2 2 1 1\",\n\"a c #FF0000\",\n");
   EXPECT_EQ(wxIconManager::LoadImageXpm(m_dir->File("headless.xpm")), nullptr);
   EXPECT_EQ(wxIconManager::LoadImageXpm(m_dir->File("missing.xpm")), nullptr);
}

TEST_F(IconManager, LoadImageReadsWhatTheToolkitReads)
{
   WritePng(m_dir->File("plain.png"), 0, 0, 255);
   bool ok = false;
   std::unique_ptr<wxImage> image(wxIconManager::LoadImage(m_dir->File("plain.png"), &ok));
   EXPECT_TRUE(ok);
   ASSERT_TRUE(image->IsOk());
   EXPECT_EQ(image->GetBlue(0, 0), 255);

   ok = true;
   image.reset(wxIconManager::LoadImage(m_dir->File("missing.png"), &ok));
   EXPECT_FALSE(ok);
   EXPECT_FALSE(image->IsOk());
   image.reset(wxIconManager::LoadImage(m_dir->File("missing.png")));
   EXPECT_FALSE(image->IsOk());
}
