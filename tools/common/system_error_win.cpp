// Windows: FormatMessageW, in English where the system has it, as the
// programs' own words are English; in the system's language otherwise.
#include "tools/common/system_error.h"

#include "tools/common/utf8_win.h"

#include <windows.h>

#include <string>

namespace varnock::common {
namespace {

std::wstring formatted(DWORD code, DWORD language)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result(text ? text : L"", length);
    LocalFree(text);
    return result;
}

}  // namespace

std::string systemErrorText(unsigned long code)
{
    std::wstring text = formatted(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty())
        text = formatted(code, 0);
    // The system's texts end in ".\r\n"; a message goes on after them.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "system error " + std::to_string(code);
    return utf8(text);
}

}  // namespace varnock::common
