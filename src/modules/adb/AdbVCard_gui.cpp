// The vCard exporter with its directory chooser.
#include "modules/adb/AdbVCard.h"
#include "modules/adb/AdbVCardDialog.h"

#include "MessageEditor.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/intl.h>

namespace
{
// Lets the user pick the export directory: the subclass answers AskDirectory through
// wxPDirSelector, whose empty result on cancelling becomes false. AdbVCardExporter_InstallDialog
// registers this subclass as the built-in creator for "AdbVCardExporter", so it must run before
// that module is created.
class AdbVCardExporterWithDialog : public AdbVCardExporter
{
public:
   explicit AdbVCardExporterWithDialog(ZInterface *zif) : AdbVCardExporter(zif) { }

protected:
   bool AskDirectory(wxString *directory) override
   {
      // nothing preselected, nothing remembered
      *directory = wxPDirSelector(wxString(), _("Choose the directory for vCard files"));
      return !directory->empty();
   }
};
} // namespace

void AdbVCardExporter_InstallDialog()
{
   ZModule_SetBuiltinCreateFunc("AdbVCardExporter", &ZModule_CreateAs<AdbVCardExporterWithDialog>);
}
