// The walk over a message's MIME tree that decides what of it is shown: the
// best alternative, the start part of a related multipart with the others
// stored by Content-ID, embedded messages inline or as one item, signed and
// encrypted structures, and every other part as a leaf. What is shown and how
// is the handler's business; the walk itself needs no display.
#ifndef MIMEWALK_H
#define MIMEWALK_H

#include <wx/string.h>

#include <memory>

class MimePart;

/// What the walk asks of whoever shows the parts.
class MimePartHandler
{
public:
   enum Action
   {
      Show = 0,   // draw the part
      Test = 1    // only answer whether it could be drawn
   };

   virtual ~MimePartHandler() { }

   /// Whether message parts are walked into rather than shown as one item.
   virtual bool InlineRFC822() const = 0;
   /// Test of a leaf: whether it can be shown.
   virtual bool CanShowLeaf(const MimePart *part) const = 0;
   /// Shows a leaf: text, image, raw content or attachment item.
   virtual void ShowLeaf(const MimePart *part) = 0;
   /// Around the nested parts of an embedded message that is walked into.
   virtual void StartEmbedded(const MimePart *part) = 0;
   virtual void EndEmbedded(const MimePart *part) = 0;
   /// A part of a related multipart other than its start part.
   virtual void StoreRelated(const MimePart *part, const wxString& cid) = 0;
   /// Signed and encrypted multiparts, shown only; false shows their parts
   /// as those of a plain multipart.
   virtual bool ShowSigned(const MimePart *part) = 0;
   virtual bool ShowEncrypted(const MimePart *part) = 0;

   /// Cleared when the handler goes away in the middle of a walk (a question
   /// it asked let the user close its window): the walk then touches nothing
   /// more and unwinds.
   std::shared_ptr<bool> GetAliveFlag() const { return m_alive; }

protected:
   MimePartHandler() : m_alive(std::make_shared<bool>(true)) { }
   void MarkGone() { *m_alive = false; }

private:
   std::shared_ptr<bool> m_alive;
};

/// Processes the part with the action; true when shown (or showable).
bool MimeProcessPart(MimePartHandler& handler, const MimePart *part,
                     int action = MimePartHandler::Show);

/// The Content-ID of a part as its raw header gives it after "content-id: "
/// (a colon and one blank), up to the line end; empty when there is none.
wxString MimeGetContentId(const MimePart *part);

#endif // MIMEWALK_H
