// Printing and previewing layout lists.
#include "gui/layout/wxlprint.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/app/AppDialogs.h"

#include <wx/dcprint.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>

namespace
{

// the text starts this far from the left and top edges of the page
const int PAGE_MARGIN = 20;

// Print() gives false both for a failure and for a dialog the user cancelled, so GetLastError()
// has to tell which it was; wxLayoutPrint treats the two differently.
wxPrinterError DefaultRunner(wxPrinter& printer, wxWindow *parent, wxPrintout *printout)
{
   return printer.Print(parent, printout, true) ? wxPRINTER_NO_ERROR : wxPrinter::GetLastError();
}

// Empty until wxLayoutSetPrintRunner() fills it; until then wxLayoutPrint() uses DefaultRunner.
wxLayoutPrintRunner gs_printRunner;

} // anonymous namespace

// Returns the runner set before, so that a caller can put it back. Setting an empty one brings
// DefaultRunner back.
wxLayoutPrintRunner wxLayoutSetPrintRunner(const wxLayoutPrintRunner& runner)
{
   wxLayoutPrintRunner old = gs_printRunner;
   gs_printRunner = runner;
   return old;
}

// ----------------------------------------------------------------------------
// wxLayoutPrintout
// ----------------------------------------------------------------------------

wxLayoutPrintout::wxLayoutPrintout(wxLayoutList *llist, const wxString& title)
   : wxPrintout(title), m_llist(llist), m_title(title), m_PageHeight(0), m_PageWidth(0),
     m_PrintoutHeight(0), m_NumOfPages(0)
{
   // nothing prints highlighted
   m_llist->StartSelection();
   m_llist->EndSelection();
   m_llist->ForceTotalLayout();
}

// Sets the scale at which text measured for the screen keeps its size on paper, and returns it so
// that GetPageInfo can turn device pixels into list units. With 96 ppi on screen and 600 on the
// printer it is 6.25; on a context only half as wide as the printer's page, as a preview may use,
// it becomes 3.125.
float wxLayoutPrintout::ScaleDC(wxDC *dc)
{
   int ppiScreenX, ppiScreenY;
   GetPPIScreen(&ppiScreenX, &ppiScreenY);
   if ( ppiScreenX == 0 )
      ppiScreenX = ppiScreenY = 95;
   int ppiPrinterX, ppiPrinterY;
   GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
   if ( ppiPrinterX == 0 )
      ppiPrinterX = ppiPrinterY = 72;

   float scale = float(ppiPrinterX) / float(ppiScreenX);

   int pageWidth, pageHeight;
   GetPageSizePixels(&pageWidth, &pageHeight);
   int w, h;
   dc->GetSize(&w, &h);
   if ( pageWidth != 0 )
      scale *= float(w) / float(pageWidth);

   dc->SetUserScale(scale, scale);
   return scale;
}

bool wxLayoutPrintout::OnBeginDocument(int startPage, int endPage)
{
   if ( !wxPrintout::OnBeginDocument(startPage, endPage) )
      return false;
   // GetPageInfo may have measured on a context of its own, so the scale is set again on the one
   // the pages go to.
   ScaleDC(GetDC());
   return true;
}

void wxLayoutPrintout::GetPageInfo(int *minPage, int *maxPage, int *selPageFrom,
                                   int *selPageTo)
{
   // measured on the scaled context the pages are drawn on, so that the list's
   // height and the page's are in the same units
   wxDC *dc = GetDC();
   wxPrinterDC *own = nullptr;
   if ( !dc )
   {
      // Only this context is ours to delete; one from GetDC() belongs to the printing framework.
      own = new wxPrinterDC(wxPrintData());
      dc = own;
   }

   float scale = 1;
   if ( dc->IsOk() )
   {
      scale = ScaleDC(dc);
      m_llist->Layout(*dc, -1, true);
      dc->GetSize(&m_PageWidth, &m_PageHeight);
   }
   delete own;

   // a margin at the top and at the bottom: no text runs off the paper
   m_PrintoutHeight = scale > 0 ? int(m_PageHeight / scale) - 2 * PAGE_MARGIN : 0;
   // The division rounds up: 6600 pixels at scale 6.25 are 1056 units, 1016 without the margins,
   // and a list 2500 high needs (2500 + 1015) / 1016 = 3 pages. An empty list still gets one page,
   // as does an unusable context, which would otherwise mean dividing by a height of zero or less.
   const int height = m_llist->GetSize().y;
   if ( m_PrintoutHeight <= 0 )
      m_NumOfPages = 1;
   else
      m_NumOfPages = std::max(1, (height + m_PrintoutHeight - 1) / m_PrintoutHeight);

   *minPage = 1;
   *maxPage = m_NumOfPages;
   *selPageFrom = 1;
   *selPageTo = m_NumOfPages;
}

// Needs GetPageInfo to have run: before that the number of pages is 0.
bool wxLayoutPrintout::HasPage(int page)
{
   return page <= m_NumOfPages;
}

bool wxLayoutPrintout::OnPrintPage(int page)
{
   wxDC *dc = GetDC();
   if ( !dc )
      return false;

   // With 1016 units to a page, page 2 shows 1016 to 2032, and the offset of 20 - 1016 brings its
   // first row to the top margin.
   const int top = (page - 1) * m_PrintoutHeight;
   const int bottom = page * m_PrintoutHeight;
   m_llist->ForceTotalLayout();
   // a line ending exactly at the page's bottom belongs to this page, not to
   // none: the list stops at the first line that does not end above its limit
   m_llist->Draw(*dc, wxPoint(PAGE_MARGIN, PAGE_MARGIN - top), top, bottom + 1, true);
   return true;
}

// ----------------------------------------------------------------------------
// printing and previewing
// ----------------------------------------------------------------------------

bool wxLayoutPrint(wxWindow *parent, wxLayoutList *llist)
{
   wxPrintDialogData printDialogData;
   if ( zApp && zApp->GetPrintData() )
      printDialogData.SetPrintData(*zApp->GetPrintData());
   wxPrinter printer(&printDialogData);
   wxLayoutPrintout printout(llist, _("Zelmarin: Printout"));

   const wxPrinterError res = gs_printRunner ? gs_printRunner(printer, parent, &printout)
                                             : DefaultRunner(printer, parent, &printout);
   // A cancelled dialog is no error: the user gets no message, and the settings are carried over
   // as after a real printout.
   if ( res == wxPRINTER_NO_ERROR || res == wxPRINTER_CANCELLED )
   {
      if ( zApp )
         zApp->SetPrintData(printer.GetPrintDialogData().GetPrintData());
      return true;
   }

   ZSystemMessageBox(_("There was a problem with printing the message:\n"
                       "perhaps your current printer is not set up correctly?"),
                     _("Printing"), wxOK);
   return false;
}

bool wxLayoutPrintPreview(wxLayoutList *llist)
{
   wxPrintDialogData printDialogData;
   if ( zApp && zApp->GetPrintData() )
      printDialogData.SetPrintData(*zApp->GetPrintData());

   // The preview owns both printouts, one for the screen and one for its Print button. Both point
   // to the same list, which must outlive the preview window.
   wxZVPreview *preview = new wxZVPreview(zApp ? zApp->GetProfile() : nullptr,
                                          new wxLayoutPrintout(llist, _("Zelmarin: Printout")),
                                          new wxLayoutPrintout(llist, _("Zelmarin: Printout")),
                                          &printDialogData);
   if ( !preview->IsOk() )
   {
      delete preview;
      ZSystemMessageBox(_("There was a problem with showing the preview:\n"
                          "perhaps your current printer is not set correctly?"),
                        _("Previewing"), wxOK);
      return false;
   }

   if ( zApp )
      zApp->SetPrintData(preview->GetPrintDialogData().GetPrintData());
   // From here on the frame owns the preview and deletes it when it closes.
   wxPreviewFrame *frame = new wxPreviewFrame(preview, nullptr, _("Print Preview"),
                                              wxPoint(100, 100), wxSize(600, 650),
                                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT,
                                              "frame");
   frame->Centre(wxBOTH);
   frame->Initialize();
   frame->Show(true);
   return true;
}

// ----------------------------------------------------------------------------
// wxZVPreview
// ----------------------------------------------------------------------------

wxZVPreview::wxZVPreview(Profile *prof, wxPrintout *printout, wxPrintout *printoutForPrinting,
                         wxPrintDialogData *data)
   : wxPrintPreview(printout, printoutForPrinting, data), m_Profile(prof)
{
   if ( m_Profile )
   {
      // The reference keeps the profile alive until the destructor has written the zoom back to
      // it. Without a profile the zoom is neither read nor saved.
      m_Profile->IncRef();
      SetZoom(int(GetNumericOptionValue(m_Profile, ZOPT_PrintPreviewZoom)));
   }
}

wxZVPreview::~wxZVPreview()
{
   if ( m_Profile )
   {
      m_Profile->writeEntry(GetOptionName(ZOPT_PrintPreviewZoom), long(GetZoom()));
      m_Profile->DecRef();
   }
}
