// The kernel's own termios carries the line speed as a number; glibc's
// cfgetospeed knows only the B constants. Kept apart: <asm/termbits.h> and
// <termios.h> cannot share a file.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace varnock::driver {

int32_t ptyLineSpeed(int fd)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    return static_cast<int32_t>(t.c_ospeed);
}

}  // namespace varnock::driver
