// Custom headers kept per profile and the dialogs that edit them, the default
// recipients dialog, and the question whether a message is a reply.
#include "gui/compose/CustomHeaders.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "strutil.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/frame/wxIconManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/layout.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace
{

const char *const gs_suffixes[] = { "News", "Mail", "Both" };
const char *const gs_icons[] = { "image_news", "image_mail", "image_both" };
const char *const gs_kindLabels[] =
{
   gettext_noop("news postings"), gettext_noop("mail messages"), gettext_noop("all messages")
};

wxString ListKey(int kind)
{
   return wxString("CustomHeaders") + gs_suffixes[kind];
}

wxString ValueKey(const wxString& name, int kind)
{
   return "CustomHeaders:" + name + ":" + gs_suffixes[kind];
}

// the folder a profile belongs to, empty for the global one
wxString FolderOf(const Profile *profile)
{
   const wxString root = GetFolderTreeRootPath();
   wxString folder;
   if ( profile && profile->GetName().StartsWith(root + "/", &folder) )
      return folder;
   return wxString();
}

wxLayoutConstraints *Below(wxWindow *top, wxWindow *left, int leftMargin, int width = -1)
{
   auto *c = new wxLayoutConstraints;
   if ( top )
      c->top.Below(top, 10);
   c->left.SameAs(left, wxLeft, leftMargin);
   if ( width > 0 )
      c->width.Absolute(width);
   else
      c->width.AsIs();
   c->height.AsIs();
   return c;
}

// A label and its control on one line inside the box: below the window given,
// or at the top of the box without one.
void PlaceRow(wxStaticBox *box, wxWindow *above, wxWindow *label, wxWindow *control)
{
   auto *c = new wxLayoutConstraints;
   if ( above )
      c->top.Below(above, 15);
   else
      c->top.SameAs(box, wxTop, 25);
   c->left.SameAs(box, wxLeft, 10);
   c->width.Absolute(80);
   c->height.AsIs();
   label->SetConstraints(c);
   c = new wxLayoutConstraints;
   c->centreY.SameAs(label, wxCentreY);
   c->left.RightOf(label, 5);
   c->right.SameAs(box, wxRight, 10);
   c->height.AsIs();
   control->SetConstraints(c);
}

// ----------------------------------------------------------------------------
// wxCustomHeaderDialog
// ----------------------------------------------------------------------------

class wxCustomHeaderDialog : public wxOptionsPageSubdialog
{
public:
   wxCustomHeaderDialog(Profile *profile, wxWindow *parent, bool withKind)
      : wxOptionsPageSubdialog(profile, parent, _("Edit custom headers"), "CustomHeader")
   {
      const wxString folder = FolderOf(profile);
      wxStaticBox *box = CreateStdButtonsAndBox(
         folder.empty() ? wxString(_("Default custom header"))
                        : wxString::Format(_("Custom header for folder '%s'"), folder));

      m_textName = new wxPTextEntry("CustomHeaderName", this, wxID_ANY);
      PlaceRow(box, nullptr, new wxStaticText(this, wxID_ANY, _("&Name: ")), m_textName);
      m_textValue = new wxPTextEntry("CustomHeaderValue", this, wxID_ANY);
      PlaceRow(box, m_textName, new wxStaticText(this, wxID_ANY, _("&Value: ")),
               m_textValue);

      if ( withKind )
      {
         wxString choices[CustomHeader_Max];
         for ( int n = 0; n < CustomHeader_Max; n++ )
            choices[n] = wxGetTranslation(gs_kindLabels[n]);
         m_radioKind = new wxPRadioBox("CurstomHeaderType", this, wxID_ANY,
                                       _("Use this header for:"), wxDefaultPosition,
                                       wxDefaultSize, CustomHeader_Max, choices, 1,
                                       wxRA_SPECIFY_COLS);
         m_radioKind->SetSelection(CustomHeader_Both);
         m_radioKind->SetConstraints(Below(m_textValue, box, 10));
      }
      else
      {
         m_checkStore = new wxCheckBox(this, wxID_ANY, _("Save these values "));
         m_checkStore->SetConstraints(Below(m_textValue, box, 10));
      }

      Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event)
      {
         event.Enable(!m_textName->GetValue().empty());
      }, wxID_OK);

      SetDefaultSize(4 * wBtn, (8 + (withKind ? 3 : 0)) * hBtn);
   }

   void SetValues(const wxString& name, const wxString& value, int kind)
   {
      m_name = name;
      m_value = value;
      m_kind = kind;
   }

   bool TransferDataToWindow() override
   {
      if ( !m_name.empty() )
         m_textName->SetValue(m_name);
      if ( !m_value.empty() )
         m_textValue->SetValue(m_value);
      if ( m_radioKind && m_kind < CustomHeader_Max )
         m_radioKind->SetSelection(m_kind);
      return true;
   }

   bool TransferDataFromWindow() override
   {
      const wxString name = m_textName->GetValue();
      wxString error;
      if ( ValidateHeaderName(name, &error) && name.find('/') != wxString::npos )
         error = _("slashes are not allowed in this context");
      if ( !error.empty() )
      {
         ZDialog_ErrorMessage(wxString::Format(_("Specified header name is invalid: %s."),
                                               error), this);
         m_textName->SetFocus();
         return false;
      }

      m_name = name;
      m_value = m_textValue->GetValue();
      m_store = m_checkStore && m_checkStore->GetValue();
      if ( m_radioKind )
         m_kind = m_radioKind->GetSelection();
      return true;
   }

   const wxString& GetHeaderName() const { return m_name; }
   const wxString& GetHeaderValue() const { return m_value; }
   int GetKind() const { return m_kind; }
   bool ShouldStore() const { return m_store; }

private:
   wxString m_name, m_value;
   int m_kind = CustomHeader_Max;
   bool m_store = false;

   wxPTextEntry *m_textName = nullptr;
   wxPTextEntry *m_textValue = nullptr;
   wxRadioBox *m_radioKind = nullptr;
   wxCheckBox *m_checkStore = nullptr;
};

// ----------------------------------------------------------------------------
// wxCustomHeadersDialog
// ----------------------------------------------------------------------------

class wxCustomHeadersDialog : public wxOptionsPageSubdialog
{
public:
   enum { Btn_Add = 1000, Btn_Delete, Btn_Edit };

   wxCustomHeadersDialog(Profile *profile, wxWindow *parent)
      : wxOptionsPageSubdialog(profile, parent, _("Configure custom headers"),
                               "CustomHeaders")
   {
      const wxString folder = FolderOf(profile);
      wxStaticBox *box = CreateStdButtonsAndBox(
         folder.empty() ? wxString(_("Default custom headers"))
                        : wxString::Format(_("Custom &headers for folder '%s'"), folder));

      auto *btnDelete = new wxButton(this, Btn_Delete, _("&Delete"));
      auto *c = new wxLayoutConstraints;
      c->top.SameAs(box, wxTop, 25);
      c->right.SameAs(box, wxRight, 10);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      btnDelete->SetConstraints(c);
      auto *btnAdd = new wxButton(this, Btn_Add, _("&Add..."));
      c = new wxLayoutConstraints;
      c->top.Below(btnDelete, 5);
      c->right.SameAs(box, wxRight, 10);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      btnAdd->SetConstraints(c);
      auto *btnEdit = new wxButton(this, Btn_Edit, _("&Edit..."));
      c = new wxLayoutConstraints;
      c->top.Below(btnAdd, 5);
      c->right.SameAs(box, wxRight, 10);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      btnEdit->SetConstraints(c);

      m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator,
                              "HeaderEditList");
      c = new wxLayoutConstraints;
      c->top.SameAs(box, wxTop, 25);
      c->left.SameAs(box, wxLeft, 10);
      c->right.LeftOf(btnDelete, 10);
      c->bottom.SameAs(box, wxBottom, 10);
      m_list->SetConstraints(c);
      m_list->InsertColumn(0, _("Name"));
      m_list->InsertColumn(1, _("Value"));

      m_images = new wxImageList(16, 16);
      wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
      for ( const char *icon : gs_icons )
      {
         wxBitmap bmp = icons ? icons->GetBitmap(icon) : wxBitmap();
         if ( !bmp.IsOk() || bmp.GetWidth() != 16 || bmp.GetHeight() != 16 )
            bmp = wxBitmap(16, 16);
         m_images->Add(bmp);
      }
      m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);

      Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, Btn_Add);
      Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, Btn_Edit);
      Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, Btn_Delete);
      auto enable = [this](wxUpdateUIEvent& event) { event.Enable(GetSelection() != -1); };
      Bind(wxEVT_UPDATE_UI, enable, Btn_Delete);
      Bind(wxEVT_UPDATE_UI, enable, Btn_Edit);

      SetDefaultSize(5 * wBtn, 9 * hBtn);
   }

   ~wxCustomHeadersDialog() override { delete m_images; }

   bool TransferDataToWindow() override
   {
      wxArrayString names, values;
      wxArrayInt kinds;
      GetCustomHeaders(GetProfile(), CustomHeader_Max, &names, &values, &kinds);
      for ( size_t n = 0; n < names.size(); n++ )
         SetRow(-1, names[n], values[n], kinds[n]);
      return true;
   }

   bool TransferDataFromWindow() override
   {
      Profile *profile = GetProfile();

      // the own entries go first: what is left then is what the parents give
      wxArrayString own;
      Profile::EnumData *cookie = Profile::CreateEnumData();
      wxString entry;
      for ( bool ok = profile->GetFirstEntry(entry, *cookie); ok;
            ok = profile->GetNextEntry(entry, *cookie) )
      {
         if ( entry.StartsWith("CustomHeaders") )
            own.push_back(entry);
      }
      Profile::DeleteEnumData(cookie);
      for ( const wxString& key : own )
         profile->DeleteEntry(key);

      wxArrayString sets[CustomHeader_Max];
      bool hasOrganization = false;
      for ( int n = 0; n < m_list->GetItemCount(); n++ )
      {
         const wxString name = m_list->GetItemText(n, 0);
         const int kind = m_kinds[n];
         if ( name == "Organization" )
         {
            hasOrganization = true;
            if ( kind == CustomHeader_Both )
               continue;
         }
         // a value the parents give already is not copied here
         const wxString value = m_list->GetItemText(n, 1);
         if ( value != profile->readEntry(ValueKey(name, kind), wxString()) )
            profile->writeEntry(ValueKey(name, kind), value);
         sets[kind].push_back(name);
      }

      for ( int kind = 0; kind < CustomHeader_Max; kind++ )
      {
         const wxString joined = strutil_joinArray(sets[kind], ':');
         if ( joined != profile->readEntry(ListKey(kind), wxString()) )
            profile->writeEntry(ListKey(kind), joined);
      }

      if ( !hasOrganization )
         profile->DeleteEntry(GetOptionName(ZOPT_Organization));

      return true;
   }

private:
   long GetSelection() const
   {
      return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
   }

   void SetRow(long row, const wxString& name, const wxString& value, int kind)
   {
      if ( row == -1 )
      {
         row = m_list->InsertItem(m_list->GetItemCount(), name, kind);
         m_kinds.push_back(kind);
      }
      else
      {
         m_list->SetItem(row, 0, name, kind);
         m_kinds[row] = kind;
      }
      m_list->SetItem(row, 1, value);
   }

   void OnAdd()
   {
      wxCustomHeaderDialog dlg(GetProfile(), this, true);
      if ( dlg.ShowModal() != wxID_OK )
         return;

      long row = -1;
      for ( int n = 0; n < m_list->GetItemCount(); n++ )
         if ( m_list->GetItemText(n, 0) == dlg.GetHeaderName() )
            row = n;
      SetRow(row, dlg.GetHeaderName(), dlg.GetHeaderValue(), dlg.GetKind());
   }

   void OnEdit()
   {
      const long row = GetSelection();
      if ( row == -1 )
         return;
      wxCustomHeaderDialog dlg(GetProfile(), this, true);
      dlg.SetValues(m_list->GetItemText(row, 0), m_list->GetItemText(row, 1), m_kinds[row]);
      if ( dlg.ShowModal() == wxID_OK )
         SetRow(row, dlg.GetHeaderName(), dlg.GetHeaderValue(), dlg.GetKind());
   }

   void OnDelete()
   {
      const long row = GetSelection();
      if ( row == -1 )
         return;
      m_list->DeleteItem(row);
      m_kinds.erase(m_kinds.begin() + row);
   }

   wxListCtrl *m_list = nullptr;
   wxImageList *m_images = nullptr;
   std::vector<int> m_kinds;
};

// ----------------------------------------------------------------------------
// wxComposeHeadersDialog
// ----------------------------------------------------------------------------

class wxComposeHeadersDialog : public wxOptionsPageSubdialog
{
public:
   wxComposeHeadersDialog(Profile *profile, wxWindow *parent)
      : wxOptionsPageSubdialog(profile, parent,
                               _("Configure headers for message composition"),
                               "ComposeHeaders")
   {
      const wxString folder = FolderOf(profile);
      wxStaticBox *box = CreateStdButtonsAndBox(
         folder.empty() ? wxString(_("Default headers"))
                        : wxString::Format(_("&Headers for folder '%s'"), folder));

      auto *captionRcpt = new wxStaticText(this, wxID_ANY, _("Recipient"));
      auto *c = new wxLayoutConstraints;
      c->top.SameAs(box, wxTop, 20);
      c->left.SameAs(box, wxLeft, 10);
      c->width.Absolute(80);
      c->height.AsIs();
      captionRcpt->SetConstraints(c);
      auto *captionValue = new wxStaticText(this, wxID_ANY, _("Default value"));
      c = new wxLayoutConstraints;
      c->top.SameAs(box, wxTop, 20);
      c->left.RightOf(captionRcpt, 5);
      c->width.AsIs();
      c->height.AsIs();
      captionValue->SetConstraints(c);

      static const char *const labels[] = { gettext_noop("&To"), gettext_noop("&Cc"),
                                            gettext_noop("&Bcc") };
      wxWindow *above = captionRcpt;
      for ( int n = 0; n < 3; n++ )
      {
         auto *label = new wxStaticText(this, wxID_ANY, wxGetTranslation(labels[n]));
         m_texts[n] = new wxTextCtrl(this, 1000 + n);
         PlaceRow(box, above, label, m_texts[n]);
         above = label;
      }

      auto *btnMore = new wxButton(this, 1100, _("&More..."));
      c = new wxLayoutConstraints;
      c->bottom.SameAs(this, wxBottom, 5);
      c->right.SameAs(FindWindow(wxID_OK), wxLeft, 5);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      btnMore->SetConstraints(c);
      Bind(wxEVT_BUTTON, [this](wxCommandEvent&)
      {
         ConfigureCustomHeaders(GetProfile(), this);
      }, 1100);

      SetDefaultSize(4 * wBtn, 8 * hBtn);
   }

   bool TransferDataToWindow() override
   {
      for ( int n = 0; n < 3; n++ )
      {
         m_texts[n]->ChangeValue(GetProfile()->readEntry(GetOptionName(Option(n)), wxString()));
         m_texts[n]->DiscardEdits();
      }
      return true;
   }

   bool TransferDataFromWindow() override
   {
      for ( int n = 0; n < 3; n++ )
      {
         if ( m_texts[n]->IsModified() )
         {
            GetProfile()->writeEntry(GetOptionName(Option(n)), m_texts[n]->GetValue());
            m_changed = true;
         }
      }
      return true;
   }

   bool HasChanges() const { return m_changed; }

private:
   static const ZOption& Option(int n)
   {
      return n == 0 ? ZOPT_ComposeToDefault
                    : n == 1 ? ZOPT_ComposeCcDefault : ZOPT_ComposeBccDefault;
   }

   wxTextCtrl *m_texts[3] = { };
   bool m_changed = false;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// the functions
// ----------------------------------------------------------------------------

int GetCustomHeaders(Profile *profile, CustomHeaderType kind, wxArrayString *names,
                     wxArrayString *values, wxArrayInt *kinds)
{
   wxCHECK_MSG( profile && names && values, -1, "invalid parameter" );

   names->clear();
   values->clear();
   if ( kinds )
      kinds->clear();

   bool hasOrganization = false;
   for ( int k = 0; k < CustomHeader_Max; k++ )
   {
      const bool wanted = kind == CustomHeader_Max || k == kind || k == CustomHeader_Both;
      if ( !wanted )
         continue;

      const wxArrayString set = strutil_splitArray(profile->readEntry(ListKey(k),
                                                                      wxString()), ':');
      for ( const wxString& name : set )
      {
         names->push_back(name);
         values->push_back(profile->readEntry(ValueKey(name, k), wxString()));
         if ( kinds )
            kinds->push_back(k);
         if ( name == "Organization" )
            hasOrganization = true;
      }
   }

   if ( !hasOrganization )
   {
      const wxString org = GetOptionValue(profile, ZOPT_Organization).GetText();
      if ( !org.empty() )
      {
         names->push_back("Organization");
         values->push_back(org);
         if ( kinds )
            kinds->push_back(CustomHeader_Both);
      }
   }

   return static_cast<int>(names->size());
}

bool ConfigureCustomHeader(Profile *profile, wxWindow *parent, wxString *name,
                           wxString *value, bool *stored, CustomHeaderType kind)
{
   wxCHECK_MSG( profile && name && value, false, "invalid parameter" );

   const bool withKind = kind == CustomHeader_Max;
   wxCustomHeaderDialog dlg(profile, parent, withKind);
   if ( dlg.ShowModal() != wxID_OK )
      return false;

   *name = dlg.GetHeaderName();
   *value = dlg.GetHeaderValue();
   const bool store = withKind || dlg.ShouldStore();
   if ( stored )
      *stored = store;

   if ( store )
   {
      const int k = withKind ? dlg.GetKind() : kind;
      profile->writeEntry(ValueKey(*name, k), *value);
      wxArrayString set = strutil_splitArray(profile->readEntry(ListKey(k), wxString()), ':');
      if ( set.Index(*name) == wxNOT_FOUND )
      {
         set.push_back(*name);
         profile->writeEntry(ListKey(k), strutil_joinArray(set, ':'));
      }
   }

   return true;
}

bool ConfigureCustomHeaders(Profile *profile, wxWindow *parent)
{
   wxCHECK_MSG( profile, false, "invalid parameter" );
   wxCustomHeadersDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK;
}

bool ConfigureComposeHeaders(Profile *profile, wxWindow *parent)
{
   wxCHECK_MSG( profile, false, "invalid parameter" );
   wxComposeHeadersDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}

bool ConfigureInReplyToHeader(wxString *messageId, wxWindow *parent)
{
   wxCHECK_MSG( messageId, false, "NULL messageid" );

   wxString id = *messageId;
   if ( !ZInputBox(&id, _("Is this message a reply?"),
                   _("Message is a reply to (empty string means that this\n"
                     "message is a start of new thread and not a reply at all):"),
                   parent, "InReplyTo", *messageId) )
      return false;

   *messageId = id;
   return true;
}

bool ValidateHeaderName(const wxString& name, wxString *error)
{
   for ( wxUniChar ch : name )
   {
      const wxUint32 c = ch.GetValue();
      wxString reason;
      if ( c == ' ' )
         reason = _("spaces are not allowed");
      else if ( c < 33 || c > 126 )
         reason = _("only ASCII characters are allowed");
      else if ( c == ':' )
         reason = _("colons are not allowed");
      if ( !reason.empty() )
      {
         if ( error )
            *error = reason;
         return false;
      }
   }
   return true;
}
