// The composer's extra header lines, the reply headers, the message replied
// to and the encoding.
#include "gui/compose/ComposeView.h"

#include "Message.h"
#include "MessageEditor.h"
#include "MimePart.h"
#include "Options.h"
#include "Profile.h"
#include "gui/compose/CustomHeaders.h"
#include "gui/frame/MenuDefs.h"

#include <wx/log.h>
#include <wx/menu.h>

namespace
{

// Keeps the composer's extra header lines in two parallel vectors, names and values, where the
// same index belongs to the same header. AddHeaderEntry() adds, changes and removes entries, while
// ConfigureReplyHeaders() also edits values in place and keeps In-Reply-To and References in step.
// An index from a search holds only until an entry is erased. SetOriginal() holds a counted
// reference to the message replied to and takes over its encoding through SetEncodingToSameAs(),
// which leads to SetEncoding(), where the composer, its editor and the language menu are brought
// into line.
int FindEntry(const std::vector<wxString>& names, const wxString& name)
{
   for ( size_t n = 0; n < names.size(); n++ )
      if ( names[n] == name )
         return static_cast<int>(n);
   return -1;
}

// Whether the part names a character set to answer in: plain ASCII, which any
// encoding holds, names none, and a part without one only gets the reader's
// fallback.
bool HasOwnCharset(const MimePart *part)
{
   const wxString charset = part->GetParam("charset");
   return !charset.empty() && charset.CmpNoCase("us-ascii") != 0 &&
          part->GetTextEncoding() != wxFONTENCODING_SYSTEM;
}

// the first text part with a known charset, depth first
const MimePart *FindTextPart(const MimePart *part)
{
   for ( ; part; part = part->GetNext() )
   {
      // A part is tested before its nested parts, and those before its next sibling, so the first
      // match in message order wins. A null part, as at the end of a branch, gives null.
      if ( part->GetType().GetPrimary() == MimeType::TEXT && HasOwnCharset(part) )
         return part;
      if ( const MimePart *found = FindTextPart(part->GetNested()) )
         return found;
   }
   return nullptr;
}

} // anonymous namespace

// The values are kept as given: the outgoing message encodes them once, when it
// writes its header.
void wxComposeView::AddHeaderEntry(const wxString& name, const wxString& value)
{
   // The name is matched exactly, including case. Setting an existing name replaces its value, and
   // an empty value removes the entry from both vectors, which must stay the same length.
   const int n = FindEntry(m_extraHeadersNames, name);
   if ( n == -1 )
   {
      m_extraHeadersNames.push_back(name);
      m_extraHeadersValues.push_back(value);
   }
   else if ( value.empty() )
   {
      m_extraHeadersNames.erase(m_extraHeadersNames.begin() + n);
      m_extraHeadersValues.erase(m_extraHeadersValues.begin() + n);
   }
   else
   {
      m_extraHeadersValues[n] = value;
   }
}

bool wxComposeView::IsReply() const
{
   return FindEntry(m_extraHeadersNames, "In-Reply-To") != -1;
}

// Returns true only if the id was changed; cancelling the dialog or leaving the id as it was
// touches no header.
bool wxComposeView::ConfigureReplyHeaders()
{
   const int inReplyTo = FindEntry(m_extraHeadersNames, "In-Reply-To");
   // This is a copy on purpose: the entry may be erased below while the old id is still needed to
   // find it in References.
   const wxString oldId = inReplyTo == -1 ? wxString() : m_extraHeadersValues[inReplyTo];

   wxString newId = oldId;
   if ( !ConfigureInReplyToHeader(&newId, this) || newId == oldId )
      return false;

   const int refs = FindEntry(m_extraHeadersNames, "References");
   if ( newId.empty() )
   {
      // An empty new id that differs from the old one means that the old one was not empty, so the
      // entry exists and the empty value erases it.
      AddHeaderEntry("In-Reply-To", wxString());

      // AddHeaderEntry() above may have moved it
      const int n = FindEntry(m_extraHeadersNames, "References");
      if ( n != -1 )
      {
         wxString value = m_extraHeadersValues[n];
         value.Trim(true).Trim(false);
         // If the old id was the only reference, the whole header goes instead of staying behind
         // empty.
         if ( value == oldId )
         {
            AddHeaderEntry("References", wxString());
         }
         else
         {
            wxString& stored = m_extraHeadersValues[n];
            const size_t pos = oldId.empty() ? wxString::npos : stored.find(oldId);
            if ( pos != wxString::npos )
            {
               // The blanks before the id go with it. Removing "<2>" from "<1> <2>" finds pos 4,
               // moves start back to 3 and erases 4 characters, leaving "<1>".
               size_t start = pos;
               while ( start > 0 && wxIsspace(stored[start - 1]) )
                  start--;
               stored.erase(start, pos + oldId.length() - start);
            }
         }
      }
      return true;
   }

   // A new entry is appended at the end, so the index in refs is still right afterwards.
   if ( inReplyTo == -1 )
      AddHeaderEntry("In-Reply-To", newId);
   else
      m_extraHeadersValues[inReplyTo] = newId;

   if ( refs == -1 )
   {
      AddHeaderEntry("References", newId);
   }
   else
   {
      wxString& value = m_extraHeadersValues[refs];
      if ( !oldId.empty() && value.find(oldId) != wxString::npos )
      {
         value.Replace(oldId, newId);
      }
      else
      {
         // A line break followed by a space continues a header on the next line, so "<1>" becomes
         // "<1>", a line break and " <2>".
         if ( !value.empty() )
            value += "\r\n ";
         value += newId;
      }
   }
   return true;
}

void wxComposeView::SetOriginal(Message *original)
{
   wxCHECK_RET( original, "no original message in composer" );

   SafeDecRef(m_original);
   m_original = original;
   m_original->IncRef();

   if ( wxMenuBar *bar = GetMenuBar() )
      if ( bar->FindItem(162) )
         bar->Enable(162, true);

   SetEncodingToSameAs(original);
}

void wxComposeView::SetEncoding(int encoding, int encodingEditor)
{
   // 0 asks for the configured default; if that is 0 as well, the system encoding is used, so
   // m_encoding never ends up as 0.
   if ( encoding == 0 )
   {
      encoding = GetNumericOptionValue(m_profile, ZOPT_DefEncoding);
      if ( encoding == 0 )
         encoding = wxFONTENCODING_SYSTEM;
   }
   m_encoding = encoding;

   if ( m_editor )
      m_editor->SetEncoding(encodingEditor == wxFONTENCODING_SYSTEM ? encoding
                                                                    : encodingEditor);
   // the system encoding is what the "Default" entry stands for
   CheckLanguageInMenu(this, m_encoding == wxFONTENCODING_SYSTEM
                                ? wxFONTENCODING_DEFAULT
                                : static_cast<wxFontEncoding>(m_encoding));
}

void wxComposeView::SetEncodingToSameAs(const Message *message)
{
   wxCHECK_RET( message, "no message in SetEncodingToSameAs" );

   // If no text part names a usable character set, the current encoding stays as it is.
   if ( const MimePart *part = FindTextPart(message->GetTopMimePart()) )
      SetEncoding(part->GetTextEncoding(), wxFONTENCODING_SYSTEM);
}
