// Dragging messages: the "ZMessage" data a drag carries and the drop targets
// that take it (the folder tree, the folder views).
#ifndef GUI_MESSAGESDND_H
#define GUI_MESSAGESDND_H

#include "gui/folderview/MessagesDropWhere.h"
#include "mail/MailTypes.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/icon.h>

#include <cstdint>
#include <functional>

class wxFrame;
class wxWindow;
class MailFolder;
class MsgCmdProc;

/// The drag data of messages. Any X client can offer data in this format, so
/// it holds no addresses: a random token of this process, the serial of the
/// drag, the count and the UIDs, in native byte order, 24 + 4 * count bytes.
/// The object built for a drag enters its source in a table of this process
/// for as long as it lives; the drop side finds the source only there.
class ZMessagesDataObject : public wxCustomDataObject
{
public:
   enum { HEADER_SIZE = 24, TOKEN_SIZE = 16 };

   /// Empty, to receive a drop.
   ZMessagesDataObject();
   /// The data of a drag from the processor's folder; the source is known
   /// in this process until the object is destroyed.
   ZMessagesDataObject(MsgCmdProc *proc, MailFolder *mf, const UIdArray& uids);
   ~ZMessagesDataObject() override;

   /// True when the data came from a drag of this process that still runs
   /// and its size fits its count.
   bool IsValid() const;

   /// The source of a valid drag (no reference added), else null.
   MailFolder *GetFolder() const;
   MsgCmdProc *GetMsgCmdProc() const;

   /// 0 for data that is not valid.
   size_t GetMessageCount() const;
   UIdType GetMessageUId(size_t n) const;
   UIdArray GetMessages() const;

   static const char *FormatId() { return "ZMessage"; }
   /// The token every drag of this process carries.
   static const unsigned char *ProcessToken();

private:
   uint32_t m_serial = 0;   // non-zero in the object of a drag
   ZMessagesDataObject(const ZMessagesDataObject&) = delete;
   ZMessagesDataObject& operator=(const ZMessagesDataObject&) = delete;
};

/// A drop target for messages: shows what a drop would do in the status bar
/// of the window's frame and hands valid drops to OnMsgDrop().
class ZMessagesDropTargetBase : public wxDropTarget
{
public:
   /// Installs itself as the window's drop target (the window owns it).
   explicit ZMessagesDropTargetBase(wxWindow *win);

   wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
   void OnLeave() override;
   wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

   virtual wxDragResult OnMsgDrop(wxCoord x, wxCoord y, ZMessagesDataObject *data,
                                  wxDragResult def) = 0;

   wxFrame *GetFrame() const { return m_frame; }
   ZMessagesDataObject *GetMessagesData() const;

protected:
   void ShowStatus(const wxString& text) const;

private:
   wxFrame *m_frame;
};

/// Drops into the folder its locator names for the point.
class ZMessagesDropTarget : public ZMessagesDropTargetBase
{
public:
   /// Takes over the locator.
   ZMessagesDropTarget(ZMessagesDropWhere *where, wxWindow *win);
   ~ZMessagesDropTarget() override;

   wxDragResult OnMsgDrop(wxCoord x, wxCoord y, ZMessagesDataObject *data,
                          wxDragResult def) override;

   ZMessagesDropWhere *GetWhere() const { return m_where; }

private:
   ZMessagesDropWhere *m_where;
};

/// The built-in drag images, "msg_copy" and "msg_move"; an empty icon for
/// any other name.
wxIcon GetMessageDragCursor(const wxString& name);

/// The toolkit's drag loop and the fetching of dropped data, which tests
/// replace to drive drops without a second X client. Put back Defaults()
/// afterwards.
struct MessagesDnDSeams
{
   /// Runs the drag of the data from the window until it is dropped or
   /// cancelled, with copy and move allowed and move the default.
   std::function<wxDragResult (ZMessagesDataObject& data, wxWindow *from)> doDragDrop;
   /// Fills the target's data object with the data dropped on it.
   std::function<bool (wxDropTarget& target)> getData;

   static MessagesDnDSeams& Get();
   static MessagesDnDSeams Defaults();
};

#endif // GUI_MESSAGESDND_H
