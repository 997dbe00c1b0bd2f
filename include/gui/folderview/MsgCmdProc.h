// The message command processor: every message command of the menus, the tool
// bar and the keys runs here on a list of UIDs of one opened folder. Most start
// a ticketed folder operation whose result comes back as event 800.
#ifndef GUI_MSGCMDPROC_H
#define GUI_MSGCMDPROC_H

#include "ZEvent.h"
#include "mail/MailTypes.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxFrame;
class wxMenu;
class wxWindow;
class ASMailFolder;
class Message;
class MessageView;
class MimePart;
class Profile;
class ZFolder;

class MsgCmdProc : public ZEventReceiver
{
public:
   /// A processor for the view; null (after an assertion) without a view. The
   /// window is where drags start, none when they cannot.
   static MsgCmdProc *Create(MessageView *msgView, wxWindow *winForDnd = nullptr);

   ~MsgCmdProc() override { }

   /// Takes a reference on the folder; none detaches the processor.
   virtual void SetFolder(ASMailFolder *asmf) = 0;
   /// Receives the status texts; parent of the dialogs.
   virtual void SetFrame(wxFrame *frame) = 0;
   virtual void SetWindowForDnD(wxWindow *win) = 0;
   /// True when the command was handled. The folder is the target of 203, 204
   /// and 5000 (none: the user chooses).
   virtual bool ProcessCommand(int id, const UIdArray& messages,
                               ZFolder *folder = nullptr) = 0;
   virtual wxString GetFolderName() const = 0;
};

// ----------------------------------------------------------------------------
// what the commands need of other windows
// ----------------------------------------------------------------------------

/// Where the commands reach windows that other parts of the program build.
/// Each entry starts as the program's own (or a recorder where none exists
/// yet); tests replace single entries and put back Defaults() afterwards.
struct MsgCmdSeams
{
   /// A template name of the kind (2 reply, 3 follow-up, 4 forward); empty
   /// when cancelled.
   std::function<wxString (int kind, wxWindow *parent, wxMenu *vars)> chooseTemplate;
   /// Opens the message in a new composer; nothing without a message.
   std::function<void (Profile *profile, Message *msg)> editMessage;
   /// Offers the addresses for saving into the address book.
   std::function<void (const wxArrayString& addresses, const wxString& book,
                       const wxString& folder, wxWindow *parent)> collectAddresses;
   /// Opens a frame of its own showing the message.
   std::function<void (wxWindow *parent, ASMailFolder *asmf, UIdType uid)> showMessageFrame;
   std::function<void (const MimePart *top, wxWindow *parent, MessageView *view)> showMimeTree;
   /// The chosen folder with a reference, null when cancelled.
   std::function<ZFolder *(wxWindow *parent)> chooseFolder;
   /// How many entries are ticked at OK (their indices in *selections, which
   /// holds the ones ticked at start); 0 after Cancel.
   std::function<size_t (const wxString& message, const wxString& caption,
                         const wxArrayString& choices, wxArrayInt *selections,
                         wxWindow *parent, const wxString& configName)> getSelections;

   static MsgCmdSeams& Get();
   static MsgCmdSeams Defaults();
};

/// What the recorders of MsgCmdSeams have been called with, in order: the
/// entry's name and a short text of its arguments.
struct MsgCmdSeamCall
{
   wxString name, detail;
};
std::vector<MsgCmdSeamCall>& MsgCmdSeamCalls();

#endif // GUI_MSGCMDPROC_H
