// Items a viewer keeps beside the pieces of a message that are not text: an
// attachment's icon or inline image, and the picture of a PGP result.
#ifndef GUI_CLICKINFO_H
#define GUI_CLICKINFO_H

#include "gui/msgview/MessageViewer.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/menu.h>
#include <wx/string.h>

class CryptoEngineOutputLog;
class MimePart;
class wxWindow;
class ZCryptoEngine;

/// An attachment or inline image: the part it stands for.
class ClickableAttachment : public ClickableInfo
{
public:
   ClickableAttachment(MessageView *msgView, const MimePart *part)
      : ClickableInfo(msgView), m_part(part) { }

   /// "name : TYPE/SUBTYPE, N lines" or ", N bytes"; a multipart's type alone.
   static wxString GetLabelFor(const MimePart *part);
   /// The size the label and the details give: "N lines" for text with a line
   /// count, else the decoded size, "N bytes" when counted and "about N bytes"
   /// or "at most N bytes" when reckoned from the size as sent. With fetch a
   /// server is asked for the part where its data is not at hand.
   static wxString GetSizeText(const MimePart *part, bool fetch = false);

   const MimePart *GetPart() const { return m_part; }
   /// The attachment menu (327 to 331) at the point of the window.
   void ShowPopupMenu(wxWindow *window, const wxPoint& pt) const;

   wxString GetLabel() const override { return GetLabelFor(m_part); }
   void OnLeftClick(const wxPoint& pt) const override;
   void OnRightClick(const wxPoint& pt) const override;
   void OnDoubleClick(const wxPoint& pt) const override;

private:
   const MimePart *m_part;
};

/// The outcome of a check or decryption by the crypto engine.
class ClickablePGPInfo : public ClickableInfo
{
public:
   ClickablePGPInfo(MessageView *msgView, const wxString& label, const wxString& iconName,
                    const wxColour& colour)
      : ClickableInfo(msgView), m_label(label), m_iconName(iconName), m_colour(colour),
        m_log(nullptr) { }
   ~ClickablePGPInfo() override;

   /// The item for the status of a signature check; the caller owns it.
   static ClickablePGPInfo *CreateFromSigStatusCode(ZCryptoEngine *engine, int status,
                                                    MessageView *msgView,
                                                    CryptoEngineOutputLog *log);

   /// The item owns the log from now on.
   void SetLog(CryptoEngineOutputLog *log);
   void SetRaw(const wxString& raw) { m_raw = raw; }
   const wxString& GetRaw() const { return m_raw; }
   const CryptoEngineOutputLog *GetLog() const { return m_log; }

   wxBitmap GetBitmap() const;
   wxColour GetColour() const { return m_colour; }
   const wxString& GetIconName() const { return m_iconName; }

   /// The log's lines in "PGP Information".
   void ShowDetails() const;
   /// The PGP text in "PGP Message Raw Text".
   void ShowRawText() const;

   wxString GetLabel() const override { return m_label; }
   void OnLeftClick(const wxPoint& pt) const override;
   void OnRightClick(const wxPoint& pt) const override;
   void OnDoubleClick(const wxPoint& pt) const override;

private:
   wxString m_label;
   wxString m_iconName;
   wxString m_raw;
   wxColour m_colour;
   CryptoEngineOutputLog *m_log;
};

/// A signature: "Unverified PGP signature" when it could not be checked.
class PGPSignatureInfo : public ClickablePGPInfo
{
public:
   PGPSignatureInfo(MessageView *msgView, const wxString& label, const wxString& iconName,
                    const wxColour& colour)
      : ClickablePGPInfo(msgView, label, iconName, colour) { }
   explicit PGPSignatureInfo(MessageView *msgView);
};

class PGPInfoGoodSig : public PGPSignatureInfo
{
public:
   PGPInfoGoodSig(MessageView *msgView, const wxString& userId);
};

/// A good signature by a key none of whose addresses sends the message.
class PGPInfoGoodSigOtherSigner : public PGPSignatureInfo
{
public:
   PGPInfoGoodSigOtherSigner(MessageView *msgView, const wxString& userId);
};

class PGPInfoExpiredSig : public PGPSignatureInfo
{
public:
   PGPInfoExpiredSig(MessageView *msgView, const wxString& userId);
};

class PGPInfoUntrustedSig : public PGPSignatureInfo
{
public:
   PGPInfoUntrustedSig(MessageView *msgView, const wxString& userId);
};

class PGPInfoBadSig : public PGPSignatureInfo
{
public:
   PGPInfoBadSig(MessageView *msgView, const wxString& userId);
};

/// A signature by a key not in the key ring: a click fetches the key.
class PGPInfoKeyNotFoundSig : public PGPSignatureInfo
{
public:
   PGPInfoKeyNotFoundSig(MessageView *msgView, const wxString& userId,
                         ZCryptoEngine *engine, CryptoEngineOutputLog *log);

   void OnLeftClick(const wxPoint& pt) const override;

private:
   ZCryptoEngine *m_engine;
   CryptoEngineOutputLog *m_runLog;
};

/// "Decrypted PGP message", green.
class PGPInfoGoodMsg : public PGPSignatureInfo
{
public:
   explicit PGPInfoGoodMsg(MessageView *msgView);
};

/// "Encrypted PGP message", red: it could not be decrypted.
class PGPInfoBadMsg : public PGPSignatureInfo
{
public:
   explicit PGPInfoBadMsg(MessageView *msgView);
};

/// The menu of a PGP item: its raw text and its details.
class PGPMenu : public wxMenu
{
public:
   explicit PGPMenu(const ClickablePGPInfo *item);

private:
   void OnCommandEvent(wxCommandEvent& event);

   const ClickablePGPInfo *m_item;
};

#endif // GUI_CLICKINFO_H
