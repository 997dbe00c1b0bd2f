// The records of the layout clipboard text, read into plain values without any
// drawing: what the clipboard carries from outside is checked here.
#ifndef GUI_LAYOUTRECORD_H
#define GUI_LAYOUTRECORD_H

#include <wx/string.h>

enum wxLayoutRecordType
{
   WXLO_RECORD_INVALID = 0,
   WXLO_RECORD_TEXT = 1,
   WXLO_RECORD_CMD = 2,
   WXLO_RECORD_ICON = 3,
   WXLO_RECORD_LINEBREAK = 4
};

/// One record. The style values are the record's own numbers (families 70 to
/// 81, styles 90 to 94, weights 90 to 92), -1 unchanged; sizes outside 1 to
/// 1000 and unknown encodings read as -1, colour parts are kept within 0..255.
struct wxLayoutRecord
{
   int type = WXLO_RECORD_INVALID;
   wxString text;             // the text, or the icon's file name
   int family = -1, size = -1, style = -1, weight = -1, underline = -1, encoding = -1;
   bool hasFg = false, hasBg = false;
   unsigned char fg[3] = { 0, 0, 0 }, bg[3] = { 0, 0, 0 };
};

/// Reads the line at pos up to the next line feed (removed with it) or the end.
wxString wxLayoutRecordLine(const wxString& text, size_t& pos);
/// A line read as a decimal number, 0 when it is none.
long wxLayoutRecordNumber(const wxString& text, size_t& pos);
/// Reads the record at pos and moves pos past it; false at the end of text.
/// An unknown type gives a record of type WXLO_RECORD_INVALID after its type line.
bool wxLayoutParseRecord(const wxString& text, size_t& pos, wxLayoutRecord& rec);

#endif // GUI_LAYOUTRECORD_H
