#pragma once
// Whether a COM port's name still exists. Some drivers keep reading 0 bytes
// without an error after their device was pulled out; the name the system
// gave the port goes with the device, so an open line looks it up a few
// times a second (QueryDosDeviceW, through the call table).
#include <QString>

#include <windows.h>

#include <chrono>

namespace varnock::serial {

// How often an open line's name is looked up.
constexpr std::chrono::milliseconds kNamePoll{250};

// "COM5" of \\.\COM5, COM5 or \\.\com5.
QString deviceName(const QString& path);

// The system says no object of that name exists (ERROR_FILE_NOT_FOUND);
// any other answer leaves the name standing. Under Wine a COM port linked
// in the prefix's dosdevices folder opens, but has no such name.
bool comNameGone(const QString& path);

// The names of open lines by handle, for the tools' waits, which get only
// the handle: watched from the open to the close.
void watchComName(HANDLE line, const QString& path);
void unwatchComName(HANDLE line);
// The line's name is gone, looked up at most once per kNamePoll (between
// lookups the last answer stands). False for a handle nobody watches, and
// for a name the system did not know at the open (Wine's COM ports).
bool watchedComNameGone(HANDLE line);

}  // namespace varnock::serial
