#pragma once
// Whether the device behind an open descriptor has gone away: a hung-up
// terminal reads as ready for ever while every read fails.
#include <QtGlobal>

namespace varnock::serial {

bool isHungUp(qintptr handle);

}  // namespace varnock::serial
