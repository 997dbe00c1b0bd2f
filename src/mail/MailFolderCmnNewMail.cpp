// The new-mail road of every folder: the folder's filters, collection into the
// new-mail folder, and the announcement of what is left.
#include "mail/MailFolderCmn.h"
#include "mail/Sequence.h"

#include "CrashPoint.h"

#include "ExternalCommand.h"
#include "FilterRule.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "Options.h"
#include "Profile.h"
#include "ProgressRecord.h"
#include "PythonHook.h"
#include "Sound.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"

#include <wx/cmdline.h>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{

const char *TRACE_NEW = "mfnew";

typedef ZObjectRC_obj<Profile> Profile_obj;

long Number(const Profile *profile, const ZOption& opt)
{
   return profile ? GetNumericOptionValue(profile, opt) : GetNumericOptionDefault(opt);
}

wxString Text(const Profile *profile, const ZOption& opt)
{
   return profile ? GetOptionValue(profile, opt).GetText() : wxString(GetOptionDefault(opt));
}

const Profile *AppProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

// Starts the command line without waiting: split into words once, no shell in
// between, so nothing in it is interpreted a second time.
bool StartCommand(const wxString& command)
{
   const wxArrayString words = wxCmdLineParser::ConvertStringToArgs(command,
                                                                   wxCMD_LINE_SPLIT_UNIX);
   if ( words.empty() || !CanExecuteProgram(words[0]) )
      return false;

   std::vector<const wchar_t *> argv;
   for ( const wxString& w : words )
      argv.push_back(w.wc_str());
   argv.push_back(nullptr);

   return wxExecute(argv.data(), wxEXEC_ASYNC) != 0;
}

// The folder's new mail opens the folder, whose own road then runs over its
// messages; true when it opened.
bool OpenToProcess(const ZFolder *folder)
{
   MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal, nullptr);
   if ( !mf )
      return false;
   mf->DecRef();
   return true;
}

// A Message-ID as a word of the record: '%' and what a word can't hold as
// %XX, "-" for none.
std::string IdWord(const std::string& id)
{
   if ( id.empty() )
      return "-";
   std::string word;
   for ( const unsigned char c : id )
   {
      if ( c <= ' ' || c == 0x7F || c == '%' )
      {
         char hex[4];
         snprintf(hex, sizeof(hex), "%%%02X", c);
         word += hex;
      }
      else
         word += char(c);
   }
   return word;
}

std::string IdOfWord(const std::string& word)
{
   if ( word == "-" )
      return std::string();
   std::string id;
   for ( size_t i = 0; i < word.size(); i++ )
   {
      unsigned int c;
      if ( word[i] == '%' && i + 2 < word.size() && sscanf(word.c_str() + i + 1, "%2X", &c) == 1 )
      {
         id += char(c);
         i += 2;
      }
      else
         id += word[i];
   }
   return id;
}

// What the record of a folder's collection says. Its lines: "validity V"
// (the folder's UID validity when the record began), "chosen KEY" (a message
// the collection took on) or "chosen KEY ID MARK" when its copy goes to a
// server, which a kill can cut off before it is recorded (its Message-ID and
// where the target's new messages began), "copied KEY TOKEN" (its copy is
// complete once "commit TOKEN" follows, written in the same synced write),
// "new KEY" (a message found new before the session that was to collect it
// took its \Recent flag away).
struct CollectState
{
   std::string validity;
   std::vector<std::string> chosen;      // in their order, once each
   std::map<std::string, ProgressRecord::Line> chosenLines;
   std::set<std::string> copied;
   std::set<std::string> fresh;          // the "new" ones

   explicit CollectState(const ProgressRecord& record)
   {
      std::set<std::string> chosenSet, commits;
      std::vector<std::pair<std::string, std::string>> copies;
      const std::vector<ProgressRecord::Line> lines = record.Read();
      for ( const ProgressRecord::Line& line : lines )
      {
         if ( line.size() == 2 && line[0] == "validity" )
            validity = line[1];
         else if ( (line.size() == 2 || line.size() == 4) && line[0] == "chosen" )
         {
            if ( chosenSet.insert(line[1]).second )
               chosen.push_back(line[1]);
            // what a copy to a server was begun with says more
            ProgressRecord::Line& known = chosenLines[line[1]];
            if ( known.size() < line.size() )
               known = line;
         }
         else if ( line.size() == 2 && line[0] == "new" )
            fresh.insert(line[1]);
         else if ( line.size() == 3 && line[0] == "copied" )
            copies.emplace_back(line[1], line[2]);
         else if ( line.size() == 2 && line[0] == "commit" )
            commits.insert(line[1]);
         else
            wxLogWarning(_("A line of the record '%s' was not understood and was ignored."),
                         record.GetPath());
      }
      for ( const auto& c : copies )
      {
         if ( commits.count(c.second) )
            copied.insert(c.first);
      }
   }

   bool IsCopied(const std::string& key) const { return copied.count(key) != 0; }

   // the Message-ID and the target's mark of a message copied to a server
   bool GetCopyOnServer(const std::string& key, std::string *id, std::string *mark) const
   {
      const auto i = chosenLines.find(key);
      if ( i == chosenLines.end() || i->second.size() != 4 )
         return false;
      *id = IdOfWord(i->second[2]);
      *mark = i->second[3];
      return !id->empty();
   }
};

// The lines to add to a record of another validity begin a new one: the old
// one emptied first (false when it can't be).
bool StartLines(ProgressRecord& record, const CollectState& state,
                const std::string& validity, std::vector<ProgressRecord::Line> *lines)
{
   if ( state.validity == validity )
      return true;
   if ( !record.Replace(std::vector<ProgressRecord::Line>()) )
      return false;
   lines->push_back({ "validity", validity });
   return true;
}

// The target of a collection that a kill can leave with copies it has not
// recorded: a folder on a server, where the copies are no batch of appends.
bool IsServerTarget(const wxString& name)
{
   ZFolder_obj folder(ZFolder::Get(name));
   return folder && folder->GetType() == ZF_IMAP;
}

// The target opened as a folder of this kind.
MailFolderCmn *OpenTarget(const wxString& name)
{
   ZFolder_obj folder(ZFolder::Get(name));
   MailFolder *mf = folder ? MailFolder::OpenFolder(folder.Get(), MailFolder::Normal, nullptr)
                           : nullptr;
   MailFolderCmn *cmn = dynamic_cast<MailFolderCmn *>(mf);
   if ( mf && !cmn )
      mf->DecRef();
   return cmn;
}

// The target on a server, made first when it is not there yet (a copy to it
// would come back with the server's TRYCREATE); null when it can't be had.
MailFolderCmn *OpenOrMakeTarget(const wxString& name)
{
   MailFolderCmn *mf;
   {
      // a target that isn't there says so again below, when it can't be made
      wxLogNull quiet;
      mf = OpenTarget(name);
   }
   if ( mf )
      return mf;
   ZFolder_obj folder(ZFolder::Get(name));
   if ( !folder || folder->GetType() != ZF_IMAP )
      return nullptr;
   Profile_obj profile(folder->GetProfile());
   if ( !profile )
      return nullptr;
   wxLogTrace(TRACE_NEW, "Making the folder '%s' to collect new mail into", name);
   profile->writeEntry(GetOptionName(ZOPT_TryCreate), 1L);
   return OpenTarget(name);
}

} // anonymous namespace

wxString MailFolderCmn::CollectRecordName(const wxString& folderName)
{
   return "collect-" + folderName;
}

bool MailFolderCmn::GetCollectKeys(const UIdArray&, std::vector<std::string> *,
                                   std::string *)
{
   return false;
}

std::map<std::string, UIdType> MailFolderCmn::FindCollectKeys(const std::vector<std::string>&)
{
   return std::map<std::string, UIdType>();
}

bool MailFolderCmn::GetMessageIds(const UIdArray&, std::vector<std::string> *)
{
   return false;
}

std::string MailFolderCmn::GetCopyMark()
{
   return std::string();
}

std::map<std::string, size_t> MailFolderCmn::FindCopiesSince(const std::string&,
                                                             const std::set<std::string>&)
{
   return std::map<std::string, size_t>();
}

void MailFolderCmn::ResumeCollection(UIdArray& pending, UIdArray& done)
{
   ProgressRecord record(CollectRecordName(GetName()));
   if ( !record.Exists() )
      return;
   ZFolder_obj folder(ZFolder::Get(GetName()));
   if ( !folder || !(folder->GetFlags() & ZF_FLAG_COLLECT) )
      return;

   const CollectState state(record);
   std::vector<std::string> none;
   std::string validity;
   if ( !GetCollectKeys(UIdArray(), &none, &validity) )
      return;
   if ( state.validity != validity )
   {
      // the messages it names are not the ones of the folder now
      wxLogTrace(TRACE_NEW, "MF(%s): collection record of validity %s dropped (now %s)",
                 GetName(), state.validity, validity);
      record.Replace(std::vector<ProgressRecord::Line>());
      return;
   }

   // a copy the record calls complete may still wait for the target's
   // journal to be read: the target is put in order before anything else
   const wxString target = Text(GetProfile(), ZOPT_NewMailFolder);
   if ( !state.copied.empty() )
   {
      ZFolder_obj targetFolder(ZFolder::Get(target));
      if ( targetFolder && targetFolder->GetType() == ZF_FILE )
      {
         if ( MailFolder *mf = MailFolder::OpenFolder(targetFolder.Get(), Normal, nullptr) )
            mf->DecRef();
      }
   }

   // each once: a record can hold many thousands
   std::vector<std::string> keys(state.chosen);
   std::set<std::string> listed(keys.begin(), keys.end());
   for ( const std::set<std::string> *more : { &state.copied, &state.fresh } )
   {
      for ( const std::string& key : *more )
      {
         if ( listed.insert(key).second )
            keys.push_back(key);
      }
   }
   const std::map<std::string, UIdType> present = FindCollectKeys(keys);

   // a copy to a server cut off before its record: the target holds it, found
   // among what came in after the mark by its Message-ID (or its envelope)
   std::set<std::string> ids, marks;
   for ( const std::string& key : keys )
   {
      std::string id, mark;
      if ( present.count(key) && !state.IsCopied(key) &&
           state.GetCopyOnServer(key, &id, &mark) )
      {
         ids.insert(id);
         marks.insert(mark);
      }
   }
   std::map<std::string, size_t> found;
   bool unknown = false;
   if ( !ids.empty() )
   {
      MailFolderCmn *mf = IsServerTarget(target) ? OpenTarget(target) : nullptr;
      if ( mf )
      {
         found = mf->FindCopiesSince(marks.size() == 1 ? *marks.begin() : std::string(), ids);
         mf->DecRef();
      }
      else
      {
         // copied again they could be there twice: they wait for the target
         wxLogError(_("Cannot open the folder '%s' to finish collecting new mail from '%s'."),
                    target, GetName());
         unknown = true;
      }
   }

   UIdArray copied, waiting;
   for ( const std::string& key : keys )
   {
      const auto i = present.find(key);
      if ( i == present.end() )
         continue;
      std::string id, mark;
      const bool onServer = !state.IsCopied(key) && state.GetCopyOnServer(key, &id, &mark);
      if ( state.IsCopied(key) || (onServer && found[id] > 0) )
      {
         if ( onServer )
            found[id]--;
         copied.push_back(i->second);
      }
      else if ( onServer && unknown )
         waiting.push_back(i->second);
      else
         pending.push_back(i->second);
   }
   std::sort(pending.begin(), pending.end());
   std::sort(copied.begin(), copied.end());

   wxLogTrace(TRACE_NEW, "MF(%s): cut-off collection: %lu copied, %lu still to collect",
              GetName(), (unsigned long)copied.size(), (unsigned long)pending.size());

   if ( copied.empty() )
   {
      done = waiting;
      return;
   }

   // copied before: what the road does after the copy is all that is left
   if ( Number(GetProfile(), ZOPT_MoveNewMail) != 0 )
   {
      Sequence seq;
      seq.AddArray(copied);
      if ( SetSequenceFlag(SEQ_UID, seq, MSG_STAT_DELETED, true) )
      {
         ZCrashPoint("resume-deleted");
         ExpungeSelected(copied);
      }
   }
   done = copied;
   done.insert(done.end(), waiting.begin(), waiting.end());
}

bool MailFolderCmn::KeptOfCollectionRecord(std::vector<std::vector<std::string>> *kept)
{
   ProgressRecord record(CollectRecordName(GetName()));
   if ( !record.Exists() )
      return false;

   const CollectState state(record);
   std::vector<std::string> none;
   std::string validity;
   if ( state.validity.empty() || !GetCollectKeys(UIdArray(), &none, &validity) ||
        validity != state.validity )
   {
      kept->clear();
      return true;
   }

   std::vector<std::string> waiting;
   for ( const std::string& key : state.chosen )
   {
      if ( !state.IsCopied(key) )
         waiting.push_back(key);
   }
   std::vector<std::string> keys(waiting);
   keys.insert(keys.end(), state.fresh.begin(), state.fresh.end());
   const std::map<std::string, UIdType> present = FindCollectKeys(keys);
   kept->clear();
   for ( const std::string& key : waiting )
   {
      if ( present.count(key) )
         kept->push_back(state.chosenLines.at(key));
   }
   // new mail this session did not take on yet
   for ( const std::string& key : state.fresh )
   {
      if ( present.count(key) && !state.chosenLines.count(key) )
         kept->push_back({ "new", key });
   }
   if ( !kept->empty() )
      kept->insert(kept->begin(), { "validity", validity });
   return true;
}

bool MailFolderCmn::RecordNewMail(const UIdArray& uids)
{
   std::vector<std::string> keys;
   std::string validity;
   if ( uids.empty() || !GetCollectKeys(uids, &keys, &validity) )
      return true;

   ProgressRecord record(CollectRecordName(GetName()));
   const CollectState state(record);
   std::vector<ProgressRecord::Line> lines;
   if ( !StartLines(record, state, validity, &lines) )
      return false;
   for ( const std::string& key : keys )
   {
      if ( state.validity != validity || !state.fresh.count(key) )
         lines.push_back({ "new", key });
   }
   if ( lines.empty() )
      return true;
   wxLogTrace(TRACE_NEW, "MF(%s): %lu new messages recorded", GetName(),
              (unsigned long)(lines.size() - (state.validity != validity)));
   return record.Add(lines);
}

void MailFolderCmn::ForgetRecordedNewMail()
{
   ProgressRecord record(CollectRecordName(GetName()));
   if ( !record.Exists() )
      return;
   const std::vector<ProgressRecord::Line> lines = record.Read();
   std::vector<ProgressRecord::Line> kept;
   for ( const ProgressRecord::Line& line : lines )
   {
      if ( line.empty() || line[0] != "new" )
         kept.push_back(line);
   }
   if ( kept.size() == lines.size() )
      return;
   // a record of nothing but its validity says nothing
   if ( kept.size() == 1 && kept[0].size() == 2 && kept[0][0] == "validity" )
      kept.clear();
   record.Replace(kept);
}

bool MailFolderCmn::ProcessNewMail(UIdArray& uidsNew, const ZFolder *folder)
{
   wxLogTrace(TRACE_NEW, "MF(%s)::ProcessNewMail(%lu msgs) for %s", GetName(),
              (unsigned long)uidsNew.size(),
              folder ? folder->GetFullName() : wxString("ourselves"));

   ZFolder *configured;
   if ( folder )
   {
      configured = const_cast<ZFolder *>(folder);
      configured->IncRef();
   }
   else
   {
      // a folder of no name is a temporary one: the empty name would find the
      // root, and its rules and reports are not this folder's
      if ( GetName().empty() )
         return true;
      configured = ZFolder::Get(GetName());
      if ( !configured )
         return true;
   }

   const bool ok = DoProcessNewMail(configured, folder ? nullptr : this, &uidsNew, 0, this);
   configured->DecRef();
   return ok;
}

bool MailFolderCmn::ProcessClosedFolderNewMail(const ZFolder *folder, unsigned long count)
{
   return DoProcessNewMail(folder, nullptr, nullptr, count, nullptr);
}

bool MailFolderCmn::DoProcessNewMail(const ZFolder *folder, MailFolder *mf,
                                     UIdArray *uidsNew, MsgnoType count, MailFolder *mfNew)
{
   wxCHECK_MSG( folder, false, "ProcessNewMail: NULL folder" );
   MailFolderCmn *mfCmn = dynamic_cast<MailFolderCmn *>(mf);
   wxCHECK_MSG( !mf || (uidsNew && mfCmn), false, "ProcessNewMail: bad parameters" );

   Profile_obj profile(folder->GetProfile());

   if ( FilterRule *rule = GetFilterForFolder(folder) )
   {
      const bool ok = mfCmn ? mfCmn->FilterNewMail(rule, *uidsNew) : OpenToProcess(folder);
      rule->DecRef();

      if ( !ok || !mfCmn )
         return ok;
      if ( uidsNew->empty() )
         return true;
   }

   if ( folder->GetFlags() & ZF_FLAG_COLLECT )
   {
      const wxString target = Text(profile.Get(), ZOPT_NewMailFolder);
      if ( target == folder->GetFullName() )
      {
         CloseSplash();
         wxLogError(_("Cannot collect mail from folder '%s' into itself, please modify "
                      "the properties for this folder.\n\nDisabling automatic mail "
                      "collection for now."), target);
         const_cast<ZFolder *>(folder)->ResetFlags(ZF_FLAG_COLLECT);
         return false;
      }

      if ( !mfCmn )
         return OpenToProcess(folder);

      if ( !mfCmn->CollectNewMail(*uidsNew, target) )
         return false;
      if ( uidsNew->empty() )
         return true;
   }

   // a folder someone is looking at shows its new mail itself
   if ( !mf || !mf->GetInteractiveFrame() )
      ReportNewMail(folder, uidsNew, count, mfNew);

   return true;
}

bool MailFolderCmn::FilterNewMail(FilterRule *rule, UIdArray& uidsNew)
{
   wxCHECK_MSG( rule, false, "FilterNewMail: NULL filter" );

   wxLogTrace(TRACE_NEW, "MF(%s)::FilterNewMail(%lu msgs)", GetName(),
              (unsigned long)uidsNew.size());

   // the new messages are the last ones: their headers come in one request
   CacheLastMessages(uidsNew.size());

   const UIdArray before(uidsNew);
   const int rc = rule->Apply(this, uidsNew);
   if ( !FilterRule::Failed(rc) )
   {
      bool expunge = (rc & FilterRule::Expunge) != 0;
      if ( !expunge && (rc & FilterRule::ActionsDone) )
         expunge = Number(AppProfile(), ZOPT_SafeFilters) == 0;

      // only what the rules deleted goes: messages the user marked deleted
      // and kept stay on the server
      if ( expunge )
      {
         // the rules leave the kept ones in their order
         UIdArray deleted;
         size_t kept = 0;
         for ( UIdType uid : before )
         {
            if ( kept < uidsNew.size() && uidsNew[kept] == uid )
               kept++;
            else
               deleted.push_back(uid);
         }
         if ( !deleted.empty() && !ExpungeSelected(deleted) )
            wxLogWarning(_("The messages deleted by the filters in folder '%s' could not "
                           "be expunged."), GetName());
      }
   }

   wxLogTrace(TRACE_NEW, "MF(%s)::FilterNewMail(): %lu msgs left", GetName(),
              (unsigned long)uidsNew.size());
   return true;
}

bool MailFolderCmn::CollectNewMail(UIdArray& uidsNew, const wxString& newMailFolder)
{
   const bool move = Number(GetProfile(), ZOPT_MoveNewMail) != 0;
   wxLogTrace(TRACE_NEW, "MF(%s)::CollectNewMail(%lu msgs) (%s)", GetName(),
              (unsigned long)uidsNew.size(), move ? "moving" : "copying");

   // each copy reads its message's line of the listing: the new messages are
   // the last ones, and their lines come in one request rather than a few a time
   CacheLastMessages(uidsNew.size());

   // The record tells a next start, after a kill, which of these messages
   // have their local copy: those are not copied again, the others are
   // collected whatever their flags by then.
   ProgressRecord record(CollectRecordName(GetName()));
   std::vector<std::string> keys;
   std::string validity;
   const bool recorded = GetCollectKeys(uidsNew, &keys, &validity) &&
                         keys.size() == uidsNew.size();
   std::map<UIdType, std::string> keyOf;
   // a copy to a server is found there after a kill by its Message-ID (or its envelope)
   std::vector<std::string> ids;
   std::string mark;
   const bool serverTarget = recorded && IsServerTarget(newMailFolder);
   if ( serverTarget )
   {
      // let go before the copy: a copy on the server leaves it closed; one
      // that can't tell (not made yet, say) is searched whole
      if ( MailFolderCmn *mf = OpenOrMakeTarget(newMailFolder) )
      {
         mark = mf->GetCopyMark();
         mf->DecRef();
      }
      if ( mark.empty() )
         mark = "-";
      if ( !GetMessageIds(uidsNew, &ids) || ids.size() != uidsNew.size() )
      {
         CloseSplash();
         wxLogError(_("Cannot %s new mail from folder '%s' to '%s'."),
                    move ? _("move") : _("copy"), GetName(), newMailFolder);
         return false;
      }
   }
   if ( recorded )
   {
      const CollectState state(record);
      std::vector<ProgressRecord::Line> lines;
      if ( !StartLines(record, state, validity, &lines) )
         return false;
      for ( size_t i = 0; i < keys.size(); i++ )
      {
         keyOf[uidsNew[i]] = keys[i];
         const auto known = state.chosenLines.find(keys[i]);
         if ( state.validity != validity || known == state.chosenLines.end() ||
              (serverTarget && known->second.size() != 4) )
         {
            if ( serverTarget )
               lines.push_back({ "chosen", keys[i], IdWord(ids[i]), mark });
            else
               lines.push_back({ "chosen", keys[i] });
         }
      }
      if ( !record.Add(lines) )
      {
         CloseSplash();
         wxLogError(_("Cannot %s new mail from folder '%s' to '%s'."),
                    move ? _("move") : _("copy"), GetName(), newMailFolder);
         return false;
      }
      ZCrashPoint("collect-chosen");
   }

   // the copies are complete in the same write that names them
   SaveCommit commit;
   commit.file = std::string(record.GetPath().fn_str());
   commit.token = ProgressRecord::UniqueToken();
   commit.commit = [&](const UIdArray& saved)
   {
      std::vector<ProgressRecord::Line> lines;
      for ( UIdType uid : saved )
      {
         const auto i = keyOf.find(uid);
         if ( i != keyOf.end() )
            lines.push_back({ "copied", i->second, commit.token });
      }
      lines.push_back({ "commit", commit.token });
      ZCrashPoint("collect-copied");
      return record.Add(lines);
   };
   SetSaveCommit(recorded ? &commit : nullptr);
   bool ok = SaveMessages(&uidsNew, newMailFolder);
   SetSaveCommit(nullptr);
   // a copy made without appends (on the server) is recorded once it is done
   if ( recorded && ok && !commit.done )
      ok = commit.commit(uidsNew);

   if ( ok )
   {
      ZCrashPoint("collect-recorded");
      if ( move )
      {
         // only what was collected goes: other messages the user marked stay
         Sequence seq;
         seq.AddArray(uidsNew);
         if ( SetSequenceFlag(SEQ_UID, seq, MSG_STAT_DELETED, true) )
         {
            ZCrashPoint("collect-deleted");
            ExpungeSelected(uidsNew);
            ZCrashPoint("collect-expunged");
         }
         uidsNew.clear();
      }
      return true;
   }

   CloseSplash();
   wxLogError(_("Cannot %s new mail from folder '%s' to '%s'."),
              move ? _("move") : _("copy"), GetName(), newMailFolder);
   return false;
}

void MailFolderCmn::ReportNewMail(const ZFolder *folder, const UIdArray *uidsNew,
                                  MsgnoType count, MailFolder *mf)
{
   wxCHECK_RET( folder, "ReportNewMail: NULL folder" );

   if ( zApp && zApp->IsInAwayMode() )
      return;

   if ( uidsNew )
      count = uidsNew->size();

   const wxString name = folder->GetFullName();
   wxLogTrace(TRACE_NEW, "MF(%s)::ReportNewMail(%u msgs) (folder is %s)", name,
              (unsigned)count, mf ? "opened" : "closed");

   Profile_obj profile(folder->GetProfile());

   if ( Number(profile.Get(), ZOPT_CommandOnNewMail) )
   {
      const wxString command = Text(profile.Get(), ZOPT_OnNewMail);
      if ( !command.empty() )
      {
         wxLogTrace(TRACE_NEW, "MF(%s)::ReportNewMail(): running '%s'", name, command);
         if ( !StartCommand(command) )
            wxLogError(_("Command '%s' (to execute on new mail reception) failed."),
                       command);
      }
   }

   if ( Number(profile.Get(), ZOPT_NewMailPlaySound) )
   {
      const wxString sound = Text(profile.Get(), ZOPT_NewMailSound);
      const bool played = sound.empty() ? ZPlaySound("MailBeep", true)
                                        : ZPlaySound(sound, false);
      // a machine without a sound device fails every time: told once, in the
      // log, until a sound plays again
      static bool s_failureTold = false;
      if ( played )
         s_failureTold = false;
      else if ( !s_failureTold )
      {
         s_failureTold = true;
         wxLogMessage(_("Failed to play new mail sound."));
      }
   }

   if ( PythonCallHook("FolderNewMailHook", 0, const_cast<ZFolder *>(folder), "ZFolder",
                       profile.Get()) )
      return;
   if ( PythonCallHook("GlobalNewMailHook", 0, zApp, "ZApplication") )
      return;

   if ( !Number(profile.Get(), ZOPT_ShowNewMail) )
      return;

   wxString text = wxString::Format(wxPLURAL("You have received %lu new message in the folder '%s'",
                                             "You have received %lu new messages in the folder '%s'",
                                             count),
                                    (unsigned long)count, name);

   const long threshold = uidsNew && mf ? Number(profile.Get(), ZOPT_ShowNewMailInfo) : 0;
   if ( threshold == -1 || (unsigned long)count < (unsigned long)threshold )
   {
      text += ":";
      // The new messages are the last ones: their lines come in one request,
      // and what is said of them is what the listing shows. A message read
      // for it would fetch its own envelope, with a look-ahead for which
      // c-client first makes an entry for every message of the folder.
      if ( MailFolderCmn *cmn = dynamic_cast<MailFolderCmn *>(mf) )
         cmn->CacheLastMessages(count);
      HeaderInfoList *hil = mf->GetHeaders();
      for ( UIdType uid : *uidsNew )
      {
         // an index past the end (a UID not found) says the message went
         const MsgnoType idx = hil ? hil->GetIdxFromUId(uid) : 0;
         const HeaderInfo *hi = hil && idx < hil->Count() ? hil->GetItemByIndex(idx) : nullptr;
         if ( !hi )
         {
            wxLogDebug("New message %lu disappeared from folder '%s'", (unsigned long)uid,
                       name);
            continue;
         }

         const wxString from = hi->GetFrom();
         const wxString subject = hi->GetSubject();
         text << "\n" << _("\tFrom: ") << (from.empty() ? _("unknown sender") : from);
         if ( subject.empty() )
            text << " " << _("without subject");
         else
            text << _(" about '") << subject << "'";
      }
      SafeDecRef(hil);
   }
   else
   {
      text += ".";
   }

   wxLogGeneric(wxLOG_User, "%s", text);
}
