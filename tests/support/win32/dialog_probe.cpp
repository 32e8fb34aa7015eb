// Test helper, run beside the program under test: waits for a top-level
// dialog with the given title, prints the class and text of each of its
// controls ("class<TAB>text", one a line, UTF-8), then closes it as its title
// bar's close button does, unless told to keep it. Exits with 1 when no such
// dialog appears in time.
// Closing, not cancelling: Wine's task dialog ignores IDCANCEL (and Esc) when
// it has no Cancel button, where Windows lets the dialog's cancellation flag
// close it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK print_control(HWND control, LPARAM) {
    wchar_t class_name[256] = {};
    GetClassNameW(control, class_name, 256);
    std::printf("%s\t%s\n", utf8(class_name).c_str(), utf8(text_of(control)).c_str());
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    const bool keep = argc == 4 && std::string(argv[3]) == "--keep";
    if (argc != 3 && !keep) {
        std::fprintf(stderr, "usage: dialog_probe <title> <timeout seconds> [--keep]\n");
        return 2;
    }
    const std::wstring title(argv[1], argv[1] + std::string(argv[1]).size());
    const int attempts = std::atoi(argv[2]) * 10;
    HWND dialog = nullptr;
    for (int i = 0; i < attempts && dialog == nullptr; ++i) {
        dialog = FindWindowW(L"#32770", title.c_str());
        if (dialog == nullptr) Sleep(100);
    }
    if (dialog == nullptr) {
        std::fprintf(stderr, "no dialog titled %s appeared\n", argv[1]);
        return 1;
    }
    // Let it finish laying out its controls.
    Sleep(500);
    std::printf("owner\t%s\n", GetWindow(dialog, GW_OWNER) == nullptr ? "none" : "some");
    EnumChildWindows(dialog, &print_control, 0);
    std::fflush(stdout);
    if (!keep) PostMessageW(dialog, WM_CLOSE, 0, 0);
    return 0;
}
