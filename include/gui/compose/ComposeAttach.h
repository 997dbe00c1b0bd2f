// The attachments of a composer as windows meet them: the popup menu of one
// attachment and what dropping messages or files on the composer does.
#ifndef GUI_COMPOSEATTACH_H
#define GUI_COMPOSEATTACH_H

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/menu.h>

class EditorContentPart;
class ZMessagesDataObject;
class wxComposeView;

/// The menu of one attachment shown by an editor; ids 327 "&Properties..."
/// and 331 "&View as text".
class AttachmentMenu : public wxMenu
{
public:
   enum { Cmd_Properties = 327, Cmd_ViewAsText = 331 };

   /// The window receives its commands; the part is not counted here.
   AttachmentMenu(wxWindow *window, EditorContentPart *part);

   /// Edits the part's properties; they change only on OK with changes.
   static void ShowAttachmentProperties(wxWindow *parent, EditorContentPart *part);
   /// Shows the part's content as text.
   static void ViewAsText(wxWindow *parent, EditorContentPart *part);

private:
   void OnCommandEvent(wxCommandEvent& event);

   wxWindow *m_window;
   EditorContentPart *m_part;
};

/// A composite data object that remembers which of its parts took the data
/// of the last drop.
class wxDataObjectCompositeEx : public wxDataObjectComposite
{
public:
   bool SetData(const wxDataFormat& format, size_t len, const void *buf) override;

   /// The part that got the last data, null before any.
   wxDataObjectSimple *GetActualDataObject() const { return m_dataObjectLast; }

private:
   wxDataObjectSimple *m_dataObjectLast = nullptr;
};

/// Messages dragged from a folder view become message/rfc822 attachments,
/// dropped files file attachments.
class wxComposeViewDropTarget : public wxDropTarget
{
public:
   explicit wxComposeViewDropTarget(wxComposeView *cv);

   wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

   ZMessagesDataObject *GetMessagesData() const { return m_dataMsgs; }
   wxFileDataObject *GetFilesData() const { return m_dataFiles; }

private:
   wxDragResult OnMsgDrop(ZMessagesDataObject *data, wxDragResult def);
   wxDragResult OnFilesDrop(const wxArrayString& files, wxDragResult def);

   wxComposeView *m_cv;
   // owned by the composite, which the target owns
   ZMessagesDataObject *m_dataMsgs;
   wxFileDataObject *m_dataFiles;
};

#endif // GUI_COMPOSEATTACH_H
