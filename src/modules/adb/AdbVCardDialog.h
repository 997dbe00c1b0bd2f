// The vCard exporter asking for the directory of a whole group.
#ifndef MODULES_ADB_ADBVCARDDIALOG_H
#define MODULES_ADB_ADBVCARDDIALOG_H

/// Makes the vCard exporter ask the user for the directory through the
/// toolkit's directory chooser.
void AdbVCardExporter_InstallDialog();

#endif // MODULES_ADB_ADBVCARDDIALOG_H
