// The labelled-control factories of the option pages and their layout rules.
#include "gui/dialogs/EnhancedPanel.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "strutil.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/XFaceDialog.h"
#include "gui/frame/wxIconManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/layout.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{

// measured once per run, by the first canvas that needs them
long gs_widthBrowseButton = -1;
// Holds -1 until the first measurement.
long gs_widthCheckBox = -1;

// Derives the width of the check mark square from the character height. The first window asked
// decides the value for the whole run, even if later ones use another font.
long GetCheckBoxWidth(wxWindow *win)
{
   if ( gs_widthCheckBox == -1 )
      gs_widthCheckBox = win->GetCharHeight() + 1;
   return gs_widthCheckBox;
}

// Places a control under the previous one, or at the canvas top if there is none. A margin of 3
// gives 13 pixels from the top, 8 below an ordinary control and 23 below a list box. After a
// static box the offset counts from the top of the box and ignores the margin, so the control
// lands inside the frame. The list box case is larger because the frame drawn by CreateListbox()
// reaches 5 pixels below the list itself.
void TopConstraint(wxWindow *canvas, wxLayoutConstraints *c, wxControl *last, int margin)
{
   if ( !last )
      c->top.SameAs(canvas, wxTop, margin + 10);
   else if ( dynamic_cast<wxStaticBox *>(last) )
      c->top.SameAs(last, wxTop, 15);
   else
      c->top.Below(last, margin + (dynamic_cast<wxListBox *>(last) ? 20 : 5));
}

wxStaticText *MakeLabel(wxWindow *canvas, const wxString& label)
{
   // Without wxST_NO_AUTORESIZE the text would shrink to its own width, and right alignment within
   // the label column would be lost.
   return new wxStaticText(canvas, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                           wxALIGN_RIGHT | wxST_NO_AUTORESIZE, "staticText");
}

// Lays out one row: the label carries the vertical position and the control is centred on it. The
// label starts at 5 and is widthMax wide, so the control starts at widthMax + 10. Passing the same
// widthMax for every row of a page makes the columns line up. nRightMargin reserves room for
// something to the right of the control.
wxStaticText *LabelFor(wxWindow *canvas, wxControl *control, const wxString& label,
                       long widthMax, wxControl *last, wxCoord nRightMargin)
{
   auto *text = MakeLabel(canvas, label);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(canvas, wxLeft, 5);
   TopConstraint(canvas, c, last, 3);
   c->width.Absolute(widthMax);
   c->height.AsIs();
   text->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->centreY.SameAs(text, wxCentreY);
   c->left.RightOf(text, 5);
   c->right.SameAs(canvas, wxRight, nRightMargin + 5);
   c->height.AsIs();
   control->SetConstraints(c);

   // the enabling functions find a control's label as its previous sibling
   text->MoveBeforeInTabOrder(control);
   return text;
}

// a control across the canvas, below the previous one
void SetFullWidthBelow(wxWindow *canvas, wxWindow *win, wxControl *last)
{
   // The height comes from the window itself here. CreateListbox() replaces that part of the
   // constraint afterwards.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(canvas, wxLeft, 5);
   c->right.SameAs(canvas, wxRight, 5);
   TopConstraint(canvas, c, last, 0);
   c->height.AsIs();
   win->SetConstraints(c);
}

// a label in the label column, centred on the control it names
wxStaticText *LabelCentredOn(wxWindow *canvas, const wxString& label, long width,
                             wxWindow *control)
{
   // The dependency runs opposite to LabelFor(): here the control must have its own vertical
   // constraint and the label follows it. The label is created after the control, so callers still
   // have to move it in front in the sibling order.
   auto *text = MakeLabel(canvas, label);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(canvas, wxLeft, 5);
   c->width.Absolute(width);
   c->centreY.SameAs(control, wxCentreY);
   c->height.AsIs();
   text->SetConstraints(c);
   return text;
}

wxTextCtrl *TextWithLabel(wxWindow *canvas, const wxString& label, long widthMax,
                          wxControl *last, wxCoord nRightMargin, int style)
{
   // The entry is created before its label, and LabelFor() then corrects the sibling order.
   auto *text = new wxTextCtrl(canvas, wxID_ANY, wxString(), wxDefaultPosition,
                               wxDefaultSize, style, wxDefaultValidator, "text");
   LabelFor(canvas, text, label, widthMax, last, nRightMargin);
   return text;
}

// "text:id" split into the text and the id (wxID_ANY when none can be read)
wxString SplitLabelAndId(const wxString& labelAndId, wxWindowID *id)
{
   // "Test:123" gives the label "Test" and the id 123. Text without a colon, or with something
   // other than a number after it, such as "Test:abc", gives wxID_ANY.
   wxString rest;
   const wxString label = labelAndId.BeforeFirst(':', &rest);
   long n;
   *id = !rest.empty() && rest.ToLong(&n) ? (wxWindowID)n : wxID_ANY;
   return label;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// free helpers
// ----------------------------------------------------------------------------

long GetBrowseButtonWidth(wxWindow *win)
{
   // Three average characters wide, measured once: a character width of 7 gives 21. Both the gap
   // left beside an entry and the icon button use this value.
   if ( gs_widthBrowseButton == -1 )
      gs_widthBrowseButton = 3 * win->GetCharWidth();
   return gs_widthBrowseButton;
}

// Returns the width of the widest label in the default GUI font, or 0 for an empty array. Pages
// can pass the result as widthMax to the factories below.
long GetMaxLabelWidth(const wxArrayString& labels, wxWindow *win)
{
   wxClientDC dc(win);
   dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
   wxCoord widthMax = 0;
   for ( const wxString& label : labels )
   {
      wxCoord width, height;
      dc.GetTextExtent(label, &width, &height);
      widthMax = std::max(widthMax, width);
   }
   return widthMax;
}

// Splits "Colour:Red:Green" into the label "Colour", written back through the pointer, and the
// choices "Red" and "Green". A null pointer asserts and gives an empty array.
wxArrayString SplitLabelWithChoices(wxString *label)
{
   wxArrayString choices;
   if ( !label )
   {
      wxFAIL_MSG("NULL label in SplitLabelWithChoices");
      return choices;
   }

   choices = strutil_splitArray(*label, ':');
   if ( choices.empty() )
      return choices;
   *label = choices[0];
   choices.RemoveAt(0);
   return choices;
}

// The save bit wins: flags of 1 or 3 select saving, 2 selects opening an existing file, and 0
// opening without that restriction.
FileBrowseKind GetBrowseKindFromFlags(int flags)
{
   if ( flags & 1 )
      return FileBrowse_Save;
   return flags & 2 ? FileBrowse_Open_Existing : FileBrowse_Open;
}

// Creates label, entry and browse button as consecutive siblings in that order.
// EnableTextWithButton() depends on it, since it finds the other two as the entry's neighbours.
wxTextCtrl *CreateEntryWithButton(wxWindow *canvas, const wxString& label, long widthMax,
                                  wxControl *last, wxCoord nRightMargin, FileBrowseKind kind,
                                  wxTextBrowseButton **button)
{
   // The entry stops widthBtn + 15 pixels short of the right margin, because LabelFor() adds 5 to
   // the 10 given here. After a gap of 5 on either side the button gets widthBtn + 5, so 26 pixels
   // for a measured width of 21.
   const long widthBtn = GetBrowseButtonWidth(canvas);
   wxTextCtrl *text = TextWithLabel(canvas, label, widthMax, last,
                                    widthBtn + nRightMargin + 10, 0);

   wxTextBrowseButton *btn;
   switch ( kind )
   {
      case FileBrowse_Open_Existing:
      case FileBrowse_Open:
      case FileBrowse_Save:
         btn = new wxFileBrowseButton(text, canvas, kind != FileBrowse_Save,
                                      kind == FileBrowse_Open_Existing);
         break;

      case FileOrDirBrowse_Open_Existing:
      case FileOrDirBrowse_Open:
      case FileOrDirBrowse_Save:
         btn = new wxFileOrDirBrowseButton(text, canvas, kind != FileOrDirBrowse_Save,
                                           kind == FileOrDirBrowse_Open_Existing);
         break;

      case DirBrowse:
         btn = new wxDirBrowseButton(text, canvas);
         break;

      case ColorBrowse:
         btn = new wxColorBrowseButton(text, canvas);
         break;

      case FontBrowse:
         btn = new wxFontBrowseButton(text, canvas);
         break;

      case FolderBrowse:
         btn = new wxFolderBrowseButton(text, canvas);
         break;

      default:
         // The entry and its label exist already at this point, but the caller gets null and
         // *button is not written. A caller that reads the button must therefore initialise its
         // pointer.
         wxFAIL_MSG("unknown browse button kind");
         return nullptr;
   }

   auto *c = new wxLayoutConstraints;
   c->centreY.SameAs(text, wxCentreY);
   c->left.RightOf(text, 5);
   c->right.SameAs(canvas, wxRight, nRightMargin + 5);
   c->height.SameAs(text, wxHeight);
   btn->SetConstraints(c);

   if ( button )
      *button = btn;
   return text;
}

// ----------------------------------------------------------------------------
// enabling
// ----------------------------------------------------------------------------

void EnableWindowLabel(wxWindow *control, bool enable)
{
   // Nothing records which label belongs to a control, so the sibling order set up by the
   // factories is the only link. Inserting a window between the two breaks the lookup.
   wxWindow *label = control ? control->GetPrevSibling() : nullptr;
   wxCHECK_RET( label, "can't find label for the text entry zone" );
   wxASSERT_MSG( dynamic_cast<wxStaticText *>(label),
                 "win->IsKindOf((&wxStaticText::ms_classInfo))" );
   label->Enable(enable);
}

void EnableTextWithLabel(wxTextCtrl *text, bool enable)
{
   // a read-only entry still lets its text be selected and copied
   text->SetEditable(enable);
   EnableWindowLabel(text, enable);
}

void EnableTextWithButton(wxTextCtrl *text, bool enable)
{
   // The browse button must directly follow the entry. If it is missing, the entry and its label
   // are still updated below.
   wxWindow *button = text->GetNextSibling();
   if ( !button )
      wxFAIL_MSG("can't find browse button for the text entry zone");
   else
   {
      wxASSERT_MSG( dynamic_cast<wxButton *>(button),
                    "win->IsKindOf((&wxButton::ms_classInfo))" );
      // the browse button's own Enable() would grey the entry too
      button->wxWindow::Enable(enable);
   }
   EnableTextWithLabel(text, enable);
}

// Enables or disables a list box from CreateListbox() together with its three buttons, which are
// found by their ids.
void EnableListBox(wxListBox *listbox, bool enable)
{
   wxCHECK_RET( listbox, "NULL pointer in EnableListBox" );
   listbox->Enable(enable);

   wxWindow *panel = listbox->GetParent();
   // On a scrolling page the parent of the list box is the canvas and not the page, so the search
   // climbs to the enclosing wxEnhancedPanel. It stops at a top-level window, and the direct
   // parent is then used.
   for ( wxWindow *p = panel; p && !p->IsTopLevel(); p = p->GetParent() )
   {
      if ( dynamic_cast<wxEnhancedPanel *>(p) )
      {
         panel = p;
         break;
      }
   }

   // Relies on the Add, Modify and Delete ids being consecutive, with Add lowest and Delete
   // highest.
   for ( int id = wxEnhancedPanel_BtnAdd; id <= wxEnhancedPanel_BtnDelete; id++ )
   {
      wxWindow *btn = panel->FindWindow(id);
      if ( !dynamic_cast<wxButton *>(btn) )
      {
         wxFAIL_MSG("listbox btn not found");
         continue;
      }
      btn->Enable(enable);
   }
}

// Fits controls whose label is a separate preceding sibling, such as choices, combo boxes and
// radio boxes. A check box carries its own text, so the window before it belongs to another row.
void EnableControlWithLabel(wxControl *control, bool enable)
{
   control->Enable(enable);
   wxWindow *label = control->GetPrevSibling();
   if ( dynamic_cast<wxStaticText *>(label) )
      label->Enable(enable);
   else
      wxFAIL_MSG("controls label not found?");
}

void EnableColorEntry(wxColorBrowseButton *button, bool enable)
{
   // The qualified call bypasses any Enable() override of the button, and the entry is then
   // handled explicitly. Unlike EnableTextWithLabel(), this disables the entry completely instead
   // of making it read-only.
   button->wxWindow::Enable(enable);
   wxTextCtrl *text = button->GetText();
   text->Enable(enable);
   EnableWindowLabel(text, enable);
}

// ----------------------------------------------------------------------------
// wxEnhScrolledWindow
// ----------------------------------------------------------------------------

wxEnhScrolledWindow::wxEnhScrolledWindow(wxWindow *parent)
   : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL, "panel")
{
}

bool wxEnhScrolledWindow::Layout()
{
   return wxScrolledWindow::Layout();
}

// ----------------------------------------------------------------------------
// wxEnhancedPanel
// ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxEnhancedPanel, wxPanel)
   EVT_SIZE(wxEnhancedPanel::OnSize)
wxEND_EVENT_TABLE()

wxEnhancedPanel::wxEnhancedPanel(wxWindow *parent, bool enableScrolling)
   : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
             wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
   // With scrolling the controls live on an inner canvas that OnSize() lays out. Without it the
   // panel is its own canvas and uses automatic layout.
   if ( enableScrolling )
      m_canvas = new wxEnhScrolledWindow(this);
   else
      SetAutoLayout(true);
}

// Every factory creates its controls as children of this window. Controls a page makes itself need
// the same parent, or constraints and sibling order will not work with the others.
wxWindow *wxEnhancedPanel::GetCanvas() const
{
   return m_canvas ? static_cast<wxWindow *>(m_canvas)
                   : const_cast<wxEnhancedPanel *>(this);
}

bool wxEnhancedPanel::Layout()
{
   return DoLayout(GetClientSize());
}

void wxEnhancedPanel::OnSize(wxSizeEvent& event)
{
   // The canvas is sized by this class alone. Without a canvas the event is passed on, so that the
   // default handling can run the automatic layout.
   if ( m_canvas )
      DoLayout(event.GetSize());
   else
      event.Skip();
}

// The first pass gives the children their positions, and ForceLayout() then measures them to
// decide on scrollbars. It is skipped if that pass fails, as the positions would mean nothing.
bool wxEnhancedPanel::DoLayout(const wxSize& size)
{
   const bool ok = m_canvas ? m_canvas->Layout() : wxPanel::Layout();
   if ( ok && m_canvas )
      ForceLayout(size);
   return ok;
}

// Sets the vertical scroll range from the lowest child, then fits the canvas to the panel. There
// is no horizontal scrolling, because the controls are stretched between the left and right edges.
void wxEnhancedPanel::ForceLayout(const wxSize& size)
{
   int height = 0;
   for ( wxWindow *child : m_canvas->GetChildren() )
   {
      if ( child->IsTopLevel() )
         continue;
      const wxRect r = child->GetRect();
      height = std::max(height, r.y + r.height);
   }
   // Leaves 10 pixels free below the last control. If that control ends at 395 the height is 405,
   // and in a 300 pixel high panel the range becomes 41 steps of 10 pixels, enough for all 405.
   height += 10;

   // rounded up: the last few pixels would be out of reach otherwise
   if ( height > size.y )
      m_canvas->SetScrollbars(0, 10, 0, (height + 9) / 10);
   else
      m_canvas->SetScrollbars(0, 0, 0, 0);
   // The page returns to its top on every layout, so a resize loses the current scroll position.
   m_canvas->Scroll(0, 0);

   // Nothing else sizes the canvas within the panel. The second layout is needed because the right
   // edges of the controls depend on the canvas width just set.
   m_canvas->SetSize(size);
   m_canvas->Layout();
}

// For pages that build their own constraints. extraSpace is unsigned, so a negative margin like
// the one in CreateRadioBox() has to go to TopConstraint() directly.
void wxEnhancedPanel::SetTopConstraint(wxLayoutConstraints *c, wxControl *last,
                                       size_t extraSpace)
{
   TopConstraint(GetCanvas(), c, last, (int)extraSpace);
}

// The control must already exist and be a child of the canvas, since the new label is moved in
// front of it among its siblings.
wxStaticText *wxEnhancedPanel::CreateLabel(wxControl *control, const wxString& label,
                                           long widthMax, wxControl *last,
                                           wxCoord nRightMargin)
{
   return LabelFor(GetCanvas(), control, label, widthMax, last, nRightMargin);
}

wxTextCtrl *wxEnhancedPanel::CreateTextWithLabel(const wxString& label, long widthMax,
                                                 wxControl *last, wxCoord nRightMargin,
                                                 int style)
{
   return TextWithLabel(GetCanvas(), label, widthMax, last, nRightMargin, style);
}

wxTextCtrl *wxEnhancedPanel::CreateEntryWithButton(const wxString& label, long widthMax,
                                                   wxControl *last, FileBrowseKind kind,
                                                   wxTextBrowseButton **button)
{
   // The leading :: is required: inside the class the member of the same name hides the free
   // function.
   return ::CreateEntryWithButton(GetCanvas(), label, widthMax, last, 0, kind, button);
}

wxTextCtrl *wxEnhancedPanel::CreateFileEntry(const wxString& label, long widthMax,
                                             wxControl *last, wxTextBrowseButton **button,
                                             bool open, bool existingOnly)
{
   // existingOnly counts only when opening; for saving it is ignored.
   const FileBrowseKind kind = !open ? FileBrowse_Save
                               : existingOnly ? FileBrowse_Open_Existing : FileBrowse_Open;
   return CreateEntryWithButton(label, widthMax, last, kind, button);
}

wxTextCtrl *wxEnhancedPanel::CreateFileOrDirEntry(const wxString& label, long widthMax,
                                                  wxControl *last,
                                                  wxTextBrowseButton **button, bool open,
                                                  bool existingOnly)
{
   const FileBrowseKind kind = !open ? FileOrDirBrowse_Save
                               : existingOnly ? FileOrDirBrowse_Open_Existing
                                              : FileOrDirBrowse_Open;
   return CreateEntryWithButton(label, widthMax, last, kind, button);
}

wxTextCtrl *wxEnhancedPanel::CreateDirEntry(const wxString& label, long widthMax,
                                            wxControl *last, wxTextBrowseButton **button)
{
   return CreateEntryWithButton(label, widthMax, last, DirBrowse, button);
}

wxColorBrowseButton *wxEnhancedPanel::CreateColorEntry(const wxString& label, long widthMax,
                                                       wxControl *last)
{
   // Starts as null because the factory leaves it alone when it fails; the cast below then yields
   // null as well. The button is returned instead of the entry, which remains reachable through
   // its GetText().
   wxTextBrowseButton *btn = nullptr;
   CreateEntryWithButton(label, widthMax, last, ColorBrowse, &btn);
   return dynamic_cast<wxColorBrowseButton *>(btn);
}

wxTextCtrl *wxEnhancedPanel::CreateFontEntry(const wxString& label, long widthMax,
                                             wxControl *last)
{
   return CreateEntryWithButton(label, widthMax, last, FontBrowse);
}

wxTextCtrl *wxEnhancedPanel::CreateFolderEntry(const wxString& label, long widthMax,
                                               wxControl *last)
{
   return CreateEntryWithButton(label, widthMax, last, FolderBrowse);
}

// The text and the square are one control, with wxALIGN_RIGHT putting the square after the text. A
// widthMax of -1 places the control at the left margin, outside the column scheme.
wxCheckBox *wxEnhancedPanel::CreateCheckBox(const wxString& label, long widthMax,
                                            wxControl *last)
{
   wxWindow *canvas = GetCanvas();
   auto *check = new wxCheckBox(canvas, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                                wxALIGN_RIGHT, wxDefaultValidator, "check");
   // In the column case the right edge is fixed and the text grows to the left. With widthMax 120
   // and a square 17 wide the right edge is at 147, so the square starts at 130, where the other
   // rows have their controls.
   auto *c = new wxLayoutConstraints;
   TopConstraint(canvas, c, last, 0);
   c->width.AsIs();
   c->height.AsIs();
   if ( widthMax == -1 )
      c->left.SameAs(canvas, wxLeft, 5);
   else
      c->right.Absolute(widthMax + GetCheckBoxWidth(canvas) + 10);
   check->SetConstraints(c);
   return check;
}

wxStaticText *wxEnhancedPanel::CreateMessage(const wxString& text, wxControl *last)
{
   wxWindow *canvas = GetCanvas();
   auto *msg = new wxStaticText(canvas, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                wxALIGN_LEFT, "staticText");
   SetFullWidthBelow(canvas, msg, last);
   return msg;
}

// Takes "label:choice:choice" in one string and shows all choices in a single row. The radio box
// has no title of its own; the label is a separate text in the label column, as in the other rows.
wxRadioBox *wxEnhancedPanel::CreateRadioBox(const wxString& labelFull, long widthMax,
                                            wxControl *last, wxCoord nRightMargin)
{
   wxString label = labelFull;
   const wxArrayString choices = SplitLabelWithChoices(&label);

   wxWindow *canvas = GetCanvas();
   auto *radio = new wxRadioBox(canvas, wxID_ANY, wxString(), wxDefaultPosition,
                                wxDefaultSize, choices, 1, wxRA_SPECIFY_ROWS,
                                wxDefaultValidator, "radioBox");
   auto *c = new wxLayoutConstraints;
   // The margin of -5 cancels the usual gap, so the box touches the control above it, or starts 5
   // pixels from the top as the first one.
   TopConstraint(canvas, c, last, -5);
   // The same column as in LabelFor(): a left margin of 5, the label width and a gap of 5. With
   // widthMax 120 the box starts at 130.
   c->left.Absolute(widthMax + 10);
   c->right.SameAs(canvas, wxRight, nRightMargin + 5);
   c->height.AsIs();
   radio->SetConstraints(c);

   // The label is 10 pixels narrower than the column, so it ends 15 pixels before the box. Moving
   // it in front lets EnableControlWithLabel() find it.
   LabelCentredOn(canvas, label, widthMax - 10, radio)->MoveBeforeInTabOrder(radio);

   return radio;
}

wxRadioBox *wxEnhancedPanel::CreateNoAskYesRadioBox(const wxString& label, long widthMax,
                                                    wxControl *last, wxCoord nRightMargin)
{
   // The order fixes the selection indexes: 0 is No, 1 is Ask and 2 is Yes. A colon inside the
   // label would act as another separator and shift them.
   const wxString full = label + ":" + _("No") + ":" + _("Ask") + ":" + _("Yes");
   return CreateRadioBox(full, widthMax, last, nRightMargin);
}

wxControl *wxEnhancedPanel::CreateChoiceOrCombo(bool combo, const wxString& labelFull,
                                                long widthMax, wxControl *last,
                                                wxCoord nRightMargin)
{
   wxString label = labelFull;
   const wxArrayString choices = SplitLabelWithChoices(&label);

   wxWindow *canvas = GetCanvas();
   // The label is created before the control, so it is the previous sibling already and needs no
   // move in the tab order.
   auto *text = MakeLabel(canvas, label);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(canvas, wxLeft, 5);
   TopConstraint(canvas, c, last, 5);
   c->width.Absolute(widthMax);
   c->height.AsIs();
   text->SetConstraints(c);

   wxControl *control;
   // The combo box is read-only, so both variants restrict the user to the listed choices.
   if ( combo )
      control = new wxComboBox(canvas, wxID_ANY, wxString(), wxDefaultPosition,
                               wxDefaultSize, choices, wxCB_DROPDOWN | wxCB_READONLY,
                               wxDefaultValidator, "comboBox");
   else
      control = new wxChoice(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices,
                             0, wxDefaultValidator, "choice");
   c = new wxLayoutConstraints;
   c->centreY.SameAs(text, wxCentreY);
   c->left.RightOf(text, 5);
   c->right.SameAs(canvas, wxRight, nRightMargin + 5);
   c->height.AsIs();
   control->SetConstraints(c);
   return control;
}

wxChoice *wxEnhancedPanel::CreateChoice(const wxString& label, long widthMax,
                                        wxControl *last, wxCoord nRightMargin)
{
   return dynamic_cast<wxChoice *>(CreateChoiceOrCombo(false, label, widthMax, last,
                                                       nRightMargin));
}

wxComboBox *wxEnhancedPanel::CreateComboBox(const wxString& label, long widthMax,
                                            wxControl *last, wxCoord nRightMargin)
{
   return dynamic_cast<wxComboBox *>(CreateChoiceOrCombo(true, label, widthMax, last,
                                                         nRightMargin));
}

// Builds a frame with a list on the left and three buttons on the right, all siblings on the
// canvas. It returns the list box and not the frame, and TopConstraint() allows for that when the
// next control is placed.
wxListBox *wxEnhancedPanel::CreateListbox(const wxString& label, wxControl *last)
{
   wxWindow *canvas = GetCanvas();
   auto *box = new wxStaticBox(canvas, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                               0, "groupBox");
   SetFullWidthBelow(canvas, box, last);
   // Replaces the natural height set just before. The list then gets 125 of the 150 pixels, as it
   // starts 20 below the top of the frame and ends 5 above its bottom.
   box->GetConstraints()->height.Absolute(150);

   const wxString labels[] = { _("&Add..."), _("&Modify..."), _("&Delete") };
   // All three buttons share the width of the widest translated label plus 15 pixels of padding.
   const long widthBtn = GetMaxLabelWidth(wxArrayString(3, labels), canvas) + 15;

   // Modify is centred in the frame and anchors the other two, which take their width and right
   // edge from it.
   auto *btnModify = new wxButton(canvas, wxEnhancedPanel_BtnModify, labels[1]);
   auto *c = new wxLayoutConstraints;
   c->centreY.SameAs(box, wxCentreY);
   c->right.SameAs(box, wxRight, 10);
   c->width.Absolute(widthBtn);
   c->height.AsIs();
   btnModify->SetConstraints(c);

   auto *btnAdd = new wxButton(canvas, wxEnhancedPanel_BtnAdd, labels[0]);
   c = new wxLayoutConstraints;
   c->bottom.Above(btnModify, -10);
   c->right.SameAs(btnModify, wxRight);
   c->width.SameAs(btnModify, wxWidth);
   c->height.AsIs();
   btnAdd->SetConstraints(c);

   auto *btnDelete = new wxButton(canvas, wxEnhancedPanel_BtnDelete, labels[2]);
   c = new wxLayoutConstraints;
   c->top.Below(btnModify, 10);
   c->right.SameAs(btnModify, wxRight);
   c->width.SameAs(btnModify, wxWidth);
   c->height.AsIs();
   btnDelete->SetConstraints(c);

   auto *listbox = new wxListBox(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, 0, wxDefaultValidator, "listBox");
   c = new wxLayoutConstraints;
   c->top.SameAs(box, wxTop, 20);
   c->left.SameAs(box, wxLeft, 5);
   c->right.LeftOf(btnModify, 5);
   c->bottom.SameAs(box, wxBottom, 5);
   listbox->SetConstraints(c);

   // the page's button handlers find their list box through the buttons
   for ( wxButton *btn : { btnAdd, btnModify, btnDelete } )
      btn->SetClientData(listbox);

   return listbox;
}

// Accepts "label:id", so a page can give the button a fixed id for its event table. Without a
// readable id the button gets wxID_ANY.
wxButton *wxEnhancedPanel::CreateButton(const wxString& labelAndId, wxControl *last)
{
   wxWindowID id;
   const wxString label = SplitLabelAndId(labelAndId, &id);

   wxWindow *canvas = GetCanvas();
   auto *btn = new wxButton(canvas, id, label, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "button");
   SetFullWidthBelow(canvas, btn, last);
   return btn;
}

wxXFaceButton *wxEnhancedPanel::CreateXFaceButton(const wxString& labelAndId, long widthMax,
                                                  wxControl *last)
{
   wxWindowID id;
   const wxString label = SplitLabelAndId(labelAndId, &id);

   wxWindow *canvas = GetCanvas();
   // Created before its label, because the label is centred on it. The button in turn takes its
   // left edge from the label, which is no cycle, as one constraint is vertical and the other
   // horizontal.
   auto *btn = new wxXFaceButton(canvas, id, wxString());
   wxStaticText *text = LabelCentredOn(canvas, label, widthMax, btn);
   text->MoveBeforeInTabOrder(btn);

   auto *c = new wxLayoutConstraints;
   TopConstraint(canvas, c, last, 5);
   c->left.RightOf(text, 5);
   c->width.AsIs();
   c->height.AsIs();
   btn->SetConstraints(c);
   return btn;
}

// Shows a label and a 32 by 32 image, empty at first, and optionally ties an existing browse
// button to it. That button is laid out relative to the canvas, so it should have been created
// there.
wxStaticBitmap *wxEnhancedPanel::CreateIconWithLabel(const wxString& label, long widthMax,
                                                     wxControl *last,
                                                     wxIconBrowseButton *button)
{
   wxWindow *canvas = GetCanvas();
   auto *bitmap = new wxStaticBitmap(canvas, wxID_ANY, wxBitmap(), wxDefaultPosition,
                                     wxSize(32, 32), 0, "staticBitmap");
   wxStaticText *text = LabelCentredOn(canvas, label, widthMax, bitmap);
   text->MoveBeforeInTabOrder(bitmap);
   auto *c = new wxLayoutConstraints;
   TopConstraint(canvas, c, last, 5);
   c->left.RightOf(text, 5);
   c->width.Absolute(32);
   c->height.Absolute(32);
   bitmap->SetConstraints(c);

   if ( button )
   {
      c = new wxLayoutConstraints;
      c->centreY.SameAs(bitmap, wxCentreY);
      c->left.RightOf(bitmap, 5);
      // Adding 5 gives the same width that the browse buttons get in CreateEntryWithButton().
      c->width.Absolute(GetBrowseButtonWidth(canvas) + 5);
      c->height.AsIs();
      button->SetConstraints(c);
      button->SetStaticBitmap(bitmap);
   }

   return bitmap;
}

// ----------------------------------------------------------------------------
// ZBookCtrlPageBase
// ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZBookCtrlPageBase, wxEnhancedPanel)
   EVT_TEXT(wxID_ANY, ZBookCtrlPageBase::OnChange)
   EVT_CHECKBOX(wxID_ANY, ZBookCtrlPageBase::OnChange)
   EVT_RADIOBOX(wxID_ANY, ZBookCtrlPageBase::OnChange)
   EVT_COMBOBOX(wxID_ANY, ZBookCtrlPageBase::OnChange)
wxEND_EVENT_TABLE()

ZBookCtrlPageBase::ZBookCtrlPageBase(wxWindow *book)
   : wxEnhancedPanel(book, true)
{
}

// Finds the options dialog by climbing the parents, so pages need no pointer to it. On a page
// hosted by some other window nothing is marked.
void ZBookCtrlPageBase::OnChange(wxCommandEvent& event)
{
   for ( wxWindow *win = this; win; win = win->GetParent() )
   {
      if ( auto *dlg = dynamic_cast<wxOptionsEditDialog *>(win) )
      {
         dlg->SetDirty();
         break;
      }
   }
   // Passes the event on, so that other handlers for the same control still run.
   event.Skip();
}

// ----------------------------------------------------------------------------
// wxNotebookWithImages
// ----------------------------------------------------------------------------

bool wxNotebookWithImages::UseIconsInNotebook()
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   // Icons are the default: they are used without a profile and for any option value except 1.
   return !profile || GetNumericOptionValue(profile, ZOPT_ShowTbarImages) != 1;
}

// iconNames must end with a null pointer; a null array is accepted and gives an empty image list.
wxNotebookWithImages::wxNotebookWithImages(wxWindow *parent, const char *const *iconNames)
   : wxListbook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxString())
{
   if ( !UseIconsInNotebook() )
      return;

   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   m_imageList = new wxImageList(32, 32, true);
   // Adds exactly one image per name, so an image's index equals the position of its name in the
   // array.
   for ( const char *const *name = iconNames; name && *name; name++ )
   {
      wxBitmap bmp = icons ? icons->GetBitmap(*name) : wxBitmap();
      // A missing icon is replaced by a blank bitmap, because skipping it would shift the indexes
      // of all later ones. Other sizes are scaled, since every entry of the list must be 32 by 32.
      if ( !bmp.IsOk() )
         bmp = wxBitmap(32, 32);
      else if ( bmp.GetWidth() != 32 || bmp.GetHeight() != 32 )
         bmp = wxBitmap(bmp.ConvertToImage().Scale(32, 32));
      m_imageList->Add(bmp);
   }
   SetImageList(m_imageList);
}

wxNotebookWithImages::~wxNotebookWithImages()
{
   // SetImageList() does not pass ownership, so the list is deleted here. It is detached first, so
   // that the base class destructor does not meet a dangling pointer.
   SetImageList(nullptr);
   delete m_imageList;
}
