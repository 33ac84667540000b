#pragma once
// Product name and version, as the version block of the Windows build gives
// them; on Linux they go on the application object and into varnock.desktop.

namespace varnock::resources {

inline constexpr char kProductName[] = "Varnock";
inline constexpr char kProductVersion[] = "1.0.0.1";
// Base name of varnock.desktop, which names the icon and the executable.
inline constexpr char kDesktopFileName[] = "varnock";

}  // namespace varnock::resources
