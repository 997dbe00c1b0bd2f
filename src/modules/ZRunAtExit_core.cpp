/*
 * Links ZRunAtExit objects into a list on construction and unlinks them on destruction; RunAll()
 * calls Do() on those still linked, the newest first.
 */
#include "ZRunAtExit.h"

namespace
{

// zero-initialised before any static constructor runs
ZRunAtExit *gs_first = nullptr;

} // anonymous namespace

ZRunAtExit::ZRunAtExit() : m_next(gs_first)
{
   gs_first = this;
}

ZRunAtExit::~ZRunAtExit()
{
   for ( ZRunAtExit **p = &gs_first; *p; p = &(*p)->m_next )
   {
      if ( *p == this )
      {
         *p = m_next;
         break;
      }
   }
}

void ZRunAtExit::RunAll()
{
   for ( ZRunAtExit *p = gs_first; p; p = p->m_next )
      p->Do();
}
