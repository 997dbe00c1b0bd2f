// Saving the addresses seen in mail into an address book.
#include "AdbExpand.h"
#include "AdbManager.h"
#include "adb/AdbLookup.h"
#include "adb/AdbUI.h"

#include "Address.h"
#include "Message.h"
#include "MimeDecode.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <ctime>
#include <set>

namespace
{
// The static lives inside the function, so it is constructed on first use, whatever the order in
// which other files' globals are initialized. Callers get a reference and can both test and
// replace the function.
AdbCollectFunction& Collector()
{
   static AdbCollectFunction collector;
   return collector;
}

wxString Mailbox(const wxString& email)
{
   const size_t at = email.find('@');
   return at == wxString::npos ? email : email.substr(0, at);
}

// the group below the book that the caller's path names ("INBOX/lists" is
// two levels), each level checked as a name; none when one is unusable
AdbEntryGroup *OpenGroupPath(AdbBook *book, const wxString& path)
{
   AdbEntryGroup *group = book;
   // The loop releases one reference for each level it leaves, so the book needs one of its own
   // here. The caller therefore owns the result in every case, also when the path is empty and the
   // result is the book itself.
   group->IncRef();
   // This mode skips empty parts, so "/INBOX//lists/" gives just "INBOX" and "lists".
   const wxArrayString parts = wxStringTokenize(path, "/", wxTOKEN_STRTOK);
   for ( const wxString& part : parts )
   {
      AdbEntryGroup *sub = AdbCheckName(part) ? group->CreateGroup(part) : nullptr;
      // The parent is released only after the child was asked for, and before the null test, so a
      // failure at any depth leaves no reference behind.
      group->DecRef();
      if ( !sub )
         return nullptr;
      group = sub;
   }
   return group;
}

} // namespace

// Returns the previous function so that the caller can put it back later. Setting an empty one
// brings back the built-in handling in AutoCollectAddress().
AdbCollectFunction AdbSetCollector(AdbCollectFunction collector)
{
   AdbCollectFunction old = Collector();
   Collector() = std::move(collector);
   return old;
}

// Looks for the address first, then for the name, and creates an entry only if neither is found.
// Mode 1 asks before creating, and without a UI to ask it creates nothing; other modes create
// without asking. Updating an existing entry is never asked about.
void AutoCollectAddress(const wxString& email, const wxString& personal, long mode,
                        bool namedOnly, const wxString& bookName,
                        const wxString& groupName, wxFrame *frame)
{
   if ( Collector() )
   {
      // The collector gets the arguments as they came: the name is still undecoded, and an empty
      // address or a missing name hasn't been filtered out yet.
      Collector()({ email, personal, bookName, groupName, mode, namedOnly, frame });
      return;
   }

   wxString name = DecodeHeader(personal);
   if ( email.empty() || (name.empty() && namedOnly) )
   {
      AdbStatus(frame, wxString::Format(
                          _("'%s': the name is missing, address was not autocollected."),
                          email));
      return;
   }
   // Must come after the namedOnly test, which would otherwise never see an empty name.
   if ( name.empty() )
      name = Mailbox(email);

   AdbManagerHolder manager;
   wxCHECK_RET( manager, "can't get AdbManager" );

   ZObjectRC_obj<AdbBook> book(manager->CreateBook(bookName));
   if ( !book )
   {
      wxLogError(_("Failed to create the address book '%s' for autocollected e-mail addresses."),
                 bookName);
      return;
   }

   ZObjectRC_obj<AdbEntryGroup> group(OpenGroupPath(book.Get(), groupName));
   if ( !group )
   {
      // A group path that can't be used doesn't lose the address: it goes to the top level of the
      // book. Two holders now refer to the same object and each gives up a reference at the end,
      // hence the extra one.
      book->IncRef();
      group.Attach(book.Get());
   }

   std::vector<AdbEntry *> found;
   if ( AdbLookup(found, email, AdbLookup_EMail, AdbLookup_Match, group.Get()) )
   {
      // Several matches leave it unclear which entry the name belongs to, so they stay untouched,
      // as does an entry when the only name known is the mailbox itself.
      if ( found.size() == 1 && name != Mailbox(email) )
      {
         AdbEntry *entry = found[0];
         const wxString full = entry->GetFieldValue(AdbField_FullName);
         if ( full.empty() || full == Mailbox(email) )
            entry->SetField(AdbField_FullName, name);
      }
   }
   else if ( AdbLookup(found, name, AdbLookup_FullName, AdbLookup_Match, group.Get()) )
   {
      // When several entries carry this name, the first one gets the address.
      found[0]->AddEMail(email);
      AdbStatus(frame, wxString::Format(
                          _("Auto collected e-mail address '%s' (added to the entry '%s')."),
                          email, found[0]->GetFieldValue(AdbField_NickName)));
   }
   else if ( mode != 1 ||
             (AdbGetUI() &&
              AdbGetUI()->YesNo(wxString::Format(
                                   _("Add new e-mail entry '%s' for '%s' to the database?"),
                                   email, name),
                                _("Please choose"), frame)) )
   {
      // A name that fails the check ends in the same error message as a failed creation.
      AdbEntry *entry = AdbCheckName(name) ? AdbCreateFreeEntry(group.Get(), name) : nullptr;
      if ( entry )
      {
         const wxString nick = entry->GetFieldValue(AdbField_NickName);
         entry->SetField(AdbField_NickName, nick);
         entry->SetField(AdbField_FullName, name);
         entry->SetField(AdbField_EMail, email);
         char when[64];
         const time_t now = time(nullptr);
         struct tm tmNow;
         localtime_r(&now, &tmNow);
         // "%b" gives the month in the C locale's language and encoding, which is why the buffer
         // is converted with wxConvLibc below.
         strftime(when, sizeof(when), "%d/%b/%Y %H:%M:%S", &tmNow);
         entry->SetField(AdbField_Comments,
                         wxString::Format(_("This entry was automatically added on %s."),
                                          wxString(when, wxConvLibc)));
         entry->DecRef();
         AdbStatus(frame, wxString::Format(
                             _("Auto collected e-mail address '%s' (created new entry '%s' in group '%s')."),
                             email, nick, group->GetName()));
      }
      else
         wxLogError(_("Couldn't create an entry in the address book '%s' for autocollected address."),
                    bookName);
   }
   // Reached by all three branches, so the entries found by either lookup are released here and
   // must not be used afterwards.
   AdbRelease(found);
}

void AdbAutoCollectMessage(const Message *msg, long mode, bool senderOnly, bool namedOnly,
                           const wxString& bookName, const wxString& groupName,
                           wxFrame *frame)
{
   wxCHECK_RET( msg, "no message to collect addresses from" );

   // The order matters: an address is collected with the name from the first header it appears in,
   // so one in both Reply-To and From gets its Reply-To name.
   static const MessageAddressType sender[] = { MAT_REPLYTO, MAT_FROM };
   static const MessageAddressType all[] = { MAT_REPLYTO, MAT_FROM, MAT_TO, MAT_CC };
   const MessageAddressType *kinds = senderOnly ? sender : all;
   const size_t count = senderOnly ? WXSIZEOF(sender) : WXSIZEOF(all);

   // Shared by all the headers, so somebody in both To and Cc is handled, and in mode 1 asked
   // about, once. The comparison is exact: addresses differing in case count as two.
   std::set<wxString> done;
   for ( size_t k = 0; k < count; k++ )
   {
      ZObjectRC_obj<AddressList> list(msg->GetAddressList(kinds[k]));
      if ( !list )
         continue;
      for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
      {
         const wxString email = a->GetEMail();
         if ( email.empty() || !done.insert(email).second )
            continue;
         AutoCollectAddress(email, a->GetName(), mode, namedOnly, bookName, groupName,
                            frame);
      }
   }
}

// Returns 0 when nothing was chosen and -1 when the book or group can't be opened. Otherwise it is
// the number of chosen strings, not of entries created.
int InteractivelyCollectAddresses(const wxArrayString& addresses, const wxString& bookName,
                                  const wxString& groupName, wxFrame *frame)
{
   AdbUI *ui = AdbGetUI();
   // Everything starts out selected. A single address skips the selection dialog and so stays
   // chosen.
   wxArrayInt chosen;
   for ( size_t n = 0; n < addresses.size(); n++ )
      chosen.push_back(int(n));
   if ( addresses.size() > 1 )
   {
      if ( !ui || !ui->GetSelections(_("Please select the addresses to save"),
                                     _("Save addresses"), addresses, &chosen, frame,
                                     "AddrExtract") )
         chosen.clear();
   }
   if ( chosen.empty() )
   {
      AdbStatus(frame, _("No addresses to save."));
      return 0;
   }

   // Copies, because the dialog lets the user edit both and the caller's values are only its
   // defaults.
   wxString book = bookName, group = groupName;
   if ( !ui || !ui->GetText2(_("Please select the location in the address\n"
                               "book to save the selected entries to:"),
                             _("Save addresses"), _("Address book name:"), &book,
                             _("Group name:"), &group, frame) )
      return int(chosen.size());

   AdbManagerHolder manager;
   wxCHECK_MSG( manager, -1, "can't get AdbManager" );
   ZObjectRC_obj<AdbBook> adb(manager->CreateBook(book));
   if ( !adb )
   {
      wxLogError(_("Failed to create the address book '%s' for autocollected e-mail addresses."),
                 book);
      return -1;
   }
   ZObjectRC_obj<AdbEntryGroup> adbGroup(OpenGroupPath(adb.Get(), group));
   // Unlike in AutoCollectAddress(), there is no fallback to the book: the user named this group,
   // so the failure is reported.
   if ( !adbGroup )
   {
      wxLogError(_("Failed to create group '%s' in the address book '%s'."), group, book);
      return -1;
   }

   unsigned saved = 0;
   for ( const int n : chosen )
   {
      // The indices may have come back from the dialog, so they are checked before use.
      if ( n < 0 || size_t(n) >= addresses.size() )
         continue;
      // One string can hold several addresses. Two chosen strings, one of them with three
      // addresses, can give "Saved 4 addresses." while 2 is returned.
      ZObjectRC_obj<AddressList> list(AddressList::Create(addresses[n]));
      if ( !list )
         continue;
      for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
      {
         const wxString email = a->GetEMail();
         if ( email.empty() )
            continue;
         wxString name = a->GetName();
         // Some senders repeat the address as the name; the mailbox part makes a better entry
         // name.
         if ( name.empty() || name == email )
            name = a->GetMailbox();
         // Existing entries aren't searched here, so each address leads to a new entry. One whose
         // name is unusable is skipped and not counted in the final message.
         AdbEntry *entry = AdbCheckName(name) ? AdbCreateFreeEntry(adbGroup.Get(), name)
                                              : nullptr;
         if ( !entry )
            continue;
         entry->SetField(AdbField_FullName, name);
         entry->SetField(AdbField_EMail, email);
         saved++;
         entry->DecRef();
      }
   }
   AdbStatus(frame, wxString::Format(wxPLURAL("Saved %u address.", "Saved %u addresses.", saved),
                                     saved));
   return int(chosen.size());
}
