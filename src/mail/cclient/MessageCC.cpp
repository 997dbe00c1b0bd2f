// MessageCC: a message of a c-client folder, fetched lazily under the folder's
// lock, or a message parsed once from its text; and MimePartCC, its parts.
#include "mail/cclient/MessageCC.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "HeaderIterator.h"
#include "MimeDecode.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/MailFolderCC.h"

#include <wx/log.h>

#include <cstring>

#include <c-client/c-client.h>

namespace
{

// The messages after msgno (up to c-client's usual look-ahead of 20) whose
// body structure c-client has not got from a server, in the form its
// look-ahead takes; null for none, or for a stream other than IMAP.
SEARCHSET *FollowingWithoutBody(MAILSTREAM *stream, unsigned long msgno)
{
   // The checks run in this order because mail_elt needs a live stream and the set is meant for
   // the "imap" driver alone. A message whose own body structure is already there needs no
   // request, so there is nothing to look ahead from.
   if ( !stream || !stream->dtb || strcmp(stream->dtb->name, "imap") != 0 ||
        mail_elt(stream, msgno)->cclientPrivate.msg.body )
      return nullptr;
   SEARCHSET *first = nullptr, *last = nullptr;
   // The range stops at the last message of the folder: with 100 messages, message 10 looks at 11
   // to 30, message 95 at 96 to 100, and message 100 at none.
   const unsigned long end = stream->nmsgs < msgno + 20 ? stream->nmsgs : msgno + 20;
   for ( unsigned long m = msgno + 1; m <= end; m++ )
   {
      if ( !mail_elt(stream, m)->cclientPrivate.msg.body )
         CClient_AddToSearchSet(&first, &last, m);
   }
   // The caller owns the set and has to free it or hand it over to the stream.
   return first;
}

// c-client's headers make "min" a macro of their own
size_t Smaller(size_t a, size_t b)
{
   return a < b ? a : b;
}

// Latin-1 gives each byte value the character of the same number, so raw message bytes survive the
// trip into a wxString and ToBytes() gets them back. The explicit length lets NUL bytes through;
// null data or a zero length gives an empty string.
wxString Latin1(const char *s, size_t len)
{
   return s && len ? wxString(s, wxConvISO8859_1, len) : wxString();
}

// For the NUL-terminated strings of c-client's envelope, where a field the message lacks is a null
// pointer.
wxString Latin1(const char *s)
{
   return s ? wxString(s, wxConvISO8859_1) : wxString();
}

// the Latin-1 view of a string back to its bytes
std::string ToBytes(const wxString& text)
{
   // The text may hold characters up to U+00FF only, as Latin-1 has no bytes for others. The
   // buffer's own length is used below, so that a NUL inside the text does not cut it short.
   const wxScopedCharBuffer buf = text.mb_str(wxConvISO8859_1);
   return std::string(buf.data(), buf.length());
}

// The message's number as it is now, 0 when the folder no longer has it.
// c-client's own look-up of a UID on a server, which its fetches by UID use,
// makes an entry for every message of the folder: the folder's finds it among
// the entries there are or asks the server once.
unsigned long MsgnoOf(const MailFolderCC *folder, UIdType uid)
{
   // c-client counts messages from 1, so 0 is free to mean "gone". Callers must test for it before
   // they pass the number to c-client.
   return uid == UID_ILLEGAL ? 0 : folder->GetMsgnoFromUID(uid);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// MimePartCC
// ----------------------------------------------------------------------------

MimePartCC::MimePartCC(MessageCC *message, BODY *body)
   : MimePartCCBase(body, nullptr, 1), m_message(message)
{
   // Builds the children, whose constructors do the same, so creating the top part creates the
   // whole tree.
   CreateNested();
}

// A child takes the message from its parent; n is its place among its siblings, counted from 1.
MimePartCC::MimePartCC(MimePartCC *parent, BODY *body, size_t n)
   : MimePartCCBase(body, parent, n), m_message(parent->m_message)
{
   CreateNested();
}

// Turns c-client's body records into child parts. The parts point into those records without
// copying them, so the records must outlive the tree.
void MimePartCC::CreateNested()
{
   // The depth limit bounds the recursion through the constructors, however deeply a message nests
   // its parts; a part at the limit gets no children.
   if ( !m_body || GetDepth() >= MAX_DEPTH )
      return;

   if ( m_body->type == TYPEMULTIPART )
   {
      // Appending after the last child keeps the order of the message, which the numbers rely on:
      // the third PART in the list gets n = 3.
      MimePartCC *last = nullptr;
      size_t n = 1;
      for ( PART *part = m_body->nested.part; part; part = part->next, n++ )
      {
         MimePartCC *p = new MimePartCC(this, &part->body, n);
         if ( last )
            last->m_next = p;
         else
            m_nested = p;
         last = p;
      }
   }
   else if ( m_body->type == TYPEMESSAGE && m_body->subtype &&
             strcmp(m_body->subtype, "RFC822") == 0 )
   {
      // The body of an embedded message becomes its one child, number 1, even if that body is
      // itself a multipart. Without a body record the part stays a leaf.
      if ( m_body->nested.msg && m_body->nested.msg->body )
         m_nested = new MimePartCC(this, m_body->nested.msg->body, 1);
      else
         wxLogDebug("%s", "Embedded message/rfc822 without body structure?");
   }
}

const void *MimePartCC::GetRawContent(unsigned long *len) const
{
   // The part keeps no content of its own: the message finds it by this part's place in the tree.
   // The data stays with c-client or the message's text, so the caller must not free it.
   return m_message->GetRawPartData(*this, len);
}

wxString MimePartCC::GetHeaders() const
{
   return m_message->GetPartHeaders(*this);
}

bool MimePartCC::IsContentAtHand() const
{
   return m_message->IsPartDataAtHand(*this);
}

const void *MimePartCC::PeekRawContent(unsigned long *len) const
{
   // Same data as GetRawContent(), but reading it does not set the seen flag on the server.
   return m_message->PeekRawPartData(*this, len);
}

// ----------------------------------------------------------------------------
// creation
// ----------------------------------------------------------------------------

MessageCC *MessageCC::Create(MailFolderCC *folder, const HeaderInfo& hi)
{
   wxCHECK_MSG( folder, nullptr, "NULL m_folder" );

   // Just the UID and date are taken from the listing entry; envelope and body are fetched when
   // something first asks for them.
   return new MessageCC(folder, hi);
}

// A message made this way has no folder, and a null m_folder is what other methods test to work
// from the text in memory.
MessageCC *MessageCC::CreateFromText(const wxString& text, UIdType uid, Profile *profile)
{
   return new MessageCC(text, uid, profile);
}

Message *Message::Create(const wxString& text, UIdType uid, Profile *profile)
{
   return MessageCC::CreateFromText(text, uid, profile);
}

MessageCC::MessageCC(MailFolderCC *folder, const HeaderInfo& hi)
   : m_folder(folder), m_uid(hi.GetUId()), m_date((time_t)hi.GetDate())
{
   // The message keeps its folder alive until the destructor, as later fetches go through it.
   m_folder->IncRef();
   m_profile = m_folder->GetProfile();
   SafeIncRef(m_profile);
}

MessageCC::MessageCC(const wxString& text, UIdType uid, Profile *profile)
   : m_uid(uid), m_date((time_t)-1)   // no listing entry dates it
{
   // The caller's profile comes first, then the application's; with neither the message has no
   // profile.
   m_profile = profile ? profile : zApp ? zApp->GetProfile() : nullptr;
   SafeIncRef(m_profile);

   // The bytes are kept as long as the message, since part data is handed out as pointers into
   // them and the offsets in m_Body count within them.
   m_msgText = ToBytes(text);
   if ( !ParseRawMessage(m_msgText.data(), m_msgText.size(), &m_Envelope, &m_Body,
                         &m_lenHeader) )
      wxLogError("%s", "Failed to create a mail message.");
}

MessageCC::~MessageCC()
{
   // The parts go first: they point into m_Body, which is freed below or belongs to a stream that
   // may go with the folder's last reference.
   delete m_mimePartTop;

   if ( m_folder )
   {
      m_folder->DecRef();
   }
   else
   {
      // A parsed message owns its envelope and body. Those of a folder message belong to the
      // stream's cache and must not be freed here.
      FreeEnvelopeCC(&m_Envelope);
      FreeBodyCC(&m_Body);
   }

   SafeDecRef(m_profile);
}

MailFolder *MessageCC::GetFolder() const
{
   return m_folder;
}

// ----------------------------------------------------------------------------
// fetching on demand
// ----------------------------------------------------------------------------

bool MessageCC::ReportIfClosed() const
{
   // A folder without a stream is closed. True means the error was reported and the caller should
   // give up; m_folder must not be null here.
   if ( m_folder->GetStream() )
      return false;

   CloseSplash();
   wxLogError("Cannot access closed folder '%s'.", m_folder->GetName());
   return true;
}

// Fills m_Envelope, and m_Body if asked, from the folder's stream. lockError is a format string
// with one %s for the folder's name. Failure shows as members still null, which CheckEnvelope()
// and CheckBody() test.
void MessageCC::FetchStructure(bool withBody, const char *lockError) const
{
   if ( ReportIfClosed() )
      return;

   if ( !m_folder->Lock() )
   {
      CloseSplash();
      wxLogError(lockError, m_folder->GetName());
      return;
   }

   BODY *body = nullptr;
   const unsigned long msgno = MsgnoOf(m_folder, m_uid);
   // Taken after the number look-up, which may itself talk to the server, and kept to tell below
   // whether the fetch lost the stream.
   MAILSTREAM *stream = m_folder->GetStream();
   // a server is asked for the structures of the messages that follow too:
   // those read one after the other (a copy, a save) find theirs at hand
   SEARCHSET *ahead = msgno && withBody ? FollowingWithoutBody(stream, msgno) : nullptr;
   // What comes back is the address of the stream's look-ahead pointer, not the set, so the set
   // can be put in place through it.
   SEARCHSET **slot = ahead ? (SEARCHSET **)mail_parameters(stream, GET_FETCHLOOKAHEAD,
                                                            (void *)stream)
                            : nullptr;
   if ( slot )
   {
      // A set left from before is freed first, or storing the new one would leak it.
      mail_free_searchset(slot);
      *slot = ahead;
   }
   else if ( ahead )
   {
      // With no slot to take the set, it is freed at once. This also nulls ahead, so the clean-up
      // after the fetch is skipped.
      mail_free_searchset(&ahead);
   }
   // The envelope comes along even when the body is wanted, so CheckBody() saves a later request
   // for it. Number 0 fetches nothing.
   ENVELOPE *env = msgno ? mail_fetch_structure(stream, msgno, withBody ? &body : nullptr, 0)
                         : nullptr;
   // the fetch takes the look-ahead off the stream without freeing it; one it
   // did not take is taken off here (a stream that went is left alone)
   if ( ahead && m_folder->GetStream() == stream )
   {
      // The slot is asked for again as the fetch may have changed it. If it still holds our set,
      // freeing through the slot also clears the stream's pointer, which would otherwise dangle;
      // if not, the set is ours alone to free.
      slot = (SEARCHSET **)mail_parameters(stream, GET_FETCHLOOKAHEAD, (void *)stream);
      if ( slot && *slot == ahead )
         mail_free_searchset(slot);
      else
         mail_free_searchset(&ahead);
   }
   m_folder->UnLock();

   // Set only on success, so a failed fetch does not wipe an envelope got earlier, and a member
   // still null is tried again at the next call.
   if ( env )
      m_Envelope = env;
   if ( body )
      m_Body = body;
}

bool MessageCC::CheckEnvelope() const
{
   // Fetches at most once if it succeeds. A message parsed from text has no folder to ask and
   // keeps what the constructor got.
   if ( !m_Envelope && m_folder )
      FetchStructure(false, "Impossible to retrieve message headers: "
                            "failed to lock folder '%s'.");
   return m_Envelope != nullptr;
}

bool MessageCC::CheckBody() const
{
   if ( !m_Body && m_folder )
      FetchStructure(true, "Impossible to retrieve message body: "
                           "failed to lock folder '%s'.");
   return m_Body != nullptr;
}

bool MessageCC::CheckMIME() const
{
   // The tree is built on first use and kept; if the body cannot be had, the next call tries
   // again.
   if ( !m_mimePartTop && CheckBody() )
      ParseMIMEStructure();
   return m_mimePartTop != nullptr;
}

void MessageCC::ParseMIMEStructure() const
{
   wxCHECK_RET( !m_mimePartTop,
                "ParseMIMEStructure() should only be called once for each message" );

   // The parts need a non-const message to fetch through, while this lazy step runs from const
   // methods, hence the cast.
   m_mimePartTop = new MimePartCC(const_cast<MessageCC *>(this), m_Body);

   // The flat list behind CountParts() and GetMimePart() leaves out the multipart containers. A
   // multipart/mixed holding an image and a multipart/alternative with two texts has five parts
   // but three entries here.
   m_numbered.clear();
   for ( const MimePart *p = m_mimePartTop; p; p = NextMimePart(p) )
   {
      if ( p->GetType().GetPrimary() != MimeType::MULTIPART )
         m_numbered.push_back(p);
   }
}

// ----------------------------------------------------------------------------
// envelope fields and addresses
// ----------------------------------------------------------------------------

wxString MessageCC::Subject() const
{
   // The subject may carry encoded words, so it is decoded. The fields below go out as they stand
   // in the envelope, and all come back empty both when absent and when the envelope cannot be
   // fetched.
   return CheckEnvelope() ? DecodeHeader(Latin1(m_Envelope->subject)) : wxString();
}

wxString MessageCC::From() const
{
   return GetAddressesString(MAT_FROM);
}

wxString MessageCC::Date() const
{
   // The text of the Date header as the sender wrote it, unlike m_date, which comes from the
   // folder's listing.
   return CheckEnvelope() ? Latin1((const char *)m_Envelope->date) : wxString();
}

wxString MessageCC::GetId() const
{
   return CheckEnvelope() ? Latin1(m_Envelope->message_id) : wxString();
}

wxString MessageCC::GetReferences() const
{
   return CheckEnvelope() ? Latin1(m_Envelope->references) : wxString();
}

wxString MessageCC::GetInReplyTo() const
{
   return CheckEnvelope() ? Latin1(m_Envelope->in_reply_to) : wxString();
}

wxString MessageCC::GetNewsgroups() const
{
   return CheckEnvelope() ? Latin1(m_Envelope->newsgroups) : wxString();
}

// The result points into the envelope and must not be freed by the caller.
ADDRESS *MessageCC::GetAddressStruct(MessageAddressType type) const
{
   if ( !CheckEnvelope() )
      return nullptr;

   switch ( type )
   {
      case MAT_FROM: return m_Envelope->from;
      case MAT_SENDER: return m_Envelope->sender;
      case MAT_RETURNPATH: return m_Envelope->return_path;
      case MAT_REPLYTO:
         // Without a Reply-To, replies go to From, and failing that to Sender, so the result is
         // null only if all three are missing.
         if ( m_Envelope->reply_to )
            return m_Envelope->reply_to;
         return m_Envelope->from ? m_Envelope->from : m_Envelope->sender;
      case MAT_TO: return m_Envelope->to;
      case MAT_CC: return m_Envelope->cc;
      case MAT_BCC: return m_Envelope->bcc;
   }

   return nullptr;
}

AddressList *MessageCC::GetAddressList(MessageAddressType type) const
{
   return AddressList::CreateFromAdr(GetAddressStruct(type));
}

// Adds to the array without clearing it and returns its whole size: with two addresses there
// before and three in the message, the result is 5.
size_t MessageCC::GetAddresses(MessageAddressType type, wxArrayString& addresses) const
{
   AddressList *list = GetAddressList(type);
   if ( list )
   {
      for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
         addresses.push_back(a->GetAddress());
      // The list is reference counted and this drops the reference GetAddressList() gave us.
      list->DecRef();
   }

   return addresses.size();
}

// ----------------------------------------------------------------------------
// status and size
// ----------------------------------------------------------------------------

namespace
{

// the cache element of the message, under the folder's lock; null without one
MESSAGECACHE *GetElt(MailFolderCC *folder, UIdType uid)
{
   // The null folder of a message made from text is caught first, then a closed folder; the lock
   // is taken last so that the earlier exits have nothing to release.
   if ( !folder || !folder->GetStream() || !folder->Lock() )
      return nullptr;

   MESSAGECACHE *elt = nullptr;
   const unsigned long msgno = MsgnoOf(folder, uid);
   if ( msgno )
      elt = mail_elt(folder->GetStream(), msgno);
   folder->UnLock();

   return elt;
}

} // anonymous namespace

int MessageCC::GetStatus() const
{
   const MESSAGECACHE *elt = GetElt(m_folder, m_uid);
   // No element gives 0, the same as a message with no flags set.
   if ( !elt )
      return 0;

   int status = 0;
   if ( elt->seen )
      status |= MailFolder::MSG_STAT_SEEN;
   if ( elt->deleted )
      status |= MailFolder::MSG_STAT_DELETED;
   if ( elt->answered )
      status |= MailFolder::MSG_STAT_ANSWERED;
   if ( elt->recent )
      status |= MailFolder::MSG_STAT_RECENT;
   // A search hit may be recorded in c-client's own flag or in the folder's marks, and either
   // counts.
   if ( elt->searched || m_folder->IsMarkedBySearch(elt->msgno) )
      status |= MailFolder::MSG_STAT_SEARCHED;
   if ( elt->flagged )
      status |= MailFolder::MSG_STAT_FLAGGED;
   if ( elt->draft )
      status |= MailFolder::MSG_STAT_DRAFT;

   return status;
}

unsigned long MessageCC::GetSize() const
{
   const MESSAGECACHE *elt = GetElt(m_folder, m_uid);
   wxCHECK_MSG( elt, 0, "no cache element in GetSize?" );

   return elt->rfc822_size;
}

// ----------------------------------------------------------------------------
// header and text
// ----------------------------------------------------------------------------

wxString MessageCC::GetHeader() const
{
   // m_lenHeader stops before the empty line that ends the header, which is why TextPartData()
   // adds 2 to reach the body.
   if ( !m_folder )
      return Latin1(m_msgText.data(), m_lenHeader);

   if ( ReportIfClosed() )
      return wxString();

   if ( !m_folder->Lock() )
   {
      wxLogError("%s", "Cannot fetch message header");
      return wxString();
   }

   unsigned long len = 0;
   const unsigned long msgno = MsgnoOf(m_folder, m_uid);
   // FT_PEEK keeps the message's seen flag as it is. For a message that is gone, len stays 0 and
   // the result is empty.
   const char *header = msgno ? mail_fetch_header(m_folder->GetStream(), msgno, nullptr,
                                                  nullptr, &len, FT_PEEK)
                              : "";
   m_folder->UnLock();

   return Latin1(header, len);
}

wxString MessageCC::FetchText() const
{
   if ( !m_folder )
      return Latin1(m_msgText.data(), m_msgText.size());

   // A separate flag rather than a test for empty text, as a message with an empty body would
   // otherwise be fetched again at each call.
   if ( !m_hasBodyText )
   {
      if ( ReportIfClosed() )
         return wxString();

      if ( !m_folder->Lock() )
      {
         CloseSplash();
         wxLogError("%s", "Cannot get lock for obtaining message text.");
         return wxString();
      }

      unsigned long len = 0;
      const unsigned long msgno = MsgnoOf(m_folder, m_uid);
      // The size of the whole message is announced before the fetch starts; EndReading() closes
      // this off below while the lock is still held.
      if ( msgno )
         m_folder->StartReading(mail_elt(m_folder->GetStream(), msgno)->rfc822_size);
      const char *text = msgno ? mail_fetch_text(m_folder->GetStream(), msgno, nullptr,
                                                 &len, FT_PEEK)
                               : "";
      MailFolderCC::EndReading();
      m_folder->UnLock();

      // A failed fetch is not remembered, so the next call tries again.
      if ( !text )
         return wxString();

      // all of it: a body may hold NUL bytes
      m_bodyText.assign(text, len);
      m_hasBodyText = true;
   }

   return Latin1(m_bodyText.data(), m_bodyText.size());
}

bool MessageCC::WriteToString(wxString& str, bool headerToo) const
{
   str.clear();

   if ( !m_folder )
   {
      str = Latin1(m_msgText.data(), m_msgText.size());
      return true;
   }

   if ( headerToo )
   {
      // Gets the structure, and on IMAP those of the messages after it, before the lock below,
      // since it takes and releases the folder's lock itself. The check for a closed folder comes
      // after it because the connection may be lost during that fetch.
      CheckBody();
      if ( ReportIfClosed() )
         return false;

      if ( m_folder->Lock() )
      {
         unsigned long len = 0;
         const unsigned long msgno = MsgnoOf(m_folder, m_uid);
         // the text comes with the header in one request when it is still to
         // be fetched: a round trip less for each message saved or copied
         const long flags = FT_PEEK | (m_hasBodyText ? 0 : FT_PREFETCHTEXT);
         const char *header = msgno ? mail_fetch_header(m_folder->GetStream(), msgno,
                                                        nullptr, nullptr, &len, flags)
                                    : "";
         m_folder->UnLock();
         str = Latin1(header, len);
      }
   }

   // Uses the kept copy if there is one; otherwise it asks c-client, which has the text at hand if
   // it was prefetched with the header.
   str += FetchText();
   return true;
}

namespace
{

// The value of each named header, decoded, from a header block that holds
// them; the first name equal ignoring case wins, as the block is split with
// repeated names joined.
void FindHeaderLines(const wxString& block, const char **headers, size_t count,
                     wxArrayString& values, wxArrayInt *encodings)
{
   // The two arrays run in parallel: found[j] is the value of names[j]. The values array must
   // already hold count entries.
   wxArrayString names, found;
   HeaderIterator(block).GetAll(&names, &found);

   // The caller has just added count entries to encodings, which may have held others before. With
   // 2 old entries and 3 headers its size is 5, so the offset is 2 and header i goes to 2 + i.
   const size_t offset = encodings ? encodings->size() - count : 0;
   for ( size_t i = 0; i < count; i++ )
   {
      const wxString name = Latin1(headers[i]);
      for ( size_t j = 0; j < names.size(); j++ )
      {
         if ( names[j].CmpNoCase(name) != 0 )
            continue;

         wxFontEncoding enc = wxFONTENCODING_SYSTEM;
         values[i] = DecodeHeader(found[j], &enc);
         if ( encodings )
            (*encodings)[offset + i] = enc;
         // A header not found keeps the empty value and system encoding its entry was made with.
         break;
      }
   }
}

} // anonymous namespace

wxArrayString MessageCC::GetHeaderLines(const char **headers, wxArrayInt *encodings) const
{
   // The header names end with a null pointer. An entry is made for each before anything can fail,
   // so results line up with the names even if the fetch does not work.
   wxArrayString values;
   size_t count = 0;
   for ( const char **h = headers; h && *h; h++ )
   {
      values.push_back(wxString());
      if ( encodings )
         encodings->push_back(wxFONTENCODING_SYSTEM);
      count++;
   }

   if ( !count )
      return values;

   if ( !m_folder )
   {
      FindHeaderLines(GetHeader(), headers, count, values, encodings);
      return values;
   }

   if ( ReportIfClosed() || !m_folder->Lock() )
      return values;

   STRINGLIST *lines = nullptr;
   // The tail points at the link to fill next, so the list grows in the order of the names without
   // a special case for the first.
   STRINGLIST **tail = &lines;
   for ( size_t i = 0; i < count; i++ )
   {
      *tail = mail_newstringlist();
      (*tail)->text.data = (unsigned char *)cpystr(headers[i]);
      (*tail)->text.size = strlen(headers[i]);
      tail = &(*tail)->next;
   }

   unsigned long len = 0;
   const unsigned long msgno = MsgnoOf(m_folder, m_uid);
   const char *text = msgno ? mail_fetch_header(m_folder->GetStream(), msgno, nullptr,
                                                lines, &len, FT_PEEK)
                            : "";
   m_folder->UnLock();
   // Frees the copied names too, which is why cpystr() was needed: the caller's strings must not
   // be freed. It is done before the error check so that both paths release the list.
   mail_free_stringlist(&lines);

   if ( !text )
   {
      wxLogError("Failed to retrieve headers of the message from '%s'.",
                 m_folder->GetName());
      return values;
   }

   // The lines come back in the message's order and some may be missing, so values are matched by
   // name and not by position.
   FindHeaderLines(Latin1(text, len), headers, count, values, encodings);
   return values;
}

// ----------------------------------------------------------------------------
// MIME parts
// ----------------------------------------------------------------------------

const MimePart *MessageCC::GetTopMimePart() const
{
   CheckMIME();
   return m_mimePartTop;
}

int MessageCC::CountParts() const
{
   // Parts are numbered from 0 here, so valid arguments for GetMimePart() run up to this count
   // less one.
   return CheckMIME() ? (int)m_numbered.size() : 0;
}

const MimePart *MessageCC::GetMimePart(int n) const
{
   CheckMIME();
   wxCHECK_MSG( n >= 0 && n < CountParts(), nullptr, "invalid part number" );

   return m_numbered[n];
}

// Finds a part, or its header, inside m_msgText from the offsets the parser left in the body
// records. Nothing is copied: the pointer is good as long as the message lives.
const void *MessageCC::TextPartData(const MimePartCC& part, unsigned long *len,
                                    bool mimeHeader) const
{
   // c-client counts the offsets from the start of the top part's body
   const size_t total = m_msgText.size();
   // The 2 skips the line end of the empty line after the header: a header of 300 bytes puts the
   // body at 302. Smaller() keeps this inside a text that ends with its header.
   const size_t bodyStart = Smaller(total, m_lenHeader + 2);
   const BODY *body = part.GetBody();
   const MimePartCC *parent = static_cast<const MimePartCC *>(part.GetParent());
   // Starting at the end with size 0 means that a part without a body record yields no data.
   size_t from = total, size = 0;
   if ( !parent )
   {
      // The top part's header is the message's own, and its content is all the rest: with 1000
      // bytes and a body at 302, that is 698 bytes.
      from = mimeHeader ? 0 : bodyStart;
      size = mimeHeader ? m_lenHeader : total - bodyStart;
   }
   else if ( body && !mimeHeader )
   {
      // With the body at 302, a part at offset 40 starts at byte 342 of the text.
      from = bodyStart + body->contents.offset;
      size = body->contents.text.size;
   }
   else if ( body && parent->GetBody() && parent->GetBody()->type == TYPEMESSAGE )
   {
      // an embedded message's header is the header of its body
      const size_t start = parent->GetBody()->contents.offset;
      from = bodyStart + start;
      // The header runs from the start of the embedded message to the empty line before its body:
      // start 500 and body offset 820 give 820 - 500 - 2 = 318 bytes. The test keeps the unsigned
      // subtraction from wrapping.
      size = body->contents.offset >= start + 2 ? body->contents.offset - start - 2 : 0;
   }
   else if ( body )
   {
      from = bodyStart + body->mime.offset;
      // Leaves out the empty line that ends the part's header: 60 recorded bytes give 58.
      size = body->mime.text.size >= 2 ? body->mime.text.size - 2 : 0;
   }

   // The start is limited first, so that total - from cannot wrap; the size is then cut to what
   // the text still holds.
   if ( from > total )
      from = total;
   size = Smaller(size, total - from);
   if ( len )
      *len = size;
   // An empty part gives null and a length of 0, just as one that could not be found.
   return size ? m_msgText.data() + from : nullptr;
}

const void *MessageCC::DoGetPartAny(const MimePartCC& part, unsigned long *len,
                                    bool mimeHeader, bool peek) const
{
   if ( !m_folder )
      return TextPartData(part, len, mimeHeader);

   // This may fetch from the server, so the stream is checked after it and not before.
   CheckMIME();

   if ( !m_folder->GetStream() )
   {
      CloseSplash();
      wxLogError("Impossible to retrieve message text: folder '%s' is closed.",
                 m_folder->GetName());
      return nullptr;
   }

   if ( !m_folder->Lock() )
   {
      CloseSplash();
      wxLogError("Impossible to retrieve message text: failed to lock folder '%s'.",
                 m_folder->GetName());
      return nullptr;
   }

   // without FT_PEEK reading a part marks the message seen
   const long flags = peek ? FT_PEEK : 0;
   // The part's number in the tree, as bytes; the string must stay in scope through the fetch,
   // which gets a pointer into it.
   const std::string spec = ToBytes(part.GetPartSpec());
   unsigned long size = 0;
   const unsigned long msgno = MsgnoOf(m_folder, m_uid);
   m_folder->StartReading(part.GetSize());
   // mail_fetch_mime gets the header lines of the part, mail_fetch_body its content, still in its
   // transfer encoding. The result belongs to c-client and is not for the caller to free.
   const char *data = !msgno ? nullptr : mimeHeader
      ? mail_fetch_mime(m_folder->GetStream(), msgno, (char *)spec.c_str(), &size, flags)
      : mail_fetch_body(m_folder->GetStream(), msgno, (char *)spec.c_str(), &size, flags);
   MailFolderCC::EndReading();
   m_folder->UnLock();

   if ( len )
      *len = size;

   // A missing message, a failed fetch and an empty part all end as null with a length of 0.
   return size ? data : nullptr;
}

const void *MessageCC::GetRawPartData(const MimePartCC& part, unsigned long *len) const
{
   return DoGetPartAny(part, len, false);
}

const void *MessageCC::PeekRawPartData(const MimePartCC& part, unsigned long *len) const
{
   return DoGetPartAny(part, len, false, true);
}

bool MessageCC::IsPartDataAtHand(const MimePartCC& part) const
{
   if ( !m_folder )
      return true;

   // Just a question, so a closed or locked folder is a plain "no" with no error shown, unlike in
   // DoGetPartAny().
   if ( !m_folder->GetStream() || !m_folder->Lock() )
      return false;

   // c-client keeps a section it fetched from a server in the body record
   const MAILSTREAM *stream = m_folder->GetStream();
   // A driver flagged DR_LOCAL needs no server, so its parts count as at hand even before they are
   // read.
   const BODY *body = part.GetBody();
   const bool atHand = (stream && stream->dtb && (stream->dtb->flags & DR_LOCAL)) ||
                       (body && body->contents.text.data);
   m_folder->UnLock();

   return atHand;
}

wxString MessageCC::GetPartHeaders(const MimePartCC& part) const
{
   unsigned long len = 0;
   // On failure the length is 0, which Latin1() turns into an empty string.
   const char *data = static_cast<const char *>(DoGetPartAny(part, &len, true));
   return Latin1(data, len);
}
