// Where the message commands reach other windows: the folder chooser, the
// selection dialog, the message frame, the composer's edit, the template
// chooser and the MIME tree dialog. Addresses go to the address books.
#include "gui/folderview/MsgCmdProc.h"

#include "ASMailFolder.h"
#include "AdbExpand.h"
#include "Composer.h"
#include "Message.h"
#include "gui/compose/TemplateDialogs.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/SelectionDialogs.h"
#include "gui/msgview/MIMETreeDialog.h"
#include "gui/msgview/wxMessageView.h"

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>

std::vector<MsgCmdSeamCall>& MsgCmdSeamCalls()
{
   static std::vector<MsgCmdSeamCall> s_calls;
   return s_calls;
}


MsgCmdSeams MsgCmdSeams::Defaults()
{
   MsgCmdSeams s;
   s.chooseTemplate = [](int kind, wxWindow *parent, wxMenu *)
   {
      return ChooseTemplateFor(kind, parent);
   };
   s.editMessage = [](Profile *profile, Message *msg)
   {
      // the composer takes a reference of its own; the caller keeps its one
      if ( msg )
      {
         msg->IncRef();
         Composer::EditMessage(profile, msg);
      }
   };
   s.collectAddresses = [](const wxArrayString& addresses, const wxString& book,
                           const wxString& folder, wxWindow *parent)
   {
      InteractivelyCollectAddresses(addresses, book, folder,
                                    dynamic_cast<wxFrame *>(wxGetTopLevelParent(parent)));
   };
   s.showMessageFrame = [](wxWindow *parent, ASMailFolder *asmf, UIdType uid)
   {
      ShowMessageViewFrame(parent, asmf, uid);
   };
   s.showMimeTree = [](const MimePart *part, wxWindow *parent, MessageView *view)
   {
      ShowMIMETreeDialog(part, parent, view);
   };
   s.chooseFolder = [](wxWindow *parent)
   {
      return ZDialog_ChooseFolder(parent, nullptr, 0);
   };
   s.getSelections = [](const wxString& message, const wxString& caption,
                        const wxArrayString& choices, wxArrayInt *selections,
                        wxWindow *parent, const wxString& configName)
   {
      wxSize size = wxDefaultSize;
      return ZDialog_GetSelections(message, caption, choices, selections, parent,
                                   configName, size);
   };
   return s;
}

MsgCmdSeams& MsgCmdSeams::Get()
{
   static MsgCmdSeams s_seams = Defaults();
   return s_seams;
}
