// Labels (plain text: "&" marks no accelerator; a label that sizes itself
// follows its text and font) and bevels (a sunken line or box).

#include <QFrame>
#include <QLabel>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

// Shows a label as a QLabel and a bevel as a QFrame. Create picks the widget and, for a bevel, its
// shape; Sync then carries text, wrapping and alignment from the model to a label. The class keeps
// no state of its own, so one object can serve many controls.
class Labels final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TLabel>(&c) || As<TBevel>(&c); }

  QWidget* Create(Impl&, TControl* c, QWidget* parent, QWidget*&) const override {
    if (As<TLabel>(c)) {
      auto* q = new QLabel(parent);
      q->setTextFormat(Qt::PlainText);
      q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return q;
    }
    auto* q = new QFrame(parent);
    q->setFrameShadow(QFrame::Sunken);
    // Height is tested first: 200 wide by 2 high gives a horizontal line, 2 by 100 a vertical one,
    // 3 by 3 a horizontal one.
    if (c->Height() <= 3) q->setFrameShape(QFrame::HLine);
    else if (c->Width() <= 3) q->setFrameShape(QFrame::VLine);
    else q->setFrameShape(QFrame::Box);
    return q;
  }

  void Sync(Impl& d, TControl* c, View& v, Prop p) const override {
    auto* l = As<TLabel>(c);
    auto* lbl = qobject_cast<QLabel*>(v.widget.data());
    // Bevels end here, as their shape is settled in Create.
    if (!l || !lbl) return;
    const bool all = p == Prop::Other;
    if (p == Prop::Font && l->AutoSize && !v.managed) d.ApplyGeometry(v);
    // Wrapping and alignment reach the widget together with the text, or on a full sync
    // (Prop::Other).
    if (all || p == Prop::Caption || p == Prop::Text) {
      lbl->setText(LabelText(c->Caption()));
      lbl->setWordWrap(l->WordWrap);
      const Qt::Alignment across = l->Alignment == TAlignment::taCenter       ? Qt::AlignHCenter
                                   : l->Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                                : Qt::AlignLeft;
      const Qt::Alignment down = l->Layout == TTextLayout::tlCenter   ? Qt::AlignVCenter
                                 : l->Layout == TTextLayout::tlBottom ? Qt::AlignBottom
                                                                      : Qt::AlignTop;
      lbl->setAlignment(across | down);
      // A full sync leaves the geometry alone; a change of text applies it again.
      if (l->AutoSize && !v.managed && !all) d.ApplyGeometry(v);
    }
  }

  // A transparent label shows what lies under it.
  std::optional<QPalette::ColorRole> BackgroundRole(TControl& c) const override {
    if (auto* l = As<TLabel>(&c); l && l->Transparent) return std::nullopt;
    return QPalette::Window;
  }
};

}  // namespace

const ControlFamily& LabelFamily() {
  static const Labels family;
  return family;
}

}  // namespace zelk
