#include "platform/qt/QtPresenterImpl.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/qt/QtConvert.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Presenter.h"

namespace zelk {

// ---------------------------------------------------------------------------
// Boxes and common dialogs
//
// Every box comes up in front of the window that asked for it (the newest
// shown form, else the host's window), modal, with the focus: made without
// an owner, the window system is free to put it under a stay-on-top tool
// window or under the dialog, and the program looks hung.

namespace {

// A box made over its owner window; freed here, unless the owner was freed
// while the box was up and took the box with it.
template <class Box>
class OwnedBox {
 public:
  template <class... Args>
  explicit OwnedBox(Args&&... args) : box_(new Box(std::forward<Args>(args)...)) {}
  ~OwnedBox() { delete box_.data(); }
  OwnedBox(const OwnedBox&) = delete;
  OwnedBox& operator=(const OwnedBox&) = delete;
  Box* operator->() const { return box_.data(); }
  Box* get() const { return box_.data(); }
  // Whether the box still exists.
  explicit operator bool() const { return !box_.isNull(); }

 private:
  QPointer<Box> box_;
};

}  // namespace

int QtPresenter::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  QWidget* owner = impl_->FrontWindow();
  OwnedBox<QMessageBox> owned(owner);
  QMessageBox& box = *owned.get();
  box.setWindowTitle(ToQ(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQLines(text));
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  static const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
      {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
      {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
      {IDNO, QMessageBox::No}};
  std::vector<std::pair<QAbstractButton*, int>> answers;
  const int def = MessageBoxDefault(flags);
  for (int id : MessageBoxButtons(flags))
    for (const auto& [bid, sb] : kButtons)
      if (bid == id) {
        QAbstractButton* b = box.addButton(sb);
        answers.push_back({b, id});
        if (id == def) box.setDefaultButton(static_cast<QPushButton*>(b));
        if (id == IDCANCEL) box.setEscapeButton(b);
      }
  // Above every program only where the window that asked is, or where no
  // window of ours is shown; otherwise in front of that window.
  if ((flags & MB_TOPMOST) && (!owner || owner->windowFlags() & Qt::WindowStaysOnTopHint))
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowModality(Qt::ApplicationModal);
  impl_->ScaleBox(&box);
  box.exec();
  if (owned)
    for (const auto& [b, id] : answers)
      if (box.clickedButton() == b) return id;
  // Closed without a button: the cancel answer where there is one.
  const std::vector<int> ids = MessageBoxButtons(flags);
  if (std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end()) return IDCANCEL;
  return ids.size() == 1 ? ids.front() : def;
}

bool QtPresenter::InputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  OwnedBox<QDialog> owned(impl_->FrontWindow());
  QDialog& dlg = *owned.get();
  dlg.setWindowTitle(ToQ(caption));
  dlg.setObjectName(QStringLiteral("InputQuery"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* label = new QLabel(ToQLines(prompt), &dlg);
  label->setTextFormat(Qt::PlainText);
  auto* edit = new QLineEdit(ToQ(value), &dlg);
  edit->setMinimumWidth(static_cast<int>(260 * std::max(1, DialogScale()) / 100));
  edit->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  dlg.setWindowModality(Qt::ApplicationModal);
  impl_->ScaleBox(&dlg);
  if (dlg.exec() != QDialog::Accepted || !owned) return false;
  value = FromQ(edit->text());
  return true;
}

bool QtPresenter::ExecuteFileDialog(TOpenDialog& dialog, bool save) {
  OwnedBox<QFileDialog> owned(impl_->FrontWindow());
  QFileDialog& dlg = *owned.get();
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setWindowTitle(dialog.Title.empty() ? (save ? QStringLiteral("Save As") : QStringLiteral("Open"))
                                          : ToQ(dialog.Title));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save                                      ? QFileDialog::AnyFile
                  : (dialog.Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(dialog.Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
      dlg.selectNameFilter(filters[dialog.FilterIndex - 1]);
  }
  std::string folder = dialog.InitialDir;
  if (folder.empty()) folder = ExtractFileDir(dialog.FileName);
  if (!folder.empty()) dlg.setDirectory(QString::fromStdString(MapPath(folder).string()));
  if (!dialog.FileName.empty()) dlg.selectFile(ToQ(ExtractFileName(dialog.FileName)));
  std::string ext = dialog.DefaultExt;
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  if (!ext.empty()) dlg.setDefaultSuffix(ToQ(ext));
  dlg.setWindowModality(Qt::ApplicationModal);
  // No larger than the screen (a small one at a large scale): the lists
  // give up room, the name and the buttons stay in reach. The window
  // manager's frame is not known before the dialog is up.
  const QSize room = impl_->AvailableArea().size() - QSize(16, 48);
  dlg.resize(dlg.sizeHint().boundedTo(room).expandedTo(dlg.minimumSizeHint()));
  if (dlg.exec() != QDialog::Accepted || !owned) return false;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return false;
  dialog.Files.clear();
  for (const QString& f : files) dialog.Files.push_back(FromQ(f));
  dialog.FileName = dialog.Files.front();
  if (const qsizetype i = filters.indexOf(dlg.selectedNameFilter()); i >= 0) dialog.FilterIndex = static_cast<int>(i) + 1;
  return true;
}

bool QtPresenter::ExecuteColorDialog(TColorDialog& dialog) {
  OwnedBox<QColorDialog> owned(ToQColor(dialog.Color).isValid() ? ToQColor(dialog.Color) : QColor(Qt::black),
                                impl_->FrontWindow());
  QColorDialog& dlg = *owned.get();
  dlg.setOption(QColorDialog::DontUseNativeDialog, true);
  if (!dialog.Title.empty()) dlg.setWindowTitle(ToQ(dialog.Title));
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted || !owned) return false;
  dialog.Color = FromQColor(dlg.selectedColor());
  return true;
}

}  // namespace zelk
