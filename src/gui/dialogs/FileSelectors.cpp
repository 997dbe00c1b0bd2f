// File and directory selectors that open where the user chose the last time
// for the same kind of request.
#include "gui/dialogs/ZDialogs.h"

#include "ZAppBase.h"
#include "gui/dialogs/PersistentControls.h"

#include <wx/confbase.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>

namespace
{

// the helper of a selector, or null when there is no configuration to use
std::unique_ptr<wxPHelper> MakeHelper(const wxString& configPath, const wxString& prefix,
                                      wxConfigBase *config)
{
   // A null config stands for the global one. Get(false) does not create one on demand, so a
   // program that has set none gets no helper and the selectors just remember nothing.
   if ( !config )
      config = wxConfigBase::Get(false);
   if ( !config )
      return nullptr;
   return std::make_unique<wxPHelper>(configPath, prefix, config);
}

// the proposed name: the caller's, with its extension unless it has it already
wxString NameWithExtension(const wxString& name, const wxString& ext)
{
   // The extension may come with or without its dot: for the name "report", both "txt" and ".txt"
   // give "report.txt", while "report.txt" is returned unchanged.
   wxString e = ext;
   if ( e.StartsWith(".") )
      e.erase(0, 1);
   // An empty name stays empty, so the dialog never proposes a bare ".txt".
   if ( name.empty() || e.empty() || name.EndsWith("." + e) )
      return name;
   return name + "." + e;
}

// the path of a closed dialog, the first one of a multiple selection
wxString ChosenPath(wxFileDialog *dialog)
{
   // GetPath() is meant for single selections; a dialog with wxFD_MULTIPLE has to be asked for its
   // whole list.
   if ( !dialog->HasFlag(wxFD_MULTIPLE) )
      return dialog->GetPath();

   wxArrayString paths;
   dialog->GetPaths(paths);
   return paths.empty() ? wxString() : paths[0];
}

} // anonymous namespace

// Runs the dialog modally and returns it still alive, so that the caller can take one path or many
// from it; null means the user cancelled. The caller owns the returned dialog and must call
// Destroy() on it, as wxPFileSelector() and wxPFilesSelector() do.
wxFileDialog *wxShowFileSelectorDialog(const wxString& configPath, const wxString& title,
                                       const wxString& defaultDir,
                                       const wxString& defaultName,
                                       const wxString& defaultExt,
                                       const wxString& wildcard, int flags,
                                       wxWindow *parent, wxConfigBase *config)
{
   // The path is required here, whereas wxPDirSelector() takes an empty one as a request to
   // remember nothing.
   wxCHECK_MSG( !configPath.empty(), nullptr, "configPath can't be empty" );

   std::unique_ptr<wxPHelper> persist = MakeHelper(configPath, "FilePrompts", config);
   const wxString keyName = persist ? persist->GetKey() : wxString();
   // Two entries are kept for each request: the file name under the helper's key and the directory
   // under the same key with "Path" appended.
   const wxString keyPath = keyName + "Path";
   const bool keep = (flags & ZFD_KEEP_DEFAULTS) != 0;

   wxString name = NameWithExtension(defaultName, defaultExt);
   wxString dir = defaultDir;
   if ( persist )
   {
      wxConfigBase *cfg = persist->GetConfig();
      // A stored value replaces the caller's default unless ZFD_KEEP_DEFAULTS is set and that
      // default is not empty. With the flag, the name "a.txt" and no directory, the name stays
      // "a.txt" but the directory is still read. Read() leaves the variable alone when the entry
      // does not exist, so the default survives a first use.
      if ( !(keep && !defaultName.empty()) )
         cfg->Read(persist->GetEntryPath(keyName), &name);
      if ( !(keep && !defaultDir.empty()) )
         cfg->Read(persist->GetEntryPath(keyPath), &dir);
   }

   // ZFD_KEEP_DEFAULTS is this program's own flag and is masked out, as wxFileDialog would take
   // its bit for a window style.
   auto *dialog = new wxFileDialog(parent, title, dir, name,
                                   wildcard.empty() ? wxString("*.*") : wildcard,
                                   flags & ~ZFD_KEEP_DEFAULTS);
   if ( dialog->ShowModal() != wxID_OK )
   {
      // Leaving here on a cancel keeps the stored name and directory as they were, since they are
      // written only further down.
      dialog->Destroy();
      return nullptr;
   }

   const wxString path = ChosenPath(dialog);

   // The entries are written only if ChangePath() succeeds, and RestorePath() must follow once
   // they are, so that later users of the same configuration object do not inherit the changed
   // path.
   if ( !path.empty() && persist && persist->ChangePath() )
   {
      // The path is split to match the two entries: "/home/u/a.txt" is stored as "a.txt" and
      // "/home/u". For a multiple selection the first file decides both.
      const wxFileName fn(path);
      wxConfigBase *cfg = persist->GetConfig();
      cfg->Write(persist->GetEntryPath(keyName), fn.GetFullName());
      cfg->Write(persist->GetEntryPath(keyPath), fn.GetPath());
      persist->RestorePath();
   }

   return dialog;
}

wxString wxPFileSelector(const wxString& configPath, const wxString& title,
                         const wxString& defaultDir, const wxString& defaultName,
                         const wxString& defaultExt, const wxString& wildcard, int flags,
                         wxWindow *parent, wxConfigBase *config)
{
   wxFileDialog *dialog = wxShowFileSelectorDialog(configPath, title, defaultDir,
                                                   defaultName, defaultExt, wildcard,
                                                   flags, parent, config);
   if ( !dialog )
      return wxString();

   // The path has to be copied out before Destroy(), after which the dialog must not be touched.
   const wxString path = ChosenPath(dialog);
   dialog->Destroy();
   return path;
}

size_t wxPFilesSelector(wxArrayString& paths, const wxString& configPath,
                        const wxString& title, const wxString& defaultDir,
                        const wxString& defaultName, const wxString& defaultExt,
                        const wxString& wildcard, int flags, wxWindow *parent,
                        wxConfigBase *config)
{
   // wxFD_MULTIPLE is added here, so callers need not pass it. On a cancel the function returns 0
   // and leaves the array as it was given, so the count and not the array tells whether files were
   // chosen.
   wxFileDialog *dialog = wxShowFileSelectorDialog(configPath, title, defaultDir,
                                                   defaultName, defaultExt, wildcard,
                                                   flags | wxFD_MULTIPLE, parent, config);
   if ( !dialog )
      return 0;

   dialog->GetPaths(paths);
   dialog->Destroy();
   return paths.size();
}

wxString wxPLoadExistingFileSelector(wxWindow *parent, const wxString& configPath,
                                     const wxString& title, const wxString& defaultDir,
                                     const wxString& defaultName,
                                     const wxString& defaultExt, const wxString& wildcard,
                                     wxConfigBase *config)
{
   // ZFD_KEEP_DEFAULTS is not among these fixed flags, so a remembered name or directory wins over
   // the defaults passed in.
   return wxPFileSelector(configPath, title, defaultDir, defaultName, defaultExt,
                          wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent, config);
}

wxString ZDialog_SaveFileRequester(wxWindow *parent, const wxString& configPath,
                                   const wxString& title, const wxString& defaultDir,
                                   const wxString& defaultName, const wxString& defaultExt,
                                   const wxString& wildcard, int flags,
                                   wxConfigBase *config)
{
   // The caller's flags are only added to, which lets ZFD_KEEP_DEFAULTS through to
   // wxShowFileSelectorDialog().
   return wxPFileSelector(configPath, title, defaultDir, defaultName, defaultExt,
                          wildcard, flags | wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent,
                          config);
}

wxString wxPDirSelector(const wxString& configPath, const wxString& message,
                        const wxString& defaultDir, wxWindow *parent,
                        wxConfigBase *config)
{
   std::unique_ptr<wxPHelper> persist;
   if ( !configPath.empty() )
      persist = MakeHelper(configPath, "DirPrompt", config);

   wxString dir = defaultDir;
   // The order of preference is the reverse of the file selectors': a directory given by the
   // caller wins, and the stored one is read only when there is none.
   if ( persist && dir.empty() )
      dir = persist->ReadString(wxString());

   wxDirDialog dialog(parent, message, dir, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
   const wxString chosen = dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
   // A cancelled dialog yields an empty string, which must not overwrite the remembered directory.
   if ( !chosen.empty() && persist )
      persist->Write(chosen);
   return chosen;
}

wxString ZDialog_FileRequester(const wxString& message, wxWindow *parent,
                               const wxString& path, const wxString& filename,
                               const wxString& extension, const wxString& wildcard,
                               bool save)
{
   CloseSplash();
   // Without an application object the parent stays null and the dialog opens unowned.
   if ( !parent && zApp )
      parent = zApp->GetTopLevelFrame();

   // an open dialog refuses a file that does not exist yet
   const int flags = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
   // Saving and loading use different configuration paths, so the directory of the last save does
   // not change where the next load starts.
   return wxPFileSelector(save ? "save" : "load", message, path, filename, extension,
                          wildcard, flags, parent);
}

wxString wxZUIServices::SaveFileRequester(const wxString& filename, wxWindow *parent,
                                          const wxString& confpath, const wxString& title)
{
   // Requests without a path of their own share the "save" entry, the same one
   // ZDialog_FileRequester() uses for saving.
   return ZDialog_SaveFileRequester(ZDialog_GetParentWindow(parent),
                                    confpath.empty() ? wxString("save") : confpath, title,
                                    wxString(), filename);
}
