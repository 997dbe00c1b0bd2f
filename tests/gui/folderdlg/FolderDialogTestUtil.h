// What the folder dialog tests share: running the create and properties
// dialogs with a script inside, their access page, and the configuration file
// read back as written.
#ifndef ZMTEST_FOLDERDIALOGTESTUTIL_H
#define ZMTEST_FOLDERDIALOGTESTUTIL_H

#include "../frames/FrameTestUtil.h"

// before Xlib, whose macros would break them
#include "Options.h"
#include "Password.h"
#include "Profile.h"
#include "ZFolder.h"
#include "gui/foldertree/FolderDialogs.h"
#include "gui/dialogs/ZWizard.h"

#include <wx/wizard.h>

#include <functional>
#include <set>
#include <string>

#include "../options/OptionsTestUtil.h"

namespace zmtest
{

const char *const CREATE_TITLE = "Zelmarin: Create new folder";
const char *const PROPERTIES_TITLE = "Zelmarin: Folder properties";
const char *const WIZARD_TITLE = "Create a new folder";

inline wxFolderPropertiesPage *AccessOf(wxDialog *dlg)
{
   auto *folderDlg = dynamic_cast<wxFolderBaseDialog *>(dlg);
   return folderDlg ? folderDlg->GetAccessPage() : nullptr;
}

inline wxTextCtrl *NameOf(wxDialog *dlg)
{
   auto *folderDlg = dynamic_cast<wxFolderBaseDialog *>(dlg);
   return folderDlg ? folderDlg->GetNameCtrl() : nullptr;
}

/// The create dialog below the parent (empty: the root), the script run in it;
/// the folder made, with a reference, or null.
inline ZFolder *RunCreateDialog(AppSession& s, const wxString& parent,
                                const DialogScript::Script& script, bool *ran = nullptr)
{
   ZFolder_obj parentFolder(ZFolder::Get(parent));
   DialogScript run(s, CREATE_TITLE, Ending(script));
   wxFolderCreateDialog dlg(s.MainFrame(), parentFolder.Get());
   ZFolder *made = ShowFolderDialog(&dlg, -1);
   if ( ran )
      *ran = run.Ran();
   return made;
}

/// The properties dialog of the folder with the script run in it; whether it
/// was accepted.
inline bool RunPropertiesDialog(AppSession& s, const wxString& folder,
                                const DialogScript::Script& script)
{
   ZFolder_obj f(ZFolder::Get(folder));
   if ( !f )
      return false;
   DialogScript run(s, PROPERTIES_TITLE, Ending(script));
   const bool ok = ShowFolderPropertiesDialog(f.Get(), s.MainFrame());
   EXPECT_TRUE(run.Ran());
   return ok;
}

/// Waits until the dialog's OK button shows the state.
inline bool OkEnabled(AppSession& s, wxDialog *dlg, bool enabled)
{
   wxWindow *ok = dlg->FindWindow(wxID_OK);
   return ok && s.WaitUntil([&] { return ok->IsEnabled() == enabled; }, 2000, true);
}

/// The whole configuration file as "group/key=value" lines, sorted.
inline std::set<std::string> ConfigLines(const std::string& path)
{
   Profile::FlushAll();
   wxFileConfig conf(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
   conf.SetExpandEnvVars(false);
   std::set<std::string> lines;
   std::function<void(const wxString&)> walk = [&](const wxString& group) {
      conf.SetPath(group);
      wxString name;
      long cookie;
      for ( bool more = conf.GetFirstEntry(name, cookie); more;
            more = conf.GetNextEntry(name, cookie) )
         lines.insert(((group == "/" ? wxString() : group) + "/" + name + "=" + conf.Read(name, wxString())).ToStdString());
      std::vector<wxString> groups;
      for ( bool more = conf.GetFirstGroup(name, cookie); more;
            more = conf.GetNextGroup(name, cookie) )
         groups.push_back(name);
      for ( const wxString& g : groups )
         walk(group == "/" ? "/" + g : group + "/" + g);
      conf.SetPath(group);
   };
   walk("/");
   return lines;
}

/// The lines one below the other, for messages and comparisons.
inline std::string Joined(const std::set<std::string>& lines)
{
   std::string all;
   for ( const std::string& l : lines )
      all += l + "\n";
   return all;
}

/// What is in after and not in before (added or changed lines), skipping
/// the window geometry and remembered page the dialogs keep.
inline std::set<std::string> Added(const std::set<std::string>& before,
                                   const std::set<std::string>& after)
{
   std::set<std::string> added;
   for ( const std::string& line : after )
   {
      if ( before.count(line) || line.find("/Frames/") != std::string::npos ||
           line.find("/Persistent_Options/") != std::string::npos )
         continue;
      added.insert(line);
   }
   return added;
}

} // namespace zmtest

#endif // ZMTEST_FOLDERDIALOGTESTUTIL_H
