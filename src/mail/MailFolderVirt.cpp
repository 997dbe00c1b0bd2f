// Virtual folders (see MailFolderVirt.h) and their folder driver "virtual".
#include "MailFolderVirt.h"
#include "ASMailFolder.h"
#include "ZEvent.h"
#include "MessageVirt.h"

#include "mail/FolderEventDetails.h"
#include "mail/Sequence.h"
#include "mail/ZFDriver.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "Profile.h"

#include <wx/debug.h>

#include <algorithm>

namespace
{

typedef ZObjectRC_obj<HeaderInfoList> HeaderInfoList_obj;

// The listing line of a message of another folder, or null when that folder
// is closed or no longer has the message; the caller releases *headers.
HeaderInfo *LookupHeader(MailFolder *mf, UIdType uid, HeaderInfoList **headers)
{
   *headers = nullptr;

   // asking a closed folder, or a listing for a UID it doesn't have, only
   // gives assertions
   if ( !mf->IsOpened() || !mf->GetMsgnoFromUID(uid) )
      return nullptr;

   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return nullptr;

   HeaderInfo *hi = hil->GetEntryUId(uid);
   if ( !hi || !hi->IsValid() )
   {
      hil->DecRef();
      return nullptr;
   }

   *headers = hil;
   return hi;
}

// the driver's entry points that have nothing to do for a folder without a
// mailbox
bool VirtualInit() { return true; }
bool VirtualCheckStatus(const ZFolder *) { return true; }
bool VirtualDelete(const ZFolder *) { return false; }
bool VirtualRename(const ZFolder *, const wxString&) { return false; }
long VirtualClear(const ZFolder *) { return -1; }

ZFDriver gs_virtualDriver("virtual", VirtualInit, MailFolderVirt::OpenFolder,
                          VirtualCheckStatus, VirtualDelete, VirtualRename,
                          VirtualClear, MailFolderVirt::GetFullImapSpec);

} // anonymous namespace

// Nothing else in the program refers to this file: the link keeps it (and so the
// driver registered above) through this symbol.
extern "C" void ZM_LinkVirtualFolders() { }

// ----------------------------------------------------------------------------
// the driver's entries
// ----------------------------------------------------------------------------

MailFolder *MailFolderVirt::OpenFolder(const ZFolder *folder, const wxString& /* login */,
                                       const wxString& /* password */, OpenMode mode,
                                       wxFrame * /* frame */)
{
   wxCHECK_MSG( folder, nullptr, "NULL folder in MailFolderVirt::OpenFolder" );

   return new MailFolderVirt(folder, mode);
}

wxString MailFolderVirt::GetFullImapSpec(const ZFolder *folder, const wxString& /* login */)
{
   wxCHECK_MSG( folder, wxString(), "NULL folder in MailFolderVirt::GetFullImapSpec" );

   return folder->GetFullName() + ";" + folder->GetPath();
}

// ----------------------------------------------------------------------------
// entries
// ----------------------------------------------------------------------------

MailFolderVirt::Msg::Msg(MailFolder *mf_, UIdType uidPhys_, UIdType uidVirt_, int flags)
   : mf(mf_), uidPhys(uidPhys_), uidVirt(uidVirt_), status(std::make_shared<int>(flags))
{
   mf->IncRef();
}

MailFolderVirt::Msg::~Msg()
{
   mf->DecRef();
}

MailFolderVirt::MailFolderVirt(const ZFolder *folder, OpenMode mode)
   : m_folder(const_cast<ZFolder *>(folder)), m_profile(folder->GetProfile()),
     m_openMode(mode)
{
   m_folder->IncRef();
}

MailFolderVirt::~MailFolderVirt()
{
   MailFolderCmn::Close();

   for ( MailFolder *mf : m_foldersSuspended )
      mf->DecRef();
   m_foldersSuspended.clear();

   m_folders.clear();
   m_messages.clear();

   SafeDecRef(m_profile);
   m_folder->DecRef();
}

MailFolderVirt::Msg *MailFolderVirt::GetMsgFromMsgno(MsgnoType msgno) const
{
   if ( msgno < 1 || msgno > m_messages.size() )
      return nullptr;
   return m_messages[msgno - 1].get();
}

MailFolderVirt::Msg *MailFolderVirt::GetMsgFromUID(UIdType uid) const
{
   const MsgnoType msgno = GetMsgnoFromUID(uid);
   return msgno ? m_messages[msgno - 1].get() : nullptr;
}

MsgnoType MailFolderVirt::GetMsgnoFromUID(UIdType uid) const
{
   // the UIDs grow in the order of the entries
   const auto i = std::lower_bound(m_messages.begin(), m_messages.end(), uid,
                                   [](const std::unique_ptr<Msg>& m, UIdType u)
                                   { return m->uidVirt < u; });
   if ( i == m_messages.end() || (*i)->uidVirt != uid )
      return 0;
   return MsgnoType(i - m_messages.begin()) + 1;
}

bool MailFolderVirt::GetSource(UIdType uid, MailFolder **folder, UIdType *uidSource) const
{
   const Msg *m = GetMsgFromUID(uid);
   if ( !m )
      return false;
   if ( folder )
      *folder = m->mf;
   if ( uidSource )
      *uidSource = m->uidPhys;
   return true;
}

// ----------------------------------------------------------------------------
// the folder and its settings
// ----------------------------------------------------------------------------

wxString MailFolderVirt::GetName() const
{
   return m_folder->GetFullName();
}

ZFolderType MailFolderVirt::GetType() const
{
   return m_folder->GetType();
}

int MailFolderVirt::GetFlags() const
{
   return m_folder->GetFlags();
}

ServerInfoEntry *MailFolderVirt::CreateServerInfo(const ZFolder *folder) const
{
   return new VirtualServerInfo(folder);
}

void MailFolderVirt::ListFolders(ASMailFolder *asmf, const wxString&, bool, const wxString&,
                                 UserData ud, Ticket ticket)
{
   // no mailboxes below a virtual folder, but whoever asked waits for the end
   if ( !asmf )
      return;
   ASMailFolderResult *result = ASMailFolderResultFolderExists::CreateNoMore(asmf, ud, ticket);
   ZEventManager::Send(new ZEventASFolderResultData(result));
   result->DecRef();
}

bool MailFolderVirt::Suspend()
{
   // a copy: suspending must not see the set change under it
   std::vector<MailFolder *> folders;
   for ( const auto& f : m_folders )
      folders.push_back(f.first);

   bool any = false;
   for ( MailFolder *mf : folders )
   {
      if ( mf->Suspend() )
      {
         // held until Resume(): the entries that kept it alive may go meanwhile
         if ( m_foldersSuspended.insert(mf).second )
            mf->IncRef();
         any = true;
      }
   }
   return any;
}

bool MailFolderVirt::Resume()
{
   std::set<MailFolder *> suspended;
   suspended.swap(m_foldersSuspended);

   // every source is tried; the view is whole only when each came back
   bool ok = true;
   for ( MailFolder *mf : suspended )
   {
      if ( !mf->Resume() )
         ok = false;
      mf->DecRef();
   }

   return MailFolderCmn::Resume() && ok;
}

// ----------------------------------------------------------------------------
// counts and searches
// ----------------------------------------------------------------------------

unsigned long MailFolderVirt::CountWith(int set, int unset) const
{
   unsigned long n = 0;
   for ( const auto& m : m_messages )
   {
      const int status = *m->status;
      if ( (status & set) == set && !(status & unset) )
         n++;
   }
   return n;
}

unsigned long MailFolderVirt::CountNewMessages() const
{
   return CountWith(MSG_STAT_RECENT, MSG_STAT_SEEN);
}

unsigned long MailFolderVirt::CountRecentMessages() const
{
   return CountWith(MSG_STAT_RECENT, 0);
}

unsigned long MailFolderVirt::CountUnseenMessages() const
{
   return CountWith(0, MSG_STAT_SEEN);
}

unsigned long MailFolderVirt::CountDeletedMessages() const
{
   return CountWith(MSG_STAT_DELETED, 0);
}

bool MailFolderVirt::DoCountMessages(MailFolderStatus *status) const
{
   wxCHECK_MSG( status, false, "DoCountMessages: NULL pointer" );

   status->Init();
   status->total = m_messages.size();

   for ( const auto& m : m_messages )
   {
      const int flags = *m->status;

      // recent as the other folders count it: every recent message, seen or not
      if ( flags & MSG_STAT_RECENT )
         status->recent++;

      if ( !(flags & MSG_STAT_SEEN) )
      {
         if ( flags & MSG_STAT_RECENT )
            status->newmsgs++;
         status->unread++;
      }

      if ( flags & MSG_STAT_FLAGGED )
         status->flagged++;
      if ( flags & MSG_STAT_SEARCHED )
         status->searched++;
   }

   return true;
}

UIdArray *MailFolderVirt::SearchByFlag(MessageStatus flag, int flags, MsgnoType last) const
{
   UIdArray *results = new UIdArray;

   const MsgnoType count = m_messages.size();
   for ( MsgnoType n = last + 1; n > last && n <= count; n++ )
   {
      const Msg *m = m_messages[n - 1].get();
      const int status = *m->status;

      bool match = (status & flag) != 0;
      if ( flags & SEARCH_UNSET )
         match = !match;
      if ( (flags & SEARCH_UNDELETED) && (status & MSG_STAT_DELETED) )
         match = false;

      if ( match )
         results->push_back(flags & SEARCH_UID ? m->uidVirt : n);
   }

   return results;
}

// ----------------------------------------------------------------------------
// the listing and the messages
// ----------------------------------------------------------------------------

size_t MailFolderVirt::GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq)
{
   size_t count = 0;

   size_t cookie;
   for ( UIdType n = seq.GetFirst(cookie); n != UID_ILLEGAL; n = seq.GetNext(n, cookie) )
   {
      const Msg *m = GetMsgFromMsgno(n);
      wxCHECK_MSG( m, count, "invalid msgno in MailFolderVirt" );

      if ( n - 1 >= headers.size() || !headers[n - 1] )
         break;

      HeaderInfoList *hil;
      const HeaderInfo *source = LookupHeader(m->mf, m->uidPhys, &hil);
      if ( !source )
      {
         // its folder was closed or lost it: the lines of the other messages
         // still come
         continue;
      }

      HeaderInfo& hi = *headers[n - 1];
      hi = *source;
      hil->DecRef();

      hi.SetUId(m->uidVirt);
      hi.SetStatus(*m->status);
      count++;
   }

   return count;
}

Message *MailFolderVirt::GetMessage(UIdType uid) const
{
   const Msg *m = GetMsgFromUID(uid);
   if ( !m )
      return nullptr;

   // expunged from its folder meanwhile: simply gone (a closed folder is still
   // asked, so that it says why it can't answer)
   if ( m->mf->IsOpened() && !m->mf->GetMsgnoFromUID(m->uidPhys) )
      return nullptr;

   Message *real = m->mf->GetMessage(m->uidPhys);
   if ( !real )
      return nullptr;

   MessageVirt *msg = MessageVirt::Create(const_cast<MailFolderVirt *>(this), uid,
                                          m->status, real);
   if ( !msg )
      real->DecRef();
   return msg;
}

bool MailFolderVirt::AppendMessage(const wxString& /* text */)
{
   // there is no mailbox to hold the text
   return false;
}

bool MailFolderVirt::AppendMessage(const Message& msg)
{
   MailFolder *mf = msg.GetFolder();
   if ( !mf )
      return false;

   UIdType uid = msg.GetUId();
   int status;

   if ( const MailFolderVirt *virt = dynamic_cast<const MailFolderVirt *>(mf) )
   {
      // a message of a virtual folder (this one included) stands for the
      // message it refers to: virtual folders never hold each other, which
      // would keep them alive for good
      const Msg *orig = virt->GetMsgFromUID(uid);
      if ( !orig )
         return false;
      mf = orig->mf;
      uid = orig->uidPhys;
      status = *orig->status;
   }
   else
   {
      HeaderInfoList *hil;
      const HeaderInfo *hi = LookupHeader(mf, uid, &hil);
      if ( !hi )
         return false;
      status = hi->GetStatus();
      hil->DecRef();
   }

   m_messages.emplace_back(new Msg(mf, uid, ++m_uidLast, status));
   m_folders[mf]++;

   // a listing made before knows of the new message at once (the update
   // request comes from the caller)
   if ( m_headers )
      m_headers->OnAdd(GetMessageCount());

   return true;
}

// ----------------------------------------------------------------------------
// flags
// ----------------------------------------------------------------------------

bool MailFolderVirt::DoSetMessageFlag(SequenceKind kind, UIdType uid, int flag, bool set)
{
   Msg *m = kind == SEQ_MSGNO ? GetMsgFromMsgno(uid) : GetMsgFromUID(uid);
   if ( !m )
      return false;

   const int statusOld = *m->status;
   const int statusNew = set ? statusOld | flag : statusOld & ~flag;
   if ( statusNew == statusOld )
      return true;

   const MsgnoType msgno = kind == SEQ_MSGNO ? uid : GetMsgnoFromUID(uid);
   wxCHECK_MSG( msgno, false, "SetMessageFlag: invalid UID" );

   HeaderInfoList_obj hil(GetHeaders());
   wxCHECK_MSG( hil, false, "SetMessageFlag: couldn't get headers" );

   HeaderInfo *hi = hil->GetItemByMsgno(msgno);
   wxCHECK_MSG( hi, false, "SetMessageFlag: no header info for the given msgno?" );

   if ( !m_statusChangeData )
      m_statusChangeData = new StatusChangeData;
   m_statusChangeData->msgnos.push_back(msgno);
   m_statusChangeData->statusOld.push_back(statusOld);
   m_statusChangeData->statusNew.push_back(statusNew);

   // only our own copy: the message's folder keeps its flags
   *m->status = statusNew;
   hi->SetStatus(statusNew);

   return true;
}

bool MailFolderVirt::SetMessageFlag(UIdType uid, int flag, bool set)
{
   const bool ok = DoSetMessageFlag(SEQ_UID, uid, flag, set);
   if ( ok )
      SendMsgStatusChangeEvent();
   return ok;
}

bool MailFolderVirt::SetSequenceFlag(SequenceKind kind, const Sequence& seq, int flag,
                                     bool set)
{
   bool ok = true;

   size_t cookie;
   for ( UIdType n = seq.GetFirst(cookie); n != UID_ILLEGAL; n = seq.GetNext(n, cookie) )
   {
      if ( !DoSetMessageFlag(kind, n, flag, set) )
         ok = false;
   }

   SendMsgStatusChangeEvent();

   return ok;
}

// ----------------------------------------------------------------------------
// expunging
// ----------------------------------------------------------------------------

bool MailFolderVirt::DeleteMsg(MsgnoType msgno)
{
   wxCHECK_MSG( msgno >= 1 && msgno <= m_messages.size(), false,
                "invalid UID in MailFolderVirt" );

   HeaderInfoList_obj hil(GetHeaders());
   wxCHECK_MSG( hil, false, "no HeaderInfoList in MailFolderVirt::DeleteMsg()?" );

   if ( !m_expungeData )
      m_expungeData = new ExpungeData;

   const MsgnoType idx = msgno - 1;
   m_expungeData->msgnos.push_back(msgno);
   m_expungeData->positions.push_back(hil->GetPosFromIdx(idx));
   hil->OnRemove(idx);

   // off the list before it goes: releasing its folder may destroy that
   std::unique_ptr<Msg> gone(std::move(m_messages[idx]));
   m_messages.erase(m_messages.begin() + idx);

   // the folder stays in the set while another entry still comes from it
   const auto f = m_folders.find(gone->mf);
   if ( f != m_folders.end() && --f->second == 0 )
      m_folders.erase(f);

   gone.reset();
   return true;
}

void MailFolderVirt::ExpungeMessages()
{
   for ( size_t i = 0; i < m_messages.size(); )
   {
      // a removed entry's successor moves into its place
      if ( !(*m_messages[i]->status & MSG_STAT_DELETED) || !DeleteMsg(i + 1) )
         i++;
   }

   if ( m_expungeData )
      RequestUpdateAfterExpunge();
}

bool MailFolderVirt::ExpungeSelected(const UIdArray& uids)
{
   const std::set<UIdType> named(uids.begin(), uids.end());

   for ( size_t i = 0; i < m_messages.size(); )
   {
      const Msg *m = m_messages[i].get();
      if ( !(*m->status & MSG_STAT_DELETED) || !named.count(m->uidVirt) ||
           !DeleteMsg(i + 1) )
         i++;
   }

   if ( m_expungeData )
      RequestUpdateAfterExpunge();

   return true;
}
