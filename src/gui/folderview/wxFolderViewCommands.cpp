// What a folder view does on commands, keys and the events of its folder:
// the dispatcher, the one-letter keys, searches and expunged rows.
#include "gui/folderview/wxFolderView.h"

#include "ASMailFolder.h"
#include "FolderMonitor.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "SearchCriterium.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/msgview/MessageView.h"
#include "Message.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/filters/FilterDialogs.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/foldertree/wxFolderMenu.h"
#include "mail/FolderEventDetails.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

// Turns menu ids, keys and folder events into actions on the message list, the preview and the
// folder. Menu ids arrive in OnCommandEvent and keys in HandleFolderViewCharEvent; both lead to
// DoCommandEvent, which offers an id to the command processor before trying its own cases.
// Requests whose answer comes later leave a ticket in m_viewTickets, and OnASFolderResultEvent
// acts on a result only if it finds that ticket. A search fills m_searchData, which the n and N
// keys then walk. Expunge and status events bring the rows, the preview and the deleted count up
// to date.
#define TRACE_FVUPDATE "fvupdate"

namespace
{

// The order is a contract with the translations: the letter at index i of a translated string
// triggers the action of the letter at index i here. If a translation starts with L, pressing L
// finds index 0 and acts as D. A letter used twice in a translation reaches only its first action.
const char *const KEY_LETTERS = "DUXCSMRFOPHGLN";

/// The help page of the folder view.
const int HELP_FOLDERVIEW = 2002;

} // anonymous namespace

namespace
{

wxString gs_keyLetters;
bool gs_keyLettersRead = false;

} // anonymous namespace

// Translates the letters on first use and keeps them. The flag is set before the length test, so a
// bad translation is reported once and not on every key press; the original letters then serve
// instead.
wxString wxFolderView::GetKeyLetters()
{
   if ( !gs_keyLettersRead )
   {
      gs_keyLettersRead = true;
      gs_keyLetters = wxGetTranslation(KEY_LETTERS);
      if ( gs_keyLetters.length() != strlen(KEY_LETTERS) )
      {
         wxLogWarning(_("Incorrect translation of key codes string, must have the same "
                        "number of letters as the original string."));
         gs_keyLetters = KEY_LETTERS;
      }
   }
   return gs_keyLetters;
}

// Makes the next GetKeyLetters call translate again, as is needed once the language has changed.
void wxFolderView::ForgetKeyLetters()
{
   gs_keyLettersRead = false;
}

// ----------------------------------------------------------------------------
// the processor
// ----------------------------------------------------------------------------

MsgCmdProc *wxFolderView::GetCommandProcessor()
{
   // The processor works on the preview, so without one there is none, and callers must be ready
   // for null.
   if ( !m_MessagePreview )
      return nullptr;
   if ( !m_commandProcessor )
      m_commandProcessor.reset(MsgCmdProc::Create(m_MessagePreview, m_listCtrl));
   // Set on each call and not just at creation, so a processor made earlier also learns of a new
   // parent frame.
   if ( m_commandProcessor )
      m_commandProcessor->SetFrame(m_parentFrame);
   return m_commandProcessor.get();
}

// Takes ownership of proc and deletes the processor held before. After a null, GetCommandProcessor
// creates a new one when next needed.
void wxFolderView::SetCommandProcessor(MsgCmdProc *proc)
{
   m_commandProcessor.reset(proc);
}

// Returns false if there is no processor or no open folder, and also if the processor declines the
// id, which lets DoCommandEvent try its own cases.
bool wxFolderView::RunCommand(int id, const UIdArray& uids, ZFolder *folder)
{
   MsgCmdProc *proc = GetCommandProcessor();
   if ( !proc || !m_ASMailFolder )
      return false;
   // each started operation keeps the folder it ran in
   proc->SetFolder(m_ASMailFolder);
   const bool done = proc->ProcessCommand(id, uids, folder);
   // The processor knows the folder only during the call, so it is not left pointing to one the
   // view has since replaced.
   proc->SetFolder(nullptr);
   return done;
}

bool wxFolderView::DragSelectedMessages()
{
   const UIdArray uids = GetSelections();
   return !uids.empty() && RunCommand(5001, uids);
}

// ----------------------------------------------------------------------------
// the dispatcher
// ----------------------------------------------------------------------------

bool wxFolderView::OnCommandEvent(wxCommandEvent& event)
{
   const int id = event.GetId();
   // the quick-move ids are the folder menu's own block: asked first
   wxFolderMenu *menu = m_listCtrl ? m_listCtrl->GetFolderMenu() : nullptr;
   // An id of this menu counts as handled even with no folder open, so it is not offered to the
   // preview.
   if ( menu && menu->HasId(id) )
   {
      if ( m_ASMailFolder )
         DoCommandEvent(id);
      return true;
   }
   if ( id >= 3000 && id <= 3022 )
   {
      OnHeaderPopupMenu(id);
      return true;
   }
   if ( m_ASMailFolder && DoCommandEvent(id) )
      return true;
   // the View menu's entries belong to the preview
   return m_MessagePreview && m_MessagePreview->DoMenuCommand(id);
}

// Returns true if the id was used up. Callers must have checked m_ASMailFolder, which is used here
// without a test.
bool wxFolderView::DoCommandEvent(int id)
{
   const UIdArray uids = GetSelections();
   if ( uids.empty() )
      return false;

   wxFolderMenu *menu = m_listCtrl->GetFolderMenu();
   if ( menu && menu->HasId(id) )
   {
      // GetFolder hands over a reference, released after the command. The chosen folder goes along
      // as the target of id 204, the same id the M key sends without one.
      ZFolder *folder = menu->GetFolder(id);
      if ( folder )
      {
         RunCommand(204, uids, folder);
         folder->DecRef();
      }
      return true;
   }

   // The processor comes first, so the cases below see only the ids it declined, and only commands
   // it carried out move the focus on.
   if ( m_MessagePreview && RunCommand(id, uids) )
   {
      MoveToNextAfterCommand(id);
      return true;
   }

   switch ( id )
   {
      case 147: SelectAll(true); break;
      // The flag is the wanted state of the status bit: false with MSG_STAT_SEEN picks the
      // messages not yet seen, true with MSG_STAT_FLAGGED the flagged ones.
      case 148: SelectAllByStatus(MailFolder::MSG_STAT_SEEN, false); break;
      case 149: SelectAllByStatus(MailFolder::MSG_STAT_FLAGGED, true); break;
      case 150: SelectAll(false); break;

      case 201:
      {
         // Only asks for the message; it arrives later in OnASFolderResultEvent, which passes it
         // to OnQuickFilterMessage. An illegal ticket means no answer is to be expected, so it is
         // not stored.
         const Ticket t = m_ASMailFolder->GetMessage(m_listCtrl->GetFocusedUId(), this);
         if ( t != ILLEGAL_TICKET )
            m_viewTickets.push_back(t);
         break;
      }

      case 208: ExpungeMessages(); break;

      case 210:
      {
         const long count = m_listCtrl->GetItemCount();
         const long n = ZDialog_GetNumber(
            wxString::Format(_("Enter the number of the message to go to, from 1 to %ld"),
                             count),
            _("Message: "), _("Jump to a message"), m_lastJumpTarget, 1, count,
            m_parentFrame);
         // The user counts from 1 and the list from 0, so entering 5 goes to row 4. The answer -1
         // leaves the list and the remembered number alone.
         if ( n != -1 )
         {
            m_lastJumpTarget = n;
            GoToItem(n - 1);
         }
         break;
      }

      case 211: m_listCtrl->SelectNextByStatus(MailFolder::MSG_STAT_SEEN, false); break;
      case 212: m_listCtrl->SelectNextByStatus(MailFolder::MSG_STAT_FLAGGED, true); break;

      case 322:
         if ( zApp )
            zApp->Help(HELP_FOLDERVIEW, GetWindow());
         break;

      default:
         // An id unknown here is reported as such so that OnCommandEvent can pass it to the
         // preview.
         return false;
   }
   return true;
}

void wxFolderView::MoveToNextAfterCommand(int id)
{
   // The view's own profile decides; the application's is the fallback. Without either, or with
   // the option off, the focus stays put.
   Profile *profile = m_Profile ? m_Profile : (zApp ? zApp->GetProfile() : nullptr);
   if ( !profile || !GetNumericOptionValue(profile, ZOPT_FViewAutoNextOnCommand) )
      return;

   // The listed ids go on to the move below, while an id not listed returns at once.
   switch ( id )
   {
      // a message opened in its own window stays the one the list points at:
      // the next command is for it, not for the one after it
      case 202: case 203: case 207: case 214: case 216: case 217:
         break;
      case 204: case 205:
         // with the trash the message leaves the list anyway
         if ( m_settings.usingTrash )
            return;
         break;
      default:
         return;
   }

   const long focus = m_listCtrl->GetFocusedItem();
   long target = 0;
   // In a list of 10, focus 3 leads to row 4, but focus 9 stays at 9, as there is no next row.
   // With no focus the first row is taken.
   if ( focus != -1 )
      target = focus + 1 < m_listCtrl->GetItemCount() ? focus + 1 : focus;
   // what is shown is what the next command acts on
   if ( m_listCtrl->FocusAndSelect(target) && HasPreviewMessage() &&
        !m_listCtrl->IsPreviewed(target) )
      m_listCtrl->PreviewItem(target);
}

// ----------------------------------------------------------------------------
// keys
// ----------------------------------------------------------------------------

bool wxFolderView::HandleFolderViewCharEvent(wxKeyEvent& event)
{
   // True means the key is used up, false leaves it to the toolkit. Fixed keys are dealt with
   // first, the rest is mapped to a letter of KEY_LETTERS and then to a command id.
   int key = event.GetKeyCode();
   switch ( key )
   {
      case WXK_F1:
         if ( zApp )
            zApp->Help(HELP_FOLDERVIEW, GetWindow());
         return true;

      case WXK_F5:
         if ( zApp && zApp->GetFolderMonitor() )
            zApp->GetFolderMonitor()->CheckNewMail(FolderMonitor::Opened |
                                                   FolderMonitor::Interactive);
         return true;

      case WXK_PAGEUP:
      case WXK_PAGEDOWN:
         // With Shift the page keys are left to the control.
         if ( event.ShiftDown() )
            return false;
         break;

      case WXK_DELETE:
         key = 'D';
         break;

      case '#':
         key = 'X';
         break;
   }

   // with Ctrl the toolkit gives the control code of a letter
   if ( event.ControlDown() && key >= 1 && key <= 26 )
      key = 'A' + key - 1;

   wxChar letter = 0;
   if ( key < 127 && wxIsalpha(key) )
   {
      const wxString letters = GetKeyLetters();
      const int at = letters.Find(wxChar(wxToupper(key)));
      if ( at != wxNOT_FOUND )
      {
         // From here on the untranslated letter is used, so the switch below does not depend on
         // the language. Case matters for N alone, where it gives the search direction.
         letter = KEY_LETTERS[at];
         if ( letter == 'N' && wxIslower(key) )
            letter = 'n';
      }
   }

   if ( event.AltDown() )
      return false;
   // D is the one letter with a Ctrl form: id 206 instead of 205.
   if ( event.ControlDown() && letter != 'D' )
      return false;

   int id = -1;
   switch ( letter )
   {
      case 'D': id = event.ControlDown() ? 206 : 205; break;
      case 'U': id = 207; break;
      case 'X': id = 208; break;
      case 'C': id = 203; break;
      case 'S': id = 202; break;
      case 'M': id = 204; break;
      case 'R': id = 185; break;
      case 'F': id = 193; break;
      case 'O': id = 179; break;
      case 'P': id = 181; break;
      case 'H': id = 232; break;
      case 'G': id = 189; break;
      case 'L': id = 191; break;
      case 'n': MoveToNextSearchMatch(true); return true;
      case 'N': MoveToNextSearchMatch(false); return true;
   }

   if ( id == -1 )
   {
      switch ( key )
      {
         case '*': id = 214; break;
         case '/': SearchFromKeyboard(true); return true;
         case '?': SearchFromKeyboard(false); return true;

         case WXK_BACK:
         case WXK_PAGEUP:
         case WXK_PAGEDOWN:
         {
            // These keys scroll the preview only while it shows the focused message; otherwise
            // they keep their usual effect in the list.
            if ( !m_MessagePreview ||
                 !m_listCtrl->IsPreviewed(m_listCtrl->GetFocusedItem()) )
               return false;
            if ( key == WXK_BACK )
               m_MessagePreview->LineUp();
            else if ( key == WXK_PAGEUP )
               m_MessagePreview->PageUp();
            else if ( !m_MessagePreview->PageDown() )
               SelectNextUnread(true);
            return true;
         }

         default:
            // a digit does nothing, anything else is the toolkit's
            return key < 127 && wxIsdigit(key);
      }
   }

   if ( m_ASMailFolder )
      DoCommandEvent(id);
   // The key counts as used even if the command did nothing, so a bound letter does not also reach
   // the list.
   return true;
}

// Enter and Space scroll the text, and other keys act as they do in the list. The result of
// PageDown is ignored here, so Space at the end of a message does not jump to the next unread one
// as Page Down does.
bool wxFolderView::HandleCharInViewer(wxKeyEvent& event)
{
   if ( m_MessagePreview )
   {
      switch ( event.GetKeyCode() )
      {
         case WXK_RETURN:
         case WXK_NUMPAD_ENTER:
            m_MessagePreview->LineDown();
            return true;
         case WXK_SPACE:
            m_MessagePreview->PageDown();
            return true;
      }
   }
   return HandleFolderViewCharEvent(event);
}

// ----------------------------------------------------------------------------
// searches
// ----------------------------------------------------------------------------

void wxFolderView::SearchFromKeyboard(bool forward)
{
   // The old matches go before the prompt, so after a cancel n and N have nothing to walk. The old
   // text stays, as it is offered again as the default.
   m_searchData.uids.clear();
   m_searchData.idx = 0;

   wxString text = m_searchData.text;
   if ( !ZInputBox(&text, _("Search for messages"), _("String to search for:"),
                   m_parentFrame, "MsgSearch", m_searchData.text) )
      return;
   m_searchData.text = text;
   m_searchData.forward = forward;

   if ( !m_ASMailFolder )
      return;
   // An @ in the text makes it a search by sender, anything else a search by subject: "ann@" looks
   // at From, "report" at Subject.
   SearchCriterium crit(text.Contains("@") ? SearchCriterium::SC_FROM
                                           : SearchCriterium::SC_SUBJECT, text);
   const Ticket t = m_ASMailFolder->SearchMessages(&crit, this);
   if ( t != ILLEGAL_TICKET )
      m_viewTickets.push_back(t);
}

void wxFolderView::MoveToNextSearchMatch(bool forward)
{
   const size_t count = m_searchData.uids.size();
   if ( !count )
      return;
   wxCHECK_RET( m_searchData.idx < count, "invalid match index in MoveToNextSearchMatch" );

   wxString note;
   // The first call after a search shows the match the index already points to; stepping first
   // would skip it.
   if ( m_searchData.justSearched )
   {
      m_searchData.justSearched = false;
   }
   else if ( forward )
   {
      // With 3 matches, index 2 becomes 3, equals the count and wraps to 0.
      if ( ++m_searchData.idx == count )
      {
         m_searchData.idx = 0;
         note = _("Search wrapped to the folder top");
      }
   }
   else
   {
      // Zero is tested before the decrement, which keeps the index between 0 and count - 1.
      if ( m_searchData.idx == 0 )
      {
         m_searchData.idx = count - 1;
         note = _("Search wrapped to the folder bottom");
      }
      else
      {
         m_searchData.idx--;
      }
   }

   // The matches are kept as UIDs and looked up at each step, since row positions shift when
   // messages go or the order changes. If one has gone, the index has still moved, so the next key
   // press tries the following match.
   const long pos = m_listCtrl->GetPosFromUId(m_searchData.uids[m_searchData.idx]);
   if ( pos == -1 )
   {
      wxLogError(_("Searched message has disappeared from the folder."));
      return;
   }
   if ( !m_listCtrl->FocusAndSelect(pos) )
   {
      // Must live until after Select, as it holds only for its own scope.
      wxFolderListCtrl::SuppressOnSelect noSelect(m_listCtrl);
      m_listCtrl->Select(pos);
   }
   wxLogStatus(m_parentFrame, _("Search result %lu of %lu for \"%s\"%s"),
               (unsigned long)(m_searchData.idx + 1), (unsigned long)count,
               m_searchData.text, note.empty() ? wxString() : " (" + note + ")");
}

bool wxFolderView::GoToItem(long pos)
{
   HeaderInfoList *hil = m_listCtrl ? m_listCtrl->GetListing() : nullptr;
   // A negative pos is ruled out before the cast to MsgnoType, and the last valid position is
   // Count() - 1.
   if ( !hil || pos < 0 || MsgnoType(pos) >= hil->Count() )
      return false;
   m_listCtrl->FocusAndSelect(pos);
   return true;
}

// ----------------------------------------------------------------------------
// the folder's events
// ----------------------------------------------------------------------------

void wxFolderView::OnFolderExpungeEvent(ZEventFolderExpungeData& event)
{
   if ( !IsShownFolder(event) || !m_listCtrl->GetListing() )
      return;
   const ExpungeData *details = event.GetDetails();
   if ( !details )
      return;

   // Must be read before RemoveRows, which changes the selection it asks about.
   const bool singleSelection = m_listCtrl->GetUniqueSelection() != -1;
   wxLogTrace(TRACE_FVUPDATE, "wxFolderView::Expunge(%lu items), now %d",
              (unsigned long)details->positions.size(), m_listCtrl->GetItemCount());

   HeaderInfoList *hil = m_ASMailFolder ? m_ASMailFolder->GetHeaders() : nullptr;
   // The result tells whether the message in the preview was among the removed ones; then both the
   // preview and the list's record of it are reset.
   const bool previewGone = m_listCtrl->RemoveRows(details->positions);
   if ( previewGone )
   {
      if ( m_MessagePreview )
         m_MessagePreview->Clear();
      m_listCtrl->InvalidatePreview();
   }
   // Selects the focused row again when exactly one was selected before, so that commands still
   // have a target. A selection of several rows, or none, is left as it is.
   if ( singleSelection )
   {
      const long focus = m_listCtrl->GetFocusedItem();
      if ( focus != -1 )
      {
         wxFolderListCtrl::SuppressOnSelect noSelect(m_listCtrl);
         m_listCtrl->Select(focus);
         // the row that took the place of the one shown is shown in its turn
         if ( previewGone )
            m_listCtrl->PreviewItem(focus);
      }
   }
   if ( hil )
      hil->DecRef();

   m_deletedCount = 0;
   UpdateTitleAndStatusBars();
}

void wxFolderView::OnMsgStatusEvent(ZEventMsgStatusData& event)
{
   if ( !IsShownFolder(event) )
      return;
   HeaderInfoList *hil = m_ASMailFolder ? m_ASMailFolder->GetHeaders() : nullptr;
   wxCHECK_RET( hil, "no headers but msg status changed?" );

   const StatusChangeData *details = event.GetDetails();
   long lowest = -1, highest = -1;
   const long items = m_listCtrl->GetItemCount();
   for ( size_t n = 0; details && n < details->msgnos.size(); n++ )
   {
      const unsigned long msgno = details->msgnos[n];
      // Message numbers start at 1 and header indices at 0, so number 1 is index 0. Numbers
      // outside the listing are skipped.
      if ( msgno < 1 || msgno > hil->Count() )
         continue;
      // The index is turned into a row because the list may show the messages in another order.
      const long pos = long(hil->GetPosFromIdx(MsgnoType(msgno - 1)));
      if ( pos < 0 || pos >= items )
         continue;
      if ( lowest == -1 || pos < lowest )
         lowest = pos;
      if ( pos > highest )
         highest = pos;

      const int before = details->statusOld[n] & MailFolder::MSG_STAT_DELETED;
      const int after = details->statusNew[n] & MailFolder::MSG_STAT_DELETED;
      // Counts only real changes of the deleted bit: +1 when it is set, -1 when it is cleared. A
      // count of -1 means not known and is left so.
      if ( m_deletedCount != -1 && before != after )
         m_deletedCount += after ? 1 : -1;
   }
   hil->DecRef();

   if ( lowest != -1 )
      m_listCtrl->RefreshItems(lowest, highest);
   UpdateTitleAndStatusBars();
}

void wxFolderView::OnASFolderResultEvent(ZEventASFolderResultData& event)
{
   // The result carries a reference, which each way out past the null test must release.
   ASMailFolderResult *result = event.GetResult();
   if ( !result )
      return;
   // The view passes itself as user data with its requests, so a result with other data answers
   // somebody else's.
   if ( result->GetUserData() != this )
   {
      result->DecRef();
      return;
   }
   // The ticket is removed as soon as its answer arrives, even if the folder has changed and the
   // result is then dropped.
   auto it = std::find(m_viewTickets.begin(), m_viewTickets.end(), result->GetTicket());
   const bool ours = it != m_viewTickets.end();
   if ( ours )
      m_viewTickets.erase(it);

   // a result of a folder no longer shown must not move this list
   if ( !ours || result->GetFolder() != m_ASMailFolder )
   {
      result->DecRef();
      return;
   }

   switch ( result->GetOperation() )
   {
      case ASMailFolder::Op_GetMessage:
         OnQuickFilterMessage(result);
         break;

      case ASMailFolder::Op_SearchMessages:
      {
         ASMailFolderResultInt *found = dynamic_cast<ASMailFolderResultInt *>(result);
         UIdArray *uids = result->GetSequence();
         if ( found && found->GetValue() && uids && !uids->empty() )
         {
            m_searchData.uids = *uids;
            // A backward search starts at the last match: with 5 matches the index is 4. Setting
            // justSearched makes the call below show that match instead of stepping past it.
            m_searchData.idx = m_searchData.forward ? 0 : uids->size() - 1;
            m_searchData.justSearched = true;
            MoveToNextSearchMatch(m_searchData.forward);
         }
         else
         {
            wxLogStatus(m_parentFrame, _("No messages matching \"%s\" found."),
                        m_searchData.text);
         }
         break;
      }
   }
   result->DecRef();
}

void wxFolderView::OnQuickFilterMessage(ASMailFolderResult *result)
{
   ASMailFolderResultMessage *res = dynamic_cast<ASMailFolderResultMessage *>(result);
   Message *msg = res ? res->GetMessage() : nullptr;
   if ( !msg )
      return;

   // Without a folder object for the name no filter is offered; the message is still released at
   // the end.
   ZFolder *folder = ZFolder::Get(m_folderName);
   if ( folder )
   {
      wxString to;
      msg->GetHeaderLine("To", to);
      // The question about applying the filter comes only after one has been created.
      if ( CreateQuickFilter(folder, msg->From(), msg->Subject(), to, m_parentFrame) &&
           ZDialog_YesNoDialog(_("Would you like to apply the filter you have just "
                                 "created to this message immediately?"),
                               m_parentFrame, _("Please choose"), 0,
                               ZMsgBoxName("ApplyQuickFilter"), m_fullName) )
      {
         UIdArray uids;
         uids.push_back(msg->GetUId());
         // The result also comes to OnASFolderResultEvent, which has no case for it and just drops
         // the ticket and releases it.
         const Ticket t = m_ASMailFolder->ApplyFilterRules(&uids, this);
         if ( t != ILLEGAL_TICKET )
            m_viewTickets.push_back(t);
      }
      folder->DecRef();
   }
   msg->DecRef();
}
