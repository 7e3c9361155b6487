// Track bars (a slider the user moves; the model may keep it in its range
// or steps) and progress bars.

#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

// Shows a track bar as a QSlider and a progress bar as a QProgressBar. Sync copies range and
// position from the model to the widget; a slider move also goes the other way, through the
// valueChanged handler that Create connects.
class Ranges final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TTrackBar>(&c) || As<TProgressBar>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    if (auto* tr = As<TTrackBar>(c)) {
      auto* q = new QSlider(Qt::Horizontal, parent);
      q->setTickPosition(QSlider::TicksBelow);
      QObject::connect(q, &QSlider::valueChanged, q, [&d, tr, q](int v) {
        if (!d.Find(tr)) return;
        d.Guard([&] { tr->SetPosition(v); });
        // The model has the last word: if the user drags to 7 and it keeps 5, the slider returns
        // to 5. Find is asked again in case SetPosition led to the control's removal.
        if (d.Find(tr) && q->value() != tr->Position()) {
          QSignalBlocker block(q);
          q->setValue(tr->Position());
        }
      });
      return q;
    }
    auto* q = new QProgressBar(parent);
    q->setTextVisible(false);
    return q;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    if (p != Prop::Other && p != Prop::Position && p != Prop::Range) return;
    if (auto* tr = As<TTrackBar>(c)) {
      auto* q = static_cast<QSlider*>(v.widget.data());
      // Without the block, setRange could clamp the old value and report it to the model as a
      // user's move.
      QSignalBlocker block(q);
      q->setRange(tr->Min(), tr->Max());
      q->setTickInterval(std::max(tr->Frequency, 1));
      q->setValue(tr->Position());
    } else if (auto* pb = As<TProgressBar>(c)) {
      auto* q = static_cast<QProgressBar*>(v.widget.data());
      // A Max below Min gives an empty range: 10 and 4 become 10 to 10.
      q->setRange(pb->Min, std::max(pb->Min, pb->Max));
      q->setValue(pb->Position());
    }
  }

  bool ClicksNatively(const QWidget& w) const override { return qobject_cast<const QSlider*>(&w); }
};

}  // namespace

const ControlFamily& RangeFamily() {
  static const Ranges family;
  return family;
}

}  // namespace zelk
