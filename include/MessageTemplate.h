// Message templates: the small language of literal text and "$" variables, the
// stored templates of each kind, and the helpers that the template variables
// share (quoting the original, file names, commands).
#ifndef MESSAGETEMPLATE_H
#define MESSAGETEMPLATE_H

#include "Message.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class Profile;

// ----------------------------------------------------------------------------
// the language
// ----------------------------------------------------------------------------

/// Receives the expanded text, piece by piece, in order.
class MessageTemplateSink
{
public:
   /// The return value is not looked at.
   virtual bool Output(const wxString& text) = 0;
   virtual ~MessageTemplateSink() { }
};

/// Gives the values of the variables. Category and name come as written. False
/// with an empty value: the variable is unknown (the parser says so); false with
/// a value: the expander has reported its own error.
class MessageTemplateVarExpander
{
public:
   virtual bool Expand(const wxString& category, const wxString& name,
                       const wxArrayString& arguments, wxString *value) const = 0;
   virtual ~MessageTemplateVarExpander() { }
};

/// Collects the whole text.
class StringTemplateSink : public MessageTemplateSink
{
public:
   bool Output(const wxString& text) override { m_text += text; return true; }
   const wxString& GetText() const { return m_text; }

private:
   wxString m_text;
};

/// One expansion of one template text.
class MessageTemplateParser
{
public:
   /// The file name is only used in the warnings; the expander may be null,
   /// and then only the syntax is checked.
   MessageTemplateParser(const wxString& text, const wxString& filename,
                         const MessageTemplateVarExpander *expander);

   /// Expands the whole text into the sink; false at the first error, after a
   /// warning (what the sink got by then is to be thrown away).
   bool Parse(MessageTemplateSink& sink);

   /// Expands the variable whose "$" is at pos, leaving pos behind it and the
   /// aligned value in value.
   bool ExpandTemplate(size_t& pos, wxString& value);

   enum WordMode { Word_Name, Word_Delimited };
   /// The word at pos, up to the closing character (or, for a name, the first
   /// character that is neither a letter nor a digit); pos is left behind it.
   wxString ExtractWord(size_t& pos, wxUniChar closing, WordMode mode);

private:
   // the character at pos, 0 at the end of the text
   wxUniChar At(size_t pos) const { return pos < m_text.length() ? m_text[pos] : wxUniChar(0); }
   int Column(size_t pos) const { return static_cast<int>(pos - m_lineStart); }
   bool ReadArguments(size_t& pos, wxUniChar closing, wxArrayString& args);

   const MessageTemplateVarExpander *m_expander;
   wxString m_text;
   wxString m_filename;
   int m_line = 1;
   size_t m_lineStart = 0;

   MessageTemplateParser(const MessageTemplateParser&) = delete;
   MessageTemplateParser& operator=(const MessageTemplateParser&) = delete;
};

/// The text expanded with the expander, or empty when it has an error.
wxString ExpandTemplateText(const wxString& text, const MessageTemplateVarExpander& expander);

// ----------------------------------------------------------------------------
// kinds and storage
// ----------------------------------------------------------------------------

enum TemplateKind
{
   TemplateKind_NewMessage,
   TemplateKind_NewArticle,
   TemplateKind_Reply,
   TemplateKind_Followup,
   TemplateKind_Forward,
   TemplateKind_Max
};

/// "NewMessage" ... "Forward"; empty for other values.
wxString GetTemplateKindName(int kind);
/// "Template_" and the kind name: the option choosing a profile's template.
wxString GetTemplateOptionKey(int kind);
/// The profile holding the templates of the kind, with a reference; null when
/// it cannot be made.
Profile *GetTemplateProfile(int kind);
/// "Standard" first, then the stored names.
wxArrayString GetTemplateNames(int kind);
/// The stored text, read literally, or the built-in one when it is empty.
wxString GetTemplateValue(int kind, const wxString& name);
/// The text of the template that the profile chooses for the kind.
wxString GetMessageTemplate(int kind, const Profile *profile);
/// Whether the name can be stored: one entry of the kind's group (not empty,
/// not "." or "..", without "/"); false after an error when it cannot.
bool CheckTemplateName(const wxString& name);
/// Stores the text and, with a profile, makes it that profile's choice; false,
/// after an error, for a name that cannot be stored.
bool SetTemplateValue(const wxString& name, const wxString& text, int kind,
                      Profile *profile = nullptr);
bool DeleteTemplate(int kind, const wxString& name);

// ----------------------------------------------------------------------------
// what the template variables share
// ----------------------------------------------------------------------------

/// Where a choice made while a message is composed is remembered (wrapping
/// switched off, the signature file chosen): a composer's own profile is a
/// temporary one that goes with its window, so its parent then. The caller
/// releases the reference returned (null for none).
Profile *GetLastingProfile(Profile *profile);
/// Writes the number where GetLastingProfile() says.
void WriteLastingEntry(Profile *profile, const wxString& key, long value);
void WriteLastingEntry(Profile *profile, const wxString& key, const wxString& value);
/// The quote prefix of a reply to the message: its "X-Attribution" or the
/// sender's initials when the options say so, then "ReplyQuote".
wxString GetReplyPrefix(const Message *message, Profile *profile);
/// Every line of the text behind the prefix, re-wrapped when "WrapQuoted" says
/// so; a margin not wider than the prefix is reported and switched off.
wxString ExpandOriginalText(const wxString& text, const wxString& prefix, Profile *profile);
/// The text quoted for a reply to the message; empty without either.
wxString QuoteText(const wxString& text, Profile *profile, const Message *message);

/// The personal names of the addresses, each cut at its last space into the
/// part before (first) or after it, joined with ", ".
wxString GetNamePart(const wxString& addresses, bool first);
/// The personal name of the message's first address of that kind, empty when
/// there is none.
wxString GetFirstAddressName(const Message *message, MessageAddressType type);
/// The part of one personal name before (first) or after its last space; a
/// name without a space is both.
wxString SplitNamePart(const wxString& name, bool first);
/// A template's file: an absolute name as it is, else under the user's then
/// the global template directory.
wxString GetTemplateFileName(const wxString& name);
/// Bytes as text: a byte-order mark says how, else UTF-8 when valid, else
/// ISO 8859-1.
wxString DecodeTextBytes(const char *data, size_t length);
/// The whole file as text; false with "?" when it cannot be read.
bool ReadTextFile(const wxString& filename, wxString *text);
/// Whether the text reads the headers of the message being composed.
bool TemplateUsesMessageCategory(const wxString& text);
/// Runs the program of the command without a shell: the command is split into
/// words once, each argument added as one more word; its output, decoded, is
/// the text. False (after an error) when it cannot start or exits with
/// another status than 0.
bool RunTemplateCommand(const wxString& command, const wxArrayString& arguments,
                        wxString *output);

#endif // MESSAGETEMPLATE_H
