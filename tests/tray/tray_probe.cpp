// A small program for the desktop tests: puts the tray icon into the real
// notification area and prints, one line each, every message its window gets
// and every event it fires, so a script can click the icon and read them.
//
//   tray_probe [--tray-wait-ms N] [--throw-on-click] [--tips] [--seconds N]
//
// Lines: "adding", then "added" or "failed <message>"; with --tips, "tip <text>"
// for the tip shown after each of a few Hint and Icon changes; then for each message
// "message <number> <wParam> <lParam>" and for each event "event <name> ...";
// "box <text>" for an error box. Ends on SIGTERM, or after --seconds (60).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "about/Pictures.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Platform.h"
#include "toolkit/Timer.h"
#include "toolkit/qt/QtShell.h"
#include "tray/TrayIcon.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Error boxes become lines instead of modal windows.
struct PrintedBoxes : tk::IMessageBoxes {
  void Show(const std::string& text, const std::string&, tk::TMessageKind) override {
    Say("box " + text);
  }
};

class ProbeTrayIcon : public tray::TTrayIcon {
 public:
  using TTrayIcon::TTrayIcon;
  void WndProc(tk::TMessage& m) override {
    Say("message " + std::to_string(m.Msg) + " " + std::to_string(m.WParam) + " " +
        std::to_string(m.LParam));
    TTrayIcon::WndProc(m);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int trayWaitMs = -1;
  int seconds = 60;
  bool throwOnClick = false;
  bool tips = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tray-wait-ms") && i + 1 < argc) {
      trayWaitMs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--throw-on-click")) {
      throwOnClick = true;
    } else if (!std::strcmp(argv[i], "--tips")) {
      tips = true;
    }
  }

  tk::BlockTerminationSignals();
  tk::TApplication application;
  application.SetTitle("Vimo Pinlet");
  application.Icon().LoadFromBytes(about::ProgramIconFile());
  PrintedBoxes boxes;
  tk::SetMessageBoxes(&boxes);
  std::unique_ptr<tk::IShell> shell;
  if (trayWaitMs >= 0) {
    // Installed before the backend, which then leaves it in place.
    shell.reset(tk::qt::CreateShell(std::chrono::milliseconds(trayWaitMs)));
    tk::SetShell(shell.get());
  }
  tk::TBackend backend(argc, argv);
  tk::WatchTermination([] { tk::Application->Terminate(); });

  // Our own shell goes while the backend's QApplication still exists.
  auto endShell = [&shell] {
    if (shell) tk::SetShell(nullptr);
    shell.reset();
  };

  Say("adding");
  ProbeTrayIcon* icon = nullptr;
  try {
    icon = new ProbeTrayIcon(&application);
  } catch (const tk::EOutOfResources& e) {
    Say(std::string("failed ") + e.what());
    endShell();
    return 3;
  }
  Say("added");

  if (tips) {
    auto sayTip = [icon] {
      std::optional<std::string> tip = tk::qt::ShownTip(tk::Shell(), icon->IconData().hWnd, 0);
      Say(tip ? "tip " + *tip : std::string("no tip"));
    };
    sayTip();                         // the application title
    icon->SetHint("Second tip");
    sayTip();
    icon->SetHint("");                // no NIF_TIP: the tip shown stays
    sayTip();
    icon->SetHint(std::string(70, 'x'));
    sayTip();
    tk::TIcon other;
    other.LoadFromBytes(application.Icon().Bytes());
    icon->SetIcon(other);             // a new icon keeps the tip
    sayTip();
  }

  icon->SetOnClick([throwOnClick](tk::TObject*) {
    Say("event Click");
    if (throwOnClick) throw tk::Exception("probe failure");
  });
  icon->SetOnDblClick([](tk::TObject*) { Say("event DblClick"); });
  auto button = [](const char* name) {
    return [name](tk::TObject*, tk::TMouseButton b, tk::TShiftState s, int, int) {
      Say(std::string("event ") + name + " " + std::to_string(b) + " " + std::to_string(s));
    };
  };
  icon->SetOnMouseDown(button("MouseDown"));
  icon->SetOnMouseUp(button("MouseUp"));

  tk::TTimer deadline(&application);
  deadline.SetInterval(seconds * 1000);
  deadline.OnTimer = [](tk::TObject*) {
    Say("deadline");
    tk::Application->Terminate();
  };

  application.Run();
  delete icon;
  endShell();
  Say("ended");
  return 0;
}
