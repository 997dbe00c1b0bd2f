// RFC 2047 encoded words in header values: decoding for display, encoding for
// outgoing messages, and the two questions asked about a charset.
#ifndef MIMEDECODE_H
#define MIMEDECODE_H

#include <wx/string.h>
#include <wx/buffer.h>
#include <wx/fontenc.h>

/// The value with every encoded word decoded, repeating while a pass changes it
/// (a value encoded twice comes out plain). *encoding gets the charset of the
/// last pass that changed the text, wxFONTENCODING_SYSTEM when none did.
wxString DecodeHeader(const wxString& value, wxFontEncoding *encoding = nullptr);

/// One decoding pass. *encoding gets the charset of the last encoded word seen.
wxString DecodeHeaderOnce(const wxString& value, wxFontEncoding *encoding = nullptr);

/// The text ready for a header: unchanged ASCII when it needs no encoding,
/// otherwise with encoded words in the encoding (wxFONTENCODING_SYSTEM: the
/// system's), or in UTF-8 when the encoding can't hold the text.
wxCharBuffer EncodeHeader(const wxString& text,
                          wxFontEncoding encoding = wxFONTENCODING_SYSTEM);

/// A display name ready for an address header: unchanged ASCII when it needs
/// no encoding (the address writer quotes it where it must), otherwise encoded
/// words as a whole, with every special character inside them, so that the
/// name needs no quotes (an encoded word inside quotes is no encoded word).
wxCharBuffer EncodePhrase(const wxString& text,
                          wxFontEncoding encoding = wxFONTENCODING_SYSTEM);

/// The text as encoded words of kind 'Q' or 'B' labelled with the charset name,
/// folded with CR LF and two spaces. No word is longer than 75 characters and
/// none splits a character.
wxString MakeEncodedWords(const wxString& text, wxFontEncoding encoding,
                          char kind, const wxString& charset);

/// Whether the text contains "=?" or a character that is a control (tab
/// included) or above 126.
bool NeedsEncoding(const wxString& text);

/// 'B', 'Q' or 0 for an encoding that has no preferred kind.
char GetEncodedWordType(wxFontEncoding encoding);

/// The upper-case MIME name of the encoding ("ISO-8859-1", "UTF-8"), empty for
/// the system and default encodings and for those the toolkit can't name.
wxString GetCharsetForEncoding(wxFontEncoding encoding);

/// Whether a charset name from a message may be looked up: the toolkit's font
/// mapper keeps its answers in the configuration under the name, so only plain
/// names (letters, digits, "-_.:+", at most 64 characters) go there.
bool IsPlainCharsetName(const wxString& name);

/// The toolkit's font mapper's encoding for a charset name. The mapper and the
/// configuration it reads are made on first use and are not safe to share
/// between threads, so every call goes through here, one at a time.
wxFontEncoding MapCharsetToEncoding(const wxString& name, bool interactive);

#endif // MIMEDECODE_H
