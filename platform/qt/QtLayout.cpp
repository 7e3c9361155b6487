/*
 * Places child widgets in two ways. BuildAutoLayout arranges a container in a two-column Qt grid,
 * while AlignRects works out rectangles for aligned controls and leaves applying them to the
 * caller. For the grid, RoleOf reduces a control to a role, and that role steers its row, its
 * columns and, through Size, its size policy. Unaligned children are consumed in list order
 * through one running index, so their order decides which label or button joins which input.
 */
#include "platform/qt/QtLayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>

#include "platform/ui/Forms.h"

namespace zelk {
namespace {

enum class Role { Label, Field, Choice, Button, Line, Block, Grow };

// The order of the tests matters. TMemo comes before TCustomEdit, so a memo grows even if it also
// counts as an edit, and a scroll box or page control grows even when it has children.
Role RoleOf(TControl* c) {
  if (As<TLabel>(c)) return Role::Label;
  if (As<TMemo>(c)) return Role::Grow;
  if (As<TCustomEdit>(c) || As<TComboBox>(c) || As<TTrackBar>(c) || As<TProgressBar>(c)) return Role::Field;
  if (As<TCheckBox>(c) || As<TRadioButton>(c)) return Role::Choice;
  if (As<TButton>(c) || As<TSpeedButton>(c)) return Role::Button;
  if (As<TBevel>(c)) return Role::Line;
  if (As<TListBox>(c) || As<TPageControl>(c) || As<TScrollBox>(c) || As<TImage>(c) || As<TPaintBox>(c))
    return Role::Grow;
  if (As<TWinControl>(c) && !As<TWinControl>(c)->ControlList().empty()) return Role::Block;
  if (As<TCustomPanel>(c) || As<TGroupBox>(c) || As<TRadioGroup>(c) || As<TToolBar>(c)) return Role::Block;
  return Role::Grow;  // a control that draws itself
}

// A control placed on purpose at 0,0 counts as having no position.
bool Positioned(const TControl* c) { return c->Left() != 0 || c->Top() != 0; }

// A container whose children are all aligned also passes, because HasNoPixelLayout counts none of
// them and returns false.
bool IsContainerWithPixels(TControl* c) {
  auto* w = As<TWinControl>(c);
  return w && !w->ControlList().empty() && !As<TPageControl>(c) && !As<TRadioGroup>(c) && !HasNoPixelLayout(*w);
}

// Wide inputs share the column's width; narrow ones (numbers) keep theirs.
bool Wide(const TControl* c, int unit) { return c->Width() >= unit * 20; }

// Sizes come from the model control, not from the widget's current geometry. Labels and choices
// fall through to the default and keep the widget's own policy.
void Size(const LayoutEntry& e, Role role, int unit) {
  TControl* c = e.control;
  QWidget* w = e.widget;
  switch (role) {
    case Role::Field:
      // With a unit of 8 the limit is 160: an input 200 wide may stretch, one 60 wide is fixed.
      // The fixed width rises to the widget's minimum hint if that is larger.
      if (Wide(c, unit)) {
        w->setMinimumWidth(c->Width());
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      } else {
        w->setFixedWidth(std::max(c->Width(), w->minimumSizeHint().width()));
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      }
      break;
    case Role::Button:
      // The fixed policy holds the button at its size hint and the minimum raises that to the
      // designed width, so a long caption can still widen it.
      w->setMinimumWidth(c->Width());
      w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      break;
    case Role::Line:
      w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      w->setFixedHeight(2);
      break;
    case Role::Grow:
      w->setMinimumSize(c->Width(), c->Height());
      w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      break;
    case Role::Block:
      // A container that places its own children needs its designed size.
      if (IsContainerWithPixels(c) || As<TToolBar>(c)) {
        w->setMinimumSize(c->Width(), c->Height());
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
      }
      break;
    default:
      break;
  }
}

}  // namespace

// One unaligned child off 0,0 settles the answer as false. Aligned children and tab sheets are not
// counted, so a container with nothing else gives false too.
bool HasNoPixelLayout(const TWinControl& container) {
  int count = 0;
  for (const TControl* c : container.ControlList()) {
    if (c->Align() != TAlign::alNone || As<TTabSheet>(const_cast<TControl*>(c))) continue;
    if (Positioned(c)) return false;
    ++count;
  }
  const bool boxed = As<TGroupBox>(const_cast<TWinControl*>(&container)) != nullptr;
  return count >= 2 || (count == 1 && boxed);
}

// The rows, in two columns: captions (labels, or buttons that act on the
// input after them) on the left; on the right an input with what follows
// it on the same line (a unit label, buttons), check boxes below the
// inputs. Blocks and lone labels take the whole width.
void BuildAutoLayout(QWidget* container, const TWinControl& owner, const std::vector<LayoutEntry>& children, int unit) {
  // A widget holds one layout at a time, so the old one must go before the new grid is attached.
  // Deleting a layout leaves the widgets it managed alive.
  delete container->layout();
  auto* grid = new QGridLayout(container);
  const bool isForm = As<TForm>(const_cast<TWinControl*>(&owner)) != nullptr;
  const int margin = isForm ? unit * 2 : unit * 3 / 2;
  grid->setContentsMargins(margin, margin, margin, margin);
  grid->setHorizontalSpacing(unit * 2);
  grid->setVerticalSpacing(unit);
  grid->setColumnStretch(1, 1);

  // Left and right aligned children land in client as well and become growing rows.
  std::vector<LayoutEntry> items, top, bottom, client;
  for (const LayoutEntry& e : children) {
    switch (e.control->Align()) {
      case TAlign::alNone: items.push_back(e); break;
      case TAlign::alTop: top.push_back(e); break;
      case TAlign::alBottom: bottom.push_back(e); break;
      default: client.push_back(e); break;
    }
  }
  const size_t n = items.size();
  // Past the end this answers Block, which matches neither Button nor Field, so looking one item
  // ahead stays in bounds.
  auto roleAt = [&](size_t k) { return k < n ? RoleOf(items[k].control) : Role::Block; };
  // Buttons that end a form go to its bottom row.
  size_t end = n;
  if (isForm)
    while (end > 0 && roleAt(end - 1) == Role::Button) --end;
  // A label or button right before an input captions it; an empty label
  // (a message line filled later) captions nothing.
  auto isCaption = [&](size_t k) {
    return k + 1 < end && (roleAt(k) == Role::Label || roleAt(k) == Role::Button) &&
           !items[k].control->Caption().empty() && roleAt(k + 1) == Role::Field;
  };
  // Settled before any row is placed, because a caption further down also moves earlier
  // uncaptioned inputs and check boxes into the right column.
  bool captions = false;
  for (size_t k = 0; k < end; ++k) captions = captions || isCaption(k);

  int row = 0;
  bool grows = false;
  auto whole = [&](const LayoutEntry& e, Role role) {
    Size(e, role, unit);
    grid->addWidget(e.widget, row, 0, 1, 2);
    if (role == Role::Grow) {
      grid->setRowStretch(row, 1);
      grows = true;
    }
    ++row;
  };
  for (const LayoutEntry& e : top) whole(e, RoleOf(e.control));

  size_t i = 0;
  // An input and what belongs to its line: a unit label and buttons that
  // caption nothing after them.
  auto fieldLine = [&](bool captioned) {
    // Advances i past everything it places, so the caller moves on the row but not i.
    auto* h = new QHBoxLayout;
    h->setSpacing(unit);
    const LayoutEntry& f = items[i++];
    Size(f, Role::Field, unit);
    h->addWidget(f.widget);
    const bool wide = Wide(f.control, unit);
    // For label "Width", edit, label "mm", label "Height", edit: "mm" is followed by a label, so
    // it joins the first line, while "Height" captions the next edit and ends it.
    while (i < end && !isCaption(i) && (roleAt(i) == Role::Label || roleAt(i) == Role::Button)) {
      if (roleAt(i) == Role::Button) Size(items[i], Role::Button, unit);
      h->addWidget(items[i].widget, 0, roleAt(i) == Role::Label ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment());
      ++i;
    }
    // A wide input takes the spare width itself; a narrow one needs the stretch to stay at the
    // left.
    if (!wide) h->addStretch(1);
    if (captioned || captions) grid->addLayout(h, row, 1);
    else grid->addLayout(h, row, 0, 1, 2);
  };
  while (i < end) {
    const LayoutEntry& e = items[i];
    const Role role = roleAt(i);
    if (isCaption(i)) {
      if (role == Role::Button) Size(e, Role::Button, unit);
      grid->addWidget(e.widget, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
      ++i;
      fieldLine(true);
      ++row;
    } else if (role == Role::Field) {
      fieldLine(false);
      ++row;
    } else if (role == Role::Choice) {
      if (captions) grid->addWidget(e.widget, row, 1);
      else grid->addWidget(e.widget, row, 0, 1, 2);
      ++row;
      ++i;
    } else if (role == Role::Button) {
      auto* h = new QHBoxLayout;
      h->setSpacing(unit);
      // The first button is known not to be a caption, so i moves at least once. A later button
      // that captions an input ends the row and starts its own.
      while (i < end && roleAt(i) == Role::Button && !isCaption(i)) {
        Size(items[i], Role::Button, unit);
        h->addWidget(items[i].widget);
        ++i;
      }
      h->addStretch(1);
      grid->addLayout(h, row++, 0, 1, 2);
    } else {
      if (role == Role::Label) {
        grid->addWidget(e.widget, row++, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
      } else {
        whole(e, role);
      }
      ++i;
    }
  }
  for (const LayoutEntry& e : client) whole(e, Role::Grow);
  // Spare height goes below the rows, above the buttons.
  if (!grows) grid->setRowStretch(row++, 1);
  for (const LayoutEntry& e : bottom) whole(e, RoleOf(e.control));
  if (end < n) {
    auto* h = new QHBoxLayout;
    h->setSpacing(unit);
    h->addStretch(1);
    for (size_t k = end; k < n; ++k) {
      Size(items[k], Role::Button, unit);
      h->addWidget(items[k].widget);
    }
    // The grid takes ownership of the spacer.
    grid->addItem(new QSpacerItem(0, unit / 2, QSizePolicy::Minimum, QSizePolicy::Fixed), row++, 0);
    grid->addLayout(h, row++, 0, 1, 2);
  }
}

std::vector<std::pair<TControl*, QRect>> AlignRects(const QRect& client, const std::vector<TControl*>& children) {
  // Here right and bottom lie one past the last pixel, unlike QRect::right() and QRect::bottom(),
  // so plain subtraction gives sizes.
  int left = client.x(), top = client.y(), right = client.x() + client.width(), bottom = client.y() + client.height();
  std::vector<std::pair<TControl*, QRect>> out;
  auto pick = [&](TAlign a, auto less) {
    std::vector<TControl*> list;
    for (TControl* c : children)
      if (c->Align() == a && c->Visible()) list.push_back(c);
    // A stable sort keeps child order among controls with equal positions.
    std::stable_sort(list.begin(), list.end(), less);
    return list;
  };
  // In a client 100 by 80, a top control 20 high and a left one 30 wide leave 70 by 60 at 30,20.
  // If controls overrun the space, the edges cross and the clamps give zero sizes instead of
  // negative ones.
  for (TControl* c : pick(TAlign::alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); })) {
    out.push_back({c, QRect(left, top, std::max(right - left, 0), c->Height())});
    top += c->Height();
  }
  // The lowest control is placed first, against the bottom edge, and the others stack upwards.
  for (TControl* c : pick(TAlign::alBottom, [](TControl* a, TControl* b) { return a->Top() > b->Top(); })) {
    out.push_back({c, QRect(left, bottom - c->Height(), std::max(right - left, 0), c->Height())});
    bottom -= c->Height();
  }
  for (TControl* c : pick(TAlign::alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); })) {
    out.push_back({c, QRect(left, top, c->Width(), std::max(bottom - top, 0))});
    left += c->Width();
  }
  for (TControl* c : pick(TAlign::alRight, [](TControl* a, TControl* b) { return a->Left() > b->Left(); })) {
    out.push_back({c, QRect(right - c->Width(), top, c->Width(), std::max(bottom - top, 0))});
    right -= c->Width();
  }
  // The edges no longer move here, so several client-aligned children get the same rectangle.
  for (TControl* c : pick(TAlign::alClient, [](TControl*, TControl*) { return false; }))
    out.push_back({c, QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0))});
  return out;
}

}  // namespace zelk
