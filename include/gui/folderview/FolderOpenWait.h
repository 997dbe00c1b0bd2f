// What a folder open does while servers keep it waiting: the window keeps turning,
// a box with Cancel appears, and the inputs that would work on folders wait.
#ifndef GUI_FOLDEROPENWAIT_H
#define GUI_FOLDEROPENWAIT_H

#include "mail/NetWait.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/string.h>

#include <memory>

class wxDialog;
class wxFrame;
class wxLogNull;

/// Lives for the duration of one open (on the GUI thread): the server waits of the
/// open yield to the event loop every NetWait_IntervalMs, and after a moment a box
/// with the folder's name and Cancel appears. Meanwhile the menu and tool commands
/// other than the Help menu's and the window toggles are held back, and so are the
/// keys, activations, label edits and drags of the folder tree and message lists;
/// frames are not closed and no other folder open starts (IsOpening()). Cancel cuts the connection
/// the open waits on: the open fails as cancelled by the user (last error -1) and
/// says nothing more.
class FolderOpenWait : public NetWaitWatcher, public wxEventFilter
{
public:
   FolderOpenWait(wxFrame *parent, const wxString& folderName);
   ~FolderOpenWait() override;

   /// True when the user cancelled the open.
   bool IsCancelled() const { return m_cancelled; }

   /// Whether a folder open is under way on this thread, and which folder.
   static bool IsOpening();
   static wxString OpeningName();

   /// The box shown while the open waits (null before it appears or once gone).
   static wxDialog *GetBox();

   /// Milliseconds the open waits before the box appears.
   static const long BoxDelayMs = 300;

   // NetWaitWatcher
   bool OnNetWait(const wxString& host, long waitedMs) override;
   void OnNetTimeout(const wxString& host, long seconds) override;

   // wxEventFilter
   int FilterEvent(wxEvent& event) override;

private:
   void ShowBox();
   void Cancel();

   wxFrame *m_parent;
   wxString m_name;
   NetWaitWatcher *m_previous;
   FolderOpenWait *m_outer;
   long long m_start;
   wxDialog *m_box = nullptr;
   bool m_cancelled = false;
   bool m_yielding = false;
   std::unique_ptr<wxLogNull> m_quiet;

   FolderOpenWait(const FolderOpenWait&) = delete;
   FolderOpenWait& operator=(const FolderOpenWait&) = delete;
};

#endif // GUI_FOLDEROPENWAIT_H
