// What the main frame tests share: a session on a configuration with local
// folders and folders on the shared dovecot, and ways to read the folder tree
// as it is shown.
#ifndef ZMTEST_MAINFRAMETESTUTIL_H
#define ZMTEST_MAINFRAMETESTUTIL_H

#include "../frames/FrameTestUtil.h"

#include "Fixtures.h"

#include "gui/foldertree/wxFolderTree.h"
#include "gui/frame/wxMainFrame.h"

#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace zmtest
{

inline wxMainFrame *MainOf(AppSession& s)
{
   return dynamic_cast<wxMainFrame *>(s.MainFrame());
}

inline wxFolderTreeImpl *TreeOf(AppSession& s)
{
   wxMainFrame *main = MainOf(s);
   return main && main->GetFolderTree() ? main->GetFolderTree()->GetTreeCtrl() : nullptr;
}

/// The texts of the item's children as they are shown.
inline std::vector<wxString> ChildLabels(wxTreeCtrl *tree, const wxTreeItemId& item)
{
   std::vector<wxString> labels;
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
         c = tree->GetNextChild(item, cookie) )
      labels.push_back(tree->GetItemText(c));
   return labels;
}

inline std::vector<wxString> Labels(std::initializer_list<const char *> list)
{
   std::vector<wxString> v;
   for ( const char *s : list )
      v.push_back(wxString::FromUTF8(s));
   return v;
}

/// Gives the tree the focus and moves the pointer over the item's label;
/// false when the item is not shown.
inline bool PointAtItem(AppSession& s, wxTreeCtrl *tree, const wxTreeItemId& item)
{
   wxRect rect;
   if ( !GiveFocus(s, tree) || !tree->GetBoundingRect(item, rect, true) )
      return false;
   wxUIActionSimulator sim;
   sim.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(5, rect.height / 2)));
   return true;
}

/// Delivers what was queued, as idle time would.
inline void Deliver(AppSession& s)
{
   ZEventManager::DispatchPending();
   s.Settle();
}

/// The folder tree's home directory for local mailboxes of the session.
inline std::string MailDirOf(AppSession& s)
{
   return s.File("home") + "/Mail";
}

/// An IMAP folder entry on the shared dovecot's test user.
inline void DovecotFolder(AppSession& s, const std::string& name, const std::string& mailbox,
                          const std::string& password = std::string())
{
   Dovecot& d = Dovecot::Shared();
   s.Config().ImapFolder(name, d.Host() + ":" + std::to_string(d.ImapPort()), mailbox,
                         d.User(), password.empty() ? d.Password() : password);
}

/// The folder's group in the configuration.
inline std::string GroupOf(const std::string& folder)
{
   return "/Profiles/" + folder;
}

} // namespace zmtest

#endif // ZMTEST_MAINFRAMETESTUTIL_H
