// Plain text into a layout list, the list out as text, HTML or objects, and
// the layout clipboard format.
#ifndef GUI_WXLPARSER_H
#define GUI_WXLPARSER_H

#include "gui/layout/wxllist.h"

#include <wx/dataobj.h>

enum wxLayoutExportType
{
   WXLO_EXPORTED_TEXT = 0,
   WXLO_EXPORTED_HTML,
   WXLO_EXPORTED_OBJECT,
   WXLO_EXPORTED_LINEBREAK
};

enum wxLayoutExportMode
{
   WXLO_EXPORT_MODE_TEXT = 0,
   WXLO_EXPORT_MODE_HTML = 2,
   WXLO_EXPORT_MODE_OBJECTS = 3
};

enum { WXLO_EXPORT_CRLF = 0x10 };

struct wxLayoutExportObject
{
   wxLayoutExportType type;
   union
   {
      wxString *text;
      wxLayoutObject *object;
   } content;

   wxLayoutExportObject() : type(WXLO_EXPORTED_LINEBREAK) { content.text = nullptr; }
   ~wxLayoutExportObject()
   {
      if ( type == WXLO_EXPORTED_TEXT || type == WXLO_EXPORTED_HTML )
         delete content.text;
   }

   wxLayoutExportObject(const wxLayoutExportObject&) = delete;
   wxLayoutExportObject& operator=(const wxLayoutExportObject&) = delete;
};

/// An export cursor over one list.
struct wxLayoutExportStatus
{
   explicit wxLayoutExportStatus(wxLayoutList *list);

   wxLayoutLine *m_line;
   wxLayoutObjectList::iterator m_iterator;
   wxLayoutStyleInfo m_si;
   bool m_FirstTime;
};

/// Inserts text with line ends at the list's cursor; encoding -1 for none.
void wxLayoutImportText(wxLayoutList *list, const wxString& str, int encoding = -1);

/// The next item (the caller deletes it), null when the list is exhausted.
wxLayoutExportObject *wxLayoutExport(wxLayoutExportStatus *status,
                                     int mode = WXLO_EXPORT_MODE_TEXT, int flags = 0);

/// The text runs of the whole list joined (style commands and icons left out).
wxString wxLayoutExportText(wxLayoutList *list, int flags = 0);

/// The layout clipboard data, kept as UTF-8 with a terminating zero byte.
class wxLayoutDataObject : public wxCustomDataObject
{
public:
   wxLayoutDataObject();

   void SetLayoutData(const wxString& text);
   wxString GetLayoutData() const;
};

// The record numbers of style values and the toolkit's values: the one place
// where they meet. -1 stays -1; a number the table lacks reads as -1.
int wxLayoutFamilyFromRecord(int n);
int wxLayoutFamilyToRecord(int family);
int wxLayoutStyleFromRecord(int n);
int wxLayoutStyleToRecord(int style);
int wxLayoutWeightFromRecord(int n);
int wxLayoutWeightToRecord(int weight);

/// Icon files written by this process for its clipboard records: in a 0700
/// directory of its own, removed at exit. Only these are read back.
namespace wxLayoutIconFiles
{
   /// A new empty file for an icon; empty on failure.
   wxString Create();
   bool IsOurs(const wxString& name);
   /// Removes the files and the directory (done at exit).
   void RemoveAll();
}

#endif // GUI_WXLPARSER_H
