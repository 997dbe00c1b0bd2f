// The outgoing message: a mail to send over SMTP or an article to post over NNTP,
// built from a profile, filled by its creator, then sent, queued or written.
#ifndef SENDMESSAGE_H
#define SENDMESSAGE_H

#include "MimePart.h"
#include "MimeType.h"

#include <wx/string.h>
#include <wx/fontenc.h>
#include <wx/dynarray.h>

#include <functional>

class Message;
class Profile;
class wxFrame;

/// The transport of an outgoing message.
enum Protocol
{
   Prot_SMTP = 1,
   Prot_NNTP = 2,
   // NNTP when a message to copy has a "Newsgroups" line, else SMTP
   Prot_Default = 4
};

/// Not counted: whoever creates one deletes it.
class SendMessage
{
public:
   /// Flags of SendOrQueue() and PrepareForSending().
   enum
   {
      NeverQueue = 1,   // send now even when an outbox is configured
      Silent = 2        // accepted, changes nothing
   };

   /// Results of PrepareForSending().
   enum
   {
      Prepare_Cancelled = -1,
      Prepare_SendNow = 0,
      Prepare_Queued = 1,
      Prepare_Failed = 2
   };

   /// A new, empty message with the settings of the profile (the global one when
   /// null).
   static SendMessage *Create(Profile *profile, Protocol protocol = Prot_Default,
                              wxFrame *frame = nullptr);
   /// A copy of a message of a folder (a queued one, say), without the parts
   /// whose numbers are in partsToOmit; null without a message.
   static SendMessage *CreateFromMsg(Profile *profile, const Message *message,
                                     Protocol protocol = Prot_Default,
                                     wxFrame *frame = nullptr,
                                     const wxArrayInt *partsToOmit = nullptr);
   /// The message's header and body sent again behind resent lines; null
   /// without a message.
   static SendMessage *CreateResent(Profile *profile, const Message *message,
                                    wxFrame *frame = nullptr);
   /// Resends the message to one address (queued when an outbox is used).
   static bool Bounce(const wxString& address, Profile *profile,
                      const Message *message, wxFrame *frame = nullptr);

   virtual void SetSubject(const wxString& subject) = 0;
   /// Each non-empty text replaces that recipient list; bcc is remembered as given.
   virtual void SetAddresses(const wxString& to, const wxString& cc = wxString(),
                             const wxString& bcc = wxString()) = 0;
   virtual void SetFrom(const wxString& from, const wxString& replyTo = wxString(),
                        const wxString& sender = wxString()) = 0;
   virtual void SetNewsgroups(const wxString& groups) = 0;
   /// Comma-separated folder names; false (after an error) for one that doesn't
   /// exist.
   virtual bool SetFcc(const wxString& folders) = 0;
   virtual void SetHeaderEncoding(wxFontEncoding encoding) = 0;

   virtual void AddHeaderEntry(const wxString& name, const wxString& value) = 0;
   virtual void RemoveHeaderEntry(const wxString& name) = 0;
   virtual bool HasHeaderEntry(const wxString& name) const = 0;
   virtual wxString GetHeaderEntry(const wxString& name) const = 0;

   /// One MIME part; the data is copied.
   virtual void AddPart(MimeType::Primary type, const void *data, size_t length,
                        const wxString& subtype = wxString(),
                        const wxString& disposition = wxString(),
                        const MessageParameterList *dispositionParams = nullptr,
                        const MessageParameterList *params = nullptr,
                        wxFontEncoding encoding = wxFONTENCODING_SYSTEM) = 0;

   /// Sign (PGP/MIME) before sending; an empty user means the default key.
   virtual void EnableSigning(const wxString& user = wxString()) = 0;

   /// The whole message text, one character per byte.
   virtual bool WriteToString(wxString& text) = 0;
   /// Takes the message text in pieces; false stops the writing.
   typedef std::function<bool (const char *data, size_t len)> TextSink;
   /// The same text as bytes, handed over piece by piece as it is made, for a
   /// message too large to hold in full; false when it could not be made
   /// (reported) or the sink refused a piece (left to the sink to report).
   virtual bool WriteToSink(const TextSink& sink) = 0;
   /// The text after an mbox separator line, appended or replacing the file.
   virtual bool WriteToFile(const wxString& filename, bool append = true) = 0;
   /// The text appended to a configured folder.
   virtual bool WriteToFolder(const wxString& folderName) = 0;

   /// Asks what has to be asked (offline, confirmation, password) and builds the
   /// message; queues it when an outbox is used. Prepare_... result. The outbox
   /// name goes to *outbox when the message was queued.
   virtual int PrepareForSending(int flags, wxString *outbox = nullptr) = 0;
   /// Transmits a prepared message; may run on a thread of its own and asks
   /// nothing. On failure errGeneral says what failed, errDetailed holds the
   /// server's reply (possibly empty).
   virtual bool SendNow(wxString *errGeneral, wxString *errDetailed) = 0;
   /// Copies a sent message to its FCC folders.
   virtual void AfterSending() = 0;

   /// The Message-ID the message was given when it was queued (a copy made
   /// from the outbox goes out with it), empty for others.
   virtual wxString GetQueuedMessageId() const = 0;
   /// Called by SendNow() right after the server accepted the message, before
   /// anything else happens; may run on the sending thread.
   typedef std::function<void ()> AcceptedHook;
   virtual void SetAcceptedHook(const AcceptedHook& hook) = 0;
   /// Shows the text; copies it to *text when given.
   virtual void Preview(wxString *text = nullptr) = 0;

   virtual ~SendMessage() { }

   /// Prepares and, unless queued or cancelled, sends and copies the message.
   /// True when it was sent or queued.
   bool SendOrQueue(int flags = 0);

protected:
   SendMessage() { }

private:
   SendMessage(const SendMessage&) = delete;
   SendMessage& operator=(const SendMessage&) = delete;
};

#endif // SENDMESSAGE_H
