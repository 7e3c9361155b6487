#pragma once
// The windows of the arranging tools (align, set size, replace, reference
// scale) stay open beside the drawing while the user works: non-modal, on
// top of the host, at most one of each. A slot keeps a tool's window while
// the plug-in is loaded; the window goes with the plug-in's unload.

#include <memory>

#include "plugin/core/ZelkMainForm.h"

namespace zelk {

template <class Form>
class TToolWindowSlot {
 public:
  TToolWindowSlot() = default;
  TToolWindowSlot(const TToolWindowSlot&) = delete;
  TToolWindowSlot& operator=(const TToolWindowSlot&) = delete;

  // The window, or null before the first start and after the unload.
  Form* Get() const { return form_.get(); }
  // The window is up: the launcher leaves it as it is.
  bool Shown() const { return form_ && form_->Visible(); }

  // A new window in place of the one before, which is freed (the launcher
  // runs outside that window's event handlers).
  Form& Renew() {
    form_.reset();
    form_ = std::make_unique<Form>();
    if (!unloadRegistered_) {
      unloadRegistered_ = true;
      AtPluginUnload([this] {
        form_.reset();
        unloadRegistered_ = false;
      });
    }
    return *form_;
  }

 private:
  std::unique_ptr<Form> form_;
  bool unloadRegistered_ = false;
};

}  // namespace zelk
