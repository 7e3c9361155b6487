// Group boxes and scroll boxes: containers with a native frame. Their
// controls are placed by the common code (as designed, aligned or in a grid).

#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

class Containers final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TGroupBox>(&c) || As<TScrollBox>(&c); }

  QWidget* Create(Impl&, TControl* c, QWidget* parent, QWidget*& inner) const override {
    if (As<TScrollBox>(c)) {
      auto* sa = new QScrollArea(parent);
      auto* in = new QWidget;
      sa->setWidget(in);
      inner = in;
      return sa;
    }
    auto* gb = new QGroupBox(parent);
    inner = gb;
    return gb;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    if (p == Prop::Other || p == Prop::Caption || p == Prop::Text)
      if (auto* gb = qobject_cast<QGroupBox*>(v.widget.data())) gb->setTitle(ToQ(c->Caption()));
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
