// The cache files and the folder status cache (see MfStatusCache.h).
#include "mail/MfStatusCache.h"

#include "ZFile.h"

#include "ZAppBase.h"
#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char *TRACE_STATUS = "mfstatus";

// the invalid total as the file writes it: -1 as an unsigned 32-bit number
const unsigned long FILE_INVALID = 4294967295UL;

MfStatusCache *gs_statusCache = nullptr;

// the last directory whose creation failed, reported once per run
wxString& FailedCacheDir()
{
   static wxString s_dir;
   return s_dir;
}

bool ReadWholeFile(const wxString& name, std::string *data)
{
   const int fd = open(name.fn_str(), O_RDONLY | O_CLOEXEC);
   if ( fd < 0 )
      return false;
   data->clear();
   char buf[8192];
   for ( ;; )
   {
      const ssize_t n = read(fd, buf, sizeof(buf));
      if ( n < 0 )
      {
         if ( errno == EINTR )
            continue;
         close(fd);
         return false;
      }
      if ( n == 0 )
         break;
      data->append(buf, size_t(n));
   }
   close(fd);
   return true;
}

// UTF-8 (a byte-order mark dropped) when the bytes are valid UTF-8, else Latin-1
wxString DecodeText(std::string data)
{
   if ( data.compare(0, 3, "\xEF\xBB\xBF") == 0 )
      data.erase(0, 3);
   wxString text = wxString::FromUTF8(data.data(), data.size());
   if ( text.empty() && !data.empty() )
      text = wxString(data.data(), wxConvISO8859_1, data.size());
   return text;
}

// lines ended by "\n", "\r\n" or "\r"; a last line without an end counts too
std::vector<wxString> SplitLines(const wxString& text)
{
   std::vector<wxString> lines;
   wxString line;
   for ( size_t i = 0; i < text.length(); i++ )
   {
      const wxUniChar c = text[i];
      if ( c == '\n' || c == '\r' )
      {
         lines.push_back(line);
         line.clear();
         if ( c == '\r' && i + 1 < text.length() && text[i + 1] == '\n' )
            i++;
      }
      else
      {
         line += c;
      }
   }
   if ( !line.empty() )
      lines.push_back(line);
   return lines;
}

// Reads count unsigned numbers separated by ":" from the text; false when fewer
// are there or one does not fit. Text after the last number is ignored.
bool ReadNumbers(const wxString& text, unsigned long *out, int count)
{
   size_t pos = 0;
   for ( int k = 0; k < count; k++ )
   {
      if ( k > 0 )
      {
         if ( pos >= text.length() || text[pos] != ':' )
            return false;
         pos++;
      }
      if ( pos >= text.length() || text[pos] < '0' || text[pos] > '9' )
         return false;
      unsigned long long n = 0;
      while ( pos < text.length() && text[pos] >= '0' && text[pos] <= '9' )
      {
         n = n * 10 + (text[pos] - '0');
         if ( n > FILE_INVALID )
            return false;
         pos++;
      }
      out[k] = (unsigned long)n;
   }
   return true;
}

unsigned long FromFile(unsigned long n)
{
   return n == FILE_INVALID ? (unsigned long)-1 : n;
}

unsigned long ToFile(unsigned long n)
{
   return n > FILE_INVALID ? FILE_INVALID : n;
}

bool SameCounts(const MailFolderStatus& a, const MailFolderStatus& b)
{
   return a.total == b.total && a.newmsgs == b.newmsgs && a.recent == b.recent &&
          a.unread == b.unread && a.flagged == b.flagged && a.searched == b.searched;
}

bool ConfiguredFolderExists(const wxString& name)
{
   ZFolder *folder = ZFolder::Get(name);
   if ( !folder )
      return false;
   folder->DecRef();
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// CacheFile
// ----------------------------------------------------------------------------

wxString CacheFile::GetCacheDirName()
{
   wxString dir = zApp ? zApp->GetLocalDir() : wxString();
   if ( dir.empty() )
      dir = wxGetHomeDir() + "/.zelmarin";
   if ( !dir.EndsWith("/") )
      dir += "/";
   return dir + "cache";
}

bool CacheFile::Load()
{
   const wxString name = GetFileName();
   std::string data;
   if ( !ReadWholeFile(name, &data) )
      return true;   // nothing cached yet

   const std::vector<wxString> lines = SplitLines(DecodeText(data));
   if ( lines.size() <= 1 )
      return false;

   int version = 0;
   switch ( CheckFormatVersion(lines[0], &version) )
   {
      case -1:
         return true;
      case 0:
         return false;
      default:
         break;
   }

   const std::vector<wxString> rest(lines.begin() + 1, lines.end());
   const bool ok = DoLoad(rest, version);
   if ( !ok )
      wxLogWarning(_("Failed to load cache file '%s'."), name);
   return ok;
}

int CacheFile::CheckFormatVersion(const wxString& header, int *version) const
{
   // the format is ours, the header line only its input
   const std::string line(header.utf8_str());
   const std::string format(GetFileHeader().utf8_str());
   int major = 0, minor = 0;
   if ( sscanf(line.c_str(), format.c_str(), &major, &minor) != 2 )
   {
      wxLogError(_("Missing header at line 1."));
      return 0;
   }

   int curMajor, curMinor;
   SplitVersion(GetFormatVersion(), &curMajor, &curMinor);
   if ( curMajor > major || (curMajor == major && curMinor >= minor) )
   {
      if ( version )
         *version = BuildVersion(major, minor);
      return 1;
   }

   wxLogWarning(_("Your mail folder status cache file (%s) was created by a newer "
                  "version of Zelmarin but will be overwritten when the program "
                  "exits in older format."), GetFileName());
   return -1;
}

bool CacheFile::Save()
{
   const wxString name = GetFileName();
   const wxFileName fn(name);
   const wxString dir = fn.GetPath();

   // the cache holds folder names: only the user reads it
   if ( !dir.empty() && !wxFileName::DirExists(dir) &&
        !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL) )
   {
      if ( dir != FailedCacheDir() )
      {
         FailedCacheDir() = dir;
         wxLogError(_("Failed to create directory for cache files."));
      }
      return false;
   }

   int major, minor;
   SplitVersion(GetFormatVersion(), &major, &minor);
   std::string text(wxString::Format(GetFileHeader(), major, minor).utf8_str());
   text += "\n";

   // written beside and renamed over the old file, so that a failure leaves the
   // old file as it was
   const bool ok = DoSave(text) && ZWriteFileAtomically(name, text) == ZAtomicWrite_Ok;

   if ( !ok )
   {
      wxLogMessage(_("Some non vital information could be lost, please try to "
                     "correct the problem and restart the program."));
      wxLogError(_("Failed to write cache file."));
      return false;
   }
   return true;
}

// ----------------------------------------------------------------------------
// MfStatusCache
// ----------------------------------------------------------------------------

MfStatusCache::MfStatusCache(const wxString& fileName,
                             std::function<bool(const wxString&)> folderExists)
   : m_fileName(fileName),
     m_folderExists(folderExists ? folderExists : ConfiguredFolderExists)
{
   CacheFile::Load();
   m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange);
   m_dirty = false;
   m_failed = false;
}

MfStatusCache::~MfStatusCache()
{
   if ( m_handle )
      ZEventManager::Deregister(m_handle);
   Save();
}

MfStatusCache *MfStatusCache::Get()
{
   if ( !gs_statusCache )
      gs_statusCache = new MfStatusCache(GetCacheDirName() + "/status");
   return gs_statusCache;
}

void MfStatusCache::CleanUp()
{
   MfStatusCache *cache = gs_statusCache;
   gs_statusCache = nullptr;
   delete cache;
}

void MfStatusCache::Flush()
{
   if ( gs_statusCache && gs_statusCache->m_dirty && !gs_statusCache->m_failed )
      gs_statusCache->Save();
}

wxString MfStatusCache::GetFileHeader() const
{
   return "Zelmarin Folder Status Cache File (version %d.%d)";
}

int MfStatusCache::GetFormatVersion() const
{
   return BuildVersion(1, 1);
}

long MfStatusCache::Find(const wxString& name) const
{
   const auto i = m_index.find(name.ToStdWstring());
   return i == m_index.end() ? -1 : long(i->second);
}

bool MfStatusCache::GetStatus(const wxString& name, MailFolderStatus *status) const
{
   const long n = Find(name);
   if ( n < 0 || !m_statuses[n].IsValid() )
      return false;
   if ( status )
      *status = m_statuses[n];
   return true;
}

void MfStatusCache::UpdateStatus(const wxString& name, const MailFolderStatus& status)
{
   wxCHECK_RET( status.IsValid(), "invalid status in MfStatusCache" );

   long n = Find(name);
   if ( n < 0 )
   {
      wxLogTrace(TRACE_STATUS, "Added status for '%s' (%lu total, %lu unread)",
                 name, status.total, status.unread);
      n = long(m_names.size());
      m_names.push_back(name);
      m_statuses.push_back(status);
      m_index.emplace(name.ToStdWstring(), size_t(n));
   }
   else
   {
      if ( SameCounts(m_statuses[n], status) )
         return;
      wxLogTrace(TRACE_STATUS, "Changed status for '%s' (%lu total, %lu unread)",
                 name, status.total, status.unread);
   }

   m_statuses[n] = status;
   m_dirty = true;
   ZEventManager::Send(new ZEventFolderStatusData(name));
}

void MfStatusCache::InvalidateStatus(const wxString& name)
{
   wxLogTrace(TRACE_STATUS, "Invalidated status for '%s'", name);
   const long n = Find(name);
   if ( n >= 0 )
   {
      m_statuses[n].total = (unsigned long)-1;
      m_dirty = true;
   }
   ZEventManager::Send(new ZEventFolderStatusData(name));
}

bool MfStatusCache::DoLoad(const std::vector<wxString>& lines, int version)
{
   const bool old = version == BuildVersion(1, 0);
   bool stopped = false;

   for ( size_t k = 0; k < lines.size(); k++ )
   {
      const wxString& line = lines[k];
      const int lineNo = int(k) + 2;

      // the name ends at the first ":" that is not part of a "::" pair
      size_t end = wxString::npos;
      for ( size_t i = 0; i < line.length(); i++ )
      {
         if ( line[i] != ':' )
            continue;
         if ( i + 1 < line.length() && line[i + 1] == ':' )
         {
            i++;
            continue;
         }
         end = i;
         break;
      }
      if ( end == wxString::npos )
      {
         wxLogError(_("Missing '%c' at line %d."), ':', lineNo);
         stopped = true;
         break;
      }

      wxString name = line.substr(0, end);
      name.Replace("::", ":");

      unsigned long numbers[4] = { 0, 0, 0, 0 };
      MailFolderStatus status;
      status.Init();
      status.total = 0;
      if ( !ReadNumbers(line.substr(end + 1), numbers, old ? 3 : 4) )
      {
         wxLogError(_("Missing field(s) at line %d."), lineNo);
         stopped = true;
         break;
      }
      status.total = FromFile(numbers[0]);
      if ( old )
      {
         status.unread = numbers[1];
         status.flagged = numbers[2];
      }
      else
      {
         status.newmsgs = numbers[1];
         status.unread = numbers[2];
         status.flagged = numbers[3];
      }

      if ( m_folderExists(name) )
      {
         if ( Find(name) < 0 )
            m_index.emplace(name.ToStdWstring(), m_names.size());
         m_names.push_back(name);
         m_statuses.push_back(status);
      }
      else
      {
         wxLogDebug("Removing deleted folder '%s' from status cache.", name);
      }
   }

   if ( stopped )
   {
      wxLogWarning(_("Your mail folder status cache file (%s) was corrupted."), GetFileName());
      return false;
   }
   return true;
}

bool MfStatusCache::DoSave(std::string& out)
{
   for ( size_t n = 0; n < m_names.size(); n++ )
   {
      wxString name = m_names[n];
      name.Replace(":", "::");
      const MailFolderStatus& s = m_statuses[n];
      const unsigned long total = s.IsValid() ? ToFile(s.total) : FILE_INVALID;
      out += name.utf8_string();
      out += wxString::Format(":%lu:%lu:%lu:%lu\n", total, ToFile(s.newmsgs),
                              ToFile(s.unread), ToFile(s.flagged)).utf8_string();
   }
   return true;
}

bool MfStatusCache::Save()
{
   if ( m_names.empty() )
   {
      m_dirty = false;
      return true;
   }
   if ( CacheFile::Save() )
   {
      m_dirty = false;
      return true;
   }
   m_failed = true;
   return false;
}

bool MfStatusCache::OnZEvent(ZEventData& event)
{
   if ( event.GetId() != ZEventId_FolderTreeChange )
      return true;

   const ZEventFolderTreeChangeData& change =
      static_cast<const ZEventFolderTreeChangeData&>(event);
   if ( change.GetChangeKind() != ZEventFolderTreeChangeData::Rename )
      return true;

   const long n = Find(change.GetFolderFullName());
   if ( n >= 0 )
   {
      m_index.erase(m_names[n].ToStdWstring());
      m_names[n] = change.GetNewFolderName();
      if ( Find(m_names[n]) < 0 )
         m_index.emplace(m_names[n].ToStdWstring(), size_t(n));
      m_dirty = true;
   }
   return true;
}
