// What the layout tests share: the toolkit on the private display, a memory
// drawing context in DejaVu Sans Mono 12, and lines written out as text.
#ifndef ZMTEST_LAYOUTTESTUTIL_H
#define ZMTEST_LAYOUTTESTUTIL_H

#include "gui/layout/wxllist.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <memory>
#include <string>

namespace layouttest
{

/// A memory context on a white bitmap.
class MemoryDC
{
public:
   explicit MemoryDC(int w = 800, int h = 600);
   ~MemoryDC();

   wxMemoryDC& DC() { return m_dc; }
   wxBitmap& Bitmap() { return m_bitmap; }

private:
   wxBitmap m_bitmap;
   wxMemoryDC m_dc;
};

/// A list in the test font: teletype 12, so DejaVu Sans Mono.
std::unique_ptr<wxLayoutList> NewList();

/// The fixed font itself.
wxFont TestFont();

/// One line as text: "abc" for text, [cmd] for a style command, [icon].
std::string Dump(const wxLayoutLine *line);
/// Every line, joined by " | ".
std::string Dump(const wxLayoutList& list);

/// A small bitmap of two colours.
wxBitmap TestBitmap(int w = 6, int h = 5);

} // namespace layouttest

#endif // ZMTEST_LAYOUTTESTUTIL_H
