#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_session.h"

namespace e2e {
namespace {

const std::filesystem::path kDesktopEntry = VELINOR_DESKTOP_ENTRY;

std::string entry_value(const std::string& key) {
    std::ifstream entry(kDesktopEntry);
    std::string line;
    while (std::getline(entry, line)) {
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    }
    return {};
}

// Docks and window managers find a window's desktop entry by WM_CLASS: the class against
// StartupWMClass, the instance against the entry's file name. GTK's own options that would
// rename the window are given to show that the command line is not read for it.
TEST(WindowClass, NamesTheDesktopEntryWhateverTheArguments) {
    const std::string startup_class = entry_value("StartupWMClass");
    ASSERT_FALSE(startup_class.empty()) << kDesktopEntry;

    ProgramSession::Options options;
    options.arguments = {"--class=Other", "--name=other"};
    auto session = ProgramSession::start(options);
    ASSERT_TRUE(session);
    const XWindow window = session->wait_for_main_window();
    ASSERT_NE(window, 0u) << session->program().standard_error();

    const auto wm_class = session->x().wm_class(window);
    ASSERT_TRUE(wm_class.has_value());
    EXPECT_EQ(wm_class->class_name, startup_class);
    EXPECT_EQ(wm_class->instance, kDesktopEntry.stem().string());
}

}  // namespace
}  // namespace e2e
