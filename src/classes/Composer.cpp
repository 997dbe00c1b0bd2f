#include "Composer.h"

#include "Message.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdlib>

namespace
{

ComposerFactory *gs_factory = nullptr;

Composer *NoComposer()
{
   wxLogError(_("Failed to create the composer window."));
   return nullptr;
}

} // anonymous namespace

ComposerFactory *Composer_SetFactory(ComposerFactory *factory)
{
   ComposerFactory *old = gs_factory;
   gs_factory = factory;
   return old;
}

Composer *Composer::CreateNewMessage(const MailFolder::Params& params, Profile *profile)
{
   return gs_factory ? gs_factory->CreateNewMessage(params, profile) : NoComposer();
}

Composer *Composer::CreateNewArticle(const MailFolder::Params& params, Profile *profile)
{
   return gs_factory ? gs_factory->CreateNewArticle(params, profile) : NoComposer();
}

Composer *Composer::CreateReplyMessage(const MailFolder::Params& params, Profile *profile,
                                       Message *original)
{
   return gs_factory ? gs_factory->CreateReplyMessage(params, profile, original)
                     : NoComposer();
}

Composer *Composer::CreateFollowUpArticle(const MailFolder::Params& params, Profile *profile,
                                          Message *original)
{
   return gs_factory ? gs_factory->CreateFollowUpArticle(params, profile, original)
                     : NoComposer();
}

Composer *Composer::CreateFwdMessage(const MailFolder::Params& params, Profile *profile,
                                     Message *original)
{
   return gs_factory ? gs_factory->CreateFwdMessage(params, profile, original)
                     : NoComposer();
}

Composer *Composer::CheckForExistingReply(Message *original)
{
   wxCHECK_MSG( original, nullptr, "original message is NULL" );

   // without composer windows there is nothing to reuse
   return gs_factory ? gs_factory->CheckForExistingReply(original) : nullptr;
}

Composer *Composer::EditMessage(Profile *profile, Message *message)
{
   wxCHECK_MSG( message, nullptr, "no message to edit?" );

   if ( gs_factory )
      return gs_factory->EditMessage(profile, message);
   message->DecRef();
   return NoComposer();
}

ComposerFactory *Composer_GetFactory()
{
   return gs_factory;
}

// what a composer without a window does: nothing
wxString Composer::GetRecipients(RecipientType) const { return wxString(); }
wxString Composer::GetSubject() const { return wxString(); }
void Composer::SetFrom(const wxString&) { }
void Composer::SetDefaultFrom() { }
void Composer::AddHeaderEntry(const wxString&, const wxString&) { }
void Composer::InitText(Message *, MessageView *) { }
void Composer::SetInitialFocus() { }
void Composer::InsertFile(const wxString&, const wxString&) { }
void Composer::InsertData(void *data, size_t, const wxString&, const wxString&,
                          const wxString&)
{
   // the buffer was handed over
   free(data);
}
void Composer::InsertMimePart(const MimePart *) { }
void Composer::MoveCursorTo(int, int) { }
void Composer::MoveCursorBy(int, int) { }
void Composer::SetDirty() { }
bool Composer::OnFirstTimeFocus() { return false; }
void Composer::OnFirstTimeModify() { }
Profile *Composer::GetProfile() const { return nullptr; }
const ComposerOptions *Composer::GetOptions() const { return nullptr; }

Composer *ComposerFactory::CreateReplyMessage(const MailFolder::Params&, Profile *, Message *)
{
   return nullptr;
}

Composer *ComposerFactory::CreateFollowUpArticle(const MailFolder::Params&, Profile *,
                                                 Message *)
{
   return nullptr;
}

Composer *ComposerFactory::CreateFwdMessage(const MailFolder::Params&, Profile *, Message *)
{
   return nullptr;
}

Composer *ComposerFactory::CheckForExistingReply(Message *)
{
   return nullptr;
}

Composer *ComposerFactory::EditMessage(Profile *, Message *message)
{
   if ( message )
      message->DecRef();
   return nullptr;
}

int ComposerFactory::SaveAll()
{
   return 0;
}

int Composer::SaveAll()
{
   // without composer windows there is nothing to save
   return gs_factory ? gs_factory->SaveAll() : 0;
}

void Composer::RestoreAll()
{
   // without composer windows nothing was ever autosaved
   if ( gs_factory )
      gs_factory->RestoreAll();
}
