// The "Access" page of the folder dialogs: how a folder is reached and how it
// behaves. It starts from the values of the folder (or of the parent of a new
// one) and stores only what differs from them, so that the rest stays inherited.
#include "gui/foldertree/FolderDialogs.h"

#include "MailFolder.h"
#include "Options.h"
#include "Password.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZUI.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/foldertree/wxFolderTree.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace
{

// the radio box entries
enum { Radio_File, Radio_Pop, Radio_Imap, Radio_News, Radio_Group, Radio_None };

// the bits of "Type" the page shows and sets itself; every other bit is kept
const int SHOWN_FLAGS = ZF_FLAG_ANONYMOUS | ZF_FLAG_KEEP_ALIVE | ZF_FLAG_LOCAL |
                        ZF_FLAG_HIDDEN | ZF_FLAG_HAS_CHILDREN | ZF_FLAG_NOT_OPENABLE;

// Indexed by the Str_ constants: WriteIfChanged() writes m_initial[index] under
// gs_stringKeys[index], so the order here and that of the constants must change together.
const char *const gs_stringKeys[] =
{
   "Login", "Password", "HostName", "Pop3Host", "Imap4Host", "NewsHost", "Path"
};

// Gives the profile key of the server for the three types that have one of their own. Other types
// get null, so a caller has to choose the type before it passes the result to readEntry(). A group
// has no single key and is handled apart in SetDefaultValues().
const char *ServerKey(ZFolderType type)
{
   switch ( type )
   {
      case ZF_POP: return "Pop3Host";
      case ZF_IMAP: return "Imap4Host";
      case ZF_NNTP: return "NewsHost";
      default: return nullptr;
   }
}

// The icon lookup takes a folder object, so a temporary one without a name is made just to ask for
// the icon of its type. The result is -1 if that object can't be created, and callers have to
// check for it before they use it as an index.
int DefaultIconOfType(ZFolderType type)
{
   ZFolder_obj temp(ZFolder::CreateTemp(wxString(), type));
   return temp ? GetFolderIconIndex(temp.Get()) : -1;
}

} // anonymous namespace

// Builds the controls from top to bottom and leaves them without values: TransferDataToWindow()
// fills them later. A null dlg is possible for a folder that is edited, while the code for a new
// folder relies on m_dlgCreate.
wxFolderPropertiesPage::wxFolderPropertiesPage(wxBookCtrlBase *notebook, Profile *profile,
                                               wxFolderCreateDialog *dlg)
   : ZBookCtrlPageBase(notebook), m_profile(profile), m_dlgCreate(dlg)
{
   // The page holds its own reference, which the destructor gives back. TransferDataFromWindow()
   // may have put another profile in its place by then.
   SafeIncRef(m_profile);
   notebook->AddPage(this, _("Access"), false,
                     wxNotebookWithImages::UseIconsInNotebook() ? 0 : -1);

   // All labels are gathered first because the width of the widest one is needed before the first
   // control is laid out. The controls below pick them by position, so a label inserted in the
   // middle shifts the index of those after it.
   const wxString labels[] =
   {
      _("Folder &Type"), _("&User name"), _("&Password"), _("&Server"), _("&Mailbox"),
      _("&Newsgroup"), _("&Comment"), _("&File name"), _("SS&L/TLS usage"),
      _("Accept &unsigned certificates"), _("&Keep connection when idle"),
      _("Anon&ymous access"), _("Can be accessed &without network"),
      _("&Hide folder in tree"), _("Can &be opened"), _("Contains subfold&ers"),
      _("Folder sub&type"), _("&Icon for this folder")
   };
   const long widthMax = GetMaxLabelWidth(wxArrayString(WXSIZEOF(labels), labels), this);

   // The part before the first colon is the title and the others are the buttons. Their order must
   // be that of the Radio_ constants, since GetCurrentFolderType() compares the selection with
   // them directly. Radio_None has no button.
   m_radio = CreateRadioBox(labels[0] + ":" + _("File") + ":" + _("POP3") + ":" + _("IMAP") +
                               ":" + _("News") + ":" + _("Group"),
                            widthMax, nullptr);
   // Each control takes the one above it as its neighbour, so moving a row means changing the
   // argument of the row that follows as well.
   m_login = CreateTextWithLabel(labels[1], widthMax, m_radio);
   m_password = CreateTextWithLabel(labels[2], widthMax, m_login, 0, wxTE_PASSWORD);
   m_server = CreateTextWithLabel(labels[3], widthMax, m_password);
   m_mailbox = CreateTextWithLabel(labels[4], widthMax, m_server);
   m_newsgroup = CreateTextWithLabel(labels[5], widthMax, m_mailbox);
   m_comment = CreateTextWithLabel(labels[6], widthMax, m_newsgroup);
   wxTextBrowseButton *browse = nullptr;
   m_path = CreateFileOrDirEntry(labels[7], widthMax, m_comment, &browse, true, false);
   // The cast gives null if the button is of another class, which is why m_browsePath is tested
   // before each use.
   m_browsePath = dynamic_cast<wxFileOrDirBrowseButton *>(browse);
   // The position in this list is the number stored for ZOPT_UseSSL, from 0 for no SSL to 3 for
   // SSL only. Reordering the entries would change the meaning of settings already saved.
   m_ssl = CreateChoice(labels[8] + ":" + _("Don't use SSL at all") + ":" +
                           _("Use TLS if available") + ":" + _("Use TLS only") + ":" +
                           _("Use SSL only"),
                        widthMax, m_path);
   m_ssl->SetToolTip(_("Choose degree of SSL/TLS support\nfor communication with the server."));
   m_acceptUnsigned = CreateCheckBox(labels[9], widthMax, m_ssl);
   m_acceptUnsigned->SetToolTip(_("Accept unsigned (self-signed) SSL certificates?"));
   m_keepAlive = CreateCheckBox(labels[10], widthMax, m_acceptUnsigned);
   m_keepAlive->SetToolTip(_("Check this to always maintain connection to the server once "
                             "it was established."));
   m_anonymous = CreateCheckBox(labels[11], widthMax, m_keepAlive);
   m_anonymous->SetToolTip(_("For the types of folders which require user name and password "
                             "check this to try to connect\nwithout any - this might work or "
                             "fail depending on the server settings."));
   m_local = CreateCheckBox(labels[12], widthMax, m_anonymous);
   m_hidden = CreateCheckBox(labels[13], widthMax, m_local);
   m_canOpen = CreateCheckBox(labels[14], widthMax, m_hidden);
   m_hasChildren = CreateCheckBox(labels[15], widthMax, m_canOpen);
   // Starts without entries, as these depend on the type: FillSubtypeChoice() adds them once the
   // type is known.
   m_subtype = CreateChoice(labels[16], widthMax, m_hasChildren);

   wxProfileSettingsEditDialog *dlgSettings = nullptr;
   // The settings dialog is some ancestor of the notebook, not necessarily its direct parent, so
   // the search climbs until the cast succeeds. If none is found the icon button is given null.
   for ( wxWindow *w = notebook; w && !dlgSettings; w = w->GetParent() )
      dlgSettings = dynamic_cast<wxProfileSettingsEditDialog *>(w);
   m_icon = new wxFolderIconBrowseButtonInDialog(dlgSettings, GetCanvas(),
                                                 _("Choose folder icon"));
   CreateIconWithLabel(labels[17], widthMax, m_subtype, m_icon);

   // The type can be chosen only while the folder is being created; for an existing one the radio
   // box just shows it.
   m_radio->Enable(IsCreating());

   // Command events travel from the controls up to their parents, so binding them on the page
   // covers all its controls. The handlers then look at the event object where they need to know
   // the source.
   Bind(wxEVT_RADIOBOX, &wxFolderPropertiesPage::OnEvent, this);
   Bind(wxEVT_COMBOBOX, &wxFolderPropertiesPage::OnEvent, this);
   Bind(wxEVT_CHOICE, &wxFolderPropertiesPage::OnChoice, this);
   Bind(wxEVT_CHECKBOX, &wxFolderPropertiesPage::OnCheckBox, this);
   Bind(wxEVT_TEXT, &wxFolderPropertiesPage::OnText, this);
}

// Balances the reference taken in the constructor, or the one from CreateProfile() if
// TransferDataFromWindow() has replaced the profile since.
wxFolderPropertiesPage::~wxFolderPropertiesPage()
{
   SafeDecRef(m_profile);
}

// Climbs from the parent of the page to the first folder dialog, because the notebook and perhaps
// other windows lie between them. Returns null if there is none, so callers check the result.
wxFolderBaseDialog *wxFolderPropertiesPage::GetDialog() const
{
   for ( wxWindow *w = GetParent(); w; w = w->GetParent() )
   {
      if ( auto *dlg = dynamic_cast<wxFolderBaseDialog *>(w) )
         return dlg;
   }
   return nullptr;
}

// ----------------------------------------------------------------------------
// types and subtypes
// ----------------------------------------------------------------------------

ZFolderType wxFolderPropertiesPage::GetCurrentFolderType() const
{
   // An empty subtype choice, as for POP or IMAP, has no selection and counts as entry 0.
   const int sub = m_subtype->GetSelection() == wxNOT_FOUND ? 0 : m_subtype->GetSelection();
   // Two radio entries stand for two types each and the subtype decides between them: File with
   // subtype 4 is ZF_MH and with 0 to 3 ZF_FILE, News with 1 is ZF_NEWS and otherwise ZF_NNTP.
   // ZF_INBOX is never returned, so the callers that need it must work it out themselves.
   switch ( m_radio->GetSelection() )
   {
      case Radio_File: return sub == 4 ? ZF_MH : ZF_FILE;
      case Radio_Pop: return ZF_POP;
      case Radio_Imap: return ZF_IMAP;
      case Radio_News: return sub == 1 ? ZF_NEWS : ZF_NNTP;
      case Radio_Group: return ZF_GROUP;
      default: return ZF_ILLEGAL;
   }
}

// The reverse of GetCurrentFolderType(). The subtype is -1 for types that have none, and for file
// folders it is read from the profile or from the folder, so the answer depends on stored settings
// and not on the type alone.
int wxFolderPropertiesPage::GetRadioIndexForFolderType(ZFolderType type, int *subtype) const
{
   *subtype = -1;
   switch ( type )
   {
      case ZF_MH:
         *subtype = 4;
         return Radio_File;

      case ZF_INBOX:
      case ZF_FILE:
      {
         long format = 0;
         // A new folder takes the format configured in the page's profile, where 4 means that MH
         // is the preferred one. That value then makes GetCurrentFolderType() report ZF_MH
         // although ZF_FILE was asked for.
         if ( IsCreating() )
         {
            format = m_profile ? m_profile->readEntry("MailboxFileFormat", 0L) : 0;
         }
         else
         {
            // the stored format, so that a save that changed nothing keeps it
            ZFolder_obj folder(ZFolder::Get(m_folderPath));
            format = folder ? folder->GetFileFormat() : 0;
         }
         // the choice has no sixth entry and a 4 from an edited folder is no MH
         *subtype = format < 0 || format > (IsCreating() ? 4 : 3) ? 0 : int(format);
         return Radio_File;
      }

      case ZF_POP: return Radio_Pop;
      case ZF_IMAP: return Radio_Imap;
      case ZF_NNTP: *subtype = 0; return Radio_News;
      case ZF_NEWS: *subtype = 1; return Radio_News;
      case ZF_GROUP: return Radio_Group;
      default: return Radio_None;
   }
}

// Refills the subtype choice for a radio entry and selects the matching one. It reads m_type to
// tell MH from plain files and the local news spool from NNTP, so m_type has to be set before the
// call if the exact type matters.
void wxFolderPropertiesPage::FillSubtypeChoice(int radio)
{
   m_subtype->Clear();

   ZFolderType type = ZF_ILLEGAL;
   if ( radio == Radio_File )
   {
      m_subtype->Append(_("MBX folder (best)"));
      m_subtype->Append(_("MBOX (traditional Unix)"));
      m_subtype->Append(_("MMDF (SCO Unix)"));
      m_subtype->Append(_("Tenex folder"));
      m_subtype->Append(_("MH folder"));
      // When the user comes from an unrelated type, m_type still holds that one, and the plain
      // file type is used as the start.
      type = m_type == ZF_MH ? ZF_MH : ZF_FILE;
   }
   else if ( radio == Radio_News )
   {
      m_subtype->Append(_("NNTP group (remote server)"));
      m_subtype->Append(_("News group (local newsspool)"));
      type = m_type == ZF_NEWS ? ZF_NEWS : ZF_NNTP;
   }

   // For entries without subtypes the type stays ZF_ILLEGAL and the choice is left empty.
   // DoUpdateUIForFolder() sees the count of 0 and disables it.
   int sub = -1;
   if ( type != ZF_ILLEGAL )
      GetRadioIndexForFolderType(type, &sub);
   // The order of the Append() calls above must agree with the numbers from
   // GetRadioIndexForFolderType(); the range check keeps -1 away from SetSelection().
   if ( sub >= 0 && sub < (int)m_subtype->GetCount() )
      m_subtype->SetSelection(sub);
}

// Empties the texts that have no meaning for the newly chosen type. ChangeValue() sends no text
// event, otherwise OnText() would take the emptied field for something typed.
void wxFolderPropertiesPage::ClearInvalidFields(int radio)
{
   // A group holds defaults for folders of different types below it, so each field can be of use
   // and none is emptied.
   if ( radio == Radio_Group )
      return;
   if ( radio != Radio_News )
      m_newsgroup->ChangeValue(wxString());
   if ( radio != Radio_File )
      m_path->ChangeValue(wxString());
   if ( radio == Radio_File )
   {
      m_server->ChangeValue(wxString());
      m_login->ChangeValue(wxString());
      m_password->ChangeValue(wxString());
   }
   if ( radio != Radio_Imap )
      m_mailbox->ChangeValue(wxString());
}

// ----------------------------------------------------------------------------
// filling
// ----------------------------------------------------------------------------

void wxFolderPropertiesPage::SetPathText(wxTextCtrl *text, const wxString& value)
{
   // no change event: only what the user types counts as typed
   text->ChangeValue(value);
}

bool wxFolderPropertiesPage::TransferDataToWindow()
{
   // Used just to read the stored type and released right after that; SetDefaultValues() gets its
   // own profile from the folder.
   Profile *folderProfile = Profile::CreateProfile(m_folderPath);
   wxCHECK_MSG( folderProfile, false, "no profile for the folder" );

   ZFolderType type = ZF_ILLEGAL;
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   if ( IsCreating() )
   {
      // If the parent allows one particular type of subfolder, that type is proposed. If sub is
      // still ZF_ILLEGAL the parent doesn't decide it, and the type of the folder saved last is
      // proposed instead.
      ZFolder_obj parent(m_dlgCreate->GetParentFolder());
      ZFolderType sub = ZF_ILLEGAL;
      if ( parent && CanHaveSubfolders(parent->GetType(), parent->GetFlags(), &sub) &&
           sub != ZF_ILLEGAL )
         type = sub;
      else
         type = ZFolderType(global ? GetNumericOptionValue(global, ZOPT_LastFolderType)
                                   : GetNumericOptionDefault(ZOPT_LastFolderType));
      // The last type can be ZF_INBOX, since TransferDataFromWindow() stores whatever type it
      // saved. It is no type to propose for a new folder, so the built-in default replaces it.
      if ( type == ZF_INBOX )
         type = ZFolderType(GetNumericOptionDefault(ZOPT_LastFolderType));
   }
   else
   {
      // The entry combines type and flags in one number, and GetFolderType() takes out the type. A
      // missing entry is read as ZF_ILLEGAL.
      type = GetFolderType(folderProfile->readEntry(GetOptionName(ZOPT_FolderType),
                                                    long(ZF_ILLEGAL)));
   }
   folderProfile->DecRef();

   // the INBOX is shown and edited as a file folder
   if ( type == ZF_INBOX )
      type = ZF_FILE;

   int sub = -1;
   // Radio_None has no button to select, hence the check before SetSelection().
   const int radio = GetRadioIndexForFolderType(type, &sub);
   if ( radio != Radio_None )
      m_radio->SetSelection(radio);
   // m_type is set twice on purpose. FillSubtypeChoice() needs the type just found, and the
   // subtype it selects may lead to another one: for a new ZF_FILE folder with a configured format
   // of 4 the choice shows MH, and m_type becomes ZF_MH.
   m_type = type;
   FillSubtypeChoice(radio);
   m_type = GetCurrentFolderType();

   // Puts the name already known to the dialog into the path. m_type must be final here, because
   // the function picks the field and the prefix by it.
   if ( IsCreating() && radio == Radio_File )
      UpdateOnFolderNameChange();

   SetDefaultValues();
   return true;
}

// Loads the controls and the m_initial values together from the folder at m_folderPath. Saving
// compares the two, so a value put into a control must have the same form in its initial value.
// Anything typed before is overwritten, so it runs only when the page is filled or the type
// changes.
void wxFolderPropertiesPage::SetDefaultValues()
{
   // Values that belong to another type must not remain: an old server name left here could equal
   // the new text and keep it from being written.
   for ( wxString& s : m_initial )
      s.clear();

   ZFolder_obj folder(ZFolder::Get(m_folderPath));
   wxCHECK_RET( folder, "can't create ZFolder to read initial values" );
   Profile *profile = folder->GetProfile();
   wxCHECK_RET( profile, "can't create ZFolder to read initial values" );

   // Taken from the controls and not from the folder, since a new folder may well get another type
   // than the one its values come from.
   const ZFolderType type = GetCurrentFolderType();

   if ( FolderTypeHasUserName(type) )
   {
      // Without a login of its own the folder shows the general user name. It becomes the initial
      // value too, so leaving it untouched doesn't copy it into the folder.
      wxString login = profile->readEntry("Login", wxString());
      if ( login.empty() )
         login = GetOptionValue(profile, ZOPT_UserName).GetText();
      // Stored encrypted but kept in clear in both the control and m_initial, so that
      // WriteIfChanged() compares like with like.
      const wxString password = strutil_decrypt(profile->readEntry("Password", wxString()));
      m_login->ChangeValue(login);
      m_password->ChangeValue(password);
      m_initial[Str_Login] = login;
      m_initial[Str_Password] = password;

      wxString server;
      if ( type == ZF_GROUP )
      {
         // a group holds the servers of the folders below it
         for ( const char *key : { "Imap4Host", "Pop3Host", "NewsHost" } )
         {
            // The first server that isn't empty wins, in the order IMAP, POP, news. With only
            // Pop3Host set to "mail", the field shows "mail" and all three initial values are
            // "mail", so saving without a change writes none of them.
            server = profile->readEntry(key, wxString());
            if ( !server.empty() )
               break;
         }
         m_initial[Str_ServerPop] = m_initial[Str_ServerImap] = m_initial[Str_ServerNews] = server;
      }
      else
      {
         server = profile->readEntry(ServerKey(type), wxString());
         m_initial[type == ZF_POP ? Str_ServerPop : type == ZF_IMAP ? Str_ServerImap
                                                                   : Str_ServerNews] = server;
      }
      m_server->ChangeValue(server);
   }

   const wxString path = MailFolder::GetLogicalMailboxName(folder->GetPath());
   switch ( type )
   {
      case ZF_FILE:
      case ZF_MH:
         // An MH folder is a directory and the other formats are single files, so the browse
         // button has to ask for the right kind.
         if ( m_browsePath )
         {
            if ( type == ZF_MH )
               m_browsePath->BrowseForDirectories();
            else
               m_browsePath->BrowseForFiles();
         }
         // For a new folder this is the path of the folder the defaults come from, so it isn't
         // shown as its own; UpdateOnFolderNameChange() proposes one from the name.
         if ( !IsCreating() )
            SetPathText(m_path, path);
         break;
      case ZF_IMAP: SetPathText(m_mailbox, path); break;
      case ZF_NNTP:
      case ZF_NEWS: SetPathText(m_newsgroup, path); break;
      case ZF_GROUP: SetPathText(m_path, path); break;
      default: break;
   }
   // Set even when the path wasn't shown: a new folder whose path ends up equal to the inherited
   // one needs no entry of its own.
   m_initial[Str_Path] = path;

   if ( !IsCreating() )
      m_comment->ChangeValue(folder->GetComment());

   m_initialFormat = folder->GetFileFormat();

   const int flags = folder->GetFlags();
   m_initialHidden = (flags & ZF_FLAG_HIDDEN) != 0;
   m_initialLocal = (flags & ZF_FLAG_LOCAL) != 0;
   // A new folder starts as one that can be opened, whatever the flags of the folder its defaults
   // come from.
   m_initialCanOpen = IsCreating() || !(flags & ZF_FLAG_NOT_OPENABLE);
   m_initialHasChildren = (flags & ZF_FLAG_HAS_CHILDREN) != 0;
   // News servers are often open to all, so a new NNTP folder starts with anonymous access
   // checked.
   m_initialAnonymous = (flags & ZF_FLAG_ANONYMOUS) != 0 ||
                        (IsCreating() && type == ZF_NNTP);
   m_hidden->SetValue(m_initialHidden);
   m_keepAlive->SetValue(!IsCreating() && (flags & ZF_FLAG_KEEP_ALIVE));
   m_local->SetValue(m_initialLocal);
   m_canOpen->SetValue(m_initialCanOpen);
   m_hasChildren->SetValue(m_initialHasChildren);
   m_anonymous->SetValue(m_initialAnonymous);

   int acceptUnsigned = 0;
   m_initialSSL = folder->GetSSL(&acceptUnsigned);
   // Whether to accept unsigned certificates has no meaning without SSL and is then taken as 0,
   // whatever is stored.
   m_initialUnsigned = m_initialSSL != 0 ? acceptUnsigned : 0;
   if ( m_initialSSL >= 0 && m_initialSSL < (long)m_ssl->GetCount() )
      m_ssl->SetSelection(int(m_initialSSL));
   m_acceptUnsigned->SetValue(m_initialUnsigned == 1);

   // A new folder gets the icon of its type, not that of its parent. The same default serves an
   // existing folder whose index is -1.
   m_initialIcon = IsCreating() ? DefaultIconOfType(type) : GetFolderIconIndex(folder.Get());
   if ( m_initialIcon == -1 )
      m_initialIcon = DefaultIconOfType(type);
   if ( m_initialIcon >= 0 && (size_t)m_initialIcon < GetNumberOfFolderIcons() )
      m_icon->SetIcon(size_t(m_initialIcon));
   // Read back from the button, because an index out of range was never set. Comparing with what
   // the button really shows keeps such a folder from getting a new icon on a save without a
   // change.
   m_initialIcon = m_icon->GetIconIndex();

   profile->DecRef();
   // Comes last because it looks at the values just set, such as the anonymous box and the SSL
   // choice, and overrides some of them for types where they are fixed.
   DoUpdateUIForFolder();
}

// Enables the controls that make sense for m_type and forces the values of those that are fixed.
// It goes by m_type and not by the radio box, so callers update m_type first.
void wxFolderPropertiesPage::DoUpdateUIForFolder()
{
   wxFolderBaseDialog *dlg = GetDialog();
   wxCHECK_RET( dlg, "wxFolderPropertiesPage without parent dialog?" );

   const ZFolderType type = m_type;
   const bool isGroup = type == ZF_GROUP;
   const bool hasUser = FolderTypeHasUserName(type);

   const bool sslOn = type == ZF_POP || type == ZF_IMAP || type == ZF_NNTP || isGroup;
   EnableControlWithLabel(m_ssl, sslOn);
   // Entry 0 is no SSL, so certificates matter only from 1 on.
   m_acceptUnsigned->Enable(sslOn && m_ssl->GetSelection() > 0);
   m_keepAlive->Enable(true);
   m_anonymous->Enable(hasUser || isGroup);
   // A group keeps its login fields open even with anonymous access, since they are defaults for
   // the folders below it.
   const bool loginOn = (hasUser && !m_anonymous->GetValue()) || isGroup;
   EnableTextWithLabel(m_login, loginOn);
   EnableTextWithLabel(m_password, loginOn);

   auto pathOn = [&](bool on) {
      EnableTextWithLabel(m_path, on);
      // The qualified call runs the plain wxButton version and bypasses an override in the browse
      // button's own class.
      if ( m_browsePath )
         m_browsePath->wxButton::Enable(on);
   };

   switch ( type )
   {
      case ZF_FILE:
      case ZF_MH:
         EnableTextWithLabel(m_mailbox, false);
         EnableTextWithLabel(m_server, false);
         EnableTextWithLabel(m_newsgroup, false);
         // The path of an existing file folder is shown but can't be edited.
         pathOn(IsCreating());
         // A local file needs no network and can be opened, so both boxes are fixed. SetValue()
         // sends no event, so this doesn't lead back into OnCheckBox().
         m_local->SetValue(false);
         m_local->Enable(false);
         m_canOpen->SetValue(true);
         m_canOpen->Enable(false);
         m_hasChildren->SetValue(type == ZF_MH);
         m_hasChildren->Enable(false);
         // The path follows the folder name again until the user types into it.
         m_pathEditState = 0;
         break;

      case ZF_POP:
         EnableTextWithLabel(m_mailbox, false);
         EnableTextWithLabel(m_server, true);
         EnableTextWithLabel(m_newsgroup, false);
         pathOn(false);
         m_local->Enable(true);
         m_hasChildren->SetValue(false);
         m_hasChildren->Enable(false);
         break;

      case ZF_IMAP:
         EnableTextWithLabel(m_mailbox, true);
         EnableTextWithLabel(m_server, true);
         EnableTextWithLabel(m_newsgroup, false);
         pathOn(false);
         m_local->Enable(true);
         // For a new folder the box keeps the value inherited from the defaults but can't be
         // changed yet.
         if ( IsCreating() )
         {
            m_hasChildren->Enable(false);
         }
         else
         {
            m_hasChildren->SetValue(m_initialHasChildren);
            m_hasChildren->Enable(true);
         }
         break;

      case ZF_NNTP:
      case ZF_NEWS:
         EnableTextWithLabel(m_mailbox, false);
         EnableTextWithLabel(m_server, true);
         EnableTextWithLabel(m_newsgroup, true);
         pathOn(false);
         m_local->Enable(type == ZF_NNTP);
         m_canOpen->Enable(true);
         m_hasChildren->Enable(true);
         break;

      case ZF_GROUP:
         EnableTextWithLabel(m_mailbox, true);
         EnableTextWithLabel(m_server, true);
         EnableTextWithLabel(m_newsgroup, true);
         pathOn(true);
         m_canOpen->Enable(false);
         m_hasChildren->Enable(true);
         break;

      default:
         wxFAIL_MSG( "Unexpected folder type." );
         break;
   }

   // Like the type itself, the subtype is open only for a new folder, and only if there are
   // entries to choose from.
   EnableControlWithLabel(m_subtype, IsCreating() && m_subtype->GetCount() > 0);

   // Told last, when values and enabled states agree with the type.
   dlg->SetControlsReady();
}

// ----------------------------------------------------------------------------
// events
// ----------------------------------------------------------------------------

void wxFolderPropertiesPage::OnEvent(wxCommandEvent& event)
{
   // Lets handlers further up see the event too.
   event.Skip();
   ChangeOfType();
}

void wxFolderPropertiesPage::ChangeOfType()
{
   wxFolderBaseDialog *dlg = GetDialog();
   wxCHECK_RET( dlg, "folder page should be in folder dialog!" );
   // Done before the type is compared, because check boxes and choices arrive here as well and are
   // changes even when the type stays the same.
   dlg->SetDirty();

   ZFolderType type = GetCurrentFolderType();
   // Going on would reload the defaults and throw away what the user has entered, just because a
   // check box was clicked.
   if ( type == m_type )
      return;

   int sub;
   const int radio = m_radio->GetSelection();
   // The type found above may rest on a subtype of the old list. With "MBOX", entry 1 of the file
   // formats, selected and News chosen, it would be ZF_NEWS. So the list is refilled first and the
   // type asked again, which gives ZF_NNTP. A change within one list, such as file to MH, needs
   // neither.
   if ( radio != GetRadioIndexForFolderType(m_type, &sub) )
   {
      FillSubtypeChoice(radio);
      ClearInvalidFields(radio);
      type = GetCurrentFolderType();
   }
   m_type = type;

   if ( type == ZF_GROUP )
   {
      ZDialog_Message(_("All the fields shown in this dialog have a slightly different\n"
                        "meaning for the folders of type \"Group\". Instead of applying\n"
                        "to this folder (which wouldn't make sense, as such folders don't\n"
                        "contain any mail messages at all, but only other folders) these\n"
                        "values will be used as defaults for all folders created under\n"
                        "this group folder."),
                      this, _("Group folders hint"), ZMsgBoxName("FolderGroupHint"));
   }

   SetDefaultValues();
}

void wxFolderPropertiesPage::OnCheckBox(wxCommandEvent& event)
{
   // Handled here because ChangeOfType() returns early while the type is the same and so never
   // gets to DoUpdateUIForFolder().
   if ( event.GetEventObject() == m_anonymous )
   {
      EnableTextWithLabel(m_login, !m_anonymous->GetValue());
      EnableTextWithLabel(m_password, !m_anonymous->GetValue());
   }
   OnEvent(event);
}

void wxFolderPropertiesPage::OnChoice(wxCommandEvent& event)
{
   if ( event.GetEventObject() == m_ssl )
      m_acceptUnsigned->Enable(m_ssl->GetSelection() != 0);
   OnEvent(event);
}

void wxFolderPropertiesPage::OnText(wxCommandEvent& event)
{
   event.Skip();

   wxFolderBaseDialog *dlg = GetDialog();
   wxCHECK_RET( dlg, "folder page should be in folder dialog!" );

   // The name of an existing folder doesn't follow its path; typing only marks the dialog as
   // changed.
   if ( !IsCreating() )
   {
      dlg->SetDirty();
      return;
   }

   if ( m_pathEditState == -1 )
   {
      m_pathEditState = 0;
      return;
   }

   wxObject *from = event.GetEventObject();
   switch ( m_type )
   {
      case ZF_FILE:
      case ZF_MH:
         // The state is set before the name, so that a call of UpdateOnFolderNameChange() caused
         // by the new name leaves the typed path alone. Emptying the field sets it back to 0 and
         // lets the path follow the name again.
         if ( from == m_path )
         {
            const wxString path = m_path->GetValue();
            m_pathEditState = path.empty() ? 0 : 1;
            // Directory and extension are dropped: "/home/lists/work.mbx" proposes the name
            // "work".
            SetFolderName(wxFileName(path).GetName());
         }
         break;

      case ZF_IMAP:
         if ( from == m_mailbox )
            SetFolderName(m_mailbox->GetValue());
         break;

      case ZF_NNTP:
      case ZF_NEWS:
         if ( from == m_newsgroup )
            SetFolderName(m_newsgroup->GetValue());
         break;

      default:
         break;
   }
}

void wxFolderPropertiesPage::SetFolderName(const wxString& name)
{
   wxCHECK_RET( m_dlgCreate, "SetFolderName() can be only called when creating" );
   m_dlgCreate->SetFolderName(name);
}

// The opposite direction to OnText(): builds a path or mailbox from the folder name and, where the
// type has a hierarchy, from the parent's path.
void wxFolderPropertiesPage::UpdateOnFolderNameChange()
{
   wxCHECK_RET( m_dlgCreate, "we should be only called when creating" );

   // A path typed by the user has precedence over the proposed one.
   if ( m_pathEditState != 0 )
      return;

   ZFolder_obj parent(m_dlgCreate->GetParentFolder());
   wxString prefix;
   wxTextCtrl *target = nullptr;
   switch ( m_type )
   {
      case ZF_FILE:
         target = m_path;
         break;

      case ZF_IMAP:
      case ZF_NNTP:
      case ZF_NEWS:
         target = m_type == ZF_IMAP ? m_mailbox : m_newsgroup;
         if ( parent )
            prefix = MailFolder::GetLogicalMailboxName(parent->GetPath());
         // News groups are always divided by dots: "comp.lang" and the name "c" give
         // "comp.lang.c". For IMAP the separator is guessed from the parent, with the slash tried
         // first: "INBOX/Lists" gives "/", "INBOX.Lists" gives ".". A plain "INBOX" shows neither,
         // and the field is left as it is rather than filled with a wrong guess.
         if ( !prefix.empty() )
         {
            if ( m_type != ZF_IMAP )
               prefix += '.';
            else if ( prefix.Contains("/") )
               prefix += '/';
            else if ( prefix.Contains(".") )
               prefix += '.';
            else
               return;
         }
         break;

      case ZF_MH:
         target = m_path;
         if ( parent )
         {
            // Keeps what follows the first slash of the parent's path, so "/lists" gives the
            // prefix "lists/". Without a slash the prefix is empty and the name stands alone.
            prefix = parent->GetPath().AfterFirst('/');
            if ( !prefix.empty() )
               prefix += '/';
         }
         break;

      default:
         return;
   }

   // SetPathText() sends no text event; otherwise the proposal would count as typed and the path
   // would stop following the name after one letter.
   SetPathText(target, prefix + m_dlgCreate->GetFolderName());
}

bool wxFolderPropertiesPage::IsOk() const
{
   switch ( GetCurrentFolderType() )
   {
      case ZF_FILE:
         return !m_path->GetValue().empty();
      case ZF_NNTP:
      case ZF_NEWS:
         // A news entry that just contains other folders stands for the server and needs no group
         // name.
         return m_hasChildren->GetValue() || !m_newsgroup->GetValue().empty();
      default:
         return true;
   }
}

// ----------------------------------------------------------------------------
// storing
// ----------------------------------------------------------------------------

void wxFolderPropertiesPage::WriteIfChanged(int index, const wxString& value)
{
   // An equal value isn't written, so it stays inherited and follows later changes of the parent.
   if ( value == m_initial[index] )
      return;

   // Kept apart from value, as m_initial must hold the password in clear. An empty password skips
   // the encryption and is stored empty.
   wxString stored = value;
   if ( index == Str_Password && !value.empty() && !strutil_encrypt(value, &stored) )
   {
      // the old value stays rather than a password in the clear
      wxLogError(_("The password could not be stored."));
      return;
   }

   m_profile->writeEntry(gs_stringKeys[index], stored);
   // A second save from the same dialog then compares with what is stored now.
   m_initial[index] = value;
   if ( !IsCreating() )
      m_changedAccess = true;
}

// Returns true only if something was really written. False means either no change or a failed
// write, and callers move their initial value only on true, so a failed write is tried again on
// the next save.
bool wxFolderPropertiesPage::WriteIfChanged(const char *key, long value, long initial)
{
   if ( value == initial )
      return false;
   const bool ok = m_profile->writeEntry(key, value);
   if ( ok && !IsCreating() )
      m_changedAccess = true;
   return ok;
}

bool wxFolderPropertiesPage::TransferDataFromWindow()
{
   // Checks and questions come first, then the folder is created or fetched, and only then is
   // anything written. Each early return before DoCreateFolder() thus leaves nothing behind.
   ZFolderType type = GetCurrentFolderType();
   wxCHECK_MSG( !IsCreating() || type != ZF_INBOX, false, "Ok button should be disabled" );
   wxFolderBaseDialog *dlg = GetDialog();
   wxCHECK_MSG( dlg, false, "folder page should be in folder dialog!" );

   // Undoes the mapping of TransferDataToWindow(), which shows the INBOX as a file folder. Only
   // the exact name in capitals counts.
   if ( type == ZF_FILE && dlg->GetFolderName() == "INBOX" )
      type = ZF_INBOX;

   wxString mhPath;
   if ( type == ZF_MH )
   {
      mhPath = m_path->GetValue();
      // Works on a copy, so the error message can still show the path as entered. This copy is the
      // one stored as the path later.
      if ( !MailFolder::GetMHFolderName(&mhPath) )
      {
         wxLogError(_("Impossible to create MH folder '%s'."), m_path->GetValue());
         // Shows the error at once, while the dialog is still open, instead of at the next idle
         // time.
         wxLog::FlushActive();
         return false;
      }
   }

   int flags = 0;
   // A disabled box doesn't count, even if it is checked.
   if ( m_keepAlive->IsEnabled() && m_keepAlive->GetValue() )
      flags |= ZF_FLAG_KEEP_ALIVE;
   if ( m_hidden->GetValue() )
      flags |= ZF_FLAG_HIDDEN;
   if ( m_hasChildren->GetValue() )
      flags |= ZF_FLAG_HAS_CHILDREN;
   if ( !m_canOpen->GetValue() )
      flags |= ZF_FLAG_NOT_OPENABLE;
   if ( m_local->GetValue() )
      flags |= ZF_FLAG_LOCAL;

   const wxString login = m_login->GetValue();
   const wxString password = m_password->GetValue();
   bool anonymous = false;
   if ( FolderTypeHasUserName(type) && type != ZF_GROUP )
   {
      // The login "anonymous" means the same as the check box.
      anonymous = m_anonymous->GetValue() || login == "anonymous";
      if ( anonymous )
      {
         flags |= ZF_FLAG_ANONYMOUS;
      }
      else if ( login.empty() || password.empty() )
      {
         const bool noLogin = login.empty();
         const wxString what = noLogin ? _("login name") : _("password");
         wxString msg = wxString::Format(
            _("You have not specified a %s for this folder, although it requires one.\n"
              "If you leave it empty, Zelmarin asks you for it every time when opening "
              "this folder and\nif you don't want this to happen you should fill it in "
              "here or,\nalternatively, select anonymous access.\n"), what);
         if ( !noLogin )
            msg += _("\nPlease do notice however that the passwords are stored using weak "
                     "encryption.\nSo if you are concerned about security, it is indeed "
                     "better to leave it empty\nand let Zelmarin prompt you for it whenever "
                     "needed.\n");
         msg += "\n" + wxString::Format(_("So would you like to leave the %s empty?"), what);
         if ( !ZDialog_YesNoDialog(msg, this, _("Please choose"), 0,
                                   ZMsgBoxName(noLogin ? "AskLogin" : "AskPwd")) )
            return false;
      }
   }

   ZFolder_obj folder(IsCreating() ? m_dlgCreate->DoCreateFolder(type) : dlg->GetFolder());
   if ( !folder )
   {
      wxASSERT_MSG( IsCreating(), "must have folder by this point" );
      return false;
   }

   Profile *folderProfile = folder->GetProfile();
   wxCHECK_MSG( folderProfile, false, "folder must have profile here" );
   // The dialog may direct its changes to a particular config source. Both profiles written to
   // below get the same one, so that the settings of a folder aren't split between two.
   Profile *dlgProfile = dlg->GetProfile();
   ConfigSource *source = dlgProfile ? dlgProfile->GetWriteSource() : nullptr;
   SafeDecRef(dlgProfile);
   WriteSourceGuard folderSource(folderProfile, source);

   const wxString comment = m_comment->GetValue();
   if ( IsCreating() || comment != folder->GetComment() )
      folder->SetComment(comment);

   // Until here m_profile was the one the page was opened with. For a new folder the entries have
   // to go into the profile of the folder just created, so it is replaced before the first write.
   SafeDecRef(m_profile);
   m_profile = Profile::CreateProfile(folder->GetFullName());
   if ( !m_profile )
   {
      folderProfile->DecRef();
      wxFAIL_MSG( "profile creation shouldn't fail" );
      return false;
   }
   WriteSourceGuard pageSource(m_profile, source);

   // what the page does not show stays as it was stored
   const long stored = m_profile->readEntry(GetOptionName(ZOPT_FolderType), 0L);
   flags |= GetFolderFlags(stored) & ~SHOWN_FLAGS;

   // Starts afresh for each save and is set by WriteIfChanged() for existing folders only.
   m_changedAccess = false;
   // With anonymous access the login fields are not written, so a login stored earlier remains.
   if ( (FolderTypeHasUserName(type) && !anonymous) || type == ZF_GROUP )
   {
      WriteIfChanged(Str_Login, login);
      WriteIfChanged(Str_Password, password);
   }

   m_profile->writeEntry(GetOptionName(ZOPT_FolderType), CombineFolderTypeAndFlags(type, flags));

   // a group's server is the default of the folders below it, never "HostName",
   // which is the domain of the sender's address
   const wxString server = m_server->GetValue();
   switch ( type )
   {
      // One text serves three keys, each compared with its own initial value.
      case ZF_GROUP:
         WriteIfChanged(Str_ServerNews, server);
         WriteIfChanged(Str_ServerPop, server);
         WriteIfChanged(Str_ServerImap, server);
         break;
      case ZF_POP: WriteIfChanged(Str_ServerPop, server); break;
      case ZF_IMAP: WriteIfChanged(Str_ServerImap, server); break;
      case ZF_NNTP: WriteIfChanged(Str_ServerNews, server); break;
      default: break;
   }

   // Three fields share the single "Path" entry. WriteIfChanged() moves the initial value with
   // each write, so it is put back before the next one; else a later field would be compared with
   // the text of an earlier one. If several fields differ, the last in the order of the list is
   // what stays stored.
   auto writeGroupPaths = [&]() {
      const wxString initial = m_initial[Str_Path];
      for ( wxTextCtrl *text : { m_mailbox, m_newsgroup, m_path } )
      {
         if ( text->GetValue() != initial )
         {
            m_initial[Str_Path] = initial;
            WriteIfChanged(Str_Path, text->GetValue());
         }
      }
   };

   switch ( type )
   {
      case ZF_FILE:
      {
         const int sub = m_subtype->GetSelection() == wxNOT_FOUND ? 0
                                                                 : m_subtype->GetSelection();
         // Only 0 to 3 can occur here, as entry 4 makes the type ZF_MH.
         if ( sub != m_initialFormat )
         {
            m_profile->writeEntry(GetOptionName(ZOPT_MailboxFileFormat), long(sub));
            m_initialFormat = sub;
         }
         WriteIfChanged(Str_Path, m_path->GetValue());
         break;
      }
      case ZF_MH: WriteIfChanged(Str_Path, mhPath); break;
      case ZF_IMAP: WriteIfChanged(Str_Path, m_mailbox->GetValue()); break;
      case ZF_NNTP:
      case ZF_NEWS: WriteIfChanged(Str_Path, m_newsgroup->GetValue()); break;
      case ZF_POP: break;
      case ZF_GROUP: writeGroupPaths(); break;
      // The path of an existing INBOX is left alone.
      case ZF_INBOX:
         if ( IsCreating() )
            writeGroupPaths();
         break;
      default:
         wxFAIL_MSG( "Unexpected folder type." );
         break;
   }

   if ( m_anonymous->GetValue() != m_initialAnonymous )
   {
      if ( m_anonymous->GetValue() )
         folder->AddFlags(ZF_FLAG_ANONYMOUS);
      else
         folder->ResetFlags(ZF_FLAG_ANONYMOUS);
      m_initialAnonymous = m_anonymous->GetValue();
   }

   // No selection is stored as 0, no SSL.
   const long ssl = m_ssl->GetSelection() == wxNOT_FOUND ? 0 : m_ssl->GetSelection();
   if ( WriteIfChanged(GetOptionName(ZOPT_UseSSL), ssl, m_initialSSL) )
      m_initialSSL = ssl;
   const long acceptUnsigned = m_acceptUnsigned->GetValue() ? 1 : 0;
   if ( WriteIfChanged(GetOptionName(ZOPT_SSLUnsigned), acceptUnsigned, m_initialUnsigned) )
      m_initialUnsigned = acceptUnsigned;

   if ( m_canOpen->GetValue() != m_initialCanOpen )
   {
      if ( m_canOpen->GetValue() )
         folder->ResetFlags(ZF_FLAG_NOT_OPENABLE);
      else
         folder->AddFlags(ZF_FLAG_NOT_OPENABLE);
      m_initialCanOpen = m_canOpen->GetValue();
   }
   if ( m_hasChildren->GetValue() != m_initialHasChildren )
   {
      if ( m_hasChildren->GetValue() )
         folder->AddFlags(ZF_FLAG_HAS_CHILDREN);
      else
         folder->ResetFlags(ZF_FLAG_HAS_CHILDREN);
      m_initialHasChildren = m_hasChildren->GetValue();
   }

   // m_initialIcon came from this same button, so a difference means the user picked another icon.
   if ( m_icon->GetIconIndex() != m_initialIcon )
   {
      folder->SetIcon(m_icon->GetIconIndex());
      m_initialIcon = m_icon->GetIconIndex();
   }

   // the folder view offers to open a folder that failed before once its
   // access settings changed
   if ( m_changedAccess )
      folder->AddFlags(ZF_FLAG_CHANGED);
   // the server and login given here are the ones its password is for
   if ( m_changedAccess )
      RebindOwnPasswords(m_profile, folder.Get());

   // Announced after all the entries are written, so that a receiver reading the new folder finds
   // its settings complete. If the event can't be dispatched it is sent directly and so isn't
   // lost.
   if ( IsCreating() )
   {
      auto *event = new ZEventFolderTreeChangeData(folder->GetFullName(),
                                                   ZEventFolderTreeChangeData::Create);
      if ( !ZEventManager::Dispatch(event) )
         ZEventManager::Send(event);
   }

   folderProfile->DecRef();

   // Remembered as the proposal for the next new folder; TransferDataToWindow() reads it when the
   // parent doesn't decide the type.
   if ( Profile *global = zApp ? zApp->GetProfile() : nullptr )
      global->writeEntry(GetOptionName(ZOPT_LastFolderType), long(type));
   return true;
}
