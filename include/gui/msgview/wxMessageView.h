// The window side of a message view: its View menu, the viewer and filter
// items in it, the default viewer; and the frame that shows one message.
#ifndef GUI_WXMESSAGEVIEW_H
#define GUI_WXMESSAGEVIEW_H

#include "MessageTemplate.h"
#include "gui/msgview/MessageView.h"
#include "gui/frame/wxZFrame.h"

#include <wx/arrstr.h>

#include <vector>

class ASMailFolder;
class FolderView;
class Message;
class MsgCmdProc;

class wxMessageView : public MessageView
{
public:
   /// The view inside parent; previews for the folder view when there is
   /// one; reads its settings through the profile given (none: the folder's).
   wxMessageView(wxWindow *parent, FolderView *folderView = nullptr,
                 Profile *profile = nullptr);
   ~wxMessageView() override;

   void CreateViewMenu(wxMenuBar *bar = nullptr) override;
   void OnToggleViewFilter(int id) override;
   void OnSelectViewer(int id) override;
   void DoShowMessage(Message *msg) override;
   void OnViewerChange(MessageViewer *viewerOld, MessageViewer *viewerNew,
                       const wxString& nameNew) override;
   void OnShowHeadersChange() override;
   MessageViewer *CreateDefaultViewer() const override;

   const wxArrayString& GetFilterNames() const { return m_namesFilters; }
   const wxArrayString& GetViewerNames() const { return m_namesViewers; }

private:
   wxMenuBar *GetMenuBarOfFrame() const;

   FolderView *m_folderView;
   wxArrayString m_namesFilters;
   std::vector<bool> m_filterStates;
   wxArrayString m_namesViewers;
};

/// A frame of its own showing one message of a folder.
class wxMessageViewFrame : public wxZFrame, public ZEventReceiver
{
public:
   wxMessageViewFrame(wxWindow *parent, ASMailFolder *asmf, UIdType uid);
   ~wxMessageViewFrame() override;

   MessageView *GetMessageView() const { return m_msgView; }

   bool OnMenuCommand(int id) override;
   bool OnZEvent(ZEventData& event) override;

protected:
   void MakeToolBar() override;
   void MakeStatusBar() override;

private:
   wxMessageView *m_msgView;
   MsgCmdProc *m_msgCmdProc;
   ZEventManager::Handle m_regCookie;
};

/// Opens a frame showing that message; its view, or null without a folder.
MessageView *ShowMessageViewFrame(wxWindow *parent, ASMailFolder *asmf, UIdType uid);

/// The message's from, subject and date for the frame title.
class MsgVarExpander : public MessageTemplateVarExpander
{
public:
   explicit MsgVarExpander(Message *msg);
   ~MsgVarExpander() override;

   bool Expand(const wxString& category, const wxString& name,
               const wxArrayString& arguments, wxString *value) const override;

private:
   Message *m_msg;
};

#endif // GUI_WXMESSAGEVIEW_H
