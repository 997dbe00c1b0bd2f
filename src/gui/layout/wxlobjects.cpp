// Layout objects, style information and the font cache.
#include "gui/layout/wxllist.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include <vector>

// ----------------------------------------------------------------------------
// wxLayoutStyleInfo
// ----------------------------------------------------------------------------

wxLayoutStyleInfo::wxLayoutStyleInfo(int family, int size, int style, int weight,
                                     int underline, const wxColour *fg,
                                     const wxColour *bg, int encoding)
   : m_Size(size), m_Family(family), m_Style(style), m_Weight(weight),
     // -1 is "unchanged" here as everywhere, not "underlined"
     m_Underline(underline == -1 ? -1 : underline != 0),
     m_Encoding(encoding)
{
   SetColours(fg, bg);
}

// The wxFont base keeps the full font, while the separate fields hold what Merge and IsSameAs look
// at. The family is recorded as wxFONTFAMILY_DEFAULT instead of being asked of the font, and
// because that is not -1, merging this info sets the family too.
wxLayoutStyleInfo::wxLayoutStyleInfo(const wxFont& font, const wxColour *fg,
                                     const wxColour *bg)
   : wxFont(font),
     m_Size(font.GetPointSize()), m_Family(wxFONTFAMILY_DEFAULT),
     m_Style(font.GetStyle()), m_Weight(font.GetWeight()),
     m_Underline(font.GetUnderlined()), m_Encoding(font.GetEncoding())
{
   SetColours(fg, bg);
}

// A null pointer means the colour is not specified: its flag goes false and black or white is
// stored as a filler. Read a colour only after checking its flag. The values are assigned from the
// pointers, so callers may pass addresses of short-lived locals.
void wxLayoutStyleInfo::SetColours(const wxColour *fg, const wxColour *bg)
{
   m_HasForeground = fg != nullptr;
   m_HasBackground = bg != nullptr;
   m_Foreground = fg ? *fg : *wxBLACK;
   m_Background = bg ? *bg : *wxWHITE;
}

// Lays r over this style: a field that is -1 in r leaves the current value alone. For example,
// size 12 and bold, merged with size -1 and normal weight, gives size 12 and normal weight. The
// explicit wxFont::operator= replaces just the font base, so the fields can still be decided one
// by one.
void wxLayoutStyleInfo::Merge(const wxLayoutStyleInfo& r)
{
   if ( r.IsOk() )
      wxFont::operator=(r);
   if ( r.m_Family != -1 ) m_Family = r.m_Family;
   if ( r.m_Style != -1 ) m_Style = r.m_Style;
   if ( r.m_Size != -1 ) m_Size = r.m_Size;
   if ( r.m_Weight != -1 ) m_Weight = r.m_Weight;
   if ( r.m_Underline != -1 ) m_Underline = r.m_Underline;
   if ( r.m_Encoding != -1 ) m_Encoding = r.m_Encoding;
   // The flag has to be tested because r stores a filler colour when it has none, and copying that
   // would overwrite a real one. A merge can therefore add or replace a colour but not take one
   // away.
   if ( r.m_HasForeground )
   {
      m_Foreground = r.m_Foreground;
      m_HasForeground = true;
   }
   if ( r.m_HasBackground )
   {
      m_Background = r.m_Background;
      m_HasBackground = true;
   }
}

bool wxLayoutStyleInfo::IsSameAs(const wxLayoutStyleInfo& r) const
{
   // Validity is compared first so that two invalid fonts count as equal and wxFont's own
   // comparison runs just for two valid ones. The casts cut both sides down to their font base.
   if ( IsOk() != r.IsOk() || (IsOk() && !(wxFont(*this) == wxFont(r))) )
      return false;
   // The flags are known to be equal by the time the colours are reached, so testing this side's
   // flag is enough. Filler colours behind a false flag do not affect the result.
   return m_Size == r.m_Size && m_Family == r.m_Family && m_Style == r.m_Style &&
          m_Weight == r.m_Weight && m_Underline == r.m_Underline &&
          m_Encoding == r.m_Encoding &&
          m_HasForeground == r.m_HasForeground && m_HasBackground == r.m_HasBackground &&
          (!m_HasForeground || m_Foreground == r.m_Foreground) &&
          (!m_HasBackground || m_Background == r.m_Background);
}

// ----------------------------------------------------------------------------
// wxLayoutFontCache
// ----------------------------------------------------------------------------

wxFont wxLayoutFontCache::GetFont(int family, int size, int style, int weight,
                                  int underline, int encoding)
{
   // The key holds the request as passed, before defaults are filled in. Size -1 and size 12
   // therefore get separate entries, although both create a 12 point font.
   const std::array<int, 6> key = { family, size, style, weight, underline, encoding };
   auto i = m_fonts.find(key);
   if ( i != m_fonts.end() )
      return i->second;

   // an unchanged value in a request takes the toolkit's normal one
   wxFont font(size > 0 ? size : 12,
               family == -1 ? wxFONTFAMILY_DEFAULT : wxFontFamily(family),
               style == -1 ? wxFONTSTYLE_NORMAL : wxFontStyle(style),
               weight == -1 ? wxFONTWEIGHT_NORMAL : wxFontWeight(weight),
               underline > 0, wxEmptyString,
               encoding == -1 ? wxFONTENCODING_DEFAULT : wxFontEncoding(encoding));
   m_fonts.emplace(key, font);
   return font;
}

// ----------------------------------------------------------------------------
// wxLayoutObject
// ----------------------------------------------------------------------------

wxLayoutObject::UserData::~UserData()
{
   // Deleting the data while somebody still holds a reference trips this assertion in debug
   // builds.
   wxASSERT(m_refcount == 0);
}

wxLayoutObject::~wxLayoutObject()
{
   if ( m_UserData )
      m_UserData->DecRef();
}

wxPoint wxLayoutObject::GetSize(CoordType *top, CoordType *bottom) const
{
   if ( top )
      *top = 0;
   if ( bottom )
      *bottom = 0;
   return wxPoint(0, 0);
}

// The new reference is taken before the old one is dropped. If the same data is set again with a
// count of 1, the count goes 1, 2, 1 and does not touch zero on the way. Passing null just
// releases the current data.
void wxLayoutObject::SetUserData(UserData *data)
{
   if ( data )
      data->IncRef();
   if ( m_UserData )
      m_UserData->DecRef();
   m_UserData = data;
}

// The caller receives a reference of its own and has to give it back with DecRef. With no data
// set, the result is null and there is nothing to release.
wxLayoutObject::UserData *wxLayoutObject::GetUserData() const
{
   if ( m_UserData )
      m_UserData->IncRef();
   return m_UserData;
}

// ----------------------------------------------------------------------------
// text
// ----------------------------------------------------------------------------

wxLayoutObjectText::wxLayoutObjectText(const wxString& text)
   : m_Text(text), m_Width(0), m_Height(0), m_Top(0), m_Bottom(0)
{
}

// Splits the measured height at the baseline: a height of 16 with a descent of 4 gives a top of 12
// and a bottom of 4. The extents are zero until this has run, and they depend on the font set in
// dc at that moment.
void wxLayoutObjectText::Layout(wxDC& dc, wxLayoutList * /* llist */)
{
   wxCoord w = 0, h = 0, descent = 0;
   dc.GetTextExtent(m_Text, &w, &h, &descent);
   m_Width = w;
   m_Height = h;
   m_Bottom = descent;
   m_Top = h - descent;
}

wxPoint wxLayoutObjectText::GetSize(CoordType *top, CoordType *bottom) const
{
   if ( top )
      *top = m_Top;
   if ( bottom )
      *bottom = m_Bottom;
   return wxPoint(m_Width, m_Height);
}

namespace
{

// A drawing context's own DrawText measures the text again for its bounding
// box, which nothing here reads; with transparent text the graphics context
// under it draws the same text without that second measuring.
void DrawPlainText(wxDC& dc, const wxString& text, wxCoord x, wxCoord y)
{
   // A context without a graphics context yields null here and takes the ordinary path. So does an
   // opaque background mode, where the drawing context itself must fill the area behind the text.
   wxGraphicsContext *gc = dc.GetGraphicsContext();
   if ( gc && !text.empty() && dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT &&
        dc.GetLogicalFunction() == wxCOPY )
      gc->DrawText(text, x, y);
   else
      dc.DrawText(text, x, y);
}

} // anonymous namespace

// The y coordinate is the baseline, while text is drawn from its top edge, hence the shift by
// m_Top, which Layout must have set. A positive end together with a list asks for characters begin
// up to, but not including, end to be highlighted; otherwise the text is drawn in one piece.
void wxLayoutObjectText::Draw(wxDC& dc, const wxPoint& coords, wxLayoutList *llist,
                              CoordType begin, CoordType end)
{
   const CoordType y = coords.y - m_Top;
   if ( end > 0 && llist )
   {
      const CoordType len = GetLength();
      // The order of the limits matters: end is cut to the length before begin is cut to end. For
      // a text of 5 characters, -1 to 99 becomes 0 to 5, and 7 to 9 becomes 5 to 5, which
      // highlights nothing but keeps substr within the text.
      if ( begin < 0 )
         begin = 0;
      if ( end > len )
         end = len;
      if ( begin > end )
         begin = end;
      CoordType x = coords.x;
      wxCoord w, h;
      const wxString before = m_Text.substr(0, begin);
      DrawPlainText(dc, before, x, y);
      dc.GetTextExtent(before, &w, &h);
      x += w;
      llist->StartHighlighting(dc);
      const wxString middle = m_Text.substr(begin, end - begin);
      dc.DrawText(middle, x, y);
      dc.GetTextExtent(middle, &w, &h);
      x += w;
      llist->EndHighlighting(dc);
      DrawPlainText(dc, m_Text.substr(end), x, y);
   }
   else
   {
      DrawPlainText(dc, m_Text, coords.x, y);
   }
}

// Entry n of widths is the width of the first n + 1 characters, so the first entry reaching xpos
// names the character under it. With widths 8, 16 and 24, an xpos of 10 gives 1 and an xpos of 8
// gives 0. Positions beyond 24 give 2, the index of the last character.
CoordType wxLayoutObjectText::GetOffsetScreen(wxDC& dc, CoordType xpos) const
{
   if ( xpos <= 0 || m_Text.empty() )
      return 0;

   // one measure of every prefix at once
   wxArrayInt widths;
   if ( !dc.GetPartialTextExtents(m_Text, widths) || widths.empty() )
      return 0;
   for ( size_t n = 0; n < widths.size(); n++ )
   {
      if ( widths[n] >= xpos )
         return CoordType(n);
   }
   return CoordType(widths.size() - 1);
}

// The measured extents are copied along with the text, so the copy reports the same size without a
// Layout of its own.
wxLayoutObject *wxLayoutObjectText::Copy()
{
   wxLayoutObjectText *obj = new wxLayoutObjectText(m_Text);
   obj->m_Width = m_Width;
   obj->m_Height = m_Height;
   obj->m_Top = m_Top;
   obj->m_Bottom = m_Bottom;
   CopyUserDataTo(obj);
   return obj;
}

void wxLayoutObjectText::Write(wxString& ostr)
{
   ostr << "1\n" << m_Text << '\n';
}

// ----------------------------------------------------------------------------
// icon
// ----------------------------------------------------------------------------

wxLayoutObjectIcon::wxLayoutObjectIcon(const wxBitmap& icon)
   : m_Icon(nullptr)
{
   // An invalid bitmap leaves m_Icon null, so the other methods have to allow for an object
   // without an icon.
   if ( !icon.IsOk() )
   {
      wxFAIL_MSG("invalid icon");
      return;
   }
   m_Icon = new wxBitmap(icon);
}

// Takes ownership of the pointer, which the destructor deletes: it must come from new and must not
// be shared with another object. Null is accepted.
wxLayoutObjectIcon::wxLayoutObjectIcon(wxBitmap *icon)
   : m_Icon(icon)
{
}

wxLayoutObjectIcon::~wxLayoutObjectIcon()
{
   delete m_Icon;
}

// An icon stands entirely on the baseline, so its whole height is top and nothing lies below. Draw
// matches this by subtracting the height: an icon 16 high at baseline 100 is drawn from 84.
wxPoint wxLayoutObjectIcon::GetSize(CoordType *top, CoordType *bottom) const
{
   if ( !m_Icon )
   {
      wxFAIL_MSG("invalid wxLayoutObjectIcon");
      return wxPoint(0, 0);
   }
   if ( top )
      *top = m_Icon->GetHeight();
   if ( bottom )
      *bottom = 0;
   return wxPoint(m_Icon->GetWidth(), m_Icon->GetHeight());
}

CoordType wxLayoutObjectIcon::GetWidth() const
{
   return m_Icon ? m_Icon->GetWidth() : 0;
}

void wxLayoutObjectIcon::Draw(wxDC& dc, const wxPoint& coords, wxLayoutList *,
                              CoordType, CoordType)
{
   if ( m_Icon && m_Icon->IsOk() )
      dc.DrawBitmap(*m_Icon, coords.x, coords.y - m_Icon->GetHeight(),
                    m_Icon->GetMask() != nullptr);
}

// The copy gets its own wxBitmap because both destructors delete theirs. An object without an icon
// is copied as one without an icon.
wxLayoutObject *wxLayoutObjectIcon::Copy()
{
   wxLayoutObjectIcon *obj = new wxLayoutObjectIcon(m_Icon ? new wxBitmap(*m_Icon) : nullptr);
   CopyUserDataTo(obj);
   return obj;
}

// ----------------------------------------------------------------------------
// style command
// ----------------------------------------------------------------------------

wxLayoutObjectCmd::wxLayoutObjectCmd(int family, int size, int style, int weight,
                                     int underline, const wxColour *fg,
                                     const wxColour *bg, int encoding)
   : m_StyleInfo(new wxLayoutStyleInfo(family, size, style, weight, underline, fg, bg,
                                       encoding))
{
}

wxLayoutObjectCmd::wxLayoutObjectCmd(const wxLayoutStyleInfo& si)
   : m_StyleInfo(new wxLayoutStyleInfo)
{
   m_StyleInfo->Merge(si);
}

wxLayoutObjectCmd::wxLayoutObjectCmd(const wxFont& font)
   : m_StyleInfo(new wxLayoutStyleInfo(font))
{
}

wxLayoutObjectCmd::~wxLayoutObjectCmd()
{
   delete m_StyleInfo;
}

// A style command takes up no room, but it still has to be applied while the layout is computed,
// so that the text after it is measured in the style it will be drawn in. The position passed on
// is not used by Draw.
void wxLayoutObjectCmd::Layout(wxDC& dc, wxLayoutList *llist)
{
   Draw(dc, wxPoint(0, 0), llist);
}

void wxLayoutObjectCmd::Draw(wxDC& dc, const wxPoint&, wxLayoutList *llist,
                             CoordType, CoordType)
{
   wxCHECK_RET(m_StyleInfo, "m_StyleInfo");
   if ( llist )
      llist->ApplyStyle(*m_StyleInfo, dc);
}

wxLayoutObject *wxLayoutObjectCmd::Copy()
{
   const wxLayoutStyleInfo& si = *m_StyleInfo;
   wxLayoutObjectCmd *obj = new wxLayoutObjectCmd(si.m_Family, si.m_Size, si.m_Style,
                                                  si.m_Weight, si.m_Underline,
                                                  si.m_HasForeground ? &si.m_Foreground : nullptr,
                                                  si.m_HasBackground ? &si.m_Background : nullptr,
                                                  0);
   CopyUserDataTo(obj);
   return obj;
}
