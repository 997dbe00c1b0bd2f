// The spam filter "serverside": trusts the mark a mail server's own filter puts
// into a header, and passes the user's corrections back to that server.
#ifndef MODULES_SPAM_SERVERSIDEFILTER_H
#define MODULES_SPAM_SERVERSIDEFILTER_H

#include "SpamFilter.h"

class ServerSideFilter : public SpamFilter
{
public:
   ServerSideFilter() { }

   void DoReclassify(Profile *profile, const Message& msg, bool isSpam) override;
   void DoTrain(Profile *profile, const Message& msg, bool isSpam) override;
   int DoCheckIfSpam(Profile *profile, const Message& msg, const wxString& param,
                     wxString *result) override;
   const char *GetOptionPageIconName() const override { return "serverspam"; }
   SpamOptionsPage *CreateOptionPage(wxBookCtrlBase *book, Profile *profile) const override;
   wxString GetLongName() const override;
   const char *GetName() const override { return "serverside"; }
   int GetPriority() const override { return 10; }
};

/// The module "ServerSideFilter".
ZModule *ServerSideFilter_Create(int major, int minor, int release, ZInterface *zif,
                                 int *errorCode);

#endif // MODULES_SPAM_SERVERSIDEFILTER_H
