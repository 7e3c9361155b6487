// Buttons: push buttons, split buttons (the button clicks, its arrow drops
// a menu down), check boxes, radio buttons and speed buttons (flat buttons
// with a glyph, clicked by the model from the mouse events they get).

#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

void SyncSpeedButton(TSpeedButton* b, QToolButton* w) {
  QIcon icon;
  if (b->Glyph && !b->Glyph->Empty()) {
    // The glyph holds NumGlyphs pictures side by side: up, then disabled.
    const QImage all = ImageOf(*b->Glyph);
    const int n = std::max(b->NumGlyphs, 1);
    const int gw = all.width() / n;
    if (gw > 0) {
      // Glyphs grow with an enlarged form, as its fonts do (whole factors
      // keep their pixels sharp).
      const double scale = std::max(1.0, std::round(FontPx(b->Font()) / kStandardFontPx * 4) / 4);
      const QSize size(static_cast<int>(std::lround(gw * scale)), static_cast<int>(std::lround(all.height() * scale)));
      const Qt::TransformationMode mode = scale == std::floor(scale) ? Qt::FastTransformation : Qt::SmoothTransformation;
      auto glyph = [&](int i) {
        return QPixmap::fromImage(all.copy(i * gw, 0, gw, all.height()).scaled(size, Qt::IgnoreAspectRatio, mode));
      };
      icon.addPixmap(glyph(0), QIcon::Normal);
      if (n > 1) icon.addPixmap(glyph(1), QIcon::Disabled);
      w->setIconSize(size);
    }
  }
  w->setIcon(icon);
  w->setText(ToQ(b->Caption()));
  w->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                      : b->Caption().empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

// A push button's picture from its image list, grown with an enlarged form
// as a speed button's glyph is.
void SyncButtonIcon(TButton* b, QPushButton* w) {
  const TImageList* list = b->Images;
  const int i = b->ImageIndex();
  if (!list || i < 0 || i >= list->Count() || !list->Images[static_cast<size_t>(i)] ||
      list->Images[static_cast<size_t>(i)]->Empty()) {
    w->setIcon(QIcon());
    return;
  }
  const QImage picture = ImageOf(*list->Images[static_cast<size_t>(i)]);
  const double scale = std::max(1.0, std::round(FontPx(b->Font()) / kStandardFontPx * 4) / 4);
  const QSize size(static_cast<int>(std::lround(picture.width() * scale)),
                   static_cast<int>(std::lround(picture.height() * scale)));
  const Qt::TransformationMode mode = scale == std::floor(scale) ? Qt::FastTransformation : Qt::SmoothTransformation;
  w->setIcon(QIcon(QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, mode))));
  w->setIconSize(size);
}

// A check box or radio button clicked by the user: the model decides, and
// the box shows what it decided.
template <class Box>
Box* CheckButton(Impl& d, TButtonControl* bc, QWidget* parent) {
  auto* q = new Box(parent);
  QObject::connect(q, &Box::clicked, q, [&d, bc] {
    if (!d.Find(bc)) return;
    d.Guard([&] { bc->Click(); });
    if (Impl::View* v = d.Find(bc)) d.Sync(bc, *v, Prop::Checked);
  });
  return q;
}

class Buttons final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override {
    return As<TCheckBox>(&c) || As<TRadioButton>(&c) || As<TButton>(&c) || As<TSpeedButton>(&c);
  }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    if (auto* ck = As<TCheckBox>(c)) return CheckButton<QCheckBox>(d, ck, parent);
    if (auto* rb = As<TRadioButton>(c)) {
      QRadioButton* q = CheckButton<QRadioButton>(d, rb, parent);
      q->setAutoExclusive(false);  // the model unchecks the siblings
      return q;
    }
    if (auto* sb = As<TSpeedButton>(c)) {
      // A speed button clicks itself from the mouse events it gets.
      auto* q = new QToolButton(parent);
      q->setAutoRaise(sb->Flat);
      q->setCheckable(sb->GroupIndex != 0);
      return q;
    }
    auto* b = static_cast<TButton*>(c);
    if (b->Style == TButtonStyle::bsSplitButton && b->DropDownMenu) {
      auto* q = new QToolButton(parent);
      q->setToolButtonStyle(Qt::ToolButtonTextOnly);
      q->setPopupMode(QToolButton::MenuButtonPopup);
      auto* menu = new QMenu(q);
      q->setMenu(menu);
      QObject::connect(menu, &QMenu::aboutToShow, menu, [&d, b, menu] {
        menu->clear();
        if (!d.Find(b) || !b->DropDownMenu) return;
        d.liveMenus.insert(b->DropDownMenu);
        d.FillMenu(menu, *b->DropDownMenu, b->DropDownMenu->Items());
      });
      QObject::connect(q, &QToolButton::clicked, q, [&d, b] {
        if (!d.Find(b)) return;
        d.Guard([&] { b->Click(); });
      });
      return q;
    }
    auto* q = new QPushButton(parent);
    q->setAutoDefault(false);
    QObject::connect(q, &QPushButton::clicked, q, [&d, b] {
      if (!d.Find(b)) return;
      d.Guard([&] { b->Click(); });
    });
    return q;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    const bool all = p == Prop::Other;
    auto* ab = static_cast<QAbstractButton*>(v.widget.data());
    if (all || p == Prop::Caption || p == Prop::Text) {
      if (auto* sb = As<TSpeedButton>(c)) SyncSpeedButton(sb, static_cast<QToolButton*>(ab));
      else ab->setText(ToQ(c->Caption()));
    }
    if (all || p == Prop::Image || p == Prop::Font)
      if (auto* b = As<TButton>(c); b && b->Images)
        if (auto* pb = qobject_cast<QPushButton*>(ab)) SyncButtonIcon(b, pb);
    if (all || p == Prop::Checked) {
      if (auto* bc = As<TButtonControl>(c)) {
        QSignalBlocker block(ab);
        ab->setChecked(bc->Checked());
      } else if (auto* sb = As<TSpeedButton>(c)) {
        QSignalBlocker block(ab);
        ab->setChecked(sb->Down());
      }
    }
  }

  // A speed button's picture is no property of its own: it is read again.
  void Invalidated(Impl&, TControl* c, QWidget* w) const override {
    if (auto* sb = As<TSpeedButton>(c)) SyncSpeedButton(sb, static_cast<QToolButton*>(w));
  }

  // A push button keeps the style's face.
  std::optional<QPalette::ColorRole> BackgroundRole(TControl& c) const override {
    if (As<TButton>(&c)) return std::nullopt;
    return QPalette::Window;
  }
  bool ClicksNatively(const QWidget&) const override { return true; }
};

}  // namespace

const ControlFamily& ButtonFamily() {
  static const Buttons family;
  return family;
}

}  // namespace zelk
