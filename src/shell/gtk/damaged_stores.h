// The profile's SQLite stores that the engine opens but never repairs (the
// cookies and the HSTS records of its network library, the pages'
// databases): a damaged one would be refused at every start, and what it
// should keep (the user's logins, a page's data) lost for good. The pages'
// local storage is not among them: the engine begins that one anew itself. Each is checked
// before the engine opens it; a damaged one is moved aside under a dated
// name, never deleted, since it may still be rescued, and the engine begins a
// fresh one. One line on standard error says so. Main thread, before the
// web context exists.
#pragma once

#include <filesystem>

namespace shell::gtk {

void set_aside_damaged_stores(const std::filesystem::path& data_folder,
                              const std::filesystem::path& cache_folder);

}  // namespace shell::gtk
