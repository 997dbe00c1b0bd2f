// The "ZMessage" drag data and the message drop targets.
#include "gui/folderview/MessagesDnD.h"

#include "MailFolder.h"
#include "ZFolder.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include <cstring>
#include <map>
#include <random>

namespace
{

const char *TRACE_MSGDND = "msgdnd";

// Both pointers are plain ones without a reference: whoever starts the drag must keep them alive
// until its data object is destroyed.
struct DragSource
{
   MsgCmdProc *proc;
   MailFolder *folder;
};

// the drags of this process that run now, by serial
std::map<uint32_t, DragSource>& Drags()
{
   static std::map<uint32_t, DragSource> s_drags;
   return s_drags;
}

// Skips 0, which stands for "no drag registered", and serials still in use. After 0xFFFFFFFF the
// counter wraps to 0, is refused, and goes on to 1 if that is free.
uint32_t NextSerial()
{
   static uint32_t s_serial = 0;
   do
      s_serial++;
   while ( s_serial == 0 || Drags().count(s_serial) );
   return s_serial;
}

// Copies the bytes because the address inside the block need not be aligned for a uint32_t. The
// byte order is that of the machine, which is enough as only data of this same process gets past
// IsValid.
uint32_t ReadWord(const unsigned char *at)
{
   uint32_t v;
   memcpy(&v, at, sizeof(v));
   return v;
}

// a small envelope, with a plus below it for copying or an arrow for moving
wxIcon EnvelopeWith(const char *const sign[8])
{
   // Four lines of XPM header and colours, then the upper 8 of the 16 pixel rows.
   static const char *const envelope[] = {
      "16 16 3 1",
      "  c None",
      ". c #000000",
      "X c #FFFFFF",
      "..............  ",
      ".XXXXXXXXXXXX.  ",
      ".X.XXXXXXXX.X.  ",
      ".XX.XXXXXX.XX.  ",
      ".XXX.XXXX.XXX.  ",
      ".XXXX....XXXX.  ",
      ".XXXXXXXXXXXX.  ",
      "..............  ",
   };
   const char *xpm[20];
   for ( size_t n = 0; n < 12; n++ )
      xpm[n] = envelope[n];
   // 12 lines from above and 8 from the sign make the 20 of a complete 16 by 16 image. A sign row
   // must therefore be 16 characters wide and use only the three colours declared in the envelope.
   for ( size_t n = 0; n < 8; n++ )
      xpm[12 + n] = sign[n];
   return wxIcon(xpm);
}

const char *const gs_plus[8] = {
   "          ...   ",
   "          .X.   ",
   "        ...X... ",
   "        .XXXXX. ",
   "        ...X... ",
   "          .X.   ",
   "          ...   ",
   "                ",
};

const char *const gs_arrow[8] = {
   "          .     ",
   "          ..    ",
   "      .....X.   ",
   "      .XXXXXX.  ",
   "      .....X.   ",
   "          ..    ",
   "          .     ",
   "                ",
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// ZMessagesDataObject
// ----------------------------------------------------------------------------

const unsigned char *ZMessagesDataObject::ProcessToken()
{
   // Made at the first call and constant from then on, since the constructor writes it and IsValid
   // compares with it. It is filled 4 bytes at a time, so TOKEN_SIZE must be a multiple of 4.
   static unsigned char s_token[TOKEN_SIZE];
   static bool s_made = false;
   if ( !s_made )
   {
      std::random_device rd;
      for ( size_t n = 0; n < TOKEN_SIZE; n += 4 )
      {
         const uint32_t r = rd();
         memcpy(s_token + n, &r, 4);
      }
      s_made = true;
   }
   return s_token;
}

ZMessagesDataObject::ZMessagesDataObject()
   : wxCustomDataObject(wxDataFormat(FormatId()))
{
}

ZMessagesDataObject::ZMessagesDataObject(MsgCmdProc *proc, MailFolder *mf,
                                         const UIdArray& uids)
   : wxCustomDataObject(wxDataFormat(FormatId()))
{
   // The drag is registered before the block is written because the block carries its serial. The
   // entry lives exactly as long as this object.
   m_serial = NextSerial();
   Drags()[m_serial] = DragSource{ proc, mf };

   // Layout: the token, the serial at offset 16, the count at 20, then 4 bytes per UID from
   // HEADER_SIZE on. IsValid and the getters read the same offsets, so they have to change
   // together.
   const size_t size = HEADER_SIZE + 4 * uids.size();
   unsigned char *block = static_cast<unsigned char *>(Alloc(size));
   memcpy(block, ProcessToken(), TOKEN_SIZE);
   const uint32_t count = uint32_t(uids.size());
   memcpy(block + 16, &m_serial, 4);
   memcpy(block + 20, &count, 4);
   for ( size_t n = 0; n < uids.size(); n++ )
   {
      const uint32_t uid = uint32_t(uids[n]);
      memcpy(block + HEADER_SIZE + 4 * n, &uid, 4);
   }
   // The base class owns the block from here on and frees it with the function that matches Alloc.
   TakeData(size, block);
}

ZMessagesDataObject::~ZMessagesDataObject()
{
   // Objects made by the default constructor for a drop target registered nothing and leave the
   // map alone, even if they received the data of a running drag.
   if ( m_serial )
      Drags().erase(m_serial);
}

bool ZMessagesDataObject::IsValid() const
{
   // The length is checked first, as everything below reads inside the header.
   const size_t size = GetSize();
   const unsigned char *data = static_cast<const unsigned char *>(GetData());
   if ( !data || size < HEADER_SIZE )
      return false;
   // what another process (or any X client) offers has another token
   if ( memcmp(data, ProcessToken(), TOKEN_SIZE) != 0 )
      return false;
   // The announced count has to match the bytes exactly: with 3 UIDs there are 12 bytes after the
   // header, and 12 / 4 must equal the word at offset 20. A torn entry or a wrong count fails.
   if ( (size - HEADER_SIZE) % 4 || (size - HEADER_SIZE) / 4 != ReadWord(data + 20) )
      return false;
   // Data of a drag that has ended is refused as well, since its pointers are no longer
   // registered.
   return Drags().count(ReadWord(data + 16)) != 0;
}

MailFolder *ZMessagesDataObject::GetFolder() const
{
   if ( !IsValid() )
      return nullptr;
   // IsValid has just found this serial. Without that check operator[] would insert an empty
   // entry. The folder is returned without a new reference.
   return Drags()[ReadWord(static_cast<const unsigned char *>(GetData()) + 16)].folder;
}

MsgCmdProc *ZMessagesDataObject::GetMsgCmdProc() const
{
   if ( !IsValid() )
      return nullptr;
   return Drags()[ReadWord(static_cast<const unsigned char *>(GetData()) + 16)].proc;
}

size_t ZMessagesDataObject::GetMessageCount() const
{
   return IsValid() ? ReadWord(static_cast<const unsigned char *>(GetData()) + 20) : 0;
}

UIdType ZMessagesDataObject::GetMessageUId(size_t n) const
{
   // Invalid data has a count of 0, so this check refuses every index then and the read below
   // stays inside the block.
   wxCHECK_MSG( n < GetMessageCount(), UID_ILLEGAL, "invalid message index" );
   return ReadWord(static_cast<const unsigned char *>(GetData()) + HEADER_SIZE + 4 * n);
}

UIdArray ZMessagesDataObject::GetMessages() const
{
   UIdArray uids;
   const size_t count = GetMessageCount();
   uids.reserve(count);
   for ( size_t n = 0; n < count; n++ )
      uids.push_back(GetMessageUId(n));
   return uids;
}

// ----------------------------------------------------------------------------
// the drop targets
// ----------------------------------------------------------------------------

ZMessagesDropTargetBase::ZMessagesDropTargetBase(wxWindow *win)
   : wxDropTarget(new ZMessagesDataObject), m_frame(win ? ::GetFrame(win) : nullptr)
{
   // The window owns the target from now on and deletes it. With a null window nothing is
   // attached, and status texts have no frame to go to.
   if ( win )
      win->SetDropTarget(this);
}

ZMessagesDataObject *ZMessagesDropTargetBase::GetMessagesData() const
{
   return dynamic_cast<ZMessagesDataObject *>(GetDataObject());
}

void ZMessagesDropTargetBase::ShowStatus(const wxString& text) const
{
   if ( m_frame )
      wxLogStatus(m_frame, "%s", text);
}

wxDragResult ZMessagesDropTargetBase::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
   ShowStatus(_("You can drop mail messages here."));
   return OnDragOver(x, y, def);
}

void ZMessagesDropTargetBase::OnLeave()
{
   // SetStatusText asserts on a frame without a status bar, hence the second test.
   if ( m_frame && m_frame->GetStatusBar() )
      m_frame->SetStatusText(wxString(), 0);
}

wxDragResult ZMessagesDropTargetBase::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
   ZMessagesDataObject *data = GetMessagesData();
   // The seam copies the dropped data into our data object. Only after that is there anything for
   // IsValid to look at.
   if ( !data || !MessagesDnDSeams::Get().getData(*this) )
   {
      wxLogDebug("Failed to get drag and drop data");
      return wxDragNone;
   }
   // never read a source out of data that is not ours or does not add up
   if ( !data->IsValid() )
   {
      wxLogDebug("Failed to get drag and drop data");
      wxLogTrace(TRACE_MSGDND, "dropped data of %lu bytes is not from a drag of "
                 "this program", (unsigned long)data->GetSize());
      return wxDragNone;
   }
   return OnMsgDrop(x, y, data, def);
}

ZMessagesDropTarget::ZMessagesDropTarget(ZMessagesDropWhere *where, wxWindow *win)
   : ZMessagesDropTargetBase(win), m_where(where)
{
}

// The target owns the m_where object it was given.
ZMessagesDropTarget::~ZMessagesDropTarget()
{
   delete m_where;
}

wxDragResult ZMessagesDropTarget::OnMsgDrop(wxCoord x, wxCoord y, ZMessagesDataObject *data,
                                            wxDragResult def)
{
   ZFolder_obj folder(m_where ? m_where->GetFolder(x, y) : nullptr);
   if ( !folder )
   {
      ShowStatus(_("No folder under cursor, messages not dropped."));
      return wxDragNone;
   }
   // Each refusal returns wxDragNone before the source is told anything, so nothing is copied and
   // the drag ends without a move.
   if ( !CanSaveToFolderType(folder->GetType()) )
   {
      ShowStatus(_("Can't drop messages to this folder."));
      return wxDragNone;
   }

   const UIdArray uids = data->GetMessages();
   MsgCmdProc *proc = data->GetMsgCmdProc();
   if ( !proc || uids.empty() )
      return wxDragNone;
   if ( folder->GetFullName() == proc->GetFolderName() )
   {
      ShowStatus(_("Can't drop messages to the same folder."));
      return wxDragNone;
   }

   // Runs in the processor the drag came from, not in one of the target window: command 5000 leads
   // to its DropMessagesToFolder, which starts the copy and remembers the ticket.
   proc->ProcessCommand(5000, uids, folder.Get());

   ShowStatus(wxString::Format(_("%lu message(s) dropped."), (unsigned long)uids.size()));
   m_where->Refresh();
   // This result travels back to DragAndDropMessages in the source: wxDragMove makes it delete the
   // originals, wxDragCopy leaves them.
   return def;
}

// ----------------------------------------------------------------------------
// images and seams
// ----------------------------------------------------------------------------

wxIcon GetMessageDragCursor(const wxString& name)
{
   if ( name == "msg_copy" )
      return EnvelopeWith(gs_plus);
   if ( name == "msg_move" )
      return EnvelopeWith(gs_arrow);
   return wxIcon();
}

// Returns a reference to the one shared set, so a replaced function is in force for all later
// drags and drops. Defaults() builds a fresh set to go back to.
MessagesDnDSeams& MessagesDnDSeams::Get()
{
   static MessagesDnDSeams s_seams = Defaults();
   return s_seams;
}

MessagesDnDSeams MessagesDnDSeams::Defaults()
{
   MessagesDnDSeams seams;
   seams.doDragDrop = [](ZMessagesDataObject& data, wxWindow *from)
   {
      wxDropSource source(data, from, GetMessageDragCursor("msg_copy"),
                          GetMessageDragCursor("msg_move"), wxNullIcon);
      // Returns only when the drag is over. The drop on a window of this program, and the copy it
      // starts, happen inside this call.
      return source.DoDragDrop(wxDrag_AllowMove | wxDrag_DefaultMove);
   };
   seams.getData = [](wxDropTarget& target) { return target.GetData(); };
   return seams;
}
