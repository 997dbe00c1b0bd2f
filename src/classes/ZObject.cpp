/*
 * Counts references for heap objects, which delete themselves when DecRef brings the count to
 * zero.
 */
#include "ZObject.h"

#include <wx/debug.h>

void ZObjectRC::IncRef()
{
   wxASSERT_MSG( m_nRef > 0, "ZObjectRC::IncRef(): m_nRef > 0" );
   ++m_nRef;
}

bool ZObjectRC::DecRef()
{
   if ( --m_nRef != 0 )
      return true;

   delete this;
   return false;
}

ZObjectRC::~ZObjectRC()
{
   wxASSERT_MSG( m_nRef == 0, "ZObjectRC::~ZObjectRC(): m_nRef == 0" );
}
