// Text import, text/HTML/object export and the layout clipboard records.
#include "gui/layout/wxlparser.h"

#include "PrivateTemp.h"
#include "gui/layout/LayoutRecord.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/fontmap.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ----------------------------------------------------------------------------
// record numbers and toolkit values
// ----------------------------------------------------------------------------

namespace
{

// One row ties a number used in the written records to the toolkit's value. Going through tables
// keeps the record numbers independent of the toolkit's enum values.
struct NumberPair
{
   int record;
   int toolkit;
};

// the first row of a toolkit value is the number it is written as
const NumberPair gs_families[] =
{
   { 70, wxFONTFAMILY_DEFAULT },
   { 71, wxFONTFAMILY_DECORATIVE },
   { 72, wxFONTFAMILY_ROMAN },
   { 73, wxFONTFAMILY_SCRIPT },
   { 74, wxFONTFAMILY_SWISS },
   { 75, wxFONTFAMILY_MODERN },
   { 76, wxFONTFAMILY_TELETYPE },
   { 80, wxFONTFAMILY_DEFAULT },    // variable width: no family of its own
   { 81, wxFONTFAMILY_TELETYPE },   // fixed width
};

const NumberPair gs_styles[] =
{
   { 90, wxFONTSTYLE_NORMAL },
   { 93, wxFONTSTYLE_ITALIC },
   { 94, wxFONTSTYLE_SLANT },
};

const NumberPair gs_weights[] =
{
   { 90, wxFONTWEIGHT_NORMAL },
   { 91, wxFONTWEIGHT_LIGHT },
   { 92, wxFONTWEIGHT_BOLD },
};

// Unknown numbers give -1, which the style info treats as "unchanged", so a record with an
// unfamiliar value still produces a usable command.
template <size_t N>
int FromRecord(const NumberPair (&table)[N], int n)
{
   for ( const NumberPair& p : table )
      if ( p.record == n )
         return p.toolkit;
   return -1;
}

// Where several rows share a toolkit value the first one wins, so the order of rows matters: 81 is
// read as wxFONTFAMILY_TELETYPE but is written back as 76.
template <size_t N>
int ToRecord(const NumberPair (&table)[N], int v)
{
   for ( const NumberPair& p : table )
      if ( p.toolkit == v )
         return p.record;
   return -1;
}

} // anonymous namespace

int wxLayoutFamilyFromRecord(int n) { return FromRecord(gs_families, n); }
int wxLayoutFamilyToRecord(int family) { return ToRecord(gs_families, family); }
int wxLayoutStyleFromRecord(int n) { return FromRecord(gs_styles, n); }
int wxLayoutStyleToRecord(int style) { return ToRecord(gs_styles, style); }
int wxLayoutWeightFromRecord(int n) { return FromRecord(gs_weights, n); }

// Weights are sorted into ranges instead of being looked up, because a font can report values that
// have no row in gs_weights. The test for -1 must come first, since -1 would otherwise pass the
// comparison with wxFONTWEIGHT_LIGHT and be written as 91.
int wxLayoutWeightToRecord(int weight)
{
   if ( weight == -1 )
      return -1;
   // fonts report any weight from thin to heavy
   if ( wxLayoutIsBold(weight) )
      return 92;
   if ( weight <= wxFONTWEIGHT_LIGHT )
      return 91;
   return 90;
}

// ----------------------------------------------------------------------------
// icon files
// ----------------------------------------------------------------------------

namespace
{

// Remembers the names of the temporary icon files created by this process, both to recognise them
// when a record is read back and to delete them at the end.
class IconFiles
{
public:
   ~IconFiles() { RemoveAll(); }

   // An empty name reports failure and is not remembered, so IsOurs later refuses it.
   wxString Create()
   {
      const wxString name = PrivateTemp::CreateFile("wxloexport");
      if ( name.empty() )
         return name;
      m_files.insert(name);
      return name;
   }

   // The name must be one handed out by Create and must still be a regular file. lstat looks at
   // the name itself without following a link, so a symbolic link or a directory now found there
   // is refused, as is a file that has gone.
   bool IsOurs(const wxString& name) const
   {
      if ( m_files.find(name) == m_files.end() )
         return false;
      struct stat st;
      return lstat(name.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
   }

   // Clearing the set makes a repeated call harmless, such as the destructor's after an explicit
   // one. Icon records written earlier can no longer be loaded afterwards, because their names are
   // not recognised any more.
   void RemoveAll()
   {
      for ( const wxString& f : m_files )
         unlink(f.utf8_str());
      m_files.clear();
      PrivateTemp::RemoveDir();
   }

private:
   std::set<wxString> m_files;
};

// The single instance is created on first use, and its destructor removes the files when the
// program exits normally.
IconFiles& TheIconFiles()
{
   static IconFiles files;
   return files;
}

} // anonymous namespace

wxString wxLayoutIconFiles::Create() { return TheIconFiles().Create(); }
bool wxLayoutIconFiles::IsOurs(const wxString& name) { return TheIconFiles().IsOurs(name); }
void wxLayoutIconFiles::RemoveAll() { TheIconFiles().RemoveAll(); }

// ----------------------------------------------------------------------------
// writing and reading records
// ----------------------------------------------------------------------------

void wxLayoutObjectCmd::Write(wxString& ostr)
{
   // The fields go out one per line in a fixed order, and the two flags precede the colours to
   // tell a reader which of them follow. A record has 9 lines without colours and 15 with both;
   // the encoding is the last line in either case.
   const wxLayoutStyleInfo& si = *m_StyleInfo;
   ostr << "2\n"
        << wxLayoutFamilyToRecord(si.m_Family) << '\n'
        << si.m_Size << '\n'
        << wxLayoutStyleToRecord(si.m_Style) << '\n'
        << wxLayoutWeightToRecord(si.m_Weight) << '\n'
        << si.m_Underline << '\n'
        << (si.m_HasForeground ? 1 : 0) << '\n'
        << (si.m_HasBackground ? 1 : 0) << '\n';
   if ( si.m_HasForeground )
      ostr << int(si.m_Foreground.Red()) << '\n' << int(si.m_Foreground.Green()) << '\n'
           << int(si.m_Foreground.Blue()) << '\n';
   if ( si.m_HasBackground )
      ostr << int(si.m_Background.Red()) << '\n' << int(si.m_Background.Green()) << '\n'
           << int(si.m_Background.Blue()) << '\n';
   ostr << si.m_Encoding << '\n';
}

void wxLayoutObjectIcon::Write(wxString& ostr)
{
   // The picture goes into a file and the record carries just its name. The record is written even
   // if no file could be created or saved, which keeps the sequence of records intact; reading
   // such a record back yields no object.
   const wxString file = wxLayoutIconFiles::Create();
   ostr << "3\n" << file << '\n';
   if ( m_Icon && !file.empty() && !m_Icon->SaveFile(file, wxBITMAP_TYPE_BMP) )
      wxLogError("Cannot save an icon in \"%s\".", file);
}

namespace
{

// Creates the object for a parsed record and hands it to the caller, who owns it. Null means there
// is nothing to insert: the record type has no object here, or its icon could not be loaded.
wxLayoutObject *ObjectFromRecord(const wxLayoutRecord& rec)
{
   switch ( rec.type )
   {
      case WXLO_RECORD_TEXT:
         return new wxLayoutObjectText(rec.text);

      case WXLO_RECORD_CMD:
      {
         const wxColour fg(rec.fg[0], rec.fg[1], rec.fg[2]);
         const wxColour bg(rec.bg[0], rec.bg[1], rec.bg[2]);
         return new wxLayoutObjectCmd(wxLayoutFamilyFromRecord(rec.family), rec.size,
                                      wxLayoutStyleFromRecord(rec.style),
                                      wxLayoutWeightFromRecord(rec.weight), rec.underline,
                                      rec.hasFg ? &fg : nullptr, rec.hasBg ? &bg : nullptr,
                                      rec.encoding);
      }

      case WXLO_RECORD_ICON:
      {
         // only a file this process wrote: another client of the clipboard
         // does not get us to read what it names
         if ( !wxLayoutIconFiles::IsOurs(rec.text) )
            return nullptr;
         wxBitmap *bmp = new wxBitmap;
         // Silences the toolkit's own error messages for the rest of this block, since a file that
         // fails to load is simply skipped.
         wxLogNull quiet;
         if ( !bmp->LoadFile(rec.text, wxBITMAP_TYPE_BMP) || !bmp->IsOk() )
         {
            delete bmp;
            return nullptr;
         }
         return new wxLayoutObjectIcon(bmp);
      }
   }
   return nullptr;
}

} // anonymous namespace

// Null has two meanings. If no record could be parsed, istr is left untouched; if one was parsed
// but gave no object, its text has already been removed. A caller that loops can tell them apart
// by whether istr became shorter.
wxLayoutObject *wxLayoutObject::Read(wxString& istr)
{
   size_t pos = 0;
   wxLayoutRecord rec;
   if ( !wxLayoutParseRecord(istr, pos, rec) )
      return nullptr;
   istr.erase(0, pos);
   return ObjectFromRecord(rec);
}

void wxLayoutList::Read(wxString& istr)
{
   // The style must be copied before the loop, because commands inserted there can change the
   // current one. It is put back by the command inserted at the end.
   const wxLayoutStyleInfo saved = m_CurrentStyleInfo;

   size_t pos = 0;
   wxLayoutRecord rec;
   // The position moves through the string, so nothing is erased between records. Records that
   // yield no object are passed over, while the first one that cannot be parsed ends the loop, and
   // whatever follows it is dropped by the clear below.
   while ( wxLayoutParseRecord(istr, pos, rec) )
   {
      if ( rec.type == WXLO_RECORD_LINEBREAK )
         LineBreak();
      else if ( wxLayoutObject *obj = ObjectFromRecord(rec) )
         Insert(obj);
   }
   istr.clear();

   // the text after the pasted part keeps its style
   Insert(new wxLayoutObjectCmd(saved));
}

// ----------------------------------------------------------------------------
// the clipboard data object
// ----------------------------------------------------------------------------

wxLayoutDataObject::wxLayoutDataObject()
{
   SetFormat(wxDataFormat("application/wxlayoutlist"));
}

// The terminating zero is stored and counted, so "abc" occupies 4 bytes. TakeData takes over the
// buffer, which must come from Alloc and must not be freed here.
void wxLayoutDataObject::SetLayoutData(const wxString& text)
{
   const wxScopedCharBuffer utf8 = text.utf8_str();
   const size_t len = utf8.length();
   void *buf = Alloc(len + 1);
   memcpy(buf, utf8.data(), len);
   static_cast<char *>(buf)[len] = '\0';
   TakeData(len + 1, buf);
}

wxString wxLayoutDataObject::GetLayoutData() const
{
   const size_t size = GetSize();
   const char *data = static_cast<const char *>(GetData());
   if ( !data || size == 0 )
      return wxString();
   // Drops one terminating zero if there is one, so 4 stored bytes holding "abc" give a length of
   // 3. Data without the zero is accepted as well, which is why the length is always passed on
   // explicitly.
   size_t len = size;
   if ( data[len - 1] == '\0' )
      len--;
   return wxString::FromUTF8(data, len);
}

// ----------------------------------------------------------------------------
// import
// ----------------------------------------------------------------------------

void wxLayoutImportText(wxLayoutList *list, const wxString& str, int encoding)
{
   if ( str.empty() )
      return;

   if ( encoding != -1 )
   {
      wxFontEncoding enc = wxFontEncoding(encoding);
      wxFontMapper *mapper = wxFontMapper::Get();
      if ( !mapper->IsEncodingAvailable(enc) )
      {
         // the text itself is Unicode already: only the font's encoding changes
         wxFontEncoding alt;
         // If the mapper knows no alternative, the requested encoding is kept.
         if ( mapper->GetAltForEncoding(enc, &alt) )
            enc = alt;
      }
      list->SetFontEncoding(enc);
   }

   const size_t len = str.length();
   wxString line;
   // Inserts the characters collected so far as one text object. Empty lines insert nothing,
   // leaving just the line break. A tab becomes eight spaces wherever it stands and is not aligned
   // to tab stops.
   auto flush = [&]()
   {
      if ( !line.empty() )
      {
         line.Replace("\t", "        ");
         list->Insert(line);
         line.clear();
      }
   };
   for ( size_t i = 0; i < len; i++ )
   {
      const wxUniChar c = str[i];
      if ( c == '\n' )
      {
         flush();
         list->LineBreak();
      }
      else if ( c == '\r' )
      {
         // CR, CR CR, CR LF and CR CR LF are one line end each
         if ( i + 1 < len && str[i + 1] == '\r' )
            i++;
         if ( i + 1 < len && str[i + 1] == '\n' )
            i++;
         flush();
         list->LineBreak();
      }
      else
      {
         line += c;
      }
   }
   // Text after the last line end still has to be inserted, and it gets no line break of its own.
   flush();
}

// ----------------------------------------------------------------------------
// export
// ----------------------------------------------------------------------------

wxLayoutExportStatus::wxLayoutExportStatus(wxLayoutList *list)
   : m_line(list->GetFirstLine()), m_FirstTime(true)
{
   // The export position is a line plus an iterator within it, and the two must move together. The
   // first line is dereferenced at once, so the list must have one.
   m_iterator = m_line->begin();
   // Starting from the list's default style lets the first style command be compared with what was
   // in effect before it.
   m_si.Merge(list->GetDefaultStyleInfo());
}

namespace
{

// Quotation marks stay as they are because the result is placed between tags and not inside an
// attribute.
wxString HtmlEscape(const wxString& text)
{
   wxString out;
   out.reserve(text.length());
   for ( wxUniChar c : text )
   {
      switch ( c.GetValue() )
      {
         case '&': out += "&amp;"; break;
         case '<': out += "&lt;"; break;
         case '>': out += "&gt;"; break;
         default: out += c;
      }
   }
   return out;
}

// Turns a style command into tags relative to last, the style in effect so far. A font tag is
// written each time, closing the previous one unless this is the first, while bold, italic and
// underline tags appear just where the state changes.
wxString StyleToHtml(wxLayoutStyleInfo& si, wxLayoutStyleInfo& last, bool first)
{
   wxString html = "<font ";
   if ( si.m_HasForeground )
      html << "color=\"" << wxString::Format("#%02X%02X%02X", si.m_Foreground.Red(),
                                             si.m_Foreground.Green(),
                                             si.m_Foreground.Blue()) << '"';
   if ( si.m_HasBackground )
      html << " bgcolor=\"" << wxString::Format("#%02X%02X%02X", si.m_Background.Red(),
                                                si.m_Background.Green(),
                                                si.m_Background.Blue()) << '"';
   switch ( si.m_Family )
   {
      case wxFONTFAMILY_ROMAN: html << " face=\"Times New Roman, Times\""; break;
      case wxFONTFAMILY_SWISS:
      case wxFONTFAMILY_MODERN: html << " face=\"Arial,Helvetica\""; break;
      case wxFONTFAMILY_TELETYPE: html << " face=\"Courier New, Courier\""; break;
      default: break;
   }

   // a value the command leaves unchanged is the one in effect
   auto value = [&last](int v, int old) { return v == -1 ? old : v; };

   const int size = value(si.m_Size, last.m_Size);
   // Finds the relative HTML size in steps of about 20 percent from 12 points, limited to 5 either
   // way. Size 16 passes 14 and 16 and gives +2. Size 13 first overshoots to 14, and the second
   // loop steps back to 0. Size 10 gives -1.
   int base = 12, n = 0;
   while ( base < size && n < 5 )
   {
      n++;
      base = base * 12 / 10;
   }
   while ( size < base && n > -5 )
   {
      n--;
      base = base * 10 / 12;
   }
   html << " size=" << wxString::Format("%+1d", n) << ">";

   if ( !first )
      html = "</font>" + html;

   const bool bold = wxLayoutIsBold(value(si.m_Weight, last.m_Weight));
   const bool wasBold = wxLayoutIsBold(last.m_Weight);
   if ( bold && !wasBold )
      html << "<b>";
   else if ( !bold && wasBold )
      html << "</b>";

   // Slanted counts as italic, and this is written into si itself so that the merge below records
   // it in last. Otherwise the next command would not see that an italic tag is open. The
   // command's own style is changed by this.
   if ( si.m_Style == wxFONTSTYLE_SLANT )
      si.m_Style = wxFONTSTYLE_ITALIC;
   const bool italic = value(si.m_Style, last.m_Style) == wxFONTSTYLE_ITALIC;
   const bool wasItalic = last.m_Style == wxFONTSTYLE_ITALIC;
   if ( italic && !wasItalic )
      html << "<i>";
   else if ( !italic && wasItalic )
      html << "</i>";

   const bool under = value(si.m_Underline, last.m_Underline) > 0;
   const bool wasUnder = last.m_Underline > 0;
   if ( under && !wasUnder )
      html << "<u>";
   else if ( !under && wasUnder )
      html << "</u>";

   last.Merge(si);
   return html;
}

bool AtLineEnd(const wxLayoutExportStatus *status)
{
   return status->m_iterator == status->m_line->end();
}

} // anonymous namespace

// Returns the next piece of the list and moves status past it, or null at the end; the caller
// deletes the result. In objects mode a piece is one object or line break. In the other modes it
// is a run of text that may span lines, or a single object that does not belong in such a run.
wxLayoutExportObject *wxLayoutExport(wxLayoutExportStatus *status, int mode, int flags)
{
   wxCHECK_MSG(status, nullptr, "status");

   if ( !status->m_line || (AtLineEnd(status) && !status->m_line->GetNextLine()) )
      return nullptr;

   wxLayoutExportObject *exp = new wxLayoutExportObject;

   // The next line is known to exist here, because the end of the last line has already returned
   // null above.
   if ( AtLineEnd(status) && mode == WXLO_EXPORT_MODE_OBJECTS )
   {
      exp->type = WXLO_EXPORTED_LINEBREAK;
      status->m_line = status->m_line->GetNextLine();
      status->m_iterator = status->m_line->begin();
      return exp;
   }

   if ( !AtLineEnd(status) )
   {
      wxLayoutObject *obj = *status->m_iterator;
      if ( mode == WXLO_EXPORT_MODE_OBJECTS || obj->GetType() == WXLO_TYPE_ICON ||
           (obj->GetType() == WXLO_TYPE_CMD && mode != WXLO_EXPORT_MODE_HTML) )
      {
         // The pointer refers to the object still held by the list, not to a copy.
         exp->type = WXLO_EXPORTED_OBJECT;
         exp->content.object = obj;
         ++status->m_iterator;
         return exp;
      }
   }

   const bool html = mode == WXLO_EXPORT_MODE_HTML;
   const char *eol = (flags & WXLO_EXPORT_CRLF) ? "\r\n" : "\n";
   wxString *str = new wxString;
   // Collects text across lines until an icon or the end of the list. A line end is added after
   // the last line too, so lines "ab" and "c" become "ab\nc\n"; running off the last line leaves
   // m_line null, which makes the next call return null.
   while ( status->m_line )
   {
      if ( AtLineEnd(status) )
      {
         if ( html )
            *str << "<br>";
         *str << eol;
         status->m_line = status->m_line->GetNextLine();
         if ( status->m_line )
            status->m_iterator = status->m_line->begin();
         continue;
      }
      wxLayoutObject *obj = *status->m_iterator;
      // Stops without moving the iterator, so the next call finds the icon first and returns it as
      // an object.
      if ( obj->GetType() == WXLO_TYPE_ICON )
         break;
      if ( obj->GetType() == WXLO_TYPE_TEXT )
      {
         const wxString& text = static_cast<wxLayoutObjectText *>(obj)->GetText();
         *str << (html ? HtmlEscape(text) : text);
      }
      else if ( obj->GetType() == WXLO_TYPE_CMD )
      {
         if ( html )
            *str << StyleToHtml(*static_cast<wxLayoutObjectCmd *>(obj)->GetStyle(),
                                status->m_si, status->m_FirstTime);
         status->m_FirstTime = false;
      }
      ++status->m_iterator;
   }

   exp->type = html ? WXLO_EXPORTED_HTML : WXLO_EXPORTED_TEXT;
   exp->content.text = str;
   return exp;
}

// Joins the text pieces and drops the others, so icons and style commands leave no trace in the
// result. Each piece is deleted whatever its type.
wxString wxLayoutExportText(wxLayoutList *list, int flags)
{
   wxString text;
   wxLayoutExportStatus status(list);
   while ( wxLayoutExportObject *exp = wxLayoutExport(&status, WXLO_EXPORT_MODE_TEXT, flags) )
   {
      if ( exp->type == WXLO_EXPORTED_TEXT )
         text << *exp->content.text;
      delete exp;
   }
   return text;
}
