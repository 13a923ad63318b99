// The text caret blinks while the user works and rests, shown steadily, after
// some seconds without input, as desktops have it (GNOME after 10 s): a caret
// that blinks on and on wakes the program and redraws a window on the X server
// twice a second, however long nobody types. The next input makes it blink again.
#pragma once
#include <QObject>
#include <QTimer>

class QEvent;

namespace tk::qt {

class CaretRest final : public QObject {
 public:
  static constexpr int kRestAfterMs = 10000;

  // Watches the application's input from now on.
  explicit CaretRest(QObject* parent);
  ~CaretRest() override;
  // How long the caret blinks after the last input.
  void SetRestAfter(int ms);
  int RestAfter() const { return rest_.interval(); }
  bool Resting() const { return resting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Wake();
  void Rest();

  int flashTime_;  // the desktop's blink period
  bool resting_ = false;
  QTimer rest_;
};

// The backend's own, while a backend exists; null otherwise.
CaretRest* TheCaretRest();

}  // namespace tk::qt
