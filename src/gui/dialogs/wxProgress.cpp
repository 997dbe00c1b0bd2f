// The toolkit's progress dialog behind ZProgressDialog.
#include "gui/dialogs/wxProgress.h"

#include <wx/evtloop.h>
#include <wx/progdlg.h>

namespace
{

const char *PRODUCT_NAME = "Zelmarin";

class wxProgressImpl : public ZProgressImpl
{
public:
   // A maximum of 0 or below is raised to 1, which gives the dialog a usable range.
   wxProgressImpl(const wxString& title, const wxString& message, int maximum,
                  wxWindow *parent, int style)
      : m_maximum(maximum > 0 ? maximum : 1)
   {
      int flags = wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME |
                  wxPD_REMAINING_TIME;
      if ( style & ZProgress_CanAbort )
         flags |= wxPD_CAN_ABORT;
      if ( style & ZProgress_AppModal )
         flags |= wxPD_APP_MODAL;

      m_dialog = new wxProgressDialog(wxString(PRODUCT_NAME) + " : " + title, message,
                                      m_maximum, parent, flags);
   }

   ~wxProgressImpl() override
   {
      delete m_dialog;
   }

   // False means that the user asked to abort. With a maximum of 100, a value of 130 is passed on
   // as 100, which completes the progress and lets wxPD_AUTO_HIDE hide the dialog.
   bool Update(int value, const wxString& message) override
   {
      // the toolkit asserts on a value beyond its range
      if ( value < 0 )
         value = 0;
      else if ( value > m_maximum )
         value = m_maximum;
      return m_dialog->Update(value, message);
   }

private:
   wxProgressDialog *m_dialog;
   int m_maximum;
};

} // anonymous namespace

ZProgressImpl *wxProgress_Create(const wxString& title, const wxString& message,
                                 int maximum, wxWindow *parent, int style)
{
   // The caller owns the result; deleting it removes the dialog.
   return new wxProgressImpl(title, message, maximum, parent, style);
}

void wxProgress_KeepTurning()
{
   // Lets only user interface events through, so the window stays alive while other pending events
   // wait. A loop that is already yielding is left alone, to avoid nesting one yield in another.
   wxEventLoopBase *loop = wxEventLoopBase::GetActive();
   if ( loop && !loop->IsYielding() )
      loop->YieldFor(wxEVT_CATEGORY_UI);
}
