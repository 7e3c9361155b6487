// Group boxes and scroll boxes: containers with a native frame. Their
// controls are placed by the common code (as designed, aligned or in a grid).
// A scroll box shows the place its model asks for once its contents are
// large enough to be scrolled there, and a user's scrolling goes back to
// the model.

#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

// One scroll bar of a scroll box: the place the model asked for is kept
// until the bar can reach it (its range grows as the contents are laid out)
// or the user scrolls; meanwhile the bar's own changes are not the user's.
void FollowModel(QtPresenter::Impl& d, TScrollBox* box, QScrollBar* bar, bool vertical) {
  const char* pending = vertical ? "zelkPendingV" : "zelkPendingH";
  auto wanted = [box, vertical] { return vertical ? box->VertPosition() : box->HorzPosition(); };
  QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, pending](int, int) {
    const QVariant want = bar->property(pending);
    if (!want.isValid()) return;
    bar->setValue(want.toInt());
    if (bar->value() == want.toInt()) bar->setProperty(pending, QVariant());
  });
  QObject::connect(bar, &QScrollBar::actionTriggered, bar,
                   [bar, pending](int) { bar->setProperty(pending, QVariant()); });
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [&d, box, bar, pending, vertical, wanted](int value) {
    if (bar->property(pending).isValid() || !d.Find(box) || value == wanted()) return;
    const TComponent* saved = d.writingBack;
    d.writingBack = box;
    d.Guard([&] {
      if (vertical) box->SetVertPosition(value);
      else box->SetHorzPosition(value);
    });
    d.writingBack = saved;
  });
}

void ShowPlace(QScrollBar* bar, int value, const char* pending) {
  bar->setValue(value);
  bar->setProperty(pending, bar->value() == value ? QVariant() : QVariant(value));
}

class Containers final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TGroupBox>(&c) || As<TScrollBox>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*& inner) const override {
    if (auto* box = As<TScrollBox>(c)) {
      auto* sa = new QScrollArea(parent);
      auto* in = new QWidget;
      sa->setWidget(in);
      inner = in;
      FollowModel(d, box, sa->verticalScrollBar(), true);
      FollowModel(d, box, sa->horizontalScrollBar(), false);
      return sa;
    }
    auto* gb = new QGroupBox(parent);
    inner = gb;
    return gb;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    if (p == Prop::Other || p == Prop::Caption || p == Prop::Text)
      if (auto* gb = qobject_cast<QGroupBox*>(v.widget.data())) gb->setTitle(ToQ(c->Caption()));
    if (p == Prop::Other || p == Prop::Position)
      if (auto* box = As<TScrollBox>(c))
        if (auto* sa = qobject_cast<QScrollArea*>(v.widget.data())) {
          ShowPlace(sa->verticalScrollBar(), box->VertPosition(), "zelkPendingV");
          ShowPlace(sa->horizontalScrollBar(), box->HorzPosition(), "zelkPendingH");
        }
  }

  bool TakesClickFocus(TWinControl&) const override { return false; }
  // Radio buttons in a group box click themselves.
  bool ClicksNatively(const QWidget& w) const override {
    return qobject_cast<const QGroupBox*>(&w) && w.findChild<QRadioButton*>();
  }
};

}  // namespace

const ControlFamily& ContainerFamily() {
  static const Containers family;
  return family;
}

}  // namespace zelk
