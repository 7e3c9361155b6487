// Edits, shown as line edits (numeric inputs keep their arrows as child
// controls at the right edge), and memos, shown as plain text edits. Typing
// goes to the model, which may rewrite the text; the caret and selection go
// with it, and pasting and cutting in a line edit go through the model,
// which decides whether they reach the text.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

void SyncEditText(TCustomEdit* e, QLineEdit* le) {
  const QString t = ToQ(e->Text());
  if (le->text() == t) return;
  QSignalBlocker block(le);
  le->setText(t);
  const int start = Utf16Index(t, e->SelStart());
  if (e->SelLength() > 0) le->setSelection(start, Utf16Index(t, e->SelStart() + e->SelLength()) - start);
  else le->setCursorPosition(start);
}

// A rich edit's lines, each in its own font.
void ShowRichLines(const TRichEdit& r, QPlainTextEdit* te) {
  QSignalBlocker block(te);
  te->clear();
  QTextCursor cursor(te->document());
  const TStrings& lines = r.Lines();
  for (int i = 0; i < lines.Count(); ++i) {
    const TFont& f = r.LineFont(i);
    QTextCharFormat format;
    format.setFontFamilies({ToQ(f.Name)});
    format.setFontPointSize(f.Size());
    format.setFontWeight((f.Style & fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(f.Style & fsItalic);
    format.setForeground(ToQColor(f.Color));
    if (i > 0) cursor.insertBlock();
    cursor.insertText(ToQ(lines[i]), format);
  }
}

void SelectionToModel(Impl& d, TCustomEdit* e, QLineEdit* le) {
  if (!d.Find(e)) return;
  const QString t = le->text();
  if (le->hasSelectedText()) {
    const int s = CodePointIndex(t, le->selectionStart());
    const int end = CodePointIndex(t, le->selectionEnd());
    e->SetSelStart(s);
    e->SetSelLength(end - s);
  } else {
    e->SetSelStart(CodePointIndex(t, le->cursorPosition()));
  }
}

void EditedText(Impl& d, TCustomEdit* e, QLineEdit* le) {
  if (!d.Find(e)) return;
  const QString typed = le->text();
  const int caret = CodePointIndex(typed, le->cursorPosition());
  d.Guard([&] { e->SetText(FromQ(typed)); });
  // The control may have rewritten the text (a clamped number); the caret
  // then stays where the model put it.
  if (d.Find(e) && le->text() == typed) e->SetSelStart(caret);
}

void PasteText(Impl& d, TCustomEdit* e, QLineEdit* le) {
  SelectionToModel(d, e, le);
  const std::string before = e->Text();
  d.Guard([&] { e->UserPaste(FromQ(QGuiApplication::clipboard()->text())); });
  // The caret follows the pasted text; a refused paste leaves the selection.
  if (d.Find(e) && e->Text() != before) le->setCursorPosition(Utf16Index(le->text(), e->SelStart()));
}

void CutText(Impl& d, TCustomEdit* e, QLineEdit* le) {
  SelectionToModel(d, e, le);
  std::string cut;
  d.Guard([&] { cut = e->UserCut(); });
  if (cut.empty()) return;
  QGuiApplication::clipboard()->setText(ToQ(cut));
  if (d.Find(e)) le->setCursorPosition(Utf16Index(le->text(), e->SelStart()));
}

class Edits final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TCustomEdit>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*& inner) const override {
    if (auto* m = As<TMemo>(c)) {
      auto* te = new QPlainTextEdit(parent);
      te->setTabChangesFocus(true);
      QObject::connect(te, &QPlainTextEdit::textChanged, te, [&d, m, te] {
        if (!d.Find(m)) return;
        d.Guard([&] { m->SetText(FromQLines(te->toPlainText())); });
      });
      return te;
    }
    auto* e = static_cast<TCustomEdit*>(c);
    auto* le = new QLineEdit(parent);
    QObject::connect(le, &QLineEdit::textEdited, le, [&d, e, le] { EditedText(d, e, le); });
    QObject::connect(le, &QLineEdit::selectionChanged, le, [&d, e, le] { SelectionToModel(d, e, le); });
    QObject::connect(le, &QLineEdit::cursorPositionChanged, le, [&d, e, le] { SelectionToModel(d, e, le); });
    inner = le;  // a numeric input keeps its arrows as child controls
    return le;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    const bool all = p == Prop::Other;
    QWidget* w = v.widget;
    if (all || p == Prop::Caption || p == Prop::Text) {
      if (auto* le = qobject_cast<QLineEdit*>(w)) {
        SyncEditText(static_cast<TCustomEdit*>(c), le);
      } else if (auto* rich = qobject_cast<QPlainTextEdit*>(w); rich && As<TRichEdit>(c)) {
        ShowRichLines(*static_cast<TRichEdit*>(c), rich);
      } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        const QString t = ToQLines(c->Text());
        if (te->toPlainText() != t) {
          QSignalBlocker block(te);
          te->setPlainText(t);
        }
      }
    }
    if (all || p == Prop::ReadOnly) {
      if (auto* le = qobject_cast<QLineEdit*>(w)) {
        auto* e = static_cast<TCustomEdit*>(c);
        le->setReadOnly(e->ReadOnly());
        le->setMaxLength(e->MaxLength > 0 ? e->MaxLength : 32767);
        if (auto* ed = As<TEdit>(c)) le->setPlaceholderText(ToQ(ed->TextHint));
      } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        auto* m = static_cast<TMemo*>(c);
        te->setReadOnly(m->ReadOnly());
        te->setLineWrapMode(m->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Scroll bars: 1 horizontal, 2 vertical, 3 both.
        te->setHorizontalScrollBarPolicy((m->ScrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        te->setVerticalScrollBarPolicy((m->ScrollBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      }
    }
  }

  // Child controls of an edit (a numeric input's arrows) sit at its right
  // edge; the text ends before them.
  void Refit(Impl& d, View& v) const override {
    auto* le = qobject_cast<QLineEdit*>(v.widget.data());
    auto* wc = As<TWinControl>(v.comp);
    if (!le || !wc) return;
    int right = 0;
    for (TControl* c : wc->ControlList())
      if (c->Visible() && d.WidgetOf(c)) right = std::max(right, le->width() - c->Left());
    le->setTextMargins(0, 0, right > 0 ? right : 0, 0);
  }

  bool PlacesChildren(TControl&) const override { return true; }
  std::optional<QPalette::ColorRole> BackgroundRole(TControl&) const override { return QPalette::Base; }

  void CaretToModel(Impl& d, TControl* c, QWidget* w) const override {
    if (auto* le = qobject_cast<QLineEdit*>(w)) SelectionToModel(d, static_cast<TCustomEdit*>(c), le);
  }
  bool ClipboardThroughModel(const QWidget& w) const override { return qobject_cast<const QLineEdit*>(&w); }
  void Paste(Impl& d, TControl* c, QWidget* w) const override {
    if (auto* le = qobject_cast<QLineEdit*>(w)) PasteText(d, static_cast<TCustomEdit*>(c), le);
  }
  void Cut(Impl& d, TControl* c, QWidget* w) const override {
    if (auto* le = qobject_cast<QLineEdit*>(w)) CutText(d, static_cast<TCustomEdit*>(c), le);
  }

  void Insert(Impl& d, TControl* c, QWidget* w, const QString& text) const override {
    if (auto* le = qobject_cast<QLineEdit*>(w); le && !le->isReadOnly()) {
      le->insert(text);
      EditedText(d, static_cast<TCustomEdit*>(c), le);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w); te && !te->isReadOnly()) {
      te->insertPlainText(text);
    }
  }

  // The line edit's own menu, with pasting and cutting going through the model.
  bool ContextMenu(Impl& d, TControl* c, QWidget* w, QContextMenuEvent* e) const override {
    auto* edit = static_cast<TCustomEdit*>(c);
    auto* le = qobject_cast<QLineEdit*>(w);
    if (!le) return false;
    std::unique_ptr<QMenu> menu(le->createStandardContextMenu());
    for (QAction* a : menu->actions()) {
      if (a->objectName() == QStringLiteral("edit-paste") || a->objectName() == QStringLiteral("edit-cut")) {
        const bool paste = a->objectName() == QStringLiteral("edit-paste");
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        a->setEnabled(a->isEnabled() && edit->AcceptsClipboardEdits());
        QObject::connect(a, &QAction::triggered, le, [&d, edit, le, paste] {
          if (!d.Find(edit)) return;
          if (paste) PasteText(d, edit, le);
          else CutText(d, edit, le);
        });
      }
    }
    menu->exec(e->globalPos());
    return true;
  }

  // An edit that selects its text on entering does so after the model gave
  // it the focus; the widget shows that selection once the focus change is
  // through.
  void Focused(Impl& d, TControl* c, QWidget* w) const override {
    auto* edit = static_cast<TCustomEdit*>(c);
    if (auto* le = qobject_cast<QLineEdit*>(w))
      QTimer::singleShot(0, le, [&d, edit, le] {
        if (!d.Find(edit) || !le->hasFocus()) return;
        const QString t = le->text();
        const int start = Utf16Index(t, edit->SelStart());
        QSignalBlocker block(le);
        le->setSelection(start, Utf16Index(t, edit->SelStart() + edit->SelLength()) - start);
      });
  }
};

}  // namespace

const ControlFamily& EditFamily() {
  static const Edits family;
  return family;
}

}  // namespace zelk
