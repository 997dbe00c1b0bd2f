// The rows of the options field table and its key table, in field order.
#include "gui/OptionsFields.h"

const OptionField gs_aOptionFields[ConfigField_Max] = { };

const ConfigValueDefault gs_aConfigDefaults[ConfigField_Max] = { };
