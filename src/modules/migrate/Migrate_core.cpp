// The migration's headless half: the listing of the source folders and the run
// that copies them (see Migrate.h).
#include "modules/migrate/Migrate.h"

#include "ASMailFolder.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "mail/MailFolderCmn.h"
#include "mail/MailTypes.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <unordered_map>

namespace
{

const char *TRACE_MIGRATE = "migrate";

// root and name joined by the delimiter, either alone when the other is empty
wxString JoinPath(const wxString& first, wxChar delimiter, const wxString& second)
{
   if ( first.empty() )
      return second;
   if ( second.empty() )
      return first;
   wxString path = first;
   if ( delimiter )
      path += delimiter;
   return path + second;
}

// what the local directories of mail are made with: the user's own
bool MakeDirectory(const wxString& path)
{
   return wxFileName::DirExists(path) || wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
}

// The listing of the source: every folder below the root with its delimiter and
// attributes, and the end.
class MigrationLister : public ListEventReceiver
{
public:
   explicit MigrationLister(MigrationSettings& settings) : m_settings(settings) { }

   bool OnZEvent(ZEventData& event) override
   {
      // the name as the server sent it: the receiver drops a delimiter in front,
      // which would hide a name that claims to start at the top of the tree
      auto& data = static_cast<ZEventASFolderResultData&>(event);
      ZObjectRC_obj<ASMailFolderResult> result(data.GetResult());
      m_leadingDelimiter = false;
      if ( result && result->GetUserData() == this )
      {
         auto *found = dynamic_cast<const ASMailFolderResultFolderExists *>(result.Get());
         if ( found && !found->NoMore() )
         {
            const wxString name = found->GetName();
            const wxChar delimiter = wxChar((unsigned char)found->GetDelimiter());
            m_leadingDelimiter = delimiter && !name.empty() && name[0] == delimiter;
         }
      }
      return ListEventReceiver::OnZEvent(event);
   }

   void OnListFolder(const wxString& name, wxChar delimiter, long attributes) override
   {
      if ( m_leadingDelimiter )
         attributes |= MigrateFolder_BadName;
      m_settings.AddListedFolder(name, delimiter, attributes);
   }

   void OnNoMoreFolders() override
   {
      m_settings.FinishListing();
      m_done = true;
   }

   bool IsDone() const { return m_done; }

private:
   MigrationSettings& m_settings;
   bool m_leadingDelimiter = false;
   bool m_done = false;
};

} // anonymous namespace

wxString ImapServerParams::GetServerWithPort() const
{
   // c-client takes the port after the host
   return port == -1 ? server : wxString::Format("%s:%d", server, port);
}

wxString GetLocalFormatName(int index)
{
   static const char *const names[MigrateFormat_Count] =
   {
      wxTRANSLATE("MBX (UW-IMAPd)"),
      wxTRANSLATE("MBOX (traditional Unix)"),
      wxTRANSLATE("MMDF (SCO Unix)"),
      wxTRANSLATE("Tenex (historical)"),
      wxTRANSLATE("MH (one file per message)"),
   };
   if ( index < 0 || index >= MigrateFormat_Count )
      return wxString();
   return wxGetTranslation(names[index]);
}

// ----------------------------------------------------------------------------
// MigrationSettings
// ----------------------------------------------------------------------------

void MigrationSettings::ForgetListing()
{
   folderCount = -1;
   folderNames.clear();
   folderFlags.clear();
}

void MigrationSettings::AddListedFolder(const wxString& name, wxChar delimiter, long attributes)
{
   source.delimiter = delimiter;
   folderNames.push_back(name);
   folderFlags.push_back(int(attributes) | MigrateFolder_NoChildren);
   folderCount = folderCount < 0 ? 1 : folderCount + 1;
}

void MigrationSettings::FinishListing()
{
   // the first entry of each name, so that a folder finds its parent at once
   std::unordered_map<wxString, size_t> first;
   first.reserve(folderNames.size());
   for ( size_t n = 0; n < folderNames.size(); n++ )
      first.emplace(folderNames[n], n);

   const wxChar delimiter = source.delimiter;
   const size_t count = folderCount > 0 ? size_t(folderCount) : 0u;
   for ( size_t n = 0; n < count && n < folderNames.size(); n++ )
   {
      const wxString& name = folderNames[n];
      long found = -1;
      if ( name.empty() )
      {
         // the root reported as a folder of its own holds all the others
         if ( count > 1 )
            found = long(n);
      }
      else
      {
         const size_t pos = delimiter ? name.rfind(delimiter) : wxString::npos;
         const wxString parent = pos == wxString::npos ? wxString() : name.substr(0, pos);
         if ( !parent.empty() )
         {
            auto it = first.find(parent);
            if ( it != first.end() )
               found = long(it->second);
         }
      }
      if ( found >= 0 )
         folderFlags[size_t(found)] &= ~MigrateFolder_NoChildren;
   }
}

ZFolderType MigrationSettings::GetDstType() const
{
   if ( toImap )
      return ZF_IMAP;
   return local.format == MigrateFormat_MH ? ZF_MH : ZF_FILE;
}

ZFolder *MigrationSettings::MakeSourceFolder(const wxString& path) const
{
   ZFolder *folder = ZFolder::CreateTemp(wxString(), ZF_IMAP);
   wxCHECK_MSG( folder, nullptr, "ZFolder::CreateTemp() failed?" );
   folder->SetServer(source.GetServerWithPort());
   folder->SetPath(path);
   folder->SetAuthInfo(source.login, source.password);
   // certificates are verified; one that does not verify is asked about once and
   // pinned. Without SSL, TLS when the server offers it: the login is refused in
   // clear over the network
   folder->SetSSL(source.useSSL ? 3 : 1, 1);
   return folder;
}

bool ListMigrationSource(MigrationSettings& settings)
{
   ZFolder_obj folder(settings.MakeSourceFolder(settings.source.root));
   if ( !folder )
      return false;

   ASMailFolder_obj asmf(ASMailFolder::OpenFolder(folder.Get()));
   if ( !asmf )
   {
      settings.ForgetListing();
      return false;
   }

   settings.folderNames.clear();
   settings.folderFlags.clear();
   settings.folderCount = 0;

   MigrationLister lister(settings);
   if ( !lister.List(asmf.Get(), "*") )
      return false;

   const bool ended = ListEventReceiver_DispatchUntil(asmf.Get(),
                                                      [&lister] { return lister.IsDone(); });
   if ( !lister.IsDone() )
   {
      // what came is kept, its parents settled
      settings.FinishListing();
   }
   return ended;
}

// ----------------------------------------------------------------------------
// MigrationRun
// ----------------------------------------------------------------------------

MigrationRun::MigrationRun(MigrationSettings& settings, MigrationProgress *progress)
   : m_settings(settings), m_progress(progress)
{
}

wxString MigrationRun::GetSourcePath(const wxString& name) const
{
   return JoinPath(m_settings.source.root, m_settings.source.delimiter, name);
}

MigrationRun::Outcome MigrationRun::Run()
{
   if ( !ProcessAllFolders() )
      return Outcome_Failed;
   if ( !m_keepGoing )
      return Outcome_Aborted;
   if ( m_errorCount )
      wxLogError(_("There were errors during the migration."));
   return Outcome_Completed;
}

wxString MigrationRun::GetOutcomeText(Outcome outcome) const
{
   switch ( outcome )
   {
      case Outcome_Failed:
         return _("Migration couldn't be done.");
      case Outcome_Aborted:
         return _("Migration aborted.");
      case Outcome_Completed:
         break;
   }
   if ( m_errorCount )
      return wxString::Format(_("Done with %u error(s)"), unsigned(m_errorCount));
   return _("Completed successfully.");
}

bool MigrationRun::ProcessAllFolders()
{
   const MigrationSettings& s = m_settings;
   if ( !s.toImap && !s.local.directory.empty() && !MakeDirectory(s.local.directory) )
   {
      wxLogError(_("Can't create the directory for the mailbox files.\n\nMigration aborted"));
      return false;
   }

   m_currentFolder = 0;
   m_errorCount = 0;
   while ( m_currentFolder < s.folderCount )
   {
      const wxString name = s.folderNames[size_t(m_currentFolder)];
      const int flags = s.folderFlags[size_t(m_currentFolder)];

      if ( m_progress && !m_progress->UpdateFolderProgress(m_currentFolder, s.folderCount,
                                                           GetSourcePath(name)) )
      {
         m_keepGoing = false;
         break;
      }

      if ( !s.toImap && !CheckLocalName(name) )
      {
         // a name that would lead elsewhere is a folder not copied
         m_errorCount++;
      }
      else if ( flags & MigrateFolder_NoSelect )
      {
         if ( !CreateDstDirectory(name) )
            wxLogWarning(_("Failed to copy the folder \"%s\""), name);
      }
      else if ( !ProcessOneFolder(name, flags) )
      {
         wxLogError(_("Failed to copy messages from folder \"%s\""), name);
         m_errorCount++;
      }

      // an abort asked for during the folder's messages ends the run here
      if ( !m_keepGoing )
         break;
      m_currentFolder++;
   }
   return true;
}

bool MigrationRun::CheckLocalName(const wxString& name) const
{
   const wxChar d = m_settings.source.delimiter;
   bool ok = true;
   for ( const wxString& part : { m_settings.source.root, name } )
   {
      if ( part.empty() )
         continue;
      if ( part.find(wxUniChar(0)) != wxString::npos || (d && part[0] == d) ||
           (d != '/' && part.find('/') != wxString::npos) )
      {
         ok = false;
         break;
      }
      wxArrayString components = wxSplit(part, d ? d : wxChar(0xFFFF), 0);
      for ( const wxString& c : components )
      {
         if ( c.empty() || c == "." || c == ".." )
            ok = false;
      }
   }

   // the last word: the name the server sent with a delimiter in front
   const int index = m_currentFolder;
   if ( index < m_settings.folderCount && m_settings.folderNames[size_t(index)] == name &&
        (m_settings.folderFlags[size_t(index)] & MigrateFolder_BadName) )
      ok = false;

   if ( !ok )
      wxLogError(_("The folder name \"%s\" that the server sent cannot be used for a "
                   "local mailbox: it is not copied."), GetSourcePath(name));
   return ok;
}

bool MigrationRun::CreateDstDirectory(const wxString& name)
{
   if ( m_settings.toImap )
      return true;
   wxString path;
   return GetDstPath(name, &path) && MakeDirectory(path);
}

bool MigrationRun::ProcessOneFolder(const wxString& name, int flags)
{
   MailFolder_obj source(OpenSource(m_settings.source, name));
   if ( !source )
   {
      wxLogError(_("Failed to open source folder \"%s\""), name);
      return false;
   }

   if ( !(flags & MigrateFolder_NoChildren) && source->GetMessageCount() == 0 )
      return true;

   ZFolder_obj dst(GetDstFolder(name, flags));
   MailFolder_obj opened(dst ? MailFolder::OpenFolder(dst.Get(), MailFolder::Normal)
                             : nullptr);
   if ( !opened )
   {
      wxLogError(_("Failed to create the target folder \"%s\""), name);
      return false;
   }

   return CopyMessages(source.Get(), dst.Get(), name);
}

MailFolder *MigrationRun::OpenSource(const ImapServerParams& params, const wxString& name)
{
   wxASSERT( &params == &m_settings.source );
   ZFolder_obj folder(m_settings.MakeSourceFolder(GetSourcePath(name)));
   if ( !folder )
      return nullptr;
   return MailFolder::OpenFolder(folder.Get(), MailFolder::ReadOnly);
}

void MigrationRun::SetAccessParameters(ZFolder *folder)
{
   wxCHECK_RET( folder, "NULL folder in SetAccessParameters" );
   if ( folder->GetType() != ZF_IMAP )
      return;
   const ImapServerParams& dst = m_settings.destination;
   folder->SetServer(dst.GetServerWithPort());
   folder->SetAuthInfo(dst.login, dst.password);
   folder->SetSSL(dst.useSSL ? 3 : 1, 1);
}

wxChar MigrationRun::GetDstDelimiter()
{
   if ( m_settings.dstDelimiter )
      return m_settings.dstDelimiter;

   if ( !m_settings.toImap )
   {
      m_settings.dstDelimiter = '/';
      return m_settings.dstDelimiter;
   }

   ZFolder_obj folder(ZFolder::CreateTemp(wxString(), ZF_IMAP));
   wxCHECK_MSG( folder, '/', "ZFolder::CreateTemp() failed?" );
   SetAccessParameters(folder.Get());
   const char delimiter = MailFolder::GetFolderDelimiter(folder.Get());
   m_settings.dstDelimiter = delimiter ? wxChar((unsigned char)delimiter) : wxChar('/');
   wxLogTrace(TRACE_MIGRATE, "Destination delimiter '%c'", m_settings.dstDelimiter);
   return m_settings.dstDelimiter;
}

bool MigrationRun::GetDstPath(const wxString& name, wxString *path)
{
   wxCHECK_MSG( path, false, "NULL path in GetDstPath" );
   const MigrationSettings& s = m_settings;
   const wxChar d = s.source.delimiter;

   // the source's part, in the destination's delimiter; the base is the user's
   // and stays as typed
   wxString rest = JoinPath(s.source.root, d, name);
   if ( d && rest.find(d) != wxString::npos )
   {
      const wxChar dd = GetDstDelimiter();
      if ( dd != d )
         rest.Replace(wxString(d), wxString(dd));
   }

   const wxString base = s.toImap ? s.destination.root : s.local.directory;
   if ( base.empty() || rest.empty() )
   {
      *path = base + rest;
      return true;
   }

   if ( s.toImap )
   {
      *path = base + wxString(GetDstDelimiter()) + rest;
      return true;
   }

   // a local path must stay inside the chosen directory
   wxFileName dir = wxFileName::DirName(base);
   dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
   wxFileName full(dir.GetPath(wxPATH_GET_SEPARATOR) + rest);
   full.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
   const wxString dirText = dir.GetPath(wxPATH_GET_SEPARATOR);
   if ( !full.GetFullPath().StartsWith(dirText) || full.GetFullPath().length() <= dirText.length() )
   {
      wxLogError(_("The folder name \"%s\" that the server sent leads outside the "
                   "directory \"%s\": it is not copied."), GetSourcePath(name), base);
      return false;
   }
   *path = (base.EndsWith("/") ? base : base + "/") + rest;
   return true;
}

ZFolder *MigrationRun::GetDstFolder(const wxString& name, int flags)
{
   const ZFolderType type = m_settings.GetDstType();
   ZFolder_obj folder(ZFolder::CreateTemp(wxString(), type));
   wxCHECK_MSG( folder, nullptr, "ZFolder::CreateTemp() failed?" );

   if ( type == ZF_FILE )
      folder->SetFileFormat(m_settings.local.format);

   wxString path;
   if ( !GetDstPath(name, &path) )
      return nullptr;

   const bool hasChildren = !(flags & MigrateFolder_NoChildren);
   if ( type == ZF_FILE )
   {
      if ( hasChildren && !MakeDirectory(path) )
         wxLogWarning(_("Failed to create directory \"%s\" for folder \"%s\""), path, name);
      if ( hasChildren )
         path += ".messages";
      // the directories above the file are ours to make, not c-client's
      const wxString parent = wxFileName(path).GetPath();
      if ( !parent.empty() )
         MakeDirectory(parent);
   }
   else
   {
      if ( hasChildren )
         path += ".messages";
      SetAccessParameters(folder.Get());
   }

   folder->SetPath(path);
   return folder.Release();
}

bool MigrationRun::CopyMessages(MailFolder *source, ZFolder *destination, const wxString& name)
{
   wxCHECK_MSG( source && destination, false, "NULL folder in CopyMessages" );

   ZObjectRC_obj<HeaderInfoList> headers(source->GetHeaders());
   if ( !headers )
      return false;

   m_messageCount = int(headers->Count());
   UIdArray uids(1);
   bool ok = true;
   // held open once the first copy made it, so that each copy finds it open
   // instead of opening (and for a file, reading) it again, and its copies
   // one batch: a file is synced once for the folder, not once a message. A
   // kill cuts the folder's copy off whole; an abort or a failure keeps what
   // was copied
   MailFolder_obj target;
   struct Batch
   {
      MailFolderCmn *folder = nullptr;
      ~Batch() { if ( folder ) folder->EndAppendBatch(); }
   } batch;
   // and its updates held until the folder is copied: a ping after each copy
   // is a round trip to a server and, for a file, a rewrite and sync of it
   struct Updates
   {
      MailFolder *folder = nullptr;
      ~Updates() { if ( folder ) folder->ResumeUpdates(); }
   } updates;
   // the listing entries come in blocks rather than one request each
   const int block = 256;
   for ( m_currentMessage = 0; m_currentMessage < m_messageCount; m_currentMessage++ )
   {
      if ( m_progress && !m_progress->UpdateMessageProgress(m_currentMessage, m_messageCount) )
      {
         m_keepGoing = false;
         break;
      }

      if ( m_currentMessage % block == 0 )
         headers->CacheMsgnos(MsgnoType(m_currentMessage + 1),
                              MsgnoType(std::min(m_currentMessage + block, m_messageCount)));

      HeaderInfo *hi = headers->GetItemByIndex(MsgnoType(m_currentMessage));
      if ( !hi )
      {
         // a message left behind is an error of its folder, not a success
         wxLogError(_("Failed to retrieve header for message %d"), m_currentMessage);
         ok = false;
         continue;
      }

      uids[0] = hi->GetUId();
      if ( !source->SaveMessages(&uids, destination) )
      {
         wxLogError(_("Failed to copy the message %d from folder \"%s\""),
                    m_currentMessage, name);
         return false;
      }
      if ( !target )
      {
         target.Attach(MailFolder::OpenFolder(destination));
         auto *cmn = dynamic_cast<MailFolderCmn *>(target.Get());
         if ( cmn && cmn->BeginAppendBatch(std::string(), std::string()) )
            batch.folder = cmn;
         if ( target )
         {
            target->SuspendUpdates();
            updates.folder = target.Get();
         }
      }
   }
   return ok;
}
