// The records of work under way (see ProgressRecord.h).
#include "ProgressRecord.h"

#include "ZAppBase.h"
#include "ZFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace
{

bool IsWordChar(char c)
{
   return c > ' ' && c != 0x7F;
}

std::string LineText(const ProgressRecord::Line& line)
{
   std::string text;
   for ( const std::string& word : line )
   {
      if ( !text.empty() )
         text += ' ';
      text += word;
   }
   return text + '\n';
}

bool IsWellFormed(const ProgressRecord::Line& line)
{
   if ( line.empty() )
      return false;
   for ( const std::string& word : line )
   {
      if ( word.empty() )
         return false;
      for ( char c : word )
      {
         if ( !IsWordChar(c) )
            return false;
      }
   }
   return true;
}

} // anonymous namespace

ProgressRecord::ProgressRecord(const wxString& name)
{
   wxString dir = zApp ? zApp->GetLocalDir() : wxString();
   if ( dir.empty() )
      dir = wxGetHomeDir() + "/.zelmarin";
   if ( !dir.EndsWith("/") )
      dir += "/";
   wxString file = name;
   file.Replace("/", "_");
   if ( file.empty() || file == "." || file == ".." )
      file = "_";
   m_path = dir + "progress/" + file;
}

bool ProgressRecord::Exists() const
{
   return wxFileName::FileExists(m_path);
}

bool ProgressRecord::Add(const std::vector<Line>& lines)
{
   std::string data;
   for ( const Line& line : lines )
   {
      wxCHECK_MSG( IsWellFormed(line), false, "ProgressRecord: bad line" );
      data += LineText(line);
   }
   if ( data.empty() )
      return true;
   if ( ZAppendAndSync(m_path, data) )
      return true;
   wxLogError(_("The record '%s' could not be written: %s"), m_path,
              wxString(strerror(errno)));
   return false;
}

std::vector<ProgressRecord::Line> ProgressRecord::Read() const
{
   std::vector<Line> lines;
   std::string data;
   if ( !Exists() || !ZReadWholeFile(m_path, &data) )
      return lines;

   size_t number = 0;
   for ( size_t pos = 0; pos < data.size(); )
   {
      number++;
      const size_t eol = data.find('\n', pos);
      if ( eol == std::string::npos )
      {
         // the write a kill cut short
         wxLogWarning(_("The last line of the record '%s' is incomplete and was ignored."),
                      m_path);
         break;
      }

      const std::string text = data.substr(pos, eol - pos);
      Line line;
      for ( size_t start = 0; ; )
      {
         const size_t blank = text.find(' ', start);
         line.push_back(text.substr(start, blank == std::string::npos ? blank : blank - start));
         if ( blank == std::string::npos )
            break;
         start = blank + 1;
      }
      if ( IsWellFormed(line) )
         lines.push_back(line);
      else
         wxLogWarning(_("Line %lu of the record '%s' is damaged and was ignored."),
                      (unsigned long)number, m_path);
      pos = eol + 1;
   }
   return lines;
}

bool ProgressRecord::Replace(const std::vector<Line>& lines)
{
   if ( lines.empty() )
   {
      if ( !Exists() || wxRemoveFile(m_path) )
         return true;
      wxLogError(_("The record '%s' could not be removed."), m_path);
      return false;
   }

   std::string data;
   for ( const Line& line : lines )
   {
      wxCHECK_MSG( IsWellFormed(line), false, "ProgressRecord: bad line" );
      data += LineText(line);
   }
   if ( ZWriteFileAtomically(m_path, data) == ZAtomicWrite_Ok )
      return true;
   wxLogError(_("The record '%s' could not be written: %s"), m_path,
              wxString(strerror(errno)));
   return false;
}

std::string ProgressRecord::UniqueToken()
{
   static std::atomic<unsigned long> s_counter{0};
   return std::to_string((long)getpid()) + "." + std::to_string((long long)time(nullptr)) +
          "." + std::to_string(++s_counter);
}

std::string ProgressRecord::ToWord(const std::string& text)
{
   if ( text.empty() )
      return "-";
   std::string word;
   for ( const unsigned char c : text )
   {
      if ( c <= ' ' || c >= 0x7F || c == '%' || (c == '-' && text.size() == 1) )
      {
         char hex[4];
         snprintf(hex, sizeof(hex), "%%%02X", c);
         word += hex;
      }
      else
         word += char(c);
   }
   return word;
}

std::string ProgressRecord::FromWord(const std::string& word)
{
   if ( word == "-" )
      return std::string();
   std::string text;
   for ( size_t i = 0; i < word.size(); i++ )
   {
      unsigned int c;
      if ( word[i] == '%' && i + 2 < word.size() &&
           sscanf(word.c_str() + i + 1, "%2X", &c) == 1 )
      {
         text += char(c);
         i += 2;
      }
      else
         text += word[i];
   }
   return text;
}
