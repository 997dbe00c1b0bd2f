// X-Face conversions through libcompface.
#include "XFace.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <compface.h>
}

namespace
{

// One row packs into 48 / 8 = 6 bytes, so a whole picture is 6 * 48 = 288 bytes of bits.
const int FACE_SIZE = 48;
const int FACE_ROW_BYTES = FACE_SIZE / 8;

// the buffers libcompface works in, with their terminating NUL
const size_t HEADER_BUFFER = 2500;
// In the layout ReadPbm() writes, a row is three 7-character words and a line feed, so a picture
// takes 48 * 22 = 1056 characters.
const size_t DATA_BUFFER = 5000;
// no picture needs more than a third of this: longer values are hostile
const size_t HEADER_MAX = 2000;

// libcompface works on global state
std::mutex gs_compfaceLock;

// While this is null, CreateFromFile() reads pictures through ReadPbm().
XFaceImageLoader gs_imageLoader = nullptr;

// Allocates with new[] because Reset() releases both members with delete []. The extra byte takes
// the terminating NUL along.
char *CopyOf(const std::string& s)
{
   char *p = new char[s.size() + 1];
   memcpy(p, s.c_str(), s.size() + 1);
   return p;
}

// Only a bare LF gets a CR, so "a\nb\r\nc" becomes "a\r\nb\r\nc". Testing p == text first keeps
// p[-1] from reading before the string.
std::string ToCRLF(const char *text)
{
   std::string out;
   for ( const char *p = text; *p; p++ )
   {
      if ( *p == '\n' && (p == text || p[-1] != '\r') )
         out += '\r';
      out += *p;
   }
   return out;
}

// ---------------------------------------------------------------------------
// the reader serving without an image loader
// ---------------------------------------------------------------------------

void SkipSpaceAndComments(const std::string& s, size_t *pos)
{
   while ( *pos < s.size() )
   {
      if ( s[*pos] == '#' )
      {
         // Stops on the line feed itself, which the next turn of the outer loop skips as white
         // space.
         while ( *pos < s.size() && s[*pos] != '\n' )
            ++*pos;
      }
      else if ( isspace((unsigned char)s[*pos]) )
         ++*pos;
      else
         break;
   }
}

bool ReadNumber(const std::string& s, size_t *pos, long *value)
{
   SkipSpaceAndComments(s, pos);
   if ( *pos >= s.size() || !isdigit((unsigned char)s[*pos]) )
      return false;
   *value = 0;
   // The bound keeps the value from overflowing: from at most 99999 one more digit gives at most
   // 999999. Digits left unread do no harm, as such a number already fails the comparison with 48.
   while ( *pos < s.size() && isdigit((unsigned char)s[*pos]) && *value < 100000 )
      *value = *value * 10 + (s[(*pos)++] - '0');
   return true;
}

// a 48x48 PBM as bitmap data
bool ReadPbm(const std::string& s, std::string *data)
{
   // P1 holds the pixels as the characters 0 and 1, P4 as packed bits.
   if ( s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '4') )
      return false;

   size_t pos = 2;
   long w, h;
   if ( !ReadNumber(s, &pos, &w) || !ReadNumber(s, &pos, &h) ||
        w != FACE_SIZE || h != FACE_SIZE )
      return false;

   std::vector<unsigned char> bits(FACE_ROW_BYTES * FACE_SIZE, 0);
   if ( s[1] == '4' )
   {
      pos++;   // the one white space character before the raster
      if ( s.size() < pos + bits.size() )
         return false;
      memcpy(bits.data(), s.data() + pos, bits.size());
   }
   else
   {
      for ( int i = 0; i < FACE_SIZE * FACE_SIZE; i++ )
      {
         SkipSpaceAndComments(s, &pos);
         if ( pos >= s.size() || (s[pos] != '0' && s[pos] != '1') )
            return false;
         // The leftmost pixel is the highest bit, as in P4. Pixel 10 sets 0x80 >> 2 = 0x20 in
         // bits[1]. The digits need no space between them.
         if ( s[pos++] == '1' )
            bits[i / 8] |= 0x80 >> (i % 8);
      }
   }

   data->clear();
   for ( int row = 0; row < FACE_SIZE; row++ )
   {
      // Two bytes make one word, high byte first: 0x80 and 0x01 are written as "0x8001,".
      for ( int word = 0; word < FACE_ROW_BYTES / 2; word++ )
      {
         char tmp[16];
         snprintf(tmp, sizeof(tmp), "0x%02X%02X,", bits[row * FACE_ROW_BYTES + 2 * word],
                  bits[row * FACE_ROW_BYTES + 2 * word + 1]);
         *data += tmp;
      }
      *data += '\n';
   }
   return true;
}

// a file that holds the X-Face text itself (with or without "X-Face:")
bool ReadFaceText(const std::string& s, std::string *face)
{
   std::string text = s;
   if ( text.compare(0, 7, "X-Face:") == 0 || text.compare(0, 7, "x-face:") == 0 )
      text.erase(0, 7);

   face->clear();
   for ( char c : text )
   {
      // Folding is dropped, so a value spread over several lines gives one unbroken text.
      if ( c == '\r' || c == '\n' || c == ' ' || c == '\t' )
         continue;
      if ( c < FIRSTPRINT || c > LASTPRINT )
         return false;
      *face += c;
   }
   if ( face->empty() || face->size() >= HEADER_MAX )
      return false;

   // only text that libcompface reads back and compresses again to the same
   // text is a picture: its reader takes almost anything
   XFace decoded;
   if ( !decoded.CreateFromXFace(face->c_str()) )
      return false;
   XFace again;
   if ( !again.CreateFromData(decoded.GetData().mb_str(wxConvISO8859_1)) )
      return false;
   // GetHeaderLine() leaves out white space just as the loop above does, so line breaks put in by
   // the library can't make the texts differ.
   return std::string(again.GetHeaderLine().mb_str(wxConvISO8859_1)) == *face;
}

} // anonymous namespace

XFaceImageLoader XFace_SetImageLoader(XFaceImageLoader loader)
{
   // Handing back the previous loader lets a caller restore it later.
   XFaceImageLoader old = gs_imageLoader;
   gs_imageLoader = loader;
   return old;
}

XFace::XFace() : m_initialised(false), m_xface(nullptr), m_data(nullptr) { }

XFace::~XFace()
{
   Reset();
}

// The pointers must be cleared as well as freed: every Create method starts here and the
// destructor comes here again.
void XFace::Reset()
{
   delete [] m_xface;
   delete [] m_data;
   m_xface = nullptr;
   m_data = nullptr;
   m_initialised = false;
}

// Because of the Reset() at the start, a failure leaves the object empty instead of keeping the
// previous picture.
bool XFace::CreateFromXFace(const char *xface)
{
   Reset();
   if ( !xface )
      return false;

   // a value longer than any picture never reaches libcompface
   const size_t len = strlen(xface);
   if ( len >= HEADER_MAX )
      return false;

   // uncompface() replaces the header text with the longer data text in the same buffer, hence the
   // larger size. The zero fill also terminates the copied text.
   std::vector<char> buf(DATA_BUFFER, '\0');
   memcpy(buf.data(), xface, len);
   {
      std::lock_guard<std::mutex> lock(gs_compfaceLock);
      if ( uncompface(buf.data()) < 0 )
         return false;
   }
   buf[DATA_BUFFER - 1] = '\0';

   m_data = CopyOf(buf.data());
   m_xface = CopyOf(ToCRLF(xface));
   m_initialised = true;
   return true;
}

bool XFace::CreateFromData(const char *data)
{
   Reset();
   if ( !data )
      return false;

   const size_t len = strlen(data);
   if ( len >= HEADER_BUFFER )
      return false;

   // The data is kept as the caller wrote it, so GetData() returns this very text and not a form
   // normalised by the library.
   m_data = CopyOf(data);

   // compface() reads the data from the buffer and writes the header text
   // into it
   std::vector<char> buf(HEADER_BUFFER, '\0');
   memcpy(buf.data(), data, len);
   {
      std::lock_guard<std::mutex> lock(gs_compfaceLock);
      // This is a global of the library, so it is set under the same lock as the call it applies
      // to.
      compface_xbitmap = 0;
      if ( compface(buf.data()) < 0 )
      {
         // m_data is already filled here and has to go, or a failed object would still hand out
         // data.
         Reset();
         return false;
      }
   }
   buf[HEADER_BUFFER - 1] = '\0';

   m_xface = CopyOf(ToCRLF(buf.data()));
   m_initialised = true;
   return true;
}

bool XFace::CreateFromFile(const wxString& filename)
{
   Reset();

   std::string content;
   {
      wxFFile file;
      // Keeps wxWidgets from reporting a file that can't be opened or read; the caller learns of
      // it from the return value.
      wxLogNull quiet;
      if ( !filename.empty() && file.Open(filename, "rb") )
      {
         const wxFileOffset length = file.Length();
         // An empty or larger file leaves content empty. Without a loader that means failure,
         // while a loader still gets its try below.
         if ( length > 0 && length <= 64 * 1024 )
         {
            content.assign((size_t)length, '\0');
            // A short read counts as no read, so a partial file is never interpreted.
            if ( file.Read(&content[0], content.size()) != content.size() )
               content.clear();
         }
      }
   }

   // a stored header text is the picture already
   std::string face;
   if ( !content.empty() && ReadFaceText(content, &face) )
      return CreateFromXFace(face.c_str());

   std::string data;
   if ( gs_imageLoader )
   {
      wxString loaded;
      // The loader receives the name and not the content read above, and its result must be bitmap
      // data as CreateFromData() takes it.
      if ( !gs_imageLoader(filename, &loaded) )
         return false;
      data = std::string(loaded.mb_str(wxConvISO8859_1));
   }
   else if ( content.empty() || !ReadPbm(content, &data) )
   {
      return false;
   }
   return CreateFromData(data.c_str());
}

wxString XFace::GetHeaderLine() const
{
   // one header value: the sender folds it itself
   wxString line;
   if ( m_xface )
   {
      // The cast keeps bytes above 127 from turning negative before they become characters.
      for ( const char *p = m_xface; *p; p++ )
         if ( *p != '\r' && *p != '\n' && *p != ' ' && *p != '\t' )
            line += wxUniChar((unsigned char)*p);
   }
   return line;
}

wxString XFace::GetData() const
{
   return m_data ? wxString(m_data, wxConvISO8859_1) : wxString();
}

bool XFace::CreateXpm(char ***xpm) const
{
   if ( !xpm || !m_data )
      return false;

   // Three heading lines, 48 rows and the closing null pointer make 52 entries. The caller
   // releases the array with FreeXpm().
   char **lines = static_cast<char **>(malloc(sizeof(char *) * (3 + FACE_SIZE + 1)));
   if ( !lines )
      return false;
   int n = 0;
   // Width, height, number of colours and characters per pixel. Set bits are drawn as '#', which
   // is black.
   lines[n++] = strdup(" 48 48 2 1");
   lines[n++] = strdup("# c #000000");
   lines[n++] = strdup(". c #ffffff");

   // the tokens between ",", line feeds and carriage returns
   std::vector<std::string> tokens;
   std::string current;
   for ( const char *p = m_data; ; p++ )
   {
      if ( !*p || *p == ',' || *p == '\n' || *p == '\r' )
      {
         tokens.push_back(current);
         current.clear();
         if ( !*p )
            break;
      }
      else
         current += *p;
   }

   size_t next = 0;
   // In "0x1111,0x2222,0x3333,\n0x4444," the token between the third comma and the line feed is
   // empty, and the first call for the next row steps over it. Once the tokens run out, it returns
   // empty strings and the remaining rows become white.
   auto nextToken = [&]() -> std::string
   {
      if ( next >= tokens.size() )
         return std::string();
      std::string t = tokens[next++];
      // the empty one between a "," and its line end: once, the next
      if ( t.empty() && next < tokens.size() )
         t = tokens[next++];
      return t;
   };

   for ( int row = 0; row < FACE_SIZE; row++ )
   {
      std::string line;
      for ( int w = 0; w < 3; w++ )
      {
         const std::string t = nextToken();
         // Starts behind "0x" and takes at most four digits, so "0x8001" gives '#', fourteen '.'
         // and '#'.
         for ( size_t i = 2; i < t.size() && i < 6; i++ )
         {
            const int c = tolower((unsigned char)t[i]);
            int v;
            if ( c >= '0' && c <= '9' )
               v = c - '0';
            else if ( c >= 'a' && c <= 'f' )
               v = c - 'a' + 10;
            else
               continue;
            for ( int bit = 3; bit >= 0; bit-- )
               line += (v >> bit) & 1 ? '#' : '.';
         }
      }
      // rows stay 48 wide whatever the data held
      line.resize(FACE_SIZE, '.');
      lines[n++] = strdup(line.c_str());
   }
   // FreeXpm() finds the end of the array by this null.
   lines[n] = nullptr;
   *xpm = lines;
   return true;
}

void XFace::FreeXpm(char **xpm)
{
   if ( !xpm )
      return;
   for ( char **p = xpm; *p; p++ )
      free(*p);
   free(xpm);
}
