// The MIME structure dialog.
#include "gui/msgview/MIMETreeDialog.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "MimePart.h"
#include "MimeType.h"
#include "PrivateTemp.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "strutil.h"
#include "gui/app/AppDialogs.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/frame/wxIconManager.h"
#include "gui/msgview/ClickInfo.h"
#include "gui/msgview/MessageView.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{

// Shows the MIME structure of a message as a tree and saves the parts selected in it. The dialog
// fills the tree recursively when it is created, attaching to each item a pointer to its part, and
// the menu and the Save button later read the parts back from the items. Saving goes one of two
// ways: a selection made up only of messages is copied to a mail folder, any other is written to
// files in a directory. Both commands need a message view; without one the tree is only for
// looking at. The parts are not owned and must outlive the dialog.
enum { Button_Save = 100 };

// The tree control deletes this object with its item, but the part it points to is left alone.
class wxMIMETreeData : public wxTreeItemData
{
public:
   explicit wxMIMETreeData(const MimePart *part) : m_part(part) { }
   const MimePart *GetPart() const { return m_part; }

private:
   const MimePart *m_part;
};

// Index of the "unknown" image, which the tree constructor adds after the nine named ones (0 to
// 8). It has to change if that list does.
const int ICON_UNKNOWN = 9;

} // anonymous namespace

// Returns a reference to the stored function, so assigning to it replaces the way SaveMessages()
// asks for a folder. A replacement must return null on cancel, or a folder whose reference the
// caller releases.
std::function<ZFolder *(wxWindow *parent)>& MIMETreeDialogFolderChooser()
{
   static std::function<ZFolder *(wxWindow *)> s_chooser =
      [](wxWindow *parent) { return ZDialog_ChooseFolder(parent, nullptr, 0); };
   return s_chooser;
}

// ----------------------------------------------------------------------------
// the tree
// ----------------------------------------------------------------------------

wxMIMETreeCtrl::wxMIMETreeCtrl(wxWindow *parent)
   : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 200),
                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE,
                wxDefaultValidator, "treeCtrl")
{
   auto *images = new wxImageList(32, 32, true);
   // The order matters: AddToTree() uses the numeric primary type as the image index, so the names
   // must stand in the order of the MimeType values.
   static const char *const names[] = { "TEXT", "MULTIPART", "MESSAGE", "APPLICATION",
                                        "AUDIO", "IMAGE", "VIDEO", "MODEL", "X-UNKNOWN" };
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   auto add = [images](wxIcon icon)
   {
      // A missing icon still takes its place as an empty image; skipping it would shift the index
      // of every image after it.
      if ( !icon.IsOk() )
      {
         wxBitmap empty(32, 32);
         images->Add(empty);
         return;
      }
      wxBitmap bmp(icon);
      // The images of a list must all have its size, so others are scaled to 32 by 32.
      if ( bmp.GetWidth() != 32 || bmp.GetHeight() != 32 )
         bmp = wxBitmap(bmp.ConvertToImage().Scale(32, 32));
      images->Add(bmp);
   };
   for ( const char *name : names )
      add(icons ? icons->GetIconFromMimeType(name) : wxIcon());
   add(icons ? icons->GetIcon("unknown") : wxIcon());
   // Assigning, unlike SetImageList(), makes the control the owner of the list, so it isn't
   // deleted here.
   AssignImageList(images);
}

const MimePart *wxMIMETreeCtrl::GetPart(const wxTreeItemId& id) const
{
   // The cast relies on AddToTree() giving its items no other kind of data.
   auto *data = static_cast<wxMIMETreeData *>(GetItemData(id));
   return data ? data->GetPart() : nullptr;
}

// ----------------------------------------------------------------------------
// the dialog
// ----------------------------------------------------------------------------

wxMIMETreeDialog::wxMIMETreeDialog(const MimePart *part, wxWindow *parent, MessageView *view)
   : wxPDialog("MimeTreeDialog", parent,
               wxString(_("Zelmarin: ")) + _("MIME structure of the message"),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
     m_countParts(0), m_msgView(view)
{
   auto *box = new wxStaticBox(this, wxID_ANY, wxString(), wxDefaultPosition,
                               wxDefaultSize, 0, "groupBox");
   auto *boxSizer = new wxStaticBoxSizer(box, wxHORIZONTAL);
   m_treectrl = new wxMIMETreeCtrl(box);
   boxSizer->Add(m_treectrl, 1, wxEXPAND | wxALL, 5);

   auto *buttons = new wxBoxSizer(wxHORIZONTAL);
   buttons->AddStretchSpacer();
   // Saving goes through the view, so there is no Save button without one.
   if ( view )
   {
      auto *btnSave = new wxButton(this, Button_Save, _("&Save..."), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "button");
      buttons->Add(btnSave, 0, wxALL, 5);
      buttons->AddSpacer(10);
      btnSave->Bind(wxEVT_BUTTON, &wxMIMETreeDialog::OnSave, this);
   }
   buttons->Add(new wxButton(this, wxID_CANCEL, _("&Close")), 0, wxALL, 5);

   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(boxSizer, 1, wxEXPAND | wxALL, 5);
   sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

   // The part must not be null, which ShowMIMETreeDialog() checks. An invalid parent id makes it
   // the root.
   AddToTree(wxTreeItemId(), part);
   const wxTreeItemId root = m_treectrl->GetRootItem();
   if ( root.IsOk() )
      m_treectrl->Expand(root);

   // The count is known only once the tree is filled, which is why the box was created with an
   // empty label.
   box->SetLabel(wxString::Format(wxPLURAL("%lu MIME part", "%lu MIME parts", m_countParts),
                                    m_countParts));

   m_treectrl->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &wxMIMETreeDialog::OnItemRightClick, this);

   SetSizer(sizer);
   sizer->SetSizeHints(this);
   // a restored size wins over the minimal one
   if ( WasGeometryRestored() )
      Layout();
}

void wxMIMETreeDialog::AddToTree(const wxTreeItemId& parent, const MimePart *part)
{
   int image = part->GetType().GetPrimary();
   // A type outside the range of the image list gets the "unknown" image: 12 or -1 becomes 9.
   if ( image > ICON_UNKNOWN || image < 0 )
      image = ICON_UNKNOWN;

   const wxString label = ClickableAttachment::GetLabelFor(part);
   wxTreeItemId id = parent.IsOk()
      ? m_treectrl->AppendItem(parent, label, image, image, new wxMIMETreeData(part))
      : m_treectrl->AddRoot(label, image, image, new wxMIMETreeData(part));
   // Containers count too: a multipart holding a text and an image gives 3 parts.
   m_countParts++;

   // Goes down into the nested parts and along their siblings, so items appear in the order of the
   // message.
   for ( const MimePart *sub = part->GetNested(); sub; sub = sub->GetNext() )
      AddToTree(id, sub);
}

void wxMIMETreeDialog::OnItemRightClick(wxTreeEvent& event)
{
   if ( !m_msgView )
      return;
   const MimePart *part = m_treectrl->GetPart(event.GetItem());
   if ( !part )
      return;
   // A temporary item is enough, as the menu is finished when ShowPopupMenu() returns. The tree is
   // passed as the window because the event's point is relative to it.
   ClickableAttachment item(m_msgView, part);
   item.ShowPopupMenu(m_treectrl, event.GetPoint());
}

void wxMIMETreeDialog::OnSave(wxCommandEvent&)
{
   wxArrayTreeItemIds selections;
   if ( !m_treectrl->GetSelections(selections) )
      return;

   std::vector<const MimePart *> parts;
   bool allMessages = true;
   for ( const wxTreeItemId id : selections )
   {
      const MimePart *part = m_treectrl->GetPart(id);
      if ( !part )
      {
         wxLogWarning(_("Failed to save MIME part \"%s\", skipping."),
                      m_treectrl->GetItemText(id));
         continue;
      }
      // One part of another type sends the whole selection to files: two messages and an image are
      // saved as three attachments.
      if ( part->GetType().GetPrimary() != MimeType::MESSAGE )
         allMessages = false;
      parts.push_back(part);
   }
   if ( parts.empty() )
      return;

   if ( allMessages )
      SaveMessages(parts);
   else
      SaveAttachments(parts);
}

void wxMIMETreeDialog::SaveAttachments(const std::vector<const MimePart *>& parts)
{
   const wxString dir = ZDialog_DirRequester(_("Choose directory to save attachments to:"),
                                             wxString(), this, "MimeSave");
   if ( dir.empty() || !m_msgView )
      return;

   for ( size_t i = 0; i < parts.size(); i++ )
   {
      // the name comes from the message: only its base name, and only here
      const wxString name = strutil_safeBaseName(parts[i]->GetFilename());
      wxString target;
      if ( !name.empty() )
         target = wxFileName(dir, name).GetFullPath();
      // An existing file is never overwritten without asking. With two parts named "a.txt" the
      // first is written and the second then finds the name taken. A part without a usable name
      // also leads to the file dialog.
      if ( name.empty() || wxFileName::Exists(target) )
      {
         target = ZDialog_SaveFileRequester(dir + "/", this, "MimeSave",
                     _("Attachment has a name of existing file,\nplease choose another one:"));
         // Cancelling skips this part only; the loop goes on with the next one.
         if ( target.empty() )
            continue;
      }

      if ( !m_msgView->MimeSave(parts[i], target) )
         wxLogWarning(_("Failed to save attachment %u"), unsigned(i));
   }
}

// Copies the messages by way of a temporary mbox file: the parts are appended to it, it is opened
// as a folder, and its messages are saved to the chosen folder. Whatever the outcome, the
// reference to the chosen folder must be released on each way out.
void wxMIMETreeDialog::SaveMessages(const std::vector<const MimePart *>& parts)
{
   ZFolder *folder = MIMETreeDialogFolderChooser()(this);
   if ( !folder )
      return;

   const wxString tmp = PrivateTemp::CreateFile("Ztemp");
   if ( tmp.empty() )
   {
      wxLogError(_("Failed to save messages to temporary file."));
      folder->DecRef();
      return;
   }

   for ( size_t i = 0; i < parts.size(); i++ )
   {
      unsigned long len = 0;
      const void *content = parts[i]->GetContent(&len);
      // A part that can't be read or written gives a warning, and the others are still copied.
      if ( !content || !MailFolder::SaveMessageAsMBOX(tmp, content, len) )
         wxLogWarning(_("Failed to save attachment %u"), unsigned(i));
   }

   bool ok = false;
   ZFolder *folderTmp = ZFolder::CreateTempFile(wxString(), tmp, ZF_FLAG_REMOVE_FILE);
   if ( folderTmp )
   {
      MailFolder *mf = MailFolder::OpenFolder(folderTmp, MailFolder::Normal);
      if ( mf )
      {
         HeaderInfoList *headers = mf->GetHeaders();
         if ( headers )
         {
            UIdArray uids;
            const MsgnoType count = headers->Count();
            uids.reserve(count);
            for ( MsgnoType n = 0; n < count; n++ )
            {
               HeaderInfo *hi = headers->GetItemByIndex(n);
               if ( hi )
                  uids.push_back(hi->GetUId());
            }
            // An empty list counts as failure, so the error below also appears when not a single
            // message reached the temporary folder.
            ok = !uids.empty() && mf->SaveMessages(&uids, folder);
            headers->DecRef();
         }
         mf->DecRef();
      }
      folderTmp->DecRef();
   }
   else
   {
      // No folder object was created to take charge of the temporary file, so it is removed by
      // hand.
      wxRemoveFile(tmp);
   }
   folder->DecRef();

   if ( !ok )
      wxLogError(_("Copying messages failed."));
}

void ShowMIMETreeDialog(const MimePart *part, wxWindow *parent, MessageView *view)
{
   if ( !part )
      return;
   // The dialog is modal and on the stack, so the part and the view need to stay valid only until
   // ShowModal() returns.
   wxMIMETreeDialog dlg(part, parent, view);
   dlg.ShowModal();
}
