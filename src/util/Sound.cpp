// Event sounds through libcanberra: the desktop's sound theme for system event
// names, any file the user chose for the rest. Playing never waits.
#include "Sound.h"

#include <wx/log.h>

#include <canberra.h>

namespace
{

ZSoundPlayer gs_player = nullptr;

// one context for the whole process, made on first use and kept until exit
ca_context *gs_context = nullptr;

ca_context *GetContext()
{
   if ( !gs_context )
   {
      ca_context *context = nullptr;
      const int rc = ca_context_create(&context);
      if ( rc != CA_SUCCESS )
      {
         wxLogDebug("Cannot create a sound context: %s", ca_strerror(rc));
         return nullptr;
      }
      ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Zelmarin", NULL);
      gs_context = context;
   }
   return gs_context;
}

// the freedesktop sound theme's event id of a system sound alias
wxString EventIdOfAlias(const wxString& alias)
{
   if ( alias == "MailBeep" )
      return "message-new-email";
   return alias;
}

bool CanberraPlay(const wxString& nameOrFile, bool isAlias)
{
   ca_context *context = GetContext();
   if ( !context )
      return false;

   int rc;
   if ( isAlias )
   {
      // the converted text lives in the string: keep the string
      const wxString event = EventIdOfAlias(nameOrFile);
      const wxScopedCharBuffer id = event.utf8_str();
      rc = ca_context_play(context, 0, CA_PROP_EVENT_ID, id.data(), NULL);
   }
   else
   {
      const wxScopedCharBuffer file = nameOrFile.fn_str();
      if ( !file.data() || !*file.data() )
         return false;
      rc = ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, file.data(), NULL);
   }

   if ( rc != CA_SUCCESS )
   {
      wxLogDebug("Cannot play the sound '%s': %s", nameOrFile, ca_strerror(rc));
      return false;
   }
   return true;
}

} // anonymous namespace

ZSoundPlayer ZSound_SetPlayer(ZSoundPlayer player)
{
   ZSoundPlayer old = gs_player;
   gs_player = player;
   return old;
}

bool ZPlaySound(const wxString& nameOrFile, bool isAlias)
{
   if ( gs_player )
      return gs_player(nameOrFile, isAlias);
   return CanberraPlay(nameOrFile, isAlias);
}
