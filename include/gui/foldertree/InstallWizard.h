// The wizard of the first start: identity, servers and a few basic choices,
// turned into settings, folders and server entries, with a test message and a
// welcome message at the end.
#ifndef GUI_INSTALLWIZARD_H
#define GUI_INSTALLWIZARD_H

#include "ConfigSetup.h"
#include "gui/dialogs/ZWizard.h"

enum InstallWizardPageId
{
   InstallPage_Welcome,
   InstallPage_Import,
   InstallPage_Identity,
   InstallPage_Servers,
   InstallPage_Operations,
   InstallPage_DialUp,
   InstallPage_Final,
   InstallPage_Max
};

/// The answers of the wizard, kept for the whole run.
InstallWizardAnswers& InstallWizard_Answers();

/// Runs the wizard and applies what it was told; false only when it runs
/// already. What RunInstallWizard() runs once installed.
bool RunInstallWizardDialog();

/// Base of the wizard's pages: the route through them follows the answers, and
/// finding a neighbour changes nothing, as the toolkit asks at every layout.
class InstallWizardPage : public ZWizardPage
{
public:
   InstallWizardPage(ZWizard *wizard, InstallWizardPageId id);

   int GetPreviousPageId() const override;
   int GetNextPageId() const override;
};

class wxCheckBox;
class wxTextCtrl;

class InstallWizardServersPage : public InstallWizardPage
{
public:
   explicit InstallWizardServersPage(ZWizard *wizard);

   /// A host name without a dot gets "." and the domain; an empty one, one with
   /// a dot and any with an empty domain stay.
   static void QualifyHostName(wxString& host, const wxString& domain);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   void OnPopServerText(wxCommandEvent& event);

   wxTextCtrl *m_imap, *m_pop, *m_smtp, *m_nntp;
   wxCheckBox *m_leaveMail;
};

#endif // GUI_INSTALLWIZARD_H
