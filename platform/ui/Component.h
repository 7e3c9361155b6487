#pragma once
// The component model: a tree of owned components and a tree of parented
// controls, with the properties and events the plug-in's dialogs rely on.
// A presenter (headless or real windows) shows forms built from it; the
// dialogs never know which one they talk to.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

class TComponent;
class TControl;
class TWinControl;
class TStrings;

using TObject = TComponent;
using TNotifyEvent = std::function<void(TObject* sender)>;

// Declares a class's exact name and its place in the "inherits from" chain.
#define ZELK_COMPONENT(Name, Base)                                                        \
 public:                                                                                  \
  [[maybe_unused]] static constexpr std::string_view StaticClassName = #Name;             \
  std::string_view ClassName() const override { return #Name; }                           \
  bool InheritsFrom(std::string_view n) const override { return n == #Name || Base::InheritsFrom(n); } \
                                                                                          \
 private:

// What a presenter is told when a property changes, so a real window follows.
enum class Prop {
  Bounds, Caption, Text, Hint, Visible, Enabled, Font, Color, Checked, Items, ItemIndex, Position,
  Range, Lines, ReadOnly, Style, Picture, Tag, Image, ActivePage, Focus, Other
};

// Reaches every user-visible text of a component (translation).
class TextVisitor {
 public:
  virtual ~TextVisitor() = default;
  virtual void Text(std::string& text) = 0;
  // A list of texts; keepIndex points at a selection index that must survive.
  virtual void Lines(TStrings& lines, int* keepIndex) = 0;
};

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  static constexpr std::string_view StaticClassName = "TComponent";
  virtual std::string_view ClassName() const { return "TComponent"; }
  virtual bool InheritsFrom(std::string_view n) const { return n == "TComponent" || n == "TPersistent" || n == "TObject"; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag);

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_[static_cast<size_t>(i)]; }
  const std::vector<TComponent*>& ComponentList() const { return components_; }
  // The owned component with this name (case-insensitive), not recursive.
  TComponent* FindComponent(std::string_view name) const;
  // Searches owned components recursively, depth first.
  TComponent* FindComponentDeep(std::string_view name) const;

  // Creates a component owned by this one; the owner frees it.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto p = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = p.get();
    Adopt(std::move(p));
    return raw;
  }
  // Frees an owned component now.
  void FreeComponent(TComponent* c);

  // Every user-visible text of this component itself (not of owned ones).
  virtual void VisitTexts(TextVisitor& v);
  bool Destroying() const { return destroying_; }

  // Links this component and other, so that whichever is destroyed first
  // calls Notification on the other (a reference to a component someone
  // else owns is cleared that way). RemoveFreeNotification undoes it.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

 protected:
  // A component linked by FreeNotification is being destroyed.
  virtual void Notification(TComponent* /*dying*/) {}
  void Changed(Prop p);
  // Frees the owned components; derived destructors call it first, while
  // their own state still exists for the children to detach from.
  void BeginDestroy();

 private:
  friend class TControl;
  void Adopt(std::unique_ptr<TComponent> c);
  void InsertOwned(TComponent* c);
  void RemoveOwned(TComponent* c);

  std::string name_;
  intptr_t tag_ = 0;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;             // in order of creation
  std::vector<std::unique_ptr<TComponent>> owned_;  // the same components, owning
  std::vector<TComponent*> freeNotifies_;
  bool destroying_ = false;
};

template <class T>
T* As(TComponent* c) {
  return c && c->InheritsFrom(T::StaticClassName) ? static_cast<T*>(c) : nullptr;
}

// A list of texts with an object per line, as list controls hold them.
class TStrings {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int i) const { return lines_[static_cast<size_t>(i)]; }
  const std::string& Strings(int i) const { return (*this)[i]; }
  void SetString(int i, std::string s);
  intptr_t Objects(int i) const { return objects_[static_cast<size_t>(i)]; }
  void SetObject(int i, intptr_t o) { objects_[static_cast<size_t>(i)] = o; }
  int Add(std::string s, intptr_t obj = 0);
  void Insert(int i, std::string s, intptr_t obj = 0);
  void Delete(int i);
  void Clear();
  void Exchange(int a, int b);
  int IndexOf(std::string_view s) const;  // case-insensitive
  void Assign(const std::vector<std::string>& lines);
  const std::vector<std::string>& Lines() const { return lines_; }
  // Lines joined with CR LF after each line; setting splits at any line break.
  std::string Text() const;
  void SetText(std::string_view text);
  // Name=Value lines.
  std::string Values(std::string_view name) const;
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  std::function<void()> OnChange;

 private:
  void Notify();
  std::vector<std::string> lines_;
  std::vector<intptr_t> objects_;
  int updating_ = 0;
};

}  // namespace zelk
