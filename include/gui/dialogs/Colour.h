// Colours as the configuration stores them: a name from the toolkit's colour
// database (e.g. "dark olive green") or the numeric form "RGB(r, g, b)".
#ifndef GUI_COLOUR_H
#define GUI_COLOUR_H

#include <wx/string.h>

class wxColour;
class Profile;
class ZOption;

/// The text to store for the colour: its lower-case database name, or the
/// numeric form when the database has none.
wxString GetColourName(const wxColour& colour);

/// True when the text names a colour (numeric form or database name); then sets
/// *colour unless it is null.
bool ParseColour(const wxString& text, wxColour *colour = nullptr);

/// Sets *colour from the text and returns true; when the text names no colour,
/// sets it from defaultText instead and returns false.
bool GetColourByName(wxColour *colour, const wxString& text, const wxString& defaultText);

/// Reads a colour option through the profile; a stored text that names no colour
/// is reported and the option's default used for this read.
void ReadColour(wxColour *colour, const Profile *profile, const ZOption& opt);

#endif // GUI_COLOUR_H
