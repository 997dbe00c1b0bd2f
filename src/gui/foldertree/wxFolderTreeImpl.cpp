// The folder tree control and its items.
#include "gui/foldertree/wxFolderTree.h"

#include "gui/dialogs/AccessibleText.h"
#include "gui/dialogs/Colour.h"
#include "gui/foldertree/wxFolderRenameDialog.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/frame/wxIconManager.h"
#include "gui/frame/wxMainFrame.h"

#include "mail/FolderStatusFormat.h"
#include "mail/MfStatusCache.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <algorithm>

namespace
{

// Mask for wxLogTrace: the messages of OnFolderStatus appear once this mask is enabled in wxLog.
const char *const gs_traceStatus = "mfstatus";

// Icon names in image list order. The constructor adds the bitmaps in this order, and
// GetFolderIconIndex returns positions in this table, as does a folder's own GetIcon(). Inserting
// or moving an entry therefore changes which picture a folder gets.
const char *const gs_iconNames[] =
{
   "folder_inbox", "folder_file", "folder_file", "folder_pop",
   "folder_imap", "folder_nntp", "folder_news", "folder_root",
   "folder_group", "folder_nntp", "folder_imap", "folder_newmail",
   "folder_sentmail", "folder_palmpilot", "folder_outbox", "folder_trash"
};

// "a/b/c" gives "a/b"; a name without a slash, such as "a", gives the empty string, which is the
// name of the root folder.
wxString ParentName(const wxString& name)
{
   const int slash = name.Find('/', true);
   return slash == wxNOT_FOUND ? wxString() : name.Left(size_t(slash));
}

// AfterLast returns the whole string when there is no slash, so a top-level name comes back
// unchanged.
wxString LastComponent(const wxString& name)
{
   return name.AfterLast('/');
}

// the name at or below top, and what follows top
bool IsAtOrBelow(const wxString& name, const wxString& top, wxString *rest)
{
   // The match respects whole path components: with top "in/old", "in/old/x" is below it and
   // leaves "x" in rest, while "in/older" is not. The name itself counts too and leaves rest
   // empty.
   if ( name == top )
   {
      rest->clear();
      return true;
   }
   return name.StartsWith(top + "/", rest);
}

// Null while there is no application object. The reference is borrowed: the callers here do not
// release it, unlike the profile they get from a folder.
Profile *GlobalProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

long GlobalNumber(const ZOption& opt)
{
   return GetNumericOptionValue(GlobalProfile(), opt);
}

// Reads an option as text through the folder's own profile. GetProfile hands out a reference that
// has to be released once the value has been read; SafeDecRef copes with a null profile.
wxString FolderText(const ZFolder *folder, const ZOption& opt)
{
   Profile *profile = folder->GetProfile();
   const wxString value = GetOptionValue(profile, opt).GetText();
   SafeDecRef(profile);
   return value;
}

// Whether this folder's status counts in the folder above it. UpdateShownStatus asks before
// telling the parent, and the Delete branch of OnFolderTreeChange asks the same question before
// taking the status back.
bool FolderPropagates(const ZFolder *folder)
{
   Profile *profile = folder->GetProfile();
   const bool on = GetNumericOptionValue(profile, ZOPT_FTreePropagate) != 0;
   SafeDecRef(profile);
   return on;
}

// The strongest kind wins, tested from new down to flagged. With 10 messages, 6 recent and 5
// unread, the sum 11 exceeds 10, so at least one message is both recent and unread and the folder
// counts as new.
FolderStatusKind OwnKind(const MailFolderStatus& status)
{
   // counts from a server's STATUS know no new ones, but recent and unseen
   // messages that cannot all be different ones are new
   if ( status.newmsgs || status.recent + status.unread > status.total )
      return Folder_New;
   if ( status.unread )
      return Folder_Unread;
   if ( status.flagged )
      return Folder_Flagged;
   return Folder_Normal;
}

// the order of siblings: those with an "Index" first, lower first, then by name
struct SortKey
{
   ZFolder *folder;
   int index;
   wxString name;
};

// A strict ordering, as std::stable_sort requires. An index of -1 means none was set and sorts
// last: indices 3, -1, 0 come out as 0, 3, -1. Folders with equal indices, two times -1 included,
// are compared by name, case-sensitively.
bool SortsBefore(const SortKey& a, const SortKey& b)
{
   if ( a.index != b.index )
   {
      if ( a.index == -1 )
         return false;
      if ( b.index == -1 )
         return true;
      return a.index < b.index;
   }
   return a.name.compare(b.name) < 0;
}

// Borrows the folder without taking a reference; whoever passed it in still has to release it or
// hand it on.
SortKey KeyOf(ZFolder *folder)
{
   return SortKey{ folder, folder->GetTreeIndex(), folder->GetName() };
}

// the full names of the direct children of a folder, in stored order
class ChildNames : public ZFolderTraversal
{
public:
   explicit ChildNames(const ZFolder& folder) : ZFolderTraversal(folder) { }
   bool OnVisitFolder(const wxString& fullName) override
   {
      // Names are only collected here, so the folder objects are looked up after the traversal has
      // finished. Returning true lets it go on.
      names.push_back(fullName);
      return true;
   }
   std::vector<wxString> names;
};

// The alphabet of modified UTF-7, as used for IMAP mailbox names: a comma takes the place of the
// slash in ordinary Base64.
bool IsBase64Char(wxUniChar c)
{
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          c == '+' || c == ',';
}

// Expects a character that IsBase64Char has accepted. Whatever is not a letter, digit or plus
// falls through to 63, the value of the comma.
int Base64Value(wxUniChar c)
{
   if ( c >= 'A' && c <= 'Z' ) return int(c.GetValue() - 'A');
   if ( c >= 'a' && c <= 'z' ) return int(c.GetValue() - 'a') + 26;
   if ( c >= '0' && c <= '9' ) return int(c.GetValue() - '0') + 52;
   return c == '+' ? 62 : 63;
}

// the UTF-16 text of one run, false when the run is no whole UTF-16 text
bool DecodeRun(const wxString& run, wxString *out)
{
   // Each character adds six bits, and a UTF-16 unit is cut off the top as soon as sixteen are
   // there. "AOk" has the values 0, 14 and 36: eighteen bits, which give the unit 0x00E9 (é) and
   // two zero bits left over.
   std::vector<unsigned> units;
   unsigned bits = 0, nbits = 0;
   for ( wxUniChar c : run )
   {
      bits = (bits << 6) | unsigned(Base64Value(c));
      nbits += 6;
      if ( nbits >= 16 )
      {
         nbits -= 16;
         units.push_back((bits >> nbits) & 0xffff);
         // Keeps just the bits not yet used, so the accumulator stays small and the test for zero
         // padding after the loop sees nothing but the leftover.
         bits &= (1u << nbits) - 1;
      }
   }
   // what is left over must be padding of zero bits shorter than a character
   if ( nbits >= 6 || bits != 0 || units.empty() )
      return false;

   for ( size_t n = 0; n < units.size(); n++ )
   {
      const unsigned u = units[n];
      if ( u >= 0xd800 && u < 0xdc00 )
      {
         // A high surrogate needs a low one right behind it. The pair 0xD83D 0xDE00 gives 0x10000
         // + (0x3D << 10) + 0x200 = 0x1F600.
         if ( n + 1 == units.size() || units[n + 1] < 0xdc00 || units[n + 1] >= 0xe000 )
            return false;
         const unsigned cp = 0x10000 + ((u - 0xd800) << 10) + (units[n + 1] - 0xdc00);
         *out += wxUniChar(cp);
         // The low half has been used up together with the high one; without this step the next
         // turn would reject it as a lone low surrogate.
         n++;
      }
      else if ( u >= 0xdc00 && u < 0xe000 )
      {
         // A low surrogate reached here has no high one before it. Text from earlier units may
         // already be in *out by then, so a caller must discard *out on false.
         return false;
      }
      else
      {
         *out += wxUniChar(u);
      }
   }
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// helpers
// ----------------------------------------------------------------------------

wxString GetFolderIconName(size_t index)
{
   // An index past the table asserts and gives an empty name instead of reading beyond the array.
   wxCHECK_MSG( index < WXSIZEOF(gs_iconNames), wxString(), "invalid icon index" );
   return gs_iconNames[index];
}

size_t GetNumberOfFolderIcons()
{
   return WXSIZEOF(gs_iconNames);
}

// An icon set on the folder itself wins over the one for its type. The result indexes gs_iconNames
// and the tree's image list alike; -1, for a type not listed here, means no image in a wxTreeCtrl.
int GetFolderIconIndex(const ZFolder *folder)
{
   wxCHECK_MSG( folder, -1, "no folder in GetFolderIconIndex" );
   const int own = folder->GetIcon();
   if ( own != -1 )
      return own;

   switch ( folder->GetType() )
   {
      case ZF_INBOX: return 0;
      case ZF_FILE: return 1;
      case ZF_MH: return 2;
      case ZF_POP: return 3;
      case ZF_IMAP: return 4;
      case ZF_NNTP: return 5;
      case ZF_NEWS: return 6;
      case ZF_ROOT: return 7;
      case ZF_GROUP: return 8;
      default: return -1;
   }
}

// Turns a mailbox name in modified UTF-7 into readable text: "Entw&APw-rfe" becomes "Entwürfe".
// Decoding is all or nothing: on the first malformed part the name is returned as it came, so a
// name that merely looks encoded is still shown in full.
wxString DecodeFolderName(const wxString& name)
{
   wxString out;
   const size_t len = name.length();
   for ( size_t i = 0; i < len; )
   {
      const wxUniChar c = name[i];
      if ( c.GetValue() >= 0x80 )
      {
         wxLogDebug("mailbox name with 8-bit character");
         return name;
      }
      if ( c != '&' )
      {
         out += c;
         i++;
         continue;
      }

      // A run goes from the ampersand to the next '-'. The loop leaves j on that '-', or at len
      // when the run is never closed.
      size_t j = i + 1;
      while ( j < len && name[j] != '-' )
      {
         if ( !IsBase64Char(name[j]) )
         {
            wxLogDebug("invalid modified UTF-7 name");
            return name;
         }
         j++;
      }
      if ( j == len )
      {
         wxLogDebug("unterminated modified UTF-7 name");
         return name;
      }
      // "&-" with nothing in between stands for a literal ampersand.
      if ( j == i + 1 )
         out += '&';
      else if ( !DecodeRun(name.substr(i + 1, j - i - 1), &out) )
      {
         wxLogDebug("invalid modified UTF-7 name");
         return name;
      }
      // Continues behind the closing '-', which belongs to the run and is not shown.
      i = j + 1;
   }
   return out;
}

// ----------------------------------------------------------------------------
// wxFolderTreeNode
// ----------------------------------------------------------------------------

wxFolderTreeNode::wxFolderTreeNode(wxFolderTreeImpl *tree, ZFolder *folder,
                                   wxFolderTreeNode *parent)
   : m_folder(folder), m_parent(parent), m_index(tree->m_index)
{
   // Caches the decoded label without the status text. SetStatus appends the suffix to it, and a
   // rename uses it to tell name and suffix apart. The node takes over the caller's reference to
   // the folder and gives it back in its destructor.
   m_shownName = DecodeFolderName(folder->GetName());
}

wxFolderTreeNode::~wxFolderTreeNode()
{
   // The entry is erased only while it still points at this item, as another item may have been
   // registered under the same name since. This also runs when the base control deletes its items,
   // after the tree's own members are gone, hence the access through m_index and not through the
   // tree.
   auto i = m_index->find(m_key);
   if ( i != m_index->end() && i->second == GetId() )
      m_index->erase(i);
   SafeDecRef(m_folder);
}

// The stronger of the folder's own status and the strongest one among its children. m_counts
// holds, per kind, how many children show it, at position kind - 1 because Folder_Normal is not
// counted. std::max relies on the kinds being ordered from normal over flagged and unread to new.
FolderStatusKind wxFolderTreeNode::GetShownStatus() const
{
   FolderStatusKind children = Folder_Normal;
   if ( m_counts[Folder_New - 1] )
      children = Folder_New;
   else if ( m_counts[Folder_Unread - 1] )
      children = Folder_Unread;
   else if ( m_counts[Folder_Flagged - 1] )
      children = Folder_Flagged;
   return std::max(m_status, children);
}

wxString wxFolderTreeNode::GetStatusSuffix(const MailFolderStatus& status) const
{
   const wxString format = FolderText(m_folder, ZOPT_FTreeFormat);
   // An empty format means that no status text is wanted for this folder.
   if ( format.empty() )
      return wxString();
   // The formatter takes a pointer to non-const, so it gets a copy and the caller's status stays
   // untouched.
   MailFolderStatus copy = status;
   return FormatFolderStatusString(format, m_folder->GetFullName(), &copy);
}

// Enters a new count for the folder: colour first, along with the ancestors, then the label. The
// item must already be in the tree, since GetId() is used for both; AddNode therefore calls this
// after inserting it.
void wxFolderTreeNode::SetStatus(wxFolderTreeImpl *tree, const MailFolderStatus& status)
{
   const FolderStatusKind own = OwnKind(status);
   if ( own != m_status )
   {
      // Has to be read before m_status changes, because UpdateShownStatus finds out what to do by
      // comparing the old shown status with the new one.
      const FolderStatusKind prevShown = GetShownStatus();
      m_status = own;
      UpdateShownStatus(tree, prevShown);
   }

   const wxString suffix = GetStatusSuffix(status);
   if ( !suffix.empty() )
   {
      const wxString text = m_shownName + suffix;
      // Sets the text only when it differs, which spares the control a needless update.
      if ( tree->GetItemText(GetId()) != text )
         tree->SetItemText(GetId(), text);
   }
   // The accessible text contains the counts of the current folder, so it has to follow them.
   if ( tree->m_current == this )
      tree->TellAccessible();
}

// Call this after the node's status or counts have changed, with the status it showed before. It
// recolours the item and passes the change to the parent's OnChildStatusChange, which calls it
// again one level up. The climb ends at the first node whose shown status stays the same, at a
// folder that does not propagate, or at the root.
void wxFolderTreeNode::UpdateShownStatus(wxFolderTreeImpl *tree, FolderStatusKind prevShown)
{
   const FolderStatusKind shown = GetShownStatus();
   if ( shown == prevShown )
      return;

   if ( !m_parent )
   {
      // the root has no colour of its own
      return;
   }

   // Indexed by FolderStatusKind, so the order must match that enumeration: normal, flagged,
   // unread, new.
   static const ZOption *const options[] =
      { &ZOPT_FViewFgColour, &ZOPT_FViewFlaggedColour, &ZOPT_FViewUnreadColour,
        &ZOPT_FViewNewColour };

   Profile *profile = m_folder->GetProfile();
   wxColour colour;
   ReadResult found = Profile_NotFound;
   const wxString key = GetOptionName(*options[shown]);
   wxString text;
   if ( profile )
      text = profile->readEntry(key, wxString(), &found);
   if ( found == Profile_NotFound )
      text = GetOptionDefault(*options[shown]);
   SafeDecRef(profile);

   // A normal folder without a colour of its own follows the tree's foreground colour instead of
   // the option's default. A text that does not parse falls back to black.
   if ( shown == Folder_Normal && found == Profile_NotFound )
      colour = tree->GetForegroundColour();
   else if ( !ParseColour(text, &colour) )
   {
      wxLogDebug("Invalid colour string '%s'.", text);
      colour = *wxBLACK;
   }
   tree->SetItemTextColour(GetId(), colour);

   // The parent gets the old and the new kind, so that it can move this child from one counter to
   // the other.
   if ( FolderPropagates(m_folder) )
      m_parent->OnChildStatusChange(tree, prevShown, shown);
}

// Moves one child from the counter of its old kind to that of its new one. With two unread
// children, one of them read now, the unread count goes from 2 to 1 and this node still shows
// unread, so nothing goes further up. If that child gets new mail instead, the new count becomes 1
// and the node turns to new.
void wxFolderTreeNode::OnChildStatusChange(wxFolderTreeImpl *tree, FolderStatusKind prevKind,
                                           FolderStatusKind newKind)
{
   // Taken before the counters change, for the comparison in UpdateShownStatus.
   const FolderStatusKind shownBefore = GetShownStatus();
   if ( prevKind != Folder_Normal )
   {
      unsigned& count = m_counts[prevKind - 1];
      // Reaching zero here would mean that a change was reported for a child that had not been
      // counted. The check keeps the unsigned counter from wrapping round to a huge value.
      if ( count == 0 )
         wxFAIL_MSG( "logic error in folder status change code" );
      else
         count--;
   }
   if ( newKind != Folder_Normal )
      m_counts[newKind - 1]++;

   if ( m_parent )
   {
      UpdateShownStatus(tree, shownBefore);
   }
   else if ( prevKind == Folder_New || newKind == Folder_New )
   {
      // the root counts like any node: new mail stays shown while any
      // top-level folder still has some
      tree->OnRootNewMail(m_counts[Folder_New - 1] != 0);
   }
}

// ----------------------------------------------------------------------------
// wxFolderTreeImpl
// ----------------------------------------------------------------------------

wxFolderTreeImpl::wxFolderTreeImpl(wxFolderTree *sink, wxWindow *parent, wxWindowID id,
                                   const wxPoint& pos, const wxSize& size)
   : wxPTreeCtrl("FolderTree", parent, id, pos, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS),
     m_sink(sink),
     m_index(std::make_shared<std::map<wxString, wxTreeItemId>>())
{
   SetName("FolderTree");
   m_showHidden = GlobalNumber(ZOPT_ShowHiddenFolders) != 0;

   if ( wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr )
   {
      wxImageList *images = nullptr;
      // The image list holds pictures of one size. The first bitmap sets that size and the others
      // are scaled to it. Adding them in table order makes the position in the list equal to the
      // icon index.
      for ( size_t n = 0; n < GetNumberOfFolderIcons(); n++ )
      {
         wxBitmap bmp = icons->GetBitmap(GetFolderIconName(n));
         if ( !images )
            images = new wxImageList(bmp.GetWidth(), bmp.GetHeight(), true);
         if ( bmp.GetSize() != images->GetSize() )
         {
            wxImage img = bmp.ConvertToImage();
            img.Rescale(images->GetSize().x, images->GetSize().y);
            bmp = wxBitmap(img);
         }
         images->Add(bmp);
      }
      // AssignImageList, unlike SetImageList, makes the control the owner of the list, so it is
      // not deleted here.
      AssignImageList(images);
   }

   UpdateColours();

   // The handlers must be bound before the root is expanded below: Expand sends the expanding
   // event, and OnTreeExpanding is what creates the top-level items.
   Bind(wxEVT_TREE_ITEM_EXPANDING, &wxFolderTreeImpl::OnTreeExpanding, this);
   Bind(wxEVT_TREE_SEL_CHANGED, &wxFolderTreeImpl::OnTreeSelect, this);
   Bind(wxEVT_TREE_ITEM_ACTIVATED, &wxFolderTreeImpl::OnTreeActivate, this);
   Bind(wxEVT_TREE_DELETE_ITEM, &wxFolderTreeImpl::OnTreeDelete, this);
   BindInteraction();
   InstallDropTarget();

   if ( ZFolder *root = ZFolder::Get(wxString()) )
   {
      // The reference obtained from ZFolder::Get passes to the node. The root becomes the current
      // item without a selection event, so the sink is not told.
      m_current = AddNode(root, nullptr);
      // the top level is always shown
      Expand(GetRootItem());
   }

   // Comes last, so that the event handlers find the root and the index in place. The list ends
   // with -1.
   ZEventManager::RegisterAll(this,
                              ZEventId_FolderTreeChange, &m_evtTree,
                              ZEventId_OptionsChange, &m_evtOptions,
                              ZEventId_FolderStatus, &m_evtStatus,
                              ZEventId_FolderClosed, &m_evtClosed,
                              -1);
}

wxFolderTreeImpl::~wxFolderTreeImpl()
{
   // Goes first, so that no program event reaches a tree that is being taken apart.
   ZEventManager::DeregisterAll(&m_evtTree, &m_evtOptions, &m_evtStatus, &m_evtClosed,
                                nullptr);
   // the base deletes the items after this part of the object is gone
   Unbind(wxEVT_TREE_ITEM_EXPANDING, &wxFolderTreeImpl::OnTreeExpanding, this);
   Unbind(wxEVT_TREE_SEL_CHANGED, &wxFolderTreeImpl::OnTreeSelect, this);
   Unbind(wxEVT_TREE_ITEM_ACTIVATED, &wxFolderTreeImpl::OnTreeActivate, this);
   Unbind(wxEVT_TREE_DELETE_ITEM, &wxFolderTreeImpl::OnTreeDelete, this);
   m_current = nullptr;
   // The reference taken by OnTreeSelect during a right click is still held here if nobody has
   // collected it.
   if ( m_previousFolder )
      m_previousFolder->DecRef();
   m_previousFolder = nullptr;
   delete m_menu;
   delete m_menuRoot;
}

// Null for an invalid item, so a failed lookup can be passed straight in, as ReopenBranch does.
wxFolderTreeNode *wxFolderTreeImpl::GetNode(const wxTreeItemId& item) const
{
   if ( !item.IsOk() )
      return nullptr;
   return static_cast<wxFolderTreeNode *>(GetItemData(item));
}

// The folder is borrowed from the node and lives on only as long as the item, unless the caller
// takes a reference of its own. An invalid item asserts and yields null.
ZFolder *wxFolderTreeImpl::GetFolderFromTreeItem(const wxTreeItemId& item) const
{
   wxFolderTreeNode *node = GetNode(item);
   wxCHECK_MSG( node, nullptr, "tree item without associated data?" );
   return node->GetFolder();
}

// Takes over the caller's reference to folder. A negative pos appends; a null parent makes the
// root, whose label is fixed and carries no status.
wxFolderTreeNode *wxFolderTreeImpl::AddNode(ZFolder *folder, wxFolderTreeNode *parent, int pos)
{
   wxFolderTreeNode *node = new wxFolderTreeNode(this, folder, parent);
   const wxString fullName = folder->GetFullName();

   MailFolderStatus status;
   MfStatusCache *cache = MfStatusCache::Get();
   const bool hasStatus = cache && cache->GetStatus(fullName, &status);
   const int icon = GetFolderIconIndex(folder);

   wxTreeItemId item;
   if ( !parent )
   {
      item = AddRoot(_("All folders"), icon, icon, node);
   }
   else
   {
      // The counts are in the label from the start when the cache knows them, so the item does not
      // first appear without them.
      const wxString text = hasStatus ? node->GetName() + node->GetStatusSuffix(status)
                                      : node->GetName();
      item = pos < 0 ? AppendItem(parent->GetId(), text, icon, icon, node)
                     : InsertItem(parent->GetId(), size_t(pos), text, icon, icon, node);
   }

   // The key is what the node's destructor looks up to remove its index entry; both have to name
   // the same folder.
   node->m_key = fullName;
   (*m_index)[fullName] = item;

   // Shows the expand button although no child items exist yet. They are created by BuildChildren
   // when the branch is first opened.
   if ( folder->GetSubfolderCount() )
      SetItemHasChildren(item);

   // Has to wait until the item exists, and also reports the status to the ancestors, so a folder
   // with new mail colours its parents as soon as its item is created.
   if ( hasStatus && parent )
      node->SetStatus(this, status);

   return node;
}

// Creates the items for the direct subfolders, once: WasExpanded() says whether the branch is
// built, not whether it is open now. ReopenBranch clears the mark to have it built again.
void wxFolderTreeImpl::BuildChildren(const wxTreeItemId& item)
{
   wxFolderTreeNode *node = GetNode(item);
   if ( !node || node->WasExpanded() )
      return;
   node->SetExpanded(true);

   ChildNames names(*node->GetFolder());
   names.Traverse(false);

   std::vector<SortKey> children;
   children.reserve(names.names.size());
   for ( const wxString& name : names.names )
   {
      // Each folder obtained here carries a reference. It is released at once for a hidden folder
      // that is left out; otherwise it travels in the sort key to AddNode and on to the node.
      ZFolder *folder = ZFolder::Get(name);
      if ( !folder )
         continue;
      if ( !m_showHidden && (folder->GetFlags() & ZF_FLAG_HIDDEN) )
      {
         folder->DecRef();
         continue;
      }
      children.push_back(KeyOf(folder));
   }
   std::stable_sort(children.begin(), children.end(), SortsBefore);

   for ( const SortKey& child : children )
      AddNode(child.folder, node);

   // Folders that are all hidden leave nothing to open, so the expand button set by AddNode is
   // taken away again.
   if ( children.empty() )
      SetItemHasChildren(item, false);
}

// Finds the item of a folder, building branches on the way when needed. For "a/b/c" not yet in the
// index it looks up "a", then "a/b", then the whole name, creating the children of the level above
// where one is missing. The result is invalid if a part does not exist or is hidden and hidden
// folders are not shown.
wxTreeItemId wxFolderTreeImpl::GetTreeItemFromName(const wxString& fullName)
{
   const auto known = m_index->find(fullName);
   if ( known != m_index->end() )
      return known->second;

   wxTreeItemId item = GetRootItem();
   wxString path;
   // The '\0' turns off wxSplit's escape character, so a backslash in a folder name stays an
   // ordinary character.
   for ( const wxString& part : wxSplit(fullName, '/', '\0') )
   {
      if ( part.empty() )
         continue;
      if ( !path.empty() )
         path += "/";
      path += part;

      auto i = m_index->find(path);
      if ( i == m_index->end() )
      {
         // built as the user's expanding would build it, but not shown expanded
         BuildChildren(item);
         i = m_index->find(path);
         if ( i == m_index->end() )
            return wxTreeItemId();
      }
      item = i->second;
   }
   return item;
}

// Throws away the items below the given one and builds them again, to pick up changes in order,
// visibility or membership. Ids and node pointers below the item are invalid afterwards, so
// callers look them up again by name.
void wxFolderTreeImpl::ReopenBranch(const wxTreeItemId& item)
{
   wxFolderTreeNode *node = GetNode(item);
   wxCHECK_RET( node, "no node to reopen" );

   // The current folder is remembered by name, as its node may be deleted below. The separate flag
   // is needed because the empty name is also that of the root.
   const wxString current = m_current ? m_current->GetFolder()->GetFullName() : wxString();
   const bool hadCurrent = m_current != nullptr;
   const wxString expanded = GetExpandedBranches(item);

   Collapse(item);
   // Each deletion goes through OnTreeDelete, which drops the members that refer to the item.
   DeleteChildren(item);

   // what the children showed goes with them
   const FolderStatusKind prevShown = node->GetShownStatus();
   // Deleted nodes do not take themselves out of the parent's counters. They are cleared here and
   // the ancestors told; rebuilding then counts the children afresh, and without the clearing they
   // would count twice.
   std::fill(std::begin(node->m_counts), std::end(node->m_counts), 0u);
   node->UpdateShownStatus(this, prevShown);

   // Without this BuildChildren would take the branch for built and leave it empty. It must come
   // before the expanded branches are restored, since that opens them again.
   node->SetExpanded(false);
   SetItemHasChildren(item);
   RestoreExpandedBranches(item, expanded);

   m_current = nullptr;
   if ( hadCurrent )
   {
      const wxTreeItemId found = GetTreeItemFromName(current);
      // Null if the folder is no longer shown, for instance because it has just been hidden.
      m_current = GetNode(found);
   }
}

// Marks the opened folder in bold after removing the mark from the previous one. The item marked
// is the current selection, not one looked up by fullName. An empty name only removes the mark.
void wxFolderTreeImpl::SetOpenFolderName(const wxString& fullName)
{
   m_openFolderName = fullName;
   if ( m_boldItem.IsOk() )
   {
      SetItemBold(m_boldItem, false);
      m_boldItem = wxTreeItemId();
   }
   if ( fullName.empty() )
      return;

   m_boldItem = GetSelection();
   if ( m_boldItem.IsOk() && GlobalNumber(ZOPT_FTreeShowOpened) )
      SetItemBold(m_boldItem, true);
}

void wxFolderTreeImpl::UpdateColours()
{
   // The texts applied last are compared, not the colours, so a change of some unrelated option
   // does not touch the control. Empty or unreadable text leaves the present colour as it is.
   Profile *profile = GlobalProfile();
   const wxString bg = GetOptionValue(profile, ZOPT_FTreeBgColour).GetText();
   const wxString fg = GetOptionValue(profile, ZOPT_FTreeFgColour).GetText();
   wxColour colour;
   if ( bg != m_bgColour && !bg.empty() && ParseColour(bg, &colour) )
      SetBackgroundColour(colour);
   if ( fg != m_fgColour && !fg.empty() && ParseColour(fg, &colour) )
      SetForegroundColour(colour);
   m_bgColour = bg;
   m_fgColour = fg;
}

void wxFolderTreeImpl::UpdateIcon(const wxTreeItemId& item, bool temporarily)
{
   ZFolder *folder = GetFolderFromTreeItem(item);
   if ( !folder )
      return;
   // Saves the image shown now, before it is replaced, so that RestoreIcon can bring it back if
   // the change is cancelled.
   if ( temporarily )
      m_changedIcons.emplace_back(item, GetItemImage(item));
   const int icon = GetFolderIconIndex(folder);
   SetItemImage(item, icon);
   // The selected state has an image of its own; without this call the old icon would come back
   // whenever the item is selected.
   SetItemImage(item, icon, wxTreeItemIcon_Selected);
}

void wxFolderTreeImpl::RestoreIcon(const wxTreeItemId& item)
{
   for ( auto i = m_changedIcons.begin(); i != m_changedIcons.end(); ++i )
   {
      if ( i->first == item )
      {
         SetItemImage(item, i->second);
         SetItemImage(item, i->second, wxTreeItemIcon_Selected);
         m_changedIcons.erase(i);
         return;
      }
   }
}

// Makes the item current and lets the sink know. SelectItem sends the selection event, and
// OnTreeSelect does the rest.
void wxFolderTreeImpl::SelectItemAndReport(const wxTreeItemId& item)
{
   if ( !item.IsOk() )
      return;
   if ( GetSelection() == item )
   {
      // no change to report; the current item is that one already
      m_current = GetNode(item);
      return;
   }
   SelectItem(item);
}

void wxFolderTreeImpl::OnRootNewMail(bool hasNew)
{
   // The cast gives null when the top-level frame is of another class; the icon is then left
   // alone.
   wxMainFrame *frame = zApp ? dynamic_cast<wxMainFrame *>(zApp->GetTopLevelFrame()) : nullptr;
   if ( frame )
      frame->SetFrameIcon(hasNew ? "MainFrameNewMail" : "MainFrame");
}

// ----------------------------------------------------------------------------
// toolkit events
// ----------------------------------------------------------------------------

void wxFolderTreeImpl::OnTreeExpanding(wxTreeEvent& event)
{
   // Creates the children just before the branch opens, so folders that are never opened cost
   // nothing.
   BuildChildren(event.GetItem());
   event.Skip();
}

// The name alone is used for the root and for a folder without a valid cached status; otherwise
// the text runs like "Inbox, 12 messages, 3 unread, 1 new", with the last part left out at zero.
void wxFolderTreeImpl::TellAccessible()
{
   // the folder with the focus and its counts, as a screen reader says it
   if ( !m_current || !m_current->GetId().IsOk() )
      return;
   wxString text = m_current->GetName();
   MailFolderStatus status;
   ZFolder *folder = m_current->GetFolder();
   if ( folder && !folder->GetFullName().empty() &&
        MfStatusCache::Get()->GetStatus(folder->GetFullName(), &status) && status.IsValid() )
   {
      text << ", "
           << wxString::Format(wxPLURAL("%lu message", "%lu messages", status.total),
                               status.total)
           << ", "
           << wxString::Format(_("%lu unread"), status.unread);
      if ( status.newmsgs )
         text << ", " << wxString::Format(_("%lu new"), status.newmsgs);
   }
   SetAccessibleText(this, text, AccessibleRole::Tree);
}

void wxFolderTreeImpl::OnTreeSelect(wxTreeEvent& event)
{
   wxFolderTreeNode *node = GetNode(event.GetItem());
   // ZFolder_obj releases the folder when it goes out of scope, hence the IncRef that follows. The
   // old folder must outlive the change of m_current, as it is reported to the sink further down.
   ZFolder_obj previous(m_current ? m_current->GetFolder() : nullptr);
   if ( previous )
      previous->IncRef();

   m_current = node;
   TellAccessible();
   ZFolder *folder = node ? node->GetFolder() : nullptr;
   m_currentName = folder ? folder->GetFullName() : wxString();
   m_currentHidden = folder && (folder->GetFlags() & ZF_FLAG_HIDDEN);

   if ( m_suppressSelectionReports )
   {
      // a right click: the sink hears of it once the menu closed
      if ( m_previousFolder )
         m_previousFolder->DecRef();
      // Keeps a reference of its own, since the one in previous ends with this method. An older
      // one still held has just been released.
      m_previousFolder = previous.Get();
      SafeIncRef(m_previousFolder);
      event.Skip();
      return;
   }

   // the node may go while the sink works
   SafeIncRef(folder);
   ZFolder_obj keep(folder);
   m_sink->OnSelectionChange(previous.Get(), folder);
   event.Skip();
}

void wxFolderTreeImpl::OnTreeActivate(wxTreeEvent& event)
{
   // Activating an item that is not current selects it first, so the sink acts on the folder that
   // was double-clicked.
   if ( GetNode(event.GetItem()) != m_current )
      SelectItemAndReport(event.GetItem());
   // If the sink did not handle the double click, the control gets it for its default action.
   if ( !m_sink->OnDoubleClick() )
      event.Skip();
}

// Drops what the tree remembers about an item about to go, as a stale id or node pointer would
// lead to freed memory. A new member holding a tree item belongs here too.
void wxFolderTreeImpl::OnTreeDelete(wxTreeEvent& event)
{
   wxFolderTreeNode *node = GetNode(event.GetItem());
   if ( node && node == m_current )
      m_current = nullptr;
   if ( event.GetItem() == m_boldItem )
      m_boldItem = wxTreeItemId();
   if ( event.GetItem() == m_editedItem )
      m_editedItem = wxTreeItemId();
   if ( event.GetItem() == m_draggedItem )
      m_draggedItem = wxTreeItemId();
   // erase invalidates the iterator and returns the next valid one, so the loop steps forward
   // itself only when it keeps an entry.
   for ( auto i = m_changedIcons.begin(); i != m_changedIcons.end(); )
      i = i->first == event.GetItem() ? m_changedIcons.erase(i) : i + 1;
   event.Skip();
}

// ----------------------------------------------------------------------------
// folder commands
// ----------------------------------------------------------------------------

bool wxFolderTreeImpl::DoProcessMenuCommand(int id)
{
   // Command ids not listed here are refused before anything else happens, so the caller can offer
   // them elsewhere. An id added to the second switch has to be added here as well.
   switch ( id )
   {
      case 0: case 1: case 2: case 131: case 132: case 133: case 134: case 135:
      case 136: case 137: case 140: case 143: case 158: case 159:
         break;
      default:
         return false;
   }

   if ( id == 159 )
   {
      // the setting is the program's, kept for the next start too
      m_showHidden = GlobalNumber(ZOPT_ShowHiddenFolders) == 0;
      if ( Profile *global = GlobalProfile() )
         global->writeEntry("ShowHiddenFolders", m_showHidden ? 1L : 0L);
      // Hidden folders can sit at any depth, so the whole tree is rebuilt. This command comes
      // before the test for a current folder because it needs none.
      ReopenBranch(GetRootItem());
      return true;
   }

   // The command is ours even with nothing to apply it to, hence true.
   if ( !m_current )
      return true;

   // operations may delete the item and with it the node's reference
   ZFolder *folder = m_current->GetFolder();
   folder->IncRef();
   ZFolder_obj hold(folder);

   switch ( id )
   {
      case 0:
         // Nothing here gives this extra reference back: it goes to the sink with the folder. The
         // same holds for the other commands that call IncRef first, while those that do not
         // merely lend the folder for the call.
         folder->IncRef();
         m_sink->OnOpen(folder);
         break;

      case 1:
         folder->IncRef();
         m_sink->OnView(folder);
         break;

      case 2:
         folder->IncRef();
         // The sink returns a reference to the created folder, or null. It is not needed here and
         // is released at once.
         SafeDecRef(m_sink->OnCreate(folder));
         break;

      case 131:
         if ( CanRenameFolder(folder) )
         {
            wxString name, mbox;
            if ( ShowFolderRenameDialog(folder, &name, &mbox, this) )
               m_sink->OnRename(folder, name, mbox);
         }
         break;

      case 132:
         if ( !CanRenameFolder(folder) )
            wxLogError(_("This folder can't be moved !"));
         else if ( ZFolder *parent = ZDialog_ChooseFolder(this, nullptr, 0) )
         {
            m_sink->OnMove(folder, parent);
            // The chosen parent comes with a reference of its own; a null result means that
            // nothing was chosen, and nothing is moved.
            parent->DecRef();
         }
         break;

      case 133:
         folder->AddFlags(ZF_FLAG_HIDDEN);
         // With hidden folders shown the item stays where it is and only the flag changes.
         if ( !m_showHidden )
         {
            const wxTreeItemId parent = GetTreeItemFromName(ParentName(folder->GetFullName()));
            if ( parent.IsOk() )
            {
               // The selection moves to the parent first, since rebuilding the branch deletes the
               // item of the folder just hidden.
               SelectItemAndReport(parent);
               ReopenBranch(parent);
            }
         }
         break;

      case 134:
         m_sink->OnDelete(folder, true);
         break;

      case 135:
         // what we cannot create we cannot delete either: it only leaves the tree
         m_sink->OnDelete(folder, !CanCreateFolderOfType(folder->GetType()));
         break;

      case 136:
         m_sink->OnClear(folder);
         break;

      case 137:
         m_sink->OnClose(folder);
         break;

      case 140:
         m_sink->OnUpdate(folder);
         break;

      case 143:
         folder->IncRef();
         m_sink->OnBrowseSubfolders(folder);
         break;

      case 158:
         folder->IncRef();
         m_sink->OnProperties(folder);
         break;
   }
   return true;
}

// ----------------------------------------------------------------------------
// our events
// ----------------------------------------------------------------------------

bool wxFolderTreeImpl::OnZEvent(ZEventData& event)
{
   switch ( event.GetId() )
   {
      case ZEventId_FolderTreeChange:
         OnFolderTreeChange(static_cast<ZEventFolderTreeChangeData&>(event));
         break;

      case ZEventId_FolderStatus:
         OnFolderStatus(static_cast<ZEventFolderStatusData&>(event).GetFolderName());
         break;

      case ZEventId_OptionsChange:
         OnOptionsChange(static_cast<ZEventOptionsChangeData&>(event));
         break;

      case ZEventId_FolderClosed:
         {
            // The bold mark goes when the folder that is open in the view has been closed; other
            // folders closing do not matter here.
            MailFolder *mf = static_cast<ZEventFolderClosedData&>(event).GetFolder();
            if ( mf && !m_openFolderName.empty() && mf->GetName() == m_openFolderName )
               SetOpenFolderName(wxString());
         }
         break;
   }
   // the others see it too
   return true;
}

// Brings the item of a folder up to date from the status cache. Without a cached status it asks an
// open folder to count and leaves the display to the event that follows. A folder missing from the
// tree because it is hidden is made visible again.
bool wxFolderTreeImpl::OnFolderStatus(const wxString& fullName)
{
   wxLogTrace(gs_traceStatus, "Folder tree: status changed for '%s'.", fullName);

   ZFolder_obj folder(ZFolder::Get(fullName));
   if ( !folder )
   {
      wxLogTrace(gs_traceStatus, "Folder tree: ignoring it because the folder is not in tree");
      return true;
   }

   // Asks for the format before looking anything up, so folders without a status text cause no
   // counting.
   if ( FolderText(folder.Get(), ZOPT_FTreeFormat).empty() )
   {
      wxLogTrace(gs_traceStatus, "Folder tree: ignoring it because we don't show status");
      return true;
   }

   MailFolderStatus status;
   MfStatusCache *cache = MfStatusCache::Get();
   if ( !cache || !cache->GetStatus(fullName, &status) )
   {
      // counting announces the status again; when it could not store one the
      // answer would come back for ever, so each folder is asked once
      if ( std::find(m_counting.begin(), m_counting.end(), fullName) != m_counting.end() )
      {
         wxLogTrace(gs_traceStatus, "Folder tree: still no status for '%s' after counting",
                    fullName);
         return true;
      }

      wxLogTrace(gs_traceStatus, "Folder tree: no cached status, calling CountAllMessages()");
      MailFolder *mf = MailFolder::GetOpenedFolderFor(folder.Get());
      if ( mf )
      {
         // The name must be on the list before the counting starts: if the announcement arrives
         // during the call, this method runs again and has to find it there.
         m_counting.push_back(fullName);
         MailFolderStatus counted;
         mf->CountAllMessages(&counted);
         mf->DecRef();
      }
      else
      {
         wxLogDebug("Failed to update status for '%s'", fullName);
      }
      return true;
   }

   // A status is there now, so the folder may be counted once more if its entry is missing from
   // the cache later.
   m_counting.erase(std::remove(m_counting.begin(), m_counting.end(), fullName),
                    m_counting.end());

   wxTreeItemId item = GetTreeItemFromName(fullName);
   if ( !item.IsOk() )
   {
      if ( m_showHidden )
      {
         wxFAIL_MSG( "all folders should be shown in the tree" );
         return true;
      }

      // the nearest hidden folder on the way shows again
      ZFolder_obj hidden(folder.Get());
      // Both ZFolder_obj objects release the same folder in the end, so the second needs a
      // reference of its own.
      hidden->IncRef();
      while ( hidden && !(hidden->GetFlags() & ZF_FLAG_HIDDEN) )
      {
         // The climb has reached the root without meeting a hidden folder, so hiding does not
         // explain the missing item and the update is ignored.
         if ( hidden->GetFullName().empty() )
         {
            hidden.Attach(nullptr);
            break;
         }
         hidden.Attach(hidden->GetParent());
      }
      if ( !hidden )
      {
         wxLogTrace(gs_traceStatus, "Ignoring status update for unknown folder \"%s\"",
                    fullName);
         return true;
      }

      hidden->ResetFlags(ZF_FLAG_HIDDEN);
      // For "a/b/c" with "a/b" hidden, "a" is rebuilt so that "a/b" appears, and the lookup after
      // it builds the level of "a/b/c". If "a" is hidden as well it has no item, and the user gets
      // the warning instead.
      const wxTreeItemId parent = GetTreeItemFromName(ParentName(hidden->GetFullName()));
      if ( !parent.IsOk() )
      {
         wxLogWarning(_("Failed to show folder \"%s\" in the tree, please show all hidden "
                        "folder to see its status."), fullName);
         return true;
      }
      ReopenBranch(parent);
      item = GetTreeItemFromName(fullName);
      wxCHECK_MSG( item.IsOk(), true, "previously hidden item should now be in the tree" );
   }

   GetNode(item)->SetStatus(this, status);
   wxLogTrace(gs_traceStatus, "Folder tree: updated status for '%s'", fullName);
   return true;
}

bool wxFolderTreeImpl::OnFolderTreeChange(const ZEventFolderTreeChangeData& event)
{
   const wxString& name = event.GetFolderFullName();
   switch ( event.GetChangeKind() )
   {
      case ZEventFolderTreeChangeData::Create:
         {
            const wxTreeItemId parentItem = GetTreeItemFromName(ParentName(name));
            wxCHECK_MSG( parentItem.IsOk(), true, "no such item in the tree??" );
            wxFolderTreeNode *parent = GetNode(parentItem);

            if ( m_index->count(name) )
            {
               // built already, with the branch that holds it
            }
            else if ( parent->WasExpanded() )
            {
               // The reference goes to AddNode at the end; until then, leaving early has to
               // release it.
               ZFolder *folder = ZFolder::Get(name);
               wxCHECK_MSG( folder, true, "just created folder doesn't exist?" );
               if ( !m_showHidden && (folder->GetFlags() & ZF_FLAG_HIDDEN) )
               {
                  folder->DecRef();
                  return true;
               }

               // Finds the first sibling the new folder sorts before, with the same comparison
               // BuildChildren uses. Among siblings with index 0, index 2 and an unindexed "x", a
               // new unindexed "a" gets position 2. If it sorts before none, pos ends as the
               // number of children and it goes last.
               const SortKey key = KeyOf(folder);
               int pos = 0;
               wxTreeItemIdValue cookie;
               for ( wxTreeItemId child = GetFirstChild(parentItem, cookie); child.IsOk();
                     child = GetNextChild(parentItem, cookie), pos++ )
               {
                  if ( SortsBefore(key, KeyOf(GetFolderFromTreeItem(child))) )
                     break;
               }
               AddNode(folder, parent, pos);
               SetItemHasChildren(parentItem);
            }
            else
            {
               // The parent's branch was not built yet. Expanding it builds the children from the
               // stored folders, the new one among them; the flag comes first because an item
               // without children has nothing to expand.
               SetItemHasChildren(parentItem);
               Expand(parentItem);
            }

            const auto made = m_index->find(name);
            // A folder left out because it is hidden has no entry, and there is nothing to scroll
            // to.
            if ( made != m_index->end() )
               EnsureVisible(made->second);
         }
         break;

      case ZEventFolderTreeChangeData::Delete:
         {
            const auto known = m_index->find(name);
            if ( known == m_index->end() )
            {
               // nothing to do for a branch never built
               const auto parent = m_index->find(ParentName(name));
               wxASSERT_MSG( parent == m_index->end() || !GetNode(parent->second)->WasExpanded(),
                             "no such item in the tree??" );
               return true;
            }
            const wxTreeItemId item = known->second;
            wxFolderTreeNode *node = GetNode(item);
            const wxTreeItemId parentItem = GetItemParent(item);

            // The selection leaves the item before it is deleted, so the sink is told of the
            // change while the old folder is still there.
            if ( name == m_openFolderName || node == m_current )
               SelectItemAndReport(parentItem);
            if ( name == m_openFolderName )
               SetOpenFolderName(wxString());

            // what it showed leaves the ancestors with it
            wxFolderTreeNode *parent = node->GetParent();
            // The node's destructor does not touch the parent's counters. Without this report the
            // ancestors would go on showing new or unread mail for a folder that is gone.
            const FolderStatusKind shown = node->GetShownStatus();
            if ( parent && shown != Folder_Normal && FolderPropagates(node->GetFolder()) )
               parent->OnChildStatusChange(this, shown, Folder_Normal);

            Delete(item);
            // Counts direct children only; when the last one is gone the expand button goes too.
            if ( parentItem.IsOk() && !GetChildrenCount(parentItem, false) )
               SetItemHasChildren(parentItem, false);
         }
         break;

      case ZEventFolderTreeChangeData::CreateUnder:
         {
            const wxTreeItemId item = GetTreeItemFromName(name);
            wxCHECK_MSG( item.IsOk(), true, "no such item in the tree??" );
            // Subfolders have appeared below this folder. An open branch is rebuilt in place; a
            // closed one is opened, which builds it from the stored folders.
            if ( IsExpanded(item) )
            {
               ReopenBranch(item);
            }
            else
            {
               // built once and collapsed since: built again when it opens
               if ( GetNode(item)->WasExpanded() )
                  ReopenBranch(item);
               SetItemHasChildren(item);
               Expand(item);
            }
            EnsureVisible(item);
         }
         break;

      case ZEventFolderTreeChangeData::Rename:
         {
            const wxString& newName = event.GetNewFolderName();

            // the folders below change their names too
            std::vector<std::pair<wxString, wxTreeItemId>> moved;
            // The map is sorted, so names starting with the old one lie together, but not all of
            // them belong to it. Renaming "in/old" to "in/new" turns "in/old/x" into "in/new/x"
            // and leaves "in/old-1" alone. As '-' sorts before '/', that one comes in between, so
            // the loop skips it and does not stop there.
            for ( auto i = m_index->lower_bound(name);
                  i != m_index->end() && i->first.StartsWith(name); )
            {
               wxString rest;
               if ( IsAtOrBelow(i->first, name, &rest) )
               {
                  moved.emplace_back(rest.empty() ? newName : newName + "/" + rest, i->second);
                  i = m_index->erase(i);
               }
               else
               {
                  ++i;
               }
            }
            // The new names go in after the loop: a new name that starts with the old one, as in
            // "a" to "ab", would otherwise be met again while the map is being walked.
            for ( const auto& m : moved )
            {
               (*m_index)[m.first] = m.second;
               // Must match the new index key, or the node's destructor would not find its entry
               // and would leave a dead item in the index.
               GetNode(m.second)->m_key = m.first;
            }

            wxString rest;
            if ( IsAtOrBelow(m_openFolderName, name, &rest) )
               m_openFolderName = rest.empty() ? newName : newName + "/" + rest;

            const auto found = m_index->find(newName);
            if ( found == m_index->end() )
               break;

            wxFolderTreeNode *node = GetNode(found->second);
            const wxString oldShown = node->GetName();
            node->m_shownName = DecodeFolderName(LastComponent(newName));
            wxString text = node->GetName(), suffix;
            // The status text behind the old name is kept: "Old (3)" becomes "New (3)". Items
            // further down keep their labels, since only the last component of a name is shown.
            if ( GetItemText(found->second).StartsWith(oldShown, &suffix) )
               text += suffix;
            SetItemText(found->second, text);
         }
         break;
   }
   return true;
}

bool wxFolderTreeImpl::OnOptionsChange(const ZEventOptionsChangeData& event)
{
   UpdateColours();

   Profile *profile = event.GetProfile();
   if ( !profile )
      return true;

   // The profile's relative name is looked up like a folder's full name. A profile that matches no
   // item built so far ends the work here.
   const wxString name = profile->GetRelativeName();
   const auto known = m_index->find(name);
   if ( known == m_index->end() )
      return true;
   const wxTreeItemId item = known->second;

   switch ( event.GetChangeKind() )
   {
      // Apply shows the new icon but saves the old one, Cancel puts the saved one back, and Ok
      // drops it and keeps the new icon for good.
      case ZEventOptionsChangeData::Apply:
         UpdateIcon(item, true);
         break;

      case ZEventOptionsChangeData::Cancel:
         RestoreIcon(item);
         break;

      case ZEventOptionsChangeData::Ok:
         for ( auto i = m_changedIcons.begin(); i != m_changedIcons.end(); ++i )
         {
            if ( i->first == item )
            {
               m_changedIcons.erase(i);
               break;
            }
         }
         UpdateIcon(item, false);
         break;
   }

   const bool showHidden = GlobalNumber(ZOPT_ShowHiddenFolders) != 0;
   if ( showHidden != m_showHidden )
   {
      m_showHidden = showHidden;
      // The items are deleted here, so the item looked up above must not be used afterwards; the
      // other branch still may.
      ReopenBranch(GetRootItem());
   }
   else if ( !m_showHidden && !name.empty() )
   {
      ZFolder *folder = GetFolderFromTreeItem(item);
      const bool hidden = folder && (folder->GetFlags() & ZF_FLAG_HIDDEN);
      if ( hidden != m_currentHidden )
      {
         m_currentHidden = hidden;
         const wxTreeItemId parent = GetItemParent(item);
         if ( parent.IsOk() )
            ReopenBranch(parent);
      }
   }
   return true;
}
