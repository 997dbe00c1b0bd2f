// The signature block: everything from the "-- " line near the end of a text
// on goes after the rest, in a colour of its own.
#include "modules/viewflt/ViewFilters.h"

#include "Options.h"
#include "gui/dialogs/Colour.h"
#include "gui/msgview/MessageView.h"

// how many lines from the end the separator is looked for
static const int SIG_LINES_MAX = 10;

ZM_BUILTIN_VIEWFILTER(SignatureFilter, "SignatureFilter", "Signature", 10, true)

SignatureFilter::SignatureFilter(MessageView *msgView, ViewFilter *next, bool enabled)
   : ViewFilter(msgView, next, enabled)
{
   const Profile *profile = msgView ? msgView->GetProfileNoRef() : nullptr;
   ReadColour(&m_colourSig, profile, ZOPT_MViewSigColour);
   if ( !GetNumericOptionValue(profile, ZOPT_HighlightSig) )
      Enable(false);
}

bool SignatureFilter::UpdateOptions(Profile *profile)
{
   bool changed = false;
   wxColour colour;
   ReadColour(&colour, profile, ZOPT_MViewSigColour);
   if ( colour != m_colourSig )
   {
      m_colourSig = colour;
      changed = true;
   }

   const bool on = GetNumericOptionValue(profile, ZOPT_HighlightSig) != 0;
   if ( on != IsEnabled() )
   {
      Enable(on);
      changed = true;
   }
   return changed;
}

namespace
{

inline bool IsLineBreak(const wxString& text, size_t n)
{
   return n < text.length() && (text[n] == '\r' || text[n] == '\n');
}

// "--" alone on its line, or with one blank after it
bool IsSeparatorLine(const wxString& text, size_t start)
{
   if ( start + 2 > text.length() || text[start] != '-' || text[start + 1] != '-' )
      return false;
   if ( IsLineBreak(text, start + 2) )
      return true;
   return start + 2 < text.length() && text[start + 2] == ' ' && IsLineBreak(text, start + 3);
}

} // anonymous namespace

void SignatureFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   if ( text.empty() )
      return;

   // from the piece after the last line break back, one line a step
   const size_t last = text.rfind('\n');
   size_t line = last == wxString::npos ? 0 : last + 1;
   size_t sigStart = wxString::npos;
   for ( int step = 0; step < SIG_LINES_MAX; step++ )
   {
      if ( IsSeparatorLine(text, line) )
      {
         sigStart = line;
         break;
      }
      if ( line == 0 )
         break;
      const size_t before = line >= 2 ? text.rfind('\n', line - 2) : wxString::npos;
      line = before == wxString::npos ? 0 : before + 1;
   }

   if ( sigStart == wxString::npos )
   {
      m_next->Process(text, viewer, style);
      return;
   }

   wxString signature = text.substr(sigStart);
   wxString body = text.substr(0, sigStart);
   if ( !body.empty() )
      m_next->Process(body, viewer, style);

   m_next->EndText();
   const wxColour colourOld = style.GetTextColour();
   style.SetTextColour(m_colourSig);
   m_next->Process(signature, viewer, style);
   style.SetTextColour(colourOld);
}
