// A progress window factory for the tests: records every window and update,
// and answers "aborted" from a given update on.
#ifndef ZMTEST_MAILOPS_SCRIPTEDPROGRESS_H
#define ZMTEST_MAILOPS_SCRIPTEDPROGRESS_H

#include "ZProgress.h"

#include <wx/string.h>

#include <functional>
#include <utility>
#include <vector>

namespace zmtest
{

class ScriptedProgress
{
public:
   struct Update
   {
      int value;
      wxString message;
   };

   struct Window
   {
      wxString title, message;
      int maximum = 0;
      int style = 0;
      wxWindow *parent = nullptr;
      std::vector<Update> updates;
      bool closed = false;
   };

   /// Installs itself for its lifetime.
   ScriptedProgress() : m_old(ZProgress_SetFactory(&ScriptedProgress::Create))
      { ms_current = this; }
   ~ScriptedProgress()
   {
      ZProgress_SetFactory(m_old);
      ms_current = nullptr;
   }

   /// The n-th update (counting from 1) of any window, and all after it,
   /// answer "aborted"; 0 never does.
   void AbortAt(int n) { m_abortAt = n; }

   /// Called with the value of every update, before it is answered.
   void OnUpdate(std::function<void(int)> f) { m_onUpdate = std::move(f); }

   const std::vector<Window>& Windows() const { return m_windows; }

private:
   class Impl : public ZProgressImpl
   {
   public:
      explicit Impl(size_t n) : m_n(n) { }
      ~Impl() override
      {
         if ( ms_current )
            ms_current->m_windows[m_n].closed = true;
      }

      bool Update(int value, const wxString& message) override
      {
         if ( !ms_current )
            return true;
         ms_current->m_windows[m_n].updates.push_back({value, message});
         if ( ms_current->m_onUpdate )
            ms_current->m_onUpdate(value);
         ms_current->m_updates++;
         return !ms_current->m_abortAt || ms_current->m_updates < ms_current->m_abortAt;
      }

   private:
      size_t m_n;
   };

   static ZProgressImpl *Create(const wxString& title, const wxString& message, int maximum,
                                wxWindow *parent, int style)
   {
      if ( !ms_current )
         return nullptr;
      Window w;
      w.title = title;
      w.message = message;
      w.maximum = maximum;
      w.style = style;
      w.parent = parent;
      ms_current->m_windows.push_back(w);
      return new Impl(ms_current->m_windows.size() - 1);
   }

   static inline ScriptedProgress *ms_current = nullptr;

   ZProgressFactory m_old;
   std::vector<Window> m_windows;
   std::function<void(int)> m_onUpdate;
   int m_abortAt = 0;
   int m_updates = 0;
};

} // namespace zmtest

#endif // ZMTEST_MAILOPS_SCRIPTEDPROGRESS_H
