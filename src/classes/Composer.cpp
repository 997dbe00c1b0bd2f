#include "Composer.h"

#include <wx/intl.h>
#include <wx/log.h>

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

void Composer::RestoreAll()
{
   // without composer windows nothing was ever autosaved
   if ( gs_factory )
      gs_factory->RestoreAll();
}
