// The progress window of long folder operations: the application stays in a
// critical section while it exists, whether or not a window is shown.
#include "ZProgress.h"

#include "ZAppBase.h"

#include <chrono>

namespace
{

ZProgressFactory gs_factory = nullptr;
ZProgressTurner gs_turner = nullptr;

// What the dialog holds: the window the factory made (if any) and the
// application whose critical section it entered, so that it leaves the same one.
class CriticalProgress : public ZProgressImpl
{
public:
   explicit CriticalProgress(ZAppBase *app) : m_app(app)
   {
      if ( m_app )
         m_app->EnterCritical();
   }

   ~CriticalProgress() override
   {
      delete m_shown;
      if ( m_app )
         m_app->LeaveCritical();
   }

   void SetShown(ZProgressImpl *shown) { m_shown = shown; }

   bool Update(int value, const wxString& message) override
   {
      return !m_shown || m_shown->Update(value, message);
   }

private:
   ZAppBase *m_app;
   ZProgressImpl *m_shown = nullptr;
};

} // anonymous namespace

ZProgressFactory ZProgress_SetFactory(ZProgressFactory factory)
{
   ZProgressFactory old = gs_factory;
   gs_factory = factory;
   return old;
}

ZProgressTurner ZProgress_SetTurner(ZProgressTurner turner)
{
   ZProgressTurner old = gs_turner;
   gs_turner = turner;
   return old;
}

void ZProgress_KeepTurning()
{
   if ( !gs_turner )
      return;
   // called for every few kilobytes read: the windows are painted now and then
   typedef std::chrono::steady_clock Clock;
   static Clock::time_point last;
   const Clock::time_point now = Clock::now();
   if ( now - last < std::chrono::milliseconds(50) )
      return;
   last = now;
   (*gs_turner)();
}

ZProgressDialog::ZProgressDialog(const wxString& title, const wxString& message,
                                 int maximum, wxWindow *parent, int style)
   : m_impl(nullptr)
{
   // the section is entered first: showing the window may run the event loop
   CriticalProgress *impl = new CriticalProgress(zApp);
   m_impl = impl;
   if ( gs_factory )
      impl->SetShown(gs_factory(title, message, maximum, parent, style));
}

ZProgressDialog::~ZProgressDialog()
{
   delete m_impl;
}

bool ZProgressDialog::Update(int value, const wxString& message)
{
   return m_impl->Update(value, message);
}
