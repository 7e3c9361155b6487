#include "platform/qt/QtWidgets.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>

#include <cmath>

namespace zelk {

FormWindow::FormWindow() : QWidget(nullptr) {}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The form's own close sequence decides; the window hides when it says so.
  e->ignore();
  if (OnCloseRequest) OnCloseRequest();
}

Surface::Surface(QWidget* parent) : QFrame(parent) {}

void Surface::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  if (OnPaint) OnPaint(p);
  if (!Caption.isEmpty()) {
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, Caption);
  }
}

// The proxy owns a base style of its own, made by name.
void Surface::mousePressEvent(QMouseEvent* e) { e->accept(); }
void Surface::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void Surface::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void Surface::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

ScaledStyle::ScaledStyle(const QString& baseName, double factor)
    : QProxyStyle(QStyleFactory::create(baseName)), factor_(factor) {}

int ScaledStyle::pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const {
  const int v = QProxyStyle::pixelMetric(m, o, w);
  switch (m) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_SliderThickness:
    case PM_SliderLength:
    case PM_SliderControlThickness:
    case PM_MenuButtonIndicator:
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
    case PM_ToolBarIconSize:
    case PM_TabBarScrollButtonWidth:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ComboBoxFrameWidth:
    case PM_ButtonMargin:
    case PM_DefaultFrameWidth:
    case PM_TabBarTabVSpace:
    case PM_MessageBoxIconSize: return static_cast<int>(std::lround(v * factor_));
    // Tabs as narrow as those the dialogs were designed with, so that a
    // page control's tabs fit its width.
    case PM_TabBarTabHSpace:
      return static_cast<int>(std::lround(v * factor_ / 2));
    default:
      return v;
  }
}

}  // namespace zelk
