// The plain text editor: a text control with paragraph formatting on one page
// of a notebook and the list of attachments on the other.
#include "MessageEditor.h"

#include "Composer.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZUI.h"
#include "gui/compose/ComposeView.h"
#include "gui/frame/MenuDefs.h"
#include "strutil.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace
{

// The text control and the notebook pass their events to the editor through a plain pointer, and
// the editor reads and changes them in turn, so each side needs the other's name. The window
// members that call the editor are therefore defined after its class is complete. A paragraph
// command goes from a button through the notebook to the editor, which parses the text anew in a
// BareBonesParagraph.
class BareBonesEditor;

// OnButton() and DoParagraphCommand() both switch on the button ids, so an id added here needs a
// case in each that handles it. List_Attachments restricts the list event bindings to the
// attachment list.
enum
{
   Button_WrapParagraph = 100,
   Button_WrapAll,
   Button_UnwrapParagraph,
   Button_UnwrapAll,
   Button_Attach = 200,
   Button_RemoveAll,
   List_Attachments
};

// the composer command that asks for a file to attach
const int ID_INSERT_FILE = 239;

// ----------------------------------------------------------------------------
// windows
// ----------------------------------------------------------------------------

class wxBareBonesTextControl : public wxTextCtrl
{
public:
   wxBareBonesTextControl(BareBonesEditor *editor, wxWindow *parent);

private:
   void OnFocus(wxFocusEvent& event);
   void OnKeyDown(wxKeyEvent& event);

   BareBonesEditor *m_editor;
   // Both flags only ever go from true to false, so each notification reaches the editor at most
   // once in the life of the control, even if the text is cleared in between.
   bool m_firstTimeFocus = true;
   bool m_firstTimeModify = true;
};

class wxBareBonesAttachments : public wxListView
{
public:
   explicit wxBareBonesAttachments(wxWindow *parent)
      : wxListView(parent, List_Attachments, wxDefaultPosition, wxDefaultSize,
                   wxLC_ICON | wxLC_SINGLE_SEL | wxBORDER_SUNKEN, wxDefaultValidator,
                   "listCtrl")
   {
      // AssignImageList() hands the image list over to the control, which deletes it. The 32x32
      // size is fixed here, and InsertAttachment() scales other icons to it.
      AssignImageList(new wxImageList(32, 32, true), wxIMAGE_LIST_NORMAL);
   }

   // The item data holds the pointer stored by InsertAttachment(), which may be null. The
   // reference count is not changed: the list keeps its reference, and a caller that wants to keep
   // the part needs its own.
   EditorContentPart *GetPart(long item) const
   {
      return reinterpret_cast<EditorContentPart *>(GetItemData(item));
   }
};

class wxBareBonesEditorNotebook : public wxNotebook
{
public:
   wxBareBonesEditorNotebook(BareBonesEditor *editor, wxWindow *parent);

   wxBareBonesTextControl *m_text = nullptr;
   wxBareBonesAttachments *m_list = nullptr;

private:
   void OnButton(wxCommandEvent& event);
   void OnItemActivated(wxListEvent& event);
   void OnItemRightClick(wxListEvent& event);
   void OnListKeyDown(wxListEvent& event);

   BareBonesEditor *m_editor;
};

// ----------------------------------------------------------------------------
// the paragraphs of the text
// ----------------------------------------------------------------------------

bool IsSignatureSeparator(const wxString& line)
{
   // The line has to come with its line end, since the comparison covers the whole string:
   // FindSignature() adds the "\n" that splitting removed.
   if ( line == "--\n" || line == "-- \n" || line == "--\r\n" || line == "-- \r\n" )
      return true;

   // A rule of at least 40 underscores with nothing else on the line counts too: 39 are rejected,
   // and so are 40 followed by a space.
   size_t n = 0;
   while ( n < line.length() && line[n] == '_' )
      n++;
   if ( n < 40 )
      return false;
   const wxString rest = line.substr(n);
   return rest == "\n" || rest == "\r\n";
}

// The lines of the control are read once and kept in step with every change
// made through here, so that walking 5000 lines does not ask the control for
// each one.
class BareBonesParagraph
{
public:
   BareBonesParagraph(wxTextCtrl *text, Profile *profile)
      : m_text(text)
   {
      m_margin = profile ? GetNumericOptionValue(profile, ZOPT_WrapMargin) : 75;
      // The margin is added to unsigned offsets and cast to size_t in GetWrapped(), where a
      // negative value would turn into a huge one.
      if ( m_margin < 1 )
         m_margin = 1;
      m_quote = profile ? GetOptionValue(profile, ZOPT_ReplyQuote).GetText()
                        : wxString("> ");

      const wxArrayString lines = wxSplit(text->GetValue(), '\n', '\0');
      m_lines.assign(lines.begin(), lines.end());
      if ( m_lines.empty() )
         m_lines.push_back(wxString());
      ComputeStarts(0);

      // the separator always ends the paragraph above it: what follows it is
      // the signature, never joined to the text
      FindSignature();
   }

   // The selection is the half-open range of lines from m_first to m_end, so equal bounds mean
   // that nothing is selected.
   bool HasParagraph() const { return m_first < m_end; }

   void SelectFirst()
   {
      m_first = FindLine(0, false);
      m_end = FindLine(m_first, true);
   }

   // The search resumes at m_end, which Replace() moves to the end of the new lines, so a
   // paragraph that has just been reformatted is not visited twice.
   void SelectNext()
   {
      m_first = FindLine(m_end, false);
      m_end = FindLine(m_first, true);
   }

   // A cursor on the blank line directly below a paragraph still selects that paragraph, as
   // happens after typing a final line end. On the first line, or below another blank line, a
   // blank line selects nothing.
   void SelectAtCursor()
   {
      const size_t y = LineOfPosition(m_text->GetInsertionPoint());
      if ( IsBlank(y) && (y == 0 || IsBlank(y - 1)) )
      {
         m_first = m_end = y;
         return;
      }

      m_first = y;
      // The climb also stops at the separator, so a cursor in the signature does not reach the
      // text above it.
      while ( m_first > 0 && m_first != m_signature && !IsBlank(m_first - 1) )
         m_first--;
      m_end = FindLine(m_first + 1, true);
   }

   // Reflows the selected paragraph from its unwrapped form, so short lines are joined as well as
   // long ones broken. A fully quoted paragraph is left alone, because joining its lines would put
   // quote marks in the middle of the text.
   void Wrap()
   {
      if ( HasParagraph() && !IsQuoted() )
         Replace(GetWrapped());
   }

   void Unwrap()
   {
      if ( HasParagraph() && !IsQuoted() )
         Replace(GetUnwrapped());
   }

   void WrapAll() { ForAll(&BareBonesParagraph::Wrap); }
   void UnwrapAll() { ForAll(&BareBonesParagraph::Unwrap); }

   // Compares the text with its reflowed form, so this is true for lines that are too short as
   // well as too long: with a margin of 75, "a\nb\n" needs wrapping because it would become "a
   // b\n".
   bool NeedsWrapping() const
   {
      return HasParagraph() && !IsQuoted() && GetText() != GetWrapped();
   }

   /// Whether any paragraph before the signature needs wrapping.
   bool AnyNeedsWrapping()
   {
      // Stops at the same limit as ForAll(), so that FinishWork() does not ask about a signature
      // that WrapAll() would leave alone. The walk moves the current selection.
      for ( SelectFirst(); HasParagraph() && m_first < m_signature; SelectNext() )
         if ( NeedsWrapping() )
            return true;
      return false;
   }

private:
   size_t LineCount() const { return m_lines.size(); }

   // Blank means without a visible character, so a line of spaces or tabs separates paragraphs
   // just like an empty one.
   bool IsBlank(size_t n) const
   {
      for ( wxUniChar c : m_lines[n] )
         if ( std::iswgraph(static_cast<wint_t>(c.GetValue())) )
            return false;
      return true;
   }

   // Returns the first line at or after from whose blankness matches, or LineCount() if there is
   // none, which makes the selection empty when no paragraph is left.
   size_t FindLine(size_t from, bool blank) const
   {
      for ( size_t n = from; n < LineCount(); n++ )
      {
         if ( IsBlank(n) == blank )
            return n;
         // When looking for the end of a paragraph, the separator counts as an end as well. The
         // test n > from lets a paragraph that begins with the separator itself extend beyond that
         // line instead of being empty.
         if ( blank && n == m_signature && n > from )
            return n;
      }
      return LineCount();
   }

   void FindSignature()
   {
      // Without a separator the signature index lies past the last line, so comparisons with it
      // let every paragraph through. The first separator wins, and later ones belong to the
      // signature.
      m_signature = LineCount();
      for ( size_t n = 0; n < LineCount(); n++ )
      {
         if ( IsSignatureSeparator(m_lines[n] + "\n") )
         {
            m_signature = n;
            break;
         }
      }
   }

   // The paragraphs change in the copy of the lines, and the control takes
   // the result once: thousands of lines would otherwise be edited in place
   // paragraph by paragraph.
   void ForAll(void (BareBonesParagraph::*func)())
   {
      m_deferred = true;
      m_changed = false;
      for ( SelectFirst(); HasParagraph(); SelectNext() )
      {
         if ( m_first >= m_signature )
            break;
         (this->*func)();
      }
      m_deferred = false;

      if ( m_changed )
      {
         // The starts and m_length were not updated during the deferred replacements. Both the
         // cursor limit and the reserved size below need the new length.
         ComputeStarts(0);
         // The cursor keeps its character offset, cut to the new length. SetValue() would
         // otherwise leave it at the start of the text, so it has to be read before that call.
         const long pos = std::min(m_text->GetInsertionPoint(), m_length);
         wxString all;
         all.reserve(m_length);
         for ( size_t n = 0; n < LineCount(); n++ )
         {
            if ( n )
               all += '\n';
            all += m_lines[n];
         }
         m_text->SetValue(all);
         // SetValue() resets the modified flag of the control, and without this the reformatting
         // would not show in IsModified().
         m_text->MarkDirty();
         m_text->SetInsertionPoint(pos);
      }
   }

   // One line without the prefix is enough to make the whole paragraph count as unquoted. With an
   // empty prefix every line would match and nothing could be wrapped, hence the early exit.
   bool IsQuoted() const
   {
      if ( m_quote.empty() )
         return false;
      for ( size_t n = m_first; n < m_end; n++ )
         if ( !m_lines[n].StartsWith(m_quote) )
            return false;
      return true;
   }

   long StartOf(size_t line) const
   {
      // The index just past the last line is valid here and gives the end of the text, as needed
      // when the paragraph is the last thing in it.
      return line < LineCount() ? m_starts[line] : m_length;
   }

   size_t LineOfPosition(long pos) const
   {
      const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
      return it == m_starts.begin() ? 0 : (it - m_starts.begin()) - 1;
   }

   // Recomputes the starts from one line on, relying on those before it being correct. Each line
   // takes its length plus one for the line end.
   void ComputeStarts(size_t from)
   {
      m_starts.resize(LineCount());
      long pos = from == 0 ? 0 : m_starts[from - 1] + m_lines[from - 1].length() + 1;
      for ( size_t n = from; n < LineCount(); n++ )
      {
         m_starts[n] = pos;
         pos += m_lines[n].length() + 1;
      }
      // The last line has no line end, so the one counted for it is taken off: "ab\ncd" leaves pos
      // at 6 and the length at 5.
      m_length = pos - 1;
   }

   wxString GetText() const
   {
      wxString text;
      for ( size_t n = m_first; n < m_end; n++ )
      {
         text += m_lines[n];
         // Only the last line of the whole text goes without a line end, so this string matches
         // exactly what lies between StartOf(m_first) and StartOf(m_end) in the control.
         if ( n + 1 < LineCount() )
            text += '\n';
      }
      return text;
   }

   wxString GetUnwrapped() const
   {
      wxString text = GetText();
      // The last character is left out of the loop because the line end that closes the paragraph
      // must survive: "a\nb\n" becomes "a b\n". The length does not change.
      const size_t last = text.empty() ? 0 : text.length() - 1;
      for ( size_t n = 0; n < last; n++ )
         if ( text[n] == '\n' )
            text[n] = ' ';
      return text;
   }

   // Returns how many characters from p go on the next line. The caller guarantees that more than
   // m_margin characters remain before l, the end of the paragraph without its line end.
   size_t GetBreakLength(const wxString& u, size_t p, size_t l) const
   {
      const size_t limit = p + m_margin;
      // The search includes the character at limit itself, so a line may be exactly m_margin
      // characters long when a space follows it.
      const size_t c = u.rfind(' ', limit);
      if ( c != wxString::npos && c >= p )
      {
         // Spaces before the break are not left at the end of the line. In each case the character
         // just after the returned length is a space or the end of the paragraph, which lets the
         // caller skip exactly one.
         const size_t r = u.find_last_not_of(' ', c);
         if ( r != wxString::npos && r >= p )
            return r - p + 1;
         return c - p;
      }

      // No space fits within the margin, so a long word stays whole and the line runs over: with a
      // margin of 5, "abcdefgh ij" breaks after 8 characters. Without a later space the rest of
      // the paragraph is taken.
      const size_t s = u.find(' ', limit);
      return s == wxString::npos || s >= l ? l - p : s - p;
   }

   // Breaks the unwrapped text greedily. With a margin of 10, "hello big world\n" has l = 15; the
   // last space up to offset 10 is at 9, so the first line is "hello big", p becomes 10, and the
   // remaining 5 characters fit.
   wxString GetWrapped() const
   {
      const wxString u = GetUnwrapped();
      const size_t l = u.EndsWith("\n") ? u.length() - 1 : u.length();

      wxString result;
      size_t p = 0;
      while ( l > p && l - p > static_cast<size_t>(m_margin) )
      {
         const size_t n = GetBreakLength(u, p, l);
         result.append(u, p, n);
         result += '\n';
         // Skips the one space that the line end replaces, so that unwrapping can put it back. It
         // also guarantees progress when n is 0.
         p += n + 1;
      }
      // Copies the remainder together with its closing line end, if any. When the loop has already
      // consumed everything, p is at or past l and the last line end was added there, so copying
      // again would double it.
      if ( p < l )
         result.append(u, p, wxString::npos);
      return result;
   }

   // Puts the new text in place of the selected lines and keeps the lines, the starts, the
   // selection and the signature index in step. Later steps of a walk depend on all but the
   // starts.
   void Replace(const wxString& text)
   {
      // The number of lines the paragraph now takes: "a\nb\n" and "a\nb" both count as 2.
      size_t count = text.Freq('\n');
      if ( !text.empty() && !text.EndsWith("\n") )
         count++;

      // An unchanged paragraph does not touch the control, so formatting text that is already in
      // shape does not mark it as modified.
      if ( text != GetText() )
      {
         if ( m_deferred )
            m_changed = true;
         else
            m_text->Replace(StartOf(m_first), StartOf(m_end), text);

         // a line end that closes the text leaves an empty last line
         wxArrayString lines = wxSplit(text, '\n', '\0');
         // Splitting "a\n" gives "a" and an empty string. When other lines follow, that line end
         // is just the boundary before them, and keeping the empty string would insert a blank
         // line. At the end of the text it is a real last line.
         if ( text.EndsWith("\n") && m_end < LineCount() )
            lines.pop_back();
         m_lines.erase(m_lines.begin() + m_first, m_lines.begin() + m_end);
         m_lines.insert(m_lines.begin() + m_first, lines.begin(), lines.end());
         if ( m_lines.empty() )
            m_lines.push_back(wxString());
         // Must come after the control was changed, since StartOf() above needs the old offsets.
         // Lines before m_first have not moved, so their starts remain valid.
         if ( !m_deferred )
            ComputeStarts(m_first);
      }

      const size_t end = m_first + count;
      // A separator below the paragraph moves with the change in line count. Adding end first
      // keeps the unsigned arithmetic from going below zero when the paragraph shrinks.
      if ( m_signature >= m_end )
         m_signature = m_signature + end - m_end;
      m_end = end;
   }

   wxTextCtrl *m_text;
   std::vector<wxString> m_lines;
   std::vector<long> m_starts;
   long m_length = 0;
   size_t m_first = 0, m_end = 0, m_signature = 0;
   long m_margin = 75;
   wxString m_quote;
   // While m_deferred is set, Replace() alters only m_lines and records the fact in m_changed, so
   // the control and m_starts are out of date until ForAll() finishes.
   bool m_deferred = false, m_changed = false;
};

// ----------------------------------------------------------------------------
// the editor
// ----------------------------------------------------------------------------

class BareBonesEditor : public MessageEditor
{
public:
   ~BareBonesEditor() override { RemoveAllAttachments(); }

   // Has to run before the other methods, which use the window pointers without a check. The
   // pointers are set before Enable() and Clear() because those already work on the controls.
   void Create(Composer *composer, wxWindow *parent) override
   {
      m_composer = composer;
      m_notebook = new wxBareBonesEditorNotebook(this, parent);
      m_textControl = m_notebook->m_text;
      m_attachmentList = m_notebook->m_list;
      Enable(true);
      Clear();
   }

   void OnOptionsChange() override { }

   // Returns whether the caller may go on. Yes wraps the text, then reads the control again
   // through a new object and allows it only if nothing is left to wrap; No goes on with the text
   // as it is, and any other answer returns false.
   bool FinishWork() override
   {
      {
         BareBonesParagraph para(m_textControl, GetProfile());
         if ( !para.AnyNeedsWrapping() )
            return true;
      }

      switch ( ZDialog_YesNoCancel(_("Would you like to format all paragraphs first?"),
                                   m_notebook, _("Please choose"), 0,
                                   ZMsgBoxName(M_MSGBOX_FORMAT_PARAGRAPH_BEFORE_EXIT)) )
      {
         case 1:
         {
            BareBonesParagraph para(m_textControl, GetProfile());
            para.WrapAll();
            // a remembered Yes must not stop every send for good
            BareBonesParagraph check(m_textControl, GetProfile());
            return !check.AnyNeedsWrapping();
         }

         case 0:
            return true;

         default:
            return false;
      }
   }

   wxWindow *GetWindow() const override { return m_notebook; }
   bool IsModified() const override
      { return m_textControl->IsModified() || m_attachmentsModified; }
   bool IsEmpty() const override { return m_textControl->GetLastPosition() == 0; }
   int GetTextLength() const override
      { return static_cast<int>(m_textControl->GetLastPosition()); }

   // Besides emptying the editor this applies the font and colours from the options, which is how
   // Create() gives the control its first appearance. Values that are not set leave the control's
   // own in place.
   void Clear() override
   {
      if ( const ComposerOptions *options = GetOptions() )
      {
         if ( !options->m_fontDesc.empty() )
         {
            const wxFont font = options->GetFont();
            if ( font.IsOk() )
               m_textControl->SetFont(font);
         }
         if ( options->m_fg.IsOk() )
            m_textControl->SetForegroundColour(options->m_fg);
         if ( options->m_bg.IsOk() )
            m_textControl->SetBackgroundColour(options->m_bg);
      }
      m_textControl->Clear();
      RemoveAllAttachments();
   }

   void Enable(bool enable) override { m_textControl->SetEditable(enable); }

   void ResetDirty() override
   {
      m_textControl->DiscardEdits();
      m_attachmentsModified = false;
   }

   // The encoding is remembered even when it is -1, since GetFirstPart() passes it on with the
   // text. For other values the current font is rebuilt with only the encoding changed, and kept
   // as it was if no such font can be made.
   void SetEncoding(int encoding) override
   {
      m_encoding = encoding;
      if ( encoding == -1 )
         return;

      const wxFont old = m_textControl->GetFont();
      wxFont font(old.GetPointSize(), old.GetFamily(), old.GetStyle(), old.GetWeight(),
                  old.GetUnderlined(), old.GetFaceName(),
                  static_cast<wxFontEncoding>(encoding));
      if ( font.IsOk() )
         m_textControl->SetFont(font);
   }

   void Copy() override { m_textControl->Copy(); }
   void Cut() override { m_textControl->Cut(); }
   void Paste() override { m_textControl->Paste(); }
   bool Print() override { return false; }
   void PrintPreview() override { }

   // Out of range coordinates are moved to the nearest valid place. The row is settled first
   // because the column limit is the length of that row: (200, 99) in three lines whose last has
   // 10 characters becomes (10, 2).
   void MoveCursorTo(int x, int y) override
   {
      if ( y < 0 )
         y = 0;
      const int lines = m_textControl->GetNumberOfLines();
      if ( lines > 0 && y >= lines )
         y = lines - 1;
      if ( x < 0 )
         x = 0;
      const int len = m_textControl->GetLineLength(y);
      if ( len >= 0 && len < x )
         x = len;
      const long pos = m_textControl->XYToPosition(x, y);
      if ( pos >= 0 )
      {
         m_textControl->SetInsertionPoint(pos);
         m_textControl->ShowPosition(pos);
      }
   }

   void MoveCursorBy(int dx, int dy) override
   {
      long x = 0, y = 0;
      m_textControl->PositionToXY(m_textControl->GetInsertionPoint(), &x, &y);
      // The limits of MoveCursorTo() apply, so moving left past column 0 stays on the same line
      // instead of going to the end of the previous one.
      MoveCursorTo(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
   }

   void SetFocus() override { m_textControl->SetFocus(); }

   // The list takes over the caller's reference: none is added here, and removing the item
   // releases it. Items go at the end, so GetNextPart() returns them in the order they were added.
   void InsertAttachment(const wxBitmap& icon, EditorContentPart *part) override
   {
      wxImageList *images = m_attachmentList->GetImageList(wxIMAGE_LIST_NORMAL);
      int image = -1;
      if ( images && icon.IsOk() )
      {
         wxBitmap bmp = icon;
         // An image list holds images of one size only, so other icons are scaled before being
         // added. Without a usable icon the index stays -1 and the item has no image.
         if ( bmp.GetWidth() != 32 || bmp.GetHeight() != 32 )
            bmp = wxBitmap(bmp.ConvertToImage().Rescale(32, 32));
         image = images->Add(bmp);
      }
      const long item = m_attachmentList->InsertItem(m_attachmentList->GetItemCount(),
                                                     part ? part->GetName() : wxString(),
                                                     image);
      m_attachmentList->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(part));
      m_attachmentsModified = true;
   }

   void InsertText(const wxString& textOrig, InsertMode mode) override
   {
      // The control works with plain "\n" line ends, which BareBonesParagraph also splits on.
      // GetFirstPart() converts back to CRLF on the way out.
      const wxString text = strutil_toLF(textOrig);
      switch ( mode )
      {
         case Insert_Append:
            m_textControl->AppendText(text);
            break;

         case Insert_Replace:
            m_textControl->SetValue(text);
            m_textControl->MarkDirty();
            break;

         case Insert_AtCursor:
            m_textControl->WriteText(text);
            break;
      }
   }

   // Starts an enumeration and returns the text as a new part, even if it is empty. The
   // attachments follow from GetNextPart().
   EditorContentPart *GetFirstPart() override
   {
      m_getNextAttachement = 0;
      return new EditorContentPart(strutil_toCRLF(m_textControl->GetValue()), m_encoding);
   }

   EditorContentPart *GetNextPart() override
   {
      const long count = m_attachmentList->GetItemCount();
      // The index is -1 before GetFirstPart() and again once the end was reported, so a further
      // call after the final null lands here.
      if ( m_getNextAttachement < 0 || m_getNextAttachement > count )
      {
         wxFAIL_MSG( "forgot to call BareBonesEditor::GetFirstPart()?" );
         return nullptr;
      }

      if ( m_getNextAttachement == count )
      {
         m_getNextAttachement = -1;
         return nullptr;
      }

      EditorContentPart *part = m_attachmentList->GetPart(m_getNextAttachement++);
      // The list keeps its own reference, so the caller gets one more to release, as it does for
      // the new part from GetFirstPart().
      if ( part )
         part->IncRef();
      return part;
   }

   void RemoveAllAttachments()
   {
      // The destructor calls this too, and the list pointer is still null if Create() never ran.
      if ( m_attachmentList )
      {
         for ( long n = 0; n < m_attachmentList->GetItemCount(); n++ )
            SafeDecRef(m_attachmentList->GetPart(n));
         m_attachmentList->DeleteAllItems();
      }
      m_attachmentsModified = false;
   }

   void DeleteAttachment(long item)
   {
      // The item data is where the pointer is kept, so the reference has to be released before the
      // item goes.
      SafeDecRef(m_attachmentList->GetPart(item));
      m_attachmentList->DeleteItem(item);
   }

   void DoParagraphCommand(int id)
   {
      // The lines are read afresh for each command because the text may have been edited since the
      // last one.
      BareBonesParagraph para(m_textControl, GetProfile());
      switch ( id )
      {
         case Button_WrapParagraph:
            para.SelectAtCursor();
            para.Wrap();
            break;
         case Button_WrapAll:
            para.WrapAll();
            break;
         case Button_UnwrapParagraph:
            para.SelectAtCursor();
            para.Unwrap();
            break;
         case Button_UnwrapAll:
            para.UnwrapAll();
            break;
      }
      // The clicked button may have taken the focus, and this lets the user go on typing.
      m_textControl->SetFocus();
   }

private:
   wxBareBonesEditorNotebook *m_notebook = nullptr;
   wxBareBonesTextControl *m_textControl = nullptr;
   wxBareBonesAttachments *m_attachmentList = nullptr;
   int m_encoding = -1;
   long m_getNextAttachement = -1;
   // The control tracks only its own text, so IsModified() combines its flag with this one, which
   // InsertAttachment() sets.
   bool m_attachmentsModified = false;

   friend class wxBareBonesEditorNotebook;
};

// ----------------------------------------------------------------------------
// windows, implementation
// ----------------------------------------------------------------------------

wxBareBonesTextControl::wxBareBonesTextControl(BareBonesEditor *editor, wxWindow *parent)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_TAB, wxDefaultValidator, "text"),
     m_editor(editor)
{
   Bind(wxEVT_SET_FOCUS, &wxBareBonesTextControl::OnFocus, this);
   Bind(wxEVT_KEY_DOWN, &wxBareBonesTextControl::OnKeyDown, this);
}

void wxBareBonesTextControl::OnFocus(wxFocusEvent& event)
{
   if ( m_firstTimeFocus )
   {
      m_firstTimeFocus = false;
      // When the editor returns true, the first key press is no longer reported through
      // OnFirstTimeModify().
      if ( m_editor->OnFirstTimeFocus() )
         m_firstTimeModify = false;
   }
   event.Skip();
}

// The first key of any kind counts, cursor keys included. The event arrives before the control
// acts on the key, so the editor is told while the text is still unchanged.
void wxBareBonesTextControl::OnKeyDown(wxKeyEvent& event)
{
   if ( m_firstTimeModify )
   {
      m_firstTimeModify = false;
      m_editor->OnFirstTimeModify();
   }
   // Without Skip() the control would not process the key and nothing could be typed.
   event.Skip();
}

// The editor is only stored and passed on here, because its own window pointers are not set until
// this constructor has returned.
wxBareBonesEditorNotebook::wxBareBonesEditorNotebook(BareBonesEditor *editor,
                                                     wxWindow *parent)
   : wxNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook"),
     m_editor(editor)
{
   wxPanel *page = new wxPanel(this);
   wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
   m_text = new wxBareBonesTextControl(editor, page);
   box->Add(m_text, 1, wxEXPAND | wxALL, 2);
   wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
   buttons->Add(new wxButton(page, Button_WrapParagraph, _("Wrap &Paragraph")), 0, wxALL, 2);
   buttons->Add(new wxButton(page, Button_WrapAll, _("&Wrap All")), 0, wxALL, 2);
   buttons->Add(new wxButton(page, Button_UnwrapParagraph, _("Unwrap Paragrap&h")), 0,
                wxALL, 2);
   buttons->Add(new wxButton(page, Button_UnwrapAll, _("&Unwrap All")), 0, wxALL, 2);
   box->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL);
   page->SetSizer(box);
   AddPage(page, _("Message Body"));

   page = new wxPanel(this);
   box = new wxBoxSizer(wxVERTICAL);
   m_list = new wxBareBonesAttachments(page);
   box->Add(m_list, 1, wxEXPAND | wxALL, 2);
   buttons = new wxBoxSizer(wxHORIZONTAL);
   buttons->Add(new wxButton(page, Button_Attach, _("&Attach file...")), 0, wxALL, 2);
   buttons->Add(new wxButton(page, Button_RemoveAll, _("&Remove all")), 0, wxALL, 2);
   box->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL);
   page->SetSizer(box);
   AddPage(page, _("Attachments"));

   // Button events travel up from the pages to the notebook, so one handler without an id serves
   // both pages.
   Bind(wxEVT_BUTTON, &wxBareBonesEditorNotebook::OnButton, this);
   Bind(wxEVT_LIST_ITEM_ACTIVATED, &wxBareBonesEditorNotebook::OnItemActivated, this,
        List_Attachments);
   Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &wxBareBonesEditorNotebook::OnItemRightClick, this,
        List_Attachments);
   Bind(wxEVT_LIST_KEY_DOWN, &wxBareBonesEditorNotebook::OnListKeyDown, this,
        List_Attachments);
}

void wxBareBonesEditorNotebook::OnButton(wxCommandEvent& event)
{
   switch ( event.GetId() )
   {
      case Button_WrapParagraph:
      case Button_WrapAll:
      case Button_UnwrapParagraph:
      case Button_UnwrapAll:
         m_editor->DoParagraphCommand(event.GetId());
         break;

      case Button_Attach:
      {
         // The command is sent to the parent as if chosen from a menu, so attaching a file has a
         // single implementation outside this editor. ProcessEvent() runs at once, which is why a
         // local event object is enough.
         wxCommandEvent cmd(wxEVT_MENU, ID_INSERT_FILE);
         cmd.SetEventObject(this);
         GetParent()->GetEventHandler()->ProcessEvent(cmd);
         break;
      }

      case Button_RemoveAll:
         // The count is tested first so that an empty list does not bring up a pointless question.
         if ( m_list->GetItemCount() &&
              ZDialog_YesNoDialog(_("Remove all the attachments from this message\n"
                                    "(files on the disk will not be affected)?"),
                                  this, _("Please choose"),
                                  ZDlg_NoDefault | ZDlg_NeverRememberNo,
                                  ZMsgBoxName(M_MSGBOX_REMOVE_ALL_ATTACH)) )
            m_editor->RemoveAllAttachments();
         break;

      default:
         // The handler is bound for every button, so ids it does not know are passed on.
         event.Skip();
   }
}

void wxBareBonesEditorNotebook::OnItemActivated(wxListEvent& event)
{
   m_editor->ShowAttachmentProperties(m_list->GetPart(event.GetIndex()));
}

void wxBareBonesEditorNotebook::OnItemRightClick(wxListEvent& event)
{
   m_editor->ShowAttachmentMenu(m_list->GetPart(event.GetIndex()), event.GetPoint());
}

void wxBareBonesEditorNotebook::OnListKeyDown(wxListEvent& event)
{
   if ( event.GetKeyCode() == WXK_DELETE )
   {
      // The list allows a single selection, so the first selected item is the only one; -1 means
      // that nothing is selected.
      const long item = m_list->GetFirstSelected();
      if ( item != -1 )
         m_editor->DeleteAttachment(item);
   }
   event.Skip();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------

class BareBonesEditorFactory : public MessageEditorFactory
{
public:
   explicit BareBonesEditorFactory(ZInterface *zif) : MessageEditorFactory(zif) { }

   // Returns a bare object without windows; Create() has to be called on it before use.
   MessageEditor *CreateEditor() override { return new BareBonesEditor; }

   ZMODULE_DECLARE();
};

// wxTRANSLATE() only marks the strings for the translation catalogue and leaves them untranslated
// at this point.
ZMODULE_DEFINE(BareBonesEditorFactory, "BareBonesEditor", "MessageEditor",
               wxTRANSLATE("Minimal message editor"), wxTRANSLATE("Minimal message editor"));

// Stands outside the anonymous namespace so that other source files can link to it, while the
// editor class itself stays local to this one.
ZModule *BareBonesEditor_Create(int major, int minor, int release, ZInterface *zif,
                                int *errorCode)
{
   return BareBonesEditorFactory::Create(major, minor, release, zif, errorCode);
}
