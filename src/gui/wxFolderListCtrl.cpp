#include "gui/wxFolderListCtrl.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Profile.h"
#include "mail/Sequence.h"

wxBEGIN_EVENT_TABLE(wxFolderListCtrl, wxListView)
wxEND_EVENT_TABLE()

wxFolderListCtrl::wxFolderListCtrl(wxWindow *parent, wxFolderView *fv)
   : wxListView(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
                wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE),
     m_FolderView(fv), m_positionsToFetch(new Sequence)
{
   for ( int& c : m_columnOrder )
      c = -1;
}

wxFolderListCtrl::~wxFolderListCtrl()
{
   SetListing(nullptr);
   delete m_positionsToFetch;
}

void wxFolderListCtrl::SetListing(HeaderInfoList *listing)
{
   if ( m_headers )
      m_headers->DecRef();
   m_headers = listing;
   if ( m_headers )
      m_headers->IncRef();
   SetItemCount(m_headers ? m_headers->Count() : 0);
}

void wxFolderListCtrl::InvalidateCache() { m_cacheValid = false; }
HeaderInfo *wxFolderListCtrl::GetHeaderInfo(long) const { return nullptr; }
UIdType wxFolderListCtrl::GetUIdFromIndex(long) const { return UID_ILLEGAL; }
long wxFolderListCtrl::GetPosFromUId(UIdType) const { return -1; }
void wxFolderListCtrl::CreateColumns() { }
void wxFolderListCtrl::ApplyColumnWidths() { }
void wxFolderListCtrl::ApplyOptions(const wxColour&, const wxColour&, const wxString&,
                                    int, int, const int *) { }
wxString wxFolderListCtrl::GetWidthsString() const { return wxString(); }
void wxFolderListCtrl::SaveColWidths() { }
void wxFolderListCtrl::SetSortOrder(Profile *, int, int, bool) { }
void wxFolderListCtrl::UpdateSortIndicator() { }
void wxFolderListCtrl::UpdateThreadIndicator() { }
UIdArray wxFolderListCtrl::GetSelections() const { return UIdArray(); }
long wxFolderListCtrl::GetUniqueSelection() const { return -1; }
bool wxFolderListCtrl::HasSelectionOrFocus() const { return false; }
bool wxFolderListCtrl::FocusAndSelect(long) { return false; }
bool wxFolderListCtrl::SelectNextUnreadAfter(long, int, bool) { return false; }
bool wxFolderListCtrl::SelectNextByStatus(int, bool) { return false; }
void wxFolderListCtrl::PreviewMessage(long) { }
void wxFolderListCtrl::SetPreviewMsg(long item, UIdType uid)
{
   m_itemPreviewed = item;
   m_uidPreviewed = uid;
}
void wxFolderListCtrl::InvalidatePreview()
{
   m_itemPreviewed = -1;
   m_uidPreviewed = UID_ILLEGAL;
}
void wxFolderListCtrl::FetchQueued() { }
void wxFolderListCtrl::UpdateStatusBar() { }
wxString wxFolderListCtrl::OnGetItemText(long, long) const { return wxString(); }
wxListItemAttr *wxFolderListCtrl::OnGetItemAttr(long) const { return nullptr; }
