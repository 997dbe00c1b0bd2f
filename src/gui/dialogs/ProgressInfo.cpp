// The little progress window of long operations on the GUI thread.
#include "gui/dialogs/ZDialogs.h"

#include "HeaderInfoList.h"
#include "ZAppBase.h"

#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/minifram.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ZProgressInfo::ZProgressInfo(wxWindow *parent, const wxString& label,
                             const wxString& caption)
{
   if ( !parent && zApp )
      parent = zApp->GetTopLevelFrame();

   long style = wxDEFAULT_FRAME_STYLE | wxTINY_CAPTION;
   style |= parent ? wxFRAME_FLOAT_ON_PARENT : wxSTAY_ON_TOP;

   m_frame = new wxMiniFrame(parent, wxID_ANY,
                             caption.empty() ? wxString(_("Zelmarin: please wait"))
                                             : caption,
                             wxDefaultPosition, wxDefaultSize, style, "frame");
   m_frame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
   // the operation cannot be stopped from here
   m_frame->EnableCloseButton(false);
   m_frame->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
      if ( event.CanVeto() )
         event.Veto();
      else
         event.Skip();
   });

   m_label = new wxStaticText(m_frame, wxID_ANY, label);
   // room for the count, emptied below
   m_value = new wxStaticText(m_frame, wxID_ANY, _("XXXXXX done"), wxDefaultPosition,
                              wxDefaultSize, wxST_NO_AUTORESIZE);

   auto *sizer = new wxBoxSizer(wxHORIZONTAL);
   sizer->Add(m_label, 0, wxLEFT | wxTOP | wxBOTTOM | wxALIGN_CENTRE_VERTICAL, 10);
   sizer->Add(m_value, 0, wxLEFT | wxRIGHT | wxALIGN_CENTRE_VERTICAL, 10);
   m_frame->SetSizer(sizer);
   sizer->SetSizeHints(m_frame);
   m_value->SetLabel(wxString());

   m_frame->Centre(wxBOTH);
   m_frame->Show();
   Repaint();
}

ZProgressInfo::~ZProgressInfo()
{
   CloseTopLevelWindow(m_frame);
}

void ZProgressInfo::SetLabel(const wxString& label)
{
   m_label->SetLabel(label);
   Repaint();
}

void ZProgressInfo::SetValue(unsigned long count)
{
   m_value->SetLabel(wxString::Format(_("%lu done"), count));
   Repaint();
}

void ZProgressInfo::Repaint()
{
   m_frame->Refresh(true);
   m_frame->Update();

   // GTK 3 draws from its frame clock, which only the main loop drives: let
   // the loop run for the toolkit's own events, but deliver no input, timer or
   // socket events to the program meanwhile
   if ( wxEventLoopBase *loop = wxEventLoopBase::GetActive() )
      loop->YieldFor(wxEVT_CATEGORY_UI);
   m_frame->Update();
}

namespace
{

class ListingProgress : public ZListingProgress
{
public:
   ListingProgress(wxFrame *frame, const wxString& label) : m_info(frame, label) { }

   void SetLabel(const wxString& label) override { m_info.SetLabel(label); }

private:
   ZProgressInfo m_info;
};

} // anonymous namespace

ZListingProgress *ZProgressInfo_ForListing(wxFrame *frame, const wxString& label)
{
   return new ListingProgress(frame, label);
}
