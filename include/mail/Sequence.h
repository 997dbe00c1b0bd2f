// A set of message numbers or UIDs in the compact text form c-client takes ("1:3,5").
#ifndef MAIL_SEQUENCE_H
#define MAIL_SEQUENCE_H

#include "mail/MailTypes.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>

/// Items keep the order they were added in; only consecutive additions are merged,
/// and "a:b" is written only for runs of three or more. UID_ILLEGAL is not an element:
/// the walk uses it as its end mark.
class Sequence
{
public:
   Sequence() { Clear(); }

   /// Back to the empty state.
   void Clear();

   /// Appends one element.
   void Add(UIdType n);
   /// Appends first..last inclusive; a reversed range is refused.
   void AddRange(UIdType first, UIdType last);
   /// Add() for each element, in order.
   void AddArray(const UIdArray& array);

   /// The text, with the pending run written out.
   wxString GetString() const;
   /// The number of elements added, each element of a range counted.
   size_t GetCount() const { return m_count; }

   /// Starts the walk; UID_ILLEGAL when there is no element.
   UIdType GetFirst(size_t& cookie) const;
   /// The element after prev (the one returned last); UID_ILLEGAL at the end,
   /// also for a cookie outside the text.
   UIdType GetNext(UIdType prev, size_t& cookie) const;

   /// The smallest and largest elements (either output may be null); 0 for both when empty.
   void GetBounds(UIdType *smallest, UIdType *largest) const;

   /// Fills out with func's value of each element, in order.
   void Transform(Sequence& out, const std::function<UIdType (UIdType)>& func) const;

private:
   bool HasPendingRun() const { return m_runStart != UID_ILLEGAL; }
   void AppendNumber(UIdType n) const;
   // Writes out the end of the pending run. Reading the text needs this, so it is
   // allowed on a const object: it changes the text's form, never the elements.
   void Flush() const;
   // Reads the number at pos (moving pos past its digits); false without a digit.
   bool ReadNumber(size_t& pos, UIdType& n) const;

   size_t m_count;
   mutable UIdType m_runStart, m_runEnd;
   mutable std::string m_text;
};

#endif // MAIL_SEQUENCE_H
