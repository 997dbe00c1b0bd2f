// Adding messages to a c-client folder, copying them to another folder,
// expunging, and the message objects of its UIDs.
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "LocalMailboxCC.h"
#include "mail/cclient/MessageCC.h"

#include "mail/MFPool.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"
#include "mail/ZFDriver.h"

#include "CrashPoint.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "PythonHook.h"
#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <c-client/c-client.h>

// the flag names of status bits as c-client takes them (the flags code)
wxString GetImapFlags(int flag);

namespace
{

const char *TRACE_CALL = "mfcall";

// the listing's index of a UID it doesn't hold
const MsgnoType NO_INDEX = (MsgnoType)-1;

// A wxString of mail data holds one byte per character. False when a character
// does not fit in a byte: such text never was mail data.
bool GetMailBytes(const wxString& text, std::string& bytes)
{
   bytes.clear();
   bytes.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUint32 ch = (*i).GetValue();
      if ( ch > 0xFF )
         return false;
      bytes += char(ch);
   }
   return true;
}

// The text as bytes, or an error naming the folder; nothing is sent then.
bool GetBytesToAppend(const wxString& text, const wxString& folderName, std::string& bytes)
{
   if ( GetMailBytes(text, bytes) )
      return true;

   wxLogError(_("The message holds characters that are not mail data and cannot be "
                "saved to the folder '%s'."), folderName);
   wxFAIL_MSG( "message contains non-ASCII characters" );
   return false;
}

// Appends the bytes to the folder's mailbox on its open stream; flags and date
// may be null. Whether c-client took them.
bool AppendBytes(struct mail_stream *stream, const wxString& spec, char *flags, char *date,
                 std::string& bytes)
{
   std::string mailbox = CClient_MailboxBytes(spec);

   // a local file notes its size first: a kill half-way cuts the start off again
   // (an empty file, which no driver takes for a mailbox yet, is the file the
   // appends go to all the same)
   std::string file = stream ? LocalMailboxCC::FileOfStream(stream) : std::string();
   if ( file.empty() )
      file = LocalMailboxCC::FileOfName(mailbox);
   if ( file.empty() )
      file = LocalMailboxCC::FileOfLocalName(mailbox);
   LocalMailboxCC::AppendGuard guard(file);
   if ( !guard.IsOk() )
      return false;

   STRING str;
   INIT(&str, mail_string, &bytes[0], bytes.size());
   guard.Next(bytes);
   const bool ok = mail_append_full(stream, &mailbox[0], flags, date, &str) != NIL;
   guard.Done();
   return ok;
}

// An empty file tells no format, and c-client would write the Unix one into a
// new Tenex folder: the first message names the driver the folder was made for.
wxString AppendTarget(const MailFolderCC *mf, const wxString& spec)
{
   const ZFolder *folder = mf->GetZFolder();
   if ( !folder || folder->GetType() != ZF_FILE || folder->GetFileFormat() != 3 )
      return spec;
   const wxString path = spec.StartsWith("/") ? spec : wxGetHomeDir() + "/" + spec;
   wxStructStat st;
   if ( wxStat(path, &st) != 0 || st.st_size != 0 )
      return spec;
   return "#driver.tenex/" + spec;
}

// What the counts of the target gain from the copies of these messages of mf;
// the UIDs of the unseen ones go to unseen.
void AddCopiesToStatus(MailFolderCC *mf, const UIdArray& uids, MailFolderStatus& status,
                       UIdArray& unseen)
{
   HeaderInfoList *headers = mf->GetHeaders();
   if ( !headers )
      return;

   std::vector<MsgnoType> msgnos;
   MsgnoType first = 0, last = 0;
   for ( UIdType uid : uids )
   {
      const MsgnoType msgno = uid == UID_ILLEGAL ? 0 : mf->GetMsgnoFromUID(uid);
      const bool listed = msgno && msgno <= headers->Count();
      msgnos.push_back(listed ? msgno : 0);
      if ( listed )
      {
         if ( !first || msgno < first )
            first = msgno;
         if ( msgno > last )
            last = msgno;
      }
   }

   // the flags of entries not yet listed come in one request
   if ( first )
      headers->CacheMsgnos(first, last);

   for ( size_t i = 0; i < uids.size(); i++ )
   {
      const MsgnoType msgno = msgnos[i];
      if ( !msgno )
         continue;
      const HeaderInfo *entry = headers->GetItemByMsgno(msgno);
      if ( !entry || !entry->IsValid() )
         continue;

      const int flags = entry->GetStatus();
      status.total++;
      if ( flags & MailFolder::MSG_STAT_DELETED )
         continue;

      // a copy is recent in the target whatever its flags
      status.recent++;
      if ( !(flags & MailFolder::MSG_STAT_SEEN) )
      {
         status.newmsgs++;
         status.unread++;
         unseen.push_back(uids[i]);
      }
      if ( flags & MailFolder::MSG_STAT_FLAGGED )
         status.flagged++;
      if ( flags & MailFolder::MSG_STAT_SEARCHED )
         status.searched++;
   }

   headers->DecRef();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// messages
// ----------------------------------------------------------------------------

Message *MailFolderCC::GetMessage(UIdType uid) const
{
   if ( !CheckConnection() )
   {
      wxLogError(_("Failed to retrieve message from folder '%s'."), GetName());
      return nullptr;
   }

   HeaderInfoList *headers = GetHeaders();
   wxCHECK_MSG( headers, nullptr, "GetMessage: failed to get headers" );

   const MsgnoType idx = uid == UID_ILLEGAL ? NO_INDEX : headers->GetIdxFromUId(uid);
   if ( idx == NO_INDEX || idx >= headers->Count() )
   {
      headers->DecRef();
      wxFAIL_MSG( "GetMessage: no UID with this message" );
      return nullptr;
   }

   const HeaderInfo *entry = headers->GetItemByIndex(idx);
   if ( !entry )
   {
      headers->DecRef();
      wxFAIL_MSG( "invalid UID in GetMessage" );
      return nullptr;
   }

   // a line the server sent no envelope for has no UID of its own; the
   // message is still the one asked for
   Message *msg;
   if ( entry->GetUId() == uid )
      msg = MessageCC::Create(const_cast<MailFolderCC *>(this), *entry);
   else
   {
      HeaderInfo line(*entry);
      line.SetUId(uid);
      msg = MessageCC::Create(const_cast<MailFolderCC *>(this), line);
   }
   headers->DecRef();
   return msg;
}

// ----------------------------------------------------------------------------
// appending
// ----------------------------------------------------------------------------

bool MailFolderCC::AppendMessage(const wxString& text)
{
   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::AppendMessage(string)", GetName());
   return AppendText(text, nullptr);
}

bool MailFolderCC::AppendOwnMessage(const wxString& text)
{
   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::AppendOwnMessage()", GetName());
   char seen[] = "\\Seen";
   return AppendText(text, seen);
}

bool MailFolderCC::AppendText(const wxString& text, char *flags)
{
   std::string bytes;
   if ( !GetBytesToAppend(text, GetName(), bytes) )
      return false;

   if ( CheckConnection() &&
        AppendBytes(m_MailStream, AppendTarget(this, m_ImapSpec), flags, NIL, bytes) )
   {
      UpdateAfterAppend();
      return true;
   }

   wxLogError(_("Failed to save message to the folder '%s'"), GetName());
   return false;
}

bool MailFolderCC::AppendMessage(const Message& msg)
{
   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::AppendMessage(Message)", GetName());

   // the text first: its header is then at hand for the date below
   wxString text;
   if ( !msg.WriteToString(text, true) )
   {
      wxLogError(_("Failed to retrieve the message text."));
      return false;
   }

   // the server dates the copy as the original was, when its header says when
   char date[MAILTMPLEN];
   bool hasDate = false;
   wxString dateHeader;
   if ( msg.GetHeaderLine("Date", dateHeader) )
   {
      std::string value = CClient_ToBytes(dateHeader);
      MESSAGECACHE elt;
      memset(&elt, 0, sizeof(elt));
      if ( mail_parse_date(&elt, (unsigned char *)&value[0]) )
      {
         mail_date(date, &elt);
         hasDate = true;
      }
   }

   std::string flags = CClient_ToBytes(GetImapFlags(msg.GetStatus()));

   std::string bytes;
   if ( !GetBytesToAppend(text, GetName(), bytes) )
      return false;

   // the copy's record says it went before it goes
   const bool recorded = m_copyRecorded && GetType() == ZF_IMAP;
   if ( recorded && !NoteCopySent(msg.GetStatus()) )
      return false;

   if ( CheckConnection() &&
        AppendBytes(m_MailStream, AppendTarget(this, m_ImapSpec), flags.empty() ? NIL : &flags[0],
                    hasDate ? date : NIL, bytes) )
   {
      // a server keeps each message the moment it has it
      if ( GetType() == ZF_IMAP )
         ZCrashPoint("append-sent");
      if ( recorded )
         NoteCopyAppended();
      UpdateAfterAppend();
      return true;
   }

   wxLogError(_("Message details: subject '%s', from '%s'"), msg.Subject(), msg.From());
   wxLogError(_("Failed to save message to the folder '%s'"), GetName());
   return false;
}

void MailFolderCC::UpdateAfterAppend()
{
   wxCHECK_RET( IsOpened(), "how did we manage to append to a closed folder?" );

   // resuming the updates pings the folder
   if ( AreUpdatesSuspended() )
      return;

   // the ping makes c-client report the new message count
   PingOpenedFolder();
}

// ----------------------------------------------------------------------------
// copying
// ----------------------------------------------------------------------------

MailFolderCC *MailFolderCC::FindOpened(const ZFolder *folder)
{
   wxCHECK_MSG( folder, nullptr, "FindOpened: NULL folder" );

   ZFDriver *driver = ZFDriver::Find("cclient");
   if ( !driver )
      return nullptr;

   MailFolder *mf = MFPool::Find(driver, folder, folder->GetLogin());
   if ( !mf )
      return nullptr;

   MailFolderCC *mfCC = dynamic_cast<MailFolderCC *>(mf);
   if ( !mfCC )
      mf->DecRef();
   return mfCC;
}

bool MailFolderCC::SaveMessages(const UIdArray *selections, ZFolder *folder)
{
   wxCHECK_MSG( folder, false, "SaveMessages() needs a valid folder pointer" );
   wxCHECK_MSG( selections && !selections->empty(), true, "SaveMessages(): nothing to save" );

   const wxString targetName = folder->GetFullName();
   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::SaveMessages(%s)", GetName(), targetName);

   bool copied = false;
   wxString errors;

   // two mailboxes of one IMAP account: the server copies without downloading
   if ( GetType() == ZF_IMAP && folder->GetType() == ZF_IMAP )
   {
      const wxString spec = MailFolder::GetImapSpec(folder, wxString());
      if ( !spec.empty() && GetServerFromImapSpec(spec) == GetServerFromImapSpec(m_ImapSpec) &&
           CreateIfNeeded(folder, GetInteractiveFrame(), nullptr) )
      {
         if ( !CheckConnection() )
         {
            wxLogError(_("Failed to save messages to closed folder '%s'."), GetName());
            return false;
         }

         Sequence seq;
         seq.AddArray(*selections);
         std::string sequence = CClient_ToBytes(seq.GetString());
         std::string mailbox = CClient_MailboxNameBytes(GetNameFromImapSpec(spec), true);
         {
            CCErrorCollector collect;
            copied = mail_copy_full(m_MailStream, &sequence[0], &mailbox[0], CP_UID) != 0;
            errors = collect.GetText();
         }

         // a lost connection leaves nothing to append from
         if ( !copied && IsOpened() )
         {
            wxLogGeneric(wxLOG_Status, "%s",
                         wxString::Format(_("Server side copy from '%s' to '%s' failed (%s), "
                                            "trying inefficient append now."),
                                          GetName(), folder->GetName(), errors));
         }
      }
   }

   if ( !copied )
   {
      if ( IsOpened() && MailFolderCmn::SaveMessages(selections, folder) )
         return true;

      if ( !errors.empty() )
         wxLogError(_("Server failed to perform the copy: %s"), errors);
      wxLogError(_("Failed to copy from '%s' to '%s'."), GetName(), folder->GetName());
      return false;
   }

   // copies into this folder come with its own new-mail report
   if ( targetName == GetName() )
      return true;

   MailFolderCC *opened = FindOpened(folder);

   // the target's counts grow by what is known of the copies, without opening it
   MfStatusCache *cache = MfStatusCache::Get();
   MailFolderStatus status;
   if ( !cache->GetStatus(targetName, &status) )
   {
      status.Init();
      if ( opened )
         opened->CountAllMessages(&status);
      if ( !status.IsValid() )
      {
         status.Init();
         status.total = 0;
      }
   }

   UIdArray unseen;
   AddCopiesToStatus(this, *selections, status, unseen);
   cache->UpdateStatus(targetName, status);

   if ( opened )
   {
      // the open target learns of the copies itself
      if ( opened->IsOpened() )
         opened->PingOpenedFolder();
      opened->DecRef();
   }
   else if ( !unseen.empty() )
   {
      // new-mail rules and reports apply to the unseen copies
      ProcessNewMail(unseen, folder);
   }

   return true;
}

// ----------------------------------------------------------------------------
// expunging
// ----------------------------------------------------------------------------

void MailFolderCC::ExpungeMessages()
{
   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::ExpungeMessages()", GetName());

   // the user's hook may keep every deleted message: the expunge then fails
   const bool allowed = PythonCallHook("FolderExpungeHook", 1, this, "MailFolder", m_Profile) != 0;

   // a server may answer OK to an expunge of a mailbox it opened read-only
   if ( allowed && CheckConnection() && !m_MailStream->rdonly )
   {
      // c-client's result alone misses a refusal it only logs
      bool ok;
      wxString errors;
      {
         // the messages that stay move down in the local file
         std::unique_ptr<LocalMailboxCC::RewriteGuard> guard =
            LocalMailboxCC::GuardFor(m_MailStream, m_localFile, LocalMailboxCC::Rewrite::Expunge);
         if ( guard && !guard->IsOk() )
            return;
         CCErrorCollector collect;
         ok = mail_expunge_full(m_MailStream, NIL, NIL) != 0;
         errors = collect.GetText();
      }
      NoteLocalSize();

      // c-client reported each removed message, also before a failure
      if ( m_expungeData && IsOpened() )
         RequestUpdateAfterExpunge();

      if ( ok && errors.empty() )
         return;

      if ( !errors.empty() )
         wxLogError("%s", errors);
   }

   wxLogError(_("Failed to expunge deleted messages from folder '%s'."), GetName());
}

bool MailFolderCC::ExpungeSelected(const UIdArray& uids)
{
   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::ExpungeSelected(%lu)", GetName(),
              (unsigned long)uids.size());

   if ( uids.empty() )
      return true;

   // the user's hook may keep deleted messages, as for any expunge
   const bool allowed = PythonCallHook("FolderExpungeHook", 1, this, "MailFolder", m_Profile) != 0;

   if ( allowed && CheckConnection() && !m_MailStream->rdonly )
   {
      Sequence seq;
      seq.AddArray(uids);
      std::string sequence = CClient_ToBytes(seq.GetString());

      bool ok;
      wxString errors;
      {
         std::unique_ptr<LocalMailboxCC::RewriteGuard> guard =
            LocalMailboxCC::GuardFor(m_MailStream, m_localFile, LocalMailboxCC::Rewrite::Expunge);
         if ( guard && !guard->IsOk() )
            return false;
         CCErrorCollector collect;
         ok = mail_expunge_full(m_MailStream, &sequence[0], EX_UID) != 0;
         errors = collect.GetText();
      }
      NoteLocalSize();

      if ( m_expungeData && IsOpened() )
         RequestUpdateAfterExpunge();

      if ( ok && errors.empty() )
         return true;

      if ( !errors.empty() )
         wxLogError("%s", errors);
   }

   wxLogError(_("Failed to expunge deleted messages from folder '%s'."), GetName());
   return false;
}
