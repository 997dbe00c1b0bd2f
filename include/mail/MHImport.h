// Receives the listing of the MH folders an import asked for: reports each
// folder found, makes it below the import's group, and notes the end of the
// listing.
#ifndef MAIL_MHIMPORT_H
#define MAIL_MHIMPORT_H

#include "ZEvent.h"

#include <wx/string.h>

class ZFolder;

class MHFoldersImporter : public ZEventReceiver
{
public:
   /// The folders found go below the group; with none they are only reported.
   explicit MHFoldersImporter(ZFolder *group = nullptr);
   ~MHFoldersImporter() override;

   /// Takes the listing results whose user data is this importer.
   bool OnZEvent(ZEventData& event) override;

   /// One MH folder found, by its name below the MH root: reported, and made
   /// with each missing level above it below the group.
   virtual void OnNewFolder(const wxString& name);

   /// Whether the end of the listing has arrived.
   bool IsDone() const { return m_done; }

private:
   ZEventManager::Handle m_regCookie;
   ZFolder *m_group;
   bool m_done = false;

   MHFoldersImporter(const MHFoldersImporter&) = delete;
   MHFoldersImporter& operator=(const MHFoldersImporter&) = delete;
};

#endif // MAIL_MHIMPORT_H
