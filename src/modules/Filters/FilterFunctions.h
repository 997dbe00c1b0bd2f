// The built-in functions of the filter language.
#ifndef MODULES_FILTERS_FILTERFUNCTIONS_H
#define MODULES_FILTERS_FILTERFUNCTIONS_H

#include "FilterValue.h"

#include <cstddef>

class ArgList;
class FilterRuleImpl;

struct FunctionDefinition
{
   const char *name;
   Value (*function)(const ArgList *args, FilterRuleImpl *rule);
};

/// The 37 functions in their fixed order; count in *count.
const FunctionDefinition *GetFunctionList(size_t *count);

/// The function of exactly that name, or null; notes in the rule which header
/// functions its program uses.
const FunctionDefinition *FindFunction(const wxString& name, FilterRuleImpl *rule);

/// The reasons of the last isspam() verdict; the rule application reads and
/// empties it.
wxString& FilterSpamResultText();

/// Lower-cases every character, not only those of the C locale.
void FilterToLower(wxString& text);

#endif // MODULES_FILTERS_FILTERFUNCTIONS_H
