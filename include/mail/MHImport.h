// Receives the listing of the MH folders an import asked for: reports each
// folder found and notes the end of the listing.
#ifndef MAIL_MHIMPORT_H
#define MAIL_MHIMPORT_H

#include "ZEvent.h"

#include <wx/string.h>

class MHFoldersImporter : public ZEventReceiver
{
public:
   MHFoldersImporter();
   ~MHFoldersImporter() override;

   /// Takes the listing results whose user data is this importer.
   bool OnZEvent(ZEventData& event) override;

   /// One MH folder found, by its name below the MH root.
   virtual void OnNewFolder(const wxString& name);

   /// Whether the end of the listing has arrived.
   bool IsDone() const { return m_done; }

private:
   ZEventManager::Handle m_regCookie;
   bool m_done = false;

   MHFoldersImporter(const MHFoldersImporter&) = delete;
   MHFoldersImporter& operator=(const MHFoldersImporter&) = delete;
};

#endif // MAIL_MHIMPORT_H
