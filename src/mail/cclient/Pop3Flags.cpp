// The flags cache of POP3 folders (see Pop3Flags.h).
//
// Messages are keyed by a digest of what the stream itself knows of them
// rather than by the server's UIDL: c-client does not pass UIDL on, and asking
// over a second connection would need a second login, fails where the server
// locks the maildrop for the session (as POP3 servers may), and numbers the
// messages differently from our session once c-client has expunged some. The
// digest costs no connection: the sizes come with the open and the headers are
// the ones the listing fetches anyway.
#include "mail/cclient/Pop3Flags.h"
#include "mail/cclient/MailFolderCC.h"

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <openssl/evp.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include <c-client/c-client.h>

namespace
{

const char *FILE_HEADER = "Zelmarin POP3 Flags Cache File (version %d.%d)";

std::string Hex(const unsigned char *data, size_t len)
{
   static const char digits[] = "0123456789abcdef";
   std::string out;
   for ( size_t i = 0; i < len; i++ )
   {
      out += digits[data[i] >> 4];
      out += digits[data[i] & 0xF];
   }
   return out;
}

// A digest of the fields that tell one message from another; NUL separates
// them since none of them can hold one.
std::string DigestOf(const char *messageId, const char *date, unsigned long size)
{
   std::string data = messageId ? messageId : "";
   data += '\0';
   data += date ? date : "";
   data += '\0';
   data += std::to_string(size);

   unsigned char md[EVP_MAX_MD_SIZE];
   unsigned int len = 0;
   if ( !EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) )
      return std::string();
   // 128 bits tell a maildrop's messages apart
   return Hex(md, len < 16 ? len : 16);
}

bool IsSpace(wxUniChar c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A line read as "%s %d": a word, then a signed decimal number after optional
// white space; what follows the number is ignored.
bool ParseLine(const wxString& line, wxString *key, int *status)
{
   size_t pos = 0;
   const size_t len = line.length();
   while ( pos < len && IsSpace(line[pos]) )
      pos++;
   const size_t start = pos;
   while ( pos < len && !IsSpace(line[pos]) )
      pos++;
   if ( pos == start )
      return false;
   *key = line.substr(start, pos - start);

   while ( pos < len && IsSpace(line[pos]) )
      pos++;
   const std::string rest(line.substr(pos).utf8_string());
   if ( rest.empty() )
      return false;
   const char *p = rest.c_str();
   if ( *p == '+' || *p == '-' )
      p++;
   if ( *p < '0' || *p > '9' )
      return false;

   errno = 0;
   const long n = strtol(rest.c_str(), nullptr, 10);
   if ( errno == ERANGE || n < INT_MIN || n > INT_MAX )
      return false;
   *status = int(n);
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the keys
// ----------------------------------------------------------------------------

bool Pop3_GetAllUIDLs(MAILSTREAM *stream, wxArrayString& uidls)
{
   wxCHECK_MSG( stream, false, "Pop3_GetAllUIDLs(): folder is closed" );

   wxArrayString keys;
   keys.reserve(stream->nmsgs);
   std::unordered_map<std::string, unsigned long> seen;

   for ( unsigned long msgno = 1; msgno <= stream->nmsgs; msgno++ )
   {
      // an empty header is what c-client gives when the server could not be
      // asked: a key made of nothing would be taken for another message
      unsigned long len = 0;
      mail_fetchheader_full(stream, msgno, NIL, &len, FT_PEEK);
      const ENVELOPE *env = len ? mail_fetchenvelope(stream, msgno) : nullptr;
      if ( !env )
      {
         wxLogDebug("No header of message %lu of the POP3 folder: its flags are not kept.",
                    msgno);
         return false;
      }

      std::string key = DigestOf(env->message_id, reinterpret_cast<const char *>(env->date),
                                 mail_elt(stream, msgno)->rfc822_size);
      if ( key.empty() )
         return false;

      // copies of one message are told apart by their order
      const unsigned long count = ++seen[key];
      if ( count > 1 )
         key += "+" + std::to_string(count);
      keys.push_back(wxString::FromAscii(key.c_str()));
   }

   uidls.swap(keys);
   return true;
}

// c-client's own POP3 command, which its headers don't declare
extern "C" long pop3_send(MAILSTREAM *stream, char *command, char *args);

bool Pop3_Quit(MAILSTREAM *stream)
{
   wxCHECK_MSG( stream, false, "Pop3_Quit(): folder is closed" );
   if ( stream->dtb != &pop3driver || !stream->local )
      return false;

   // the driver's data begins with its connection, gone when that broke
   NETSTREAM **connection = static_cast<NETSTREAM **>(stream->local);
   if ( !*connection )
      return false;
   char quit[] = "QUIT";
   const bool ok = pop3_send(stream, quit, NIL) != 0;
   if ( *connection )
   {
      // the close finds no connection to send its own QUIT over
      net_close(*connection);
      *connection = nullptr;
   }
   return ok;
}

// ----------------------------------------------------------------------------
// PopFlagsCacheFile
// ----------------------------------------------------------------------------

PopFlagsCacheFile::PopFlagsCacheFile(const wxString& folderName, MAILSTREAM *stream,
                                     const wxArrayString *uidls)
   : m_folderName(folderName), m_stream(stream), m_uidls(uidls)
{
}

wxString PopFlagsCacheFile::GetFileNameFor(const wxString& folderName)
{
   wxString name = folderName;
   name.Replace("/", "_");
   // the name must stay a file inside the cache directory
   if ( name.empty() || name == "." || name == ".." )
      return wxString();
   return GetCacheDirName() + "/" + name;
}

wxString PopFlagsCacheFile::GetFileHeader() const
{
   return FILE_HEADER;
}

int PopFlagsCacheFile::GetFormatVersion() const
{
   return BuildVersion(1, 0);
}

bool PopFlagsCacheFile::SaveFlags()
{
   if ( Save() )
      return true;
   wxLogWarning(_("Failed to save flags for POP3 folder '%s'"), m_folderName);
   return false;
}

bool PopFlagsCacheFile::DoSave(std::string& out)
{
   wxCHECK_MSG( m_uidls, false, "must have UIDL array for saving" );
   wxCHECK_MSG( m_stream && m_uidls->size() >= m_stream->nmsgs, false,
                "must have UIDL array for saving" );

   for ( unsigned long msgno = 1; msgno <= m_stream->nmsgs; msgno++ )
   {
      const int status = GetMsgStatus(mail_elt(m_stream, msgno)) & ~MailFolder::MSG_STAT_RECENT;
      out += (*m_uidls)[msgno - 1].utf8_string();
      out += ' ';
      out += std::to_string(status);
      out += '\n';
   }
   return true;
}

bool PopFlagsCacheFile::DoLoad(const std::vector<wxString>& lines, int /* version */)
{
   wxCHECK_MSG( m_uidls && m_stream, false, "must have UIDL array for loading" );

   // the first message of each key
   std::unordered_map<std::string, size_t> index;
   for ( size_t i = 0; i < m_uidls->size(); i++ )
      index.emplace((*m_uidls)[i].utf8_string(), i);

   for ( size_t k = 0; k < lines.size(); k++ )
   {
      wxString key;
      int status = 0;
      if ( !ParseLine(lines[k], &key, &status) )
      {
         wxLogWarning(_("Incorrect format at line %d."), int(k) + 2);
         return false;
      }

      const auto found = index.find(key.utf8_string());
      if ( found == index.end() )
         continue;   // no longer on the server
      const unsigned long msgno = found->second + 1;
      if ( msgno > m_stream->nmsgs )
         continue;

      MESSAGECACHE *elt = mail_elt(m_stream, msgno);
      const bool wasRecent = elt->recent;
      elt->seen = (status & MailFolder::MSG_STAT_SEEN) != 0;
      elt->deleted = (status & MailFolder::MSG_STAT_DELETED) != 0;
      elt->flagged = (status & MailFolder::MSG_STAT_FLAGGED) != 0;
      elt->answered = (status & MailFolder::MSG_STAT_ANSWERED) != 0;
      elt->recent = (status & MailFolder::MSG_STAT_RECENT) != 0;

      // the stream counts its recent messages, which the new-mail check reads
      if ( wasRecent && !elt->recent && m_stream->recent )
         m_stream->recent--;
      else if ( !wasRecent && elt->recent )
         m_stream->recent++;
   }
   return true;
}

// ----------------------------------------------------------------------------
// saving and restoring
// ----------------------------------------------------------------------------

void Pop3_SaveFlags(const wxString& folderName, MAILSTREAM *stream)
{
   wxCHECK_RET( stream, "Pop3_SaveFlags(): folder is closed" );

   const wxString file = PopFlagsCacheFile::GetFileNameFor(folderName);
   if ( file.empty() )
      return;

   if ( stream->nmsgs )
   {
      wxArrayString uidls;
      if ( !Pop3_GetAllUIDLs(stream, uidls) )
      {
         // the file keeps what it had rather than flags under wrong keys
         wxLogWarning(_("Failed to save flags for POP3 folder '%s'"), folderName);
         return;
      }
      PopFlagsCacheFile cache(folderName, stream, &uidls);
      cache.SaveFlags();
   }
   else if ( wxFileName::FileExists(file) && !wxRemoveFile(file) )
   {
      wxLogWarning(_("Stale cache file '%s' left."), file);
   }
}

void Pop3_RestoreFlags(const wxString& folderName, MAILSTREAM *stream)
{
   wxCHECK_RET( stream, "Pop3_RestoreFlags(): folder is closed" );

   const wxString file = PopFlagsCacheFile::GetFileNameFor(folderName);
   if ( !stream->nmsgs || file.empty() || !wxFileName::FileExists(file) )
      return;

   wxArrayString uidls;
   if ( !Pop3_GetAllUIDLs(stream, uidls) )
      return;

   PopFlagsCacheFile cache(folderName, stream, &uidls);
   cache.Load();
}
