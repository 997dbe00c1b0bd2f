// The address book editor's settings, book list, paths and command rules.
#include "adb/AdbEditorState.h"
#include "adb/AdbFileFormat.h"
#include "adb/AdbModel.h"
#include "AdbManager.h"
#include "Profile.h"
#include "ZEvent.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>

const char AdbEditorConfigPath[] = "/Settings/AdbEditor";

namespace
{
// The leading slash makes the key absolute, so the config object's current path doesn't matter:
// "FindWhere" becomes "/Settings/AdbEditor/FindWhere".
wxString Key(const char *name)
{
   return wxString(AdbEditorConfigPath) + "/" + name;
}
} // namespace

// The two lists are parallel, providers[n] belonging to books[n], but nothing here enforces equal
// lengths. AdbCheckEditorBooks() and AddBookToAdbEditor() each deal with a mismatch.
void AdbReadEditorBooks(wxConfigBase& conf, wxArrayString& books, wxArrayString& providers)
{
   books.clear();
   providers.clear();
   RestoreArray(conf, books, Key("AddressBooks"));
   RestoreArray(conf, providers, Key("Providers"));
}

void AdbReadEditorSettings(wxConfigBase& conf, AdbEditorSettings& s)
{
   s.lastNewEntry = conf.Read(Key("LastNewEntry"), wxString());
   s.treeSelection = conf.Read(Key("TreeSelection"), wxString());
   s.lastNewWasGroup = conf.ReadLong(Key("LastNewWasGroup"), 0) != 0;
   s.findWhere = conf.ReadLong(Key("FindWhere"), 0);
   // Zero selects no field to search in, so both a missing key and a stored 0 turn into a search
   // by nickname.
   if ( s.findWhere == 0 )
      s.findWhere = AdbLookup_NickName;
   s.findOptions = conf.ReadLong(Key("FindOptions"), 0);
   AdbReadEditorBooks(conf, s.books, s.providers);
   s.branches.clear();
   RestoreArray(conf, s.branches, Key("ExpandedBranches"));
}

// The keys and their types must match those in AdbReadEditorSettings(), or a setting is silently
// lost at the next start.
void AdbWriteEditorSettings(wxConfigBase& conf, const AdbEditorSettings& s)
{
   conf.Write(Key("LastNewEntry"), s.lastNewEntry);
   conf.Write(Key("TreeSelection"), s.treeSelection);
   conf.Write(Key("LastNewWasGroup"), long(s.lastNewWasGroup));
   conf.Write(Key("FindWhere"), s.findWhere);
   conf.Write(Key("FindOptions"), s.findOptions);
   SaveArray(conf, s.books, Key("AddressBooks"));
   SaveArray(conf, s.providers, Key("Providers"));
   SaveArray(conf, s.branches, Key("ExpandedBranches"));
}

namespace
{
int gs_editorWindows = 0;
} // namespace

int AdbEditorWindowCount()
{
   return gs_editorWindows;
}

// Takes a signed change, and windows must balance it: a count left above zero makes
// AddBookToAdbEditor() send events instead of storing the book.
void AdbCountEditorWindow(int change)
{
   gs_editorWindows += change;
}

// With an editor window open the book is only announced by an event and the stored lists stay
// untouched. Otherwise it is added to the stored lists, for the next editor to read.
void AddBookToAdbEditor(const wxString& adbname, const wxString& provname)
{
   if ( AdbEditorWindowCount() > 0 )
   {
      ZEventManager::Send(new ZEventNewADBData(adbname, provname));
      return;
   }
   // The false means that no config object is created on demand, so this can be null, and then
   // nothing is stored.
   wxConfigBase *conf = wxConfigBase::Get(false);
   if ( !conf )
      return;
   wxArrayString books, providers;
   AdbReadEditorBooks(*conf, books, providers);
   // Compared by full path, so a book stored under a short name is still recognized. A book
   // already listed keeps its stored provider, even if provname differs.
   if ( AdbFindBookInList(books, AdbGetFullBookPath(adbname)) != -1 )
      return;
   // the lists stay parallel
   while ( providers.size() < books.size() )
      providers.push_back(wxString());
   // Without the padding above, three books with one provider would put the new provider at index
   // 1, next to the wrong book.
   books.push_back(adbname);
   providers.push_back(provname);
   SaveArray(*conf, books, Key("AddressBooks"));
   SaveArray(*conf, providers, Key("Providers"));
   conf->Flush();
}

void AdbCheckEditorBooks(wxArrayString& books, wxArrayString& providers,
                         const wxString& autoCollectBook)
{
   // An empty list is replaced by the autocollect book, with the native provider's name or,
   // lacking one, an empty name. That book then passes through the same test as the others.
   if ( books.empty() )
   {
      books.push_back(AdbGetFullBookPath(autoCollectBook));
      providers.clear();
      if ( AdbDataProvider *native = AdbDataProvider::GetNativeProvider() )
      {
         providers.push_back(native->GetProviderName());
         native->DecRef();
      }
      else
         providers.push_back(wxString());
   }

   if ( books.size() != providers.size() )
   {
      wxLogDebug("different number of address books and providers!");
      // With unequal lengths there is no telling which provider belongs to which book, so all the
      // names are dropped. The loop below then keeps every book untested.
      providers.assign(books.size(), wxString());
   }

   bool dropped = false;
   // No increment here: removing item n moves the next one into its place. With a, b, c and b
   // dropped at 1, c is the next to be tested at 1.
   for ( size_t n = 0; n < books.size(); )
   {
      AdbDataProvider *provider = providers[n].empty()
         ? nullptr : AdbDataProvider::GetProviderByName(providers[n]);
      // without a known provider the manager chooses one when the book opens
      if ( !provider )
      {
         n++;
         continue;
      }
      // The second test lets through a book that can't be opened but could be created.
      const bool ok = provider->TestBookAccess(books[n], AdbTest_Open) ||
                      provider->TestBookAccess(books[n], AdbTest_Create);
      provider->DecRef();
      if ( ok )
      {
         n++;
         continue;
      }
      wxLogWarning(_("Address book '%s' couldn't be opened:\nthis format is not supported."),
                   books[n]);
      books.RemoveAt(n);
      providers.RemoveAt(n);
      dropped = true;
   }
   if ( dropped )
      wxLogWarning(_("Not all address books could be reopened."));
}

// The fileName must already be a full path, since only the list's side is expanded. An empty name
// on either side never matches.
int AdbFindBookInList(const wxArrayString& books, const wxString& fileName)
{
   if ( fileName.empty() )
      return -1;
   for ( size_t n = 0; n < books.size(); n++ )
   {
      if ( !books[n].empty() && AdbGetFullBookPath(books[n]) == fileName )
         return int(n);
   }
   return -1;
}

wxArrayString AdbSplitTreePath(const wxString& path)
{
   wxArrayString parts;
   wxString part;
   // Runs one step past the last character, so that the end of the string closes the last part
   // just as a slash does.
   for ( size_t n = 0; n <= path.length(); n++ )
   {
      if ( n < path.length() && path[n] != '/' )
      {
         part += path[n];
         continue;
      }
      // "a/./b/../c" gives a and c. A ".." with nothing before it is ignored, so the path can't
      // climb above the root.
      if ( part == ".." )
      {
         if ( !parts.empty() )
            parts.pop_back();
      }
      else if ( !part.empty() && part != "." )
         parts.push_back(part);
      part.clear();
   }
   return parts;
}

// Decides from the selection and the state flags alone, without touching the book. An id not
// listed here is disabled, so a new command needs its own case.
bool AdbEditorCommandEnabled(int id, const AdbEditorCommandState& s)
{
   switch ( id )
   {
      case 293:   // new book
      case 294:   // open book
      case 297:   // import
         return true;
      case 296:   // export
      case 299:   // import vCard
         return s.selection == AdbTree_Group || s.selection == AdbTree_Book;
      case 300:   // export vCard
         return s.selection == AdbTree_Entry;
      case 303:   // properties
         return s.selection == AdbTree_Book;
      case 304:   // new entry
      case 313:   // find
      case 316:   // go to
         return true;
      case 305:   // delete
      case 306:   // rename
         return s.selection != AdbTree_Root;
      case 308:   // cut
      case 309:   // copy
         return s.selection == AdbTree_Entry || s.selection == AdbTree_Group;
      case 310:   // paste
         // An entry is accepted as well as a group or book; only the root is refused.
         return s.clipboard && s.selection != AdbTree_Root;
      case 312:   // undo
         return s.selection == AdbTree_Entry && s.entryChanged;
      case 314:   // find next
         return s.lookupText;
      default:
         return false;
   }
}
