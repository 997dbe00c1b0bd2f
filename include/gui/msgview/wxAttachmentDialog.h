// The properties of one attachment of a message being written, and the dialog
// that edits them.
#ifndef GUI_WXATTACHMENTDIALOG_H
#define GUI_WXATTACHMENTDIALOG_H

#include "MimeType.h"

#include <wx/string.h>

class wxWindow;

/// A plain value, copied freely.
struct AttachmentProperties
{
   enum Disposition
   {
      Disposition_Inline,
      Disposition_Attachment,
      Disposition_Max      // not set
   };

   wxString filename;      // the local file
   wxString name;          // the name in the message
   Disposition disposition = Disposition_Max;
   MimeType mimetype;

   /// "INLINE" or "ATTACHMENT" in any case; any other text changes nothing.
   void SetDisposition(const wxString& text);
   /// Only for a set disposition.
   wxString GetDispositionString() const;

   bool operator==(const AttachmentProperties& other) const
   {
      return filename == other.filename && name == other.name &&
             disposition == other.disposition && mimetype == other.mimetype;
   }
   bool operator!=(const AttachmentProperties& other) const { return !(*this == other); }
};

/// The dialog with a "Don't show again" box when dontShowAgain is given; true
/// when OK was pressed.
bool ShowAttachmentDialog(wxWindow *parent, AttachmentProperties *properties,
                          bool *dontShowAgain = nullptr);
/// True only when OK was pressed and something changed.
bool EditAttachmentProperties(wxWindow *parent, AttachmentProperties *properties);

#endif // GUI_WXATTACHMENTDIALOG_H
