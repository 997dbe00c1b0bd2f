// The template dialogs: all templates of every kind, the choice of one for a
// message about to be written, and the templates one folder uses.
#ifndef GUI_TEMPLATEDIALOGS_H
#define GUI_TEMPLATEDIALOGS_H

#include "gui/compose/TemplateEditor.h"

#include <wx/string.h>

class Profile;
class wxWindow;

/// Edits every template of every kind.
void EditTemplates(wxWindow *parent, const TemplateMenuItem& menu = TemplateMenuRoot());
/// The text (not the name) of the template chosen for a message of the kind;
/// empty when cancelled.
wxString ChooseTemplateFor(int kind, wxWindow *parent,
                           const TemplateMenuItem& menu = TemplateMenuRoot());
/// Edits the templates the profile's folder uses; the window is an options page
/// or a composer, the dialog's parent the frame holding it. True when a
/// template was saved and the dialog closed with OK.
bool ConfigureTemplates(Profile *profile, wxWindow *window,
                        const TemplateMenuItem& menu = TemplateMenuRoot());

#endif // GUI_TEMPLATEDIALOGS_H
