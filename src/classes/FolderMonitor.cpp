// The monitor as far as the folder tree allows today: it watches no folder yet,
// so the collection timer runs at the global interval and every check succeeds.
#include "FolderMonitor.h"

#include "Options.h"
#include "ZAppBase.h"

#include <wx/debug.h>

namespace
{

FolderMonitor *gs_folderMonitor = nullptr;

class FolderMonitorImpl : public FolderMonitor
{
public:
   FolderMonitorImpl() { gs_folderMonitor = this; }
   ~FolderMonitorImpl() override { gs_folderMonitor = nullptr; }

   bool CheckNewMail(int /* flags */) override { return true; }

   bool AddOrRemoveFolder(ZFolder *folder, bool /* add */) override
   {
      wxCHECK_MSG( folder, false, "FolderMonitor::AddOrRemoveFolder(): NULL folder" );
      return false;
   }

   int GetPollInterval() const override
   {
      Profile *profile = zApp ? zApp->GetProfile() : nullptr;
      return profile ? int(GetNumericOptionValue(profile, ZOPT_PollIncomingDelay))
                     : int(GetNumericOptionDefault(ZOPT_PollIncomingDelay));
   }
};

} // anonymous namespace

FolderMonitor *FolderMonitor::Create()
{
   wxCHECK_MSG( !gs_folderMonitor, nullptr, "FolderMonitor::Create() called twice!" );

   return new FolderMonitorImpl;
}
