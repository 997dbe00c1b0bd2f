// A compiled filter program and the state of the message it is evaluated for.
#ifndef MODULES_FILTERS_FILTERRULEIMPL_H
#define MODULES_FILTERS_FILTERRULEIMPL_H

#include "FilterRule.h"
#include "FilterValue.h"

#include <wx/log.h>
#include <wx/string.h>

class Message;
class SyntaxNode;
class ZInterface;
class ZModuleCommon;

class FilterRuleImpl : public FilterRule
{
public:
   /// What the program did to the message being evaluated.
   enum
   {
      Action_Copy = 1,
      Action_Delete = 2,
      Action_Expunge = 4
   };

   /// Which header functions the program calls.
   enum
   {
      Uses_To = 1,
      Uses_Recipients = 2,
      Uses_HeaderLine = 4,
      Uses_Header = 8
   };

   /// Compiles the program, showing its errors through zif. The module (may be
   /// null) is kept alive as long as the rule.
   FilterRuleImpl(const wxString& program, ZInterface *zif, ZModuleCommon *module);

   /// Whether the program compiled.
   bool IsOk() const { return m_program != nullptr; }

   int Apply(MailFolder *mf, UIdArray& uids) override;

   /// Evaluates the program once for the message (of the folder, which may be
   /// null), after clearing the actions and the destination.
   Value Evaluate(Message *msg, MailFolder *folder, UIdType uid);

   /// A text of one expression read as the program's conditions are (for tests
   /// and measurements); null after its errors were shown. The caller owns it.
   SyntaxNode *ParseExpression(const wxString& text);
   /// Evaluates a tree made by ParseExpression() as Evaluate() does the program.
   Value Evaluate(const SyntaxNode *node, Message *msg, MailFolder *folder, UIdType uid);

   int GetActionFlags() const { return m_actions; }
   const wxString& GetDestination() const { return m_destination; }
   bool Uses(int what) const { return (m_uses & what) != 0; }

   // the context the built-in functions work in; no new references
   Message *GetMessage() const { return m_message; }
   MailFolder *GetFolder() const { return m_folder; }
   UIdType GetUId() const { return m_uid; }
   ZInterface *GetZInterface() const { return m_zif; }

   /// Copy to that folder, dropping the actions marked so far.
   void SetCopy(const wxString& folderName);
   void SetDelete() { m_actions |= Action_Delete; }
   void SetExpunge() { m_actions |= Action_Expunge; }
   void SetUses(int what) { m_uses |= what; }

   /// A box titled "Filters output".
   void MessageBox(const wxString& text);
   /// "Filters: " and the text, at that level.
   void Log(const wxString& text, wxLogLevel level);

   /// A parse error: a box titled "Parse error!" with the message, the position
   /// and the program split there.
   void Error(const wxString& message, size_t pos, const wxString& program);

protected:
   ~FilterRuleImpl() override;

private:
   /// The program's tree, or null after its errors were reported.
   SyntaxNode *Parse(const wxString& program);

   ZModuleCommon *m_module;
   ZInterface *m_zif;
   SyntaxNode *m_program;

   UIdType m_uid;
   Message *m_message;
   MailFolder *m_folder;
   int m_actions;
   wxString m_destination;
   int m_uses;
};

/// The text with its leading "@file" lines replaced by the files' contents, read
/// from the "filters" directory of the user directory. Names that would leave
/// it, files already included and inclusion beyond 8 levels are refused with a
/// warning.
wxString ExpandIncludes(const wxString& program);

/// The directory included files are read from; empty when there is no user
/// directory.
wxString FilterIncludeDirectory();

#endif // MODULES_FILTERS_FILTERRULEIMPL_H
