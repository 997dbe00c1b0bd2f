// X-Face pictures as images: reading a picture file as the 48 by 48 black and
// white image the header will carry, and that image as libcompface's data.
#ifndef GUI_XFACEIMAGE_H
#define GUI_XFACEIMAGE_H

#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

/// The file as a 48 by 48 black and white picture (scaled from any other
/// size), *loaded set; an unreadable file is reported. Without a name, or
/// when the file did not load, the default picture "xface.xpm" unchanged,
/// *loaded telling whether that one loaded. An invalid image when none did.
wxImage LoadXFaceImage(const wxString& filename, bool *loaded = nullptr,
                       wxWindow *parent = nullptr);

/// The file alone as that picture; an invalid image after reporting an
/// unreadable file.
wxImage LoadXFaceFile(const wxString& filename, wxWindow *parent = nullptr);

/// The 48 by 48 picture as libcompface's bitmap data: 48 rows of three
/// "0x%04lX," words, a black (red 0) pixel a set bit.
wxString ConvertImgToXFaceData(const wxImage& image);

#endif // GUI_XFACEIMAGE_H
