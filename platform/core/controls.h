// The player's controls (platform/host.h, Control): the speed ladder and the title that shows
// the speed and the pause. The machine applies them (controls.cpp); the window and the page
// show the title.
#pragma once

#include "platform/core/private.h"

#include <deque>
#include <string>

#include "platform/host.h"

// The controls a backend has received and the machine has not taken yet (Backend::TakeControl).
class ControlQueue {
 public:
  void Push(Control c) { queue_.push_back(c); }
  bool Empty() const { return queue_.empty(); }
  bool Take(Control& c) {
    if (queue_.empty()) return false;
    c = queue_.front();
    queue_.pop_front();
    return true;
  }

 private:
  std::deque<Control> queue_;
};

// The speed one step down (kSlower) or up (kFaster) the ladder 1/4, 1/2, 1, 2, 4, 8, max from
// `speed` (0: max). A speed between two steps goes to the nearer one in that direction; below
// 1/4 there is no step down, above max none up.
double StepSpeed(double speed, Control step);

// "ROTAVEX" at speed 1 and running; otherwise with the speed and the pause, as in
// "ROTAVEX – speed 4×", "ROTAVEX – speed ¼×, paused", "ROTAVEX – speed max". Without `unicode`
// in ASCII ("ROTAVEX - speed 1/4x, paused"): an X window's title reaches many window managers
// only as Latin-1 text when the program runs in the C locale, and the dash and the signs would
// show garbled.
std::string PlayerTitle(double speed, bool paused, bool unicode = true);
