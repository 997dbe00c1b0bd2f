// The editor of a composer's text, made by a module of interface
// "MessageEditor", and the parts its content is exported as.
#ifndef MESSAGEEDITOR_H
#define MESSAGEEDITOR_H

#include "MimeType.h"
#include "ZModule.h"
#include "ZObject.h"

#include <wx/string.h>

#include <cstddef>

class Composer;
class ComposerOptions;
class Profile;
class wxBitmap;
class wxPoint;
class wxWindow;

/// One piece of the content: the text or an attachment. Counted; made with a
/// count of 1.
class EditorContentPart : public ZObjectRC
{
public:
   enum Type
   {
      Type_None,
      Type_File,     // read from a local file when the message is built
      Type_Data,     // held in memory
      Type_Text      // the text of the message
   };

   EditorContentPart() { }
   /// A text part.
   EditorContentPart(const wxString& text, int encoding)
      : m_encoding(encoding) { SetText(text); }

   void SetFile(const wxString& path);
   /// Takes over the buffer, which must come from malloc().
   void SetData(void *data, size_t size, const wxString& name = wxString(),
                const wxString& fileName = wxString());
   void SetText(const wxString& text);
   void SetMimeType(const wxString& type) { m_mimeType.Assign(type); }
   void SetName(const wxString& name) { m_name = name; }
   /// Only the label of a data part; a file part reads it.
   void SetFileName(const wxString& name) { m_fileName = name; }
   void SetDisposition(const wxString& disposition) { m_disposition = disposition; }

   Type GetType() const { return m_type; }
   const void *GetData() const { return m_data; }
   size_t GetSize() const { return m_size; }
   const wxString& GetFileName() const { return m_fileName; }
   const wxString& GetName() const { return m_name; }
   const wxString& GetDisposition() const { return m_disposition; }
   const wxString& GetText() const { return m_text; }
   const MimeType& GetMimeType() const { return m_mimeType; }
   int GetEncoding() const { return m_encoding; }

protected:
   ~EditorContentPart() override;

private:
   Type m_type = Type_None;
   void *m_data = nullptr;
   size_t m_size = 0;
   wxString m_fileName, m_name, m_disposition, m_text;
   MimeType m_mimeType;
   int m_encoding = -1;
};

/// The editor of one composer, deleted by it.
class MessageEditor
{
public:
   enum InsertMode
   {
      Insert_Append,
      Insert_Replace,   // the whole text; marks the editor modified
      Insert_AtCursor
   };

   virtual void Create(Composer *composer, wxWindow *parent) = 0;
   virtual void OnOptionsChange() = 0;
   /// The last step before the text is used; false stops the caller.
   virtual bool FinishWork() = 0;
   virtual ~MessageEditor() { }
   virtual wxWindow *GetWindow() const = 0;
   virtual bool IsModified() const = 0;
   virtual bool IsEmpty() const = 0;
   virtual int GetTextLength() const = 0;
   virtual void Clear() = 0;
   virtual void Enable(bool enable) = 0;
   virtual void ResetDirty() = 0;
   /// -1: none chosen.
   virtual void SetEncoding(int encoding) = 0;
   virtual void Copy() = 0;
   virtual void Cut() = 0;
   virtual void Paste() = 0;
   virtual bool Print() = 0;
   virtual void PrintPreview() = 0;
   virtual void MoveCursorTo(int x, int y) = 0;
   virtual void MoveCursorBy(int dx, int dy) = 0;
   virtual void SetFocus() = 0;
   /// Takes over the caller's reference of the part.
   virtual void InsertAttachment(const wxBitmap& icon, EditorContentPart *part) = 0;
   virtual void InsertText(const wxString& text, InsertMode mode) = 0;
   /// Starts an export; every part returned carries a reference for the caller.
   virtual EditorContentPart *GetFirstPart() = 0;
   /// The next part of the export, null at its end.
   virtual EditorContentPart *GetNextPart() = 0;
   virtual void ShowAttachmentProperties(EditorContentPart *part);
   virtual void ShowAttachmentMenu(EditorContentPart *part, const wxPoint& pt);

   void OnFirstTimeModify();
   bool OnFirstTimeFocus();
   const ComposerOptions *GetOptions() const;
   Profile *GetProfile() const;
   Composer *GetComposer() const { return m_composer; }

protected:
   Composer *m_composer = nullptr;
};

/// The module of interface "MessageEditor".
class MessageEditorFactory : public ZModule
{
public:
   explicit MessageEditorFactory(ZInterface *zif = nullptr) : ZModule(zif) { }
   /// A new editor, owned by the caller.
   virtual MessageEditor *CreateEditor() = 0;
};

/// The creation functions of the modules "BareBonesEditor" and "LayoutEditor".
ZModule *BareBonesEditor_Create(int major, int minor, int release, ZInterface *zif,
                                int *errorCode);
ZModule *LayoutEditor_Create(int major, int minor, int release, ZInterface *zif,
                             int *errorCode);

/// Gives a module of the built-in list, registered before its code was linked
/// in, the creation function that makes it (defined with the built-in list).
void ZModule_SetBuiltinCreateFunc(const wxString& name, ZModuleCreateFunc create);

#endif // MESSAGEEDITOR_H
