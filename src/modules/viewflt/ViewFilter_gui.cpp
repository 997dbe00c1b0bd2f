// The last filter of every chain and the chain's links.
#include "gui/msgview/ViewFilter.h"

#include "gui/msgview/MessageView.h"
#include "gui/msgview/MessageViewer.h"

void TransparentFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   if ( m_recording )
      m_msgView->AppendToTextBody(text);
   viewer->InsertText(text, style);
}

void TransparentFilter::InsertURL(const wxString& text, const wxString& url,
                                  MessageViewer *viewer)
{
   if ( m_recording )
      m_msgView->AppendToTextBody(text);
   viewer->InsertURL(text, url);
}

ViewFilterNode::~ViewFilterNode()
{
   delete m_filter;
   // the rest of the chain one after the other, not by recursion
   ViewFilterNode *next = m_next;
   while ( next )
   {
      ViewFilterNode *after = next->m_next;
      next->m_next = nullptr;
      delete next;
      next = after;
   }
}

void ViewFilterNode::SetNext(ViewFilterNode *next)
{
   m_next = next;
   m_filter->SetNext(next ? next->m_filter : nullptr);
}

