#pragma once
// What the Qt presenter's tests share: one application with the presenter
// for the whole program, steps that run once a window is up, screenshots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/qt/QtPresenter.h"
#include "platform/ui/Forms.h"

namespace zelk::test {

// The presenter of the test program (made on first use, set as current).
// Its windows are kept in a desktop-sized screen area (kDesktopWidth x
// kDesktopHeight) unless a test sets another.
QtPresenter& Ui();
constexpr int kDesktopWidth = 1920, kDesktopHeight = 1200;

// Tests that show windows: the presenter is current from the start.
class QtFixture : public ::testing::Test {
 protected:
  QtFixture() { Ui(); }
};

// Runs `act`, which brings up a modal window that closes itself, and waits
// until no modal window is up. Answers "name: title" of the last modal
// form shown meanwhile, empty when none was.
std::string ModalFormShownBy(const std::function<void()>& act);

// Runs `step` once `ready` holds, checking every few milliseconds from the
// message loop (a modal loop included). Gives up after a few seconds.
void When(std::function<bool()> ready, std::function<void()> step);
// Runs `step` with the modal widget of type W once one is up.
template <class W>
void WhenModal(std::function<void(W*)> step) {
  When([] { return qobject_cast<W*>(QApplication::activeModalWidget()) != nullptr; },
       [step] { step(qobject_cast<W*>(QApplication::activeModalWidget())); });
}
// Runs `step` with the open popup menu once one is up.
void WhenPopup(std::function<void(QWidget*)> step);

// Saves a picture of the widget as NAME.png in the screenshot folder.
void Screenshot(QWidget* w, const std::string& name);

// Cancels the modal form after a while, so that a test that went wrong
// ends instead of waiting for a user.
class Watchdog {
 public:
  explicit Watchdog(TForm& form, int ms = 5000);
  ~Watchdog();
  bool Fired() const { return fired_; }

 private:
  QTimer timer_;
  bool fired_ = false;
};

}  // namespace zelk::test
