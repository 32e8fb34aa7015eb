// Hands addresses and files to the system: the user's default handler for
// an address (their browser, mail program, dialler), a file's default
// program, and the file manager showing a file in its folder. Each request
// goes off asynchronously; failures leave nothing behind but a note on
// standard error, since the user sees that nothing opened.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

namespace shell::gtk {

void open_with_default_handler(const std::string& uri, GtkWidget* parent);
void open_file(const std::filesystem::path& file, GtkWidget* parent);
// Through the file manager's ShowItems, or the folder itself when no file
// manager answers on the session bus.
void show_in_folder(const std::filesystem::path& file, GtkWidget* parent);

}  // namespace shell::gtk
