// The mailbox specification c-client opens a configured folder by, and the
// small parsers of such specifications.
#include "MailFolder.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The MH root directory, empty (with the error said) without MH folders.
wxString GetMHRoot()
{
   return MailFolder::InitializeMH();
}

// Characters c-client takes literally in an unquoted "/user=" value.
bool IsAtomChar(wxUniChar ch)
{
   if ( ch >= 'a' && ch <= 'z' ) return true;
   if ( ch >= 'A' && ch <= 'Z' ) return true;
   if ( ch >= '0' && ch <= '9' ) return true;
   return ch == '-' || ch == '.' || ch == '_' || ch == '@' || ch == '+';
}

// The "/user=" part for the login, quoted when it holds anything but plain
// characters; false for a login that cannot be written into a specification at
// all (c-client ends the server part at the first "}" even inside quotes).
bool AppendUser(wxString& spec, const wxString& login)
{
   bool plain = true;
   for ( wxString::const_iterator p = login.begin(); p != login.end(); ++p )
   {
      const wxUniChar ch = *p;
      if ( ch == '}' || ch < 0x20 || ch == 0x7f )
         return false;
      if ( !IsAtomChar(ch) )
         plain = false;
   }

   spec += "/user=";
   if ( plain )
   {
      spec += login;
      return true;
   }

   spec += '"';
   for ( wxString::const_iterator p = login.begin(); p != login.end(); ++p )
   {
      const wxUniChar ch = *p;
      if ( ch == '"' || ch == '\\' || ch == ':' || ch == '/' )
         spec += '\\';
      spec += ch;
   }
   spec += '"';
   return true;
}

wxString HomeDir()
{
   wxString home = wxGetHomeDir();
   while ( home.length() > 1 && home.EndsWith("/") )
      home.RemoveLast();
   return home;
}

bool HasDotDotComponent(const wxString& path)
{
   for ( const wxString& c : wxSplit(path, '/', '\0') )
   {
      if ( c == ".." )
         return true;
   }
   return false;
}

// The name below the home directory of a file under it, empty for any other.
wxString UnderHome(const wxString& file)
{
   wxString rel;
   const wxString home = HomeDir();
   if ( home.empty() || home == "/" || !file.StartsWith(home + "/", &rel) )
      rel.clear();
   while ( rel.StartsWith("/") )
      rel.erase(0, 1);
   return rel;
}

// The link to a mailbox file outside the home directory that the program keeps
// in a private directory of its own, named after the whole path of the file
// ("/" written "%2F", "%" written "%25"), made or put right when needed; its
// name relative to the home directory, empty (the reason said) when there can
// be none. c-client takes only names relative to the home directory, and
// follows the link to the file.
wxString LinkToMailbox(const wxString& file)
{
   const std::string target(file.fn_str());
   struct stat st;
   if ( stat(target.c_str(), &st) != 0 || access(target.c_str(), R_OK | W_OK) != 0 )
   {
      wxLogError(_("The mailbox file '%s' outside the home directory cannot be opened: "
                   "%s."), file, wxSysErrorMsg(errno));
      return wxString();
   }
   if ( !S_ISREG(st.st_mode) )
   {
      wxLogError(_("The mailbox file '%s' outside the home directory cannot be opened: "
                   "it is no file."), file);
      return wxString();
   }

   wxString localDir = zApp ? zApp->GetLocalDir() : wxString();
   if ( localDir.empty() )
      localDir = HomeDir() + "/.zelmarin";
   const wxString dirRel = UnderHome(localDir);
   if ( dirRel.empty() || HasDotDotComponent(dirRel) )
   {
      wxLogError(_("The mailbox file '%s' is not inside the home directory '%s', and "
                   "there is no directory of the program there to reach it from."),
                 file, HomeDir());
      return wxString();
   }

   wxString linkName;
   for ( wxString::const_iterator p = file.begin(); p != file.end(); ++p )
   {
      if ( *p == '/' )
         linkName += "%2F";
      else if ( *p == '%' )
         linkName += "%25";
      else
         linkName += *p;
   }

   const wxString dir = localDir + (localDir.EndsWith("/") ? "" : "/") + "mailboxes";
   const std::string dirBytes(dir.fn_str());
   const std::string link = dirBytes + "/" + std::string(linkName.fn_str());
   if ( linkName.length() > 250 ||
        (mkdir(std::string(localDir.fn_str()).c_str(), 0700) != 0 && errno != EEXIST) ||
        (mkdir(dirBytes.c_str(), 0700) != 0 && errno != EEXIST) )
   {
      wxLogError(_("The mailbox file '%s' outside the home directory cannot be reached "
                   "from '%s'."), file, dir);
      return wxString();
   }

   // a link of another target, or anything else of the name, is put right
   char buf[4096];
   const ssize_t len = readlink(link.c_str(), buf, sizeof(buf));
   if ( len < 0 || std::string(buf, size_t(len)) != target )
   {
      if ( lstat(link.c_str(), &st) == 0 && (!S_ISLNK(st.st_mode) || unlink(link.c_str()) != 0) )
      {
         wxLogError(_("The mailbox file '%s' outside the home directory cannot be reached: "
                      "'%s' is in the way."), file, wxString(link.c_str(), wxConvFile));
         return wxString();
      }
      if ( symlink(target.c_str(), link.c_str()) != 0 )
      {
         wxLogError(_("The mailbox file '%s' outside the home directory cannot be reached "
                      "from '%s': %s."), file, dir, wxSysErrorMsg(errno));
         return wxString();
      }
   }

   return dirRel + (dirRel.EndsWith("/") ? "" : "/") + "mailboxes/" + linkName;
}

// c-client (as packaged) opens local mailboxes only by names relative to the home
// directory: hand it the file relative to it, and a file elsewhere through a
// link of our own.
bool LocalMailboxName(const wxString& file, wxString *name)
{
   wxString rel;
   if ( strutil_isAbsolutePath(file) )
   {
      if ( HasDotDotComponent(file) )
      {
         wxLogError(_("The mailbox file name '%s' contains a \"..\" component."), file);
         return false;
      }
      rel = UnderHome(file);
      if ( rel.empty() )
      {
         rel = LinkToMailbox(file);
         if ( rel.empty() )
            return false;
      }
   }
   else
   {
      rel = file;
   }

   if ( rel.empty() || HasDotDotComponent(rel) )
   {
      wxLogError(_("The mailbox file '%s' is not inside the home directory '%s': "
                   "only mailboxes there can be opened."), file, HomeDir());
      return false;
   }

   // c-client takes the bare name "inbox", in any case, for the system INBOX
   if ( rel.CmpNoCase("INBOX") == 0 )
      rel = "./" + rel;

   *name = rel;
   return true;
}

} // anonymous namespace

wxString strutil_expandfoldername(const wxString& name, ZFolderType type)
{
   if ( type != ZF_FILE && type != ZF_MH )
      return name;

   if ( strutil_isAbsolutePath(name) )
      return strutil_expandpath(name);

   if ( type == ZF_FILE )
   {
      wxString dir;
      if ( zApp && zApp->GetProfile() )
         dir = GetOptionValue(zApp->GetProfile(), ZOPT_FolderDir).GetText();
      if ( dir.empty() && zApp )
         dir = zApp->GetLocalDir();
      if ( !dir.empty() && !dir.EndsWith("/") )
         dir += "/";
      return strutil_expandpath(dir + name);
   }

   const wxString root = GetMHRoot();
   return root.empty() ? wxString() : root + name;
}

wxString MailFolder::GetImapSpec(const ZFolder *folder, const wxString& loginGiven)
{
   wxCHECK_MSG( folder, wxString(), "NULL folder in GetImapSpec" );
   return GetImapSpecAt(folder, folder->GetPath(), loginGiven);
}

wxString MailFolder::GetImapSpecAt(const ZFolder *folder, const wxString& path,
                                   const wxString& loginGiven)
{
   wxCHECK_MSG( folder, wxString(), "NULL folder in GetImapSpecAt" );

   const ZFolderType type = folder->GetType();
   const int flags = folder->GetFlags();
   const wxString server = folder->GetServer();
   const wxString login = loginGiven.empty() ? folder->GetLogin() : loginGiven;
   int acceptUnsigned = 0;
   int ssl = folder->GetSSL(&acceptUnsigned);

   if ( ssl != 0 && !FolderTypeHasServer(type) )
   {
      if ( ssl != 1 )
         wxLogWarning(_("Ignoring SSL authentication for folder '%s'"), path);
      ssl = 0;
   }

   if ( ssl < 0 || ssl > 3 )
   {
      // a damaged setting must not turn encryption off
      wxLogWarning(_("Unknown SSL setting %d for folder '%s': TLS will be required."),
                   ssl, folder->GetFullName());
      ssl = 2;
   }

   wxString spec;
   if ( FolderTypeHasUserName(type) )
   {
      spec << "{" << server;
      switch ( ssl )
      {
         case 0: spec << "/notls"; break;
         case 2: spec << "/tls"; break;
         case 3: spec << "/ssl"; break;
      }
      // our TLS layer takes this to mean: ask about an unverified certificate
      // and pin the accepted one; it never skips verification
      if ( ssl != 0 && acceptUnsigned )
         spec << "/novalidate-cert";

      if ( flags & ZF_FLAG_ANONYMOUS )
      {
         if ( type != ZF_NNTP )
            spec << "/anonymous";
      }
      else if ( !login.empty() && !AppendUser(spec, login) )
      {
         wxLogError(_("The login name of the folder '%s' contains a character that "
                      "cannot be used with the server."), folder->GetFullName());
         return wxString();
      }
   }

   switch ( type )
   {
      case ZF_INBOX:
         return "INBOX";

      case ZF_FILE:
      {
         wxString name;
         if ( !LocalMailboxName(strutil_expandfoldername(path, ZF_FILE), &name) )
            return wxString();
         return name;
      }

      case ZF_MH:
      {
         const wxString root = GetMHRoot();
         wxString rest;
         if ( !root.empty() && path.StartsWith(root, &rest) )
         {
         }
         else if ( path.StartsWith("/") )
         {
            wxLogError(_("Invalid MH folder name '%s' not under the root MH directory '%s'."),
                       path, root);
            return wxString();
         }
         else
         {
            rest = path;
         }
         while ( rest.StartsWith("/") )
            rest.erase(0, 1);
         return "#mh/" + rest;
      }

      case ZF_POP:
      {
         Profile *profile = folder->GetProfile();
         const bool noAuth = profile && GetNumericOptionValue(profile, ZOPT_Pop3NoAuth) != 0;
         SafeDecRef(profile);
         if ( noAuth )
            spec << "/loser";
         spec << "/pop3}";
         return spec;
      }

      case ZF_IMAP:
         return spec << "}" << path;

      case ZF_NNTP:
         return spec << "/nntp}" << path;

      case ZF_NEWS:
         return "#news." + path;

      case ZF_GROUP:
         return spec;

      default:
         return wxString();
   }
}

bool MailFolder::SpecToFolderName(const wxString& spec, ZFolderType type, wxString *name)
{
   wxCHECK_MSG( name, false, "NULL name in MailFolderCC::SpecToFolderName" );

   switch ( type )
   {
      case ZF_IMAP:
      {
         const size_t pos = spec.find('}');
         *name = pos == wxString::npos ? wxString() : spec.substr(pos + 1);
         return true;
      }

      case ZF_NNTP:
      case ZF_NEWS:
      {
         wxString lower = spec.Lower();
         const bool isNews = (lower.StartsWith("{") &&
                              (lower.Mid(1, 4) == "nntp" || lower.Mid(1, 4) == "news"))
                             || lower.Contains("/nntp") || lower.Contains("/news");
         const size_t pos = spec.find('}');
         if ( !isNews || pos == wxString::npos )
            return false;
         *name = spec.substr(pos + 1);
         return true;
      }

      case ZF_MH:
      {
         wxString rest;
         if ( !spec.StartsWith("#mh/", &rest) )
            return false;
         while ( rest.StartsWith("/") || rest.StartsWith("\\") )
            rest.erase(0, 1);
         *name = rest;
         return true;
      }

      default:
         return false;
   }
}

wxString GetServerFromImapSpec(const wxString& spec)
{
   if ( !spec.StartsWith("{") )
      return wxString();
   const size_t pos = spec.find('}');
   return pos == wxString::npos ? spec : spec.substr(0, pos + 1);
}

wxString GetNameFromImapSpec(const wxString& spec)
{
   if ( !spec.StartsWith("{") )
      return spec;
   const size_t pos = spec.find('}');
   return pos == wxString::npos ? wxString() : spec.substr(pos + 1);
}
