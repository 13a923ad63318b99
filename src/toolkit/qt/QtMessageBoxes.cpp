/*
 * Shows a modal message and returns once it is closed; exec runs an event loop of its own, so
 * timers and queued calls still run meanwhile.
 */
#include "toolkit/qt/QtMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

#include "toolkit/qt/QtImpl.h"

namespace tk::qt {

void QtMessageBoxes::Show(const std::string& text, const std::string& caption, TMessageKind kind) {
  QMessageBox box;
  box.setWindowTitle(ToQt(caption));
  // Otherwise Qt guesses the format, and text resembling HTML would be shown as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQt(text));
  box.setIcon(kind == TMessageKind::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

}  // namespace tk::qt
