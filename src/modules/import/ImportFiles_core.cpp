// What the importers of other mail programs share.
#include "modules/import/ImportFiles.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "SafeName.h"
#include "strutil.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace
{

// Turns a file's bytes into checked lines and gives importers one way to report option writes,
// refused folder names and new folders. Data runs from ImportReadLines() through
// ImportSplitLines() to MakeLine(), which tests for NUL, then length, then encoding, so a line
// carries only the first reason that applies. Empty text from non-empty bytes is the sign of a
// failed UTF-8 conversion. The Latin-1 fallback is decided line by line, so one file may mix both
// encodings. Nothing is kept between calls.
ImportLine MakeLine(const std::string& bytes, ImportEncoding encoding)
{
   ImportLine line;
   line.indented = !bytes.empty() && (bytes[0] == ' ' || bytes[0] == '\t');
   if ( bytes.find('\0') != std::string::npos )
      line.refusal = "line holds a NUL character";
   else if ( bytes.size() > ImportMaxLineLength )
      line.refusal = "line is too long";
   else
   {
      line.text = wxString::FromUTF8(bytes.data(), bytes.size());
      if ( line.text.empty() && !bytes.empty() )
      {
         if ( encoding == ImportEncoding_UTF8OrLatin1 )
            line.text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
         else
            line.refusal = "line is not valid UTF-8";
      }
   }
   return line;
}

// Shared by both ImportWriteOption() overloads. The value travels as an untyped pointer, so the
// write function must cast it back to the very type its caller passed. A missing application or
// profile counts as a failed write.
bool WriteChecked(const wxString& key, const wxString& message,
                  bool (*write)(Profile *, const wxString&, const void *), const void *value)
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   if ( !profile || !write(profile, key, value) )
   {
      wxLogWarning(_("Failed to write '%s' entry to profile"), key);
      return false;
   }
   // An empty message makes success silent. The text goes in as an argument, so a percent sign in
   // it is not taken for a format.
   if ( !message.empty() )
      wxLogMessage("%s", message);
   return true;
}

} // anonymous namespace

std::vector<ImportLine> ImportSplitLines(const std::string& bytes, ImportEncoding encoding)
{
   std::vector<ImportLine> lines;
   size_t start = 0;
   while ( start < bytes.size() )
   {
      // With "a\r\nb\n" the first round finds the LF at 2, drops the CR and stores "a"; the second
      // starts at 3, stores "b" and moves to 5, the size, which ends the loop. An empty line in
      // the middle is kept as an empty entry.
      size_t end = bytes.find('\n', start);
      const size_t next = end == std::string::npos ? bytes.size() : end + 1;
      if ( end == std::string::npos )
         end = bytes.size();
      size_t len = end - start;
      if ( len && bytes[start + len - 1] == '\r' )
         len--;
      lines.push_back(MakeLine(bytes.substr(start, len), encoding));
      start = next;
   }
   return lines;
}

bool ImportReadLines(const wxString& path, std::vector<ImportLine> *lines,
                     ImportEncoding encoding)
{
   // Silences wxWidgets' own messages about the file until the function returns.
   wxLogNull quiet;
   wxFFile file(path, "rb");
   if ( !file.IsOpened() )
      return false;

   std::string bytes;
   char buf[65536];
   size_t got;
   while ( (got = file.Read(buf, sizeof(buf))) > 0 )
      bytes.append(buf, got);
   // Read() gives 0 at the end and on an error alike, so the error is asked for separately. The
   // caller's lines are left untouched on failure.
   if ( file.Error() )
      return false;

   *lines = ImportSplitLines(bytes, encoding);
   return true;
}

bool ImportSplitAssignment(const wxString& line, wxString *name, wxString *value)
{
   // For "a=b=c" the name is "a" and the value "b=c"; without "=" neither output is changed.
   const size_t eq = line.find('=');
   if ( eq == wxString::npos )
      return false;
   *name = line.substr(0, eq);
   *value = line.substr(eq + 1);
   return true;
}

bool ImportParseUnsigned(const wxString& text, unsigned long *number)
{
   // Nine digits give at most 999999999, which fits an unsigned long of 32 bits, so the sum below
   // can't overflow. Leading zeros count towards the nine.
   if ( text.empty() || text.length() > 9 )
      return false;
   unsigned long n = 0;
   for ( wxUniChar c : text )
   {
      if ( c < '0' || c > '9' )
         return false;
      // "42" goes from 0 to 4 and then to 4 * 10 + 2 = 42.
      n = n * 10 + (c.GetValue() - '0');
   }
   *number = n;
   return true;
}

wxString ImportHomeDir()
{
   wxString home = wxGetHomeDir();
   // Stops at one character, so a home of "/" stays "/" instead of becoming empty.
   while ( home.length() > 1 && home.EndsWith("/") )
      home.RemoveLast();
   return home;
}

bool ImportWriteOption(const wxString& key, const wxString& value, const wxString& message)
{
   // The lambda captures nothing, as it has to convert to a plain function pointer; the value's
   // address is used only during this call.
   return WriteChecked(key, message,
                       [](Profile *p, const wxString& k, const void *v)
                       { return p->writeEntry(k, *static_cast<const wxString *>(v)); },
                       &value);
}

bool ImportWriteOption(const wxString& key, long value, const wxString& message)
{
   return WriteChecked(key, message,
                       [](Profile *p, const wxString& k, const void *v)
                       { return p->writeEntry(k, *static_cast<const long *>(v)); },
                       &value);
}

bool ImportCheckFolderName(const wxString& progName, const wxString& name)
{
   wxString why;
   if ( strutil_isSafeRelativeName(name, &why) )
      return true;
   wxLogWarning(_("%s folder '%s' not imported: %s."), progName, name, why);
   return false;
}

void ImportAnnounceFolders(ZFolder *parent)
{
   // The root, like a null parent, is announced by an empty name.
   const wxString name = parent && parent->GetType() != ZF_ROOT ? parent->GetFullName()
                                                                 : wxString();
   ZEventManager::Send(new ZEventFolderTreeChangeData(name,
                                                      ZEventFolderTreeChangeData::CreateUnder));
}
