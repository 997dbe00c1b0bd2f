// The main frame of the program: the folder tree beside the view of the folder
// chosen in it, the full menu bar, the main tool bar with the identity choice.
#ifndef GUI_WXMAINFRAME_H
#define GUI_WXMAINFRAME_H

#include "gui/frame/wxZFrame.h"

#include "ZEvent.h"

#include <memory>
#include <vector>

class wxMainFolderTree;
class wxMainFolderView;
class wxFolderTree;
class wxFolderView;
class wxMenu;
class wxPSplitterWindow;
class MailFolder;
class ZFolder;
class ZPowerMonitor;

class wxMainFrame : public wxZFrame
{
public:
   wxMainFrame(const wxString& name, wxFrame *parent = nullptr);
   ~wxMainFrame() override;

   /// Shows the configured folder in the frame's folder view.
   bool OpenFolder(ZFolder *folder, bool readOnly = false);

   /// Appends an entry to "&Tools", creating that menu first.
   void AddModulesMenu(const wxString& label, const wxString& help, int id);
   /// Appends a submenu to "&Tools"; -1 takes a fresh id.
   void AddModulesMenu(const wxString& label, const wxString& help, wxMenu *submenu,
                       int id = -1);

   /// The full name of the folder shown, empty when none.
   const wxString& GetShownFolderName() const { return m_folderName; }
   void ForgetShownFolder() { m_folderName.clear(); }

   wxFolderTree *GetFolderTree() const;
   wxFolderView *GetFolderView() const;

   /// Enables the "&Folder" menu's entries for the folder.
   void UpdateFolderMenuUI(ZFolder *folder);

   /// The window icon by its icon manager name.
   void SetFrameIcon(const wxString& name);
   const wxString& GetFrameIconName() const { return m_iconName; }

   // wxZFrame
   Profile *GetFolderProfile() const override;
   void MakeToolBar() override;
   void MakeStatusBar() override;
   /// What the application asks before the program ends.
   bool CanClose() const override;

   /// Before the system sleeps: the shown and the monitored folders are
   /// suspended to be resumed after it, the other opened ones closed.
   void OnPowerSuspended();
   /// After the system woke up: waits a little for the network, then resumes
   /// the suspended folders and announces each.
   void OnPowerResume();

protected:
   void OnClosing() override;

private:
   void OnCommandEvent(wxCommandEvent& event);
   void OnFolderCommand(int id);
   void OnIdle(wxIdleEvent& event);
   void OnUpdateUIEnableIfHasFolder(wxUpdateUIEvent& event);
   void OnUpdateUIEnableIfHasPreview(wxUpdateUIEvent& event);
   void OnIdentChange(wxCommandEvent& event);
   wxMenu *GetModulesMenu();
   void StartPowerMonitor();
   void StopPowerMonitor();

   wxMainFolderTree *m_FolderTree = nullptr;
   wxMainFolderView *m_FolderView = nullptr;
   wxPSplitterWindow *m_splitter = nullptr;
   wxString m_folderName;
   wxMenu *m_ModulesMenu = nullptr;
   wxString m_iconName;
   // what the menus were last switched to; the first check compares with on
   bool m_hadFolder = true, m_hadMessage = true;
   std::unique_ptr<ZPowerMonitor> m_powerMonitor;
   // suspended before the system slept, each with a reference
   std::vector<MailFolder *> m_foldersToResume;
};

#endif // GUI_WXMAINFRAME_H
