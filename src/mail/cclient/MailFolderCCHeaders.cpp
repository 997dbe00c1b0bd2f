// The header listing of a c-client folder: envelopes fetched in ranges and turned
// into the lines of the message list (see MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "AddressCC.h"
#include "mail/cclient/CClientCallbacks.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "MimeDecode.h"
#include "Options.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZProgress.h"
#include "ZUI.h"
#include "mail/NetWait.h"
#include "mail/Sequence.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <c-client/c-client.h>

namespace
{

const char *TRACE_CALL = "mfcall";

// what one fetch keeps of the texts it made, for the lines after
const size_t MAX_KNOWN_ADDRESSES = 4096;
const size_t MAX_KNOWN_SUBJECTS = 4096;

// c-client's bytes, each one character (CClient_FromBytes() without going
// through a converter: this runs for every field of every line)
wxString Bytes(const char *s)
{
   if ( !s || !*s )
      return wxString();

   const size_t len = strlen(s);
   wxString text;
   {
      wxStringBufferLength buf(text, len);
      wchar_t *p = buf;
      for ( size_t i = 0; i < len; i++ )
         p[i] = wchar_t((unsigned char)s[i]);
      buf.SetLength(len);
   }
   return text;
}

// DecodeHeader() gives text without encoded words back as it is (but for
// nothing but white space): those need no decoding pass
bool NeedsDecoding(const wxString& text)
{
   // wide literals: a narrow one would go through the locale's converter
   if ( text.find(L"=?") != wxString::npos )
      return true;
   return !text.empty() && text.find_first_not_of(L" \t\r\n") == wxString::npos;
}

wxString Decoded(const wxString& text, wxFontEncoding *encoding = nullptr)
{
   if ( NeedsDecoding(text) )
      return DecodeHeader(text, encoding);
   if ( encoding )
      *encoding = wxFONTENCODING_SYSTEM;
   return text;
}

// the raw personal names of a chain, for the charset of their encoded words
wxString RawPersonals(const ADDRESS *adr)
{
   wxString raw;
   for ( ; adr; adr = adr->next )
   {
      if ( adr->personal )
         raw << CClient_FromBytes(adr->personal) << ' ';
   }
   return raw;
}

// the address chain formatted as one decoded text, and the charset met
wxString FormatAddresses(const ADDRESS *adr, wxFontEncoding *encoding)
{
   *encoding = wxFONTENCODING_SYSTEM;
   if ( !adr )
      return wxString();

   wxString text;
   if ( AddressList *list = AddressList::CreateFromAdr(adr) )
   {
      text = list->GetAddresses();
      list->DecRef();
   }
   // the list hands out decoded text: the charset comes from the raw names,
   // when one of them has an encoded word at all
   bool encodedName = false;
   for ( const ADDRESS *a = adr; a && !encodedName; a = a->next )
      encodedName = a->personal && strstr(a->personal, "=?");
   if ( encodedName )
      Decoded(RawPersonals(adr), encoding);
   return Decoded(text);
}

// What the formatting of a chain reads of it, every element's fields in
// turn, each present ('+') or not ('-') and ended by a NUL (which no field
// holds).
std::string ChainKey(const ADDRESS *adr)
{
   std::string key;
   for ( ; adr; adr = adr->next )
   {
      for ( const char *field : { adr->personal, adr->adl, adr->mailbox, adr->host } )
      {
         key += field ? '+' : '-';
         if ( field )
            key += field;
         key += '\0';
      }
   }
   return key;
}

int64_t DateOf(const ENVELOPE *env)
{
   if ( !env->date )
      return 0;
   MESSAGECACHE scratch;
   memset(&scratch, 0, sizeof(scratch));
   // c-client parses the text it is given in place of nothing: a copy is ours
   std::string date(reinterpret_cast<const char *>(env->date));
   if ( !mail_parse_date(&scratch, reinterpret_cast<unsigned char *>(&date[0])) )
      return 0;
   return int64_t(mail_longdate(&scratch));
}

// DecodeHeader() gives text without encoded words back as it is (but for
// nothing but white space): those need no decoding pass
bool NeedsDecoding(const char *raw)
{
   if ( strstr(raw, "=?") )
      return true;
   return *raw && raw[strspn(raw, " \t\r\n")] == '\0';
}

// Fills the entries of one fetch. The folder's kind is read once, and the
// address lists already met are not formatted again: a folder's messages come
// from and go to few people, while formatting a list copies it in c-client
// and decodes its names.
class EntryFiller
{
public:
   EntryFiller(MAILSTREAM *stream, ZFolderType type)
      : m_stream(stream), m_news(type == ZF_NNTP || type == ZF_NEWS) { }

   void Fill(HeaderInfo& entry, unsigned long msgno, const MESSAGECACHE *elt,
             const ENVELOPE *env);

private:
   // a text as the line keeps it, and the charset of its encoded words
   struct Formatted
   {
      std::string utf8;
      wxFontEncoding encoding;
   };

   const Formatted& Addresses(const ADDRESS *adr);
   // the subject decoded into the text, and its charset; replies repeat the
   // subject of their thread
   wxFontEncoding Subject(const char *raw, std::string& out);

   MAILSTREAM *m_stream;
   const bool m_news;
   std::unordered_map<std::string, Formatted> m_known, m_subjects;
   Formatted m_last;
   // the texts of the line being filled, kept for their room
   std::string m_texts[HeaderInfo::Text_Max];
};

const EntryFiller::Formatted& EntryFiller::Addresses(const ADDRESS *adr)
{
   std::string key = ChainKey(adr);
   const auto i = m_known.find(key);
   if ( i != m_known.end() )
      return i->second;

   Formatted f;
   HeaderInfo::AppendUTF8(f.utf8, FormatAddresses(adr, &f.encoding));
   if ( m_known.size() < MAX_KNOWN_ADDRESSES )
      return m_known.emplace(std::move(key), std::move(f)).first->second;

   m_last = std::move(f);
   return m_last;
}

wxFontEncoding EntryFiller::Subject(const char *raw, std::string& out)
{
   if ( !raw )
      return wxFONTENCODING_SYSTEM;
   if ( !NeedsDecoding(raw) )
   {
      HeaderInfo::AppendLatin1(out, raw, strlen(raw));
      return wxFONTENCODING_SYSTEM;
   }

   std::string key(raw);
   auto i = m_subjects.find(key);
   if ( i == m_subjects.end() )
   {
      Formatted f;
      HeaderInfo::AppendUTF8(f.utf8, DecodeHeader(Bytes(raw), &f.encoding));
      if ( m_subjects.size() >= MAX_KNOWN_SUBJECTS )
      {
         out += f.utf8;
         return f.encoding;
      }
      i = m_subjects.emplace(std::move(key), std::move(f)).first;
   }

   out += i->second.utf8;
   return i->second.encoding;
}

void EntryFiller::Fill(HeaderInfo& entry, unsigned long msgno, const MESSAGECACHE *elt,
                       const ENVELOPE *env)
{
   for ( std::string& t : m_texts )
      t.clear();
   auto raw = [this](HeaderInfo::TextField which, const char *s)
   {
      if ( s )
         HeaderInfo::AppendLatin1(m_texts[which], s, strlen(s));
   };

   entry.SetStatus(GetMsgStatus(elt));
   entry.SetDate(DateOf(env));

   wxFontEncoding encTo = wxFONTENCODING_SYSTEM;
   if ( m_news )
   {
      raw(HeaderInfo::Text_Newsgroups, env->newsgroups);
   }
   else if ( env->to )
   {
      const Formatted& to = Addresses(env->to);
      m_texts[HeaderInfo::Text_To] = to.utf8;
      encTo = to.encoding;
   }

   wxFontEncoding encFrom = wxFONTENCODING_SYSTEM;
   if ( env->from )
   {
      const Formatted& from = Addresses(env->from);
      m_texts[HeaderInfo::Text_From] = from.utf8;
      encFrom = from.encoding;
   }
   const wxFontEncoding encSubject = Subject(env->subject,
                                             m_texts[HeaderInfo::Text_Subject]);

   wxFontEncoding enc = encTo;
   if ( enc == wxFONTENCODING_SYSTEM )
      enc = encFrom;
   if ( enc == wxFONTENCODING_SYSTEM )
      enc = encSubject;

   raw(HeaderInfo::Text_Id, env->message_id);
   raw(HeaderInfo::Text_References, env->references);
   raw(HeaderInfo::Text_InReplyTo, env->in_reply_to);
   entry.SetTextsUTF8(m_texts);

   entry.SetSize(elt->rfc822_size);
   entry.SetLines(0);
   entry.SetUId(mail_uid(m_stream, msgno));
   entry.SetEncoding(enc);
}

} // anonymous namespace

int GetMsgStatus(const MESSAGECACHE *elt)
{
   int status = MailFolder::MSG_STAT_NEW;
   if ( !elt )
      return status;
   if ( elt->recent )
      status |= MailFolder::MSG_STAT_RECENT;
   if ( elt->seen )
      status |= MailFolder::MSG_STAT_SEEN;
   if ( elt->flagged )
      status |= MailFolder::MSG_STAT_FLAGGED;
   if ( elt->answered )
      status |= MailFolder::MSG_STAT_ANSWERED;
   if ( elt->deleted )
      status |= MailFolder::MSG_STAT_DELETED;
   return status;
}

namespace
{

// The messages of the sequence that c-client has no envelope of, in the
// form its look-ahead takes, at most count of them from the position on; null
// when there are none.
SEARCHSET *MissingEnvelopes(MAILSTREAM *stream, const std::vector<unsigned long>& msgnos,
                            size_t from, size_t count)
{
   SEARCHSET *first = nullptr, *last = nullptr;
   const size_t end = count < msgnos.size() - from ? from + count : msgnos.size();
   for ( size_t i = from; i < end; i++ )
   {
      const unsigned long m = msgnos[i];
      if ( m <= stream->nmsgs && !mail_elt(stream, m)->cclientPrivate.msg.env )
         CClient_AddToSearchSet(&first, &last, m);
   }
   return first;
}

typedef std::chrono::steady_clock Clock;

// The window of a long fetch of headers: it shows the count and the line just
// filled, and its Cancel stops the fetch after the envelopes on their way. A
// fetch that ends in a moment (a page of the list) shows none. Meanwhile it
// watches the thread's waits for the server, so that the window keeps turning
// and Cancel is seen while the server sends. Inside a folder open, whose own
// watcher turns the windows and offers Cancel, it shows nothing: its modal
// window would hold that Cancel back.
class OverviewProgress : public NetWaitWatcher
{
public:
   // how long a fetch goes before the window appears, and how often it is told
   static constexpr std::chrono::milliseconds SHOW_AFTER{500};
   static constexpr std::chrono::milliseconds UPDATE_INTERVAL{100};

   OverviewProgress(const wxString& folderName, size_t total)
      : m_title(folderName),
        m_text(wxString::Format(_("Retrieving %lu message headers..."),
                                (unsigned long)total)),
        m_total(total),
        m_start(Clock::now())
   {
      m_previous = NetWait_SetWatcher(this);
   }

   ~OverviewProgress() override
   {
      NetWait_SetWatcher(m_previous);
      // the windows under it are painted before the next step
      m_dialog.reset();
      ZProgress_KeepTurning();
   }

   bool IsCancelled() const { return m_cancelled; }

   /// One more entry filled, after done others; false once cancelled.
   bool Entry(size_t done, const HeaderInfo& entry)
   {
      m_done = done;
      const Clock::time_point now = Clock::now();
      if ( now - m_lastShown < UPDATE_INTERVAL )
         return !m_cancelled;
      m_message = m_text + "\n" + _("From: ") + entry.GetFrom() + "\n" + _("Subject: ") +
                  entry.GetSubject();
      Show(now);
      return !m_cancelled;
   }

   bool OnNetWait(const wxString& host, long waitedMs) override
   {
      if ( m_previous && !m_previous->OnNetWait(host, waitedMs) )
         return false;
      Show(Clock::now());
      // the connection stays: the envelopes on their way are read to the end
      return true;
   }

   void OnNetTimeout(const wxString& host, long seconds) override
   {
      if ( m_previous )
         m_previous->OnNetTimeout(host, seconds);
      else
         wxLogError(_("The server %s did not answer for %ld seconds; the connection to it "
                      "was closed."), host, seconds);
   }

private:
   void Show(Clock::time_point now)
   {
      if ( m_cancelled || m_showing || m_previous )
         return;
      if ( !m_dialog )
      {
         if ( now - m_start < SHOW_AFTER )
         {
            ZProgress_KeepTurning();
            return;
         }
         ZCritSectLocker lock(ZCritSectLocker::CCHeaderListing);
         m_dialog.reset(new ZProgressDialog(m_title, m_text + "\n\n", int(m_total), nullptr,
                                            ZProgress_CanAbort | ZProgress_AppModal));
      }
      m_lastShown = now;
      // the dialog lets the event loop run: not into here again
      m_showing = true;
      ZCritSectLocker lock(ZCritSectLocker::CCHeaderListing);
      if ( !m_dialog->Update(int(m_done), m_message) )
         m_cancelled = true;
      m_message.clear();
      m_showing = false;
   }

   const wxString m_title, m_text;
   const size_t m_total;
   const Clock::time_point m_start;
   Clock::time_point m_lastShown;
   size_t m_done = 0;
   wxString m_message;
   std::unique_ptr<ZProgressDialog> m_dialog;
   NetWaitWatcher *m_previous = nullptr;
   bool m_cancelled = false;
   bool m_showing = false;
};

constexpr std::chrono::milliseconds OverviewProgress::SHOW_AFTER;
constexpr std::chrono::milliseconds OverviewProgress::UPDATE_INTERVAL;

// how many envelopes one request asks for while the window may show: the
// fetch stops at the end of one when cancelled
const size_t ENVELOPES_PER_REQUEST = 500;

} // anonymous namespace

size_t MailFolderCC::GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq)
{
   wxCHECK_MSG( m_MailStream, 0, "GetHeaderInfo: folder is closed" );

   Lock();
   // each line's flags are reported on their own: let the callback find us at once
   CCCurrentFolderSetter current(this);

   const wxString name = GetName();
   wxLogTrace(TRACE_CALL, "Retrieving headers %s for '%s'...", seq.GetString(), name);

   const size_t total = seq.GetCount();

   // a long fetch for a folder shown to the user can be watched and cancelled
   std::unique_ptr<OverviewProgress> progress;
   if ( GetInteractiveFrame() && !(zApp && zApp->IsInAwayMode()) )
   {
      const long threshold = GetFolderProgressThreshold(m_Profile);
      if ( threshold > 0 && (unsigned long)threshold < total )
         progress = std::make_unique<OverviewProgress>(name, total);
   }
   const size_t perRequest = progress ? ENVELOPES_PER_REQUEST : total + 1;

   // the look-ahead is c-client's, for all streams: what it was is put back,
   // or a message read later would fetch this many envelopes with its own
   const long lookAheadWas = (long)mail_parameters(m_MailStream, GET_LOOKAHEAD, nullptr);
   const long limitWas = (long)mail_parameters(m_MailStream, GET_FETCHLOOKAHEADLIMIT,
                                               nullptr);

   // one FETCH for the whole range: c-client fetches the envelopes of up to this
   // many following messages with the first one it needs
   long lookAhead = 0;
   if ( m_lookAhead != -1 )
   {
      lookAhead = long(total) + 1;
      if ( m_lookAhead > lookAhead )
         lookAhead = m_lookAhead;
      // a request at a time that Cancel can end
      if ( progress && (unsigned long)lookAhead > perRequest )
         lookAhead = long(perRequest);
   }
   mail_parameters(m_MailStream, SET_LOOKAHEAD, (void *) lookAhead);
   mail_parameters(m_MailStream, SET_FETCHLOOKAHEADLIMIT, (void *) lookAhead);

   // A local mailbox parses a message's envelope again, cheaply, whenever one
   // is asked for: those parsed only for the listing are dropped once copied,
   // or the folder would hold every message's headers twice. Envelopes that
   // were there before may be in use and stay; so do those of a server, which
   // would cost a round trip to get again (and which, all sent in one answer,
   // are all there at once anyway before the first is copied).
   const bool imap = m_MailStream->dtb && m_MailStream->dtb->name &&
                     strcmp(m_MailStream->dtb->name, "imap") == 0;
   const bool dropEnvelopes = !m_MailStream->scache && m_MailStream->dtb &&
                              (m_MailStream->dtb->flags & DR_LOCAL);

   std::vector<unsigned long> msgnos;
   msgnos.reserve(total);
   std::vector<bool> hadEnvelope;
   hadEnvelope.reserve(total);
   {
      size_t cookie;
      for ( UIdType msgno = seq.GetFirst(cookie); msgno != UID_ILLEGAL;
            msgno = seq.GetNext(msgno, cookie) )
      {
         NetWait_Busy();
         msgnos.push_back(msgno);
         hadEnvelope.push_back(msgno >= 1 && msgno <= m_MailStream->nmsgs &&
                               mail_elt(m_MailStream, msgno)->cclientPrivate.msg.env);
      }
   }

   EntryFiller filler(m_MailStream, GetType());
   size_t filled = 0;
   for ( size_t i = 0; i < msgnos.size() && m_MailStream; i++ )
   {
      if ( progress && progress->IsCancelled() )
         break;

      // parsing the envelopes of a big local mailbox takes a while: the window
      // keeps turning, and a cancelled open stops it
      if ( !NetWait_Busy() )
         break;

      const unsigned long msgno = msgnos[i];

      // numbers the server no longer has (an expunge or a shrinking count in the
      // meantime) are left for the next update
      if ( msgno == 0 || msgno > m_MailStream->nmsgs )
         continue;
      if ( msgno > headers.size() || !headers[msgno - 1] )
      {
         wxFAIL_MSG( "GetHeaderInfo: no entry for the msgno" );
         continue;
      }

      MESSAGECACHE *elt = mail_elt(m_MailStream, msgno);
      if ( !elt )
         continue;
      HeaderInfo& entry = *headers[msgno - 1];

      if ( filled == total )
      {
         wxLogDebug("New message(s) appeared in folder while overviewing it, ignored.");
         break;
      }

      // a line filled before from an envelope that went keeps its texts: only
      // what can change comes from the cache element
      if ( entry.IsValid() && !elt->cclientPrivate.msg.env )
      {
         entry.SetStatus(GetMsgStatus(elt));
         entry.SetSize(elt->rfc822_size);
         entry.SetUId(mail_uid(m_MailStream, msgno));
         filled++;
         continue;
      }

      // the server is asked for all the envelopes still missing at once, for
      // those of this sequence only, in ranges where it can
      SEARCHSET *given = nullptr;
      if ( imap && lookAhead && !elt->cclientPrivate.msg.env )
      {
         SEARCHSET *set = MissingEnvelopes(m_MailStream, msgnos, i + 1, perRequest - 1);
         if ( set )
         {
            SEARCHSET **slot = (SEARCHSET **)
               mail_parameters(m_MailStream, GET_FETCHLOOKAHEAD, (void *)m_MailStream);
            if ( slot )
            {
               mail_free_searchset(slot);
               *slot = given = set;
            }
            else
            {
               mail_free_searchset(&set);
            }
         }
      }

      ENVELOPE *env = mail_fetch_structure(m_MailStream, msgno, NIL, NIL);

      // the fetch takes the look-ahead off the stream without freeing it (a
      // stream that went is left alone: what it held is not known)
      if ( given && m_MailStream )
      {
         SEARCHSET **slot = (SEARCHSET **)
            mail_parameters(m_MailStream, GET_FETCHLOOKAHEAD, (void *)m_MailStream);
         if ( slot && *slot != given )
            mail_free_searchset(&given);
      }
      if ( !env || !m_MailStream )
         continue;

      filler.Fill(entry, msgno, elt, env);
      // the entry the user cancelled at stays filled, but is not counted
      if ( progress && !progress->Entry(filled, entry) )
         break;
      filled++;

      if ( dropEnvelopes && !hadEnvelope[i] && elt->cclientPrivate.msg.env == env )
         mail_free_envelope(&elt->cclientPrivate.msg.env);
   }

   // a look-ahead the fetches did not take would stay with the stream
   if ( imap && m_MailStream )
   {
      SEARCHSET **slot = (SEARCHSET **)
         mail_parameters(m_MailStream, GET_FETCHLOOKAHEAD, (void *)m_MailStream);
      if ( slot && *slot )
         mail_free_searchset(slot);
   }

   // the setting is the IMAP driver's, not the stream's: it is put back
   // even when the stream went
   if ( imap )
   {
      mail_parameters(m_MailStream, SET_LOOKAHEAD, (void *) lookAheadWas);
      mail_parameters(m_MailStream, SET_FETCHLOOKAHEADLIMIT, (void *) limitWas);
   }
   if ( !m_MailStream )
   {
      CloseSplash();
      wxLogError(_("Error retrieving the message headers from folder '%s'"), name);
   }

   progress.reset();
   UnLock();
   return filled;
}
