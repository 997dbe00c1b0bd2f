// Opening and closing a c-client folder (see MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"
#include "LocalMailboxCC.h"
#include "CrashPoint.h"
#include "mail/cclient/Pop3Flags.h"

#include "mail/FolderEventDetails.h"
#include "mail/LogCircle.h"
#include "mail/MFPool.h"
#include "mail/NetWait.h"
#include "mail/ZFDriver.h"

#include "Options.h"
#include "Profile.h"
#include "ProgressRecord.h"
#include "PythonHook.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <map>
#include <memory>
#include <string>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

const char *TRACE_CALL = "mfcall";

long ReadNumber(const Profile *profile, const ZOption& opt)
{
   return profile ? GetNumericOptionValue(profile, opt) : GetNumericOptionDefault(opt);
}

// what a folder remembers of its new mail between one open and the next
struct NewMailMemory
{
   UIdType lastNewUId = UID_ILLEGAL;
   unsigned long uidValidity = 0;
};

std::map<wxString, NewMailMemory>& NewMailMemories()
{
   static std::map<wxString, NewMailMemory> s_memories;
   return s_memories;
}

// A local mailbox's specification is relative to the home directory.
wxString LocalPath(const wxString& spec)
{
   if ( spec.StartsWith("/") )
      return spec;
   wxString home = wxGetHomeDir();
   if ( !home.EndsWith("/") )
      home += "/";
   return home + spec;
}

// the mailbox part of a specification, as c-client reports it in a listing
wxString MailboxOf(const wxString& spec)
{
   return GetNameFromImapSpec(spec);
}

struct NoSelectSearch
{
   wxString mailbox;
   bool found = false;
   bool noSelect = false;
};

void CollectNoSelect(MAILSTREAM *, int, const char *name, long attributes, void *data)
{
   NoSelectSearch *search = static_cast<NoSelectSearch *>(data);
   if ( !name )
      return;
   const wxString listed = MailboxOf(CClient_SpecFromBytes(name));
   if ( listed == search->mailbox ||
        (listed.CmpNoCase("INBOX") == 0 && search->mailbox.CmpNoCase("INBOX") == 0) )
   {
      search->found = true;
      if ( attributes & LATT_NOSELECT )
         search->noSelect = true;
   }
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// construction
// ----------------------------------------------------------------------------

MailFolderCC::MailFolderCC(const ZFolder *folder, wxFrame *frame)
   : m_folder(const_cast<ZFolder *>(folder)), m_Profile(nullptr)
{
   m_folder->IncRef();
   m_Profile = m_folder->GetProfile();

   SetInteractiveFrame(frame);

   // the timeouts are read by each open, the first one right after this

   const auto i = NewMailMemories().find(m_folder->GetFullName());
   if ( i != NewMailMemories().end() )
   {
      m_LastNewUId = i->second.lastNewUId;
      m_uidValidity = i->second.uidValidity;
   }

   m_ImapSpec = MailFolder::GetImapSpec(m_folder, wxString());

   UpdateConfig();
}

MailFolderCC::~MailFolderCC()
{
   if ( m_MailStream )
      Close(true);

   m_password.assign(m_password.length(), ' ');

   SafeDecRef(m_Profile);
   m_folder->DecRef();
}

MailFolder *MailFolderCC::OpenFolder(const ZFolder *folder, const wxString& login,
                                     const wxString& password, OpenMode mode,
                                     wxFrame *frame)
{
   wxCHECK_MSG( folder, nullptr, "NULL folder in MailFolderCC::OpenFolder" );

   MailFolderCC *mf = new MailFolderCC(folder, frame);
   if ( !login.empty() )
   {
      mf->m_login = login;
      mf->m_password = password;
   }

   if ( zApp )
      zApp->SetLastError(0);

   if ( mf->Open(mode) )
      return mf;

   if ( zApp && zApp->GetLastError() == 0 )
      zApp->SetLastError(2);
   mf->DecRef();
   return nullptr;
}

void MailFolderCC::ReadTimeouts()
{
   m_timeouts.open = ReadNumber(m_Profile, ZOPT_TCPOpenTimeout);
   m_timeouts.read = ReadNumber(m_Profile, ZOPT_TCPReadTimeout);
   m_timeouts.writeTimeout = ReadNumber(m_Profile, ZOPT_TCPWriteTimeout);
   m_timeouts.close = ReadNumber(m_Profile, ZOPT_TCPCloseTimeout);
   m_timeouts.rsh = ReadNumber(m_Profile, ZOPT_TCPRshTimeout);
   m_timeouts.ssh = ReadNumber(m_Profile, ZOPT_TCPSshTimeout);
   m_lookAhead = ReadNumber(m_Profile, ZOPT_IMAPlookahead);

   // no pre-authenticated sessions through rsh or ssh: a login that skips the
   // password check of the server is not ours to open
   if ( m_timeouts.rsh || m_timeouts.ssh )
   {
      if ( !m_shellsIgnored )
         wxLogDebug("Ignoring the rsh and ssh timeouts of '%s': pre-authenticated "
                    "sessions are not used.", GetName());
      m_timeouts.rsh = m_timeouts.ssh = 0;
      m_shellsIgnored = true;
   }

   mail_parameters(NIL, SET_OPENTIMEOUT, (void *) m_timeouts.open);
   mail_parameters(NIL, SET_READTIMEOUT, (void *) m_timeouts.read);
   mail_parameters(NIL, SET_WRITETIMEOUT, (void *) m_timeouts.writeTimeout);
   mail_parameters(NIL, SET_CLOSETIMEOUT, (void *) m_timeouts.close);
   mail_parameters(NIL, SET_RSHTIMEOUT, (void *) m_timeouts.rsh);
   mail_parameters(NIL, SET_SSHTIMEOUT, (void *) m_timeouts.ssh);
}

void MailFolderCC::ReadConfig(CommonFolderOptions& config)
{
   CClient_SetMailDebug((zApp && zApp->IsMailDebugFromCmdLine()) ||
                        ReadNumber(GetProfile(), ZOPT_MailDebug) != 0);
   MailFolderCmn::ReadConfig(config);
}

// ----------------------------------------------------------------------------
// opening
// ----------------------------------------------------------------------------

bool MailFolderCC::Open(OpenMode mode)
{
   wxString verb;
   switch ( mode )
   {
      case Normal: verb = _("Opening"); break;
      case ReadOnly: verb = _("Opening in read only mode"); break;
      case HalfOpen: verb = _("Connecting to"); break;
      default: verb = "???";
   }
   wxLogTrace(TRACE_CALL, "%s '%s'", verb, GetName());

   if ( GetInteractiveFrame() )
      wxLogGeneric(wxLOG_Status, _("%s mailbox \"%s\"..."), verb, GetName());

   ReadTimeouts();

   if ( m_ImapSpec.empty() )
   {
      // the mailbox name could not be built: that was reported already
      wxLogError(_("Could not open mailbox '%s'."), GetName());
      return false;
   }

   if ( m_login.empty() || m_password.empty() )
   {
      if ( !MailFolder::GetAuthInfoForFolder(m_folder, m_login, m_password,
                                             GetInteractiveFrame()) )
         return false;
   }

   const bool haveLogin = !m_login.empty() && !m_password.empty();
   if ( haveLogin )
      SetLoginData(m_login, m_password, m_folder->GetServer());

   ZEventManager::DispatchPending();

   const unsigned long refusals = CClient_RefusalMark();
   // the user gave up while the library read a local file
   bool cancelled = false;
   {
      CCCurrentFolderSetter current(this);

      // a local file that a killed run left half-written is put back in order
      // first, and a lock left by a process that no longer runs goes; an MBX
      // open moves nothing in place meanwhile
      const std::string localFile =
         LocalMailboxCC::FileOfLocalName(CClient_MailboxBytes(m_ImapSpec));
      LocalMailboxCC::Recover(localFile);
      LocalMailboxCC::KeepInPlace keep(localFile);

      long options = 0;
      bool tryOpen = true;
      switch ( mode )
      {
         case ReadOnly:
            options = OP_READONLY;
            break;

         case HalfOpen:
            // a news server entry names no group: selecting one would fail,
            // and its groups are listed from the connection alone
            if ( GetType() == ZF_IMAP ||
                 (GetType() == ZF_NNTP && m_folder->GetPath().empty()) )
               options = OP_HALFOPEN;
            break;

         case Normal:
            if ( GetType() == ZF_FILE || GetType() == ZF_MH )
               CreateFileFolder();
            else
            {
               // a folder that may not be there yet is opened by its creation
               if ( GetType() == ZF_IMAP && (m_folder->GetFlags() & ZF_FLAG_COLLECT) &&
                    m_folder->ShouldTryToCreate() )
               {
                  if ( MAILSTREAM *examined = RecordNewBeforeSelect(nullptr) )
                  {
                     CCAllDisabler quiet;
                     mail_close_full(examined, NIL);
                  }
                  ForgetFlagSets();
               }
               tryOpen = CreateIfNeeded(m_folder, GetInteractiveFrame(), &m_MailStream);
            }
            if ( haveLogin && !m_MailStream )
               SetLoginData(m_login, m_password, m_folder->GetServer());
            break;

         default:
            break;
      }

      if ( !m_MailStream && tryOpen )
      {
         MAILSTREAM *kept = nullptr;
         if ( IsReusableFolder(m_folder) )
         {
            if ( ServerInfoEntryCC *entry =
                     dynamic_cast<ServerInfoEntryCC *>(ServerInfoEntry::Get(m_folder)) )
               kept = entry->TakeStream();
         }

         if ( mode == Normal && GetType() == ZF_IMAP &&
              (m_folder->GetFlags() & ZF_FLAG_COLLECT) )
            kept = RecordNewBeforeSelect(kept);

         wxLogTrace(TRACE_CALL, "Opening MailFolderCC '%s'.", m_ImapSpec);
         m_firstUnseen = 0;
         m_selecting = true;
         // reading a big local file takes a while: the window keeps turning
         std::unique_ptr<NetWaitParse> parse;
         if ( !localFile.empty() || GetType() == ZF_MH )
            parse = std::make_unique<NetWaitParse>();
         m_MailStream = CClient_Open(kept, m_ImapSpec, options);
         m_selecting = false;
         cancelled = parse && parse->Cancelled();
         if ( cancelled && m_MailStream )
         {
            // given up while c-client read the file: closed as it was found,
            // without the UIDs and flags the reading gave the messages
            wxLogTrace(TRACE_CALL, "Opening '%s' cancelled while it was read.", GetName());
            m_MailStream->lock = T;
            CCAllDisabler quiet;
            mail_close_full(m_MailStream, NIL);
            m_MailStream = nullptr;
            if ( zApp )
               zApp->SetLastError(-1);
         }
      }

      if ( m_MailStream && m_MailStream->halfopen && mode != HalfOpen )
      {
         // the server would not select the mailbox
         if ( haveLogin )
            SetLoginData(m_login, m_password, m_folder->GetServer());
         wxLogTrace(TRACE_CALL, "Half opening MailFolderCC '%s'.", m_ImapSpec);

         MAILSTREAM *half = CClient_Open(m_MailStream, m_ImapSpec, OP_HALFOPEN);
         if ( half )
         {
            // only a mailbox that holds nothing but other mailboxes is marked
            // as such for good; a missing or refused one may come back
            if ( IsNoSelect(half) )
            {
               m_folder->AddFlags(ZF_FLAG_NOT_OPENABLE);
               if ( zApp )
                  zApp->SetLastError(3);
            }
            CCAllDisabler quiet;
            mail_close_full(half, NIL);
         }
         m_MailStream = nullptr;
      }
   }

   // data a failed or recycled open left unused must not serve another login
   CClient_ClearLoginData();

   if ( m_MailStream )
   {
      // what the look before the select found serves the select of the same
      // connection while the mailbox is as it was
      if ( !m_examinedSets || !FlagSetsStillHold() )
         ForgetFlagSets();
      m_examinedSets = false;
      NoteLocalFile();

      if ( m_LastNewUId != UID_ILLEGAL && m_MailStream->uid_validity != m_uidValidity )
         m_LastNewUId = UID_ILLEGAL;
      m_uidValidity = m_MailStream->uid_validity;

      if ( GetType() == ZF_POP )
         Pop3_RestoreFlags(GetName(), m_MailStream);
      m_collectResumed = false;
      ZCrashPoint("folder-opened");

      // what a copy cut off by a kill had appended here goes first
      if ( mode == Normal && GetType() == ZF_IMAP )
         RepairInterruptedCopy();

      if ( GetInteractiveFrame() )
      {
         switch ( mode )
         {
            case Normal:
               wxLogGeneric(wxLOG_Status, _("Mailbox \"%s\" opened."), GetName());
               break;
            case ReadOnly:
               wxLogGeneric(wxLOG_Status, _("Mailbox \"%s\" opened in read only mode."), GetName());
               break;
            case HalfOpen:
               wxLogGeneric(wxLOG_Status, _("Successfully connected to \"%s\""), GetName());
               break;
            default:
               break;
         }
      }

      // the user's script sees the opened folder; its answer is not asked
      PythonCallHook("FolderOpenHook", 0, this, "MailFolder", m_Profile);
      return true;
   }

   // what the user cancelled did not go wrong
   if ( cancelled )
      return false;

   wxString msg = wxString::Format(_("Could not open mailbox '%s'."), GetName());
   // a connection refused for its lack of encryption says why itself
   wxString reason = CClient_RefusalSince(refusals);
   if ( reason.empty() )
      reason = MailFolder::GetLogCircle().GuessReason();
   if ( !reason.empty() )
      msg << "\n\n" << reason;
   wxLogError("%s", msg);
   return false;
}

MAILSTREAM *MailFolderCC::RecordNewBeforeSelect(MAILSTREAM *kept)
{
   // Opening the folder to collect from it takes the \Recent flag away from
   // its new mail: a look that changes nothing (EXAMINE) finds it first and
   // records it, so that a kill before the collection recorded its own
   // progress leaves it new to the next start.
   wxLogTrace(TRACE_CALL, "Examining MailFolderCC '%s'.", m_ImapSpec);
   MAILSTREAM *stream;
   {
      // the open that follows says why the folder can't be opened
      CCLogDisabler noLog;
      stream = CClient_Open(kept, m_ImapSpec, OP_READONLY);
   }
   // the login is asked for again by an open that can't use this connection
   if ( !m_login.empty() && !m_password.empty() )
      SetLoginData(m_login, m_password, m_folder->GetServer());
   if ( !stream || stream->halfopen || !stream->recent )
      return stream;

   const bool unseenOnly = !m_Profile ||
                           GetNumericOptionValue(m_Profile, ZOPT_NewUnseenOnly) != 0;
   const MsgnoType after = m_LastNewUId == UID_ILLEGAL ? 0 : m_LastNewUId;
   m_MailStream = stream;
   std::unique_ptr<UIdArray> found(SearchByFlag(unseenOnly ? MSG_STAT_NEW : MSG_STAT_RECENT,
                                                SEARCH_SET | SEARCH_UNDELETED | SEARCH_UID,
                                                after));
   const bool ok = found && RecordNewMail(*found);
   m_examinedSets = true;
   m_MailStream = nullptr;
   if ( ok )
      ZCrashPoint("new-recorded");
   else
      wxLogError(_("The new mail of the folder '%s' could not be recorded before "
                   "collecting it: a session cut off now would leave it uncollected."),
                 GetName());
   return stream;
}

bool MailFolderCC::IsNoSelect(MAILSTREAM *stream) const
{
   NoSelectSearch search;
   search.mailbox = MailboxOf(m_ImapSpec);
   if ( search.mailbox.empty() )
      return false;

   std::string ref = CClient_ToBytes(GetServerFromImapSpec(m_ImapSpec));
   // the mailbox name is a pattern to LIST: "%" and "*" in it match other names,
   // which the comparison above leaves out
   std::string pat = CClient_MailboxNameBytes(search.mailbox, CClient_IsImapSpec(m_ImapSpec));
   {
      MMListRedirector redirect(CollectNoSelect, &search);
      CCLogDisabler quiet;
      mail_list(stream, &ref[0], &pat[0]);
   }

   wxLogTrace(TRACE_CALL, "LIST of '%s': %s", m_ImapSpec,
              !search.found ? "not found" : search.noSelect ? "\\Noselect" : "selectable");
   return search.noSelect;
}

bool MailFolderCC::CreateIfNeeded(const ZFolder *folder, wxFrame *frame, MAILSTREAM **pStream)
{
   if ( pStream )
      *pStream = nullptr;

   if ( !folder->ShouldTryToCreate() )
      return true;

   const wxString spec = MailFolder::GetImapSpec(folder, wxString());

   wxString login, password;
   if ( !MailFolder::GetAuthInfoForFolder(folder, login, password, frame) )
      return false;

   auto setLogin = [&]()
   {
      if ( !login.empty() )
         SetLoginData(login, password, folder->GetServer());
   };
   setLogin();

   std::unique_ptr<CCAllDisabler> quiet(pStream ? nullptr : new CCAllDisabler);

   // a connection kept from a folder closed before serves, as an open does:
   // a new one for each folder made would pile up kept connections until the
   // server refuses the login (dovecot allows ten a user by default)
   MAILSTREAM *kept = nullptr;
   if ( IsReusableFolder(folder) )
   {
      if ( ServerInfoEntryCC *entry =
               dynamic_cast<ServerInfoEntryCC *>(ServerInfoEntry::Get(folder)) )
         kept = entry->TakeStream();
   }

   wxLogTrace(TRACE_CALL, "Trying to open MailFolderCC '%s' first.", spec);
   MAILSTREAM *stream;
   {
      CCLogDisabler noLog;
      stream = CClient_Open(kept, spec, NIL);
   }

   if ( !stream || stream->halfopen )
   {
      wxLogTrace(TRACE_CALL, "Creating MailFolderCC '%s'.", spec);
      setLogin();
      CClient_Create(stream, spec);

      wxLogTrace(TRACE_CALL, "Opening MailFolderCC '%s' after creating it.", spec);
      setLogin();
      stream = CClient_Open(stream, spec, NIL);
   }

   bool ok = false;
   if ( stream )
   {
      if ( stream->halfopen )
      {
         mail_close_full(stream, NIL);
      }
      else
      {
         ok = true;
         if ( pStream )
            *pStream = stream;
         else
            mail_close_full(stream, NIL);
      }
   }

   // asked once: whatever came of it, the next open does not try again
   const_cast<ZFolder *>(folder)->DontTryToCreate();

   CClient_ClearLoginData();
   return ok;
}

bool MailFolderCC::CreateFileFolder()
{
   const ZFolderType type = GetType();
   wxCHECK_MSG( type == ZF_FILE || type == ZF_MH, false,
                "shouldn't be called for non file folders" );

   bool exists;
   if ( type == ZF_FILE )
      exists = wxFileName::FileExists(LocalPath(m_ImapSpec));
   else
      exists = false;   // MH folders come with c-client's MH driver

   if ( !exists )
   {
      wxString name;
      if ( type == ZF_FILE )
      {
         static const char *formats[] = { "mbx", "unix", "mmdf", "tenex" };
         int format = m_folder->GetFileFormat();
         if ( format < 0 || format >= 4 )
            format = 0;
         wxLogDebug("Trying to create folder \"%s\" in %s format.", m_ImapSpec,
                    formats[format]);
         name << "#driver." << formats[format] << "/" << m_ImapSpec;
      }
      else
      {
         name << "#driver.mh/" << m_ImapSpec;
      }

      CClient_Create(nullptr, name);
   }

   m_folder->DontTryToCreate();
   return true;
}

// ----------------------------------------------------------------------------
// closing
// ----------------------------------------------------------------------------

void MailFolderCC::CloseUnchanged()
{
   m_closeUnchanged = true;
   Close(false);
   m_closeUnchanged = false;
}

void MailFolderCC::Close(bool linger)
{
   wxLogTrace(TRACE_CALL, "Closing folder '%s'", GetName());

   MailFolderCmn::Close(linger);
   ForgetFlagSets();

   if ( m_MailStream )
   {
      CCAllDisabler quiet;

      if ( GetType() == ZF_POP )
         Pop3_SaveFlags(GetName(), m_MailStream);

      // what a collection record keeps is written once the session is over: a
      // POP3 server deletes only then
      std::vector<ProgressRecord::Line> kept;
      const bool recorded = KeptOfCollectionRecord(&kept);

      MAILSTREAM *stream = m_MailStream;
      m_MailStream = nullptr;

      // c-client writes the unsaved flags of a local file on its way out
      std::unique_ptr<LocalMailboxCC::RewriteGuard> guard;
      if ( m_closeUnchanged && !m_localFile.empty() )
         stream->lock = T;   // a locked stream closes without writing
      else
         guard = LocalMailboxCC::GuardFor(stream, m_localFile, LocalMailboxCC::Rewrite::Close);
      m_closeUnchanged = false;
      if ( guard && !guard->IsOk() )
      {
         // a locked stream closes without writing: the file stays as it was
         wxLogError(_("The changed message flags of the folder '%s' could not be saved."),
                    GetName());
         stream->lock = T;
      }

      if ( NeedsNetwork() && zApp && !zApp->IsOnline() )
      {
         // no traffic while offline: the stream is disposed of at exit
         if ( CCStreamCleaner *cleaner = CCStreamCleaner::Get() )
            cleaner->Add(stream);
         else
            mail_close_full(stream, NIL);
      }
      else
      {
         // nothing is kept once c-client's part was cleaned up (the cleaner
         // lives from the set-up to the clean-up)
         ServerInfoEntryCC *entry = linger && IsReusableFolder(m_folder) &&
                                    CCStreamCleaner::Get()
                                       ? ServerInfoEntryCC::GetOrCreate(m_folder, this) : nullptr;
         // the server deletes at QUIT: until it did, the record keeps what
         // was copied, for the next session to delete
         bool deleted = true;
         if ( recorded && GetType() == ZF_POP )
            deleted = Pop3_Quit(stream);
         CloseOrKeepStream(stream, m_folder, entry);

         if ( recorded )
         {
            ZCrashPoint("session-closed");
            if ( deleted )
               ProgressRecord(CollectRecordName(GetName())).Replace(kept);
            else
               wxLogWarning(_("The POP3 server of the folder '%s' did not confirm the end of "
                              "the session: the messages collected from it are deleted "
                              "there next time."), GetName());
         }
      }
   }

   DiscardExpungeData();
   // its event may still be queued and then looks for it: what it held is of
   // the closed stream, and a change after a reopen joins it
   if ( m_statusChangeData )
   {
      m_statusChangeData->msgnos.clear();
      m_statusChangeData->statusOld.clear();
      m_statusChangeData->statusNew.clear();
   }

   m_LastUId = UID_ILLEGAL;
   m_nMessages = 0;
   m_marksWithoutEntry.clear();
   m_localFile.clear();
   m_localSize = -1;

   NewMailMemory& memory = NewMailMemories()[m_folder->GetFullName()];
   memory.lastNewUId = m_LastNewUId;
   memory.uidValidity = m_uidValidity;
}

void MailFolderCC::ForceClose()
{
   // the connection is gone: c-client may not talk over it any more, and the
   // stream is released at exit
   if ( m_MailStream )
   {
      if ( CCStreamCleaner *cleaner = CCStreamCleaner::Get() )
         cleaner->Add(m_MailStream);
      m_MailStream = nullptr;
   }

   Close(true);
   ZEventManager::Send(new ZEventFolderClosedData(this));
}

bool MailFolderCC::Suspend()
{
   if ( !NeedsNetwork() )
      return false;
   Close(false);
   return true;
}

bool MailFolderCC::Resume()
{
   if ( !Open(Normal) )
      return false;

   const wxString cls = m_folder->GetClass();
   if ( ZFDriver *driver = ZFDriver::Find(cls.utf8_str()) )
      MFPool::Add(driver, this, m_folder, m_login);

   return MailFolderCmn::Resume();
}

bool MailFolderCC::CheckConnection() const
{
   if ( m_MailStream )
      return true;
   wxLogError(_("Connection to folder '%s' was lost."), GetName());
   return false;
}

bool MailFolderCC::PingOpenedFolder()
{
   wxCHECK_MSG( m_MailStream, false, "PingOpenedFolder() called for closed folder" );

   wxLogTrace(TRACE_CALL, "MailFolderCC::Ping(%s)", GetName());
   return PingStream();
}

// ----------------------------------------------------------------------------
// accessors and the simple operations of an open folder
// ----------------------------------------------------------------------------

wxString MailFolderCC::GetName() const { return m_folder->GetFullName(); }
ZFolderType MailFolderCC::GetType() const { return m_folder->GetType(); }
int MailFolderCC::GetFlags() const { return m_folder->GetFlags(); }

ServerInfoEntry *MailFolderCC::CreateServerInfo(const ZFolder *folder) const
{
   return new ServerInfoEntryCC(folder);
}

MsgnoType MailFolderCC::GetMessageCount() const
{
   wxCHECK_MSG( m_MailStream, 0, "GetMessageCount: folder is closed" );
   return m_MailStream->nmsgs;
}

unsigned long MailFolderCC::CountRecentMessages() const
{
   wxCHECK_MSG( m_MailStream, 0, "CountRecentMessages: folder is closed" );
   return m_MailStream->recent;
}

bool MailFolderCC::Ping()
{
   if ( !IsOpened() )
      return false;

   Lock();
   if ( NeedsNetwork() && zApp && !zApp->IsOnline() )
   {
      const wxString name = GetName();
      if ( !ZDialog_YesNoDialog(wxString::Format(_("Dial-Up network is down.\n"
                                                   "Do you want to try to check folder "
                                                   "'%s' anyway?"), name),
                                nullptr, _("Please choose"), ZDlg_NoDefault,
                                ZMsgBoxName("NoNetPingAnyway"), name) )
      {
         UnLock();
         ForceClose();
         return false;
      }
   }
   const bool ok = PingOpenedFolder();
   UnLock();

   // a driver that found its mailbox changed behind its back (a local file
   // rewritten by another program) gives the stream up: nothing can be read
   // from it any more, and what the listing holds no longer matches the file
   if ( m_MailStream && !m_MailStream->dtb )
   {
      ForceClose();
      return false;
   }

   // a server need not follow another client's expunge with EXISTS: what was
   // expunged is reported when the ping is done
   if ( m_expungeData && IsOpened() )
      RequestUpdateAfterExpunge();
   return ok;
}

void MailFolderCC::Checkpoint()
{
   if ( !m_MailStream || m_MailStream->halfopen )
      return;

   if ( NeedsNetwork() && zApp && !zApp->IsOnline() )
   {
      CloseSplash();
      wxLogError(_("System is offline, cannot access mailbox '%s'"), GetName());
      return;
   }

   Lock();
   wxLogTrace(TRACE_CALL, "MailFolderCC::Checkpoint() on %s.", GetName());
   {
      // c-client writes the unsaved flags of a local file in place
      std::unique_ptr<LocalMailboxCC::RewriteGuard> guard =
         LocalMailboxCC::GuardFor(m_MailStream, m_localFile, LocalMailboxCC::Rewrite::Checkpoint);
      if ( !guard || guard->IsOk() )
         mail_check(m_MailStream);
   }
   NoteLocalSize();
   UnLock();
}

bool MailFolderCC::Lock() const
{
   m_lock++;
   return true;
}

void MailFolderCC::UnLock() const
{
   wxCHECK_RET( m_lock > 0, "UnLock() without Lock()" );
   m_lock--;
}

namespace
{

void RecordDelimiter(MAILSTREAM *, int delimiter, const char *, long, void *data)
{
   if ( delimiter )
      *static_cast<char *>(data) = char(delimiter);
}

} // anonymous namespace

char MailFolderCC::GetFolderDelimiter() const
{
   if ( m_chDelimiter != char(0xff) )
      return m_chDelimiter;

   if ( GetType() != ZF_IMAP )
   {
      m_chDelimiter = MailFolder::GetFolderDelimiter(m_folder);
      return m_chDelimiter;
   }

   wxCHECK_MSG( m_MailStream, '\0', "folder closed in GetFolderDelimiter" );

   // the server part alone lists nothing but the delimiter
   const size_t brace = m_ImapSpec.find('}');
   std::string server = CClient_ToBytes(brace == wxString::npos ? m_ImapSpec
                                                                : m_ImapSpec.substr(0, brace + 1));
   char delimiter = '\0';
   {
      MMListRedirector redirect(RecordDelimiter, &delimiter);
      char noRef[] = "";
      mail_list(m_MailStream, noRef, &server[0]);
      if ( !delimiter )
      {
         wxCHECK_MSG( m_MailStream, '\0', "folder closed in GetFolderDelimiter" );
         std::string top = server + "%";
         mail_list(m_MailStream, noRef, &top[0]);
      }
   }

   m_chDelimiter = delimiter;
   return m_chDelimiter;
}
