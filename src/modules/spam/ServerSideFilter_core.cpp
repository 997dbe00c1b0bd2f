// The server-side spam filter: a header the server adds, and corrections sent
// back by copying into a server folder or by bouncing.
#include "modules/spam/ServerSideFilter.h"

#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZUI.h"

#include <wx/intl.h>
#include <wx/log.h>

// Judges a message by a header that the mail server has already added, comparing it with a name
// and a value from the profile. Corrections go back to the server: a spam folder set in the
// profile takes precedence, and without one the message is bounced to the address for spam or for
// non-spam. The settings are read again on each call, so the filter object keeps no state of its
// own. The module class at the end creates the filter for the list that SpamFilter keeps.
wxString ServerSideFilter::GetLongName() const
{
   return _("Server Side");
}

SpamOptionsPage *ServerSideFilter::CreateOptionPage(wxBookCtrlBase *book,
                                                    Profile *profile) const
{
   return SpamFilter_MakePage(this, book, profile);
}

int ServerSideFilter::DoCheckIfSpam(Profile *profile, const Message& msg, const wxString&,
                                    wxString *result)
{
   if ( !profile )
      return 0;
   const wxString name = profile->readEntry("ServerSpamHeaderName", wxString());
   const wxString mark = profile->readEntry("ServerSpamHeaderValue", wxString());
   // An empty mark has to stop here, because StartsWith() is true for an empty prefix and each
   // message with that header would count as spam.
   if ( name.empty() || mark.empty() )
      return 0;

   wxString value;
   // The match is a case-sensitive prefix: with the mark "Yes", the value "Yes, score=9" matches
   // and "yes" does not. The answer is 1 or 0, never a negative verdict, so a message without the
   // mark is left to the filters after this one.
   if ( !msg.GetHeaderLine(name, value) || !value.StartsWith(mark) )
      return 0;

   if ( result )
      *result = wxString::Format("%s: %s", name, mark);
   return 1;
}

void ServerSideFilter::DoTrain(Profile *, const Message&, bool)
{
   wxLogError(_("Server-side spam filter can't be trained from the client."));
}

void ServerSideFilter::DoReclassify(Profile *profile, const Message& msg, bool isSpam)
{
   if ( !profile )
      return;

   const wxString folder = profile->readEntry("ServerSpamFolder", wxString());
   if ( folder.empty() )
   {
      // Just the address for this direction is looked up, so a non-spam correction ends in the
      // warning below even when the spam address is set.
      const wxString address = profile->readEntry(isSpam ? "ServerSpamBounceSpam"
                                                         : "ServerSpamBounceHam",
                                                  wxString());
      if ( address.empty() )
      {
         wxLogWarning(_("You need to configure either a server-side folder containing "
                        "spam or the address to bounce messages to in order to train "
                        "the server-side spam filter."));
         return;
      }
      // a failed bounce is reported by the sending itself
      SendMessage::Bounce(address, profile, &msg);
      return;
   }

   if ( !isSpam )
   {
      ZDialog_Message(_("Server-side filter using spam folder can only reclassify "
                        "messages as spam by moving them into this folder. To classify "
                        "a message as non-spam it is enough to move it out of the junk "
                        "folder."));
      return;
   }

   wxString failure;
   MailFolder *mf = msg.GetFolder();
   if ( !mf )
   {
      failure = _("failed to get the folder containing the message");
   }
   else
   {
      // copied, not moved: the user decides what happens to it here
      const UIdArray uids(1, msg.GetUId());
      if ( !mf->SaveMessages(&uids, folder) )
         failure = _("failed to copy message to the spam folder ") + folder;
   }
   if ( !failure.empty() )
      wxLogError(_("Error while reclassifying the message: %s."), failure);
}


class ServerSideFilterModule : public SpamFilterFactory
{
public:
   explicit ServerSideFilterModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   // DoLoadAll() links the new object into the filter list, and UnloadAll() later gives up that
   // reference with DecRef().
   SpamFilter *Create() const override { return new ServerSideFilter; }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(ServerSideFilterModule, "ServerSideFilter", "SpamFilter",
               "Server-Side Spam Filter",
               "Recognises the spam mark a mail server puts into a header.");

ZModule *ServerSideFilter_Create(int major, int minor, int release, ZInterface *zif,
                                 int *errorCode)
{
   return ServerSideFilterModule::Create(major, minor, release, zif, errorCode);
}
