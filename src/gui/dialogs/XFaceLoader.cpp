// X-Face pictures through the toolkit's images.
#include "gui/dialogs/XFaceLoader.h"

#include "XFace.h"
#include "gui/dialogs/XFaceImage.h"
#include "gui/frame/wxIconManager.h"

#include <wx/image.h>
#include <wx/log.h>

namespace
{

const int XFACE_SIZE = 48;

} // anonymous namespace

bool XFace_LoadImageData(const wxString& filename, wxString *data)
{
   wxImage image;
   {
      // a file that does not load is replaced by the default without a word
      wxLogNull quiet;
      image = LoadXFaceImage(filename);
   }
   if ( !image.IsOk() )
      return false;

   // the default picture comes unchanged: any size of it is made to fit
   if ( image.GetWidth() != XFACE_SIZE || image.GetHeight() != XFACE_SIZE )
      image.Rescale(XFACE_SIZE, XFACE_SIZE, wxIMAGE_QUALITY_NORMAL);

   *data = ConvertImgToXFaceData(image);
   return !data->empty();
}

void XFace_InstallImageLoader()
{
   XFace_SetImageLoader(&XFace_LoadImageData);
}

wxBitmap XFace_GetBitmap(const wxString& value)
{
   XFace face;
   if ( !face.CreateFromXFace(value.mb_str(wxConvISO8859_1)) )
      return wxBitmap();

   char **xpm = nullptr;
   if ( !face.CreateXpm(&xpm) )
      return wxBitmap();
   wxBitmap bitmap(xpm);
   FreeImageData(xpm);
   return bitmap;
}
