// What every message editor shares: the content parts, the calls back into the
// composer and the attachment hooks.
#include "MessageEditor.h"

#include "Composer.h"
#include "gui/compose/ComposeAttach.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/window.h>

#include <cstdlib>

// ----------------------------------------------------------------------------
// EditorContentPart
// ----------------------------------------------------------------------------

EditorContentPart::~EditorContentPart()
{
   // The part owns its buffer, and because it is released with free() it must come from malloc()
   // or a relative, never from new.
   free(m_data);
}

void EditorContentPart::SetFile(const wxString& path)
{
   m_fileName = m_name = path;
   m_type = Type_File;
   // A disposition set beforehand wins; the default only fills an empty one.
   if ( m_disposition.empty() )
      m_disposition = "ATTACHMENT";
}

void EditorContentPart::SetData(void *data, size_t size, const wxString& name,
                                const wxString& fileName)
{
   // Handing in the buffer the part already holds, say with a new size, must not free it, or
   // m_data would dangle.
   if ( m_data != data )
      free(m_data);
   m_data = data;
   m_size = size;
   m_type = Type_Data;
   // With name "a" and fileName "b" the part ends up with m_name "a" and m_fileName "b"; a single
   // non-empty one of the two fills both fields.
   if ( !name.empty() )
      m_name = m_fileName = name;
   if ( !fileName.empty() )
   {
      m_fileName = fileName;
      if ( name.empty() )
         m_name = fileName;
   }
   if ( m_disposition.empty() )
      m_disposition = "ATTACHMENT";
}

void EditorContentPart::SetText(const wxString& text)
{
   m_mimeType.Assign("TEXT/PLAIN");
   m_type = Type_Text;
   m_text = text;
   // Unlike SetFile() and SetData(), this overrides whatever disposition was set before.
   m_disposition = "INLINE";
}

// ----------------------------------------------------------------------------
// MessageEditor
// ----------------------------------------------------------------------------

void MessageEditor::OnFirstTimeModify()
{
   if ( m_composer )
      m_composer->OnFirstTimeModify();
}

bool MessageEditor::OnFirstTimeFocus()
{
   // Without a composer the answer is false.
   return m_composer && m_composer->OnFirstTimeFocus();
}

const ComposerOptions *MessageEditor::GetOptions() const
{
   return m_composer ? m_composer->GetOptions() : nullptr;
}

Profile *MessageEditor::GetProfile() const
{
   return m_composer ? m_composer->GetProfile() : nullptr;
}

void MessageEditor::ShowAttachmentProperties(EditorContentPart *part)
{
   wxCHECK_RET( part, "no attachment to show properties for" );

   AttachmentMenu::ShowAttachmentProperties(GetWindow(), part);
}

void MessageEditor::ShowAttachmentMenu(EditorContentPart *part, const wxPoint& pt)
{
   wxCHECK_RET( part, "no attachment to show menu for in ShowAttachmentMenu" );

   // A part without a file name gets no menu at all.
   if ( part->GetFileName().empty() )
      return;

   wxWindow *window = GetWindow();
   wxCHECK_RET( window, "can't show attachment menu without parent window" );

   // The menu can live on the stack because PopupMenu() returns only after it is dismissed.
   AttachmentMenu menu(window, part);
   window->PopupMenu(&menu, pt);
}
