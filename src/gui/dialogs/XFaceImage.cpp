// X-Face pictures read from image files.
#include "gui/dialogs/XFaceImage.h"

#include "Options.h"
#include "PathFinder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/frame/wxIconManager.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <memory>

namespace
{

const int XFACE_SIZE = 48;

// The caller's flag is left alone when no file is found, so LoadXFaceImage() clears it beforehand.
// The picture is returned at its own size and colours, without the scaling and thresholding of
// LoadXFaceFile().
wxImage LoadDefaultXFace(bool *loaded)
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   const wxString iconDir = profile ? GetOptionValue(profile, ZOPT_IconDirectory).GetText()
                                    : wxString("icons");
   PathFinder finder(iconDir, true);
   if ( zApp )
   {
      // searched global first, then the user's, then the configured directory
      finder.AddPaths(zApp->GetLocalDir() + "/icons", true, true);
      finder.AddPaths(zApp->GetDataDir() + "/icons", true, true);
   }

   const wxString path = finder.Find("xface.xpm");
   if ( path.empty() )
      return wxImage();

   bool ok = false;
   std::unique_ptr<wxImage> img(wxIconManager::LoadImage(path, &ok));
   if ( loaded )
      *loaded = ok && img && img->IsOk();
   return img && img->IsOk() ? *img : wxImage();
}

} // anonymous namespace

wxImage LoadXFaceFile(const wxString& filename, wxWindow *)
{
   if ( filename.empty() )
      return wxImage();

   bool ok = false;
   std::unique_ptr<wxImage> img;
   {
      wxLogNull quiet;   // the toolkit's own words about the file say less
      img.reset(wxIconManager::LoadImage(filename, &ok));
   }
   if ( !ok || !img || !img->IsOk() )
   {
      wxLogError(_("Could not load XFace file '%s'."), filename);
      return wxImage();
   }

   // The pixel loop below runs over exactly 48 * 48 * 3 = 6912 bytes, so the size must be right
   // before it starts.
   if ( img->GetWidth() != XFACE_SIZE || img->GetHeight() != XFACE_SIZE )
      img->Rescale(XFACE_SIZE, XFACE_SIZE, wxIMAGE_QUALITY_NORMAL);

   // transparency would keep pixels out of the black and white picture
   if ( img->HasAlpha() )
      img->ClearAlpha();
   if ( img->HasMask() )
      img->SetMask(false);

   unsigned char *p = img->GetData();
   for ( int n = 0; n < XFACE_SIZE * XFACE_SIZE; n++, p += 3 )
   {
      // 382 is just under half of 765, the largest sum: 128+128+127 = 383 turns white, 127+127+128
      // = 382 turns black.
      const unsigned char v = p[0] + p[1] + p[2] > 382 ? 255 : 0;
      p[0] = p[1] = p[2] = v;
   }
   return *img;
}

// The flag also becomes true when the default picture loads, so it tells that some picture was
// loaded, not that it came from the given file.
wxImage LoadXFaceImage(const wxString& filename, bool *loaded, wxWindow *parent)
{
   if ( loaded )
      *loaded = false;

   wxImage img = LoadXFaceFile(filename, parent);
   if ( img.IsOk() )
   {
      if ( loaded )
         *loaded = true;
      return img;
   }

   return LoadDefaultXFace(loaded);
}

// Gives 48 lines of three 16-bit words, the leftmost pixel in the highest bit: a row whose first
// pixel alone is black reads 0x8000,0x0000,0x0000. An image smaller than 48 by 48 gives an empty
// string.
wxString ConvertImgToXFaceData(const wxImage& image)
{
   wxString data;
   if ( !image.IsOk() || image.GetWidth() < XFACE_SIZE || image.GetHeight() < XFACE_SIZE )
      return data;

   for ( int y = 0; y < XFACE_SIZE; y++ )
   {
      for ( int x = 0; x < XFACE_SIZE; x += 16 )
      {
         unsigned long word = 0;
         for ( int i = 0; i < 16; i++ )
         {
            word <<= 1;
            // Red alone decides, which is enough once LoadXFaceFile() has made the three channels
            // equal.
            if ( image.GetRed(x + i, y) == 0 )
               word |= 1;
         }
         data << wxString::Format("0x%04lX,", word);
      }
      data << '\n';
   }
   return data;
}
