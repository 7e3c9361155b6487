#pragma once
// The few widget classes of our own that the Qt presenter shows: a form's
// window, a surface for controls that draw themselves or hold others, and
// a style whose metrics follow an enlarged form.

#include <QFrame>
#include <QProxyStyle>
#include <QWidget>

#include <functional>

class QPainter;

namespace zelk {

// A form's top-level window. Closing it asks the form (the form decides
// whether and how it closes); the presenter hides it.
class FormWindow : public QWidget {
 public:
  FormWindow();
  std::function<void()> OnCloseRequest;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

// A control without a native widget of its own: panels, paint boxes,
// pictures, previews, tool bars and unknown controls. It draws what the
// presenter paints (OnPaint) and an optional caption in its middle, like a
// panel does.
class Surface : public QFrame {
 public:
  explicit Surface(QWidget* parent);
  std::function<void(QPainter&)> OnPaint;
  QString Caption;
  QSize sizeHint() const override { return minimumSize().expandedTo(QSize(16, 16)); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  // The surface takes the mouse itself, so a drag that starts on it stays with it.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
};

// Native metrics (check marks, arrows, scroll bars) enlarged by a form's
// scale, so that an enlarged dialog keeps its proportions.
class ScaledStyle : public QProxyStyle {
 public:
  ScaledStyle(const QString& baseName, double factor);
  double Factor() const { return factor_; }
  int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override;

 private:
  double factor_;
};

}  // namespace zelk
