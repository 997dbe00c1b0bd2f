// The address book editor window: the tree of the opened books on the left,
// the pages of the selected entry on the right.
#ifndef GUI_ADBFRAME_H
#define GUI_ADBFRAME_H

#include "ZEvent.h"
#include "adb/AdbEditorState.h"
#include "gui/frame/wxZFrame.h"

#include <wx/treebase.h>

class AdbDataProvider;
class AdbTreeElement;
class AdbTreeEntry;
class AdbTreeNode;
class AdbTreeRoot;
class wxAdbNotebook;
class wxAdbTree;
class wxButton;
class wxComboBox;
class wxTreeEvent;

/// Opens an address book editor and remembers that one is open ("ShowAdb").
void ShowAdbFrame(wxFrame *parent);

class wxAdbEditFrame : public wxZFrame, public ZEventReceiver
{
public:
   explicit wxAdbEditFrame(wxFrame *parent);
   ~wxAdbEditFrame() override;

   /// The number of editor windows in existence.
   static int GetCount();

   bool OnMenuCommand(int id) override;
   /// The main frame closing: the program ends with the window open; a new
   /// book made elsewhere (802) joins the tree.
   bool OnZEvent(ZEventData& event) override;
   void MakeToolBar() override;
   void MakeStatusBar() override;

   /// The selection when it is a node, else its parent.
   AdbTreeNode *GetCurNode() const;
   /// The selection, which must be an entry.
   AdbTreeEntry *GetEntry() const;
   AdbTreeElement *GetCurrent() const { return m_current; }
   AdbTreeRoot *GetRoot() const { return m_root; }
   AdbEditorCommandState GetCommandState() const;

   /// The element at the path (from the root, or relative to GetCurNode()),
   /// expanding the nodes on the way; none after the error.
   AdbTreeElement *ExpandBranch(const wxString& path);
   /// Selects the element at the path and scrolls to it; false when not found.
   bool GoTo(const wxString& path);
   /// Shows a new element under its parent.
   void AddNewTreeElement(AdbTreeElement *element);

   // the commands
   void DoCreateNode();
   void DoDeleteNode(bool ask);
   void DoCopy();
   void DoPaste();
   void DoFind();
   void FindMatches(const wxString& text, AdbTreeNode *node);
   void AdvanceToNextFound();
   void DoUndoChanges();
   void DoShowAdbProperties();
   void DoGoTo();
   void DoFindDialog();

   /// Adds the book to the tree and the book list; false when it is listed
   /// already or can't be opened.
   bool OpenAdb(const wxString& name, AdbDataProvider *provider,
                const wxString& providerName);
   /// Asks for the kind and name of a book and opens (or creates) it.
   bool CreateOrOpenAdb(bool create);
   void ImportAdb();
   void ExportAdb();
   void ImportVCardEntry();
   void ExportVCardEntry();

   /// Adds the paths of the deepest expanded branches below the node.
   bool CollectExpandedBranches(AdbTreeNode *node);

   wxAdbTree *GetTree() const { return m_tree; }
   wxAdbNotebook *GetNotebook() const { return m_notebook; }
   wxComboBox *GetLookup() const { return m_lookup; }
   const wxArrayString& GetBooks() const { return m_settings.books; }
   const wxArrayString& GetFoundPaths() const { return m_found; }

private:
   void RestoreSettings1();
   void RestoreSettings2();
   void SaveSettings();
   void ShowElement(AdbTreeElement *element);
   bool CanDo(int id) const;

   void OnTreeSelChanged(wxTreeEvent& event);
   void OnTreeExpanding(wxTreeEvent& event);
   void OnTreeExpandedOrCollapsed(wxTreeEvent& event);
   void OnUpdateUI(wxUpdateUIEvent& event);
   void OnLookupText(wxCommandEvent& event);
   void OnLookupEnter(wxCommandEvent& event);
   void OnButton(wxCommandEvent& event);
   void OnActivate(wxActivateEvent& event);

   wxAdbTree *m_tree = nullptr;
   wxAdbNotebook *m_notebook = nullptr;
   wxComboBox *m_lookup = nullptr;
   AdbTreeRoot *m_root = nullptr;
   AdbTreeElement *m_current = nullptr;
   AdbTreeElement *m_clipboard = nullptr;

   AdbEditorSettings m_settings;
   wxArrayString m_found;
   int m_foundIndex = -1;
   wxString m_findText;
   bool m_searched = false;
   bool m_lookupText = true;
   bool m_programEnding = false;
   ZEventManager::Handle m_closeHandle = nullptr;
   ZEventManager::Handle m_newAdbHandle = nullptr;
};

#endif // GUI_ADBFRAME_H
