// The manifest the built varnock.exe carries: its own and its Common
// Controls 6 dependency's architecture fit the machine the program is built
// for (a 32-bit one in a 64-bit program is "the side-by-side configuration is
// incorrect" on Windows), and the template's placeholder description is gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Manifest {
    WORD language;
    std::string text;
};

BOOL CALLBACK collect(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR found)
{
    const HRSRC resource = FindResourceExW(module, type, name, language);
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    if (loaded) {
        const char* data = static_cast<const char*>(LockResource(loaded));
        reinterpret_cast<std::vector<Manifest>*>(found)->push_back({language, std::string(data, SizeofResource(module, resource))});
    }
    return TRUE;
}

BOOL CALLBACK eachName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR found)
{
    EnumResourceLanguagesW(module, type, name, collect, found);
    return TRUE;
}

// The machine field of the PE header: what the program was built for.
WORD machineOf(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    std::vector<char> head(4096);
    DWORD got = 0;
    ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
    CloseHandle(file);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    if (got < sizeof(IMAGE_DOS_HEADER) || dos->e_lfanew <= 0 || dos->e_lfanew + sizeof(IMAGE_NT_HEADERS) > got)
        return 0;
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(head.data() + dos->e_lfanew)->FileHeader.Machine;
}

// The processorArchitecture of every assemblyIdentity, in order.
std::vector<std::string> architectures(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find("<assemblyIdentity"); at != std::string::npos;
         at = text.find("<assemblyIdentity", at + 1)) {
        const std::size_t end = text.find("/>", at);
        const std::size_t attribute = text.find("processorArchitecture=\"", at);
        if (attribute == std::string::npos || attribute > end) {
            found.push_back("(none)");
            continue;
        }
        const std::size_t value = attribute + 23;
        found.push_back(text.substr(value, text.find('"', value) - value));
    }
    return found;
}

TEST(ViewerManifest, FitsTheArchitectureBuilt)
{
    const std::wstring viewer = L"" VARNOCK_VIEWER_EXE;
    const WORD machine = machineOf(viewer);
    ASSERT_NE(machine, 0) << "cannot read the PE header of " << VARNOCK_VIEWER_EXE;
    const std::string own = machine == IMAGE_FILE_MACHINE_AMD64 ? "amd64" : machine == IMAGE_FILE_MACHINE_I386 ? "x86" : "?";

    const HMODULE module = LoadLibraryExW(viewer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << VARNOCK_VIEWER_EXE;
    std::vector<Manifest> manifests;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(24), eachName, reinterpret_cast<LONG_PTR>(&manifests));
    FreeLibrary(module);
    ASSERT_EQ(manifests.size(), 1u) << "one manifest, not the toolchain's beside ours";

    const std::string& text = manifests[0].text;
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos) << text;
    EXPECT_EQ(text.find("Your app description here"), std::string::npos) << text;
    const std::vector<std::string> found = architectures(text);
    ASSERT_EQ(found.size(), 2u) << text;
    // Case does not matter to Windows here.
    EXPECT_EQ(CharLowerA(std::string(found[0]).data()), own) << "the program's own identity";
    EXPECT_TRUE(found[1] == "*" || CharLowerA(std::string(found[1]).data()) == own) << "the dependency: " << found[1];
}

}  // namespace
