// Address expansion through the address books, as the composer asks for it,
// and the collection of the addresses seen in mail.
#ifndef ADBEXPAND_H
#define ADBEXPAND_H

#include "Composer.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <functional>

class Profile;
class wxFrame;

/// How a text is compared with the fields of an entry.
enum
{
   AdbLookup_Match      = 0,   // the whole field
   AdbLookup_CaseSensitive = 1,
   AdbLookup_Substring  = 2,   // anywhere in the field (wins over StartsWith)
   AdbLookup_StartsWith = 4    // the field begins with the text
};

/// Which fields of an entry are compared.
enum
{
   AdbLookup_NickName = 1,
   AdbLookup_FullName = 2,
   AdbLookup_Organization = 4,
   AdbLookup_EMail = 8,
   AdbLookup_HomePage = 16,
   AdbLookup_All = 31
};

/// Looks the text up in the configured address books and gives the addresses
/// of the entry or group chosen (asking when several match); false when
/// nothing was found or the choice was cancelled.
bool AdbExpand(wxArrayString& results, const wxString& text, int how, wxFrame *frame);

/// Replaces the address by its expansion (a nickname's address, the address of
/// a "mailto:" URL) and gives the subject such a URL carries; false when nothing
/// was found, leaving the address as it was.
bool AdbExpandSingleAddress(wxString *address, wxString *subject, Profile *profile,
                            wxFrame *frame);

/// Like AdbExpandSingleAddress, after taking off a "To:", "Cc:", "Bcc:" or
/// "Fcc:" prefix: the prefix's kind, Recipient_None without one, or
/// Recipient_Max when nothing was found (the address is then unchanged). An Fcc
/// rest is a folder name and is never looked up.
RecipientType AdbExpandSingleRecipient(wxString *address, wxString *subject,
                                       Profile *profile, wxFrame *frame);

/// Splits a recipient list at "," and ";" outside double quotes and expands
/// each item: the count of items (each with its kind in types), or -1 when no
/// item could be expanded.
int AdbExpandAllRecipients(const wxString& text, wxArrayString& addresses,
                           wxArrayInt& types, wxString *subject, Profile *profile,
                           wxFrame *frame);

/// Saves one address seen in mail into the group of the book: a new entry, an
/// extra address of the entry of that full name, or a better full name. Mode 1
/// asks first; namedOnly skips an address without a personal name.
void AutoCollectAddress(const wxString& email, const wxString& name, long mode,
                        bool namedOnly, const wxString& bookName,
                        const wxString& groupName, wxFrame *frame);

class Message;

/// Collects the senders (Reply-To, From) of the message, with !senderOnly also
/// its To and Cc, each address once.
void AdbAutoCollectMessage(const Message *msg, long mode, bool senderOnly, bool namedOnly,
                           const wxString& bookName, const wxString& groupName,
                           wxFrame *frame);

/// Lets the user pick among the addresses and name the book and group, then
/// saves one entry per address: the number chosen, or -1 when the book or the
/// group could not be opened.
int InteractivelyCollectAddresses(const wxArrayString& addresses, const wxString& bookName,
                                  const wxString& groupName, wxFrame *frame);

/// Tests script the address books through these: while an expander is set,
/// AdbExpand asks it instead of the books; while a collector is set,
/// AutoCollectAddress hands it its arguments instead of saving them. Each
/// setter gives the previous one back; an empty function removes it.
using AdbExpandFunction =
   std::function<bool(wxArrayString& results, const wxString& text, int how,
                      wxFrame *frame)>;
struct AdbCollectRequest
{
   wxString email, name, bookName, groupName;
   long mode;
   bool namedOnly;
   wxFrame *frame;
};
using AdbCollectFunction = std::function<void(const AdbCollectRequest& request)>;

AdbExpandFunction AdbSetExpander(AdbExpandFunction expander);
AdbCollectFunction AdbSetCollector(AdbCollectFunction collector);

#endif // ADBEXPAND_H
