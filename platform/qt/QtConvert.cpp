/*
 * Translates between the program's values and Qt's: UTF-8 text, line ends, character positions,
 * colours, fonts, keys, mouse state, bitmaps and file filters. The functions keep no state of
 * their own, except that InstallFontSubstitutes changes Qt's font table for the whole process.
 * Text passes through ToQ and FromQ, on which the line-end, caption, font and filter conversions
 * build. Inputs with no counterpart give an empty value, 0 or false, which the caller has to
 * expect.
 */
#include "platform/qt/QtConvert.h"

#include <QKeyEvent>
#include <QRegularExpression>

#include "platform/canvas/Bitmap.h"

namespace zelk {

QString ToQ(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string FromQ(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Steps over a surrogate pair as one character. In a text of "a", an emoji and "b", code point 2
// is index 3, as the emoji takes two units. A count past the end gives the text's size, a negative
// one 0.
int Utf16Index(const QString& s, int codePoints) {
  int i = 0;
  for (int n = 0; n < codePoints && i < s.size(); ++n)
    i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return i;
}

// The reverse of Utf16Index. An index in the middle of a surrogate pair counts the whole pair: in
// the same text both 2 and 3 give 2.
int CodePointIndex(const QString& s, int utf16) {
  int n = 0;
  for (int i = 0; i < utf16 && i < s.size(); ++n)
    i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return n;
}

QString ToQLines(std::string_view utf8) {
  QString s = ToQ(utf8);
  // Pairs go first; replacing the lone \r before them would turn each \r\n into two line ends.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

// Expects bare \n line ends, as ToQLines leaves them, since a \r already in front of one would be
// kept and doubled.
std::string FromQLines(const QString& s) {
  QString t = s;
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return FromQ(t);
}

// Removes the accelerator marks from a caption: "&Save && Close" becomes "Save & Close". A single
// '&' at the very end is dropped too.
QString LabelText(std::string_view caption) {
  const QString s = ToQ(caption);
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == QChar('&')) {
      if (i + 1 < s.size() && s.at(i + 1) == QChar('&')) {
        out += QChar('&');
        ++i;
      }
      continue;
    }
    out += s.at(i);
  }
  return out;
}

// Red sits in the lowest byte, so 0x0000FF is pure red. Negative values and clNone give an invalid
// QColor, which callers can test with isValid.
QColor ToQColor(TColor c) {
  if (c < 0 || c == clNone) return {};
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The table serves font lookups by family name, so ToQFont can go on using the names stored in the
// dialogs.
void InstallFontSubstitutes() {
  // Tahoma and the old dialog fonts are narrow; the condensed face keeps
  // texts within the widths the dialogs were laid out for.
  for (const char* family : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"})
    QFont::insertSubstitutions(QString::fromLatin1(family),
                               {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont ToQFont(const TFont& f) {
  QFont q(ToQ(f.Name));
  // A negative height is the character height, a positive one the cell
  // height, of which the character takes about four fifths.
  const int px = f.Height < 0 ? -f.Height : (f.Height * 4 + 2) / 5;
  // Height -11 gives 11 pixels and 16 gives (64 + 2) / 5 = 13. Height 0 would give 0, which Qt
  // refuses as a pixel size, hence the minimum of 1.
  q.setPixelSize(std::max(px, 1));
  q.setBold((f.Style & fsBold) != 0);
  q.setItalic((f.Style & fsItalic) != 0);
  q.setUnderline((f.Style & fsUnderline) != 0);
  q.setStrikeOut((f.Style & fsStrikeOut) != 0);
  return q;
}

uint16_t VirtualKey(const QKeyEvent& e) {
  const int k = e.key();
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) {
    // Keypad digits have codes of their own from 96 up, so keypad 7 gives 103 while the 7 of the
    // main row gives 55.
    if (k >= Qt::Key_0 && k <= Qt::Key_9 && (e.modifiers() & Qt::KeypadModifier)) return static_cast<uint16_t>(96 + k - Qt::Key_0);
    // Qt numbers letters and digits by their upper-case ASCII codes, which are the virtual key
    // codes as well.
    return static_cast<uint16_t>(k);
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return (e.modifiers() & Qt::KeypadModifier) ? 106 : 0;
    case Qt::Key_Plus: return (e.modifiers() & Qt::KeypadModifier) ? VK_ADD : 187;
    case Qt::Key_Minus: return (e.modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : 189;
    case Qt::Key_Slash: return (e.modifiers() & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return (e.modifiers() & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Semicolon: return 186;
    default: return 0;
  }
}

// The character a key press types, or 0 for none. The keys listed first get fixed codes whatever
// text Qt attaches to them.
char32_t KeyChar(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
  }
  const QString t = e.text();
  if (t.isEmpty()) return 0;
  const QList<uint> ucs = t.toUcs4();
  // Counted in code points, so a character made of a surrogate pair passes, while a text of
  // several characters gives 0.
  if (ucs.size() != 1) return 0;
  const char32_t c = ucs.front();
  return c == 127 ? 0 : c;  // Delete makes no character
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// On false, out is left as it was, so the caller must test the result before using it.
bool ToMouseButton(Qt::MouseButton qb, TMouseButton& out) {
  switch (qb) {
    case Qt::LeftButton: out = TMouseButton::mbLeft; return true;
    case Qt::RightButton: out = TMouseButton::mbRight; return true;
    case Qt::MiddleButton: out = TMouseButton::mbMiddle; return true;
    default: return false;
  }
}

QImage ImageOf(const Bitmap& b) {
  if (b.Empty()) return {};
  // The image borrows the bitmap's pixels without copying them, so the bitmap must outlive it and
  // keep its buffer in place.
  return QImage(reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(), b.StrideBytes(),
                QImage::Format_ARGB32_Premultiplied);
}

QStringList NameFilters(std::string_view filter) {
  QStringList out;
  const QStringList parts = ToQ(filter).split(QChar('|'));
  // Descriptions and patterns alternate: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and
  // "All (*)". A last description without patterns is skipped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QStringList patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      // To Qt "*.*" matches only names with a dot in them, while "*" takes in names without an
      // extension too.
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    // Qt reads the patterns from the last parentheses of a filter; a
    // description's own parentheses stay as they are.
    out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(QChar(' ')));
  }
  return out;
}

}  // namespace zelk
