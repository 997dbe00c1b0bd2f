// Settings shared by several installations through one message in a mailbox:
// the filter rules, the identities and one group of folders go into it at
// shut-down and are merged back at start-up.
//
// Anyone who can put a message into that mailbox can write it, so only data
// travel: passwords and whatever names a program, a file, a library or a
// script stay on the machine, the root profile's own entries are never
// merged, a local folder's file must lie in the folder directory, and a
// folder or identity that exists here keeps its server, login and addresses.
#include "RemoteConfig.h"
#include "ConfigText.h"
#include "Upgrade.h"

#include "AllConfigSources.h"
#include "adb/AdbIniFile.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZUI.h"

#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <ctime>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#define TRACE_REMOTECONFIG "remoteconfig"

const char *const RemoteConfigMarker = "Zelmarin configuration info:";
const char *const RemoteConfigSubject = "DO NOT DELETE! Zelmarin remote configuration info";

namespace
{

// the same sender for every store: the message is found by its subject alone
const char *const REMOTE_CONFIG_SENDER = "Zelmarin <remote-config@zelmarin.invalid>";

// the date of the message last read or written in this run
int64_t gs_lastRemoteConfigDate = 0;

// The groups that are shared, with every group below them; any other group
// (the templates, which can run commands, or one added later) stays here.
// Compared without case: the configuration's own lookups may not care either.
const char *const gs_sharedGroups[] =
{
   "/Filters", "/Ids", "/Profiles",
};

// What never goes into the message nor comes out of it.
const char *const gs_localEntries[] =
{
   // secrets and the servers they are bound to
   "Password", "MailHostPw", "NewsHostPw", "CryptData",
   "PasswordServer", "MailHostPwServer", "NewsHostPwServer",
   // which identity is used, where copies of the mail go and who else gets it
   "ProfileId", "SentMailFolder", "KeepCopies", "ComposeBccDefault", "ComposeCcDefault",
   // commands
   "ExternalEditor", "PrintCommand", "PGPCommand", "CommandOnNewMail", "OnNewMail",
   "Browser", "HelpBrowser", "ImageConverter", "FaxToPS", "RshPath", "SshPath",
   // files and directories
   "SignatureFile", "LogFile", "MailCap", "MimeTypes", "NewsSpool", "NewMailSound",
   "SavePath", "LoadPath", "SaveFileName", "LoadFileName", "PrintFilenname", "VCard",
   "XFace", "AutoCollectAdb", "ProfilePath", "FolderDir", "UserDirectory", "GlobalDir",
   "HelpDir", "IconDirectory", "CompooseTemplatePath", "CompooseTemplatePathUser",
   // libraries
   "PythonDLL", "SSLDll", "CryptoDll", "Modules",
   // scripts (and every "...Hook" entry, below)
   "PythonPath", "StartupScript", "UsePython",
};

bool IsInGroup(const wxString& path, const wxString& group)
{
   const size_t n = group.length();
   return path.length() >= n && (path.length() == n || path[n] == '/') &&
          wxStrnicmp(path.wx_str(), group.wx_str(), n) == 0;
}

/// The list above in lower case, made once: it is asked about every entry.
const std::unordered_set<std::wstring>& LocalEntries()
{
   static const std::unordered_set<std::wstring> s_names = []
   {
      std::unordered_set<std::wstring> names;
      for ( const char *name : gs_localEntries )
         names.insert(wxString(name).Lower().ToStdWstring());
      return names;
   }();
   return s_names;
}

bool GroupTravels(const wxString& path)
{
   static const std::vector<wxString> s_groups(std::begin(gs_sharedGroups),
                                               std::end(gs_sharedGroups));
   for ( const wxString& group : s_groups )
      if ( IsInGroup(path, group) )
         return true;
   return false;
}

/// The name folded as the configuration's own lookups fold names, ASCII
/// without the locale.
std::wstring FoldName(const wxString& name)
{
   std::wstring lower(name.wx_str(), name.length());
   for ( wchar_t& c : lower )
      c = c >= 'A' && c <= 'Z' ? wchar_t(c + ('a' - 'A'))
                               : c < 128 ? c : wchar_t(towlower(wint_t(c)));
   return lower;
}

bool EndsWith(const std::wstring& lower, const wchar_t *suffix)
{
   const size_t n = wcslen(suffix);
   return lower.length() >= n && lower.compare(lower.length() - n, n, suffix) == 0;
}

/// Whether an entry of this name may travel from a group that may.
bool NameTravels(const wxString& name)
{
   const std::wstring lower = FoldName(name);
   if ( lower.length() > 4 && EndsWith(lower, L"hook") )
      return false;
   return LocalEntries().count(lower) == 0;
}

/// Whether the entry names a peer or how to reach it: its server, port,
/// login, TLS settings or authentication. Such entries of a folder or an
/// identity that exists here are never changed by a merge: a password stored
/// for it would follow them.
bool NamesPeer(const wxString& name)
{
   const std::wstring lower = FoldName(name);
   for ( const wchar_t *suffix : { L"host", L"port", L"login", L"ssl", L"sslunsigned",
                                   L"tls", L"auth" } )
      if ( EndsWith(lower, suffix) )
         return true;
   return false;
}

/// Whether the entry is where replies to an identity go.
bool NamesAddress(const wxString& name)
{
   const std::wstring lower = FoldName(name);
   return lower == L"returnaddress" || lower == L"replyaddress";
}

wxString Join(const wxString& path, const wxString& name)
{
   wxString joined(path);
   if ( joined.empty() || joined.Last() != '/' )
      joined += '/';
   return joined += name;
}

/// The names of the entries or of the subgroups at the configuration's path.
wxArrayString ListAt(wxConfigBase& config, const wxString& path, bool groups)
{
   const wxString old = config.GetPath();
   if ( old != path )
      config.SetPath(path);
   wxArrayString names;
   wxString name;
   long cookie = 0;
   bool more = groups ? config.GetFirstGroup(name, cookie)
                      : config.GetFirstEntry(name, cookie);
   while ( more )
   {
      names.Add(name);
      more = groups ? config.GetNextGroup(name, cookie) : config.GetNextEntry(name, cookie);
   }
   if ( old != path )
      config.SetPath(old.empty() ? wxString("/") : old);
   return names;
}

// ----------------------------------------------------------------------------
// the message
// ----------------------------------------------------------------------------


/// One line (without its end) as quoted-printable, broken softly before 76.
void AppendQuotedPrintable(const char *line, size_t len, std::string& out)
{
   static const char hex[] = "0123456789ABCDEF";
   size_t column = 0;
   for ( size_t i = 0; i < len; i++ )
   {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      char piece[4] = { char(c), 0, 0, 0 };
      size_t n = 1;
      const bool plain = (c >= 33 && c <= 126 && c != '=') ||
                         ((c == ' ' || c == '\t') && i + 1 < len);
      if ( !plain )
      {
         piece[0] = '=';
         piece[1] = hex[c >> 4];
         piece[2] = hex[c & 0xF];
         n = 3;
      }
      if ( column + n > 75 )
      {
         out += "=\r\n";
         column = 0;
      }
      out.append(piece, n);
      column += n;
   }
}

/// The whole message as the 1:1 byte view the folders append: plain text in
/// UTF-8, quoted-printable, the marker its first body line.
wxString BuildMessage(const std::string& settings, time_t when)
{
   std::string text;
   text.reserve(settings.size() + settings.size() / 4 + 512);
   text += "From: ";
   text += REMOTE_CONFIG_SENDER;
   text += "\r\nSubject: ";
   text += RemoteConfigSubject;
   text += "\r\nDate: ";
   text += FormatDate(when).ToStdString();
   text += "\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n";
   text += RemoteConfigMarker;
   text += "\r\n";

   size_t start = 0;
   while ( start < settings.size() )
   {
      size_t end = settings.find('\n', start);
      if ( end == std::string::npos )
         end = settings.size();
      size_t len = end - start;
      if ( len && settings[start + len - 1] == '\r' )
         len--;
      AppendQuotedPrintable(settings.data() + start, len, text);
      text += "\r\n";
      start = end + 1;
   }

   return wxString(text.data(), wxConvISO8859_1, text.size());
}

/// The decoded text of the message's body: the plain body of older stores
/// as it is, a quoted-printable or base64 one decoded.
std::string BodyBytes(const Message& msg)
{
   if ( msg.CountParts() > 0 )
   {
      unsigned long len = 0;
      const void *content = msg.GetPartContent(0, &len);
      if ( content )
         return std::string(static_cast<const char *>(content), len);
   }

   const wxString text = msg.FetchText();
   std::string bytes;
   bytes.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
      bytes += char((*i).GetValue() & 0xFF);
   return bytes;
}

// ----------------------------------------------------------------------------
// the groups that travel
// ----------------------------------------------------------------------------

enum SyncPart { Part_Filters, Part_Ids, Part_Folders };

struct PartInfo
{
   const ZOption *option;
   const char *failed;
   const char *retrieved;
};

const PartInfo gs_parts[] =
{
   { &ZOPT_SyncFilters, wxTRANSLATE("Failed to retrieve remote filters information."),
                        wxTRANSLATE("Retrieved %d remote filters.") },
   { &ZOPT_SyncIds, wxTRANSLATE("Failed to retrieve remote identities information."),
                    wxTRANSLATE("Retrieved %d remote identities.") },
   { &ZOPT_SyncFolders, wxTRANSLATE("Failed to retrieve remote folders information."),
                        wxTRANSLATE("Retrieved %d remote folders.") },
};

/// The groups of one part in the configuration: the part's group, or, for the
/// whole folder tree, every folder at its top (a group with a "Type"): never
/// the root itself, whose entries are this machine's own settings.
std::vector<wxString> GroupsOf(SyncPart part, Profile *profile, wxConfigBase& config)
{
   std::vector<wxString> groups;
   switch ( part )
   {
      case Part_Filters:
         groups.push_back("/Filters");
         break;

      case Part_Ids:
         groups.push_back("/Ids");
         break;

      case Part_Folders:
      {
         const wxString root = GetFolderTreeRootPath();
         const wxString group = GetOptionValue(profile, ZOPT_SyncFolderGroup).GetText();
         if ( !group.empty() )
         {
            groups.push_back(Join(root, group));
            break;
         }
         for ( const wxString& name : ListAt(config, root, true) )
         {
            const wxString path = Join(root, name);
            if ( config.HasEntry(Join(path, "Type")) )
               groups.push_back(path);
            else
               wxLogTrace(TRACE_REMOTECONFIG, "'%s' is not a folder: not shared.", path);
         }
         break;
      }
   }

   std::vector<wxString> travelling;
   for ( const wxString& path : groups )
   {
      if ( GroupTravels(path) )
         travelling.push_back(path);
      else
         wxLogTrace(TRACE_REMOTECONFIG, "'%s' is kept local.", path);
   }
   return travelling;
}

/// Whether the file of a local folder from another machine stays inside this
/// machine's folder directory.
bool LocalPathStaysInside(const wxString& path, const wxString& folderDir)
{
   if ( path.empty() )
      return true;
   // a profile may expand variables and "~" in it
   if ( path.find('$') != wxString::npos || path[0] == '~' )
      return false;

   wxString rel = path;
   if ( path[0] == '/' )
   {
      wxString dir = folderDir;
      while ( dir.length() > 1 && dir.EndsWith("/") )
         dir.RemoveLast();
      if ( dir.empty() || dir[0] != '/' || !path.StartsWith(dir + "/") )
         return false;
      rel = path.Mid(dir.length() + 1);
   }
   return !rel.empty() && ZFolder::IsValidFullName(rel);
}

/// Takes out of the group and its subgroups what stays local, warning about
/// each and counting it in *dropped. With folders, a folder on a local file
/// outside the folder directory goes whole. A group that exists in the local
/// configuration keeps its peer entries (and an identity its addresses).
/// False when the group itself went.
bool DropLocalOnly(ConfigText& remote, const wxString& top, bool folders,
                   const wxString& folderDir, const wxConfigBase& local, int *dropped)
{
   static const wxString s_type("Type"), s_path("Path");
   const auto keepGroup = [&](const wxString& path)
   {
      if ( !GroupTravels(path) )
      {
         wxLogWarning(_("The remote settings group '%s' was not retrieved: it stays "
                        "local."), path);
         ++*dropped;
         return false;
      }
      if ( !folders )
         return true;

      long stored = -1;
      wxString file;
      const bool typed = remote.Read(Join(path, s_type), &stored);
      const ZFolderType type = typed ? GetFolderType(stored) : ZF_ILLEGAL;
      const bool server = type == ZF_IMAP || type == ZF_POP || type == ZF_NNTP;
      if ( server || !remote.Read(Join(path, s_path), &file) ||
           LocalPathStaysInside(file, folderDir) )
         return true;
      wxLogWarning(_("The remote folder '%s' was not retrieved: its file '%s' is "
                     "not inside the folder directory."),
                   path.AfterFirst('/').AfterFirst('/'), file);
      ++*dropped;
      return false;
   };

   const auto keepEntry = [&](const wxString& path, const wxString& name)
   {
      if ( !NameTravels(name) )
      {
         wxLogWarning(_("The remote setting '%s' was not retrieved: passwords and "
                        "settings naming programs, files or scripts stay local."),
                      Join(path, name));
         ++*dropped;
         return false;
      }
      if ( (NamesPeer(name) || (!folders && NamesAddress(name))) && local.HasGroup(path) )
      {
         wxLogWarning(_("The remote setting '%s' was not retrieved: the server, login "
                        "and addresses of a folder or identity that exists here are "
                        "not changed by shared settings."), Join(path, name));
         ++*dropped;
         return false;
      }
      return true;
   };

   return remote.Prune(top, keepGroup, keepEntry);
}

/// The configuration to read the settings from: the global one passes every
/// name through all its sources, and its first source has them all.
wxConfigBase& ReadingConfig(wxConfigBase& config)
{
   if ( !dynamic_cast<wxConfigMultiplexer *>(&config) )
      return config;
   AllConfigSources *all = AllConfigSources::Get();
   wxConfigBase *first = all ? all->GetDefaultConfig() : nullptr;
   return first ? *first : config;
}

/// Appends the group and its subgroups in the file configuration's layout,
/// leaving out what stays local. A group without travelling entries gets no
/// header line: readers make the groups of the paths they meet.
void WriteGroupText(wxConfigBase& config, const wxString& path, wxString& out)
{
   // at the group once: listing there moves nothing
   config.SetPath(path);
   const wxArrayString entries = ListAt(config, path, false);
   const wxArrayString groups = ListAt(config, path, true);
   bool header = false;
   for ( const wxString& name : entries )
   {
      if ( !RemoteConfigEntryTravels(path, name) )
      {
         wxLogTrace(TRACE_REMOTECONFIG, "'%s' is not stored.", Join(path, name));
         continue;
      }
      wxString value;
      if ( !config.Read(name, &value) )
         continue;
      if ( !header )
      {
         out << '[' << AdbIniFile::QuoteKey(path.Mid(1)) << "]\n";
         header = true;
      }
      out << AdbIniFile::QuoteKey(name) << '=' << AdbIniFile::QuoteValue(value) << '\n';
   }
   for ( const wxString& name : groups )
   {
      const wxString sub = Join(path, name);
      if ( GroupTravels(sub) )
         WriteGroupText(config, sub, out);
      else
         wxLogTrace(TRACE_REMOTECONFIG, "'%s' is kept local.", sub);
   }
}

/// Where a merge may write straight: the file configuration itself or the
/// global configuration's only source; null when the values must pass
/// through all the sources.
wxFileConfig *DirectFileConfig(wxConfigBase& config)
{
   AllConfigSources *all = AllConfigSources::Get();
   if ( dynamic_cast<wxConfigMultiplexer *>(&config) && (!all || all->GetSourceCount() != 1) )
      return nullptr;
   return dynamic_cast<wxFileConfig *>(&ReadingConfig(config));
}

wxString FolderDirectory(Profile *profile)
{
   wxString dir = GetOptionValue(profile, ZOPT_FolderDir).GetText();
   if ( dir.empty() && zApp )
      dir = zApp->GetLocalDir();
   return dir;
}

// ----------------------------------------------------------------------------
// the mailbox
// ----------------------------------------------------------------------------

/// The configuration folder opened, or null after reporting.
MailFolder *OpenConfigFolder(Profile *profile, wxString *name)
{
   *name = GetOptionValue(profile, ZOPT_SyncFolder).GetText();
   ZFolder_obj folder(ZFolder::Get(*name));
   if ( !folder )
   {
      wxLogError(_("Folder '%s' for storing remote configuration doesn't exist."), *name);
      return nullptr;
   }

   MailFolder *mf = MailFolder::OpenFolder(folder.Get(), MailFolder::Normal, nullptr);
   if ( !mf )
   {
      wxLogError(_("Please check that the folder '%s' where the remote configuration "
                   "is stored exists."), *name);
      return nullptr;
   }
   *name = mf->GetName();
   return mf;
}

/// The message just stored is the program's own housekeeping, not new mail:
/// it is marked seen at once, before the folder's new mail is looked at.
void MarkStoredSeen(MailFolder *mf, UIdType oldUid)
{
   HeaderInfoList *listing = mf->GetHeaders();
   if ( !listing )
      return;
   UIdType uid = UID_ILLEGAL;
   for ( size_t n = listing->Count(); n > 0 && uid == UID_ILLEGAL; n-- )
   {
      const HeaderInfo *entry = listing->GetItemByMsgno(MsgnoType(n));
      if ( entry && entry->IsValid() && entry->GetUId() != oldUid )
         uid = entry->GetUId();
   }
   listing->DecRef();

   if ( uid == UID_ILLEGAL || !mf->SetMessageFlag(uid, MailFolder::MSG_STAT_SEEN, true) )
      wxLogTrace(TRACE_REMOTECONFIG, "The stored message could not be marked seen.");
}

void ReportMoreThanOne(const wxString& name)
{
   wxLogError(_("Configuration mailbox '%s' contains more than\none message. Possibly "
                "wrong mailbox specified?\nIf this mailbox is the correct one, please "
                "remove\nthe extra messages and try again."), name);
}

void ReportForeign(const wxString& name)
{
   wxLogError(_("The message in the configuration mailbox '%s' does not\ncontain "
                "configuration settings. Please remove it."), name);
}

/// The folder's only message when it is the configuration message, with its
/// UID and the date of its listing entry; null after reporting otherwise.
Message *GetConfigMessage(MailFolder *mf, UIdType *uid, int64_t *date)
{
   HeaderInfoList *listing = mf->GetHeaders();
   if ( !listing )
      return nullptr;
   const HeaderInfo *entry = listing->Count() ? listing->GetItemByMsgno(1) : nullptr;
   if ( entry && entry->IsValid() )
   {
      *uid = entry->GetUId();
      *date = entry->GetDate();
   }
   else
   {
      *uid = UID_ILLEGAL;
   }
   listing->DecRef();

   Message *msg = *uid != UID_ILLEGAL ? mf->GetMessage(*uid) : nullptr;
   if ( !msg )
      return nullptr;

   if ( msg->Subject() != RemoteConfigSubject )
   {
      ReportForeign(mf->GetName());
      msg->DecRef();
      return nullptr;
   }
   return msg;
}

/// Whether an operation called with confirmation goes ahead: synchronisation
/// is on and the user said Yes.
bool Agreed(Profile *profile, const wxString& question, const wxString& caption,
            const ZPersMsgBox *box)
{
   return GetNumericOptionValue(profile, ZOPT_SyncRemote) &&
          ZDialog_YesNoDialog(question, nullptr, caption, 0, box);
}

} // anonymous namespace

// in English whatever the locale, with the zone so that installations in
// different zones compare the same instant
wxString FormatDate(time_t when)
{
   static const char *const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
   static const char *const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
   struct tm tm;
   localtime_r(&when, &tm);
   const long offset = tm.tm_gmtoff / 60;
   const long zone = std::labs(offset);
   return wxString::Format("%s, %02d %s %d %02d:%02d:%02d %c%02ld%02ld",
                           days[tm.tm_wday], tm.tm_mday, months[tm.tm_mon],
                           tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec,
                           offset < 0 ? '-' : '+', zone / 60, zone % 60);
}

// ----------------------------------------------------------------------------
// public functions
// ----------------------------------------------------------------------------

bool RemoteConfigEntryTravels(const wxString& group, const wxString& name)
{
   return GroupTravels(group) && NameTravels(name);
}

int64_t GetRemoteConfigDate()
{
   return gs_lastRemoteConfigDate;
}

void SetRemoteConfigDate(int64_t date)
{
   gs_lastRemoteConfigDate = date;
}

bool SaveRemoteConfigSettings(bool ask)
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxConfigBase *config = profile ? profile->GetConfig() : nullptr;
   wxCHECK_MSG( config, false, "no configuration to store remotely" );

   if ( ask && !Agreed(profile, _("Store remote configuration settings now?"),
                       _("Store remote settings?"), M_MSGBOX_STORE_REMOTE) )
      return true;

   wxString name;
   MailFolder_obj mf(OpenConfigFolder(profile, &name));
   if ( !mf )
      return false;

   // the old message goes only once the new one is in (a failed append must
   // not leave the mailbox empty)
   UIdType oldUid = UID_ILLEGAL;
   const MsgnoType count = mf->GetMessageCount();
   if ( count > 1 )
   {
      ReportMoreThanOne(name);
      return false;
   }
   if ( count == 1 )
   {
      int64_t date = 0;
      Message *msg = GetConfigMessage(mf.Get(), &oldUid, &date);
      if ( !msg )
         return false;
      msg->DecRef();

      if ( gs_lastRemoteConfigDate && date > gs_lastRemoteConfigDate &&
           !ZDialog_YesNoDialog(_("The remotely stored configuration information seems "
                                  "to have changed\nsince it was retrieved.\nAre you "
                                  "sure you want to overwrite it with the current "
                                  "settings?"), nullptr, _("Overwrite remote settings?"),
                                0, M_MSGBOX_OVERWRITE_REMOTE) )
         return false;
   }

   // in memory only: the settings never pass through a file
   wxConfigBase& source = ReadingConfig(*config);
   const bool expand = source.IsExpandingEnvVars();
   const wxString oldPath = source.GetPath();
   source.SetExpandEnvVars(false);
   wxString text;
   for ( int part = Part_Filters; part <= Part_Folders; part++ )
   {
      if ( !GetNumericOptionValue(profile, *gs_parts[part].option) )
         continue;
      for ( const wxString& path : GroupsOf(SyncPart(part), profile, source) )
         WriteGroupText(source, path, text);
   }
   source.SetPath(oldPath.empty() ? wxString("/") : oldPath);
   source.SetExpandEnvVars(expand);
   const std::string settings = text.utf8_string();

   const time_t now = time(nullptr);
   if ( !mf->AppendMessage(BuildMessage(settings, now)) )
   {
      wxLogError(_("Storing configuration information in mailbox\n'%s' failed."), name);
      return false;
   }

   MarkStoredSeen(mf.Get(), oldUid);

   if ( oldUid != UID_ILLEGAL )
   {
      if ( !mf->DeleteMessage(oldUid) )
      {
         wxLogError(_("Cannot remove old configuration information from\nmailbox '%s'."),
                    name);
         return false;
      }
      mf->ExpungeMessages();
   }

   // our own message is no change made elsewhere
   gs_lastRemoteConfigDate = now;
   mf.Attach(nullptr);

   if ( ask )
      ZDialog_Message(wxString::Format(_("Successfully stored shared configuration info "
                                         "in folder '%s'."), name),
                      nullptr, _("Saved settings"), M_MSGBOX_STORED_REMOTE, 0);
   return true;
}

bool RetrieveRemoteConfigSettings(bool ask)
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxConfigBase *config = profile ? profile->GetConfig() : nullptr;
   wxCHECK_MSG( config, false, "no configuration to retrieve into" );

   if ( ask && !Agreed(profile, _("Retrieve remote configuration settings now?"),
                       _("Retrieve remote settings?"), M_MSGBOX_RETRIEVE_REMOTE) )
      return true;

   std::string body;
   {
      wxString name;
      MailFolder_obj mf(OpenConfigFolder(profile, &name));
      if ( !mf )
         return false;

      const MsgnoType count = mf->GetMessageCount();
      if ( count == 0 )
      {
         wxLogError(_("Configuration mailbox '%s' does not contain any information."),
                    name);
         return false;
      }
      if ( count > 1 )
      {
         ReportMoreThanOne(name);
         return false;
      }

      UIdType uid;
      int64_t date = 0;
      Message *msg = GetConfigMessage(mf.Get(), &uid, &date);
      if ( !msg )
         return false;
      body = BodyBytes(*msg);
      msg->DecRef();

      const size_t at = body.find(RemoteConfigMarker);
      if ( at == std::string::npos )
      {
         ReportForeign(name);
         return false;
      }
      body.erase(0, at + strlen(RemoteConfigMarker));
      gs_lastRemoteConfigDate = date;
   }

   // UTF-8 since the settings went as MIME text; older stores wrote the narrow
   // encoding, taken as Latin-1 when the text is no UTF-8
   body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
   wxString text = wxString::FromUTF8(body.data(), body.size());
   if ( text.empty() )
      text = wxString(body.data(), wxConvISO8859_1, body.size());

   ConfigText remote(text, _("Remote settings"));
   remote.SetExpandEnvVars(false);

   // the root profile's own entries are this machine's
   int dropped = 0;
   const wxString root = GetFolderTreeRootPath();
   for ( const wxString& entry : ListAt(remote, root, false) )
   {
      wxLogWarning(_("The remote setting '%s' was not retrieved: only folders are "
                     "shared from the folder tree."), Join(root, entry));
      dropped++;
   }

   const wxString folderDir = FolderDirectory(profile);
   // one file: written straight from the read groups, counted as a copy
   // counts; several sources: each value through the configuration's own copy
   wxFileConfig *direct = DirectFileConfig(*config);
   const wxConfigBase& local = ReadingConfig(*config);
   bool ok = true;
   for ( int part = Part_Filters; part <= Part_Folders; part++ )
   {
      if ( !GetNumericOptionValue(profile, *gs_parts[part].option) )
         continue;

      const bool folders = part == Part_Folders;
      int total = 0;
      bool failed = false;
      for ( const wxString& path : GroupsOf(SyncPart(part), profile, remote) )
      {
         if ( !DropLocalOnly(remote, path, folders, folderDir, local, &dropped) )
            continue;
         const int n = direct ? remote.CopyTo(path, *direct)
                              : CopyEntries(remote, path, path, true, config);
         if ( n == -1 )
            failed = true;
         else
            total += n;
      }

      if ( failed )
      {
         wxLogError("%s", wxGetTranslation(gs_parts[part].failed));
         ok = false;
      }
      else
      {
         wxLogMessage(wxGetTranslation(gs_parts[part].retrieved), total);
      }

      if ( folders )
         ZEventManager::Send(new ZEventFolderTreeChangeData(
                                wxString(), ZEventFolderTreeChangeData::CreateUnder));
   }

   if ( dropped )
      wxLogMessage(wxPLURAL("%d remote setting was left out.",
                            "%d remote settings were left out.", dropped), dropped);
   return ok;
}
