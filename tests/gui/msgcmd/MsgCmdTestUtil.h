// What the command processor tests share: a user on the shared dovecot, a
// frame with a preview and a processor on one opened folder, the status texts
// in order, and the flags the server holds.
#ifndef ZMTEST_MSGCMDTESTUTIL_H
#define ZMTEST_MSGCMDTESTUTIL_H

#include "AppSession.h"
#include "Fixtures.h"

#include "ASMailFolder.h"
#include "Composer.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "ZFolder.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MsgCmdProc.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zmtest
{

// Builds numbered messages, opens a folder in a harness of frame, preview and processor, and lets
// a test compare what the program reported with what dovecot stores. ServerFlags asks doveadm
// rather than the opened folder, so its answer does not come from the client's own view of the
// mailbox. StatusRecorder and RecordingComposers each put themselves into a global slot when made
// and put the previous holder back when destroyed, so nested ones must end in reverse order.
const char *const gs_cmdUser = "msgcmd";
const char *const gs_cmdPassword = "cmd pw";

inline std::string CmdMessage(const std::string& tag, int k)
{
   return "From: Writer " + std::to_string(k) + " <w" + std::to_string(k) +
          "@example.org>\nTo: msgcmd@example.org\nSubject: " + tag + " " +
          std::to_string(k) + "\nDate: 05 Dec 2026 10:00:00 +0000\nMessage-ID: <" + tag +
          std::to_string(k) + "@example.org>\n\nThe text of " + tag + " " +
          std::to_string(k) + ".\n";
}

// Numbers start at 0, so a count of 3 gives 0, 1 and 2; a count of zero gives an empty list.
inline std::vector<std::string> CmdMessages(const std::string& tag, int count)
{
   std::vector<std::string> msgs;
   for ( int k = 0; k < count; k++ )
      msgs.push_back(CmdMessage(tag, k));
   return msgs;
}

/// The status texts shown while it lives, in order; everything is passed on.
class StatusRecorder : public wxLog
{
public:
   StatusRecorder() { m_old = wxLog::SetActiveTarget(this); }
   ~StatusRecorder() override { wxLog::SetActiveTarget(m_old); }

   std::vector<wxString> texts;
   std::vector<wxString> errors;    // and warnings
   std::vector<wxString> messages;

   // The whole text must match; a part of it is not enough.
   bool Has(const wxString& text) const
   {
      for ( const wxString& t : texts )
         if ( t == text )
            return true;
      return false;
   }
   bool HasError(const wxString& text) const
   {
      for ( const wxString& t : errors )
         if ( t == text )
            return true;
      return false;
   }
   bool HasMessage(const wxString& text) const
   {
      for ( const wxString& t : messages )
         if ( t == text )
            return true;
      return false;
   }

protected:
   // Taking the record, not the formatted text, keeps the level. Lower levels are more severe, so
   // the second test takes in fatal errors, errors and warnings. Info, debug and trace records go
   // into no list but are still passed on.
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override
   {
      if ( level == wxLOG_Status )
         texts.push_back(msg);
      else if ( level <= wxLOG_Warning )
         errors.push_back(msg);
      else if ( level == wxLOG_Message )
         messages.push_back(msg);
      // Null when no target was active before this one.
      if ( m_old )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
};

/// The flags dovecot holds, by UID, and the number of messages.
inline std::map<unsigned long, std::string> ServerFlags(const std::string& mailbox)
{
   std::map<unsigned long, std::string> flags;
   std::string out;
   Dovecot::Shared().Doveadm({ "fetch", "-u", gs_cmdUser, "uid flags", "mailbox", mailbox },
                             &out);
   std::istringstream in(out);
   std::string line;
   // Carried from a "uid:" line to the "flags:" line after it, so the fetch must ask for uid
   // first.
   unsigned long uid = 0;
   while ( std::getline(in, line) )
   {
      // "uid: 12" is cut after five characters and "flags: \Seen" after seven. A message without
      // flags still gets an entry, with an empty string, which ServerCount relies on.
      if ( line.rfind("uid: ", 0) == 0 )
         uid = std::stoul(line.substr(5));
      else if ( line.rfind("flags:", 0) == 0 )
         flags[uid] = line.size() > 7 ? line.substr(7) : std::string();
   }
   return flags;
}

inline bool HasFlag(const std::string& flags, const std::string& flag)
{
   // The added blanks make only whole words match: "Junk" is not found in "NonJunk", and the first
   // and last flag need no special case.
   return (" " + flags + " ").find(" " + flag + " ") != std::string::npos;
}

inline size_t ServerCount(const std::string& mailbox)
{
   return ServerFlags(mailbox).size();
}

/// Records what reaches the composer factory; makes no window.
class RecordingComposers : public ComposerFactory
{
public:
   RecordingComposers() : m_old(Composer_SetFactory(this)) { }
   ~RecordingComposers() override { Composer_SetFactory(m_old); }

   struct Call
   {
      std::string what;       // "reply" or "forward"
      int kind;
      wxString templ;
      bool withView;
      wxString subject;
   };
   std::vector<Call> calls;

   // Returns null and leaves the list of calls as it was.
   Composer *CreateNewMessage(const MailFolder::Params&, Profile *) override { return nullptr; }
   Composer *CreateNewArticle(const MailFolder::Params&, Profile *) override { return nullptr; }
   void RestoreAll() override { }
   Composer *CreateReplyMessage(const MailFolder::Params& params, Profile *,
                                Message *original) override;
   Composer *CreateFwdMessage(const MailFolder::Params& params, Profile *,
                              Message *original) override;

private:
   ComposerFactory *m_old;
};

/// A frame with a status bar and a preview, and a processor on the folder.
class CmdHarness
{
public:
   explicit CmdHarness(const wxString& folderName,
                       MailFolder::OpenMode mode = MailFolder::Normal)
   {
      frame = new wxFrame(nullptr, wxID_ANY, "msgcmd " + folderName);
      frame->CreateStatusBar();
      frame->SetSize(600, 400);
      frame->Show();
      view = MessageView::Create(frame);
      proc = MsgCmdProc::Create(view);
      proc->SetFrame(frame);
      // An unknown folder leaves both folder pointers null while frame, view and processor exist,
      // so a test must ask Ok() first.
      ZFolder_obj folder(ZFolder::Get(folderName));
      if ( folder )
         mf = MailFolder::OpenFolder(folder.Get(), mode);
      if ( mf )
      {
         asmf = ASMailFolder::Create(mf);
         view->SetFolder(asmf);
         proc->SetFolder(asmf);
      }
   }

   ~CmdHarness()
   {
      // The processor was made from the view and the view from the frame, so they go in the
      // opposite order. The folder's two references are given back in between.
      delete proc;
      delete view;
      if ( asmf )
         asmf->DecRef();
      if ( mf )
         mf->DecRef();
      frame->Destroy();
   }

   bool Ok() const { return asmf != nullptr; }

   /// The UIDs in message number order.
   UIdArray Uids() const
   {
      UIdArray uids;
      HeaderInfoList *hil = mf ? mf->GetHeaders() : nullptr;
      if ( !hil )
         return uids;
      // Message numbers run from 1 to Count() inclusive, while the result is indexed from 0.
      for ( MsgnoType n = 1; n <= hil->Count(); n++ )
         if ( const HeaderInfo *hi = hil->GetItemByMsgno(n) )
            uids.push_back(hi->GetUId());
      // GetHeaders() handed out a reference, which has to be returned.
      hil->DecRef();
      return uids;
   }

   wxFrame *frame;
   MessageView *view;
   MsgCmdProc *proc;
   // Null from the start, because the constructor may skip both assignments and the destructor
   // tests them.
   MailFolder *mf = nullptr;
   ASMailFolder *asmf = nullptr;
};

} // namespace zmtest

#endif // ZMTEST_MSGCMDTESTUTIL_H
