// Printing a layout list: the printout that cuts it into pages, printing with
// the print dialog, and a preview that remembers its zoom.
#ifndef GUI_WXLPRINT_H
#define GUI_WXLPRINT_H

#include "gui/layout/wxllist.h"

#include <wx/print.h>

#include <functional>

class Profile;

class wxLayoutPrintout : public wxPrintout
{
public:
   explicit wxLayoutPrintout(wxLayoutList *llist, const wxString& title = "Zelmarin: Printout");

   bool OnPrintPage(int page) override;
   bool HasPage(int page) override;
   bool OnBeginDocument(int startPage, int endPage) override;
   void GetPageInfo(int *minPage, int *maxPage, int *selPageFrom, int *selPageTo) override;

   /// Gives the context the user scale of the printer and returns it.
   float ScaleDC(wxDC *dc);

   int GetNumberOfPages() const { return m_NumOfPages; }
   /// The height of a page's text in the printout's scaled units.
   int GetPrintoutHeight() const { return m_PrintoutHeight; }

private:
   wxLayoutList *m_llist;
   wxString m_title;
   int m_PageHeight, m_PageWidth;
   int m_PrintoutHeight;
   int m_NumOfPages;
};

/// Asks with the print dialog and prints; true when printed or cancelled.
bool wxLayoutPrint(wxWindow *parent, wxLayoutList *llist);
/// Shows the list in a preview frame; false when no preview could be made.
bool wxLayoutPrintPreview(wxLayoutList *llist);

/// What printing asks the printer, replaceable for tests: returns
/// wxPRINTER_NO_ERROR, wxPRINTER_CANCELLED or wxPRINTER_ERROR.
typedef std::function<wxPrinterError(wxPrinter& printer, wxWindow *parent, wxPrintout *printout)>
   wxLayoutPrintRunner;
/// Replaces the runner (an empty one restores the toolkit's); returns the old.
wxLayoutPrintRunner wxLayoutSetPrintRunner(const wxLayoutPrintRunner& runner);

/// A preview whose zoom is read from and written back to a profile.
class wxZVPreview : public wxPrintPreview
{
public:
   wxZVPreview(Profile *prof, wxPrintout *printout, wxPrintout *printoutForPrinting,
               wxPrintDialogData *data = nullptr);
   ~wxZVPreview() override;

private:
   Profile *m_Profile;
};

#endif // GUI_WXLPRINT_H
