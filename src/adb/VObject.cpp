// The vCard object library: parsing unfolds lines, decodes QUOTED-PRINTABLE
// and character sets and splits structured values into their parts; writing
// does the reverse in the 2.1 form.
#include "adb/VObject.h"

#include "ZFile.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// One node type serves for a card, a property, a part of a structured value and a flag; place in
// the tree and hasValue tell them apart. A node owns its props, which cleanVObject deletes with
// it, but not the object that next points to.
struct VObject
{
   std::string name;
   // Keeps "no value" apart from an empty value: a flag such as HOME has none, and
   // vObjectUStringZValue then gives null instead of "".
   bool hasValue = false;
   std::string value;
   std::vector<VObject *> props;
   VObject *next = nullptr;     // the following top-level object of a file
};

namespace
{
// the structured properties and the names of their parts, in value order
const struct
{
   const char *name;
   // The index here is the index of the field in the value: "N:Doe;Jane" gives F = "Doe" and G =
   // "Jane". Reordering a list changes the meaning of cards both read and written.
   std::vector<const char *> parts;
} gs_structured[] =
{
   { "N", { "F", "G", "ADDN", "NPRE", "NSUF" } },
   { "ORG", { "ORGNAME", "OUN" } },
   { "ADR", { "BOX", "EXT ADD", "STREET", "L", "R", "PC", "C" } },
};

// Null means that the property has a plain value. The comparison is exact, so ParseLine
// upper-cases the name first. The result points into the static table and stays valid.
const std::vector<const char *> *PartsOf(const std::string& name)
{
   for ( const auto& s : gs_structured )
      if ( name == s.name )
         return &s.parts;
   return nullptr;
}

bool SameNoCase(const std::string& a, const char *b)
{
   return strcasecmp(a.c_str(), b) == 0;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a multi-byte character pass
// through unchanged.
std::string Upper(std::string s)
{
   for ( char& c : s )
      if ( c >= 'a' && c <= 'z' )
         c = c - 'a' + 'A';
   return s;
}

int HexDigit(char c)
{
   if ( c >= '0' && c <= '9' )
      return c - '0';
   if ( c >= 'A' && c <= 'F' )
      return c - 'A' + 10;
   if ( c >= 'a' && c <= 'f' )
      return c - 'a' + 10;
   return -1;
}

// Expects soft line breaks to be joined already: each "=" must be followed by two hex digits, and
// "=4A" gives 4 * 16 + 10 = 74, "J". On false, out holds just the part decoded so far.
bool DecodeQP(const std::string& in, std::string& out)
{
   out.clear();
   for ( size_t n = 0; n < in.length(); n++ )
   {
      if ( in[n] != '=' )
      {
         out += in[n];
         continue;
      }
      // A position past the end counts as a bad digit, so a value cut off after "=4" is refused
      // without reading beyond the string.
      const int hi = n + 1 < in.length() ? HexDigit(in[n + 1]) : -1;
      const int lo = n + 2 < in.length() ? HexDigit(in[n + 2]) : -1;
      if ( hi < 0 || lo < 0 )
         return false;
      out += static_cast<char>(hi * 16 + lo);
      n += 2;
   }
   return true;
}

// the parts of a structured value, split at ";" not escaped by "\"
std::vector<std::string> SplitParts(const std::string& value)
{
   // Starting with one empty part makes an empty value one part, and "a;;b" three with the middle
   // one empty, so positions are kept.
   std::vector<std::string> parts(1);
   for ( size_t n = 0; n < value.length(); n++ )
   {
      // Only the escaped ";" is resolved here: "a\;b;c" gives "a;b" and "c". Other backslashes
      // stay for Unescape, which runs on the parts of a 3.0 card afterwards.
      if ( value[n] == '\\' && n + 1 < value.length() && value[n + 1] == ';' )
         parts.back() += value[++n];
      else if ( value[n] == ';' )
         parts.emplace_back();
      else
         parts.back() += value[n];
   }
   return parts;
}

// 3.0 escapes text values
std::string Unescape(const std::string& value)
{
   std::string out;
   for ( size_t n = 0; n < value.length(); n++ )
   {
      // A lone backslash at the very end has nothing to escape and is kept.
      if ( value[n] != '\\' || n + 1 == value.length() )
      {
         out += value[n];
         continue;
      }
      // Taking the character after the backslash along with it means that an escaped backslash
      // followed by "n" gives a backslash and "n", not a line break.
      const char c = value[++n];
      out += (c == 'n' || c == 'N') ? '\n' : c;
   }
   return out;
}

// Without a charset the bytes are taken as UTF-8: they are checked, not converted. An unknown
// charset or bytes that don't fit it give false, and ParseLine then refuses the line.
bool ToUTF8(const std::string& bytes, const std::string& charset, std::string& out)
{
   if ( charset.empty() || SameNoCase(charset, "UTF-8") || SameNoCase(charset, "US-ASCII") )
   {
      // A failed conversion shows as an empty string, so an empty result counts as an error only
      // when there were bytes to convert.
      if ( !bytes.empty() && wxString::FromUTF8(bytes.data(), bytes.length()).empty() )
         return false;
      out = bytes;
      return true;
   }
   wxCSConv conv(charset);
   if ( !conv.IsOk() )
      return false;
   const wxString text(bytes.data(), conv, bytes.length());
   if ( text.empty() && !bytes.empty() )
      return false;
   const wxScopedCharBuffer utf8 = text.utf8_str();
   out.assign(utf8.data(), utf8.length());
   return true;
}

// one unfolded content line into the card; false when it is malformed
bool ParseLine(VObject *card, const std::string& line, bool v3)
{
   // The first colon ends the name and parameters; later ones, as in a URL, belong to the value.
   const size_t colon = line.find(':');
   if ( colon == std::string::npos )
      return false;
   std::vector<std::string> params;
   {
      const std::string left = line.substr(0, colon);
      size_t start = 0;
      // The loop runs one step past the end so that the last piece is stored too. There is thus at
      // least one element, and params[0] below exists even for a line starting with ":".
      for ( size_t n = 0; n <= left.length(); n++ )
         if ( n == left.length() || left[n] == ';' )
         {
            params.push_back(left.substr(start, n - start));
            start = n + 1;
         }
   }
   std::string name = Upper(params[0]);
   // "item1.tel" is "ITEM1.TEL" by now; the last dot is at 5, so six characters go and "TEL" is
   // left.
   const size_t dot = name.rfind('.');
   if ( dot != std::string::npos )
      name.erase(0, dot + 1);           // a group prefix
   // a name is a word: a blank or a control character in it would change
   // what the line means once written back (a leading blank folds it)
   const auto wordChar = [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
   };
   if ( name.empty() || !std::all_of(name.begin(), name.end(), wordChar) )
      return false;
   // a BEGIN or END behind a group or with parameters holds nothing of the
   // card, and written back bare it would begin or end a card
   if ( name == "BEGIN" || name == "END" )
      return true;

   bool qp = false;
   std::string charset;
   std::vector<std::string> flags;
   for ( size_t n = 1; n < params.size(); n++ )
   {
      const std::string& p = params[n];
      const size_t eq = p.find('=');
      // Without "=" eq is npos and substr takes the whole parameter, so key is then the bare word
      // of the 2.1 form. "TEL;HOME;FAX" and "TEL;TYPE=home,fax" end up with the same flags.
      const std::string key = Upper(p.substr(0, eq));
      const std::string val = eq == std::string::npos ? std::string() : p.substr(eq + 1);
      if ( eq == std::string::npos )
      {
         if ( key == "QUOTED-PRINTABLE" )
            qp = true;
         else if ( key == "BASE64" || key == "B" )
            return true;                  // binary data (photos) is not kept
         else if ( !key.empty() )
            flags.push_back(key);
      }
      else if ( key == "TYPE" )
      {
         size_t start = 0;
         for ( size_t m = 0; m <= val.length(); m++ )
            if ( m == val.length() || val[m] == ',' )
            {
               const std::string flag = Upper(val.substr(start, m - start));
               if ( !flag.empty() )
                  flags.push_back(flag);
               start = m + 1;
            }
      }
      else if ( key == "ENCODING" )
      {
         // Any other encoding, such as 8BIT, leaves the value as it stands.
         const std::string enc = Upper(val);
         if ( enc == "QUOTED-PRINTABLE" )
            qp = true;
         else if ( enc == "BASE64" || enc == "B" )
            return true;
      }
      else if ( key == "CHARSET" )
         charset = val;
   }

   // The order matters: quoted-printable gives bytes, the charset turns them into text, and only
   // then is the text split. Split earlier, a byte inside a multi-byte character could be taken
   // for a separator.
   std::string raw = line.substr(colon + 1), bytes, value;
   if ( qp )
   {
      if ( !DecodeQP(raw, bytes) )
         return false;
      // a line break is CR LF in the card, LF in the book
      for ( size_t pos; (pos = bytes.find("\r\n")) != std::string::npos; )
         bytes.erase(pos, 1);
   }
   else
      bytes = raw;
   if ( !ToUTF8(bytes, charset, value) )
      return false;

   // Nothing below fails, so a false return has left the card unchanged.
   VObject *prop;
   if ( const std::vector<const char *> *parts = PartsOf(name) )
   {
      prop = addProp(card, name.c_str());
      const std::vector<std::string> values = SplitParts(value);
      for ( size_t n = 0; n < values.size(); n++ )
      {
         // Unescaping must follow the split, which needs the backslashes to tell a literal ";"
         // from a separator.
         const std::string part = v3 ? Unescape(values[n]) : values[n];
         // An empty part gets no object; WriteProperty leaves its field empty again, so the others
         // keep their places.
         if ( part.empty() )
            continue;
         if ( n < parts->size() )
            addPropValue(prop, (*parts)[n], part.c_str());
         else                           // more units of the organisation
         {
            // "ORG:A;B;C" has more fields than names: ORGNAME becomes "A", OUN first "B" and then
            // "B;C". If the earlier unit was empty, the part is created here.
            VObject *last = isAPropertyOf(prop, parts->back());
            if ( last )
               last->value += ";" + part;
            else
               addPropValue(prop, parts->back(), part.c_str());
         }
      }
   }
   else
      prop = addPropValue(card, name.c_str(), (v3 ? Unescape(value) : value).c_str());
   // Flags go into the same list as the parts of a structured value; a name already there isn't
   // added twice.
   for ( const std::string& flag : flags )
      if ( !isAPropertyOf(prop, flag.c_str()) )
         addProp(prop, flag.c_str());
   return true;
}

// Looks only before the first colon, so the words in a value don't count. This also works on a
// line still being joined, as the parameters come first.
bool UsesQP(const std::string& line)
{
   const size_t colon = line.find(':');
   const std::string left = Upper(line.substr(0, colon));
   return colon != std::string::npos && left.find("QUOTED-PRINTABLE") != std::string::npos;
}

// The line is an index counted from 0, hence the + 1. The name may be null for text that came from
// no file.
void Warn(const char *fname, size_t line)
{
   wxLogWarning(_("Malformed vCard at line %d of the file '%s' ignored."),
                static_cast<int>(line + 1), wxString::FromUTF8(fname ? fname : ""));
}

// ----------------------------------------------------------------------------
// writing
// ----------------------------------------------------------------------------

bool IsFlag(const VObject *p)
{
   // A part always has a value, so it isn't taken for a flag. QUOTED-PRINTABLE is left out because
   // WriteProperty chooses the encoding from the value itself.
   return !p->hasValue && p->props.empty() && p->name != "QUOTED-PRINTABLE";
}

std::string EscapePart(const std::string& part)
{
   std::string out;
   for ( char c : part )
   {
      if ( c == ';' )
         out += '\\';
      out += c;
   }
   return out;
}

// The column is the number of characters already on the current output line, so that the text
// before the value counts towards the line length.
void AppendQP(std::string& out, const std::string& value, size_t column)
{
   static const char hex[] = "0123456789ABCDEF";
   // The byte must be unsigned: a negative char would give a wrong index into hex. 0xC3 gives
   // "=C3".
   for ( unsigned char c : value )
   {
      std::string piece;
      // A line feed is written as CR LF and a carriage return is dropped, so "\n" and "\r\n" in
      // the book give the same card, and ParseLine reads both back as "\n".
      if ( c == '\n' )
         piece = "=0D=0A";
      else if ( c == '\r' )
         continue;
      else if ( c < 0x20 || c >= 0x7F || c == '=' )
         piece = { '=', hex[c >> 4], hex[c & 15] };
      else
         piece = static_cast<char>(c);
      // a soft break keeps lines short; "=XX" is never split
      if ( column + piece.length() > 75 )
      {
         // At column 73 a three-character "=C3" would reach 76, so the break comes first. With its
         // "=" a continuation line has 76 characters at most.
         out += "=\r\n";
         column = 0;
      }
      out += piece;
      column += piece.length();
   }
}

void WriteProperty(std::string& out, const VObject *p)
{
   std::string value;
   if ( const std::vector<const char *> *parts = PartsOf(p->name) )
   {
      // Missing parts stay empty to hold their places: an N with only G set to "Jane" is written
      // as ";Jane;;;".
      std::vector<std::string> values(parts->size());
      for ( size_t n = 0; n < parts->size(); n++ )
         if ( const VObject *part = isAPropertyOf(const_cast<VObject *>(p), (*parts)[n]) )
            values[n] = EscapePart(part->value);
      for ( size_t n = 0; n < values.size(); n++ )
         value += (n ? ";" : "") + values[n];
   }
   else
      value = p->value;

   std::string line = p->name;
   for ( const VObject *sub : p->props )
      if ( IsFlag(sub) )
         line += ";" + sub->name;
   const bool nonAscii = std::any_of(value.begin(), value.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
   // A raw line break would end the content line, so such a value must be encoded, as is one
   // longer than 900. Other text goes out as it is, non-ASCII characters included, with just the
   // charset named.
   const bool qp = value.find('\n') != std::string::npos ||
                   value.find('\r') != std::string::npos || value.length() > 900;
   if ( nonAscii )
      line += ";CHARSET=UTF-8";
   if ( qp )
   {
      line += ";ENCODING=QUOTED-PRINTABLE:";
      out += line;
      // The property starts its own line, so its length is the column:
      // "NOTE;ENCODING=QUOTED-PRINTABLE:" takes 31, leaving room for 44 plain characters before
      // the first soft break.
      AppendQP(out, value, line.length());
   }
   else
      out += line + ":" + value;
   out += "\r\n";
}
} // namespace

// ----------------------------------------------------------------------------
// objects
// ----------------------------------------------------------------------------

VObject *newVObject(const char *name)
{
   VObject *o = new VObject;
   o->name = name ? name : "";
   return o;
}

// The new object belongs to o. Names aren't checked for duplicates, as a card may hold several TEL
// lines.
VObject *addProp(VObject *o, const char *name)
{
   VObject *p = newVObject(name);
   o->props.push_back(p);
   return p;
}

VObject *addPropValue(VObject *o, const char *name, const char *value)
{
   VObject *p = addProp(o, name);
   setVObjectStringZValue(p, value);
   return p;
}

// Gives the first match among the direct children, ignoring case; the object still belongs to o.
VObject *isAPropertyOf(VObject *o, const char *name)
{
   if ( !o || !name )
      return nullptr;
   for ( VObject *p : o->props )
      if ( SameNoCase(p->name, name) )
         return p;
   return nullptr;
}

// On 1 the property and everything below it are deleted. On 0 it wasn't a direct child of o and
// still exists.
int delVObjectProp(VObject *o, VObject *prop)
{
   auto it = std::find(o->props.begin(), o->props.end(), prop);
   if ( it == o->props.end() )
      return 0;
   // Later properties move down one place, so an iterator that has just returned prop would skip
   // the one after it.
   o->props.erase(it);
   cleanVObject(prop);
   return 1;
}

const char *vObjectName(const VObject *o)
{
   return o->name.c_str();
}

int vObjectValueType(const VObject *o)
{
   return o->hasValue ? VCVT_STRINGZ : VCVT_NOVALUE;
}

const char *vObjectUStringZValue(const VObject *o)
{
   return o->hasValue ? o->value.c_str() : nullptr;
}

// The copy comes from strdup and must be released with deleteStr, not with delete.
char *fakeCString(const char *s)
{
   return s ? strdup(s) : nullptr;
}

void deleteStr(char *s)
{
   free(s);
}

// A null value is stored as an empty string and still counts as a value.
void setVObjectStringZValue(VObject *o, const char *value)
{
   o->hasValue = true;
   o->value = value ? value : "";
}

void initPropIterator(VObjectIterator *i, VObject *o)
{
   i->object = o;
   i->next = 0;
}

int moreIteration(const VObjectIterator *i)
{
   return i->object && i->next < i->object->props.size();
}

VObject *nextVObject(VObjectIterator *i)
{
   return moreIteration(i) ? i->object->props[i->next++] : nullptr;
}

VObject *nextVObjectInList(const VObject *o)
{
   return o ? o->next : nullptr;
}

// Doesn't follow next, so a loop over a list must fetch the next card before cleaning this one. A
// child still listed in its parent must go through delVObjectProp instead, or the parent keeps a
// dangling pointer.
void cleanVObject(VObject *o)
{
   if ( !o )
      return;
   for ( VObject *p : o->props )
      cleanVObject(p);
   delete o;
}

// Nothing to free: each object holds its own strings, and there is no shared table.
void cleanStrTbl()
{
}

// ----------------------------------------------------------------------------
// files
// ----------------------------------------------------------------------------

VObject *Parse_MIME_FromString(const std::string& text, const char *fname)
{
   // Cutting the text into physical lines first lets the unfolding look one line ahead and the
   // warnings give a line number. Both CR LF and LF end a line.
   std::vector<std::string> lines;
   for ( size_t start = 0; start < text.length(); )
   {
      size_t end = text.find('\n', start);
      if ( end == std::string::npos )
         end = text.length();
      std::string line = text.substr(start, end - start);
      if ( !line.empty() && line.back() == '\r' )
         line.pop_back();
      lines.push_back(line);
      start = end + 1;
   }

   // The tail is the link to fill next, so cards are appended in file order with no special case
   // for the first. The caller owns the list, which is null if no card was complete.
   VObject *head = nullptr, **tail = &head, *card = nullptr;
   // Once bad is set, the rest of the card is skipped up to its END and the whole card dropped.
   // Until a VERSION line says otherwise, lines are read as 2.1.
   bool bad = false, v3 = false;
   size_t cardStart = 0, cardSize = 0;
   for ( size_t n = 0; n < lines.size(); n++ )
   {
      const size_t first = n;
      std::string line = lines[n];
      for ( ;; )
      {
         // a soft line break first: the line after it is data, a blank
         // starting it included, not a folded continuation
         if ( !line.empty() && line.back() == '=' && UsesQP(line) && n + 1 < lines.size() )
         {
            line.pop_back();
            line += lines[++n];
         }
         else if ( n + 1 < lines.size() && !lines[n + 1].empty() &&
                   (lines[n + 1][0] == ' ' || lines[n + 1][0] == '\t') )
            line += lines[++n].substr(1);
         else
            break;
         // Joining stops once the line is too long; the test below then marks the card as bad, so
         // the lines left over do no harm.
         if ( line.length() > VOBJECT_MAX_LINE )
            break;
      }

      const std::string upper = Upper(line);
      if ( !card )
      {
         if ( upper.compare(0, 6, "BEGIN:") == 0 && SameNoCase(line.substr(6), "VCARD") )
         {
            card = newVObject(line.substr(6).c_str());
            bad = v3 = false;
            cardStart = first;
            cardSize = 0;
         }
         continue;
      }
      if ( upper == "BEGIN:VCARD" )
      {
         // the card before had no END: it goes, this one starts
         Warn(fname, cardStart);
         cleanVObject(card);
         card = newVObject(line.substr(6).c_str());
         bad = v3 = false;
         cardStart = first;
         cardSize = 0;
         continue;
      }
      if ( upper == "END:VCARD" )
      {
         if ( bad )
         {
            Warn(fname, cardStart);
            cleanVObject(card);
         }
         else
         {
            *tail = card;
            tail = &card->next;
         }
         card = nullptr;
         continue;
      }
      // Counted before the tests, so the line that takes the card over the limit is itself
      // refused.
      cardSize += line.length();
      if ( bad || line.empty() )
         continue;
      // A null character is refused because values are passed on as C strings and would be cut
      // there. BEGIN with anything but VCARD would open a nested object, which isn't supported.
      if ( line.length() > VOBJECT_MAX_LINE || cardSize > VOBJECT_MAX_CARD ||
           line.find('\0') != std::string::npos || upper.compare(0, 6, "BEGIN:") == 0 )
      {
         bad = true;
         continue;
      }
      if ( upper.compare(0, 8, "VERSION:") == 0 )
      {
         // Any version but exactly "2.1" turns on the 3.0 escapes. The line itself isn't stored,
         // as the writer puts out its own.
         v3 = line.substr(8) != "2.1";
         continue;
      }
      if ( !ParseLine(card, line, v3) )
         bad = true;
   }
   if ( card )
   {
      Warn(fname, cardStart);          // no END
      cleanVObject(card);
   }
   return head;
}

VObject *Parse_MIME_FromFileName(const char *fname)
{
   wxFFile file;
   {
      // The silence ends with this block, so the warnings about malformed cards are still shown.
      wxLogNull noLog;     // the caller tells of a file without cards
      if ( !file.Open(wxString::FromUTF8(fname), "rb") )
         return nullptr;
   }
   std::string text;
   char buf[65536];
   size_t got;
   while ( (got = file.Read(buf, sizeof(buf))) > 0 )
      text.append(buf, got);
   return Parse_MIME_FromString(text, fname);
}

// Appends to out, so several cards can be collected in one string.
void writeVObjectToString(std::string& out, const VObject *card)
{
   out += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
   for ( const VObject *p : card->props )
      if ( p->name != "VERSION" )
         WriteProperty(out, p);
   out += "END:VCARD\r\n";
}

// The card is complete in memory before the file is written, and anything but ZAtomicWrite_Ok is
// reported as false.
bool writeVObjectToFile(const char *fname, const VObject *card)
{
   std::string out;
   writeVObjectToString(out, card);
   return ZWriteFileAtomically(wxString::FromUTF8(fname), out) == ZAtomicWrite_Ok;
}
