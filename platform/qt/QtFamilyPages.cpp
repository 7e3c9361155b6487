// Page controls, shown as a tab widget, and their tab sheets, its pages. A
// tab the user clicks goes to the model, which may refuse the change.

#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

// The tab widget a tab sheet's page sits in (Qt puts pages into a stack
// inside the tab widget).
QTabWidget* TabsOf(QWidget* page) {
  return qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
}

class Pages final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TPageControl>(&c) || As<TTabSheet>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*& inner) const override {
    if (auto* pc = As<TPageControl>(c)) {
      auto* tw = new QTabWidget(parent);
      QObject::connect(tw, &QTabWidget::currentChanged, tw, [&d, pc, tw](int i) {
        if (!d.Find(pc)) return;
        d.Guard([&] { pc->UserSelectPage(i); });
        if (d.Find(pc)) {
          QSignalBlocker block(tw);
          tw->setCurrentIndex(pc->ActivePageIndex());
        }
      });
      inner = tw;
      return tw;
    }
    auto* page = new QWidget;
    inner = page;
    return page;
  }

  void Attach(Impl&, TControl* c, View& v, View& parent) const override {
    auto* sheet = As<TTabSheet>(c);
    if (!sheet) return;
    v.isTabSheet = true;
    v.managed = true;
    if (auto* tw = qobject_cast<QTabWidget*>(parent.widget.data())) {
      QSignalBlocker block(tw);
      const int at = tw->insertTab(std::max(0, std::min(sheet->PageIndex(), tw->count())), v.widget, QString());
      // A page hidden or chosen before the window was shown stays so.
      tw->setTabVisible(at, sheet->TabVisible);
      if (sheet->PageControl() && sheet->PageControl()->ActivePage() == sheet) tw->setCurrentIndex(at);
    }
  }

  void Detach(Impl&, View& gone) const override {
    if (!gone.isTabSheet) return;
    if (QTabWidget* tw = TabsOf(gone.widget)) {
      QSignalBlocker block(tw);
      tw->removeTab(tw->indexOf(gone.widget));
    }
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    const bool all = p == Prop::Other;
    if ((all || p == Prop::Caption || p == Prop::Text) && v.isTabSheet)
      if (QTabWidget* tw = TabsOf(v.widget)) {
        const int at = tw->indexOf(v.widget);
        tw->setTabText(at, ToQ(c->Caption()));
        auto* sheet = As<TTabSheet>(c);
        TPageControl* pc = sheet ? sheet->PageControl() : nullptr;
        if (pc && pc->Images && sheet->ImageIndex >= 0) {
          // Grown with an enlarged form, as the list views' pictures.
          const double scale = std::max(1.0, static_cast<double>(FontPx(pc->Font())) / kStandardFontPx);
          const QSize size(static_cast<int>(std::lround(pc->Images->Width * scale)),
                           static_cast<int>(std::lround(pc->Images->Height * scale)));
          tw->setTabIcon(at, IconOf(pc->Images, sheet->ImageIndex, size.width()));
          tw->setIconSize(size);
        }
      }
    if (all || p == Prop::ActivePage) {
      if (auto* pc = As<TPageControl>(c)) {
        auto* tw = static_cast<QTabWidget*>(v.widget.data());
        QSignalBlocker block(tw);
        for (int i = 0; i < pc->PageCount() && i < tw->count(); ++i) tw->setTabVisible(i, pc->Pages(i)->TabVisible);
        if (pc->ActivePageIndex() >= 0) tw->setCurrentIndex(pc->ActivePageIndex());
      }
    }
  }

  // The tab widget holds the sheets; a sheet's controls are placed as in
  // any container.
  bool PlacesChildren(TControl& c) const override { return As<TPageControl>(&c); }
  bool TakesClickFocus(TWinControl&) const override { return false; }
  bool ClicksNatively(const QWidget& w) const override { return qobject_cast<const QTabWidget*>(&w); }
};

}  // namespace

const ControlFamily& PageFamily() {
  static const Pages family;
  return family;
}

}  // namespace zelk
