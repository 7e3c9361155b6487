// Controls without a native widget of their own: panels (a frame and a
// caption in the middle), pictures, paint boxes and custom controls that
// draw themselves through the canvas layer (previews, numeric inputs'
// arrows, ...). The mouse and keys reach them through the common routing.

#include <QPainter>

#include <memory>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

// What the control paints on a buffer of the widget's size, or a picture's
// image placed as the picture says.
void PaintSurface(Impl& d, TControl* c, QPainter& p, QWidget* w) {
  Impl::View* v = d.Find(c);
  if (!v) return;
  if (w->width() > 0 && w->height() > 0 && !As<TCustomPanel>(c)) {
    try {
      if (!v->paintBuffer || v->paintBuffer->Width() != w->width() || v->paintBuffer->Height() != w->height())
        v->paintBuffer = std::make_unique<Bitmap>(w->width(), w->height());
      if (c->PaintTo(*v->paintBuffer)) {
        p.drawImage(QPoint(0, 0), ImageOf(*v->paintBuffer));
        return;
      }
    } catch (const std::exception&) {
      // A control that fails to paint shows what it showed before.
      return;
    }
  }
  auto* img = As<TImage>(c);
  if (!img || !img->Picture || img->Picture->Empty()) return;
  const QImage pic = ImageOf(*img->Picture);
  QRect target(QPoint(0, 0), pic.size());
  if (img->Stretch) {
    if (img->Proportional) {
      QSize s = pic.size();
      s.scale(w->size(), Qt::KeepAspectRatio);
      target.setSize(s);
    } else {
      target = w->rect();
    }
  }
  if (img->Center) target.moveCenter(w->rect().center());
  p.setRenderHint(QPainter::SmoothPixmapTransform, img->Stretch);
  p.drawImage(target, pic);
}

class Surfaces final : public ControlFamily {
 public:
  bool Shows(TControl&) const override { return true; }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*& inner) const override {
    auto* s = new Surface(parent);
    s->OnPaint = [&d, c, s](QPainter& p) {
      if (d.Find(c)) PaintSurface(d, c, p, s);
    };
    // A panel paints its background, also over the controls it lies on.
    if (As<TCustomPanel>(c)) s->setAutoFillBackground(true);
    if (auto* p = As<TPanel>(c); p && (p->BevelOuter != 0 || p->BevelInner != 0)) {
      s->setFrameShape(QFrame::StyledPanel);
      s->setFrameShadow(QFrame::Raised);
    }
    if (As<TWinControl>(c)) inner = s;
    return s;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    if (p != Prop::Other && p != Prop::Caption && p != Prop::Text) return;
    auto* s = static_cast<Surface*>(v.widget.data());
    s->Caption = As<TCustomPanel>(c) ? ToQ(c->Caption()) : QString();
    s->update();
  }

  // A control that paints itself takes the focus when clicked (for its
  // keys); one that holds others takes it only as a tab stop.
  bool TakesClickFocus(TWinControl& c) const override { return !As<TCustomPanel>(&c) && c.ControlCount() == 0; }
};

}  // namespace

const ControlFamily& SurfaceFamily() {
  static const Surfaces family;
  return family;
}

}  // namespace zelk
