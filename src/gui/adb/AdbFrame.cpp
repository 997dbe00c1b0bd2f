// The address book editor window: the tree of the opened books, the pages of
// the selected entry, the commands of its menus, tool bar, buttons and keys,
// and the state it leaves for its next opening.
#include "gui/adb/AdbFrame.h"
#include "gui/adb/AdbEditDialogs.h"
#include "gui/adb/AdbImportDialogs.h"
#include "gui/adb/AdbNotebook.h"
#include "gui/adb/AdbTree.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "AdbExporter.h"
#include "AdbImporter.h"
#include "AdbManager.h"
#include "adb/AdbFileFormat.h"
#include "adb/AdbImport.h"
#include "adb/AdbModel.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/MenuDefs.h"
#include "gui/frame/wxIconManager.h"

#include <wx/busyinfo.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
// Runs the address book editor window: a tree of books, groups and entries beside a notebook that
// edits the selected entry. The constructor binds the events before it restores the saved branches
// and selection, since these pass through the same tree handlers. Menu items, buttons and the
// look-up field lead to the Do methods, most of which work on m_current; a selection change moves
// m_current and hands the entry to the notebook. Elements get tree items only once their parent
// has been expanded, so GetId can be invalid. The destructor stores the state while the tree still
// exists.
enum
{
   ID_Tree = 1000,
   ID_Notebook = 1001,
   ID_Lookup = 1002,
   ID_New = 1003,
   ID_Delete = 1004,
   ID_Cancel = 1005
};

wxString Capitalized(const wxString& text)
{
   return text.empty() ? text : text.Left(1).Upper() + text.Mid(1);
}
} // namespace

void ShowAdbFrame(wxFrame *parent)
{
   // The pointer is not kept, as a wxWidgets frame deletes itself when it is closed. The option
   // written next records that the editor is open; the destructor clears it again unless the
   // program is ending.
   new wxAdbEditFrame(parent);
   if ( zApp && zApp->GetProfile() )
      zApp->GetProfile()->writeEntry(GetOptionName(ZOPT_ShowAdb), 1L);
}

int wxAdbEditFrame::GetCount()
{
   return AdbEditorWindowCount();
}

wxAdbEditFrame::wxAdbEditFrame(wxFrame *parent)
   : wxZFrame("adbedit", parent)
{
   // Counted here and taken off at the end of the destructor; GetCount reports the total.
   AdbCountEditorWindow(1);
   m_closeHandle = ZEventManager::Register(*this, ZEventId_MainFrameClose);
   m_newAdbHandle = ZEventManager::Register(*this, ZEventId_NewADB);

   AddFileMenu();
   wxMenuBar *menubar = GetMenuBar();
   AppendMenuFromTable(menubar, 292, 303, _("&Book"));
   AppendMenuFromTable(menubar, 303, 312, _("&Edit"));
   AppendMenuFromTable(menubar, 312, 316, _("&Find"));
   AddViewMenu();
   AddHelpMenu();
   InitToolAndStatusBars();

   wxPanel *panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL, "panel");
   wxBoxSizer *columns = new wxBoxSizer(wxHORIZONTAL);

   wxBoxSizer *left = new wxBoxSizer(wxVERTICAL);
   wxBoxSizer *lookupRow = new wxBoxSizer(wxHORIZONTAL);
   lookupRow->Add(new wxStaticText(panel, wxID_ANY, _("&Lookup:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
   m_lookup = new wxPTextEntry("AdbEditor/FindKey", panel, ID_Lookup, wxString(),
                               wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
   lookupRow->Add(m_lookup, 1, wxEXPAND);
   left->Add(lookupRow, 0, wxEXPAND | wxTOP, 5);
   m_tree = new wxAdbTree(this, panel, ID_Tree);
   left->Add(m_tree, 1, wxEXPAND | wxTOP, 5);
   columns->Add(left, 2, wxEXPAND | wxLEFT | wxBOTTOM, 5);

   wxBoxSizer *right = new wxBoxSizer(wxVERTICAL);
   wxStaticBox *placeholder = new wxStaticBox(panel, wxID_ANY, wxString(),
                                              wxDefaultPosition, wxDefaultSize, 0,
                                              "groupBox");
   wxStaticBoxSizer *empty = new wxStaticBoxSizer(placeholder, wxVERTICAL);
   empty->AddStretchSpacer();
   empty->Add(new wxStaticText(placeholder, wxID_ANY, _("No selection")), 0,
              wxALIGN_CENTER_HORIZONTAL);
   empty->AddStretchSpacer();
   right->Add(empty, 1, wxEXPAND | wxTOP, 5);
   m_notebook = new wxAdbNotebook(panel, ID_Notebook, placeholder, this);
   right->Add(m_notebook, 1, wxEXPAND | wxTOP, 5);
   // every tab shown, whichever of the two is
   int tabs = 0;
   // Each tab counts its text plus 72 pixels, so a text 50 wide makes 122. The notebook and the
   // placeholder get the sum as their minimum width, and the tree gets half of it.
   for ( size_t n = 0; n < m_notebook->GetPageCount(); n++ )
      tabs += m_notebook->GetTextExtent(m_notebook->GetPageText(n)).x + 32 + 40;
   m_notebook->SetMinSize(wxSize(tabs, -1));
   placeholder->SetMinSize(wxSize(tabs, -1));
   // the columns share the width as set, whatever the tree holds
   m_tree->SetMinSize(wxSize(tabs / 2, 100));

   wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
   wxButton *buttonNew = new wxButton(panel, ID_New, _("&New..."));
   wxButton *buttonDelete = new wxButton(panel, ID_Delete, _("&Delete"));
   wxButton *buttonCancel = new wxButton(panel, ID_Cancel, _("Cancel"));
   wxSize widest;
   // The widest of the three labels sets one width for the buttons, so they stay equal in
   // translations too.
   for ( wxButton *b : { buttonNew, buttonDelete, buttonCancel } )
      widest.IncTo(b->GetBestSize());
   for ( wxButton *b : { buttonNew, buttonDelete, buttonCancel } )
   {
      b->SetMinSize(wxSize(widest.x + 10, -1));
      buttons->Add(b, 0, wxLEFT, 5);
   }
   right->Add(buttons, 0, wxALIGN_RIGHT | wxTOP | wxBOTTOM, 10);
   columns->Add(right, 3, wxEXPAND | wxLEFT | wxRIGHT, 5);
   panel->SetSizer(columns);

   const wxSize cancel = buttonCancel->GetBestSize();
   // no larger than the screen can show
   const wxRect screen = wxGetClientDisplayRect();
   const wxSize best = panel->GetBestSize();
   // With a Cancel button of 80 by 25 the window wants at least 560 by 550, or the panel's best
   // size where that is larger. On a usable display area of 1920 by 1080 the caps are 1728 and
   // 864, and a cap wins over the contents.
   const wxSize minimum(std::min(std::max(7 * cancel.x, best.x), screen.width * 9 / 10),
                        std::min(std::max(22 * cancel.y, best.y), screen.height * 4 / 5));
   SetMinClientSize(minimum);
   const wxSize client = GetClientSize();
   // A larger size the frame already has is kept; a smaller one is raised to the minimum.
   SetClientSize(wxSize(std::max(client.x, minimum.x), std::max(client.y, minimum.y)));
   SetTitle(_("Address Book Editor"));
   if ( zApp && zApp->GetIconManager() )
      SetIcon(zApp->GetIconManager()->GetIcon("adbedit"));

   // Bound before the settings are restored: reopening a branch expands it, and OnTreeExpanding is
   // what creates the children that the next part of the path needs.
   Bind(wxEVT_TREE_SEL_CHANGED, &wxAdbEditFrame::OnTreeSelChanged, this, ID_Tree);
   Bind(wxEVT_TREE_ITEM_EXPANDING, &wxAdbEditFrame::OnTreeExpanding, this, ID_Tree);
   Bind(wxEVT_TREE_ITEM_EXPANDED, &wxAdbEditFrame::OnTreeExpandedOrCollapsed, this, ID_Tree);
   Bind(wxEVT_TREE_ITEM_COLLAPSED, &wxAdbEditFrame::OnTreeExpandedOrCollapsed, this, ID_Tree);
   Bind(wxEVT_UPDATE_UI, &wxAdbEditFrame::OnUpdateUI, this, 293, 316);
   Bind(wxEVT_UPDATE_UI, &wxAdbEditFrame::OnUpdateUI, this, ID_Delete, ID_Cancel);
   Bind(wxEVT_TEXT, &wxAdbEditFrame::OnLookupText, this, ID_Lookup);
   Bind(wxEVT_TEXT_ENTER, &wxAdbEditFrame::OnLookupEnter, this, ID_Lookup);
   Bind(wxEVT_BUTTON, &wxAdbEditFrame::OnButton, this, ID_New, ID_Cancel);
   Bind(wxEVT_ACTIVATE, &wxAdbEditFrame::OnActivate, this);

   // The root is built from the book and provider lists, so these are read first; the branches and
   // the selection need the tree and so come after it.
   RestoreSettings1();
   m_root = new AdbTreeRoot(m_settings.books, m_settings.providers);
   m_root->TreeInsert(*m_tree);
   m_current = m_root;
   RestoreSettings2();
   ShowInInitialState();
}

wxAdbEditFrame::~wxAdbEditFrame()
{
   // No event may reach the window while it is being taken apart, so this comes first.
   ZEventManager::Deregister(m_closeHandle);
   ZEventManager::Deregister(m_newAdbHandle);
   // a window the user closes is not reopened at the next start
   if ( !m_programEnding && zApp && zApp->GetCycleStage() == ZAppBase::Running &&
        zApp->GetProfile() )
      zApp->GetProfile()->writeEntry(GetOptionName(ZOPT_ShowAdb), 0L);

   // The path is taken while m_current still points at a live element; SaveSettings below writes
   // it.
   m_settings.treeSelection = m_current ? m_current->GetFullName() : wxString();
   // the pending edits are kept
   m_notebook->ChangeData(nullptr);
   // Must precede DeleteAllItems, as the expanded branches are read from the tree.
   SaveSettings();

   delete m_clipboard;
   m_clipboard = nullptr;

   // the elements go with their items while the window still handles events
   Unbind(wxEVT_TREE_SEL_CHANGED, &wxAdbEditFrame::OnTreeSelChanged, this, ID_Tree);
   // Cleared before the items go, since they take their elements with them and the pointer would
   // dangle.
   m_current = nullptr;
   m_tree->DeleteAllItems();
   m_root = nullptr;
   AdbCountEditorWindow(-1);
}

bool wxAdbEditFrame::OnZEvent(ZEventData& event)
{
   // Remembered for the destructor, which then leaves the option for showing the editor set
   // instead of clearing it.
   if ( event.GetId() == ZEventId_MainFrameClose )
      m_programEnding = true;
   if ( event.GetId() != ZEventId_NewADB )
      return true;

   const ZEventNewADBData& data = static_cast<const ZEventNewADBData&>(event);
   wxString name = data.GetAdbName();
   AdbDataProvider *provider = AdbDataProvider::GetProviderByName(data.GetProviderName());
   {
      AdbManagerHolder manager;
      if ( manager )
      {
         // The book supplies the file name it goes by, which replaces the one in the event;
         // without a manager or a book the event's name is used.
         AdbBook *book = manager->CreateBook(name, provider);
         if ( book )
         {
            name = book->GetFileName();
            book->DecRef();
         }
      }
   }
   // Checked here as well, because OpenAdb reports a book that is already listed as an error,
   // while an event about such a book is simply passed over.
   if ( AdbFindBookInList(m_settings.books, AdbGetFullBookPath(name)) == -1 )
      OpenAdb(name, provider, provider ? provider->GetProviderName()
                                       : data.GetProviderName());
   // The provider may be null, in which case the event's provider name was passed on instead;
   // otherwise the reference from GetProviderByName ends here.
   SafeDecRef(provider);
   return true;
}

void wxAdbEditFrame::MakeToolBar()
{
   CreateZToolbar(this, WXFRAME_ADB);
}

void wxAdbEditFrame::MakeStatusBar()
{
   CreateStatusBar(2, wxSTB_DEFAULT_STYLE, 0, "status_line");
   // Negative widths are shares of the space: the second field, which describes the entry being
   // edited, gets two thirds.
   static const int widths[] = { -1, -2 };
   SetStatusWidths(2, widths);
}

// ----------------------------------------------------------------------------
// settings
// ----------------------------------------------------------------------------

void wxAdbEditFrame::RestoreSettings1()
{
   // Get(false) does not create a configuration object; without one the settings keep their
   // initial values.
   if ( wxConfigBase *conf = wxConfigBase::Get(false) )
      AdbReadEditorSettings(*conf, m_settings);
   const wxString collect = zApp
      ? GetOptionValue(zApp->GetProfile(), ZOPT_AutoCollectAdb).GetText()
      : wxString(GetOptionDefault(ZOPT_AutoCollectAdb));
   AdbCheckEditorBooks(m_settings.books, m_settings.providers, collect);
}

void wxAdbEditFrame::RestoreSettings2()
{
   bool failed = false;
   const wxArrayString branches = m_settings.branches;
   for ( const wxString& branch : branches )
   {
      // ExpandBranch opens the ancestors, and the last group is expanded here. A path that has
      // vanished or ends at an entry sets the flag, and one warning after the loop covers all such
      // branches.
      AdbTreeElement *element = ExpandBranch(branch);
      if ( element && element->IsGroup() )
         m_tree->Expand(element->GetId());
      else
         failed = true;
   }
   // With nothing saved, at least the root is opened so that the books show.
   if ( branches.empty() )
      m_tree->Expand(m_root->GetId());
   if ( failed )
      wxLogWarning(_("Not all tree branches could be reopened."));
   if ( !m_settings.treeSelection.empty() )
      GoTo(m_settings.treeSelection);
}

void wxAdbEditFrame::SaveSettings()
{
   // Rebuilt from the tree on each save, so branches that are no longer open drop out.
   m_settings.branches.clear();
   if ( m_root )
      CollectExpandedBranches(m_root);
   if ( wxConfigBase *conf = wxConfigBase::Get(false) )
      AdbWriteEditorSettings(*conf, m_settings);
}

bool wxAdbEditFrame::CollectExpandedBranches(AdbTreeNode *node)
{
   // A node whose parent was never expanded has no tree item, so its id is tested before the tree
   // is asked. The second function hands over groups only, as entries cannot be expanded; the
   // third stores the full path, which ExpandBranch follows at the next opening.
   return AdbCollectBranches(node,
      [this](AdbTreeNode *n) { return n->GetId().IsOk() && m_tree->IsExpanded(n->GetId()); },
      [](AdbTreeNode *n)
      {
         std::vector<AdbTreeNode *> nodes;
         for ( AdbTreeElement *child : n->GetChildren() )
            if ( child->IsGroup() )
               nodes.push_back(static_cast<AdbTreeNode *>(child));
         return nodes;
      },
      [this](AdbTreeNode *n) { m_settings.branches.push_back(n->GetFullName()); });
}

// ----------------------------------------------------------------------------
// selection and navigation
// ----------------------------------------------------------------------------

AdbTreeNode *wxAdbEditFrame::GetCurNode() const
{
   // An entry cannot hold children, so commands that create, paste or import work on its parent;
   // with nothing selected the root stands in.
   if ( !m_current )
      return m_root;
   return m_current->IsGroup() ? static_cast<AdbTreeNode *>(m_current)
                               : m_current->GetParent();
}

AdbTreeEntry *wxAdbEditFrame::GetEntry() const
{
   // The cast is valid only for an entry, hence the test of the kind; callers get null when it
   // fails.
   wxCHECK_MSG( m_current && m_current->IsEntry(), nullptr, "the selection is no entry" );
   return static_cast<AdbTreeEntry *>(m_current);
}

AdbEditorCommandState wxAdbEditFrame::GetCommandState() const
{
   // A missing selection counts as the root. Both the enabling of controls and the test in
   // OnMenuCommand judge by this snapshot, through CanDo.
   AdbEditorCommandState state;
   state.selection = m_current ? m_current->GetKind() : AdbTree_Root;
   state.clipboard = m_clipboard != nullptr;
   state.entryChanged = m_notebook && m_notebook->GetElement() && m_notebook->HasChanged();
   state.lookupText = m_lookupText;
   return state;
}

bool wxAdbEditFrame::CanDo(int id) const
{
   return AdbEditorCommandEnabled(id, GetCommandState());
}

AdbTreeElement *wxAdbEditFrame::ExpandBranch(const wxString& path)
{
   // A leading slash or backslash, or an empty path, starts at the root; any other path is
   // relative to the current group. With an entry selected, that is the group holding it.
   AdbTreeElement *current = path.empty() || path[0] == '/' || path[0] == '\\'
      ? static_cast<AdbTreeElement *>(m_root) : GetCurNode();
   const wxArrayString parts = AdbSplitTreePath(path);
   for ( size_t n = 0; n < parts.size(); n++ )
   {
      if ( current->IsEntry() )
      {
         wxLogError(_("Entry '%s' cannot have subgroup/entry '%s'!"),
                    current->GetName(), parts[n]);
         return nullptr;
      }
      AdbTreeNode *node = static_cast<AdbTreeNode *>(current);
      // The first expansion creates the children, through OnTreeExpanding, so FindChild could miss
      // them in a group never opened.
      if ( !node->WasExpanded() && node->GetId().IsOk() )
         m_tree->Expand(node->GetId());
      AdbTreeElement *child = node->FindChild(parts[n]);
      if ( !child && node->IsRoot() )
      {
         // a book without a name of its own is called by its file's path
         for ( size_t last = parts.size(); !child && last > n + 1; last-- )
         {
            // The longest join is tried first, and at least two parts are joined. The parts home,
            // u, x.adb, Work try '/home/u/x.adb/Work' and then '/home/u/x.adb'; if that is a book,
            // n becomes 2 and the loop goes on with Work at 3.
            wxString joined;
            for ( size_t k = n; k < last; k++ )
               joined << "/" << parts[k];
            child = node->FindChild(joined);
            if ( child )
               n = last - 1;
         }
      }
      if ( !child )
      {
         wxLogError(_("No entry '%s':\n'%s' has no entry/subgroup '%s'."),
                    path, node->GetName(), parts[n]);
         return nullptr;
      }
      current = child;
   }
   return current;
}

bool wxAdbEditFrame::GoTo(const wxString& path)
{
   AdbTreeElement *element = ExpandBranch(path);
   // An unknown path has already been reported by ExpandBranch, so nothing is logged here.
   if ( !element || !element->GetId().IsOk() )
      return false;
   m_tree->SetFocus();
   // Selecting fires OnTreeSelChanged, which moves m_current and updates the notebook.
   m_tree->SelectItem(element->GetId());
   m_tree->EnsureVisible(element->GetId());
   return true;
}

void wxAdbEditFrame::DoGoTo()
{
   wxString path;
   if ( ZInputBox(&path, _("Go to entry/group"), _("Full entry &name:"), this, "GoTo") )
      GoTo(path);
}

void wxAdbEditFrame::AddNewTreeElement(AdbTreeElement *element)
{
   AdbTreeNode *parent = element ? element->GetParent() : nullptr;
   wxCHECK_RET( parent, "bad parameter in AddNewTreeElement" );
   // In a parent never expanded the element gets no item yet; the first expansion creates it along
   // with its siblings. The parent is marked as having children in either case, because
   // OnTreeExpanding takes the mark off an empty group.
   if ( parent->WasExpanded() )
      element->TreeInsert(*m_tree);
   if ( parent->GetId().IsOk() )
      m_tree->SetItemHasChildren(parent->GetId(), true);
}

void wxAdbEditFrame::OnTreeSelChanged(wxTreeEvent& event)
{
   AdbTreeElement *element = m_tree->GetElement(event.GetItem());
   if ( !element )
      return;
   m_current = element;

   if ( GetStatusBar() && GetStatusBar()->GetFieldsCount() >= 2 )
   {
      wxString first, second;
      if ( element->IsBook() )
      {
         const AdbBook *book = static_cast<AdbTreeBook *>(element)->GetAdbBook();
         first = book ? book->GetName() : element->GetName();
      }
      else if ( element->IsEntry() )
         second.Printf(_("Editing entry '%s' %s"), element->GetName(),
                       element->GetParent()->DescribeLocation());
      SetStatusText(first, 0);
      SetStatusText(second, 1);
   }
   // ChangeData keeps pending edits of the entry shown so far, unlike SetData, which drops them. A
   // group or a book passes null and leaves the notebook without an entry.
   m_notebook->ChangeData(element->IsEntry() ? static_cast<AdbTreeEntry *>(element)
                                             : nullptr);
}

void wxAdbEditFrame::OnTreeExpanding(wxTreeEvent& event)
{
   AdbTreeElement *element = m_tree->GetElement(event.GetItem());
   wxCHECK_RET( element && element->IsGroup(), "expanding an entry?" );
   AdbTreeNode *node = static_cast<AdbTreeNode *>(element);
   // A false result of ExpandFirstTime means that there was nothing to insert. The mark for
   // children is then removed and the expansion vetoed, so an empty group does not appear open.
   if ( node->WasExpanded() || node->ExpandFirstTime(*m_tree) )
      return;
   m_tree->SetItemHasChildren(event.GetItem(), false);
   wxLogStatus(this, _("This group has no entries"));
   event.Veto();
}

void wxAdbEditFrame::OnTreeExpandedOrCollapsed(wxTreeEvent& event)
{
   AdbTreeElement *element = m_tree->GetElement(event.GetItem());
   // Plain groups alone switch pictures, 3 when open and 4 when closed; the root and the books
   // keep theirs. Both item states are set, or selecting the group would bring back the old
   // picture.
   if ( !element || element->GetKind() != AdbTree_Group )
      return;
   const int image = event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED ? 3 : 4;
   m_tree->SetItemImage(event.GetItem(), image, wxTreeItemIcon_Normal);
   m_tree->SetItemImage(event.GetItem(), image, wxTreeItemIcon_Selected);
}

void wxAdbEditFrame::OnActivate(wxActivateEvent& event)
{
   // Each activation gives the keyboard to the tree; Skip lets the frame's default handling go on.
   if ( event.GetActive() && m_tree )
      m_tree->SetFocus();
   event.Skip();
}

// ----------------------------------------------------------------------------
// commands
// ----------------------------------------------------------------------------

void wxAdbEditFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
   // The buttons borrow the states of menu commands: Delete is 305, and Cancel, which undoes
   // changes, is 312.
   int id = event.GetId();
   if ( id == ID_Delete )
      id = 305;
   else if ( id == ID_Cancel )
      id = 312;
   event.Enable(CanDo(id));
}

void wxAdbEditFrame::OnLookupText(wxCommandEvent& event)
{
   // The flag feeds GetCommandState; the menu item is switched here too, without waiting for the
   // next update event.
   m_lookupText = !m_lookup->GetValue().empty();
   if ( GetMenuBar() && GetMenuBar()->FindItem(314) )
      GetMenuBar()->Enable(314, m_lookupText);
   event.Skip();
}

void wxAdbEditFrame::OnLookupEnter(wxCommandEvent&)
{
   DoFind();
}

void wxAdbEditFrame::OnButton(wxCommandEvent& event)
{
   // Indexed by the distance from ID_New, so the order must match the three button ids: Delete is
   // 1004 - 1003 = 1, giving 305. Going through OnMenuCommand applies the same CanDo test as for
   // the menu.
   static const int commands[] = { 304, 305, 312 };
   OnMenuCommand(commands[event.GetId() - ID_New]);
}

bool wxAdbEditFrame::OnMenuCommand(int id)
{
   // Stops a command that arrives although the current state forbids it, so the methods below can
   // count on a fitting selection. Help, 322, lies outside the range and is not tested.
   if ( id >= 293 && id <= 316 && !CanDo(id) )
   {
      wxFAIL_MSG( "command should be disabled" );
      return true;
   }
   switch ( id )
   {
      case 293: CreateOrOpenAdb(true); return true;
      case 294: CreateOrOpenAdb(false); return true;
      case 296: ExportAdb(); return true;
      case 297: ImportAdb(); return true;
      case 299: ImportVCardEntry(); return true;
      case 300: ExportVCardEntry(); return true;
      case 303: DoShowAdbProperties(); return true;
      case 304: DoCreateNode(); return true;
      case 305: DoDeleteNode(true); return true;
      case 306: wxLogError(_("Sorry, this feature is not yet implemented.")); return true;
      case 308:
         // Cut is a copy and then a deletion without a question. The copy must come first, as
         // DoDeleteNode moves m_current to the parent and frees the element.
         DoCopy();
         DoDeleteNode(false);
         return true;
      case 309: DoCopy(); return true;
      case 310: DoPaste(); return true;
      case 312: DoUndoChanges(); return true;
      case 313: DoFindDialog(); return true;
      case 314:
         // Before the first search there is no list to step through, so the dialog opens instead.
         if ( m_searched )
            AdvanceToNextFound();
         else
            DoFindDialog();
         return true;
      case 316: DoGoTo(); return true;
      case 322:
         if ( zApp )
            zApp->Help(3200, this);
         return true;
   }
   return wxZFrame::OnMenuCommand(id);
}

void wxAdbEditFrame::DoCreateNode()
{
   // The root holds books, so creating something there means creating a book.
   if ( !m_current || m_current->IsRoot() )
   {
      CreateOrOpenAdb(true);
      return;
   }

   AdbTreeNode *target = GetCurNode();
   AdbTreeElement *element = nullptr;
   wxString kind, name;
   while ( !element )
   {
      // Shows an error logged in the previous round before the dialog opens again; otherwise it
      // would wait in the log until idle time.
      wxLog::FlushActive();
      wxADBCreateDialog dlg(this, m_settings.lastNewEntry, m_settings.lastNewWasGroup);
      if ( dlg.ShowModal() != wxID_OK )
      {
         wxLogStatus(this, _("New entry creation cancelled."));
         return;
      }
      name = dlg.GetEntryName();
      // Stored before the name is checked, so that another round starts from what was typed.
      m_settings.lastNewEntry = name;
      m_settings.lastNewWasGroup = dlg.IsGroup();
      kind = dlg.IsGroup() ? _("group") : _("entry");
      // A name already in use or a failed creation starts another round; only success or Cancel
      // ends the loop.
      if ( target->FindChild(name) )
      {
         wxLogError(_("%s '%s' already exists %s."), kind, name, target->DescribeLocation());
         continue;
      }
      element = target->CreateChild(name, dlg.IsGroup());
      if ( !element )
         wxLogError(_("Can't create %s named '%s' %s."), kind, name,
                    target->DescribeLocation());
   }

   AddNewTreeElement(element);
   // There is no item to select if the parent was never expanded.
   if ( element->GetId().IsOk() )
      m_tree->SelectItem(element->GetId());
   wxLogStatus(this, _("Created new %s '%s' %s."), kind, name, target->DescribeLocation());
}

// Removes the current element from its parent, from the tree and from memory. A book is taken off
// the list of opened books without a question; groups and entries are confirmed first if ask is
// set.
void wxAdbEditFrame::DoDeleteNode(bool ask)
{
   wxCHECK_RET( m_current && !m_current->IsRoot(), "command should be disabled" );
   AdbTreeNode *parent = m_current->GetParent();
   wxCHECK_RET( parent, "deleting an element without a parent" );

   wxString kind, name;
   if ( m_current->IsBook() )
   {
      kind = _("Address book");
      const AdbBook *book = static_cast<AdbTreeBook *>(m_current)->GetAdbBook();
      name = book ? book->GetFileName() : m_current->GetName();
      wxASSERT_MSG( name.StartsWith("/"), "book name should be absolute" );
      // The lists of books and providers are indexed alike, so the provider at the same index goes
      // too, provided that its list reaches that far.
      const int index = AdbFindBookInList(m_settings.books, name);
      wxCHECK_RET( index != -1, "deleting book which isn't opened??" );
      m_settings.books.RemoveAt(index);
      if ( size_t(index) < m_settings.providers.size() )
         m_settings.providers.RemoveAt(index);
   }
   else
   {
      kind = m_current->IsEntry() ? _("entry") : _("group");
      name = m_current->GetName();
      if ( ask && !ZDialog_YesNoDialog(wxString::Format(_("Really delete the %s '%s'?"),
                                                        kind, name),
                                       this, _("Address book editor"), ZDlg_NoDefault,
                                       m_current->IsEntry()
                                          ? ZMsgBoxName(M_MSGBOX_ADB_DELETE_ENTRY)
                                          : ZMsgBoxName()) )
      {
         wxLogStatus(this, _("Cancelled: '%s' not deleted."), name);
         return;
      }
   }

   // unsaved edits of the entry must not write it back after its deletion
   if ( m_notebook->GetElement() == m_current )
      m_notebook->SetData(nullptr);

   AdbTreeElement *deleted = m_current;
   // Detaches the element but leaves the object alive, since its id is still read below.
   parent->DeleteChild(deleted);
   // Set before the item is deleted, so that m_current does not point at a freed element whatever
   // events the deletion sends.
   m_current = parent;

   const wxTreeItemId item = deleted->GetId();
   wxTreeItemId next;
   // The successor is worked out while the item still exists, as its sibling and parent cannot be
   // asked for afterwards.
   if ( item.IsOk() && m_tree->GetSelection() == item )
      next = AdbNextSelection(item,
                              [this](const wxTreeItemId& i) { return m_tree->GetNextSibling(i); },
                              [this](const wxTreeItemId& i) { return m_tree->GetItemParent(i); },
                              [](const wxTreeItemId& i) { return i.IsOk(); });
   // Deleting the item frees the element attached to it; an element without an item has to be
   // deleted directly.
   if ( item.IsOk() )
      m_tree->Delete(item);
   else
      delete deleted;
   if ( next.IsOk() )
   {
      m_tree->SelectItem(next);
      m_tree->EnsureVisible(next);
   }
   wxLogStatus(this, _("%s '%s' deleted."), Capitalized(kind), name);
}

void wxAdbEditFrame::DoUndoChanges()
{
   AdbTreeEntry *entry = GetEntry();
   wxCHECK_RET( entry, "command should be disabled" );
   // Setting the entry that is already shown loads its stored fields again, without first saving
   // the edits.
   m_notebook->SetData(entry);
   wxLogStatus(this, _("Changes to '%s' undone"), entry->GetName());
}

void wxAdbEditFrame::DoShowAdbProperties()
{
   wxCHECK_RET( m_current && m_current->IsBook(), "command should be disabled" );
   AdbTreeBook *book = static_cast<AdbTreeBook *>(m_current);
   wxADBPropertiesDialog dlg(this, book);
   // The item text is a copy of the book's name and would not follow a change made in the dialog.
   if ( dlg.ShowModal() == wxID_OK && book->GetAdbBook() )
      m_tree->SetItemText(book->GetId(), book->GetAdbBook()->GetName());
}

// ----------------------------------------------------------------------------
// clipboard
// ----------------------------------------------------------------------------

void wxAdbEditFrame::DoCopy()
{
   // Books and the root cannot be copied: the parent must exist and must not be the root.
   wxCHECK_RET( m_current && m_current->GetParent() && !m_current->GetParent()->IsRoot(),
                "command should be disabled" );
   // The window owns one clipboard element, which has neither parent nor tree item, and each copy
   // replaces it.
   delete m_clipboard;
   if ( m_current->IsGroup() )
   {
      // Children not yet loaded would be missing from the copy.
      static_cast<AdbTreeNode *>(m_current)->LoadAllChildren();
      m_clipboard = new AdbTreeNode(m_current->GetName(), nullptr, true);
   }
   else
      m_clipboard = new AdbTreeEntry(m_current->GetName(), nullptr, true);
   m_clipboard->CopyData(*m_current);
}

void wxAdbEditFrame::DoPaste()
{
   wxCHECK_RET( m_clipboard && m_current && !m_current->IsRoot(),
                "command should be disabled" );
   // With an entry selected, the contents go into the group around it.
   AdbTreeNode *target = GetCurNode();
   const wxString& name = m_clipboard->GetName();
   if ( target->FindChild(name) )
   {
      wxLogError(_("Cannot paste entry '%s' %s: an entry with\nthe same name already exists."),
                 name, target->DescribeLocation());
      return;
   }
   AdbTreeElement *element = target->CreateChild(name, m_clipboard->IsGroup());
   if ( !element )
   {
      wxLogError(_("Cannot paste the clipboard contents here."));
      return;
   }
   // The clipboard keeps its element, so the same contents can be pasted again into another group.
   element->CopyData(*m_clipboard);
   AddNewTreeElement(element);
}

// ----------------------------------------------------------------------------
// search
// ----------------------------------------------------------------------------

void wxAdbEditFrame::DoFindDialog()
{
   // The dialog is given the look-up field and the two settings themselves, which is where DoFind
   // and FindMatches then take text and options from.
   wxADBFindDialog dlg(this, m_lookup, &m_settings.findWhere, &m_settings.findOptions);
   if ( dlg.ShowModal() == wxID_OK )
      DoFind();
}

void wxAdbEditFrame::DoFind()
{
   // Old results are dropped first; -1 tells AdvanceToNextFound that no match of this list has
   // been visited.
   m_found.clear();
   m_foundIndex = -1;
   m_findText = m_lookup->GetValue();
   {
      // The inner scope takes the message down before the result is reported.
      wxBusyInfo busy(wxString::Format(_("Searching for \"%s\"..."), m_findText), this);
      FindMatches(m_findText, m_root);
   }
   // Set even if nothing was found, so command 314 then repeats the warning instead of opening the
   // dialog.
   m_searched = true;
   AdvanceToNextFound();
}

void wxAdbEditFrame::FindMatches(const wxString& text, AdbTreeNode *node)
{
   // The result tells whether this call did the loading; children that were there before, perhaps
   // with tree items, must survive the search.
   const bool loaded = node->LoadChildren();
   const std::vector<AdbTreeElement *> children = node->GetChildren();
   for ( AdbTreeElement *child : children )
   {
      if ( child->IsGroup() )
      {
         FindMatches(text, static_cast<AdbTreeNode *>(child));
         continue;
      }
      AdbEntry *entry = static_cast<AdbTreeEntry *>(child)->GetEntry();
      if ( !entry )
         continue;
      // Paths are kept rather than pointers, as the elements found may be unloaded at the end of
      // this call; GoTo finds them again by path.
      if ( entry->Matches(text, m_settings.findWhere, m_settings.findOptions) )
         m_found.push_back(child->GetFullName());
      // GetEntry handed out a reference, which has to be given back for each entry looked at.
      entry->DecRef();
   }
   // what this search loaded has no items and goes again
   if ( loaded )
      node->UnloadChildren();
}

void wxAdbEditFrame::AdvanceToNextFound()
{
   if ( m_found.empty() )
   {
      wxLogWarning(_("Cannot find any matches for '%s'."), m_findText);
      return;
   }
   // With 3 matches the index runs -1, 0, 1, 2 and then reaches 3, the size, which wraps to 0. A
   // single match wraps at each further step.
   if ( m_foundIndex == -1 )
   {
      m_foundIndex = 0;
      wxLogStatus(this, wxPLURAL("Search for '%s' found %d entry.",
                                 "Search for '%s' found %d entries.", m_found.size()),
                  m_findText,
                  int(m_found.size()));
   }
   else if ( size_t(++m_foundIndex) == m_found.size() )
   {
      wxLogStatus(this, _("Search wrapped to the beginning."));
      m_foundIndex = 0;
   }
   else
      SetStatusText(wxString(), 0);
   // A match deleted since the search is still in the list; GoTo then logs that it was not found.
   GoTo(m_found[m_foundIndex]);
}

// ----------------------------------------------------------------------------
// books
// ----------------------------------------------------------------------------

bool wxAdbEditFrame::OpenAdb(const wxString& name, AdbDataProvider *provider,
                             const wxString& providerName)
{
   // The name is compared as given and then as a full path, so that another spelling of a listed
   // path is recognised too.
   if ( m_settings.books.Index(name) != wxNOT_FOUND ||
        AdbFindBookInList(m_settings.books, AdbGetFullBookPath(name)) != -1 )
   {
      wxLogError(_("The address book '%s' is already opened."), name);
      return false;
   }

   ZBusyCursor busy;
   // the books listed so far are in the tree before this one joins them
   if ( !m_root->WasExpanded() && m_root->GetId().IsOk() )
      m_tree->Expand(m_root->GetId());

   wxString chosen = providerName;
   AdbTreeBook *book = new AdbTreeBook(m_root, name, provider, chosen);
   // A book that cannot be opened is dropped before either settings list is touched.
   if ( !book->IsOk() )
   {
      delete book;
      return false;
   }
   m_settings.books.push_back(book->GetAdbBook()->GetFileName());
   // Keeps the provider list level with the books. If 3 books are now listed and no provider, two
   // empty names are added and the new one lands at index 2, the index of its book.
   while ( m_settings.providers.size() + 1 < m_settings.books.size() )
      m_settings.providers.push_back(wxString());
   m_settings.providers.push_back(chosen);

   // If the root still counts as never expanded, creating the item is left to the Expand below.
   if ( m_root->WasExpanded() )
      book->TreeInsert(*m_tree);
   // OnTreeExpanding takes the mark for children off an empty root, so the first book has to
   // restore it, or the root could not be expanded.
   if ( m_root->GetChildren().size() == 1 )
      m_tree->SetItemHasChildren(m_root->GetId(), true);
   m_tree->Expand(m_root->GetId());
   if ( book->GetId().IsOk() )
      m_tree->SelectItem(book->GetId());
   return true;
}

bool wxAdbEditFrame::CreateOrOpenAdb(bool create)
{
   std::vector<const AdbDataProvider::Info *> offered;
   for ( const AdbDataProvider::Info& info : AdbDataProvider::GetProviders() )
      if ( info.offered )
         offered.push_back(&info);
   wxCHECK_MSG( !offered.empty(), false, "no address book providers?" );

   const wxString title = create ? _("Create an address book") : _("Open an address book");
   const AdbDataProvider::Info *info = offered[0];
   // With a single provider on offer there is nothing to ask.
   if ( offered.size() > 1 )
   {
      wxArrayString descriptions;
      for ( const AdbDataProvider::Info *i : offered )
         descriptions.push_back(wxGetTranslation(i->description));
      wxSingleChoiceDialog dlg(this,
                               create ? _("Which kind of address book do you want to create?")
                                      : _("Which kind of address book do you want to open?"),
                               create ? _("Creating new address book")
                                      : _("Opening an address book"),
                               descriptions);
      dlg.SetName("adbProviders");
      dlg.SetSize(wxSize(200, 150));
      if ( dlg.ShowModal() != wxID_OK )
         return false;
      // The descriptions were added in the order of offered, so the chosen row is the index.
      info = offered[dlg.GetSelection()];
   }

   wxString name;
   // The provider decides what a name is: a file picked in a file dialog, or a plain string.
   // Creating accepts a new file, opening requires an existing one.
   switch ( info->nameFormat )
   {
      case AdbNameFormat_File:
         name = wxPFileSelector("AdbEditor/AdbFile", title,
                                zApp ? GetOptionValue(zApp->GetProfile(),
                                                      ZOPT_UserDirectory).GetText()
                                     : wxString(),
                                "Z.adb", "adb",
                                _("Address books (*.adb)|*.adb|All files (*.*)|*.*"),
                                create ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                this);
         break;
      case AdbNameFormat_String:
         if ( !ZInputBox(&name, title, _("Enter the address book name"), this,
                         "LastAdbName") )
            return false;
         break;
      default:
         wxFAIL_MSG( "unknown ADB name format" );
         return false;
   }
   // An empty name ends the command before a provider is created.
   if ( name.empty() )
      return false;

   AdbDataProvider *provider = info->creator();
   const bool ok = OpenAdb(name, provider, info->name);
   if ( ok )
   {
      AdbManagerHolder manager;
      // OpenAdb returns no book, so the manager is asked for it here; this reference is released
      // below, while the manager is still held.
      AdbBook *book = manager ? manager->CreateBook(name, provider) : nullptr;
      // a new book is written at once, so that it exists for others
      if ( book && create )
         book->SetDescription(book->GetDescription());
      // A failed flush only brings a warning: the book stays in the tree and the result stays
      // true.
      if ( book && !book->Flush() )
         wxLogWarning(_("Address book '%s' was created, but could not be flushed. It "
                        "might be unaccessible until the program is restarted."), name);
      SafeDecRef(book);
   }
   // Released whether or not the book could be opened.
   SafeDecRef(provider);
   return ok;
}

void wxAdbEditFrame::ImportAdb()
{
   wxString name;
   if ( AdbShowImportDialog(this, &name) )
      wxLogStatus(this, _("Address book successfully imported into book '%s'."), name);
   else
      wxLogStatus(this, _("Address book import abandoned."));
}

void wxAdbEditFrame::ExportAdb()
{
   wxCHECK_RET( m_current && (m_current->IsGroup() && !m_current->IsRoot()),
                "command should be disabled" );
   // The check has ruled out entries and the root, so GetCurNode is the selected group or book
   // itself. A group that is unavailable ends in the same message as an export that did not take
   // place.
   AdbEntryGroup *group = GetCurNode()->AdbGroup();
   if ( group && AdbShowExportDialog(*group) )
      wxLogStatus(this, _("Successfully exported address book data."));
   else
      wxLogStatus(this, _("Address book export abandoned."));
}

void wxAdbEditFrame::ImportVCardEntry()
{
   AdbTreeNode *node = GetCurNode();
   wxCHECK_RET( node && !node->IsRoot(), "command should be disabled" );
   AdbEntryGroup *group = node->AdbGroup();
   if ( !group )
      return;
   // Obtained before the file is chosen, so the user is not asked for a file that nothing could
   // read.
   AdbImporter *importer = AdbImporter::GetImporterByName("AdbVCardImporter");
   if ( !importer )
   {
      wxLogError(_("Sorry, importing vCards is unavailable."));
      return;
   }
   const wxString filename = wxPLoadExistingFileSelector(
      this, "AdbEditor/AdbVCardFile", _("Choose the name of vCard file"),
      zApp ? GetOptionValue(zApp->GetProfile(), ZOPT_UserDirectory).GetText() : wxString(),
      "vcard.vcf", "vcf", _("vCard files (*.vcf)|*.vcf|All files (*.*)|*.*"));
   // the new entries show at once in an expanded group
   if ( !filename.empty() && AdbImport(filename, group, importer) )
      node->Refresh(*m_tree);
   // Reached after a cancelled or failed import too, so the importer is released in each case.
   importer->DecRef();
}

void wxAdbEditFrame::ExportVCardEntry()
{
   wxCHECK_RET( m_current && m_current->IsEntry(), "command should be disabled" );
   AdbExporter *exporter = AdbExporter::GetExporterByName("AdbVCardExporter");
   if ( !exporter )
   {
      wxLogError(_("Sorry, vCard exporting is unavailable."));
      return;
   }
   const wxString filename = ZDialog_SaveFileRequester(
      this, "AdbEditor/AdbVCardFile", _("Choose the name of vCard file"),
      zApp ? GetOptionValue(zApp->GetProfile(), ZOPT_UserDirectory).GetText() : wxString(),
      "vcard.vcf", "vcf", _("vCard files (*.vcf)|*.vcf|All files (*.*)|*.*"));
   // A cancelled dialog gives an empty name and so no entry, and the command ends without a
   // message. The first GetEntry returns the tree element, the second the address book entry, with
   // a reference to release.
   AdbEntry *entry = filename.empty() ? nullptr : GetEntry()->GetEntry();
   if ( entry )
   {
      if ( exporter->ExportEntry(*entry, filename) )
         wxLogStatus(this, _("Successfully exported address book data to the file '%s'."),
                     filename);
      else
         wxLogStatus(this, _("Address book export failed."));
      entry->DecRef();
   }
   exporter->DecRef();
}
