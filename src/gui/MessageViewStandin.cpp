// A plain preview until the real message viewer is in: the From and Subject
// lines and the first text part of the message.
#include "gui/MessageView.h"

#include "ASMailFolder.h"
#include "Message.h"
#include "MimePart.h"
#include "MimeType.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/wxFolderView.h"

#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{

class MessageViewStandin : public MessageView
{
public:
   MessageViewStandin(wxWindow *parent, FolderView *fv)
      : m_folderView(fv)
   {
      m_text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition,
                              wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxBORDER_NONE,
                              wxDefaultValidator, "preview");
      // The folder view has to learn of the new window, which exists only from here on.
      if ( m_folderView )
         m_folderView->OnViewerWindowChange(m_text);
   }

   ~MessageViewStandin() override
   {
      if ( m_asmf )
         m_asmf->DecRef();
      // The weak reference turns null if the parent has already destroyed the control, so it isn't
      // destroyed twice.
      if ( m_text )
         m_text->Destroy();
   }

   void Clear() override
   {
      // Forgetting the UID matters as much as emptying the text: ShowMessage would otherwise skip
      // the same UID later.
      m_uid = UID_ILLEGAL;
      m_text->Clear();
   }

   void ShowMessage(UIdType uid) override
   {
      if ( uid == m_uid )
         return;
      if ( uid == UID_ILLEGAL || !m_asmf )
      {
         Clear();
         return;
      }

      MailFolder *mf = m_asmf->GetMailFolder();
      Message *msg = mf ? mf->GetMessage(uid) : nullptr;
      // The folder reference was needed only to fetch the message, and is released on the failure
      // path too.
      if ( mf )
         mf->DecRef();
      if ( !msg )
      {
         wxLogError(_("Failed to retrieve the message to show."));
         // This resets the UID, so asking for the same message again makes a new attempt.
         Clear();
         return;
      }

      wxString text;
      text << _("From: ") << msg->From() << '\n'
           << _("Subject: ") << msg->Subject() << "\n\n";
      const int count = msg->CountParts();
      // Stops at the first text part: with an image followed by two texts, only the first of the
      // texts is shown.
      for ( int n = 0; n < count; n++ )
      {
         const MimePart *part = msg->GetMimePart(n);
         if ( part && part->GetType().GetPrimary() == MimeType::TEXT )
         {
            text << part->GetTextContent();
            break;
         }
      }
      msg->DecRef();

      // Set only after the message was retrieved, so failures and repeated requests don't raise
      // the show count.
      m_uid = uid;
      m_shown++;
      // Unlike SetValue, ChangeValue sends no text event.
      m_text->ChangeValue(text);
      m_text->ShowPosition(0);
   }

   UIdType GetUId() const override { return m_uid; }

   void SetFolder(ASMailFolder *asmf) override
   {
      if ( asmf == m_asmf )
         return;
      // UIDs belong to a folder: without this, message 5 of the new folder would be taken for
      // message 5 of the old one.
      Clear();
      if ( m_asmf )
         m_asmf->DecRef();
      m_asmf = asmf;
      if ( m_asmf )
         m_asmf->IncRef();
   }

   // The folder's profile comes first, then the application's. The caller must release the
   // reference added here; null is possible when neither exists.
   Profile *GetProfile() const override
   {
      Profile *profile = m_asmf ? m_asmf->GetProfile() : nullptr;
      if ( !profile && zApp )
         profile = zApp->GetProfile();
      if ( profile )
         profile->IncRef();
      return profile;
   }

   wxWindow *GetWindow() const override { return m_text; }
   void CreateViewMenu(wxMenuBar *) override { }
   bool DoMenuCommand(int) override { return false; }
   bool LineDown() override { return Scroll(1); }
   bool LineUp() override { return Scroll(-1); }
   bool PageDown() override { return Scroll(10); }
   bool PageUp() override { return Scroll(-10); }
   void Print() override { }
   void PrintPreview() override { }
   unsigned long GetShowCount() const override { return m_shown; }

private:
   // Positive counts scroll down, negative ones up. The result is false when the text could not
   // move.
   bool Scroll(int lines)
   {
      return m_text->ScrollLines(lines);
   }

   FolderView *m_folderView;
   wxWeakRef<wxTextCtrl> m_text;
   ASMailFolder *m_asmf = nullptr;
   UIdType m_uid = UID_ILLEGAL;
   unsigned long m_shown = 0;
};

} // anonymous namespace

MessageView *MessageView::Create(wxWindow *parent, FolderView *folderView)
{
   wxCHECK_MSG( parent, nullptr, "MessageView::Create(): no parent" );
   return new MessageViewStandin(parent, folderView);
}
