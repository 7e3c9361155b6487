/*
 * Keeps the ownership tree of components and the text lists that controls hold, and reports
 * changes in both. Each component lists its children in components_, while owned_ holds those it
 * must delete; destruction works through both and also tells linked components. Property changes
 * go to the current presenter, whereas TStrings calls its OnChange handler, held back while an
 * update is open.
 */
#include "platform/ui/Component.h"

#include <algorithm>
#include <utility>

#include "platform/base/TextUtil.h"
#include "platform/ui/Presenter.h"

namespace zelk {

// An owner passed here only lists the component; the duty to delete it comes with Adopt, which
// Make calls.
TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->InsertOwned(this);
}

TComponent::~TComponent() {
  BeginDestroy();
  if (owner_) owner_->RemoveOwned(this);
}

// Runs once: a derived destructor may call it early, and the call from the base destructor then
// returns at the flag. The flag also silences Changed during teardown.
void TComponent::BeginDestroy() {
  if (destroying_) return;
  destroying_ = true;
  CurrentPresenter().ComponentDestroyed(*this);
  // The list is taken out first, so a Notification that alters the links can't disturb this loop.
  for (TComponent* other : std::exchange(freeNotifies_, {})) {
    std::erase(other->freeNotifies_, this);
    other->Notification(this);
  }
  // Owned components go first, the newest first.
  while (!owned_.empty()) {
    // The entry leaves owned_ before the delete, because the child's destructor calls back into
    // RemoveOwned, which searches that list.
    std::unique_ptr<TComponent> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
    freeNotifies_.push_back(other);
    other->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  std::erase(freeNotifies_, other);
  std::erase(other->freeNotifies_, this);
}

void TComponent::SetTag(intptr_t tag) {
  tag_ = tag;
  Changed(Prop::Tag);
}

void TComponent::InsertOwned(TComponent* c) { components_.push_back(c); }

void TComponent::RemoveOwned(TComponent* c) {
  std::erase(components_, c);
  // A component freed by someone else than its owner leaves the owning list
  // without being deleted twice.
  for (auto& p : owned_)
    if (p.get() == c) {
      (void)p.release();
      std::erase_if(owned_, [](const auto& q) { return q == nullptr; });
      break;
    }
}

// A component built by Make has already listed itself under this owner, so only the owning pointer
// is added. One from elsewhere is first detached, which also makes its old owner release it.
void TComponent::Adopt(std::unique_ptr<TComponent> c) {
  if (c->owner_ != this) {
    if (c->owner_) c->owner_->RemoveOwned(c.get());
    c->owner_ = this;
    InsertOwned(c.get());
  }
  owned_.push_back(std::move(c));
}

// Only components in owned_ are freed; for one that is merely listed, or belongs to another owner,
// nothing happens.
void TComponent::FreeComponent(TComponent* c) {
  for (auto it = owned_.begin(); it != owned_.end(); ++it)
    if (it->get() == c) {
      std::unique_ptr<TComponent> doomed = std::move(*it);
      owned_.erase(it);
      doomed.reset();
      return;
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

// All direct children are compared before any subtree, so a direct match wins over a deeper one.
TComponent* TComponent::FindComponentDeep(std::string_view name) const {
  if (TComponent* c = FindComponent(name)) return c;
  for (TComponent* c : components_)
    if (TComponent* d = c->FindComponentDeep(name)) return d;
  return nullptr;
}

void TComponent::VisitTexts(TextVisitor&) {}

void TComponent::Changed(Prop p) {
  if (!destroying_) CurrentPresenter().PropertyChanged(*this, p);
}

// --- TStrings ---

void TStrings::Notify() {
  if (updating_ == 0 && OnChange) OnChange();
}

// Nested updates notify once, when the outermost ends, even if no line changed; a surplus call is
// ignored.
void TStrings::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) Notify();
}

void TStrings::SetString(int i, std::string s) {
  lines_.at(static_cast<size_t>(i)) = std::move(s);
  Notify();
}

int TStrings::Add(std::string s, intptr_t obj) {
  lines_.push_back(std::move(s));
  objects_.push_back(obj);
  Notify();
  return Count() - 1;
}

void TStrings::Insert(int i, std::string s, intptr_t obj) {
  // An index out of range is moved to the nearest end: with 3 lines, 99 appends at 3 and -1
  // inserts at 0.
  i = std::clamp(i, 0, Count());
  lines_.insert(lines_.begin() + i, std::move(s));
  objects_.insert(objects_.begin() + i, obj);
  Notify();
}

void TStrings::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  lines_.erase(lines_.begin() + i);
  objects_.erase(objects_.begin() + i);
  Notify();
}

void TStrings::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  objects_.clear();
  Notify();
}

void TStrings::Exchange(int a, int b) {
  std::swap(lines_.at(static_cast<size_t>(a)), lines_.at(static_cast<size_t>(b)));
  std::swap(objects_.at(static_cast<size_t>(a)), objects_.at(static_cast<size_t>(b)));
  Notify();
}

int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(lines_[static_cast<size_t>(i)], s)) return i;
  return -1;
}

// The objects of the old lines are dropped and each new line starts with 0, keeping both lists the
// same length.
void TStrings::Assign(const std::vector<std::string>& lines) {
  lines_ = lines;
  objects_.assign(lines.size(), 0);
  Notify();
}

std::string TStrings::Text() const {
  std::string out;
  for (const auto& l : lines_) out += l + "\r\n";
  return out;
}

void TStrings::SetText(std::string_view text) { Assign(SplitLines(text)); }

// The first matching line wins and is split at its first '=', so "a=b=c" gives "b=c" for a. A
// missing name and an empty value both return an empty string.
std::string TStrings::Values(std::string_view name) const {
  for (const auto& l : lines_) {
    auto eq = l.find('=');
    if (eq != std::string::npos && SameText(std::string_view(l).substr(0, eq), name)) return l.substr(eq + 1);
  }
  return {};
}

}  // namespace zelk
