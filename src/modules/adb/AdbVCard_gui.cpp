// The vCard exporter with its directory chooser.
#include "modules/adb/AdbVCard.h"
#include "modules/adb/AdbVCardDialog.h"

#include "MessageEditor.h"

#include <wx/dirdlg.h>
#include <wx/intl.h>

namespace
{
class AdbVCardExporterWithDialog : public AdbVCardExporter
{
public:
   explicit AdbVCardExporterWithDialog(ZInterface *zif) : AdbVCardExporter(zif) { }

protected:
   bool AskDirectory(wxString *directory) override
   {
      wxDirDialog dlg(nullptr, _("Choose the directory for vCard files"), wxString(),
                      wxDD_DEFAULT_STYLE);
      if ( dlg.ShowModal() != wxID_OK )
         return false;
      *directory = dlg.GetPath();
      return !directory->empty();
   }
};
} // namespace

void AdbVCardExporter_InstallDialog()
{
   ZModule_SetBuiltinCreateFunc("AdbVCardExporter", &ZModule_CreateAs<AdbVCardExporterWithDialog>);
}
