// Expanding a template into a composer: the variables a composer template
// knows and the sink that collects the text, the cursor mark and the
// attachments before they go into the composer.
#ifndef GUI_COMPOSETEMPLATE_H
#define GUI_COMPOSETEMPLATE_H

#include "MessageTemplate.h"

#include <cstddef>
#include <vector>

class Composer;
class Message;
class Profile;

/// Collects the expansion for one composer.
class ExpansionSink : public MessageTemplateSink
{
public:
   ExpansionSink() { }
   ~ExpansionSink() override;

   bool Output(const wxString& text) override;
   /// The cursor goes where the text is now.
   void RememberCursorPosition() { m_cursorSet = true; }
   /// Takes over the buffer, which must come from malloc().
   void InsertAttachment(void *data, size_t length, const wxString& mimetype,
                         const wxString& filename);
   /// The texts and attachments in order, then the cursor; the text does not
   /// count as a change by the user.
   void InsertTextInto(Composer& composer);

   int GetCursorX() const { return m_x; }
   int GetCursorY() const { return m_y; }

private:
   struct AttachmentInfo
   {
      void *data;
      size_t length;
      wxString mimetype, filename;
   };

   bool m_cursorSet = false;
   int m_x = 0, m_y = 0;
   wxString m_text;
   std::vector<wxString> m_texts;
   std::vector<AttachmentInfo> m_attachments;

   ExpansionSink(const ExpansionSink&) = delete;
   ExpansionSink& operator=(const ExpansionSink&) = delete;
};

/// The variables of a composer template.
class VarExpander : public MessageTemplateVarExpander
{
public:
   /// The profile defaults to the global one; the message may be null.
   VarExpander(ExpansionSink& sink, Composer& composer, Profile *profile,
               Message *original, const wxString& originalText);
   ~VarExpander() override;

   bool Expand(const wxString& category, const wxString& name,
               const wxArrayString& arguments, wxString *value) const override;

   /// The signature as "$signature" inserts it, possibly empty.
   wxString GetSignature() const;

private:
   bool ExpandMisc(const wxString& name, wxString *value) const;
   bool ExpandMessage(const wxString& name, wxString *value) const;
   bool ExpandOriginal(const wxString& name, wxString *value) const;
   bool ExpandFile(const wxString& name, const wxArrayString& args, wxString *value) const;
   bool ExpandAttach(const wxString& name, const wxArrayString& args, wxString *value) const;
   bool ExpandCommand(const wxString& name, const wxArrayString& args, wxString *value) const;
   bool SetHeaderValue(const wxString& name, const wxArrayString& args, wxString *value) const;
   void GetOriginalText(bool quote, wxString *value) const;
   // the file of a "file" or "attach" variable, asked for when told to
   wxString ResolveFile(const wxString& name, const wxArrayString& args,
                        const wxString& question) const;

   ExpansionSink& m_sink;
   Composer& m_composer;
   Profile *m_profile;
   Message *m_original;
   wxString m_originalText;

   VarExpander(const VarExpander&) = delete;
   VarExpander& operator=(const VarExpander&) = delete;
};

/// Expands the text into the composer; false (nothing inserted) on an error,
/// which has been reported.
bool ExpandComposerTemplate(Composer& composer, Profile *profile, const wxString& text,
                            Message *original, const wxString& originalText);

/// The template text with everything before its last quoting variable cut off,
/// for a reply made without the original text.
wxString CutOffQuotedPart(const wxString& text);

#endif // GUI_COMPOSETEMPLATE_H
