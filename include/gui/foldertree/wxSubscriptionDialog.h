// Bringing a server's or a directory's folders into the folder tree: all at
// once, or chosen in a tree of the server's folders listed level by level.
#ifndef GUI_WXSUBSCRIPTIONDIALOG_H
#define GUI_WXSUBSCRIPTIONDIALOG_H

#include "ListReceiver.h"
#include "ZFolder.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/folderview/FolderViewDialogs.h"

#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <map>
#include <set>

class ASMailFolder;
class ZProgressInfo;
class wxButton;
class wxStaticBox;
class wxSubscriptionDialog;

/// Offers to add all subfolders or to choose them; false when the folder
/// cannot have subfolders or cannot be opened.
bool ShowFolderSubfoldersDialog(ZFolder *folder, wxWindow *parent);

/// Lists every level below the folder and makes the entries that are missing;
/// the number of folders the listing reported.
long AddAllSubfoldersToTree(ZFolder *folder, ASMailFolder *asmf);

/// The components of a listed name split at the server's delimiter, or false
/// (logged) when one of them could not be a tree entry of its own: empty, "."
/// or "..", or holding the tree's "/".
bool SplitListedName(const wxString& name, wxChar delimiter, wxArrayString *components);
/// Whether one component of a listed name may name a folder, as SplitListedName
/// has it; a warning naming the whole name when not.
bool IsListedComponent(const wxString& component, const wxString& name);

/// The longest time a listing may take: a server still listing is cut off after
/// it, and the waiting loop gives up (FolderListing_SetTimeLimit).
void SetListingTimeLimit(long ms);

/// Raw name and attributes of a listed folder.
class SubfoldersTreeItemData : public wxTreeItemData
{
public:
   SubfoldersTreeItemData(long attributes, const wxString& name)
      : m_attributes(attributes), m_name(name) { }

   long GetAttributes() const { return m_attributes; }
   void SetAttributes(long attributes) { m_attributes = attributes; }
   const wxString& GetName() const { return m_name; }

private:
   long m_attributes;
   wxString m_name;
};

class wxSubfoldersTree : public wxTreeCtrl, public ListEventReceiver
{
public:
   wxSubfoldersTree(wxWindow *parent, ZFolder *folder, ASMailFolder *asmf);
   ~wxSubfoldersTree() override;

   /// The item of the listed name below the item being expanded, made when
   /// missing; invalid for an empty name.
   wxTreeItemId OnNewFolder(const wxString& name);

   void OnListFolder(const wxString& name, wxChar delimiter, long attributes) override;
   void OnNoMoreFolders() override;

   wxChar GetDelimiter() const { return m_chDelimiter; }
   /// The browsed folder's name that the root item stands for; empty for a
   /// whole server, whose root shows a label of its kind.
   const wxString& GetRootName() const { return m_rootName; }
   /// Whether the item shows in bold: a folder not in the folder tree yet.
   bool IsShownBold(const wxTreeItemId& item) const;
   /// Whether the item's listing ran and gave nothing (or failed).
   bool IsListing() const { return m_idParent.IsOk(); }

private:
   void OnTreeExpanding(wxTreeEvent& event);

   ZFolder *m_folder;
   ZFolder *m_folderCur = nullptr;
   ASMailFolder *m_asmf;
   ZFolderType m_type;
   // bold is the tree's own font; the root and the entries there already have
   // this one
   wxFont m_fontNormal;
   wxString m_reference;
   wxChar m_chDelimiter = 0;
   wxString m_rootName;          // what the root stands for (empty: a whole server)
   size_t m_nFolders = 0;
   ZProgressInfo *m_progress = nullptr;
   wxTreeItemId m_idParent;
   // the children of the item being expanded, for a sorted lookup
   std::map<wxString, wxTreeItemId> m_children;
   // the names of the tree's entries at the level being listed
   std::set<wxString> m_existing;
};

/// The find field: Tab completes the typed name before it moves on.
class wxFolderNameTextCtrl : public wxTextCtrl
{
public:
   wxFolderNameTextCtrl(wxWindow *parent, wxSubscriptionDialog *dlg);

private:
   void OnKeyDown(wxKeyEvent& event);

   wxSubscriptionDialog *m_dlg;
};

class wxSubscriptionDialog : public wxManuallyLaidOutDialog
{
public:
   wxSubscriptionDialog(wxWindow *parent, ZFolder *folder, ASMailFolder *asmf);
   ~wxSubscriptionDialog() override;

   bool TransferDataFromWindow() override;

   wxSubfoldersTree *GetTree() const { return m_tree; }

   /// Tab in the find field: true when it completed the text.
   bool OnComplete();

private:
   friend class wxFolderNameTextCtrl;

   void OnTreeExpanded(wxTreeEvent& event);
   void OnTreeSelect(wxTreeEvent& event);
   void OnText(wxCommandEvent& event);
   void OnAddAll(wxCommandEvent& event);
   void SelectBestMatch(const wxString& text);

   ZFolder *m_folder;
   ZFolderType m_type;
   ASMailFolder *m_asmf;
   wxStaticBox *m_box;
   wxSubfoldersTree *m_tree;
   wxFolderNameTextCtrl *m_textFind;
   bool m_settingFromProgram = false;
   bool m_textChanged = false;
   wxString m_completion;
   wxString m_rootText;
};

#endif // GUI_WXSUBSCRIPTIONDIALOG_H
