// The elements of the address book editor's tree and its control.
#include "gui/adb/AdbTree.h"
#include "gui/adb/AdbFrame.h"

#include "AdbManager.h"
#include "ZAppBase.h"
#include "adb/AdbModel.h"
#include "gui/frame/MenuDefs.h"
#include "gui/frame/wxIconManager.h"

#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <algorithm>

namespace
{
// Positions in the tree's image list, so the order must match the icons array in the wxAdbTree
// constructor. Groups and books can replace the default with their own GetIconId(), which indexes
// the same list; -1 keeps the default.
enum
{
   Icon_Library, Icon_Book, Icon_Address, Icon_Opened, Icon_Closed, Icon_PalmOS, Icon_BBDB
};
} // namespace

// ----------------------------------------------------------------------------
// AdbTreeElement
// ----------------------------------------------------------------------------

AdbTreeElement::AdbTreeElement(int kind, const wxString& name, AdbTreeNode *parent,
                               bool clipboard)
   : m_name(name), m_parent(parent),
     m_flags(static_cast<unsigned char>(kind | (clipboard ? Flag_Clipboard : 0)))
{
   // Creating an element with a parent is enough to link it, which is why callers may drop the
   // result of new. The parent's m_children then holds it until Forget() or DeleteChildren() takes
   // it out.
   if ( m_parent )
      m_parent->m_children.push_back(this);
}

AdbTreeElement::~AdbTreeElement()
{
   // the tree control deletes the children's items before the parent's
   if ( m_parent )
      m_parent->Forget(this);
}

// Built recursively from the parents. Entry "joe" in group "work" of book "Home" gives "/Home" for
// the book, "/Home/work" for the group and "/Home/work/joe" for itself. A book does not ask the
// root for its name, as the root's "/" would make that "//Home".
wxString AdbTreeElement::GetFullName() const
{
   if ( IsRoot() )
      return "/";
   if ( IsBook() )
   {
      const AdbBook *book = static_cast<const AdbTreeBook *>(this)->GetAdbBook();
      return "/" + (book ? book->GetName() : m_name);
   }
   return (m_parent ? m_parent->GetFullName() : wxString()) + "/" + m_name;
}

// Gives the element its tree item. From then on the control owns the element as item data and
// deletes it together with the item, so nothing else may delete it while GetId() is valid.
void AdbTreeElement::TreeInsert(wxTreeCtrl& tree)
{
   int image;
   switch ( GetKind() )
   {
      case AdbTree_Entry:
         image = Icon_Address;
         break;
      case AdbTree_Group:
      {
         AdbTreeNode *node = static_cast<AdbTreeNode *>(this);
         const int id = node->m_group ? node->m_group->GetIconId() : -1;
         image = id == -1 ? Icon_Closed : id;
         break;
      }
      case AdbTree_Book:
      {
         const AdbBook *book = static_cast<AdbTreeBook *>(this)->GetAdbBook();
         const int id = book ? book->GetIconId() : -1;
         image = id == -1 ? Icon_Book : id;
         break;
      }
      case AdbTree_Root:
         image = Icon_Library;
         break;
      default:
         wxFAIL_MSG( "unknown tree element type" );
         return;
   }

   wxTreeItemId id;
   if ( IsRoot() )
      id = tree.AddRoot(_("Address Books"), image, image, this);
   else
   {
      // Items are made from the top down: the parent must have been inserted before its children.
      wxCHECK_RET( m_parent && m_parent->GetId().IsOk(), "inserting without a parent item" );
      const wxTreeItemId parent = m_parent->GetId();
      if ( IsGroup() )
      {
         // the groups follow the entries, a new one after the older ones
         id = m_parent->m_lastGroupItem.IsOk()
            ? tree.InsertItem(parent, m_parent->m_lastGroupItem, m_name, image, image, this)
            : tree.AppendItem(parent, m_name, image, image, this);
         m_parent->m_lastGroupItem = id;
      }
      else
         id = tree.AppendItem(parent, m_name, image, image, this);
   }
   // Shows the expand button before any child has been read. The children get their items only in
   // ExpandFirstTime().
   tree.SetItemHasChildren(id, IsGroup());
}

// ----------------------------------------------------------------------------
// AdbTreeEntry
// ----------------------------------------------------------------------------

AdbEntry *AdbTreeEntry::GetEntry() const
{
   // The entry is looked up by name on each call and not kept here. Callers get a reference which
   // they must release with DecRef(), or null when the parent has no group.
   AdbEntryGroup *group = m_parent ? m_parent->AdbGroup() : nullptr;
   return group ? group->GetEntry(m_name) : nullptr;
}

// The direction depends on this element: one on the clipboard takes a snapshot of the other's
// stored entry, any other one writes a clipboard snapshot into its own entry. The entry must
// already exist in the store in the second case, as GetEntry() only looks it up.
bool AdbTreeEntry::CopyData(const AdbTreeElement& otherElement)
{
   wxCHECK_MSG( otherElement.IsEntry(), false, "copying a group into an entry" );
   const AdbTreeEntry& other = static_cast<const AdbTreeEntry&>(otherElement);

   if ( IsOnClipboard() )
   {
      wxCHECK_MSG( m_data.empty(), false, "copying to item which already has some data?" );
      AdbEntry *entry = other.GetEntry();
      wxCHECK_MSG( entry, false, "can't copy from entry without data" );
      m_data.resize(AdbField_Max);
      // the stored values, not the names derived from the full name
      for ( size_t n = 0; n < AdbField_Max; n++ )
         entry->GetFieldInternal(n, &m_data[n]);
      // The additional addresses are a list of their own, not a plain field, so they are kept
      // beside m_data and the copy back leaves AdbField_OtherEMails out of its loop.
      m_emails.clear();
      for ( size_t n = 0; n < entry->GetEMailCount(); n++ )
      {
         wxString address;
         entry->GetEMail(n, &address);
         m_emails.push_back(address);
      }
      entry->DecRef();
   }
   else
   {
      wxCHECK_MSG( other.IsOnClipboard(), false, "error copying data" );
      AdbEntry *entry = GetEntry();
      wxCHECK_MSG( entry, false, "error copying data" );
      // the nickname is the key the entry was created under
      for ( size_t n = 1; n < other.m_data.size(); n++ )
         if ( n != AdbField_OtherEMails )
            entry->SetField(n, other.m_data[n]);
      // Cleared first, so that the copied addresses replace those of the entry and are not added
      // to them.
      entry->ClearExtraEMails();
      for ( const wxString& address : other.m_emails )
         entry->AddEMail(address);
      entry->DecRef();
   }
   m_name = other.m_name;
   return true;
}

// ----------------------------------------------------------------------------
// AdbTreeNode
// ----------------------------------------------------------------------------

AdbTreeNode::~AdbTreeNode()
{
   // The children go while m_group is still held. A book's m_group is only another pointer to its
   // m_book, whose reference AdbTreeBook releases itself, so releasing it here as well would drop
   // it twice.
   DeleteChildren();
   if ( !IsBook() )
      SafeDecRef(m_group);
   m_group = nullptr;
}

void AdbTreeNode::DeleteChildren()
{
   // what is left has no tree item
   std::vector<AdbTreeElement *> children;
   // The list is emptied before anything is deleted, and each child loses its parent pointer, so
   // no child's destructor calls Forget() on a list that is being walked.
   children.swap(m_children);
   for ( AdbTreeElement *child : children )
   {
      child->m_parent = nullptr;
      delete child;
   }
}

void AdbTreeNode::Forget(AdbTreeElement *child)
{
   auto i = std::find(m_children.begin(), m_children.end(), child);
   if ( i != m_children.end() )
      m_children.erase(i);
   // A later group must not be inserted after an item that is going away. With the mark reset,
   // TreeInsert() appends the next group at the end instead.
   if ( child->GetId().IsOk() && child->GetId() == m_lastGroupItem )
      m_lastGroupItem = wxTreeItemId();
}

// Found on first use and then cached: the request climbs to the nearest ancestor that has a group,
// and each level on the way back opens its own by name. The node keeps the reference, so callers
// must not release the result. A node without a parent and without a group of its own yields null.
AdbEntryGroup *AdbTreeNode::AdbGroup()
{
   if ( !m_group && m_parent && !IsBook() && !IsRoot() )
   {
      AdbEntryGroup *parentGroup = m_parent->AdbGroup();
      if ( parentGroup )
         m_group = parentGroup->GetGroup(m_name);
   }
   return m_group;
}

AdbBook *AdbTreeNode::GetBook() const
{
   // The search starts with the node itself, so a book finds its own. Null comes back when there
   // is no book on the way up, as for the root.
   const AdbTreeElement *e = this;
   while ( e && !e->IsBook() )
      e = e->GetParent();
   return e ? static_cast<const AdbTreeBook *>(e)->GetAdbBook() : nullptr;
}

AdbTreeElement *AdbTreeNode::FindChild(const wxString& name) const
{
   for ( AdbTreeElement *child : m_children )
      if ( child->GetName() == name )
         return child;
   return nullptr;
}

// Reads the names of the direct children from the store, once: with children present it does
// nothing and returns false. True means that the store was read, even if it had nothing in it. No
// tree items are made here.
bool AdbTreeNode::LoadChildren()
{
   if ( !m_children.empty() )
      return false;
   AdbEntryGroup *group = AdbGroup();
   wxCHECK_MSG( group, false, "AdbTreeNode without associated AdbEntryGroup" );

   wxArrayString names;
   group->GetEntryNames(names);
   // Entries come before groups, and ExpandFirstTime() inserts in this order, which puts the
   // groups below the entries.
   for ( const wxString& name : names )
      new AdbTreeEntry(name, this, IsOnClipboard());
   names.clear();
   group->GetGroupNames(names);
   for ( const wxString& name : names )
      new AdbTreeNode(name, this, IsOnClipboard());
   return true;
}

// Reads the children if needed and gives an item to those still without one. Children may be here
// already, for example from CreateChild(), hence the check of each id. The result tells whether
// there is anything to show under the node.
bool AdbTreeNode::ExpandFirstTime(wxTreeCtrl& tree)
{
   wxCHECK_MSG( !m_wasExpanded, !m_children.empty(), "expanding the node twice" );
   m_wasExpanded = true;
   m_lastGroupItem = wxTreeItemId();
   LoadChildren();
   for ( AdbTreeElement *child : m_children )
      if ( !child->GetId().IsOk() )
         child->TreeInsert(tree);
   return !m_children.empty();
}

// Creates the entry or group in the store and then the element for it. The element has no tree
// item yet: the caller inserts it, or the first expansion does. Null means that nothing was added,
// because the name was taken, there was no group or the store refused.
AdbTreeElement *AdbTreeNode::CreateChild(const wxString& name, bool groupWanted)
{
   wxCHECK_MSG( !IsRoot(), nullptr, "only address books can be created at root" );
   AdbEntryGroup *group = AdbGroup();
   if ( !group )
      return nullptr;
   if ( group->Exists(name) )
   {
      wxLogError(_("%s '%s' already exists in this group."),
                 groupWanted ? _("Group") : _("Entry"), name);
      return nullptr;
   }
   // the new child must not come a second time with the others later
   LoadChildren();

   AdbTreeElement *element = nullptr;
   if ( groupWanted )
   {
      if ( AdbEntryGroup *created = group->CreateGroup(name) )
      {
         element = new AdbTreeNode(name, this);
         // The reference from the creation is not needed any longer, since the new node opens its
         // group by name when asked for it.
         created->DecRef();
      }
   }
   else if ( AdbEntry *created = group->CreateEntry(name) )
   {
      element = new AdbTreeEntry(name, this);
      created->DecRef();
   }
   return element;
}

// Removes the child from the list and its data from the store, but does not delete the element
// itself, which may still belong to a tree item. For a book only the link is cut; no data is
// deleted.
void AdbTreeNode::DeleteChild(AdbTreeElement *child)
{
   Forget(child);
   AdbEntryGroup *group = AdbGroup();
   switch ( child->GetKind() )
   {
      case AdbTree_Entry:
         if ( group )
            group->DeleteEntry(child->GetName());
         break;
      case AdbTree_Group:
         if ( group )
            group->DeleteGroup(child->GetName());
         break;
      case AdbTree_Book:
         break;
      default:
         wxFAIL_MSG( "something weird in our ADB tree" );
   }
}

// Reads the whole subtree. CopyData() sees only the children already in memory, so a group must be
// loaded this way before it is copied to the clipboard.
void AdbTreeNode::LoadAllChildren()
{
   LoadChildren();
   for ( AdbTreeElement *child : m_children )
      if ( child->IsGroup() )
         static_cast<AdbTreeNode *>(child)->LoadAllChildren();
}

// Adds elements for names that have appeared in the store since the children were read. Known
// names keep their elements, and with them their items and any state below.
void AdbTreeNode::Refresh(wxTreeCtrl& tree)
{
   AdbEntryGroup *group = AdbGroup();
   if ( !group )
      return;
   // nothing read yet: the first expansion reads them all
   if ( !m_wasExpanded && m_children.empty() )
   {
      // A node that was found empty before may have lost its button, so it is offered for
      // expansion again.
      if ( GetId().IsOk() )
         tree.SetItemHasChildren(GetId(), true);
      return;
   }

   wxArrayString entries, groups;
   group->GetEntryNames(entries);
   group->GetGroupNames(groups);
   std::vector<AdbTreeElement *> added;
   for ( const wxString& name : entries )
      if ( !FindChild(name) )
         added.push_back(new AdbTreeEntry(name, this, IsOnClipboard()));
   for ( const wxString& name : groups )
      if ( !FindChild(name) )
         added.push_back(new AdbTreeNode(name, this, IsOnClipboard()));
   // Without an earlier expansion the new elements wait, like their siblings, for
   // ExpandFirstTime() to insert them.
   if ( m_wasExpanded && GetId().IsOk() )
      for ( AdbTreeElement *child : added )
         child->TreeInsert(tree);
}

// Frees the children that exist only in memory. Those with an item belong to the control and stay.
// When none is left, the next LoadChildren() reads the store again.
void AdbTreeNode::UnloadChildren()
{
   std::vector<AdbTreeElement *> keep;
   for ( AdbTreeElement *child : m_children )
   {
      if ( child->GetId().IsOk() )
         keep.push_back(child);
      else
      {
         // Without this the destructor would call Forget() and change m_children during the loop.
         child->m_parent = nullptr;
         delete child;
      }
   }
   m_children.swap(keep);
}

wxString AdbTreeNode::DescribeLocation() const
{
   if ( m_name.empty() || IsBook() )
   {
      AdbBook *book = GetBook();
      return wxString::Format(_("at the root level of the addressbook '%s'"),
                              book ? book->GetName() : m_name);
   }
   return wxString::Format(_("in group '%s'"), m_name);
}

// Copies the loaded children recursively, to the clipboard or from it. On the way in, each child
// is first created in the store under its name, so that its own CopyData() then finds it there. A
// child that can't be created is left out with all below it, while the rest is still copied; the
// result is then false.
bool AdbTreeNode::CopyData(const AdbTreeElement& otherElement)
{
   wxCHECK_MSG( otherElement.IsGroup(), false, "copying an entry into a group" );
   const AdbTreeNode& other = static_cast<const AdbTreeNode&>(otherElement);
   wxCHECK_MSG( m_children.empty() || IsOnClipboard(), false,
                "copying into a node with children" );

   const bool copyingIn = other.IsOnClipboard();
   AdbEntryGroup *group = copyingIn ? AdbGroup() : nullptr;
   wxCHECK_MSG( !copyingIn || group, false, "AdbTreeNode without associated AdbEntryGroup" );

   bool ok = true;
   for ( const AdbTreeElement *child : other.m_children )
   {
      AdbTreeElement *copy;
      if ( child->IsGroup() )
      {
         // created in the store, so that an empty group is kept too
         if ( copyingIn )
         {
            AdbEntryGroup *created = group->CreateGroup(child->GetName());
            if ( !created )
            {
               ok = false;
               continue;
            }
            created->DecRef();
         }
         copy = new AdbTreeNode(child->GetName(), this, !copyingIn);
      }
      else
      {
         if ( copyingIn )
         {
            AdbEntry *created = group->CreateEntry(child->GetName());
            if ( !created )
            {
               ok = false;
               continue;
            }
            created->DecRef();
         }
         copy = new AdbTreeEntry(child->GetName(), this, !copyingIn);
      }
      // The copy stands first in the expression: the other way round, one failure would stop all
      // later children from being copied.
      ok = copy->CopyData(*child) && ok;
   }
   return ok;
}

// ----------------------------------------------------------------------------
// AdbTreeBook and AdbTreeRoot
// ----------------------------------------------------------------------------

AdbTreeBook::AdbTreeBook(AdbTreeNode *root, const wxString& name,
                         AdbDataProvider *provider, wxString& providerName)
   : AdbTreeNode(name, root, false, AdbTree_Book)
{
   // The book may report another name than the one it was asked for, and its own is then used.
   // Without a manager or a book m_book stays unset, which AddBook() finds out through IsOk().
   AdbManagerHolder manager;
   if ( manager )
      m_book = manager->CreateBook(name, provider, &providerName);
   if ( m_book )
   {
      m_name = m_book->GetName();
      m_group = m_book;
   }
}

AdbTreeBook::~AdbTreeBook()
{
   // the children release their groups before the book goes
   DeleteChildren();
   m_group = nullptr;
   SafeDecRef(m_book);
}

AdbTreeRoot::AdbTreeRoot(wxArrayString& books, wxArrayString& providers)
   : AdbTreeNode(_("root entry"), nullptr, false, AdbTree_Root),
     m_books(books), m_providers(providers)
{
   // Keeps the manager alive as long as the root exists; the destructor gives it back. The books
   // must be deleted before that, and the base class destructor would do it too late.
   AdbManager::Get();
}

AdbTreeRoot::~AdbTreeRoot()
{
   DeleteChildren();
   AdbManager::Unget();
}

// Books are compared by the name they report themselves, and case does not matter: "Home" finds
// "HOME". Plain nodes compare exactly.
AdbTreeElement *AdbTreeRoot::FindChild(const wxString& name) const
{
   for ( AdbTreeElement *child : m_children )
   {
      const AdbBook *book = static_cast<AdbTreeBook *>(child)->GetAdbBook();
      if ( book && book->GetName().IsSameAs(name, false) )
         return child;
   }
   return nullptr;
}

AdbTreeBook *AdbTreeRoot::AddBook(const wxString& name, wxString& providerName)
{
   AdbDataProvider *provider = providerName.empty()
      ? nullptr : AdbDataProvider::GetProviderByName(providerName);
   wxString chosen = providerName;
   AdbTreeBook *book = new AdbTreeBook(this, name, provider, chosen);
   // The caller's name is replaced only when it led to no provider, being empty or unknown; then
   // it receives what CreateBook() chose. A name that worked stays as it was.
   if ( !provider )
      providerName = chosen;
   SafeDecRef(provider);
   if ( !book->IsOk() )
   {
      // The constructor has already linked the book to the root; its destructor unlinks it again.
      delete book;
      return nullptr;
   }
   return book;
}

bool AdbTreeRoot::LoadChildren()
{
   if ( !m_children.empty() )
      return false;
   for ( size_t n = 0; n < m_books.size(); n++ )
   {
      // The list of providers may be shorter than that of the books. It is filled up so that
      // AddBook() has a string to write the chosen provider to.
      if ( n >= m_providers.size() )
         m_providers.push_back(wxString());
      AddBook(m_books[n], m_providers[n]);
   }
   return true;
}

// ----------------------------------------------------------------------------
// wxAdbTree
// ----------------------------------------------------------------------------

wxImageList *AdbMakeImageList(const char *const *names, size_t count, int size)
{
   // The caller owns the list. An image that can't be found becomes a blank one of the right size,
   // because leaving it out would shift the index of all that follow.
   wxImageList *images = new wxImageList(size, size);
   wxIconManager *manager = zApp ? zApp->GetIconManager() : nullptr;
   for ( size_t n = 0; n < count; n++ )
   {
      wxBitmap bmp = manager ? manager->GetBitmap(names[n])
                             : wxIconManager::GetBuiltinBitmap(names[n]);
      if ( bmp.IsOk() && (bmp.GetWidth() != size || bmp.GetHeight() != size) )
         bmp = wxBitmap(bmp.ConvertToImage().Rescale(size, size, wxIMAGE_QUALITY_HIGH));
      images->Add(bmp.IsOk() ? bmp : wxBitmap(size, size));
   }
   return images;
}

wxAdbTree::wxAdbTree(wxAdbEditFrame *frame, wxWindow *parent, wxWindowID id)
   : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxSUNKEN_BORDER,
                wxDefaultValidator, "treeCtrl"),
     m_frame(frame)
{
   static const char *const icons[] =
   {
      "adb_library", "adb_book", "adb_address", "adb_opened", "adb_closed",
      "adb_palmos", "adb_bbdb"
   };
   wxImageList *images = AdbMakeImageList(icons, WXSIZEOF(icons), 16);
   // The control takes ownership of the list and deletes it.
   AssignImageList(images);

   // before the control takes Return for itself
   Bind(wxEVT_KEY_DOWN, &wxAdbTree::OnChar, this);
   Bind(wxEVT_RIGHT_DOWN, &wxAdbTree::OnRightDown, this);
}

wxAdbTree::~wxAdbTree()
{
   delete m_menu;
}

// A key handled here returns without Skip() and so never reaches the control. All others,
// including Return without Alt and Delete on the root, leave the switch and are passed on.
void wxAdbTree::OnChar(wxKeyEvent& event)
{
   const AdbTreeElement *current = m_frame->GetCurrent();
   switch ( event.GetKeyCode() )
   {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
         if ( event.AltDown() && current && current->IsBook() )
         {
            m_frame->DoShowAdbProperties();
            return;
         }
         break;

      case WXK_DELETE:
      case WXK_NUMPAD_DELETE:
         if ( current && !current->IsRoot() )
         {
            m_frame->DoDeleteNode(true);
            return;
         }
         break;

      case WXK_INSERT:
      case WXK_NUMPAD_INSERT:
         m_frame->DoCreateNode();
         return;
   }
   event.Skip();
}

void wxAdbTree::OnRightDown(wxMouseEvent& event)
{
   int flags = 0;
   const wxTreeItemId item = HitTest(event.GetPosition(), flags);
   // The click selects first, so that the menu and the state asked for below refer to the item
   // under the mouse. A click on empty space leaves the selection alone.
   if ( item.IsOk() )
      SelectItem(item);

   // Built on the first click and reused; PopupMenu() does not take ownership, so the destructor
   // deletes it. The -1 entries stand for separators. The enabled state is set anew before each
   // popup.
   if ( !m_menu )
   {
      m_menu = new wxMenu;
      static const int ids[] = { 304, 305, 306, -1, 308, 309, 310, -1, 303 };
      for ( int id : ids )
      {
         if ( id == -1 )
            m_menu->AppendSeparator();
         else if ( id == 303 )
            m_menu->Append(id, _("Properties..."));
         else
            m_menu->Append(id, wxGetTranslation(LookupMenuItem(id).label));
      }
   }
   const AdbEditorCommandState state = m_frame->GetCommandState();
   for ( int id : { 303, 304, 305, 308, 309, 310 } )
      m_menu->Enable(id, AdbEditorCommandEnabled(id, state));
   PopupMenu(m_menu, event.GetPosition());
}
