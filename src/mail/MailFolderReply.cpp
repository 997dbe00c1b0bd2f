// Replies and forwards: a composer prepared from the message being answered
// (recipients, subject, reference headers, From), and saving one message to a
// file in mbox form.
#include "mail/MailFolderCmn.h"
#include "mail/MailFolderReply.h"
#include "mail/MboxFormat.h"

#include "Address.h"
#include "Composer.h"
#include "Message.h"
#include "MimeDecode.h"
#include "MimePart.h"
#include "Options.h"
#include "ZAppBase.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{

// one reply prefix of a subject is rarely counted beyond this
const unsigned long MAX_PREFIX_COUNT = 1000000;

// Line breaks don't count as blanks here, so a header value must be unfolded before it is parsed
// with this.
bool IsBlank(wxUniChar c)
{
   return c == ' ' || c == '\t';
}

// an empty word matches anywhere
bool MatchesAt(const wxString& text, size_t pos, const wxString& word)
{
   return text.compare(pos, word.length(), word) == 0;
}

// skips blanks and (possibly nested) comments of a header value
void SkipBlanksAndComments(const wxString& value, size_t& pos)
{
   const size_t len = value.length();
   while ( pos < len )
   {
      if ( IsBlank(value[pos]) )
      {
         pos++;
      }
      else if ( value[pos] == '(' )
      {
         // The depth makes "(a (b) c)" one comment: it goes 1, 2, 1, 0 and the loop stops at the
         // last bracket, which is then stepped over. A comment that is never closed takes the rest
         // of the value, leaving pos at its end, so callers must check pos before reading a
         // character.
         int depth = 0;
         for ( ; pos < len; pos++ )
         {
            if ( value[pos] == '(' )
               depth++;
            else if ( value[pos] == ')' && --depth == 0 )
               break;
         }
         if ( pos < len )
            pos++;
      }
      else
      {
         break;
      }
   }
}

// A message id or a list of them, as it may go into a header of ours: a
// decoded encoded word could hold a line break and with it a header line.
wxString ReferenceValue(const wxString& value)
{
   // Line breaks become blanks instead of vanishing, so that two ids separated only by a folded
   // line don't run together.
   wxString clean = value;
   clean.Replace("\r", " ");
   clean.Replace("\n", " ");
   clean.Trim(true).Trim(false);
   return clean;
}

Profile *ProfileOrApp(Profile *profile)
{
   // The result can still be null when there is no application object; ReplyMessage() and
   // ForwardMessage() check for that.
   if ( profile )
      return profile;
   return zApp ? zApp->GetProfile() : nullptr;
}

// The kind the parameters ask for, the configured one for REPLY; explicit
// tells whether it came from the parameters.
int GetReplyKind(const MailFolder::Params& params, const Profile *profile, bool *isExplicit)
{
   int kind = params.kind;
   *isExplicit = kind != MailFolder::REPLY;
   // REPLY means that no particular kind was asked for. An invalid kind is turned into
   // REPLY_SENDER but still counts as explicit, which makes InitRecipients() answer the sender
   // alone.
   if ( *isExplicit )
   {
      if ( kind < MailFolder::REPLY_SENDER || kind > MailFolder::FOLLOWUP_TO_NEWSGROUP )
      {
         wxFAIL_MSG( "invalid reply kind" );
         kind = MailFolder::REPLY_SENDER;
      }
      return kind;
   }

   // The stored value may be anything, so it is checked for its range as a long, before the
   // conversion to int could change it.
   const long def = GetNumericOptionValue(profile, ZOPT_ReplyDefault);
   if ( def < MailFolder::REPLY_SENDER || def > MailFolder::FOLLOWUP_TO_NEWSGROUP )
   {
      wxLogDebug("Corrupted config data: invalid ZP_DEFAULT_REPLY_KIND!");
      return MailFolder::REPLY_SENDER;
   }

   return int(def);
}

// Recipient_None marks an address that is passed to the composer without being chosen as To or Cc.
struct Recipient
{
   wxString address;
   RecipientType type;
};

void DecodeAll(wxArrayString& addresses)
{
   for ( wxString& a : addresses )
      a = DecodeHeader(a);
}

// Collects the recipients in two steps: first the primary ones, then the remaining addresses of
// the message as candidates, which are sorted, freed of duplicates and given a type according to
// the kind of reply. An explicit reply to the sender stops after the first step; a follow-up to a
// newsgroup uses only the newsgroups.
void InitRecipients(Composer *cv, Message *msg, int kind, bool isExplicit,
                    const Profile *profile)
{
   if ( kind == MailFolder::FOLLOWUP_TO_NEWSGROUP )
   {
      cv->AddRecipients(DecodeHeader(msg->GetNewsgroups()), Recipient_Newsgroup, true);
      return;
   }

   const wxArrayString own =
      strutil_splitArray(GetOptionValue(profile, ZOPT_ReplaceFromAdr).GetText(), ':');

   std::vector<Recipient> rcpts;

   wxArrayString replyTo;
   msg->GetAddresses(MAT_REPLYTO, replyTo);
   replyTo.Sort();

   // A configured REPLY_SENDER isn't "sender only": it prefers Reply-To over From and still offers
   // the other addresses as Recipient_None. The explicit one ignores Reply-To and offers nothing
   // else.
   const bool senderOnly = isExplicit && kind == MailFolder::REPLY_SENDER;

   // the primary recipients: the sender, or whom the user wrote to when
   // answering a message of the user's own
   bool self = false;
   // For a list reply the primary recipients are the list addresses, which are known only after
   // the candidates have been compared with the lists below.
   if ( kind != MailFolder::REPLY_LIST )
   {
      const bool useFrom = senderOnly || replyTo.empty();
      const wxString first = DecodeHeader(useFrom ? msg->From() : replyTo[0]);
      // If the address to answer is one of the user's own, the message was sent by the user, and
      // the reply goes to its To addresses instead of back to the user.
      self = Address::IsInList(own, first);
      if ( self )
      {
         wxArrayString to;
         msg->GetAddresses(MAT_TO, to);
         for ( const wxString& a : to )
            rcpts.push_back({ a, Recipient_To });
      }
      else
      {
         rcpts.push_back({ first, Recipient_To });
         if ( !useFrom )
         {
            for ( size_t i = 1; i < replyTo.size(); i++ )
               rcpts.push_back({ DecodeHeader(replyTo[i]), Recipient_To });
         }
      }
   }

   if ( !senderOnly )
   {
      wxArrayString cands;
      if ( kind == MailFolder::REPLY_LIST )
      {
         // No primary recipient has been chosen for a list reply, so Reply-To and From must both
         // be candidates: either can hold the list address, and both are needed if the reply falls
         // back to REPLY_ALL.
         for ( const wxString& a : replyTo )
            cands.push_back(a);
         cands.push_back(msg->From());
      }
      else if ( !replyTo.empty() || self )
      {
         // When neither condition holds, From is the primary recipient already. With a Reply-To it
         // hasn't been used so far and is offered here.
         cands.push_back(msg->From());
      }

      wxArrayString cc;
      msg->GetAddresses(MAT_CC, cc);
      DecodeAll(cc);
      for ( const wxString& a : cc )
         cands.push_back(a);

      // For a message of the user's own the To addresses are the primary recipients already.
      if ( !self )
         msg->GetAddresses(MAT_TO, cands);

      DecodeAll(cands);
      // Only adjacent duplicates are removed, so the sorting has to come first.
      cands.Sort();
      cands = strutil_removeAdjacentDuplicates(cands);

      wxArrayString lists;
      if ( kind == MailFolder::REPLY_LIST )
      {
         lists = strutil_splitArray(GetOptionValue(profile, ZOPT_MLAddresses).GetText(), ':');
         wxString listPost;
         // The address from List-Post is added to the configured ones, so a reply to the list can
         // work for a list the user never configured.
         if ( msg->GetHeaderLine("List-Post", listPost) )
         {
            const wxString address = ExtractListPostAddress(listPost);
            if ( !address.empty() )
               lists.push_back(address);
         }
      }

      // Both flags are worked out before kind can change to REPLY_ALL below. For a list reply the
      // Reply-To addresses are therefore not skipped, and they stay available to the fallback. The
      // user's own addresses are skipped for each kind.
      std::vector<bool> skip(cands.size()), isList(cands.size());
      for ( size_t i = 0; i < cands.size(); i++ )
      {
         skip[i] = (kind != MailFolder::REPLY_LIST && Address::IsInList(replyTo, cands[i])) ||
                   Address::IsInList(own, cands[i]);
         isList[i] = !skip[i] && Address::IsInList(lists, cands[i]);
      }

      if ( kind == MailFolder::REPLY_LIST )
      {
         bool found = false;
         for ( size_t i = 0; i < cands.size(); i++ )
         {
            if ( isList[i] )
            {
               rcpts.push_back({ cands[i], Recipient_To });
               found = true;
            }
         }

         if ( !found )
         {
            // No list address was found, so the candidates are handed out as for a reply to all.
            // The warning appears only if the user asked for a list reply; a configured default
            // falls back silently.
            kind = MailFolder::REPLY_ALL;
            if ( isExplicit )
            {
               wxLogWarning(_("None of the message recipients is a configured mailing "
                              "list, maybe you should configure the list of the mailing "
                              "list addresses?"));
            }
         }
      }

      for ( size_t i = 0; i < cands.size(); i++ )
      {
         if ( skip[i] )
            continue;

         RecipientType type;
         switch ( kind )
         {
            case MailFolder::REPLY_SENDER:
               type = Recipient_None;
               break;

            case MailFolder::REPLY_ALL:
               // This matters only after the fallback from REPLY_LIST: in a plain reply to all,
               // the Reply-To addresses are primary recipients and were marked to be skipped.
               if ( Address::IsInList(replyTo, cands[i]) )
                  type = Recipient_To;
               else if ( cc.Index(cands[i]) != wxNOT_FOUND )
                  type = Recipient_Cc;
               else
                  type = Recipient_To;
               break;

            default: // REPLY_LIST
               // List addresses have been added as To above; the others are merely offered.
               if ( isList[i] )
                  continue;
               type = Recipient_None;
         }

         rcpts.push_back({ cands[i], type });
      }
   }

   // the composer shows the last one added first
   for ( size_t i = rcpts.size(); i > 0; i-- )
      cv->AddRecipients(rcpts[i - 1].address, rcpts[i - 1].type, true);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// reply texts
// ----------------------------------------------------------------------------

wxString MakeReplySubject(const wxString& subject, const wxString& prefix, long collapse)
{
   // With 0 nothing is collapsed. With 2 the earlier replies are counted in the prefix, and with
   // other values the old prefixes are replaced by a single new one. For the prefix "Re: " and the
   // subject "Re[2]: Re: hello", the results are "Re: Re[2]: Re: hello", "Re[4]: hello" and "Re:
   // hello" respectively.
   if ( collapse == 0 )
      return prefix + subject;

   wxString p = prefix;
   p.Trim(true);
   if ( p.EndsWith(":") )
      p.RemoveLast();

   const wxString s = subject.Lower();
   const wxString words[] = { p.Lower(), "re", _("re") };

   // only what is cut off is counted: a word that turns out to be no prefix
   // adds nothing
   unsigned long long count = 0;
   // Everything before cut is known to be reply prefixes. It moves only past a complete prefix
   // with its colon, so each round makes progress and the loop ends. For "Re[2]: Re: hello" it
   // goes from 0 to 7 and then 11, while the count goes from 2 to 3.
   size_t cut = 0;
   const size_t len = s.length();
   for ( ;; )
   {
      // an empty prefix takes the place of all: the subject stays as it is
      const wxString *word = nullptr;
      for ( const wxString& w : words )
      {
         if ( MatchesAt(s, cut, w) )
         {
            word = &w;
            break;
         }
      }
      if ( !word )
         break;

      size_t pos = cut + word->length();
      unsigned long n = 1;
      if ( pos < len && (s[pos] == '[' || s[pos] == '(') )
      {
         size_t digit = pos + 1;
         n = 0;
         for ( ; digit < len && s[digit] >= '0' && s[digit] <= '9'; digit++ )
         {
            // Once n has reached the limit further digits are read but not added, so it stays
            // below ten times the limit and a long row of digits can't overflow it.
            if ( n < MAX_PREFIX_COUNT )
               n = n * 10 + (s[digit].GetValue() - '0');
         }
         // Brackets without a number, as in "Re[]:", don't make a reply prefix.
         if ( digit == pos + 1 )
            break;
         // the digits and the closing bracket
         pos = digit + 1;
      }

      // pos can be one past the end if the subject stops right after the digits, hence the
      // comparison with >=. The colon also keeps a word such as "Regarding" from being taken for
      // "re".
      if ( pos >= len || s[pos] != ':' )
         break;

      count += n;
      for ( pos++; pos < len && wxIsspace(s[pos]); pos++ )
         ;
      cut = pos;
   }

   // the count includes this reply; "Re[0]:" alone counts for nothing
   const wxString rest = subject.Mid(cut);
   if ( collapse == 2 && count > 0 )
   {
      // not through a format: the subject may hold a NUL
      wxString counted = p;
      counted << '[' << wxString::Format("%llu", count + 1) << "]: " << rest;
      return counted;
   }

   return prefix + rest;
}

// Goes through the comma-separated URLs of the header and returns the address of the first mailto
// one. The result is empty if posting isn't allowed ("NO"), if no mailto URL is found or if the
// value is malformed, so InitRecipients() has a single case to check.
wxString ExtractListPostAddress(const wxString& value)
{
   const size_t len = value.length();
   size_t pos = 0;
   for ( ;; )
   {
      SkipBlanksAndComments(value, pos);

      if ( value.compare(pos, 2, "NO") == 0 )
         return wxString();

      if ( pos >= len || value[pos] != '<' )
         break;

      pos++;
      if ( value.compare(pos, 7, "mailto:") == 0 )
      {
         const size_t start = pos + 7;
         // The address ends at the closing bracket or at a '?', which starts the parameters of a
         // mailto URL, such as a subject.
         const size_t end = value.find_first_of(">?", start);
         if ( end == wxString::npos )
            break;
         return value.substr(start, end - start);
      }

      wxLogDebug("Unknown URL scheme in List-Post (%s)", value);
      const size_t gt = value.find('>', pos);
      if ( gt == wxString::npos )
         return wxString();

      // A URL of another kind is skipped together with the blanks and comments after it. Only a
      // comma may lead on to a further URL; anything else ends the search.
      pos = gt + 1;
      SkipBlanksAndComments(value, pos);
      if ( pos >= len || value[pos] != ',' )
         return wxString();
      pos++;
   }

   wxLogDebug("Malformed List-Post header '%s'!", value);
   return wxString();
}

// ----------------------------------------------------------------------------
// replying and forwarding
// ----------------------------------------------------------------------------

Composer *MailFolder::ReplyMessage(Message *msg, const Params& params, Profile *profile,
                                   wxWindow * /* parent */, Composer *cv)
{
   wxCHECK_MSG( msg, nullptr, "no message to reply to" );

   profile = ProfileOrApp(profile);
   wxCHECK_MSG( profile, nullptr, "no profile to reply with" );

   if ( !cv )
   {
      // A reply to this message that is already being written is returned as it is, so the user's
      // text isn't overwritten. With a composer passed in, as for the later messages of a
      // selection, this isn't looked for.
      cv = Composer::CheckForExistingReply(msg);
      if ( cv )
         return cv;
   }

   bool isExplicit;
   const int kind = GetReplyKind(params, profile, &isExplicit);

   if ( !cv )
   {
      cv = kind == FOLLOWUP_TO_NEWSGROUP ? Composer::CreateFollowUpArticle(params, profile, msg)
                                         : Composer::CreateReplyMessage(params, profile, msg);
      wxCHECK_MSG( cv, nullptr, "failed to create composer" );
   }

   InitRecipients(cv, msg, kind, isExplicit, profile);

   cv->SetSubject(MakeReplySubject(DecodeHeader(msg->Subject()),
                                   GetOptionValue(profile, ZOPT_ReplyPrefix).GetText(),
                                   GetNumericOptionValue(profile, ZOPT_CollapseReplyPrefix)));

   static const char *refHeaders[] = { "Message-Id", "References", nullptr };
   // The lines are used in the order of refHeaders: the id first, then the references. The size
   // checks cover a result with fewer entries.
   const wxArrayString refs = msg->GetHeaderLines(refHeaders);
   const wxString id = refs.size() > 0 ? ReferenceValue(refs[0]) : wxString();
   // Without an id the message can't be referred to, so neither header is written, even if it has
   // references of its own.
   if ( !id.empty() )
   {
      wxString references = refs.size() > 1 ? ReferenceValue(refs[1]) : wxString();
      // The answered message's id goes last, after its ancestors, as threading expects. The line
      // break followed by a blank folds the header, so the id stays part of the same value.
      if ( !references.empty() )
         references += "\r\n ";
      references += id;
      cv->AddHeaderEntry("References", references);
      cv->AddHeaderEntry("In-Reply-To", id);
   }

   // answer from the own address the message was sent to
   if ( GetNumericOptionValue(profile, ZOPT_ReplyEqualsTo) )
   {
      wxString to, own;
      msg->GetDecodedHeaderLine("To", to);
      if ( ContainsOwnAddress(to, profile, &own) )
      {
         wxString from = own;
         // The address found in To may come without a name; the configured personal name is then
         // added. A name that is already there is kept.
         if ( GetNumericOptionValue(profile, ZOPT_ReplyUseStdName) )
         {
            ZObjectRC_obj<AddressList> list(AddressList::Create(own, wxString()));
            const Address *adr = list ? list->GetFirst() : nullptr;
            if ( adr && adr->GetName().empty() )
            {
               from = Address::BuildFullForm(
                         GetOptionValue(profile, ZOPT_PersonalName).GetText(),
                         adr->GetEMail());
            }
         }
         cv->SetFrom(from);
      }
   }

   cv->InitText(msg, params.messageView);
   return cv;
}

Composer *MailFolder::ForwardMessage(Message *msg, const Params& params, Profile *profile,
                                     wxWindow * /* parent */, Composer *cv)
{
   wxCHECK_MSG( msg, nullptr, "no message to forward" );

   profile = ProfileOrApp(profile);
   wxCHECK_MSG( profile, nullptr, "no profile to forward with" );

   if ( !cv )
   {
      cv = Composer::CreateFwdMessage(params, profile, msg);
      wxCHECK_MSG( cv, nullptr, "failed to create composer" );
   }

   // Unlike a reply, a forward gets its prefix added as it is, without collapsing earlier ones.
   cv->SetSubject(GetOptionValue(profile, ZOPT_ForwardPrefix).GetText() +
                  DecodeHeader(msg->Subject()));

   cv->InitText(msg, params.messageView);

   // the text goes inline through the template, the attachments go along as
   // parts of the forward; inline text parts are in the quoted text already
   const int count = msg->CountParts();
   for ( int n = 0; n < count; n++ )
   {
      const MimePart *part = msg->GetMimePart(n);
      // An inline image passes this test and goes along, and so does a text part marked as an
      // attachment; inline text and the body parts don't.
      if ( !part || msg->IsBodyPart(n) ||
           (!part->IsAttachment() && part->GetType().GetPrimary() == MimeType::TEXT) )
         continue;
      unsigned long len = 0;
      const void *content = part->GetContent(&len);
      if ( !content )
      {
         wxLogError(_("Failed to get the attachment '%s' of the forwarded message."),
                    part->GetFilename());
         continue;
      }
      // The composer is given a copy of its own, because the content belongs to the message part,
      // and the caller releases the message soon afterwards. malloc(0) may return null, which
      // would look like a failure for an empty attachment, so at least one byte is asked for.
      void *copy = malloc(len ? len : 1);
      if ( !copy )
         continue;
      memcpy(copy, content, len);
      cv->InsertData(copy, len, part->GetType().GetFull(), part->GetFilename(),
                     part->GetParam("NAME"));
   }
   return cv;
}

namespace
{

// Matches the static ReplyMessage() and ForwardMessage(), which lets one loop serve both.
typedef Composer *(*ComposeFunc)(Message *msg, const MailFolder::Params& params,
                                 Profile *profile, wxWindow *parent, Composer *composer);

// One composer for the whole selection, each message added to it in turn;
// messages that cannot be had are skipped.
void ComposeForSelection(MailFolder *mf, const UIdArray& selections,
                         const MailFolder::Params& params, wxWindow *parent,
                         ComposeFunc compose)
{
   Composer *cv = nullptr;
   for ( UIdType uid : selections )
   {
      Message *msg = mf->GetMessage(uid);
      if ( !msg )
         continue;

      // The composer returned for one message is passed in for the next, so a new window is
      // created only while cv is still null. The reference from GetMessage() is released after
      // each round.
      cv = compose(msg, params, mf->GetProfile(), parent, cv);
      msg->DecRef();
   }

   // The focus is set once, after the last message has been added; cv is null if no message could
   // be had.
   if ( cv )
      cv->SetInitialFocus();
}

} // anonymous namespace

void MailFolderCmn::ReplyMessages(const UIdArray *selections, const Params& params,
                                  wxWindow *parent)
{
   wxCHECK_RET( selections, "NULL selections in MailFolderCmn::ReplyMessages" );

   ComposeForSelection(this, *selections, params, parent, &MailFolder::ReplyMessage);
}

void MailFolderCmn::ForwardMessages(const UIdArray *selections, const Params& params,
                                    wxWindow *parent)
{
   wxCHECK_RET( selections, "NULL selections in MailFolderCmn::ForwardMessages" );

   ComposeForSelection(this, *selections, params, parent, &MailFolder::ForwardMessage);
}

// ----------------------------------------------------------------------------
// saving as mbox
// ----------------------------------------------------------------------------

bool MailFolder::SaveMessageAsMBOX(const wxString& filename, const void *data, size_t len)
{
   // Null data is accepted with a zero length, as an empty message may come without a buffer.
   wxCHECK_MSG( data || !len, false, "NULL data in SaveMessageAsMBOX" );

   // a file that doesn't end its last line would swallow our separator
   bool needsNewline = false;
   if ( wxFileExists(filename) )
   {
      wxFile old(filename, wxFile::read);
      // The preset newline stands for "nothing to add": an empty file or one that can't be read
      // leaves it unchanged. The reading handle is closed at the end of this block, before the
      // file is opened for appending.
      char last = '\n';
      if ( old.IsOpened() && old.Length() > 0 && old.Seek(-1, wxFromEnd) != wxInvalidOffset &&
           old.Read(&last, 1) == 1 )
         needsNewline = last != '\n';
   }

   const char *bytes = static_cast<const char *>(data);
   if ( MboxSenderOf(bytes, len) == MBOX_DUMMY_SENDER )
      wxLogDebug("Couldn't find from header in the message");

   // saved mail is for its owner only
   wxFile file;
   // The permissions apply only when the file is created here; an existing file keeps its own.
   if ( !file.Open(filename, wxFile::write_append, wxS_IRUSR | wxS_IWUSR) )
      return false;

   // After a failed write nothing more is written, since ok is tested before each step.
   bool ok = !needsNewline || file.Write("\n", 1) == 1;
   ok = ok && WriteMboxMessage(file, bytes, len, time(nullptr));

   // Close() comes first in the condition so that it is called even after a failed write, and its
   // own failure makes the result false too.
   return file.Close() && ok;
}

bool MailFolder::SaveMessageAsMBOX(const wxString& filename, const wxString& text)
{
   // The bytes are passed on with their length, so a NUL within the text doesn't cut the message
   // short.
   const std::string bytes = MailTextBytes(text);
   return SaveMessageAsMBOX(filename, bytes.data(), bytes.size());
}
