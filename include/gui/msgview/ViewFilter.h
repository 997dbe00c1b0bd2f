// The chain every piece of body text passes on its way to the viewer: each
// filter may change, split, hide or link the text before handing it on.
#ifndef GUI_VIEWFILTER_H
#define GUI_VIEWFILTER_H

#include "ZModule.h"

#include <wx/string.h>
#include <wx/textctrl.h>

class MessageView;
class MessageViewer;
class Profile;

#define VIEWFILTER_INTERFACE "ViewFilter"

/// The place of the last filter, which no module may go behind.
enum { ViewFilter_PriorityLowest = -100 };

class ViewFilter
{
public:
   ViewFilter(MessageView *msgView, ViewFilter *next, bool enabled)
      : m_msgView(msgView), m_next(next), m_enabled(enabled) { }
   virtual ~ViewFilter() { }

   virtual void StartText() { if ( m_next ) m_next->StartText(); }
   virtual void InsertURL(const wxString& text, const wxString& url, MessageViewer *viewer)
      { if ( m_next ) m_next->InsertURL(text, url, viewer); }
   virtual void EndText() { if ( m_next ) m_next->EndText(); }
   /// True when the settings changed so that the message must be shown again.
   virtual bool UpdateOptions(Profile *) { return false; }

   /// Runs the filter when it is on; else hands the text on unchanged.
   void Process(wxString& text, MessageViewer *viewer, wxTextAttr& style)
   {
      if ( m_enabled )
         DoProcess(text, viewer, style);
      else if ( m_next )
         m_next->Process(text, viewer, style);
   }

   bool IsEnabled() const { return m_enabled; }
   void Enable(bool enable) { m_enabled = enable; }

   ViewFilter *GetNext() const { return m_next; }
   void SetNext(ViewFilter *next) { m_next = next; }

protected:
   virtual void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) = 0;

   MessageView *m_msgView;
   ViewFilter *m_next;
   bool m_enabled;
};

/// The last filter of every chain: hands the text to the viewer and records
/// it for replies.
class TransparentFilter : public ViewFilter
{
public:
   explicit TransparentFilter(MessageView *msgView)
      : ViewFilter(msgView, nullptr, true), m_recording(false) { }

   void StartText() override { m_recording = true; }
   void EndText() override { m_recording = false; }
   void InsertURL(const wxString& text, const wxString& url,
                  MessageViewer *viewer) override;

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;

private:
   bool m_recording;
};

/// The module class of the "ViewFilter" interface.
class ViewFilterFactory : public ZModule
{
public:
   explicit ViewFilterFactory(ZInterface *zif = nullptr) : ZModule(zif) { }

   virtual int GetPriority() const = 0;
   virtual bool IsEnabledByDefault() const = 0;
   /// A new filter in front of next, in its default state.
   virtual ViewFilter *Create(MessageView *msgView, ViewFilter *next) const = 0;
};

/// One link of a view's chain; owns its filter and the rest of the chain.
class ViewFilterNode
{
public:
   ViewFilterNode(ViewFilter *filter, int priority, const wxString& name,
                  const wxString& desc, ViewFilterNode *next)
      : m_filter(filter), m_priority(priority), m_name(name), m_desc(desc), m_next(next) { }
   ~ViewFilterNode();

   ViewFilter *GetFilter() const { return m_filter; }
   int GetPriority() const { return m_priority; }
   const wxString& GetName() const { return m_name; }
   const wxString& GetDescription() const { return m_desc; }
   ViewFilterNode *GetNext() const { return m_next; }
   void SetNext(ViewFilterNode *next);

private:
   ViewFilter *m_filter;
   int m_priority;
   wxString m_name;
   wxString m_desc;
   ViewFilterNode *m_next;

   ViewFilterNode(const ViewFilterNode&) = delete;
   ViewFilterNode& operator=(const ViewFilterNode&) = delete;
};

#endif // GUI_VIEWFILTER_H
