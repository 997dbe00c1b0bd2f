// Icons and bitmaps by name: the cache, then image files in the icon
// directories (so that a user or an installation can replace any image), then
// the images built into the program, and a fallback icon when all fail.
#ifndef GUI_WXICONMANAGER_H
#define GUI_WXICONMANAGER_H

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

#include <list>

class wxImage;

class wxIconManager
{
public:
   /// The icon directories below the application's data directories.
   explicit wxIconManager(const wxString& style = wxString());
   /// The icon directories below the data directories given (tests).
   wxIconManager(const wxString& style, const wxString& globalDataDir,
                 const wxString& localDataDir);
   ~wxIconManager();

   /// Uses the icons of a style (a sub-directory of the icon directories).
   void SetSubDirectory(const wxString& style);

   /// Never invalid: the fallback when nothing is found.
   wxIcon GetIcon(const wxString& name);
   wxBitmap GetBitmap(const wxString& name);
   /// The system's icon of the type (or the extension), else ours by name and
   /// then by its primary type.
   wxIcon GetIconFromMimeType(const wxString& mimeType, const wxString& ext = wxString());

   /// The fallback icon, "unknown".
   const wxIcon& GetFallbackIcon() const { return m_unknownIcon; }

   bool FindInCache(const wxString& name, wxIcon& icon) const;
   /// Caches a built-in icon under the name.
   void AddIcon(const wxString& name, const wxString& builtinName);

   /// Reads any image file; the caller deletes the result, empty when nothing
   /// could be read.
   static wxImage *LoadImage(const wxString& filename, bool *success = nullptr);
   /// Our own reader of ".xpm" files: the quoted lines, ended by a null entry,
   /// to be freed with FreeImageData(); null when the file is none.
   static char **LoadImageXpm(const wxString& filename);

   /// The built-in images by name, case not looked at; invalid when none.
   static wxIcon GetBuiltinIcon(const wxString& name);
   static wxBitmap GetBuiltinBitmap(const wxString& name);
   /// The names of the built-in icons and bitmaps.
   static const char *const *GetBuiltinIconNames(size_t *count);
   static const char *const *GetBuiltinBitmapNames(size_t *count);

private:
   struct IconData
   {
      wxString name;   // lower case
      wxIcon icon;
   };

   void Init(const wxString& style, const wxString& globalDataDir,
             const wxString& localDataDir);
   /// The icon directories along which files are searched, in search order.
   wxString GetSearchPath() const;

   std::list<IconData> m_cache;
   wxIcon m_unknownIcon;
   wxString m_subDir;
   wxString m_globalDataDir, m_localDataDir;
   wxString m_GlobalDir, m_LocalDir;
};

/// Frees what wxIconManager::LoadImageXpm() returned.
void FreeImageData(char **data);

#endif // GUI_WXICONMANAGER_H
