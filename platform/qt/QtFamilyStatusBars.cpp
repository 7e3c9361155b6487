// Status bars: a row of sunken text panels (the last one takes the rest of
// the width), or one text across the bar.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"
#include "platform/ui/StatusBar.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

QLabel* Panel(QWidget* bar, const QString& text) {
  auto* l = new QLabel(text, bar);
  l->setTextFormat(Qt::PlainText);
  l->setFrameShape(QFrame::StyledPanel);
  l->setFrameShadow(QFrame::Sunken);
  l->setFont(bar->font());
  return l;
}

// The panels are made anew with every change of the bar's texts.
void SyncPanels(TStatusBar* sb, QWidget* w) {
  auto* row = static_cast<QHBoxLayout*>(w->layout());
  while (QLayoutItem* item = row->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (sb->SimplePanel() || sb->PanelCount() == 0) {
    row->addWidget(Panel(w, ToQ(sb->SimplePanel() ? sb->SimpleText() : std::string())), 1);
    return;
  }
  for (int i = 0; i < sb->PanelCount(); ++i) {
    QLabel* l = Panel(w, ToQ(sb->Panels(i).Text));
    const bool last = i + 1 == sb->PanelCount();
    if (!last) l->setFixedWidth(sb->Panels(i).Width);
    row->addWidget(l, last ? 1 : 0);
  }
}

class StatusBars final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TStatusBar>(&c); }

  QWidget* Create(Impl&, TControl*, QWidget* parent, QWidget*&) const override {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(2);
    return w;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    if (p == Prop::Other || p == Prop::Items || p == Prop::Font) SyncPanels(static_cast<TStatusBar*>(c), v.widget);
  }
};

}  // namespace

const ControlFamily& StatusBarFamily() {
  static const StatusBars family;
  return family;
}

}  // namespace zelk
