// The wrapper modules created when the interpreter starts.
#ifndef PYTHONMODULES_H
#define PYTHONMODULES_H

typedef void (*PythonModuleCreator)();

/// Creates every wrapper module, in their fixed order, then those added for
/// testing.
void CreatePythonModules();

/// Adds a module created after the program's own at every start (tests).
void PythonModules_AddForTesting(PythonModuleCreator creator);

/// The module "_HeaderInfo".
void CreateModule_HeaderInfo();
/// The module "_ZDialogs".
void CreateModule_ZDialogs();
/// The module "_MailFolder".
void CreateModule_MailFolder();

/// The module "_MimePart".
void CreateModule_MimePart();
/// The module "_MimeType".
void CreateModule_MimeType();
/// The module "_Message".
void CreateModule_Message();
/// The module "_SendMessage".
void CreateModule_SendMessage();

#endif // PYTHONMODULES_H
