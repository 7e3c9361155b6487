#pragma once
// Conversions between the component model's values and Qt's: texts,
// caret positions, colours, fonts, keys, mouse buttons, pictures and file
// dialog filters.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

#include "platform/ui/Controls.h"

class QKeyEvent;
class QMouseEvent;

namespace zelk {

QString ToQ(std::string_view utf8);
std::string FromQ(const QString& s);

// Caret positions: the model counts characters (code points), Qt counts
// UTF-16 units.
int Utf16Index(const QString& s, int codePoints);
int CodePointIndex(const QString& s, int utf16);

// Line breaks: the model joins lines with CR LF, text widgets with LF.
QString ToQLines(std::string_view utf8);
std::string FromQLines(const QString& s);

// A caption for a plain label: "&" marks no accelerator there, "&&" is a
// literal ampersand.
QString LabelText(std::string_view caption);

// A model colour (0x00BBGGRR); system colours (negative) and clNone are
// invalid colours, meaning "the style's own".
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

// A model font. Families the machine lacks map through fontconfig; the
// narrow interface fonts of the other platform get a narrow stand-in.
QFont ToQFont(const TFont& f);
// Registers the stand-ins for the other platform's interface fonts.
void InstallFontSubstitutes();

// Keys: the virtual key of a key event (0 when there is none), the character
// it types (0 when none) and the shift state of the modifiers.
uint16_t VirtualKey(const QKeyEvent& e);
char32_t KeyChar(const QKeyEvent& e);
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
bool ToMouseButton(Qt::MouseButton qb, TMouseButton& out);

// A bitmap of the canvas layer as an image sharing its pixels; valid while
// the bitmap lives and keeps its size.
QImage ImageOf(const Bitmap& b);

// "Text|*.a;*.b|All|*.*" as Qt name filters ("Text (*.a *.b)", "All (*)").
QStringList NameFilters(std::string_view filter);

}  // namespace zelk
