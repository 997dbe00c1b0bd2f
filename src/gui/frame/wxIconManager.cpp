// The icon manager. The built-in images are the desktop theme's stock icons
// where one fits and otherwise small pictures drawn here from the name, so the
// program carries no image files of its own.
#include "gui/frame/wxIconManager.h"

#include "gui/app/wxZApp.h"

#include "Options.h"
#include "PathFinder.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// These spellings are the canonical ones: IsBuiltin() ignores case and hands back the name as
// written here. The array has no closing null, so it goes about with a count, and a name added
// here needs its static_assert changed too.
const char *const gs_iconNames[] =
{
   "AAA", "ADBEDIT", "APPLICATION", "AUDIO", "BINARY", "COMPOSEFRAME", "DVI",
   "FTPLINK", "HLINK", "IMAGE", "MAINFRAME", "MAINFRAMENEWMAIL", "MESSAGE",
   "ZFRAME", "ZFRAMENEWMAIL", "ZICON", "ZLOGFRAME", "MSGVIEWFRAME", "MULTIPART",
   "POSTSCRIPT", "TEXT", "UNKNOWN", "VIDEO",
};

const char *const gs_bitmapNames[] =
{
   "ACCESS", "ADBIMPORT", "ADB_ADDRESS", "ADB_BBDB", "ADB_BOOK", "ADB_CLOSED",
   "ADB_LIBRARY", "ADB_OPENED", "ADB_PALMOS", "ADRBOOK", "BACKGROUND", "CALENDAR",
   "COMPOSE", "CSQUERY", "DSPAM", "EMAIL", "FOLDERS", "FOLDERTREE", "FOLDERVIEW",
   "FOLDER_FILE", "FOLDER_GROUP", "FOLDER_IMAP", "FOLDER_IMAPDIR", "FOLDER_INBOX",
   "FOLDER_NEWMAIL", "FOLDER_NEWS", "FOLDER_NEWSHIERARCHY", "FOLDER_NNTP",
   "FOLDER_OUTBOX", "FOLDER_PALMPILOT", "FOLDER_POP", "FOLDER_ROOT",
   "FOLDER_SENTMAIL", "FOLDER_TRASH", "GENERAL", "HELPERS", "HOME", "IDENT",
   "IMAGE_BOTH", "IMAGE_MAIL", "IMAGE_NEWS", "INSTALL_WELCOME", "ZELMARIN",
   "MIGRATE", "MISCOPT", "MSGVIEW", "NETWORK", "NEWMAIL", "NOXFACE", "PGPMSG_BAD",
   "PGPMSG_OK", "PGPSIG_BAD", "PGPSIG_EXP", "PGPSIG_GOOD", "PGPSIG_UNTRUST",
   "PGP_NOSIGN", "PGP_SIGN", "PYTHON", "PYTHONPOWERED", "REPLY", "SERVERSPAM",
   "SPAM", "SSLLOGO", "SYNC", "TB_ADRBOOK", "TB_ATTACH", "TB_BOOK_OPEN",
   "TB_CHECK_MAIL", "TB_CLOSE", "TB_DELETE", "TB_EDITOR", "TB_EXIT", "TB_HELP",
   "TB_LOOKUP", "TB_MAIL", "TB_MAIL_COMPOSE", "TB_MAIL_FORWARD", "TB_MAIL_NEW",
   "TB_MAIL_REPLY", "TB_MAIL_REPLYALL", "TB_MAIL_SEND", "TB_MODULES", "TB_NEW",
   "TB_NEXT_UNREAD", "TB_OPEN", "TB_PREFERENCES", "TB_PRINT", "TB_REFRESH",
   "TB_TRASH", "TB_UNDO", "WORK", "WXLOGO",
};

static_assert(WXSIZEOF(gs_iconNames) == 23, "23 built-in icons");
static_assert(WXSIZEOF(gs_bitmapNames) == 92, "92 built-in bitmaps");

// the desktop theme's icon for a built-in image, where one fits
struct StockArt
{
   const char *name;
   const char *art;
};

const StockArt gs_stockArt[] =
{
   { "TB_ADRBOOK", "x-office-address-book" },
   { "TB_ATTACH", "mail-attachment" },
   { "TB_BOOK_OPEN", "x-office-address-book" },
   { "TB_CHECK_MAIL", "mail-send-receive" },
   { "TB_CLOSE", "window-close" },
   { "TB_DELETE", "edit-delete" },
   { "TB_EDITOR", "accessories-text-editor" },
   { "TB_EXIT", "application-exit" },
   { "TB_HELP", "help-browser" },
   { "TB_LOOKUP", "edit-find" },
   { "TB_MAIL", "mail-read" },
   { "TB_MAIL_COMPOSE", "mail-message-new" },
   { "TB_MAIL_FORWARD", "mail-forward" },
   { "TB_MAIL_NEW", "mail-message-new" },
   { "TB_MAIL_REPLY", "mail-reply-sender" },
   { "TB_MAIL_REPLYALL", "mail-reply-all" },
   { "TB_MAIL_SEND", "mail-send" },
   { "TB_NEW", "document-new" },
   { "TB_NEXT_UNREAD", "go-next" },
   { "TB_OPEN", "folder-open" },
   { "TB_PREFERENCES", "preferences-system" },
   { "TB_PRINT", "document-print" },
   { "TB_REFRESH", "view-refresh" },
   { "TB_TRASH", "user-trash" },
   { "TB_UNDO", "edit-undo" },
   { "FOLDER_FILE", "folder" },
   { "FOLDER_GROUP", "folder" },
   { "FOLDER_INBOX", "mail-inbox" },
   { "FOLDER_OUTBOX", "mail-outbox" },
   { "FOLDER_TRASH", "user-trash" },
   { "FOLDER_ROOT", "folder" },
   { "HOME", "go-home" },
   { "NETWORK", "network-workgroup" },
   { "APPLICATION", "application-x-executable" },
   { "AUDIO", "audio-x-generic" },
   { "IMAGE", "image-x-generic" },
   { "TEXT", "text-x-generic" },
   { "VIDEO", "video-x-generic" },
};

wxString FindStockArt(const wxString& name)
{
   for ( const StockArt& a : gs_stockArt )
   {
      if ( name.IsSameAs(a.name, false) )
         return a.art;
   }
   return wxString();
}

// canonical is written on a match alone, so a caller may read it only after true.
bool IsBuiltin(const char *const *names, size_t count, const wxString& name, wxString *canonical)
{
   for ( size_t n = 0; n < count; n++ )
   {
      if ( name.IsSameAs(names[n], false) )
      {
         *canonical = names[n];
         return true;
      }
   }
   return false;
}

// A picture of our own for a name: a mirrored 5 by 5 pattern in a colour, both
// taken from the name, on a light square, so that different names look apart.
wxImage DrawPicture(const wxString& name, int size)
{
   // Upper case first, so that "zframe" and "ZFrame" give one picture. Just the low 32 bits are
   // used below, 0 to 20 for the colour and 21 to 31 for the pattern, so the picture is the same
   // whether long has 32 or 64 bits. "A" alone gives 5381 * 33 + 65 = 177638.
   unsigned long hash = 5381;
   for ( wxUniChar c : name.Upper() )
      hash = hash * 33 + c.GetValue();

   wxImage image(size, size);
   image.InitAlpha();
   // Seven bits per channel put each between 40 and 167, well below the 250 or so of the
   // background, so the pattern stands out for any name.
   const unsigned char red = 40 + (hash & 0x7f);
   const unsigned char green = 40 + ((hash >> 7) & 0x7f);
   const unsigned char blue = 40 + ((hash >> 14) & 0x7f);
   // For 32 pixels a cell is 5 wide and the margin (32 - 25) / 2 = 3; for 24 they are 4 and 2. The
   // size must be at least 6, or cell would be zero and the divisions below impossible.
   const int cell = size / 6;
   const int margin = (size - 5 * cell) / 2;
   for ( int y = 0; y < size; y++ )
   {
      for ( int x = 0; x < size; x++ )
      {
         const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
         bool on = false;
         const int cx = (x - margin) / cell, cy = (y - margin) / cell;
         // The margin is tested apart from the cell number because integer division rounds towards
         // zero: with margin 3 and cell 5, x = 1 gives cx = 0 and would pass for the first column.
         if ( x >= margin && y >= margin && cx < 5 && cy < 5 )
         {
            const int col = cx < 3 ? cx : 4 - cx;
            // Fifteen positions, five rows of three, share eleven bits, so positions 11 to 14
            // repeat the bits of 0 to 3. The shift ends at 21 + 10 = 31, within the 32 bits that
            // any unsigned long has. The centre is forced on, so no picture is just an empty
            // frame.
            on = (hash >> (21 + (cy * 3 + col) % 11)) & 1;
            if ( cy == 2 && col == 2 )
               on = true;
         }
         if ( border || on )
            image.SetRGB(x, y, red, green, blue);
         else
            image.SetRGB(x, y, 250, 250, 245);
         image.SetAlpha(x, y, 255);
      }
   }
   return image;
}

wxBitmap MakeBuiltin(const wxString& name, int size)
{
   const wxString art = FindStockArt(name);
   if ( !art.empty() )
   {
      wxLogNull noLog;
      wxBitmap bmp = wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(size, size));
      if ( bmp.IsOk() )
         return bmp;
   }
   return wxBitmap(DrawPicture(name, size));
}

// the directory in which the last icon file was found, for every later search
wxString gs_lastIconDir;

// The order is one of preference: GetIcon() looks through its directories for one extension before
// it tries the next, so an .xpm in any of them wins over a .png.
const char *const gs_extensions[] =
   { ".xpm", ".png", ".bmp", ".jpg", ".gif", ".pcx", ".pnm" };

// image types tried by LoadImage(); those without a handler are struck out once
struct ImageType
{
   wxBitmapType type;
   bool available;
};

ImageType gs_imageTypes[] =
{
   { wxBITMAP_TYPE_XPM, true }, { wxBITMAP_TYPE_PNG, true }, { wxBITMAP_TYPE_BMP, true },
   { wxBITMAP_TYPE_JPEG, true }, { wxBITMAP_TYPE_GIF, true }, { wxBITMAP_TYPE_PNM, true },
   { wxBITMAP_TYPE_PCX, true }, { wxBITMAP_TYPE_TIFF, true }, { wxBITMAP_TYPE_ANY, true },
   { wxBITMAP_TYPE_CUR, true }, { wxBITMAP_TYPE_ICO, true },
};

bool gs_imageTypesChecked = false;

void EnsureImageHandlers()
{
   // PNG stands for the whole set: when its handler is there the others are taken to be there too,
   // and repeated calls do not register them again.
   if ( !wxImage::FindHandler(wxBITMAP_TYPE_PNG) )
      wxInitAllImageHandlers();
}

wxIcon IconFromBitmap(const wxBitmap& bmp)
{
   wxIcon icon;
   if ( bmp.IsOk() )
      icon.CopyFromBitmap(bmp);
   return icon;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// built-in images
// ----------------------------------------------------------------------------

wxIcon wxIconManager::GetBuiltinIcon(const wxString& name)
{
   wxString canonical;
   if ( !IsBuiltin(gs_iconNames, WXSIZEOF(gs_iconNames), name, &canonical) )
      return wxIcon();
   return IconFromBitmap(MakeBuiltin(canonical, 32));
}

wxBitmap wxIconManager::GetBuiltinBitmap(const wxString& name)
{
   // StartsWith() heeds case, so the size is chosen from the canonical name: "tb_mail" becomes
   // "TB_MAIL" and gets 24 pixels like the rest.
   wxString canonical;
   if ( !IsBuiltin(gs_bitmapNames, WXSIZEOF(gs_bitmapNames), name, &canonical) )
      return wxBitmap();
   // tool bar images are shown at 24 pixels, the others as pictures
   return MakeBuiltin(canonical, canonical.StartsWith("TB_") ? 24 : 32);
}

const char *const *wxIconManager::GetBuiltinIconNames(size_t *count)
{
   *count = WXSIZEOF(gs_iconNames);
   return gs_iconNames;
}

const char *const *wxIconManager::GetBuiltinBitmapNames(size_t *count)
{
   *count = WXSIZEOF(gs_bitmapNames);
   return gs_bitmapNames;
}

// ----------------------------------------------------------------------------
// the manager
// ----------------------------------------------------------------------------

wxIconManager::wxIconManager(const wxString& style)
{
   // Without an application object both directories are empty, and GetIcon() then skips the file
   // search and serves the built-in images alone.
   Init(style, zApp ? zApp->GetDataDir() : wxString(),
        zApp ? zApp->GetLocalDir() : wxString());
}

wxIconManager::wxIconManager(const wxString& style, const wxString& globalDataDir,
                             const wxString& localDataDir)
{
   Init(style, globalDataDir, localDataDir);
}

wxIconManager::~wxIconManager()
{
}

void wxIconManager::Init(const wxString& style, const wxString& globalDataDir,
                         const wxString& localDataDir)
{
   EnsureImageHandlers();

   // The directories are set before SetSubDirectory(), which looks for the style below them, and
   // the image handlers before anything is loaded. m_unknownIcon is what GetIcon() returns when
   // all else fails.
   m_unknownIcon = GetBuiltinIcon("unknown");
   m_globalDataDir = globalDataDir;
   m_localDataDir = localDataDir;
   if ( !globalDataDir.empty() )
      m_GlobalDir = globalDataDir + "/icons";
   if ( !localDataDir.empty() )
      m_LocalDir = localDataDir + "/icons";

   if ( style == "default" || style == _("default") )
      SetSubDirectory(wxString());
   else
      SetSubDirectory(style);
}

void wxIconManager::SetSubDirectory(const wxString& style)
{
   if ( style == m_subDir )
      return;

   // Cache entries are kept by name with no mark of their style, so after a change the old ones
   // would still be returned.
   m_cache.clear();

   if ( style.empty() )
      m_subDir.clear();
   else
   {
      m_subDir = "/" + style;
      if ( !wxFileName::DirExists(m_GlobalDir + m_subDir) &&
           !wxFileName::DirExists(m_LocalDir + m_subDir) )
         m_subDir.clear();
   }

   AddIcon("ZFrame", "zframe");
   AddIcon("MainFrame", "MainFrame");
}

bool wxIconManager::FindInCache(const wxString& name, wxIcon& icon) const
{
   // Names are stored in lower case and compared exactly, so the caller has to lower its name
   // first. New entries go to the front, so the newest one wins should a name be there twice; icon
   // is left alone on a miss.
   for ( const IconData& data : m_cache )
   {
      if ( data.name == name )
      {
         icon = data.icon;
         return true;
      }
   }
   return false;
}

void wxIconManager::AddIcon(const wxString& name, const wxString& builtinName)
{
   wxIcon icon = GetBuiltinIcon(builtinName);
   if ( icon.IsOk() )
      m_cache.push_front(IconData{ name.Lower(), icon });
}

wxString wxIconManager::GetSearchPath() const
{
   // relative entries mean the data directories, never the working directory
   const wxString setting = zApp && zApp->GetProfile()
      ? GetOptionValue(zApp->GetProfile(), ZOPT_IconDirectory).GetText()
      : wxString(GetOptionDefault(ZOPT_IconDirectory));
   // With data directories /a and /b, "icons;/opt/x" becomes "/a/icons;/b/icons;/opt/x;". Empty
   // entries are dropped, and so is a relative one when neither data directory is known.
   wxString resolved;
   // The null escape character switches off escaping in wxSplit(), so a backslash in a directory
   // name stays as it is.
   for ( const wxString& entry : wxSplit(setting, ';', '\0') )
   {
      if ( entry.empty() )
         continue;
      if ( entry.StartsWith("/") )
         resolved << entry << ';';
      else
      {
         if ( !m_globalDataDir.empty() )
            resolved << m_globalDataDir << '/' << entry << ';';
         if ( !m_localDataDir.empty() )
            resolved << m_localDataDir << '/' << entry << ';';
      }
   }
   return resolved;
}

wxIcon wxIconManager::GetIcon(const wxString& nameOrig)
{
   wxLogTrace("iconload", "wxIconManager::GetIcon(%s) called...", nameOrig);

   const wxString name = nameOrig.Lower();
   wxIcon icon;
   if ( FindInCache(name, icon) )
   {
      wxLogTrace("iconload", "... icon was in the cache.");
      return icon;
   }

   if ( !m_GlobalDir.empty() )
   {
      PathFinder finder(GetSearchPath(), false);
      finder.AddPaths(m_GlobalDir, false, true);
      if ( !gs_lastIconDir.empty() )
         finder.AddPaths(gs_lastIconDir, false, true);
      if ( !m_LocalDir.empty() )
         finder.AddPaths(m_LocalDir, false, true);
      if ( m_subDir.length() > 1 )
      {
         finder.AddPaths(m_GlobalDir + m_subDir, false, true);
         if ( !m_LocalDir.empty() )
            finder.AddPaths(m_LocalDir + m_subDir, false, true);
      }

      for ( const char *ext : gs_extensions )
      {
         bool found = false;
         wxString path = finder.Find(nameOrig + ext, &found);
         if ( !found )
            path = finder.Find(name + ext, &found);
         if ( !found )
            continue;

         gs_lastIconDir = path.find('/') == wxString::npos ? wxString()
                                                           : path.BeforeLast('/');

         icon = wxIcon();
         if ( !icon.LoadFile(path, wxBITMAP_TYPE_ANY) || !icon.IsOk() )
         {
            icon = wxIcon();
            // The program's own reader gets a second try. It takes only .xpm files and returns
            // null for others, so icon then stays invalid and the loop goes on to the next
            // extension.
            if ( char **xpm = LoadImageXpm(path) )
            {
               icon = IconFromBitmap(wxBitmap(xpm));
               FreeImageData(xpm);
            }
         }

         if ( icon.IsOk() )
         {
            m_cache.push_front(IconData{ name, icon });
            wxLogTrace("iconload", "... icon found in '%s'", path);
            return icon;
         }
      }
   }

   // A built-in icon is returned without being put in the cache, so each request for it searches
   // the files again and one added later is still found.
   icon = GetBuiltinIcon(nameOrig);
   if ( icon.IsOk() )
   {
      wxLogTrace("iconload", "... icon found in the ressources.");
      return icon;
   }

   wxLogTrace("iconload", "... icon not found.");
   return m_unknownIcon;
}

wxBitmap wxIconManager::GetBitmap(const wxString& name)
{
   {
      wxLogNull noLog;
      // Here the built-in image comes before any file, the other way round from GetIcon(). A name
      // that is no built-in bitmap goes to GetIcon(), so in the end the unknown icon is returned
      // as a bitmap.
      wxBitmap bmp = GetBuiltinBitmap(name);
      if ( bmp.IsOk() )
         return bmp;
   }
   return wxBitmap(GetIcon(name));
}

wxIcon wxIconManager::GetIconFromMimeType(const wxString& mimeType, const wxString& ext)
{
   if ( zApp )
   {
      wxMimeTypesManager& mime = zApp->GetMimeManager();
      // The file type belongs to the caller; it is deleted below before the icon is tested, so
      // both ways out free it. The extension is asked for only when the MIME type is not known.
      wxFileType *type = mime.GetFileTypeFromMimeType(mimeType);
      if ( !type && !ext.empty() )
         type = mime.GetFileTypeFromExtension(ext);
      if ( type )
      {
         wxIconLocation location;
         wxIcon icon;
         if ( type->GetIcon(&location) && location.IsOk() )
         {
            wxLogNull noLog;
            icon = wxIcon(location);
         }
         delete type;
         if ( icon.IsOk() )
            return icon;
      }
   }

   wxIcon icon = GetIcon(mimeType);
   // IsSameAs() compares the shared data, not the pixels, so this recognises the copies of
   // m_unknownIcon that GetIcon() returns. With no file for "text/x-foo" that name fails, "text"
   // is tried and the built-in TEXT icon is found; a name with no slash keeps the unknown icon.
   if ( icon.IsSameAs(m_unknownIcon) )
   {
      const wxString primary = mimeType.find('/') == wxString::npos
                                  ? wxString() : mimeType.BeforeLast('/');
      if ( !primary.empty() )
         return GetIcon(primary);
   }
   return icon;
}

// ----------------------------------------------------------------------------
// image files
// ----------------------------------------------------------------------------

wxImage *wxIconManager::LoadImage(const wxString& filename, bool *success)
{
   EnsureImageHandlers();
   // The caller owns the image and gets one even when nothing could be read; success, or IsOk() on
   // the image, tells the two apart.
   wxImage *image = new wxImage;

   if ( !gs_imageTypesChecked )
   {
      gs_imageTypesChecked = true;
      for ( ImageType& t : gs_imageTypes )
      {
         if ( t.type != wxBITMAP_TYPE_ANY && !wxImage::FindHandler(t.type) )
            t.available = false;
      }
   }

   bool read = false;
   {
      wxLogNull noLog;
      for ( const ImageType& t : gs_imageTypes )
      {
         if ( t.available && image->LoadFile(filename, t.type) )
         {
            read = true;
            break;
         }
      }
   }

   if ( !read )
   {
      if ( char **xpm = LoadImageXpm(filename) )
      {
         wxBitmap bmp(xpm);
         FreeImageData(xpm);
         if ( bmp.IsOk() )
         {
            *image = bmp.ConvertToImage();
            read = image->IsOk();
         }
      }
   }

   if ( success )
      *success = read;
   return image;
}

// Returns a null-terminated array of strings in the form wxBitmap takes, each one allocated, to be
// released with FreeImageData(). Null stands for a different extension, a file that can't be
// opened, a missing header and a lack of memory alike.
char **wxIconManager::LoadImageXpm(const wxString& filename)
{
   wxLogTrace("iconload", "wxIconManager::LoadImage(%s) called...", filename);

   if ( wxFileName(filename).GetExt() != "xpm" )
      return nullptr;

   FILE *fp = fopen(filename.fn_str(), "rb");
   if ( !fp )
      return nullptr;

   size_t capacity = 100;
   size_t count = 0;
   char **lines = static_cast<char **>(malloc(capacity * sizeof(char *)));
   bool header = false;
   bool failed = !lines;

   std::string line;
   bool more = !failed;
   while ( more )
   {
      line.clear();
      int c;
      while ( (c = fgetc(fp)) != EOF && c != '\n' )
         line += char(c);
      more = c != EOF;
      if ( c == EOF && line.empty() )
         break;

      if ( count == 0 && line.find("/* XPM */") != std::string::npos )
         header = true;

      // The header may come on any line before the first string. If it is missing, the first
      // string is still stored and the next line stops the reading; a file that ends before that
      // is caught by the header test after the loop.
      if ( count > 0 && !header )
      {
         failed = true;
         break;
      }

      if ( line.empty() || line[0] != '"' )
         continue;

      // the text between the quotes, in 7 bits: one "_" for each other character
      std::string text;
      bool inSequence = false;
      for ( size_t n = 1; n < line.size() && line[n] != '"'; n++ )
      {
         const unsigned char b = line[n];
         if ( b < 0x80 )
         {
            text += char(b);
            inSequence = false;
         }
         else if ( b >= 0xc0 || !inSequence )
         {
            // A lead byte of 0xc0 or more gives the "_" and the bytes from 0x80 to 0xbf after it
            // add nothing, so c3 a9 becomes one "_" and a row keeps its count of characters. Such
            // a byte with no lead before it gets a "_" of its own.
            text += '_';
            inSequence = b >= 0xc0;
         }
      }

      // room for this line and the closing null entry
      if ( count + 2 > capacity )
      {
         // With room for 100, the 99th stored line still leaves a place for the null; the next one
         // needs 101 and the array grows to 150.
         const size_t bigger = capacity + capacity / 2;
         char **grown = static_cast<char **>(realloc(lines, bigger * sizeof(char *)));
         if ( !grown )
         {
            failed = true;
            break;
         }
         lines = grown;
         capacity = bigger;
      }
      lines[count] = strdup(text.c_str());
      if ( !lines[count] )
      {
         failed = true;
         break;
      }
      count++;
   }
   fclose(fp);

   // The null goes in on the failed paths too, because FreeImageData() stops only there. count has
   // not been raised for a line that could not be copied.
   if ( lines )
      lines[count] = nullptr;

   if ( failed || !header )
   {
      FreeImageData(lines);
      return nullptr;
   }

   // Should the shrinking fail, the old block is still valid and is returned instead.
   char **shrunk = static_cast<char **>(realloc(lines, (count + 1) * sizeof(char *)));
   return shrunk ? shrunk : lines;
}

// The strings come from strdup() and the array from malloc(), hence free() and not delete. Null is
// accepted, as LoadImageXpm() passes it when its first allocation failed.
void FreeImageData(char **data)
{
   if ( !data )
      return;
   for ( char **p = data; *p; p++ )
      free(*p);
   free(data);
}
// ----------------------------------------------------------------------------
// the application's one manager
// ----------------------------------------------------------------------------

void wxZApp::IconManagerDeleter::operator()(wxIconManager *manager) const
{
   delete manager;
}

wxIconManager *wxZApp::GetIconManager() const
{
   // The manager is made at the first call and takes the data directories from zApp then, so those
   // must be known by that time. It stays owned by the application: callers must not delete the
   // pointer.
   if ( !m_iconManager )
      m_iconManager.reset(new wxIconManager(wxString()));
   return m_iconManager.get();
}
