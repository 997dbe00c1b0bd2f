#include "mail/Sequence.h"

#include <wx/debug.h>

#include <limits>

void Sequence::Clear()
{
   m_count = 0;
   m_runStart = m_runEnd = UID_ILLEGAL;
   m_text.clear();
}

void Sequence::AppendNumber(UIdType n) const
{
   m_text += std::to_string(n);
}

void Sequence::Flush() const
{
   if ( m_text.empty() )
      return;

   if ( HasPendingRun() && m_runEnd != m_runStart )
   {
      m_text += m_runEnd == m_runStart + 1 ? ',' : ':';
      AppendNumber(m_runEnd);
   }

   m_runStart = m_runEnd = UID_ILLEGAL;
}

void Sequence::Add(UIdType n)
{
   m_count++;

   // a run ending at the largest number cannot grow: end + 1 would wrap to 0
   if ( HasPendingRun() && m_runEnd != std::numeric_limits<UIdType>::max() &&
        n == m_runEnd + 1 )
   {
      m_runEnd = n;
      return;
   }

   Flush();
   if ( !m_text.empty() )
      m_text += ',';
   AppendNumber(n);
   m_runStart = m_runEnd = n;
}

void Sequence::AddRange(UIdType first, UIdType last)
{
   wxCHECK_RET( last >= first, "invalid range in Sequence::AddRange" );

   Add(first);
   if ( last == first + 1 )
   {
      Add(last);
   }
   else if ( last > first )
   {
      m_count += last - first;
      m_runEnd = last;
   }
}

void Sequence::AddArray(const UIdArray& array)
{
   for ( UIdType n : array )
      Add(n);
}

wxString Sequence::GetString() const
{
   Flush();
   return wxString::FromAscii(m_text.c_str());
}

bool Sequence::ReadNumber(size_t& pos, UIdType& n) const
{
   const size_t start = pos;
   n = 0;
   while ( pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9' )
   {
      n = n * 10 + (m_text[pos] - '0');
      pos++;
   }
   return pos != start;
}

UIdType Sequence::GetFirst(size_t& cookie) const
{
   Flush();
   cookie = 0;
   return GetNext(UID_ILLEGAL, cookie);
}

UIdType Sequence::GetNext(UIdType prev, size_t& cookie) const
{
   // the text is ours, so only a stale or foreign cookie gets here out of range
   if ( cookie >= m_text.size() )
      return UID_ILLEGAL;

   UIdType n;
   switch ( m_text[cookie] )
   {
      case ',':
         cookie++;
         break;

      case ':':
      {
         size_t pos = cookie + 1;
         UIdType last;
         if ( !ReadNumber(pos, last) )
            return UID_ILLEGAL;

         // prev == UID_ILLEGAL (not inside this run) falls through to the next item
         if ( prev < last )
            return prev + 1;

         cookie = pos;
         if ( cookie >= m_text.size() || m_text[cookie] != ',' )
            return UID_ILLEGAL;
         cookie++;
         break;
      }

      default:
         break;
   }

   if ( !ReadNumber(cookie, n) )
      return UID_ILLEGAL;

   return n;
}

void Sequence::GetBounds(UIdType *smallest, UIdType *largest) const
{
   UIdType lo = 0, hi = 0;

   size_t cookie;
   UIdType n = GetFirst(cookie);
   if ( n != UID_ILLEGAL )
      lo = hi = n;
   for ( ; n != UID_ILLEGAL; n = GetNext(n, cookie) )
   {
      if ( n < lo )
         lo = n;
      if ( n > hi )
         hi = n;
   }

   if ( smallest )
      *smallest = lo;
   if ( largest )
      *largest = hi;
}

void Sequence::Transform(Sequence& out,
                         const std::function<UIdType (UIdType)>& func) const
{
   wxCHECK_RET( func, "NULL function in Sequence::Transform" );

   // built apart so that out may be this sequence itself
   Sequence result;
   size_t cookie;
   for ( UIdType n = GetFirst(cookie); n != UID_ILLEGAL; n = GetNext(n, cookie) )
      result.Add(func(n));

   result.Flush();
   out = result;
}
