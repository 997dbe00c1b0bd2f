// The message operations of the common folder layer: saving, copying,
// deleting and trashing, searching, sorting, threading, filtering and counting,
// built on the folder's own primitives.
#include "mail/MailFolderCmn.h"

#include "mail/MboxFormat.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"

#include "FilterRule.h"
#include "HeaderInfoList.h"
#include "JWZThread.h"
#include "Message.h"
#include "MimePartCC.h"
#include "Options.h"
#include "ProgressRecord.h"
#include "SearchCriterium.h"
#include "SortParams.h"
#include "ThreadParams.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZProgress.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Holds back the folder's update requests for its lifetime: the one request
// comes when it ends.
class FolderUpdatesSuspender
{
public:
   explicit FolderUpdatesSuspender(MailFolder *mf) : m_mf(mf) { m_mf->SuspendUpdates(); }
   ~FolderUpdatesSuspender() { m_mf->ResumeUpdates(); }

private:
   MailFolder *m_mf;

   FolderUpdatesSuspender(const FolderUpdatesSuspender&) = delete;
   FolderUpdatesSuspender& operator=(const FolderUpdatesSuspender&) = delete;
};

// A progress window that may not be there: updating none always goes on.
class OptionalProgress
{
public:
   void Show(const wxString& title, const wxString& message, int maximum, wxWindow *parent)
   {
      m_dlg.reset(new ZProgressDialog(title, message, maximum, parent,
                                      ZProgress_CanAbort | ZProgress_AppModal));
   }

   bool IsShown() const { return m_dlg != nullptr; }

   /// False once the user aborted.
   bool Update(int value, const wxString& message = wxString())
   {
      return !m_dlg || m_dlg->Update(value, message);
   }

   void Close() { m_dlg.reset(); }

private:
   std::unique_ptr<ZProgressDialog> m_dlg;
};

// whether copies into server folders are recorded (see SetCopyRecordsForTesting())
bool gs_copyRecords = true;

// Whether a count of messages is worth a progress window under the threshold.
bool NeedsProgress(long threshold, size_t count)
{
   return threshold > 0 && (unsigned long)threshold < count;
}

// Searched texts that are decoded (header fields) rather than raw mail bytes.
std::string DecodedBytes(const wxString& text)
{
   const wxScopedCharBuffer utf8 = text.utf8_str();
   return std::string(utf8.data(), utf8.length());
}

// The text parts under the part, decoded: those of a declared charset from it,
// the others (8-bit text of no declared charset) as their bytes come. An ASCII
// word only needs the parts whose transfer encoding hides it.
void AppendTextParts(const MimePart *part, bool asciiKey, std::string *text)
{
   for ( ; part; part = part->GetNext() )
   {
      if ( part->GetNested() )
      {
         AppendTextParts(part->GetNested(), asciiKey, text);
         continue;
      }
      if ( part->GetType().GetPrimary() != MimeType::TEXT )
         continue;
      const MimeXferEncoding enc = part->GetTransferEncoding();
      if ( asciiKey && enc != MIME_ENC_BASE64 && enc != MIME_ENC_QUOTEDPRINTABLE )
         continue;

      *text += '\n';
      const wxString charset = part->GetParam("charset");
      if ( charset.empty() || charset.CmpNoCase("US-ASCII") == 0 )
      {
         unsigned long len = 0;
         const char *data = static_cast<const char *>(part->GetContent(&len));
         if ( data )
            text->append(data, len);
      }
      else
         *text += DecodedBytes(part->GetTextContent());
   }
}

// The body as a search compares it with the key (UTF-8 bytes). Raw bytes mean
// the same in every charset only where they are ASCII, and only outside base64
// and quoted-printable: a word beyond ASCII is looked for in the text parts
// decoded by their charset, an ASCII word in the raw body and in the parts whose
// transfer encoding hides it. The parts come from the text fetched as a whole:
// fetching a part on its own marks the message seen.
std::string SearchedBody(const Message *msg, bool asciiKey)
{
   std::string body = MailTextBytes(msg->FetchText());
   std::string whole;
   if ( msg->GetFolder() )
      whole = MailTextBytes(msg->GetHeader()) + body;
   else
   {
      // a message made from text gives it all as its text, header included
      whole.swap(body);
      const size_t blank = whole.find("\r\n\r\n");
      if ( blank != std::string::npos )
         body = whole.substr(blank + 4);
   }

   std::string text = asciiKey ? body : std::string();
   wxMemoryBuffer buf;
   buf.AppendData(whole.data(), whole.size());
   const MimePartVirtual top(buf);
   if ( top.IsOk() )
      AppendTextParts(&top, asciiKey, &text);
   return text;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// counts and small helpers
// ----------------------------------------------------------------------------

bool MailFolderCmn::CountAllMessages(MailFolderStatus *status) const
{
   wxCHECK_MSG( status, false, "CountAllMessages: NULL pointer" );

   MfStatusCache *cache = MfStatusCache::Get();
   if ( !cache->GetStatus(GetName(), status) )
   {
      if ( m_countsHeld )
      {
         m_countsWanted = true;
         return false;
      }
      if ( !DoCountMessages(status) )
         return false;
      cache->UpdateStatus(GetName(), *status);
   }

   return status->newmsgs || status->recent || status->unread ||
          status->flagged || status->searched;
}

void MailFolderCmn::HoldCounts()
{
   m_countsHeld++;
}

void MailFolderCmn::ReleaseCounts()
{
   wxCHECK_RET( m_countsHeld > 0, "ReleaseCounts() without HoldCounts()" );
   if ( --m_countsHeld || !m_countsWanted )
      return;
   m_countsWanted = false;
   // counting asks the server, whose connection a command waiting for its
   // answer holds while the window turns: then the next request counts
   if ( !IsOpened() || (zApp && !zApp->AllowBgProcessing()) )
      return;
   // storing the counts tells those who asked meanwhile
   MailFolderStatus status;
   CountAllMessages(&status);
}

long MailFolderCmn::GetFolderProgressThreshold(const Profile *profile)
{
   return profile ? GetNumericOptionValue(profile, ZOPT_FolderProgressThreshold)
                  : GetNumericOptionDefault(ZOPT_FolderProgressThreshold);
}

int MailFolderCmn::CompareStatus(int statusA, int statusB)
{
   const bool deletedA = (statusA & MSG_STAT_DELETED) != 0;
   const bool deletedB = (statusB & MSG_STAT_DELETED) != 0;
   if ( deletedA != deletedB )
      return deletedA ? -1 : 1;

   return GetStatusRank(statusA) - GetStatusRank(statusB);
}

void MailFolderCmn::CacheLastMessages(MsgnoType count)
{
   if ( count <= 1 )
      return;

   HeaderInfoList *hil = GetHeaders();
   wxCHECK_RET( hil, "Failed to cache messages because there are no headers" );

   const MsgnoType total = GetMessageCount();
   if ( count > total )
      count = total;
   if ( count )
      hil->CacheMsgnos(total - count + 1, total);
   hil->DecRef();
}

// ----------------------------------------------------------------------------
// deleting
// ----------------------------------------------------------------------------

bool MailFolderCmn::DeleteMessage(UIdType uid)
{
   return SetMessageFlag(uid, MSG_STAT_DELETED, true);
}

bool MailFolderCmn::UnDeleteMessage(UIdType uid)
{
   return SetMessageFlag(uid, MSG_STAT_DELETED, false);
}

bool MailFolderCmn::DeleteMessages(const UIdArray *selections, int flags)
{
   wxCHECK_MSG( selections, false, "NULL selections in MailFolderCmn::DeleteMessages" );

   Sequence seq;
   seq.AddArray(*selections);
   if ( !SetSequenceFlag(SEQ_UID, seq, MSG_STAT_DELETED, true) )
      return false;

   // only what the caller named goes: other messages the user marked stay
   if ( flags & DELETE_EXPUNGE )
      return ExpungeSelected(*selections);

   return true;
}

bool MailFolderCmn::UnDeleteMessages(const UIdArray *selections)
{
   wxCHECK_MSG( selections, false, "NULL selections in MailFolderCmn::UnDeleteMessages" );

   bool ok = true;
   for ( UIdType uid : *selections )
   {
      if ( !UnDeleteMessage(uid) )
         ok = false;
   }
   return ok;
}

bool MailFolderCmn::DeleteOrTrashMessages(const UIdArray *selections, int flags)
{
   wxCHECK_MSG( CanDeleteMessagesInFolder(GetType()), false,
                "can't delete messages in this folder" );

   const Profile *profile = GetProfile();
   bool useTrash = (profile ? GetNumericOptionValue(profile, ZOPT_UseTrash)
                            : GetNumericOptionDefault(ZOPT_UseTrash)) != 0;
   wxString trash;
   if ( useTrash )
   {
      trash = GetOptionValue(profile, ZOPT_TrashFolder).GetText();
      // in the trash itself deleting is for good
      if ( trash == GetName() )
         useTrash = false;
   }

   if ( !useTrash )
      return DeleteMessages(selections, DELETE_NO_EXPUNGE);

   // the copies in the trash are seen: what is thrown away is no new mail
   std::unique_ptr<UIdArray> unseen;
   if ( !(flags & DELETE_NO_TRASH) )
   {
      unseen.reset(new UIdArray);
      if ( HeaderInfoList *headers = GetHeaders() )
      {
         for ( UIdType uid : *selections )
         {
            const MsgnoType idx = headers->GetIdxFromUId(uid);
            const HeaderInfo *hi = idx < headers->Count() ? headers->GetItemByIndex(idx)
                                                          : nullptr;
            if ( hi && !(hi->GetStatus() & MSG_STAT_SEEN) )
               unseen->push_back(uid);
         }
         headers->DecRef();
      }
      if ( !unseen->empty() )
         SetFlag(unseen.get(), MSG_STAT_SEEN, true);
   }

   // a failed copy deletes nothing
   if ( !(flags & DELETE_NO_TRASH) && !SaveMessages(selections, trash) )
   {
      if ( unseen && !unseen->empty() )
         SetFlag(unseen.get(), MSG_STAT_SEEN, false);
      return false;
   }

   return DeleteMessages(selections, DELETE_EXPUNGE);
}

// ----------------------------------------------------------------------------
// saving
// ----------------------------------------------------------------------------

bool MailFolderCmn::SaveMessages(const UIdArray *selections, const wxString& folderName)
{
   ZFolder_obj folder(ZFolder::Get(folderName));
   if ( !folder )
   {
      wxLogError(_("Impossible to save messages to not existing folder '%s'."), folderName);
      return false;
   }

   return SaveMessages(selections, folder.Get());
}

bool MailFolderCmn::SaveMessages(const UIdArray *selections, ZFolder *folder)
{
   wxCHECK_MSG( folder, false, "SaveMessages() needs a valid folder pointer" );

   if ( !CanSaveToFolderType(folder->GetType()) )
   {
      wxLogError(_("Impossible to copy messages in the folder '%s'.\n"
                   "You can't create messages in the folders of this type."),
                 folder->GetFullName());
      return false;
   }

   wxCHECK_MSG( selections && !selections->empty(), true, "SaveMessages(): nothing to save" );

   MailFolder_obj target(MailFolder::OpenFolder(folder, Normal, GetInteractiveFrame()));
   if ( !target )
   {
      CloseSplash();
      wxLogError(_("Cannot save messages to folder '%s'."), folder->GetFullName());
      return false;
   }

   if ( target->IsLocked() )
      return false;

   const size_t count = selections->size();
   OptionalProgress progress;
   if ( NeedsProgress(GetFolderProgressThreshold(target->GetProfile()), count) )
   {
      progress.Show(target->GetName(),
                    wxString::Format(wxPLURAL("Saving %d message to the folder '%s'...",
                                              "Saving %d messages to the folder '%s'...",
                                              count),
                                     int(count), folder->GetName()),
                    int(2 * count), nullptr);
   }

   FolderUpdatesSuspender suspender(target.Get());

   // a kill half-way leaves the target as it was: the copies go together
   SaveCommit *commit = m_saveCommit;
   m_saveCommit = nullptr;
   MailFolderCmn *batch = dynamic_cast<MailFolderCmn *>(target.Get());
   if ( batch && !batch->BeginAppendBatch(commit ? commit->file : std::string(),
                                          commit ? commit->token : std::string()) )
      return false;

   // a copy to a server is taken out again after a kill: what each message is
   // found by there goes on record before the first of them is sent
   bool recorded = false;
   if ( batch && target->GetType() == ZF_IMAP && gs_copyRecords )
   {
      std::vector<std::string> ids;
      if ( !GetMessageIds(*selections, &ids) )
         ids.assign(count, std::string());
      if ( !batch->BeginCopyRecord(ids) )
      {
         batch->EndAppendBatch();
         return false;
      }
      recorded = true;
   }

   bool ok = true, cancelled = false;
   UIdArray saved;
   for ( size_t i = 0; i < count; i++ )
   {
      if ( !progress.Update(int(2 * i + 1)) )
      {
         cancelled = true;
         break;
      }

      // a message that could not be read was not saved: a move or a trash
      // must not go on to delete it
      Message *msg = GetMessage((*selections)[i]);
      if ( !msg )
      {
         ok = false;
         continue;
      }

      if ( recorded )
         batch->NoteCopyIndex(i);
      if ( target->AppendMessage(*msg) )
         saved.push_back((*selections)[i]);
      else
         ok = false;
      msg->DecRef();

      if ( !progress.Update(int(2 * i + 2)) )
      {
         cancelled = true;
         break;
      }
   }

   // the copy is whole before its caller records it so: after a kill from
   // then on nothing takes it out again
   if ( recorded )
      batch->EndCopyRecord();

   // what was saved is recorded before the batch ends
   if ( commit )
   {
      commit->done = true;
      if ( !saved.empty() && commit->commit && !commit->commit(saved) )
         ok = false;
   }
   if ( batch )
      batch->EndAppendBatch();

   progress.Close();
   return ok && !cancelled;
}

bool MailFolderCmn::BeginAppendBatch(const std::string&, const std::string&)
{
   return true;
}

void MailFolderCmn::EndAppendBatch()
{
}

bool MailFolderCmn::BeginCopyRecord(const std::vector<std::string>&)
{
   return true;
}

void MailFolderCmn::NoteCopyIndex(size_t)
{
}

void MailFolderCmn::EndCopyRecord()
{
}

void MailFolderCmn::SetCopyRecordsForTesting(bool on)
{
   gs_copyRecords = on;
}

wxString MailFolderCmn::CopyRecordName(const wxString& folderName)
{
   return "copy-" + folderName;
}

void MailFolderCmn::RepairInterruptedCopies()
{
   const wxString prefix = CopyRecordName(wxString());
   const wxString dir = wxFileName(ProgressRecord(prefix).GetPath()).GetPath();
   wxArrayString files;
   if ( !wxDir::Exists(dir) || !wxDir::GetAllFiles(dir, &files, prefix + "*", wxDIR_FILES) )
      return;

   for ( const wxString& file : files )
   {
      // the folder's name is in the record: the file's name may have lost some of it
      wxString name;
      bool found = false;
      ProgressRecord record(prefix + wxFileName(file).GetFullName().Mid(prefix.length()));
      for ( const ProgressRecord::Line& line : record.Read() )
      {
         if ( line.size() == 4 && line[0] == "target" )
         {
            name = wxString::FromUTF8(ProgressRecord::FromWord(line[1]).c_str());
            found = true;
            break;
         }
      }
      if ( !found || ProgressRecord(CopyRecordName(name)).GetPath() != file )
         continue;

      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder )
      {
         wxLogWarning(_("The folder '%s' that a copy was cut off in is no longer "
                        "configured: the record of that copy was removed."), name);
         record.Replace(std::vector<ProgressRecord::Line>());
         continue;
      }
      // the open takes out what the copy had appended
      if ( MailFolder *mf = MailFolder::OpenFolder(folder.Get(), Normal, nullptr) )
         mf->DecRef();
   }
}

bool MailFolderCmn::SaveMessagesToFile(const UIdArray *selections, const wxString& fileName,
                                       wxWindow *parent)
{
   wxCHECK_MSG( selections, false, "NULL selections in MailFolderCmn::SaveMessagesToFile" );

   wxString name = fileName;
   if ( name.empty() )
   {
      name = ZDialog_SaveFileRequester(wxString(), parent, "MsgSave",
                                       _("Choose file to save message to"));
      if ( name.empty() )
         return true;
   }

   // saved mail is for its owner only
   wxFile file;
   if ( !file.Create(name, true, wxS_IRUSR | wxS_IWUSR) )
   {
      wxLogError(_("Could not truncate the existing file."));
      return false;
   }

   const size_t count = selections->size();
   OptionalProgress progress;
   if ( NeedsProgress(GetFolderProgressThreshold(GetProfile()), count) )
   {
      progress.Show(GetName(),
                    wxString::Format(wxPLURAL("Saving %d message to the file '%s'...",
                                              "Saving %d messages to the file '%s'...",
                                              count),
                                     int(count), name),
                    int(2 * count), parent);
   }

   const time_t now = time(nullptr);
   bool ok = true;
   for ( size_t i = 0; i < count; i++ )
   {
      // a message that could not be read is missing from the file
      Message *msg = GetMessage((*selections)[i]);
      if ( !msg )
      {
         ok = false;
         continue;
      }

      bool aborted = !progress.Update(int(2 * i + 1));
      if ( !aborted )
      {
         wxString text;
         if ( msg->WriteToString(text, true) )
         {
            const std::string bytes = MailTextBytes(text);
            if ( !WriteMboxMessage(file, bytes.data(), bytes.size(), now) )
               ok = false;
         }
         else
         {
            wxLogError(_("Failed to get the text of the message to save."));
            ok = false;
         }

         aborted = !progress.Update(int(2 * i + 2));
      }
      msg->DecRef();

      if ( aborted )
         break;
   }

   progress.Close();
   if ( !file.Close() )
      ok = false;
   return ok;
}

// ----------------------------------------------------------------------------
// searching, sorting, threading
// ----------------------------------------------------------------------------

UIdArray *MailFolderCmn::SearchMessages(const SearchCriterium *crit, int flags)
{
   wxCHECK_MSG( crit, nullptr, "no criterion in SearchMessages" );

   HeaderInfoList *hil = GetHeaders();
   wxCHECK_MSG( hil, nullptr, "no listing in SearchMessages" );

   UIdArray *results = new UIdArray;
   const MsgnoType count = GetMessageCount();

   const wxString what = wxString::Format(wxPLURAL("Searching in %lu message...",
                                                   "Searching in %lu messages...", count),
                                          (unsigned long)count);
   OptionalProgress progress;
   // a negative threshold, taken as unsigned, never shows the window
   if ( (unsigned long)GetFolderProgressThreshold(GetProfile()) < count )
      progress.Show(GetName(), what, int(count), nullptr);

   // the user types text, mail holds bytes: both are compared as UTF-8 bytes
   const std::string key = DecodedBytes(crit->m_Key);
   const bool asciiKey = crit->m_Key.IsAscii();
   size_t reported = 0;

   for ( MsgnoType i = 0; i < count; i++ )
   {
      const HeaderInfo *hi = hil->GetItemByIndex(i);
      if ( hi && hi->IsValid() )
      {
         std::string text;
         bool have = true;
         switch ( crit->m_What )
         {
            case SearchCriterium::SC_SUBJECT:
               text = DecodedBytes(hi->GetSubject());
               break;

            case SearchCriterium::SC_FROM:
               text = DecodedBytes(hi->GetFrom());
               break;

            case SearchCriterium::SC_TO:
               text = DecodedBytes(hi->GetTo());
               break;

            case SearchCriterium::SC_FULL:
            case SearchCriterium::SC_BODY:
            case SearchCriterium::SC_HEADER:
            case SearchCriterium::SC_CC:
               if ( Message *msg = GetMessage(hi->GetUId()) )
               {
                  if ( crit->m_What == SearchCriterium::SC_HEADER )
                     text = MailTextBytes(msg->GetHeader());
                  else if ( crit->m_What == SearchCriterium::SC_CC )
                  {
                     wxString cc;
                     if ( msg->GetDecodedHeaderLine("CC", cc) )
                        text = DecodedBytes(cc);
                  }
                  else
                     text = SearchedBody(msg, asciiKey);
                  msg->DecRef();
               }
               else
                  have = false;
               break;

            default:
               // nothing to look at: only the empty text matches
               break;
         }

         if ( have )
         {
            const bool found = text.find(key) != std::string::npos;
            if ( found != crit->m_Invert )
               results->push_back(flags & SEARCH_UID ? hi->GetUId() : i + 1);
         }
      }

      if ( progress.IsShown() )
      {
         wxString text;
         if ( results->size() != reported )
         {
            reported = results->size();
            text = what + wxString::Format(_(" - %lu matches found."),
                                           (unsigned long)reported);
         }
         if ( !progress.Update(int(i), text) )
            break;
      }
   }

   progress.Close();
   hil->DecRef();
   return results;
}

bool MailFolderCmn::SortMessages(MsgnoType *result, const SortParams& params)
{
   HeaderInfoList *hil = GetHeaders();
   wxCHECK_MSG( hil, false, "no listing to sort" );

   // every header in one request: the comparison never waits for the server;
   // a fetch the user cancelled leaves the order as it was
   const MsgnoType count = hil->Count();
   if ( count && !hil->CacheMsgnos(1, count) )
   {
      hil->DecRef();
      return false;
   }

   std::vector<const HeaderInfo *> entries(count);
   for ( MsgnoType i = 0; i < count; i++ )
      entries[i] = hil->GetItemByIndex(i);

   // the settings go to the comparison as an argument: no shared sort state
   SortHeaderInfos(entries, params, result);

   hil->DecRef();
   return true;
}

bool MailFolderCmn::ThreadMessages(const ThreadParams& params, ThreadData *data)
{
   HeaderInfoList *hil = GetHeaders();
   wxCHECK_MSG( hil, false, "no listing to sort" );

   const MsgnoType count = hil->Count();
   if ( count && !hil->CacheMsgnos(1, count) )
   {
      hil->DecRef();
      return false;
   }

   JWZThreadMessages(params, hil, data);

   hil->DecRef();
   return true;
}

// ----------------------------------------------------------------------------
// filters
// ----------------------------------------------------------------------------

int MailFolderCmn::ApplyFilterRules(const UIdArray& uids)
{
   ZFolder_obj folder(ZFolder::Get(GetName()));
   wxCHECK_MSG( folder, FilterRule_Error, "ApplyFilterRules: no ZFolder?" );

   FilterRule *rule = GetFilterForFolder(folder.Get());
   if ( !rule )
   {
      wxLogMessage(_("No filters configured for this folder."));
      return 0;
   }

   int rc;
   {
      ZBusyCursor busy;
      // the rule may change the array it gets; the caller's stays as it was
      UIdArray copy(uids);
      rc = rule->Apply(this, copy);
   }
   rule->DecRef();

   // unlike new mail nothing is expunged here, whatever the rule asks
   return rc;
}
