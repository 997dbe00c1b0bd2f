// Measuring, drawing and hit testing in the fixed font, the font cache and the
// style operations, and layout that measures only what changed.
#include "LayoutTestUtil.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <set>
#include <vector>

using layouttest::Dump;
using layouttest::NewList;

namespace
{

wxSize Extent(wxDC& dc, const wxString& text)
{
   wxCoord w = 0, h = 0;
   dc.GetTextExtent(text, &w, &h);
   return wxSize(w, h);
}

const wxLayoutStyleInfo *StyleOf(wxLayoutObject *obj)
{
   return obj->GetType() == WXLO_TYPE_CMD ? static_cast<wxLayoutObjectCmd *>(obj)->GetStyle()
                                          : nullptr;
}

// the last object of the cursor line
wxLayoutObject *LastObject(wxLayoutList& list)
{
   return *std::prev(list.GetCursorLine()->end());
}

} // anonymous namespace

TEST(LayoutMeasure, TheFontIsFixed)
{
   layouttest::MemoryDC md;
   auto list = NewList();
   list->Layout(md.DC());
   const wxFont font = md.DC().GetFont();
   ASSERT_TRUE(font.IsOk());
   EXPECT_EQ(font.GetPointSize(), 12);
   EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_TELETYPE);
   const wxSize i = Extent(md.DC(), "iiii"), w = Extent(md.DC(), "WWWW");
   EXPECT_GT(i.x, 0);
   EXPECT_EQ(i.x, w.x);
}

TEST(LayoutMeasure, OffsetScreenInsideAText)
{
   layouttest::MemoryDC md;
   wxDC& dc = md.DC();
   dc.SetFont(layouttest::TestFont());
   wxLayoutObjectText text("abc");
   text.Layout(dc, nullptr);
   const CoordType cw = Extent(dc, "a").x;
   ASSERT_GT(cw, 2);
   EXPECT_EQ(text.GetWidth(), 3 * cw);

   const struct { CoordType xpos, pos; } cases[] =
   {
      { 0, 0 }, { 1, 0 }, { cw, 0 }, { cw + 1, 1 }, { 2 * cw - 1, 1 },
      { 2 * cw + 1, 2 }, { 3 * cw, 2 }, { 3 * cw + 50, 2 },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(text.GetOffsetScreen(dc, c.xpos), c.pos) << "xpos " << c.xpos;

   wxLayoutObjectText empty;
   empty.Layout(dc, nullptr);
   EXPECT_EQ(empty.GetLength(), 0);
   EXPECT_EQ(empty.GetWidth(), 0);
   EXPECT_EQ(empty.GetOffsetScreen(dc, 5), 0);
}

TEST(LayoutMeasure, StyleInfo)
{
   // -1 stays unchanged, for underline too
   wxLayoutObjectCmd cmd(-1, -1, -1, -1, -1);
   EXPECT_EQ(cmd.GetStyle()->m_Underline, -1);
   EXPECT_EQ(wxLayoutObjectCmd(-1, -1, -1, -1, 5).GetStyle()->m_Underline, 1);

   // from a font: family default whatever the font's
   wxFont bold(wxFontInfo(15).Family(wxFONTFAMILY_ROMAN).Bold().Underlined());
   wxLayoutStyleInfo fromFont(bold);
   EXPECT_EQ(fromFont.m_Family, wxFONTFAMILY_DEFAULT);
   EXPECT_EQ(fromFont.m_Size, 15);
   EXPECT_EQ(fromFont.m_Weight, wxFONTWEIGHT_BOLD);
   EXPECT_EQ(fromFont.m_Underline, 1);
   EXPECT_FALSE(fromFont.m_HasForeground);

   // merging takes only what the other sets
   wxLayoutStyleInfo base(wxFONTFAMILY_SWISS, 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, 0,
                          wxBLACK, wxWHITE, 0);
   wxLayoutStyleInfo before = base;
   base.Merge(wxLayoutStyleInfo());
   EXPECT_TRUE(base.IsSameAs(before));
   base.Merge(wxLayoutStyleInfo(-1, 20, -1, -1, -1, wxRED));
   EXPECT_EQ(base.m_Size, 20);
   EXPECT_EQ(base.m_Family, wxFONTFAMILY_SWISS);
   EXPECT_EQ(base.m_Foreground, *wxRED);
   EXPECT_EQ(base.m_Background, *wxWHITE);

   // a copied command keeps set colours only and drops its encoding
   wxLayoutObjectCmd withEnc(wxFONTFAMILY_ROMAN, 10, -1, -1, 0, nullptr, wxBLUE,
                             wxFONTENCODING_ISO8859_2);
   std::unique_ptr<wxLayoutObject> copy(withEnc.Copy());
   const wxLayoutStyleInfo *cs = StyleOf(copy.get());
   EXPECT_EQ(cs->m_Encoding, 0);
   EXPECT_FALSE(cs->m_HasForeground);
   EXPECT_TRUE(cs->m_HasBackground);
   EXPECT_EQ(cs->m_Background, *wxBLUE);
   EXPECT_EQ(cs->m_Size, 10);
}

TEST(LayoutMeasure, FontCacheSharesEqualRequests)
{
   wxLayoutFontCache cache;
   const int v[6] = { wxFONTFAMILY_TELETYPE, 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, 0, 0 };
   wxFont a = cache.GetFont(v[0], v[1], v[2], v[3], v[4], v[5]);
   wxFont b = cache.GetFont(v[0], v[1], v[2], v[3], v[4], v[5]);
   EXPECT_TRUE(a.IsSameAs(b));
   EXPECT_EQ(cache.GetCount(), 1u);

   const int other[6] = { wxFONTFAMILY_ROMAN, 14, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, 1,
                          wxFONTENCODING_ISO8859_1 };
   for ( int n = 0; n < 6; n++ )
   {
      int r[6];
      std::copy(v, v + 6, r);
      r[n] = other[n];
      wxFont c = cache.GetFont(r[0], r[1], r[2], r[3], r[4], r[5]);
      EXPECT_FALSE(c.IsSameAs(a)) << "value " << n;
      EXPECT_EQ(cache.GetCount(), size_t(n + 2));
   }
   wxFont bold = cache.GetFont(v[0], v[1], v[2], wxFONTWEIGHT_BOLD, v[4], v[5]);
   EXPECT_EQ(bold.GetWeight(), wxFONTWEIGHT_BOLD);
   EXPECT_EQ(cache.GetCount(), 7u);
}

TEST(LayoutMeasure, LargerSmallerAndToggles)
{
   layouttest::MemoryDC md;

   auto list = NewList();
   list->FontLarger();
   EXPECT_EQ(list->GetStyleInfo().m_Size, 14);
   EXPECT_EQ(StyleOf(LastObject(*list))->m_Size, 14);
   auto small = NewList();
   small->FontSmaller();
   EXPECT_EQ(StyleOf(LastObject(*small))->m_Size, 10);

   // at a line end the cursor style stays: bold each time
   auto end = NewList();
   end->Insert(wxString("abc"));
   for ( int n = 0; n < 2; n++ )
   {
      end->Layout(md.DC());
      end->ToggleBold();
      EXPECT_EQ(StyleOf(LastObject(*end))->m_Weight, wxFONTWEIGHT_BOLD) << n;
   }

   // inside bold text after a layout: normal
   auto inside = NewList();
   inside->Insert(new wxLayoutObjectCmd(-1, -1, -1, wxFONTWEIGHT_BOLD));
   inside->Insert(wxString("bold"));
   inside->MoveCursorTo(wxPoint(3, 0));
   inside->Layout(md.DC());
   EXPECT_TRUE(inside->IsFontBold());
   EXPECT_TRUE(wxLayoutIsBold(md.DC().GetFont().GetWeight()));
   inside->ToggleBold();
   wxLayoutObject *cmd = *std::next(inside->GetCursorLine()->begin(), 2);
   ASSERT_EQ(Dump(*inside), "[cmd]\"bo\"[cmd]\"ld\"");
   EXPECT_EQ(StyleOf(cmd)->m_Weight, wxFONTWEIGHT_NORMAL);

   // italic and underline read the cursor style the same way
   inside->ToggleItalic();
   EXPECT_EQ(StyleOf(*std::next(inside->GetCursorLine()->begin(), 3))->m_Style,
             wxFONTSTYLE_ITALIC);
}

TEST(LayoutMeasure, LinesAndCursor)
{
   layouttest::MemoryDC md;
   wxDC& dc = md.DC();
   auto list = NewList();
   list->Insert(wxString("abc"));
   list->LineBreak();
   list->Layout(dc);

   const wxSize e = Extent(dc, "E");
   const wxLayoutLine *first = list->GetLine(0), *empty = list->GetLine(1);
   EXPECT_EQ(empty->GetHeight(), e.y);
   EXPECT_EQ(first->GetHeight(), e.y);
   EXPECT_EQ(empty->GetPosition(), wxPoint(0, first->GetHeight()));
   EXPECT_EQ(list->GetSize(), wxPoint(Extent(dc, "abc").x, 2 * e.y));

   // a cursor at a line end stands right of the text, as wide as "E"
   list->MoveCursorTo(wxPoint(3, 0));
   list->Layout(dc);
   EXPECT_EQ(list->GetCursorScreenPos().x, Extent(dc, "abc").x);
   EXPECT_EQ(list->GetCursorSize(), wxPoint(e.x, e.y));
   // inside: over its character
   wxPoint csize;
   const wxPoint p = list->GetScreenPos(dc, wxPoint(1, 0), &csize);
   EXPECT_EQ(p.x, Extent(dc, "a").x);
   EXPECT_EQ(csize.x, Extent(dc, "b").x);

   // a taller icon sets the line's height and moves the next line down
   list->Insert(new wxLayoutObjectIcon(layouttest::TestBitmap(4, 3 * e.y)));
   list->Layout(dc);
   wxCoord ew, eh, descent;
   dc.GetTextExtent("E", &ew, &eh, &descent);
   // the icon stands on the baseline, the text's descent below it
   EXPECT_EQ(list->GetLine(0)->GetHeight(), 3 * e.y + descent);
   EXPECT_EQ(list->GetLine(1)->GetPosition().y, 3 * e.y + descent);
}

TEST(LayoutMeasure, HitTest)
{
   layouttest::MemoryDC md;
   wxDC& dc = md.DC();
   auto list = NewList();
   list->Insert(wxString("first"));
   list->LineBreak();
   list->Insert(new wxLayoutObjectCmd(-1, -1, -1, -1, -1, wxRED));
   list->Insert(wxString("xyz"));
   list->Layout(dc);
   const CoordType cw = Extent(dc, "x").x;
   const CoordType y1 = list->GetLine(1)->GetPosition().y + 2;

   // a hit test lays out no line, it reads what the last layout measured
   int measured = 0;
   list->SetMeasureHook([&measured](const wxLayoutLine *) { measured++; });

   wxPoint cpos;
   bool found = false;
   wxLayoutObject *obj = list->FindObjectScreen(dc, wxPoint(cw + cw / 2, y1), &cpos, &found);
   EXPECT_EQ(measured, 0);
   ASSERT_TRUE(obj);
   EXPECT_EQ(obj->GetType(), WXLO_TYPE_TEXT);
   EXPECT_TRUE(found);
   EXPECT_EQ(cpos, wxPoint(2, 1));    // the command, then "x" before the point

   // right of the line: its last object, the cursor at its end
   obj = list->FindObjectScreen(dc, wxPoint(40 * cw, y1), &cpos, &found);
   EXPECT_FALSE(found);
   EXPECT_EQ(obj, LastObject(*list));
   EXPECT_EQ(cpos, wxPoint(4, 1));

   // below every line: the last line
   obj = list->FindObjectScreen(dc, wxPoint(1, 5000), &cpos, &found);
   EXPECT_FALSE(found);
   EXPECT_EQ(cpos.y, 1);
}

TEST(LayoutMeasure, DrawAndHighlight)
{
   layouttest::MemoryDC md(200, 40);
   auto list = NewList();
   list->Insert(wxString("WWWW"));
   auto darkPixels = [&md]()
   {
      md.DC().SelectObject(wxNullBitmap);
      wxImage img = md.Bitmap().ConvertToImage();
      md.DC().SelectObject(md.Bitmap());
      int dark = 0;
      for ( int y = 0; y < img.GetHeight(); y++ )
         for ( int x = 0; x < img.GetWidth(); x++ )
            if ( img.GetRed(x, y) < 100 && img.GetGreen(x, y) < 100 )
               dark++;
      return dark;
   };

   list->Draw(md.DC());
   const int plain = darkPixels();
   EXPECT_GT(plain, 10);

   // a selected line is drawn inverted: its box turns dark
   md.DC().Clear();
   list->StartSelection(wxPoint(0, 0));
   list->EndSelection(wxPoint(4, 0));
   list->Draw(md.DC());
   const wxSize box = Extent(md.DC(), "WWWW");
   EXPECT_GT(darkPixels(), box.x * box.y / 2);
   md.DC().SelectObject(wxNullBitmap);
   md.Bitmap().SaveFile(std::string(ZM_TEST_OUTPUT_DIR) + "/layout-highlight.png",
                        wxBITMAP_TYPE_PNG);
   md.DC().SelectObject(md.Bitmap());
}

namespace
{

// A document of numbered lines, laid out once, whose measures are counted.
struct CountedDoc
{
   layouttest::MemoryDC md;
   std::unique_ptr<wxLayoutList> list = NewList();
   std::vector<CoordType> measured;

   explicit CountedDoc(int lines)
   {
      for ( int n = 0; n < lines; n++ )
      {
         if ( n )
            list->LineBreak();
         list->Insert(wxString::Format("line %d", n));
      }
      list->SetMeasureHook([this](const wxLayoutLine *l) { measured.push_back(l->GetLineNumber()); });
      list->Layout(md.DC());
      EXPECT_EQ(measured.size(), size_t(lines));
      measured.clear();
   }

   std::vector<wxPoint> Positions() const
   {
      std::vector<wxPoint> pos;
      for ( const wxLayoutLine *l = list->GetFirstLine(); l; l = l->GetNextLine() )
         pos.push_back(l->GetPosition());
      return pos;
   }
};

} // anonymous namespace

TEST(LayoutMeasure, IncrementalLayout)
{
   CountedDoc doc(100);
   const std::vector<wxPoint> before = doc.Positions();
   const CoordType h = doc.list->GetLine(0)->GetHeight();

   // typing on line 5: only line 5 is measured, nothing moves
   doc.list->MoveCursorTo(wxPoint(2, 5));
   doc.list->Insert(wxString("x"));
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(doc.measured, std::vector<CoordType>{ 5 });
   EXPECT_EQ(doc.Positions(), before);

   // nothing changed: the cursor line alone, for the cursor box
   doc.measured.clear();
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(doc.measured, std::vector<CoordType>{ 5 });

   // line 5 grows: every later line moves down, none is measured
   doc.measured.clear();
   doc.list->Insert(new wxLayoutObjectIcon(layouttest::TestBitmap(4, 3 * h)));
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(doc.measured, std::vector<CoordType>{ 5 });
   const CoordType grown = doc.list->GetLine(5)->GetHeight() - h;
   ASSERT_GE(grown, 2 * h);
   const std::vector<wxPoint> after = doc.Positions();
   for ( int n = 0; n < 100; n++ )
      EXPECT_EQ(after[n].y, before[n].y + (n > 5 ? grown : 0)) << "line " << n;

   // a line break on line 5 measures the two halves; the rest moves
   doc.measured.clear();
   doc.list->LineBreak();
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(std::set<CoordType>(doc.measured.begin(), doc.measured.end()),
             (std::set<CoordType>{ 5, 6 }));
   EXPECT_EQ(doc.list->GetLine(100)->GetPosition().y, after[99].y + h);

   // a style that changes carries on: the lines after it are measured in it
   doc.measured.clear();
   doc.list->MoveCursorTo(wxPoint(0, 90));
   doc.list->Insert(new wxLayoutObjectCmd(-1, 20));
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(doc.measured.size(), 11u);
   EXPECT_GT(doc.list->GetLine(100)->GetHeight(), h);

   // a forced layout measures everything
   doc.measured.clear();
   doc.list->ForceTotalLayout();
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(doc.measured.size(), 101u);
}

TEST(LayoutMeasure, DeletingALineMovesTheRest)
{
   CountedDoc doc(20);
   const std::vector<wxPoint> before = doc.Positions();
   doc.list->MoveCursorTo(wxPoint(0, 3));
   EXPECT_EQ(doc.list->DeleteLines(1), 0);
   doc.list->Layout(doc.md.DC());
   EXPECT_EQ(doc.measured, std::vector<CoordType>{ 3 });
   const std::vector<wxPoint> after = doc.Positions();
   ASSERT_EQ(after.size(), 19u);
   for ( size_t n = 3; n < after.size(); n++ )
      EXPECT_EQ(after[n], before[n]) << "line " << n;
   EXPECT_EQ(Dump(doc.list->GetLine(3)), "\"line 4\"");
}

namespace
{

// A long document made as an import makes it, with a larger font from line
// 500 on and an icon on line 700; the cursor at its end.
std::unique_ptr<wxLayoutList> LongDoc(CoordType iconHeight)
{
   auto list = NewList();
   for ( int n = 0; n < 1000; n++ )
   {
      if ( n )
         list->LineBreak();
      if ( n == 500 )
         list->Insert(new wxLayoutObjectCmd(-1, 20));
      if ( n == 700 )
         list->Insert(new wxLayoutObjectIcon(layouttest::TestBitmap(4, iconHeight)));
      list->Insert(wxString::Format("line %d", n));
   }
   return list;
}

std::vector<CoordType> Tops(const wxLayoutList& list)
{
   std::vector<CoordType> tops;
   for ( const wxLayoutLine *l = list.GetFirstLine(); l; l = l->GetNextLine() )
      tops.push_back(l->GetPosition().y);
   return tops;
}

} // anonymous namespace

TEST(LayoutMeasure, BelowTheLimitLinesArePlacedUnmeasuredUntilDrawn)
{
   layouttest::MemoryDC md;
   wxDC& dc = md.DC();
   const CoordType h = 19;

   // the reference: every line measured
   auto full = LongDoc(3 * h);
   full->Layout(dc);
   ASSERT_EQ(full->GetLine(0)->GetHeight(), h);
   const std::vector<CoordType> exact = Tops(*full);
   ASSERT_GT(full->GetLine(500)->GetHeight(), h);

   auto list = LongDoc(3 * h);
   std::vector<CoordType> measured;
   list->SetMeasureHook([&](const wxLayoutLine *l) { measured.push_back(l->GetLineNumber()); });
   list->Layout(dc, 10 * h);

   // the lines above the limit and the cursor's: no other
   for ( CoordType n : measured )
      EXPECT_TRUE(n < 11 || n == 999) << "line " << n;
   EXPECT_TRUE(std::count(measured.begin(), measured.end(), 999));
   EXPECT_TRUE(list->GetLine(300)->IsEstimated());
   EXPECT_FALSE(list->GetLine(3)->IsEstimated());
   // placed as measuring would have: the guesses follow the style commands
   // and the icon
   EXPECT_EQ(Tops(*list), exact);
   EXPECT_EQ(list->GetCursorScreenPos(), full->GetCursorScreenPos());
   EXPECT_EQ(list->GetSize().y, full->GetSize().y);

   // drawing a part far down measures just that part, once
   measured.clear();
   const CoordType top = exact[600], bottom = exact[620];
   list->Draw(dc, wxPoint(0, -top), top, bottom);
   std::set<CoordType> drawn(measured.begin(), measured.end());
   drawn.erase(999);
   EXPECT_EQ(drawn.size(), 20u);
   EXPECT_EQ(*drawn.begin(), 600);
   EXPECT_FALSE(list->GetLine(610)->IsEstimated());
   EXPECT_EQ(list->GetLine(610)->GetWidth(), full->GetLine(610)->GetWidth());
   measured.clear();
   list->Draw(dc, wxPoint(0, -top), top, bottom);
   for ( CoordType n : measured )
      EXPECT_EQ(n, 999);

   // a hit on a line not drawn yet measures it for its objects' widths
   wxPoint cpos;
   bool found = false;
   const CoordType cw = full->GetLine(400)->GetWidth() / 8;
   ASSERT_TRUE(list->GetLine(400)->IsEstimated());
   list->FindObjectScreen(dc, wxPoint(6 * cw + cw / 2, exact[400] + 2), &cpos, &found);
   EXPECT_TRUE(found);
   EXPECT_EQ(cpos, wxPoint(6, 400));

   // no limit: what was only placed is measured too
   measured.clear();
   list->Layout(dc);
   EXPECT_GT(measured.size(), 900u);
   EXPECT_FALSE(list->GetLine(300)->IsEstimated());
   EXPECT_EQ(Tops(*list), exact);
}

TEST(LayoutMeasure, AGuessThatWasWrongMovesTheLinesBelowWhenMeasured)
{
   layouttest::MemoryDC md;
   wxDC& dc = md.DC();

   // glyphs the fixed font lacks come from a taller one: the guess is short
   auto make = []
   {
      auto list = NewList();
      for ( int n = 0; n < 1000; n++ )
      {
         if ( n )
            list->LineBreak();
         list->Insert(n == 705 ? wxString::FromUTF8("tall \xE4\xBD\xA0")
                               : wxString::Format("line %d", n));
      }
      return list;
   };
   auto full = make();
   full->Layout(dc);
   const std::vector<CoordType> exact = Tops(*full);
   const CoordType h = full->GetLine(0)->GetHeight();
   ASSERT_GT(full->GetLine(705)->GetHeight(), h) << "no taller fallback font here";

   auto list = make();
   list->Layout(dc, 10 * h);
   EXPECT_NE(Tops(*list), exact);
   list->Draw(dc, wxPoint(0, 0), list->GetLine(690)->GetPosition().y,
              list->GetLine(710)->GetPosition().y);
   EXPECT_FALSE(list->GetLine(705)->IsEstimated());
   EXPECT_TRUE(list->GetLine(900)->IsEstimated());
   // the lines below it moved, those drawn with it too
   EXPECT_EQ(Tops(*list), exact);
}
