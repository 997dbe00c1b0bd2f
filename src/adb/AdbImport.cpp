// The import driver: the importer answers questions about its file, the driver
// makes the groups and entries.
#include "adb/AdbImport.h"
#include "adb/AdbEditorState.h"
#include "adb/AdbModel.h"

#include "AdbImporter.h"
#include "AdbManager.h"
#include "PersMsgBox.h"
#include "ZAppBase.h"
#include "ZModuleListing.h"
#include "ZUI.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// a name from a file that can't be one component of a book's key ("", "." or
// "..", or one with NUL) is treated as no name at all
bool IsUsableName(const wxString& name)
{
   return !name.empty() && name != "." && name != ".." &&
          name.find(wxUniChar(0)) == wxString::npos;
}

// A reason is expected to bring its own final period; one is added here just when there is no
// reason.
wxString FailureMessage(const wxString& filename, const wxString& error)
{
   wxString text = wxString::Format(_("Import of address book from file '%s' failed"),
                                    filename);
   if ( error.empty() )
      text += ".";
   else
      text += ": " + error;
   return text;
}

// The code -1 stands for a user who said no. Without an application object the code is lost and
// GetLastError gives 0.
void SetLastError(int code)
{
   if ( zApp )
      zApp->SetLastError(code);
}

int GetLastError()
{
   return zApp ? zApp->GetLastError() : 0;
}

// what the import made, for its log line
size_t gs_entries = 0, gs_groups = 0;

// "3 entries, 1 group", and what the book had no place for
wxString Summary(const AdbImporter& importer)
{
   // The casts match "%lu", since size_t need not be an unsigned long on every platform.
   wxString text = wxString::Format(wxPLURAL("%lu entry", "%lu entries", gs_entries),
                                    static_cast<unsigned long>(gs_entries));
   if ( gs_groups )
      text += ", " + wxString::Format(wxPLURAL("%lu group", "%lu groups", gs_groups),
                                      static_cast<unsigned long>(gs_groups));
   // Each dropped item is followed by its count. Three entries, one group and two lost values of a
   // field X read "3 entries, 1 group; not kept: X (2)".
   wxString dropped;
   for ( const auto& d : importer.GetDropped() )
   {
      if ( !dropped.empty() )
         dropped += ", ";
      dropped += wxString::Format("%s (%lu)", d.first, static_cast<unsigned long>(d.second));
   }
   if ( !dropped.empty() )
      text += "; " + wxString::Format(_("not kept: %s"), dropped);
   return text;
}
} // namespace

// The result carries a reference that the caller must release, whether it was found here or passed
// in. Null means that no importer knows the file or that the user declined the one given.
AdbImporter *AdbChooseImporter(const wxString& filename, AdbImporter *importer)
{
   if ( !importer )
   {
      wxArrayString names, formats;
      AdbImporter::EnumImporters(names, formats);
      for ( const wxString& name : names )
      {
         AdbImporter *candidate = AdbImporter::GetImporterByName(name);
         if ( !candidate )
            continue;
         // The first importer that accepts the file wins, so the order of EnumImporters matters.
         // Its reference goes to the caller, while those of refused candidates are dropped below.
         if ( candidate->CanImport(filename) )
            return candidate;
         candidate->DecRef();
      }
      return nullptr;
   }

   if ( !importer->CanImport(filename) )
   {
      const wxString question = wxString::Format(
         _("It seems that the file '%s' is not in the format '%s',\n"
           "do you still want to try to import it?"),
         filename, importer->GetFormatDesc());
      if ( !ZDialog_YesNoDialog(question, nullptr, _("Address book import"),
                                ZDlg_NoDefault,
                                ZMsgBoxName(M_MSGBOX_CONFIRM_ADB_IMPORTER)) )
      {
         // Tells AdbImportToNativeBook that the user declined, so that it logs no error.
         SetLastError(-1);
         return nullptr;
      }
   }
   // Balances the release that the caller does on any result.
   importer->IncRef();
   return importer;
}

// *errmsg is filled only if the import can't start. A failure further on returns false and leaves
// it alone.
bool AdbDoImport(const wxString& filename, AdbEntryGroup *group, AdbImporter *importer,
                 wxString *errmsg)
{
   wxCHECK_MSG( group && importer, false, "AdbDoImport: no group or importer" );
   // Reset here and not in AdbImportGroup, which calls itself and would wipe the counts of the
   // levels above.
   gs_entries = gs_groups = 0;
   importer->ClearDropped();
   if ( importer->StartImport(filename) )
      return AdbImportGroup(importer, group, wxString());
   if ( errmsg )
   {
      *errmsg = wxString::Format(_("couldn't start importing from file '%s'"), filename);
      const wxString reason = importer->GetStartError();
      *errmsg += reason.empty() ? wxString(".") : ": " + reason;
   }
   return false;
}

// Copies one level, entries first, then goes down into each subgroup. The path is empty at the top
// and grows to "/A" and "/A/B". The first failure stops everything, and what was made until then
// stays in the group.
bool AdbImportGroup(AdbImporter *importer, AdbEntryGroup *group, const wxString& path)
{
   wxArrayString names;
   const size_t count = importer->GetEntryNames(path, names);
   int nameless = 0;
   // Both limits are tested, so a count larger than the list of names can't lead past its end.
   for ( size_t n = 0; n < count && n < names.size(); n++ )
   {
      wxString name = names[n];
      if ( !IsUsableName(name) )
      {
         wxLogDebug("Autogenerating nickname for nameless address entry %lu in '%s'",
                    static_cast<unsigned long>(n), path);
         // Numbered from 1 within each group: "Ann", "" and ".." become "Ann", "Nameless entry 1"
         // and "Nameless entry 2".
         name = wxString::Format(_("Nameless entry %d"), ++nameless);
      }

      // a name taken in the target or repeated in the file is numbered, so
      // that nothing is overwritten
      AdbEntry *entry = AdbCreateFreeEntry(group, name);
      if ( !entry )
      {
         wxLogError(_("Import error: cannot create entry '%s/%s'."), path, name);
         return false;
      }
      // The importer gets the position n in its own list, because the entry's name may have been
      // replaced or numbered above.
      const bool ok = importer->ImportEntry(path, n, entry);
      entry->DecRef();
      if ( !ok )
         return false;
      gs_entries++;
   }

   names.clear();
   const size_t groups = importer->GetGroupNames(path, names);
   for ( size_t n = 0; n < groups && n < names.size(); n++ )
   {
      const wxString& name = names[n];
      // Unlike an entry, a group without a usable name gets no substitute and ends the import.
      AdbEntryGroup *sub = IsUsableName(name) ? AdbCreateFreeGroup(group, name) : nullptr;
      if ( !sub )
      {
         wxLogError(_("Import error: cannot create group '%s/%s'."), path, name);
         return false;
      }
      gs_groups++;
      // The path uses the name from the file, by which the importer knows the group, even if the
      // new group was given a numbered name.
      const bool ok = AdbImportGroup(importer, sub, path + "/" + name);
      sub->DecRef();
      if ( !ok )
         return false;
   }
   return true;
}

bool AdbImport(const wxString& filename, AdbEntryGroup *group, AdbImporter *importer)
{
   AdbImporter *chosen = AdbChooseImporter(filename, importer);
   if ( !chosen )
   {
      wxLogError("%s", FailureMessage(filename, _("unsupported format.")));
      return false;
   }
   wxString error;
   const bool ok = AdbDoImport(filename, group, chosen, &error);
   if ( ok )
      wxLogMessage(_("Imported from file '%s' (format '%s'): %s"), filename,
                   chosen->GetFormatDesc(), Summary(*chosen));
   else if ( !error.empty() )
      wxLogError("%s", FailureMessage(filename, error));
   chosen->DecRef();
   return ok;
}

// Creates or reopens the book, imports into it, saves it and shows it in the editor. Any text in
// error before the save counts as failure, which is how the paths that never reach the import
// report theirs.
bool AdbImportToNativeBook(const wxString& filename, const wxString& adbname,
                           const wxString& desc, AdbImporter *importer)
{
   // Clears an old -1, which would otherwise silence the error message at the end.
   SetLastError(0);
   AdbImporter *chosen = AdbChooseImporter(filename, importer);
   bool success = true;
   wxString error;
   AdbBook *book = nullptr;
   bool madeHere = false;
   wxString providerName;

   if ( !chosen )
      error = _("unsupported format.");
   else
   {
      AdbManagerHolder manager;
      if ( manager )
      {
         AdbDataProvider *provider = AdbDataProvider::GetNativeProvider();
         // Has to be asked before CreateBook. It records that the book wasn't open, which is also
         // true of one that exists on disk but is closed.
         madeHere = !manager->IsOpen(adbname);
         // the entries of a book that exists stay: the import adds to them
         const bool exists = !madeHere ||
                             (provider && provider->TestBookAccess(adbname, AdbTest_Open));
         if ( exists &&
              !ZDialog_YesNoDialog(wxString::Format(
                    _("The address book '%s' already exists.\n"
                      "Do you want to add the imported entries to it?"), adbname),
                 nullptr, _("Address book import"), ZDlg_NoDefault) )
         {
            SetLastError(-1);
            error = _("cancelled by user.");
         }
         else
            book = manager->CreateBook(adbname, provider);
         if ( provider )
         {
            providerName = provider->GetProviderName();
            provider->DecRef();
         }
      }

      if ( book )
      {
         // An empty desc keeps the description the book already has.
         book->SetDescription(desc.empty() ? book->GetDescription() : desc);
         success = AdbDoImport(filename, book, chosen, &error);
      }
      else if ( error.empty() )
         error = wxString::Format(_("cannot create native address book '%s'."), adbname);
   }

   if ( !error.empty() )
      success = false;

   if ( success )
   {
      // The book can't be null here, since each path that leaves it null has set error. The text
      // assigned next is read only if the flush failed.
      success = book->Flush();
      error = _("failed to save the address book.");
   }

   if ( success )
   {
      AddBookToAdbEditor(adbname, providerName);
      wxLogMessage(_("Successfully imported address book from file '%s' (format '%s'): %s"),
                   filename, chosen->GetFormatDesc(), Summary(*chosen));
   }
   else
   {
      // a book made for this import goes unwritten, so that a retry starts anew
      if ( book && madeHere )
      {
         // A book that was open before the import is not dropped, as others may be using it.
         AdbManagerHolder manager;
         if ( manager )
            manager->DropBook(book);
      }
      // After a refusal by the user there is nothing to report.
      if ( GetLastError() != -1 )
         wxLogError("%s", FailureMessage(filename, error));
   }

   SafeDecRef(book);
   if ( chosen )
      chosen->DecRef();
   return success;
}
