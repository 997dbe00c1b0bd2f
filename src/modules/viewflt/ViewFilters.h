// The view filters built into the window library: quote colours and links,
// signatures, list trailers, *bold* and _italic_ words, ROT13 and uuencoded
// attachments.
#ifndef VIEWFLT_VIEWFILTERS_H
#define VIEWFLT_VIEWFILTERS_H

#include "MessageEditor.h"
#include "gui/msgview/ViewFilter.h"

#include <wx/colour.h>

struct QuoteData;

/// Colours lines by how deeply they are quoted and hands URLs on as links.
class QuoteURLFilter : public ViewFilter
{
public:
   QuoteURLFilter(MessageView *msgView, ViewFilter *next, bool enabled);

   bool UpdateOptions(Profile *profile) override;

   /// The colour of the levels 0 to 3 (0: the text's own).
   wxColour GetQuoteColour(size_t level) const;

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;

private:
   struct Options
   {
      wxColour quotedCol[4];
      int maxWhitespace = 2;
      int maxAlpha = 3;
      bool colourize = true;
      bool cycleColours = false;
      bool highlightURLs = true;

      bool operator==(const Options& o) const;
   };

   static void ReadOptions(Options& options, const Profile *profile);
   /// The level of the line folded onto the colours there are.
   int GetLevel(const wxChar *line, const wxChar *lineEnd, const wxChar *end,
                QuoteData& data) const;

   Options m_options;
};

/// Shows the signature block at the end of a text after it, in its colour.
class SignatureFilter : public ViewFilter
{
public:
   SignatureFilter(MessageView *msgView, ViewFilter *next, bool enabled);

   bool UpdateOptions(Profile *profile) override;

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;

private:
   wxColour m_colourSig;
};

/// Shows the footers mailing lists append in light grey, after the text.
class TrailerFilter : public ViewFilter
{
public:
   TrailerFilter(MessageView *msgView, ViewFilter *next, bool enabled)
      : ViewFilter(msgView, next, enabled) { }

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;
};

/// "*bold*" and "_italic_" words in those fonts, without the marks.
class TextMarkupFilter : public ViewFilter
{
public:
   TextMarkupFilter(MessageView *msgView, ViewFilter *next, bool enabled)
      : ViewFilter(msgView, next, enabled) { }

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;
};

/// Undoes the letter rotation news uses to hide spoilers.
class Rot13Filter : public ViewFilter
{
public:
   Rot13Filter(MessageView *msgView, ViewFilter *next, bool enabled)
      : ViewFilter(msgView, next, enabled) { }

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;
};

/// Turns uuencoded blocks into attachments of the message view.
class UUDecodeFilter : public ViewFilter
{
public:
   UUDecodeFilter(MessageView *msgView, ViewFilter *next, bool enabled)
      : ViewFilter(msgView, next, enabled) { }

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;
};

/// The factory of a built-in filter module and the function giving its
/// built-in entry its code.
#define ZM_BUILTIN_VIEWFILTER(cname, name, desc, prio, on) \
   class cname##Factory : public ViewFilterFactory \
   { \
   public: \
      explicit cname##Factory(ZInterface *zif) : ViewFilterFactory(zif) { } \
      int GetPriority() const override { return prio; } \
      bool IsEnabledByDefault() const override { return on; } \
      ViewFilter *Create(MessageView *msgView, ViewFilter *next) const override \
         { return new cname(msgView, next, on); } \
      ZMODULE_DECLARE(); \
   }; \
   ZMODULE_DEFINE(cname##Factory, name, VIEWFILTER_INTERFACE, desc, desc); \
   void ZM_Register##cname() \
      { ZModule_SetBuiltinCreateFunc(name, &cname##Factory::Create); }

void ZM_RegisterQuoteURLFilter();
void ZM_RegisterSignatureFilter();
void ZM_RegisterTrailerFilter();
void ZM_RegisterTextMarkupFilter();
void ZM_RegisterRot13Filter();
void ZM_RegisterUUDecodeFilter();

/// Gives every built-in filter entry its code.
void ZM_RegisterBuiltinViewFilters();

#endif // VIEWFLT_VIEWFILTERS_H
