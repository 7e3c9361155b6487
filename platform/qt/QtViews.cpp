/*
 * Builds the widget tree of a form and keeps each view in step with the model. BuildForm binds the
 * window, then BuildControl works down the controls: create, bind, sync, children, then geometry,
 * an order the steps rely on. Binding ties both sides together, through the views map and through
 * a property on the widget that leads back to the control. Bounds flow both ways, from model to
 * widget in ApplyGeometry and AlignPass and back in WriteBack, with writingBack marking the
 * control in between. Model code run on the way can remove views, so several methods look a view
 * up again instead of keeping a reference.
 */
#include "platform/qt/QtPresenterImpl.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QMessageBox>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtLayout.h"

namespace zelk {

// ---------------------------------------------------------------------------
// Views and their widgets

TControl* QtPresenter::Impl::ControlOf(const QWidget* w) {
  // The property is a mere number until the views map confirms it, so an address left over from a
  // destroyed component is not followed. The widget must match too, since the view may have been
  // rebuilt with another one.
  const QVariant p = w->property("zelkControl");
  if (!p.isValid()) return nullptr;
  auto* c = reinterpret_cast<TComponent*>(p.value<quintptr>());
  View* v = Find(c);
  return v && v->widget == w ? static_cast<TControl*>(c) : nullptr;
}

// Lets a helper widget inside a control, such as a scroll area's viewport, count as that control.
// The window itself is still tried before the walk stops, so a click on bare form ground finds the
// form, but it does not pass on to an owner window.
TControl* QtPresenter::Impl::BoundControl(QWidget* w, QWidget** bound) {
  for (QWidget* x = w; x; x = x->parentWidget()) {
    if (TControl* c = ControlOf(x)) {
      if (bound) *bound = x;
      return c;
    }
    if (x->isWindow()) break;
  }
  return nullptr;
}

void QtPresenter::Impl::Bind(TControl* c, QWidget* w, QWidget* inner) {
  // Creates the view on the first call. The cast to TComponent below has to match the type
  // ControlOf reads back, as the address passes through an integer.
  View& v = views[c];
  v.comp = c;
  v.widget = w;
  v.inner = inner;
  w->setProperty("zelkControl", QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<TComponent*>(c))));
  if (inner && inner != w) inner->setProperty("zelkInner", true);
}

QStyle* QtPresenter::Impl::StyleFor(const TForm& f) {
  // A form made smaller than designed (to fit a screen whose window system
  // doubles every pixel) has its frames, arrows and spacing made smaller
  // too, else they crowd its controls.
  if (f.ScaledPercent > 0 && f.ScaledPercent < 100) return StyleForScale(f.ScaledPercent / 100.0, true);
  return StyleForScale(FontPx(f.Font()) / kStandardFontPx);
}

QStyle* QtPresenter::Impl::StyleForScale(double scale, bool smaller) {
  // Rounds the scale to quarters so that nearby sizes share one style: a 22 pixel font gives 22 /
  // 11 = 2.0, so 8 quarters and factor 2; 12 pixels give 1.09, which rounds to 4 quarters and
  // needs no style. The floor is 2 quarters, half size. The styles map owns the result, so callers
  // must not delete it.
  const int quarters = std::max(2, static_cast<int>(std::lround(scale * 4)));
  if (quarters == 4 || (quarters < 4 && !smaller)) return nullptr;
  auto& s = styles[quarters];
  if (!s) s = std::make_unique<ScaledStyle>(baseStyle, quarters / 4.0);
  return s.get();
}

void QtPresenter::Impl::ScaleBox(QWidget* box) {
  const double scale = DialogScale() / 100.0;
  QStyle* style = StyleForScale(scale);
  if (!style) return;
  QFont f = QApplication::font();
  // A font set in points reports a pixel size of -1, so it is scaled by its point size.
  if (f.pixelSize() > 0) f.setPixelSize(static_cast<int>(std::lround(f.pixelSize() * scale)));
  else f.setPointSizeF(f.pointSizeF() * scale);
  box->setFont(f);
  box->setStyle(style);
  // Setting a widget's style does not reach its children in Qt, so they are set one by one.
  // Widgets added to the box later are not covered.
  for (QWidget* ch : box->findChildren<QWidget*>()) ch->setStyle(style);
  // The icon at the style's size (the standard pictures come in one size
  // only).
  if (auto* message = qobject_cast<QMessageBox*>(box); message && message->icon() != QMessageBox::NoIcon) {
    // Setting the same icon again makes the box fetch its picture anew, now under the new style;
    // only then is it measured and, if too small, enlarged.
    message->setIcon(message->icon());
    const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, message);
    const QPixmap icon = message->iconPixmap();
    if (!icon.isNull() && icon.width() < side)
      message->setIconPixmap(icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
}

void QtPresenter::Impl::ApplyStyle(QWidget* root, TForm* form) {
  if (!form) return;
  QStyle* s = StyleFor(*form);
  // Null means the form is at its designed size, so the widgets keep the application's style.
  if (!s) return;
  root->setStyle(s);
  for (QWidget* ch : root->findChildren<QWidget*>()) ch->setStyle(s);
}

QWidget* QtPresenter::Impl::BuildForm(TForm& f) {
  // Calling this for a form that already has a window just returns that window.
  if (View* v = Find(&f); v && v->widget) return v->widget;
  auto* win = new FormWindow;
  // The window is deleted later than its view, so a close request can still arrive when the form
  // is gone; the lookup keeps pf from being used then.
  win->OnCloseRequest = [this, pf = &f] {
    if (Find(pf)) CloseRequest(pf);
  };
  // A form with a main menu gets a menu bar; its controls go below it, in a
  // client area of their own.
  QWidget* client = win;
  QMenuBar* bar = nullptr;
  if (f.Menu) {
    bar = new QMenuBar(win);
    client = new QWidget(win);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(bar);
    column->addWidget(client);
    // Registered before the menu bar is filled; ComponentDestroyed takes the menu out again.
    liveMenus.insert(f.Menu);
    FillMenuBar(bar, *f.Menu);
  }
  Bind(&f, win, client);
  View& v = views[&f];
  v.isForm = true;
  v.menuBar = bar;
  Sync(&f, v, Prop::Other);
  // Loops over a copy, because the steps of building may change the form's control list.
  for (TControl* c : std::vector<TControl*>(f.ControlList())) BuildControl(c, v);
  // Tab order and style come last, as both work on the child widgets that exist by then.
  if (View* fv = Find(&f)) {
    FinishContainer(*fv);
    ApplyTabOrder(f);
    ApplyStyle(win, &f);
  }
  return win;
}

void QtPresenter::Impl::BuildControl(TControl* c, View& parent) {
  // The parent's family left inner null, so it has no place for child widgets and the control gets
  // no view.
  if (!parent.inner) return;
  const ControlFamily& family = FamilyOf(*c);
  QWidget* inner = nullptr;
  QWidget* w = family.Create(*this, c, parent.inner, inner);
  Bind(c, w, inner);
  View& v = views[c];
  v.family = &family;
  // Attach follows Bind, so the family can already find the view, and its parent's, in the map.
  family.Attach(*this, c, v, parent);
  // Focus follows the tab stops; graphic controls never take it.
  if (!As<TWinControl>(c)) {
    w->setFocusPolicy(Qt::NoFocus);
  } else {
    auto* wc = static_cast<TWinControl*>(c);
    // A tab stop takes the focus by Tab and by click. Without one, the family decides whether a
    // click still does.
    w->setFocusPolicy(wc->TabStop ? Qt::StrongFocus : family.TakesClickFocus(*wc) ? Qt::ClickFocus : Qt::NoFocus);
  }
  // Without tracking, Qt reports mouse moves only while a button is held.
  w->setMouseTracking(true);
  Sync(c, v, Prop::Other);
  if (auto* wc = As<TWinControl>(c)) {
    // The view is looked up for each child, as building the one before may have removed it.
    for (TControl* ch : std::vector<TControl*>(wc->ControlList()))
      if (View* self = Find(c)) BuildControl(ch, *self);
    if (View* self = Find(c)) FinishContainer(*self);
  }
  if (View* self = Find(c)) {
    // Geometry follows Sync because a label that sizes itself measures with the font and text set
    // there. The visibility of a tab sheet is left alone.
    ApplyGeometry(*self);
    if (!self->isTabSheet) w->setVisible(c->Visible());
    Refit(*self);
  }
}

// Chooses between the two ways of placing children: a grid when the model gives no pixel layout,
// else the model's positions with aligned controls fitted round the edges. A family that places
// its children itself gets neither.
void QtPresenter::Impl::FinishContainer(View& v) {
  auto* wc = As<TWinControl>(v.comp);
  if (!wc || !v.inner || (v.family && v.family->PlacesChildren(*wc))) return;
  v.autoLayout = HasNoPixelLayout(*wc);
  if (v.autoLayout) {
    // In a grid the content follows the scroll area's size; otherwise UpdateScrollExtent sets it
    // from the children.
    if (auto* sa = qobject_cast<QScrollArea*>(v.widget.data())) sa->setWidgetResizable(true);
    RelayoutAuto(v);
  } else {
    AlignPass(v);
    UpdateScrollExtent(v);
  }
}

void QtPresenter::Impl::RelayoutAuto(View& v) {
  auto* wc = static_cast<TWinControl*>(v.comp);
  std::vector<LayoutEntry> entries;
  for (TControl* c : wc->ControlList())
    if (View* cv = Find(c); cv && cv->widget) {
      cv->managed = true;
      entries.push_back({c, cv->widget});
    }
  // The grid's spacing grows with the font: 6 pixels at the standard 11, 12 at 22, and not below
  // 4.
  const int unit = std::max(4, static_cast<int>(std::lround(6.0 * FontPx(wc->Font()) / kStandardFontPx)));
  BuildAutoLayout(v.inner, *wc, entries, unit);
}

void QtPresenter::Impl::ApplyGeometry(View& v) {
  auto* c = As<TControl>(v.comp);
  if (!c || !v.widget) return;
  if (auto* f = As<TForm>(c); f && v.isForm) {
    ApplyFormGeometry(*f, v);
    return;
  }
  if (v.isTabSheet) return;
  View* pv = c->Parent() ? Find(c->Parent()) : nullptr;
  if (!pv) return;
  // The parent decides first: in a grid the layout sets the bounds, so the model's are not
  // applied. An aligned control depends on its siblings, so the whole parent is placed again
  // rather than this widget alone.
  if (pv->autoLayout) {
    v.managed = true;
    return;
  }
  if (c->Align() != TAlign::alNone) {
    v.managed = true;
    AlignPass(*pv);
    return;
  }
  v.managed = false;
  QRect r(c->Left(), c->Top(), c->Width(), c->Height());
  // A wrapping label keeps its width and may only grow in height: 100 wide and 13 high with text
  // that needs 26 becomes 100 by 26. Without wrapping the size hint replaces both.
  if (auto* l = As<TLabel>(c); l && l->AutoSize) {
    if (l->WordWrap) r.setHeight(std::max(r.height(), v.widget->heightForWidth(r.width())));
    else r.setSize(v.widget->sizeHint());
  }
  v.widget->setGeometry(r);
  UpdateScrollExtent(*pv);
}

void QtPresenter::Impl::AlignPass(View& v) {
  auto* wc = As<TWinControl>(v.comp);
  if (!wc || !v.inner || v.autoLayout) return;
  std::vector<TControl*> aligned;
  for (TControl* c : wc->ControlList())
    if (c->Align() != TAlign::alNone && !As<TTabSheet>(c)) aligned.push_back(c);
  if (aligned.empty()) return;
  QRect client = v.inner->rect();
  // Frames, and a group box's title, take room inside the widget; aligned children must stay
  // within what is left.
  if (auto* fr = qobject_cast<QFrame*>(v.inner.data())) client = fr->contentsRect();
  if (auto* gb = qobject_cast<QGroupBox*>(v.inner.data())) client = gb->contentsRect();
  for (auto& [c, r] : AlignRects(client, aligned))
    if (View* cv = Find(c); cv && cv->widget) {
      cv->managed = true;
      cv->widget->setGeometry(r);
    }
}

void QtPresenter::Impl::UpdateScrollExtent(View& v) {
  auto* sa = qobject_cast<QScrollArea*>(v.widget.data());
  if (!sa || v.autoLayout || !v.inner) return;
  // The right edge of a QRect is its last pixel, so a child at 10 that is 90 wide ends at 99 and
  // needs an extent of 100. Hidden children count as well, and without children the size is 1 by
  // 1.
  QRect all;
  for (QWidget* ch : v.inner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) all |= ch->geometry();
  v.inner->resize(std::max(all.right() + 1, 1), std::max(all.bottom() + 1, 1));
}

void QtPresenter::Impl::WriteBack(TControl* c, const QRect& r) {
  // Unchanged bounds are not written, which ends the back and forth between widget and model.
  if (c->Left() == r.x() && c->Top() == r.y() && c->Width() == r.width() && c->Height() == r.height()) return;
  // The old value is put back because SetBounds may move other controls whose widgets write back
  // in turn. Guard catches what SetBounds throws, so the restore is reached.
  const TComponent* saved = writingBack;
  writingBack = c;
  Guard([&] { c->SetBounds(r.x(), r.y(), r.width(), r.height()); });
  writingBack = saved;
}

void QtPresenter::Impl::WriteBackForm(TForm& f, QWidget* win) {
  // A window that scrolls its client area is smaller than the form: the
  // form keeps the client area's size.
  const View* v = Find(&f);
  if (v && v->scroller && v->inner) {
    WriteBack(&f, QRect(win->x(), win->y(), v->inner->width() + f.FrameWidth(), v->inner->height() + f.FrameHeight()));
    return;
  }
  // The model's size includes the frame but not the menu bar: a window 320 high with a bar of 20
  // and a FrameHeight of 30 is written back as 330.
  WriteBack(&f, QRect(win->x(), win->y(), win->width() + f.FrameWidth(),
                      win->height() - MenuBarHeight(f) + f.FrameHeight()));
}

void QtPresenter::Impl::ApplyTabOrder(TForm& f) {
  std::vector<QWidget*> chain;
  std::function<void(TWinControl*)> walk = [&](TWinControl* wc) {
    std::vector<TWinControl*> kids;
    for (TControl* c : wc->ControlList())
      if (auto* k = As<TWinControl>(c)) kids.push_back(k);
    // TabOrder counts among siblings, so each parent's children are sorted on their own and a
    // child's subtree follows it directly. The sort is stable: equal values keep the order of the
    // control list.
    std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder < b->TabOrder; });
    for (TWinControl* k : kids) {
      if (QWidget* w = WidgetOf(k); w && w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
      walk(k);
    }
  };
  walk(&f);
  // Qt takes the order in pairs, so a chain A, B, C is set as A to B, then B to C.
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void QtPresenter::Impl::FocusFirst(TForm& f) {
  // An active control chosen by the model comes before the search, provided it has a widget.
  if (TWinControl* ac = f.ActiveControl()) {
    if (QWidget* w = WidgetOf(ac)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  TWinControl* first = nullptr;
  std::function<void(TWinControl*)> walk = [&](TWinControl* wc) {
    std::vector<TWinControl*> kids;
    for (TControl* c : wc->ControlList())
      if (auto* k = As<TWinControl>(c)) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder < b->TabOrder; });
    for (TWinControl* k : kids) {
      if (first) return;
      // Skips the whole subtree, since nothing inside a hidden or disabled parent can take the
      // focus.
      if (!k->Showing() || !k->Enabled()) continue;
      // A page control is passed over in favour of the controls on its pages, which the walk below
      // reaches.
      if (k->TabStop && WidgetOf(k) && !As<TPageControl>(k)) {
        first = k;
        return;
      }
      walk(k);
    }
  };
  walk(&f);
  if (first) WidgetOf(first)->setFocus(Qt::TabFocusReason);
}

bool QtPresenter::Impl::ParentChanged(TControl* c) {
  View* v = Find(c);
  View* pv = c->Parent() ? Find(c->Parent()) : nullptr;
  // Without a widget the answer is whether one could be built now; this is how a control added to
  // a form already shown gets its view.
  if (!v || !v->widget) return pv && pv->inner;
  // The new parent is not shown, so true makes Reparent drop the old widget.
  if (!pv || !pv->inner) return true;
  QWidget* holder = v->widget->parentWidget();
  // A tab sheet sits in a holder inside the page control's widget, so the parent is found one
  // level further up.
  if (v->isTabSheet) return !holder || holder->parentWidget() != pv->widget;
  return holder != pv->inner;
}

// Builds the control and its children anew under the present parent instead of moving widgets. If
// that parent has no view, the control is left without one.
void QtPresenter::Impl::Reparent(TControl* c) {
  DestroyView(c);
  TWinControl* p = c->Parent();
  View* pv = p ? Find(p) : nullptr;
  if (!pv || !pv->inner) return;
  BuildControl(c, *pv);
  // The new widget is not part of the existing grid, tab chain or scaled style, so these are
  // applied again.
  if (View* npv = Find(p)) {
    if (npv->autoLayout) RelayoutAuto(*npv);
    Refit(*npv);
  }
  if (TForm* f = c->ParentForm()) {
    ApplyTabOrder(*f);
    if (QWidget* w = WidgetOf(c)) ApplyStyle(w, f);
  }
}

void QtPresenter::Impl::Refit(View& v) {
  if (v.family) v.family->Refit(*this, v);
}

void QtPresenter::Impl::DestroyView(const TComponent* c) {
  auto it = views.find(c);
  if (it == views.end()) return;
  // The view leaves the map before Detach and hide run, so events they cause no longer find it.
  View gone = std::move(it->second);
  views.erase(it);
  QPointer<QWidget> w = gone.widget;
  if (!w) return;
  destroyingWidget = true;
  if (gone.family) gone.family->Detach(*this, gone);
  w->hide();
  destroyingWidget = false;
  // The widget lives on until the event loop deletes it, which allows this call from one of its
  // own signals; without the property it no longer leads to the control.
  w->setProperty("zelkControl", QVariant());
  w->deleteLater();
}

// ---------------------------------------------------------------------------
// Keeping widgets in step with the model

void QtPresenter::Impl::SyncFont(TControl* c, QWidget* w) { w->setFont(ToQFont(c->Font())); }

void QtPresenter::Impl::SyncColor(TControl* c, View& v) {
  QWidget* w = v.widget;
  QPalette pal = w->palette();
  const QColor bg = ToQColor(c->Color());
  const QColor fg = ToQColor(c->Font().Color);
  bool changed = false;
  // A form has no family and paints its background through the Window role. An invalid colour
  // leaves that part of the palette as it was.
  const std::optional<QPalette::ColorRole> role =
      v.family ? v.family->BackgroundRole(*c) : std::optional<QPalette::ColorRole>(QPalette::Window);
  if (bg.isValid() && role) {
    pal.setColor(*role, bg);
    w->setAutoFillBackground(*role == QPalette::Window);
    changed = true;
  }
  if (fg.isValid()) {
    pal.setColor(QPalette::WindowText, fg);
    pal.setColor(QPalette::Text, fg);
    pal.setColor(QPalette::ButtonText, fg);
    changed = true;
  }
  if (changed) w->setPalette(pal);
}

// The properties every control has; the family does the rest.
void QtPresenter::Impl::Sync(TControl* c, View& v, Prop p) {
  QWidget* w = v.widget;
  if (!w) return;
  const bool all = p == Prop::Other;
  if (all || p == Prop::Font) SyncFont(c, w);
  // The text colour is part of the font, so a font change has to renew the palette too.
  if (all || p == Prop::Color || p == Prop::Font) SyncColor(c, v);
  if (all || p == Prop::Hint) w->setToolTip(ToQ(c->Hint()));
  if (all && c->Cursor == crHandPoint) w->setCursor(Qt::PointingHandCursor);
  if (all || p == Prop::Enabled) w->setEnabled(c->Enabled());
  if (v.isForm) {
    if (all || p == Prop::Caption || p == Prop::Text) w->setWindowTitle(ToQ(c->Caption()));
  } else if (v.family) {
    v.family->Sync(*this, c, v, p);
  }
  if (p == Prop::Visible) {
    if (v.isForm) {
      auto* f = static_cast<TForm*>(c);
      // Acts on changes made by the model alone; while the count is above 0 the presenter is
      // showing or hiding a form itself and would otherwise call itself again.
      if (formVisibilityByUs == 0) {
        if (f->Visible() && !w->isVisible()) {
          Guard([&] { self.ShowForm(*f); });
        } else if (!f->Visible() && w->isVisible()) {
          // A modal form is only hidden here, and the loop below then ends its run.
          if (f->Modal()) w->hide();
          else Guard([&] { self.HideForm(*f); });
        }
        for (ModalRun* r : runs)
          if (r->form == f && !f->Visible()) r->loop->exit();
      }
    } else if (!v.isTabSheet) {
      w->setVisible(c->Visible());
      // An aligned control shares its parent's edges with its siblings, so they are placed again
      // along with it.
      if (View* pv = c->Parent() ? Find(c->Parent()) : nullptr; pv && c->Align() != TAlign::alNone) AlignPass(*pv);
    }
  }
  if (p == Prop::Picture) w->update();
  if (p == Prop::Bounds) ApplyGeometry(v);
  if (p == Prop::Bounds || p == Prop::Visible) {
    // The parent is refitted first, as its family may depend on the size or visibility of its
    // children.
    if (View* pv = c->Parent() ? Find(c->Parent()) : nullptr) Refit(*pv);
    Refit(v);
  }
}

}  // namespace zelk
