// X-Face pictures: the header text, libcompface's bitmap data (48 rows of
// three "0x%04X," words, a set bit black) and the XPM picture built from it.
#ifndef XFACE_H
#define XFACE_H

#include <wx/string.h>

class XFace
{
public:
   XFace();
   ~XFace();

   /// Decodes a header value into bitmap data; false (and no texts) when
   /// libcompface cannot, or the value is far longer than any picture.
   bool CreateFromXFace(const char *xface);
   /// Encodes bitmap data into the header text.
   bool CreateFromData(const char *data);
   /// The picture of a file: through the image loader the windows install,
   /// else a 48 by 48 PBM; a file that already holds X-Face text is taken as
   /// it is.
   bool CreateFromFile(const wxString& filename);

   /// The header value with CR LF line ends, empty when there is none.
   wxString GetHeaderLine() const;
   /// The bitmap data, empty when there is none.
   wxString GetData() const;

   /// The picture as XPM lines ending in a null pointer: the array and every
   /// line malloc()ed, as FreeImageData() and FreeXpm() free them. False
   /// without data.
   bool CreateXpm(char ***xpm) const;
   static void FreeXpm(char **xpm);

private:
   void Reset();

   bool m_initialised;
   char *m_xface;
   char *m_data;

   XFace(const XFace&) = delete;
   XFace& operator=(const XFace&) = delete;
};

/// Reads a picture file as bitmap data: false when neither it nor a default
/// picture could be read.
typedef bool (*XFaceImageLoader)(const wxString& filename, wxString *data);

/// Installs the loader (the windows' image reading), returning the previous.
XFaceImageLoader XFace_SetImageLoader(XFaceImageLoader loader);

#endif // XFACE_H
