// Subfolder browsing: adding all subfolders of a folder to the tree, and the
// subscription dialog choosing them from a tree of the server's folders.
#include "gui/foldertree/wxSubscriptionDialog.h"

#include "ASMailFolder.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZUI.h"
#include "gui/dialogs/ZDialogs.h"
#include "mail/FolderListing.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <map>
#include <set>

namespace
{

// the entry flags that depend on the listing's attributes
const long Attr_NoInferiors = 1, Attr_NoSelect = 2;

// Turns "a//" into "a" with all set and into "a/" without. A zero delimiter means that the names
// have no levels, and nothing is removed.
wxString StripTrailing(wxString name, wxChar delimiter, bool all)
{
   while ( delimiter && !name.empty() && name.Last() == delimiter )
   {
      name.RemoveLast();
      if ( !all )
         break;
   }
   return name;
}

// the first nine, then every tenth; each showing draws the window at once, so
// a server listing thousands is shown a few times a second, not at every tenth
void UpdateProgress(ZProgressInfo *progress, size_t count)
{
   static wxLongLong s_lastShown;
   if ( !progress || (count >= 10 && count % 10 != 0) )
      return;
   const wxLongLong now = wxGetLocalTimeMillis();
   // The time of the last showing is shared by all listings. If 10 was drawn and 20 comes 40 ms
   // later, 20 is passed over and 30 is the next to be tried.
   if ( count >= 10 && now - s_lastShown < 100 )
      return;
   s_lastShown = now;
   progress->SetValue(count);
}

// the subfolder of that name, made (without telling the tree) when missing
ZFolder *GetOrCreateSubfolder(ZFolder *parent, const wxString& name, ZFolderType type,
                              bool *created)
{
   *created = false;
   // The caller gets a reference to release in both cases. A null result means that the creation
   // failed, and *created is then false.
   if ( ZFolder *sub = parent->GetSubfolder(name) )
      return sub;
   ZFolder *sub = parent->CreateSubfolder(name, type, false);
   *created = sub != nullptr;
   return sub;
}

// True only if the path is stored in the folder's own profile entry; a value found elsewhere or
// the default does not count. OnListFolder uses this to tell a configured entry from one still to
// be filled in.
bool HasOwnPath(ZFolder *folder)
{
   Profile *profile = folder->GetProfile();
   if ( !profile )
      return false;
   ReadResult found = Profile_NotFound;
   profile->readEntry("Path", wxString(), &found);
   profile->DecRef();
   return found == Profile_FoundHere;
}

// ----------------------------------------------------------------------------
// adding every subfolder at once
// ----------------------------------------------------------------------------

class ListFolderEventReceiver : public ListEventReceiver
{
public:
   // The folder is kept without a reference: AddAllSubfoldersToTree holds one for longer than the
   // receiver lives. Flags, type and path are copied as the starting point for the entries made.
   explicit ListFolderEventReceiver(ZFolder *folder)
      : m_folder(folder), m_flags(folder->GetFlags()), m_type(folder->GetType()),
        m_path(folder->GetPath()) { }

   void OnListFolder(const wxString& nameListed, wxChar delimiter, long attributes) override
   {
      m_nFolders++;
      UpdateProgress(m_progress, m_nFolders);

      const wxString name = StripTrailing(nameListed, delimiter, false);
      wxArrayString components;
      if ( name.empty() )
      {
         wxLogDebug("Folder specification '%s' unexpected.", nameListed);
         return;
      }
      if ( !SplitListedName(name, delimiter, &components) )
         return;

      // With the browsed path "Mail" and the delimiter '/', the name "a/b" gets the path
      // "Mail/a/b". With an empty path no delimiter is put in front, giving "a/b".
      wxString path = m_path;
      if ( !path.empty() && delimiter )
         path += delimiter;

      // level by level below the browsed folder, never anywhere else; a level
      // the server does not list itself (news hierarchies) holds folders only
      m_folder->IncRef();
      ZFolder *entry = m_folder;
      wxString server;
      // Exactly one reference is held on the way down: that of the parent is released as soon as
      // the child is known. After a failure the parent's is already gone, so returning leaks
      // nothing. For "a/b", server is "a" in the first round and "a/b" in the second.
      for ( size_t n = 0; n < components.size(); n++ )
      {
         if ( n )
            server += delimiter;
         server += components[n];
         bool created = false;
         ZFolder *sub = GetOrCreateSubfolder(entry, components[n], m_type, &created);
         entry->DecRef();
         entry = sub;
         if ( !sub )
         {
            wxLogError(_("Failed to create the folder '%s'"), name);
            return;
         }
         if ( created )
         {
            // This second reference belongs to m_made; the first one goes on with the loop.
            sub->IncRef();
            m_made.emplace(sub->GetFullName(), sub);
            // Only levels above the listed name get these provisional settings. If "a/b" comes
            // before "a", then "a" is made here as not openable; when "a" is listed itself, m_made
            // still knows it and the code below replaces its flags.
            if ( n + 1 < components.size() )
            {
               sub->SetPath(path + server);
               sub->SetFlags(m_flags | ZF_FLAG_HAS_CHILDREN | ZF_FLAG_NOT_OPENABLE);
            }
         }
      }
      ZFolder_obj hold(entry);
      // an entry that was there before keeps what it has
      if ( !m_made.count(entry->GetFullName()) && HasOwnPath(entry) )
         return;

      // The browsed folder's flags are inherited, but these two bits are set or cleared
      // explicitly, as the parent's values say nothing about the child.
      int flags = m_flags;
      if ( attributes & Attr_NoInferiors )
         flags &= ~ZF_FLAG_HAS_CHILDREN;
      else
         flags |= ZF_FLAG_HAS_CHILDREN;
      if ( attributes & Attr_NoSelect )
         flags |= ZF_FLAG_NOT_OPENABLE;
      else
         flags &= ~ZF_FLAG_NOT_OPENABLE;
      entry->SetFlags(flags);
      entry->SetPath(path + name);
   }

   void OnNoMoreFolders() override
   {
      // Ends the wait in AddAllSubfoldersToTree. The event is dispatched at once, while m_made
      // still holds the new entries, instead of staying queued until the receiver is gone.
      m_finished = true;
      if ( m_nFolders )
      {
         ZEventManager::Send(new ZEventFolderTreeChangeData(
                                m_folder->GetFullName(),
                                ZEventFolderTreeChangeData::CreateUnder));
         ZEventManager::DispatchPending();
      }
   }

   ZFolder *m_folder;
   int m_flags;
   ZFolderType m_type;
   wxString m_path;
   size_t m_nFolders = 0;
   bool m_finished = false;
   // the entries this listing made, kept until the folder tree has shown them
   // so that it finds them made, with the count of their subfolders known
   std::map<wxString, ZFolder_obj> m_made;
   ZProgressInfo *m_progress = nullptr;
};

} // anonymous namespace

void SetListingTimeLimit(long ms)
{
   FolderListing_SetTimeLimit(ms);
}

// Refuses the whole name if one component is unusable: "a/../b" leaves the array empty and returns
// false, and so does "a//b" with its empty middle part. The '\0' turns off wxSplit's escape
// character, so a backslash in a name stays an ordinary character. With no delimiter the name is a
// single component.
bool SplitListedName(const wxString& name, wxChar delimiter, wxArrayString *components)
{
   components->clear();
   if ( delimiter )
      *components = wxSplit(name, delimiter, '\0');
   else
      components->push_back(name);

   for ( const wxString& c : *components )
   {
      if ( !IsListedComponent(c, name) )
      {
         components->clear();
         return false;
      }
   }
   return !components->empty();
}

// A slash is refused even where it is not the server's delimiter: with '.' as the delimiter, "a/b"
// is one component and still fails. The second argument serves only for the warning.
bool IsListedComponent(const wxString& component, const wxString& name)
{
   if ( !component.empty() && component != "." && component != ".." &&
        component.find('/') == wxString::npos )
      return true;
   wxLogWarning(_("The folder name '%s' sent by the server was ignored: it does not "
                  "name a folder below the browsed one."), name);
   return false;
}

long AddAllSubfoldersToTree(ZFolder *folder, ASMailFolder *asmf)
{
   wxCHECK_MSG(folder && asmf, 0, "NULL folder in AddAllSubfoldersToTree");

   // Events are dispatched below, and a handler could release the folder meanwhile. Being declared
   // before the receiver, this reference is also released after the receiver is destroyed.
   folder->IncRef();
   ZFolder_obj hold(folder);

   ListFolderEventReceiver receiver(folder);
   ZProgressInfo progress(nullptr, _("Retrieving the folder list: "));
   receiver.m_progress = &progress;
   // Lets pending events run, so that the progress window can appear before the listing starts.
   wxTheApp->Yield(true);

   // The pattern "*" asks for all levels at once, while wxSubfoldersTree uses "%" to get a single
   // one.
   if ( !receiver.List(asmf, "*") )
      return 0;
   ListEventReceiver_DispatchUntil(asmf, [&] { return receiver.m_finished; });
   return (long)receiver.m_nFolders;
}

// Wraps the folder for the asynchronous listing and releases only that wrapper; mf stays the
// caller's.
long AddAllSubfoldersToTree(ZFolder *folder, MailFolder *mf)
{
   wxCHECK_MSG(folder && mf, 0, "NULL folder in AddAllSubfoldersToTree");
   ASMailFolder *asmf = ASMailFolder::Create(mf);
   if ( !asmf )
      return 0;
   const long count = AddAllSubfoldersToTree(folder, asmf);
   asmf->DecRef();
   return count;
}

// True means that the folder could be opened and the user was asked how to go on, not that
// something was added. The parent is used for the question and, through its frame, for the dialog.
bool ShowFolderSubfoldersDialog(ZFolder *folder, wxWindow *parent)
{
   wxCHECK_MSG(folder, false, "NULL folder in ShowFolderSubfoldersDialog");

   if ( !CanHaveSubfolders(folder->GetType(), folder->GetFlags()) )
   {
      wxLogMessage(_("The folder '%s' has no subfolders."), folder->GetPath());
      return false;
   }

   // a whole server has no path: it is named by its entry
   wxString name = folder->GetPath();
   if ( name.empty() )
      name = folder->GetFullName();

   ASMailFolder *asmf = ASMailFolder::OpenFolder(folder);
   if ( !asmf )
   {
      if ( !zApp || zApp->GetLastError() != -1 )
         wxLogError(_("Impossible to browse subfolders of folder '%s' because the folder "
                      "cannot be opened."), name);
      return false;
   }

   if ( ZDialog_YesNoDialog(_("Would you like to add all subfolders of this folder\n"
                              "to the folder tree (or select the individual folders\n"
                              "manually)?"),
                            parent,
                            wxString::Format(_("Subfolders of '%s'"), name),
                            0, ZMsgBoxName("AddAllSubfolders")) )
   {
      AddAllSubfoldersToTree(folder, asmf);
   }
   else
   {
      // The dialog takes its own references, so the one from OpenFolder is released below
      // whichever way was chosen.
      wxSubscriptionDialog dlg(GetFrame(parent), folder, asmf);
      dlg.ShowModal();
   }
   asmf->DecRef();
   return true;
}

// ----------------------------------------------------------------------------
// wxSubfoldersTree
// ----------------------------------------------------------------------------

wxSubfoldersTree::wxSubfoldersTree(wxWindow *parent, ZFolder *folder, ASMailFolder *asmf)
   : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxBORDER_SIMPLE),
     m_folder(folder), m_asmf(asmf), m_type(folder->GetType())
{
   // m_folder and m_folderCur start as the same folder but are released separately, hence two
   // references. m_folderCur moves to another folder each time a level is listed.
   m_folder->IncRef();
   m_asmf->IncRef();
   m_folderCur = m_folder;
   m_folderCur->IncRef();

   const wxString path = folder->GetPath();
   wxString label;
   switch ( int(m_type) )
   {
      case ZF_FILE:
      case ZF_IMAP:
         label = MailFolder::GetLogicalMailboxName(path);
         break;

      case ZF_MH:
         if ( !path.empty() )
         {
            // Only the last component is shown: "/a/b/" becomes "a/b" and then "b". A path of
            // nothing but slashes gives an empty label, replaced below by "MH root".
            wxString p = path;
            if ( p.StartsWith("/") )
               p.erase(0, 1);
            while ( p.EndsWith("/") )
               p.RemoveLast();
            label = p.AfterLast('/');
         }
         break;

      default:
         label = path;
   }
   // Taken before the generic label is filled in, so it stays empty for a whole server. The dialog
   // relies on that to know whether typed names begin with the root's text.
   m_rootName = label;
   if ( label.empty() )
   {
      switch ( int(m_type) )
      {
         case ZF_IMAP: label = _("IMAP server"); break;
         case ZF_NNTP:
         case ZF_NEWS: label = _("News server"); break;
         case ZF_MH: label = _("MH root"); break;
      }
   }

   // Most listed names are new and shown in bold: the generic tree measures
   // an item's text again whenever its boldness or font changes, which for a
   // level of 50 000 newsgroups took seconds; measured once when first drawn,
   // with the tree's font, the bold names cost nothing more.
   m_fontNormal = GetFont();
   SetFont(m_fontNormal.Bold());
   const wxTreeItemId root = AddRoot(label);
   // Bold is the tree's default here, and items that are not new are the exceptions that get the
   // normal font.
   SetItemFont(root, m_fontNormal);
   // The root has no children yet; this gives it a button, and expanding it starts the first
   // listing.
   SetItemHasChildren(root);

   Bind(wxEVT_TREE_ITEM_EXPANDING, &wxSubfoldersTree::OnTreeExpanding, this);
}

wxSubfoldersTree::~wxSubfoldersTree()
{
   // A progress window is left only if the tree is destroyed in the middle of a listing.
   delete m_progress;
   SafeDecRef(m_folderCur);
   m_asmf->DecRef();
   m_folder->DecRef();
}

// Lists one level when its item is first opened and does not return before the listing has ended
// or the wait was given up. Items that already have children are not listed again, and no second
// listing starts inside a running one, since both would share the same members.
void wxSubfoldersTree::OnTreeExpanding(wxTreeEvent& event)
{
   event.Skip();
   const wxTreeItemId item = event.GetItem();
   if ( IsListing() || GetChildrenCount(item, false) )
      return;

   m_idParent = item;
   m_nFolders = 0;
   m_children.clear();

   // the item's path below the root, each component followed by the delimiter
   wxArrayString components;
   // Walks upwards and inserts in front: for "b" below "a" this gives "a", "b" and the reference
   // "a/b/". The root gives an empty reference, so its listing, necessarily the first, does not
   // need the delimiter, which is learned from the names it brings.
   for ( wxTreeItemId i = item; i.IsOk() && i != GetRootItem(); i = GetItemParent(i) )
      components.Insert(GetItemText(i), 0);
   wxString reference;
   for ( const wxString& c : components )
      reference << c << m_chDelimiter;

   // the entry of the tree that stands for the item, if any
   SafeDecRef(m_folderCur);
   m_folderCur = m_folder;
   m_folderCur->IncRef();
   // As soon as one level has no entry, m_folderCur becomes null and stays so for the rest. No
   // existing names are collected then, and all items of the level remain bold.
   for ( const wxString& c : components )
   {
      ZFolder *sub = m_folderCur ? m_folderCur->GetSubfolder(c) : nullptr;
      SafeDecRef(m_folderCur);
      m_folderCur = sub;
   }
   // looked up once: a level of many names asks no configuration for each
   m_existing.clear();
   for ( size_t n = 0, count = m_folderCur ? m_folderCur->GetSubfolderCount() : 0; n < count;
         n++ )
   {
      if ( ZFolder *sub = m_folderCur->GetSubfolder(n) )
      {
         m_existing.insert(sub->GetName());
         sub->DecRef();
      }
   }

   // OnListFolder checks the names against m_reference, so it must be set before List() and keep
   // its value until the wait below is over.
   const wxString prefixOld = m_reference;
   m_reference = reference;

   // typing in the find field expands items too: the focus stays there then,
   // and so do the insertion point and the text typed
   wxWindow *focus = FindFocus();
   auto *text = dynamic_cast<wxTextCtrl *>(focus);
   const long insertion = text ? text->GetInsertionPoint() : 0;
   // Events are dispatched during the listing, and the disabled tree takes no input meanwhile.
   // Disabling can move the focus, which is why it was noted before.
   Disable();
   {
      wxBusyCursor busy;
      // If the listing cannot start or the wait fails, OnNoMoreFolders is called here to show and
      // enable the tree again and drop the progress window. It does nothing when the listing has
      // already ended.
      if ( !List(m_asmf, "%", reference) )
         OnNoMoreFolders();
      else if ( !ListEventReceiver_DispatchUntil(m_asmf, [this] { return !IsListing(); }) )
         OnNoMoreFolders();
   }
   m_reference = prefixOld;
   if ( focus && focus != this )
   {
      focus->SetFocus();
      // GTK selects all of an entry given the focus: the next key would replace it
      if ( text )
      {
         text->SelectNone();
         text->SetInsertionPoint(insertion);
      }
   }
   else
      SetFocus();
}

void wxSubfoldersTree::OnListFolder(const wxString& nameListed, wxChar delimiter,
                                    long attributes)
{
   // A name arriving after the end of the listing has no parent item to go under.
   if ( !IsListing() )
      return;
   // The first delimiter seen holds for the whole tree.
   if ( !m_chDelimiter )
      m_chDelimiter = delimiter;

   // Many insertions are quicker without redrawing; OnNoMoreFolders shows the tree again.
   if ( m_nFolders > 10 && IsShown() )
      Hide();

   // compared without copies: a level may hold tens of thousands
   const size_t refLen = m_reference.length();
   // The reference must lead the name, though its case may differ: "INBOX/x" is accepted under
   // "inbox/". With the reference "a/b/", the name "a/b/c/" leaves "c/" and, once stripped, "c".
   if ( nameListed.length() < refLen ||
        (refLen && nameListed.Left(refLen).CmpNoCase(m_reference) != 0) )
   {
      wxLogDebug("Folder specification '%s' unexpected.", nameListed);
      return;
   }
   const wxString rest = StripTrailing(refLen ? nameListed.Mid(refLen) : nameListed,
                                       m_chDelimiter, false);
   // Nothing is left when the server lists the opened item itself, and a remaining delimiter means
   // a deeper level. Neither is a child of this item.
   if ( rest.empty() || (m_chDelimiter && rest.find(m_chDelimiter) != wxString::npos) )
      return;
   if ( !IsListedComponent(rest, rest) )
      return;

   if ( !ListEventReceiver_IsOpen(m_asmf) )
      return;

   // "work.messages" is shown as "work", but the item data keeps the full name, from which
   // TransferDataFromWindow builds the path. Without the suffix the string stays as it is.
   wxString shown = rest;
   shown.EndsWith(".messages", &shown);
   const wxTreeItemId id = OnNewFolder(shown);
   if ( !id.IsOk() )
      return;

   // a name listed twice (a news group and the hierarchy below it) is whatever
   // either listing says it can be, and keeps its one item data
   auto *known = static_cast<SubfoldersTreeItemData *>(GetItemData(id));
   if ( known )
   {
      const long limits = Attr_NoInferiors | Attr_NoSelect;
      // The two limits survive only if both listings have them, all other bits if either has. A
      // name listed once with Attr_NoInferiors (1) and once with Attr_NoSelect (2) ends with 0: it
      // can be opened and can have subfolders.
      attributes = ((known->GetAttributes() | attributes) & ~limits) |
                   (known->GetAttributes() & attributes & limits);
      known->SetAttributes(attributes);
   }
   else
   {
      SetItemData(id, new SubfoldersTreeItemData(attributes, rest));
   }
   // Gives the item a button before its children are known; opening it lists them.
   if ( !(attributes & Attr_NoInferiors) )
      SetItemHasChildren(id);

   if ( m_existing.count(shown) )
      SetItemFont(id, m_fontNormal);
}

// Bold can come from the item's own attribute or from its font, and an item without a font of its
// own is drawn in the tree's, which is bold.
bool wxSubfoldersTree::IsShownBold(const wxTreeItemId& item) const
{
   if ( IsBold(item) )
      return true;
   const wxFont font = GetItemFont(item);
   return (font.IsOk() ? font : GetFont()).GetWeight() >= wxFONTWEIGHT_BOLD;
}

// Returns the item for a name below m_idParent, adding it in sorted order if it is new. A repeated
// name gives back the item it already has, and an invalid id means that only delimiters were left
// of the name.
wxTreeItemId wxSubfoldersTree::OnNewFolder(const wxString& nameIn)
{
   wxCHECK_MSG(!nameIn.empty(), wxTreeItemId(), "folder name should not be empty");

   m_nFolders++;
   if ( !m_progress )
      m_progress = new ZProgressInfo(this, _("Retrieving the folder list: "));
   UpdateProgress(m_progress, m_nFolders);

   const wxString name = StripTrailing(nameIn, m_chDelimiter, true);
   if ( name.empty() )
      return wxTreeItemId();

   // one sorted lookup per name: a level of 50 000 newsgroups stays quick
   auto it = m_children.lower_bound(name);
   if ( it != m_children.end() && it->first == name )
      return it->second;

   // The iterator points to the first greater name, so the new item goes right after the one
   // before it: with "a" and "c" present, "b" is inserted after "a". The map and the tree must
   // stay in the same order for this to work.
   wxTreeItemId id;
   if ( it == m_children.end() )
      id = AppendItem(m_idParent, name);
   else if ( it == m_children.begin() )
      id = PrependItem(m_idParent, name);
   else
      id = InsertItem(m_idParent, std::prev(it)->second, name);
   m_children.emplace_hint(it, name, id);
   return id;
}

void wxSubfoldersTree::OnNoMoreFolders()
{
   // Makes a second call harmless, as both the receiver and OnTreeExpanding may make one.
   if ( !IsListing() )
      return;
   delete m_progress;
   m_progress = nullptr;

   Show();
   Enable();
   // An item that turned out to have nothing below it loses its button.
   if ( !m_nFolders )
      SetItemHasChildren(m_idParent, false);
   // Marks the listing as ended, which the wait in OnTreeExpanding is looking for, so it comes
   // after the tree is usable again.
   m_idParent = wxTreeItemId();
   m_children.clear();
}

// ----------------------------------------------------------------------------
// wxFolderNameTextCtrl
// ----------------------------------------------------------------------------

wxFolderNameTextCtrl::wxFolderNameTextCtrl(wxWindow *parent, wxSubscriptionDialog *dlg)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                wxTE_PROCESS_TAB, wxDefaultValidator, "findText"),
     m_dlg(dlg)
{
   Bind(wxEVT_KEY_DOWN, &wxFolderNameTextCtrl::OnKeyDown, this);
}

// The first plain Tab after typing takes the completion, the next one moves on. The control asks
// for Tab itself, so leaving the field has to be done here with Navigate(), backwards with Shift.
void wxFolderNameTextCtrl::OnKeyDown(wxKeyEvent& event)
{
   if ( event.GetKeyCode() != WXK_TAB )
   {
      event.Skip();
      return;
   }

   if ( m_dlg->m_textChanged && !event.ShiftDown() && !event.ControlDown() &&
        !event.AltDown() )
   {
      // Cleared whatever OnComplete() returns: with nothing to complete, this same Tab moves the
      // focus.
      m_dlg->m_textChanged = false;
      if ( m_dlg->OnComplete() )
         return;
   }
   Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                              : wxNavigationKeyEvent::IsForward);
}

// ----------------------------------------------------------------------------
// wxSubscriptionDialog
// ----------------------------------------------------------------------------

wxSubscriptionDialog::wxSubscriptionDialog(wxWindow *parent, ZFolder *folder,
                                           ASMailFolder *asmf)
   : wxManuallyLaidOutDialog(parent, _("Select subfolders to add to the tree"),
                             "SubscribeDialog"),
     m_folder(folder), m_type(folder->GetType()), m_asmf(asmf)
{
   m_folder->IncRef();
   m_asmf->IncRef();

   m_box = CreateStdButtonsAndBox(wxString(), 0, -1);

   auto *label = new wxStaticText(this, wxID_ANY, _("&Find: "));
   m_textFind = new wxFolderNameTextCtrl(this, this);
   m_tree = new wxSubfoldersTree(this, folder, asmf);

   // A window owns the constraints it is given and deletes them, so each control needs an object
   // of its own.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(m_box, wxLeft, 10);
   c->centreY.SameAs(m_textFind, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(label, 5);
   c->right.SameAs(m_box, wxRight, 10);
   c->top.SameAs(m_box, wxTop, 20);
   c->height.AsIs();
   m_textFind->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.SameAs(m_box, wxLeft, 10);
   c->right.SameAs(m_box, wxRight, 10);
   c->top.Below(m_textFind, 10);
   c->bottom.SameAs(m_box, wxBottom, 10);
   m_tree->SetConstraints(c);

   wxWindow *btnOk = FindWindow(wxID_OK);
   auto *btnAll = new wxButton(this, 100, _("&Add all"));
   c = new wxLayoutConstraints;
   c->right.LeftOf(btnOk, 10);
   c->top.SameAs(btnOk, wxTop);
   c->width.Absolute(wBtn);
   c->height.Absolute(hBtn);
   btnAll->SetConstraints(c);

   // Bound before the root is expanded below, so the box already shows the number of subfolders of
   // the first level.
   m_tree->Bind(wxEVT_TREE_ITEM_EXPANDED, &wxSubscriptionDialog::OnTreeExpanded, this);
   m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &wxSubscriptionDialog::OnTreeSelect, this);
   m_textFind->Bind(wxEVT_TEXT, &wxSubscriptionDialog::OnText, this);
   btnAll->Bind(wxEVT_BUTTON, &wxSubscriptionDialog::OnAddAll, this);

   // a whole server's root is labelled, not named: the names typed start below it
   m_rootText = m_tree->GetRootName();
   // Lists the first level right here, in the constructor, which returns only when that is done.
   m_tree->Expand(m_tree->GetRootItem());

   SetDefaultSize(4 * wBtn, 10 * hBtn);
}

wxSubscriptionDialog::~wxSubscriptionDialog()
{
   // The tree is a child window destroyed after this body has run; it has its own references to
   // both objects.
   m_asmf->DecRef();
   m_folder->DecRef();
}

void wxSubscriptionDialog::OnTreeExpanded(wxTreeEvent& event)
{
   const wxTreeItemId item = event.GetItem();
   // Counts at all depths, but only the items listed so far.
   m_box->SetLabel(wxString::Format(_("%u subfolders under %s"),
                                    (unsigned)m_tree->GetChildrenCount(item, true),
                                    m_tree->GetItemText(item)));
   event.Skip();
}

void wxSubscriptionDialog::OnTreeSelect(wxTreeEvent& event)
{
   event.Skip();
   // SelectBestMatch selects items while the user types. Without this test the typed "wo" would be
   // replaced by the text of the matching item "work".
   if ( m_settingFromProgram )
      return;
   const wxTreeItemId item = event.GetItem();
   if ( !item.IsOk() )
      return;
   m_settingFromProgram = true;
   m_textFind->ChangeValue(m_tree->GetItemText(item));
   m_settingFromProgram = false;
}

void wxSubscriptionDialog::OnText(wxCommandEvent&)
{
   if ( m_settingFromProgram )
      return;
   m_textChanged = true;
   SelectBestMatch(m_textFind->GetValue());
}

// Puts the completion found by SelectBestMatch in the field, with the cursor at its end so that
// typing continues with the next level. ChangeValue sends no text event, so no new search starts.
// The completion is used up, and another call returns false until more is typed.
bool wxSubscriptionDialog::OnComplete()
{
   if ( m_completion.empty() )
      return false;
   m_settingFromProgram = true;
   m_textFind->ChangeValue(m_completion);
   m_textFind->SetInsertionPointEnd();
   m_settingFromProgram = false;
   m_completion.clear();
   return true;
}

// Follows the typed path down the tree, selects the deepest item that fits and notes its full text
// for Tab. With the root "Mail", the delimiter '/' and a child "work", typing "Mail/wo" selects
// "work" and makes the completion "Mail/work/".
void wxSubscriptionDialog::SelectBestMatch(const wxString& text)
{
   const wxChar delim = m_tree->GetDelimiter();
   wxString rest;
   if ( !m_rootText.empty() )
   {
      if ( !text.StartsWith(m_rootText, &rest) )
         return;
      if ( delim && !rest.empty() && rest[0] == delim )
         rest.erase(0, 1);
   }
   else
      rest = text;

   // Names with dots between their levels are compared without regard to case, all others exactly.
   const bool ignoreCase = delim == '.';
   auto same = [ignoreCase](const wxString& a, const wxString& b) {
      return ignoreCase ? a.IsSameAs(b, false) : a == b;
   };
   auto startsWith = [ignoreCase](const wxString& s, const wxString& prefix) {
      return ignoreCase ? s.Lower().StartsWith(prefix.Lower()) : s.StartsWith(prefix);
   };

   m_completion.clear();
   if ( !m_rootText.empty() )
   {
      m_completion = m_rootText;
      if ( delim )
         m_completion += delim;
   }

   wxTreeItemId current = m_tree->GetRootItem(), found;
   const wxArrayString components = delim ? wxSplit(rest, delim, '\0')
                                          : wxArrayString(1, &rest);
   for ( const wxString& component : components )
   {
      if ( component.empty() )
         break;

      wxTreeItemId match;
      // The prefix grows by one character and the last match is kept: "worx" finds "work" by "wor"
      // and stays there when the fourth character fits nothing. A child equal to the prefix wins
      // over one that only begins with it.
      for ( size_t len = 1; len <= component.length(); len++ )
      {
         const wxString prefix = component.Left(len);
         wxTreeItemId equal, first;
         wxTreeItemIdValue cookie;
         for ( wxTreeItemId child = m_tree->GetFirstChild(current, cookie); child.IsOk();
               child = m_tree->GetNextChild(current, cookie) )
         {
            const wxString t = m_tree->GetItemText(child);
            if ( same(t, prefix) )
            {
               equal = child;
               break;
            }
            if ( !first.IsOk() && startsWith(t, prefix) )
               first = child;
         }
         const wxTreeItemId best = equal.IsOk() ? equal : first;
         if ( !best.IsOk() )
            break;
         match = best;
      }
      if ( !match.IsOk() )
         break;

      found = current = match;
      const wxString t = m_tree->GetItemText(match);
      m_completion += t;
      if ( delim )
         m_completion += delim;
      // A component that is only partly typed ends the search, since anything after it would be
      // looked for below a guess.
      if ( !same(t, component) )
         break;
   }

   if ( found.IsOk() )
   {
      m_settingFromProgram = true;
      // The tree allows several selections; without this, earlier matches would stay selected and
      // be added with OK.
      m_tree->UnselectAll();
      m_tree->SelectItem(found);
      // Lists the level below, so that the next component typed finds children to be compared
      // with.
      m_tree->Expand(found);
      m_tree->EnsureVisible(found);
      m_settingFromProgram = false;
   }
}

void wxSubscriptionDialog::OnAddAll(wxCommandEvent&)
{
   // EndModal() closes the dialog without TransferDataFromWindow(), so the single items selected
   // are not added as well.
   if ( AddAllSubfoldersToTree(m_folder, m_asmf) > 0 )
      EndModal(wxID_OK);
   else
      wxLogError(_("Failed to add all subfolders to the tree."));
}

// Creates an entry for each selected item, and for the levels above it where they are missing. A
// failure is logged and ends only that selection; the others are still handled and the dialog
// closes.
bool wxSubscriptionDialog::TransferDataFromWindow()
{
   const wxChar delim = m_tree->GetDelimiter();
   bool createdAny = false;

   wxArrayTreeItemIds selections;
   m_tree->GetSelections(selections);
   for ( const wxTreeItemId sel : selections )
   {
      std::vector<wxTreeItemId> items;
      // Collected upwards but kept from the top down, without the root, because a parent must
      // exist before its child can be made.
      for ( wxTreeItemId i = sel; i.IsOk() && i != m_tree->GetRootItem();
            i = m_tree->GetItemParent(i) )
         items.insert(items.begin(), i);

      m_folder->IncRef();
      ZFolder *current = m_folder;
      wxString path = m_folder->GetPath();
      for ( const wxTreeItemId& item : items )
      {
         if ( !path.empty() && delim )
            path += delim;
         const wxString component = m_tree->GetItemText(item);
         wxArrayString checked;
         // The shown text becomes the entry's name and is checked again, as it can differ from the
         // name checked when listed: "...messages" passed then, but is shown as "..". The
         // delimiter 0 keeps the text in one piece.
         if ( !SplitListedName(component, 0, &checked) )
            break;

         bool created = false;
         ZFolder *sub = GetOrCreateSubfolder(current, component, m_type, &created);
         // The reference moves from parent to child. After a failure current is null, which
         // SafeDecRef() below accepts, while a refused name leaves it at the parent to be released
         // there.
         current->DecRef();
         current = sub;
         if ( !sub )
         {
            wxLogError(_("Failed to create folder '%s'."), path + component);
            break;
         }
         auto *data = dynamic_cast<SubfoldersTreeItemData *>(m_tree->GetItemData(item));
         // An entry that existed before keeps its path and flags.
         if ( created )
         {
            createdAny = true;
            sub->SetPath(path + (data ? data->GetName() : component));
            int flags = m_folder->GetFlags();
            // Only the selected item itself can be without children; a level above it has at least
            // the one being added.
            if ( item == sel && !m_tree->ItemHasChildren(item) )
               flags &= ~ZF_FLAG_HAS_CHILDREN;
            if ( data && (data->GetAttributes() & Attr_NoSelect) )
               flags |= ZF_FLAG_NOT_OPENABLE;
            else
               flags &= ~ZF_FLAG_NOT_OPENABLE;
            sub->SetFlags(flags);
         }
         // Extended for existing entries too, as deeper ones build on it. The server's name is
         // used, not the shown one: "work.messages" below "Mail" gives "Mail/work.messages".
         path += data ? data->GetName() : component;
      }
      SafeDecRef(current);
   }

   if ( createdAny )
   {
      // The entries were made without telling the tree, so one event after the last selection
      // covers them all.
      ZEventManager::Send(new ZEventFolderTreeChangeData(
                             m_folder->GetFullName(), ZEventFolderTreeChangeData::CreateUnder));
      ZEventManager::DispatchPending();
   }
   // Shows the errors and warnings collected above now, before the dialog closes.
   wxLog::FlushActive();
   return true;
}
