// The base of windows and tools that list the subfolders of a server folder: it
// starts the listing and turns its results into one call per folder found and
// one call at the end.
#ifndef LISTRECEIVER_H
#define LISTRECEIVER_H

#include "ZEvent.h"

#include <wx/string.h>

#include <functional>

class ASMailFolder;

/// Whether the folder behind asmf is still open (not closed after a lost
/// connection).
bool ListEventReceiver_IsOpen(ASMailFolder *asmf);

/// Delivers pending events until done() holds; gives up, with the error, when
/// the folder closed or the listing's time limit is past (also when held-back
/// events keep the end from coming).
bool ListEventReceiver_DispatchUntil(ASMailFolder *asmf, const std::function<bool()>& done);

class ListEventReceiver : public ZEventReceiver
{
public:
   /// Registers for the results of ticketed operations.
   ListEventReceiver();
   ~ListEventReceiver() override;

   /// Takes the listing results meant for this receiver; passes on the others.
   bool OnZEvent(ZEventData& event) override;

   /// One folder found: its name relative to the listed folder (without a
   /// leading delimiter), its hierarchy delimiter and c-client's list
   /// attribute bits.
   virtual void OnListFolder(const wxString& name, wxChar delimiter, long attributes) = 0;
   /// The listing has ended.
   virtual void OnNoMoreFolders() = 0;

   /// Lists the folders below asmf matching the pattern (empty: all of them);
   /// false when the listing could not be started.
   bool List(ASMailFolder *asmf, const wxString& pattern = wxString(),
             const wxString& reference = wxString());

private:
   ZEventManager::Handle m_regCookie;

   ListEventReceiver(const ListEventReceiver&) = delete;
   ListEventReceiver& operator=(const ListEventReceiver&) = delete;
};

#endif // LISTRECEIVER_H
