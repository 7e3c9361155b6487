#pragma once
// Forms, the screen, message boxes and the message loop.

#include "platform/ui/StdCtrls.h"

namespace zelk {

class TMainMenu;

enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

class TForm : public TWinControl {
  ZELK_COMPONENT(TForm, TWinControl)
 public:
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;

  // True for forms whose class derives directly from the plain form class;
  // every dialog of the plug-in is such a form.
  bool IsPlainFormDescendant() const { return true; }

  int ShowModal();
  void Show();
  void Hide();
  void Close();
  void Release();  // frees the form later, outside its own event handlers
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int r);
  bool Active() const;

  // Scales the client area, the font and every control; the form keeps its place.
  void ChangeScale(int m, int d) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int w) override;
  void SetClientHeight(int h) override;
  // Width and height of the frame around the client area for the border style.
  int FrameWidth() const;
  int FrameHeight() const;

  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  uint8_t BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;
  bool Scaled = true;
  // The factor (per cent) the form was scaled by when it was made, 0 while
  // it was not scaled; sizes set later follow it.
  int ScaledPercent = 0;
  // The tool-window extended style: no task-bar button, a small caption.
  bool ToolWindowStyle = false;
  // The menu bar above the client area: a main menu the form owns, or none.
  TMainMenu* Menu = nullptr;

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c);
  // The button that answers Enter or Esc.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  // Fires OnCreate; a form class calls it at the end of its constructor, once
  // its controls exist.
  void DoCreate();
  // Centres the form on the screen.
  void CenterOnScreen();

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint;
  std::function<void(TObject*, TCloseAction&)> OnClose;
  std::function<void(TObject*, bool&)> OnCloseQuery;

  // Called by presenters.
  void SetModal(bool m) { modal_ = m; }
  void Activate();
  void Deactivate();
  // Runs the close sequence; true when the form closed.
  bool CloseRequested();

 private:
  friend class TWinControl;
  friend class TControl;
  TWinControl* activeControl_ = nullptr;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  int modalResult_ = mrNone;
  bool modal_ = false;
  bool active_ = false;
};

// Creates a control owned by form, named and placed on parent at the given
// bounds, as a form's designer would.
template <class T>
T* PlaceControl(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  T* c = form->Make<T>();
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Keeps a stay-on-top window in the normal style while a modal box,
// dialog or wait window is up, and puts the style back afterwards.
class NormalStyleScope {
 public:
  explicit NormalStyleScope(TForm* form);
  ~NormalStyleScope();
  NormalStyleScope(const NormalStyleScope&) = delete;
  NormalStyleScope& operator=(const NormalStyleScope&) = delete;

 private:
  TForm* form_;
  bool restore_ = false;
};

struct TScreen {
  static int Width();
  static int Height();
  static TForm* ActiveForm();
  // Device pixels to a screen pixel.
  static double PixelRatio();
  // The host's drawing area on the screen, when the host shows one.
  static bool DrawingArea(int& left, int& top, int& width, int& height);
};

// The mouse pointer: where it is on the screen (a menu pops up there).
struct TMouse {
  static void CursorPos(int& x, int& y);
};

// Message box flags and answers, as the window system spells them.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
  MB_TASKMODAL = 0x2000, MB_TOPMOST = 0x40000,
  MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a modal message box and returns the answer.
int MessageBox(std::string_view text, std::string_view caption, unsigned flags);
// The buttons of a box type, in their order, and the default answer.
std::vector<int> MessageBoxButtons(unsigned flags);
int MessageBoxDefault(unsigned flags);

// Lets pending window messages run (timers, clicks on a Stop button).
void ProcessMessages();

// Plays the system's default sound.
void MessageBeep();

}  // namespace zelk
