// The windows' half of X-Face pictures: picture files read through the
// toolkit's image handlers for the headers of outgoing mail, and the bitmap
// of a received header.
#ifndef GUI_XFACELOADER_H
#define GUI_XFACELOADER_H

#include <wx/bitmap.h>
#include <wx/string.h>

/// The bitmap data of a picture file (or of the default picture, scaled to
/// 48 by 48 when it is not); false when no picture could be read.
bool XFace_LoadImageData(const wxString& filename, wxString *data);

/// Makes XFace::CreateFromFile() read pictures through XFace_LoadImageData().
void XFace_InstallImageLoader();

/// The picture of an "X-Face" header value; invalid when it does not decode.
wxBitmap XFace_GetBitmap(const wxString& value);

#endif // GUI_XFACELOADER_H
