// Printing layout lists: the pages counted and drawn on a page-sized context,
// the scale from the resolutions, the printer's answer and the print data,
// and the preview's zoom kept in the profile.
#include "AppSession.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "gui/layout/wxlparser.h"
#include "gui/layout/wxlprint.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{

zmtest::AppSession *gs_session = nullptr;

const int PAGE_WIDTH = 200;

wxColour LineColour(int n)
{
   return wxColour(10 + n * 5, 40, 250 - n * 5);
}

wxBitmap Solid(const wxColour& col, int w = 10, int h = 10)
{
   wxBitmap bmp(w, h, 24);
   wxMemoryDC dc(bmp);
   dc.SetBackground(wxBrush(col));
   dc.Clear();
   dc.SelectObject(wxNullBitmap);
   return bmp;
}

/// A list of n lines, each one picture of the line's own colour.
std::unique_ptr<wxLayoutList> ColouredLines(int n)
{
   std::unique_ptr<wxLayoutList> list(new wxLayoutList);
   list->Clear(wxFONTFAMILY_TELETYPE, 8);
   for ( int k = 0; k < n; k++ )
   {
      if ( k )
         list->LineBreak();
      list->Insert(new wxLayoutObjectIcon(Solid(LineColour(k))));
   }
   return list;
}

/// The lines whose colour shows on the page.
std::set<int> LinesOn(const wxBitmap& page, int count)
{
   std::map<unsigned long, int> byColour;
   for ( int k = 0; k < count; k++ )
   {
      const wxColour c = LineColour(k);
      byColour[(c.Red() << 16) | (c.Green() << 8) | c.Blue()] = k;
   }
   std::set<int> lines;
   const wxImage img = page.ConvertToImage();
   for ( int y = 0; y < img.GetHeight(); y++ )
   {
      const unsigned long rgb = (img.GetRed(25, y) << 16) | (img.GetGreen(25, y) << 8) |
                                img.GetBlue(25, y);
      auto it = byColour.find(rgb);
      if ( it != byColour.end() )
         lines.insert(it->second);
   }
   return lines;
}

} // anonymous namespace

class LayoutPrintTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      gs_session = new zmtest::AppSession;
      ASSERT_TRUE(gs_session->Start()) << gs_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void TearDown() override
   {
      wxLayoutSetPrintRunner(wxLayoutPrintRunner());
      Session().Settle();
   }

   zmtest::AppSession& Session() { return *gs_session; }

   /// The height of one picture line, as the list measures it.
   static int LineHeight()
   {
      std::unique_ptr<wxLayoutList> probe = ColouredLines(2);
      wxBitmap bmp(100, 100, 24);
      wxMemoryDC dc(bmp);
      probe->Layout(dc, -1, true);
      return probe->GetLine(1)->GetPosition().y;
   }
};

TEST_F(LayoutPrintTest, PagesHoldEveryLineOnceAndOneLineMoreMakesAPage)
{
   const int lh = LineHeight();
   ASSERT_GT(lh, 0);
   // the text of a page is 20 lines high: the page has a margin above and below
   const int pageHeight = 20 * lh + 40;

   struct Case { int lines; int pages; };
   const Case cases[] = { { 1, 1 }, { 20, 1 }, { 21, 2 }, { 40, 2 }, { 41, 3 } };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.lines);
      std::unique_ptr<wxLayoutList> list = ColouredLines(c.lines);
      wxBitmap page(PAGE_WIDTH, pageHeight, 24);
      wxMemoryDC dc(page);
      wxLayoutPrintout printout(list.get(), "Zelmarin: Printout");
      printout.SetDC(&dc);
      printout.SetPPIScreen(72, 72);
      printout.SetPPIPrinter(72, 72);
      printout.SetPageSizePixels(PAGE_WIDTH, pageHeight);

      int minPage = 0, maxPage = 0, from = 0, to = 0;
      printout.GetPageInfo(&minPage, &maxPage, &from, &to);
      EXPECT_EQ(printout.GetPrintoutHeight(), 20 * lh);
      EXPECT_EQ(minPage, 1);
      EXPECT_EQ(maxPage, c.pages);
      EXPECT_EQ(from, 1);
      EXPECT_EQ(to, c.pages);
      EXPECT_TRUE(printout.HasPage(c.pages));
      EXPECT_FALSE(printout.HasPage(c.pages + 1));

      std::map<int, int> drawn;
      for ( int p = 1; p <= c.pages; p++ )
      {
         dc.SetBackground(*wxWHITE_BRUSH);
         dc.Clear();
         ASSERT_TRUE(printout.OnPrintPage(p));
         dc.SelectObject(wxNullBitmap);
         for ( int line : LinesOn(page, c.lines) )
            drawn[line]++;
         if ( c.lines == 21 )
            page.SaveFile(std::string(ZM_TEST_OUTPUT_DIR) + "/layoutprint-page" +
                          std::to_string(p) + ".png", wxBITMAP_TYPE_PNG);
         dc.SelectObject(page);
      }
      for ( int line = 0; line < c.lines; line++ )
         EXPECT_EQ(drawn[line], 1) << "line " << line;
   }
}

TEST_F(LayoutPrintTest, AnEmptyListIsOnePageAndNoContextPrintsNothing)
{
   wxLayoutList list;
   wxBitmap page(PAGE_WIDTH, 300, 24);
   wxMemoryDC dc(page);
   wxLayoutPrintout printout(&list);
   int minPage, maxPage, from, to;
   printout.SetDC(&dc);
   printout.GetPageInfo(&minPage, &maxPage, &from, &to);
   EXPECT_EQ(maxPage, 1);

   wxLayoutPrintout without(&list);
   EXPECT_FALSE(without.OnPrintPage(1));
}

TEST_F(LayoutPrintTest, TheScaleFollowsTheResolutionsWithDefaultsForZero)
{
   struct Case { int screen; int printer; int pageWidth; float scale; };
   const Case cases[] =
   {
      { 0, 190, 0, 2.0f },          // no screen resolution: 95
      { 96, 0, 0, 0.75f },          // no printer resolution: 72
      { 72, 144, 0, 2.0f },
      { 72, 144, 2 * PAGE_WIDTH, 1.0f },   // the context is half the page
   };
   wxLayoutList list;
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.screen * 1000 + c.printer);
      wxBitmap bmp(PAGE_WIDTH, 100, 24);
      wxMemoryDC dc(bmp);
      wxLayoutPrintout printout(&list);
      printout.SetPPIScreen(c.screen, c.screen);
      printout.SetPPIPrinter(c.printer, c.printer);
      printout.SetPageSizePixels(c.pageWidth, 0);
      EXPECT_FLOAT_EQ(printout.ScaleDC(&dc), c.scale);
      double sx, sy;
      dc.GetUserScale(&sx, &sy);
      EXPECT_FLOAT_EQ(float(sx), c.scale);
      EXPECT_FLOAT_EQ(float(sy), c.scale);
   }
}

TEST_F(LayoutPrintTest, MeasuringLeavesAFileOfThatNameAlone)
{
   const wxString name = wxFileName::GetCwd() + "/__wxllist.tmp";
   ASSERT_TRUE(wxFile().Create(name, true));
   std::unique_ptr<wxLayoutList> list = ColouredLines(3);
   wxBitmap page(PAGE_WIDTH, 300, 24);
   wxMemoryDC dc(page);
   wxLayoutPrintout printout(list.get());
   printout.SetDC(&dc);
   int minPage, maxPage, from, to;
   printout.GetPageInfo(&minPage, &maxPage, &from, &to);
   EXPECT_TRUE(wxFileExists(name));
   wxRemoveFile(name);
}

TEST_F(LayoutPrintTest, PrintingKeepsThePrintDataWhenPrintedOrCancelledAndSaysWhenItFailed)
{
   struct Case { wxPrinterError answer; bool result; bool kept; bool box; };
   const Case cases[] =
   {
      { wxPRINTER_CANCELLED, true, true, false },
      { wxPRINTER_NO_ERROR, true, true, false },
      { wxPRINTER_ERROR, false, false, true },
   };
   std::unique_ptr<wxLayoutList> list = ColouredLines(3);
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(int(c.answer));
      zApp->SetPrintData(wxPrintData());
      ASSERT_EQ(zApp->GetPrintData()->GetOrientation(), wxPORTRAIT);
      Session().Dialogs().ClearLogBoxes();
      const size_t boxes = Session().Dialogs().SystemBoxes().size();

      wxString title;
      wxLayoutSetPrintRunner([&](wxPrinter& printer, wxWindow *, wxPrintout *printout)
      {
         title = printout->GetTitle();
         // the user turned the page in the dialog
         printer.GetPrintDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
         return c.answer;
      });
      EXPECT_EQ(wxLayoutPrint(nullptr, list.get()), c.result);
      EXPECT_EQ(title, "Zelmarin: Printout");
      EXPECT_EQ(zApp->GetPrintData()->GetOrientation() == wxLANDSCAPE, c.kept);
      const auto& shown = Session().Dialogs().SystemBoxes();
      ASSERT_EQ(shown.size(), boxes + (c.box ? 1 : 0));
      if ( c.box )
      {
         EXPECT_EQ(shown.back().title, "Printing");
         EXPECT_EQ(shown.back().text, "There was a problem with printing the message:\n"
                                      "perhaps your current printer is not set up correctly?");
      }
   }
}

TEST_F(LayoutPrintTest, ClosingAPreviewStoresItsZoomAndTheNextOpensWithIt)
{
   Profile *profile = zApp->GetProfile();
   profile->DeleteEntry("PrintPreviewZoom");
   std::unique_ptr<wxLayoutList> list = ColouredLines(30);

   auto openPreview = [&]() -> wxPrintPreviewBase *
   {
      if ( !wxLayoutPrintPreview(list.get()) )
         return nullptr;
      wxPreviewFrame *frame =
         dynamic_cast<wxPreviewFrame *>(zmtest::FindTopLevelByTitle("Print Preview"));
      if ( !frame )
         return nullptr;
      Session().Settle();
      for ( wxWindow *child : frame->GetChildren() )
         if ( auto *bar = dynamic_cast<wxPreviewControlBar *>(child) )
            return bar->GetPrintPreview();
      return nullptr;
   };

   wxPrintPreviewBase *preview = openPreview();
   if ( !preview )
   {
      // no printer to preview for: said in a box
      ASSERT_FALSE(Session().Dialogs().SystemBoxes().empty());
      EXPECT_EQ(Session().Dialogs().SystemBoxes().back().title, "Previewing");
      GTEST_SKIP() << "no preview without a printer here";
   }
   EXPECT_EQ(preview->GetZoom(), 100);
   preview->SetZoom(150);
   Session().Screenshot("layoutprint-preview", preview->GetFrame());
   preview->GetFrame()->Close(true);
   Session().Settle();
   ASSERT_EQ(zmtest::FindTopLevelByTitle("Print Preview"), nullptr);
   EXPECT_EQ(profile->readEntry("PrintPreviewZoom", 0L), 150);

   preview = openPreview();
   ASSERT_TRUE(preview);
   EXPECT_EQ(preview->GetZoom(), 150);
   preview->GetFrame()->Close(true);
   Session().Settle();
   profile->DeleteEntry("PrintPreviewZoom");
}
