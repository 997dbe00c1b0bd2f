/*
 * Controls that keep their state in the configuration: text history, selections, check marks,
 * column widths, sash positions and expanded tree branches. Each owns a wxPHelper, which turns a
 * configuration path into an absolute group and an entry name and reads and writes there. Saving
 * happens in the destructors, while the control can still be queried and before the helper is
 * deleted. The text entry and the check box restore themselves in the constructor, the splitter
 * when it is split, and the others on the first size or idle event that finds them filled.
 */
#include "gui/dialogs/PersistentControls.h"

#include <wx/confbase.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace
{

// Goes into a helper's group when the helper is built, and only for relative paths. It has to be
// set before the controls are created, as a later change does not move existing helpers.
wxString gs_rootPath;

// how many history entries a text entry keeps besides its text
const unsigned DEFAULT_SAVE_MAX = 16;

// the parent of an absolute group, the group itself at the root
wxString ParentGroup(const wxString& group)
{
   // "/A/B" gives "/A", and "/A" gives "/". That the root returns itself is what ends the climb in
   // wxPTextEntry::RestoreSettings.
   const int slash = group.Find('/', true);
   if ( slash <= 0 )
      return "/";
   return group.Left(slash);
}

wxString EntryIn(const wxString& group, const wxString& entry)
{
   // The root group already ends in a slash, so "/" and "0" give "/0" and not "//0".
   return group.EndsWith("/") ? group + entry : group + "/" + entry;
}

// the selection event of a choice or list box as if the user had chosen the item
template <class Control>
void SendSelection(Control *control, wxEventType type, int n)
{
   wxCommandEvent event(type, control->GetId());
   event.SetEventObject(control);
   event.SetInt(n);
   event.SetString(control->GetString(n));
   // A control holds either client objects or untyped data, so each is asked for only when it is
   // the kind in use.
   if ( control->HasClientObjectData() )
      event.SetClientObject(control->GetClientObject(n));
   else if ( control->HasClientUntypedData() )
      event.SetClientData(control->GetClientData(n));
   // ProcessEvent runs the handlers before it returns, so the owner has reacted by the time the
   // restoring is over.
   control->GetEventHandler()->ProcessEvent(event);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// wxPHelper
// ----------------------------------------------------------------------------

wxPHelper::wxPHelper(const wxString& configPath, const wxString& prefix,
                     wxConfigBase *config)
   : m_config(config ? config : wxConfigBase::Get(false))
{
   // Get(false) does not create a config on demand, so m_config can be null. Reads then return
   // their default and writes return false.
   SetPath(configPath, prefix);
   m_pathRestored = true;
}

wxPHelper::~wxPHelper()
{
   RestorePath();
}

// Splits the path at its last slash into group and entry. With the root "/Settings" and the prefix
// "MessageBox", "Work/AskSave" gives the group "/Settings/MessageBox/Work" and the entry
// "AskSave". A path ending in a slash is all group and leaves the entry empty.
void wxPHelper::SetPath(const wxString& configPath, const wxString& prefix)
{
   wxCHECK_RET( !configPath.empty(), "empty path in persistent ctrl code" );

   const int slash = configPath.Find('/', true);
   const wxString dir = slash == wxNOT_FOUND ? wxString() : configPath.Left(slash);
   m_entry = slash == wxNOT_FOUND ? configPath : configPath.Mid(slash + 1);

   if ( configPath.StartsWith("/") )
   {
      // An absolute path uses neither the root nor the prefix. "/Name" has nothing before its
      // slash and so belongs to the root group.
      m_group = dir.empty() ? wxString("/") : dir;
   }
   else
   {
      m_group = gs_rootPath;
      if ( m_group.empty() || !m_group.EndsWith("/") )
         m_group += "/";
      if ( !prefix.empty() )
         m_group += prefix;
      if ( !dir.empty() )
      {
         if ( !m_group.EndsWith("/") )
            m_group += "/";
         m_group += dir;
      }
      // no empty last component
      while ( m_group.length() > 1 && m_group.EndsWith("/") )
         m_group.RemoveLast();
   }

   ChangePath();
}

// The current path of the config is left as it is, because the keys used here are absolute. What
// counts is the result: false means that there is no config, so callers check it before they use
// GetConfig().
bool wxPHelper::ChangePath()
{
   wxCHECK_MSG( m_config, false, "can't change path without config!" );
   m_pathRestored = false;
   return true;
}

void wxPHelper::RestorePath()
{
   m_pathRestored = true;
}

wxString wxPHelper::GetEntryPath(const wxString& entry) const
{
   return EntryIn(m_group, entry);
}

long wxPHelper::ReadLong(long def) const
{
   return m_config ? m_config->Read(GetEntryPath(), def) : def;
}

wxString wxPHelper::ReadString(const wxString& def) const
{
   return m_config ? m_config->Read(GetEntryPath(), def) : def;
}

// False stands both for a missing config and for a write that failed.
bool wxPHelper::Write(long value)
{
   if ( !ChangePath() )
      return false;
   const bool ok = m_config->Write(GetEntryPath(), value);
   RestorePath();
   return ok;
}

bool wxPHelper::Write(const wxString& value)
{
   if ( !ChangePath() )
      return false;
   const bool ok = m_config->Write(GetEntryPath(), value);
   RestorePath();
   return ok;
}

void wxPHelper::SetRootPath(const wxString& root)
{
   gs_rootPath = root;
}

const wxString& wxPHelper::GetRootPath()
{
   return gs_rootPath;
}

// ----------------------------------------------------------------------------
// wxPTextEntry
// ----------------------------------------------------------------------------

namespace
{

// Each colon at the end asks for one more parent group to be searched: "Hist::" gives the path
// "Hist/" and 2 parents. The closing slash makes wxPHelper::SetPath take the whole path as a
// group.
wxString TextEntryPath(const wxString& configPath, unsigned *parents)
{
   wxString path = configPath;
   *parents = 0;
   while ( path.EndsWith(":") )
   {
      path.RemoveLast();
      ++*parents;
   }
   if ( !path.EndsWith("/") )
      path += "/";
   return path;
}

} // anonymous namespace

wxPTextEntry::wxPTextEntry(const wxString& configPath, wxWindow *parent, wxWindowID id,
                           const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, wxConfigBase *config)
   : wxComboBox(parent, id, value, pos, size, 0, nullptr, style,
                wxDefaultValidator, "comboBox"),
     m_countSaveMax(DEFAULT_SAVE_MAX)
{
   // TextEntryPath also fills in m_countParents, which RestoreSettings needs right after. There is
   // no entry name, since the history lives in numbered entries of the group.
   m_persist = new wxPHelper(TextEntryPath(configPath, &m_countParents), wxString(),
                             config);
   RestoreSettings();
}

wxPTextEntry::~wxPTextEntry()
{
   // Must come before the delete, as the saving goes through m_persist.
   SaveSettings();
   delete m_persist;
}

// Reads the entries "0", "1" and so on from the control's own group, then from up to
// m_countParents groups above it. Nearer groups come first, so their texts head the list, and the
// first one found becomes the current text.
void wxPTextEntry::RestoreSettings()
{
   wxConfigBase *config = m_persist->GetConfig();
   wxString text;
   if ( m_persist->ChangePath() )
   {
      wxString group = m_persist->GetGroup();
      wxArrayString items;
      for ( unsigned level = 0; level <= m_countParents; level++ )
      {
         for ( unsigned long n = 0; ; n++ )
         {
            const wxString path = EntryIn(group, wxString::Format("%lu", n));
            // Numbering has no gaps, so the first missing number ends the group.
            if ( !config->HasEntry(path) )
               break;
            const wxString value = config->Read(path, wxString());
            // Texts that differ only in case count as the same, and the one found first stays.
            if ( items.empty() )
               items.Add(value);
            else if ( items.Index(value, false) == wxNOT_FOUND )
               items.Add(value);
         }

         const wxString up = ParentGroup(group);
         // The root has been reached, even if more parents were asked for. Going on would read it
         // again.
         if ( up == group )
            break;
         group = up;
      }

      for ( const wxString& item : items )
         Append(item);
      if ( !items.empty() )
         text = items[0];
      m_persist->RestorePath();
   }

   SetValue(text);
}

// Stores the current text as "0" and the list items after it. With the text "b" and the items a,
// b, c the result is 0=b, 1=a, 2=c. Everything goes to the control's own group, so texts taken
// over from parent groups are copied there.
void wxPTextEntry::SaveSettings()
{
   if ( !m_persist->ChangePath() )
      return;

   wxConfigBase *config = m_persist->GetConfig();
   const wxString& group = m_persist->GetGroup();
   const wxString text = GetValue();
   // An empty text does not replace the one stored last.
   if ( !text.empty() )
      config->Write(EntryIn(group, "0"), text);

   unsigned long written = 0;
   // Limits the items looked at, counting one that is skipped below for being equal to the text.
   const unsigned count = std::min(GetCount(), m_countSaveMax);
   for ( unsigned n = 0; n < count; n++ )
   {
      const wxString item = GetString(n);
      // Already stored as "0". The number is raised only for items that are written, which keeps
      // the numbering free of gaps.
      if ( item == text )
         continue;
      config->Write(EntryIn(group, wxString::Format("%lu", ++written)), item);
   }

   // older history past what was written would come back at the next start
   for ( unsigned long n = written + 1; ; n++ )
   {
      const wxString path = EntryIn(group, wxString::Format("%lu", n));
      // Stopping at the first gap is enough, as RestoreSettings reads no further either.
      if ( !config->HasEntry(path) )
         break;
      config->DeleteEntry(path, false);
   }

   m_persist->RestorePath();
}

// ----------------------------------------------------------------------------
// list box, choice, radio box
// ----------------------------------------------------------------------------

namespace
{

// the stored index, or -1 when nothing (valid) is stored
int StoredSelection(wxPHelper *persist, unsigned count)
{
   // With no entry the default of 0 picks the first item, while a stored -1 leaves the control
   // without a selection. An index that no longer fits is dropped: 7 with five items gives -1.
   // Other negative numbers turn into huge ones through the cast and fail the same test.
   if ( !persist->ChangePath() )
      return -1;
   const long n = persist->ReadLong(0);
   persist->RestorePath();
   if ( n == -1 || (unsigned long)n >= count )
      return -1;
   return (int)n;
}

} // anonymous namespace

wxPListBox::wxPListBox(const wxString& configPath, wxWindow *parent, wxWindowID id,
                       const wxPoint& pos, const wxSize& size, int n,
                       const wxString choices[], long style,
                       const wxValidator& validator, wxConfigBase *config)
   : wxListBox(parent, id, pos, size, n, choices, style | wxLB_HSCROLL, validator,
               "listBox")
{
   m_persist = new wxPHelper(configPath, "ListBoxSelection", config);
   // Two triggers are needed, because the owner may add the items after the last size event. An
   // idle event then picks them up.
   Bind(wxEVT_SIZE, &wxPListBox::OnMaybeRestore, this);
   Bind(wxEVT_IDLE, &wxPListBox::OnMaybeRestore, this);
}

wxPListBox::~wxPListBox()
{
   // With nothing selected this writes -1, which StoredSelection understands as no selection.
   m_persist->Write((long)GetSelection());
   delete m_persist;
}

void wxPListBox::OnMaybeRestore(wxEvent& event)
{
   // size events come before the owner adds the items: wait for them
   if ( m_bFirstTime && GetCount() > 0 )
   {
      // Cleared first, so that a size event caused by the owner's handlers cannot start the
      // restoring again.
      m_bFirstTime = false;
      RestoreSelection();
   }
   event.Skip();
}

void wxPListBox::RestoreSelection()
{
   const int n = StoredSelection(m_persist, GetCount());
   if ( n == -1 )
      return;
   // SetSelection itself sends no event, so the owner learns of the restored item through
   // SendSelection.
   SetSelection(n);
   SendSelection(this, wxEVT_LISTBOX, n);
}

wxPChoice::wxPChoice(const wxString& configPath, wxWindow *parent, wxWindowID id,
                     const wxPoint& pos, const wxSize& size, int n,
                     const wxString choices[], long style,
                     const wxValidator& validator, wxConfigBase *config)
   : wxChoice(parent, id, pos, size, n, choices, style, validator, "choice")
{
   m_persist = new wxPHelper(configPath, "ChoiceSelection", config);
   Bind(wxEVT_SIZE, &wxPChoice::OnMaybeRestore, this);
   Bind(wxEVT_IDLE, &wxPChoice::OnMaybeRestore, this);
}

wxPChoice::~wxPChoice()
{
   m_persist->Write((long)GetSelection());
   delete m_persist;
}

void wxPChoice::OnMaybeRestore(wxEvent& event)
{
   // As in wxPListBox, an empty control leaves the flag set and tries again at the next event.
   if ( m_bFirstTime && GetCount() > 0 )
   {
      m_bFirstTime = false;
      RestoreSelection();
   }
   event.Skip();
}

void wxPChoice::RestoreSelection()
{
   const int n = StoredSelection(m_persist, GetCount());
   if ( n == -1 )
      return;
   // The event follows the change, so a handler that asks the control sees the restored item.
   SetSelection(n);
   SendSelection(this, wxEVT_CHOICE, n);
}

wxPRadioBox::wxPRadioBox(const wxString& configPath, wxWindow *parent, wxWindowID id,
                         const wxString& title, const wxPoint& pos, const wxSize& size,
                         int n, const wxString choices[], int majorDim, long style,
                         const wxValidator& validator, wxConfigBase *config)
   : wxRadioBox(parent, id, title, pos, size, n, choices, majorDim, style, validator,
                "radioBox")
{
   m_persist = new wxPHelper(configPath, "RadioBoxSelection", config);
   Bind(wxEVT_SIZE, &wxPRadioBox::OnMaybeRestore, this);
   Bind(wxEVT_IDLE, &wxPRadioBox::OnMaybeRestore, this);
}

wxPRadioBox::~wxPRadioBox()
{
   m_persist->Write((long)GetSelection());
   delete m_persist;
}

void wxPRadioBox::OnMaybeRestore(wxEvent& event)
{
   // The choices are given to the constructor, so the first size or idle event is normally enough.
   if ( m_bFirstTime && GetCount() > 0 )
   {
      m_bFirstTime = false;
      RestoreSelection();
   }
   event.Skip();
}

void wxPRadioBox::RestoreSelection()
{
   const int n = StoredSelection(m_persist, GetCount());
   if ( n == -1 )
      return;
   SetSelection(n);
   // Built by hand, because a radio box has no client data for SendSelection to ask for.
   wxCommandEvent event(wxEVT_RADIOBOX, GetId());
   event.SetEventObject(this);
   event.SetInt(n);
   GetEventHandler()->ProcessEvent(event);
}

// ----------------------------------------------------------------------------
// wxPCheckBox
// ----------------------------------------------------------------------------

wxPCheckBox::wxPCheckBox(const wxString& configPath, wxWindow *parent, wxWindowID id,
                         const wxString& label, const wxPoint& pos, const wxSize& size,
                         long style, const wxValidator& validator, wxConfigBase *config)
   : wxCheckBox(parent, id, label, pos, size, style, validator, "check")
{
   // There are no items to wait for, so the state is restored at once. SetValue sends no event, so
   // the owner has to ask for the value. With no entry the box starts unticked.
   m_persist = new wxPHelper(configPath, "Checkboxes", config);
   if ( m_persist->ChangePath() )
   {
      SetValue(m_persist->ReadLong(0) != 0);
      m_persist->RestorePath();
   }
}

wxPCheckBox::~wxPCheckBox()
{
   m_persist->Write(GetValue() ? 1L : 0L);
   delete m_persist;
}

// ----------------------------------------------------------------------------
// wxPListCtrl
// ----------------------------------------------------------------------------

wxPListCtrl::wxPListCtrl(const wxString& configPath, wxWindow *parent, wxWindowID id,
                         const wxPoint& pos, const wxSize& size, long style,
                         const wxValidator& validator, wxConfigBase *config)
   : wxListCtrl(parent, id, pos, size, style, validator, "listCtrl")
{
   // One entry holds all the widths in column order, joined by colons, such as "100:50:80".
   m_persist = new wxPHelper(configPath, "ListCtrlColumns", config);
   Bind(wxEVT_SIZE, &wxPListCtrl::OnMaybeRestore, this);
   Bind(wxEVT_IDLE, &wxPListCtrl::OnMaybeRestore, this);
}

wxPListCtrl::~wxPListCtrl()
{
   // The widths have to be read while the native control still exists.
   SaveWidths();
   delete m_persist;
}

// The parent window owns the new control and deletes it. Without a parent the result is null.
wxPListCtrl *PListCtrl_Create(const wxString& configPath, wxWindow *parent, int id, long style)
{
   wxCHECK_MSG( parent, nullptr, "a list control needs a parent" );
   return new wxPListCtrl(configPath, parent, id, wxDefaultPosition, wxDefaultSize, style);
}

void wxPListCtrl::OnMaybeRestore(wxEvent& event)
{
   if ( m_bFirstTime && GetColumnCount() > 0 )
   {
      // There is a single attempt, so the owner should add all its columns before control returns
      // to the event loop. With only some of them present the count would not match in
      // RestoreWidths.
      m_bFirstTime = false;
      RestoreWidths();
   }
   event.Skip();
}

void wxPListCtrl::RestoreWidths()
{
   if ( !m_persist->ChangePath() )
      return;
   const wxString widths = m_persist->ReadString(wxString());
   m_persist->RestorePath();
   if ( widths.empty() )
      return;

   // The '\0' turns off the escape character of wxSplit, so colons are the only thing that
   // matters.
   const wxArrayString parts = wxSplit(widths, ':', '\0');
   // Widths of another set of columns would land on the wrong ones, so they are all ignored.
   if ( (int)parts.size() != GetColumnCount() )
   {
      wxLogDebug("columns count mismatch");
      return;
   }

   for ( size_t n = 0; n < parts.size(); n++ )
   {
      unsigned long width;
      if ( !parts[n].ToULong(&width) )
      {
         wxLogDebug("corrupted column widths data?");
         // Just this column keeps its width, the others are still restored.
         continue;
      }
      SetColumnWidth((int)n, (int)width);
   }
}

void wxPListCtrl::SaveWidths()
{
   const int count = GetColumnCount();
   // A list that never got its columns leaves the stored widths alone.
   if ( count == 0 )
      return;

   wxString widths;
   for ( int n = 0; n < count; n++ )
   {
      if ( n )
         widths += ':';
      widths << GetColumnWidth(n);
   }
   m_persist->Write(widths);
}

// ----------------------------------------------------------------------------
// wxPSplitterWindow
// ----------------------------------------------------------------------------

wxPSplitterWindow::wxPSplitterWindow(const wxString& configPath, wxWindow *parent,
                                     wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style,
                                     wxConfigBase *config)
   : wxSplitterWindow(parent, id, pos, size, style, "splitter")
{
   m_persist = new wxPHelper(configPath, "SashPositions", config);

   // only a drag says what the user wants: the toolkit moves the sash itself
   // when the window shrinks
   Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
      // Set by each step of a drag and cleared by the change event. A change that comes without it
      // was not made by the user and leaves m_wanted as it is.
      m_dragging = true;
      event.Skip();
   });
   Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
      if ( m_dragging && event.GetSashPosition() > 0 )
         m_wanted = event.GetSashPosition();
      m_dragging = false;
      event.Skip();
   });
   // Handlers added with Bind run before the toolkit's own, so the sash has not been moved for the
   // new size yet. A position that differs from m_applied was therefore set by a drag or by code.
   Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      // a position set since the last size is wanted now
      if ( IsSplit() && m_applied > 0 && GetSashPosition() > 0 &&
           GetSashPosition() != m_applied )
         m_wanted = GetSashPosition();
      event.Skip();
      // after the toolkit's own handling of the new size
      CallAfter(&wxPSplitterWindow::KeepWantedPosition);
   });
}

// Call this after the split, since the first split replaces m_wanted with the stored position.
// Zero and negative positions are ignored.
void wxPSplitterWindow::SetWantedPosition(int position)
{
   if ( position <= 0 )
      return;
   m_wanted = position;
   KeepWantedPosition();
}

// Moves the sash as close to m_wanted as the window allows and leaves m_wanted unchanged. With 300
// wanted, a width of 250, a sash of 5 and a minimum pane of 20, room is 225 and the sash goes
// there. At a width of 400 room is 375, and the sash returns to 300.
void wxPSplitterWindow::KeepWantedPosition()
{
   if ( !IsSplit() || m_wanted <= 0 )
      return;

   const wxSize size = GetClientSize();
   // A vertical split puts the panes side by side, so its position is measured along the width.
   const int length = GetSplitMode() == wxSPLIT_VERTICAL ? size.x : size.y;
   const int least = std::max(GetMinimumPaneSize(), 1);
   const int room = length - GetSashSize() - least;
   // Too small to give both panes their minimum, so the sash stays put until the window grows.
   if ( room <= least )
      return;

   const int target = std::min(m_wanted, room);
   if ( target != GetSashPosition() )
      SetSashPosition(target);
   // Read back and not copied from target, as the toolkit may have settled on another position.
   // The size handler and SavePosition compare against it.
   m_applied = GetSashPosition();
}

wxPSplitterWindow::~wxPSplitterWindow()
{
   SavePosition();
   delete m_persist;
}

// Chooses the position for a split. The first one after construction or Unsplit takes the stored
// position, with the caller's as the default, and later ones take the caller's.
int wxPSplitterWindow::RestoredPosition(int sashPosition)
{
   if ( m_wasSplit )
      return sashPosition;
   m_wasSplit = true;
   if ( !m_persist->ChangePath() )
      return sashPosition;
   const long pos = m_persist->ReadLong(sashPosition);
   m_persist->RestorePath();
   // Zero and negative positions have a meaning of their own for the toolkit and are passed on.
   // With m_wanted at 0, KeepWantedPosition does nothing until a drag or SetWantedPosition gives a
   // real one.
   m_wanted = pos > 0 ? int(pos) : 0;
   m_applied = m_wanted;
   return (int)pos;
}

bool wxPSplitterWindow::SplitVertically(wxWindow *window1, wxWindow *window2,
                                        int sashPosition)
{
   return wxSplitterWindow::SplitVertically(window1, window2,
                                            RestoredPosition(sashPosition));
}

bool wxPSplitterWindow::SplitHorizontally(wxWindow *window1, wxWindow *window2,
                                          int sashPosition)
{
   return wxSplitterWindow::SplitHorizontally(window1, window2,
                                              RestoredPosition(sashPosition));
}

bool wxPSplitterWindow::Unsplit(wxWindow *toRemove)
{
   // Saved while there still is a sash. Clearing m_wasSplit keeps the destructor from saving again
   // and makes the next split read the stored position.
   SavePosition();
   m_wasSplit = false;
   return wxSplitterWindow::Unsplit(toRemove);
}

void wxPSplitterWindow::SavePosition()
{
   if ( m_wasSplit )
   {
      // A sash pushed aside by a small window must not replace what the user wants: with 300
      // wanted and 225 applied, 300 is written. If the sash has since been moved to 150, that is
      // written.
      const bool setSince = m_applied > 0 && GetSashPosition() != m_applied;
      m_persist->Write(m_wanted > 0 && !setSince ? long(m_wanted)
                                                 : long(GetSashPosition()));
   }
}

// ----------------------------------------------------------------------------
// wxPTreeCtrl
// ----------------------------------------------------------------------------

wxPTreeCtrl::wxPTreeCtrl(const wxString& configPath, wxWindow *parent, wxWindowID id,
                         const wxPoint& pos, const wxSize& size, long style,
                         const wxValidator& validator, wxConfigBase *config)
   : wxTreeCtrl(parent, id, pos, size, style, validator, "treeCtrl")
{
   m_persist = new wxPHelper(configPath, "TreeCtrlExp", config);
   Bind(wxEVT_SIZE, &wxPTreeCtrl::OnMaybeRestore, this);
   Bind(wxEVT_IDLE, &wxPTreeCtrl::OnMaybeRestore, this);
}

wxPTreeCtrl::~wxPTreeCtrl()
{
   const wxTreeItemId root = GetRootItem();
   // Without a root there is no state to save, and the stored one stays.
   if ( root.IsOk() )
      m_persist->Write(GetExpandedBranches(root));
   delete m_persist;
}

// The root alone is not enough, as there would be no branches to expand yet.
bool wxPTreeCtrl::CanRestore()
{
   const wxTreeItemId root = GetRootItem();
   return root.IsOk() && GetChildrenCount(root, false) > 0;
}

void wxPTreeCtrl::OnMaybeRestore(wxEvent& event)
{
   if ( m_bFirstTime && CanRestore() )
   {
      m_bFirstTime = false;
      if ( m_persist->ChangePath() )
      {
         // With no entry the default "0" expands the root alone. A stored empty string means that
         // the root was collapsed and expands nothing.
         const wxString expState = m_persist->ReadString("0");
         m_persist->RestorePath();
         // Hidden in the meantime, so that the branches are not drawn one after the other.
         Hide();
         RestoreExpandedBranches(GetRootItem(), expState);
         Show();
      }
   }
   event.Skip();
}

// Describes the expanded items below id as paths of child numbers. A collapsed item gives an empty
// string and an expanded one without expanded children gives "0". If the root has child 0 open
// with its child 1 open, and also child 2, the result is "0,1,0:2,0".
wxString wxPTreeCtrl::GetExpandedBranches(const wxTreeItemId& id)
{
   if ( !IsExpanded(id) )
      return wxString();

   wxString branches;
   wxTreeItemIdValue cookie;
   unsigned long n = 0;
   for ( wxTreeItemId child = GetFirstChild(id, cookie); child.IsOk();
         child = GetNextChild(id, cookie), n++ )
   {
      const wxString sub = GetExpandedBranches(child);
      if ( sub.empty() )
         continue;
      // The child may return several paths, and each needs the child's own number in front.
      for ( const wxString& branch : wxSplit(sub, ':', '\0') )
      {
         if ( !branches.empty() )
            branches += ':';
         branches += wxString::Format("%lu,", n) + branch;
      }
   }

   return branches.empty() ? wxString("0") : branches;
}

// Follows each path down from id, expanding the items on the way. "0,1,0" expands id, its child 0
// and that item's child 1, and the last 0 only closes the path.
void wxPTreeCtrl::RestoreExpandedBranches(const wxTreeItemId& id, const wxString& expState)
{
   if ( expState.empty() )
      return;

   for ( const wxString& branch : wxSplit(expState, ':', '\0') )
   {
      const wxArrayString parts = wxSplit(branch, ',', '\0');
      wxTreeItemId current = id;
      for ( size_t n = 0; n < parts.size() && current.IsOk(); n++ )
      {
         // Expanding comes before the search for the child, so children that the owner adds on
         // expanding are there in time.
         Expand(current);
         unsigned long child;
         if ( !parts[n].ToULong(&child) )
         {
            wxLogDebug("Corrupted config data: '%s'.", parts[n]);
            break;
         }
         // the final part only marks the last item as expanded
         if ( n + 1 == parts.size() )
            break;

         wxTreeItemIdValue cookie;
         wxTreeItemId item = GetFirstChild(current, cookie);
         for ( unsigned long k = 0; k < child && item.IsOk(); k++ )
            item = GetNextChild(current, cookie);
         // The tree has fewer children than when it was saved. This path ends here, and the other
         // ones are still followed.
         if ( !item.IsOk() )
         {
            wxLogDebug("Number of items in wxPTreeCtrl changed unexpectedly.");
            break;
         }
         current = item;
      }
   }
}
