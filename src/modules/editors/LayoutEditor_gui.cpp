// The rich text editor: the message in a layout window, where each attachment
// is an icon in the text carrying its part, so that the export gives the text
// and the attachments in the order they stand.
#include "MessageEditor.h"

#include "Composer.h"
#include "Options.h"
#include "Profile.h"
#include "gui/compose/ComposeView.h"
#include "gui/layout/wxlparser.h"
#include "gui/layout/wxlprint.h"
#include "gui/layout/wxlwindow.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

namespace
{

// Keeps the message as a layout list inside a window and turns it into parts only when they are
// asked for. InsertAttachment() hangs a part on an icon as user data; GetFirstPart() opens a walk
// over the document and GetNextPart() carries it on until it answers null, which closes it. One
// walk can be open at a time, its state being held in the editor. Focus, key and mouse events go
// from the window back to the editor, which acts on the parts or calls its base class. Create()
// has to come before editing, printing or the walk.
class LayoutEditor;

// The user data of one attachment icon: the part and the label shown while
// the mouse is over it.
class LayoutEditData : public wxLayoutObject::UserData
{
public:
   // takes over the caller's reference of the part
   explicit LayoutEditData(EditorContentPart *part) : m_part(part)
   {
      // A part named a.png of type image/png is labelled "a.png [image/png]"; without a file name
      // only the bracketed type is left, with no space before it.
      wxString label = part->GetFileName();
      if ( !label.empty() )
         label += ' ';
      label << '[' << part->GetMimeType().GetFull() << ']';
      SetLabel(label);
   }

   /// The part with a reference for the caller.
   EditorContentPart *GetContentPart() const
   {
      // Each call has to be matched by one DecRef(): OnObjectCommand() does it itself,
      // GetNextPart() leaves it to its caller.
      m_part->IncRef();
      return m_part;
   }

protected:
   // Protected, so outside code can't delete the data directly and has to go through DecRef(). The
   // part's reference taken over by the constructor ends here.
   ~LayoutEditData() override { m_part->DecRef(); }

private:
   EditorContentPart *m_part;
};

class wxComposerLayoutWindow : public wxLayoutWindow
{
public:
   wxComposerLayoutWindow(LayoutEditor *editor, wxWindow *parent);

private:
   void OnFocus(wxFocusEvent& event);
   void OnKeyDown(wxKeyEvent& event);
   void OnMouseCommand(wxCommandEvent& event);

   // Not owned: the editor makes this window and deletes it in its own destructor.
   LayoutEditor *m_editor;
   bool m_firstTimeFocus = true;
   // Cleared by the first key, or earlier when OnFirstTimeFocus() answers true; after that
   // OnFirstTimeModify() is not called from here.
   bool m_firstTimeModify = true;
};

// The window is null until Create(). The length, emptiness and modified queries and ResetDirty()
// allow for that; the methods that edit, print or start a walk use the window unchecked.
class LayoutEditor : public MessageEditor
{
public:
   ~LayoutEditor() override
   {
      // the document goes with the window, its icons release their parts
      delete m_window;
      // Still set only if a walk was left before GetNextPart() answered null.
      delete m_exportStatus;
   }

   void Create(Composer *composer, wxWindow *parent) override
   {
      m_composer = composer;
      m_window = new wxComposerLayoutWindow(this, parent);
      Enable(true);
      m_window->SetCursorVisibility(1);
      // Gives the new document its font and colours from the composer's options, besides emptying
      // it.
      Clear();

      // Without a profile the options' defaults are used, so margin and wrapping are set in either
      // case.
      Profile *profile = GetProfile();
      m_window->SetWrapMargin(profile ? GetNumericOptionValue(profile, ZOPT_WrapMargin)
                                      : GetNumericOptionDefault(ZOPT_WrapMargin));
      m_window->SetAutoWrap(profile ? GetNumericOptionValue(profile, ZOPT_AutoWrap) != 0
                                    : GetNumericOptionDefault(ZOPT_AutoWrap) != 0);
      // The cast gives null when the top-level parent is a dialog, say, and the window then gets
      // no status bar.
      if ( wxFrame *frame = dynamic_cast<wxFrame *>(wxGetTopLevelParent(parent)) )
         m_window->SetStatusBar(frame->GetStatusBar(), 0, 1);
   }

   void OnOptionsChange() override { }
   bool FinishWork() override { return true; }
   wxWindow *GetWindow() const override { return m_window; }
   bool IsModified() const override { return m_window && m_window->IsModified(); }
   void ResetDirty() override { if ( m_window ) m_window->SetModified(false); }

   int GetTextLength() const override
   {
      int length = 0;
      // Attachments add nothing and a line end counts as two characters: "ab", a line end and "c"
      // make 2 + 2 + 1 = 5. Before Create() nothing is visited and the length is 0.
      ForEachText([&length](const wxString& text) { length += int(text.length()); return true; });
      return length;
   }

   // what GetTextLength() == 0 says, without exporting a long message: a
   // second line brings a line end, else the first line's text decides
   bool IsEmpty() const override
   {
      if ( !m_window )
         return true;
      wxLayoutList *llist = m_window->GetLayoutList();
      if ( llist->GetNumberOfLines() > 1 )
         return false;
      const wxLayoutLine *line = llist->GetFirstLine();
      if ( !line )
         return true;
      for ( const wxLayoutObject *obj : line->GetObjects() )
      {
         // The cast is null for icons, so a single line holding only attachments still counts as
         // empty.
         const auto *text = dynamic_cast<const wxLayoutObjectText *>(obj);
         if ( text && !text->GetText().empty() )
            return false;
      }
      return true;
   }

   void Clear() override
   {
      const ComposerOptions *options = GetOptions();
      // A null pointer stands for a colour that is not set, and is passed on as such.
      const wxColour *fg = options && options->m_fg.IsOk() ? &options->m_fg : nullptr;
      const wxColour *bg = options && options->m_bg.IsOk() ? &options->m_bg : nullptr;
      // A font description wins if it yields a valid font. Otherwise family and size are taken one
      // by one, each with its own fallback: family -1 and size 0 give a 12 point roman font.
      wxFont font;
      if ( options && !options->m_fontDesc.empty() )
         font = options->GetFont();
      if ( font.IsOk() )
         m_window->Clear(font, fg, bg);
      else
         m_window->Clear(options && options->m_fontFamily != -1 ? options->m_fontFamily
                                                               : int(wxFONTFAMILY_ROMAN),
                         options && options->m_fontSize > 0 ? options->m_fontSize : 12,
                         wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, 0, fg, bg);
   }

   void Enable(bool enable) override { m_window->SetEditable(enable); }

   void SetEncoding(int encoding) override
   {
      wxLayoutList *llist = m_window->GetLayoutList();
      llist->SetFontEncoding(encoding);
      llist->GetDefaultStyleInfo().m_Encoding = encoding;
      m_window->Refresh();
   }

   void Copy() override { m_window->Copy(true, false, false); m_window->Refresh(); }
   void Cut() override { m_window->Cut(false, false); m_window->Refresh(); }
   void Paste() override { m_window->Paste(false, false); m_window->Refresh(); }
   bool Print() override { return wxLayoutPrint(m_window, m_window->GetLayoutList()); }
   void PrintPreview() override { wxLayoutPrintPreview(m_window->GetLayoutList()); }

   void MoveCursorTo(int x, int y) override
   {
      m_window->GetLayoutList()->MoveCursorTo(wxPoint(x, y));
      m_window->ScrollToCursor();
   }

   void MoveCursorBy(int dx, int dy) override
   {
      wxLayoutList *llist = m_window->GetLayoutList();
      // The line is changed first, so dx counts from the place reached on the new line, not on the
      // old one.
      llist->MoveCursorVertically(dy);
      llist->MoveCursorHorizontally(dx);
      m_window->ScrollToCursor();
   }

   void SetFocus() override { m_window->SetFocus(); }

   // Takes over the caller's reference of the part by way of LayoutEditData, so the caller must
   // not release it after a successful call.
   void InsertAttachment(const wxBitmap& icon, EditorContentPart *part) override
   {
      wxCHECK_RET( part, "no part to insert" );
      // a type's icon can be far larger than a line of text
      wxBitmap bmp = icon;
      // Both sides are set to 32 whatever the proportions: 64 by 48 becomes 32 by 32, while 32 by
      // 32 or less stays as it is. An invalid bitmap is not converted, as it has no image to
      // scale.
      if ( bmp.IsOk() && (bmp.GetWidth() > 32 || bmp.GetHeight() > 32) )
         bmp = wxBitmap(bmp.ConvertToImage().Rescale(32, 32, wxIMAGE_QUALITY_HIGH));
      wxLayoutObjectIcon *obj = new wxLayoutObjectIcon(bmp);
      LayoutEditData *data = new LayoutEditData(part);
      obj->SetUserData(data);
      // Drops the creator's reference, so that the data, and with it the part, lives as long as
      // the icon keeps it.
      data->DecRef();
      m_window->GetLayoutList()->Insert(obj);
      m_window->SetModified();
      // The layout has to be worked out before scrolling, which relies on the cursor's new
      // position.
      m_window->DoLayout();
      m_window->ScrollToCursor();
      m_window->Refresh();
   }

   // Insert_Replace swaps the text but keeps the attachments: copies of the icons are set aside,
   // the list is emptied, the text imported and the icons put after it. Any other mode just
   // imports the text into the document as it stands.
   void InsertText(const wxString& textOrig, InsertMode mode) override
   {
      wxLayoutList *llist = m_window->GetLayoutList();
      wxString text = textOrig;
      wxLayoutList *icons = nullptr;
      if ( mode == Insert_Replace )
      {
         // a last line end would leave an empty line before the icons
         if ( text.EndsWith("\n") )
         {
            // Only one line end goes: "Hello\r\n" becomes "Hello", but "Hello\n\n" keeps its first
            // "\n".
            text.RemoveLast();
            if ( text.EndsWith("\r") )
               text.RemoveLast();
         }

         icons = new wxLayoutList;
         wxLayoutExportStatus status(llist);
         while ( wxLayoutExportObject *item = wxLayoutExport(&status, WXLO_EXPORT_MODE_OBJECTS) )
         {
            // Copied because the exported item refers to the document's own object, which Empty()
            // removes below. The old text and its line breaks are not collected.
            if ( item->type == WXLO_EXPORTED_OBJECT &&
                 item->content.object->GetType() == WXLO_TYPE_ICON )
               icons->Insert(item->content.object->Copy());
            delete item;
         }
         llist->Empty();
         // a new document is shown from its top: what the old one had
         // scrolled to would be measured for nothing
         m_window->Scroll(0, 0);
      }

      wxLayoutImportText(llist, text);
      // This makes IsModified() answer true; a caller for whom the text is no change has to call
      // ResetDirty() afterwards.
      m_window->SetModified();
      m_window->SetDirty();

      if ( icons )
      {
         // the attachments follow the new text, in their old order
         wxLayoutExportStatus status(icons);
         // The icons are copied once more, since the helper list goes away with its own objects
         // after the loop.
         while ( wxLayoutExportObject *item = wxLayoutExport(&status, WXLO_EXPORT_MODE_OBJECTS) )
         {
            if ( item->type == WXLO_EXPORTED_LINEBREAK )
               llist->LineBreak();
            else if ( item->type == WXLO_EXPORTED_OBJECT )
               llist->Insert(item->content.object->Copy());
            delete item;
         }
         delete icons;
      }

      m_window->DoLayout();
      m_window->ScrollToCursor();
      m_window->Refresh();
   }

   // Starts a walk, which must then be followed to its null before another can start. The first
   // part is simply the next one of a fresh status, so an empty export closes the walk at once.
   EditorContentPart *GetFirstPart() override
   {
      if ( m_exportStatus )
      {
         wxFAIL_MSG("GetNextPart() should be called, not GetFirstPart()");
         return nullptr;
      }
      m_exportStatus = new wxLayoutExportStatus(m_window->GetLayoutList());
      return GetNextPart();
   }

   EditorContentPart *GetNextPart() override
   {
      if ( !m_exportStatus )
      {
         wxFAIL_MSG("must call GetFirstPart() first!");
         return nullptr;
      }

      // Items that give no part, such as an icon without LayoutEditData, are passed over, so a
      // null after a proper start always means the end. If the export yields text, an attachment
      // and text, three calls give parts and the fourth gives null.
      for ( ;; )
      {
         wxLayoutExportObject *item = wxLayoutExport(m_exportStatus, WXLO_EXPORT_MODE_TEXT,
                                                     WXLO_EXPORT_CRLF);
         if ( !item )
         {
            // Resetting the status is what lets GetFirstPart() be called again.
            delete m_exportStatus;
            m_exportStatus = nullptr;
            return nullptr;
         }

         EditorContentPart *part = nullptr;
         if ( item->type == WXLO_EXPORTED_TEXT )
         {
            // A new part comes with its creator's reference and GetContentPart() adds one, so in
            // both cases the caller owns one reference to release.
            part = new EditorContentPart(*item->content.text, -1);
         }
         else if ( item->type == WXLO_EXPORTED_OBJECT &&
                   item->content.object->GetType() == WXLO_TYPE_ICON )
         {
            wxLayoutObject::UserData *u = item->content.object->GetUserData();
            if ( LayoutEditData *data = dynamic_cast<LayoutEditData *>(u) )
               part = data->GetContentPart();
            // The test is on u, not on data, because user data of another class has to be released
            // too. The part found above has its own reference and stays valid.
            if ( u )
               u->DecRef();
         }
         delete item;
         if ( part )
            return part;
      }
   }

   // the mouse on an object of the document
   void OnObjectCommand(int id, wxLayoutObject *obj)
   {
      wxLayoutObject::UserData *u = obj ? obj->GetUserData() : nullptr;
      LayoutEditData *data = dynamic_cast<LayoutEditData *>(u);
      if ( data && (id == WXLOWIN_MENU_LDOWN || id == WXLOWIN_MENU_RCLICK) )
      {
         // This reference keeps the part alive while the properties or the menu are shown, even if
         // its icon should go meanwhile. Commands with other ids, such as mouse moves, do nothing
         // here.
         EditorContentPart *part = data->GetContentPart();
         if ( id == WXLOWIN_MENU_LDOWN )
            ShowAttachmentProperties(part);
         else
            ShowAttachmentMenu(part, m_window->GetClickPosition());
         part->DecRef();
      }
      if ( u )
         u->DecRef();
   }

private:
   // Calls the function with each text item of the export (CR LF line ends)
   // until it answers false.
   template <class F>
   void ForEachText(F f) const
   {
      if ( !m_window )
         return;
      wxLayoutExportStatus status(m_window->GetLayoutList());
      while ( wxLayoutExportObject *item = wxLayoutExport(&status, WXLO_EXPORT_MODE_TEXT,
                                                          WXLO_EXPORT_CRLF) )
      {
         // The function runs for text items only; others let the walk go on. The answer is stored
         // first so that the item is freed before the loop is left, hence the function must not
         // keep a reference to the text.
         const bool more = item->type != WXLO_EXPORTED_TEXT || f(*item->content.text);
         delete item;
         if ( !more )
            break;
      }
   }

   wxComposerLayoutWindow *m_window = nullptr;
   // Set exactly while a walk is open, which is how GetFirstPart() and GetNextPart() detect calls
   // out of order.
   wxLayoutExportStatus *m_exportStatus = nullptr;
};

wxComposerLayoutWindow::wxComposerLayoutWindow(LayoutEditor *editor, wxWindow *parent)
   : wxLayoutWindow(parent), m_editor(editor)
{
   // mouse actions on objects come as commands, a right click elsewhere
   // opens the window's own menu
   SetSendEvents(true);
   Bind(wxEVT_SET_FOCUS, &wxComposerLayoutWindow::OnFocus, this);
   Bind(wxEVT_KEY_DOWN, &wxComposerLayoutWindow::OnKeyDown, this);
   // Binds the whole range of ids between these two; WXLOWIN_MENU_LDOWN has to lie within it for
   // left clicks to reach OnObjectCommand().
   Bind(wxEVT_MENU, &wxComposerLayoutWindow::OnMouseCommand, this, WXLOWIN_MENU_RCLICK,
        WXLOWIN_MENU_MOUSEMOVE);
}

void wxComposerLayoutWindow::OnFocus(wxFocusEvent& event)
{
   if ( m_firstTimeFocus )
   {
      // Cleared before the call, so that focus lost and regained during OnFirstTimeFocus() doesn't
      // call it a second time.
      m_firstTimeFocus = false;
      if ( m_editor->OnFirstTimeFocus() )
         m_firstTimeModify = false;
   }
   // Lets the base window handle the focus as well.
   event.Skip();
}

void wxComposerLayoutWindow::OnKeyDown(wxKeyEvent& event)
{
   if ( m_firstTimeModify )
   {
      m_firstTimeModify = false;
      // Runs before the key is handled, so the editor is told while the document is still without
      // the typed character.
      m_editor->OnFirstTimeModify();
   }
   // Without this the key would stop here and no character would be typed.
   event.Skip();
}

void wxComposerLayoutWindow::OnMouseCommand(wxCommandEvent& event)
{
   m_editor->OnObjectCommand(event.GetId(), static_cast<wxLayoutObject *>(event.GetClientData()));
}

class LayoutEditorFactory : public MessageEditorFactory
{
public:
   explicit LayoutEditorFactory(ZInterface *zif) : MessageEditorFactory(zif) { }

   // The editor comes without a window and is not usable until its Create() has run.
   MessageEditor *CreateEditor() override { return new LayoutEditor; }

   ZMODULE_DECLARE();
};

} // anonymous namespace

ZMODULE_DEFINE(LayoutEditorFactory, "LayoutEditor", "MessageEditor",
               wxTRANSLATE("Default message editor"), wxTRANSLATE("Default message editor"));

// Stands outside the anonymous namespace so that code elsewhere can reach the factory, whose name
// is local to this source.
ZModule *LayoutEditor_Create(int major, int minor, int release, ZInterface *zif,
                             int *errorCode)
{
   return LayoutEditorFactory::Create(major, minor, release, zif, errorCode);
}
