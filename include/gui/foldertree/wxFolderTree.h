// The tree of configured folders: the facade a window embeds (wxFolderTree),
// the tree control itself (wxFolderTreeImpl) and its items (wxFolderTreeNode).
// Branches are built when first needed; every item shows its folder's decoded
// name, a status suffix and the colour of its most important state, which also
// travels up to its ancestors.
#ifndef GUI_WXFOLDERTREE_H
#define GUI_WXFOLDERTREE_H

#include "gui/dialogs/PersistentControls.h"

#include "MailFolder.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/treectrl.h>

#include <map>
#include <memory>
#include <vector>

class wxFolderTreeImpl;
class wxMenu;

/// The states a tree item shows, by importance.
enum FolderStatusKind
{
   Folder_Normal,
   Folder_Flagged,
   Folder_Unread,
   Folder_New
};

/// The icon name of a folder icon index (0 to 15); the empty name above.
wxString GetFolderIconName(size_t index);
size_t GetNumberOfFolderIcons();
/// The folder's own "Icon" when set, else the default of its type, else -1.
int GetFolderIconIndex(const ZFolder *folder);

/// A stored folder name as the tree shows it: decoded from IMAP's modified
/// UTF-7, or unchanged when it is not a valid such name.
wxString DecodeFolderName(const wxString& name);

/// Checks the status of every openable folder below the start folder (not the
/// start itself), innermost first, asking whether to go on after a failure; the
/// number of folders updated.
int UpdateFolderStatus(ZFolder *start, wxWindow *parent);

// ----------------------------------------------------------------------------
// the facade
// ----------------------------------------------------------------------------

class wxFolderTree
{
public:
   wxFolderTree(wxWindow *parent, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
   virtual ~wxFolderTree();

   /// Creates the tree control below the parent and selects the home folder;
   /// true when one was selected.
   bool Init(wxWindow *parent, wxWindowID id = wxID_ANY,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

   wxWindow *GetWindow() const;
   wxFolderTreeImpl *GetTreeCtrl() const { return m_tree; }

   /// The folder of the current item with a reference, or null.
   ZFolder *GetSelection() const;
   /// Selects the folder's item, building branches on the way.
   bool SelectFolder(ZFolder *folder);
   /// The next folder after the current one with unread messages, or null.
   ZFolder *FindNextUnreadFolder(bool next = true);

   /// Enables the folder commands of the menu for the folder.
   void UpdateMenu(wxMenu *menu, const ZFolder *folder);
   /// Carries out a folder command on the current folder; false for other ids.
   bool ProcessMenuCommand(int id);

   // the operations; "taken" folders come with a reference released here
   virtual void OnSelectionChange(ZFolder *oldsel, ZFolder *newsel);
   virtual void OnOpenHere(ZFolder *folder);
   virtual void OnOpen(ZFolder *folder);
   virtual void OnView(ZFolder *folder);
   virtual void OnBrowseSubfolders(ZFolder *folder);
   virtual void OnProperties(ZFolder *folder);
   virtual ZFolder *OnCreate(ZFolder *parent);
   virtual bool OnDelete(ZFolder *folder, bool removeOnly);
   virtual bool OnRename(ZFolder *folder, const wxString& folderNewName,
                         const wxString& mboxNewName);
   virtual bool OnMove(ZFolder *folder, ZFolder *newParent);
   virtual void OnClear(ZFolder *folder);
   virtual bool OnClose(ZFolder *folder);
   virtual void OnUpdate(ZFolder *folder);
   virtual bool OnDoubleClick();

private:
   wxFolderTreeImpl *m_tree = nullptr;

   wxFolderTree(const wxFolderTree&) = delete;
   wxFolderTree& operator=(const wxFolderTree&) = delete;
};

// ----------------------------------------------------------------------------
// the tree control
// ----------------------------------------------------------------------------

/// The data of one item: the folder (one reference), its own state and how many
/// children show each state.
class wxFolderTreeNode : public wxTreeItemData
{
public:
   wxFolderTreeNode(wxFolderTreeImpl *tree, ZFolder *folder, wxFolderTreeNode *parent);
   ~wxFolderTreeNode() override;

   ZFolder *GetFolder() const { return m_folder; }
   wxFolderTreeNode *GetParent() const { return m_parent; }

   /// The decoded name.
   const wxString& GetName() const { return m_shownName; }

   FolderStatusKind GetShownStatus() const;
   FolderStatusKind GetOwnStatus() const { return m_status; }
   void SetStatus(wxFolderTreeImpl *tree, const MailFolderStatus& status);
   void UpdateShownStatus(wxFolderTreeImpl *tree, FolderStatusKind prevShown);
   void OnChildStatusChange(wxFolderTreeImpl *tree, FolderStatusKind prevKind,
                            FolderStatusKind newKind);
   /// How many children (or, for the root, top-level folders) show the state.
   unsigned GetChildCount(FolderStatusKind kind) const
      { return kind == Folder_Normal ? 0 : m_counts[kind - 1]; }

   bool WasExpanded() const { return m_expanded; }
   void SetExpanded(bool expanded) { m_expanded = expanded; }

   /// The status suffix of the item's text ("" when none is shown).
   wxString GetStatusSuffix(const MailFolderStatus& status) const;

private:
   friend class wxFolderTreeImpl;

   ZFolder *m_folder;
   wxFolderTreeNode *m_parent;
   wxString m_shownName;
   // the full name the tree's index knows this node under
   wxString m_key;
   // the index outlives the control's own destruction of its items
   std::shared_ptr<std::map<wxString, wxTreeItemId>> m_index;
   FolderStatusKind m_status = Folder_Normal;
   unsigned m_counts[3] = { 0, 0, 0 };
   bool m_expanded = false;
};

class wxFolderTreeImpl : public wxPTreeCtrl, public ZEventReceiver
{
public:
   wxFolderTreeImpl(wxFolderTree *sink, wxWindow *parent, wxWindowID id,
                    const wxPoint& pos, const wxSize& size);
   ~wxFolderTreeImpl() override;

   wxFolderTree *GetSink() const { return m_sink; }

   /// The item's folder, borrowed.
   ZFolder *GetFolderFromTreeItem(const wxTreeItemId& item) const;
   wxFolderTreeNode *GetNode(const wxTreeItemId& item) const;
   /// The item of the folder, building (not expanding) branches on the way;
   /// invalid when the folder is not shown.
   wxTreeItemId GetTreeItemFromName(const wxString& fullName);

   /// Creates the children of the item once.
   void BuildChildren(const wxTreeItemId& item);
   /// Builds the children of the item afresh, keeping the expanded branches.
   void ReopenBranch(const wxTreeItemId& item);

   /// The folder shown in the attached view, in bold; empty: none.
   void SetOpenFolderName(const wxString& fullName);
   const wxString& GetOpenFolderName() const { return m_openFolderName; }

   void UpdateColours();
   void UpdateIcon(const wxTreeItemId& item, bool temporarily);
   void RestoreIcon(const wxTreeItemId& item);

   /// The node last reported as selected, null when none.
   wxFolderTreeNode *GetCurrentNode() const { return m_current; }
   /// Makes the item current and selects it natively.
   void SelectItemAndReport(const wxTreeItemId& item);

   /// Carries out a folder command on the current folder; false for other ids.
   bool DoProcessMenuCommand(int id);
   /// False, after saying why, for the inbox, the root and the program's own folders.
   bool CanRenameFolder(const ZFolder *folder) const;
   /// Selects the next (or previous) shown folder with unread messages.
   bool GoToNextUnreadFolder(bool forward = true);

   bool ShowsHidden() const { return m_showHidden; }

   /// Selects the folder named by "FTreeHome"; false when none is set or shown.
   bool SelectHomeFolder();
   /// As SelectHomeFolder(), saying so when there is no home folder.
   void GoToHomeFolder();
   /// Puts the dragged folder before next, after prev (either may be
   /// invalid), giving the siblings "Index" values where needed.
   void ReorderItem(const wxTreeItemId& dragged, const wxTreeItemId& prev,
                    const wxTreeItemId& next);
   /// The popup menu last shown for the root or for other folders, if any.
   wxMenu *GetPopupMenu(bool root) const { return root ? m_menuRoot : m_menu; }

   /// The main frame's icon follows whether a top-level folder has new mail.
   void OnRootNewMail(bool hasNew);

   // ZEventReceiver
   bool OnZEvent(ZEventData& event) override;

private:
   friend class wxFolderTreeNode;

   wxFolderTreeNode *AddNode(ZFolder *folder, wxFolderTreeNode *parent, int pos = -1);
   void OnTreeExpanding(wxTreeEvent& event);
   void OnTreeSelect(wxTreeEvent& event);
   // the current folder for the accessibility layer
   void TellAccessible();
   void OnTreeActivate(wxTreeEvent& event);
   void OnTreeDelete(wxTreeEvent& event);
   void BindInteraction();
   void OnChar(wxKeyEvent& event);
   void OnTreeKeyDown(wxTreeEvent& event);
   void OnBeginLabelEdit(wxTreeEvent& event);
   void OnEndLabelEdit(wxTreeEvent& event);
   void OnIdle(wxIdleEvent& event);
   void OnContextMenu(wxContextMenuEvent& event);
   void ShowPopupMenu(const wxPoint& pos);
   void OnTreeBeginDrag(wxTreeEvent& event);
   void OnTreeEndDrag(wxTreeEvent& event);
   void InstallDropTarget();

   bool OnFolderTreeChange(const ZEventFolderTreeChangeData& event);
   bool OnFolderStatus(const wxString& fullName);
   bool OnOptionsChange(const ZEventOptionsChangeData& event);

   wxFolderTree *m_sink;
   wxFolderTreeNode *m_current = nullptr;
   ZEventManager::Handle m_evtTree = nullptr, m_evtOptions = nullptr,
                         m_evtStatus = nullptr, m_evtClosed = nullptr;
   wxString m_openFolderName;
   wxString m_currentName;
   std::vector<std::pair<wxTreeItemId, int>> m_changedIcons;
   bool m_showHidden = false;
   bool m_currentHidden = false;
   wxString m_fgColour, m_bgColour;
   wxTreeItemId m_boldItem;
   std::shared_ptr<std::map<wxString, wxTreeItemId>> m_index;
   // the popup menus, made on first use
   wxMenu *m_menu = nullptr, *m_menuRoot = nullptr;
   // while a right click selects: reports wait until its menu closed
   bool m_suppressSelectionReports = false;
   ZFolder *m_previousFolder = nullptr;
   // an in-place rename shows the bare name; the status suffix comes back after
   wxTreeItemId m_editedItem;
   wxString m_editedSuffix;
   wxTreeItemId m_draggedItem;
   // folders whose missing status was asked for in this dispatch
   std::vector<wxString> m_counting;
};

#endif // GUI_WXFOLDERTREE_H
