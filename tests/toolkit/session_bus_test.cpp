// When the program keeps libdbus from starting a session bus of its own.
#include <gtest/gtest.h>

#include <ostream>

#include "toolkit/qt/QtSessionBus.h"

namespace {

struct BusCase {
  const char* address;  // nullptr: DBUS_SESSION_BUS_ADDRESS unset
  bool runtimeSocket;   // $XDG_RUNTIME_DIR/bus is our socket
  bool onlyAutolaunch;
};

// GoogleTest finds this by argument type and names a failing row with it. A null address needs its
// own text, since streaming a null char pointer is undefined.
void PrintTo(const BusCase& c, std::ostream* os) {
  *os << (c.address ? c.address : "(unset)") << (c.runtimeSocket ? ", runtime socket" : "");
}

class SessionBusRows : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBusRows, OnlyAnAutolaunchedBus) {
  const BusCase& c = GetParam();
  EXPECT_EQ(tk::qt::OnlyAnAutolaunchedBus(c.address, c.runtimeSocket), c.onlyAutolaunch);
}

// An empty address counts as an unset one, and only then does the runtime socket matter:
// "autolaunch:" gives true even with the socket there. In a list parted by semicolons one entry of
// another kind, first or last, makes the answer false.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SessionBusRows,
    ::testing::Values(BusCase{nullptr, false, true}, BusCase{"", false, true},
                      BusCase{nullptr, true, false}, BusCase{"", true, false},
                      BusCase{"autolaunch:", false, true}, BusCase{"autolaunch:", true, true},
                      BusCase{" autolaunch:scope=x ; autolaunch:", false, true},
                      BusCase{"unix:path=/run/user/0/bus", false, false},
                      BusCase{"autolaunch:;unix:path=/tmp/b", false, false},
                      BusCase{"unix:abstract=/tmp/dbus-x,guid=1;autolaunch:", false, false}));

}  // namespace
