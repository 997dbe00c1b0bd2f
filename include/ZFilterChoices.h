// The choices of the filter rule dialogs: the tests, targets, actions and
// message flags they offer, in the order shown, and the lookups between the
// index of a choice and the value of simple settings it stands for. Tests and
// actions that are not implemented are never offered.
#ifndef ZFILTERCHOICES_H
#define ZFILTERCHOICES_H

#include "ZFilter.h"

#include <wx/arrstr.h>

/// The numbers of entries offered.
enum
{
   ORC_TypesCountS = 16,
   ORC_WhereCountS = 9,
   OAC_TypesCountS = 13
};

/// The translated names, in choice order.
wxArrayString ZFDialogTestNames();
wxArrayString ZFDialogTargetNames();
wxArrayString ZFDialogActionNames();
/// "or" (0) and "and" (1): the index is the logical operator.
wxArrayString ZFDialogLogicalNames();
/// The message flags: five for the test ("Recent" last), four for the actions.
wxArrayString ZFDialogFlagNames(bool forTest);

/// The index of the value in its choice; a value not offered gives 0.
int ZFDialogTest_toSelect(int value);
int ZFDialogTarget_toSelect(int value);
int ZFDialogAction_toSelect(int value);
/// The value at the index; an index out of range gives ORC_T_Always,
/// ORC_W_Subject or OAC_T_MoveTo.
int ZFDialogTest_fromSelect(int sel);
int ZFDialogTarget_fromSelect(int sel);
int ZFDialogAction_fromSelect(int sel);
/// The letter stored for the flag at the index, empty out of range.
wxString ZFDialogFlag_fromSelect(int sel, bool forTest);
/// The index of the flag letter, -1 for a letter not offered.
int ZFDialogFlag_toSelect(const wxString& letter, bool forTest);

/// Whether the rows of the dialog can show the settings without changing
/// them: one to 16 tests and an action, all offered, with offered targets and
/// flag letters and every test after the first joined by "or" or "and".
bool ZFDialogCanShow(const ZFDialogSettings& settings);

#endif // ZFILTERCHOICES_H
