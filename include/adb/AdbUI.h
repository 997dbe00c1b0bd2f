// What expansion and collection ask of the user. The window library installs
// the real dialogs; tests install a scripted stand-in. With none installed the
// expansion choice is cancelled, the selections and location questions take
// their defaults, and status messages go nowhere.
#ifndef ADB_ADBUI_H
#define ADB_ADBUI_H

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <vector>

class AdbElement;
class AdbEntry;
class wxFrame;

class AdbUI
{
public:
   virtual ~AdbUI() { }

   /// Lets the user pick among candidates (the groups first) and, on request,
   /// the less precise entries after them: the list index chosen or -1. It may
   /// strike entries off both arrays (releasing them after marking them hidden).
   virtual int ChooseExpansion(std::vector<AdbElement *>& candidates,
                               std::vector<AdbEntry *>& more, size_t groups,
                               wxFrame *frame) = 0;
   /// A line in the frame's status bar.
   virtual void Status(wxFrame *frame, const wxString& text) = 0;
   /// Yes or no.
   virtual bool YesNo(const wxString& question, const wxString& caption,
                      wxFrame *frame) = 0;
   /// The items kept (all preselected); the count, 0 when cancelled.
   virtual size_t GetSelections(const wxString& message, const wxString& caption,
                                const wxArrayString& choices, wxArrayInt *selections,
                                wxFrame *frame, const wxString& configKey) = 0;
   /// Two texts; false when cancelled.
   virtual bool GetText2(const wxString& message, const wxString& caption,
                         const wxString& label1, wxString *value1,
                         const wxString& label2, wxString *value2, wxFrame *frame) = 0;
};

/// Installs the services (not owned), giving the previous ones back.
AdbUI *AdbSetUI(AdbUI *ui);
AdbUI *AdbGetUI();

/// A status line in the frame through the installed services; nothing without a frame.
void AdbStatus(wxFrame *frame, const wxString& text);

/// The expansion choice: -1 with no candidate or when cancelled, 0 without
/// asking for exactly one candidate, else the chosen index (the less precise
/// entry i is candidates.size() + i).
int AdbShowExpandDialog(std::vector<AdbElement *>& candidates,
                        std::vector<AdbEntry *>& more, size_t groups, wxFrame *frame);

#endif // ADB_ADBUI_H
