// X-Face header text through libcompface.
#include "XFace.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <compface.h>
}

namespace
{

const int FACE_SIZE = 48;
const int FACE_ROW_BYTES = FACE_SIZE / 8;

// libcompface works on global state
std::mutex gs_compfaceLock;

// the room compface() and uncompface() need: the hex form of the bitmap is the
// larger of the two
const size_t FACE_BUFFER = 8192;

void SkipSpaceAndComments(const std::string& s, size_t *pos)
{
   while ( *pos < s.size() )
   {
      if ( s[*pos] == '#' )
      {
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
   while ( *pos < s.size() && isdigit((unsigned char)s[*pos]) && *value < 100000 )
      *value = *value * 10 + (s[(*pos)++] - '0');
   return true;
}

// a 48x48 PBM into rows of bits
bool ReadPbm(const std::string& s, std::vector<unsigned char> *bits)
{
   if ( s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '4') )
      return false;

   size_t pos = 2;
   long w, h;
   if ( !ReadNumber(s, &pos, &w) || !ReadNumber(s, &pos, &h) ||
        w != FACE_SIZE || h != FACE_SIZE )
      return false;

   bits->assign(FACE_ROW_BYTES * FACE_SIZE, 0);
   if ( s[1] == '4' )
   {
      pos++;   // the one white space character before the raster
      if ( s.size() < pos + bits->size() )
         return false;
      memcpy(bits->data(), s.data() + pos, bits->size());
      return true;
   }

   for ( int i = 0; i < FACE_SIZE * FACE_SIZE; i++ )
   {
      SkipSpaceAndComments(s, &pos);
      if ( pos >= s.size() || (s[pos] != '0' && s[pos] != '1') )
         return false;
      if ( s[pos++] == '1' )
         (*bits)[i / 8] |= 0x80 >> (i % 8);
   }
   return true;
}

// the X-Face text of a file, when it is valid
bool ReadFaceText(const std::string& s, std::string *face)
{
   std::string text = s;
   if ( text.compare(0, 7, "X-Face:") == 0 || text.compare(0, 7, "x-face:") == 0 )
      text.erase(0, 7);

   face->clear();
   for ( char c : text )
   {
      if ( c == '\r' || c == '\n' || c == ' ' || c == '\t' )
         continue;
      if ( c < FIRSTPRINT || c > LASTPRINT )
         return false;
      *face += c;
   }
   if ( face->empty() || face->size() > FACE_BUFFER / 4 )
      return false;

   // only text that libcompface reads back and compresses again to the same
   // text is a picture: its reader takes almost anything
   std::vector<char> buf(FACE_BUFFER, '\0');
   memcpy(buf.data(), face->data(), face->size());
   std::lock_guard<std::mutex> lock(gs_compfaceLock);
   if ( uncompface(buf.data()) < 0 )
      return false;
   compface_xbitmap = 0;
   if ( compface(buf.data()) < 0 )
      return false;

   std::string again;
   for ( const char *p = buf.data(); *p; p++ )
   {
      if ( *p != '\n' && *p != '\r' && *p != ' ' && *p != '\t' )
         again += *p;
   }
   return again == *face;
}

} // anonymous namespace

bool XFace::CreateFromBitmap(const unsigned char *bits)
{
   // compface() reads the bitmap as the hex words that uncompface() writes
   std::string hex;
   hex.reserve(FACE_BUFFER);
   for ( int row = 0; row < FACE_SIZE; row++ )
   {
      for ( int word = 0; word < FACE_ROW_BYTES / 2; word++ )
      {
         char tmp[16];
         snprintf(tmp, sizeof(tmp), "0x%02X%02X,",
                  bits[row * FACE_ROW_BYTES + 2 * word],
                  bits[row * FACE_ROW_BYTES + 2 * word + 1]);
         hex += tmp;
      }
      hex += '\n';
   }

   std::vector<char> buf(FACE_BUFFER, '\0');
   memcpy(buf.data(), hex.data(), hex.size());
   {
      std::lock_guard<std::mutex> lock(gs_compfaceLock);
      compface_xbitmap = 0;
      if ( compface(buf.data()) < 0 )
         return false;
   }

   // compface() folds its text into indented lines; the header folds on its own
   std::string face;
   for ( const char *p = buf.data(); *p; p++ )
   {
      if ( *p != '\n' && *p != '\r' && *p != ' ' && *p != '\t' )
         face += *p;
   }
   m_header = wxString(face.data(), wxConvISO8859_1, face.size());
   return !face.empty();
}

bool XFace::CreateFromFile(const wxString& filename)
{
   m_header.clear();

   wxFFile file;
   {
      wxLogNull quiet;
      if ( !file.Open(filename, "rb") )
         return false;
   }

   const wxFileOffset length = file.Length();
   if ( length <= 0 || length > 64 * 1024 )
      return false;

   std::string data((size_t)length, '\0');
   if ( file.Read(&data[0], data.size()) != data.size() )
      return false;

   std::vector<unsigned char> bits;
   if ( ReadPbm(data, &bits) )
      return CreateFromBitmap(bits.data());

   std::string face;
   if ( !ReadFaceText(data, &face) )
      return false;

   m_header = wxString(face.data(), wxConvISO8859_1, face.size());
   return true;
}
