#pragma once
// The snapshot's file name: the date as "%d-%d-%d " (no leading zeros), the
// time as "%H时%M分%S秒" (two digits each), then ".bmp". UTF-8.
#include <string>

namespace varnock::core {

std::string snapshotFileName(int year, int month, int day, int hour, int minute, int second);

}  // namespace varnock::core
