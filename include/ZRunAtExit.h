// Actions run when the application object goes away, before the ordinary
// destruction of static objects: each object made at static initialisation
// joins a process-wide list.
#ifndef ZRUNATEXIT_H
#define ZRUNATEXIT_H

class ZRunAtExit
{
public:
   /// Joins the head of the list.
   ZRunAtExit();
   /// Leaves the list.
   virtual ~ZRunAtExit();

   virtual void Do() = 0;

   /// Runs every entry from the head of the list; the application object's
   /// destructor calls it.
   static void RunAll();

private:
   ZRunAtExit *m_next;

   ZRunAtExit(const ZRunAtExit&) = delete;
   ZRunAtExit& operator=(const ZRunAtExit&) = delete;
};

/// Runs a function.
class ZRunFunctionAtExit : public ZRunAtExit
{
public:
   explicit ZRunFunctionAtExit(void (*func)()) : m_func(func) { }
   void Do() override { m_func(); }

private:
   void (*m_func)();
};

#endif // ZRUNATEXIT_H
