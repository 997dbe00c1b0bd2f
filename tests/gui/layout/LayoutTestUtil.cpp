#include "LayoutTestUtil.h"

#include "Xvfb.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace
{

// the toolkit on the private display for the whole test program
class ToolkitEnvironment : public testing::Environment
{
public:
   void SetUp() override
   {
      ASSERT_TRUE(zmtest::Xvfb::Start());
      static int argc = 1;
      static char name[] = "test_gui_layout";
      static char *argv[] = { name, nullptr };
      // the test program's main started the toolkit's base with an
      // application object of its own: that gives way to a GUI one
      if ( wxAppConsole::GetInstance() )
         wxEntryCleanup();
      wxApp::SetInstance(new wxApp);
      ASSERT_TRUE(wxEntryStart(argc, argv));
      ASSERT_TRUE(wxTheApp->CallOnInit());
   }

   void TearDown() override
   {
      wxTheApp->OnExit();
      wxEntryCleanup();
   }
};

testing::Environment *const gs_env =
   testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // anonymous namespace

namespace layouttest
{

MemoryDC::MemoryDC(int w, int h)
   : m_bitmap(w, h, 24)
{
   m_dc.SelectObject(m_bitmap);
   m_dc.SetBackground(*wxWHITE_BRUSH);
   m_dc.Clear();
}

MemoryDC::~MemoryDC()
{
   m_dc.SelectObject(wxNullBitmap);
}

std::unique_ptr<wxLayoutList> NewList()
{
   std::unique_ptr<wxLayoutList> list(new wxLayoutList);
   list->Clear(wxFONTFAMILY_TELETYPE, 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, 0);
   return list;
}

wxFont TestFont()
{
   return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE));
}

std::string Dump(const wxLayoutLine *line)
{
   std::string s;
   for ( const wxLayoutObject *obj : line->GetObjects() )
   {
      switch ( obj->GetType() )
      {
         case WXLO_TYPE_TEXT:
            s += "\"" + static_cast<const wxLayoutObjectText *>(obj)->GetText().utf8_string()
                 + "\"";
            break;
         case WXLO_TYPE_CMD:
            s += "[cmd]";
            break;
         case WXLO_TYPE_ICON:
            s += "[icon]";
            break;
         default:
            s += "[?]";
      }
   }
   return s;
}

std::string Dump(const wxLayoutList& list)
{
   std::string s;
   for ( const wxLayoutLine *line = list.GetFirstLine(); line; line = line->GetNextLine() )
   {
      if ( line != list.GetFirstLine() )
         s += " | ";
      s += Dump(line);
   }
   return s;
}

wxBitmap TestBitmap(int w, int h)
{
   wxImage img(w, h);
   for ( int y = 0; y < h; y++ )
      for ( int x = 0; x < w; x++ )
         img.SetRGB(x, y, (x * 40) & 0xff, (y * 50) & 0xff, (x + y) % 2 ? 200 : 10);
   return wxBitmap(img, 24);
}

} // namespace layouttest
