/*
 * Parses a filter program into a syntax tree once, in the constructor, and runs that tree on the
 * messages handed to Evaluate(). The message, folder, uid, actions and destination are members
 * shared by a whole run, so starting a run replaces what the last one left. The folder stays
 * referenced until the next run or the destructor, unlike the message.
 */
#include "FilterRuleImpl.h"

#include "FilterTree.h"

#include "MailFolder.h"
#include "Message.h"
#include "ZInterface.h"
#include "ZModule.h"

#include <wx/intl.h>

FilterRuleImpl::FilterRuleImpl(const wxString& program, ZInterface *zif,
                               ZModuleCommon *module)
   : m_module(module),
     m_zif(zif ? zif : ZInterface_Get()),
     m_program(nullptr),
     m_uid(UID_ILLEGAL),
     m_message(nullptr),
     m_folder(nullptr),
     m_actions(0),
     m_uses(0)
{
   if ( m_module )
      m_module->IncRef();
   m_program = Parse(program);
}

FilterRuleImpl::~FilterRuleImpl()
{
   SafeDecRef(m_folder);
   SafeDecRef(m_message);
   delete m_program;
   if ( m_module )
      m_module->DecRef();
}

Value FilterRuleImpl::Evaluate(Message *msg, MailFolder *folder, UIdType uid)
{
   return Evaluate(m_program, msg, folder, uid);
}

Value FilterRuleImpl::Evaluate(const SyntaxNode *node, Message *msg, MailFolder *folder,
                               UIdType uid)
{
   if ( !node )
      return Value();

   // Take the new references before dropping the old ones: if the same folder comes again,
   // releasing it first could destroy it.
   SafeIncRef(msg);
   SafeIncRef(folder);
   SafeDecRef(m_message);
   SafeDecRef(m_folder);
   m_message = msg;
   m_folder = folder;
   m_uid = uid;
   m_actions = 0;
   m_destination.clear();

   Value result = node->Evaluate();

   // the message is held only while it is evaluated
   SafeDecRef(m_message);
   m_message = nullptr;
   return result;
}

void FilterRuleImpl::SetCopy(const wxString& folderName)
{
   m_destination = folderName;
   m_actions = Action_Copy;
}

void FilterRuleImpl::MessageBox(const wxString& text)
{
   m_zif->Message(text, nullptr, _("Filters output"));
}

void FilterRuleImpl::Log(const wxString& text, wxLogLevel level)
{
   m_zif->Log(level, _("Filters: ") + text);
}
