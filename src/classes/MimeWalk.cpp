// The walk over a MIME tree: which parts are shown, in which order.
#include "MimeWalk.h"

#include "MimePart.h"
#include "MimeType.h"

#include <wx/log.h>

namespace
{

// deeper structures than any real message are shown as one item, so that a
// hostile one cannot exhaust the stack
const int MAX_DEPTH = 1000;

// Carries one recursive pass over a part tree. Test asks whether a part could be shown and shows
// nothing; Show displays it. The handler may go away while a part is being shown, so Gone() is
// consulted before the walk moves on to another part.
class Walk
{
public:
   explicit Walk(MimePartHandler& handler)
      : m_handler(handler), m_alive(handler.GetAliveFlag()), m_depth(0) { }

   bool Gone() const { return !*m_alive; }

   bool ProcessPart(const MimePart *part, int action);

private:
   bool ProcessAllNestedParts(const MimePart *part, int action);
   bool ProcessMultiPart(const MimePart *part, const wxString& subtype, int action);
   bool ProcessAlternative(const MimePart *part, int action);
   bool ProcessRelated(const MimePart *part, int action);

   MimePartHandler& m_handler;
   // Shared ownership keeps the flag readable after the handler is gone; once it is false,
   // m_handler refers to nothing usable.
   std::shared_ptr<bool> m_alive;
   int m_depth;
};

bool Walk::ProcessPart(const MimePart *part, int action)
{
   wxCHECK_MSG( part, false, "MessageView::ProcessPart: NULL mimepart" );
   if ( Gone() )
      return false;

   const MimeType type = part->GetType();
   const MimeType::Primary primary = type.GetPrimary();
   if ( primary == MimeType::INVALID )
      return false;

   const bool deep = m_depth >= MAX_DEPTH;
   // one without parts is shown as a leaf, its text as it came
   if ( primary == MimeType::MULTIPART && !deep && part->GetNested() )
   {
      // Only containers raise the depth, and each raise is undone before returning, so siblings
      // start from the same level. A container met at depth 1000 is handled by the leaf code
      // below.
      m_depth++;
      const bool ok = ProcessMultiPart(part, type.GetSubType().Upper(), action);
      m_depth--;
      return ok;
   }

   if ( primary == MimeType::MESSAGE && m_handler.InlineRFC822() && !deep &&
        part->GetNested() )
   {
      if ( action == MimePartHandler::Show )
      {
         m_handler.StartEmbedded(part);
         if ( Gone() )
            return false;
      }
      m_depth++;
      const bool ok = ProcessAllNestedParts(part, action);
      m_depth--;
      if ( action == MimePartHandler::Show && !Gone() )
         m_handler.EndEmbedded(part);
      return ok;
   }

   if ( action == MimePartHandler::Test )
      return m_handler.CanShowLeaf(part);

   m_handler.ShowLeaf(part);
   return true;
}

bool Walk::ProcessAllNestedParts(const MimePart *part, int action)
{
   bool ok = true;
   // a part is never touched after the handler went: the tree went with it
   for ( const MimePart *p = part->GetNested(); p; )
   {
      if ( !ProcessPart(p, action) )
         ok = false;
      if ( Gone() )
         return false;
      p = p->GetNext();
   }
   return ok;
}

bool Walk::ProcessMultiPart(const MimePart *part, const wxString& subtype, int action)
{
   bool ok = false;
   if ( subtype == "ALTERNATIVE" )
      ok = ProcessAlternative(part, action);
   else if ( subtype == "RELATED" )
      ok = ProcessRelated(part, action);
   else if ( subtype == "SIGNED" )
      ok = action == MimePartHandler::Test || m_handler.ShowSigned(part);
   else if ( subtype == "ENCRYPTED" )
      ok = action == MimePartHandler::Test || m_handler.ShowEncrypted(part);

   // Must precede the fallback: a false result may only mean that the handler went, and the plain
   // walk would then read parts that went with it.
   if ( Gone() )
      return false;
   // Subtypes without a branch, such as MIXED, and branches that returned false have all their
   // parts walked in order.
   if ( !ok )
      ok = ProcessAllNestedParts(part, action);
   return ok;
}

bool Walk::ProcessAlternative(const MimePart *part, int action)
{
   const MimePart *best = part->GetNested();
   // an empty multipart falls back to the plain walk, which shows nothing
   if ( !best )
   {
      wxLogDebug("No part can be displayed !");
      return false;
   }

   // The last acceptable part wins. With plain text, HTML and a type the handler refuses, best
   // moves from the first to the second and stays there. Plain text is accepted without a test,
   // and if nothing is acceptable the first part remains.
   for ( const MimePart *p = best; p; )
   {
      if ( p->GetType().GetFull() == "TEXT/PLAIN" || ProcessPart(p, MimePartHandler::Test) )
         best = p;
      if ( Gone() )
         return false;
      p = p->GetNext();
   }
   return ProcessPart(best, action);
}

bool Walk::ProcessRelated(const MimePart *part, int action)
{
   const wxString start = part->GetParam("start");
   const MimePart *startPart = start.empty() ? part->GetNested() : nullptr;

   for ( const MimePart *p = part->GetNested(); p; p = Gone() ? nullptr : p->GetNext() )
   {
      // With the start part already known, a test has nothing left to look for, and storing is
      // done only for Show.
      if ( action == MimePartHandler::Test && startPart )
         break;

      const wxString cid = MimeGetContentId(p);
      if ( !start.empty() && cid == start )
      {
         if ( startPart )
            wxLogDebug("Duplicate CIDs in multipart/related message");
         startPart = p;
      }

      // The companions are handed over before the start part is shown below, so those it refers to
      // by content id are already with the handler.
      if ( action == MimePartHandler::Show && !cid.empty() && p != startPart )
         m_handler.StoreRelated(p, cid);
   }

   if ( Gone() )
      return false;
   if ( !startPart )
   {
      wxLogDebug("No start part in multipart/related");
      return false;
   }
   return ProcessPart(startPart, action);
}

} // anonymous namespace

bool MimeProcessPart(MimePartHandler& handler, const MimePart *part, int action)
{
   Walk walk(handler);
   return walk.ProcessPart(part, action);
}

wxString MimeGetContentId(const MimePart *part)
{
   if ( !part )
      return wxString();

   const wxString headers = part->GetHeaders();
   const wxString lower = headers.Lower();
   const wxString key = "content-id: ";
   const size_t pos = lower.find(key);
   if ( pos == wxString::npos )
      return wxString();

   // The position found in the lowered copy is used on the original, which keeps the value's case.
   // For "Content-ID: <pic1>" at position 0, the key is 12 long, so the value starts at 12 and
   // keeps its angle brackets.
   const size_t from = pos + key.length();
   const size_t end = headers.find_first_of("\r\n", from);
   return headers.substr(from, end == wxString::npos ? wxString::npos : end - from);
}
