// The MIME tree of one message, whose parts can be saved into a directory
// (embedded messages into a folder) or handed to the attachment menu.
#ifndef GUI_MIMETREEDIALOG_H
#define GUI_MIMETREEDIALOG_H

#include "gui/dialogs/DialogBase.h"

#include <wx/treectrl.h>

#include <functional>
#include <vector>

class MessageView;
class MimePart;
class ZFolder;

/// Shows the tree of the top part modally; nothing for a null part. Without
/// a view there is no "&Save..." and no attachment menu.
void ShowMIMETreeDialog(const MimePart *part, wxWindow *parent, MessageView *view);

/// Where the dialog asks for the folder that embedded messages go to: the
/// folder chooser, unless a test put something else here.
std::function<ZFolder *(wxWindow *parent)>& MIMETreeDialogFolderChooser();

class wxMIMETreeCtrl : public wxTreeCtrl
{
public:
   explicit wxMIMETreeCtrl(wxWindow *parent);

   const MimePart *GetPart(const wxTreeItemId& id) const;
};

class wxMIMETreeDialog : public wxPDialog
{
public:
   wxMIMETreeDialog(const MimePart *part, wxWindow *parent, MessageView *view);

   unsigned long GetPartCount() const { return m_countParts; }
   wxMIMETreeCtrl *GetTree() const { return m_treectrl; }

   void SaveAttachments(const std::vector<const MimePart *>& parts);
   void SaveMessages(const std::vector<const MimePart *>& parts);

private:
   void AddToTree(const wxTreeItemId& parent, const MimePart *part);
   void OnItemRightClick(wxTreeEvent& event);
   void OnSave(wxCommandEvent& event);

   unsigned long m_countParts;
   wxMIMETreeCtrl *m_treectrl;
   MessageView *m_msgView;
};

#endif // GUI_MIMETREEDIALOG_H
