#pragma once
// Whether a device file can be opened at all; it is closed again at once.
#include <QString>

bool probeDevice(const QString& path);
