#include "platform/qt/QtPresenterImpl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/base/TextUtil.h"
#include "platform/qt/QtConvert.h"

namespace zelk {

// ---------------------------------------------------------------------------
// User input

bool QtPresenter::Impl::eventFilter(QObject* o, QEvent* e) {
  if (!o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return Mouse(w, e);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return Key(w, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
      FocusIn(w);
      return false;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
      if (w->isWindow()) FrameArrived(w);
      // A widget shown gets the geometry a layout gave it while hidden.
      Geometry(w);
      return false;
    case QEvent::Enter:
    case QEvent::Leave:
      if (TControl* c = ControlOf(w)) {
        Guard([&] {
          if (e->type() == QEvent::Enter) c->MouseEnter();
          else c->MouseLeave();
        });
      }
      return false;
    case QEvent::ContextMenu:
      return ContextMenu(w, static_cast<QContextMenuEvent*>(e));
    case QEvent::WindowActivate:
      if (TControl* c = ControlOf(w))
        if (auto* f = As<TForm>(c)) WindowActivated(f);
      return false;
    default:
      return false;
  }
}

bool QtPresenter::Impl::Mouse(QWidget* w, QEvent* e) {
  if (qobject_cast<QMenuBar*>(w)) return false;  // a form's menu bar is no control
  auto* pe = static_cast<QSinglePointEvent*>(e);
  // A press or wheel that Qt passes on to the parents is the same user
  // action: the model sees it once, at the control under the mouse.
  if (lastMouse.type == e->type() && lastMouse.timestamp == pe->timestamp() && lastMouse.global == pe->globalPosition())
    return false;
  lastMouse = {e->type(), pe->timestamp(), pe->globalPosition()};
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  if (!c || !c->Enabled()) return false;
  // A form whose client area scrolls takes the mouse in that area's terms.
  QWidget* origin = bw;
  if (const View* fv = As<TForm>(c) ? Find(c) : nullptr;
      fv && fv->scroller && fv->inner && (fv->inner == w || fv->inner->isAncestorOf(w)))
    origin = fv->inner;
  const QPoint pos = w->mapTo(origin, pe->position().toPoint());
  const int x = pos.x(), y = pos.y();
  const TShiftState shift = ShiftOf(pe->modifiers(), pe->buttons());
  auto alive = [&] { return ControlOf(bw) == c; };
  TMouseButton b = TMouseButton::mbLeft;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (!ToMouseButton(pe->button(), b)) return false;
      Guard([&] { c->MouseDown(b, shift, x, y); });
      return !alive();
    case QEvent::MouseMove:
      Guard([&] { c->MouseMove(shift, x, y); });
      return !alive();
    case QEvent::MouseButtonRelease: {
      if (!ToMouseButton(pe->button(), b)) return false;
      Guard([&] { c->MouseUp(b, shift, x, y); });
      if (!alive()) return true;
      // A widget that clicks by itself (buttons, boxes, lists) reports its
      // clicks through its signals; others are clicked here.
      const View* v = Find(c);
      const bool clicksNatively = v && v->family && v->family->ClicksNatively(*bw);
      if (b == TMouseButton::mbLeft && !clicksNatively && origin->rect().contains(pos)) {
        Guard([&] { c->Click(); });
        if (!alive()) return true;
      }
      return false;
    }
    case QEvent::MouseButtonDblClick:
      if (!ToMouseButton(pe->button(), b)) return false;
      Guard([&] {
        c->DblClick();
        c->MouseDown(b, shift | ssDouble, x, y);
      });
      return !alive();
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
      if (delta == 0) return false;
      bool handled = false;
      Guard([&] { handled = c->MouseWheel(shift, delta, x, y); });
      // What the control leaves goes to its form, as the window system
      // passes an unhandled wheel up to the form.
      if (!handled && alive())
        if (TForm* f = c->ParentForm(); f && f != c)
          if (const View* fv = Find(f); fv && fv->widget) {
            QWidget* to = fv->scroller && fv->inner ? fv->inner.data() : fv->widget.data();
            const QPoint fp = origin->mapTo(to, pos);
            Guard([&] { handled = f->MouseWheel(shift, delta, fp.x(), fp.y()); });
          }
      return handled || !alive();
    }
    default:
      return false;
  }
}

bool QtPresenter::Impl::Key(QWidget* w, QKeyEvent* ke) {
  QWidget* focus = QApplication::focusWidget();
  // A key the focused widget passed on to its parents was seen already.
  if (focus && focus != w && w->isAncestorOf(focus)) return false;
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  while (c && !As<TWinControl>(c)) c = c->Parent();
  auto* wc = static_cast<TWinControl*>(c);
  if (!wc) return false;
  if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return false;  // the focus chain's
  const uint16_t vk = VirtualKey(*ke);
  const char32_t ch = KeyChar(*ke);
  const TShiftState shift = ShiftOf(ke->modifiers());
  auto alive = [&] { return Find(wc) != nullptr; };
  // The family of the control, for text input that goes its own way.
  const View* view = Find(wc);
  const ControlFamily* family = view ? view->family : nullptr;
  QWidget* cw = view ? view->widget.data() : nullptr;
  if (!cw) family = nullptr;
  if (ke->type() == QEvent::KeyRelease) {
    if (vk == 0) return false;
    uint16_t key = vk;
    Guard([&] { wc->KeyUp(key, shift); });
    return !alive() || key == 0;
  }
  if (family) family->CaretToModel(*this, wc, cw);
  if (vk != 0) {
    uint16_t key = vk;
    // A focused push button answers Enter itself.
    if (vk == VK_RETURN && As<TButton>(wc)) {
      Guard([&] { wc->Click(); });
      return true;
    }
    Guard([&] { wc->WindowKeyDown(key, shift); });
    if (!alive() || key == 0) return true;
  }
  if (family && family->ClipboardThroughModel(*cw) &&
      (ke->matches(QKeySequence::Paste) || ke->matches(QKeySequence::Cut))) {
    // The edit decides whether pasting and cutting reach its text; Ctrl+V
    // and Ctrl+X type their control character first.
    const bool paste = ke->matches(QKeySequence::Paste);
    if (ke->modifiers() & Qt::ControlModifier) {
      char32_t k = paste ? 22 : 24;
      Guard([&] { wc->WindowKeyPress(k); });
      if (!alive() || k == 0) return true;
    }
    if (paste) family->Paste(*this, wc, cw);
    else family->Cut(*this, wc, cw);
    return true;
  }
  if (ch != 0 && !(ke->modifiers() & Qt::ControlModifier && ch >= 32)) {
    char32_t k = ch;
    Guard([&] { wc->WindowKeyPress(k); });
    if (!alive() || k == 0) return true;
    if (k != ch) {
      // The control typed another character in place of this one.
      std::string s;
      AppendUtf8(s, k);
      if (family && k >= 32) family->Insert(*this, wc, cw, ToQ(s));
      return true;
    }
  }
  return false;
}

bool QtPresenter::Impl::ContextMenu(QWidget* w, QContextMenuEvent* e) {
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  if (!c) return false;
  // A control without a menu of its own shows its parent's.
  for (TControl* holder = c; holder; holder = holder->Parent())
    if (TPopupMenu* menu = holder->PopupMenu) {
      menu->PopupComponent = c;
      const QPoint at = e->globalPos();
      Guard([&] { menu->Popup(at.x(), at.y()); });
      return true;
    }
  // A menu of the control's own kind.
  const View* v = Find(c);
  return v && v->family && v->family->ContextMenu(*this, c, bw, e);
}

void QtPresenter::Impl::FocusIn(QWidget* w) {
  if (destroyingWidget) return;
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  auto* wc = As<TWinControl>(c);
  if (!wc || As<TForm>(wc)) return;
  TForm* f = wc->ParentForm();
  if (!f || f->ActiveControl() == wc) return;
  const TComponent* saved = focusFromWindow;
  focusFromWindow = wc;
  Guard([&] { f->SetActiveControl(wc); });
  focusFromWindow = saved;
}

void QtPresenter::Impl::Geometry(QWidget* w) {
  TControl* c = ControlOf(w);
  View* v = c ? Find(c) : nullptr;
  // A container's client area changed: its aligned children follow.
  if (v && v->inner == w) {
    AlignPass(*v);
    Refit(*v);
  } else if (w->property("zelkInner").isValid()) {
    for (auto& [comp, iv] : views)
      if (iv.inner == w) {
        AlignPass(iv);
        break;
      }
  }
  if (!v || !w->isVisible()) return;
  if (v->isForm) WriteBackForm(*static_cast<TForm*>(c), w);
  else WriteBack(c, w->geometry());
}

}  // namespace zelk
